// TStatCobrosList: listing 58 "Estadística cobros por agencia": per agency with credit
// collections in a period, their count and amount, the invoices they settled late, the collection
// days of its contract and the days it really took; and listing 59 "Previsión de cobros" with
// "Crédito": each agency's open credit projected onto a coming period by its contract days and by
// its real average over the history months.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "frontoffice/client/dbindex.h"
#include "frontoffice/listings/engine/listthread.h"

inline constexpr int32_t kListadoStatCobros = 58;

class TStatCobrosList : public TListThread {
public:
    struct ForecastEntry {
        int32_t Agencia = 0;
        std::string Nombre;  // empty for an agency found only by its open invoices
        int32_t DiasContrato = 0;
        int32_t DiasMedia = 0;
        int64_t Pendiente = 0;
        int64_t Vencido = 0;
        int64_t VenceContrato = 0;
        int64_t VenceMedia = 0;
    };

    uint8_t Prevision = 0;                            // 1: listing 59 "Crédito"
    uint16_t DesdeFecha = 0, HastaFecha = 0;          // the statistics (history) period
    uint16_t PrevisionDesde = 0, PrevisionHasta = 0;  // the forecast period; 0 in listing 58
    int32_t Orden = 0;                                // 0 by agency number, 1 by name

    const std::vector<ForecastEntry>& Entradas() const { return entradas_; }

protected:
    void Execute() override;

private:
    int32_t ContractDays(int32_t agencia);
    void Estadistica();
    void Forecast();
    // A sum into a money cell; false (the listing stopped) when it cannot be printed.
    bool Importe(TLineDef& line, int32_t column, int64_t value);

    std::vector<ForecastEntry> entradas_;
    TDbIndex* agencias_ = nullptr;
    TDbIndex* talones_ = nullptr;
    TDbIndex* pagos_ = nullptr;
    TDbIndex* facturas_ = nullptr;
    TDbIndex* precios_ = nullptr;
};

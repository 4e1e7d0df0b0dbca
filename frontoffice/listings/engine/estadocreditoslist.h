// TEstadoCreditosList: listing 30 "Estado de créditos": the credit invoices still pending at the
// business date, per agency (or per group of agencies of one tax id), their pending amounts spread
// over five age columns with a total; one line per agency or, detailed, every invoice under its
// agency with the agency's totals; the grand totals close it.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/listings/engine/listthread.h"

inline constexpr int32_t kListadoEstadoCreditos = 30;

class TEstadoCreditosList : public TListThread {
public:
    TEstadoCreditosList();
    ~TEstadoCreditosList() override;

    int32_t FAntiguedad = 0;  // 0 all, 1 more than 30 days … 4 more than 120 days
    int32_t FOrden = 0;       // 0 by number, 1 by name, 2 by tax id; -1 as 0
    uint8_t FDetallado = 0;
    uint8_t FAgruparCIF = 0;  // by name only: the agencies of one tax id together
    uint8_t FVencidos = 0;    // "Tipo" "Vencidos": the invoices keep no due date, nothing changes

    // Age class 1..5 of an invoice date at the business date; 0 or less for dates 30 or more days
    // ahead.
    static int32_t ClaseAntiguedad(uint16_t fecha, uint16_t hoy);

protected:
    void Execute() override;

private:
    using Valores = std::array<int64_t, 7>;  // age classes 1..5, the total at 6
    // What the listing reads of a pending invoice.
    struct Pendiente {
        int32_t Numero;
        char Serie;
        int16_t Agencia;
        uint16_t Fecha;
        int32_t Importe;
    };
    static Pendiente PendienteDe(const FA_RECORD& fa);

    void PorAgencia();
    void PorCif();
    void ListarAgencia(const AG_RECORD& ag);
    void ListarGrupo(const AG_RECORD& cabeza, const std::vector<int16_t>& miembros);
    void Factura(const Pendiente& fa);
    std::string NumeroFactura(int32_t numero, char serie);
    void TotalAgencia(const AG_RECORD& ag);
    bool SetValores(const Valores& v);

    uint16_t hoy_ = 0;
    std::map<char, std::string> marcas_;  // the mark after the digits, per series
    Valores agencia_{}, total_{};
};

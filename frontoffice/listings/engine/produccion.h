// TProduccionList: listing 18 "Producción": the hotel's production of a period, net of VAT, day
// by day, split by accounting line (cells 1..20) and extra-charge account (cells 21..270),
// computed from the bookings' billing days and the extra charges; printed daily, monthly,
// accumulated or per booking, or only computed for a caller (Tipo 32767: OnProduccion reads
// TotalDia; Resultado receives Total).
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/records/ccont.h"
#include "frontoffice/client/records/cextra.h"
#include "frontoffice/client/records/conta.h"
#include "frontoffice/client/records/descuent.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/extras.h"
#include "frontoffice/client/records/fbbase.h"
#include "frontoffice/listings/engine/listthread.h"
#include "frontoffice/redodidtion/calculo.h"

inline constexpr int32_t kListadoProduccion = 18;
inline constexpr int32_t kProduccionSoloCalculo = 32767;  // Tipo of the callers that only compute

class TLineDef;

class TProduccionList : public TListThread {
public:
    static constexpr int kLineas = 20;         // accounting lines, cells 1..20
    static constexpr int kCuentasExtra = 250;  // extra-charge accounts, cells 21..270
    static constexpr int kCeldas = kLineas + kCuentasExtra;

    // One day of the table: the amount of each cell, VAT excluded (index = cell - 1).
    struct TProduccionDia {
        std::array<int64_t, kCeldas> Importe{};
    };

    TProduccionList();
    ~TProduccionList() override;

    int32_t Emisor = 0;            // 0 all, 1 hotel, 2 restaurant
    int64_t Total = 0;             // the totals lines of the daily and monthly layouts
    int64_t* Resultado = nullptr;  // receives Total at the end; left as it was by a run not completed
    uint16_t DesdeFecha = 0;       // 0: from the first room day on file
    uint16_t HastaFecha = 0;
    uint16_t Fecha = 0;     // the day of the accumulated kind
    int32_t Tipo = 0;       // 0 daily, 1 monthly, 2 accumulated, other: computed only
    uint8_t Acumulado = 0;  // monthly figures as running sums
    uint8_t Detallado = 0;  // one line per booking and day
    uint8_t Agrupado = 0;   // extras booked into their accounting line
    // Called once on the listing's thread after the walk and its layout, while the table exists.
    std::function<void(TProduccionList& sender)> OnProduccion;

    // Sum of the cells of that day; 0 outside the period or outside OnProduccion.
    int64_t TotalDia(uint16_t fecha);
    // Cells 1..20 the accounting line's name, 21..270 the extra account's; empty when missing.
    std::string NombreCelda(int celda) const;
    // The table while it exists (tests and the layouts); null outside.
    const TProduccionDia* Dia(uint16_t fecha) const;
    // Bytes held by the day table at its largest during the last run.
    int64_t PicoMemoriaTabla() const { return picoMemoria_; }

protected:
    void Execute() override;

private:
    struct Reserva;  // the booking being computed
    // One booking on one day of the detailed layout: its cells with an amount, in cell order.
    struct Detalle {
        int32_t localizador = 0;
        std::string nombre;  // at most 25 characters
        uint16_t llegada = 0, salida = 0, fecha = 0;
        std::vector<std::pair<int, int64_t>> celdas;
    };

    void LeerTablas();
    void WalkResumen();
    void WalkDetalle();
    void Extras(TDbIndex& ix, int32_t localizador);
    void AddRedodid(const ED_RECORD& ed);
    void AddDia(Reserva& r, const FB_RECORD& fb);
    void AddConcepto(Reserva& r, const FB_RECORD& fb, int concepto, int64_t importe, int64_t factor, int64_t* destino);
    int64_t ReglaPaquete(const Reserva& r, uint16_t dia, int concepto, int64_t importe) const;
    void SpreadPaquete(Reserva& r);
    void AddExtra(const FX_RECORD& fx);
    bool TomaExtra(const FX_RECORD& fx) const;
    void MergeCodigos();
    void CollectDetalle(const EG_RECORD& eg);
    double Iva(uint16_t fecha, int16_t clase);
    TProduccionDia* Bloque(uint16_t fecha);
    TProduccionDia* BloqueEscrito(uint16_t fecha);  // Bloque, noting the day as written

    // Layouts.
    void PrintDiario();
    void PrintBloqueDias(uint16_t desde, uint16_t hasta);
    void PrintMensual();
    void PrintBloqueMeses(uint16_t desde, uint16_t hasta);
    void PrintAcumulado();
    void PrintDetalle();
    std::string Palabra() const;  // "AGRUPADA " or "DETALLADA "
    // "Cod" (with the USALI option) and "Concepto" columns; the first amount column's number.
    int32_t ColumnasConcepto(TLineDef& line) const;
    void CeldaConcepto(TLineDef& line, int celda) const;
    void Cifra(TLineDef& line, int32_t columna, int64_t valor);
    void Escribir(TLineDef& line);
    void EscribirTotales(TLineDef& line);

    TDbIndex ixDia_;      // EDFETI
    TDbIndex ixExtra_;    // FXFEAC, or FXREFE for the detailed walk
    TDbIndex ixRedodid_;  // EGRE, detailed walk only

    std::vector<std::unique_ptr<TProduccionDia>> dias_;  // index = date - DesdeFecha
    int64_t total_ = 0;
    bool usali_ = false;
    int64_t picoMemoria_ = 0;

    // The fixed tables, read once per run.
    std::array<CC_RECORD, kLineas + 1> ccont_{};
    std::array<bool, kLineas + 1> hayCcont_{};
    std::array<CE_RECORD, kCuentasExtra + 1> cextra_{};
    std::array<bool, kCuentasExtra + 1> hayCextra_{};
    std::array<CO_RECORD, 4> conta_{};                         // stay kinds 1..3
    std::array<int32_t, kLineas + 1> camas_{};                 // beds per room type
    std::map<int32_t, std::pair<int32_t, int32_t>> descuent_;  // package offers: N and M
    TCalculo calculo_;                                         // the billing day being computed
    std::array<std::string, kCeldas + 1> codigo_;              // USALI code per cell
    std::array<int, kCeldas + 1> fusion_{};                    // the lowest cell of the same USALI code
    int16_t claseIvaDia_ = 0;
    uint16_t corte_ = 0;
    struct IvaDia {
        uint16_t fecha = 0;
        int16_t clase = -1;
        double porcentaje = 0;
    };
    std::array<IvaDia, 8> iva_{};  // last rates asked for

    std::vector<Detalle> detalle_;
    uint16_t escritoDesde_ = 0, escritoHasta_ = 0;  // days written since the last CollectDetalle
};

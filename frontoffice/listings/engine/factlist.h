// TFactList: listing 12 "Facturas": the invoices of a period, or those still pending at a date, in
// date order or agency by agency (by number, by name, or by name with the agencies of one tax id
// together), one line each with its amount, paid and pending parts, subtotals per agency and
// totals.
#pragma once
#include <cstdint>
#include <string>

#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/listings/engine/listthread.h"

inline constexpr int32_t kListadoFacturas = 12;

// The invoice listings' kinds (`Tipo`): 0 C, R, S, T; 1 cash (C, S); 2 credit (R, T); 3 prepayment
// invoices; 4 series N; 5 every series; others none.
bool FacturaDeTipo(const FA_RECORD& fa, int32_t tipo);
// The issuer (`Emisor`): 1 the hotel's series (C, N, T), 2 the restaurant's (R, S), others every one.
bool FacturaDeEmisor(const FA_RECORD& fa, int32_t emisor);

class TFactList : public TListThread {
public:
    TFactList();
    ~TFactList() override;

    int32_t Emisor = 0;  // 0 every series, 1 the hotel's (C, N, T), 2 the restaurant's (R, S)
    // 0 C, R, S, T; 1 cash (C, S); 2 credit (R, T); 3 prepayment invoices; 4 series N; 5 every series
    int32_t Tipo = 0;
    int32_t Estado = 0;       // 0 the invoices of the period, 1 those pending at Fecha
    int32_t Orden = 0;        // 0 agencies by number, 1 agencies by name, 2 invoices by date
    uint16_t Fecha = 0;       // end date while Estado is 1
    uint16_t DesdeFecha = 0;  // while Estado is 0; 0 from the first invoice
    uint16_t HastaFecha = 0;
    int32_t DesdeAgencia = 0;  // 0 from the first agency
    int32_t HastaAgencia = 0;  // 0 to the last
    uint8_t Acumulado = 0;     // a credit invoice's paid part: its payments dated up to the end date
    uint8_t AgrupadoCIF = 0;   // by name only: the agencies of one tax id as one group
    uint8_t SoloAbonos = 0;    // only amounts of zero or less

protected:
    void Execute() override;

private:
    struct Sumas {
        int64_t Importe = 0;
        int64_t Pagado = 0;
        int64_t Pendiente = 0;
    };

    void Normalize();
    void Columns();
    void Title();
    void Limits();
    void PorFecha();
    void PorAgencia();
    void PorCif();
    void Section(const AG_RECORD& ag);
    void PrintAgencia(const AG_RECORD& ag);
    bool FacturaEnGrupo(const FA_RECORD& fa, const AG_RECORD& ag) const;
    bool Pasa(const FA_RECORD& fa) const;  // the issuer's series
    void PrintFactura(const FA_RECORD& fa);
    void PrintSubtotal();
    void PrintTotales(const Sumas& s);
    void SetImporte(int32_t column, int64_t value);

    uint16_t fin_ = 0;                       // end date
    uint16_t inicio_ = 0;                    // start date; 0 from the first invoice
    std::string nombreDesde_, nombreHasta_;  // code-page-850 names of the agency bounds
    Sumas grupo_, total_;
    TDbIndex ixPago_;     // PAFAFE
    TDbIndex ixRedodid_;  // EGRE
    TSyncTable agTabla_;  // AGTABLA, this listing's current record
};

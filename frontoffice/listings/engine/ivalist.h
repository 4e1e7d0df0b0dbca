// TIvaList: listing 16 "Listado de I.V.A.": the VAT register of the invoices of a period in date
// order: output VAT with one line per VAT class of each invoice, its sum and the totals per class,
// or input VAT on the agencies' commissions with one line per invoice.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/listings/engine/listthread.h"

inline constexpr int32_t kListadoIva = 16;

class TIvaList : public TListThread {
public:
    TIvaList();
    ~TIvaList() override;

    int32_t Emisor = 0;  // 0 every series, 1 the hotel's (C, N, T), 2 the restaurant's (R, S)
    uint16_t DesdeFecha = 0;
    uint16_t HastaFecha = 0;
    // The invoice listings' kinds (FacturaDeTipo): 0 C, R, S, T; 1 cash; 2 credit; 3 prepayment
    // invoices; 4 series N; 5 every series
    int32_t Tipo = 0;
    uint8_t Soportado = 0;  // 0 output VAT, 1 input VAT on the commissions

protected:
    void Execute() override;

private:
    static constexpr int kClases = 5;

    void Title();
    bool FacturaValida(const FA_RECORD& fa) const;
    void PrintFactura(const FA_RECORD& fa);
    void PrintClases(const FA_RECORD& fa);
    std::string Titular(const FA_RECORD& fa);
    void PrintTotales();
    void PrintSuma(int64_t base, int64_t cuota);
    int32_t Porcentaje(uint16_t fecha, int16_t clase);
    void SetImporte(int32_t column, int64_t value);

    int16_t claseComision_ = 0;             // GENDAT's VAT class of the commissions
    std::array<int32_t, kClases> tasas_{};  // the rates of tasasFecha_
    uint16_t tasasFecha_ = 0;
    bool tasasLeidas_ = false;
    std::array<int64_t, kClases> bases_{}, cuotas_{};
    TDbIndex ixAgencia_;  // AGNUMERO
    TDbIndex ixRedodid_;  // EGRE
    TDbIndex ixEmpresa_;  // EMNUMERO
    TDbIndex ixCliente_;  // CLNUMERO
    TSyncTable agTabla_;  // AGTABLA
};

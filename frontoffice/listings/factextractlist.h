// TFactExtractList: the invoices of a date range for outside programs. Listing 35 "Exportar
// facturas (exportaciones)": one line per invoice, its amounts spread over a column per accounting
// concept and per VAT rate. Listing 85 "Exportar facturas (RavadaSoft)" (`Extracto`): the files
// cf.csv and lf.csv of the accounting folder (CONTAUX), written whole or not at all; it prints
// nothing.
#pragma once
#include <cstdint>

#include "frontoffice/client/records/facturas.h"
#include "frontoffice/listings/engine/listthread.h"

inline constexpr int32_t kListadoExportarFacturas = 35;
inline constexpr int32_t kListadoExportarLocalizadores = 45;
inline constexpr int32_t kListadoExportarRavada = 85;

// The invoice kinds of the "Tipo" box (TListStartValues::InvoiceKind): 0 "Cont. - Cred." and
// 5 "Todos" every invoice, 1 series C, 2 series T, 3 the prepayment invoices, 4 series N; others none.
bool FacturaDeExtracto(const FA_RECORD& fa, int32_t tipo);

class TFactExtractList : public TListThread {
public:
    TFactExtractList();
    ~TFactExtractList() override;

    uint8_t Extracto = 0;  // 1: the files of listing 85
    int32_t Tipo = 0;      // the invoice kind; negative counts as 0
    uint16_t Desde = 0;
    uint16_t Hasta = 0;

protected:
    void Execute() override;

private:
    struct Listado;
    struct Ficheros;
};

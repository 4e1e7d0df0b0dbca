/*
 * Prints a computed invoice by lending the document an output on the engine for the length of one
 * call.
 */
#include "frontoffice/billing/invoiceprinter.h"

int ImprimirDocumento(TPrintFactDocu& doc, TQPRinter& engine, const std::vector<LINEA_RECORD>& lineas, const FJ_RECORD* tarjeta)
{
    TQPRinterOutput output(engine);
    doc.AplicarFormato();
    const LayoutSettings ajustes = ReadLayoutSettings(doc.FFD_RECORD);
    output.SetFontSizeOffset(ajustes.AjusteFont);
    engine.SetCopies(doc.FCOPIAS > 0 ? doc.FCOPIAS : (ajustes.Copias > 0 ? ajustes.Copias : 1));
    doc.FIMPRIMIR = 1;
    doc.FPRINTER = &output;
    int rc = 0;
    for (const LINEA_RECORD& linea : lineas) {
        rc = doc.PrintLinea(linea);
        if (rc != 0) break;
    }
    if (rc == 0 && doc.FLINEAS > 0) {
        rc = doc.PrintTotales();
        if (rc == 0 && tarjeta != nullptr) rc = doc.PrintTarjeta(*tarjeta);
    }
    doc.FPRINTER = nullptr;
    // A begun document is ended even after a failed line, but the first failure stays the result;
    // PrintResult runs only when nothing failed.
    if (engine.Begun()) {
        const int end = engine.EndDoc();
        if (rc == 0) rc = end;
    }
    if (rc == 0) rc = doc.PrintResult();
    return rc;
}

// The line code (Codigo of a journal line) that each kind of line of an entry carries, by
// accounting program.
#pragma once
#include <string>

enum class TLineaAsiento {
    Prepago,               // prepayment, with prepayment invoices on
    TitularPorClase,       // holder debit per VAT class
    PrepagoAplicado1,      // prepayment applied, first line
    PrepagoAplicado2,      // prepayment applied, second line
    TitularCredito,        // holder debit of the credit part
    PagadoYContado,        // paid part and cash part
    FacturaContado,        // cash invoice: holder credit, cash or card, cash part
    PrepagoPendiente,      // pending prepayment of a cash invoice
    CuotaIva,              // VAT quota
    FacturaPrepagoClase,   // prepayment invoice line per class
    IngresoConceptoClase,  // income by concept and class (programs 3, 7, 9, 11, 12)
    IngresoConcepto,       // income by concept (the other programs)
    ComisionAgencia,       // commission: agency credit
    ComisionGasto,         // commission expense
    ComisionIva,           // commission VAT
    PagoFacturaA3,         // invoice payment entry of A3, every line
    CobroAgencia,          // agency collection, every line
    FacturaRecibida,       // received invoice and its payment
};

// The code (at most 3 characters) of a line of that kind for program `programa`. `clase` is the
// VAT class the kind depends on (0..4: the line's, the prepayment's or the commission's class);
// `serie` the invoice's series letter, used by program 8. Empty where the kind has no code.
std::string CodigoApunte(TLineaAsiento linea, int programa, int clase = 0, char serie = ' ');

// The VAT-class code "02" .. "06" of classes 0..4; empty for any other class.
std::string CodigoClaseIva(int clase);

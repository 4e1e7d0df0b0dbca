// The table of line codes by kind of line and accounting program.
#include "frontoffice/accounting/codigosapunte.h"

namespace {

// The program columns of the table.
enum Columna { kP2, kP3, kP7, kP8, kP16, kResto };

// Programs that share codes share a column; a number not listed falls in the last one.
Columna ColumnaDe(int programa)
{
    switch (programa) {
    case 2: return kP2;
    case 3:
    case 6:
    case 9:
    case 11:
    case 12: return kP3;
    case 7: return kP7;
    case 8: return kP8;
    case 16: return kP16;
    default: return kResto;  // 1, 4, 5, 10, 13, 14, 15, 17, 18
    }
}

// Program 16's VAT codes: quota lines of classes 1..3; commission VAT of classes 0..3.
std::string Iva16(int clase, bool comision)
{
    static const char* const cuota[] = {"", "79", "75", "77", ""};
    static const char* const com[] = {"73", "79", "75", "77", ""};
    // Keeps the index within both five-element tables. The tables differ at class 0, where
    // commission has a code and quota lines have none.
    if (clase < 0 || clase > 4) return "";
    return comision ? com[clase] : cuota[clase];
}

}  // namespace

std::string CodigoClaseIva(int clase)
{
    if (clase < 0 || clase > 4) return "";
    // Adds the class to the character '2': class 3 gives "05".
    return std::string("0") + static_cast<char>('2' + clase);
}

// Each row lists the codes of all six columns and the program's column picks one. A VAT quota line
// of class 2 gives "75" in program 16, the series letter in program 8 and "85" in program 1. Class
// and series have no effect in rows that do not use them. The leading blank in codes such as " 1"
// is part of the code.
std::string CodigoApunte(TLineaAsiento linea, int programa, int clase, char serie)
{
    const Columna c = ColumnaDe(programa);
    const std::string vat = CodigoClaseIva(clase);
    const std::string letra(1, serie);
    using L = TLineaAsiento;
    // Columns: program 2, programs 3/6/9/11/12, 7, 8, 16, the rest.
    auto pick = [c](std::string p2, std::string p3, std::string p7, std::string p8, std::string p16, std::string resto) {
        // The order has to follow the Columna enumerators, whose value is the index; a new column
        // means changing both.
        const std::string* all[] = {&p2, &p3, &p7, &p8, &p16, &resto};
        return *all[c];
    };
    switch (linea) {
    case L::Prepago: return pick("FE", " 1", "B", "", "80", vat);
    case L::TitularPorClase: return pick("FE", " 1", "T", "", " 1", vat);
    case L::PrepagoAplicado1: return pick("FE", " 1", "T", letra, "80", vat);
    case L::PrepagoAplicado2: return pick("FE", " 1", "T", "", "80", vat);
    case L::TitularCredito: return pick("FE", " 1", "T", "", " 1", "51");
    case L::PagadoYContado: return pick("FE", " 1", "T", "", "", "51");
    case L::FacturaContado: return pick("FE", " 1", " ", "", "", "51");
    case L::PrepagoPendiente: return pick("FE", " 1", " ", "", "80", "51");
    case L::CuotaIva: return pick("FE", " 1", "I", letra, Iva16(clase, false), "85");
    case L::FacturaPrepagoClase: return pick("FE", " 1", "B", "", "80", "07");
    case L::IngresoConceptoClase: return pick("", " 1", "B", "", "", "");
    // Program 6 shares the column of 3, 9, 11 and 12 but writes its income by concept alone, so it
    // needs a code here; the others take theirs from the row above.
    case L::IngresoConcepto: return pick("FE", programa == 6 ? " 1" : "", "", "", "80", "07");
    case L::ComisionAgencia: return pick("FE", " 1", "T", "", "", "31");
    case L::ComisionGasto: return pick("FE", " 1", "B", "", "80", "32");
    case L::ComisionIva: return pick("FE", " 1", "I", "", Iva16(clase, true), "20");
    case L::PagoFacturaA3: return pick("FE", " 1", " ", "", "", "51");
    case L::CobroAgencia: return pick("PA", " 5", "T", "", "", "51");
    case L::FacturaRecibida: return "";
    }
    // Reached just by a value outside the enumeration, as each enumerator returns above.
    return "";
}

// The journal records of Infocon and ContaPlus.
#include "frontoffice/accounting/diarioinfocon.h"

#include "frontoffice/accounting/apunte.h"
#include "frontoffice/accounting/asiento.h"
#include "frontoffice/accounting/registrocolumnas.h"
#include "frontoffice/accounting/uapuntes.h"
#include "libraries/settings/codepage.h"
#include "platform/qx/maskedit.h"

namespace {

// Lays out one journal line as a fixed-column record for Infocon or ContaPlus. A builder starts
// from blanks, puts each text at its 1-based column and closes with CR LF in the last two bytes. A
// later text overwrites an earlier one where they meet, so the order of the Pon calls matters. The
// writers take the line from the shared accounting state, which must already point at it.
constexpr std::size_t kLongitudInfocon = 211;
constexpr std::size_t kLongitudContaPlus = 289;

// The line is the holder's: the debit on the holder's account of an issued invoice, or any credit
// of a received one.
bool LineaDelTitular(const APUNTE_RECORD& l, const ASIENTO_RECORD& a)
{
    return (a.Tipo == 'E' && l.Debe != 0 && l.Cuenta.Raw() == a.CuentaTitular.Raw()) || (a.Tipo == 'R' && l.Haber != 0);
}

}  // namespace

std::string RegistroInfocon(const APUNTE_RECORD& l, int linea, const ASIENTO_RECORD* a, std::string_view usuario)
{
    const std::string codigo = l.Codigo.Raw();
    TRegistroColumnas r(kLongitudInfocon);
    // No width is given for the user, so what runs past column 5 is covered by the columns placed
    // after it.
    r.Pon(1, usuario);
    r.Pon(6, MaskEdit(l.Asiento, "I999999"));
    r.Pon(12, MaskEdit(static_cast<int32_t>(linea), "I9999"));
    r.Pon(16, MaskEdit(l.Fecha, "JAAMMDD"));
    if (a) {
        r.Pon(22, a->NumFactura.Raw());
        r.Pon(37, MaskEdit(a->Fecha, "JAAMMDD"));
    }
    r.Pon(43, "0");
    // A record handed without kind (received invoices) leaves its column blank, not a zero byte.
    if (a && a->Tipo != 0) r.Pon(44, std::string(1, a->Tipo));
    r.Pon(45, l.Concepto.Raw());
    r.Pon(75, l.Cuenta.Raw());
    r.Pon(87, MaskEdit(l.Debe == 0 ? l.Haber : l.Debe, "L99999999999+"));
    r.Pon(99, l.Debe == 0 ? "H" : "D");
    // A "B" line at 0 percent is marked "E" instead of "B", yet the next test still writes its
    // percentage at 101.
    if (codigo == "B" && l.PorcIva == 0) r.Pon(100, "E");
    else r.Pon(100, codigo.substr(0, 1));
    if (codigo == "I" || codigo == "B") r.Pon(101, MaskEdit(l.PorcIva, "I99"));
    if (a && LineaDelTitular(l, *a)) {
        r.Pon(103, "X");
        r.Pon(137, a->Nombre.Raw());
        r.Pon(177, a->Nif.Raw());
    }
    r.Pon(189, "N");
    r.Pon(204, "000 00");
    r.Terminar(210);
    return r.Texto();
}

void PonColumnasContaPlus(TRegistroColumnas& r, const APUNTE_RECORD& l, std::size_t anchoCeros)
{
    r.Pon(1, MaskEdit(l.Asiento, "IZZZZZ9"));
    r.Pon(7, FechaOchoCifras(l.Fecha));
    r.Pon(15, l.Cuenta.Raw());
    r.Pon(27, l.Documento.Raw());
    // Subtracting the width keeps the end fixed: 12 starts at column 43 and 16 at 39, both ending
    // at 54. A document long enough to reach that start is overwritten from there.
    r.Pon(55 - anchoCeros, ImporteContable(0, anchoCeros));
    r.Pon(55, l.Concepto.Raw());
    r.Pon(96 - anchoCeros, ImporteContable(0, anchoCeros));
    r.Pon(98, NumeroSeisCifras(l.Numero));
    // a number of more than six digits runs on into the third amount, which is placed over it
    r.Pon(120 - anchoCeros, ImporteContable(0, anchoCeros));
    r.Pon(120, AlinearDerecha(MaskEdit(l.PorcIva, "IZ9") + ".00", 5));
}

std::string RegistroContaPlus(const APUNTE_RECORD& l)
{
    TRegistroColumnas r(kLongitudContaPlus);
    PonColumnasContaPlus(r, l, 12);
    r.Pon(126, "0.00");
    r.Pon(155, "00");
    r.Pon(162, "0");
    r.Pon(171, "0.000000");
    r.Pon(191, "0.00");
    r.Pon(207, "0.00");
    if (const std::string serie = l.Serie.Raw(); !serie.empty()) r.Pon(212, serie);
    // Two columns in one text: "0.00" ends at 237 and the "2" falls in 238, where the Elite record
    // also has it.
    r.Pon(234, "0.002");
    r.Pon(243, ImporteContable(l.Debe, 12));
    r.Pon(259, ImporteContable(l.Haber, 12));
    r.Pon(275, ImporteContable(l.Base, 12));
    r.Pon(287, "F");
    r.Terminar(288);
    return r.Texto();
}

void EscribirApunteInfocon(const ASIENTO_RECORD* asiento)
{
    const TEstadoContable& st = EstadoContable();
    // The user name is converted from UTF-8 because the record is in code page 850, where a
    // character takes one byte and so one column.
    EscribirRegistro(RegistroInfocon(ApunteActual(), st.LineaActual, asiento, Utf8ToCp850(st.UsuarioConta)));
}

void EscribirApunteContaPlus() { EscribirRegistro(RegistroContaPlus(ApunteActual())); }

// The account masters of an export: collection by the current company's writer and the layouts
// of the programs that import them.
#include "frontoffice/accounting/exportcuentas.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <functional>

#include "frontoffice/accounting/columnas_p.h"
#include "frontoffice/accounting/resultadoscontables.h"
#include "frontoffice/accounting/taf.h"
#include "frontoffice/accounting/uapuntes.h"
#include "frontoffice/accounting/uapuntes_p.h"
#include "frontoffice/foundation/csvtext.h"
#include "libraries/scanner/geography.h"
#include "libraries/settings/codepage.h"
#include "platform/qx/maskedit.h"

namespace {

// A record of quoted fields separated by ";". A double quote or a line break inside a text becomes a
// blank, so that a holder's text never splits a field; a text a spreadsheet would take for a formula goes
// behind a "'".
class TCampos {
public:
    // The separator goes before a field whenever s_ already holds something. An empty text still
    // adds its two quotes, so it counts as a field: Pon("A").Pon("") gives "A";"".
    TCampos& Pon(std::string_view texto)
    {
        if (!s_.empty()) s_ += ';';
        s_ += '"';
        s_ += CsvSafeText(CsvBlanked(texto, "\""));
        s_ += '"';
        return *this;
    }
    std::string Registro() const { return s_ + "\r\n"; }

private:
    std::string s_;
};

// Cuts a text to its column width; a shorter text comes back whole, since substr stops at the end.
std::string Copy(const std::string& s, std::size_t n) { return s.substr(0, n); }

// Converted to code page 850, where a letter takes one byte, so that cutting and placing by bytes
// in the fixed columns counts letters.
std::string Provincia(int32_t n) { return Utf8ToCp850(ProvinceName(n)); }

// A plain range test, which unlike std::isdigit accepts the negative char values that accented
// letters can have.
bool EsDigito(char c) { return c >= '0' && c <= '9'; }

// The digits of a telephone, padded on the left with zeros to at least nine.
std::string DigitosTelefono(const std::string& s)
{
    // "91 555" gives "000091555"; an empty telephone gives nine zeros, and one with more than nine
    // digits is kept whole.
    std::string d;
    for (char c : s)
        if (EsDigito(c)) d += c;
    if (d.size() < 9) d.insert(0, 9 - d.size(), '0');
    return d;
}

// The province of the number the first two characters of a post code give; empty when they are
// not digits.
std::string ProvinciaDeCodigo(const std::string& cp)
{
    // "28013" gives the name of province 28. The size test comes first, because the two characters
    // are read by index.
    if (cp.size() < 2 || !EsDigito(cp[0]) || !EsDigito(cp[1])) return "";
    return Provincia((cp[0] - '0') * 10 + (cp[1] - '0'));
}

// Writes every collected account through `registro` (records of file 1, and of file 2 when
// `registro2` is given) into the writer's account files, made anew first.
int EscribirRegistros(TAf& af, const std::function<std::string(CUENTA_RECORD&)>& registro,
                      const std::function<std::string(CUENTA_RECORD&)>& registro2 = {})
{
    // With no account or no file name nothing is created, and the answer is 0 as after a good run;
    // a caller that appends to the file has to tell the two apart itself.
    if (af.ListaCuentas.empty() || af.FicheroCuentas.empty()) return 0;
    if (int rc = af.CrearFicherosCuentas(); rc != 0) return rc;
    // The layouts get the stored record by reference, not a copy: what `registro` changes in it
    // stays in the list and is what `registro2` then sees.
    for (CUENTA_RECORD& c : af.ListaCuentas) {
        const std::string r = registro(c);
        // The first failed write ends the export; the accounts after it are not tried.
        if (!af.EscribirCuentas(1, r.data(), r.size())) return kExportacionConErrores;
        if (!registro2) continue;
        const std::string r2 = registro2(c);
        if (!af.EscribirCuentas(2, r2.data(), r2.size())) return kExportacionConErrores;
    }
    return 0;
}

// Takes the trailing digits off the address and gives them (the house number).
std::string QuitarNumero(CUENTA_RECORD& c)
{
    // "Calle Mayor 12" gives "12" and leaves "Calle Mayor " in the record. An address that ends in
    // another character gives an empty number and stays as it is. The record is changed, so a
    // second call on it finds no number.
    std::string dom = c.Domicilio.Raw();
    std::size_t fin = dom.size();
    while (fin > 0 && EsDigito(dom[fin - 1])) --fin;
    const std::string numero = dom.substr(fin);
    (void)c.Domicilio.SetRaw(dom.substr(0, fin));  // shorter: always fits
    return numero;
}

// The journal file of program 9, which its account records follow; made here in the
// account-masters-only mode, which makes no journal file at opening. False when it cannot be.
bool FicheroA3(TAf& af)
{
    // Once the file has been made, Abierto decides: EscribirCuentasA3 clears it after a failed
    // write, and nothing more is then appended.
    if (af.Apuntes.Creado()) return af.Abierto;
    if (!EstadoContable().SoloCuentas) return false;  // the opening's failure was reported
    af.FicheroApuntes = af.Ruta("SUENLACE.DAT");
    if (af.Apuntes.Crear(af.FicheroApuntes) != 0) {
        AvisoContable("No se puede abrir el fichero " + af.FicheroApuntes);
        MarcarErrorContable();
        return false;
    }
    af.Abierto = true;
    return true;
}

}  // namespace

bool AceptaCuentas(int p)
{
    // The numbers here have to match the cases of EscribirCuentasPrograma: a program listed only
    // here would have its accounts collected, and then be answered with 0 and nothing written.
    switch (p) {
    case 3:
    case 7:
    case 8:
    case 9:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
    case 18: return true;
    default: return false;
    }
}

// The open test comes first, so that the program type is looked at only while an export is open.
bool AceptaCuentas() { return ContabilidadAbierta() && AceptaCuentas(EstadoContable().TipoContabilidad); }

bool CuentaExportada(std::string_view cuenta)
{
    const TAf* af = AfActual();
    return af == nullptr || af->CuentaEscrita(cuenta);
}

void ExportCuenta(const CUENTA_RECORD& rec)
{
    if (rec.Cuenta.Len == 0) return;
    if (TAf* af = AfActual()) af->AddCuenta(rec);
}

std::string InsertarDigito(std::string_view cuenta, std::string_view texto, int32_t posicion)
{
    std::string s(cuenta);
    if (texto.empty() || posicion < 1) return s;
    // The position is held to the end of the account, because erase and insert throw beyond it.
    // "43000012" with "5" at 4 gives "43050012"; "430" with "5" at 6 gives "4305". A text longer
    // than what is left lengthens the account: "430" with "12" at 3 gives "4312".
    const std::size_t p = std::min<std::size_t>(static_cast<std::size_t>(posicion) - 1, s.size());
    s.erase(p, texto.size());
    s.insert(p, texto);
    return s;
}

std::string AjustaCuenta(const TAf& af, std::string_view cuenta)
{
    // The text is converted before it is placed, since InsertarDigito replaces as many bytes as
    // the text has.
    return InsertarDigito(cuenta, Utf8ToCp850(af.Digito), af.PosDigito);
}

int EscribirCuentasRavada(TAf& af)
{
    return EscribirRegistros(af, [&](CUENTA_RECORD& c) {
        TCampos r;
        // Fifteen fields; the three empty ones after the fax keep Texto1 and Texto2 in places 14
        // and 15.
        r.Pon(AjustaCuenta(af, c.Cuenta.Raw())).Pon(c.Nombre.Raw()).Pon("S").Pon(c.Nif.Raw());
        r.Pon(c.Domicilio.Raw()).Pon(c.CodPostal.Raw()).Pon(c.Poblacion.Raw()).Pon(c.Telefono.Raw());
        r.Pon(c.Telefono2.Raw()).Pon(c.Fax.Raw()).Pon("").Pon("").Pon("").Pon(c.Texto1.Raw()).Pon(c.Texto2.Raw());
        return r.Registro();
    });
}

int EscribirCuentasContAG(TAf& af)
{
    return EscribirRegistros(af, [&](CUENTA_RECORD& c) {
        TCampos r;
        // Eleven fields, the name in two of them: second, beside the account, and seventh, at the
        // head of the address.
        r.Pon(AjustaCuenta(af, c.Cuenta.Raw())).Pon(c.Nombre.Raw()).Pon("1").Pon("").Pon("").Pon(c.Nif.Raw());
        r.Pon(c.Nombre.Raw()).Pon(c.Domicilio.Raw()).Pon(c.CodPostal.Raw()).Pon(c.Poblacion.Raw()).Pon(c.Telefono.Raw());
        return r.Registro();
    });
}

int EscribirCuentasInfocon(TAf& af)
{
    return EscribirRegistros(af, [&](CUENTA_RECORD& c) {
        // Columns count from 1, and a field ends where the next begins: the name has 17 to 56, 40
        // characters. The province is taken from the post code, not from the record's Provincia.
        TColumnas r(212);
        r.Pon(1, AjustaCuenta(af, c.Cuenta.Raw()));
        r.Pon(16, "1");
        r.Pon(17, c.Nombre.Raw());
        r.Pon(57, c.Nif.Raw());
        r.Pon(71, c.Domicilio.Raw());
        r.Pon(114, c.CodPostal.Raw());
        r.Pon(119, c.Poblacion.Raw());
        r.Pon(139, ProvinciaDeCodigo(c.CodPostal.Raw()));
        r.Pon(159, DigitosTelefono(c.Telefono.Raw()));
        r.Pon(169, DigitosTelefono(c.Fax.Raw()));
        return r.Registro();
    });
}

int EscribirCuentasContaPlus(TAf& af, int programa)
{
    // The programs of this family share the columns up to 160 and differ in the record's length,
    // 162 for program 8; program 18 has one more mark at column 195.
    const std::size_t largo = programa == 13 ? 163 : programa == 14 ? 184 : programa == 18 ? 209 : 162;
    return EscribirRegistros(af, [&](CUENTA_RECORD& c) {
        std::string cp = c.CodPostal.Raw();
        // A record without a province takes it from its post code, first padded to five digits:
        // "8001" becomes "08001" and gives 8. Both values are put back in the record, because the
        // columns below read them from there.
        if (c.Provincia == 0 && cp.size() > 3) {
            if (cp.size() < 5) cp.insert(0, 5 - cp.size(), '0');
            (void)c.CodPostal.SetRaw(cp);  // at most 6 characters: fits
            if (EsDigito(cp[0]) && EsDigito(cp[1])) c.Provincia = (cp[0] - '0') * 10 + (cp[1] - '0');
        }
        TColumnas r(largo);
        r.Pon(1, Copy(AjustaCuenta(af, c.Cuenta.Raw()), 12));
        r.Pon(13, Copy(c.Nombre.Raw(), 40));
        r.Pon(53, Copy(c.Nif.Raw(), 15));
        r.Pon(68, Copy(c.Domicilio.Raw(), 35));
        r.Pon(103, Copy(c.Poblacion.Raw(), 25));
        r.Pon(128, Copy(Provincia(c.Provincia), 20));
        r.Pon(148, Copy(c.CodPostal.Raw(), 5));
        r.Pon(153, "F     FF");
        if (programa == 18) r.Pon(195, "F");
        return r.Registro();
    });
}

int EscribirCuentasLogoConta(TAf& af)
{
    int rc = EscribirRegistros(af, [&](CUENTA_RECORD& c) {
        TColumnas r(234);
        r.Pon(1, Copy(AjustaCuenta(af, c.Cuenta.Raw()), 9));
        r.Pon(11, Copy(c.Nombre.Raw(), 30));
        r.Pon(42, Copy(c.Domicilio.Raw(), 30));
        r.Pon(73, Copy(c.Poblacion.Raw(), 25));
        r.Pon(104, Copy(Provincia(c.Provincia), 30));
        r.Pon(135, Copy(c.CodPostal.Raw(), 5));
        r.Pon(141, Copy(c.Nif.Raw(), 9));
        r.Pon(151, Copy(c.Telefono.Raw(), 9));
        return r.Registro();
    });
    // EscribirRegistros also answers 0 when it made no file, so its two conditions are tested
    // again before the closing record, nine asterisks in place of an account, is appended.
    if (rc != 0 || af.ListaCuentas.empty() || af.FicheroCuentas.empty()) return rc;
    TColumnas fin(234);
    fin.Pon(1, "*********");
    const std::string r = fin.Registro();
    return af.EscribirCuentas(1, r.data(), r.size()) ? 0 : kExportacionConErrores;
}

int EscribirCuentasCoivaWin(TAf& af)
{
    // Two records per account: this one, with the address data, goes to file 1 and `cuenta` to
    // file 2, in the order in which EscribirRegistros is given them below.
    const auto datos = [&](CUENTA_RECORD& c) {
        TColumnas r(131);
        r.Pon(1, AjustaCuenta(af, c.Cuenta.Raw()));
        r.Pon(10, c.Nif.Raw());
        r.Pon(24, Copy(c.Domicilio.Raw(), 30));
        r.Pon(54, Copy(c.Poblacion.Raw(), 20));
        r.Pon(74, Copy(Provincia(c.Provincia), 20));
        r.Pon(94, Copy(c.CodPostal.Raw(), 5));
        r.Pon(99, Copy(c.Telefono.Raw(), 15));
        r.Pon(114, Copy(c.Fax.Raw(), 15));
        r.Pon(129, "C");
        return r.Registro();
    };
    const auto cuenta = [&](CUENTA_RECORD& c) {
        TColumnas r(1102);
        const std::string codigo = AjustaCuenta(af, c.Cuenta.Raw());
        r.Pon(1, codigo);
        r.Pon(10, c.Nombre.Raw());
        r.Pon(40, Copy(c.Nombre.Raw(), 20));
        r.Pon(60, Copy(codigo, 4));
        // Fills 43 blocks of 24 characters with zero amounts, at 68, 92 and so on to 1076; the
        // last one ends at 1099, just before the "C" at 1100.
        for (std::size_t columna = 68; columna <= 1076; columna += 24) r.Pon(columna, "        0.00           0");
        r.Pon(1100, "C");
        return r.Registro();
    };
    return EscribirRegistros(af, datos, cuenta);
}

int EscribirCuentasA3(TAf& af)
{
    // These records go into the journal file rather than into account files of their own, so
    // EscribirRegistros is not used and a missing FicheroCuentas does not matter.
    if (af.ListaCuentas.empty()) return 0;
    if (!FicheroA3(af)) return kExportacionConErrores;
    const TEstadoContable& st = EstadoContable();
    for (CUENTA_RECORD& c : af.ListaCuentas) {
        // Has to run before the address is placed: the street goes to column 94 without its
        // number, the number to column 124.
        const std::string numero = QuitarNumero(c);
        TColumnas r(256);
        r.Pon(1, "3");
        r.Pon(2, MaskEditRight(MaskValue(st.DiarioConta), "L99999"));
        r.Pon(7, MaskEditRight(MaskValue(st.FechaExportacion), "JAAAAMMDD"));
        r.Pon(15, "C");
        r.Pon(16, AjustaCuenta(af, c.Cuenta.Raw()));
        r.Pon(28, Copy(c.Nombre.Raw(), 30));
        r.Pon(58, "N");
        r.Pon(78, c.Nif.Raw());
        r.Pon(94, Copy(c.Domicilio.Raw(), 30));
        r.Pon(124, Copy(numero, 5));
        r.Pon(135, Copy(c.Poblacion.Raw(), 20));
        r.Pon(155, Copy(c.CodPostal.Raw(), 5));
        r.Pon(160, Copy(Provincia(c.Provincia), 15));
        r.Pon(178, Copy(c.Telefono.Raw(), 12));
        r.Pon(194, Copy(c.Fax.Raw(), 12));
        r.Pon(206, Copy(c.Texto1.Raw(), 30));
        r.Pon(253, "EN");
        const std::string s = r.Registro();
        if (const int64_t n = af.Apuntes.Escribir(s.data(), s.size()); n < 0) {
            AvisoContable("Error " + std::to_string(n) + " escribiendo fichero");
            MarcarErrorContable();
            // Marks the writer as closed, which makes FicheroA3 answer false for the file already
            // made.
            af.Abierto = false;
            return kExportacionConErrores;
        }
    }
    return 0;
}

int EscribirCuentasPrograma(TAf& af, int programa)
{
    // `programa` is passed on only where one layout serves several record lengths; programs 11 and
    // 12 share theirs unchanged.
    switch (programa) {
    case 3: return EscribirCuentasRavada(af);
    case 7: return EscribirCuentasInfocon(af);
    case 8:
    case 13:
    case 14:
    case 18: return EscribirCuentasContaPlus(af, programa);
    case 9: return EscribirCuentasA3(af);
    case 11:
    case 12: return EscribirCuentasContAG(af);
    case 15: return EscribirCuentasLogoConta(af);
    case 16: return EscribirCuentasCoivaWin(af);
    default: return 0;
    }
}

// A method of the writer, kept here beside the layouts it chooses from.
int TAf::ExportarCuentas() { return EscribirCuentasPrograma(*this, EstadoContable().TipoContabilidad); }

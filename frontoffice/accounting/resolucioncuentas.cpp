// Account resolution of the entry generation.
#include "frontoffice/accounting/resolucioncuentas.h"

#include <algorithm>
#include <cstddef>

#include "frontoffice/accounting/exportcuentas.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/empresa.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/helpers/workingdate.h"

namespace {

// Finds the ledger account for a concept, agency or company and brings it to the configured
// length, with fallbacks for records that have no account of their own. The settings and the
// other-accounts record are given at construction, while agency and company records are read on
// request. An agency or company left without an account gets an empty text and an entry in
// Errores; CuentaPlaza and GetCuentaConta return empty silently. Apart from this, agency and
// company records are turned into account masters for the export.
template <typename R> R CopiaTabla(const char* tabla, int32_t clave)
{
    OwnTable t(tabla);
    R rec{};
    if (t->Find(clave)) rec = t->Rec<R>();
    return rec;
}

// The record of `numero` read through the index into `rec`; false (rec zero-filled) when absent or
// when the read failed, which adds an error text: a failed read is never taken as "no account".
template <typename R, typename N> bool LeerPorNumero(const char* indice, N numero, R& rec, std::vector<std::string>& errores)
{
    OwnCursor ix(indice);
    ix->Clear();
    ix->Rec<R>().Numero = numero;
    const bool hallado = ix->Find();
    rec = hallado ? ix->Rec<R>() : R{};
    // A missing record is a normal outcome and adds no text, because the callers have a fallback
    // account; other failures are reported here.
    if (!hallado && !IsNoRecord(ix->Result))
        errores.push_back("Error " + std::to_string(ix->Result) + " leyendo " + indice + " " + std::to_string(numero));
    return hallado;
}

// `origen` (code page 850) into a text field, cut to its width.
template <std::size_t N> void Poner(PStr<N>& campo, const std::string& origen)
{
    (void)campo.SetRaw(std::string_view(origen).substr(0, N));
}

template <std::size_t A, std::size_t B> std::string FiscalOPrincipal(const ZStr<A>& fiscal, const ZStr<B>& principal)
{
    // The choice is made field by field, so a fiscal name can end up beside the main address when
    // the fiscal address is blank.
    std::string s = fiscal.Raw();
    return s.empty() ? principal.Raw() : s;
}

}  // namespace

CX_RECORD CopiaContaux() { return CopiaTabla<CX_RECORD>("CONTAUX", 1); }
CO_RECORD CopiaOtrasCuentas() { return CopiaTabla<CO_RECORD>("CONTA", kRegistroOtrasCuentas); }

CUENTA_RECORD CuentaDeEmpresa(const EM_RECORD& em)
{
    CUENTA_RECORD c{};
    Poner(c.Cuenta, em.Cuenta.Raw());
    Poner(c.Nombre, em.Nombre.Raw());
    Poner(c.Domicilio, em.Direccion.Raw());
    Poner(c.CodPostal, em.CodigoPostal.Raw());
    c.Provincia = em.ProvinciaNum;
    Poner(c.Poblacion, em.Poblacion.Raw());
    Poner(c.Telefono, em.Telefono.Raw());
    Poner(c.Fax, em.Fax.Raw());
    Poner(c.Nif, em.Cif.Raw());
    Poner(c.Texto1, em.EMail.Raw());
    Poner(c.Texto2, em.Web.Raw());
    return c;
}

CUENTA_RECORD CuentaDeAgencia(const AG_RECORD& ag)
{
    CUENTA_RECORD c{};
    Poner(c.Cuenta, ag.Cuenta.Raw());
    Poner(c.Nombre, FiscalOPrincipal(ag.NombreFiscal, ag.Nombre));
    Poner(c.Domicilio, FiscalOPrincipal(ag.DireccionFiscal, ag.Direccion));
    Poner(c.CodPostal, FiscalOPrincipal(ag.CodigoPostalFiscal, ag.CodigoPostal));
    c.Provincia = ag.ProvinciaNum;
    // The billing town is the agency form's fiscal city (+404); +378 holds its province or country.
    Poner(c.Poblacion, FiscalOPrincipal(ag.PoblacionFiscal, ag.Poblacion));
    Poner(c.Telefono, ag.Telefono.Raw());
    Poner(c.Telefono2, ag.Telefono2.Raw());
    Poner(c.Fax, ag.Fax.Raw());
    Poner(c.Nif, ag.Cif.Raw());
    Poner(c.Texto1, ag.EMail.Raw());
    Poner(c.Texto2, ag.Web.Raw());
    return c;
}

TResolucionCuentas::TResolucionCuentas(const CX_RECORD& aux, const CO_RECORD& otrasCuentas)
    : Aux(aux), OtrasCuentas(otrasCuentas), CuentaUnica(aux.AsientosPorAgencia != 0)  // stored inverted
{}

std::string TResolucionCuentas::FormatCuenta(std::string_view cuenta, bool sustituir) const
{
    std::string s(cuenta);
    // An empty account, or a configured length below 6, leaves the text unchanged. Otherwise
    // characters are dropped or zeros added after the fourth one, which keeps the first four:
    // "43001234" becomes "430001234" at length 9 and "430034" at length 6. A text shorter than
    // four is first filled at its end, so "43" at length 6 gives "430000".
    if (s.empty() || Aux.DigitosCuenta < 6) return s;
    const std::size_t n = static_cast<std::size_t>(std::min(Aux.DigitosCuenta, kDigitosMaximos));
    while (s.size() > n) s.erase(4, 1);
    while (s.size() < n) s.insert(std::min<std::size_t>(4, s.size()), 1, '0');
    const std::string texto = Aux.DigitoInsertar.Raw();
    // The position counts from 1 and is checked against the final length, so this step must follow
    // the resizing.
    if (sustituir && Aux.PosicionDigito >= 1 && static_cast<std::size_t>(Aux.PosicionDigito) <= n)
        s = InsertarDigito(s, texto, Aux.PosicionDigito);
    return s;
}

std::string TResolucionCuentas::CuentaPlaza(int codigo) const
{
    // Cleared places hold code 0, so a request for 0 must not match one of them.
    if (codigo <= 0) return "";
    for (const CoPlaza& p : OtrasCuentas.Plazas)
        if (p.Codigo == codigo) return p.CuentaPropia.Raw();
    return "";
}

std::string TResolucionCuentas::GetCuentaConta(int codigo) const
{
    bool sustituir = false;
    // Income accounts and the four VAT codes from kCuentaIvaReducida on each follow their own
    // setting for the identification digit; the remaining codes are formatted without it.
    if (codigo == kCuentaVentasGenerica || codigo == kCuentaSalones) sustituir = Aux.IdentIngresos != 0;
    else if (codigo >= kCuentaIvaReducida && codigo <= kCuentaIvaReducida + 3) sustituir = Aux.IdentIva != 0;
    return FormatCuenta(CuentaPlaza(codigo), sustituir);
}

std::string TResolucionCuentas::GetCuentaAgencia(std::string_view texto, int16_t agencia)
{
    std::string cuenta;
    if (IsAgenciaPropia(agencia)) {
        cuenta = CopiaTabla<AT_RECORD>("AGTABLA", agencia).Cuenta.Raw();
        if (cuenta.empty()) cuenta = CuentaPlaza(kCuentaContado);
    } else {
        // With CuentaUnica, agencies that are not the hotel's own share the credit account.
        // Without it the agency's table account is the only source, and a blank one ends in the
        // error below instead of a fallback.
        cuenta = CuentaUnica ? CuentaPlaza(kCuentaCredito) : CopiaTabla<AT_RECORD>("AGTABLA", agencia).Cuenta.Raw();
    }
    if (cuenta.empty()) {
        const std::string factura = texto.empty() ? "" : "Factura " + std::string(texto) + " ";
        Errores.push_back(factura + "Agencia " + std::to_string(agencia) + " no tiene cuenta contable");
        return "";
    }
    return FormatCuenta(cuenta, Aux.IdentClientes != 0);
}

std::string TResolucionCuentas::GetCuentaPrepagoAgencia(int16_t agencia)
{
    AG_RECORD ag;
    // A failed read adds its error text and the general prepayment account is still tried, so
    // getting an account back does not mean that Errores is empty.
    std::string cuenta = LeerPorNumero("AGNUMERO", agencia, ag, Errores) ? ag.CuentaPrepago.Raw() : "";
    if (cuenta.empty()) cuenta = CuentaPlaza(kCuentaPrepagos);
    if (cuenta.empty()) {
        Errores.push_back("Agencia " + std::to_string(agencia) + " no tiene cuenta contable de prepago");
        return "";
    }
    return FormatCuenta(cuenta, Aux.IdentClientes != 0);
}

std::string TResolucionCuentas::GetCuentaEmpresa(int32_t empresa)
{
    EM_RECORD em;
    const std::string propia = LeerPorNumero("EMNUMERO", empresa, em, Errores) ? em.Cuenta.Raw() : "";
    if (!propia.empty()) return FormatCuenta(propia, Aux.IdentClientes != 0);
    // The hotel agency's account comes formatted with the same identification digit.
    std::string cuenta = GetCuentaAgencia("", CopiaTabla<GD_RECORD>("GENDAT", 1).AgenciaPropia);
    // GetCuentaAgencia has already reported the agency, so a failure here leaves two texts, one
    // for the agency and one for the company.
    if (cuenta.empty()) Errores.push_back("Empresa " + std::to_string(empresa) + " no tiene cuenta contable");
    return cuenta;
}

void TResolucionCuentas::ExportCuentaEmpresa(const EM_RECORD& em)
{
    // A company without an account is left out, and the master is built only when the export
    // accepts accounts. It carries the account as stored, not passed through FormatCuenta.
    if (em.Cuenta.Raw().empty() || !AceptaCuentas()) return;
    ExportCuenta(CuentaDeEmpresa(em));
}

void TResolucionCuentas::ExportCuentaAgencia(const AG_RECORD& ag)
{
    if (ag.Cuenta.Raw().empty() || !AceptaCuentas()) return;
    ExportCuenta(CuentaDeAgencia(ag));
}

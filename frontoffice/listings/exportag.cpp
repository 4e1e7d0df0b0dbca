// AGCUENTA.DAT and the ledger-account export.
#include "frontoffice/listings/exportag.h"

#include <memory>
#include <optional>

#include "frontoffice/accounting/exportcuentas.h"
#include "frontoffice/accounting/resolucioncuentas.h"
#include "frontoffice/accounting/resultadoscontables.h"
#include "frontoffice/accounting/taf.h"
#include "frontoffice/accounting/uapuntes.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/contaux.h"
#include "frontoffice/client/records/empresa.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/sociedad.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/foundation/csvtext.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/foundation/texthelpers.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/workingdate.h"

namespace {

// Walks the customer records and passes on their ledger accounts in one of two ways. The agency
// export formats each record as a quoted line and writes it to a file that is published only after
// a complete walk. The accounts export opens the accounting state with its parameters, hands each
// chosen account to every registered company, and then closes or discards that state. The order
// matters there: companies are registered before opening, and an opened state must end in a close
// or a discard. Both walks test for cancellation between records.
template <std::size_t N> std::string FiscalO(const ZStr<N>& fiscal, const std::string& general)
{
    const std::string f = fiscal.Raw();
    return f.empty() ? general : f;
}

}  // namespace

void TExportAg::AddField(std::string& linea, std::string_view valor)
{
    linea += '"';
    // Quotes inside the value are blanked before the enclosing ones are added, so a value cannot
    // end its own field early.
    linea += CsvSafeText(CsvBlanked(valor, "\""));
    linea += "\";";
}

std::string TExportAg::LineaAgencia(const AG_RECORD& ag)
{
    std::string l;
    AddField(l, ag.Cuenta.Raw());
    // The house's own agency number gets a fixed name; other agencies use the fiscal name, or the
    // ordinary one when that is empty. The address fields below fall back one by one, so a line
    // can mix fiscal and ordinary data.
    AddField(l, IsAgenciaPropia(ag.Numero) ? std::string("CLIENTES DIRECTOS") : FiscalO(ag.NombreFiscal, ag.Nombre.Raw()));
    AddField(l, "S");
    AddField(l, ag.Cif.Raw());
    AddField(l, FiscalO(ag.DireccionFiscal, ag.Direccion.Raw()));
    AddField(l, FiscalO(ag.CodigoPostalFiscal, ag.CodigoPostal.Raw()));
    AddField(l, FiscalO(ag.PoblacionFiscal, ag.Poblacion.Raw()));
    AddField(l, ag.Telefono.Raw());
    AddField(l, ag.Telefono2.Raw());
    AddField(l, ag.Fax.Raw());
    return l + "\r\n";
}

// Every agency in number order into the file's temporary name, which takes the final name only
// when complete: a failure leaves the previous file.
void TExportAg::Execute()
{
    if (ListingNumber() == 0) SetListing(kListadoExportarAgencias);
    SetOwnOutput();  // AGCUENTA.DAT
    const std::string ruta = FolderFile(GetIniEntry(inikey::localdata), "AGCUENTA.DAT");
    TFicheroExportacion f;
    bool bien = f.Crear(ruta) == 0;
    {
        OwnCursor ix("AGNUMERO");
        // When the file could not be created, bien is false and the walk never starts; control
        // drops to the discard and the message at the end.
        for (bool ok = bien && ix->First(); ok && !Cancelled(); ok = ix->Next()) {
            const std::string l = LineaAgencia(ix->Rec<AG_RECORD>());
            // A short write counts as a failure too, since the line would be cut.
            if (f.Escribir(l.data(), l.size()) != static_cast<int64_t>(l.size())) {
                bien = false;
                break;
            }
        }
        // The walk also stops on a read error. Only "no record" or 0 is a normal end; another
        // result must not publish a partial list.
        if (bien && !IsNoRecord(ix->Result) && ix->Result != 0) bien = false;
    }
    // Cancelling is not an error: the temporary file goes and no message is shown.
    if (Cancelled()) {
        f.Descartar();
        return;
    }
    // Closing comes before publishing, and the first step that fails skips the rest and leads to
    // the discard below.
    if (bien && f.Cerrar() == 0 && f.Publicar() == 0) {
        f.Confirmar();
        return;
    }
    f.Descartar();
    DbReport(DbReportKind::Message, "No se puede crear el archivo " + ruta);
}

bool TExportCuentas::ExportaCuentas(int32_t programa)
{
    switch (programa) {
    case 3:
    case 7:
    case 8:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 18: return true;
    default: return false;
    }
}

void TExportCuentas::CreateSociedades(TParametrosContables& p)
{
    // Without the multiple-companies option nothing is registered here, and p keeps what
    // ParametrosContaux put into it.
    if (!OptMultiplesSociedades()) return;
    OwnTable so("SOCIEDAD");
    for (bool mas = so->First(); mas; mas = so->Next()) {
        const SO_RECORD& s = so->Rec<SO_RECORD>();
        p.RegistrarAf(std::make_unique<TAf>(static_cast<int32_t>(s.Numero), s.CarpetaContable.Text()));
    }
}

// An invoice of that holder dated on or after the activity date.
bool TExportCuentas::Facturado(char tipo, int32_t numero)
{
    OwnCursor fa("FATIPA");
    fa->Clear();
    FA_RECORD& clave = fa->Rec<FA_RECORD>();
    clave.TipoPagador = tipo;
    clave.Pagador = numero;
    clave.Fecha = FechaActividad;
    // The search may land on a later key, so the holder is compared again. If holder 12 has only
    // invoices before the date, the record found can belong to holder 13, and the answer is false.
    if (!fa->Search()) return false;
    const FA_RECORD& f = fa->Rec<FA_RECORD>();
    return f.TipoPagador == tipo && f.Pagador == numero;
}

namespace {

// Every company's writer takes the account: each company's accounting knows the customers.
void ACadaSociedad(const CUENTA_RECORD& c)
{
    // The current company is shared state that tells ExportCuenta where to write, so it is set
    // before each call and put back to 0 after the loop.
    TEstadoContable& e = EstadoContable();
    for (const auto& af : e.ListaAf) {
        e.SociedadActual = af->Sociedad;
        ExportCuenta(c);
    }
    e.SociedadActual = 0;
}

}  // namespace

void TExportCuentas::ExportAgencia(const AG_RECORD& ag) { ACadaSociedad(CuentaDeAgencia(ag)); }
void TExportCuentas::ExportEmpresa(const EM_RECORD& em) { ACadaSociedad(CuentaDeEmpresa(em)); }

// On a connection of its own, which takes the export's lock: accounts-only mode, agencies then
// companies, each account once; the accounts files are written when the export is closed.
void TExportCuentas::Execute()
{
    if (ListingNumber() == 0) SetListing(kListadoExportarCuentas);
    SetOwnOutput();  // the accounting program's accounts files
    TWorkerReports avisos;
    TWorkerConnection conexion;
    if (conexion.Status() != 0) return;
    CX_RECORD cx{};
    {
        OwnTable t("CONTAUX");
        // If record 1 is missing, cx stays zeroed, and the test for program 0 below covers that
        // case as well.
        if (t->Find(1)) cx = t->Rec<CX_RECORD>();
    }
    if (cx.Programa == 0) {  // no program: no accounts file can be written
        DbReport(DbReportKind::Message, TextoContable(kSinProgramaContable));
        return;
    }
    TParametrosContables p = ParametrosContaux(cx, GetIniEntry(inikey::localdata), TodaysDate());
    // Both the accounts-only mode and the companies must be in p before AbrirContabilidad, because
    // p is moved away there.
    p.SoloCuentas = true;
    CreateSociedades(p);
    if (const int rc = AbrirContabilidad(std::move(p)); rc != 0) {
        DbReport(DbReportKind::Message, TextoContable(rc));
        return;
    }
    // The state is already open at this point, so a program without accounts files of its own has
    // to discard it before leaving.
    if (!ExportaCuentas(EstadoContable().TipoContabilidad)) {
        DescartarContabilidad();
        return;
    }
    {
        OwnCursor ag("AGNUMERO");
        for (bool ok = ag->First(); ok && !Cancelled(); ok = ag->Next()) {
            const AG_RECORD a = ag->Rec<AG_RECORD>();
            // A holder without an account has nothing to export. This test comes first because
            // Facturado opens a cursor for every holder it checks.
            if (a.Cuenta.Raw().empty()) continue;
            if (FechaActividad != 0 && !Facturado('A', a.Numero)) continue;
            ExportAgencia(a);
        }
        OwnCursor em("EMNUMERO");
        // A cancel during the agencies keeps the company walk from starting.
        for (bool ok = !Cancelled() && em->First(); ok && !Cancelled(); ok = em->Next()) {
            const EM_RECORD e = em->Rec<EM_RECORD>();
            if (e.Cuenta.Raw().empty()) continue;
            if (FechaActividad != 0 && !Facturado('E', e.Numero)) continue;
            ExportEmpresa(e);
        }
    }
    // Cancelling discards the accounts of both walks, including those already handed over.
    if (Cancelled()) {
        DescartarContabilidad();
        return;
    }
    (void)CerrarContabilidad();  // a failed file is reported by the export and keeps none
}

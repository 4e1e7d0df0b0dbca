// The closing steps of the invoice computation: the invoice's number (a new one) and amounts stored
// with its payments (collections of voucher agencies, cash-book entries), the marks of its extras
// and its log entry, all in one write group taken after the FACTURAS lock (and the TALONES lock
// when a collection is numbered): lock, group, commit, unlock. The card charge through PayLink
// comes after the commit, outside any lock or group.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/invoicehistory.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/recordaccess.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/libcaja.h"
#include "frontoffice/client/records/libcier.h"
#include "frontoffice/client/records/log.h"
#include "frontoffice/client/records/pagos.h"
#include "frontoffice/client/records/talones.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/foundation/texthelpers.h"
#include "frontoffice/helpers/cashbook.h"
#include "frontoffice/helpers/collections.h"
#include "frontoffice/helpers/filelock.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/oplog.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/redodidtion/calcfactura.h"
#include "frontoffice/redodidtion/paylink.h"
#include "frontoffice/redodidtion/redodid.h"
#include "libraries/recordstore/resultcodes.h"
#include "libraries/recordstore/writegroup.h"

namespace {

bool IsInCalcfacturapagos(char c, std::string_view set) { return set.find(c) != std::string_view::npos; }

// One cash-book entry of the invoice as read through LCFACT.
struct Asiento {
    bool existe = false;
    int32_t recno = 0;
    LC_RECORD rec{};
};

// An approved card charge whose FACTTARJ record could not be written waits in the workstation's
// local data folder, one file per invoice, until its record is written.
std::string CargoPendiente(int32_t numero, char serie)
{
    return FolderFile(GetIniEntry(inikey::localdata), "cargo" + std::to_string(numero) + serie + ".fj");
}

bool LeerCargoPendiente(int32_t numero, char serie, FJ_RECORD& fj)
{
    std::ifstream in(CargoPendiente(numero, serie), std::ios::binary);
    FJ_RECORD r{};
    if (!in.read(reinterpret_cast<char*>(&r), sizeof r) || r.Factura != numero || r.Serie != serie) return false;
    fj = r;
    return true;
}

bool GuardarCargoPendiente(const FJ_RECORD& fj)
{
    std::ofstream out(CargoPendiente(fj.Factura, fj.Serie), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&fj), sizeof fj);
    out.close();
    return static_cast<bool>(out);
}

std::string Referencia(const FJ_RECORD& fj)
{
    return "operación PayLink " + fj.OperacionPayLink.Text() + ", autorización " + fj.Autorizacion.Text();
}

}  // namespace

int TPrintFactDocu::AddLog(int32_t operacion, int interruptor)
{
    if (!LogEntryDue(GetOperador(), operacion, interruptor)) return 0;
    LG_RECORD e{};
    e.Localizador = FFA_RECORD.Localizador;
    e.Factura = FFA_RECORD.Numero;
    e.Serie = FFA_RECORD.Serie;
    return WriteLogEntry(GetOperador(), operacion, interruptor, e) ? 0 : kLogNoEscrito;
}

void TPrintFactDocu::GuardarFactura()
{
    guardarResult_ = 0;
    if (FELECTRONICA != 0) return;  // the electronic copy only prints
    const EG_RECORD& h = FEG_RECORD;
    const bool conPrepagos = OptFacturasDePrepagos();
    FA_RECORD f = FFA_RECORD;
    const FA_RECORD& antes = cargada_;
    if (IsInCalcfacturapagos(FTIPO, "6789")) f.EsPrepago = 1;
    const bool credito = IsFacturaCredito(f);

    // Already collected on the invoice before this computation.
    int64_t cobrado = 0;
    if (credito) {
        if (FIMPORTE_AGENCIA == 0 && antes.ImporteAgencia == 0) {
            cobrado = int64_t{antes.Neto} - antes.Pendiente;
            if (!conPrepagos) cobrado -= antes.Prepago;
        } else {
            cobrado = int64_t{antes.ImporteAgencia} - antes.Pendiente;
        }
    }

    TCalcIva* iva = calcIva_.get();
    for (int c = 0; c < 5; ++c) f.Base[c] = iva != nullptr ? iva->GetBase(c) : 0;
    for (int c = 1; c < 5; ++c) f.Cuota[c - 1] = iva != nullptr ? iva->GetCuota(c) : 0;
    f.Intermediario = credito || (h.FormaPago == 'O' && f.Parcial == 0) ? h.Intermediario : 0;
    f.FormaPago = FFORMA_PAGO;
    f.Operador = FOPERADOR;
    f.Total = Cabe(int64_t{FTOTAL_BASE} + FTOTAL_IVA);
    f.BaseComision = FBASE_COMISION;
    f.IvaComision = FIVA_COMISION;
    f.Neto = Cabe(int64_t{f.Total} - FTOTAL_COMISION);

    // Pending amount, by the agency's voucher mark.
    AT_RECORD at{};
    {
        OwnTable t("AGTABLA");
        if (t->Find(f.Agencia)) at = t->Rec<AT_RECORD>();
    }
    const bool talones = at.PrecioModo != 0;
    int64_t pendiente = 0;
    int32_t cobro = 0;
    if (talones) {
        const int64_t x = int64_t{f.Total} - FIMPORTE_AGENCIA;
        pendiente = int64_t{f.Neto} - (x + cobrado);
        cobro = Cabe(x);
        if (x < 0) pendiente = x;
    } else if (credito) {
        pendiente = int64_t{f.Neto} - cobrado;
        if (!conPrepagos) pendiente -= FPREPAGO;
    }
    f.Pendiente = Cabe(pendiente);
    if (RechazarSiNoCabe()) return;
    f.ConPendiente = pendiente != 0 ? 1 : 0;
    f.Prepago = IsInCalcfacturapagos(FTIPO, "123") ? FPREPAGO : 0;
    f.ImporteAgencia = FIMPORTE_AGENCIA;
    f.Acumular = FACUMULAR;
    f.ImporteFormaPago = FIMPORTE_FORMA;
    for (int i = 0; i < 20; ++i) {
        const TipoImporte t = iva != nullptr ? iva->GetTipoImporte(i + 1) : TipoImporte{};
        f.Tipos[i] = FaTipo{t.Tipo, t.Importe};
    }
    FFA_RECORD = f;  // the document shows the amounts even when nothing is stored

    if (FPANTALLA != 0 || (FIMPRIMIR == 0 && FGRABAR == 0)) return;
    if (f.Numero == 0 && !porNumerar_) {  // a pro forma, or not one line: nothing to number or store
        if (lineas_.empty()) Avisar("No hay importe a facturar");
        return;
    }
    TWriteReport report;  // a write's failure is told in the invoice's one message
    guardarResult_ = Guardar(f, talones, cobro);
    if (!avisoGuardar_.empty()) Avisar(report.Text(std::exchange(avisoGuardar_, {})));
    FFA_RECORD = f;  // the stored record, or the invoice as it was before the failed group
    if (guardarResult_ != 0) return;
    guardada_ = true;
    porNumerar_ = false;
    FNUMERO = f.Numero;
    FCON_NUMERO = 1;
}

// The write group of GuardarFactura. f is the invoice to store; on success it holds the stored record.
int TPrintFactDocu::Guardar(FA_RECORD& f, bool talones, int32_t cobro)
{
    FileLock lockFacturas("FACTURAS");
    if (!lockFacturas.Locked()) return lockFacturas.Result();
    std::optional<CajaLock> caja;  // the cash book's, before the collections' (as a collection takes them)
    const bool enCaja = OptFacturasEnCaja() && !(f.Serie == 'N' && OptNoFacturasSerieAltEnCaja()) &&
                        !(IsFacturaCredito(f) && f.ImporteAgencia == 0);  // AsientoCaja's first rule
    if (enCaja) {
        caja.emplace();
        if (caja->Status() != 0) return caja->Status();
    }
    std::optional<FileLock> lockTalones;
    if (talones) {
        lockTalones.emplace("TALONES");
        if (!lockTalones->Locked()) return lockTalones->Result();
    }
    recordstore::WriteGroup group(DbEngine());
    if (group.Status() != 0) return group.Status();
    if (ComprobarEnGrupo)
        if (int rc = ComprobarEnGrupo(f); rc != 0) return rc;

    OwnCursor fa("FANUMERO");
    FA_RECORD nueva = f;
    int32_t recno = 0;
    if (nueva.Numero == 0) {  // a new invoice takes its number here, under the lock
        if (int rc = ComprobarRedodidEnGrupo(nueva); rc != 0) return rc;
        if (int rc = NumerarEnGrupo(nueva, recno, avisoGuardar_); rc != 0) return rc;
    } else {
        if (int rc = ComprobarCabeceraEnGrupo(); rc != 0) return rc;
        fa->Clear();
        fa->Rec<FA_RECORD>().Numero = f.Numero;
        fa->Rec<FA_RECORD>().Serie = f.Serie;
        if (!fa->Find()) {
            const int rc = fa->Result != 0 ? fa->Result : recordstore::kNotFound;
            avisoGuardar_ = "Error " + std::to_string(rc) + " localizando factura " + GetNumeroFactura(f);
            return rc;  // nothing later runs
        }
        recno = fa->RecNo;
        // A re-issue rewrites what was issued: the record as it stands goes to the history first.
        if (cargada_.Numero != 0)
            if (int rc = AppendInvoiceHistory(fa->Rec<FA_RECORD>(), GetOperador()); rc != 0) return rc;
    }
    nueva.Copias = static_cast<int16_t>(nueva.Copias + 1);
    if (int rc = GrabarEnGrupo(avisoGuardar_); rc != 0) return rc;

    // The extras this invoice took.
    if (!extras_.empty()) {
        OwnCursor fx("FXREFE");
        for (const Pendiente& p : extras_) {
            fx->Rec<FX_RECORD>() = p.rec;
            fx->Rec<FX_RECORD>().FX_FACTURA = nueva.Numero;
            fx->Rec<FX_RECORD>().FX_SERIE = nueva.Serie;
            fx->RecNo = p.recno;
            if (!fx->Update()) return fx->Result;
        }
    }
    FFA_RECORD = nueva;  // what the collection, the log and the cash book read
    if (talones) {
        if (int rc = RegistrarCobro(cobro); rc != 0) return rc;
    }
    if (int rc = nueva.Neto != 0 ? AddLog(kLogFacturacion, 4) : AddLog(kLogAnularFactura, 8); rc != 0) return rc;
    if (caja) {
        if (int rc = AsientoCaja(*caja); rc != 0) return rc;
    }

    fa->Rec<FA_RECORD>() = nueva;
    fa->RecNo = recno;
    if (!fa->Update()) {
        const int rc = fa->Result;
        avisoGuardar_ = "Error " + std::to_string(rc) + " actualizando factura";
        return rc;
    }
    const FA_RECORD stored = fa->Rec<FA_RECORD>();
    if (int rc = group.Commit(); rc != 0) {
        avisoGuardar_ =
            WithEngineText(DbEngine(), "Error " + std::to_string(rc) + " guardando factura " + GetNumeroFactura(nueva));
        return rc;
    }
    f = stored;
    return 0;
}

int TPrintFactDocu::ComprobarCabeceraEnGrupo()
{
    const EG_RECORD& h = FEG_RECORD;
    const int32_t loc = h.Localizador;
    if (loc == 0) return 0;
    OwnCursor eg("EGRE");
    eg->Clear();
    eg->Rec<EG_RECORD>().Localizador = loc;
    if (!eg->Find()) {
        if (!IsNoRecord(eg->Result)) {
            avisoGuardar_ = "Error " + std::to_string(eg->Result) + " leyendo la redodid " + std::to_string(loc) +
                            "; no se ha hecho la factura";
            return eg->Result;
        }
        avisoGuardar_ = "La redodid ha sido borrada en otro puesto";
        return kRedodidCambiada;
    }
    const EG_RECORD& guardada = eg->Rec<EG_RECORD>();
    if (guardada.Agencia != h.Agencia || guardada.FormaPago != h.FormaPago || guardada.Llegada != h.Llegada ||
        guardada.Salida != h.Salida) {
        avisoGuardar_ = "La redodid ha sido modificada en otro puesto; no se ha hecho la factura";
        return kRedodidCambiada;
    }
    return 0;
}

int TPrintFactDocu::ComprobarRedodidEnGrupo(const FA_RECORD& nueva)
{
    const int32_t loc = nueva.Localizador;
    if (loc == 0) return 0;
    const std::string redodid = " la redodid " + std::to_string(loc);
    if (int rc = ComprobarCabeceraEnGrupo(); rc != 0) return rc;
    FA_RECORD otra{};
    const int rc = FacturaDelRedodid(
        loc, [this](const FA_RECORD& f) { return f.Numero != 0 && ContinuaFactura(f); }, otra);
    if (rc == 0) {
        avisoGuardar_ = "La redodid ya se ha facturado en otro puesto: factura " + GetNumeroFactura(otra);
        return kFacturadaEnOtroPuesto;
    }
    if (rc != recordstore::kNotFound) {
        avisoGuardar_ = "Error " + std::to_string(rc) + " leyendo las facturas de" + redodid + "; no se ha hecho la factura";
        return rc;
    }
    return 0;
}

int TPrintFactDocu::RegistrarCobro(int32_t importe)
{
    const FA_RECORD& f = FFA_RECORD;
    OwnCursor pa("PAFAFE");
    pa->Clear();
    pa->Rec<PA_RECORD>().Factura = f.Numero;
    pa->Rec<PA_RECORD>().Serie = f.Serie;
    pa->Rec<PA_RECORD>().Fecha = f.Fecha;
    std::optional<PA_RECORD> pago;
    int32_t pagoRecno = 0;
    for (bool more = pa->Search(); more; more = pa->Next()) {
        const PA_RECORD& p = pa->Rec<PA_RECORD>();
        if (p.Factura != f.Numero || p.Serie != f.Serie || p.Fecha != f.Fecha) break;
        if (p.Agencia == 0) {
            pago = p;
            pagoRecno = pa->RecNo;
            break;
        }
    }
    if (!pago && importe <= 0) return 0;

    // The collection: the one the link names, else a new one numbered on the invoice date.
    OwnCursor ta("TAFECHA");
    bool hayTalon = false;
    if (pago) {
        ta->Clear();
        ta->Rec<TA_RECORD>().Fecha = pago->Fecha;
        ta->Rec<TA_RECORD>().Numero = pago->Numero;
        hayTalon = ta->Find();
        if (!hayTalon && !IsNoRecord(ta->Result)) return ta->Result;
    }
    int16_t numero = pago ? pago->Numero : int16_t{0};
    if (hayTalon) {
        TA_RECORD& t = ta->Rec<TA_RECORD>();
        t.Importe = importe;
        t.Asignado = importe;
        if (!(importe > 0 ? ta->Update() : ta->Delete())) return ta->Result;
    } else if (importe > 0) {
        if (int rc = SiguienteNumeroTalon(f.Fecha, numero); rc != 0) return rc;
        ta->Clear();
        TA_RECORD& t = ta->Rec<TA_RECORD>();
        t.Estado = ' ';
        t.Fecha = f.Fecha;
        t.Numero = numero;
        t.Importe = importe;
        t.Asignado = importe;
        if (!ta->Add()) return ta->Result;
    }

    if (pago) {
        pa->Rec<PA_RECORD>() = *pago;
        pa->Rec<PA_RECORD>().Importe = importe;
        pa->Rec<PA_RECORD>().Numero = numero;
        pa->RecNo = pagoRecno;
        if (!(importe > 0 ? pa->Update() : pa->Delete())) return pa->Result;
        return 0;
    }
    pa->Clear();
    PA_RECORD& p = pa->Rec<PA_RECORD>();
    p.Estado = ' ';
    p.Factura = f.Numero;
    p.Serie = f.Serie;
    p.Fecha = f.Fecha;
    p.Numero = numero;
    p.Importe = importe;
    return pa->Add() ? 0 : pa->Result;
}

int TPrintFactDocu::AsientoCaja(const CajaLock& caja)
{
    const FA_RECORD& f = FFA_RECORD;
    if (IsFacturaCredito(f) && f.ImporteAgencia == 0) return 0;
    const int64_t prepago = OptFacturasDePrepagos() ? 0 : f.Prepago;
    int64_t k[2] = {};
    if (f.FormaPago != 0) {
        k[0] = f.ImporteFormaPago;
        k[1] = int64_t{f.Total} - f.ImporteAgencia - k[0] - prepago;
    } else {
        k[0] = int64_t{f.Total} - f.ImporteAgencia - prepago;
    }

    // The invoice's entries: [0] cash, [1] card; the earliest date and time among them.
    Asiento a[2];
    uint16_t primeraFecha = 0;
    int32_t primeraHora = 0;
    {
        OwnCursor lc("LCFACT");
        lc->Clear();
        lc->Rec<LC_RECORD>().Factura = f.Numero;
        lc->Rec<LC_RECORD>().Serie = f.Serie;
        for (bool more = lc->Search(); more; more = lc->Next()) {
            const LC_RECORD& r = lc->Rec<LC_RECORD>();
            if (r.Factura != f.Numero || r.Serie != f.Serie) break;
            Asiento& e = a[r.FormaPago == 0 ? 0 : 1];
            if (e.existe) continue;
            e = Asiento{true, lc->RecNo, r};
            if (primeraFecha == 0 || IsAntesDe(r.Fecha, r.Hora, primeraFecha, primeraHora)) {
                primeraFecha = r.Fecha;
                primeraHora = r.Hora;
            }
        }
    }
    // An invoice whose payment a closing counted keeps its lines as they are; a new collection
    // goes into the open period, whatever the invoice's date.
    if ((a[0].existe || a[1].existe) && caja.Cerrado(primeraFecha, primeraHora)) return 0;

    std::string texto = "COBRO F. " + GetNumeroFactura(f);
    if (f.Habitacion != 0) texto += " h. " + std::to_string(f.Habitacion);
    for (int i = 0; i < 2; ++i) {
        const int64_t importe = k[i];
        Asiento& e = a[i];
        const auto cobro = Cabe(importe > 0 ? importe : 0);
        const auto pago = Cabe(importe < 0 ? -importe : 0);
        if (e.existe && importe != 0 && e.rec.Cobro == cobro && e.rec.Pago == pago) continue;
        if (!e.existe) {
            if (importe == 0) continue;
            LC_RECORD r{};
            r.Estado = ' ';
            caja.Ahora(r);
            r.Cobro = cobro;
            r.Pago = pago;
            r.Automatico = 1;
            r.Factura = f.Numero;
            r.Serie = f.Serie;
            r.FormaPago = i == 0 ? 0 : f.FormaPago;
            r.Concepto.SetTextCut(texto.substr(0, 40));
            int32_t recno = 0;
            if (int rc = GrabarLibCaja(caja, r, recno); rc != 0) return rc;
            continue;
        }
        // Re-read: an entry changed by someone else since it was read is left alone.
        LC_RECORD actual{};
        if (int rc = DbEngine().GetRec("LIBCAJA", e.recno, RecordBytes(actual)); rc != 0) return rc;
        if (actual.Sello != e.rec.Sello) continue;
        if (importe == 0) {
            OwnCursor lc("LCFACT");
            lc->Rec<LC_RECORD>() = actual;
            lc->RecNo = e.recno;
            if (!lc->Delete()) return lc->Result;
            continue;
        }
        actual.Cobro = cobro;
        actual.Pago = pago;
        if (int rc = GrabarLibCaja(caja, actual, e.recno); rc != 0) return rc;
    }
    return 0;
}

void TCalcFactura::CobroTarjeta()
{
    TPayLink* pl = LectorTarjeta();
    if (pl == nullptr || Redodid == nullptr) return;
    const FA_RECORD& f = FFA_RECORD;
    if (f.Numero == 0 || FIMPORTE_TARJETA == 0) return;
    // A charge approved earlier whose record could not be written: the terminal is not asked again.
    if (FJ_RECORD pendiente{}; LeerCargoPendiente(f.Numero, f.Serie, pendiente)) {
        Redodid->SetPagoTarjeta(RegistrarCargo(pendiente));
        return;
    }
    if (Redodid->GetPagoTarjeta().Factura == 0) {  // an approved charge FACTTARJ holds, as after a new start
        Redodid->SetFaRecord(f);
        Redodid->LoadPagoTarjeta();
    }
    if (Redodid->GetPagoTarjeta().Factura != 0) return;
    pl->NumFactura = f.Numero;
    pl->Serie = f.Serie;
    pl->Importe = FIMPORTE_TARJETA < 0 ? -FIMPORTE_TARJETA : FIMPORTE_TARJETA;
    pl->Operacion = DebugMode() ? 'T' : (FIMPORTE_TARJETA > 0 ? 'V' : 'D');
    if (Transaccion) Transaccion(*pl);
    else pl->Transact();
    if (pl->Resultado != 0)
        Avisar("Error en procesar tarjeta de crédito\r\n" + TPayLink::GetTexto(pl->Tarjeta.CodigoRespuesta.Text()));
    FJ_RECORD fj = pl->Tarjeta;
    if (fj.Factura != 0) fj = RegistrarCargo(fj);
    Redodid->SetPagoTarjeta(fj);
    pl->Reset();
}

FJ_RECORD TCalcFactura::RegistrarCargo(const FJ_RECORD& fj)
{
    TWriteReport report;  // the add's failure is told in the message below
    OwnCursor ix("FJFA");
    ix->Clear();
    ix->Rec<FJ_RECORD>() = fj;
    ix->Rec<FJ_RECORD>().Estado = ' ';
    if (ix->Add()) {
        std::error_code ec;
        std::filesystem::remove(CargoPendiente(fj.Factura, fj.Serie), ec);
        return ix->Rec<FJ_RECORD>();
    }
    const int rc = ix->Result;
    if (fj.Aprobada != 'A') return fj;
    cargoSinFactura_ = Referencia(fj);
    const bool anotado = GuardarCargoPendiente(fj);
    Avisar(report.Text("Error " + std::to_string(rc) + " guardando el cobro con tarjeta de " + std::to_string(fj.Importe) + " (" +
                       cargoSinFactura_ + ") de la factura " + GetNumeroFactura(FFA_RECORD) +
                       (anotado ? "; queda anotado y no se cobrará otra vez" : "; anótelo, no ha podido guardarse")));
    return fj;
}

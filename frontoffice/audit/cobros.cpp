// Invoices, collections and payment lines reconciled.
#include "frontoffice/audit/cobros.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "frontoffice/audit/recovertask.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/invoicehistory.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/pagos.h"
#include "frontoffice/client/records/talones.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/amounts.h"
#include "frontoffice/helpers/collections.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"

namespace {

void Log(const std::string& text) { DbReport(DbReportKind::DebugLog, text); }
void Trace(const std::string& text)
{
    if (DebugMode()) Log(text);
}
std::string N(int64_t n) { return std::to_string(n); }

// A 64-bit result narrowed to a stored amount; false (and one debug-log line) when it does not fit.
template <typename F> bool Cabe(int64_t valor, int32_t& importe, F que)
{
    if (valor < std::numeric_limits<int32_t>::min() || valor > std::numeric_limits<int32_t>::max()) {
        Log(que() + ": " + N(valor) + " no cabe en un importe, no se cambia");
        return false;
    }
    importe = static_cast<int32_t>(valor);
    return true;
}

// Search on the key set in the buffer: false at the end of the index, rc the code of a failed read.
bool Situar(TDbIndex& ix, int& rc)
{
    if (ix.Search()) return true;
    rc = IsNoRecord(ix.Result) ? 0 : ix.Result;
    return false;
}

// Places `pa` (PAFAFE) on the first payment line of the invoice; false when it has none.
bool PrimerPago(TDbIndex& pa, int32_t factura, char serie, int& rc)
{
    pa.Clear();
    PA_RECORD& k = pa.Rec<PA_RECORD>();
    k.Factura = factura;
    k.Serie = serie;
    k.Agencia = std::numeric_limits<int16_t>::min();
    if (!Situar(pa, rc)) return false;
    return pa.Rec<PA_RECORD>().Factura == factura && pa.Rec<PA_RECORD>().Serie == serie;
}
bool DeLaFactura(const PA_RECORD& p, int32_t factura, char serie) { return p.Factura == factura && p.Serie == serie; }

// The payment lines of invoices met in FANUMERO order, read by one walk of PAFAFE alongside (the
// two indexes share their order).
class TPagosEnOrden {
public:
    // Places the cursor on the first line of the invoice; true when it has one. 0 or the failed
    // read's code in rc.
    bool Primero(int32_t factura, char serie, int& rc)
    {
        if (!empezado_) {
            empezado_ = true;
            pa_->Clear();
            if (!pa_->First()) return Fin(rc);
        }
        while (Antes(pa_->Rec<PA_RECORD>(), factura, serie))
            if (!pa_->Next()) return Fin(rc);
        return DeLaFactura(pa_->Rec<PA_RECORD>(), factura, serie);
    }
    TDbIndex& operator*() { return *pa_; }
    TDbIndex* operator->() { return &*pa_; }

private:
    static bool Antes(const PA_RECORD& p, int32_t factura, char serie)
    {
        return p.Factura < factura ||
               (p.Factura == factura && static_cast<unsigned char>(p.Serie) < static_cast<unsigned char>(serie));
    }
    bool Fin(int& rc)
    {
        rc = IsNoRecord(pa_->Result) ? 0 : pa_->Result;
        return false;
    }
    OwnCursor pa_{"PAFAFE"};
    bool empezado_ = false;
};

// Places `pa` (PAAGFE) on the first payment line of the collection (agencia, fecha, numero) or
// after; true when one of that collection is there.
bool PrimerPagoTalon(TDbIndex& pa, int16_t agencia, uint16_t fecha, int16_t numero, int& rc)
{
    pa.Clear();
    PA_RECORD& k = pa.Rec<PA_RECORD>();
    k.Agencia = agencia;
    k.Fecha = fecha;
    k.Numero = numero;
    k.Factura = std::numeric_limits<int32_t>::min();
    if (!Situar(pa, rc)) return false;
    const PA_RECORD& p = pa.Rec<PA_RECORD>();
    return p.Agencia == agencia && p.Fecha == fecha && p.Numero == numero;
}
bool DelTalon(const PA_RECORD& p, int16_t agencia, uint16_t fecha, int16_t numero)
{
    return p.Agencia == agencia && p.Fecha == fecha && p.Numero == numero;
}

// The amount, the number and the first of the payment lines of every collection key (agency, date,
// number), read in one walk of PAAGFE: pass 2 looks a collection's lines up here instead of placing a
// cursor on them (but for the tax-number check of debug mode, which reads each line's invoice).
class TLineasPorTalon {
public:
    struct Suma {
        int64_t importe = 0;
        int lineas = 0;
        PA_RECORD primera{};  // the first line in PAAGFE order, as read
        int32_t recnoPrimera = 0;
    };
    // 0 or the failed read's code.
    int Leer(TDbIndex& pa)
    {
        pa.Clear();
        for (bool ok = pa.First(); ok; ok = pa.Next()) {
            const PA_RECORD& p = pa.Rec<PA_RECORD>();
            Suma& s = sumas_[Clave(p.Agencia, p.Fecha, p.Numero)];
            if (s.lineas == 0) {
                s.primera = p;
                s.recnoPrimera = pa.RecNo;
            }
            s.importe += p.Importe;
            ++s.lineas;
        }
        return IsNoRecord(pa.Result) ? 0 : pa.Result;
    }
    Suma De(int16_t agencia, uint16_t fecha, int16_t numero) const
    {
        const auto it = sumas_.find(Clave(agencia, fecha, numero));
        return it == sumas_.end() ? Suma{} : it->second;
    }
    // The line `p` now tied to `agencia` (the first lines stay as read: each is asked for once, at
    // its collection's turn).
    void Mover(const PA_RECORD& p, int16_t agencia)
    {
        Suma& antes = sumas_[Clave(p.Agencia, p.Fecha, p.Numero)];
        antes.importe -= p.Importe;
        --antes.lineas;
        Suma& ahora = sumas_[Clave(agencia, p.Fecha, p.Numero)];
        ahora.importe += p.Importe;
        ++ahora.lineas;
    }

private:
    static uint64_t Clave(int16_t agencia, uint16_t fecha, int16_t numero)
    {
        return uint64_t{static_cast<uint16_t>(agencia)} << 32 | uint64_t{fecha} << 16 | static_cast<uint16_t>(numero);
    }
    std::unordered_map<uint64_t, Suma> sumas_;
};

bool BuscarTalon(TDbIndex& ta, uint16_t fecha, int16_t numero)
{
    ta.Clear();
    ta.Rec<TA_RECORD>().Fecha = fecha;
    ta.Rec<TA_RECORD>().Numero = numero;
    return ta.Find();
}

bool BuscarFactura(TDbIndex& fa, int32_t numero, char serie)
{
    fa.Clear();
    fa.Rec<FA_RECORD>().Numero = numero;
    fa.Rec<FA_RECORD>().Serie = serie;
    return fa.Find();
}

// An issued invoice rewritten with its previous record in the invoice history, in the caller's
// group.
int ReescribirFactura(TDbIndex& fa, const FA_RECORD& anterior)
{
    if (const int rc = AppendInvoiceHistory(anterior, GetOperador()); rc != 0) return rc;
    return fa.Update() ? 0 : fa.Result;
}

class TCobros {
public:
    explicit TCobros(TRecoverProgress& progress) : progress_(progress) {}
    int Execute();

private:
    int Pendientes();
    void AjustarTotalFactura(FA_RECORD& f, TPagosEnOrden& pagos);
    int Asignados();
    int AsignarCobroAgencia(TLineasPorTalon& lineasPorTalon);
    int ImportesPendientes();
    int TalonesQueFaltan();
    int AnadirTalonAgencia(int16_t agencia, uint16_t fecha, int16_t numero, bool& anadido);
    int CompletarCobrosNetos();
    int CompletarNeto(int16_t agencia, const FA_RECORD& f);

    TRecoverProgress& progress_;
    OwnCursor fa_{"FANUMERO"};
    OwnCursor ta_{"TAFECHA"};
    OwnCursor pa_{"PAFAFE"};
    OwnCursor pg_{"PAAGFE"};
};

int TCobros::Execute()
{
    progress_.SetTotal(2 * DbCatalog().File("FACTURAS").UsedRecs() + DbCatalog().File("TALONES").UsedRecs() +
                       3 * DbCatalog().File("PAGOS").UsedRecs());
    if (const int rc = Pendientes(); rc != 0) return rc;
    if (const int rc = Asignados(); rc != 0) return rc;
    if (const int rc = ImportesPendientes(); rc != 0) return rc;
    if (const int rc = TalonesQueFaltan(); rc != 0) return rc;
    return CompletarCobrosNetos();
}

// Pass 1: the pending flags, and the share adjustment.
int TCobros::Pendientes()
{
    TPagosEnOrden pagos;
    fa_->Clear();
    for (bool ok = fa_->First(); ok; ok = fa_->Next()) {
        progress_.Step();
        const FA_RECORD leida = fa_->Rec<FA_RECORD>();
        FA_RECORD& f = fa_->Rec<FA_RECORD>();
        if (f.ImporteAgencia != 0) AjustarTotalFactura(f, pagos);
        if (!IsFacturaCredito(f)) f.Pendiente = 0;
        if (f.ConPendiente != (f.Pendiente != 0 ? 1 : 0)) {
            Log("Factura " + GetNumeroFactura(f) + " " + N(f.Pendiente));
            f.ConPendiente = f.Pendiente != 0 ? 1 : 0;
        }
        if (std::memcmp(&leida, &f, sizeof f) == 0) continue;
        if (const int rc = WriteUnit([&] { return ReescribirFactura(*fa_, leida); }); rc != 0) return rc;
    }
    return IsNoRecord(fa_->Result) ? 0 : fa_->Result;
}

// The gross total, the amount due and the first non-zero base of an invoice billed to its agency
// only in part brought to the share plus what others paid.
void TCobros::AjustarTotalFactura(FA_RECORD& f, TPagosEnOrden& pagos)
{
    int64_t otros = 0;
    int rc = 0;
    for (bool ok = pagos.Primero(f.Numero, f.Serie, rc); ok && DeLaFactura(pagos->Rec<PA_RECORD>(), f.Numero, f.Serie);
         ok = pagos->Next())
        if (pagos->Rec<PA_RECORD>().Agencia != f.Agencia) otros += pagos->Rec<PA_RECORD>().Importe;
    if (otros == 0 || f.Total == f.ImporteAgencia + otros) return;
    const int64_t d = int64_t{f.Total} - (f.ImporteAgencia + otros);
    for (int c = 0; c < 5; ++c) {
        if (f.Base[c] == 0) continue;
        int32_t base = 0, total = 0, neto = 0;
        const auto que = [&] { return "Factura " + GetNumeroFactura(f); };
        if (!Cabe(f.Base[c] - d, base, que) || !Cabe(f.Total - d, total, que) || !Cabe(f.Neto - d, neto, que)) return;
        f.Base[c] = base;
        f.Total = total;
        f.Neto = neto;
        return;
    }
}

// Pass 2: the assigned amount of every collection, a collection without agency tied first.
int TCobros::Asignados()
{
    OwnTable agtabla("AGTABLA");
    TLineasPorTalon lineasPorTalon;
    if (const int rc = lineasPorTalon.Leer(*pg_); rc != 0) return rc;
    ta_->Clear();
    for (bool ok = ta_->First(); ok; ok = ta_->Next()) {
        progress_.Step();
        if (ta_->Rec<TA_RECORD>().Agencia == 0)
            if (const int rc = AsignarCobroAgencia(lineasPorTalon); rc != 0) return rc;
        const TA_RECORD c = ta_->Rec<TA_RECORD>();
        int64_t suma = 0;
        int rc = 0;
        const bool comprobar = DebugMode() && c.Agencia != 0 && !IsAgenciaPropia(c.Agencia) && agtabla->Find(c.Agencia) &&
                               agtabla->Rec<AT_RECORD>().PrecioModo == 0;
        if (!comprobar) {  // the sum read before the walk; each line still one step
            const TLineasPorTalon::Suma s = lineasPorTalon.De(c.Agencia, c.Fecha, c.Numero);
            suma = s.importe;
            for (int i = 0; i < s.lineas; ++i) progress_.Step();
        }
        for (bool l = comprobar && PrimerPagoTalon(*pg_, c.Agencia, c.Fecha, c.Numero, rc);
             l && DelTalon(pg_->Rec<PA_RECORD>(), c.Agencia, c.Fecha, c.Numero); l = pg_->Next()) {
            progress_.Step();
            const PA_RECORD& p = pg_->Rec<PA_RECORD>();
            suma += p.Importe;
            if (!BuscarFactura(*fa_, p.Factura, p.Serie)) {
                Log("Factura " + N(p.Factura) + p.Serie + " no existe, pagado el " + ShowDate(c.Fecha) + " por agencia " +
                    N(c.Agencia) + " importe " + N(p.Importe));
            } else if (fa_->Rec<FA_RECORD>().Cif.Raw() != c.Cif.Raw()) {
                const FA_RECORD& f = fa_->Rec<FA_RECORD>();
                Log("Factura " + GetNumeroFactura(f) + " de agencia " + N(f.Agencia) + " con cif " + f.Cif.Text());
                Log("Pagado por agencia " + N(c.Agencia) + " con cif " + c.Cif.Text() + " importe " + N(p.Importe));
            }
        }
        if (rc != 0) return rc;
        int32_t asignado = 0;
        if (suma == c.Asignado || !Cabe(suma, asignado, [&] { return "Talon " + ShowDate(c.Fecha) + " " + N(c.Numero); }))
            continue;
        ta_->Rec<TA_RECORD>().Asignado = asignado;
        if (const int w = WriteUnit([&] { return ta_->Update() ? 0 : ta_->Result; }); w != 0) return w;
    }
    return IsNoRecord(ta_->Result) ? 0 : ta_->Result;
}

// The collection at ta_, without agency, paid in full by one line of a 'T' invoice of an agency
// billed the whole invoice: the line and the collection take that agency, in one group.
int TCobros::AsignarCobroAgencia(TLineasPorTalon& lineasPorTalon)
{
    TA_RECORD& c = ta_->Rec<TA_RECORD>();
    const TLineasPorTalon::Suma lineas = lineasPorTalon.De(0, c.Fecha, c.Numero);
    if (lineas.lineas == 0) return 0;
    const PA_RECORD p = lineas.primera;
    // The line names its invoice's series: only a 'T' invoice is looked up.
    if (p.Importe != c.Importe || p.Serie != 'T') return 0;
    if (!BuscarFactura(*fa_, p.Factura, p.Serie)) return IsNoRecord(fa_->Result) ? 0 : int{fa_->Result};
    const int16_t agencia = fa_->Rec<FA_RECORD>().Agencia;
    OwnCursor ag("AGNUMERO");
    ag->Clear();
    ag->Rec<AG_RECORD>().Numero = agencia;
    if (!ag->Find()) return IsNoRecord(ag->Result) ? 0 : int{ag->Result};
    if (ag->Rec<AG_RECORD>().PrecioModo != 0) return 0;
    pg_->Rec<PA_RECORD>() = p;
    pg_->RecNo = lineas.recnoPrimera;
    pg_->Rec<PA_RECORD>().Agencia = agencia;
    c.Agencia = agencia;
    if (const int w = WriteUnit([&] {
            if (!pg_->Update()) return pg_->Result;
            return ta_->Update() ? 0 : ta_->Result;
        });
        w != 0)
        return w;
    lineasPorTalon.Mover(p, agencia);
    Log("Factura " + GetNumeroFactura(fa_->Rec<FA_RECORD>()) + " asignado cobro desde agencia 0");
    return 0;
}

// Pass 3: the pending amounts; a credit invoice's payment lines without agency deleted unless its
// agency's guests pay themselves, each line's collection reduced by it in the invoice's group.
int TCobros::ImportesPendientes()
{
    const bool prepagos = OptFacturasDePrepagos();
    OwnTable agtabla("AGTABLA");
    OwnCursor re("FARE");
    TPagosEnOrden pagos;
    fa_->Clear();
    for (bool ok = fa_->First(); ok; ok = fa_->Next()) {
        progress_.Step();
        const FA_RECORD leida = fa_->Rec<FA_RECORD>();
        FA_RECORD& f = fa_->Rec<FA_RECORD>();
        const auto numero = [&] { return GetNumeroFactura(f); };
        const bool credito = IsFacturaCredito(f);
        int64_t pagado = 0;
        std::vector<PA_RECORD> borrar;
        std::vector<int32_t> borrarRecno;
        if (credito) {
            const bool existe = agtabla->Find(f.Agencia);
            const bool alCliente = existe && agtabla->Rec<AT_RECORD>().PrecioModo != 0;
            int rc = 0;
            for (bool l = pagos.Primero(f.Numero, f.Serie, rc); l && DeLaFactura(pagos->Rec<PA_RECORD>(), f.Numero, f.Serie);
                 l = pagos->Next()) {
                progress_.Step();
                const PA_RECORD& p = pagos->Rec<PA_RECORD>();
                const auto pago = [&] { return " tiene pago de fecha " + ShowDate(p.Fecha) + " importe " + N(p.Importe); };
                if (p.Agencia != 0) {
                    pagado += p.Importe;
                } else if (!existe) {
                    Log("Factura " + numero() + pago() + " de agencia 0: la agencia " + N(f.Agencia) + " no existe, se conserva");
                    continue;
                } else if (!alCliente) {
                    Log("Factura " + numero() + pago() + " de agencia 0");
                    borrar.push_back(p);
                    borrarRecno.push_back(pagos->RecNo);
                    continue;
                }
                if (DebugMode() && !BuscarTalon(*ta_, p.Fecha, p.Numero))
                    Trace("Factura " + numero() + pago() + " sin relacionar");
            }
            if (rc == 0 && !pagos->OK() && !IsNoRecord(pagos->Result)) rc = pagos->Result;
            if (rc != 0) return rc;
        } else {
            pagado = int64_t{f.Neto} - (int64_t{f.ImporteFormaPago} + f.Prepago);
        }
        int64_t p = 0;
        if (f.ImporteAgencia != 0) {
            p = f.ImporteAgencia - pagado;
        } else if (prepagos) {
            p = int64_t{f.Neto} - (int64_t{f.ImporteFormaPago} + pagado);
            if (p == f.Prepago && p != 0) {
                re->Clear();
                re->Rec<FA_RECORD>().Localizador = f.Localizador;
                bool hay = false;
                bool r = re->Search();
                for (; r && re->Rec<FA_RECORD>().Localizador == f.Localizador; r = re->Next())
                    if (re->Rec<FA_RECORD>().EsPrepago != 0) {
                        hay = true;
                        break;
                    }
                if (!r && !IsNoRecord(re->Result)) return int{re->Result};  // unread is not "none"
                if (!hay) {
                    p = 0;
                    Log("Factura " + numero() + " dar por pagado");
                }
            }
            if (!credito) p = 0;
        } else {
            p = int64_t{f.Neto} - (int64_t{f.ImporteFormaPago} + f.Prepago + pagado);
            if (!credito) p = 0;
        }
        int32_t pendiente = f.Pendiente;
        if (p != f.Pendiente && Cabe(p, pendiente, [&] { return "Factura " + numero(); })) {
            f.Pendiente = pendiente;
            f.ConPendiente = pendiente != 0 ? 1 : 0;
        }
        const bool cambiada = std::memcmp(&leida, &f, sizeof f) != 0;
        if (!cambiada && borrar.empty()) continue;
        const int w = WriteUnit([&] {
            OwnCursor linea("PAFAFE");
            for (size_t i = 0; i < borrar.size(); ++i) {
                linea->Clear();
                linea->Rec<PA_RECORD>() = borrar[i];
                linea->RecNo = borrarRecno[i];
                if (!linea->Delete()) return linea->Result;
                OwnCursor talon("TAFECHA");
                if (!BuscarTalon(*talon, borrar[i].Fecha, borrar[i].Numero)) {
                    if (!IsNoRecord(talon->Result)) return talon->Result;
                    continue;
                }
                TA_RECORD& t = talon->Rec<TA_RECORD>();
                int32_t asignado = 0;
                if (t.Agencia != 0 ||
                    !Cabe(int64_t{t.Asignado} - borrar[i].Importe, asignado, [&] { return "Talon " + ShowDate(t.Fecha); }))
                    continue;
                t.Asignado = asignado;
                if (!talon->Update()) return talon->Result;
            }
            return cambiada ? ReescribirFactura(*fa_, leida) : 0;
        });
        if (w != 0) return w;
    }
    return IsNoRecord(fa_->Result) ? 0 : fa_->Result;
}

// Pass 4: a group of payment lines whose collection is missing (or another agency's) gets one.
int TCobros::TalonesQueFaltan()
{
    pg_->Clear();
    bool ok = pg_->First();
    while (ok) {
        const PA_RECORD p = pg_->Rec<PA_RECORD>();
        const bool suyo = BuscarTalon(*ta_, p.Fecha, p.Numero) && ta_->Rec<TA_RECORD>().Agencia == p.Agencia;
        if (!suyo && !IsNoRecord(ta_->Result) && ta_->Result != 0) return ta_->Result;
        bool anadido = false;
        if (!suyo)
            if (const int rc = AnadirTalonAgencia(p.Agencia, p.Fecha, p.Numero, anadido); rc != 0) return rc;
        if (anadido) {
            int rc = 0;
            // The group moved to its new collection: go on after the old key.
            ok = PrimerPagoTalon(*pg_, p.Agencia, p.Fecha, p.Numero, rc) || pg_->OK();
            if (rc != 0) return rc;
            continue;
        }
        progress_.Step();
        while ((ok = pg_->Next()) && DelTalon(pg_->Rec<PA_RECORD>(), p.Agencia, p.Fecha, p.Numero)) {}
    }
    return IsNoRecord(pg_->Result) ? 0 : pg_->Result;
}

int TCobros::AnadirTalonAgencia(int16_t agencia, uint16_t fecha, int16_t numero, bool& anadido)
{
    int32_t suma = 0;
    if (const int rc = SumaPagosTalon(agencia, fecha, numero, suma); rc != 0) {
        Log("Pagos del talon " + ShowDate(fecha) + " " + N(numero) + " de agencia " + N(agencia) + " sin talon nuevo");
        return rc == kImporteFueraDeRango ? 0 : rc;
    }
    TA_RECORD talon{};
    talon.Estado = ' ';
    talon.Agencia = agencia;
    talon.Fecha = fecha;
    talon.Importe = suma;
    talon.Asignado = suma;
    const int rc = GrabarTalon(
        talon, TA_RECORD{}, [&](const TA_RECORD& nuevo) { return MoverPagosTalon(agencia, fecha, numero, fecha, nuevo.Numero); });
    if (rc != 0) return rc;
    anadido = true;
    Log("Añadido talon agencia " + N(agencia) + " fecha " + ShowDate(fecha) + " importe " + N(suma));
    return 0;
}

// Final step: the guest's part of an invoice of an agency billed only its share, when no line pays
// it, gets a collection without agency and its payment line on the invoice's date.
int TCobros::CompletarCobrosNetos()
{
    OwnCursor ag("AGNUMERO");
    OwnCursor fag("FAAGFE");
    ag->Clear();
    for (bool ok = ag->First(); ok; ok = ag->Next()) {
        const AG_RECORD& g = ag->Rec<AG_RECORD>();
        if (g.PrecioModo == 0) continue;
        const int16_t agencia = g.Numero;
        fag->Clear();
        fag->Rec<FA_RECORD>().Agencia = agencia;
        for (bool f = fag->Search(); f && fag->Rec<FA_RECORD>().Agencia == agencia; f = fag->Next())
            if (const int rc = CompletarNeto(agencia, fag->Rec<FA_RECORD>()); rc != 0) return rc;
        if (!IsNoRecord(fag->Result) && !fag->OK()) return fag->Result;
    }
    return IsNoRecord(ag->Result) ? 0 : ag->Result;
}

int TCobros::CompletarNeto(int16_t agencia, const FA_RECORD& f)
{
    int64_t deAgencia = 0, delCliente = 0;
    int rc = 0;
    for (bool l = PrimerPago(*pa_, f.Numero, f.Serie, rc); l && DeLaFactura(pa_->Rec<PA_RECORD>(), f.Numero, f.Serie);
         l = pa_->Next()) {
        const PA_RECORD& p = pa_->Rec<PA_RECORD>();
        if (p.Agencia == 0) delCliente += p.Importe;
        else if (p.Importe != f.ImporteAgencia) deAgencia += p.Importe;
    }
    if (rc != 0) return rc;
    const std::string numero = GetNumeroFactura(f);
    if (deAgencia != 0 && deAgencia != f.ImporteAgencia)
        Log("Agencia " + N(agencia) + " factura " + numero + " cobro " + N(deAgencia) + " factura " + N(f.ImporteAgencia));
    const int64_t parte = int64_t{f.Neto} - f.ImporteAgencia;
    if (delCliente == parte) return 0;
    Log("Agencia " + N(agencia) + " factura " + numero + " neto " + N(f.Neto) + " cobro " + N(delCliente));
    int32_t importe = 0;
    if (delCliente != 0 || parte <= 0 || !Cabe(parte, importe, [&] { return "Factura " + numero; })) return 0;
    TA_RECORD talon{};
    talon.Estado = ' ';
    talon.Fecha = f.Fecha;
    talon.Importe = importe;
    talon.Asignado = importe;
    const int32_t facturaNum = f.Numero;
    const char serie = f.Serie;
    const uint16_t fecha = f.Fecha;
    if (const int w = GrabarTalon(talon, TA_RECORD{},
                                  [&](const TA_RECORD& nuevo) {
                                      PA_RECORD pago{};
                                      pago.Estado = ' ';
                                      pago.Factura = facturaNum;
                                      pago.Serie = serie;
                                      pago.Fecha = fecha;
                                      pago.Numero = nuevo.Numero;
                                      pago.Importe = importe;
                                      return GrabarPagoTalon(pago);
                                  });
        w != 0)
        return w;
    Log("Talon added");
    Log("Pago added");
    return 0;
}

}  // namespace

int RecalcularCobros(TRecoverProgress& progress)
{
    TCobros run(progress);
    return run.Execute();
}

/*
 * Reads the cash book in three views, paints its rows and carries out what the user does with
 * them. The panel holds the mode, the period, the supplier and the pending flag; StartReader
 * copies them into a TLcThread, which turns them into an index, a key range, a row filter and,
 * where the mode needs one, a second record per row. ShowRecord then paints a row from the main
 * and the second record. Menu actions and double clicks open a window or delete the row, and
 * mostly end in a new read. The period must be set before mode 'C' reads anything.
 */
#include "frontoffice/billing/cajapanel.h"

#include <cstring>
#include <limits>
#include <memory>

#include "frontoffice/billing/cajafactform.h"
#include "frontoffice/billing/lcform.h"
#include "frontoffice/billing/ldscroll.h"
#include "frontoffice/billing/lineasrecibidas.h"
#include "frontoffice/billing/saldoperiodo.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/bancos.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/controls/gridcolumns.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/helpers/cashbook.h"
#include "frontoffice/helpers/colours.h"
#include "frontoffice/helpers/options.h"
#include "libraries/recordstore/resultcodes.h"
#include "libraries/recordstore/writegroup.h"
#include "platform/classlib/tform.h"

namespace {

constexpr int32_t kListKindCaja = 1;
constexpr int32_t kColorFacturasPendiente = 52;
// The largest values the date and time fields hold; as upper bounds they leave a key range open
// towards the future.
constexpr uint16_t kUltimoDia = std::numeric_limits<uint16_t>::max();
constexpr int32_t kUltimaHora = std::numeric_limits<int32_t>::max();

enum Comando { kSeleccionar = 1, kBorrar = 3, kDetalle = 46, kCobroPago = 50, kFactura = 51 };

// Fields of list kind 1 and the modes that show them.
struct Campo {
    int32_t field;
    // One letter per mode: {8, "FP"} is a column of modes 'F' and 'P' that stays hidden in 'C'.
    const char* modos;
};
constexpr Campo kCampos[] = {{0, "CFP"}, {1, "C"}, {2, "F"}, {3, "F"},  {4, "CFP"},
                             {5, "C"},   {6, "C"}, {7, "C"}, {8, "FP"}, {9, "FP"}};

bool MuestraCampo(int32_t field, char modo)
{
    for (const Campo& c : kCampos)
        if (c.field == field) return std::strchr(c.modos, modo) != nullptr;
    return false;
}

// True when the bank keeps its movements out of the cash lists ("Mostrar en caja" unticked).
bool BancoOculto(int32_t banco)
{
    TSyncTable bancos;
    SyncCatalog().Table("BANCOS").Clone(bancos);
    // A bank that is not found counts as not hidden, so its movements stay in the list.
    return bancos.Find(banco) && bancos.Rec<BaRecord>().OcultarEnCaja == 1;
}

TUbp::TKey KeyOf(TDbIndex& ix)
{
    TUbp::TKey key{};
    ix.RecKey(key);
    return key;
}

// The key of the LIBCAJA record whose fields `fill` sets (all others 0) in `ix`'s index.
template <class Fill> TUbp::TKey LcKey(TDbIndex& ix, Fill fill)
{
    // Clearing first keeps what the cursor last read out of the key. The call overwrites the
    // cursor's record, so nothing still needed may be held there.
    ix.Clear();
    fill(ix.Rec<LC_RECORD>());
    return KeyOf(ix);
}

const char* IndexOf(char modo) { return modo == 'C' ? "LCFECHA" : modo == 'F' ? "LCFAFE" : "LCPVFE"; }

// Mode 'C': each row's second record is the movement with the running cash the list shows (all
// zero when it has none), worked out afresh at every read.
void InstalarCaja(TUbp& pages)
{
    // The callback is kept by the very pages it refers to. The shared pointer gives every call of
    // one installation the same running-cash object, while a new installation starts with a fresh
    // one.
    pages.OnRead2 = [&pages, corriente = std::make_shared<TCajaCorriente>()](TDbIndex&, const uint8_t* main, uint8_t* buffer,
                                                                             int32_t&) {
        LC_RECORD lc;
        std::memcpy(&lc, main, sizeof lc);
        int32_t caja = 0;
        // The buffer is left untouched here; ShowRecord takes a second record with Fecha 0 as "no
        // running cash" and clears the cell.
        if (!corriente->Caja(lc, pages.Cursor.RecNo, caja)) return;
        lc.Caja = caja;
        std::memcpy(buffer, &lc, sizeof lc);
    };
}

}  // namespace

bool ValidateLc(const LC_RECORD& rec, char modo, bool pendientes)
{
    if (modo == 'C') {
        // In the cash book an invoice without a payment date is still pending, so it is no cash
        // movement yet.
        if (rec.Fecha == 0) return false;
        return rec.Banco == 0 || !BancoOculto(rec.Banco);
    }
    // A supplier number marks an invoice. With `pendientes` set, one with Fecha 0 passes and a
    // paid one does not; without it both pass.
    if (modo == 'F' || modo == 'P') return rec.Proveedor != 0 && (rec.Fecha == 0 || !pendientes);
    return false;
}

int BorrarMovimientoCaja(const LC_RECORD& fila, int32_t recno, char modo)
{
    const CajaLock caja;  // a closing counts the line or never sees it
    if (caja.Status() != 0) return caja.Status();
    OwnCursor ix("LCFECHA");
    ix->Clear();
    ix->Rec<LC_RECORD>() = fila;
    ix->RecNo = recno;
    // The key alone could lead to another record with the same values, so the record number has to
    // match as well.
    if (!ix->SearchRecRef() || ix->RecNo != recno) {
        // A real read error goes back with its own code; just the plain "no such record" case
        // becomes the message below.
        if (!ix->OK() && !IsNoRecord(ix->Result)) return ix->Result;
        DbReport(DbReportKind::Message, "El movimiento ya no está en el libro de caja");
        return kMovimientoNoEncontrado;
    }
    // The comparison covers the whole record, so the update or delete below acts on exactly what
    // the user saw in the list.
    if (std::memcmp(&ix->Rec<LC_RECORD>(), &fila, sizeof fila) != 0) {
        DbReport(DbReportKind::Message, "El movimiento ha cambiado en otro puesto: se muestra de nuevo");
        return kMovimientoCambiado;
    }
    if (caja.Cerrado(fila.Fecha, fila.Hora) && !DebugMode()) {
        if (fila.Proveedor != 0) {
            DbReport(DbReportKind::Message, "La factura está pagada en un periodo de caja cerrado: no se puede borrar");
            return kFacturaPeriodoCerrado;
        }
        DbReport(DbReportKind::Message, "El movimiento está en un periodo de caja cerrado: no se puede borrar");
        return kMovimientoEnPeriodoCerrado;
    }
    if (modo == 'C' && fila.Proveedor != 0) {
        // A paid invoice goes back to pending: it leaves the cash book, its lines stay.
        ix->Rec<LC_RECORD>() = fila;
        // Date and time 0 are what make the invoice pending: ValidateLc then drops it from mode
        // 'C' and lets it through in 'F' and 'P'. One record changes, so this path opens no write
        // group.
        ix->Rec<LC_RECORD>().Fecha = 0;
        ix->Rec<LC_RECORD>().Hora = 0;
        ix->RecNo = recno;
        return ix->Update() ? 0 : ix->Result;
    }
    // The lines and their record go together: each failure below returns before Commit, which is
    // reached once both deletions have succeeded.
    recordstore::WriteGroup group(DbEngine());
    if (group.Status() != 0) return group.Status();
    // Creation date and time 0 link nothing: a record never given them has no lines of its own.
    if (fila.FechaCreacion != 0 || fila.HoraCreacion != 0) {
        if (int rc = TLineasRecibidas(fila).BorrarTodas(); rc != 0) return rc;
    }
    ix->Rec<LC_RECORD>() = fila;
    ix->RecNo = recno;
    if (!ix->Delete()) return ix->Result;
    return group.Commit();
}

void TLcThread::Execute()
{
    // When pages exist already, NewSelection may not run again, so the callback is renewed here,
    // before the base class reads. Running cash worked out in an earlier run is thereby not
    // carried over after an edit or a deletion.
    if (Run->pages && Modo == 'C') InstalarCaja(*Run->pages);
    TListReadThread::Execute();
}

void TLcThread::NewSelection(TUbp& pages)
{
    // The index comes first because LcKey builds both range keys through this cursor.
    pages.SetIndex(DbCatalog().Index(IndexOf(Modo)));
    TDbIndex& ix = pages.Cursor;
    TUbp::TKey from{}, to{};
    if (Modo == 'C') {
        pages.ReadFromEnd = false;
        pages.SetIndex2(DbCatalog().Index("LCFECHA"));
        InstalarCaja(pages);
        // The range runs from the period's start to its end as SetCierre worked them out; bank
        // filtering is left to OnValidate.
        from = LcKey(ix, [&](LC_RECORD& r) {
            r.Fecha = DesdeFecha;
            r.Hora = DesdeHora;
        });
        to = LcKey(ix, [&](LC_RECORD& r) {
            r.Fecha = HastaFecha;
            r.Hora = HastaHora;
        });
    } else if (Modo == 'F') {
        pages.ReadFromEnd = true;
        // Starting at 1 leaves out records with invoice date 0, such as plain cash movements.
        from = LcKey(ix, [](LC_RECORD& r) { r.FechaFactura = 1; });
        to = LcKey(ix, [](LC_RECORD& r) { r.FechaFactura = kUltimoDia; });
        pages.SetIndex2(DbCatalog().Index("PVNUMERO"));
        pages.OnRead2 = [](TDbIndex& c, const uint8_t* main, uint8_t* buffer, int32_t& recNo) {
            LC_RECORD lc;
            std::memcpy(&lc, main, sizeof lc);
            c.Clear();
            c.Rec<PV_RECORD>().Numero = lc.Proveedor;
            if (!c.Find()) return;  // a supplier no longer stored: an empty name
            std::memcpy(buffer, &c.Rec<PV_RECORD>(), sizeof(PV_RECORD));
            recNo = c.RecNo;
        };
    } else {
        pages.ReadFromEnd = true;
        const int32_t proveedor = Proveedor;
        // The supplier is fixed and the date left open: for supplier 12 the range goes from 12
        // with date 0 to 12 with date 65535.
        from = LcKey(ix, [&](LC_RECORD& r) { r.Proveedor = proveedor; });
        to = LcKey(ix, [&](LC_RECORD& r) {
            r.Proveedor = proveedor;
            r.FechaFactura = kUltimoDia;
        });
    }
    // Mode and flag are captured by value because the pages keep this callback after the method
    // returns; it must not depend on the thread object.
    pages.OnValidate = [modo = Modo, pendientes = Pendientes](const uint8_t* main, const uint8_t*) {
        LC_RECORD lc;
        std::memcpy(&lc, main, sizeof lc);
        return ValidateLc(lc, modo, pendientes);
    };
    // Selecting comes last, when index, second record and filter are all in place.
    pages.Select(from, to, nullptr);
}

TCajaPanel::TCajaPanel(TComponent* owner) : TScrollPanel(owner) {}

void TCajaPanel::SetupComponent()
{
    TScrollPanel::SetupComponent();
    Grid()->SetRowCount(16);
    Grid()->SetListKind(kListKindCaja);
    SetComandos();
    // Default windows; both members are public, so an owner can put others in their place after
    // setup.
    OnAbrirFactura = [this](LC_RECORD& factura, int32_t recno, const PV_RECORD& proveedor) {
        auto form = CreateUnique<TCajaFactForm>(this);
        form->PvRecord = proveedor;
        form->SetLcRecord(factura);
        form->RecNo = recno;
        // The form writes through the caller's record on each change, so that record must stay
        // valid until ShowModal returns. For a list row it lies in the reader's pages.
        form->OnChange = [&factura, f = form.get()](TObject*) { factura = f->Record(); };
        form->ShowModal();
        factura = form->Record();  // paid meanwhile too: the row follows the form
    };
    OnAbrirDetalle = [this](const LC_RECORD& factura, int32_t recno) {
        auto form = CreateUnique<TLdScroll>(this);
        form->SetLcRecord(factura, recno);
        form->ShowModal();
    };
}

void TCajaPanel::SetComandos()
{
    // Rebuilt in their fixed order: 1, 50, 51, 3, 46.
    TQPopupMenu* menu = PopupMenu();
    // Removing all of them first lets this run again after any change of mode or closing without
    // doubling entries.
    for (int32_t c : {kSeleccionar, kCobroPago, kFactura, kBorrar, kDetalle}) menu->RemoveCommand(c);
    // While a closing's period is shown, the commands that add or delete are left out, except in
    // debug mode.
    const bool cerrado = CierreMostrado() && !DebugMode();
    menu->AddCommand(kSeleccionar);
    if (modo_ == 'C' && !cerrado) menu->AddCommand(kCobroPago);
    if (OptControlFactRecibidas() && !cerrado) menu->AddCommand(kFactura);
    if (!cerrado) menu->AddCommand(kBorrar);
    menu->AddCommand(kDetalle);
}

void TCajaPanel::Resize()
{
    TScrollPanel::Resize();
    // Setting the width and height below can call Resize again; the flag stops that recursion. The
    // panel wraps its grid: with a gap of 4, a grid of 300 by 200 gives a panel of 308 by 208.
    if (resizing_ || !Grid()) return;
    resizing_ = true;
    const int gap = GapWidth();
    Grid()->SetBounds(gap, gap, Grid()->Width(), Grid()->Height());
    SetWidth(Grid()->Width() + 2 * gap);
    SetHeight(Grid()->Height() + 2 * gap);
    resizing_ = false;
}

void TCajaPanel::SetModo(char modo)
{
    // Columns and menu are rebuilt just when the mode changes; calling with the same mode simply
    // reads again.
    if (modo != modo_) {
        modo_ = modo;
        TQPageGrid* grid = Grid();
        if (modo_ == 'F' || modo_ == 'P') grid->SetRowCount(16);
        // The columns are made again: titles and pictures of the previous mode go first.
        grid->ShownColumns().Clear();
        grid->Headers().Clear();
        grid->Masks().Clear();
        grid->SetListKind(kListKindCaja);
        // Hiding follows SetListKind, which names the list the columns belong to, and precedes
        // SetupColumns, which builds them.
        for (const Campo& c : kCampos)
            if (!MuestraCampo(c.field, modo_)) grid->HideColumn(ListKindCode(kListKindCaja, c.field));
        SetComandos();
        grid->SetupColumns();
        grid->RecalcSize();
        Resize();
    }
    // 'S' is sent where the selection itself may have changed, 'R' after edits within the same
    // one.
    StartReader('S', nullptr);
}

void TCajaPanel::SetPvRecord(const PV_RECORD& proveedor)
{
    // Stored before SetModo, whose reader takes the supplier number from here.
    proveedor_ = proveedor;
    SetModo('P');
}

void TCajaPanel::SetPendientes(bool flag)
{
    pendientes_ = flag;
    // Before a mode is chosen the flag is merely kept; the first SetModo reads with it.
    if (modo_ != 0) StartReader('S', nullptr);
}

void TCajaPanel::SetInicioPeriodo(uint16_t fecha, int32_t hora)
{
    // Nothing is read here: the start takes effect at the next SetCierre with a closing of date 0.
    inicioFecha_ = fecha;
    inicioHora_ = hora;
}

void TCajaPanel::SetCierre(const LR_RECORD& cierre)
{
    cierre_ = cierre;
    if (cierre_.Fecha == 0) {
        desdeFecha_ = inicioFecha_;
        desdeHora_ = inicioHora_;
        hastaFecha_ = kUltimoDia;
        hastaHora_ = kUltimaHora;
    } else {
        desdeFecha_ = cierre_.FechaAnterior;
        desdeHora_ = cierre_.HoraAnterior;
        // The period ends before the closing's own date and time (a movement stamped then
        // belongs to the next period, as the closing counted it).
        hastaFecha_ = cierre_.Fecha;
        // A closing on day 45000 at time 5000 ends the period at 45000, 4999. At time 0 there is
        // no earlier moment that day, so the end becomes day 44999 with the largest time.
        hastaHora_ = cierre_.Hora - 1;
        if (cierre_.Hora <= 0) {
            hastaFecha_ = static_cast<uint16_t>(cierre_.Fecha - 1);
            hastaHora_ = kUltimaHora;
        }
    }
    // Needed besides SetModo, which skips the menu when the mode was 'C' already, although moving
    // between a closing and the current cash changes the commands.
    SetComandos();
    SetModo('C');
}

void TCajaPanel::StartReader(char command, const TUbp::TKey* startKey)
{
    // Before the cash desk has told the panel its period nothing is read.
    if (ReaderThread() || modo_ == 0 || (modo_ == 'C' && desdeFecha_ == 0 && hastaFecha_ == 0)) return;
    auto* thread = new TLcThread();
    // The thread gets its own copies, so later changes to the panel do not alter a read in
    // progress.
    thread->Modo = modo_;
    thread->Pendientes = pendientes_;
    thread->Proveedor = proveedor_.Numero;
    thread->DesdeFecha = desdeFecha_;
    thread->DesdeHora = desdeHora_;
    thread->HastaFecha = hastaFecha_;
    thread->HastaHora = hastaHora_;
    StartThread(thread, command, startKey);
}

void TCajaPanel::ShowRecord(int row)
{
    if (!MainRecord) return;
    LC_RECORD lc;
    std::memcpy(&lc, MainRecord, sizeof lc);
    PV_RECORD pv{};
    // In mode 'P' every row has the panel's supplier; in 'F' it comes with the row as second
    // record. Otherwise it stays zero and the number cell is cleared.
    if (modo_ == 'P') pv = proveedor_;
    else if (modo_ == 'F' && SecondRecord) std::memcpy(&pv, SecondRecord, sizeof pv);
    TQPageGrid* grid = Grid();
    grid->SetFieldValue(0, row, modo_ == 'C' ? lc.Fecha : lc.FechaFactura);
    grid->SetFieldValue(1, row, TimeStr(lc.Hora));
    if (pv.Numero != 0) grid->SetFieldValue(2, row, pv.Numero);
    else grid->ClearField(2, row);
    grid->SetFieldValue(3, row, pv.Nombre.Text());
    grid->SetFieldValue(4, row, lc.Concepto.Text());
    if (lc.Cobro != 0) grid->SetFieldValue(5, row, lc.Cobro);
    else grid->ClearField(5, row);
    if (lc.Pago != 0) grid->SetFieldValue(6, row, lc.Pago);
    else grid->ClearField(6, row);
    // The running cash as the period has it, not the stored one (written only by a closing).
    LC_RECORD conCaja{};
    if (modo_ == 'C' && SecondRecord) std::memcpy(&conCaja, SecondRecord, sizeof conCaja);
    // Rows of mode 'C' are always dated, so a date in the second record proves that the running
    // cash was filled in.
    if (conCaja.Fecha != 0) grid->SetFieldValue(7, row, conCaja.Caja);
    else grid->ClearField(7, row);
    // The payment when there is one, else the collection negated (the one amount without a
    // negative stays the largest shown).
    int32_t importe = lc.Pago;
    // A payment of 2500 shows as 2500, a collection of 1500 as -1500.
    if (importe == 0) importe = lc.Cobro == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max() : -lc.Cobro;
    grid->SetFieldValue(8, row, importe);
    if (lc.Fecha != 0) grid->SetFieldValue(9, row, lc.Fecha);
    else grid->ClearField(9, row);
    const bool descuadrada = lc.FechaFactura != 0 && std::memcmp(lc.TotalesIva, lc.Bases, sizeof lc.Bases) != 0;
    // The colour is set in both cases, since a grid row is reused for other records and would keep
    // the old one.
    grid->SetRowColor(row, descuadrada ? GetColorRol(kColorFacturasPendiente) : 0);
}

void TCajaPanel::AbrirMovimiento(LC_RECORD* fila, int32_t recno)
{
    auto form = CreateUnique<TLcForm>(this);
    form->SetModo(modo_);
    // A null `fila` opens an empty record with number 0, that is, a new movement.
    form->SetLcRecord(fila ? *fila : LC_RECORD{}, fila ? recno : 0);
    form->SetReadOnly(CierreMostrado());
    form->ShowModal();
    if (fila && std::memcmp(&form->Record(), fila, sizeof *fila) != 0) *fila = form->Record();
}

void TCajaPanel::GridDblClick(TObject*)
{
    TUbp* pages = Pages();
    const int row = Grid()->Row();
    LC_RECORD* fila = pages ? pages->Record<LC_RECORD>(row) : nullptr;
    if (!fila) return;
    const int32_t recno = pages->GetRecNo(row);
    if (fila->Proveedor == 0) {
        AbrirMovimiento(fila, recno);
    } else if (OnAbrirFactura) {
        OnAbrirFactura(*fila, recno, proveedor_);
        // An invoice that is still pending keeps its place in the list, so the row is fetched and
        // painted again without a new read. One paid in the window may no longer belong here and
        // goes on to the reader.
        if (modo_ == 'F' && fila->Fecha == 0) {  // still pending: only its row changes
            TakeSelectedRecords();
            ShowRecord(row);
            return;
        }
    }
    StartReader('R', nullptr);
}

void TCajaPanel::PopupMenuOnClick(TObject*)
{
    TUbp* pages = Pages();
    const int row = Grid()->Row();
    LC_RECORD* fila = pages ? pages->Record<LC_RECORD>(row) : nullptr;
    switch (PopupMenu()->Command()) {
    case kSeleccionar: GridDblClick(this); return;
    case kBorrar:
        // Returns rather than breaks, because BorrarMovimiento starts the reader itself.
        if (!fila || !Confirm("")) return;
        BorrarMovimiento();
        return;
    case kDetalle:
        if (fila && fila->Proveedor != 0 && OnAbrirDetalle) OnAbrirDetalle(*fila, pages->GetRecNo(row));
        return;
    case kCobroPago: AbrirMovimiento(nullptr, 0); break;
    case kFactura:
        if (OnAbrirFactura) {
            LC_RECORD nueva{};
            // In mode 'P' the new invoice begins with the list's supplier; elsewhere it begins
            // without one.
            nueva.Proveedor = modo_ == 'P' ? proveedor_.Numero : 0;
            OnAbrirFactura(nueva, 0, proveedor_);
        }
        break;
    default: return;
    }
    StartReader('R', nullptr);
}

void TCajaPanel::BorrarMovimiento()
{
    TUbp* pages = Pages();
    const int row = Grid()->Row();
    // Rows count from 1. The check is repeated here because the method is public and can be called
    // without the menu.
    if (!pages || row < 1 || row > pages->Rows()) return;
    const LC_RECORD* fila = pages->Record<LC_RECORD>(row);
    if (!fila) return;
    (void)BorrarMovimientoCaja(*fila, pages->GetRecNo(row), modo_);  // a failure is reported
    // Read again after a refusal too: a row changed or deleted at another workstation then shows
    // its present state.
    StartReader('R', nullptr);
}

TUbp::TKey TCajaPanel::ClaveBusqueda(uint16_t fecha) const
{
    // A cursor of its own leaves the list's cursor where it is. With no mode chosen yet, the
    // invoice date index of 'F' is used.
    OwnCursor ix(IndexOf(modo_ == 0 ? 'F' : modo_));
    const int32_t proveedor = modo_ == 'P' ? proveedor_.Numero : 0;
    return LcKey(*ix, [&](LC_RECORD& r) {
        r.FechaFactura = fecha;
        r.Proveedor = proveedor;
        // The cash index runs by movement date, so in mode 'C' the date goes there as well. The
        // remaining fields stay 0, which puts the key ahead of the day's records.
        if (modo_ == 'C') r.Fecha = fecha;
    });
}

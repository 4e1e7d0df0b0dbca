/*
 * Lists collections and payments by page and leads from a row to its entry form or its deletion.
 * SetTipo, called once the owner or settlement is set, fixes the columns and starts the first
 * read; StartReader copies the kind and its filter into a TLpThread, whose NewSelection picks
 * index and key range, and ShowRecord draws rows from the records read. Changes end in Cambiado,
 * which notifies through OnChange and reads the page again. For kind 'L' the settlement travels
 * along: out to the form or the update, back into Liquidacion, and on to TLpBevel.
 */
#include "frontoffice/apartments/windows/lpscroll.h"

#include <cstddef>
#include <cstring>
#include <memory>

#include "frontoffice/apartments/liqentrada.h"
#include "frontoffice/apartments/windows/lpform.h"
#include "frontoffice/apartments/windows/ownerlists.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/helpers/amounts.h"
#include "frontoffice/helpers/calendars.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"

namespace {

// 32767, the highest value of a signed 16-bit number, used as the upper end of a date range.
constexpr uint16_t kUltimaFecha = 0x7FFF;
constexpr int kFilasMinimas = 15;
// Codes for HideColumn, not positions: ShowRecord addresses its fields by position, 0 to 6,
// whichever columns are hidden.
constexpr int32_t kColFechaLiquidacion = 107, kColPeriodo = 94, kColNumero = 88, kColNombre = 93, kColTexto = 87;

}  // namespace

// ---- TLpThread ----

void TLpThread::NewSelection(TUbp& pages)
{
    // Both keys start as zeros, so a "from" left untouched is the lowest key; kind 'M' only has to
    // fill "to" with 0xFF to span the whole index.
    TUbp::TKey from{}, to{};
    switch (Tipo) {
    case 'M':
        pages.ReadFromEnd = true;
        pages.SetIndex(DbCatalog().Index("LPFECL"));
        to.fill(0xFF);
        ReadOwnerAsSecond(pages, offsetof(LP_RECORD, Propietario));
        break;
    case 'P':
        pages.ReadFromEnd = true;
        pages.SetIndex(DbCatalog().Index("LPCLFE"));
        // The two keys share the owner and differ in the date alone: for owner 120 they run from
        // 120 with a cleared date to 120 with date 32767.
        pages.Cursor.Clear();
        pages.Cursor.Rec<LP_RECORD>().Propietario = Propietario;
        pages.Cursor.RecKey(from);
        pages.Cursor.Rec<LP_RECORD>().Fecha = kUltimaFecha;
        pages.Cursor.RecKey(to);
        break;
    // Kind 'L'. Owner, settlement date and period are fixed and only the payment date is left
    // open, so other settlements stay out. ReadFromEnd is not set, which makes this list run
    // oldest first.
    default:
        pages.SetIndex(DbCatalog().Index("LPCLPR"));
        pages.Cursor.Clear();
        pages.Cursor.Rec<LP_RECORD>().Propietario = Liquidacion.Propietario;
        pages.Cursor.Rec<LP_RECORD>().FechaLiquidacion = Liquidacion.Fecha;
        pages.Cursor.Rec<LP_RECORD>().Periodo = Liquidacion.Periodo;
        pages.Cursor.RecKey(from);
        pages.Cursor.Rec<LP_RECORD>().Fecha = kUltimaFecha;
        pages.Cursor.RecKey(to);
        break;
    }
    pages.Select(from, to);
}

// ---- TScrollLpPanel ----

TScrollLpPanel::TScrollLpPanel(TComponent* owner) : TScrollPanel(owner) {}

void TScrollLpPanel::SetupComponent()
{
    TScrollPanel::SetupComponent();
    EnterSearches(*this);
    Grid()->SetListKind(kListKind);
    Grid()->SetRowCount(kFilas);
    Grid()->SetupColumns();
    Grid()->RecalcSize();
    for (int32_t c : {kComandoSeleccionar, kComandoIntroducir, kComandoBorrar}) PopupMenu()->AddCommand(c);
}

void TScrollLpPanel::Resize()
{
    TScrollPanel::Resize();
    TQPageGrid* grid = Grid();
    if (arranging_ || !grid) return;
    arranging_ = true;
    ArrangeListPanel(*this, kFilasMinimas, kFilasBevel);
    arranging_ = false;
}

// Nothing here shows a hidden column again or puts back a removed command, so a panel has to stay
// with one kind. TLpBevel calls this again for each settlement, with 'L' each time.
void TScrollLpPanel::SetTipo(char tipo)
{
    tipo_ = tipo;
    TQPageGrid* grid = Grid();
    switch (tipo) {
    case 'L':
        for (int32_t c : {kColFechaLiquidacion, kColPeriodo, kColNumero, kColNombre, kColTexto}) grid->HideColumn(c);
        break;
    case 'M':
        // This list has no single owner or settlement that a new payment could belong to; Nuevo
        // refuses the kind as well.
        PopupMenu()->RemoveCommand(kComandoIntroducir);
        grid->HideColumn(kColTexto);
        break;
    case 'P':
        grid->HideColumn(kColNumero);
        grid->HideColumn(kColNombre);
        break;
    default: break;
    }
    // Set up again: the grid's columns are built anew from the codes still shown.
    grid->SetupColumns();
    grid->RecalcSize();
    Resize();
    StartReader('S', nullptr);
}

void TScrollLpPanel::StartReader(char command, const TUbp::TKey* startKey)
{
    // Does nothing while a read is under way, or before SetTipo has given a kind to select by.
    if (Reading() || tipo_ == 0) return;
    auto* thread = new TLpThread();
    // The thread gets copies, so a settlement replaced in the panel during the read does not alter
    // the range being read.
    thread->Tipo = tipo_;
    thread->Propietario = Propietario.Numero;
    thread->Liquidacion = Liquidacion;
    StartThread(thread, command, startKey);
}

void TScrollLpPanel::ShowRecord(int row)
{
    if (!MainRecord) return;
    TQPageGrid* grid = Grid();
    LP_RECORD lp;
    std::memcpy(&lp, MainRecord, sizeof lp);
    grid->SetFieldValue(0, row, lp.Fecha);
    grid->SetFieldValue(1, row, lp.Propietario);
    // No owner record leaves cl zeroed, and number 0 then clears the name cell so that no earlier
    // text stays in the row.
    CL_RECORD cl{};
    if (SecondRecord) std::memcpy(&cl, SecondRecord, sizeof cl);
    if (cl.Numero != 0) grid->SetFieldValue(2, row, GetNombreCliente(cl));
    else grid->ClearField(2, row);
    if (lp.FechaLiquidacion != 0) {
        grid->SetFieldValue(3, row, static_cast<uint16_t>(lp.FechaLiquidacion));
        grid->SetFieldValue(4, row, lp.Periodo);
        grid->SetFieldValue(5, row, GetTextoPeriodo(lp.Periodo));
    } else {  // on account
        for (int32_t f : {3, 4, 5}) grid->ClearField(f, row);
    }
    grid->SetFieldValue(6, row, lp.Importe);
}

TLpForm* TScrollLpPanel::NuevoLpForm()
{
    auto form = CreateUnique<TLpForm>(this);
    // Taken before the move, after which "form" is empty. EditForm holds the form from then on and
    // callers only fill it in.
    TLpForm* f = form.get();
    EditForm = std::move(form);
    f->OnClose = [this](TObject* sender, TCloseAction& action) { LpFormClose(sender, action); };
    f->SetTipo(tipo_);
    return f;
}

void TScrollLpPanel::Nuevo()
{
    if (tipo_ == 'M' || IsSoloLectura()) return;
    // Nothing is left to collect when Total is 0 or equals Cobrado. With 500 of 500 collected no
    // form opens; with 650 of 500 it does, and the proposal is -150.
    if (tipo_ == 'L' && (Liquidacion.Total == 0 || Liquidacion.Total == Liquidacion.Cobrado)) return;
    LP_RECORD lp{};
    lp.Estado = ' ';
    lp.Fecha = BusinessDate();
    // The pending amount proposed must fit the payment's amount (no reference into the packed record).
    int32_t pendiente = 0;
    // The subtraction is done in 64 bits because two amounts can differ by more than 32 bits hold.
    // A refusal comes before any form is created.
    if (tipo_ != 'P' && ImporteDe(int64_t{Liquidacion.Total} - Liquidacion.Cobrado, pendiente, "El importe pendiente") != 0)
        return;
    TLpForm* form = NuevoLpForm();
    // Kind 'P' leaves settlement date and period at 0, which is what marks a payment as on
    // account, and proposes no amount.
    if (tipo_ == 'P') {
        form->SetCliente(Propietario);
        lp.Propietario = Propietario.Numero;  // on account
    } else {
        form->SetLiquidacion(Liquidacion);
        lp.Propietario = Liquidacion.Propietario;
        lp.FechaLiquidacion = Liquidacion.Fecha;
        lp.Periodo = Liquidacion.Periodo;
        lp.Importe = pendiente;
    }
    form->SetPago(lp);
}

void TScrollLpPanel::Modificar()
{
    if (!FilaElegida()) return;
    LP_RECORD lp;
    std::memcpy(&lp, MainRecord, sizeof lp);
    // Identifies the chosen row itself; without it the update would go to the first record with
    // the same key.
    const int32_t recno = Pages()->GetRecNo(Grid()->Row());
    TLpForm* form = NuevoLpForm();
    switch (tipo_) {
    case 'P': form->SetCliente(Propietario); break;
    case 'M': {
        // The row's own owner and settlement: nothing is carried over from another row.
        CL_RECORD cl{};
        if (SecondRecord) std::memcpy(&cl, SecondRecord, sizeof cl);
        // Owner first: SetLiquidacion then finds that number already kept and does not read the
        // owner again.
        form->SetCliente(cl);
        if (lp.FechaLiquidacion != 0) {
            OwnCursor ix("LQCLFE");
            ix->Clear();
            ix->Rec<LQ_RECORD>().Propietario = lp.Propietario;
            ix->Rec<LQ_RECORD>().Fecha = static_cast<uint16_t>(lp.FechaLiquidacion);
            if (ix->Find()) form->SetLiquidacion(ix->Rec<LQ_RECORD>());
        }
        break;
    }
    default: form->SetLiquidacion(Liquidacion); break;
    }
    form->SetPago(lp, recno);
}

void TScrollLpPanel::GridDblClick(TObject* sender)
{
    if (Reading() || !MainRecord) return;
    Modificar();
    TScrollPanel::GridDblClick(sender);
}

void TScrollLpPanel::PopupMenuOnClick(TObject* sender)
{
    const int32_t command = PopupMenu()->Command();
    // Entering a new payment is the one command that works on an empty list.
    if (!MainRecord && command != kComandoIntroducir) return;
    if (command == kComandoSeleccionar) return GridDblClick(sender);
    if (command == kComandoIntroducir) Nuevo();
    else if (command == kComandoBorrar) Borrar();
    TScrollPanel::PopupMenuOnClick(sender);
}

void TScrollLpPanel::Borrar()
{
    if (!MainRecord || !Pages() || IsSoloLectura()) return;
    if (!Confirm("")) return;
    TUpdateLp u;
    std::memcpy(&u.Old, MainRecord, sizeof u.Old);
    u.New = u.Old;
    // There is no separate delete call: the same update with the amount set to 0 removes the
    // record.
    u.New.Importe = 0;
    u.RecNo = Pages()->GetRecNo(Grid()->Row());
    // Only kind 'L' holds a settlement to hand over, so only there is one taken back after the
    // update.
    if (tipo_ == 'L') u.Liquidacion = Liquidacion;
    (void)u.Save();  // a failure is reported there
    if (tipo_ == 'L') Liquidacion = u.Liquidacion;
    Cambiado();
}

void TScrollLpPanel::LpFormClose(TObject* sender, TCloseAction&)
{
    auto* form = dynamic_cast<TLpForm*>(sender);
    // A form closed without accepting gives back the settlement it was handed.
    if (form && tipo_ == 'L') Liquidacion = form->Liquidacion();
    Cambiado();
}

// Listeners run before the new read and may copy Liquidacion, so callers must update it first.
void TScrollLpPanel::Cambiado()
{
    if (OnChange) OnChange(this);
    StartReader('R', nullptr);
}

// ---- TLpBevel ----

TLpBevel::TLpBevel(TComponent* owner) : TQGroupBox(owner) {}

void TLpBevel::SetupComponent()
{
    TQGroupBox::SetupComponent();
    SetCaption("Cobros / Pagos");
    List = Create<TScrollLpPanel>(this);
    List->SetParent(this);
    // The list's own setup gave it 15 rows; its Resize leaves a count of four alone.
    List->Grid()->SetRowCount(TScrollLpPanel::kFilasBevel);
    List->Grid()->RecalcSize();
    List->SetBounds(GapWidth(), GapWidth(), List->Grid()->Width(), List->Grid()->Height());
    List->OnChange = [this](TObject*) { ListChange(); };
    Resize();
}

void TLpBevel::Resize()
{
    TQGroupBox::Resize();
    if (arranging_ || !List) return;
    arranging_ = true;
    List->SetLeft(GapWidth());
    List->SetBottom(GapWidth());
    List->FitWidth();
    FitHeight(List);
    arranging_ = false;
}

void TLpBevel::SetLiquidacion(const LQ_RECORD& lq)
{
    lq_ = lq;
    // Must come before SetTipo, which starts the read that copies it. List is null until
    // SetupComponent has run.
    List->Liquidacion = lq;
    List->SetTipo('L');
}

void TLpBevel::ListChange()
{
    // Copied before OnChange so that a listener asking for Liquidacion() gets the updated one.
    lq_ = List->Liquidacion;
    if (OnChange) OnChange(this);
}

/*
 * Lists settlements by page, either all of them or one owner's, and opens a row's detail or its
 * payments. SetTipo starts the first read, TLqThread selects the key range and ShowRecord draws
 * each row. The forms opened work on a copy of the row's record; when they close, RowBack puts
 * their settlement into the page buffer. TScrollLqForm hosts the list with an exit bar and, once
 * SetClRecord is called, the owner's box.
 */
#include "frontoffice/apartments/windows/lqscroll.h"

#include <cstddef>
#include <cstring>
#include <memory>

#include "frontoffice/apartments/windows/liqbevel.h"
#include "frontoffice/apartments/windows/lpscrollform.h"
#include "frontoffice/apartments/windows/ownerlists.h"
#include "frontoffice/apartments/windows/qhscroll.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/masterdata/rebevel.h"

namespace {

constexpr uint16_t kUltimaFechaLqscroll = 0x7FFF;
constexpr int kFilasMinimasLqscroll = 15;
constexpr int32_t kColNumeroLqscroll = 88, kColNombreLqscroll = 93;

}  // namespace

// ---- TLqThread ----

void TLqThread::NewSelection(TUbp& pages)
{
    TUbp::TKey from{}, to{};
    // Set for both kinds, so the latest dates come first whether the list is one owner's or
    // everyone's.
    pages.ReadFromEnd = true;
    if (Tipo == 'P') {
        pages.SetIndex(DbCatalog().Index("LQCLFE"));
        // The owner is the same in both keys and the date runs from a cleared one up to 32767,
        // which keeps other owners out. No owner record is read along, as kind 'P' hides the name.
        pages.Cursor.Clear();
        pages.Cursor.Rec<LQ_RECORD>().Propietario = Propietario;
        pages.Cursor.RecKey(from);
        pages.Cursor.Rec<LQ_RECORD>().Fecha = kUltimaFechaLqscroll;
        pages.Cursor.RecKey(to);
    } else {
        pages.SetIndex(DbCatalog().Index("LQFECHA"));
        // With "from" all zeros this spans the whole index. The offset tells the reader where the
        // owner's number sits in each settlement, to fetch the name.
        to.fill(0xFF);
        ReadOwnerAsSecond(pages, offsetof(LQ_RECORD, Propietario));
    }
    pages.Select(from, to);
}

// ---- TScrollLqPanel ----

TScrollLqPanel::TScrollLqPanel(TComponent* owner) : TScrollPanel(owner) {}

void TScrollLqPanel::SetupComponent()
{
    TScrollPanel::SetupComponent();
    TQPageGrid* grid = Grid();
    EnterSearches(*this);
    grid->SetListKind(kListKind);
    grid->SetRowCount(kFilas);
    grid->SetupColumns();
    grid->RecalcSize();
    for (int32_t c : {kComandoSeleccionar, kComandoDetalle, kComandoImprimir, kComandoCobros}) PopupMenu()->AddCommand(c);
}

void TScrollLqPanel::Resize()
{
    TScrollPanel::Resize();
    TQPageGrid* grid = Grid();
    if (arranging_ || !grid) return;
    arranging_ = true;
    // TScrollLpPanel passes its four-row count as the last argument; this panel has no such short
    // form and repeats the minimum.
    ArrangeListPanel(*this, kFilasMinimasLqscroll, kFilasMinimasLqscroll);
    arranging_ = false;
}

// Propietario must be set before a call with 'P', since the read starts here. Hidden columns are
// not shown again, so the kind is chosen once.
void TScrollLqPanel::SetTipo(char tipo)
{
    tipo_ = tipo;
    TQPageGrid* grid = Grid();
    if (tipo == 'P') {
        grid->HideColumn(kColNumeroLqscroll);
        grid->HideColumn(kColNombreLqscroll);
    }
    // Set up again: the grid's columns are built anew from the codes still shown.
    grid->SetupColumns();
    grid->RecalcSize();
    Resize();
    StartReader('S', nullptr);
}

void TScrollLqPanel::StartReader(char command, const TUbp::TKey* startKey)
{
    // Without a kind there is nothing to select, and a read already running is left to finish; the
    // call then has no effect.
    if (Reading() || tipo_ == 0) return;
    auto* thread = new TLqThread();
    thread->Tipo = tipo_;
    thread->Propietario = Propietario.Numero;
    StartThread(thread, command, startKey);
}

void TScrollLqPanel::ShowRecord(int row)
{
    if (!MainRecord) return;
    TQPageGrid* grid = Grid();
    LQ_RECORD lq;
    // MainRecord points at raw bytes of the page, so the record is copied out instead of being
    // read through a cast.
    std::memcpy(&lq, MainRecord, sizeof lq);
    grid->SetFieldValue(0, row, lq.Fecha);
    grid->SetFieldValue(1, row, lq.Propietario);
    CL_RECORD cl{};
    if (SecondRecord) std::memcpy(&cl, SecondRecord, sizeof cl);
    if (cl.Numero != 0) grid->SetFieldValue(2, row, GetNombreCliente(cl));
    else grid->ClearField(2, row);
    grid->SetFieldValue(3, row, lq.Cargos);
    grid->SetFieldValue(4, row, lq.Ingresos);
    grid->SetFieldValue(5, row, lq.Total);
    // The amount still pending, worked out in 64 bits so that the difference cannot overflow: 1000
    // with 250 collected shows 750, and with 1200 collected -200.
    grid->SetFieldValue(6, row, int64_t{lq.Total} - lq.Cobrado);
}

void TScrollLqPanel::OpenDetalle()
{
    if (!MainRecord) return;
    LQ_RECORD lq;
    std::memcpy(&lq, MainRecord, sizeof lq);
    // A one-owner list already knows the owner. Otherwise the row's second record is used, and cl
    // is emptied first so that a row without one passes on no other owner.
    CL_RECORD cl = Propietario;
    if (tipo_ != 'P') {
        cl = CL_RECORD{};
        if (SecondRecord) std::memcpy(&cl, SecondRecord, sizeof cl);
    }
    auto form = CreateUnique<TScrollQhForm>(this);
    form->OnClose = [this](TObject* sender, TCloseAction& action) { DetalleClose(sender, action); };
    form->SetCliente(cl);
    form->SetLiquidacion(lq);
    // EditForm takes the form once it is filled; "form" is empty after this line.
    EditForm = std::move(form);
}

// Needs a chosen row: MainRecord is not tested here because PopupMenuOnClick, its caller, has
// already returned without one.
void TScrollLqPanel::OpenCobros()
{
    LQ_RECORD lq;
    std::memcpy(&lq, MainRecord, sizeof lq);
    auto form = CreateUnique<TScrollLpForm>(this);
    form->OnClose = [this](TObject* sender, TCloseAction& action) { CobrosClose(sender, action); };
    // No owner is passed, as the form reads it from the settlement's Propietario.
    form->SetLiquidacion(lq);
    EditForm = std::move(form);
}

void TScrollLqPanel::GridDblClick(TObject* sender)
{
    if (Reading() || !MainRecord) return;
    OpenDetalle();
    TScrollPanel::GridDblClick(sender);
}

void TScrollLqPanel::PopupMenuOnClick(TObject* sender)
{
    if (Reading() || !MainRecord) return;
    const int32_t command = PopupMenu()->Command();
    if (command == kComandoSeleccionar || command == kComandoDetalle) OpenDetalle();
    else if (command == kComandoImprimir) {
        LQ_RECORD lq;
        std::memcpy(&lq, MainRecord, sizeof lq);
        ImprimirLiquidacion(lq);
    } else if (command == kComandoCobros) OpenCobros();
    TScrollPanel::PopupMenuOnClick(sender);
    // Only this command reads the page again; a double click opens the same detail without doing
    // so. The command was fetched before the base handler ran.
    if (command == kComandoSeleccionar) StartReader('R', nullptr);
}

// Changes the page in memory and writes nothing to the database. MainRecord has to point at the
// row the form was opened from.
void TScrollLqPanel::RowBack(const LQ_RECORD& lq)
{
    // The row's record in the page buffer; RefreshCurrent draws it again.
    if (MainRecord) std::memcpy(MainRecord, &lq, sizeof lq);
}

void TScrollLqPanel::DetalleClose(TObject* sender, TCloseAction&)
{
    // A sender of another type fails the cast and leaves the row as it is.
    if (auto* form = dynamic_cast<TScrollQhForm*>(sender)) RowBack(form->Liquidacion());
}

void TScrollLqPanel::CobrosClose(TObject* sender, TCloseAction&)
{
    if (auto* form = dynamic_cast<TScrollLpForm*>(sender)) RowBack(form->Liquidacion());
}

// ---- TScrollLqForm ----

TScrollLqForm::TScrollLqForm(TComponent* owner) : TQForm(owner) {}

void TScrollLqForm::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Liquidaciones");
    Bar = Create<TExitBar>(this);
    Bar->SetParent(this);
    List = Create<TScrollLqPanel>(this);
    List->SetParent(this);
    List->ExitBar = Bar;
    Resize();
}

void TScrollLqForm::Resize()
{
    TQForm::Resize();
    // Setting the client size can call Resize again, and List is null while the base class is
    // still being set up.
    if (arranging_ || !List) return;
    arranging_ = true;
    const int gap = GapWidth();
    List->SetLeft(gap);
    List->SetBottom(TExitBar::ButtonHeight() + 2 * gap);
    List->Resize();
    SetClientWidth(List->Width() + 2 * gap);
    // ClBevel is null until SetClRecord makes it, and the form then ends above the list itself.
    FitHeight(StackBoxes(*List, {ClBevel}));
    Bar->Resize();
    Center();
    arranging_ = false;
}

void TScrollLqForm::SetClRecord(const CL_RECORD& cl)
{
    cl_ = cl;
    ShowOwnerBox(*this, ClBevel, cl_);
    // The owner has to be in the list before SetTipo starts reading. The closing Resize makes room
    // for the new box and the narrower list.
    List->Propietario = cl_;
    List->SetTipo('P');
    Resize();
}

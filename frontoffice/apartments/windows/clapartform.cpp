/*
 * Lets an operator mark, for one owner, the periods in which each apartment may be let, and saves
 * the marks together. SetCliente loads the links into enlaces_, the grid shows a page of them from
 * primero_, and menu or double click change the flag in memory through SetFlag. Nothing is written
 * until the exit bar's accept; cancel reads the stored links again. The exit bar's editing state
 * is switched on by a changed flag and off once the list has been saved or read back.
 */
#include "frontoffice/apartments/windows/clapartform.h"

#include <algorithm>
#include <string>
#include <utility>

#include "frontoffice/apartments/windows/liqbevel.h"
#include "frontoffice/apartments/windows/ownerlists.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/messagetexts.h"
#include "frontoffice/helpers/calendars.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/masterdata/rebevel.h"

namespace {
constexpr int32_t kListaPropietario = 26;
constexpr int kFilas = 16;  // the title and 15 links
}  // namespace

TClApartForm::TClApartForm(TComponent* owner) : TQForm(owner) {}

TClApartForm::~TClApartForm() = default;

void TClApartForm::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Apartamentos de propietario");
    Popup = Create<TQPopupMenu>(this);
    // The handlers test this too, because a double click reaches the flags without the menu.
    if (!IsSoloLectura()) {
        Popup->AddCommand(kCommandDisponibleAlquiler);
        Popup->AddCommand(kCommandNoDisponibleAlquiler);
    }
    Popup->OnClick = [this](TObject* sender) { PopupClick(sender); };
    ExitBar = Create<TExitBar>(this);
    ExitBar->SetAskToSave(true);
    ExitBar->SetParent(this);
    ExitBar->OnAccept = [this](TObject* sender) { AcceptClick(sender); };
    ExitBar->OnCancel = [this](TObject* sender) { CancelClick(sender); };
    Grid = Create<TQPageGrid>(this);
    Grid->SetParent(this);
    Grid->SetListKind(kListaPropietario);
    Grid->SetRowCount(kFilas);
    Grid->SetupColumns();
    Grid->RecalcSize();
    Grid->OnButtonClick = [this](TObject*, int button) { PageButtonClick(button == 1); };
    Grid->OnDblClick = [this](TObject* sender) { GridDblClick(sender); };
    Grid->SetGridPopupMenu(Popup);
    // Resize lays nothing out while ClBevel is null, so the owner's box is dealt with first, with
    // an empty client until SetCliente.
    ShowOwnerBox(*this, ClBevel, cliente_);
    Resize();
}

void TClApartForm::SetCliente(const CL_RECORD& cl)
{
    cliente_ = cl;
    ShowOwnerBox(*this, ClBevel, cliente_);
    if (const int rc = LeerAlquilables(cl.Numero, enlaces_); rc != 0)
        ErrorMessage("No se han podido leer los apartamentos del propietario (error " + std::to_string(rc) + ")", false);
    // Back to the first page, as an index from an earlier list may lie beyond the end of this one.
    primero_ = 0;
    ShowPage();
    Resize();
}

void TClApartForm::ShowPage()
{
    if (!Grid) return;
    ShowListPage(*Grid, primero_, static_cast<int>(enlaces_.size()), [this](int row) { ShowRow(row); });
}

void TClApartForm::ShowRow(int32_t row)
{
    // Row 0 is the title, so row 1 is link primero_; rows past the last link are left alone.
    const int i = primero_ + row - 1;
    if (i < 0 || i >= static_cast<int>(enlaces_.size())) return;
    const TEnlaceAlquiler& e = enlaces_[static_cast<size_t>(i)];
    Grid->SetFieldValue(0, row, int32_t{e.Apartamento});
    Grid->SetFieldValue(1, row, int32_t{e.Periodo});
    Grid->SetFieldValue(2, row, GetTextoPeriodo(e.Periodo));
    // Any non-zero flag counts as available, the same test the double click uses to toggle.
    Grid->SetFieldValue(3, row, std::string(e.Alquilable != 0 ? "X" : ""));
}

void TClApartForm::PageButtonClick(bool next)
{
    if (StepListPage(*Grid, primero_, static_cast<int>(enlaces_.size()), next)) ShowPage();
}

// The pointer leads into enlaces_, so it holds only until the list is next loaded; use it at once.
TEnlaceAlquiler* TClApartForm::Selected()
{
    const int i = primero_ + Grid->Row() - 1;
    if (Grid->Row() < 1 || i >= static_cast<int>(enlaces_.size())) return nullptr;
    return &enlaces_[static_cast<size_t>(i)];
}

void TClApartForm::SetFlag(TEnlaceAlquiler& item, uint8_t flag)
{
    // Choosing the value already set must not put the form in editing.
    if (item.Alquilable == flag) return;
    item.Alquilable = flag;
    // Redraws the grid's current row, so item has to be the one Selected() returned for it.
    ShowRow(Grid->Row());
    ExitBar->SetEditing(true);
}

void TClApartForm::PopupClick(TObject*)
{
    if (IsSoloLectura()) return;
    TEnlaceAlquiler* item = Selected();
    if (!item) return;
    if (Popup->Command() == kCommandDisponibleAlquiler) SetFlag(*item, 1);
    else if (Popup->Command() == kCommandNoDisponibleAlquiler) SetFlag(*item, 0);
}

void TClApartForm::GridDblClick(TObject*)
{
    if (IsSoloLectura()) return;
    // Turns any non-zero flag into 0 and 0 into 1.
    if (TEnlaceAlquiler* item = Selected()) SetFlag(*item, item->Alquilable != 0 ? 0 : 1);
}

void TClApartForm::AcceptClick(TObject*)
{
    if (IsSoloLectura()) return;
    // Must exist before the write, since SaveFailureOf uses it to judge how the write failed.
    const TServerCutWatch corte;
    resultado_ = GrabarAlquilables(cliente_.Numero, enlaces_);
    if (resultado_ != 0) {
        if (SaveFailureOf(resultado_, corte) != TSaveFailure::OutcomeUnknown) return;  // reported; the typing stays, editing
        // The outcome is unknown, so the stored flags replace the edited ones. If they cannot be
        // read, list and editing state stay for another try. resultado_ keeps the write's failure
        // code either way.
        if (!LeerGuardados()) return;
        ShowWarning(kGrabacionIncierta);
    }
    ShowPage();
    ExitBar->SetEditing(false);
}

void TClApartForm::CancelClick(TObject*)
{
    // The edits are given up only once the stored links have been read.
    if (!LeerGuardados()) return;
    ShowPage();
    ExitBar->SetEditing(false);
}

bool TClApartForm::LeerGuardados()
{
    // Read into a separate list so that a failure leaves enlaces_ and its edits untouched.
    std::vector<TEnlaceAlquiler> guardados;
    if (LeerAlquilables(cliente_.Numero, guardados) != 0) {
        ShowWarning(kLecturaGuardadaFallida);
        return false;
    }
    enlaces_ = std::move(guardados);
    // The page kept where it still has links.
    const int r = std::max(1, Grid->RowCount() - 1);
    const int n = static_cast<int>(enlaces_.size());
    // With 16 grid rows a page holds r = 15 links. If primero_ is 30 and 30 links remain, 29 / 15
    // * 15 = 15 shows the last page; with 31 it stays at 30. An empty list gives 0.
    if (primero_ >= n) primero_ = std::max(0, (n - 1) / r * r);
    return true;
}

void TClApartForm::Resize()
{
    TQForm::Resize();
    // The flag stops a nested call while sizes are being set here.
    if (resizing_ || !Grid || !ExitBar || !ClBevel) return;
    resizing_ = true;
    const int gap = GapWidth();
    Grid->SetLeft(gap);
    Grid->SetBottom(TExitBar::ButtonHeight() + 2 * gap);
    ClBevel->Resize();
    ClBevel->SetLeft(gap);
    // Stacked upwards: exit bar, grid, then the owner's box, so the grid's bottom must be set
    // before its top is used.
    ClBevel->SetBottom(TopPlusGap(*Grid));
    SetClientWidth(Grid->Width() + 2 * gap);
    // Follows the box's own Resize, so that the grid's width is the one that stays.
    ClBevel->SetWidth(Grid->Width());
    FitHeight(*ClBevel);
    ExitBar->Resize();
    Center();
    resizing_ = false;
}

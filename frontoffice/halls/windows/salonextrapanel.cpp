// The hall extras of a day, hall and session: extra rows and the hall-extra panel.
#include "frontoffice/halls/windows/salonextrapanel.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/exsalon.h"
#include "frontoffice/foundation/longintlist.h"
#include "frontoffice/foundation/windows/editrows.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/halls/salondia.h"
#include "frontoffice/halls/salonredodid.h"
#include "frontoffice/halls/windows/salonfilas.h"
#include "frontoffice/helpers/amounts.h"
#include "platform/classlib/extctrls.h"
#include "platform/classlib/stdctrls.h"

namespace salones {

namespace {

// Shows and edits the extras served in one hall and session of a day, one row per concept under a
// heading row. SetSelected turns an entry of the code list into a hall and session, clears the
// rows and has Load fill them; Store gathers what the edits show into a new record and hands it to
// the booking together with the one last read. A row keeps the shown figures, the accepted ones
// and the stored ones that Restore returns to. The flags updating_ and loading_ keep values set by
// code from being reported as typing.
constexpr const char* kTitulosExtra[5] = {"", "Descripción", "Cantidad", "Precio", "Importe"};
constexpr int kDescripcionCeldas = 25;

// Walks the table from first to last record on each call. That order becomes the order of the
// rows, and so the order in which Store writes the items.
std::vector<ES_RECORD> LeerExtrasSalon()
{
    std::vector<ES_RECORD> extras;
    OwnTable es("EXSALON");
    for (bool ok = es->First(); ok; ok = es->Next()) extras.push_back(es->Rec<ES_RECORD>());
    return extras;
}

TNEdit* MoneyEdit(TControl* parent, char type, const char* picture)
{
    auto* edit = Create<TNEdit>(parent);
    edit->SetParent(parent);
    edit->SetEType(type);
    edit->SetEMask(picture);
    return edit;
}

}  // namespace

TSalonExtraElem::TSalonExtraElem(TComponent* owner) : TQPanel(owner) {}

void TSalonExtraElem::SetupComponent()
{
    TQPanel::SetupComponent();
    for (int i = 0; i < 5; ++i) {
        titulos_[i] = Create<TLabel>(this);
        titulos_[i]->SetParent(this);
        titulos_[i]->SetCaption(kTitulosExtra[i]);
        if (i >= 2) titulos_[i]->SetAlignment(TAlignment::Right);
        titulos_[i]->SetVisible(false);
    }
    check_ = Create<TQCheckBox>(this);
    check_->SetParent(this);
    check_->OnClick = [this](TObject*) { CheckClick(); };
    descripcion_ = Create<TLabel>(this);
    descripcion_->SetParent(this);
    cantidadEdit_ = MoneyEdit(this, 'L', "ZZZ9");
    precioEdit_ = MoneyEdit(this, 'M', "12");
    importeEdit_ = MoneyEdit(this, 'M', "12");
    // The amount is worked out from quantity and price by ShowImporte or CheckClick, so it cannot
    // be typed and the Tab key passes over it.
    importeEdit_->SetReadOnly(true);
    importeEdit_->SetTabStop(false);
    for (TNEdit* edit : {cantidadEdit_, precioEdit_}) {
        // Typing is reported at once, but the amount and the accepted figures wait for EditExit.
        // Until then CantidadMostrada and PrecioMostrado can differ from Cantidad and Precio.
        edit->OnChange = [this](TObject*) {
            if (!updating_) Changed();
        };
        edit->OnExit = [this, edit](TObject*) { EditExit(edit); };
    }
    SetHeight(EditHeight());
    ShowState();
    Resize();
}

void TSalonExtraElem::Resize()
{
    TQPanel::Resize();
    // SetupComponent makes importeEdit_ last, so a Resize that arrives before it exists would meet
    // null controls further down.
    if (!importeEdit_) return;
    const int h = EditHeight();
    check_->SetBounds(GapWidth(), 0, h, h);
    descripcion_->SetBounds(RightPlusGap(*check_), 0, CharWidths(kDescripcionCeldas), h);
    // Each column at least as wide as its title, which the heading row shows over it.
    const auto ancho = [](int celdas, int titulo) { return std::max(CharWidths(celdas), TextWidth(kTitulosExtra[titulo])); };
    cantidadEdit_->SetBounds(RightPlusGap(*descripcion_), 0, ancho(6, 2), h);
    precioEdit_->SetBounds(RightPlusGap(*cantidadEdit_), 0, ancho(13, 3), h);
    importeEdit_->SetBounds(RightPlusGap(*precioEdit_), 0, ancho(13, 4), h);
    // The titles take the bounds of the controls they stand for. The heading row and the data rows
    // run this same layout, which is what lines the columns up.
    const TControl* controls[5] = {check_, descripcion_, cantidadEdit_, precioEdit_, importeEdit_};
    for (int i = 0; i < 5; ++i) titulos_[i]->SetBounds(controls[i]->Left(), 0, controls[i]->Width(), h);
}

void TSalonExtraElem::SetCabecera(bool flag)
{
    for (TLabel* t : titulos_) t->SetVisible(flag);
    check_->SetVisible(!flag);
    descripcion_->SetVisible(!flag);
    // Back from heading to data row the edits are not simply shown: ShowState decides, since a row
    // with quantity 0 keeps them hidden.
    if (flag)
        for (TNEdit* e : {cantidadEdit_, precioEdit_, importeEdit_}) e->SetVisible(false);
    else ShowState();
}

// A code that is not in the table leaves the empty record, thus a blank description and no fixed
// price. The price counts as fixed when it is not 0; with 0 the edit stays open for typing.
void TSalonExtraElem::SetExtra(int32_t codigo)
{
    codigo_ = codigo;
    ES_RECORD es{};
    for (const ES_RECORD& e : LeerExtrasSalon())
        if (e.Numero == codigo) es = e;
    descripcion_->SetCaption(es.Descripcion.Text());
    precioFijo_ = es.Precio;
    BusyScope busy(updating_);
    precio_ = precioGuardado_ = precioFijo_;
    if (precioFijo_ != 0) {
        precioEdit_->SetValue(precioFijo_);
        precioEdit_->SetReadOnly(true);
        precioEdit_->SetTabStop(false);
    }
}

// The product is formed in 64 bits so that ImporteDe can judge it before it is narrowed: 100000 ×
// 30000 is 3000000000, beyond what an int32_t holds. The caption is passed as the name of the
// figure, with "Importe" standing in when the row has no description. The accepted quantity and
// price are left to the caller.
int TSalonExtraElem::ShowImporte(int32_t cantidad, int32_t precio)
{
    int32_t importe = 0;
    const std::string que = descripcion_->Caption().empty() ? std::string("Importe") : descripcion_->Caption();
    if (int rc = ImporteDe(int64_t{cantidad} * precio, importe, que); rc != 0) return rc;
    BusyScope busy(updating_);
    importe_ = importe;
    importeEdit_->SetValue(importe);
    return 0;
}

// Sets the shown, accepted and stored quantity together, so a later Restore comes back to this
// value. The amount is worked out with the price the row has at that moment: on a cleared row
// SetCantidad(3) gives 0, and the SetPrecio(1250) that follows makes it 3750.
void TSalonExtraElem::SetCantidad(int32_t cantidad)
{
    {
        BusyScope busy(updating_);
        cantidad_ = cantidadGuardada_ = cantidad;
        cantidadEdit_->SetValue(cantidad);
    }
    (void)ShowImporte(cantidad_, precio_);
    ShowState();
}

void TSalonExtraElem::SetPrecio(int32_t precio)
{
    {
        BusyScope busy(updating_);
        precio_ = precioGuardado_ = precio;
        precioEdit_->SetValue(precio);
    }
    (void)ShowImporte(cantidad_, precio_);
    ShowState();
}

// The quantity goes first: 0 times the old price is 0, so the amount is emptied whatever the price
// was. A fixed price is set to 0 here too; precioFijo_ keeps it, and CheckClick brings it back on
// the next tick.
void TSalonExtraElem::Clear()
{
    SetCantidad(0);
    SetPrecio(0);
    ShowState();
}

// Goes by the accepted quantity, not by the one in the edit. The guard makes CheckClick return at
// once should setting the tick count as a click, which would otherwise overwrite the quantity with
// 1.
void TSalonExtraElem::ShowState()
{
    const bool con = cantidad_ != 0;
    BusyScope busy(updating_);
    check_->SetChecked(con);
    for (TNEdit* e : {cantidadEdit_, precioEdit_, importeEdit_}) e->SetVisible(con);
}

int32_t TSalonExtraElem::CantidadMostrada() const { return cantidadEdit_->GetELongInt(); }
int32_t TSalonExtraElem::PrecioMostrado() const { return precioEdit_->GetELongInt(); }

// Takes the figures from the edits, so a value typed in an edit that still has the focus is
// included, and makes them the ones Restore returns to.
void TSalonExtraElem::Store()
{
    precio_ = precioGuardado_ = PrecioMostrado();
    cantidad_ = cantidadGuardada_ = CantidadMostrada();
}

void TSalonExtraElem::Restore()
{
    precio_ = precioGuardado_;
    cantidad_ = cantidadGuardada_;
    {
        BusyScope busy(updating_);
        cantidadEdit_->SetValue(cantidad_);
        precioEdit_->SetValue(precio_);
    }
    (void)ShowImporte(cantidad_, precio_);
    ShowState();
}

void TSalonExtraElem::CheckClick()
{
    if (updating_) return;
    if (check_->Checked()) {
        // A tick starts with one unit at the fixed price, so the amount equals the price and needs
        // no range check: with a fixed price of 2500 the row shows 1, 2500 and 2500. Without a
        // fixed price both are 0 until a price is typed.
        BusyScope busy(updating_);
        cantidad_ = 1;
        cantidadEdit_->SetValue(cantidad_);
        precio_ = precioFijo_;
        precioEdit_->SetValue(precio_);
        importe_ = precio_;
        importeEdit_->SetValue(importe_);
    } else {
        BusyScope busy(updating_);
        cantidad_ = precio_ = importe_ = 0;
        for (TNEdit* e : {cantidadEdit_, precioEdit_, importeEdit_}) e->SetValue(int32_t{0});
    }
    ShowState();
    // Reported once, after the guard has ended and all three figures agree; the edits' own
    // OnChange is muted while they are being set.
    Changed();
}

void TSalonExtraElem::EditExit(TNEdit* edit)
{
    if (updating_ || !edit->Visible()) return;
    // Only the edit being left gives its shown value; the other figure is the accepted one. If the
    // product is refused, the accepted pair is still untouched and the edit goes back to it.
    const int32_t cantidad = edit == cantidadEdit_ ? CantidadMostrada() : cantidad_;
    const int32_t precio = edit == precioEdit_ ? PrecioMostrado() : precio_;
    if (ShowImporte(cantidad, precio) != 0) {
        BusyScope busy(updating_);
        edit->SetValue(edit == cantidadEdit_ ? cantidad_ : precio_);
        return;
    }
    cantidad_ = cantidad;
    precio_ = precio;
}

void TSalonExtraElem::Changed()
{
    if (OnChange) OnChange(this);
}

TSalonExtraPanel::TSalonExtraPanel(TComponent* owner) : TQGroupBox(owner) {}

void TSalonExtraPanel::SetupComponent()
{
    TQGroupBox::SetupComponent();
    scroll_ = Create<TScrollBox>(this);
    scroll_->SetParent(this);
    auto* cabecera = Create<TSalonExtraElem>(this);
    cabecera->SetParent(this);
    cabecera->SetCabecera(true);
    // The heading row sits on the panel itself, so it stays in place while the others scroll. It
    // must be in rows_ before inner_ exists, because Resize tests only inner_ and then uses
    // rows_[0].
    rows_.push_back(cabecera);
    inner_ = Create<TQPanel>(scroll_);
    for (const ES_RECORD& es : LeerExtrasSalon()) {
        auto* row = Create<TSalonExtraElem>(inner_);
        row->SetParent(inner_);
        row->SetExtra(es.Numero);
        row->OnChange = [this](TSalonExtraElem*) { RowChange(); };
        rows_.push_back(row);
    }
    // -1 differs from entry 0 (none), so even a first SetSelected(0) is carried out and not taken
    // for a repeat.
    selected_ = -1;
    inner_->SetParent(scroll_);
    const int rowWidth = RightPlusGap(*rows_[0]->ImporteEdit()) + GapWidth();
    SetWidth(rowWidth + 5 * GapWidth() + CharWidths(2));
    SetHeight(EditHeight() * 8 + GapWidth() * 10);
    Habilitar();
    Resize();
}

void TSalonExtraPanel::Resize()
{
    TQGroupBox::Resize();
    // Setting the bounds inside ApilarFilas can lead back here; layingOut_ ends such a nested
    // call.
    if (layingOut_ || !inner_) return;
    layingOut_ = true;
    ApilarFilas(*this, rows_, *scroll_, *inner_, RightPlusGap(*rows_[0]->ImporteEdit()) + GapWidth());
    layingOut_ = false;
}

void TSalonExtraPanel::SetReadOnly(bool flag)
{
    TQGroupBox::SetReadOnly(flag);
    // Only true is handed to the rows; false leaves each row as it is, including a fixed price
    // that SetExtra locked.
    if (!flag) return;
    for (size_t i = 1; i < rows_.size(); ++i) rows_[i]->SetReadOnly(true);
}

TSalonExtraElem* TSalonExtraPanel::Row(int32_t codigo) const
{
    for (size_t i = 1; i < rows_.size(); ++i)
        if (rows_[i]->Codigo() == codigo) return rows_[i];
    return nullptr;
}

void TSalonExtraPanel::SetSalonRedodid(TSalonRedodid* redodid)
{
    redodid_ = redodid;
    Load();
}

void TSalonExtraPanel::SetSalonDia(TSalonDia* dia)
{
    dia_ = dia;
    Load();
}

// Entries count from 1, so 0 and the initial -1 both mean nothing chosen. Load, Store and
// Habilitar all depend on this test before they use the chosen code.
bool TSalonExtraPanel::Elegido() const { return redodid_ && dia_ && codigos_ && selected_ > 0 && selected_ <= codigos_->Count(); }

void TSalonExtraPanel::Habilitar()
{
    const bool elegido = Elegido();
    for (size_t i = 1; i < rows_.size(); ++i) rows_[i]->SetEnabled(elegido);
}

void TSalonExtraPanel::SetFecha(uint16_t fecha)
{
    if (fecha == fecha_) return;
    fecha_ = fecha;
    // Nothing of the previous date stays: the chooser names the hall and session again.
    SetSelected(0);
}

void TSalonExtraPanel::SetSelected(int32_t entry)
{
    // The code is compared as well as the position, since the list can change under the same
    // entry: entry 2 of 101, 102 is 102, but in a new list 101, 201 it is 201 and has to be
    // loaded.
    const int32_t codigo = codigos_ ? codigos_->Get(entry) : 0;
    if (entry == selected_ && codigo == codigoCargado_) return;
    selected_ = entry;
    codigoCargado_ = codigo;
    BusyScope loading(loading_);
    for (size_t i = 1; i < rows_.size(); ++i) rows_[i]->Clear();
    registro_ = SX_RECORD{};
    if (codigos_) Load();
    Habilitar();
}

// Touches only rows that have an item in the record; the others keep what they show. That is why
// SetSelected and Restore clear the rows first.
void TSalonExtraPanel::Load()
{
    BusyScope loading(loading_);
    if (Elegido()) {
        // The code is hall × 100 + session: 203 is split into hall 2 and session 3.
        const int32_t codigo = codigos_->Get(selected_);
        SX_RECORD sx{};
        (void)redodid_->LeerSalExtra(dia_->GetFecha(), codigo / 100, static_cast<int16_t>(codigo % 100), sx);
        registro_ = sx;
        size_t r = 1;
        // Code 0 ends the list. Each search starts after the last matched row, which relies on the
        // items standing in row order, as Store writes them. With rows 4, 7, 9 and items 4, 9, the
        // first lands in row 1 and the search from row 2 finds 9 in row 3. An item without a row
        // leaves the starting point where it was.
        for (const SxItem& item : registro_.Items) {
            if (item.Codigo == 0) break;
            size_t j = r;
            while (j < rows_.size() && rows_[j]->Codigo() != item.Codigo) ++j;
            if (j == rows_.size()) continue;  // a concept no longer in EXSALON: kept by Store
            rows_[j]->SetCantidad(item.Cantidad);
            rows_[j]->SetPrecio(item.Precio);
            r = j + 1;
        }
    }
    Habilitar();
}

int TSalonExtraPanel::Store(bool conReserva)
{
    if (!Elegido()) return conReserva ? redodid_->SaveAndKeep() : 0;
    // Starting from the record as read keeps its other fields; only the items are built anew.
    SX_RECORD sx = registro_;
    for (SxItem& item : sx.Items) item = SxItem{};
    size_t k = 0;
    for (size_t i = 1; i < rows_.size(); ++i) {
        const TSalonExtraElem* row = rows_[i];
        const int32_t cantidad = row->CantidadMostrada();
        if (cantidad == 0) continue;
        const int32_t precio = row->PrecioMostrado();
        int32_t importe = 0;
        // The amount is worked out again from the shown figures, because importe_ follows only
        // when an edit is left. A refusal returns before anything is written.
        if (int rc = ImporteDe(int64_t{cantidad} * precio, importe, row->Descripcion()->Caption()); rc != 0) return rc;
        // Rows with quantity 0 are skipped and k leaves no gap, which matters because Load stops
        // at the first code 0.
        sx.Items[k++] = SxItem{row->Codigo(), cantidad, precio, importe, {}};
    }
    // Items of a concept that has no row any more are kept after the others.
    for (const SxItem& item : registro_.Items)
        if (item.Codigo != 0 && !Row(item.Codigo) && k < std::size(sx.Items)) sx.Items[k++] = item;
    // A refusal (changed at another workstation too) keeps what was typed; Restore shows the stored.
    const int rc = conReserva ? redodid_->SaveAndKeepConSalExtra(sx, registro_) : redodid_->GuardarSalExtra(sx, registro_);
    if (rc != 0) return rc;
    // Only a successful write moves registro_ on. It is the earlier state handed over at the next
    // Store, so it has to match what was last read or written.
    registro_ = sx;
    for (size_t i = 1; i < rows_.size(); ++i) rows_[i]->Store();
    return 0;
}

void TSalonExtraPanel::Restore()
{
    // The record as stored now, also one changed at another workstation since it was read.
    BusyScope loading(loading_);
    for (size_t i = 1; i < rows_.size(); ++i) rows_[i]->Clear();
    registro_ = SX_RECORD{};
    Load();
}

void TSalonExtraPanel::RowChange()
{
    // loading_ mutes changes made while a record is being shown, and busy_ stops a listener that
    // changes a row from being called again from within its own call.
    if (loading_ || busy_) return;
    BusyScope busy(busy_);
    if (OnChange) OnChange(this);
}

}  // namespace salones

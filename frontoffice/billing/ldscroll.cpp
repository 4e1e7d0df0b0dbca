/*
 * Shows a received invoice with its detail lines and lets them be added, changed and deleted.
 * TLdScroll keeps the lines in lineas_ and shows them in the grid; a chosen line is copied to
 * TLdPanel, which edits and stores it. Storing or deleting a line may also change the invoice
 * record, so the editor's copy is the one passed to the store and InvoiceChanged copies it back to
 * the window and the header. Saved lines return through LineSaved, which refreshes the grid and
 * the sum that TLcPanel compares with the invoice amount.
 */
#include "frontoffice/billing/ldscroll.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "frontoffice/billing/detallerecibida.h"
#include "frontoffice/billing/lineasrecibidas.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/gcuentas.h"
#include "frontoffice/client/records/tarjeta.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/recfields.h"
#include "frontoffice/foundation/windows/editrows.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/messagetexts.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/masterdata/codeboxmembers.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/types.h"

namespace {

constexpr int32_t kListKindLineas = 2;
enum ComandoLdscroll { kSeleccionarLdscroll = 1, kIntroducir = 2, kBorrarLdscroll = 3 };

TNEdit* MoneyEdit(TControl* parent, const char* picture, bool readOnly)
{
    auto* e = Create<TNEdit>(parent);
    e->SetParent(parent);
    e->SetEType('M');
    e->SetEMask(picture);
    e->SetReadOnly(readOnly);
    // Calculated amounts are skipped by the tab key, so it moves only through fields that can be
    // typed in.
    if (readOnly) e->SetTabStop(false);
    return e;
}

TLabel* MakeLabel(TControl* parent, const char* caption)
{
    auto* l = Create<TLabel>(parent);
    l->SetParent(parent);
    l->SetCaption(caption);
    return l;
}

// Labels in one column, their controls beside them, rows stacked from the top (y up: the first
// row highest). Gives the height used.
template <size_t N> int StackRows(const std::array<TLabel*, N>& labels, const std::array<TControl*, N>& controls, int bottom)
{
    const int gap = GapWidth();
    int width = 0;
    for (TLabel* l : labels) width = std::max(width, TextWidth(l->Caption()));
    const int rowHeight = std::max(EditHeight(), CharHeights(1) + 6);
    for (size_t i = 0; i < N; ++i) {
        // The index is reversed because y grows upwards. With seven rows, a bottom of 40, a row
        // height of 24 and a gap of 6, the first row lies at 40 + 6 * 30 = 220 and the last at 40.
        const int y = bottom + static_cast<int>(N - 1 - i) * (rowHeight + gap);
        labels[i]->SetBounds(gap, y + (rowHeight - CharHeights(1)) / 2, width, CharHeights(1));
        controls[i]->SetLeft(2 * gap + width);
        controls[i]->SetBottom(y);
    }
    return static_cast<int>(N) * (rowHeight + gap);
}

// The percentage is looked up for the invoice's date and not today's, so an older invoice is
// calculated with the rate of its own day.
double Porcentaje(uint16_t fechaFactura, int32_t clase) { return GetIvaPorcentaje(fechaFactura, static_cast<int16_t>(clase)); }

}  // namespace

// ---- TLcPanel ----

TLcPanel::TLcPanel(TComponent* owner) : TQGroupBox(owner) {}

void TLcPanel::SetupComponent()
{
    TQGroupBox::SetupComponent();
    SetCaption("Totales");
    // Same order as the controls handed to StackRows in Resize; the two lists are matched by
    // position only.
    constexpr const char* kCaptions[] = {"Fecha / Hora",  "Proveedor",       "Concepto",
                                         "Forma de pago", "Importe factura", "Suma detalles"};
    constexpr int kWidths[] = {18, 30, 40, 20};
    for (size_t i = 0; i < labels_.size(); ++i) labels_[i] = MakeLabel(this, kCaptions[i]);
    for (size_t i = 0; i < Textos.size(); ++i) {
        Textos[i] = Create<TQEdit>(this);
        Textos[i]->SetParent(this);
        Textos[i]->SetWidth(CharWidths(kWidths[i]));
        Textos[i]->SetReadOnly(true);
        Textos[i]->SetTabStop(false);
    }
    Importe = Create<TNEdit>(this);
    SumaDetalles = Create<TNEdit>(this);
    for (TNEdit* e : {Importe, SumaDetalles}) {
        e->SetParent(this);
        e->SetEType('M');
        e->SetEMask("12");
        e->SetWidth(CharWidths(15));
        e->SetReadOnly(true);
        e->SetTabStop(false);
    }
    Resize();
}

void TLcPanel::Resize()
{
    TQGroupBox::Resize();
    if (arranging_ || !SumaDetalles) return;
    arranging_ = true;
    const int height = StackRows<6>(labels_, {Textos[0], Textos[1], Textos[2], Textos[3], Importe, SumaDetalles}, GapWidth());
    int right = 0;
    for (TControl* c : {static_cast<TControl*>(Textos[2]), static_cast<TControl*>(Textos[1])})
        right = std::max(right, c->Left() + c->Width());
    // The width only grows: TLdScroll stretches this panel across the window, and taking just the
    // needed width would undo that.
    SetWidth(std::max(Width(), right + GapWidth()));
    SetHeight(height + GapWidth() + CharHeights(1));
    arranging_ = false;
}

// Shows an invoice and keeps a copy, whose amount SetDetailSum needs later when only the lines
// change.
void TLcPanel::ShowRecord(const LC_RECORD& factura)
{
    factura_ = factura;
    Textos[0]->SetCaption(factura_.Fecha == 0 ? std::string()
                                              : ShowDate(factura_.Fecha) + " " + TimeStr(factura_.Hora).substr(0, 5));
    // Proveedor serves as a cache: the supplier is read only when the number differs from the one
    // held, which also lets the window hand over a record it already has.
    if (Proveedor.Numero != factura_.Proveedor) {
        OwnCursor ix("PVNUMERO");
        ix->Clear();
        ix->Rec<PV_RECORD>().Numero = factura_.Proveedor;
        Proveedor = ix->Find() ? ix->Rec<PV_RECORD>() : PV_RECORD{};
        // Set even when nothing was found, so a missing supplier shows a blank name and is not
        // searched again at each refresh.
        Proveedor.Numero = factura_.Proveedor;
    }
    Textos[1]->SetCaption(Proveedor.Nombre.Text());
    Textos[2]->SetCaption(factura_.Concepto.Text());
    std::string forma = "Efectivo";
    // Code 0 is cash and needs no lookup; a code missing from the table gives a blank text instead
    // of "Efectivo".
    if (factura_.FormaPago != 0) {
        TSyncTable tarjetas;
        SyncCatalog().Table("TARJETA").Clone(tarjetas);
        forma = tarjetas.Find(factura_.FormaPago) ? tarjetas.Rec<TC_RECORD>().Nombre.Text() : std::string();
    }
    Textos[3]->SetCaption(forma);
    Importe->SetValue(+factura_.Pago);
    // The sum itself is unchanged, but its colour must be judged again against the new invoice
    // amount.
    SetDetailSum(SumaDetalles->GetESum());
}

void TLcPanel::SetDetailSum(int64_t suma)
{
    SumaDetalles->SetSum(suma);
    // Red while lines and invoice disagree: with an invoice of 12100, lines adding up to 11000
    // show red and lines adding up to 12100 show black.
    SumaDetalles->Font().SetColor(suma != factura_.Pago ? clRed : clBlack);
}

// ---- TLdPanel ----

TLdPanel::TLdPanel(TComponent* owner) : TQPanel(owner) {}

void TLdPanel::SetupComponent()
{
    TQPanel::SetupComponent();
    BusyScope loading(loading_);
    constexpr const char* kCaptions[] = {"Concepto", "Cantidad", "Precio", "Importe", "Tipo I.V.A", "I.V.A.", "Total"};
    for (size_t i = 0; i < labels_.size(); ++i) labels_[i] = MakeLabel(this, kCaptions[i]);
    Cuenta = Create<TCuentaGastoBox>(this);
    Cuenta->SetParent(this);
    Cantidad = Create<TNEdit>(this);
    Cantidad->SetParent(this);
    Cantidad->SetEType('L');
    Cantidad->SetEMask("ZZZ.ZZ9");
    Precio = MoneyEdit(this, "12", false);
    Importe = MoneyEdit(this, "12", true);
    ClaseIva = Create<TTipoIvaBox>(this);
    ClaseIva->SetParent(this);
    Iva = MoneyEdit(this, "12", true);
    Total = MoneyEdit(this, "12", true);
    Aceptar = Create<TAcceptButton>(this);
    Aceptar->SetParent(this);
    Cancelar = Create<TCancelButton>(this);
    Cancelar->SetParent(this);
    Aceptar->OnClick = [this](TObject*) { (void)AcceptClick(); };
    Cancelar->OnClick = [this](TObject*) { CancelClick(); };
    Cuenta->OnChange = [this](TObject* s) { BoxChanged(s); };
    ClaseIva->OnChange = [this](TObject* s) { BoxChanged(s); };
    Cantidad->OnChange = [this](TObject* s) { NumberChanged(s); };
    Precio->OnChange = [this](TObject* s) { NumberChanged(s); };
    SetEditing(false);
    Resize();
}

void TLdPanel::Resize()
{
    TQPanel::Resize();
    // Cancelar is the last control made, so before it exists there is nothing complete to arrange;
    // arranging_ covers the calls that SetWidth and SetHeight can cause.
    if (arranging_ || !Cancelar) return;
    arranging_ = true;
    const int gap = GapWidth();
    const int buttons = TExitBar::ButtonHeight() + 2 * gap;
    // The rows start above the space of the two buttons, which is kept even while they are hidden,
    // so the panel does not change size when editing starts.
    const int height = StackRows<7>(labels_, {Cuenta, Cantidad, Precio, Importe, ClaseIva, Iva, Total}, buttons);
    Aceptar->SetBounds(gap, gap, TExitBar::ButtonWidth(), TExitBar::ButtonHeight());
    Cancelar->SetBounds(RightPlusGap(*Aceptar), gap, TExitBar::ButtonWidth(), TExitBar::ButtonHeight());
    int right = Cancelar->Left() + Cancelar->Width();
    for (TControl* c : {static_cast<TControl*>(Cuenta), static_cast<TControl*>(Precio)})
        right = std::max(right, c->Left() + c->Width());
    SetWidth(right + gap);
    SetHeight(buttons + height);
    arranging_ = false;
}

// The two buttons are visible only in editing, so a line without changes offers nothing to accept
// or cancel.
void TLdPanel::SetEditing(bool editing)
{
    editing_ = editing;
    Aceptar->SetVisible(editing);
    Cancelar->SetVisible(editing);
}

// Replaces the line in the editor, together with anything typed and not yet accepted.
void TLdPanel::ShowLine(const LD_RECORD& linea)
{
    Linea = linea;
    ShowFields();
    SetEditing(false);
}

void TLdPanel::ShowFields()
{
    // Keeps the change handlers from taking these values as typed, which would start editing and
    // replace the line's own tax class with its account's default.
    BusyScope loading(loading_);
    Cuenta->SetCode(Linea.Cuenta);
    Cantidad->SetValue(+Linea.Cantidad);
    Precio->SetValue(+Linea.Precio);
    Importe->SetValue(+Linea.Importe);
    ClaseIva->SetCode(Linea.ClaseIva);
    // Tax and total are worked out from the amount and class just shown, so this comes last.
    CalcLine();
}

// Works from the amount on screen, not from Linea, so it also serves values still being typed. If
// the tax on a net 10000 comes to 2100, Total shows 12100.
void TLdPanel::CalcLine()
{
    const int64_t importe = Importe->GetESum();
    const int64_t iva = IvaDe(importe, Porcentaje(Factura.FechaFactura, ClaseIva->GetCode()));
    BusyScope loading(loading_);
    Iva->SetSum(iva);
    Total->SetSum(importe + iva);
}

void TLdPanel::BoxChanged(TObject* sender)
{
    // Choosing another account brings that account's usual tax class. A change of the class itself
    // skips this, so the user can still pick a different one afterwards; an unknown account leaves
    // the class alone.
    if (sender == Cuenta && !loading_) {
        TSyncTable cuentas;
        SyncCatalog().Table("GCUENTAS").Clone(cuentas);
        if (cuentas.Find(Cuenta->GetCode())) {
            // Ends with this block: the test of loading_ below must see the user's change as
            // typing again.
            BusyScope loading(loading_);
            ClaseIva->SetCode(cuentas.Rec<GU_RECORD>().ClaseIva);
        }
    }
    CalcLine();
    if (!loading_) SetEditing(true);
}

void TLdPanel::NumberChanged(TObject*)
{
    // ShowFields sets the stored amount itself, so it must not be recalculated from quantity and
    // price while the fields are being filled.
    if (loading_) return;
    // Shown whole; the store refuses a net amount past 32 bits with its message.
    const int64_t neto = int64_t{Cantidad->GetELongInt()} * int64_t{Precio->GetELongInt()};
    {
        BusyScope loading(loading_);
        Importe->SetSum(neto);
    }
    CalcLine();
    SetEditing(true);
}

int TLdPanel::AcceptClick()
{
    // Starts from the held line, so its number and the fields without a control are kept, and
    // Linea itself stays untouched until the store has accepted the new values.
    LD_RECORD linea = Linea;
    linea.Cuenta = Cuenta->GetCode();
    linea.Cantidad = Cantidad->GetELongInt();
    linea.Precio = Precio->GetELongInt();
    linea.ClaseIva = ClaseIva->GetCode();
    const LC_RECORD antes = Factura;
    const int rc = GuardarLineaFactura(Factura, FacturaRecNo, linea);
    // Tested before the result, because the invoice record can have changed even when the line was
    // refused; the window must then hear of it all the same.
    if (std::memcmp(&antes, &Factura, sizeof antes) != 0 && OnInvoiceChanged) OnInvoiceChanged(this);
    if (rc != 0) return rc;  // stays in editing with the typed values
    Linea = linea;
    // Shows the line as the store returned it, before OnLineSaved lets the window copy it from
    // Linea.
    ShowFields();
    SetEditing(false);
    if (OnLineSaved) OnLineSaved(this);
    return 0;
}

void TLdPanel::CancelClick()
{
    // A stored line as it is stored now (also after a save refused as changed at another
    // workstation), so that a save after it works.
    if (!NeverStored(&Linea)) {
        LD_RECORD stored{};
        if (const int rc = TLineasRecibidas(Factura).LeerLinea(Linea.Linea, stored); rc == 0) {
            Linea = stored;
        } else if (!IsNoRecord(rc)) {
            ErrorMessage(kLecturaGuardadaFallida, false);
            return;
        }
    }
    ShowFields();
    SetEditing(false);
}

// ---- TLdScroll ----

TLdScroll::TLdScroll(TComponent* owner) : TQForm(owner) {}

void TLdScroll::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Detalle factura recibida");
    Header = Create<TLcPanel>(this);
    Header->SetParent(this);
    Grid = Create<TQPageGrid>(this);
    Grid->SetParent(this);
    // One row more than the lines shown: row 0 is left to the headings and lines start at row 1.
    Grid->SetRowCount(kFilas + 1);
    Grid->SetListKind(kListKindLineas);
    Grid->SetupColumns();
    // The grid must have its final size before the closing Resize, which arranges the window
    // around its height and width.
    Grid->RecalcSize();
    Grid->OnSelectRow = [this](TObject*, int row) { RowSelect(row); };
    Popup = Create<TQPopupMenu>(this);
    for (int32_t c : {kSeleccionarLdscroll, kIntroducir, kBorrarLdscroll}) Popup->AddCommand(c);
    Popup->OnClick = [this](TObject*) { PopupClick(Popup->Command()); };
    Grid->SetGridPopupMenu(Popup);
    Editor = Create<TLdPanel>(this);
    Editor->SetParent(this);
    Editor->OnLineSaved = [this](TObject*) { LineSaved(); };
    Editor->OnInvoiceChanged = [this](TObject*) { InvoiceChanged(); };
    Salir = Create<TExitButton>(this);
    Salir->SetParent(this);
    Resize();
}

void TLdScroll::Resize()
{
    TQForm::Resize();
    if (arranging_ || !Salir) return;
    arranging_ = true;
    const int gap = GapWidth();
    const int exitSpace = TExitBar::ButtonHeight() + 2 * gap;
    const int middle = std::max(Grid->Height(), Editor->Height());
    // Grid and editor are aligned at their upper edges. With heights of 300 and 210 the editor's
    // bottom lies 90 above the grid's.
    Grid->SetBounds(gap, exitSpace + middle - Grid->Height(), Grid->Width(), Grid->Height());
    Editor->SetBounds(RightPlusGap(*Grid), exitSpace + middle - Editor->Height(), Editor->Width(), Editor->Height());
    const int width = std::max(Editor->Left() + Editor->Width(), gap + Header->Width()) + gap;
    Header->SetBounds(gap, exitSpace + middle + gap, width - 2 * gap, Header->Height());
    SetClientWidth(width);
    // The header is the topmost part, so its position, set just above, gives the height of the
    // window.
    SetClientHeight(Header->Top() + gap);
    Salir->SetBounds(gap, gap, width - 2 * gap, TExitBar::ButtonHeight());
    Center();
    arranging_ = false;
}

void TLdScroll::SetLcRecord(const LC_RECORD& factura, int32_t recno)
{
    factura_ = factura;
    recno_ = recno;
    // Callers that know the supplier set PvRecord before this call, which spares the header its
    // lookup; a different number is looked up anyway.
    Header->Proveedor = PvRecord;
    Header->ShowRecord(factura_);
    // The editor works on its own copy of the invoice, since storing a line can change it.
    Editor->Factura = factura_;
    Editor->FacturaRecNo = recno_;
    // Cleared first, so that an invoice without stored lines does not keep those of the one shown
    // before.
    lineas_.clear();
    // A never-stored invoice has no link: it shows no lines (and the editor stores none).
    if (!NeverStored(&factura_) && (factura_.FechaCreacion != 0 || factura_.HoraCreacion != 0))
        (void)TLineasRecibidas(factura_).Leer(lineas_);  // a failed read is reported
    FillGrid();
}

void TLdScroll::FillGrid()
{
    Grid->BeginUpdate();
    int row = 1;
    for (; row <= kFilas && row <= static_cast<int>(lineas_.size()); ++row) ShowRow(row);
    // Empties what a longer list left behind: with three lines the loop ends at row 4 and the rows
    // from there on are cleared.
    Grid->ClearFrom(row);
    Grid->EndUpdate();
    // Sums the whole of lineas_, including lines beyond kFilas that have no row in the grid.
    SumLines();
}

void TLdScroll::ShowRow(int row)
{
    const LD_RECORD& l = lineas_.at(static_cast<size_t>(row - 1));
    TSyncTable cuentas;
    SyncCatalog().Table("GCUENTAS").Clone(cuentas);
    Grid->SetFieldValue(0, row, cuentas.Find(l.Cuenta) ? cuentas.Rec<GU_RECORD>().Descripcion.Text() : std::string());
    Grid->SetFieldValue(1, row, l.Importe);
    // Rate and tax are calculated for display from the invoice date and the line's class, the same
    // way the editor does it.
    const double p = Porcentaje(factura_.FechaFactura, l.ClaseIva);
    Grid->SetFieldValue(2, row, p);
    const int64_t iva = IvaDe(l.Importe, p);
    Grid->SetFieldValue(3, row, iva);
}

void TLdScroll::SumLines() { Header->SetDetailSum(SumaBrutaLineas(lineas_, factura_.FechaFactura)); }

void TLdScroll::RowSelect(int row)
{
    // Headings and empty rows below the last line select nothing.
    if (row >= 1 && row <= static_cast<int>(lineas_.size()) && row <= kFilas)
        Editor->ShowLine(lineas_[static_cast<size_t>(row - 1)]);
}

void TLdScroll::PopupClick(int command)
{
    const int row = Grid->Row();
    const bool hasLine = row >= 1 && row <= kFilas && row <= static_cast<int>(lineas_.size());
    switch (command) {
    case kSeleccionarLdscroll:
        if (hasLine) Editor->ShowLine(lineas_[static_cast<size_t>(row - 1)]);
        break;
    case kIntroducir: {
        LD_RECORD nueva{};
        nueva.Linea = lineas_.empty() ? 1 : static_cast<int16_t>(lineas_.back().Linea + 1);
        // The new line is only in the editor for now; it enters lineas_ through LineSaved once it
        // is accepted.
        Editor->ShowLine(nueva);
        break;
    }
    case kBorrarLdscroll: {
        if (!hasLine || !Confirm("")) return;
        const int16_t numero = lineas_[static_cast<size_t>(row - 1)].Linea;
        // Kept for comparison, because deleting the line may update the editor's copy of the
        // invoice.
        const LC_RECORD antes = Editor->Factura;
        const int rc = BorrarLineaFactura(Editor->Factura, recno_, numero);
        // Comes before the list is touched and whatever the result, so that window and header hold
        // the invoice the store now has.
        if (std::memcmp(&antes, &Editor->Factura, sizeof antes) != 0) InvoiceChanged();
        // Deleted, or no longer stored (deleted elsewhere): out of the list either way.
        if (rc == 0 || IsNoRecord(rc)) lineas_.erase(lineas_.begin() + (row - 1));
        FillGrid();
        break;
    }
    default: break;
    }
}

void TLdScroll::LineSaved()
{
    const LD_RECORD& linea = Editor->Linea;
    // Matched by line number rather than by the selected grid row, which may have moved since the
    // line was opened. A number not found is a new line and goes to the end.
    const auto found = std::find_if(lineas_.begin(), lineas_.end(), [&](const LD_RECORD& l) { return l.Linea == linea.Linea; });
    if (found != lineas_.end()) *found = linea;
    else lineas_.push_back(linea);
    // Draws the rows again and recalculates the detail sum with the saved line in it.
    FillGrid();
}

void TLdScroll::InvoiceChanged()
{
    // The copy comes first, since the rows and the sum use the date held in factura_ and an
    // OnChange handler should find the window up to date.
    factura_ = Editor->Factura;
    Header->ShowRecord(factura_);
    if (OnChange) OnChange(this);
}

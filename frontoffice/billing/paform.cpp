/*
 * Shows one collection or one invoice with its assignments in paged grids and turns clicks into
 * changes that the model stores. SetupComponent creates what both modes share; SetTaRecord or
 * SetFaRecord then loads the model and has Build add the controls of its mode. A change goes to
 * the model first, and ShowRecords repaints boxes and grids from whatever the model holds
 * afterwards. The form has no copy of the records, but it keeps the page starts and the state of
 * the amount edit that floats over a grid cell.
 */
#include "frontoffice/billing/paform.h"

#include <algorithm>
#include <string>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/controls/grid.h"
#include "frontoffice/controls/pagegrid.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/masterdata/bevels.h"
#include "frontoffice/masterdata/rebevel.h"

namespace {

// An agency that is not found gives an empty name, so its invoice is still listed.
std::string NombreAgencia(int16_t numero)
{
    OwnTable t("AGTABLA");
    return t->Find(numero) ? t->Rec<AT_RECORD>().Nombre.Text() : std::string();
}

// The grid of a list: a title row and ten items, no row selection.
TPageGrid* CrearGrid(TComponent* owner, TControl* parent)
{
    auto* grid = Create<TPageGrid>(owner);
    grid->SetParent(parent);
    grid->SetOptions(grid->Options() & ~ogRowSelect);
    grid->SetRowCount(TPaForm::kFilas + 1);
    return grid;
}

// The order of the pairs fixes the column numbers that PintarPagos and PintarPendientes write to.
// The size is recalculated last because Resize takes the grid's width as it finds it.
void Columnas(TPageGrid* grid, std::initializer_list<std::pair<const char*, const char*>> columnas)
{
    grid->SetColCount(static_cast<int>(columnas.size()));
    for (const auto& [titulo, picture] : columnas) grid->AddColumn(titulo, picture);
    grid->RecalcSize();
}

// The first item of the page after a move: up not above the first item, down while items remain.
int Mover(int primero, int cuenta, int button)
{
    // Button 0 is up, any other value down. With 23 items the pages start at 0, 10 and 20: down
    // from 20 stays there, as 30 is past the end.
    if (button == 0) return std::max(0, primero - TPaForm::kFilas);
    return primero + TPaForm::kFilas < cuenta ? primero + TPaForm::kFilas : primero;
}

// A page start left past the end of a list that became shorter goes back to its last page.
int Ajustar(int primero, int cuenta)
{
    while (primero > 0 && primero >= cuenta) primero -= TPaForm::kFilas;
    // With 20 items left, a start of 20 has become 10 here; an empty list ends at 0.
    return std::max(0, primero);
}

}  // namespace

TPaForm::TPaForm(TComponent* owner) : TQForm(owner) {}

void TPaForm::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Detalle de cobro");
    exit_ = Create<TExitButton>(this);
    exit_->SetParent(this);
    agBox_ = Create<TAgBevel>(this);
    agBox_->SetParent(this);
    GROUPBOX1 = Create<TQGroupBox>(this);
    GROUPBOX1->SetParent(this);
    GROUPBOX1->SetCaption("Facturas cobradas");
    PAGRID = CrearGrid(this, GROUPBOX1);
    PAGRID->OnButtonClick = [this](TObject* s, int button) { PAGRIDBUTTONONCLICK(s, button); };
    PAGRID->OnDblClick = [this](TObject* s) { PAGRIDONDBLCLICK(s); };
    importe_ = Create<TNEdit>(this);
    // A child of the grid, so that the cell's own coordinates can place it.
    importe_->SetParent(PAGRID);
    importe_->SetEType('M');
    importe_->SetEMask("08");
    importe_->SetVisible(false);
    importe_->OnExit = [this](TObject* s) { ImporteExit(s); };
}

void TPaForm::SetTaRecord(const TA_RECORD& talon)
{
    (void)modelo_.SetTaRecord(talon);  // a failed read is reported by the cursor layer
    Build();
}

void TPaForm::SetFaRecord(const FA_RECORD& factura)
{
    (void)modelo_.SetFaRecord(factura);
    Build();
}

// Each call creates the mode's controls and adds columns anew, so a form is given its record once.
void TPaForm::Build()
{
    if (Modo() == 'T') {
        Columnas(PAGRID, {{"Factura", "X10"}, {"Importe", "M11"}});
        GROUPBOX2 = Create<TQGroupBox>(this);
        GROUPBOX2->SetParent(this);
        GROUPBOX2->SetCaption("Facturas pendientes");
        FAGRID = CrearGrid(this, GROUPBOX2);
        FAGRID->OnButtonClick = [this](TObject* s, int button) { FAGRIDBUTTONONCLICK(s, button); };
        FAGRID->OnDblClick = [this](TObject*) { AsignarFactura(FAGRID->Row()); };
        // Must be set before the columns are chosen, since PintarPendientes fills six or four
        // columns by it. The model also asks GetPrecioModo before it lists by Cif, so the agency
        // columns can appear with invoices of a single agency.
        conCif_ = !modelo_.Agencia().Cif.Raw().empty();
        if (conCif_)
            Columnas(
                FAGRID,
                {{"Factura", "X8"}, {"Fecha", "J"}, {"", "IZZZ9"}, {"Agencia", "X25"}, {"Importe", "M10"}, {"Pendiente", "M10"}});
        else Columnas(FAGRID, {{"Factura", "X8"}, {"Fecha", "J"}, {"Importe", "M10"}, {"Pendiente", "M10"}});
        taBox_ = Create<TTaBevel>(this);
        taBox_->SetParent(this);
    } else {
        Columnas(PAGRID, {{"Fecha", "J"}, {"Importe", "M11"}});
        faBox_ = Create<TFaBevel>(this);
        faBox_->SetParent(this);
    }
    agBox_->SetAgRecord(modelo_.Agencia());
    ShowRecords();
}

// The page starts are adjusted before painting because a stored change can shorten a list. Resize
// comes last: the pending group appears or disappears with what is left to assign.
void TPaForm::ShowRecords()
{
    if (taBox_) taBox_->SetTaRecord(modelo_.Talon());
    if (faBox_) faBox_->SetFaRecord(modelo_.Factura());
    primerPago_ = Ajustar(primerPago_, static_cast<int>(modelo_.Pagos().size()));
    primerPendiente_ = Ajustar(primerPendiente_, static_cast<int>(modelo_.Pendientes().size()));
    PintarPagos();
    PintarPendientes();
    Resize();
}

void TPaForm::PintarPagos()
{
    PAGRID->BeginUpdate();
    // Row 0 holds the titles and stays; the item rows are emptied so that a short last page shows
    // nothing of the page before.
    PAGRID->ClearFrom(1);
    const auto& pagos = modelo_.Pagos();
    for (int row = 1; row <= kFilas; ++row) {
        // With a page start of 10, grid row 3 shows item 12, counted from 0.
        const std::size_t i = static_cast<std::size_t>(primerPago_ + row - 1);
        if (i >= pagos.size()) break;
        const PA_RECORD& p = pagos[i];
        if (Modo() == 'T') PAGRID->SetValue(0, row, GetFacturaPago(p));
        else PAGRID->SetValue(0, row, p.Fecha);
        PAGRID->SetValue(1, row, p.Importe);
    }
    PAGRID->EndUpdate();
}

void TPaForm::PintarPendientes()
{
    if (!FAGRID) return;
    FAGRID->BeginUpdate();
    FAGRID->ClearFrom(1);
    const auto& pendientes = modelo_.Pendientes();
    for (int row = 1; row <= kFilas; ++row) {
        const std::size_t i = static_cast<std::size_t>(primerPendiente_ + row - 1);
        if (i >= pendientes.size()) break;
        const FA_RECORD& f = pendientes[i];
        int col = 0;
        FAGRID->SetValue(col++, row, GetNumeroFactura(f));
        FAGRID->SetValue(col++, row, f.Fecha);
        // The two extra columns move the amounts from columns 2 and 3 to 4 and 5, hence the
        // running column number.
        if (conCif_) {
            FAGRID->SetValue(col++, row, f.Agencia);
            FAGRID->SetValue(col++, row, NombreAgencia(f.Agencia));
        }
        FAGRID->SetValue(col++, row, f.Neto);
        FAGRID->SetValue(col, row, f.Pendiente);
    }
    FAGRID->EndUpdate();
}

void TPaForm::AsignarFactura(int row)
{
    // Row 0 is the title row. An empty row under the last item passes this test and is caught by
    // the index check below.
    if (Modo() != 'T' || row < 1 || row > kFilas || IsSoloLectura()) return;
    const std::size_t i = static_cast<std::size_t>(primerPendiente_ + row - 1);
    if (i >= modelo_.Pendientes().size()) return;
    (void)modelo_.AsignarFactura(i);  // a failure is reported; the model holds the stored records
    ShowRecords();
}

void TPaForm::PAGRIDONDBLCLICK(TObject*)
{
    const int row = PAGRID->Row();
    // Column 0 names the invoice or the date of the assignment, so only the amount column opens
    // the edit.
    if (PAGRID->Col() == 0 || row < 1 || row > kFilas || IsSoloLectura()) return;
    const std::size_t i = static_cast<std::size_t>(primerPago_ + row - 1);
    if (i >= modelo_.Pagos().size()) return;
    // Loads the record on the other side of the assignment, which CambiarImporte needs for its
    // limit. The edit stays closed when that read fails.
    if (modelo_.EmpezarCambio(i) != 0) return;
    cambiado_ = false;
    editando_ = true;
    importe_->SetBounds(PAGRID->CellLeft(), PAGRID->CellBottom(), PAGRID->CellWidth(), PAGRID->CellHeight());
    importe_->SetValue(int32_t{modelo_.Pago().Importe});
    importe_->SetVisible(true);
    importe_->SetFocus();
}

void TPaForm::ImporteExit(TObject*)
{
    if (!editando_) return;
    editando_ = false;  // hiding the edit leaves it again
    const int32_t importe = importe_->GetELongInt();
    // An unchanged amount is not sent to the model. A refusal or a failed store leaves cambiado_
    // false, and the repaint below shows the stored amount again.
    if (importe != modelo_.Pago().Importe && modelo_.CambiarImporte(importe) == 0) cambiado_ = true;
    importe_->SetVisible(false);
    ShowRecords();
}

void TPaForm::PAGRIDBUTTONONCLICK(TObject*, int button)
{
    // Paging moves over the list already in memory; the model does not read it again.
    primerPago_ = Mover(primerPago_, static_cast<int>(modelo_.Pagos().size()), button);
    PintarPagos();
}

void TPaForm::FAGRIDBUTTONONCLICK(TObject*, int button)
{
    primerPendiente_ = Mover(primerPendiente_, static_cast<int>(modelo_.Pendientes().size()), button);
    PintarPendientes();
}

void TPaForm::Resize()
{
    TQForm::Resize();
    // The controls may not exist yet when the first call comes, and resizing_ stops the size
    // changes below from starting the layout again.
    if (resizing_ || !PAGRID || !exit_ || !agBox_) return;
    resizing_ = true;
    // Heights count upwards from the bottom (the class library's frame).
    const int gap = GapWidth();
    // Puts the grid one gap inside its group and makes the group a gap wider on both sides: a grid
    // of 300 with a gap of 8 gives a group of 316.
    auto encuadrar = [gap](TQGroupBox* group, TPageGrid* grid, int left, int bottom) {
        grid->SetBounds(gap, gap, grid->Width(), grid->Height());
        group->SetBounds(left, bottom, grid->Width() + 2 * gap, group->Height());
        group->FitHeight(grid);  // with the caption's row above the grid
    };
    exit_->SetBounds(gap, gap, TExitBar::ButtonWidth(), TExitBar::ButtonHeight());
    int y = exit_->Top() + gap;
    encuadrar(GROUPBOX1, PAGRID, gap, y);
    int width = GROUPBOX1->Width();
    int height = GROUPBOX1->Height();
    if (GROUPBOX2) {
        // Once the collection is fully assigned, the hidden group adds neither width nor height
        // and the form shrinks to the first one.
        const bool visible = modelo_.MuestraPendientes();
        GROUPBOX2->SetVisible(visible);
        if (visible) {
            encuadrar(GROUPBOX2, FAGRID, GROUPBOX1->Left() + GROUPBOX1->Width() + gap, y);
            width += gap + GROUPBOX2->Width();
            height = std::max(height, GROUPBOX2->Height());
        }
    }
    y += height + gap;
    // Build creates one of the two boxes, depending on the mode; before Build both are null and
    // the row is left out.
    TControl* box = taBox_ ? static_cast<TControl*>(taBox_) : static_cast<TControl*>(faBox_);
    if (box) {
        box->SetBounds(gap, y, box->Width(), box->Height());
        width = std::max(width, box->Width());
        y += box->Height() + gap;
    }
    agBox_->SetBounds(gap, y, agBox_->Width(), agBox_->Height());
    width = std::max(width, agBox_->Width());
    y += agBox_->Height() + gap;
    // The widest row sets the width, with a gap on each side. y already includes the gap above the
    // agency box.
    SetClientWidth(width + 2 * gap);
    SetClientHeight(y);
    Center();
    resizing_ = false;
}

void ShowPagosFactura(FA_RECORD& factura)
{
    auto form = CreateUnique<TPaForm>(nullptr);
    form->SetFaRecord(factura);
    form->ShowModal();
    // Copied while the form still exists, so the caller gets the amounts as the model last held
    // them.
    factura = form->FaRecord();
}

/*
 * Shows one settlement: its apartment lines in the grid, with boxes for the payments, the
 * settlement and the owner, and a button that prints it. `lq_` is the copy they all work from, and
 * it goes to the reader thread, the charges form and the listing. It comes back changed by two
 * ways, QcFormClose after the charges form and LpBevelChange after a payment, and each refreshes
 * the settlement box. SetCliente belongs before SetLiquidacion, which starts the read, because the
 * rows take the owner's name from `cl_`.
 */
#include "frontoffice/apartments/windows/qhscroll.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "frontoffice/apartments/windows/liqbevel.h"
#include "frontoffice/apartments/windows/lpscroll.h"
#include "frontoffice/apartments/windows/qcscroll.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/listingruns.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/masterdata/rebevel.h"

namespace {

// Upper end of the apartment numbers read; a number above 32767 would be left out.
constexpr int32_t kUltimoApartamento = 0x7FFF;
constexpr int32_t kColFecha = 1, kColNumeroQhscroll = 88, kColNombreQhscroll = 93;

}  // namespace

void ImprimirLiquidacion(const LQ_RECORD& lq)
{
    std::unique_ptr<TListingRun> run = CreateListing("TPrintLiquidacion");
    // With no such listing registered, the only trace is a line in the debug log; the user gets no
    // message.
    if (!run) {
        DebugLog("Listado TPrintLiquidacion no registrado");
        return;
    }
    run->SetPreview(true);
    run->SetRecord("liquidacion", &lq, sizeof lq);
    run->SetValue("formato", 0);
    run->SetValue("fecha", 0);
    StartListing(std::move(run));
}

// Owner and date are fixed and the apartment runs from its cleared value to 32767. For owner 7,
// the lines of apartments 2 and 310 on the settlement's date are taken, and his lines of other
// dates are not.
void TQhThread::NewSelection(TUbp& pages)
{
    pages.SetIndex(DbCatalog().Index("QHCLFE"));
    TUbp::TKey from{}, to{};
    pages.Cursor.Clear();
    pages.Cursor.Rec<QH_RECORD>().Propietario = Liquidacion.Propietario;
    pages.Cursor.Rec<QH_RECORD>().Fecha = Liquidacion.Fecha;
    pages.Cursor.RecKey(from);
    pages.Cursor.Rec<QH_RECORD>().Apartamento = kUltimoApartamento;
    pages.Cursor.RecKey(to);
    pages.Select(from, to);
}

TScrollQhForm::TScrollQhForm(TComponent* owner) : TScrollForm(owner) {}

void TScrollQhForm::SetupComponent()
{
    TScrollForm::SetupComponent();
    SetCaption("Detalle liquidación");
    Grid()->SetRowCount(kFilas);
    Grid()->SetListKind(kListKind);
    Grid()->SetupColumns();
    Grid()->RecalcSize();
    PrintButton = Create<TQButton>(this);
    PrintButton->SetParent(this);
    PrintButton->SetCaption("Imprimir");
    PrintButton->SetWidth(TextWidth("Imprimir") + 4 * GapWidth());
    PrintButton->OnClick = [this](TObject* sender) { PrintButtonOnClick(sender); };
    Resize();
}

void TScrollQhForm::Resize()
{
    TScrollForm::Resize();
    // The button is created after the base class's setup, so a Resize arriving before that has
    // nothing to place.
    if (arranging_ || !ExitBar || !PrintButton) return;
    arranging_ = true;
    const int gap = GapWidth();
    TQPageGrid* grid = Grid();
    PrintButton->SetLeft(gap);
    PrintButton->SetBottom(TExitBar::ButtonHeight() + 2 * gap);
    grid->SetBounds(gap, TopPlusGap(*PrintButton), grid->Width(), grid->Height());
    grid->SetBottom(TopPlusGap(*PrintButton));
    SetClientWidth(grid->Width() + 2 * gap);
    // Any of the three boxes may still be null here: SetCliente makes the owner's, SetLiquidacion
    // the other two.
    FitHeight(StackBoxes(*grid, {LpBevel, LqBevel, ClBevel}));
    ExitBar->Resize();
    Center();
    arranging_ = false;
}

void TScrollQhForm::SetCliente(const CL_RECORD& cl)
{
    cl_ = cl;
    ShowOwnerBox(*this, ClBevel, cl_);
    Resize();
}

void TScrollQhForm::SetLiquidacion(const LQ_RECORD& lq)
{
    lq_ = lq;
    BoxOf(*this, LqBevel).SetLiquidacion(lq_);
    TLpBevel& pagos = BoxOf(*this, LpBevel);
    // LpBevelChange writes to LqBevel, so the settlement box is made before this handler is set.
    pagos.OnChange = [this](TObject* sender) { LpBevelChange(sender); };
    if (!pagos.List->Reading()) pagos.SetLiquidacion(lq_);
    Resize();
    SetTipo('L');
}

void TScrollQhForm::SetTipo(char tipo)
{
    tipo_ = tipo;
    TQPageGrid* grid = Grid();
    // Within one settlement the date and the owner are the same on each line, so those columns
    // would only repeat the boxes above.
    if (tipo == 'L')
        for (int32_t c : {kColFecha, kColNumeroQhscroll, kColNombreQhscroll}) grid->HideColumn(c);
    // Follows the hiding so that the columns are laid out without the hidden ones; Resize comes
    // after, since it takes the window's width from the grid.
    grid->SetupColumns();
    grid->RecalcSize();
    Resize();
    StartReader('S', nullptr);
}

void TScrollQhForm::StartReader(char command, const TUbp::TKey* startKey)
{
    // `tipo_` is 0 until SetLiquidacion has run, which keeps a read from starting without a
    // settlement.
    if (Reading() || tipo_ == 0) return;
    auto* thread = new TQhThread();
    thread->Liquidacion = lq_;
    StartThread(thread, command, startKey);
}

void TScrollQhForm::ShowRecord(int row)
{
    if (!MainRecord) return;
    QH_RECORD qh;
    std::memcpy(&qh, MainRecord, sizeof qh);
    TQPageGrid* grid = Grid();
    // These are column positions, unlike the column codes given to HideColumn, and hidden columns
    // are filled too.
    grid->SetFieldValue(0, row, qh.Fecha);
    grid->SetFieldValue(1, row, qh.Apartamento);
    grid->SetFieldValue(2, row, qh.Propietario);
    // The name comes from `cl_` and not from a lookup per row, which holds because the selection
    // is limited to one owner.
    grid->SetFieldValue(3, row, GetNombreCliente(cl_));
    grid->SetFieldValue(4, row, qh.Cargos);
    grid->SetFieldValue(5, row, qh.Ingresos);
    grid->SetFieldValue(6, row, qh.PorcentajeComision);
    grid->SetFieldValue(7, row, qh.Comision);
    grid->SetFieldValue(8, row, qh.Total);
}

void TScrollQhForm::OpenCargos()
{
    if (!MainRecord) return;
    QH_RECORD qh;
    std::memcpy(&qh, MainRecord, sizeof qh);
    auto form = CreateUnique<TScrollQcForm>(this);
    // Set before SetLiqHab, which starts the form's read; from then on the user can open a charge,
    // and that entry form is handed this settlement.
    form->Liquidacion = lq_;
    form->SetCliente(cl_);
    form->SetLiqHab(qh);
    form->OnClose = [this](TObject* sender, TCloseAction& action) { QcFormClose(sender, action); };
    EditForm = std::move(form);
}

void TScrollQhForm::GridDblClick(TObject* sender)
{
    if (Reading() || !MainRecord) return;
    OpenCargos();
    TScrollForm::GridDblClick(sender);
    // The charges form may have changed the line's amounts, so the lines are read again.
    StartReader('R', nullptr);
}

void TScrollQhForm::PopupMenuOnClick(TObject* sender)
{
    if (!FilaElegida()) return;
    TScrollForm::PopupMenuOnClick(sender);
}

void TScrollQhForm::QcFormClose(TObject* sender, TCloseAction&)
{
    auto* form = dynamic_cast<TScrollQcForm*>(sender);
    if (!form) return;
    // Taken on each close, changed or not. Both boxes need it: one shows the totals, the other
    // would otherwise go on from the old settlement.
    lq_ = form->Liquidacion;
    LqBevel->SetLiquidacion(lq_);
    LpBevel->List->Liquidacion = lq_;  // a new collection proposes the new pending amount
}

// The opposite way to QcFormClose: here the payments box has the newer settlement, and `lq_` must
// follow or the next charges form and the printout would use old figures.
void TScrollQhForm::LpBevelChange(TObject*)
{
    lq_ = LpBevel->Liquidacion();
    LqBevel->SetLiquidacion(lq_);
}

// Prints `lq_` as it stands, with the changes already taken back from charges and payments.
void TScrollQhForm::PrintButtonOnClick(TObject*) { ImprimirLiquidacion(lq_); }

/*
 * Fills and lays out a modal window listing card operations page by page. ShowDetallePayLink hands
 * the invoice to the form, which passes it to the panel; the panel keeps it, makes the columns
 * once and starts a TFjThread that is given the invoice's number and series. Records then come
 * back through ShowRecord, one grid row each. No page is read until a mode is set, so SetModo or
 * SetFaRecord has to come first.
 */
#include "frontoffice/billing/detcobroform.h"

#include <algorithm>
#include <cstring>

#include "frontoffice/billing/cobroreaders.h"
#include "frontoffice/client/records/facttarj.h"
#include "frontoffice/controls/gridcolumns.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "frontoffice/masterdata/bevels.h"

namespace {
constexpr int32_t kListKindCobrosTarjeta = 22;
constexpr int32_t kCampoFactura = 2;
}  // namespace

TDetCobroPanel::TDetCobroPanel(TComponent* owner) : TScrollPanel(owner) {}

void TDetCobroPanel::SetupComponent()
{
    TScrollPanel::SetupComponent();
    group_ = Create<TQGroupBox>(this);
    group_->SetParent(this);
    Grid()->SetParent(group_);
    Grid()->SetRowCount(15);  // a title row and 14 operations
}

void TDetCobroPanel::SetModo(char modo)
{
    if (modo_ != 0) return;  // the header box and the columns are made once
    modo_ = modo;
    if (modo_ == 'F') {
        header_ = Create<TFhBevel>(this);
        header_->SetParent(this);
    }
    Grid()->SetListKind(kListKindCobrosTarjeta);
    // In mode 'F' the rows belong to the one invoice in the header box, so its number is left out
    // as a column; ShowRecord still fills field 2 in both modes.
    if (modo_ == 'F') Grid()->HideColumn(ListKindCode(kListKindCobrosTarjeta, kCampoFactura));
    Grid()->SetupColumns();
    Grid()->RecalcSize();
    Resize();
    StartReader('S', nullptr);
}

void TDetCobroPanel::SetFaRecord(const FA_RECORD& factura)
{
    factura_ = factura;  // kept before the reader that reads it starts
    SetModo('F');
    if (header_) header_->SetFaRecord(factura_);
}

void TDetCobroPanel::StartReader(char command, const TUbp::TKey* startKey)
{
    // Without a mode the thread would not know which list to read, so nothing starts before
    // SetModo.
    if (ReaderThread() || modo_ == 0) return;  // a read is under way
    auto* thread = new TFjThread();
    thread->Modo = modo_;
    thread->Factura = factura_.Numero;
    thread->Serie = factura_.Serie;
    StartThread(thread, command, startKey);
}

void TDetCobroPanel::ShowRecord(int row)
{
    if (!MainRecord) return;
    FJ_RECORD op;
    // MainRecord is raw record bytes; copying them into a typed local avoids reading them through
    // a wrongly typed pointer.
    std::memcpy(&op, MainRecord, sizeof op);
    TQPageGrid* grid = Grid();
    grid->SetFieldValue(0, row, op.Fecha);
    grid->SetFieldValue(1, row, TimeStr(op.Hora));
    grid->SetFieldValue(2, row, GetNumeroFacturaTarjeta(op));
    grid->SetFieldValue(3, row, op.CodigoRespuesta.Text());
    grid->SetFieldValue(4, row, PayLinkResultText(op.CodigoRespuesta.Raw()));
    grid->SetFieldValue(5, row, op.Autorizacion.Text());
    grid->SetFieldValue(6, row, op.OperacionSistema.Text());
    grid->SetFieldValue(7, row, op.OperacionPayLink.Text());
    grid->SetFieldValue(8, row, ImporteOperacionTarjeta(op));
}

void TDetCobroPanel::Resize()
{
    TScrollPanel::Resize();
    // The size setters below may call Resize again, and the base class may call it before the
    // group exists; both cases stop here.
    if (resizing_ || !group_ || !Grid()) return;
    resizing_ = true;
    // Heights count upwards (the parent's y-up frame): the grid group at the bottom, the header
    // box above it, both equally wide.
    const int gap = GapWidth();
    // With a gap of 8, a 600x300 grid and a 500x80 header: width 616, group height 324, header
    // placed at height 340, and the panel ends 632 wide and 428 high.
    TQPageGrid* grid = Grid();
    grid->SetBounds(gap, gap, grid->Width(), grid->Height());
    int width = grid->Width() + 2 * gap;
    if (header_) width = std::max(width, header_->Width());
    const int groupHeight = grid->Height() + 3 * gap;  // the caption's room above the grid
    group_->SetBounds(gap, gap, width, groupHeight);
    int height = groupHeight + 2 * gap;
    if (header_) {
        header_->SetBounds(gap, height, width, header_->Height());
        height += header_->Height() + gap;
    }
    SetWidth(width + 2 * gap);
    SetHeight(height);
    resizing_ = false;
}

TDetCobroForm::TDetCobroForm(TComponent* owner) : TQForm(owner) {}

void TDetCobroForm::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Detalle operaciones PayLink");
    bar_ = Create<TExitBar>(this);
    bar_->SetParent(this);
    panel_ = Create<TDetCobroPanel>(this);
    panel_->SetParent(this);
    panel_->ExitBar = bar_;  // inactive while a page is read
}

void TDetCobroForm::SetFaRecord(const FA_RECORD& factura)
{
    panel_->SetFaRecord(factura);
    Resize();
}

void TDetCobroForm::Resize()
{
    TQForm::Resize();
    if (resizing_ || !panel_ || !bar_) return;
    resizing_ = true;
    // The bar's strip is one button high with a gap below and above; the panel starts on top of
    // it.
    const int barSpace = TExitBar::ButtonHeight() + 2 * GapWidth();
    panel_->SetBounds(0, barSpace, panel_->Width(), panel_->Height());
    SetClientWidth(panel_->Width());
    SetClientHeight(panel_->Height() + barSpace);
    bar_->Resize();
    Center();
    resizing_ = false;
}

void ShowDetallePayLink(const FA_RECORD& factura)
{
    auto form = CreateUnique<TDetCobroForm>(nullptr);
    form->SetFaRecord(factura);
    form->ShowModal();
}

/*
 * Shows the cash closings in a paged grid and the detail of one in a modal form. A reader thread
 * fills the page buffer, ShowRecord copies each row into the grid, and AfterRead or RowSelected
 * then sets selected_ and passes it on through Notify. Grid row n stands for page record n, with
 * rows counted from 1, and a Fecha of 0 in selected_ means the current cash instead of a stored
 * closing. The menu commands take the record from the grid's current row, and deleting and
 * recalculating are left to the functions that hold the cash book's lock.
 */
#include "frontoffice/billing/cierrepanel.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "frontoffice/billing/cerrarthread.h"
#include "frontoffice/billing/cierrecaja.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/records/tarjeta.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/editrows.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "frontoffice/helpers/texts.h"
#include "platform/classlib/stdctrls.h"

namespace {
constexpr int32_t kListKindCierres = 3;

// A date of 0 stands for no moment and gives an empty text, as for a closing with none before it.
std::string MomentoCierrepanel(uint16_t fecha, int32_t hora) { return fecha == 0 ? "" : ShowDate(fecha) + " " + TimeStr(hora); }
}  // namespace

void TLrThread::NewSelection(TUbp& pages)
{
    pages.SetIndex(DbCatalog().Index("LRFECHA"));
    pages.OnValidate = nullptr;
    pages.ReadFromEnd = true;
    // The range runs from a value-initialised key to one of 0xFF bytes, so neither end leaves a
    // closing out.
    TUbp::TKey to;
    to.fill(0xFF);
    pages.Select(TUbp::TKey{}, to, nullptr);
}

TCierrePanel::TCierrePanel(TComponent* owner) : TScrollPanel(owner) {}

void TCierrePanel::SetupComponent()
{
    TScrollPanel::SetupComponent();
    for (int32_t c : {kSeleccionar, kBorrar, kImprimir, kRecalcular, kExportar}) PopupMenu()->AddCommand(c);
    Grid()->SetListKind(kListKindCierres);
    Grid()->SetupColumns();
    Grid()->RecalcSize();
    Grid()->OnSelectRow = [this](TObject*, int row) { RowSelected(row); };
}

void TCierrePanel::Resize()
{
    TScrollPanel::Resize();
    if (resizing_ || !Grid()) return;
    // Setting the row count or the bounds may bring control back here; the flag makes such a
    // nested call return at once.
    resizing_ = true;
    // At least 1, so that the division below cannot be by zero.
    const int rowHeight = std::max(1, Grid()->RowHeight(0));
    // With a height of 420, a gap of 10 and rows of 20 this gives (420 - 20) / 20 = 20 rows, the
    // title row included; a row that fits only in part is dropped by the integer division.
    const int rows = (Height() - 2 * GapWidth()) / rowHeight;
    if (rows > 1 && rows != Grid()->RowCount()) {
        Grid()->SetRowCount(rows);
        Grid()->RecalcSize();
        Grid()->SetBounds(GapWidth(), GapWidth(), Grid()->Width(), Grid()->Height());
        // The page has to match the new number of rows, so the records are read again from the
        // start of a selection.
        StartReader('S', nullptr);
    }
    resizing_ = false;
}

void TCierrePanel::StartReader(char command, const TUbp::TKey* startKey)
{
    if (ReaderThread()) return;  // a read is under way
    StartThread(new TLrThread(), command, startKey);
}

void TCierrePanel::ShowRecord(int row)
{
    if (!MainRecord) return;
    LR_RECORD cierre;
    // The page buffer holds plain bytes, so the record is copied out before its fields are used.
    std::memcpy(&cierre, MainRecord, sizeof cierre);
    Grid()->SetFieldValue(0, row, cierre.Fecha);
    Grid()->SetFieldValue(1, row, TimeStr(cierre.Hora));
}

int TCierrePanel::FilledRows() const
{
    // Counts from record 1 up to the first one missing; without a page buffer the result is 0.
    int filled = 0;
    if (Pages())
        while (Pages()->GetRecord(filled + 1)) ++filled;
    return filled;
}

bool TCierrePanel::RowRecord(int row, LR_RECORD& cierre) const
{
    const uint8_t* rec = Pages() ? Pages()->GetRecord(row) : nullptr;
    if (!rec) {
        // Zeroing on a miss matters to the callers that ignore the result: they recognise an empty
        // row by its Fecha of 0.
        std::memset(&cierre, 0, sizeof cierre);
        return false;
    }
    std::memcpy(&cierre, rec, sizeof cierre);
    return true;
}

void TCierrePanel::AfterRead()
{
    // Row 0 is the title, so a grid of 20 rows shows up to 19 closings. With 12 read, record 12
    // gives the previous moment and row 13 is chosen as the current cash; with 19 read, row 19 is
    // chosen and its stored closing stays selected.
    const int lastGridRow = Grid()->RowCount() - 1;
    const int filled = FilledRows();
    (void)RowRecord(filled, selected_);
    if (filled < lastGridRow) {  // the end of the closings is in view: the current cash
        // The newest closing's moment is moved to the previous fields before its own are set to 0;
        // the other way round it would be lost. With no closings at all both moments are 0.
        selected_.FechaAnterior = selected_.Fecha;
        selected_.HoraAnterior = selected_.Hora;
        selected_.Fecha = 0;
        selected_.Hora = 0;
        if (filled + 1 <= lastGridRow) Grid()->SetRow(filled + 1);
    } else if (filled > 0) {
        Grid()->SetRow(filled);
    }
    Notify();
}

void TCierrePanel::RowSelected(int row)
{
    // While a read is under way the page buffer belongs to the reader thread; AfterRead makes the
    // selection once it is done.
    if (Reading()) return;
    (void)RowRecord(row, selected_);
    if (selected_.Fecha == 0) {  // an empty row: the current cash after the newest closing
        LR_RECORD newest{};
        (void)RowRecord(FilledRows(), newest);
        selected_.FechaAnterior = newest.Fecha;
        selected_.HoraAnterior = newest.Hora;
    }
    Notify();
}

void TCierrePanel::Notify()
{
    // The handler may not be set, and calling an empty std::function throws.
    if (OnCierreSelected) OnCierreSelected(selected_);
}

void TCierrePanel::GridDblClick(TObject*)
{
    LR_RECORD cierre;
    if (!RowRecord(Grid()->Row(), cierre)) return;
    auto form = CreateUnique<TLrForm>(nullptr);
    // SetLrRecord writes into the edits that SetupComponent makes, so the form must be set up by
    // now. It is also called before the move, because detail_ is a plain TForm pointer.
    form->SetLrRecord(cierre);
    detail_ = std::move(form);
    detail_->ShowModal();
    detail_.reset();
}

void TCierrePanel::PopupMenuOnClick(TObject* sender)
{
    const int32_t command = PopupMenu()->Command();
    // Deleting comes before the row check below because BorrarCierre checks the row itself.
    if (command == kBorrar) {
        BorrarCierre();
        return;
    }
    LR_RECORD cierre;
    if (!RowRecord(Grid()->Row(), cierre)) return;  // no closing on the row
    switch (command) {
    case kSeleccionar: GridDblClick(sender); return;
    case kImprimir:
    case kExportar:
        // Printing opens the listing on the screen, exporting writes it to a file; both list the
        // closing as definitive.
        selected_ = cierre;
        (void)ListarCierre(cierre, false, command == kImprimir);
        return;
    case kRecalcular:
        // Recalcular works on selected_, so the row's closing must be put there first.
        selected_ = cierre;
        Recalcular();
        return;
    default: TScrollPanel::PopupMenuOnClick(sender);
    }
}

void TCierrePanel::BorrarCierre()
{
    const int row = Grid()->Row();
    const int filled = FilledRows();
    if (row < 1 || row > filled) return;
    // A closing with another one below it in the list is refused here without going to the
    // database.
    if (row != filled) {
        BeepMessage(TextoCierre(kHayCierresPosteriores));
        return;
    }
    (void)RowRecord(row, selected_);
    if (!Confirm("")) return;
    // The `::` is needed because this method hides the function of the same name. That function
    // checks for later closings again under the lock, as another workstation may have closed since
    // the list was read.
    const int rc = ::BorrarCierre(selected_, DebugMode());
    if (rc == kHayCierresPosteriores || rc == kHayMovimientosActuales) BeepMessage(TextoCierre(rc));
    // Read again whatever the result: after a refusal the list may be out of date too.
    StartReader('R', nullptr);
}

void TCierrePanel::Recalcular()
{
    // A copy is passed, so selected_ keeps its old values if the recalculation fails.
    LR_RECORD cierre = selected_;
    if (RecalcularCierre(cierre) != 0) return;  // reported by the client
    selected_ = cierre;
    // Overwriting the record in the page buffer brings the list up to date without another read.
    if (Pages())
        if (uint8_t* rec = Pages()->GetRecord(Grid()->Row())) std::memcpy(rec, &cierre, sizeof cierre);
    Notify();
}

TLrForm::TLrForm(TComponent* owner) : TQForm(owner) {}

void TLrForm::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Detalle cierre de caja");
    detalles_ = Create<TQGroupBox>(this);
    detalles_->SetParent(this);
    detalles_->SetCaption("Detalles");
    // ShowRecord and Detalle reach these edits by position: 0 the closing's moment, 1 the previous
    // one, 2 the operator. A change of order here must be made there too.
    const struct {
        const char* caption;
        int width;
    } filas[] = {{"Fecha y hora cierre", 18}, {"Fecha y hora cierre anterior", 18}, {"Operador", 25}};
    for (const auto& f : filas) {
        auto* label = Create<TLabel>(detalles_);
        label->SetParent(detalles_);
        label->SetCaption(f.caption);
        auto* edit = Create<TQEdit>(detalles_);
        edit->SetParent(detalles_);
        edit->SetReadOnly(true);
        edit->SetWidth(CharWidths(f.width));
        labels_.push_back(label);
        edits_.push_back(edit);
    }
    saldos_ = Create<TQGroupBox>(this);
    saldos_->SetParent(this);
    for (const char* t : {"Forma de pago", "Inicial", "Final"}) {
        auto* label = Create<TLabel>(saldos_);
        label->SetParent(saldos_);
        label->SetCaption(t);
        titulos_.push_back(label);
    }
    auto fila = [this](int32_t codigo, const std::string& nombre) {
        Fila f{codigo, Create<TLabel>(saldos_), nullptr, nullptr};
        f.label->SetParent(saldos_);
        f.label->SetCaption(nombre);
        auto importe = [this] {
            auto* e = Create<TNEdit>(saldos_);
            e->SetParent(saldos_);
            e->SetEType('M');
            e->SetEMask("12");
            e->SetReadOnly(true);
            return e;
        };
        // Cash, code 0, is the one row with an opening balance; elsewhere `inicial` stays null,
        // and ShowRecord and Resize test for that.
        if (codigo == 0) f.inicial = importe();
        f.final = importe();
        filas_.push_back(f);
    };
    fila(0, "Efectivo");
    TSyncTable tarjetas;
    SyncCatalog().Table("TARJETA").Clone(tarjetas);
    for (bool more = tarjetas.First(); more; more = tarjetas.Next()) {
        const TC_RECORD& t = tarjetas.Rec<TC_RECORD>();
        // The card's number becomes the row's code, which ShowRecord uses as an index into the
        // balances. Numbers outside 1 to 25 therefore get no row, and 0 is already taken by cash.
        if (t.Numero >= 1 && t.Numero <= 25) fila(t.Numero, t.Nombre.Text());
    }
    exit_ = Create<TExitButton>(this);
    exit_->SetParent(this);
    exit_->XOnClick = [this](TObject*) { Close(); };
    // An earlier Resize returns without laying anything out, because exit_ is created last; this
    // call does the first layout.
    Resize();
}

void TLrForm::SetLrRecord(const LR_RECORD& cierre)
{
    cierre_ = cierre;
    ShowRecord();
}

void TLrForm::ShowRecord()
{
    edits_[0]->SetText(MomentoCierrepanel(cierre_.Fecha, cierre_.Hora));
    edits_[1]->SetText(MomentoCierrepanel(cierre_.FechaAnterior, cierre_.HoraAnterior));
    edits_[2]->SetText(GetNombreOperador(cierre_.Operador));
    for (const Fila& f : filas_) {
        // Copies: the packed record's balances are not aligned for a reference.
        if (f.inicial) f.inicial->SetValue(int32_t{cierre_.SaldoInicial[f.codigo]});
        f.final->SetValue(int32_t{cierre_.SaldoFinal[f.codigo]});
    }
}

// `at` throws std::out_of_range for a bad n; a negative one turns into a huge index and throws as
// well.
std::string TLrForm::Detalle(int n) const { return edits_.at(static_cast<std::size_t>(n))->Text(); }

void TLrForm::Resize()
{
    TQForm::Resize();
    if (resizing_ || !exit_) return;
    resizing_ = true;
    // Heights count upwards (the parent's y-up frame): the exit button at the bottom, the
    // balances above it, the details on top; labels as wide as the widest of their group.
    const int gap = GapWidth();
    const int row = EditHeight() + gap;
    auto widest = [](const std::vector<TLabel*>& labels) {
        int w = 0;
        for (TLabel* l : labels) w = std::max(w, TextWidth(l->Caption()));
        return w;
    };
    const int labelWidth = widest(labels_);
    int editWidth = 0;
    for (TQEdit* e : edits_) editWidth = std::max(editWidth, e->Width());
    const int detallesWidth = labelWidth + editWidth + 3 * gap;
    for (std::size_t i = 0; i < edits_.size(); ++i) {
        // The index is reversed because y grows upwards: with three edits the first lies at gap +
        // 2 * row, on top, and the last at gap.
        const int y = gap + static_cast<int>(edits_.size() - 1 - i) * row;
        labels_[i]->SetBounds(gap, y, labelWidth, EditHeight());
        edits_[i]->SetBounds(labelWidth + 2 * gap, y, edits_[i]->Width(), EditHeight());
    }
    const int detallesHeight = static_cast<int>(edits_.size()) * row + 3 * gap;

    // The title "Forma de pago" shares the column with the names, so it counts for the width too.
    std::vector<TLabel*> nombres{titulos_[0]};
    for (const Fila& f : filas_) nombres.push_back(f.label);
    const int nombreWidth = widest(nombres);
    const int importeWidth = CharWidths(13);
    const int lineas = static_cast<int>(filas_.size()) + 1;
    for (std::size_t i = 0; i < filas_.size(); ++i) {
        const int y = gap + static_cast<int>(filas_.size() - 1 - i) * row;
        filas_[i].label->SetBounds(gap, y, nombreWidth, EditHeight());
        if (filas_[i].inicial) filas_[i].inicial->SetBounds(nombreWidth + 2 * gap, y, importeWidth, EditHeight());
        filas_[i].final->SetBounds(nombreWidth + importeWidth + 3 * gap, y, importeWidth, EditHeight());
    }
    // One row above the first payment row, which is why `lineas` is one more than the number of
    // rows.
    const int tituloY = gap + static_cast<int>(filas_.size()) * row;
    titulos_[0]->SetBounds(gap, tituloY, nombreWidth, EditHeight());
    titulos_[1]->SetBounds(nombreWidth + 2 * gap, tituloY, importeWidth, EditHeight());
    titulos_[2]->SetBounds(nombreWidth + importeWidth + 3 * gap, tituloY, importeWidth, EditHeight());
    for (std::size_t i = 1; i < titulos_.size(); ++i) titulos_[i]->SetAlignment(TAlignment::Center);
    const int saldosWidth = nombreWidth + 2 * importeWidth + 4 * gap;
    const int saldosHeight = lineas * row + 3 * gap;

    // Both boxes get the wider one's width so that their edges line up.
    const int width = std::max(detallesWidth, saldosWidth);
    const int barHeight = TExitBar::ButtonHeight() + 2 * gap;
    exit_->SetBounds(gap, gap, std::min(width, CharWidths(12)), TExitBar::ButtonHeight());
    saldos_->SetBounds(gap, barHeight, width, saldosHeight);
    detalles_->SetBounds(gap, barHeight + saldosHeight + gap, width, detallesHeight);
    SetClientWidth(width + 2 * gap);
    // The two gaps are the one between the boxes and the one above the details; those around the
    // button are already in barHeight.
    SetClientHeight(barHeight + saldosHeight + detallesHeight + 2 * gap);
    resizing_ = false;
}

/*
 * Lists the price periods of one owner in a grid and shows the selected period's prices and
 * remarks in a notebook below. SetAgRecord or SetTtRecord fixes the owner, builds the pages and
 * starts a reader thread; after reading, and whenever a row is chosen, RowSelected points the
 * editors at the period. Typing marks prices or remarks as changed, and AcceptEdit saves the two
 * separately while CancelEdit returns to the stored state. During editing the selection, the menu
 * and the double click do nothing, so the row being edited stays the same. Header changes, new
 * periods and deletions are followed by a new reading of the list.
 */
#include "frontoffice/masterdata/prform.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/recordmerge.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/controls/upr.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/masterdata/bevels.h"
#include "frontoffice/masterdata/precios.h"
#include "frontoffice/masterdata/prlisting.h"
#include "frontoffice/masterdata/prperiodo.h"
#include "frontoffice/masterdata/rebevel.h"
#include "libraries/recordstore/resultcodes.h"
#include "platform/classlib/extctrls.h"
#include "platform/classlib/stdctrls.h"

namespace {

constexpr int32_t kListKindPrecios = 7;
constexpr int kGridRows = 16;
constexpr int32_t kSeleccionarPrform = 1, kIntroducirPrform = 2, kBorrarPrform = 3, kImprimir = 52;
constexpr uint16_t kUltimaFecha = 0x7FFF;  // above every period's end

// Price modes 1 and 3 use the single voucher editor, Editors[3]; the others use the three tariff
// editors 0 to 2.
bool Talonario(int priceMode) { return priceMode == 1 || priceMode == 3; }

// Prices may be changed only if neither end of the period is closed and the operator may write.
bool Abierto(uint16_t start, uint16_t end)
{
    return !IsPeriodoCerrado(start, false) && !IsPeriodoCerrado(end, false) && !IsSoloLectura();
}

// The period of `key`'s type, number and end date, on `ix`.
bool FindPeriod(TDbIndex& ix, const PrRecord& key)
{
    // Cleared first, so that nothing of the record read before stays in the search key.
    ix.Clear();
    ix.Rec<PrRecord>().Tipo = key.Tipo;
    ix.Rec<PrRecord>().Numero = key.Numero;
    ix.Rec<PrRecord>().Hasta = key.Hasta;
    return ix.Find();
}

}  // namespace

// Limits the pages to one owner's periods. For kind 'A' and number 12 the range runs from (A, 12,
// 0) to (A, 12, kUltimaFecha), and reading starts backward from (A, 13, 0).
void SelectPeriodos(TUbp& pages, char kind, int16_t number)
{
    pages.SetIndex(DbCatalog().Index("PRAGFE"));
    pages.ReadFromEnd = true;
    TUbp::TKey from{}, to{};
    pages.Cursor.Clear();
    pages.Cursor.Rec<PrRecord>().Tipo = kind;
    pages.Cursor.Rec<PrRecord>().Numero = number;
    // The lower key is taken before the end date is set; kind and number stay in the buffer for
    // the upper key.
    pages.Cursor.RecKey(from);
    pages.Cursor.Rec<PrRecord>().Hasta = kUltimaFecha;
    pages.Cursor.RecKey(to);
    TUbp::TKey start{};  // the first key above the range: the page ends with its last period
    pages.Cursor.Clear();
    pages.Cursor.Rec<PrRecord>().Tipo = kind;
    pages.Cursor.Rec<PrRecord>().Numero = static_cast<int16_t>(number + 1);
    pages.Cursor.RecKey(start);
    pages.Select(from, to, &start);
}

TPrForm::TPrForm(TComponent* owner) : TScrollForm(owner) {}

TPrForm::~TPrForm()
{
    // The editors are made with new in SetupComponent and those not in use have no parent, so they
    // are deleted here, before the base class is destroyed.
    for (UPr*& editor : Editors) {
        delete editor;
        editor = nullptr;
    }
}

void TPrForm::SetupComponent()
{
    TScrollForm::SetupComponent();
    SetCaption("Precios");
    Grid()->SetRowCount(kGridRows);
    Grid()->SetListKind(kListKindPrecios);
    Grid()->SetupColumns();
    Grid()->RecalcSize();
    Grid()->OnSelectRow = [this](TObject*, int) { RowSelected(); };
    for (int32_t command : {kSeleccionarPrform, kIntroducirPrform, kBorrarPrform, kImprimir}) PopupMenu()->AddCommand(command);
    Title = Create<TLabel>(this);
    Title->SetParent(this);
    Notebook = Create<TTabbedNotebook>(this);
    Notebook->SetParent(this);
    // An editor's index fixes its segment for good; SetPages later decides which of the editors
    // are on a page.
    for (size_t i = 0; i < Editors.size(); ++i) {
        Editors[i] = new UPr(this);
        Editors[i]->SetTipo(kSegmentos[i]);
        Editors[i]->OnChange = [this](TObject* sender) { FieldChange(sender); };
    }
    for (TQEdit*& line : Observaciones) {
        line = Create<TQEdit>(this);
        line->SetMaxLength(40);
        line->SetWidth(CharWidths(40));
        line->OnChange = [this](TObject* sender) { FieldChange(sender); };
    }
    ExitBar->OnAccept = [this](TObject*) { AcceptEdit(); };
    ExitBar->OnCancel = [this](TObject*) { CancelEdit(); };
}

// Mode, Ag and Numero are set first because SetPages and StartReader read them.
void TPrForm::SetAgRecord(const AG_RECORD& ag)
{
    Mode = 'A';
    Ag = ag;
    Numero = ag.Numero;
    AgBevel = Create<TAgBevel>(this);
    AgBevel->SetParent(this);
    AgBevel->SetAgRecord(ag);
    SetPages(GetPrecioModo(ag));
    StartReader('S', nullptr);
    // The hotel's own agency opens on the second page, which is the room tariff when the three
    // tariff pages are in use; other agencies open on the first.
    Notebook->SetPageIndex(IsAgenciaPropia(ag.Numero) ? 1 : 0);
    Resize();
}

void TPrForm::SetTtRecord(const TtRecord& tt)
{
    Mode = 'T';
    Tt = tt;
    Numero = static_cast<int16_t>(tt.Numero);
    TtBevel = Create<TTtBevel>(this);
    TtBevel->SetParent(this);
    TtBevel->SetTtRecord(tt);
    SetPages(0);
    while (Grid()->ShownColumns().Count() > 2) Grid()->HideColumn(Grid()->ShownColumns().Get(3));  // dates only
    // The columns were set up in SetupComponent with the full set, so they are built and measured
    // again after the hiding.
    Grid()->SetupColumns();
    Grid()->RecalcSize();
    StartReader('S', nullptr);
    Notebook->SetPageIndex(0);
    Resize();
}

void TPrForm::SetPages(int priceMode)
{
    // Outside mode 'A' the price mode is forced to 0, which gives the three tariff pages.
    PriceMode = Mode == 'A' ? priceMode : 0;
    Notebook->Clear();
    const bool talonario = Talonario(PriceMode);
    if (talonario) {
        Editors[3]->SetParent(Notebook->AddPage("Talonario|Talones por habitación - Precios de servicios"));
    } else {
        Editors[0]->SetParent(Notebook->AddPage("Tarifa por pers.|Tarifas por persona"));
        Editors[1]->SetParent(Notebook->AddPage("Tarifa por Hab.|Tarifas por habitación"));
        Editors[2]->SetParent(Notebook->AddPage("Serv. de Paso|Precios de servicios de paso"));
    }
    TControl* page = Notebook->AddPage("Observaciones|Observaciones");
    for (TQEdit* line : Observaciones) line->SetParent(page);
    for (size_t i = 0; i < Editors.size(); ++i) {
        // True for index 3 alone with vouchers, and for 0, 1 and 2 without them.
        const bool used = (i == 3) == talonario;
        Editors[i]->SetEnabled(used);
        if (!used) Editors[i]->SetParent(nullptr);  // its grid is on no page, nor over the notebook
    }
}

void TPrForm::StartReader(char command, const TUbp::TKey* startKey)
{
    // One reader at a time: a request made while another is at work is dropped, not queued.
    if (ReaderThread() || Reading()) return;
    auto* thread = new TPrThread();
    // The thread gets its own copies of kind and number, so it need not read them from the form.
    // Callers pass 'S' for the first reading and after an insertion, and 'R' to read again after a
    // change or deletion.
    thread->Mode = Mode;
    thread->Numero = Numero;
    StartThread(thread, command, startKey);
}

void TPrForm::ShowRecord(int row)
{
    if (!MainRecord) return;
    PrRecord p;
    // MainRecord is raw bytes; copying them into a typed record avoids reading through a pointer
    // of the wrong type or alignment.
    std::memcpy(&p, MainRecord, sizeof p);
    Grid()->SetFieldValue(0, row, p.Desde);
    Grid()->SetFieldValue(1, row, p.Hasta);
    // With a 'T' owner the grid shows the dates alone, so the other columns get no values.
    if (Mode == 'A') {
        Grid()->SetFieldValue(2, row, static_cast<int32_t>(p.DiasCobro));
        Grid()->SetFieldValue(3, row, static_cast<int32_t>(p.AgenciaVinculada));
        Grid()->SetFieldValue(4, row, std::string(p.IvaIncluido != 0 ? "Sí" : "No"));
    }
}

// A new reading can put another period in the selected row, so the editors are pointed at it
// again.
void TPrForm::AfterRead() { RowSelected(); }

// Returns false, with period untouched, when there are no pages yet or the row holds no record.
bool TPrForm::PeriodOfRow(int row, PrRecord& period) const
{
    const uint8_t* record = Pages() ? Pages()->GetRecord(row) : nullptr;
    if (!record) return false;
    std::memcpy(&period, record, sizeof period);
    return true;
}

// Counts the filled rows from row 1 until the first empty one, so the result is also the row of
// the last listed period. Callers ask PageFull() as well before they treat that row as the owner's
// last period.
int TPrForm::CountPeriods() const
{
    int n = 0;
    PrRecord p{};
    while (n + 1 < Grid()->RowCount() && PeriodOfRow(n + 1, p)) ++n;
    return n;
}

void TPrForm::RowSelected()
{
    if (Editing()) return;
    // Forgets the remarks read for the former row, which must not serve as the basis for saving
    // this one.
    leido_ = PrRecord{};
    PrRecord p{};
    if (!PeriodOfRow(Grid()->Row(), p)) {
        ShowPeriod(0, 0);
        return;
    }
    ShowPeriod(p.Hasta, p.Desde);
    // Setting the text raises the lines' change event; the guard keeps FieldChange from taking it
    // for typing.
    guard_ = true;
    for (size_t i = 0; i < Observaciones.size(); ++i) Observaciones[i]->SetText(p.Observaciones[i].Text());
    guard_ = false;
}

void TPrForm::ShowPeriod(uint16_t end, uint16_t start)
{
    Title->SetCaption(start != 0 ? "Desde " + ShowDate(start) + " hasta " + ShowDate(end) : "Hasta " + ShowDate(end));
    const std::string name = Mode == 'A' ? Ag.Nombre.Text() : std::string();
    for (size_t i = 0; i < Editors.size(); ++i) {
        // Editors that are on no page are left alone.
        if ((i == 3) != Talonario(PriceMode)) continue;
        UPr& editor = *Editors[i];
        // The voucher editor works for owner kind 'A' whatever the form's mode.
        editor.OwnerKind = i == 3 ? 'A' : Mode;
        editor.SetAgencia(Numero);
        editor.SetNombre(name);
        // A period's prices are found by its end date, so that is the date the editor gets.
        // Refresh comes last, once the whole key is set.
        editor.SetFecha(end);
        editor.Refresh();
    }
    SetEditable(Abierto(start, end));
}

void TPrForm::SetEditable(bool editable)
{
    const bool talonario = Talonario(PriceMode);
    for (size_t i = 0; i < Editors.size(); ++i) {
        const bool on = editable && (i == 3) == talonario;
        Editors[i]->SetEnabled(on);
        // Set together with the enabled state, so that an editor off the pages is not left
        // editable when the form is.
        Editors[i]->Editable = on;  // the editor opens a cell only when editable
    }
    for (TQEdit* line : Observaciones) line->SetReadOnly(!editable);
}

void TPrForm::FieldChange(TObject* sender)
{
    if (guard_) return;
    // Prices and remarks are saved by different routes, so each has its own flag, told apart by
    // the sender.
    if (std::find(Observaciones.begin(), Observaciones.end(), sender) != Observaciones.end()) obsChanged_ = true;
    else preciosChanged_ = true;
    SetEditing(true);
}

void TPrForm::SetEditing(bool editing)
{
    if (!guard_) ExitBar->SetEditing(editing);
}

void TPrForm::AcceptEdit()
{
    // A refusal (changed elsewhere too) keeps what was typed, still editing; Cancel reads what is stored.
    if (preciosChanged_) {
        bool guardados = true;
        // Save stands before guardados so that it runs for each editor: the other way round, a
        // first refusal would cut the expression short and skip the rest.
        for (UPr* editor : Editors) guardados = editor->Save() == 0 && guardados;  // a refusal was shown by the editor
        preciosChanged_ = !guardados;
    }
    // With flags kept apart, a second accept repeats just the part that was refused. If the prices
    // were written and the remarks were not, only the remarks are tried again.
    if (obsChanged_) obsChanged_ = SaveObservaciones() != 0;
    if (Editing()) return;
    // Everything is stored now, so the older basis is dropped and the list is read again to bring
    // the new remarks into the page's records.
    leido_ = PrRecord{};
    SetEditing(false);
    SetEditable(true);
    StartReader('R', nullptr);
}

bool TPrForm::ReadStoredPeriod(PrRecord& period) const { return LeerPeriodo(period) == 0; }

// Returns 0 when the remarks are stored or no period is selected, otherwise a code that keeps
// obsChanged_ set.
int TPrForm::SaveObservaciones()
{
    PrRecord p{};
    if (!PeriodOfRow(Grid()->Row(), p)) return 0;
    // The period as read: after a Cancel, as stored then.
    if (leido_.Tipo == p.Tipo && leido_.Numero == p.Numero && leido_.Hasta == p.Hasta) p = leido_;
    OwnCursor ix("PRAGFE");
    if (!FindPeriod(*ix, p)) {
        if (!IsNoRecord(ix->Result)) return ix->Result;                        // reported by the cursor
        ReportWriteFailure(recordstore::kChanged, DbWrite::Update, "PRAGFE");  // deleted elsewhere
        return recordstore::kChanged;
    }
    // The lines the user changed go onto the period as stored now (its prices may have just
    // been saved), not over a line another workstation changed since the period was read.
    PrRecord edited = p;
    std::array<TRecordField, 3> lines{};
    for (size_t i = 0; i < Observaciones.size(); ++i) {
        edited.Observaciones[i].SetTextCut(Observaciones[i]->Text());
        // The lines lie one after another in the record, so the third begins two line sizes after
        // the first.
        lines[i] = {offsetof(PrRecord, Observaciones) + i * sizeof p.Observaciones[i], sizeof p.Observaciones[i]};
    }
    // A line read as "a" and typed as "b" is stored if it is still "a" in the table; if someone
    // made it "c" meanwhile, the save is refused and nothing is written.
    if (!MergeEdits(p, edited, ix->Rec<PrRecord>(), lines)) {
        ReportWriteFailure(recordstore::kChanged, DbWrite::Update, "PRAGFE", ix->Buffer());
        return recordstore::kChanged;
    }
    // A failed update with Result 0 is turned into kChanged, so the caller cannot take it for
    // success.
    if (!ix->Update()) return ix->Result != 0 ? ix->Result : recordstore::kChanged;  // reported by the cursor
    return 0;
}

void TPrForm::CancelEdit()
{
    for (UPr* editor : Editors) editor->Cancel();
    // The period's lines as stored now, so that a save after a refused one works.
    PrRecord p{};
    const bool selected = PeriodOfRow(Grid()->Row(), p);
    // leido_ becomes the basis for the next save, because the record in the grid's page may still
    // carry the older lines. If the read fails, the page's record remains the basis.
    if (selected && ReadStoredPeriod(p)) leido_ = p;
    guard_ = true;
    for (size_t i = 0; i < Observaciones.size(); ++i)
        Observaciones[i]->SetText(selected ? p.Observaciones[i].Text() : std::string());
    guard_ = false;
    // The flags are cleared after the lines are refilled, so a later accept finds nothing left to
    // save.
    preciosChanged_ = obsChanged_ = false;
    SetEditing(false);
    SetEditable(true);
}

// The owner goes in before the period, since SetRecord uses it to fill and lay out the form. The
// editor is released when this method returns.
void TPrForm::RunEditor(const PrRecord& period, bool editable)
{
    auto editor = CreateUnique<TPrecios>(this);
    if (Mode == 'A') editor->SetAgRecord(Ag);
    else editor->SetTtRecord(Tt);
    editor->SetRecord(period);
    // For a new period the argument is not used: SetRecord has already opened the fields.
    if (period.Sello != 0) editor->SetEditable(editable);
    editor->ShowModal();
}

void TPrForm::GridDblClick(TObject*)
{
    if (Editing()) return;
    const int n = CountPeriods();
    PrRecord p{};
    if (!PeriodOfRow(Grid()->Row(), p)) return;
    // The form opens for each listed period, but as editable only for the last one and only while
    // it is open. With a full page it does not open.
    if (!PageFull()) RunEditor(p, Grid()->Row() == n && Abierto(p.Desde, p.Hasta));
    StartReader('R', nullptr);
}

void TPrForm::PopupMenuOnClick(TObject*)
{
    if (Editing()) return;
    const int n = CountPeriods();
    const bool full = PageFull();
    switch (PopupMenu()->Command()) {
    case kSeleccionarPrform: RowSelected(); return;
    case kIntroducirPrform: {
        PrRecord last{};
        uint16_t start = 0;
        // The new period follows the last one without a gap; with no period listed start stays 0
        // and the next test replaces it.
        if (!full && n > 0 && PeriodOfRow(n, last)) start = NextDate(last.Hasta);
        const uint16_t closed = GetUltimoDiaCerrado();
        // With day 110 closed, a last period ending on 100 gives a start of 111, and one ending on
        // 130 gives 131.
        if (start <= closed) start = NextDate(closed);
        // The zero fill leaves Sello at 0, by which the editor knows the period is new.
        PrRecord fresh{};
        fresh.Estado = ' ';
        fresh.Tipo = Mode;
        fresh.Numero = Numero;
        fresh.Desde = start;
        RunEditor(fresh, true);
        StartReader('S', nullptr);
        return;
    }
    case kBorrarPrform: {
        PrRecord p{};
        // Deleting is limited to the last listed period, so no hole opens between two others, and
        // only while its start day is not closed.
        if (full || n == 0 || Grid()->Row() != n || !PeriodOfRow(n, p) || IsPeriodoCerrado(p.Desde, false)) return;
        if (!Confirm("")) return;
        (void)BorrarPeriodo(p);  // a failure is reported by the database client; nothing deleted
        StartReader('R', nullptr);
        return;
    }
    case kImprimir: {
        PrRecord p{};
        if (PeriodOfRow(Grid()->Row(), p)) (void)StartPreciosList(p);  // unregistered: a DebugLog line
        return;
    }
    default: return;
    }
}

void TPrForm::Resize()
{
    TScrollForm::Resize();
    // Unlike the re-entry flags of the other forms, laidOut_ stays set: the layout is made once,
    // as soon as the notebook and one of the two bevels exist. That test also makes identity below
    // non-null.
    if (laidOut_ || !Notebook || !(AgBevel || TtBevel)) return;
    laidOut_ = true;
    const int gap = GapWidth();
    const int bar = TExitBar::ButtonHeight() + 2 * gap;
    int editorWidth = CharWidths(44), editorHeight = CharHeights(6);
    // The notebook takes the size of the largest editor, so changing pages or row does not resize
    // the form.
    for (UPr* editor : Editors) {
        editorWidth = std::max(editorWidth, editor->GetWidth());
        editorHeight = std::max(editorHeight, editor->GetHeight());
    }
    Notebook->SetBounds(gap, bar, editorWidth + 2 * gap, editorHeight + CharHeights(2) + 2 * gap);
    for (size_t i = 0; i < Observaciones.size(); ++i)
        Observaciones[i]->SetBounds(gap, gap + static_cast<int>(2 - i) * (CharHeights(1) + gap), CharWidths(40),
                                    Observaciones[i]->Height());
    Title->SetLeft(gap);
    Title->SetBottom(TopPlusGap(*Notebook));
    Grid()->SetLeft(gap);
    Grid()->SetBottom(TopPlusGap(*Title));
    TControl* identity = AgBevel ? static_cast<TControl*>(AgBevel) : static_cast<TControl*>(TtBevel);
    // The widest of the three sets the common width, and the identity is stretched to it.
    const int width = std::max({Grid()->Width(), Notebook->Width(), identity->Width()});
    identity->SetWidth(width);
    identity->SetLeft(gap);
    identity->SetBottom(TopPlusGap(*Grid()));
    SetClientWidth(width + 2 * gap);
    SetClientHeight(identity->Top() + gap);
    ExitBar->Resize();
    Center();
}

// TCePanel, the concept accounts of CONTA.
#include "frontoffice/accounting/windows/cepanel.h"

#include <algorithm>
#include <cstring>

#include "frontoffice/accounting/gruposconta.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/records/ccont.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/controls/codefield.h"
#include "frontoffice/controls/codetablepanel.h"
#include "frontoffice/controls/modbevel.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/messagetexts.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/foundation/windows/tablewatch.h"
#include "frontoffice/helpers/options.h"
#include "platform/classlib/stdctrls.h"

namespace {

// Maintains the ledger accounts of a group's concepts, where a group is one CONTA record with a
// fixed array of places. GroupChange reads, adjusts or creates that record in Copia, and FillGrid
// shows one page of it, with FirstShown and rowMap_ tying grid rows to places. RowClick copies a
// place into the edit rows; AcceptClick puts them back into Copia and writes the whole record. The
// grid is disabled while editing, so the current row stays the one being edited. Fields set by
// code are kept from counting as edits by filling_.
constexpr int32_t kListaCuentas = 12;  // list kind: "Concepto", "Cuenta contable"
constexpr int kPlazas = static_cast<int>(std::size(CO_RECORD{}.Plazas));
// The highest usable index of rowMap_, which has 21 entries because grid row 0 is the heading.
// Raising it means enlarging that array too.
constexpr int kFilasMapa = 20;  // no group has more codes

TSyncTable& Conta() { return SyncCatalog().Table("CONTA"); }

}  // namespace

TCePanel::TCePanel(TComponent* owner) : TQPanel(owner) {}

// Defined here, where TTableWatch is a complete type: the header only declares that class, and the
// unique_ptr needs its full definition to delete it.
TCePanel::~TCePanel() = default;

// Ends by filling the grid while Copia is still empty, which just clears it; the first group is
// chosen later, by Resize. The CCONT watch comes last because its callback needs the grid.
void TCePanel::SetupComponent()
{
    TQPanel::SetupComponent();
    const int gap = GapWidth();
    GroupBox = Create<TQComboBox>(this);
    GroupBox->SetParent(this);
    GroupBox->SetLeft(gap);
    GroupBox->SetWidth(CharWidths(25));
    // Without OptSalones the last group is left out. As it is the last, the others keep their
    // numbers, which Grupo derives from the item index.
    const int32_t grupos = OptSalones() ? kGruposConta : kGruposConta - 1;
    for (int32_t g = 1; g <= grupos; ++g) GroupBox->Items().Add(NombreGrupoConta(g));
    GroupBox->OnItemSelect = [this](TObject* sender, int) { GroupChange(sender); };

    Grid = Create<TQPageGrid>(this);
    Grid->SetParent(this);
    Grid->SetLeft(gap);
    Grid->SetBottom(gap);
    Grid->SetListKind(kListaCuentas);
    Grid->SetupColumns();
    Grid->OnButtonClick = [this](TObject*, int button) { PageButtonClick(button == 1); };
    Grid->OnSelectRow = [this](TObject*, int row) { RowClick(row); };

    EditPanel = Create<TModBevel>(this);
    EditPanel->SetParent(this);
    EditPanel->SetBottom(gap);
    // Rows 2 and 3 share a caption because they stand for the same thing to the user; ShowOwnText
    // shows one or the other.
    captions_ = {"Concepto", "Cuenta contable", "Cuenta contable"};
    kinds_ = {2, 9, 2};
    lengths_ = {25, 0, 10};
    fields_ = {nullptr, nullptr, nullptr};
    EditPanel->CaptionArray = captions_;
    EditPanel->Kinds = kinds_;
    EditPanel->MaxLengths = lengths_;
    EditPanel->Fields = fields_;
    EditPanel->CreateFields(3);
    ConceptoEdit = dynamic_cast<TQEdit*>(fields_[0]);
    CuentaBox = fields_[1];
    PropiaEdit = dynamic_cast<TQEdit*>(fields_[2]);
    if (ConceptoEdit) ConceptoEdit->SetReadOnly(true);
    EditPanel->OnAccept = [this](TObject* sender) { AcceptClick(sender); };
    EditPanel->OnCancel = [this](TObject* sender) { CancelClick(sender); };
    EditPanel->OnChange = [this](TObject* sender) { FieldChanged(sender); };
    FillGrid();
    cuentas_ = std::make_unique<TTableWatch>([this] { FillGrid(); });
    cuentas_->Follow(SyncCatalog().Table("CCONT"));
}

// Group numbers count from 1 and item indexes from 0, so index 2 is group 3. Gives 0 with nothing
// selected or before the box exists.
int32_t TCePanel::Grupo() const { return GroupBox && GroupBox->ItemIndex() >= 0 ? GroupBox->ItemIndex() + 1 : 0; }

void TCePanel::Resize()
{
    if (!Grid || !EditPanel || !GroupBox) return TQPanel::Resize();
    const int gap = GapWidth();
    AlignTop(*GroupBox);
    // At least 1, as it is the divisor below. With 484 units of room and rows of 20 the grid gets
    // 24 rows, heading included; it never gets fewer than 2, so one data row remains.
    const int rowHeight = std::max(1, Grid->RowHeight(0));
    const int room = std::max(0, GroupBox->Bottom() - 2 * gap);  // below the group box
    Grid->SetRowCount(std::max(2, room / rowHeight));
    EditPanel->SetBounds(RightPlusGap(*Grid), Grid->Bottom(), EditPanel->Width(), Grid->Height());
    ::FitWidth(*EditPanel);
    TQPanel::Resize();
    // A layout pass while the user edits a place keeps the group and what was typed.
    if (editing_ || GroupBox->Items().Count() == 0) return;
    // Holds back the select event, so that GroupChange runs once, by the explicit call below.
    // Outside editing a layout pass thus goes back to the first group and reads its record again.
    filling_ = true;
    GroupBox->SetItemIndex(0);
    filling_ = false;
    GroupChange(this);
}

void TCePanel::ShowOwnText(bool own)
{
    EditPanel->SetLabelVisible(2, !own);
    if (CuentaBox) CuentaBox->SetVisible(!own);
    EditPanel->SetLabelVisible(3, own);
    if (PropiaEdit) PropiaEdit->SetVisible(own);
    // Moves row 3 to the height of row 2, so the account field stays in the same place whichever
    // of the two is visible.
    if (own && PropiaEdit && CuentaBox && EditPanel->Label(2)) {
        EditPanel->SetLabelBottom(3, EditPanel->Label(2)->Bottom());
        PropiaEdit->SetBottom(CuentaBox->Bottom());
    }
}

// Has effects beyond display: it may update the group's record, or add one when none is stored.
// The result goes to result_ and is 0 when no write was needed.
void TCePanel::GroupChange(TObject*)
{
    if (filling_) return;
    const int32_t grupo = Grupo();
    if (grupo == 0) return;
    FirstShown = 0;
    ShowOwnText(grupo == kGrupoOtrasCuentas);
    result_ = 0;
    TSyncTable stored;
    Conta().Clone(stored);
    TSyncTable& table = Conta();
    if (stored.Find(grupo)) {
        Copia = stored.Rec<CO_RECORD>();
        if (AjustarGrupoConta(Copia, grupo)) {
            // Over the record as read: a change stored meanwhile elsewhere is not written over.
            table.Rec<CO_RECORD>() = Copia;
            result_ = table.Update();
            // The write may change the stamp, so the record is read back; an accept over the old
            // copy would otherwise be refused. After a refused update this also replaces the
            // adjusted copy by what is stored.
            ReadStored();
        }
    } else {
        Copia = NuevoGrupoConta(grupo);
        table.Rec<CO_RECORD>() = Copia;
        result_ = table.Add();
        ReadStored();
    }
    FillGrid();
    filling_ = true;
    if (ConceptoEdit) ConceptoEdit->SetText("");
    if (auto* box = dynamic_cast<TCodeField*>(CuentaBox)) box->SetCode(0);
    filling_ = false;
}

// Waits first, so that the clone includes this workstation's own write. The record is looked up by
// Copia.Numero, and Copia stays as it is when none is found.
void TCePanel::ReadStored()
{
    SyncCatalog().WaitForNotices();
    TSyncTable stored;
    Conta().Clone(stored);
    if (stored.Find(Copia.Numero)) Copia = stored.Rec<CO_RECORD>();
}

void TCePanel::FillGrid()
{
    if (!Grid) return;
    Grid->BeginUpdate();
    // Rows that are not filled below must map to code 0, or PlaceOfRow would find a place from the
    // page shown before.
    std::fill(std::begin(rowMap_), std::end(rowMap_), 0);
    TSyncTable cuentas;
    SyncCatalog().Table("CCONT").Clone(cuentas);
    int k = 1;
    // Row 0 is the heading, so row k shows place FirstShown + k - 1: with FirstShown at 10, row 1
    // shows place 10 and row 5 place 14. The first place with code 0 ends the list.
    for (; k < Grid->RowCount() && k <= kFilasMapa && FirstShown + k - 1 < kPlazas; ++k) {
        const CoPlaza& plaza = Copia.Plazas[FirstShown + k - 1];
        if (plaza.Codigo == 0) break;
        std::string cuenta;
        // A code that uses CCONT shows the account's description, left blank for account 0 or one
        // not found; other codes show their own text.
        if (!UsaCuentaCcont(plaza.Codigo)) cuenta = plaza.CuentaPropia.Text();
        else if (plaza.Cuenta != 0 && cuentas.Find(plaza.Cuenta)) cuenta = cuentas.Rec<CC_RECORD>().Descripcion.Text();
        Grid->SetFieldValue(0, k, NombreCodigoConta(plaza.Codigo));
        Grid->SetFieldValue(1, k, cuenta);
        rowMap_[k] = plaza.Codigo;
    }
    // Clears what a longer page left below the last row filled.
    Grid->ClearFrom(k);
    Grid->EndUpdate();
}

// Moves by the number of data rows. The page size can change during editing, so FirstShown need
// not be a multiple of it: going up from 5 with a page of 10 stops at 0.
void TCePanel::PageButtonClick(bool down)
{
    const int32_t page = Grid->RowCount() - 1;
    if (page <= 0) return;
    if (!down) {
        if (FirstShown <= 0) return;
        FirstShown = std::max(0, FirstShown - page);
    } else {
        if (FirstShown + page >= kPlazas) return;
        FirstShown += page;
    }
    FillGrid();
}

// Searches by the code shown and not by position, so the row still leads to its own concept if
// Copia was read again and the places were reordered.
int TCePanel::PlaceOfRow(int row) const
{
    if (row <= 0 || row > kFilasMapa || rowMap_[row] == 0) return -1;
    for (int i = 0; i < kPlazas; ++i)
        if (Copia.Plazas[i].Codigo == rowMap_[row]) return i;
    return -1;
}

void TCePanel::RowClick(int row)
{
    if (row >= Grid->RowCount()) return;
    const int place = PlaceOfRow(row);
    if (place < 0) return;
    const CoPlaza& plaza = Copia.Plazas[place];
    auto* box = dynamic_cast<TCodeField*>(CuentaBox);
    filling_ = true;
    if (ConceptoEdit) ConceptoEdit->SetText(NombreCodigoConta(plaza.Codigo));
    if (UsaCuentaCcont(plaza.Codigo)) {
        if (box) box->SetCode(plaza.Cuenta);
        // An earlier row of the same group may have put the own text in this place, so the account
        // box is brought back.
        if (plaza.Codigo >= 200) ShowOwnText(false);
    } else {
        if (PropiaEdit) PropiaEdit->SetText(plaza.CuentaPropia.Text());
        ShowOwnText(true);
    }
    filling_ = false;
}

// Works on the grid's current row. With none, nothing is written and editing just ends.
void TCePanel::AcceptClick(TObject*)
{
    result_ = 0;
    const int row = Grid->Row();
    const int place = row > 0 && row < Grid->RowCount() ? PlaceOfRow(row) : -1;
    if (place >= 0) {
        CoPlaza& plaza = Copia.Plazas[place];
        if (UsaCuentaCcont(plaza.Codigo)) {
            if (auto* box = dynamic_cast<TCodeField*>(CuentaBox)) plaza.Cuenta = box->GetCode();
        } else if (PropiaEdit) {
            // A refusal keeps what was typed, still editing.
            if (const std::string error = SoloCifrasError("Cuenta contable", PropiaEdit->Text()); !error.empty()) {
                result_ = kSoloCifras;
                BeepMessage(error);
                if (PropiaEdit->CanFocus()) PropiaEdit->SetFocus();
                return;
            }
            plaza.CuentaPropia.SetTextCut(PropiaEdit->Text());
        }
        // Over the record as read: a refusal, one changed meanwhile elsewhere too, keeps what was
        // typed, still editing ("Cancelar" reads the stored one).
        TSyncTable& table = Conta();
        table.Rec<CO_RECORD>() = Copia;
        const TServerCutWatch corte;
        result_ = table.Update();
        const TSaveFailure fin = SaveFailureOf(result_, corte);
        if (result_ != 0 && fin != TSaveFailure::OutcomeUnknown) {
            if (!table.FailureReported()) ReportWriteFailure(result_, DbWrite::Update, "CONTA");
            return;
        }
        // Also runs when the outcome is not known, so that the grid shows what CONTA holds and not
        // what was typed.
        ReadStored();
        if (result_ != 0 && fin == TSaveFailure::OutcomeUnknown) ShowWarning(kGrabacionIncierta);
    }
    FillGrid();
    SetEditing(false);
}

void TCePanel::CancelClick(TObject*)
{
    ReadStored();  // as stored now: a refused save's values go
    FillGrid();
    SetEditing(false);
}

void TCePanel::FieldChanged(TObject*)
{
    if (!filling_) SetEditing(true);
}

void TCePanel::SetEditing(bool editing)
{
    if (filling_) return;
    editing_ = editing;
    // Choosing another row or page would replace what was typed, and AcceptClick would write to
    // the wrong place.
    Grid->SetEnabled(!editing);
    EditPanel->ShowButtons(editing);
}

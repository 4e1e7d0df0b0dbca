/*
 * Lists collections page by page and lets the operator search, assign, add, change and delete
 * them. TTalPanel starts a reader thread for its mode and shows the records it brings; each
 * command copies the chosen row into talon_, works on it through a modal form or the writer, and
 * then refreshes the row or reads the page again. TTalForm frames that panel and, where the card
 * terminal is configured, a second panel of card operations that takes its place. The form must be
 * given a mode, an agency or a bank after SetupComponent: the first such call builds the columns
 * and starts the first read.
 */
#include "frontoffice/billing/talform.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "frontoffice/billing/cobroreaders.h"
#include "frontoffice/billing/detcobroform.h"
#include "frontoffice/billing/newtalonform.h"
#include "frontoffice/billing/paform.h"
#include "frontoffice/billing/talonwriter.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/sociedad.h"
#include "frontoffice/controls/gridcolumns.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/editrows.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "frontoffice/helpers/colours.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/masterdata/bevels.h"
#include "frontoffice/masterdata/rebevel.h"

namespace {

constexpr int32_t kListKindTalones = 9;
constexpr int32_t kCampoNumeroAgencia = 1, kCampoAgencia = 2, kCampoSociedad = 3;
constexpr int32_t kRolTalonPendiente = 53;  // "Talon pendiente de adjudicar"
constexpr int32_t kModoPayLink = 2;         // the card terminal of the general data

// Looks up a code in a master table and returns the text that the given function takes from its
// record, or an empty string when the code is not found, so the cell stays blank.
template <typename R> std::string Nombre(const char* tabla, int32_t codigo, std::string (*texto)(const R&))
{
    OwnTable t(tabla);
    return t->Find(codigo) ? texto(t->Rec<R>()) : std::string();
}

// True only when general data record 1 exists and names this intermediary; a failed read counts as
// no terminal.
bool ConPayLink()
{
    OwnTable t("GENDAT");
    return t->Find(1) && t->Rec<GD_RECORD>().Intermediario == kModoPayLink;
}

}  // namespace

// ---- TTalPanel ----

TTalPanel::TTalPanel(TComponent* owner) : TScrollPanel(owner) {}

// Makes only what does not depend on the mode. The boxes, menu commands and columns wait for
// SetModo.
void TTalPanel::SetupComponent()
{
    TScrollPanel::SetupComponent();
    Grid()->SetRowCount(kFilas);
    SearchButton = Create<TQButton>(this);
    SearchButton->SetParent(this);
    SearchButton->SetCaption("Buscar");
    SearchButton->OnClick = [this](TObject* sender) { SearchButtonOnClick(sender); };
    FechaEdit = Create<TDEdit>(this);
    FechaEdit->SetParent(this);
    FechaEdit->SetDate(BusinessDate());
    FechaEdit->OnScan = [this](TObject* sender, int& key) { EnterKey(sender, key); };
}

// The agency is stored before SetModo because SetModo starts the first read, which takes its
// number from agencia_. The box is filled afterwards because SetModo creates it.
void TTalPanel::SetAgRecord(const AG_RECORD& agencia)
{
    agencia_ = agencia;
    SetModo('A');
    if (AgBox) AgBox->SetAgRecord(agencia_);
    Resize();
}

// Same order as SetAgRecord: the bank has to be in place before the read that SetModo starts.
void TTalPanel::SetBaRecord(const BaRecord& banco)
{
    banco_ = banco;
    SetModo('B');
    if (BaBox) BaBox->SetBaRecord(banco_);
    Resize();
}

// The first mode holds for the life of the panel, and a later call neither rebuilds nor reads.
// Modes other than 'A' and 'B' get no box and list without an agency or bank filter.
void TTalPanel::SetModo(char modo)
{
    if (modo_ != 0) return;  // the boxes, commands and columns are made once
    modo_ = modo;
    if (modo_ == 'A') {
        AgBox = Create<TAgBevel>(this);
        AgBox->SetParent(this);
    } else if (modo_ == 'B') {
        BaBox = Create<TBaBevel>(this);
        BaBox->SetParent(this);
    }
    for (int32_t c : {kSeleccionar, kModificar, kIntroducir, kBorrar}) PopupMenu()->AddCommand(c);
    TQPageGrid* grid = Grid();
    grid->SetListKind(kListKindTalones);
    if (modo_ == 'A') {
        // In agency mode every row belongs to the agency shown in the box, so its number and name
        // would only repeat.
        grid->HideColumn(ListKindCode(kListKindTalones, kCampoNumeroAgencia));
        grid->HideColumn(ListKindCode(kListKindTalones, kCampoAgencia));
    }
    if (!OptMultiplesSociedades()) grid->HideColumn(ListKindCode(kListKindTalones, kCampoSociedad));
    // The columns must be hidden before this call, which builds the grid from those that are left.
    grid->SetupColumns();
    grid->RecalcSize();
    Resize();
    StartReader('S', nullptr);
}

// Everything the reader needs is copied into the thread object before it starts, so it does not
// look at the panel's fields. A request made while another reader runs is dropped, not queued.
void TTalPanel::StartReader(char command, const TUbp::TKey* startKey)
{
    if (ReaderThread() || modo_ == 0) return;  // one reader at a time
    auto* thread = new TTaThread();
    thread->Modo = modo_;
    thread->Agencia = modo_ == 'A' ? agencia_.Numero : int16_t{0};
    thread->Banco = modo_ == 'B' ? banco_.Numero : 0;
    thread->Debug = DebugMode();  // read here, on the main thread
    StartThread(thread, command, startKey);
}

// Fills one grid row from the record MainRecord points to. The agency, company and bank names are
// looked up for every row, because the collection holds only their codes.
void TTalPanel::ShowRecord(int row)
{
    if (!MainRecord) return;
    TA_RECORD ta;
    // MainRecord is raw page memory; copying it gives a proper TA_RECORD to read from.
    std::memcpy(&ta, MainRecord, sizeof ta);
    TQPageGrid* grid = Grid();
    grid->SetFieldValue(0, row, ta.Fecha);
    grid->SetFieldValue(1, row, ta.Agencia);
    grid->SetFieldValue(2, row, Nombre<AT_RECORD>("AGTABLA", ta.Agencia, [](const AT_RECORD& r) { return r.Nombre.Text(); }));
    grid->SetFieldValue(3, row, Nombre<SO_RECORD>("SOCIEDAD", ta.Sociedad, [](const SO_RECORD& r) { return r.Nombre.Text(); }));
    grid->SetFieldValue(4, row, ta.Importe);
    // The part not yet assigned, widened first so the subtraction cannot overflow 32 bits: Importe
    // 10000 with Asignado 4000 shows 6000.
    grid->SetFieldValue(5, row, int64_t{ta.Importe} - ta.Asignado);
    grid->SetFieldValue(6, row, ta.FechaTraspaso);
    grid->SetFieldValue(7, row, ta.Vencimiento);
    grid->SetFieldValue(8, row, Nombre<BaRecord>("BANCOS", ta.Banco, [](const BaRecord& r) { return r.Banco.Text(); }));
    grid->SetFieldValue(9, row, ta.Identificacion.Text());
    // Any difference marks the row, also an assigned amount above the collection's.
    const bool pendiente = ta.Importe != ta.Asignado;
    grid->SetRowColor(row, pendiente ? static_cast<TColor>(GetColorRol(kRolTalonPendiente)) : 0);
}

// Takes a copy of the chosen row, which stays valid when a later read replaces the page. On false
// talon_ keeps its former value, so callers must stop.
bool TTalPanel::TakeCurrent()
{
    if (!FilaElegida()) return false;
    std::memcpy(&talon_, MainRecord, sizeof talon_);
    return true;
}

void TTalPanel::GridDblClick(TObject*)
{
    // Ignored during a read, when the page under the cursor may be about to change.
    if (Reading() || !TakeCurrent()) return;
    MostrarPagos(talon_, true);
}

// Shows the assignments of a collection and takes back the record as the form leaves it. enFila
// tells whether the collection is the grid's current row; a newly made one is not, and writing it
// there would overwrite another collection's row.
void TTalPanel::MostrarPagos(const TA_RECORD& talon, bool enFila)
{
    auto form = CreateUnique<TPaForm>(nullptr);
    form->SetTaRecord(talon);
    form->ShowModal();
    talon_ = form->TaRecord();
    form.reset();
    // The row shows the collection's new assigned amount at once.
    if (enFila && MainRecord && Pages()) {
        // The page memory itself is changed, since FillGrid draws from it and no new read is made.
        std::memcpy(MainRecord, &talon_, sizeof talon_);
        FillGrid();
    }
    if (CanFocus()) SetFocus();
}

void TTalPanel::PopupMenuOnClick(TObject* sender)
{
    switch (PopupMenu()->Command()) {
    case kSeleccionar: GridDblClick(sender); return;
    case kIntroducir: Introducir(); return;
    case kModificar: Modificar(); return;
    case kBorrar: Borrar(); return;
    // Commands this panel did not add are left to the base class.
    default: TScrollPanel::PopupMenuOnClick(sender);
    }
}

// Offers the agency of the panel only in mode 'A'; otherwise the form starts with an empty agency
// record. A Numero of 0 afterwards means that nothing was stored, and the assignment window is
// skipped.
void TTalPanel::Introducir()
{
    auto form = CreateUnique<TNewTalonForm>(nullptr);
    form->SetAgRecord(modo_ == 'A' ? agencia_ : AG_RECORD{});
    form->ShowModal();
    talon_ = form->TaRecord();
    form.reset();
    if (talon_.Numero != 0) MostrarPagos(talon_, false);  // stored: assign it at once
    // Read again in either case, since a new collection may belong on the page shown.
    StartReader('R', nullptr);
    if (CanFocus()) SetFocus();
}

// Works on a copy of the row and rereads the page afterwards, whether or not the form changed
// anything. The panel is disabled while the form is open.
void TTalPanel::Modificar()
{
    if (!TakeCurrent()) return;
    auto form = CreateUnique<TNewTalonForm>(nullptr);
    form->SetAgRecord(agencia_);
    form->SetTaRecord(talon_);
    SetEnabled(false);
    form->ShowModal();
    talon_ = form->TaRecord();
    form.reset();
    StartReader('R', nullptr);
    SetEnabled(true);
    if (CanFocus()) SetFocus();
}

// Refuses a collection with assigned amounts, because its invoices count on it; the assignments
// have to be removed first. One already transferred to accounting can go, but the question then
// says so.
void TTalPanel::Borrar()
{
    if (!TakeCurrent()) return;
    if (talon_.Asignado != 0) {
        DbReport(DbReportKind::Message, "Talon ya adjudicado a facturas");
        return;
    }
    if (!Confirm(talon_.FechaTraspaso != 0 ? "Talon ya contabilizado" : "")) return;
    // The writer checks the stored collection again and takes its open cash movement along; a
    // collection deleted meanwhile at another workstation deletes nothing.
    if (BorrarTalon(talon_.Fecha, talon_.Numero) == 0) StartReader('R', nullptr);
}

// Jumps to the date typed in. The start key combines the mode, its agency or bank number and that
// date, so the search stays inside the list being shown. An invalid date stops here.
void TTalPanel::SearchButtonOnClick(TObject*)
{
    if (Reading() || modo_ == 0 || !FechaEdit->Validate()) return;
    const TUbp::TKey key = TalonStartKey(modo_, agencia_.Numero, banco_.Numero, FechaEdit->Date());
    StartReader('U', &key);
}

void TTalPanel::Resize()
{
    TScrollPanel::Resize();
    TQPageGrid* grid = Grid();
    // Leaves early while the grid or button does not exist yet, and when the size changes at the
    // end of this method call it again.
    if (resizing_ || !grid || !SearchButton) return;
    resizing_ = true;
    const int gap = GapWidth();
    // y-up: the search row at the bottom, the grid above it, the agency or bank box on top.
    SearchButton->SetBounds(gap, gap, CharWidths(10), EditHeight());
    FechaEdit->SetBounds(RightPlusGap(*SearchButton), gap, CharWidths(11), EditHeight());
    grid->SetBounds(gap, TopPlusGap(*SearchButton), grid->Width(), grid->Height());
    int top = grid->Top();
    // At most one of the two boxes exists, and neither in the other modes; box is then null and
    // the grid is the topmost control.
    TControl* box = AgBox ? static_cast<TControl*>(AgBox) : static_cast<TControl*>(BaBox);
    if (box) {
        box->SetBounds(gap, top + gap, std::max(box->Width(), grid->Width()), box->Height());
        top = box->Top();
    }
    // The panel takes its size from its content: with gap 8, a grid 600 wide and no wider box it
    // becomes 616.
    SetWidth(std::max(grid->Width(), box ? box->Width() : 0) + 2 * gap);
    SetHeight(top + gap);
    resizing_ = false;
}

// ---- TTalForm ----

TTalForm::TTalForm(TComponent* owner) : TQForm(owner) {}

// Creates the three groups and the collections panel, but not the card panel, which ButtonClick
// makes when it is first wanted. The exit bar comes before the panel because the panel is given a
// pointer to it.
void TTalForm::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Cobros");
    constexpr const char* kTitulos[3] = {"Opciones", "Cobros", "PayLink"};
    for (int i = 0; i < 3; ++i) {
        groups_[i] = Create<TQGroupBox>(this);
        groups_[i]->SetParent(this);
        groups_[i]->SetCaption(kTitulos[i]);
    }
    groups_[2]->SetVisible(false);
    CobrosButton = Create<TQButton>(this);
    CobrosButton->SetParent(groups_[0]);
    CobrosButton->SetCaption("Cobros");
    PayLinkButton = Create<TQButton>(this);
    PayLinkButton->SetParent(groups_[0]);
    PayLinkButton->SetCaption("PayLink");
    for (TQButton* b : {CobrosButton, PayLinkButton}) b->OnClick = [this](TObject* sender) { ButtonClick(sender); };
    bar_ = Create<TExitBar>(this);
    bar_->SetParent(this);
    panel_ = Create<TTalPanel>(this);
    panel_->SetParent(groups_[1]);
    panel_->ExitBar = bar_;  // inactive while a page is read
}

void TTalForm::SetModo(char modo)
{
    modo_ = modo;
    panel_->SetModo(modo);
    Mostrar();
}

void TTalForm::SetAgRecord(const AG_RECORD& agencia)
{
    modo_ = 'A';
    panel_->SetAgRecord(agencia);
    Mostrar();
}

void TTalForm::SetBaRecord(const BaRecord& banco)
{
    modo_ = 'B';
    panel_->SetBaRecord(banco);
    Mostrar();
}

// The choice between collections and card operations appears only in mode 'F' with a card
// terminal. modo_ must be set before this call.
void TTalForm::Mostrar()
{
    groups_[0]->SetVisible(modo_ == 'F' && ConPayLink());
    Resize();
}

// Serves both buttons and tells them apart by the sender. The card panel is created at the first
// PayLink click and kept, so going back and forth does not lose its position.
void TTalForm::ButtonClick(TObject* sender)
{
    const bool paylink = sender == PayLinkButton;
    if (paylink && !cardPanel_) {
        cardPanel_ = Create<TDetCobroPanel>(this);
        cardPanel_->SetParent(groups_[2]);
        cardPanel_->ExitBar = bar_;
        cardPanel_->SetModo('T');  // all operations, from the oldest
    }
    groups_[1]->SetVisible(!paylink);
    groups_[2]->SetVisible(paylink);
    Resize();
}

// Stacks the parts from the bottom: exit bar, then the visible list group, then the options group.
// The two list groups share the same place, as only one is visible at a time.
void TTalForm::Resize()
{
    TQForm::Resize();
    if (resizing_ || !panel_ || !bar_) return;
    resizing_ = true;
    const int gap = GapWidth();
    const int barSpace = TExitBar::ButtonHeight() + 2 * gap;
    auto encuadrar = [gap](TQGroupBox* group, TControl* content, int bottom) {
        content->SetBounds(gap, gap, content->Width(), content->Height());
        group->SetBounds(gap, bottom, content->Width() + 2 * gap, group->Height());
        group->FitHeight(content);  // with the caption's row above the content
    };
    encuadrar(groups_[1], panel_, barSpace);
    int width = groups_[1]->Width();
    int top = groups_[1]->Top();
    if (cardPanel_) {
        encuadrar(groups_[2], cardPanel_, barSpace);
        // The hidden group counts for the width, so the window does not change width when the
        // operator switches, while the height follows the visible one.
        width = std::max(width, groups_[2]->Width());
        if (groups_[2]->Visible()) top = groups_[2]->Top();
    }
    if (groups_[0]->Visible()) {
        CobrosButton->SetBounds(gap, gap, CharWidths(10), TExitBar::ButtonHeight());
        PayLinkButton->SetBounds(RightPlusGap(*CobrosButton), gap, CharWidths(10), TExitBar::ButtonHeight());
        groups_[0]->SetBounds(gap, top + gap, PayLinkButton->Left() + PayLinkButton->Width() + gap, groups_[0]->Height());
        groups_[0]->FitHeight(PayLinkButton);
        top = groups_[0]->Top();
    }
    // Done last, when the width and top of all the groups are known; the bar is then laid out
    // again for the new width and the window centred.
    SetClientWidth(width + 2 * gap);
    SetClientHeight(top + gap);
    bar_->Resize();
    Center();
    resizing_ = false;
}

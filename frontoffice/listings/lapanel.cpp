// TLaPanel: the listing rights page.
#include "frontoffice/listings/lapanel.h"

#include <algorithm>
#include <string>

#include "frontoffice/client/database.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/controls/modbevel.h"
#include "frontoffice/controls/sortlistbox.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/listings/engine/columncatalogue.h"
#include "frontoffice/listings/engine/listauto.h"
#include "frontoffice/listings/engine/listingnames.h"
#include "frontoffice/masterdata/opautopanel.h"
#include "platform/classlib/stdctrls.h"

namespace {

// Shows one listing's rights as check boxes and an operator panel, and stores them back as its
// LISTAUTO record. Picking a line in the list leads to ShowRecord, which copies the record into
// record_ and fills the controls from it. A click on a class box recomputes mask_ from all boxes
// and passes it to the operator panel. SaveRecord puts mask_ and the panel's operators into
// record_, stores it and shows the listing again. record_, existed_ and mask_ carry the state
// between these steps, so a listing has to be shown before its boxes mean anything.
struct TClase {
    const char* Caption;
    int32_t Value;
};
// The position in this table is also the index into ClassLabels and ClassBoxes. From the third
// entry on, each value is one separate bit, so ticked groups can be joined with OR; "Maestra"
// takes the sign bit, which makes a mask holding it negative.
constexpr std::array<TClase, TLaPanel::kClases> kClaseTabla = {{
    {"Nunca", 0},
    {"Siempre", kListAutoSiempre},
    {"Maestra", INT32_MIN},
    {"Facturación", 1},
    {"Contabilidad", 2},
    {"Recepción", 4},
    {"Técnico", 8},
    {"Prot. datos", 16},
}};
// These must stay the positions of the first two table entries; the loop in ShowRecord that ticks
// the groups starts at 2 for the same reason.
constexpr size_t kNunca = 0, kSiempre = 1;

}  // namespace

TLaPanel::TLaPanel(TComponent* owner) : TTablePanel(owner) {}

void TLaPanel::SetupComponent()
{
    TTablePanel::SetupComponent();
    SetCaption("");
    Table = &SyncCatalog().Table("LISTAUTO");
    EditPanel->SetVisible(false);  // the page's own controls edit the record
    NameEdit = Create<TQEdit>(this);
    NameEdit->SetParent(this);
    NameEdit->SetReadOnly(true);
    NameEdit->SetWidth(CharWidths(40));
    List = Create<TSortListBox>(this);
    List->SetParent(this);
    List->SetWidth(CharWidths(45));
    // The listing number is the line's code. Numbers start at 1, which leaves a code of 0 to mean
    // that no line is chosen.
    for (int32_t n = 1; n <= kListingNumbers; ++n) List->AddItem(n, std::string(ListingName(n)));
    List->OnItemFocus = [this](TObject* sender) { ListClick(sender); };
    for (size_t i = 0; i < kClaseTabla.size(); ++i) {
        ClassLabels[i] = Create<TLabel>(this);
        ClassLabels[i]->SetParent(this);
        ClassLabels[i]->SetCaption(kClaseTabla[i].Caption);
        ClassBoxes[i] = Create<TQCheckBox>(this);
        ClassBoxes[i]->SetParent(this);
        ClassBoxes[i]->OnClick = [this](TObject* sender) { ClassClick(sender); };
    }
    OpPanel = Create<TOpAutoPanel>(this);
    OpPanel->SetParent(this);
    OpPanel->SetVisible(OptListadosPorOperador());
    OpPanel->OnChange = [this](TObject* sender) { OperatorsChange(sender); };
    DefaultButton = Create<TQButton>(this);
    DefaultButton->SetParent(this);
    DefaultButton->SetCaption("Valores por defecto");
    DefaultButton->SetWidth(TextWidth("Valores por defecto") + 4 * GapWidth());
    DefaultButton->OnClick = [this](TObject* sender) { DefaultsClick(sender); };
}

void TLaPanel::Resize()
{
    TTablePanel::Resize();
    // SetupComponent creates this button last, so once it exists every other control placed below
    // exists too.
    if (!DefaultButton) return;
    const int gap = GapWidth();
    const int row = CharHeights(1) + gap;
    List->SetBounds(gap, gap, List->Width(), std::max(Height() - 2 * gap, row));
    const int left = RightPlusGap(*List);
    NameEdit->SetBounds(left, Height() - gap - row, NameEdit->Width(), row);
    int labels = 0;
    for (const TClase& c : kClaseTabla) labels = std::max(labels, TextWidth(c.Caption));
    int bottom = NameEdit->Bottom() - gap - row;
    // The rows are stacked upwards: entry 0 is the lowest and each later one sits a row higher.
    for (size_t i = 0; i < kClaseTabla.size(); ++i) {
        ClassLabels[i]->SetBounds(left, bottom, labels, row);
        ClassBoxes[i]->SetBounds(left + labels + gap, bottom, CharWidths(3), row);
        bottom -= row;
    }
    const int opLeft = RightPlusGap(*ClassBoxes[0]);
    // The loop leaves bottom one row above the highest box, so bottom + row is the top of the
    // stack, and the height comes to exactly the eight rows of boxes.
    OpPanel->SetBounds(opLeft, bottom + row, std::max(Width() - opLeft - gap, CharWidths(10)),
                       NameEdit->Bottom() - gap - (bottom + row));
    DefaultButton->SetBounds(Width() - DefaultButton->Width() - gap, gap, DefaultButton->Width(), DefaultButton->Height());
}

void TLaPanel::ShowRecord(int32_t listing)
{
    TSyncTable t;
    SyncCatalog().Table("LISTAUTO").Clone(t);
    existed_ = t.Find(listing);
    record_ = t.Rec<LA_RECORD>();  // all zero when missing
    t.FreeRecord();
    // Without a record the listing is judged by its default class, and shown so; its save then adds
    // the record only while no other workstation has added one.
    if (!existed_) {
        record_.Numero = listing;
        record_.Derechos = ListAutoDefault(listing);
    }
    // The earlier value is put back at the end instead of false, so a call made while Filling is
    // already set doesn't end it early.
    const bool filling = Filling;
    Filling = true;
    NameEdit->SetCaption(std::string(ListingName(listing)));
    TOperadoresAutorizados set{};
    std::copy(std::begin(record_.Operadores), std::end(record_.Operadores), set.begin());
    OpPanel->SetOperadores(set);
    OpPanel->SetGrupos(record_.Derechos);
    mask_ = record_.Derechos;
    const bool siempre = IsListAutoSiempre(mask_);
    ClassBoxes[kNunca]->SetChecked(mask_ == 0);
    ClassBoxes[kSiempre]->SetChecked(siempre);
    // Derechos 5 ticks "Facturación" (1) and "Recepción" (4). The test is against 0 and not for a
    // positive result, because the "Maestra" bit alone gives a negative number.
    for (size_t i = 2; i < kClaseTabla.size(); ++i) ClassBoxes[i]->SetChecked(!siempre && (mask_ & kClaseTabla[i].Value) != 0);
    CurrentRecNo = listing;
    if (List->GetCode() != listing) (void)List->SelectCode(listing);  // the shown listing's line
    Filling = filling;
}

void TLaPanel::ListClick(TObject*)
{
    if (const int32_t listing = List->GetCode(); listing != 0) ShowRecord(listing);
}

void TLaPanel::ClassClick(TObject* sender)
{
    const auto it = std::find(ClassBoxes.begin(), ClassBoxes.end(), sender);
    if (it == ClassBoxes.end()) return;
    const auto clicked = static_cast<size_t>(it - ClassBoxes.begin());
    if ((*it)->Checked()) {
        // "Nunca" and "Siempre" each exclude every other box, while groups combine freely. With 1
        // and 4 ticked, ticking "Siempre" clears both and the mask becomes kListAutoSiempre alone.
        if (clicked == kNunca || clicked == kSiempre) {
            for (size_t i = 0; i < ClassBoxes.size(); ++i)
                if (i != clicked) ClassBoxes[i]->SetChecked(false);
        } else {
            ClassBoxes[kNunca]->SetChecked(false);
            ClassBoxes[kSiempre]->SetChecked(false);
        }
    }
    // Rebuilt from all boxes, not adjusted by the clicked one. Unticking the last group gives 0,
    // the same mask as "Nunca".
    mask_ = 0;
    for (size_t i = 0; i < ClassBoxes.size(); ++i)
        if (ClassBoxes[i]->Checked()) mask_ |= kClaseTabla[i].Value;
    OpPanel->SetGrupos(mask_);
    Changed(this);
}

void TLaPanel::OperatorsChange(TObject*) { Changed(this); }

void TLaPanel::DefaultsClick(TObject*)
{
    if (ReadOnly() || !Confirm("")) return;
    (void)SetListAutoDefaults(false);  // a failure is reported and leaves the table as it was
    // Numero is 0 until a listing has been shown. Reading the record again replaces edits not yet
    // saved.
    if (record_.Numero != 0) ShowRecord(record_.Numero);
}

void TLaPanel::SaveRecord()
{
    result_ = 0;
    const int32_t listing = List->GetCode();
    if (listing == 0) return;
    // existed_ is read again along with the record, since it decides below between adding and
    // rewriting; the rights written are still those on the page.
    if (listing != record_.Numero) {
        // Not the listing shown: its record as it stands now is the one written over.
        TSyncTable t;
        SyncCatalog().Table("LISTAUTO").Clone(t);
        existed_ = t.Find(listing);
        record_ = t.Rec<LA_RECORD>();
        t.FreeRecord();
    }
    record_.Estado = ' ';
    record_.Numero = listing;
    record_.Derechos = mask_;
    std::copy(OpPanel->Operadores().begin(), OpPanel->Operadores().end(), std::begin(record_.Operadores));
    result_ = StoreRecord(existed_ ? listing : 0, reinterpret_cast<const uint8_t*>(&record_));
    if (result_ != 0) return;
    // ShowRecord reads from the catalogue's table, so the notices are awaited first.
    SyncCatalog().WaitForNotices();
    ShowRecord(listing);  // the stored record with its new stamp
}

void TLaPanel::DoShow()
{
    TTablePanel::DoShow();
    if (List->GetCode() == 0) ShowRecord(1);  // no record stored yet
}

void TLaPanel::RefreshRecord()
{
    if (const int32_t listing = List->GetCode(); listing != 0) ShowRecord(listing);
}

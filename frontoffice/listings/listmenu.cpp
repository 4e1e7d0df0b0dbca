// TListMenu: the listing group, the chosen listing's box and its running listing.
#include "frontoffice/listings/listmenu.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/defcent.h"
#include "frontoffice/controls/sortlistbox.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/listings/defineform.h"
#include "frontoffice/listings/engine/columncatalogue.h"
#include "frontoffice/listings/engine/defineline.h"
#include "frontoffice/listings/engine/listauto.h"
#include "frontoffice/listings/engine/listingfile.h"
#include "frontoffice/listings/engine/listingnames.h"
#include "frontoffice/listings/engine/listmenutables.h"
#include "frontoffice/listings/engine/listthread.h"
#include "frontoffice/listings/listrunthread.h"
#include "frontoffice/listings/liststart.h"
#include "frontoffice/listings/printbutton.h"
#include "frontoffice/masterdata/ubicgroup.h"
#include "platform/classlib/extctrls.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/tbutton.h"
#include "platform/classlib/tform.h"

namespace {

// Listings hidden while a feature of the hotel is off (27 only in group 2).
bool FeatureOn(int32_t listing, int32_t group)
{
    // Answers true for every listing without a case here, so a new listing shows unless it is
    // added.
    switch (listing) {
    // In group 2 the answer follows the option; in another group, say 3, listing 27 shows whatever
    // the option says.
    case 27: return group != 2 || OptCartasDePagoSinClave();
    case 36:
    case 38: return OptPreAsignacion();
    case 42: return OptIntermediarios();
    case 64: return OptSalones();
    // Needs the option and a first DEFCENT record with TipoTpv 2; with an empty table First()
    // fails and the listing stays hidden. The option is tested first, so the table is opened only
    // when it matters.
    case 65: {
        if (!OptSalones()) return false;
        OwnTable t("DEFCENT");
        return t->First() && t->Rec<DC_RECORD>().TipoTpv == 2;
    }
    case 68: return OptListasDeCorreo();
    default: return true;
    }
}

}  // namespace

// The menu's progress bar and "Cancelar" as its listing's progress; detached when the menu goes,
// while the listing may still run.
class TListMenu::TProgress : public TListProgress {
public:
    TProgress(TProgressBar* bar, TQButton* cancel) : bar_(bar), cancel_(cancel) {}
    // Takes the same mutex as the setters, so it waits for an update in progress; later updates
    // find null pointers and do nothing. This must happen before the controls are deleted.
    void Detach()
    {
        std::lock_guard lock(mutex_);
        bar_ = nullptr;
        cancel_ = nullptr;
    }
    void Show() override { Post(true); }
    void Hide() override { Post(false); }
    // Works directly on the calling thread under the mutex, unlike Show and Hide, which are posted
    // to the main thread.
    void SetMax(int32_t max) override
    {
        std::lock_guard lock(mutex_);
        if (bar_) bar_->SetMax(max);
    }
    void SetPosition(int32_t position) override
    {
        std::lock_guard lock(mutex_);
        if (bar_) bar_->SetPosition(position);
    }
    // On the main thread.
    void Shown(bool on)
    {
        std::lock_guard lock(mutex_);
        if (bar_) bar_->SetVisible(on);
        if (cancel_) cancel_->SetVisible(on);
    }
    // Weak, because a shared pointer to itself would keep the object alive for ever. It has to be
    // set after construction; until then Show and Hide post tasks that do nothing.
    std::weak_ptr<TProgress> Self;

private:
    void Post(bool on)
    {
        // The task carries the weak pointer, not this, so one that runs after the progress is gone
        // does nothing.
        PostToMainThread([self = Self, on] {
            if (auto p = self.lock()) p->Shown(on);
        });
    }
    std::mutex mutex_;
    TProgressBar* bar_;
    TQButton* cancel_;
};

TListMenu::TListMenu(TComponent* owner) : TQPanel(owner) {}

TListMenu::~TListMenu()
{
    *alive_ = false;
    // Null when SetupComponent has not run.
    if (progress_) progress_->Detach();
    // Controls go with the panel; the editors unhook the exit bar in their destructors.
    for (TControl*& control : ParamControls) {
        // Deleting an empty slot is harmless, and clearing it leaves no dangling pointer in the
        // array while the rest of the panel is taken down.
        delete control;
        control = nullptr;
    }
}

void TListMenu::SetupComponent()
{
    TQPanel::SetupComponent();
    ListGroup = Create<TRadioGroup>(this);
    ListGroup->SetParent(this);
    ParamBox = Create<TQGroupBox>(this);
    ParamBox->SetParent(this);
    PrintButton = Create<TPrintButton>(this);
    PrintButton->SetParent(this);
    PrintButton->OnClick = [this](TObject* sender) { StartListing(sender); };
    DesignButton = Create<TQButton>(this);
    DesignButton->SetParent(ParamBox);
    DesignButton->SetCaption("Diseño listado");
    DesignButton->SetWidth(TextWidth("Diseño listado") + 4 * GapWidth());
    DesignButton->SetVisible(false);
    DesignButton->OnClick = [this](TObject* sender) { DesignClick(sender); };
    ProgressBar = Create<TProgressBar>(this);
    ProgressBar->SetParent(ParamBox);
    ProgressBar->SetMin(0);
    ProgressBar->SetMax(100);
    ProgressBar->SetVisible(false);
    CancelButton = Create<TQButton>(this);
    CancelButton->SetParent(ParamBox);
    CancelButton->SetCaption("Cancelar");
    CancelButton->SetWidth(TextWidth("Cancelar") + 4 * GapWidth());
    CancelButton->SetVisible(false);
    CancelButton->OnClick = [this](TObject* sender) { CancelClick(sender); };
    // All labels get the width of the widest caption, so it does not depend on the listing chosen.
    const int captions = CharWidths(WidestParamCaption());
    for (TLabel*& label : ParamLabels) {
        label = Create<TLabel>(this);
        label->SetParent(ParamBox);
        label->SetWidth(captions);
        label->SetVisible(false);
    }
    // Room for the caption column and the widest editor, with three gaps.
    minBoxWidth_ = 3 * GapWidth() + captions + CharWidths(LargestParamWidth());
    progress_ = std::make_shared<TProgress>(ProgressBar, CancelButton);
    progress_->Self = progress_;
}

// Creates the radio buttons of a group. An empty row, for a group without listings, leaves Group
// as it was and only lays the panel out again.
void TListMenu::SetGroup(int32_t group)
{
    const auto row = ListGroupRow(group);
    if (!row.empty()) {
        Group = group;
        int widest = 0;
        for (size_t k = 0; k < row.size(); ++k) {
            const int32_t listing = row[k];
            // A zero in the row is an unused slot: it gets no button but keeps its place, so the
            // index in Buttons always matches the index in the row.
            ButtonShown[k] = listing != 0;
            if (listing == 0) continue;
            auto* button = Create<TRadioButton>(this);
            button->SetParent(ListGroup);
            button->SetCaption(std::string(ListingName(listing)));
            button->OnClick = [this](TObject* sender) { ListingClick(sender); };
            button->OnScan = [this](TObject* sender, int& key) { ListingKey(sender, key); };
            Buttons[k] = button;
            widest = std::max(widest, TextWidth(button->Caption()));
            // Checked after the button is measured, so a hidden listing's caption still counts for
            // the width. HideListing counts slots from 1, hence the added one.
            if (!ListadoPermitido(listing) || !FeatureOn(listing, group)) HideListing(static_cast<int>(k) + 1);
        }
        buttonWidth_ = widest + CharHeights(1) + 2 * GapWidth();  // the caption after the round box
        // A second pass, since the widest caption is known only when all buttons exist.
        for (TRadioButton* button : Buttons)
            if (button) button->SetWidth(buttonWidth_);
    }
    Resize();
}

// Takes a slot from 1 to kBotones and ignores others. The button is kept but disabled and hidden,
// and ButtonShown tells Resize and the arrow keys to skip it. The gap closes at the next Resize.
void TListMenu::HideListing(int slot)
{
    if (slot < 1 || slot > kBotones) return;
    const auto k = static_cast<size_t>(slot - 1);
    if (Buttons[k]) {
        Buttons[k]->SetEnabled(false);
        Buttons[k]->SetVisible(false);
    }
    ButtonShown[k] = false;
}

void TListMenu::ListingClick(TObject* sender)
{
    const auto it = std::find(Buttons.begin(), Buttons.end(), sender);
    // A column choice belongs to one listing, so choosing again drops it, even when the same
    // listing is clicked.
    DefineLine.reset();
    if (it != Buttons.end()) {
        // The button's index is also the index in the group's row: the third button has index 2
        // and stands for the listing at row[2].
        const int32_t listing = ListGroupRow(Group)[static_cast<size_t>(it - Buttons.begin())];
        BuildParams(listing);
        DefineLine = std::make_unique<TDefineLine>();
        DefineLine->SetListing(listing);
    }
    // The design button needs columns to choose from and, except for listing 2, an initial
    // selection for the listing. With an unknown sender DefineLine is empty and the button is
    // hidden.
    const bool design = DefineLine && DefineLine->AvailableIds().Count() > 0 &&
                        (DefineLine->ListingNumber() == 2 || !InitialSelection(DefineLine->ListingNumber()).empty());
    DesignButton->SetVisible(design);
    LayoutParams();
}

// Keyboard handling for the radio buttons: Escape closes the form, Up and Down move between
// listings. Setting key to 0 marks it as used; other keys pass through unchanged.
void TListMenu::ListingKey(TObject* sender, int& key)
{
    const auto it = std::find(Buttons.begin(), Buttons.end(), sender);
    if (it == Buttons.end()) return;
    const int k = static_cast<int>(it - Buttons.begin());
    if (key == vk::Escape) {
        if (TForm* form = ParentForm()) {
            key = 0;
            form->Close();
        }
        return;
    }
    if (key != vk::Up && key != vk::Down) return;
    const int step = key == vk::Up ? -1 : 1;
    key = 0;
    // Walks past empty and hidden slots without wrapping round. From index 2 with index 3 hidden,
    // Down lands on index 4; if no shown button is left that way, the key is swallowed and nothing
    // moves.
    for (int j = k + step; j >= 0 && j < kBotones; j += step) {
        const auto s = static_cast<size_t>(j);
        if (!Buttons[s] || !ButtonShown[s]) continue;
        (*it)->SetChecked(false);
        Buttons[s]->SetFocus();
        return;
    }
}

void TListMenu::DesignClick(TObject*)
{
    if (!DefineLine) return;
    auto form = CreateUnique<TDefineForm>(nullptr);
    // The form works on the menu's own object, so the choice made there is what StartListing later
    // finds in SelectedIds.
    form->SetDefineLine(DefineLine.get());
    form->ShowModal();
    form.reset();
    Resize();
}

void TListMenu::SetFecha(uint16_t fecha)
{
    // Kept even when the current listing shows no date field; the editor is changed only if
    // parameter 1 is on screen.
    DefaultDate = fecha;
    const int slot = FindParam(1);
    if (slot == 0) return;
    if (auto* edit = dynamic_cast<TDEdit*>(ParamControls[static_cast<size_t>(slot - 1)])) edit->SetDate(fecha);
}

uint16_t TListMenu::GetFecha() const
{
    const int slot = FindParam(1);
    // Zero stands for no date, here and when the slot holds something other than a date editor.
    if (slot == 0) return 0;
    const auto* edit = dynamic_cast<const TDEdit*>(ParamControls[static_cast<size_t>(slot - 1)]);
    return edit ? edit->Date() : 0;
}

// Turns an index from 0 into a slot from 1: index 2 gives 3, and -1 gives 0, which the callers
// read as not shown. They subtract one again to reach ParamControls.
int TListMenu::FindParam(int32_t param) const { return FindParamSlot(rows_, param) + 1; }

TListStartValues TListMenu::StartValues() const
{
    TListStartValues values;
    values.Listing = Listing;
    values.Rows = ReadParams();
    // Empty slots pass through, as a dynamic_cast of null is null. Texts are stored under the
    // index of their control, so they line up with the rows.
    for (size_t j = 0; j < ParamControls.size(); ++j) {
        if (auto* text = dynamic_cast<const TQEdit*>(ParamControls[j])) values.Texts[j] = text->Text();
        else if (auto* mail = dynamic_cast<const TEmailSelect*>(ParamControls[j])) values.Texts[j] = mail->FileName();
        else if (auto* ubic = dynamic_cast<TUbicGroup*>(ParamControls[j])) values.Ubicacion = ubic->GetUbicacion();
    }
    values.BusinessDate = BusinessDate();
    values.FacturasDePrepagos = OptFacturasDePrepagos();
    return values;
}

void TListMenu::StartListing(TObject*)
{
    // One listing at a time per menu, and only with a valid listing chosen.
    if (Running || Listing < 1 || Listing > kListingNumbers) return;
    const TListStartValues values = StartValues();
    // A date the listing needs, left empty, is asked for: the listing would find nothing.
    if (const int slot = EmptyDateSlot(Listing, values.Rows); slot >= 0) {
        ShowWarning("Falta la fecha \"" + std::string(ListParam(values.Rows[static_cast<size_t>(slot)].Param).Caption) + "\"");
        if (TControl* edit = ParamControls[static_cast<size_t>(slot)]; edit && edit->CanFocus()) edit->SetFocus();
        return;
    }
    std::unique_ptr<TListThread> listing = MakeListStart(values);
    if (!listing) return;
    listing->SetListing(Listing);
    listing->SetPrinter(PrintButton->PrinterName);
    listing->SetToFile(PrintButton->ToFile);
    // A named printer turns the preview on as well, even if the button did not ask for it.
    listing->SetPreview(PrintButton->Preview || !PrintButton->PrinterName.empty());
    if (listing->ToFile() && listing->FileName().empty()) return;  // the file choice was cancelled
    if (PrintButton->Pdf) {
        TFileRequest request;
        request.Pdf = true;
        const std::string pdf = ChooseFile(request);
        // Leaving here frees the listing that was made; Running was not yet set, so the menu can
        // start again at once.
        if (pdf.empty()) return;
        // Written when the preview prints on the PDF printer; a name without a folder counts from
        // the data folder, as the CSV file's.
        listing->PrintList().SetPdfFile(ListingFilePath(pdf).string());
    }
    // A column choice goes with this start only; the next one reads the saved or default columns.
    if (DefineLine && DefineLine->SelectedIds().Count() > 0) {
        listing->SetDefineLine(std::move(DefineLine));
        // The choice has moved into the listing, so a fresh one for the same listing takes its
        // place; without it DesignClick would return at once.
        DefineLine = std::make_unique<TDefineLine>();
        DefineLine->SetListing(Listing);
    }
    RunListing(std::move(listing), std::string(ListingName(Listing)));
}

// Takes ownership in every case: when it answers false, because a listing is running, none was
// given or the thread did not start, the listing passed in is not kept.
bool TListMenu::RunListing(std::unique_ptr<TListThread> listing, const std::string& caption)
{
    if (Running || !listing) return false;
    // The listing gets a plain pointer; the copy of progress_ held by the end handler below keeps
    // the object alive after the menu has gone.
    listing->SetProgressBar(progress_.get());
    TListThread* started = listing.get();
    Running = started;  // StartListThread may end it at once on its own thread
    progress_->Shown(true);
    Resize();
    // The end handler reaches the menu only while it lives; the progress outlives the listing.
    auto* thread = StartListThread(std::move(listing), caption,
                                   [alive = std::weak_ptr<bool>(alive_), self = this, progress = progress_](TListThread&) {
                                       if (alive.lock()) self->ListingDone();
                                   });
    if (!thread) {
        // Undoes what was set before the start, otherwise the menu would refuse every later
        // listing.
        Running = nullptr;
        progress_->Shown(false);
        return false;
    }
    return true;
}

// Clearing Running allows the next start and keeps CancelClick from reaching a listing that has
// ended.
void TListMenu::ListingDone()
{
    Running = nullptr;
    progress_->Shown(false);
}

void TListMenu::CancelClick(TObject*)
{
    // Only asks the listing to stop. Running stays set until ListingDone, so no new listing can
    // start in between.
    if (Running) Running->Cancel();
}

void TListMenu::Resize()
{
    TQPanel::Resize();
    // ParamBox is null until SetupComponent has made it. resizing_ stops a nested call when the
    // bounds set below resize the panel in turn.
    if (!ParamBox || resizing_) return;
    resizing_ = true;
    const int gap = GapWidth();
    const int row = CharHeights(1) + gap;
    int shown = 0;
    for (size_t k = 0; k < Buttons.size(); ++k)
        if (Buttons[k] && ButtonShown[k]) ++shown;
    // With 4 shown buttons, a row of 20 and a gap of 4 this gives 5 * 20 + 4 = 104.
    const int buttons = (shown + 1) * row + gap;  // one row more for the frame's top
    // The height left under the print button when the right side is to match the buttons; set
    // before LayoutParams, which runs next.
    boxHeight_ = buttons - PrintButton->Height() - gap;
    LayoutParams();  // sizes the box to its rows
    // The group's left gap, its width of buttonWidth_ plus two gaps, and one gap between the
    // columns.
    const int left = gap + buttonWidth_ + 3 * gap;
    PrintButton->SetBounds(left, gap, ParamBox->Width(), PrintButton->Height());
    PrintButton->Resize();
    ParamBox->SetBounds(left, TopPlusGap(*PrintButton), ParamBox->Width(), ParamBox->Height());
    // The group grows to the taller of the two columns, so it never gets too low for its buttons.
    const int height = std::max(buttons, TopPlusGap(*ParamBox) - 2 * gap);
    ListGroup->SetBounds(gap, gap, buttonWidth_ + 2 * gap, height);
    int top = height - row;
    for (size_t k = 0; k < Buttons.size(); ++k) {
        if (!Buttons[k] || !ButtonShown[k]) continue;
        // Heights count upwards from the bottom, so the first button is the highest. With height
        // 104, row 20 and gap 4, top starts at 84; the buttons then sit at 68, 48, 28 and 8.
        // Hidden ones take no row.
        top -= row;
        Buttons[k]->SetBounds(gap, top + gap, buttonWidth_, row - gap);
    }
    const int width = RightPlusGap(*ParamBox);
    const int panelHeight = TopPlusGap(*ParamBox);
    // The panel takes the size of its contents, keeping its left and bottom edges, and is left
    // alone when nothing changed.
    if (Width() != width || Height() != panelHeight) SetBounds(Left(), Bottom(), width, panelHeight);
    resizing_ = false;
}

// TFijosForm: tabs, page factory, editing state and the accept/cancel dispatch.
#include "frontoffice/config/fijosform.h"

#include <algorithm>

#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/controls/tablepanel.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/masterdata/autopanel.h"
#include "frontoffice/masterdata/usecur.h"
#include "platform/classlib/extctrls.h"

// Runs the fixed-data window: it offers tabs by rights and options, makes each page when its tab
// is first chosen, and passes accept and cancel to the page in front. Pages come from a registry
// built on its first use, so registration at program start does not depend on initialisation
// order. PageChange creates and connects a page, the page's changes lead to SetEditing, which
// locks the other tabs, and AcceptClick or CancelClick unlocks them. The accept and cancel paths
// tell pages apart by dynamic_cast, and the form owns them until it is destroyed.
TFijosPageRegistry& FijosPages()
{
    static TFijosPageRegistry registry;
    return registry;
}

TFijosForm::TFijosForm(TComponent* owner) : TQForm(owner) {}

// The resize handlers set in PageChange hold raw page pointers, so they are cleared before the
// pages are released; a sheet resized in between would otherwise reach a destroyed page. Notebook
// is null if the window was never set up.
TFijosForm::~TFijosForm()
{
    // The pages go first, while the tabs they sit on still exist.
    for (int tab = 0; Notebook && tab < tabs_; ++tab)
        if (TControl* sheet = Notebook->Page(tab)) sheet->OnResize = nullptr;
    for (auto& page : pages_) page.reset();
}

void TFijosForm::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Datos fijos");
    SetWorkWindow();
    Notebook = Create<TTabbedNotebook>(this);
    Notebook->SetParent(this);
    Notebook->Clear();
    ExitBar = Create<TExitBar>(this);
    ExitBar->SetParent(this);
    ExitBar->OnAccept = [this](TObject* sender) { AcceptClick(sender); };
    ExitBar->OnCancel = [this](TObject* sender) { CancelClick(sender); };
    ExitBar->SetAskToSave(true);
    NuevoButton = MakeNuevoButton(*ExitBar, [this] {
        if (auto* table = dynamic_cast<TTablePanel*>(PageAt(Notebook->PageIndex()))) table->NewRecord();
    });
    const int32_t rights = GetCurrentRights();
    const auto calendar = [] { return CheckRight(opModificarCalendario, true); };
    // Each kind is offered at most once, so kinds_, with one slot per kind, cannot overflow. Only
    // captions are added here; pages_ stays empty until PageChange.
    for (int kind : FijosTabKinds(rights, CurrentFijosOptions(), calendar)) {
        kinds_[static_cast<size_t>(tabs_++)] = kind;
        Notebook->AddPage(std::string(FijosKindInfo(kind).Caption));
    }
    Notebook->OnChange = [this](TObject* sender) { PageChange(sender); };
}

void TFijosForm::Resize()
{
    if (!Notebook || !ExitBar) return TQForm::Resize();
    ExitBar->Resize();
    PlaceNuevoButton(*NuevoButton);
    const int gap = GapWidth();
    // The exit bar is laid out first because the notebook starts below it. The limits at 0 keep a
    // very small window from giving a negative size.
    Notebook->SetBounds(gap, TopPlusGap(*ExitBar), std::max(0, Width() - 2 * gap),
                        std::max(0, Height() - TopPlusGap(*ExitBar) - gap));
    // The first tab gets its page once; later layouts keep the tab the user is on.
    if (!laidOut_ && tabs_ > 0) {
        // Set before the page is chosen, so a Resize arriving during that call does not choose the
        // first tab again.
        laidOut_ = true;
        Notebook->SetPageIndex(0);
    }
    for (int tab = 0; tab < tabs_; ++tab) {
        TControl* page = PageAt(tab);
        if (TControl* sheet = Notebook->Page(tab); page && sheet)
            page->SetBounds(0, 0, sheet->ClientWidth(), sheet->ClientHeight());
    }
    TQForm::Resize();
}

int TFijosForm::KindAt(int tab) const { return tab >= 0 && tab < tabs_ ? kinds_[static_cast<size_t>(tab)] : 0; }

TControl* TFijosForm::PageAt(int tab) const { return tab >= 0 && tab < tabs_ ? pages_[static_cast<size_t>(tab)].get() : nullptr; }

int TFijosForm::TabOfKind(int kind) const
{
    for (int tab = 0; tab < tabs_; ++tab)
        if (KindAt(tab) == kind) return tab;
    return -1;
}

// A kind that is not offered gives tab -1, which PageAt answers with null; an offered tab not yet
// chosen gives null too, so callers must expect it.
TControl* TFijosForm::PageOfKind(int kind) const { return PageAt(TabOfKind(kind)); }

void TFijosForm::PageChange(TObject*)
{
    const int tab = Notebook->PageIndex();
    if (tab < 0 || tab >= tabs_) return;
    auto& page = pages_[static_cast<size_t>(tab)];
    if (!page) {
        page = FijosPages().Create(FijosKindInfo(KindAt(tab)).PageClass);
        // Nothing is kept in pages_, so choosing the tab again asks the registry again.
        if (!page) {  // a kind whose page is not registered: an empty tab
            NuevoButton->SetVisible(false);
            return;
        }
        if (auto* panel = dynamic_cast<TQPanel*>(page.get())) panel->SetReadOnly(IsSoloLectura());
    }
    ConnectPage(tab);
    TControl* sheet = Notebook->Page(tab);
    page->SetParent(sheet);
    page->SetBounds(0, 0, sheet->ClientWidth(), sheet->ClientHeight());
    ShowNuevoButton(*NuevoButton, page.get());
    // The tab takes its real size when the notebook shows it; the page follows it then.
    sheet->OnResize = [sheet, raw = page.get()](TObject*) { raw->SetBounds(0, 0, sheet->ClientWidth(), sheet->ClientHeight()); };
    page->SetVisible(true);
}

// Runs at every choice of the tab, not only when the page is made; the handlers are assigned, so
// repeating it does not stack them. A page of none of the three types gets no handler and cannot
// start editing from here.
void TFijosForm::ConnectPage(int tab)
{
    TControl* page = PageAt(tab);
    const auto changed = [this](TObject* sender) { PageChanged(sender); };
    if (auto* autos = dynamic_cast<TAutoPanel*>(page)) {
        autos->ExitBar = ExitBar;
        // A row's change also enters the window's editing state, so no other tab can be chosen
        // while the requirements are unsaved.
        for (TAutoLine* line : autos->Lines)
            if (line)
                line->OnChange = [this, autos](TObject* sender) {
                    // The line has a single OnChange, so this handler must pass the change on to
                    // the panel itself before the window starts editing.
                    autos->LineChange(sender);
                    PageChanged(autos);
                };
    } else if (auto* table = dynamic_cast<TTablePanel*>(page)) {
        table->OnChange = changed;
    } else if (auto* sheet = dynamic_cast<TFijosSheet*>(page)) {
        sheet->SetOnSheetChange(changed);
    }
}

void TFijosForm::PageChanged(TObject*) { SetEditing(true); }

void TFijosForm::SetEditing(bool editing)
{
    ExitBar->SetEditing(editing);
    // Done before the early return, because the bar also depends on masterMissing_: without a
    // master operator it is enabled only while editing.
    ExitBar->SetEnabled(editing || !masterMissing_);
    if (editing == editing_) return;
    editing_ = editing;
    const int current = Notebook->PageIndex();
    for (int tab = 0; tab < tabs_; ++tab)
        if (tab != current) Notebook->SetTabEnabled(tab, !editing);
    tabsEnabled_ = !editing;
}

bool TFijosForm::TabEnabled(int tab) const { return tab == Notebook->PageIndex() || tabsEnabled_; }

void TFijosForm::AcceptClick(TObject*)
{
    const int tab = Notebook->PageIndex();
    TControl* page = PageAt(tab);
    int result = 0;
    if (auto* autos = dynamic_cast<TAutoPanel*>(page)) {
        result = autos->Save();
    } else if (auto* table = dynamic_cast<TTablePanel*>(page)) {
        table->SaveRecord();
        // SaveRecord returns nothing, so the outcome is asked from TStoredResult; a table page
        // without that interface counts as stored.
        if (const auto* stored = dynamic_cast<const TStoredResult*>(page)) result = stored->LastSaveResult();
    } else if (auto* sheet = dynamic_cast<TFijosSheet*>(page)) {
        result = sheet->SaveSheet();
    }
    // A refused or failed save keeps the edited values on screen, and the window editing.
    if (result != 0) return;
    SetEditing(false);
    AfterAcceptOrCancel(KindAt(tab));
}

void TFijosForm::CancelClick(TObject*)
{
    const int tab = Notebook->PageIndex();
    TControl* page = PageAt(tab);
    if (auto* autos = dynamic_cast<TAutoPanel*>(page)) autos->Revert();
    else if (auto* table = dynamic_cast<TTablePanel*>(page)) table->RefreshRecord();
    else if (auto* sheet = dynamic_cast<TFijosSheet*>(page)) sheet->ReloadSheet();
    // Editing ends only after the page has reloaded, so a change reported while the old values
    // come back cannot leave the window editing.
    SetEditing(false);
    AfterAcceptOrCancel(KindAt(tab));
}

// Only the operators page can change the number of masters, so other kinds leave the bar as
// SetEditing set it. Here the count is taken again after the accept or cancel, and overrides the
// bar state that SetEditing derived from the previous one.
void TFijosForm::AfterAcceptOrCancel(int kind)
{
    if (kind != fkOperadores) return;
    masterMissing_ = !HasMasterOperator(PageOfKind(fkOperadores));
    ExitBar->SetEnabled(!masterMissing_);
}

bool TFijosForm::HasMasterOperator(TControl* operatorsPage)
{
    // Without operator passwords nobody holds rights groups, so there is nothing to check.
    if (!OptOperadorConClave()) return true;
    const auto* counter = dynamic_cast<const TMasterOperatorCount*>(operatorsPage);
    // A missing page or one that cannot count passes as having a master; only a count of 0 while
    // operators use passwords brings the message and false.
    if (!counter || counter->MasterOperators() > 0) return true;
    BeepMessage("No hay usuario con clave maestra");
    return false;
}

// The notebook: which tabs an operator gets, the page factory, and the editing state that keeps
// the other tabs closed while a change is pending.
#include "frontoffice/config/fijosform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "configtest.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/client/records/tempora.h"
#include "frontoffice/client/records/tiva.h"
#include "frontoffice/client/records/ubica.h"
#include "frontoffice/config/codetablepages.h"
#include "frontoffice/config/gepanel.h"
#include "frontoffice/config/hdpanel.h"
#include "frontoffice/config/htpanel.h"
#include "frontoffice/config/impanel.h"
#include "frontoffice/config/tipanel.h"
#include "frontoffice/controls/aligngrid.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/controls/menuarea.h"
#include "frontoffice/controls/pagegrid.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/masterdata/autopanel.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/keepimage.h"
#include "frontoffice/testkit/userinput.h"
#include "frontoffice/testkit/windowchecks.h"
#include "platform/classlib/extctrls.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/tedit.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The fixture keeps one notebook window in fijos_ and drives it as a user would, through tabs,
// fields and bar buttons. The tests call Operator() before Open(), since the tabs are settled when
// the window is made. Pages are looked up by kind, because a tab's position shifts with the
// operator's rights.
class FijosFormTest : public ConfigTest {
protected:
    // The window is freed first, while what ConfigTest set up for it still stands.
    void TearDown() override
    {
        fijos_.reset();
        ConfigTest::TearDown();
    }
    TFijosForm& Open()
    {
        // The new window is built before the assignment frees an older one, so a test that opens
        // several resets fijos_ in between to avoid having two alive at once.
        fijos_ = CreateUnique<TFijosForm>(nullptr);
        fijos_->SetBounds(0, 0, 900, 600);
        fijos_->Show();
        testhelp::ProcessEvents();
        return *fijos_;
    }
    std::vector<std::string> Tabs() const
    {
        std::vector<std::string> tabs;
        // A page's text carries more than its title after a '|', so it is cut there: "Claves|x"
        // would give "Claves". Without a '|', find() returns npos and substr() keeps the whole
        // text.
        for (const std::string& page : fijos_->Notebook->Pages()) tabs.push_back(page.substr(0, page.find('|')));
        return tabs;
    }
    // Chooses the tab of a kind, as a click on it does.
    TControl* Choose(int kind)
    {
        // These are EXPECT and not ASSERT because an ASSERT cannot be used in a function that
        // returns a value. A missing tab is reported but the code runs on, so callers check the
        // returned page, which is null when the tab has no page made for it.
        const int tab = fijos_->TabOfKind(kind);
        EXPECT_GE(tab, 0) << kind;
        EXPECT_TRUE(testhelp::ClickTab(*fijos_->Notebook, tab)) << kind;
        testhelp::ProcessEvents();
        return fijos_->PageAt(tab);
    }
    // Gives one flag per tab in tab order, so that a test can compare the whole notebook at once
    // and notice a tab that should not have changed.
    std::vector<bool> Enabled() const
    {
        std::vector<bool> v;
        for (int tab = 0; tab < fijos_->TabCount(); ++tab) v.push_back(fijos_->TabEnabled(tab));
        return v;
    }

    std::unique_ptr<TFijosForm> fijos_;
};

// The rights are a bit mask. -17 is every bit but 16, which is the "Prot. datos" bit, and -1 is
// every bit. The calendar tab appears when rights and calendarMask share a bit: -17 with mask 4
// has it, -17 with mask 16 does not, and -1 with mask 16 has it again.
TEST_F(FijosFormTest, TheTabsFollowTheRightsTheOptionsAndTheCalendarRight)
{
    const std::vector<std::string> master{"Tipos",        "Claves",         "I.V.A",       "General",     "Conexiones",
                                          "Habitaciones", "Paquetes",       "Facturas",    "Impresoras",  "Descuentos",
                                          "Operadores",   "Autorizaciones", "Extensiones", "Ubicaciones", "Técnicos",
                                          "Colores",      "Temporadas"};
    std::vector<std::string> masterCalendar = master;
    // "Calendario" goes in at index 5, between "Conexiones" and "Habitaciones". The order counts,
    // because the lists are compared element by element.
    masterCalendar.insert(masterCalendar.begin() + 5, "Calendario");
    struct Case {
        const char* name;
        int32_t rights;
        int32_t calendarMask;
        std::vector<int> options;
        std::vector<std::string> tabs;
    };
    // The seven options add seven tabs to the 17 of the master list, in their own places and not
    // at the end. The last case turns on the same options with rights 1 and gets none of those
    // tabs, so an option alone opens nothing.
    const Case cases[] = {
        {"no rights", 0, 4, {}, {"Impresoras"}},
        {"Prot. datos", 16, 4, {}, {"Claves", "Impresoras", "Operadores"}},
        {"Prot. datos, calendar granted", 16, 16, {}, {"Claves", "Calendario", "Impresoras", "Operadores"}},
        {"Facturación and Contabilidad", 3, 4, {}, {"Claves", "I.V.A", "Facturas", "Impresoras", "Descuentos"}},
        {"master, options off", -17, 16, {}, master},
        {"master, calendar granted", -17, 4, {}, masterCalendar},
        {"master and Prot. datos", -1, 16, {}, masterCalendar},
        {"master, every option on",
         -17,
         16,
         {18, 49, 50, 64, 67, 72, 102},
         {"Tipos",
          "Claves",
          "I.V.A",
          "General",
          "Conexiones",
          "Habitaciones",
          "Paquetes",
          "Facturas",
          "Impresoras",
          "Descuentos",
          "Operadores",
          "Autorizaciones",
          "Extensiones",
          "Ubicaciones",
          "Técnicos",
          "Salones",
          "Colores",
          "Procedencia",
          "Tipos de clientes",
          "Listas de correo",
          "Características",
          "Autorizaciones de listados",
          "Temporadas",
          "Asistente"}},
        {"options without master rights",
         1,
         4,
         {18, 49, 50, 64, 67, 72, 102},
         {"Claves", "Facturas", "Impresoras", "Descuentos"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Operator(c.rights, c.calendarMask, false, c.options);
        Open();
        EXPECT_EQ(Tabs(), c.tabs);
        // Kind 10 must not get a tab under any of these combinations, not even with every right
        // and option of the table.
        for (int tab = 0; tab < fijos_->TabCount(); ++tab) EXPECT_NE(fijos_->KindAt(tab), 10);
        // The window has to go before the next case changes the operator, as its tabs belong to
        // the rights it was opened with.
        fijos_.reset();
    }
}

TEST_F(FijosFormTest, AnOperatorWithoutRightsGetsThePrintersPageAtOnce)
{
    Operator(0, 4);
    TFijosForm& form = Open();
    ASSERT_EQ(form.TabCount(), 1);
    EXPECT_EQ(form.Caption(), "Datos fijos");
    // The page is read without a click on its tab: showing the window must already have made the
    // first page.
    EXPECT_NE(dynamic_cast<TImPanel*>(form.PageAt(0)), nullptr);
    EXPECT_FALSE(form.Editing());
    EXPECT_FALSE(form.ExitBar->Editing());
}

TEST_F(FijosFormTest, AChangeClosesTheOtherTabsUntilAcceptOrCancel)
{
    Operator(-17, 16);
    UB_RECORD ub{};
    ub.Numero = 1;
    ASSERT_TRUE(ub.Descripcion.SetText("Sótano"));
    Store("UBICA", ub);
    TFijosForm& form = Open();
    auto* page = dynamic_cast<TUbPanel*>(Choose(fkUbicaciones));
    ASSERT_NE(page, nullptr);
    const int current = form.TabOfKind(fkUbicaciones);
    // Two expected pictures of the notebook: while editing, the current tab alone is enabled;
    // otherwise all are. The current tab has to stay enabled, since the pending change lives on
    // it.
    std::vector<bool> closed(static_cast<size_t>(form.TabCount()), false);
    closed[static_cast<size_t>(current)] = true;
    const std::vector<bool> open(static_cast<size_t>(form.TabCount()), true);
    EXPECT_EQ(Enabled(), open);

    auto* text = dynamic_cast<TEdit*>(page->Field(2));
    ASSERT_NE(text, nullptr);
    TypeField(*text, "Azotea");
    EXPECT_TRUE(form.Editing());
    EXPECT_TRUE(form.ExitBar->Editing());
    EXPECT_EQ(Enabled(), closed);
    // Cancel has to undo both halves of the state: the tabs open again and the field shows the
    // stored text, not the typed one.
    testhelp::Click(*form.ExitBar->CancelButton());
    EXPECT_FALSE(form.Editing());
    EXPECT_EQ(Enabled(), open);
    EXPECT_EQ(text->Text(), "Sótano");

    TypeField(*text, "Azotea");
    testhelp::Click(*form.ExitBar->AcceptButton());
    Settle();
    EXPECT_FALSE(form.Editing());
    EXPECT_EQ(Enabled(), open);
    // Find() must succeed before Rec() is read, because Rec() gives the record that Find() stopped
    // on. The lookup waits for Settle(), after which the accepted change is expected in the table.
    ASSERT_TRUE(SyncCatalog().Table("UBICA").Find(1));
    EXPECT_EQ(SyncCatalog().Table("UBICA").Rec<UB_RECORD>().Descripcion.Text(), "Azotea");
}

// The window's close box while a page holds edits not yet accepted ("Salir" is hidden meanwhile).
TEST_F(FijosFormTest, TheCloseBoxWithUnsavedEditsAsksWhetherToSaveThem)
{
    // Field and stored value are functions because the page does not exist until the window is
    // open, and the record has to be read afresh after the answer. A record that cannot be read
    // gives "?", which matches neither "Sótano" nor a typed text and so fails the comparison.
    struct Page {
        const char* name;
        int kind;
        std::function<TControl*(TControl& page)> field;  // the edit typed in
        std::string typed;
        std::function<std::string()> stored;
    };
    const Page pages[] = {
        {"Ubicaciones", fkUbicaciones, [](TControl& p) { return dynamic_cast<TUbPanel&>(p).Field(2); }, "Azotea",
         [] {
             UB_RECORD ub{};
             return Replicated("UBICA", 1, &ub) ? ub.Descripcion.Text() : std::string("?");
         }},
        {"General", fkGeneral, [](TControl& p) { return dynamic_cast<TGePanel&>(p).Field(1); }, "Luisa Pérez",
         [] {
             GD_RECORD gd{};
             return Replicated("GENDAT", 1, &gd) ? gd.Director.Text() : std::string("?");
         }},
    };
    Operator(-17, 16);
    for (const Page& page : pages) {
        for (const SaveAnswer& a : kSaveAnswers) {
            SCOPED_TRACE(std::string(page.name) + ", " + a.name);
            UB_RECORD ub{};
            ub.Numero = 1;
            ASSERT_TRUE(ub.Descripcion.SetText("Sótano"));
            // Both records are put back to "Sótano" for every answer, because an answer that saves
            // leaves the typed text behind and the next round would start from it.
            Store("UBICA", ub);
            GD_RECORD gd{};
            (void)Replicated("GENDAT", 1, &gd);
            // The General record is read first and then changed in two fields, so its other fields
            // go back as they were. The result of the read is ignored, as there may be no record
            // yet.
            gd.Numero = 1;
            ASSERT_TRUE(gd.Director.SetText("Sótano"));
            Store("GENDAT", gd);
            Settle();
            TFijosForm& form = Open();
            TControl* shown = Choose(page.kind);
            ASSERT_NE(shown, nullptr);
            TypeField(*page.field(*shown), page.typed);
            ASSERT_TRUE(form.Editing());
            EXPECT_FALSE(form.ExitBar->ExitButton()->Visible());
            boxes_.clear();
            // This handler answers with the loop's current case and holds references to locals. It
            // must therefore be replaced before the round ends, which the assignment at the bottom
            // of the loop does.
            Application->OnMessageBox = [&](const TMessageBoxInfo& box) {
                boxes_.push_back(box.Text);
                return a.answer;
            };
            testhelp::PressCloseBox(form);
            Settle();
            EXPECT_THAT(boxes_, ElementsAre("¿Desea guardar los cambios?"));
            EXPECT_EQ(page.stored(), a.stored ? page.typed : "Sótano");
            // Closing hides the window but does not free it, so its state can still be asked. An
            // answer that closes also ends the editing state; one that does not leaves both the
            // window and the edit in place.
            EXPECT_EQ(form.Visible(), !a.closed);
            EXPECT_EQ(form.Editing(), !a.closed);
            if (!a.closed) {  // cancelled by hand: left without a question
                testhelp::Click(*form.ExitBar->CancelButton());
                boxes_.clear();
                testhelp::PressCloseBox(form);
                EXPECT_THAT(boxes_, ElementsAre());
                EXPECT_FALSE(form.Visible());
                // The edit was dropped by Cancel, so closing afterwards must not store it by
                // another way.
                EXPECT_EQ(page.stored(), "Sótano");
            }
            // Back to the plain handler, which records the text and answers mrOk. It captures
            // nothing but the fixture, so it may outlive this round.
            Application->OnMessageBox = [this](const TMessageBoxInfo& box) {
                boxes_.push_back(box.Text);
                return static_cast<int>(mrOk);
            };
            fijos_.reset();
        }
    }
}

// Pins that a refused save does not leave the editing state: the edits are not shown as saved.
TEST_F(FijosFormTest, ARefusedSaveKeepsTheOtherTabsClosed)
{
    Operator(-17, 16);
    StoreSeasonNames({"Normal", "Baja", "Alta", "Promoción"});
    TFijosForm& form = Open();
    auto* page = dynamic_cast<TNtPanel*>(Choose(fkTemporadas));
    ASSERT_NE(page, nullptr);
    // With four seasons stored there is no number left to offer, hence the empty list below. "New"
    // still enters the editing state; the refusal comes when the user accepts.
    ChooseCommand(*page->PopupMenu, kTableCommandNew);
    EXPECT_TRUE(form.Editing());
    EXPECT_EQ(page->Number->Items().Count(), 0);
    testhelp::Click(*form.ExitBar->AcceptButton());
    EXPECT_TRUE(form.Editing());
    EXPECT_FALSE(form.TabEnabled(form.TabOfKind(fkTipos)));
    EXPECT_THAT(boxes_, ElementsAre("No queda ningún número libre: la tabla está completa"));
    EXPECT_EQ(SyncCatalog().Table("TEMPORA").Count(), 4);
    // After the refusal Cancel is the way out, and it must open the other tabs again.
    testhelp::Click(*form.ExitBar->CancelButton());
    EXPECT_FALSE(form.Editing());
    EXPECT_TRUE(form.TabEnabled(form.TabOfKind(fkTipos)));
}

TEST_F(FijosFormTest, AnOperatorWhoMayOnlyReadGetsEveryPageReadOnly)
{
    Operator(-17, 16, true);
    TFijosForm& form = Open();
    // The 17 tabs are those of the master list: the calendar is absent because rights -17 lack the
    // bit of mask 16.
    EXPECT_EQ(form.TabCount(), 17);  // the tabs still follow the rights
    auto* ub = dynamic_cast<TUbPanel*>(Choose(fkUbicaciones));
    ASSERT_NE(ub, nullptr);
    // Item() gives null for a command that is not in the menu, so both commands must be gone here
    // and not merely greyed. The printers page keeps its boxes and makes them read-only instead.
    EXPECT_EQ(ub->PopupMenu->Item(kTableCommandNew), nullptr);
    EXPECT_EQ(ub->PopupMenu->Item(kTableCommandDelete), nullptr);
    auto* im = dynamic_cast<TImPanel*>(Choose(fkImpresoras));
    ASSERT_NE(im, nullptr);
    for (TQComboBox* box : im->Boxes) EXPECT_TRUE(box->ReadOnly());
}

TEST_F(FijosFormTest, APageOfALaterFolderPlugsInByItsClassNameAndAnUnregisteredOneLeavesTheTabEmpty)
{
    Operator(-17, 16, false, {72});
    TFijosForm& form = Open();
    // Every page of this folder is registered; the listing authorisations page of a later folder
    // is not until that folder registers it (the stand-in, once per run).
    if (!FijosPages().Contains("TLaPanel")) {
        // The tab can be chosen and becomes the current one even though its page class is not
        // registered; it just holds no page. Registration outlasts this test, so a repeated run in
        // the same process skips this branch.
        EXPECT_EQ(Choose(fkAutorizacionesListados), nullptr);
        EXPECT_EQ(form.KindAt(form.Notebook->PageIndex()), fkAutorizacionesListados);
        RegisterLaStandIn();
        // Leaves the empty tab, so that choosing it again below is a real change of tab and looks
        // for the page once more, now that its class is registered.
        Choose(fkUbicaciones);
    }
    EXPECT_NE(dynamic_cast<TLaStandIn*>(Choose(fkAutorizacionesListados)), nullptr);
    EXPECT_NE(dynamic_cast<THdPanel*>(Choose(fkHabitaciones)), nullptr);
    // A page, once made, is kept when the user comes back to its tab.
    TControl* ub = Choose(fkUbicaciones);
    Choose(fkTipos);
    EXPECT_EQ(Choose(fkUbicaciones), ub);
}

// Pins that a change of the requirements also closes the other tabs until it is saved.
TEST_F(FijosFormTest, TheAuthorisationsPageEntersTheEditingStateAndSavesThroughTheNotebook)
{
    Operator(-17, 16);
    TFijosForm& form = Open();
    auto* autos = dynamic_cast<TAutoPanel*>(Choose(fkAutorizaciones));
    ASSERT_NE(autos, nullptr);
    // The page must use the notebook's own bar. That is how a click on the page closes the other
    // tabs, and how the notebook's accept button saves the page.
    EXPECT_EQ(autos->ExitBar, form.ExitBar);
    // Operations are numbered from 1 and the lines from 0, hence the -1. One click on this box is
    // expected to leave a requirement of exactly 4 below.
    testhelp::Click(*autos->Lines[opMantAgencias - 1]->Boxes[TAutoLine::Recepcion]);
    EXPECT_TRUE(form.Editing());
    EXPECT_FALSE(form.TabEnabled(form.TabOfKind(fkTipos)));
    testhelp::Click(*form.ExitBar->AcceptButton());
    Settle();
    EXPECT_FALSE(form.Editing());
    EXPECT_EQ(RequiredRights(opMantAgencias), 4);
}

// A stand-alone page that reports as many master operators as the test sets in count, starting
// with none. It is a panel as well as a TMasterOperatorCount, so it can be handed to
// HasMasterOperator() like a real page.
class TCountingOperators : public TQPanel, public TMasterOperatorCount {
public:
    using TQPanel::TQPanel;
    int MasterOperators() const override { return count; }
    int count = 0;
};

TEST_F(FijosFormTest, WithoutAMasterOperatorTheWindowCannotBeLeft)
{
    Operator(-17, 16);
    TFijosForm& form = Open();
    auto* page = Create<TCountingOperators>(form_.get());
    EXPECT_FALSE(form.HasMasterOperator(page));
    EXPECT_THAT(boxes_, ElementsAre("No hay usuario con clave maestra"));
    page->count = 1;
    EXPECT_TRUE(form.HasMasterOperator(page));
    // boxes_ is not cleared in between, so a size still at 1 shows that the successful check put
    // up no second message.
    EXPECT_EQ(boxes_.size(), 1u);
}

TEST_F(FijosFormTest, TheWindowAndTheLocationsPageAreMadeByName)
{
    Operator(-17, 16);
    std::unique_ptr<TObject> form = ClassRegistry().Create("TFijosForm");
    EXPECT_NE(dynamic_cast<TFijosForm*>(form.get()), nullptr);
    // The registry hands back a TObject owned by the unique_ptr. The casts below are plain views
    // of that one object and must not be freed.
    std::unique_ptr<TObject> ub = ClassRegistry().Create("TUbPanel");
    auto* page = dynamic_cast<TUbPanel*>(ub.get());
    ASSERT_NE(page, nullptr);
    auto* area = dynamic_cast<TMenuArea*>(ub.get());  // all a folder below this one may include
    ASSERT_NE(area, nullptr);
    area->SetModo('A');
    EXPECT_NE(page->PopupMenu->Item(49), nullptr);
    page->SetReadOnly(true);
    EXPECT_EQ(page->PopupMenu->Item(kTableCommandNew), nullptr);
    // Read-only takes "New" out of the menu but must leave item 49, which SetModo('A') put there.
    EXPECT_NE(page->PopupMenu->Item(49), nullptr);
}

}  // namespace

// A new data folder on a 1280 x 1024 screen: the work window opens large, on screen, its first
// page laid out at the tab's size at once; a table page offers "Nuevo"; quantities are whole numbers.
TEST_F(FijosFormTest, OpensAsAWorkWindowWithItsFirstPageLaidOutAndANuevoButton)
{
    testhelp::TScreenSize screen(1280, 1024);
    Operator(-17, 16);
    HT_RECORD ht{};
    ht.Numero = 1;
    ASSERT_TRUE(ht.Descripcion.SetText("Doble"));
    ht.Unidades = 10;
    ht.Capacidad = 2;
    Store("HATIPO", ht);
    // Open() is not used here because its fixed 900 x 600 bounds would hide the size the window
    // picks for itself. The screen size is set beforehand for the same reason.
    fijos_ = CreateUnique<TFijosForm>(nullptr);
    fijos_->Show();
    testhelp::ProcessEvents();
    ExpectWorkWindowOnScreen(*fijos_);
    ExpectInsideParents(*fijos_);

    ASSERT_EQ(fijos_->KindAt(0), fkTipos);
    auto* tipos = dynamic_cast<THtPanel*>(fijos_->PageAt(0));
    ASSERT_NE(tipos, nullptr);
    TControl* sheet = fijos_->Notebook->Page(0);
    EXPECT_GT(sheet->ClientWidth(), 900);
    EXPECT_EQ(tipos->Width(), sheet->ClientWidth());
    EXPECT_EQ(tipos->Height(), sheet->ClientHeight());
    ExpectInsideParents(*tipos);
    // The cell text is padded on the left, so blanks are stripped before comparing. The exact
    // match with "10" then rejects any decimals. A blank cell would be erased whole and fail the
    // comparison.
    std::string cantidad = tipos->PageGrid->InnerGrid().GetCell(3, 1);
    cantidad.erase(0, cantidad.find_first_not_of(' '));
    EXPECT_EQ(cantidad, "10");
    KeepImage(*fijos_, "fijosform");

    ASSERT_TRUE(fijos_->NuevoButton->Visible());
    testhelp::Click(*fijos_->NuevoButton);
    // A record not yet stored has number 0, so this tells the new record from the stored "Doble".
    EXPECT_EQ(tipos->CurrentRecNo, 0);
    EXPECT_FALSE(fijos_->TabEnabled(1));  // the new record is an edit in progress

    // A page without "~Introducir" hides the button.
    testhelp::Click(*fijos_->ExitBar->CancelButton());
    // The cancel above has to come first: with the new record pending this tab would be closed and
    // the click would fail.
    Choose(fkImpresoras);
    EXPECT_FALSE(fijos_->NuevoButton->Visible());
}

namespace {

// The same window tested once per kind of store. It has its own fixture because the store must be
// handed to the ConfigTest constructor. GetParam() may be called that early, since it is static
// and googletest sets the parameter before it builds the fixture.
class FijosFormStoresTest : public ConfigTest, public ::testing::WithParamInterface<FrontOfficeTest::Store> {
protected:
    FijosFormStoresTest() : ConfigTest(GetParam()) {}
    void TearDown() override
    {
        fijos_.reset();
        ConfigTest::TearDown();
    }
    std::unique_ptr<TFijosForm> fijos_;
};

// A fresh install: the VAT page opens empty, and what is typed there is the first period.
TEST_P(FijosFormStoresTest, TheFirstVatPeriodTypedOnAFreshInstallIsStored)
{
    Operator(-17, 16);
    ASSERT_EQ(SyncCatalog().Table("TIVA").Count(), 0);
    fijos_ = CreateUnique<TFijosForm>(nullptr);
    fijos_->SetBounds(0, 0, 900, 600);
    fijos_->Show();
    testhelp::ProcessEvents();
    const int tab = fijos_->TabOfKind(fkIva);
    ASSERT_TRUE(testhelp::ClickTab(*fijos_->Notebook, tab));
    testhelp::ProcessEvents();
    auto* page = dynamic_cast<TTiPanel*>(fijos_->PageAt(tab));
    ASSERT_NE(page, nullptr);
    TypeField(*page->Hasta, "31-12-2030");
    const char* const rates[] = {"4", "10", "21", "33"};
    // The loop runs over the page's rate fields, so the list of texts needs at least as many
    // entries as the page has fields.
    for (size_t k = 0; k < page->Rates.size(); ++k) TypeField(*page->Rates[k], rates[k]);
    EXPECT_TRUE(fijos_->Editing());
    testhelp::Click(*fijos_->ExitBar->AcceptButton());
    Settle();
    // No message at all is expected: a first period has no earlier one to clash with and must be
    // stored without a question.
    EXPECT_THAT(boxes_, ::testing::IsEmpty());
    EXPECT_FALSE(fijos_->Editing());
    TSyncTable& t = SyncCatalog().Table("TIVA");
    ASSERT_EQ(t.Count(), 1);
    ASSERT_TRUE(t.Find(1));
    const TV_RECORD& tv = t.Rec<TV_RECORD>();
    EXPECT_EQ(uint16_t{tv.UltimoDia}, Day(31, 12, 2030));
    EXPECT_EQ(double{tv.Porcentaje[0]}, 4);
    EXPECT_EQ(double{tv.Porcentaje[2]}, 21);
    EXPECT_EQ(double{tv.Porcentaje[3]}, 33);
    // The grid must show the new period as well, without the page being left and opened again.
    EXPECT_EQ(page->PageGrid->InnerGrid().GetCell(1, 1), "31-12-2030");
}

INSTANTIATE_TEST_SUITE_P(Stores, FijosFormStoresTest,
                         ::testing::Values(FrontOfficeTest::Store::Embedded, FrontOfficeTest::Store::Postgres),
                         [](const auto& info) { return FrontOfficeTest::StoreName(info.param); });

}  // namespace

// The multi-property window headless: the pages made on their first press, the settlements read
// again at the second, the export started per press, the commission and the charge kinds edited
// through the exit bar, the read-only operator's box and popup, the owners list and its commands,
// and the client form's invoices and bookings opened by class name (stand-ins record the owner).
#include "frontoffice/apartments/windows/multipropiedadmenu.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "apartwindowstest.h"
#include "frontoffice/apartments/windows/apartmentsclasses.h"
#include "frontoffice/apartments/windows/apartpanel.h"
#include "frontoffice/apartments/windows/clapartform.h"
#include "frontoffice/apartments/windows/lpscroll.h"
#include "frontoffice/apartments/windows/lpscrollform.h"
#include "frontoffice/apartments/windows/lqscroll.h"
#include "frontoffice/apartments/windows/mpgenpanel.h"
#include "frontoffice/apartments/windows/mqpanel.h"
#include "frontoffice/apartments/windows/qtpanel.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/records/entra.h"
#include "frontoffice/client/records/liquida.h"
#include "frontoffice/client/records/mpcargos.h"
#include "frontoffice/client/records/mpliq.h"
#include "frontoffice/controls/buttonbox.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/controls/menuarea.h"
#include "frontoffice/controls/tablepanel.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/factoryregistry.h"
#include "frontoffice/foundation/program.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qform.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "frontoffice/foundation/windows/threadmanager.h"
#include "frontoffice/helpers/ubp.h"
#include "frontoffice/masterdata/clform.h"
#include "frontoffice/masterdata/clscroll.h"
#include "frontoffice/masterdata/usecur.h"
#include "frontoffice/testkit/keepimage.h"
#include "frontoffice/testkit/standinwindow.h"
#include "frontoffice/testkit/userinput.h"
#include "frontoffice/testkit/windowchecks.h"
#include "libraries/testkit/filetext.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

// The groups the listings' stand-in page was shown first.
std::vector<int>& GroupsShown()
{
    // Shared by the tests of the process, so SetUp empties it before each one.
    static std::vector<int> groups;
    return groups;
}

// Takes the place of the listings page: a panel, so that it can be put on its page, and a menu
// area, so that it can be told its group. It notes the group and shows nothing.
class MenuListStandIn : public TQPanel, public TMenuArea {
public:
    using TQPanel::TQPanel;
    void ShowGroup(int group) override { GroupsShown().push_back(group); }
};

class MultiPropiedadMenuTest : public ApartWindowsTest {
protected:
    void SetUp() override
    {
        ApartWindowsTest::SetUp();
        SetToday(Day(1, 5, 2026));
        GroupsShown().clear();
        TStandInWindow::Calls().clear();
        Application->OnModalForm = [this](TForm& f) {
            modals_.push_back(f.Caption());
            if (dynamic_cast<TStandInWindow*>(&f)) return;  // recorded; closed by the kit
            if (script_) script_(f);
        };
    }
    void TearDown() override
    {
        menu_.reset();
        ApartWindowsTest::TearDown();
    }

    // Stores a client who is an owner unless told otherwise. With propietario false he stays out
    // of the owners list, but his number still counts when the next client number is worked out.
    static void MenuOwner(int32_t numero, const char* apellido, int32_t empresa = 0, bool propietario = true)
    {
        CL_RECORD cl = Client(numero, apellido, "Ana", "");
        cl.Propietario = propietario ? 1 : 0;
        cl.Empresa = empresa;
        ASSERT_NE(Add(cl), 0);
    }
    // Waits for the owners list to be read, so tests can look at its rows at once. The reference
    // is valid until TearDown or the next call.
    TMultiPropiedadMenu& MenuOpen()
    {
        menu_ = CreateUnique<TMultiPropiedadMenu>(nullptr);
        menu_->Show();
        ListWait(*menu_->Propietarios);
        return *menu_;
    }
    // Finds a button by its caption, since b is an index into OptionButtons and not a position in
    // the box: the box may hold fewer buttons, as for a read-only operator. Gives null when the
    // button is not offered.
    TQButton* MenuButton(int32_t b) const
    {
        for (TQButton* button : menu_->Opciones->Buttons)
            if (button->Caption() == OptionButtons[static_cast<size_t>(b)]) return button;
        return nullptr;
    }
    void MenuPress(int32_t b)
    {
        TQButton* button = MenuButton(b);
        // A failure here ends this helper but not the test, so the message names the button.
        ASSERT_NE(button, nullptr) << b;
        testhelp::Click(*button);
    }
    std::vector<std::string> MenuCaptions() const
    {
        std::vector<std::string> captions;
        for (TQButton* button : menu_->Opciones->Buttons) captions.push_back(button->Caption());
        return captions;
    }
    // The owners list's rows shown, by name.
    std::vector<std::string> MenuOwnersShown() const
    {
        std::vector<std::string> names;
        TUbp* pages = menu_->Propietarios->Pages();
        // Rows count from 1 and the first null record ends the list; with no pages the result is
        // empty.
        for (int32_t row = 1; pages && pages->GetRecord(row); ++row)
            names.push_back(pages->Record<CL_RECORD>(row)->Apellido1.Text());
        return names;
    }
    void MenuPopup(int32_t command, int row = 1)
    {
        // The commands work on the row selected in the grid, so it is clicked before the popup is
        // used. On an empty list the click selects no owner.
        ClickGridRow(*menu_->Propietarios->Grid(), row);
        ASSERT_NE(menu_->PopupPropietarios->Item(command), nullptr) << command;
        ChooseCommand(*menu_->PopupPropietarios, command);
    }
    // Sets the rights mask that an operation requires. The mask is changed in a copy of the ENTRA
    // record, which is then written back through the synchronised table.
    static void MenuOperationMask(int op, int32_t mask)
    {
        EN_RECORD rec{};
        ASSERT_TRUE(ReadEntraRecord(rec));
        // Operations are numbered from 1 and the array from 0.
        rec.DerechosOperacion[op - 1] = mask;
        TSyncTable& t = SyncCatalog().Table("ENTRA");
        ASSERT_TRUE(t.Find(rec.Numero));
        // The next line replaces the whole row, so the row's own Sello is carried over first;
        // Update then gets the one the table holds and not the one of the separate read.
        rec.Sello = t.Rec<EN_RECORD>().Sello;
        t.Rec<EN_RECORD>() = rec;
        ASSERT_EQ(t.Update(), 0);
    }

    std::unique_ptr<TMultiPropiedadMenu> menu_;
    std::vector<std::string> modals_;  // captions of the modal windows shown
    std::function<void(TForm&)> script_;
    TScopedFactory<TClassRegistry> listMenu_{ClassRegistry(), "TListMenu",
                                             [] { return std::unique_ptr<TObject>(CreateUnique<MenuListStandIn>(nullptr)); }};
    TScopedFactory<TClassRegistry> factForm_{ClassRegistry(), "TFactForm", TStandInWindow::Factory("TFactForm")};
    TScopedFactory<TClassRegistry> redodidForm_{ClassRegistry(), "TRedodidForm", TStandInWindow::Factory("TRedodidForm")};
};

TEST_F(MultiPropiedadMenuTest, EachPagesPanelIsMadeAtItsFirstPressAndTheListsAreReadAgainAtTheNext)
{
    MenuOwner(7, "GARCIA");
    (void)ApartSettlement(7, Day(14, 4, 2026), 100);
    // Set before the window is opened, so that its layout is made for this size.
    const testhelp::TScreenSize screen(1280, 1024);
    TMultiPropiedadMenu& menu = MenuOpen();
    EXPECT_EQ(menu.Caption(), "Multi - propiedad");
    EXPECT_THAT(MenuCaptions(), ElementsAre("Propietarios", "Listados", "Apartamentos", "Conceptos de cargos", "Generar redodids",
                                            "Generar liquidaciones", "Liquidaciones", "Cobros - Pagos", "Configuración",
                                            "Definir documentos", "Exportar"));
    EXPECT_EQ(menu.Pagina(8)->Caption(), "Cobros - pagos");
    EXPECT_EQ(menu.PaginaVisible(), 1);
    // The owners page is ready when the window opens; the other panels do not exist until their
    // button is pressed.
    for (int i = 2; i <= TMultiPropiedadMenu::kPaginas; ++i) EXPECT_EQ(menu.Panel(i), nullptr) << i;

    for (int i = 1; i <= TMultiPropiedadMenu::kPaginas; ++i) {
        // Pages count from 1 and kBotones from 0; the table turns a page into the index of its
        // button caption.
        const int32_t b = TMultiPropiedadMenu::kBotones[static_cast<size_t>(i - 1)];
        MenuPress(b);
        TControl* panel = menu.Panel(i);
        ASSERT_NE(panel, nullptr) << b;
        EXPECT_EQ(panel->Parent(), menu.Pagina(i)) << b;
        // Counted after the first press and compared after the second: the same panel with the
        // same number of children shows that nothing was made twice.
        const int hijos = menu.Pagina(i)->ControlCount();
        // Both lists are null until their pages have been opened. Once they exist, their reading
        // is waited for before the layout is checked or a button pressed again.
        if (menu.Liquidaciones) ListWait(*menu.Liquidaciones);
        if (menu.Cobros) ListWait(*menu.Cobros);
        ExpectLaidOut(menu);  // the page as large as its panel needs
        MenuPress(b);
        EXPECT_EQ(menu.Panel(i), panel) << b;
        EXPECT_EQ(menu.Pagina(i)->ControlCount(), hijos) << b;
        EXPECT_EQ(menu.PaginaVisible(), i);
        // Exactly one page may be visible, so the others are checked too.
        for (int j = 1; j <= TMultiPropiedadMenu::kPaginas; ++j) EXPECT_EQ(menu.Pagina(j)->Visible(), j == i) << b << " " << j;
        if (menu.Liquidaciones) ListWait(*menu.Liquidaciones);
        if (menu.Cobros) ListWait(*menu.Cobros);
    }
    // The listings button was pressed twice, yet the group was shown once, when the panel was
    // made.
    EXPECT_THAT(GroupsShown(), ElementsAre(10));
    EXPECT_THAT(TStandInWindow::Calls(), IsEmpty());
    EXPECT_EQ(menu.GenerarRedodids->Tipo(), 'R');
    EXPECT_EQ(menu.GenerarLiquidaciones->Tipo(), 'L');
    // The page disables this control while it generates, which keeps the user from leaving the
    // window during a run.
    EXPECT_EQ(menu.GenerarRedodids->ControlToDisable, menu.ExitBar);
    EXPECT_EQ(menu.Liquidaciones->Tipo(), 'M');
    EXPECT_EQ(menu.Cobros->Tipo(), 'M');

    // A settlement stored since: the second press of "Liquidaciones" shows it.
    ASSERT_EQ(menu.Liquidaciones->Pages()->GetRecord(2), nullptr);
    (void)ApartSettlement(7, Day(30, 4, 2026), 100);
    // The panel has existed since the loop, so this press does not make it; the new settlement can
    // appear only because the list is read again.
    MenuPress(39);
    ListWait(*menu.Liquidaciones);
    std::vector<uint16_t> fechas;
    for (int32_t row = 1; menu.Liquidaciones->Pages()->GetRecord(row); ++row)
        fechas.push_back(+menu.Liquidaciones->Pages()->Record<LQ_RECORD>(row)->Fecha);
    EXPECT_THAT(fechas, ::testing::UnorderedElementsAre(Day(14, 4, 2026), Day(30, 4, 2026)));
    EXPECT_THAT(modals_, IsEmpty());
}

TEST_F(MultiPropiedadMenuTest, ExportarKeepsThePageShownAndStartsOneExportPerPress)
{
    const std::filesystem::path carpeta = DataFolder() / "local";
    std::filesystem::create_directories(carpeta);
    ASSERT_EQ(SetIniEntry(inikey::localdata, carpeta.string() + "/"), 0);
    TMultiPropiedadMenu& menu = MenuOpen();
    // Opens the document definitions, page 10, so that there is a page other than the first to be
    // kept.
    MenuPress(56);
    // Counts the running exports by the caption of their threads, which is also the caption of the
    // button.
    const auto exports = [] {
        const std::vector<std::string> captions = ThreadManager().Captions();
        return std::count(captions.begin(), captions.end(), "Exportar");
    };
    TQButton* exportar = MenuButton(TMultiPropiedadMenu::kBotonExportar);
    ASSERT_NE(exportar, nullptr);
    for (int press = 1; press <= 2; ++press) {
        exportar->Click();  // no events processed: an export's end is handled on this thread, later
        EXPECT_EQ(exports(), press);
        EXPECT_EQ(menu.PaginaVisible(), 10);
        EXPECT_TRUE(menu.Pagina(10)->Visible());
    }
    // Both exports must have ended before the file is looked for, and before the window is
    // destroyed at the end of the test.
    ASSERT_TRUE(testhelp::ProcessEventsUntil([] { return ThreadManager().Count() == 0; }));
    EXPECT_TRUE(std::filesystem::exists(carpeta / "export.csv"));
    EXPECT_TRUE(menu.Pagina(10)->Visible());
    EXPECT_THAT(boxes_, IsEmpty());
}

TEST_F(MultiPropiedadMenuTest, TheCommissionIsChangedWithTheBoxDisabledCancelWritesNothingAndAcceptAddsThenUpdates)
{
    TMultiPropiedadMenu& menu = MenuOpen();
    MenuPress(55);
    TSyncTable& mpliq = SyncCatalog().Table("MPLIQ");
    // The window, its exit bar and the option buttons must change state together: while something
    // is edited both report it and no button can take the user to another page.
    const auto browsing = [&](bool expected) {
        EXPECT_EQ(menu.Editing(), !expected);
        EXPECT_EQ(menu.ExitBar->Editing(), !expected);
        for (TQButton* button : menu.Opciones->Buttons) EXPECT_EQ(button->Enabled(), expected) << button->Caption();
    };
    browsing(true);
    TypeField(*menu.Comision->Edit, "20");
    browsing(false);
    for (TQButton* button : menu.Opciones->Buttons) EXPECT_FALSE(testhelp::CanPress(*button)) << button->Caption();
    EXPECT_EQ(menu.PaginaVisible(), 9);
    testhelp::Click(*menu.ExitBar->CancelButton());
    browsing(true);
    // No record had been stored, so after the cancel there is still none and the edit goes back to
    // 0.
    EXPECT_EQ(mpliq.Count(), 0);
    EXPECT_EQ(menu.Comision->Edit->GetELongInt(), 0);

    // The first accept adds the record and the second updates it, which is why the count stays at
    // 1 and the key at 1.
    for (int32_t valor : {20, 15}) {
        TypeField(*menu.Comision->Edit, std::to_string(valor));
        browsing(false);
        testhelp::Click(*menu.ExitBar->AcceptButton());
        browsing(true);
        EXPECT_EQ(mpliq.Count(), 1);
        ASSERT_TRUE(mpliq.Find(1)) << valor;
        EXPECT_EQ(+mpliq.Rec<MQ_RECORD>().Comision, valor);
    }
    EXPECT_THAT(boxes_, IsEmpty());
}

TEST_F(MultiPropiedadMenuTest, AChargeKindEnteredIsStoredByAcceptWhileADeletionLeavesNothingToAccept)
{
    TMultiPropiedadMenu& menu = MenuOpen();
    MenuPress(54);
    TQtPanel& cargos = *menu.Cargos;
    // Choosing the command is enough to start editing; nothing has been typed when the next line
    // checks it.
    ChooseCommand(*cargos.PopupMenu, kTableCommandNew);
    EXPECT_TRUE(menu.Editing());
    TypeField(*cargos.Descripcion, "Limpieza");
    TypeField(*cargos.Importe, "30,00");
    testhelp::Click(*menu.ExitBar->AcceptButton());
    EXPECT_FALSE(menu.Editing());
    ApartSettle();
    TSyncTable& tabla = SyncCatalog().Table("MPCARGOS");
    ASSERT_EQ(tabla.Count(), 1);
    ASSERT_TRUE(tabla.Find(1));
    EXPECT_EQ(tabla.Rec<QT_RECORD>().Descripcion.Text(), "Limpieza");
    // The amount is typed with a decimal comma and stored in hundredths: "30,00" becomes 3000.
    EXPECT_EQ(+tabla.Rec<QT_RECORD>().Importe, 3000);

    // Cancel shows the stored kind again.
    TypeField(*cargos.Descripcion, "Pintura");
    EXPECT_TRUE(menu.Editing());
    testhelp::Click(*menu.ExitBar->CancelButton());
    EXPECT_FALSE(menu.Editing());
    EXPECT_EQ(cargos.Descripcion->Text(), "Limpieza");

    // A deletion is carried out at once: the window does not go into editing, and the record is
    // gone without a press on the exit bar.
    ChooseCommand(*cargos.PopupMenu, kTableCommandDelete);
    EXPECT_FALSE(menu.Editing());
    ApartSettle();
    EXPECT_EQ(tabla.Count(), 0);
}

// "Nuevo" on the exit bar, as on "Datos fijos": a new owner's form on the owners page, a new kind to
// accept or cancel on the charge kinds page; hidden on the other pages.
TEST_F(MultiPropiedadMenuTest, NuevoOpensANewOwnerOrStartsAChargeKind)
{
    MenuOwner(7, "GARCIA");
    TMultiPropiedadMenu& menu = MenuOpen();
    ASSERT_NE(menu.NuevoButton, nullptr);
    ASSERT_TRUE(menu.NuevoButton->Visible());
    EXPECT_EQ(menu.NuevoButton->Caption(), "Nuevo");
    // Stays at -1 if no client form opens, so the check below also proves which window it was.
    int32_t numero = -1;
    // The number is read while the form is open, because the form is not available after the press
    // returns.
    script_ = [&](TForm& f) {
        if (auto* cl = dynamic_cast<TClForm*>(&f)) numero = cl->Record.Numero;
    };
    testhelp::Click(*menu.NuevoButton);
    EXPECT_THAT(modals_, ElementsAre("Cliente"));
    // One more than the highest client number stored, 7.
    EXPECT_EQ(numero, 8);

    MenuPress(54);
    ASSERT_TRUE(menu.NuevoButton->Visible());
    testhelp::Click(*menu.NuevoButton);
    EXPECT_TRUE(menu.Editing());
    // Record number 0 marks a kind that is not stored yet; cancelling it leaves the table empty.
    EXPECT_EQ(menu.Cargos->CurrentRecNo, 0);
    testhelp::Click(*menu.ExitBar->CancelButton());
    EXPECT_FALSE(menu.Editing());
    EXPECT_EQ(SyncCatalog().Table("MPCARGOS").Count(), 0);

    MenuPress(55);  // the commission settings: nothing to add
    EXPECT_FALSE(menu.NuevoButton->Visible());
}

TEST_F(MultiPropiedadMenuTest, AReadOnlyOperatorIsOfferedNeitherGenerationNorNewClientsNorAnOwnersSettlementRun)
{
    // The operator is made read-only before the window opens, since the buttons and popup commands
    // are checked as the window first offers them.
    ApartOperator(true);
    TMultiPropiedadMenu& menu = MenuOpen();
    EXPECT_THAT(MenuCaptions(), Not(Contains("Generar redodids")));
    EXPECT_THAT(MenuCaptions(), Not(Contains("Generar liquidaciones")));
    // The eleven buttons of the full box less the two that generate.
    EXPECT_EQ(menu.Opciones->Buttons.size(), 9u);
    for (int32_t c : {TMultiPropiedadMenu::kIntroducir, TMultiPropiedadMenu::kGenerarLiquidacion})
        EXPECT_EQ(menu.PopupPropietarios->Item(c), nullptr) << c;
    EXPECT_FALSE(menu.NuevoButton->Visible());
    for (int32_t c : {TMultiPropiedadMenu::kSeleccionar, TMultiPropiedadMenu::kApartamentos, TMultiPropiedadMenu::kLiquidaciones,
                      TMultiPropiedadMenu::kCobrosPagos})
        EXPECT_NE(menu.PopupPropietarios->Item(c), nullptr) << c;
}

TEST_F(MultiPropiedadMenuTest, OnAnEmptyOwnersListOnlyIntroducirOpensAFormWithTheNextClientNumber)
{
    // Both are clients but not owners: the list stays empty, while their numbers still count, so
    // the next one is 12 + 1 = 13.
    MenuOwner(7, "GARCIA", 0, false);
    MenuOwner(12, "LOPEZ", 0, false);
    MenuOpen();
    EXPECT_THAT(MenuOwnersShown(), IsEmpty());
    // Each of these commands needs an owner, and without one it must open no window and raise no
    // error.
    for (int32_t c : {TMultiPropiedadMenu::kSeleccionar, TMultiPropiedadMenu::kApartamentos, TMultiPropiedadMenu::kLiquidaciones,
                      TMultiPropiedadMenu::kGenerarLiquidacion, TMultiPropiedadMenu::kCobrosPagos})
        MenuPopup(c);
    EXPECT_THAT(modals_, IsEmpty());
    int32_t numero = -1;
    script_ = [&](TForm& f) {
        if (auto* cl = dynamic_cast<TClForm*>(&f)) numero = cl->Record.Numero;
    };
    MenuPopup(TMultiPropiedadMenu::kIntroducir);
    EXPECT_THAT(modals_, ElementsAre("Cliente"));
    EXPECT_EQ(numero, 13);
}

TEST_F(MultiPropiedadMenuTest, EveryOwnerIsListedByNameWhateverHisCompanyAndEachCommandOpensItsFormOnHim)
{
    MenuOwner(7, "GARCIA");
    MenuOwner(8, "BLANCO", 3);  // an owner who belongs to a company
    MenuOwner(9, "ALONSO", 0, false);
    TMultiPropiedadMenu& menu = MenuOpen();
    // Sorted by surname and not by number, so owner 8 comes first and owner 7 is row 2. ALONSO is
    // left out because he is not an owner, while BLANCO is listed in spite of his company.
    EXPECT_THAT(MenuOwnersShown(), ElementsAre("BLANCO", "GARCIA"));
    EXPECT_FALSE(menu.Propietarios->OrderButton1->Visible());
    EXPECT_FALSE(menu.Propietarios->OrderButton2->Visible());

    struct Caso {
        int32_t command;
        std::function<int32_t(TForm&)> owner;  // the owner the form was given, -1 for another form
    };
    // Each reader casts to the form its command should open and gives -1 for another one, so a
    // single comparison with 7 checks both the class of the window and the owner it was given.
    const std::vector<Caso> casos = {
        {TMultiPropiedadMenu::kApartamentos,
         [](TForm& f) {
             auto* form = dynamic_cast<TClApartForm*>(&f);
             return form ? form->Cliente().Numero : -1;
         }},
        {TMultiPropiedadMenu::kLiquidaciones,
         [](TForm& f) {
             auto* form = dynamic_cast<TScrollLqForm*>(&f);
             return form ? form->List->Propietario.Numero : -1;
         }},
        {TMultiPropiedadMenu::kGenerarLiquidacion,
         [](TForm& f) {
             auto* form = dynamic_cast<TClGenForm*>(&f);
             return form && form->ClRecord ? form->ClRecord->Numero : -1;
         }},
        {TMultiPropiedadMenu::kCobrosPagos,
         [](TForm& f) {
             auto* form = dynamic_cast<TScrollLpForm*>(&f);
             return form ? form->List->Propietario.Numero : -1;
         }},
        {TMultiPropiedadMenu::kSeleccionar,
         [](TForm& f) {
             auto* form = dynamic_cast<TClForm*>(&f);
             return form ? form->Record.Numero : -1;
         }},
    };
    for (const Caso& caso : casos) {
        std::vector<int32_t> owners;
        script_ = [&](TForm& f) { owners.push_back(caso.owner(f)); };
        // Row 2 is used because on row 1 a command that ignored the selection and took the first
        // owner would go unnoticed.
        MenuPopup(caso.command, 2);  // GARCIA
        EXPECT_THAT(owners, ElementsAre(7)) << caso.command;
    }
    // One window per command: nothing else opened on the way.
    EXPECT_EQ(modals_.size(), casos.size());
}

TEST_F(MultiPropiedadMenuTest, TheClientFormsInvoicesOpenOnlyWithTheRightAndItsBookingsAlwaysForTheOwner)
{
    MenuOwner(7, "GARCIA");
    // MenuOperationMask reads the ENTRA record and updates its row, so the record has to exist
    // first.
    ASSERT_EQ(EnsureEntraRecord(), 0);
    MenuOpen();
    const auto press = [&](int32_t boton) {
        script_ = [boton](TForm& f) {
            if (auto* cl = dynamic_cast<TClForm*>(&f)) {
                cl->Button = boton;
                cl->OnButton(cl);
            }
        };
        MenuPopup(TMultiPropiedadMenu::kSeleccionar);
    };
    struct Caso {
        int32_t boton;
        bool derecho;
        std::vector<std::string> abiertos;
    };
    // The 7 in each expected text is the owner passed on. The bookings are tried without the
    // invoice right to show that they do not depend on it.
    const std::vector<Caso> casos = {
        {TMultiPropiedadMenu::kBotonFacturas, true, {"TFactForm C7"}},
        {TMultiPropiedadMenu::kBotonFacturas, false, {}},
        {TMultiPropiedadMenu::kBotonRedodids, false, {"TRedodidForm C7"}},
        {7, true, {}},  // any other button: no window
    };
    for (const Caso& caso : casos) {
        TStandInWindow::Calls().clear();
        // Rights granted in the previous case would otherwise still hold and could let a refused
        // case through.
        ClearTempRights();
        // Refused: the command's rights granted already without the protected-data bit it requires.
        MenuOperationMask(opVisualizarFacturas, caso.derecho ? kDerechoRecepcion : kDerechoProtDatos);
        if (!caso.derecho) { ASSERT_TRUE(CheckRights(kDerechoRecepcion, false)); }
        press(caso.boton);
        EXPECT_EQ(TStandInWindow::Calls(), caso.abiertos) << caso.boton << " " << caso.derecho;
    }
    // Leaves no granted right behind for the tests that follow.
    ClearTempRights();
}

TEST_F(MultiPropiedadMenuTest, AClassNotRegisteredLeavesItsPageEmptyOrOpensNothingWithOneLineInTheDebugLog)
{
    MenuOwner(7, "GARCIA");
    TScopedFactory<TClassRegistry> sinListados(ClassRegistry(), "TListMenu", {});
    TScopedFactory<TClassRegistry> sinRedodids(ClassRegistry(), "TRedodidForm", {});
    TMultiPropiedadMenu& menu = MenuOpen();
    MenuPress(26);
    EXPECT_EQ(menu.Panel(2), nullptr);
    // The page itself is shown even though there is no panel to put on it.
    EXPECT_EQ(menu.PaginaVisible(), 2);
    EXPECT_EQ(menu.Pagina(2)->ControlCount(), 0);
    script_ = [](TForm& f) {
        if (auto* cl = dynamic_cast<TClForm*>(&f)) {
            cl->Button = TMultiPropiedadMenu::kBotonRedodids;
            cl->OnButton(cl);
        }
    };
    // Returns to the owners page, whose grid and popup the next step uses.
    MenuPress(45);
    MenuPopup(TMultiPropiedadMenu::kSeleccionar);
    EXPECT_THAT(modals_, ElementsAre("Cliente"));
    const std::string log = FileText(DebugFile("DEBUG.FIL"));
    for (const char* clase : {"TListMenu", "TRedodidForm"}) {
        const std::string linea = std::string("Clase no registrada: ") + clase;
        // The line must be found once, and the second search, which starts just after the first
        // match, must find nothing.
        const size_t first = log.find(linea);
        EXPECT_NE(first, std::string::npos) << log;
        EXPECT_EQ(log.find(linea, first + 1), std::string::npos) << log;
    }
}

TEST_F(MultiPropiedadMenuTest, ThePictureOfTheOwnersPageWithTheButtonBoxIsKept)
{
    MenuOwner(7, "GARCIA");
    MenuOwner(8, "BLANCO", 3);
    TMultiPropiedadMenu& menu = MenuOpen();
    // Left plus width less one is the last column of the button box, so the page has to begin to
    // the right of it.
    EXPECT_GT(menu.Pagina(1)->Left(), menu.Opciones->Left() + menu.Opciones->Width() - 1);
    EXPECT_GE(menu.Pagina(1)->Width(), menu.Propietarios->Width());
    // The page must reach down at least to the exit bar, leaving no gap between them.
    EXPECT_GE(menu.Pagina(1)->Bottom(), menu.ExitBar->Top());
    KeepImage(menu, "multipropiedadmenu");
}

}  // namespace

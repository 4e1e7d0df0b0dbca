/*
 * Drives the "Relaciones" window through simulated clicks, tabs and typing, and checks which
 * windows, listings and stored records result. The fixture opens the window on a test database and
 * takes over the application's modal-window and message-box hooks. Windows land in opened_, box
 * texts in boxes_, and a script_ set by the test acts on a window while it is shown, so a button
 * pressed there reenters the same hook. The usual path is Open, ClickRow, then Run, with a wait
 * for the list readers wherever a read may be under way. Rights are steered through the masks in
 * the ENTRA record, and options are set before the window is made.
 */
#include "frontoffice/booking/reform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "cupostest.h"
#include "frontoffice/booking/cuposfechapanel.h"
#include "frontoffice/booking/cuposform.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/records/detdia.h"
#include "frontoffice/client/records/entra.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/tarifa.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/controls/buttonbox.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/controls/menuarea.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/messagetexts.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qform.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/masterdata/agform.h"
#include "frontoffice/masterdata/aginternet.h"
#include "frontoffice/masterdata/agscroll.h"
#include "frontoffice/masterdata/calendario.h"
#include "frontoffice/masterdata/clform.h"
#include "frontoffice/masterdata/clscroll.h"
#include "frontoffice/masterdata/csform.h"
#include "frontoffice/masterdata/csscroll.h"
#include "frontoffice/masterdata/emform.h"
#include "frontoffice/masterdata/emscroll.h"
#include "frontoffice/masterdata/partnerform.h"
#include "frontoffice/masterdata/prform.h"
#include "frontoffice/masterdata/pvform.h"
#include "frontoffice/masterdata/pvscroll.h"
#include "frontoffice/masterdata/rebevel.h"
#include "frontoffice/masterdata/rescrollform.h"
#include "frontoffice/masterdata/ttpanel.h"
#include "frontoffice/masterdata/usecur.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "frontoffice/testkit/leavewithedits.h"
#include "frontoffice/testkit/listingrecorder.h"
#include "frontoffice/testkit/standinwindow.h"
#include "frontoffice/testkit/userinput.h"
#include "platform/classlib/extctrls.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/tmenu.h"
#include "standins.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The windows of folders above, put over their names for one test (the real booking list may be
// registered by another test of the process).
void PutStandIns(standins::TOverrides& overrides)
{
    for (const char* name : {"TRedodidForm", "TScrollIrForm", "TFactForm", "TTalForm", "TLcScroll"})
        overrides.Put(name, TStandInWindow::Factory(name));
    // The invoice listing is started without a window, so it never shows up in opened_; its runs
    // and their values are read from the recorder.
    TListingRecorder::Install("TFactList");
}

// SetOpciones takes the complete set and not an addition: the page test sets {66} and then {10},
// and expects the suppliers page to be gone.
constexpr int kOptTarifas = 9, kOptIntermediarios = 10, kOptCuposReForm = 54, kOptFactRecibidas = 66, kOptAgenciaContado = 115;

// Presses the button of a maintenance form's "Opciones" box that carries the caption.
void PressOption(TPartnerForm& form, const std::string& caption)
{
    // The search stays inside the option box, so an equal caption elsewhere on the form is not
    // pressed. A missing caption ends only this helper; the calling test or script goes on with
    // the failure recorded.
    TControl* button = testhelp::Find(*form.Opciones, caption);
    ASSERT_NE(button, nullptr) << caption;
    testhelp::Click(*button);
}

// The allotment windows' fixture (business date, options) with every modal window recorded.
class TReFormTest : public CuposTest {
protected:
    // The base fixture comes first, because the steps after it need its database. The two hooks
    // come last, when names, rights and masks are in place.
    void SetUp() override
    {
        CuposTest::SetUp();
        PutStandIns(overrides_);
        // The list of calls is static and outlives a test, and Opened reads its last entry, so
        // entries of an earlier test must not remain.
        TStandInWindow::Calls().clear();
        ClearTempRights();
        // SetOperationMask reads and updates this record, so it has to exist before the loop
        // below.
        ASSERT_EQ(EnsureEntraRecord(), 0);
        // Every operation the hub guards requires a right the first check grants.
        for (int op : {opMantAgencias, opMantPrecios, opVisualizarFacturas, opGestionCobros, opMantEmpresas, opMantProveedores})
            SetOperationMask(op, kDerechoRecepcion);
        Application->OnModalForm = [this](TForm& f) { Opened(f); };
        // Boxes are answered with OK at once, so no test blocks on one. A yes/no confirmation is a
        // modal form instead and arrives in Opened.
        Application->OnMessageBox = [this](const TMessageBoxInfo& box) {
            boxes_.push_back(box.Text);
            return static_cast<int>(mrOk);
        };
    }
    void TearDown() override
    {
        form_.reset();
        overrides_.Clear();
        ClearTempRights();
        CuposTest::TearDown();
    }

    // Records the window shown and hands it to the test's script, if any.
    void Opened(TForm& f)
    {
        auto* standIn = dynamic_cast<TStandInWindow*>(&f);
        opened_.push_back(standIn ? TStandInWindow::Calls().back() : f.ClassName());
        // The name is stored before the script runs. A script that opens a further window comes
        // back here, and opened_ still reads oldest first: "TAgForm", then "TCuposForm".
        if (script_) script_(f);
    }
    // A script pressing a button of the agency form's option box.
    static std::function<void(TForm&)> PressAgencyButton(int32_t button)
    {
        // The number is captured by value because the function outlives this call. The windows the
        // button opens pass through the same function and are left alone by the cast.
        return [button](TForm& f) {
            if (auto* ag = dynamic_cast<TAgForm*>(&f)) PressOption(*ag, TButtonBox::ButtonCaption(button));
        };
    }

    // Operations count from 1 and the masks from 0, so operation op is kept at op - 1. The change
    // is stored in the database and lasts until it is set again; ClearTempRights does not undo it.
    static void SetOperationMask(int op, int32_t mask)
    {
        EN_RECORD rec{};
        ASSERT_TRUE(ReadEntraRecord(rec));
        rec.DerechosOperacion[op - 1] = mask;
        TSyncTable& t = SyncCatalog().Table("ENTRA");
        ASSERT_TRUE(t.Find(rec.Numero));
        // The whole record is overwritten on the next line, so the Sello of the row just found is
        // carried over; otherwise the one from the separate read above would take its place.
        rec.Sello = t.Rec<EN_RECORD>().Sello;
        t.Rec<EN_RECORD>() = rec;
        ASSERT_EQ(t.Update(), 0);
    }
    // A right the running command does not hold: its rights were granted already (without group
    // passwords: every bit but the protected-data one) and the operation requires that bit.
    static void Refuse(int op)
    {
        // The mask is changed before the rights are granted, and it stays changed. A test that
        // needs the operation again has to put kDerechoRecepcion back, as the command table does
        // after each refused case.
        SetOperationMask(op, kDerechoProtDatos);
        ASSERT_TRUE(CheckRights(kDerechoRecepcion, false));
    }

    // Intermediaries live in a synchronised table, whose Add answers 0 on success, unlike the
    // index used for companies, whose Add answers true.
    static void AddCentral(int32_t numero, const std::string& nombre)
    {
        CS_RECORD cs{};
        cs.Estado = ' ';
        cs.Numero = numero;
        cs.Nombre.SetTextCut(nombre);
        TSyncTable& t = SyncCatalog().Table("CENTRAL");
        t.Rec<CS_RECORD>() = cs;
        ASSERT_EQ(t.Add(), 0);
    }

    // Stored through the index by number. A list already read does not have to show the new
    // company; the tests add it before the page is first shown.
    static void AddEmpresa(int32_t numero, const std::string& nombre)
    {
        EM_RECORD em{};
        em.Estado = ' ';
        em.Numero = numero;
        em.Nombre.SetTextCut(nombre);
        TDbIndex& ix = DbCatalog().Index("EMNUMERO");
        ix.Rec<EM_RECORD>() = em;
        ASSERT_TRUE(ix.Add()) << ix.Result;
    }

    // The new window is built before the assignment destroys the old one, so tests that open
    // several reset form_ first. The reference returned is valid until that reset. Only the agency
    // list is waited for, since the other pages make theirs when first shown.
    TReForm& Open()
    {
        form_ = CreateUnique<TReForm>(nullptr);
        form_->Show();
        testhelp::ProcessEvents();
        Wait(form_->Agencias);
        return *form_;
    }
    void ShowPage(int page)
    {
        // All four lists are waited for, whichever page was asked for, so the caller can click
        // rows without a reader still filling a grid. Lists whose page was never shown are null,
        // and Wait skips them.
        EXPECT_TRUE(testhelp::ClickTab(*form_->RelacionNotebook, page));
        for (TReScroll* list :
             std::initializer_list<TReScroll*>{form_->Agencias, form_->Clientes, form_->Empresas, form_->Proveedores})
            Wait(list);
    }
    // The party's page shown by its tab, then its list's row clicked.
    void ShowParty(TReForm::Party party)
    {
        // Indexed by Party, so the entries must keep the order of that enumeration. An optional
        // page that is switched off has index -1 and cannot be shown. The tab is clicked only when
        // another page is in front, so that an order or selection set by the test is not put
        // through a page change.
        const int32_t pages[] = {0, 1, 2, form_->IntermediariosPage(), form_->ProveedoresPage()};
        if (form_->RelacionNotebook->PageIndex() != pages[party]) ShowPage(pages[party]);
    }
    void ClickRow(TReForm::Party party, int row)
    {
        ShowParty(party);
        // Rows count from 1. A row past the last record may be clicked as well: the command table
        // does so to check that nothing opens.
        switch (party) {
        case TReForm::kAgencias: ClickGridRow(*form_->Agencias->Grid(), row); break;
        case TReForm::kParticulares: ClickGridRow(*form_->Clientes->Grid(), row); break;
        case TReForm::kEmpresas: ClickGridRow(*form_->Empresas->Grid(), row); break;
        // The intermediaries have a grid of their own and are not a TReScroll, which is why the
        // waiting loops leave them out.
        case TReForm::kIntermediarios: ClickGridRow(*form_->Intermediarios->Grid, row); break;
        case TReForm::kProveedores: ClickGridRow(*form_->Proveedores->Grid(), row); break;
        }
    }
    // The party page's popup command chosen on its list.
    void Run(TReForm::Party party, int32_t command)
    {
        // The command acts on the row selected before; nothing is selected here. Windows it opens
        // are modal and pass through Opened before the call returns, so opened_ can be checked
        // right after it.
        ShowParty(party);
        ChooseCommand(*form_->Popup(party), command);
    }
    // Handles the main thread's events until the list's reader has ended (its end handler ran).
    static void Wait(TReScroll* list)
    {
        // A null list belongs to a page not shown yet, and has nothing to wait for.
        if (!list) return;
        (void)testhelp::ProcessEventsUntil([&] { return !list->Reading(); });
        // The failure ends only this helper, and the test goes on with a list that is still
        // reading; look for this message first when later checks fail too.
        ASSERT_FALSE(list->Reading()) << "the reader did not end";
    }
    // The agency of a row of the agency list as shown.
    AG_RECORD AgenciaFila(int row) const
    {
        // A row without a record gives the zeroed record, with number 0 and an empty name, so a
        // comparison fails plainly instead of reading through null.
        AG_RECORD ag{};
        if (const uint8_t* r = form_->Agencias->Pages()->GetRecord(row)) std::memcpy(&ag, r, sizeof ag);
        return ag;
    }

    // Owned here so that TearDown can destroy the window even when a test ends early.
    std::unique_ptr<TReForm> form_;
    standins::TOverrides overrides_;
    std::vector<std::string> opened_;  // the modal windows shown, oldest first
    // Called for every modal window, nested ones included, so a script has to check what it was
    // given. Scripts mostly hold references to locals of the test, and loops therefore empty it
    // before those locals go.
    std::function<void(TForm&)> script_;
    std::vector<std::string> boxes_;
};

TEST_F(TReFormTest, TheOptionalPagesTakeTheNextFreeIndexInTheirOrder)
{
    struct Case {
        std::vector<int> options;
        std::vector<std::string> pages;
        int32_t tarifas, intermediarios, proveedores;
    };
    // An absent page has index -1, and those after it move up: "Intermediarios" is page 3 with
    // option 10 alone, but page 4 once option 9 puts "Tarifas" before it.
    const Case cases[] = {
        {{}, {"Agencias", "Particulares", "Empresas"}, -1, -1, -1},
        {{kOptFactRecibidas}, {"Agencias", "Particulares", "Empresas", "Proveedores"}, -1, -1, 3},
        {{kOptIntermediarios}, {"Agencias", "Particulares", "Empresas", "Intermediarios"}, -1, 3, -1},
        {{kOptTarifas, kOptIntermediarios, kOptFactRecibidas},
         {"Agencias", "Particulares", "Empresas", "Tarifas", "Intermediarios", "Proveedores"},
         3,
         4,
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pages.size());
        // Set before Open, because the window's pages have to follow the options of this case.
        SetOpciones(c.options);
        TReForm& hub = Open();
        EXPECT_EQ(hub.Caption(), "Relaciones");
        EXPECT_EQ(hub.RelacionNotebook->Pages(), c.pages);
        EXPECT_EQ(hub.TarifasPage(), c.tarifas);
        EXPECT_EQ(hub.IntermediariosPage(), c.intermediarios);
        EXPECT_EQ(hub.ProveedoresPage(), c.proveedores);
        EXPECT_NE(hub.Agencias, nullptr);  // page 0 is shown at once
        EXPECT_EQ(hub.Clientes, nullptr);  // the others when first shown
        // Without this the next Open would build its window while this one still exists.
        form_.reset();
    }
}

TEST_F(TReFormTest, BackOnTheAgenciesPageTheListShowsTheFirstNamesAgain)
{
    // Number 1 is "Agencia 40" and number 40 is "Agencia 01", so the order by name and the order
    // by number cannot be mistaken for each other in the first row.
    for (int16_t n = 1; n <= 40; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "Agencia %02d", 41 - n);  // names against the numbers
        ASSERT_NE(Add(Agency(n, name)), 0);
    }
    TReForm& hub = Open();
    EXPECT_EQ(AgenciaFila(1).Nombre.Text(), "Agencia 01");
    // Setting the order does not reread by itself; the Browse after it does.
    hub.Agencias->Order = 'U';
    hub.Agencias->Browse(nullptr, 'S');
    Wait(hub.Agencias);
    hub.Agencias->Browse(nullptr, 'F');
    Wait(hub.Agencias);
    // Makes sure the list really moved away from the first name; otherwise the checks after the
    // page change would pass without any reread.
    ASSERT_NE(AgenciaFila(1).Nombre.Text(), "Agencia 01");
    // Leaving the page and coming back is what resets the list: the order returns from 'U' to 'O'
    // and the first row to the first name.
    ShowPage(1);
    ShowPage(0);
    EXPECT_EQ(hub.Agencias->Order, 'O');
    EXPECT_EQ(AgenciaFila(1).Nombre.Text(), "Agencia 01");
    EXPECT_EQ(AgenciaFila(2).Nombre.Text(), "Agencia 02");
}

TEST_F(TReFormTest, TheAgencyMenuOffersItsCommandsByOptionAndRequiredRights)
{
    // "Nunca" is set before the window is made, to show that the menu still offers the prices and
    // that the refusal comes only when the command is run.
    SetOperationMask(opMantPrecios, kDerechoNunca);
    SetOpciones({});
    TReForm& hub = Open();
    std::vector<int32_t> offered;
    // Commands count from 1, and Item answers null for one the menu does not offer.
    for (int32_t c = 1; c <= kPopupCommandCount; ++c)
        if (hub.Popup(TReForm::kAgencias)->Item(c)) offered.push_back(c);
    EXPECT_THAT(offered, ElementsAre(1, 2, 6, 7, 8, 10, 48, 53));  // prices under "Nunca" too; no allotments
    // Added after the window was opened, so the list has to be read again before row 1 can be
    // clicked.
    ASSERT_NE(Add(Agency(7, "Beta")), 0);
    hub.Agencias->Browse(nullptr, 'S');
    Wait(hub.Agencias);
    ClickRow(TReForm::kAgencias, 1);
    // Emptied so that the single entry expected below is the refusal of this command.
    Application->MessageLog.clear();
    Run(TReForm::kAgencias, TReForm::kPrecios);
    EXPECT_THAT(opened_, IsEmpty());
    ASSERT_EQ(Application->MessageLog.size(), 1u);
    EXPECT_EQ(Application->MessageLog[0].Text, NuncaMessage(opMantPrecios));
    // The second half needs a window made under the new option, since "Cupos" depends on it.
    form_.reset();
    SetOperationMask(opMantPrecios, kDerechoRecepcion);
    SetOpciones({kOptCuposReForm});
    TReForm& again = Open();
    EXPECT_NE(again.Popup(TReForm::kAgencias)->Item(TReForm::kPrecios), nullptr);
    EXPECT_NE(again.Popup(TReForm::kAgencias)->Item(TReForm::kCupos), nullptr);

    // A click on an item runs its command on the list's selected row.
    again.Agencias->Browse(nullptr, 'S');
    Wait(again.Agencias);
    ClickRow(TReForm::kAgencias, 1);
    Run(TReForm::kAgencias, TReForm::kRedodids);
    EXPECT_THAT(opened_, ElementsAre("TRedodidForm A7"));
}

// The command table: page, row, command, a refused operation (0 none) → the windows opened.
TEST_F(TReFormTest, EachCommandOpensItsWindowForTheRowsPartyOrNothing)
{
    SetOpciones({kOptIntermediarios, kOptFactRecibidas, kOptCuposReForm});
    // The agencies are listed by name, which fixes the rows used in the table: Alfa (8) is row 1,
    // Beta (7) row 2, Cero (0) row 3, and row 4 is empty.
    AG_RECORD conCupo = Agency(8, "Alfa");
    conCupo.Cupo = 1;
    ASSERT_NE(Add(conCupo), 0);
    ASSERT_NE(Add(Agency(7, "Beta")), 0);  // no allotments
    ASSERT_NE(Add(Agency(0, "Cero")), 0);
    ASSERT_NE(Add(Client(41, "Abad")), 0);
    AddEmpresa(3, "Empresa Tres");
    {
        PV_RECORD pv{};
        pv.Estado = ' ';
        pv.Numero = 12;
        pv.Nombre.SetTextCut("Proveedor Doce");
        TDbIndex& pix = DbCatalog().Index("PVNUMERO");
        pix.Rec<PV_RECORD>() = pv;
        ASSERT_TRUE(pix.Add()) << pix.Result;
    }
    AddCentral(5, "Central Cinco");
    struct Case {
        TReForm::Party party;
        int row;
        int32_t command;
        int refused;
        std::vector<std::string> opened;
    };
    using R = TReForm;
    // In the expected entries the letter tells the kind of party and the number is the row's: A
    // agency, C client, E company, S intermediary, P supplier. A nonzero fourth value names the
    // operation refused for that case, and then no window may open.
    const Case cases[] = {
        {R::kAgencias, 1, R::kRedodids, 0, {"TRedodidForm A8"}},
        {R::kAgencias, 1, R::kFacturas, 0, {"TFactForm A8"}},
        {R::kAgencias, 1, R::kFacturas, opVisualizarFacturas, {}},
        {R::kAgencias, 2, R::kCobros, 0, {"TTalForm A7"}},
        {R::kAgencias, 2, R::kCobros, opGestionCobros, {}},
        {R::kAgencias, 1, R::kSeleccionar, 0, {"TAgForm"}},
        {R::kAgencias, 1, R::kIntroducir, opMantAgencias, {}},
        {R::kAgencias, 1, R::kPrecios, 0, {"TPrForm"}},
        {R::kAgencias, 1, R::kPrecios, opMantPrecios, {}},
        {R::kAgencias, 1, R::kCupos, 0, {"TCuposForm"}},
        {R::kAgencias, 2, R::kCupos, 0, {}},  // agency 7 works without allotments: said
        {R::kAgencias, 2, R::kRedodidsInternet, 0, {"TAgInternetForm"}},
        {R::kAgencias, 2, R::kCalendario, 0, {"TAgCalendarioForm"}},
        {R::kAgencias, 3, R::kCalendario, 0, {}},  // agency number 0: said
        {R::kAgencias, 4, R::kRedodids, 0, {}},    // an empty row
        {R::kParticulares, 1, R::kRedodids, 0, {"TRedodidForm C41"}},
        {R::kParticulares, 1, R::kFacturas, 0, {"TFactForm C41"}},
        {R::kParticulares, 1, R::kFacturas, opVisualizarFacturas, {}},
        {R::kParticulares, 1, R::kRedodidsInternet, 0, {"TScrollIrForm C41"}},
        {R::kParticulares, 1, R::kSeleccionar, 0, {"TClForm"}},
        {R::kParticulares, 2, R::kFacturas, 0, {}},  // an empty row
        {R::kEmpresas, 1, R::kRedodids, 0, {"TRedodidForm E3"}},
        {R::kEmpresas, 1, R::kFacturas, 0, {"TFactForm E3"}},
        {R::kEmpresas, 1, R::kFacturas, opVisualizarFacturas, {}},
        {R::kEmpresas, 1, R::kIntroducir, opMantEmpresas, {}},
        {R::kEmpresas, 1, R::kIntroducir, 0, {"TEmForm"}},
        {R::kEmpresas, 1, R::kClientes, 0, {"TReScrollForm"}},
        {R::kIntermediarios, 1, R::kFacturas, 0, {"TFactForm S5"}},
        {R::kIntermediarios, 1, R::kFacturas, opVisualizarFacturas, {}},
        {R::kIntermediarios, 1, R::kRedodids, 0, {"TRedodidForm S5"}},
        {R::kIntermediarios, 1, R::kSeleccionar, 0, {"TCsForm"}},
        {R::kIntermediarios, 2, R::kRedodids, 0, {}},  // past the last intermediary
        {R::kIntermediarios, 2, R::kIntroducir, 0, {"TCsForm"}},
        {R::kProveedores, 1, R::kFacturas, 0, {"TLcScroll P12"}},
        {R::kProveedores, 1, R::kFacturas, opVisualizarFacturas, {}},
        {R::kProveedores, 1, R::kIntroducir, opMantProveedores, {}},
        {R::kProveedores, 1, R::kSeleccionar, 0, {"TPvForm"}},
    };
    TReForm& hub = Open();
    // Each page is shown once beforehand, so that its list exists and has been read before the
    // cases start jumping between pages.
    ShowPage(1);
    ShowPage(2);
    ShowPage(hub.IntermediariosPage());
    ShowPage(hub.ProveedoresPage());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.party) + " row " + std::to_string(c.row) + " command " + std::to_string(c.command));
        // Rights granted by an earlier case would carry over, so they are dropped before Refuse
        // grants the ones this case is to run with.
        ClearTempRights();
        if (c.refused) Refuse(c.refused);
        // Only opened_ is emptied. boxes_ gathers over all cases, so the check after the loop also
        // shows that refused commands and empty rows raised no message box.
        opened_.clear();
        ClickRow(c.party, c.row);
        Run(c.party, c.command);
        EXPECT_EQ(opened_, c.opened);
        // The mask outlives the case. Left in place, the refused invoices of the agency would also
        // keep the later "TFactForm C41" from opening.
        if (c.refused) SetOperationMask(c.refused, kDerechoRecepcion);
        // A form that was closed may have started a reread of its list, and the next case must not
        // click into it.
        for (TReScroll* list : std::initializer_list<TReScroll*>{hub.Agencias, hub.Clientes, hub.Empresas, hub.Proveedores})
            Wait(list);
    }
    // The two commands with nothing to open say why.
    EXPECT_THAT(boxes_, ElementsAre(TReForm::kSinCupos, TReForm::kAgenciaCeroSinCalendario));
}

TEST_F(TReFormTest, TheAgencyFormsButtonsOpenTheirWindows)
{
    AG_RECORD beta = Agency(7, "Beta");
    beta.Cupo = 1;  // "Cupos" and "Conexión internet" are shown only for an agency with "Cupo"
    ASSERT_NE(Add(beta), 0);
    TReForm& hub = Open();
    ClickRow(TReForm::kAgencias, 1);
    struct Case {
        int32_t button;
        std::vector<std::string> opened;
    };
    const Case cases[] = {
        {TReForm::kBotonCupos, {"TAgForm", "TCuposForm"}},
        {TReForm::kBotonFacturas, {"TAgForm", "TFactForm A7"}},
        {TReForm::kBotonRedodids, {"TAgForm", "TRedodidForm A7"}},
        {TReForm::kBotonCobros, {"TAgForm", "TTalForm A7"}},
        {TReForm::kBotonCalendario, {"TAgForm", "TAgCalendarioForm"}},
        {TReForm::kBotonConexionInternet, {"TAgForm", "TAgInternetForm"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        opened_.clear();
        // The button is pressed while the agency form is shown, so "TAgForm" comes first in each
        // expected list and the button's window second.
        script_ = PressAgencyButton(c.button);
        Run(TReForm::kAgencias, TReForm::kSeleccionar);
        script_ = nullptr;
        EXPECT_EQ(opened_, c.opened);
        Wait(hub.Agencias);
    }
}

TEST_F(TReFormTest, FactPendientesStartsTheInvoiceListingOfTheAgencyAtTheBusinessDateOnItsLastPage)
{
    ASSERT_NE(Add(Agency(7, "Beta")), 0);
    Open();
    ClickRow(TReForm::kAgencias, 1);
    script_ = PressAgencyButton(TReForm::kBotonFactPendientes);
    Run(TReForm::kAgencias, TReForm::kSeleccionar);
    EXPECT_EQ(opened_, std::vector<std::string>{"TAgForm"});  // no window of its own
    const auto runs = TListingRecorder::Runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].className, "TFactList");
    EXPECT_TRUE(runs[0].preview);
    // The whole map is compared, so an additional or missing value fails as well. The same number
    // as first and last agency limits the listing to agency 7, and "fecha" is the fixture's
    // business date.
    const std::map<std::string, int64_t, std::less<>> expected{
        {"agenciadesde", 7}, {"agenciahasta", 7}, {"fecha", Day(14, 12, 2026)}, {"listado", 12}, {"opcion", 0},
        {"pendientes", 1},   {"tipo", 5},         {"ultimapagina", 1},
    };
    EXPECT_EQ(runs[0].values, expected);

    // The run recorded above would otherwise still be there. script_ is still set, so the second
    // Run presses the same button, this time with the invoice operation refused.
    TListingRecorder::Clear();
    Refuse(opVisualizarFacturas);  // guarded as the popup's "fac~Turas"
    Run(TReForm::kAgencias, TReForm::kSeleccionar);
    EXPECT_THAT(TListingRecorder::Runs(), IsEmpty());
}

TEST_F(TReFormTest, ANewAgencyReachesItsFormWithTheInitialAccountStateOfTheOption)
{
    for (bool contado : {false, true}) {
        SCOPED_TRACE(contado);
        SetOpciones(contado ? std::vector<int>{kOptAgenciaContado} : std::vector<int>{});
        Open();
        // Both start at -1, a value neither check expects, so a script that never ran is noticed.
        int16_t estado = -1;
        int16_t numero = -1;
        script_ = [&](TForm& f) {
            // The cast is to a reference, so any other window throws here instead of being
            // skipped.
            auto& ag = dynamic_cast<TAgForm&>(f);
            estado = ag.Record.EstadoCuenta;
            numero = ag.Record.Numero;
        };
        Run(TReForm::kAgencias, TReForm::kIntroducir);
        script_ = nullptr;
        // Account state 4 with the option on, 0 without it. The number is 1 in both rounds because
        // the script only reads the form and saves nothing.
        EXPECT_EQ(estado, contado ? 4 : 0);
        EXPECT_EQ(numero, 1);  // the form gives it its number
        form_.reset();
    }
}

TEST_F(TReFormTest, ANewClientOrSupplierIsProposedTheLastNumberPlusOneAndTheFormsStillNumberThem)
{
    SetOpciones({kOptFactRecibidas});
    TReForm& hub = Open();
    ShowPage(1);
    ShowPage(hub.ProveedoresPage());
    // Written by whichever form opens. The values alternate between 1, 42 and 1, so each number
    // check needs a fresh write by its own form.
    int32_t propuesto = 0;
    bool nuevo = false;
    script_ = [&](TForm& f) {
        if (auto* cl = dynamic_cast<TClForm*>(&f)) {
            propuesto = cl->Record.Numero;
            nuevo = cl->Nuevo;
        } else if (auto* pv = dynamic_cast<TPvForm*>(&f)) {
            // For a supplier the number is taken from the edit, as the user sees it, and for a
            // client from the record.
            propuesto = pv->NumeroEdit->GetELongInt();
            nuevo = pv->Nuevo;  // stored only under a number still free
        }
    };
    Run(TReForm::kParticulares, TReForm::kIntroducir);
    EXPECT_EQ(propuesto, 1);  // the first client ever entered
    EXPECT_TRUE(nuevo);
    // Stored past the open window without a reread. The next form must still propose 41 + 1 = 42,
    // so the last number has to come from the data and not from the list on screen.
    ASSERT_NE(Add(Client(41, "Abad")), 0);
    Run(TReForm::kParticulares, TReForm::kIntroducir);
    EXPECT_EQ(propuesto, 42);
    Run(TReForm::kProveedores, TReForm::kIntroducir);
    EXPECT_EQ(propuesto, 1);
    EXPECT_TRUE(nuevo);
    EXPECT_THAT(opened_, ElementsAre("TClForm", "TClForm", "TPvForm"));
}

TEST_F(TReFormTest, AClientsNameEditedRereadsTheListOnlyWhenItIsOrderedByName)
{
    ASSERT_NE(Add(Client(1, "Abad")), 0);
    ASSERT_NE(Add(Client(2, "Bernal", "Ana", "87654321X")), 0);
    // The second round builds on the first. By name, client 1 is renamed from "Abad" to "Zurita"
    // and falls behind "Bernal"; by number, row 1 is then client 1 again and becomes "Abadia" in
    // place.
    for (char order : {'O', 'U'}) {
        SCOPED_TRACE(order);
        TReForm& hub = Open();
        ShowPage(1);
        hub.Clientes->Order = order;
        // The order set above takes effect with this read, which must have ended before row 1 is
        // clicked.
        hub.Clientes->Browse(nullptr, 'S');
        Wait(hub.Clientes);
        ClickRow(TReForm::kParticulares, 1);
        const std::string nombre = order == 'O' ? "Zurita" : "Abadia";
        script_ = [&nombre](TForm& f) {
            auto& cl = dynamic_cast<TClForm&>(f);
            TypeField(*cl.Field(TClForm::kFieldApellido1), nombre);
            testhelp::Click(*cl.ExitBar->AcceptButton());
        };
        Run(TReForm::kParticulares, TReForm::kSeleccionar);
        script_ = nullptr;
        // Has to be checked before any event is handled: the end of a reader is processed by the
        // event loop, so after a wait both orders would look alike.
        EXPECT_EQ(hub.Clientes->Reading(), order == 'O');  // the reread was started when the form closed
        Wait(hub.Clientes);
        CL_RECORD first{};
        // The record is copied without a null check, so row 1 must hold a client; both are stored,
        // so it does once the reader has ended.
        std::memcpy(&first, hub.Clientes->Pages()->GetRecord(1), sizeof first);
        // By name the edited client moves behind "Bernal"; by number it keeps its row, redrawn.
        EXPECT_EQ(first.Apellido1.Text(), order == 'O' ? "Bernal" : "Abadia");
        form_.reset();
    }
    EXPECT_THAT(boxes_, IsEmpty());
}

TEST_F(TReFormTest, AnIntermediaryNamedByABookingIsKeptAndAnotherIsDeletedEverywhereWithoutAsking)
{
    SetOpciones({kOptIntermediarios});
    AddCentral(5, "Central Cinco");
    AddCentral(6, "Central Seis");
    // This booking is what keeps intermediary 5; nothing refers to 6.
    EG_RECORD eg = Booking(1001, Day(20, 12, 2026));
    eg.Intermediario = 5;
    ASSERT_NE(Add(eg), 0);
    // The second workstation finds 6 in its own copy beforehand, so that its absence later proves
    // that the deletion reached that copy.
    TSyncTable& theirs = SecondWorkstation().SyncCatalog().Table("CENTRAL");
    ASSERT_TRUE(theirs.Find(6));
    TReForm& hub = Open();
    ShowPage(hub.IntermediariosPage());
    ClickRow(TReForm::kIntermediarios, 1);
    Run(TReForm::kIntermediarios, TReForm::kBorrar);
    EXPECT_THAT(boxes_, ElementsAre("Intermediario tiene redodids,\r\nno se puede borrar"));
    EXPECT_TRUE(SyncCatalog().Table("CENTRAL").Find(5));
    // Drops the refusal for 5, so that the next check speaks only of deleting 6.
    boxes_.clear();
    ClickRow(TReForm::kIntermediarios, 2);
    Run(TReForm::kIntermediarios, TReForm::kBorrar);
    EXPECT_THAT(boxes_, IsEmpty());  // no confirmation asked
    EXPECT_THAT(opened_, IsEmpty());
    EXPECT_FALSE(SyncCatalog().Table("CENTRAL").Find(6));
    // The other workstation learns of the deletion through a notice, so its table is asked only
    // when the notices have been handled.
    SecondWorkstation().SyncCatalog().WaitForNotices();
    EXPECT_FALSE(theirs.Find(6));
    EXPECT_TRUE(theirs.Find(5));
    EXPECT_EQ(hub.Intermediarios->Grid->InnerGrid().GetCell(0, 2), "");  // the list shows it gone
}

// Rate 1 "Rack" stored.
void AddRackRate()
{
    // The assertions end only this helper, so the tests wrap the call in ASSERT_NO_FATAL_FAILURE
    // to stop when the rate was not stored.
    TtRecord tt{};
    tt.Estado = ' ';
    tt.Numero = 1;
    ASSERT_TRUE(tt.Nombre.SetText("Rack"));
    TSyncTable& t = SyncCatalog().Table("TARIFA");
    t.Rec<TtRecord>() = tt;
    ASSERT_EQ(t.Add(), 0);
}

// Rate 1's name as this workstation's table holds it.
std::string StoredRateName()
{
    // Waits for the notices so that a save just made is visible. The search runs on a clone,
    // because Find moves the table's current row and the open window works with the same table. An
    // empty string means that rate 1 is missing.
    SyncCatalog().WaitForNotices();
    TSyncTable copy;
    SyncCatalog().Table("TARIFA").Clone(copy);
    return copy.Find(1) ? copy.Rec<TtRecord>().Nombre.Text() : std::string();
}

TEST_F(TReFormTest, TheRatesPageEditsUnderTheWindowsAcceptAndCancel)
{
    SetOpciones({kOptTarifas});
    ASSERT_NO_FATAL_FAILURE(AddRackRate());
    const auto stored = StoredRateName;
    TReForm& hub = Open();
    hub.Show();
    ShowPage(hub.TarifasPage());
    ASSERT_NE(hub.Tarifas, nullptr);
    // Kept to the end of the test, where its address shows that coming back to the page did not
    // make a second panel.
    TTtPanel& panel = *hub.Tarifas;
    EXPECT_EQ(panel.NameEdit->Text(), "Rack");
    EXPECT_FALSE(hub.ExitBar->Editing());
    TypeField(*panel.NameEdit, "Temporada");  // the panel's change puts the bar in editing
    EXPECT_TRUE(hub.ExitBar->Editing());
    // Cancelling has to do both: end the editing state and put the stored name back in the edit.
    testhelp::Click(*hub.ExitBar->CancelButton());
    EXPECT_FALSE(hub.ExitBar->Editing());
    EXPECT_EQ(panel.NameEdit->Text(), "Rack");

    // Typed again because the cancel took the first entry back; this time it is accepted and must
    // reach the table.
    TypeField(*panel.NameEdit, "Temporada");
    testhelp::Click(*hub.ExitBar->AcceptButton());
    EXPECT_FALSE(hub.ExitBar->Editing());
    SyncCatalog().WaitForNotices();
    EXPECT_EQ(stored(), "Temporada");

    ShowPage(0);
    ShowPage(hub.TarifasPage());
    EXPECT_EQ(hub.Tarifas, &panel);  // made once
}

// "Relaciones" left by its close box with a rate typed and not yet accepted.
TEST_F(TReFormTest, LeftWithAnUnsavedRateItAsksWhetherToSaveIt)
{
    SetOpciones({kOptTarifas});
    ASSERT_NO_FATAL_FAILURE(AddRackRate());
    // Set by the step that opens the window and used by the one that types, so the opening step
    // must have run first.
    TReForm* hub = nullptr;
    // Handed over in order: the window's name, how it is opened, how it is edited, how the stored
    // value is read, and that value before and after saving, "Rack" and "Temporada".
    ExpectLeavingAsksToSave({"Relaciones",
                             [&]() -> TForm& {
                                 hub = &Open();
                                 hub->Show();
                                 ShowPage(hub->TarifasPage());
                                 return *hub;
                             },
                             [&](TForm&) { TypeField(*hub->Tarifas->NameEdit, "Temporada"); }, StoredRateName, "Rack",
                             "Temporada"});
}

}  // namespace

namespace {

TEST_F(TReFormTest, ACompanysClientsOpenUnderItsStripWithTheListRestrictedToIt)
{
    AddEmpresa(3, "Empresa Tres");
    Open();
    ShowPage(2);
    ClickRow(TReForm::kEmpresas, 1);
    // The script copies what it sees into these, because the form and its list are gone when Run
    // returns. The starting values differ from the expected ones, so a script that did not run
    // fails the test.
    char mode = 0;
    int32_t empresa = 0;
    bool strip = false;
    script_ = [&](TForm& f) {
        auto& form = dynamic_cast<TReScrollForm&>(f);
        // The list must be the client list, here limited to a company: mode 'M' with company 3.
        // Any other kind of list throws at the cast.
        auto& list = dynamic_cast<TClScroll&>(*form.List);
        mode = list.Mode;
        empresa = list.Empresa.Numero;
        strip = dynamic_cast<TEmBevel*>(form.SideControl) != nullptr;
        Wait(&list);  // freed with the form
    };
    Run(TReForm::kEmpresas, TReForm::kClientes);
    EXPECT_EQ(mode, 'M');
    EXPECT_EQ(empresa, 3);
    EXPECT_TRUE(strip);
}

}  // namespace

namespace {

TEST_F(TReFormTest, AWindowOpenedHidesItsOpenerWhileItIsShown)
{
    ASSERT_NE(Add(Agency(7, "Beta")), 0);
    TReForm& hub = Open();
    hub.Show();
    ClickRow(TReForm::kAgencias, 1);
    auto shown = [](const TForm& f) { return f.Visible() ? "visible" : "oculta"; };
    std::vector<std::string> seen;
    // Stays valid while the second window is shown, because that one is opened from inside the
    // script's call for the agency form.
    TAgForm* agencia = nullptr;
    script_ = [&](TForm& f) {
        if (auto* ag = dynamic_cast<TAgForm*>(&f)) {
            agencia = ag;
            seen.push_back(std::string("ficha, relaciones ") + shown(hub));
            PressOption(*ag, TButtonBox::ButtonCaption(TReForm::kBotonRedodids));  // a follow-up: over the agency form
            // Reached only after the bookings window has closed. The nested call has added its
            // entry by then, so "redodids" stands before "ficha otra vez" in the result.
            seen.push_back(std::string("ficha otra vez ") + shown(*ag));
        } else {
            seen.push_back(std::string("redodids, relaciones ") + shown(hub) + ", ficha " + shown(*agencia));
        }
    };
    Run(TReForm::kAgencias, TReForm::kSeleccionar);
    EXPECT_THAT(seen,
                ElementsAre("ficha, relaciones oculta", "redodids, relaciones oculta, ficha oculta", "ficha otra vez visible"));
    // Once both windows are closed the hub itself must be shown again.
    EXPECT_TRUE(hub.Visible());
}

}  // namespace

namespace {

// The agency an agency's window shows in its strip: number and name.
std::string Strip(const TAgBevel& bevel) { return bevel.Fields[0]->Caption() + " " + bevel.Fields[1]->Caption(); }

// An agency entered through "~Introducir" and saved in its form, while the list still selects
// the hotel's own agency: every button of the form opens or acts on the new agency, and a
// contract made in "Cupos" is the new agency's.
TEST_F(TReFormTest, TheAgencyFormsButtonsActOnTheAgencyJustEnteredNotOnTheListsRow)
{
    SetOpciones({kOptCuposReForm});  // the form's allotment box
    AG_RECORD propia = Agency(1, "Clientes directos");
    propia.Cupo = 1;
    ASSERT_NE(Add(propia), 0);
    TReForm& hub = Open();
    ClickRow(TReForm::kAgencias, 1);
    ASSERT_EQ(int{AgenciaFila(1).Numero}, 1);
    struct Case {
        const char* button;
        std::string shown;
    };
    const Case cases[] = {
        {"Precios", "TPrForm 20 Viajes Nuevos"},
        {"Calendario", "TAgCalendarioForm 20 Viajes Nuevos"},
        {"Facturas", "TFactForm A20"},
        {"Redodids", "TRedodidForm A20"},
        {"Cobros", "TTalForm A20"},
        {"Cupos", "TCuposForm 20 Viajes Nuevos"},
        {"Fact. pendientes", "TFactList 20"},
        {"Conexión internet", "TAgInternetForm 20 Viajes Nuevos"},
    };
    std::vector<std::string> shown, expected;
    for (const Case& c : cases) expected.push_back(c.shown);
    // One script serves all the windows: the first branch runs for the agency form, and each
    // button pressed there comes back in through one of the other branches.
    script_ = [&](TForm& f) {
        if (auto* ag = dynamic_cast<TAgForm*>(&f)) {
            TypeField(*ag->NumeroEdit, "20");
            TypeField(*ag->Fields[TAgForm::kNombre - 1], "Viajes Nuevos");
            // Ticks the allotment box, since "Cupos" and "Conexión internet" are shown only for an
            // agency that has it.
            testhelp::Click(*ag->Cupo);
            testhelp::Click(*ag->ExitBar->AcceptButton());
            // The buttons are tried only on a stored agency. A failure here leaves the script
            // early, and the comparison of shown with expected then fails as well.
            ASSERT_FALSE(ag->Editing());
            for (const Case& c : cases) {
                SCOPED_TRACE(c.button);
                ASSERT_EQ(int{hub.Agencias->GetAgRecord().Numero}, 1);  // the list's row is still the hotel's
                // Emptied before each button, so that a listing run is added to shown once and not
                // again after every later button.
                TListingRecorder::Clear();
                PressOption(*ag, c.button);
                for (const auto& run : TListingRecorder::Runs())
                    shown.push_back(run.className + " " + std::to_string(run.values.at("agenciadesde")));
            }
        } else if (auto* cupos = dynamic_cast<TCuposForm*>(&f)) {
            shown.push_back("TCuposForm " + Strip(*cupos->AgBevel));
            // The command is chosen only when the window has finished its first read.
            ASSERT_TRUE(testhelp::ProcessEventsUntil([&] { return !cupos->Reading(); }));
            ChooseCommand(*cupos->PopupMenu(), TCuposForm::kIntroducir);
            // Enters a period as a user would, leaving each date with Tab before the next is
            // typed. The result is checked at the end as the only period of agency 20.
            for (auto [edit, fecha] :
                 {std::pair{cupos->Periodo->DesdeEdit, "01-01-2027"}, {cupos->Periodo->HastaEdit, "31-01-2027"}}) {
                testhelp::TypeText(*edit, fecha);
                testhelp::PressKey(*edit, vk::Tab);
            }
            testhelp::Click(*cupos->ExitBar->AcceptButton());

            (void)testhelp::ProcessEventsUntil([&] { return !cupos->Reading(); });
        } else if (f.Caption() == kConfirmCaption) {
            // Confirmations arrive here as modal forms, so boxes_ can stay empty although one is
            // answered with yes.
            testhelp::Click(*testhelp::Find(f, "Sí"));
        } else if (dynamic_cast<TStandInWindow*>(&f)) {
            shown.push_back(TStandInWindow::Calls().back());
        } else if (auto* pr = dynamic_cast<TPrForm*>(&f)) {
            shown.push_back("TPrForm " + Strip(*pr->AgBevel));
        } else if (auto* cal = dynamic_cast<TAgCalendarioForm*>(&f)) {
            shown.push_back("TAgCalendarioForm " + Strip(*cal->AgBevel));
        } else if (auto* inet = dynamic_cast<TAgInternetForm*>(&f)) {
            shown.push_back("TAgInternetForm " + Strip(*inet->AgBevel));
        }
    };
    Run(TReForm::kAgencias, TReForm::kIntroducir);
    script_ = nullptr;
    EXPECT_EQ(shown, expected);
    EXPECT_THAT(Periodos(20), ElementsAre(std::make_pair(Day(1, 1, 2027), Day(31, 1, 2027))));
    // The agency selected in the list also works with allotments, so a contract stored under the
    // wrong agency would appear here.
    EXPECT_THAT(Periodos(1), IsEmpty());
    EXPECT_THAT(boxes_, IsEmpty());
}

// A client, company or intermediary entered through "~Introducir", or renumbered in the form
// opened on the list's row: "Facturas" and "Redodids" open on the one the form shows.
TEST_F(TReFormTest, TheFollowUpButtonsOfAPartnersFormActOnThePartnerTheFormShows)
{
    SetOpciones({kOptIntermediarios});
    ASSERT_NE(Add(Client(41, "Abad")), 0);
    AddEmpresa(3, "Empresa Tres");
    AddCentral(5, "Central Cinco");
    using Fill = std::function<void(TPartnerForm&)>;
    // Builds the step that renumbers the partner. The pointer is captured by value, so it needs a
    // string that lasts, such as the literals in the table.
    auto numero = [](const char* n) { return [n](TPartnerForm& f) { TypeField(*f.NumeroEdit, n); }; };
    struct Case {
        TReForm::Party party;
        int32_t command;
        Fill fill;
        std::vector<std::string> opened;
    };
    using R = TReForm;
    // A new client after 41 gets 42 and a new company after 3 gets 4, while a new intermediary has
    // its number typed. The renumbering cases expect the number typed, 77 or 8, and not the one
    // the row had when the form was opened.
    const Case cases[] = {
        {R::kParticulares,
         R::kIntroducir,
         [](TPartnerForm& f) {
             auto& cl = dynamic_cast<TClForm&>(f);
             TypeField(*cl.Field(TClForm::kFieldApellido1), "Zamora");
             TypeField(*cl.Field(TClForm::kFieldNombre), "Luis");
         },
         {"TClForm", "TFactForm C42", "TRedodidForm C42"}},
        {R::kParticulares, R::kSeleccionar, numero("77"), {"TClForm", "TFactForm C77", "TRedodidForm C77"}},
        {R::kEmpresas,
         R::kIntroducir,
         [](TPartnerForm& f) { TypeField(*f.Fields[2], "Conservas del Sur"); },
         {"TEmForm", "TFactForm E4", "TRedodidForm E4"}},
        {R::kEmpresas, R::kSeleccionar, numero("8"), {"TEmForm", "TFactForm E8", "TRedodidForm E8"}},
        {R::kIntermediarios,
         R::kIntroducir,
         [](TPartnerForm& f) {
             TypeField(*f.NumeroEdit, "9");
             TypeField(*f.Fields[1], "Central Nueve");
         },
         {"TCsForm", "TFactForm S9", "TRedodidForm S9"}},
    };
    TReForm& hub = Open();
    // The loop clicks a row in each of these lists, so their pages are shown and read first.
    ShowPage(1);
    ShowPage(2);
    ShowPage(hub.IntermediariosPage());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.party) + " command " + std::to_string(c.command));
        // A partner other than the one the form will show selected in each list.
        for (TReForm::Party party : {R::kParticulares, R::kEmpresas, R::kIntermediarios}) ClickRow(party, 1);
        opened_.clear();
        script_ = [&c](TForm& f) {
            auto* form = dynamic_cast<TPartnerForm*>(&f);
            // The invoice and booking windows opened by the buttons come through this script too.
            // They are no partner forms and must not be filled in.
            if (!form) return;
            c.fill(*form);
            testhelp::Click(*form->ExitBar->AcceptButton());
            // The buttons are pressed only after the save, so that the number they pass on is the
            // stored one.
            ASSERT_FALSE(form->Editing());
            PressOption(*form, "Facturas");
            PressOption(*form, "Redodids");
        };
        Run(c.party, c.command);
        script_ = nullptr;
        EXPECT_EQ(opened_, c.opened);
    }
    // The last saves may have started a reread; it is allowed to end before the window is
    // destroyed.
    Wait(hub.Clientes);
    Wait(hub.Empresas);
    EXPECT_THAT(boxes_, IsEmpty());
}

}  // namespace

/*
 * Checks the window that gathers the internet booking pages, whose buttons stand in one box and
 * whose edits share one exit bar. A test stores the options, the gateway setting and the agency's
 * records first, then Open makes and shows the window, and Pulsar changes page as a user would.
 * The checks cover which buttons are offered, which page is showing, when a page is made or left
 * alone, and how an edit under way locks the box. Settings go in before Open because the window's
 * buttons follow them.
 */
#include "frontoffice/booking/scrollirform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "connectionlogstub.h"
#include "frontoffice/booking/agminestanciapanel.h"
#include "frontoffice/booking/bookingclasses.h"
#include "frontoffice/booking/connectionpanel.h"
#include "frontoffice/booking/cuposagdiapanel.h"
#include "frontoffice/booking/cupospanel.h"
#include "frontoffice/booking/ircupospanel.h"
#include "frontoffice/booking/scrollirpanel.h"
#include "frontoffice/client/records/aginet.h"
#include "frontoffice/controls/buttonbox.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "frontoffice/masterdata/ttpanel.h"
#include "frontoffice/testkit/boxlines.h"
#include "frontoffice/testkit/userinput.h"
#include "irtest.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/tlistbox.h"
#include "standins.h"

namespace {

constexpr int kOptEstanciaMinima = 109;
constexpr int16_t kCasa = 3;  // the house's internet agency

class TScrollIrFormTest : public IrTest {
protected:
    void TearDown() override
    {
        // The window goes while the base fixture is still up, before its TearDown runs.
        form_.reset();
        IrTest::TearDown();
    }
    TScrollIrForm& Open()
    {
        // The new window is made before reset destroys a former one, so for a moment both exist
        // when a test calls Open in a loop.
        form_.reset(Create<TScrollIrForm>(nullptr));
        form_->Show();
        testhelp::ProcessEvents();
        return *form_;
    }
    // The page's button pressed (it must be in the box and shown).
    void Pulsar(int pagina)
    {
        // Pages count from 1 and kBotones from 0. The caption's first character is dropped and the
        // rest is searched for anywhere in the button's caption.
        const std::string caption = TButtonBox::ButtonCaption(TScrollIrForm::kBotones[pagina - 1]).substr(1);
        for (TQButton* b : form_->Opciones->Buttons)
            if (b->Parent() == form_->Opciones && b->Caption().find(caption) != std::string::npos) return testhelp::Click(*b);
        // Records a failure without ending the test, so the checks after it still run against the
        // unchanged page.
        ADD_FAILURE() << "sin botón de la página " << pagina;
    }
    // Takes the button's own number, not the page's, and counts it only if it is visible in the
    // box. Pulsar goes by page instead.
    bool HasButton(int32_t n) const
    {
        for (TQButton* b : form_->Opciones->Buttons)
            if (b->Parent() == form_->Opciones && b->Visible() &&
                b->Caption().find(TButtonBox::ButtonCaption(n).substr(1)) != std::string::npos)
                return true;
        return false;
    }
    // Settings key 48 on this workstation; empty: no key (a key stored empty is present).
    static void Pasarela(const std::string& valor)
    {
        // The result is ignored because the key may well not be there.
        if (valor.empty()) (void)DeleteIniEntry(inikey::pasarelainternet);
        else ASSERT_EQ(SetIniEntry(inikey::pasarelainternet, valor), 0);
    }
    // Makes kCasa an internet agency by storing both the agency and its AGINET record. It becomes
    // the house's own only through the number given to SetGendat.
    static void CasaInternet()
    {
        ASSERT_NE(Add(Agency(kCasa, "Web del hotel")), 0);
        AgInetRecord peer{};
        peer.Estado = ' ';
        peer.Agencia = kCasa;
        TSyncTable& t = SyncCatalog().Table("AGINET");
        t.Rec<AgInetRecord>() = peer;
        ASSERT_EQ(t.Add(), 0);
    }
    // An allotment of 2 in the first level, released five days before the night: for 18 December
    // that is the 13th.
    static CQ_RECORD Noche(int16_t agencia, uint16_t noche)
    {
        CQ_RECORD cq{};
        cq.Estado = ' ';
        cq.Agencia = agencia;
        cq.Noche = noche;
        cq.Niveles[0].Liberacion = static_cast<uint16_t>(noche - 5);
        cq.Niveles[0].Cupo[0] = 2;
        return cq;
    }

    std::unique_ptr<TScrollIrForm> form_;
};

TEST_F(TScrollIrFormTest, ThePagesButtonsFollowTheOptionAndTheWorkstationsGateway)
{
    struct Case {
        bool opcion;
        const char* pasarela;
        bool estancias;
        bool conexiones;
    };
    // The option brings button 59 and the gateway brings button 36, while 4 and 35 are there in
    // every case.
    const Case cases[] = {{false, "", false, false}, {true, "", true, false}, {false, "pasarela.ini", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.opcion ? "option" : "no option") + " / " + c.pasarela);
        // Written anew in each pass, so the option and gateway of the pass before do not linger.
        SetGendat(kCasa, c.opcion ? std::vector<int>{kOptEstanciaMinima} : std::vector<int>{});
        Pasarela(c.pasarela);
        Open();
        EXPECT_TRUE(HasButton(4));
        EXPECT_TRUE(HasButton(35));
        EXPECT_EQ(HasButton(59), c.estancias);
        EXPECT_EQ(HasButton(36), c.conexiones);
        EXPECT_EQ(form_->Pagina(), 1);
        EXPECT_TRUE(form_->Paginas[0]->Visible());
    }
}

TEST_F(TScrollIrFormTest, PageTwoShowsTheHouseAgencysFirstNightFromTheBusinessDateOrStaysPut)
{
    SetGendat(kCasa, {});
    CasaInternet();
    Open();
    Pulsar(2);  // no night: the current page stays
    EXPECT_EQ(form_->Pagina(), 1);
    EXPECT_TRUE(form_->Paginas[0]->Visible());
    EXPECT_FALSE(form_->Paginas[1]->Visible());
    // The agency is taken over even though the page could not be shown.
    EXPECT_EQ(form_->Agencia(), kCasa);

    ASSERT_NE(Add(Noche(kCasa, Day(10, 12, 2026))), 0);  // before the business date
    ASSERT_NE(Add(Noche(kCasa, Day(18, 12, 2026))), 0);
    // Earlier than the 18th but of another agency. With the 10th already past, the 18th is the
    // only night that fits on both counts.
    ASSERT_NE(Add(Noche(kCasa + 1, Day(15, 12, 2026))), 0);
    Pulsar(2);
    EXPECT_EQ(form_->Pagina(), 2);
    EXPECT_TRUE(form_->Paginas[1]->Visible());
    EXPECT_FALSE(form_->Paginas[0]->Visible());
    // The braces copy the record's field into a plain value, so the macro is not handed a
    // reference into the record.
    EXPECT_EQ(uint16_t{form_->Cupos->Dia->CqRecord().Noche}, Day(18, 12, 2026));
    EXPECT_EQ(int16_t{form_->Cupos->Dia->CqRecord().Agencia}, kCasa);
}

TEST_F(TScrollIrFormTest, EditingTheAllotmentNightLocksThePageButtonsUntilAccept)
{
    // With this option the night's fields can be edited; it has to be stored before the window is
    // made.
    SetGendat(kCasa, {90});  // "Modificar cupo diario"
    CasaInternet();
    ASSERT_NE(Add(Noche(kCasa, Day(18, 12, 2026))), 0);
    Open();
    Pulsar(2);
    ASSERT_EQ(form_->Pagina(), 2);
    // The field belongs to the first level's first allotment, stored as 2, so the 5 read at the
    // end shows that Accept took the edit over.
    TypeField(*form_->Cupos->Dia->Releases->EditB[0][0], "5");
    EXPECT_FALSE(form_->Opciones->Enabled());
    EXPECT_TRUE(form_->ExitBar->Editing());
    testhelp::Click(*form_->ExitBar->AcceptButton());
    EXPECT_TRUE(form_->Opciones->Enabled());
    EXPECT_FALSE(form_->ExitBar->Editing());
    EXPECT_EQ(int{form_->Cupos->Dia->CqRecord().Niveles[0].Cupo[0]}, 5);
}

TEST_F(TScrollIrFormTest, PressingTheCurrentPagesButtonDoesNothing)
{
    SetGendat(kCasa, {kOptEstanciaMinima});
    CasaInternet();
    Open();
    Pulsar(5);
    ASSERT_EQ(form_->Pagina(), 5);
    TAgMinEstanciaPanel* panel = form_->EstanciasMinimas;
    // The panel's address is kept to show further down that the page was not made again.
    ASSERT_NE(panel, nullptr);
    TypeField(*panel->Celdas[10]->Edit, "4");  // an edit the same page's button must not lose
    ASSERT_TRUE(panel->Editing());
    // Making the page anew would bring another panel and lose the 4 just typed, so the address,
    // the editing state and the value are all checked.
    Pulsar(5);
    EXPECT_EQ(form_->EstanciasMinimas, panel);
    EXPECT_TRUE(panel->Editing());
    EXPECT_EQ(panel->Celdas[10]->GetValor(), 4);
    testhelp::Click(*form_->ExitBar->AcceptButton());  // the page's save
    EXPECT_FALSE(panel->Editing());
    EXPECT_FALSE(form_->ExitBar->Editing());
}

TEST_F(TScrollIrFormTest, TheConnectionsPageFollowsTheFeedsLogOnlyWithTheGateway)
{
    // The log lives outside the loop and longer than each window, so it can still be asked after
    // the window is gone.
    TConnectionLogStub log;
    log.Append("Conectado");
    for (const char* pasarela : {"", "pasarela.ini"}) {
        SCOPED_TRACE(pasarela);
        Pasarela(pasarela);
        Open();
        form_->SetConnectionList(&log);
        // True when the string has a first character, that is, when a gateway is set.
        const bool sigue = *pasarela != 0;
        EXPECT_EQ(log.Followed(), sigue);
        EXPECT_EQ(Lines(*form_->Conexiones->Lista), sigue ? std::vector<std::string>{"Conectado"} : std::vector<std::string>{});
        // Destroying the window must end the following, or the log would keep a link to a list
        // that no longer exists.
        form_.reset();
        EXPECT_FALSE(log.Followed());
    }
}

// The listing menu's stand-in: the group it was asked to show.
class TListMenuStandIn : public TQPanel, public TMenuArea {
public:
    using TQPanel::TQPanel;
    void ShowGroup(int group) override { Grupo = group; }
    int Grupo = 0;
};

TEST_F(TScrollIrFormTest, TheListingsAndTariffPagesAreMadeAtTheirFirstShowingAndKept)
{
    // The registry is shared by the whole test program and this entry is not taken back, so it is
    // added only if the name is still free.
    if (!ClassRegistry().Contains("TListMenu"))
        ClassRegistry().Register("TListMenu", [] { return std::unique_ptr<TObject>(Create<TListMenuStandIn>(nullptr)); });
    Open();
    // Neither page exists until its button is pressed for the first time.
    EXPECT_EQ(form_->Listados, nullptr);
    EXPECT_EQ(form_->Tarifas, nullptr);
    Pulsar(3);
    auto* menu = dynamic_cast<TListMenuStandIn*>(form_->Listados);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->Grupo, TScrollIrForm::kGrupoListados);
    EXPECT_EQ(menu->Parent(), form_->Paginas[2]);
    Pulsar(4);
    ASSERT_NE(form_->Tarifas, nullptr);
    EXPECT_TRUE(form_->Paginas[3]->Visible());
    EXPECT_FALSE(form_->Paginas[2]->Visible());
    Pulsar(3);
    // Comparing addresses shows that coming back to the page reuses the first menu.
    EXPECT_EQ(form_->Listados, menu);  // kept, not made again
}

TEST_F(TScrollIrFormTest, EveryPageTakesPageOnesPlaceClearOfTheExitBarAndTheButtons)
{
    SetGendat(kCasa, {kOptEstanciaMinima});
    CasaInternet();
    Open();
    // Page 5 is opened first because its panel must exist for the measurements at the end.
    Pulsar(5);
    form_->Resize();
    const TQGroupBox* uno = form_->Paginas[0];
    for (const TQGroupBox* p : form_->Paginas) {
        EXPECT_EQ(p->Left(), uno->Left());
        EXPECT_EQ(p->Bottom(), uno->Bottom());
        EXPECT_EQ(p->Width(), uno->Width());
        EXPECT_EQ(p->Height(), uno->Height());
    }
    // Bottom is the near edge on the vertical axis and adding Height gives the far one, so the
    // page starts where the exit bar ends and stays within the client area.
    EXPECT_GE(uno->Bottom(), form_->ExitBar->Bottom() + form_->ExitBar->Height());
    EXPECT_GE(uno->Left(), form_->Opciones->Left() + form_->Opciones->Width());
    EXPECT_LE(uno->Left() + uno->Width(), form_->ClientWidth());
    EXPECT_LE(uno->Bottom() + uno->Height(), form_->ClientHeight());
    // These panels are measured within their page, hence the comparison with its size alone and
    // not with its position. The casts give the list one element type.
    for (const TControl* c :
         {static_cast<const TControl*>(form_->Solicitudes), static_cast<const TControl*>(form_->EstanciasMinimas)}) {
        EXPECT_GE(c->Bottom(), 0);
        EXPECT_LE(c->Left() + c->Width(), uno->Width());
        EXPECT_LE(c->Bottom() + c->Height(), uno->Height());
    }
}

TEST_F(TScrollIrFormTest, TheMainWindowMakesItByClassName)
{
    standins::RegisterBookingOnce();
    std::unique_ptr<TObject> made = ClassRegistry().Create("TScrollIrForm");
    auto* area = dynamic_cast<TMenuArea*>(made.get());
    ASSERT_NE(area, nullptr);
    // Stored before SetTipo, so that the read which follows it finds the request.
    Guardar(Solicitud(Day(10, 12, 2026), 100, "Main"));
    area->SetTipo('F');
    auto* form = dynamic_cast<TScrollIrForm*>(made.get());
    // The list is filled while events are processed, so its type and its single row are checked
    // only once reading has ended.
    WaitFor([form] { return !form->Solicitudes->Reading(); });
    EXPECT_EQ(form->Solicitudes->Tipo(), 'F');
    EXPECT_EQ(form->Solicitudes->Pages()->Rows(), 1);
}

}  // namespace

// The listing menu: the buttons of each group with the rights and features that hide some, the
// cursor keys and Escape, the chosen listing's output buttons and "Diseño listado", the column
// chooser on the menu's choice, and a listing of the menu running, cancelled and outliving it.
#include "frontoffice/listings/listmenu.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <initializer_list>

#include "frontoffice/client/records/listauto.h"
#include "frontoffice/foundation/semaphores.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/threadmanager.h"
#include "frontoffice/listings/defineform.h"
#include "frontoffice/listings/engine/defineline.h"
#include "frontoffice/listings/engine/listingnames.h"
#include "frontoffice/listings/printbutton.h"
#include "frontoffice/listings/tests/listmenutest.h"
#include "platform/classlib/extctrls.h"
#include "platform/classlib/types.h"

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

namespace {

// Option numbers for SetOpciones. Each call gives the whole set: an option missing from the next
// call is off again.
constexpr int kMenuOptListadosConClave = 72, kMenuOptCartasSinClave = 11, kMenuOptPreAsignacion = 16, kMenuOptIntermediarios = 10,
              kMenuOptSalones = 18, kMenuOptListasCorreo = 64;

// Holds its run at the gate until let go, then walks until cancelled or for `Pasos` steps.
struct TMenuGate {
    // The listing posts Reached and the test waits for it; Go works the other way round.
    uint32_t Reached = 0;
    uint32_t Go = 0;
    // Both flags are written on the listing's thread and read by the test, hence atomic.
    std::atomic<bool> Ended{false};
    std::atomic<bool> WasCancelled{false};
    TMenuGate()
    {
        CreateEventSem(Reached);
        CreateEventSem(Go);
    }
    // The listing only holds a reference to its gate, so its thread must have ended before the
    // gate is destroyed.
    ~TMenuGate()
    {
        CloseEventSem(Reached);
        CloseEventSem(Go);
    }
};

class TMenuGateListing : public TListThread {
public:
    explicit TMenuGateListing(TMenuGate& gate) : gate_(gate) {}

protected:
    void Execute() override
    {
        // Progress starts before Reached is posted, so a test that has waited for Reached can
        // expect the bar.
        StartProgress(100);
        StepProgress();
        (void)PostEventSem(gate_.Reached);
        (void)WaitEventSem(gate_.Go, -1);
        // Cancelled is asked before each step, so a cancel made before Go stops the loop with no
        // step taken. Without one the loop ends after 50 steps.
        for (int i = 0; i < 50 && !Cancelled(); ++i) StepProgress();
        gate_.WasCancelled = Cancelled();
        gate_.Ended = true;
    }

private:
    TMenuGate& gate_;
};

class TListMenuTest : public TListMenuTestBase {
protected:
    // Stores a rights record for one listing with just its number and mask set. Mask 0 allows it
    // to no class.
    void StoreListAuto(int32_t listing, int32_t mask)
    {
        LA_RECORD la{};
        la.Numero = listing;
        la.Derechos = mask;
        StoreTableRecord("LISTAUTO", la);
    }
};

}  // namespace

TEST_F(TListMenuTest, EachGroupShowsItsListingsLessThoseTheRightsOrTheHotelsFeaturesHide)
{
    // The names stand in the order of the buttons, and the checks compare the order too.
    const std::vector<std::string> group2 = {"Agencias por número",
                                             "Agencias por nombre",
                                             "Agencias por C.I.F.",
                                             "Redodids por agencia",
                                             "Redodids por cliente",
                                             "Redodids por empresa",
                                             "Clientes",
                                             "Empresas",
                                             "Planning",
                                             "Cartas de pago",
                                             "Redodids por intermediario",
                                             "Definir etiquetas",
                                             "Etiquetas de clientes",
                                             "Etiquetas de agencias",
                                             "Etiquetas de empresas",
                                             "Definir parte de entrada viajeros",
                                             "Definir documento de admisión",
                                             "Llamadas",
                                             "Enviar correo"};
    SetOpciones({kMenuOptCartasSinClave, kMenuOptPreAsignacion, kMenuOptIntermediarios, kMenuOptListasCorreo});
    EXPECT_THAT(Shown(Menu(2)), ElementsAreArray(group2));

    // Without the features: "Planning", "Cartas de pago", the intermediaries and the mail go.
    SetOpciones({});
    // The same 19 names less the four that depend on an option leave 15, still in order.
    std::vector<std::string> less = group2;
    for (const char* gone : {"Planning", "Cartas de pago", "Redodids por intermediario", "Enviar correo"})
        less.erase(std::find(less.begin(), less.end(), gone));
    EXPECT_THAT(Shown(Menu(2)), ElementsAreArray(less));
    // "Cartas de pago" is hidden in group 2 only.
    EXPECT_THAT(Shown(Menu(3)), testing::Contains("Cartas de pago"));
    EXPECT_EQ(Shown(Menu(3)).size(), 19u);

    // Halls: 64 needs "Salones", 65 also the exchange's type 2.
    const auto hall = [&] {
        // Asks for the menu again on each call, because options and exchange type change in
        // between. The pair holds 64 first and 65 second, and comparing with 1 would also catch a
        // button shown twice.
        const auto names = Shown(Menu(1));
        return std::make_pair(std::count(names.begin(), names.end(), "Redodids de salones") == 1,
                              std::count(names.begin(), names.end(), "Números de cargo para salones") == 1);
    };
    EXPECT_EQ(hall(), std::make_pair(false, false));
    SetOpciones({kMenuOptSalones});
    SetTipoTpv(0);
    EXPECT_EQ(hall(), std::make_pair(true, false));
    SetTipoTpv(2);
    EXPECT_EQ(hall(), std::make_pair(true, true));
    EXPECT_EQ(Shown(Menu(1)).size(), 18u);  // "Planning" without "Pre-asignación"

    // Rights: with "Listados con clave" a refused listing goes, with a record or by its default.
    AddOperador(4, 4);  // "Recepción"
    SetOperadorIdentificado(4);
    // The two ways to be refused: listing 8 by this stored mask 0, "Facturas" with no record by
    // its default class, which is not the operator's.
    StoreListAuto(8, 0);
    SetOpciones({kMenuOptListadosConClave});
    EXPECT_THAT(Shown(Menu(2)), testing::Not(testing::Contains("Agencias por número")));
    EXPECT_THAT(Shown(Menu(3)), testing::Not(testing::Contains("Facturas")));  // "Facturación" by default
    EXPECT_THAT(Shown(Menu(9)), ElementsAre("Redodids por internet"));         // 83 "Contabilidad"
    // The record with mask 0 is still stored, but without the option it no longer hides the
    // listing.
    SetOpciones({});
    EXPECT_THAT(Shown(Menu(2)), testing::Contains("Agencias por número"));

    // Numbers without a group give an empty menu, and Group reads 0 for 14 as well.
    for (int group : {0, 14}) {
        TListMenu& none = Menu(group);
        EXPECT_THAT(Shown(none), IsEmpty());
        EXPECT_EQ(none.Group, 0);
    }
}

TEST_F(TListMenuTest, CursorKeysSkipHiddenButtonsAndStopAtTheEndsAndEscapeClosesTheHost)
{
    TListMenu& menu = Menu(2);  // 36, 27, 42 and 68 hidden
    // Buttons can have empty places, so each pointer is checked first. An empty text means that no
    // button has the focus.
    const auto focused = [&] {
        for (TRadioButton* b : menu.Buttons)
            if (b && b->Focused()) return b->Caption();
        return std::string();
    };
    struct Step {
        const char* from;
        int key;
        const char* to;
    };
    // From "Empresas" the down key passes three hidden buttons: "Planning", "Cartas de pago" and
    // the intermediaries. "Llamadas" is the last one shown because "Enviar correo" is hidden too,
    // so the key stays there.
    const Step steps[] = {
        {"Empresas", vk::Down, "Definir etiquetas"},
        {"Definir etiquetas", vk::Up, "Empresas"},
        {"Agencias por número", vk::Up, "Agencias por número"},
        {"Llamadas", vk::Down, "Llamadas"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.from) + " " + s.to);
        TRadioButton* from = Button(menu, s.from);
        from->SetFocus();
        // Lets the focus change take effect before the key is sent.
        testhelp::ProcessEvents();
        testhelp::PressKey(*from, s.key);
        testhelp::ProcessEvents();
        EXPECT_EQ(focused(), s.to);
        EXPECT_EQ(ListingName(menu.Listing), s.to);  // the focus chooses the listing
    }
    testhelp::PressKey(*Button(menu, "Llamadas"), vk::Escape);
    testhelp::ProcessEvents();
    EXPECT_FALSE(host_->Visible());
}

TEST_F(TListMenuTest, AChosenListingSetsItsOutputButtonsAndItsColumnChoice)
{
    SetOpciones({kMenuOptIntermediarios, kMenuOptListasCorreo});  // "Enviar correo" is offered with its lists
    TListMenu& menu = Menu(2);
    struct Case {
        const char* name;
        bool design;  // "Diseño listado"
        int outputs;  // output buttons shown ("Fax" and "PDF" need their printers)
    };
    const Case cases[] = {
        {"Agencias por número", true, 3},          // alternative columns
        {"Redodids por intermediario", false, 3},  // default columns only
        {"Definir etiquetas", false, 0},
        {"Definir parte de entrada viajeros", false, 0},
        {"Definir documento de admisión", false, 0},
        {"Enviar correo", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Choose(menu, c.name);
        EXPECT_EQ(ListingName(menu.Listing), c.name);
        EXPECT_EQ(menu.DesignButton->Visible(), c.design);
        // Shown has one flag for each output button, so the true ones are counted.
        EXPECT_EQ(std::count(menu.PrintButton->Shown.begin(), menu.PrintButton->Shown.end(), true), c.outputs);
        ASSERT_NE(menu.DefineLine, nullptr);
        // The column definition must follow the choice, since the column chooser works on it.
        EXPECT_EQ(menu.DefineLine->ListingNumber(), menu.Listing);
    }
    // "Gobernanta" has no alternative columns but shows the button.
    Choose(Menu(1), "Gobernanta");
    // Menu(1) was called inside the line above, so its menu is fetched from the fixture.
    TListMenu& fechas = *dynamic_cast<TListMenu*>(menu_.get());
    EXPECT_TRUE(fechas.DesignButton->Visible());

    // The column chooser works on the menu's choice.
    std::vector<int32_t> offered;
    // Runs while the dialog is open: notes the chosen column ids, which count from 1, then leaves
    // by the exit button without changing anything.
    Application->OnModalForm = [&](TForm& shown) {
        auto& dialog = dynamic_cast<TDefineForm&>(shown);
        for (int32_t i = 1; i <= dialog.SelectedIds().Count(); ++i) offered.push_back(dialog.SelectedIds().Get(i));
        testhelp::Click(*dialog.ExitBar->ExitButton());
    };
    testhelp::Click(*fechas.DesignButton);
    std::vector<int32_t> chosen;
    for (int32_t i = 1; i <= fechas.DefineLine->SelectedIds().Count(); ++i)
        chosen.push_back(fechas.DefineLine->SelectedIds().Get(i));
    // Two empty lists would also be equal, so this makes sure that the dialog opened and had
    // columns to offer.
    EXPECT_FALSE(offered.empty());
    EXPECT_EQ(offered, chosen);
}

TEST_F(TListMenuTest, TheMenusListingShowsItsBarUntilItEndsAndCancelStopsIt)
{
    TListMenu& menu = Menu(1);
    // Taken before the listing starts, as the value to come back to at the end.
    const int threads = ThreadManager().Count();
    TMenuGate gate;
    ASSERT_TRUE(menu.RunListing(std::make_unique<TMenuGateListing>(gate), "Prueba"));
    // Once this returns 0 the listing is at its gate and can't end by itself, so the checks on the
    // bar don't race with it.
    ASSERT_EQ(WaitEventSem(gate.Reached, 30000), 0);
    testhelp::ProcessEvents();
    EXPECT_TRUE(menu.ProgressBar->Visible());
    EXPECT_TRUE(menu.CancelButton->Visible());
    TMenuGate other;
    // The refused listing never runs, so nobody posts or waits on its gate.
    EXPECT_FALSE(menu.RunListing(std::make_unique<TMenuGateListing>(other), "Otra"));  // one at a time
    // The cancel comes before Go is posted. The other way round, the listing could finish its 50
    // steps before it noticed.
    testhelp::Click(*menu.CancelButton);
    (void)PostEventSem(gate.Go);
    ASSERT_TRUE(testhelp::ProcessEventsUntil([&] { return menu.Running == nullptr; }));
    EXPECT_TRUE(gate.WasCancelled);
    EXPECT_FALSE(menu.ProgressBar->Visible());
    EXPECT_FALSE(menu.CancelButton->Visible());
    // The menu lets go of the listing, but its thread may still be ending. The test waits for it
    // because `gate` is destroyed on return.
    ASSERT_TRUE(testhelp::ProcessEventsUntil([&] { return ThreadManager().Count() == threads; }));
}

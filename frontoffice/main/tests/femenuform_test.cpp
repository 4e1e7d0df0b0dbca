#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "femenutest.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/fecha.h"
#include "frontoffice/client/records/tempora.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/updowndate.h"
#include "frontoffice/helpers/calendars.h"
#include "frontoffice/helpers/colours.h"
#include "frontoffice/helpers/fechacupodisponible.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/main/mainclasses.h"
#include "frontoffice/testkit/keepimage.h"
#include "frontoffice/testkit/windowchecks.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"

namespace {

// Option flags of the general data.
constexpr int kNoDescontarCupos = 1;
constexpr int kVisualizarOcupadas = 3;
constexpr int kRackHistorico = 15;
constexpr int kPreAsignacion = 16;
constexpr int kSalones = 18;
constexpr int kNoDescontarBloqueos = 20;
constexpr int kLibroDeCaja = 41;
constexpr int kUsarCupos = 54;
constexpr int kVisualizarTarifa = 55;
constexpr int kDesayunosDePaso = 58;
constexpr int kCenasDePaso = 59;
constexpr int kUsarAsistente = 102;

std::vector<std::string> Calls(const std::string& prefix)
{
    std::vector<std::string> out;
    for (const std::string& c : StandInCalls())
        if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
}

class FeMenuCountsTest : public DateMenuTest {
protected:
    void SetUp() override
    {
        DateMenuTest::SetUp();
        AddRackRoom(101, 1, 1);  // blocked
        AddRackRoom(102, 1, 0);
        AddRackRoom(201, 2, 1);  // blocked
        // Three doubles and five singles occupied tonight (one single more than the hotel has
        // once the blocked one is taken off), seven breakfasts, two walk-in breakfasts, one
        // walk-in dinner.
        SetDetDia(b_, {{1, 3}, {2, 5}, {51, 7}, {61, 2}, {64, 1}});
        // An agency holds two doubles tonight in its allotment.
        CQ_RECORD night = AllotmentNight(5, b_, DateSum(b_, 3));
        night.Niveles[0].Cupo[0] = 2;
        ASSERT_NE(Add(night), 0);
    }
};

// The counters of the business date for each combination of the options that change them.
TEST_F(FeMenuCountsTest, FreeRoomsFollowBlocksOccupationAllotmentsAndOptions)
{
    {
        TFechaCupoDisponible cupos;
        ASSERT_EQ(cupos.LoadFecha(b_), 0);
        ASSERT_EQ(cupos.GetDisponible(1), 2);  // the fixture's allotment, as the menu reads it
    }
    struct Case {
        const char* name;
        std::vector<int> options;
        int32_t libre, doble, individual, cupos;
        bool cuposShown;
    };
    const std::vector<Case> cases{
        {"todo descontado", {kUsarCupos}, 2, 4, -2, 2, true},
        {"sin cupos", {}, 4, 6, -2, 0, false},
        {"no descontar cupos", {kUsarCupos, kNoDescontarCupos}, 4, 6, -2, 2, true},
        {"no descontar bloqueos", {kUsarCupos, kNoDescontarBloqueos}, 4, 5, -1, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> options = c.options;
        options.push_back(kVisualizarOcupadas);
        SetOptions(options);
        TFeMenuForm& menu = Open();
        EXPECT_EQ(menu.Fecha(), b_);
        EXPECT_EQ(menu.Contador(0), c.libre);
        EXPECT_EQ(menu.Contador(1), c.doble);
        EXPECT_EQ(menu.Contador(2), c.individual);
        EXPECT_EQ(menu.Contador(kFeCupos), c.cupos);
        EXPECT_EQ(menu.ContadorLabel(kFeCupos) != nullptr, c.cuposShown);
        EXPECT_EQ(menu.Contador(kFeOcupadas), 8);
        ASSERT_NE(menu.ContadorLabel(0), nullptr);
        EXPECT_EQ(menu.ContadorLabel(0)->Caption(), std::to_string(c.libre));
        EXPECT_EQ(menu.ContadorLabel(3), nullptr);  // no room type 3
        menu_.reset();
    }
}

// A type sold beyond its rooms shows its negative count in the "Overbooking" colour.
TEST_F(FeMenuCountsTest, OverbookedTypeIsShownInTheOverbookingColour)
{
    ASSERT_NE(GetColorRol(kRolOverbooking), GetColorRol(kRolTextosNormales));
    TFeMenuForm& menu = Open();
    ASSERT_EQ(menu.Contador(2), -2);
    EXPECT_EQ(menu.ContadorLabel(2)->Caption(), "-2");
    EXPECT_EQ(menu.ContadorLabel(2)->Font().Color(), GetColorRol(kRolOverbooking));
    EXPECT_EQ(menu.ContadorLabel(1)->Font().Color(), GetColorRol(kRolTextosNormales));
}

// The meal counters: breakfast, lunch, dinner and walk-in lunch always; walk-in breakfasts and
// dinners only with their options; "Ocup" only with "Visualizar ocupadas".
TEST_F(FeMenuCountsTest, MealAndOccupiedCountersFollowTheirOptions)
{
    {
        TFeMenuForm& menu = Open();
        EXPECT_EQ(menu.Comida(0), 7);
        EXPECT_EQ(menu.ComidaLabel(0)->Caption(), "7");
        EXPECT_NE(menu.ComidaLabel(1), nullptr);
        EXPECT_NE(menu.ComidaLabel(2), nullptr);
        EXPECT_NE(menu.ComidaLabel(4), nullptr);
        EXPECT_EQ(menu.ComidaLabel(3), nullptr);
        EXPECT_EQ(menu.ComidaLabel(5), nullptr);
        EXPECT_EQ(menu.ContadorLabel(kFeOcupadas), nullptr);
        menu_.reset();
    }
    SetOptions({kDesayunosDePaso, kCenasDePaso, kVisualizarOcupadas});
    TFeMenuForm& menu = Open();
    ASSERT_NE(menu.ComidaLabel(3), nullptr);
    ASSERT_NE(menu.ComidaLabel(5), nullptr);
    EXPECT_EQ(menu.ComidaLabel(3)->Caption(), "2");
    EXPECT_EQ(menu.ComidaLabel(5)->Caption(), "1");
    ASSERT_NE(menu.ContadorLabel(kFeOcupadas), nullptr);
    EXPECT_EQ(menu.ContadorLabel(kFeOcupadas)->Caption(), "8");
}

// Another date reads its FECHA record and takes no blocked room off.
TEST_F(FeMenuCountsTest, AnotherDateCountsFromItsFechaRecord)
{
    FE_RECORD fe{};
    fe.Estado = ' ';
    fe.Fecha = NextDate(b_);
    fe.Conceptos[0] = {1, 1};
    fe.Conceptos[1] = {52, 4};
    OwnCursor cursor("FEFE");
    cursor->Rec<FE_RECORD>() = fe;
    ASSERT_TRUE(cursor->Add());
    TFeMenuForm& menu = Open();
    menu.DateControl()->Step(1);
    EXPECT_EQ(menu.Fecha(), NextDate(b_));
    EXPECT_EQ(menu.Contador(1), 9);
    EXPECT_EQ(menu.Contador(2), 4);
    EXPECT_EQ(menu.Contador(0), 13);
    EXPECT_EQ(menu.Comida(1), 4);
    menu.DateControl()->Step(2);  // no record: nothing occupied
    EXPECT_EQ(menu.Contador(1), 10);
}

TEST_F(DateMenuTest, FollowsTheBusinessDateOnlyWhileShowingIt)
{
    TFeMenuForm& menu = Open();
    ASSERT_EQ(menu.Fecha(), b_);
    ASSERT_TRUE(menu.Following());
    // Away and back: the menu follows the business date again.
    menu.DateControl()->Step(1);
    EXPECT_EQ(menu.Fecha(), NextDate(b_));
    menu.DateControl()->Step(-1);
    EXPECT_EQ(menu.Fecha(), b_);

    // The night moves DETDIA to the next day: the menu moves with it (through the notice thread).
    ChangeDetDia(NextDate(b_), {{1, 2}});
    EXPECT_EQ(menu.Fecha(), NextDate(b_));
    EXPECT_EQ(menu.Seguida(), NextDate(b_));
    EXPECT_EQ(menu.Contador(1), 8);
    EXPECT_EQ(menu.DateControl()->Date(), NextDate(b_));

    // Showing another date, a DETDIA change leaves the menu where it is.
    menu.DateControl()->Step(3);
    const uint16_t shown = menu.Fecha();
    ChangeDetDia(DateSum(b_, 2), {});
    EXPECT_EQ(menu.Fecha(), shown);
    EXPECT_EQ(menu.Seguida(), NextDate(b_));
}

// A change of DETDIA's counts on the shown business date recomputes the counters.
TEST_F(DateMenuTest, CountChangeOfTheShownBusinessDateRefreshesTheCounters)
{
    TFeMenuForm& menu = Open();
    ASSERT_EQ(menu.Contador(1), 10);
    ChangeDetDia(b_, {{1, 4}});
    EXPECT_EQ(menu.Contador(1), 6);
    EXPECT_EQ(menu.Fecha(), b_);
}

TEST_F(DateMenuTest, RackWithoutHistoryOrPreassignmentKeepsTheBusinessDate)
{
    TFeMenuForm& menu = Open();
    menu.DateControl()->Step(-2);
    ASSERT_EQ(menu.Fecha(), DateSum(b_, -2));
    testhelp::Click(*menu.Button("Rack"));
    EXPECT_EQ(menu.Vista(), kVistaRack);
    EXPECT_EQ(menu.Fecha(), b_);  // moved to the business date first
    EXPECT_EQ(Calls("TRackForm Fecha").back(), "TRackForm Fecha " + std::to_string(b_));
    EXPECT_TRUE(menu.DateControl()->ReadOnly());
    // Neither the arrows nor a date set on the control leave the business date.
    menu.DateControl()->Step(1);
    menu.DateControl()->Step(-1);
    EXPECT_EQ(menu.Fecha(), b_);
    menu.DateControl()->SetDate(NextDate(b_));
    EXPECT_EQ(menu.Fecha(), b_);
    EXPECT_EQ(menu.DateControl()->Date(), b_);
    EXPECT_EQ(menu.TituloLabel()->Caption(), "Rack " + EditDate(b_, "DD-MM-AAAA"));
}

TEST_F(DateMenuTest, RackWithHistoryShowsPastDays)
{
    SetOptions({kRackHistorico});
    TFeMenuForm& menu = Open();
    menu.DateControl()->Step(-1);
    testhelp::Click(*menu.Button("Rack"));
    EXPECT_EQ(menu.Fecha(), PrevDate(b_));
    EXPECT_FALSE(menu.DateControl()->ReadOnly());
    menu.DateControl()->Step(-1);
    EXPECT_EQ(menu.Fecha(), DateSum(b_, -2));
    menu.DateControl()->SetDate(NextDate(b_));  // the future still needs "Pre-asignación"
    EXPECT_EQ(menu.Fecha(), DateSum(b_, -2));
    EXPECT_EQ(menu.TituloLabel()->Caption(), "Rack histórico " + EditDate(DateSum(b_, -2), "DD-MM-AAAA"));
}

TEST_F(DateMenuTest, ClicksWhileAViewReadsDoNothing)
{
    TFeMenuForm& menu = Open();
    ASSERT_EQ(menu.Vista(), kVistaEntradas);  // opened with the menu
    EXPECT_EQ(Calls("TFeDetPanel"), (std::vector<std::string>{"TFeDetPanel Tipo 1", "TFeDetPanel Fecha " + std::to_string(b_)}));
    HoldReads() = true;
    testhelp::Click(*menu.Button("Estancias"));
    ASSERT_EQ(menu.Vista(), kVistaEstancias);
    EXPECT_TRUE(menu.Busy());
    testhelp::Click(*menu.Button("Salidas"));
    testhelp::Click(*menu.Button("Rack"));
    menu.DateControl()->Step(1);
    testhelp::Click(*menu.Button("Listados"));
    testhelp::Click(*menu.Button("Salir"));
    EXPECT_EQ(menu.Vista(), kVistaEstancias);
    EXPECT_EQ(menu.Fecha(), b_);
    EXPECT_TRUE(menu.Visible());
    FinishRead(menu.VistaObject());
    EXPECT_FALSE(menu.Busy());
    HoldReads() = false;
    testhelp::Click(*menu.Button("Salidas"));
    EXPECT_EQ(menu.Vista(), kVistaSalidas);
    EXPECT_EQ(menu.TituloLabel()->Caption(), "Salidas " + EditDate(b_, "DD-MM-AAAA"));
    // A new date goes to the open view.
    menu.DateControl()->Step(1);
    EXPECT_EQ(Calls("TFeDetPanel Fecha").back(), "TFeDetPanel Fecha " + std::to_string(NextDate(b_)));
}

TEST_F(DateMenuTest, ViewsGetTheirSetUpAndTheForecastPicksTheDate)
{
    SetOptions({kUsarCupos, kSalones});
    TFeMenuForm& menu = Open();
    StandInCalls().clear();
    testhelp::Click(*menu.Button("Cupos"));
    testhelp::Click(*menu.Button("Res. Salones"));
    testhelp::Click(*menu.Button("Oc. Salones"));
    testhelp::Click(*menu.Button("Previsión"));
    const std::string d = std::to_string(b_);
    EXPECT_EQ(StandInCalls(),
              (std::vector<std::string>{"TCuposDetPanel Fecha " + d, "TCuposDetPanel Modo F", "TSalonResPanel Fecha " + d,
                                        "TSalonPanel Fecha " + d, "TPrevPanel Fecha " + d}));
    ASSERT_EQ(menu.Vista(), kVistaPrevision);
    auto* view = dynamic_cast<TDayView*>(menu.VistaObject());
    ASSERT_NE(view, nullptr);
    view->Notices().DaySelected(DateSum(b_, 5));
    EXPECT_EQ(menu.Fecha(), DateSum(b_, 5));
    // The view closes itself: the menu forgets it and frees it later.
    view->Notices().Closed();
    EXPECT_EQ(menu.Vista(), kVistaNinguna);
    EXPECT_EQ(menu.VistaObject(), nullptr);
    // Pins a double free: the menu going before the closed view's posted delete has run.
    menu_.reset();
    testhelp::ProcessEvents();
}

TEST_F(DateMenuTest, ButtonsFollowTheirOptions)
{
    struct Case {
        int option;
        std::vector<const char*> captions;
    };
    const std::vector<Case> cases{{kLibroDeCaja, {"Caja"}},
                                  {kUsarCupos, {"Cupos"}},
                                  {kSalones, {"Res. Salones", "Oc. Salones"}},
                                  {kUsarAsistente, {"Asistente"}},
                                  {kPreAsignacion, {"Planning"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        SetOptions({});
        {
            TFeMenuForm& menu = Open();
            for (const char* caption : c.captions) EXPECT_EQ(menu.Button(caption), nullptr) << caption;
            for (const char* caption :
                 {"Entradas", "Estancias", "Salidas", "Serv. de paso", "Rack", "Listados", "Previsión", "Salir"})
                EXPECT_NE(menu.Button(caption), nullptr) << caption;
            menu_.reset();
        }
        SetOptions({c.option});
        TFeMenuForm& menu = Open();
        for (const char* caption : c.captions) EXPECT_NE(menu.Button(caption), nullptr) << caption;
        menu_.reset();
    }
}

TEST_F(DateMenuTest, ModalWindowsStopFollowingUntilTheyClose)
{
    SetOptions({kLibroDeCaja, kPreAsignacion});
    TFeMenuForm& menu = Open();
    std::vector<bool> following;
    Application->OnModalForm = [&](TForm&) { following.push_back(menu.Following()); };
    testhelp::Click(*menu.Button("Caja"));
    testhelp::Click(*menu.Button("Planning"));
    testhelp::Click(*menu.Button("Listados"));  // the main window's stand-in of the listings
    EXPECT_EQ(following, (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(menu.Following());
    ChangeDetDia(b_, {{2, 1}});
    EXPECT_EQ(menu.Contador(2), 3);
}

TEST_F(DateMenuTest, TariffShowsTheSeasonAndOpensTheDailyPrices)
{
    TM_RECORD season{};
    season.Numero = 1;
    season.Nombre.SetTextCut("Normal");
    StoreRecord("TEMPORA", season);
    SetOptions({kVisualizarTarifa});
    TFeMenuForm& menu = Open();
    ASSERT_NE(menu.TarifaField(), nullptr);
    EXPECT_EQ(menu.TarifaField()->Text(), GetNombreTemporadaHotel(b_));
    EXPECT_FALSE(menu.TarifaField()->Text().empty());
    EXPECT_EQ(menu.TarifaField()->Color(), GetColorTemporadaHotel(b_));
    menu.DateControl()->Step(1);
    menu.TarifaField()->OnDblClick(menu.TarifaField());
    EXPECT_EQ(Calls("TPreciosDiaForm"), (std::vector<std::string>{"TPreciosDiaForm Fecha " + std::to_string(NextDate(b_))}));
    SetOptions({});
    menu_.reset();
    EXPECT_EQ(Open().TarifaField(), nullptr);
}

TEST_F(DateMenuTest, SalirClosesAndHandsTheMenuBack)
{
    TFeMenuForm& menu = Open();
    int closed = 0;
    menu.SetOnClosed([&] { ++closed; });
    testhelp::Click(*menu.Button("Salir"));
    EXPECT_EQ(closed, 1);
}

// DETDIA is written from the business date's FECHA record when the table has none; the FECHA
// record locked for the copy is released afterwards.
TEST_F(DateMenuTest, EnsureDetDiaCopiesTheDayAndReleasesItsLock)
{
    ASSERT_EQ(SyncCatalog().Table("DETDIA").Find(1), true);
    ASSERT_EQ(SyncCatalog().Table("DETDIA").Delete(), 0);
    FE_RECORD fe{};
    fe.Estado = ' ';
    fe.Fecha = b_;  // today, as there is no business date
    fe.Conceptos[0] = {1, 2};
    int32_t recno = 0;
    {
        OwnCursor cursor("FEFE");
        cursor->Rec<FE_RECORD>() = fe;
        ASSERT_TRUE(cursor->Add());
        recno = cursor->RecNo;
    }
    TDbFile& theirs = SecondWorkstation().DbCatalog().File("FECHA");
    {
        // The other workstation sees a lock of ours (the check below can fail).
        OwnCursor cursor("FEFE");
        cursor->Clear();
        cursor->Rec<FE_RECORD>().Fecha = b_;
        ASSERT_TRUE(cursor->FindLockRec());
        ASSERT_TRUE(theirs.IsRecLocked(recno));
        ASSERT_TRUE(DbCatalog().File("FECHA").UnlockRecord(recno));
    }
    TFeMenuForm& menu = Open();
    EXPECT_EQ(BusinessDate(), b_);
    EXPECT_EQ(menu.Fecha(), b_);
    EXPECT_EQ(menu.Contador(1), 8);
    EXPECT_FALSE(theirs.IsRecLocked(recno));
}

TEST(MainClassesTest, RegistersTheDateMenu)
{
    TClassRegistry registry;
    RegisterMainClasses(registry);
    EXPECT_TRUE(registry.Contains("TFeMenuForm"));
}

}  // namespace

// On a 1280 x 1024 screen the date menu opens as a work window, on screen, with its groups (date,
// buttons, counters, tariff) one under the other, never over each other, and its view beside them.
TEST_F(FeMenuCountsTest, OpensAsAWorkWindowWithItsGroupsApart)
{
    testhelp::TScreenSize screen(1280, 1024);
    SetOptions({kVisualizarTarifa, kDesayunosDePaso, kCenasDePaso, kVisualizarOcupadas});  // the tallest column
    menu_ = CreateUnique<TFeMenuForm>(nullptr);
    menu_->Show();
    testhelp::ProcessEvents();
    TFeMenuForm& menu = *menu_;
    EXPECT_EQ(menu.Caption(), "Menú diario");
    ExpectWorkWindowOnScreen(menu);
    std::vector<TControl*> shown;
    for (int i = 0; i < menu.ControlCount(); ++i)
        if (TControl* c = menu.Controls(i); c->Visible() && c->Width() > 0 && c->Height() > 0) shown.push_back(c);
    for (TControl* c : shown) {
        SCOPED_TRACE(c->Name());
        EXPECT_GE(c->Bottom(), 0);
        EXPECT_LE(c->Top(), menu.ClientHeight());
        EXPECT_LE(c->Left() + c->Width(), menu.ClientWidth());
    }
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j) {
            const TRect a = shown[i]->BoundsRect(), b = shown[j]->BoundsRect();
            const bool overlap = a.Left < b.Right && b.Left < a.Right && a.Bottom < b.Top && b.Bottom < a.Top;
            EXPECT_FALSE(overlap) << i << " " << j;
        }
    KeepImage(menu, "femenuform");
}

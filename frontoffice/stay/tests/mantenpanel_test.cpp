// The breakdowns: the key ranges of every mode and state, solving and reopening (with the
// technician's rule), the free text kept with a new breakdown.
#include "frontoffice/stay/mantenpanel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "detailtest.h"
#include "frontoffice/client/credentials.h"
#include "frontoffice/client/records/entra.h"
#include "frontoffice/client/records/manten.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/helpers/horaresolucion.h"
#include "frontoffice/helpers/ubp.h"
#include "frontoffice/masterdata/autoform.h"
#include "frontoffice/masterdata/usecur.h"
#include "frontoffice/stay/mantenform.h"
#include "frontoffice/stay/mantpanel.h"
#include "frontoffice/testkit/userinput.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/tedit.h"
#include "platform/classlib/testhelp.h"

namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAreArray;

class TMantenTest : public DetailTest {
protected:
    // The default keeps the plain tests on the embedded database, while the derived fixture passes
    // the store it is run for.
    explicit TMantenTest(Store store = Store::Embedded) : DetailTest(store) {}
    // A breakdown of a room (ubicacion 0) or a location (habitacion 0), solved when solucion != 0.
    static int32_t Averia(const char* what, int32_t habitacion, int32_t ubicacion, uint16_t fecha, uint16_t solucion = 0,
                          int32_t tecnico = 0)
    {
        // Goes through GrabarAveria, the same routine the second workstation uses below. Passing
        // recNo as 0 stores a new record, and the call hands its number back in recNo.
        MT_RECORD mt{};
        mt.Habitacion = habitacion;
        mt.Ubicacion = ubicacion;
        mt.Fecha = fecha;
        // Ten o'clock in hundredths of a second, 360000 to the hour.
        mt.Hora = 10 * 360000;
        (void)mt.Descripcion.SetText(what);
        mt.FechaResolucion = solucion;
        // The flag is derived from the resolution date so that the two agree: a date of 0 is
        // pending, any other is solved.
        mt.Pendiente = solucion == 0 ? 1 : 0;
        mt.Tecnico = tecnico;
        int32_t recNo = 0;
        // EXPECT and not ASSERT, because an ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_EQ(GrabarAveria(mt, recNo), 0);
        return recNo;
    }
    // Asks SelectMantenRange directly, without a panel, and returns the descriptions it selects.
    // The page size of 50 holds the handful of breakdowns a test stores, and records count from 1.
    static std::vector<std::string> Range(char modo, int32_t valor, int32_t estado)
    {
        TUbp pages;
        pages.PageSize = 50;
        SelectMantenRange(pages, modo, valor, estado);
        std::vector<std::string> v;
        for (int32_t n = 1; n <= pages.Rows(); ++n) v.push_back(pages.Record<MT_RECORD>(n)->Descripcion.Text());
        return v;
    }
    // The mode is set before the window is shown, and the first read is finished before the panel
    // is returned, so a test can click rows at once.
    TMantenPanel& Open()
    {
        TMantenPanel& panel = Place<TMantenPanel>();
        panel.SetModo('M');
        panel.Parent()->Show();
        testhelp::ProcessEvents();
        WaitRead(panel);
        return panel;
    }
    // Background reads end through the event loop, so it has to be pumped here; blocking would
    // never let Reading turn false.
    static void WaitRead(TMantenPanel& panel)
    {
        (void)testhelp::ProcessEventsUntil([&] { return !panel.Reading(); });
        ASSERT_FALSE(panel.Reading());
    }
    // Works as the operator does: the row is clicked first, because the command acts on the
    // selected breakdown. The wait at the end lets the grid catch up before it is checked.
    static void Command(TMantenPanel& panel, int row, int32_t command)
    {
        ClickGridRow(*panel.Grid(), row);
        ChooseCommand(*panel.PopupMenu(), command);
        WaitRead(panel);
    }
    // Reads the stored record by its number, so a check does not depend on what the grid or the
    // detail shows.
    MT_RECORD StoredAveria(int32_t recNo) { return ::Stored<MT_RECORD>("MANTEN", recNo); }
};

// Room 101 and location 3 each have a pending and a solved breakdown, so a range that ignored the
// state or mixed rooms with locations would show a wrong row. Dates overlap between them on
// purpose of the ranges: order is not compared, only that no row is missing or extra.
TEST_F(TMantenTest, KeyRangesOfEveryModeAndState)
{
    const uint16_t d = Day(1, 12, 2026);
    Averia("hab101 pendiente", 101, 0, d);
    Averia("hab101 resuelta", 101, 0, d + 1, d + 2);
    Averia("hab102 pendiente", 102, 0, d + 2);
    Averia("ubic3 pendiente", 0, 3, d + 3);
    Averia("ubic3 resuelta", 0, 3, d, d + 1);
    Averia("ubic4 pendiente", 0, 4, d + 1);
    // In modo 'M' valor is 0 and everything is a candidate; 'H' takes a room and 'U' a location.
    // An estado of 0 gives solved and pending, 1 the pending alone. Room 103 has no breakdown and
    // must give an empty range.
    struct Case {
        char modo;
        int32_t valor, estado;
        std::vector<std::string> shown;
    } cases[] = {
        {'M',
         0,
         0,
         {"hab101 pendiente", "hab101 resuelta", "hab102 pendiente", "ubic3 pendiente", "ubic3 resuelta", "ubic4 pendiente"}},
        {'M', 0, 1, {"hab101 pendiente", "hab102 pendiente", "ubic3 pendiente", "ubic4 pendiente"}},
        {'H', 101, 0, {"hab101 pendiente", "hab101 resuelta"}},
        {'H', 101, 1, {"hab101 pendiente"}},
        {'H', 103, 0, {}},
        {'U', 3, 0, {"ubic3 pendiente", "ubic3 resuelta"}},
        {'U', 3, 1, {"ubic3 pendiente"}},
        {'U', 4, 1, {"ubic4 pendiente"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.modo) + " " + std::to_string(c.valor) + " " + std::to_string(c.estado));
        EXPECT_THAT(Range(c.modo, c.valor, c.estado), UnorderedElementsAreArray(c.shown));
    }
}

TEST_F(TMantenTest, SolvingSetsDateTimeAndFlagOnce)
{
    const int32_t recNo = Averia("grifo", 101, 0, Day(10, 12, 2026));
    TMantenPanel& panel = Open();
    // Set just before the command, which stamps the time of the solving; the record itself was
    // made with 10:00.
    SetTime(9, 41);
    Command(panel, 1, TMantenPanel::kSolucionado);
    MT_RECORD mt = StoredAveria(recNo);
    EXPECT_EQ(+mt.FechaResolucion, Day(14, 12, 2026));  // the business date
    EXPECT_EQ(HoraResolucionText(+mt.HoraResolucion), "09:41");
    EXPECT_EQ(+mt.Pendiente, 0);
    // The grid must show the new date too, which proves that the row was read again after the
    // command.
    EXPECT_EQ(panel.Grid()->InnerGrid().GetCell(6, 1), "14-12-2026");
    // Solving a second time only brings the message. Reopening then clears the date and sets the
    // flag again, so the same breakdown could be solved anew.
    Command(panel, 1, TMantenPanel::kSolucionado);
    EXPECT_THAT(boxes, ElementsAre("Avería ya solucionada"));
    Command(panel, 1, TMantenPanel::kPendiente);
    mt = StoredAveria(recNo);
    EXPECT_EQ(+mt.FechaResolucion, 0);
    EXPECT_EQ(+mt.Pendiente, 1);
}

TEST_F(TMantenTest, UnderTecnicoObligatorioOnlyItsTechnicianReopens)
{
    SetOption(63, true);  // "Técnico obligatorio"
    // Stored as already solved and tied to technician 7, the only one who may reopen it while the
    // option is on.
    const int32_t recNo = Averia("persiana", 0, 3, Day(10, 12, 2026), Day(11, 12, 2026), 7);
    TMantenPanel& panel = Open();
    // Stands in for the technician's identification and returns his number. Here 5 differs from
    // the 7 in the record, so the command is refused with a message and the record stays solved.
    panel.IdentificarTecnicoFn = [] { return 5; };
    Command(panel, 1, TMantenPanel::kPendiente);
    EXPECT_THAT(boxes, ElementsAre("Sólo permitido a técnico asociado"));
    EXPECT_EQ(+StoredAveria(recNo).Pendiente, 0);
    panel.IdentificarTecnicoFn = [] { return 0; };  // nobody identified: nothing happens
    Command(panel, 1, TMantenPanel::kPendiente);
    EXPECT_EQ(+StoredAveria(recNo).Pendiente, 0);
    panel.IdentificarTecnicoFn = [] { return 7; };
    Command(panel, 1, TMantenPanel::kPendiente);
    EXPECT_EQ(+StoredAveria(recNo).Pendiente, 1);
    // Still the one message of the first attempt: neither the attempt without a technician nor the
    // successful one shows a box.
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(TMantenTest, ANewBreakdownKeepsItsFreeTextAfterAReload)
{
    TMantPanel& detail = Place<TMantPanel>();
    detail.IdentificarOperadorFn = [] { return 7; };
    // Record number 0 with an empty record opens the detail on a new breakdown.
    detail.ShowAveria(0, MT_RECORD{});
    detail.Descripcion->SetText("ascensor");
    detail.Memo->Memo->Lines().Add("no abre en la planta 2");
    ASSERT_TRUE(detail.Editing());
    ASSERT_EQ(detail.Aceptar(), 0);
    // After Aceptar the detail knows the number of the record just created, and the test needs it
    // to read the record back.
    const int32_t recNo = detail.RecNo();
    ASSERT_NE(recNo, 0);
    const MT_RECORD mt = StoredAveria(recNo);
    // A Memo other than 0 marks that the record has free text. The text is checked twice, first
    // read from the store and then through the detail after it shows the record again.
    EXPECT_NE(+mt.Memo, 0);
    EXPECT_EQ(+mt.Operador, 7);
    EXPECT_EQ(+mt.Pendiente, 1);
    EXPECT_THAT(MemoLines(LeerMemoAveria(mt, recNo)), ElementsAre("no abre en la planta 2"));
    detail.ShowAveria(recNo, mt);
    EXPECT_THAT(MemoLines(detail.Memo->MemoBlock()), ElementsAre("no abre en la planta 2"));
}

// Pins two faults: "~Borrar" deleted while "Borrar averías" was set to "Nunca" (mask 0, which
// CheckRight grants; it is offered and says where the right is changed), and a test without group passwords saw every check granted (the group scheme's
// rule when no password is set), never the refusal.
TEST_F(TMantenTest, DeletingNeedsRight17)
{
    ASSERT_EQ(EnsureEntraRecord(), 0);
    ClearTempRights();
    Averia("enchufe", 102, 0, Day(10, 12, 2026));
    {
        TMantenPanel& panel = Open();  // the default record: operation 17 "Nunca"
        // Cleared so that the only entry afterwards is the one this command causes.
        Application->MessageLog.clear();
        Command(panel, 1, TMantenPanel::kBorrar);
        ASSERT_EQ(Application->MessageLog.size(), 1u);
        EXPECT_EQ(Application->MessageLog[0].Text, NuncaMessage(opBorrarAverias));
        EXPECT_EQ(DbCatalog().File("MANTEN").UsedRecs(), 1);
    }
    EN_RECORD en{};
    ASSERT_TRUE(ReadEntraRecord(en));
    // Operations are numbered from 1 and the array from 0, so operation 17 sits at index 16.
    en.DerechosOperacion[opBorrarAverias - 1] = kDerechoServTecnico;
    StoreTableRecord("ENTRA", en);
    ASSERT_EQ(SetCredential(CredentialOwner::Group, 1, "grupo-uno"), 0);  // group 1 holds -17
    // The dialog handler below holds this by reference, so each case only has to replace the
    // texts.
    std::vector<std::string> answers;
    // Plays the operator at the password dialog. It types the answers in turn and stops once
    // ModalResult is set, so a dialog that has closed gets no more clicks. Any form other than
    // TAutoForm makes the cast throw and the test fail.
    Application->OnModalForm = [&answers](TForm& form) {
        auto& dialog = dynamic_cast<TAutoForm&>(form);
        for (const std::string& text : answers) {
            if (text.empty()) {
                testhelp::Click(*dialog.CancelButton);
                return;
            }
            testhelp::TypeText(*dialog.Password, text);
            testhelp::Click(*dialog.AcceptButton);
            if (dialog.ModalResult() != mrNone) return;
        }
    };
    // The accepted password comes last, because it deletes the only breakdown and the refused
    // cases need it to be there still.
    struct Case {
        std::vector<std::string> answers;  // "" is "Cancelar"
        bool deleted;
    } cases[] = {
        {{"otra", ""}, false},  // groups without password give 1 | 2: not 8
        {{""}, false},
        {{"grupo-uno"}, true},
    };
    TMantenPanel& panel = Open();
    ASSERT_NE(panel.PopupMenu()->Item(TMantenPanel::kBorrar), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.answers));
        // Each case starts without temporary rights, so its result depends on its own answers
        // alone.
        ClearTempRights();
        answers = c.answers;
        Command(panel, 1, TMantenPanel::kBorrar);
        EXPECT_EQ(DbCatalog().File("MANTEN").UsedRecs(), c.deleted ? 0 : 1);
    }
    // The handler refers to the local answers and must not outlive this test.
    Application->OnModalForm = nullptr;
    ClearTempRights();
}

TEST(TMantenHora, ResolutionTimeRoundTripsAsMinutes)
{
    // The first and last hour and minute of the day are included, with one value between them.
    for (int h : {0, 9, 23})
        for (int m : {0, 41, 59}) {
            SCOPED_TRACE(std::to_string(h) + ":" + std::to_string(m));
            // The argument is in hundredths of a second and the result in minutes. 09:41:30 is
            // 3489000 and gives 581, shown as "09:41"; the 30 seconds are dropped. Rounding up
            // would turn 23:59:30 into 1440, past the end of the day.
            const int16_t stored = HoraResolucion((h * 3600 + m * 60 + 30) * 100);
            EXPECT_EQ(stored, h * 60 + m);
            char want[8];
            std::snprintf(want, sizeof want, "%02d:%02d", h, m);
            EXPECT_EQ(HoraResolucionText(stored), want);
        }
}

class TMantenDosPuestosTest : public TMantenTest, public ::testing::WithParamInterface<FrontOfficeTest::Store> {
protected:
    // GetParam is a static member of WithParamInterface, so it can be called here although that
    // base is constructed after TMantenTest.
    TMantenDosPuestosTest() : TMantenTest(GetParam()) {}
};

// Pins that after a save refused as changed at another workstation the breakdown keeps what was
// typed, "Cancelar" shows it as stored now and a save after it works (it showed the copy read
// before the change, and every later save was refused again).
TEST_P(TMantenDosPuestosTest, CancelAfterAStaleRefusalShowsTheStoredBreakdownAndASaveAfterItWorks)
{
    const int32_t recNo = Averia("enchufe", 102, 0, Day(10, 12, 2026));
    TMantPanel& detail = Place<TMantPanel>();
    detail.IdentificarOperadorFn = [] { return 7; };
    detail.ShowAveria(recNo, StoredAveria(recNo));
    // The other workstation saves on its own thread with its own connection. The join comes at
    // once, so its change is stored before the detail tries to save, and the references captured
    // are still alive.
    std::thread([&, second = SecondWorkstationPtr()] {
        TWorkerConnection conn(second);
        MT_RECORD mt = ::Stored<MT_RECORD>("MANTEN", recNo);
        (void)mt.Descripcion.SetText("enchufe roto");
        // GrabarAveria takes the number by reference and may write it, while recNo is const.
        int32_t r = recNo;
        EXPECT_EQ(GrabarAveria(mt, r), 0);
    }).join();
    detail.Descripcion->SetText("enchufe suelto");
    for (int vez = 0; vez < 2; ++vez) {  // a repeat before "Cancelar" is refused too
        ClearMessages();
        EXPECT_NE(detail.Aceptar(), 0);
        EXPECT_THAT(Messages(), ::testing::Contains(::testing::HasSubstr("modificado en otro puesto")));
        EXPECT_TRUE(detail.Editing());
        EXPECT_EQ(detail.Descripcion->Text(), "enchufe suelto");
        EXPECT_EQ(StoredAveria(recNo).Descripcion.Text(), "enchufe roto");
    }
    testhelp::Click(*detail.CancelButton);
    EXPECT_FALSE(detail.Editing());
    EXPECT_EQ(detail.Descripcion->Text(), "enchufe roto");
    // The same text that was refused twice is accepted now, since "Cancelar" made the detail take
    // up the record as stored.
    detail.Descripcion->SetText("enchufe suelto");
    ClearMessages();
    EXPECT_EQ(detail.Aceptar(), 0);
    EXPECT_THAT(Messages(), ::testing::IsEmpty());
    EXPECT_EQ(StoredAveria(recNo).Descripcion.Text(), "enchufe suelto");
}

// Runs the two-workstation tests once on each store, with the store's name as the suffix of the
// test name.
INSTANTIATE_TEST_SUITE_P(Stores, TMantenDosPuestosTest,
                         ::testing::Values(FrontOfficeTest::Store::Embedded, FrontOfficeTest::Store::Postgres),
                         [](const auto& info) { return FrontOfficeTest::StoreName(info.param); });

}  // namespace

// "Averías" left by its close box with a new breakdown typed and not accepted asks whether to save
// it: "No" drops it and closes, "Cancelar" stays with what was typed, "Sí" stores it and closes.
TEST_F(TMantenTest, ItsWindowLeftWithAnUnacceptedBreakdownAsksWhetherToSaveIt)
{
    // The order matters because the store is not emptied between cases: "No" and "Cancelar" leave
    // it at 0 records, and "Sí", last, brings it to 1.
    const struct {
        int answer;
        bool closed;
        int32_t stored;
    } cases[] = {{mrNo, true, 0}, {mrCancel, false, 0}, {mrYes, true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // A new window for each case, so text left typed after "Cancelar" does not reach the next
        // one.
        auto form = CreateUnique<TMantenForm>(nullptr);
        form->SetModo('M');
        form->Show();
        testhelp::ProcessEvents();
        WaitRead(*form->Panel);
        form->Panel->Detail->IdentificarOperadorFn = [] { return 7; };
        ChooseCommand(*form->Panel->PopupMenu(), TMantenPanel::kIntroducir);
        TypeField(*form->Panel->Detail->Descripcion, "ascensor");
        // Without an edit under way the close box would have nothing to ask about, so the case
        // could not prove anything.
        ASSERT_TRUE(form->Panel->Detail->Editing());
        // Only the question about saving gets the answer of the case; any other box is accepted,
        // but its text is recorded and makes the comparison below fail.
        Application->OnMessageBox = [&](const TMessageBoxInfo& box) {
            boxes.push_back(box.Text);
            return box.Text == "¿Desea guardar los cambios?" ? c.answer : static_cast<int>(mrOk);
        };
        boxes.clear();
        testhelp::PressCloseBox(*form);
        testhelp::ProcessEvents();
        EXPECT_THAT(boxes, ElementsAre("¿Desea guardar los cambios?"));
        EXPECT_EQ(form->Visible(), !c.closed);
        EXPECT_EQ(DbCatalog().File("MANTEN").UsedRecs(), c.stored);
        if (!c.closed) { EXPECT_EQ(form->Panel->Detail->Descripcion->Text(), "ascensor"); }
    }
}

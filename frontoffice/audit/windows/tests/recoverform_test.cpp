// The recovery form offscreen: the tasks offered and their grid, one task at a time with its bar,
// a task stopped by a failed write, the tasks without a thread and the housekeeping tasks started
// from their buttons.
#include "frontoffice/audit/windows/recoverform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "frontoffice/audit/recovertask.h"
#include "frontoffice/audit/tests/audittest.h"
#include "frontoffice/audit/windows/recoverthread.h"
#include "frontoffice/audit/windows/schedule.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/cextra.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/foundation/scannerstart.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "frontoffice/foundation/windows/threadmanager.h"
#include "frontoffice/testkit/faultengine.h"
#include "frontoffice/testkit/keepimage.h"
#include "libraries/recordstore/writegroup.h"
#include "libraries/testkit/testpaths.h"
#include "platform/classlib/extctrls.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"

namespace {

using ::testing::ElementsAre;

// A test task: runs `work` on its thread.
class RecoverFormTestThread : public TRecoverThread {
public:
    explicit RecoverFormTestThread(std::function<int(TRecoverThread&)> work) : work_(std::move(work)) {}

private:
    int Work() override { return work_(*this); }
    std::function<int(TRecoverThread&)> work_;
};

class RecoverFormTest : public AuditTest {
protected:
    void SetUp() override
    {
        AuditTest::SetUp();
        if (!ClassRegistry().Contains("TRecoverForm")) RegisterAuditClasses();
        SetOption(kPreAsignacion, false);
        Application->MessageLog.clear();
        Application->OnMessageBox = [](const TMessageBoxInfo&) { return mrOk; };
        Application->OnModalForm = [this](TForm& f) {
            if (f.Caption() == "Pedir conformidad") {
                ++confirmations_;
                testhelp::Click(*testhelp::Find(f, "Si"));
            }
        };
    }
    void TearDown() override
    {
        EXPECT_TRUE(testhelp::ProcessEventsUntil([] { return ThreadManager().Count() == 0; }));
        RegisterRecoverTask(1, {});
        Application->OnModalForm = nullptr;
        Application->OnMessageBox = nullptr;
        form_.reset();
        StopScanner();
        AuditTest::TearDown();
    }
    TRecoverForm& Open()
    {
        auto obj = ClassRegistry().Create("TRecoverForm");
        form_.reset(dynamic_cast<TRecoverForm*>(obj.release()));
        EXPECT_NE(form_, nullptr);
        form_->Show();
        return *form_;
    }
    std::vector<int> OfferedNumbers() const
    {
        std::vector<int> out;
        for (TQButton* b : form_->Offered())
            for (int n = 1; n <= kRecoverTasks; ++n)
                if (form_->TaskButton(n) == b) out.push_back(n);
        return out;
    }
    // Registers a test task as task 1.
    static void Task1(std::function<int(TRecoverThread&)> work)
    {
        RegisterRecoverTask(1, [work](TComponent*) { return std::make_unique<RecoverFormTestThread>(work); });
    }
    void Press(int n) { testhelp::Click(*form_->TaskButton(n)); }
    // The hotel's own agency a DARURI one: task 25 is offered.
    void DaruriHotel()
    {
        AT_RECORD hotel{};
        hotel.Numero = kHotel;
        ASSERT_TRUE(hotel.Nombre.SetText("Hotel DARURI Playa"));
        StoreTableRecord("AGTABLA", hotel);
    }
    void WaitIdle()
    {
        ASSERT_TRUE(testhelp::ProcessEventsUntil([this] { return !form_->Running(); }));
    }
    static std::vector<std::string> Boxes()
    {
        std::vector<std::string> out;
        for (const TMessageBoxInfo& b : Application->MessageLog) out.push_back(b.Text);
        return out;
    }

    std::unique_ptr<TRecoverForm> form_;
    int confirmations_ = 0;
};

// Every option off, no scanner, no "DARURI", ordinary rights: the 24 tasks offered always, in
// three columns read left to right and top to bottom; 34 never.
TEST_F(RecoverFormTest, OrdinaryHotelIsOfferedTheTwentyFourAlwaysTasksInThreeColumns)
{
    TRecoverForm& f = Open();
    EXPECT_EQ(f.Caption(), "Recuperación");
    EXPECT_EQ(OfferedNumbers(),
              (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 14, 15, 16, 17, 18, 19, 20, 21, 23, 26, 28, 29, 33}));
    EXPECT_FALSE(f.TaskButton(34)->Visible());
    EXPECT_FALSE(f.TaskButton(10)->Visible());
    const auto& offered = f.Offered();
    for (size_t k = 0; k < offered.size(); ++k) {
        EXPECT_TRUE(offered[k]->Visible()) << k;
        EXPECT_EQ(offered[k]->Parent(), f.Column(static_cast<int>(k % 3))) << k;
        if (k >= 3) { EXPECT_GT(offered[k - 3]->Bottom(), offered[k]->Bottom()) << k; }
        if (k % 3 != 0) { EXPECT_EQ(offered[k - 1]->Bottom(), offered[k]->Bottom()) << k; }
    }
    EXPECT_LT(f.Column(0)->Left(), f.Column(1)->Left());
    EXPECT_LT(f.Column(1)->Left(), f.Column(2)->Left());
    EXPECT_GT(f.Column(0)->Bottom(), f.ProgressBar()->Bottom());
    EXPECT_EQ(f.ProgressBar()->Width(), f.Salir()->Width());
    KeepImage(f, "recoverform");
}

// 31 offered tasks: ten full rows and an eleventh with one button, in the first column.
TEST_F(RecoverFormTest, ThirtyOneTasksLeaveOneButtonInTheLastRow)
{
    for (int n : {16, 41, 47, 54, 95}) SetOption(n, true);  // 13 and 31, 22, 27, 10, 30
    DaruriHotel();
    TRecoverForm& f = Open();
    ASSERT_EQ(f.Offered().size(), 31u);
    EXPECT_EQ(OfferedNumbers().back(), 33);
    const TQButton* last = f.Offered()[30];
    EXPECT_EQ(last->Parent(), f.Column(0));
    for (int c = 1; c < 3; ++c) {
        const TQButton* lowest = f.Offered()[static_cast<size_t>(27 + c)];  // row 10
        EXPECT_EQ(lowest->Parent(), f.Column(c));
        EXPECT_GT(lowest->Bottom(), last->Bottom());
        EXPECT_EQ(lowest->Bottom(), f.Offered()[27]->Bottom());
    }
}

// While a task runs every task button, "Salir" and the close box say "Hay procesos activos"; the
// bar, set only when the whole percentage changes, ends at 100.
TEST_F(RecoverFormTest, ARunningTaskRefusesEverythingElseAndMovesTheBarByWholePercents)
{
    std::atomic<bool> release{false};
    std::atomic<int> moves{0};
    Task1([&](TRecoverThread& t) {
        t.SetTotal(1000000);
        for (int i = 0; i < 1000000; ++i) t.Step();
        moves = t.Moves();
        while (!release) std::this_thread::yield();
        return 0;
    });
    TRecoverForm& f = Open();
    Press(1);
    ASSERT_TRUE(f.Running());
    EXPECT_EQ(confirmations_, 1);
    Press(2);
    testhelp::Click(*f.Salir());
    testhelp::PressCloseBox(f);
    EXPECT_TRUE(f.Visible());
    EXPECT_EQ(confirmations_, 1);
    EXPECT_THAT(Boxes(), ElementsAre("Hay procesos activos", "Hay procesos activos", "Hay procesos activos"));
    release = true;
    WaitIdle();
    EXPECT_LE(moves, 101);
    EXPECT_GE(moves, 100);
    EXPECT_EQ(f.ProgressBar()->Position(), 100);
    testhelp::Click(*f.Salir());
    EXPECT_FALSE(f.Visible());
}

// A task that never steps (or steps with no total) leaves the bar where it was until its end.
TEST_F(RecoverFormTest, ATaskThatNeverStepsLeavesTheBarUntilItsEnd)
{
    std::atomic<bool> release{false};
    Task1([&](TRecoverThread& t) {
        t.Step();  // Total 0: nothing
        while (!release) std::this_thread::yield();
        return 0;
    });
    TRecoverForm& f = Open();
    f.ProgressBar()->SetPosition(37);
    Press(1);
    testhelp::ProcessEvents();
    EXPECT_EQ(f.ProgressBar()->Position(), 37);
    release = true;
    WaitIdle();
    EXPECT_EQ(f.ProgressBar()->Position(), 100);
}

// The third of four units fails: the first two stay written, the third and fourth are not, the
// task stops and tells why once its thread has ended; the bar stays where it stopped.
TEST_F(RecoverFormTest, AFailedUnitStopsTheTaskKeepingTheUnitsBefore)
{
    FaultEngine* fault = nullptr;
    ProgramWorkstation()->SetWorkerWrapper([&](std::unique_ptr<recordstore::Engine> real) {
        auto e = std::make_unique<FaultEngine>(std::move(real));
        fault = e.get();
        return e;
    });
    std::atomic<size_t> boxesInGroup{99};
    Task1([&](TRecoverThread& t) {
        t.SetTotal(4);
        for (int32_t n = 1; n <= 4; ++n) {
            if (n == 3) fault->FailAt(1);  // the third unit's first write
            const int rc = WriteUnit([&] {
                boxesInGroup = Application->MessageLog.size();
                return Add(Client(n)) != 0 ? 0 : 9020;
            });
            if (rc != 0) return rc;
            t.Step();
        }
        return 0;
    });
    TRecoverForm& f = Open();
    Press(1);
    WaitIdle();
    ProgramWorkstation()->SetWorkerWrapper({});
    EXPECT_EQ(boxesInGroup, 0u);
    EXPECT_EQ(DbCatalog().File("CLIENTE").UsedRecs(), 2);
    const std::vector<std::string> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "La tarea se ha detenido: Error 9020 añadiendo registro CLIENTE");
    EXPECT_EQ(f.ProgressBar()->Position(), 50);
}

// What a task's work throws stops it: its group rolled back, the detail in the debug log and a
// Spanish text for the operator, never the exception's own.
TEST_F(RecoverFormTest, ATaskWhoseWorkThrowsStopsWithItsGroupRolledBackAndASpanishText)
{
    Task1([](TRecoverThread&) -> int {
        recordstore::WriteGroup group(DbEngine());
        if (Add(Client(1)) == 0) return 9020;
        throw std::runtime_error("detalle interno");
    });
    Open();
    Press(1);
    WaitIdle();
    EXPECT_EQ(DbCatalog().File("CLIENTE").UsedRecs(), 0);
    EXPECT_THAT(Boxes(), ElementsAre("La tarea se ha detenido: Error interno: la tarea no se ha completado"));
    EXPECT_THAT(LogLines(), ::testing::Contains("Error interno en la tarea: detalle interno"));
}

// Tasks 25 and 29 and a task whose class is not registered ask and then start nothing; task 24
// calibrates the scanner stand-in at once.
TEST_F(RecoverFormTest, TasksWithoutAThreadAskAndStartNothing)
{
    RegisterRecoverTask(1, {});  // task 1 without a thread
    DaruriHotel();               // task 25 is offered
    for (int n : {25, 29, 1}) {
        SCOPED_TRACE(n);
        Open();
        confirmations_ = 0;
        Application->MessageLog.clear();
        Press(n);
        EXPECT_EQ(confirmations_, 1);
        EXPECT_FALSE(form_->Running());
        EXPECT_EQ(ThreadManager().Count(), 0);
        EXPECT_TRUE(Boxes().empty());
    }
    const std::filesystem::path folder = DataDir() / "escaner";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "document.txt") << "";
    ASSERT_EQ(SetIniEntry(inikey::lectordocumentos, folder.string()), 0);
    ASSERT_TRUE(StartScanner(TestPath("scankit")));
    TRecoverForm& f = Open();
    ASSERT_TRUE(f.TaskButton(24)->Visible());
    Application->MessageLog.clear();
    Press(24);
    StopScanner();  // the button stays until the form is opened again
    Press(24);
    const std::vector<std::string> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], "Escaner calibrado");
    EXPECT_THAT(boxes[1], ::testing::MatchesRegex("Error calibrando escaner -?[0-9]+"));
    EXPECT_FALSE(f.Running());
}

// Task 16 from its button: the flag of a killed change cleared, the change to today run and told.
TEST_F(RecoverFormTest, UpdateDateClearsTheFlagAndChangesToToday)
{
    SetOcupado(1);
    Open();
    Press(16);
    WaitIdle();
    ASSERT_TRUE(testhelp::ProcessEventsUntil([] { return ThreadManager().Count() == 0 && Control().Fecha == kNew; }));
    EXPECT_EQ(+Control().Ocupado, 0);
    EXPECT_EQ(BusinessDate(), kNew);
    EXPECT_EQ(form_->ProgressBar()->Position(), 100);
    ASSERT_TRUE(testhelp::ProcessEventsUntil([] { return !Application->MessageLog.empty(); }));
    EXPECT_THAT(Boxes(), ElementsAre("Cambio de fecha realizado: nueva fecha 15-12-26"));
}

// Task 16 when the control date is already today starts no change and says so.
TEST_F(RecoverFormTest, UpdateDateWhenTheDateIsNotBehindStartsNoChangeAndSaysSo)
{
    SetFechaControl(kNew);
    const HR_RECORD before = Rack(102);
    Open();
    Press(16);
    WaitIdle();
    ASSERT_TRUE(testhelp::ProcessEventsUntil([] { return !Application->MessageLog.empty(); }));
    EXPECT_THAT(Boxes(), ElementsAre("La fecha ya ha sido cambiada"));
    EXPECT_EQ(ThreadManager().Count(), 0);
    EXPECT_EQ(BusinessDate(), kOld);  // DETDIA not rewritten by a change
    const HR_RECORD after = Rack(102);
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
}

// Task 30 from its button, offered while the coded accounts are void; it stays on the form.
TEST_F(RecoverFormTest, ActivarUsaliFromItsButtonVoidsTheAccountsWithoutCode)
{
    SetOption(95, true);
    for (auto [numero, usali, anulada] : {std::tuple{1, "A1", 1}, std::tuple{2, "", 0}}) {
        CE_RECORD ce{};
        ce.Numero = numero;
        ASSERT_TRUE(ce.Usali.SetRaw(usali));
        ce.Anulada = static_cast<uint8_t>(anulada);
        StoreTableRecord("CEXTRA", ce);
    }
    TRecoverForm& f = Open();
    ASSERT_TRUE(f.TaskButton(30)->Visible());
    Press(30);
    WaitIdle();
    SyncCatalog().WaitForNotices();
    EXPECT_EQ(+TableRecord<CE_RECORD>("CEXTRA", 1).Anulada, 0);
    EXPECT_EQ(+TableRecord<CE_RECORD>("CEXTRA", 2).Anulada, 1);
    EXPECT_TRUE(f.TaskButton(30)->Visible());
    EXPECT_TRUE(Boxes().empty());
}

// Task 15 on its thread: the .TBF copies go, the tables are loaded again from the task's thread
// and the local-only ones rebuilt; nothing to tell.
TEST_F(RecoverFormTest, LocalTablesFromItsButtonReloadsTheTables)
{
    const std::filesystem::path local = DataDir() / "local";
    std::filesystem::create_directories(local);
    std::ofstream(local / "HABDEF.TBF") << "x";
    ASSERT_EQ(SetIniEntry(inikey::localdata, "local/"), 0);
    std::atomic<int> synchronized{0};
    SyncCatalog().Table("HABDEF").SetOnSynchronized([&](int) { ++synchronized; });
    Open();
    Press(15);
    WaitIdle();
    SyncCatalog().WaitForNotices();
    SyncCatalog().Table("HABDEF").SetOnSynchronized(nullptr);
    EXPECT_FALSE(std::filesystem::exists(local / "HABDEF.TBF"));
    EXPECT_EQ(synchronized, 1);
    EXPECT_EQ(SyncCatalog().Table("HABDEF").Count(), 5);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(form_->ProgressBar()->Position(), 100);
}

}  // namespace

// The repair tasks from the recovery form's buttons offscreen: each runs on its own thread and
// connection, and a failed write stops the task with its message.
#include "frontoffice/audit/windows/repairthreads.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frontoffice/audit/tests/audittest.h"
#include "frontoffice/audit/windows/limitform.h"
#include "frontoffice/audit/windows/recoverform.h"
#include "frontoffice/audit/windows/schedule.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/conta.h"
#include "frontoffice/client/records/contaux.h"
#include "frontoffice/client/records/extras.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/foundation/windows/threadmanager.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/oplog.h"
#include "frontoffice/testkit/faultengine.h"
#include "frontoffice/testkit/userinput.h"
#include "frontoffice/testkit/windowchecks.h"
#include "platform/classlib/extctrls.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"

namespace {

class RepairThreadsTest : public AuditTest {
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
            if (auto* limit = dynamic_cast<TLimitForm*>(&f)) {
                ASSERT_EQ(limit->Caption(), "Borrar redodids");
                ExpectLaidOut(*limit);  // each label whole, beside its own field
                items_.clear();
                for (int i = 0; i < limit->TipoBox->Items().Count(); ++i) items_.push_back(limit->TipoBox->Items()[i]);
                if (tipo_ > 0) { EXPECT_TRUE(testhelp::ChooseItem(*limit->TipoBox, tipo_ - 1)); }
                if (fecha_ != 0) TypeField(*limit->FechaEdit, ShowDate(fecha_));
                testhelp::Click(*testhelp::Find(*limit->Bar, "Salir"));  // closed through its exit bar
            }
        };
        ASSERT_NO_FATAL_FAILURE(Abrir());
    }
    void Abrir()
    {
        form_.reset();
        auto obj = ClassRegistry().Create("TRecoverForm");
        form_.reset(dynamic_cast<TRecoverForm*>(obj.release()));
        ASSERT_NE(form_, nullptr);
        form_->Show();
        testhelp::ProcessEvents();
    }
    void TearDown() override
    {
        EXPECT_TRUE(testhelp::ProcessEventsUntil([] { return ThreadManager().Count() == 0; }));
        ProgramWorkstation()->SetWorkerWrapper({});
        Application->OnModalForm = nullptr;
        Application->OnMessageBox = nullptr;
        form_.reset();
        ClearOperador();
        AuditTest::TearDown();
    }
    void Run(int task)
    {
        ASSERT_TRUE(form_->TaskButton(task)->Visible()) << task;
        testhelp::Click(*form_->TaskButton(task));
        ASSERT_TRUE(testhelp::ProcessEventsUntil([this] { return !form_->Running(); }));
        SyncCatalog().WaitForNotices();
    }
    static std::vector<std::string> ShownBoxes()
    {
        std::vector<std::string> out;
        for (const TMessageBoxInfo& b : Application->MessageLog) out.push_back(b.Text);
        return out;
    }
    void Contaux(int32_t digits, const char* agencias)
    {
        CX_RECORD cx{};
        cx.Numero = 1;
        cx.DigitosCuenta = digits;
        ASSERT_TRUE(cx.PrefijoAgencias.SetRaw(agencias));
        StoreTableRecord("CONTAUX", cx);
    }
    std::unique_ptr<TRecoverForm> form_;
    int confirmations_ = 0;
    std::vector<std::string> items_;  // the kinds the deletion's dialog offered
    int32_t tipo_ = 0;                // what the dialog is given
    uint16_t fecha_ = 0;
};

// Task 26 gives agency 57 its prefix account (AGTABLA's copy too), task 9 deletes an extra of a
// gone booking; both end silently with the bar at 100.
TEST_F(RepairThreadsTest, PrefixAccountsAndExtrasFromTheirButtons)
{
    ASSERT_NE(Add(Agency(57)), 0);
    AT_RECORD at{};
    at.Numero = 57;
    StoreTableRecord("AGTABLA", at);
    Contaux(8, "430");
    FX_RECORD fx{};
    fx.Estado = ' ';
    fx.FX_LOCALIZADOR = 77;
    fx.FX_IMPORTE = 100;
    AddThrough("FXREFE", fx);
    Run(26);
    EXPECT_EQ(TableRecord<AT_RECORD>("AGTABLA", 57).Cuenta.Raw(), "43000057");
    EXPECT_EQ(form_->ProgressBar()->Position(), 100);
    Run(9);
    EXPECT_EQ(DbCatalog().File("EXTRAS").UsedRecs(), 0);
    EXPECT_TRUE(ShownBoxes().empty());
}

// A write failing inside CONTA's group stops task 21 with its message and leaves CONTA as it was.
TEST_F(RepairThreadsTest, DigitsTaskStoppedInsideContaLeavesItWhole)
{
    for (int32_t n = 1; n <= 2; ++n) {
        CO_RECORD co{};
        co.Numero = n;
        co.Plazas[0].Codigo = 200;
        ASSERT_TRUE(co.Plazas[0].CuentaPropia.SetRaw("7000000001"));
        StoreTableRecord("CONTA", co);
    }
    Contaux(8, "");
    ProgramWorkstation()->SetWorkerWrapper([](std::unique_ptr<recordstore::Engine> real) {
        auto e = std::make_unique<FaultEngine>(std::move(real));
        e->FailAt(2);  // nothing before CONTA changes: its group's second write
        return e;
    });
    Run(21);
    for (int32_t n = 1; n <= 2; ++n)
        EXPECT_EQ(TableRecord<CO_RECORD>("CONTA", n).Plazas[0].CuentaPropia.Raw(), "7000000001") << n;
    EXPECT_TRUE(SyncCatalog().Table("CONTA").Synchronized());
    const std::vector<std::string> boxes = ShownBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("La tarea se ha detenido: ", 0), 0u) << boxes[0];
}

// The deletion's dialog offers its four kinds ("Serie alternativa" only with altfact); without a
// date nothing is asked or started; with kind "Todos" and a date the bookings gone by then go.
TEST_F(RepairThreadsTest, DeletionDialogChoosesKindAndDateBeforeTheConfirmation)
{
    const std::vector<std::string> four = {"Anuladas", "Contado", "Crédito", "Todos"};
    // Offered only to an operator holding every right: the master operator identified.
    SetOption(33, true);  // "Operador con clave"
    SetOption(6, true);   // "Operador obligatorio"
    SetOperadorIdentificado(kOperadorMaestro);
    ASSERT_NO_FATAL_FAILURE(Abrir());
    tipo_ = 4;
    testhelp::Click(*form_->TaskButton(32));
    EXPECT_EQ(items_, four);
    EXPECT_EQ(confirmations_, 0);
    EXPECT_FALSE(form_->Running());
    EXPECT_EQ(ThreadManager().Count(), 0);

    ASSERT_EQ(SetIniEntry(inikey::altfact, "1"), 0);
    StartHelpers();
    fecha_ = kNew;
    testhelp::Click(*form_->TaskButton(32));
    ASSERT_TRUE(testhelp::ProcessEventsUntil([this] { return !form_->Running(); }));
    std::vector<std::string> five = four;
    five.push_back("Serie alternativa");
    EXPECT_EQ(items_, five);
    EXPECT_EQ(confirmations_, 1);
    TRedodid gone, kept;
    EXPECT_EQ(gone.LoadByLocalizador(kSalida), recordstore::kNotFound);
    EXPECT_EQ(kept.LoadByLocalizador(kEstancia), 0);
    EXPECT_EQ(form_->ProgressBar()->Position(), 100);
    EXPECT_TRUE(ShownBoxes().empty());
}

// Task 28 from its button: clients 2 and 5 become 1 and 2, their bookings following.
TEST_F(RepairThreadsTest, RenumberClientsFromItsButton)
{
    for (int32_t n : {2, 5}) {
        ASSERT_NE(Add(Client(n)), 0);
        EG_RECORD eg = Booking(100 + n, Day(1, 12, 2026));
        eg.Cliente = n;
        ASSERT_NE(Add(eg), 0);
    }
    Run(28);
    for (auto [loc, cliente] : {std::pair{102, 1}, std::pair{105, 2}}) {
        TRedodid r;
        ASSERT_EQ(r.LoadByLocalizador(loc), 0);
        EXPECT_EQ(+r.GetEgRecord().Cliente, cliente) << loc;
    }
    EXPECT_EQ(DbCatalog().File("CLIENTE").UsedRecs(), 2);
    EXPECT_TRUE(ShownBoxes().empty());
}

}  // namespace

// The cash desk's windows that add a record (a collection, a cash movement, a received invoice),
// on the embedded database and PostgreSQL, with a save whose commit answer a lost server cut off:
// the typing stays in editing and the box says that whether it was stored is not known; the next
// "Aceptar" first looks for the record the save added, which no other workstation can take or
// change, and stores it only when it is not stored: one record either way, also when the other
// workstation changed it meanwhile.
#include <gmock/gmock.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "frontoffice/billing/cajafactform.h"
#include "frontoffice/billing/lcform.h"
#include "frontoffice/billing/newtalonform.h"
#include "frontoffice/billing/tests/cobrostest.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/detdia.h"
#include "frontoffice/client/records/libcaja.h"
#include "frontoffice/client/records/prove.h"
#include "frontoffice/client/records/talones.h"
#include "frontoffice/client/records/tiva.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/altaincierta.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/masterdata/identpv.h"
#include "frontoffice/testkit/lostcommit.h"
#include "frontoffice/testkit/userinput.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"

namespace {

using ::testing::ElementsAre;

// A window on a new record: opened, typed, its exit bar; the records of its kind (a text each, the
// one the other workstation changes) and that change.
struct AltaCaja {
    // Used only in the trace, to tell which window a failed check belongs to.
    const char* nombre;
    std::function<std::unique_ptr<TForm>()> abrir;
    std::function<void(TForm&)> teclear;
    std::function<TExitBar*(TForm&)> barra;
    // Reads the store afresh on each call, so the test can compare what is there after the first
    // and after the second accept.
    std::function<std::vector<std::string>()> guardados;
    std::function<void()> cambiarEnOtroPuesto;
    // Must equal the text that teclear types into the field guardados reads, or the comparison
    // fails even after a correct save.
    std::string tecleado;
};

// Fixture run once per store. It prepares the records the three windows rely on, answers and
// collects the message boxes, and plays the second workstation.
class AltaCajaTest : public CobrosTest, public ::testing::WithParamInterface<FrontOfficeTest::Store> {
protected:
    AltaCajaTest() : CobrosTest(Opener::Kit, GetParam()) {}
    void SetUp() override
    {
        CobrosTest::SetUp();
        // A skip in the base SetUp returns only from that function, so without this check the
        // lines below would run with no store prepared.
        if (IsSkipped()) return;
        SetNow(Day(14, 12, 2026), Hora(9, 30));
        ClearOperador();
        ASSERT_NO_FATAL_FAILURE(agencia_ = AddAgenciaConTabla());
        TV_RECORD tv{};
        tv.Estado = ' ';
        tv.Numero = 1;
        // 65535 is the largest value of a sixteen-bit date, so none of the test's days lies after
        // it.
        tv.UltimoDia = 65535;
        tv.Porcentaje[0] = 10;
        TSyncTable& iva = SyncCatalog().Table("TIVA");
        iva.Rec<TV_RECORD>() = tv;
        ASSERT_EQ(iva.Add(), 0);
        DT_RECORD dt{};
        dt.Estado = ' ';
        dt.Numero = 1;
        // The same day as the clock set above; the two have to change together.
        dt.Fecha = Day(14, 12, 2026);
        TSyncTable& detdia = SyncCatalog().Table("DETDIA");
        detdia.Rec<DT_RECORD>() = dt;
        ASSERT_EQ(detdia.Add(), 0);
        SyncCatalog().WaitForNotices();
        OwnCursor pv("PVNUMERO");
        pv->Clear();
        pv->Rec<PV_RECORD>().Estado = ' ';
        // The received invoice case types this number as its supplier.
        pv->Rec<PV_RECORD>().Numero = 7;
        pv->Rec<PV_RECORD>().Nombre.SetTextCut("Lavanderia");
        ASSERT_TRUE(pv->Add());
        // Each box is answered at once with mrOk, so no click waits for a user, and its text is
        // kept for the checks. The hook captures the fixture, which is why TearDown removes it.
        Application->OnMessageBox = [this](const TMessageBoxInfo& box) {
            boxes_.push_back(box.Text);
            return static_cast<int>(mrOk);
        };
    }
    void TearDown() override
    {
        // The window goes first, while the box hook and the database of the base fixture are still
        // there for whatever closing it does.
        form_.reset();
        Application->OnMessageBox = nullptr;
        CobrosTest::TearDown();
    }
    static std::vector<std::string> Talones()
    {
        std::vector<std::string> out;
        for (const TA_RECORD& t : All<TA_RECORD>("TAFECHA")) out.push_back(t.Identificacion.Text());
        return out;
    }

    // The cash book's lines without supplier (movements) or with one (received invoices), by concept.
    static std::vector<std::string> Lineas(bool facturas)
    {
        std::vector<std::string> out;
        // Compares two truth values: a line with supplier 7 is listed for true and left out for
        // false, a line with supplier 0 the other way round.
        for (const LC_RECORD& l : All<LC_RECORD>("LCFECHA"))
            if ((l.Proveedor != 0) == facturas) out.push_back(l.Concepto.Text());
        return out;
    }
    // The other workstation changes the first record of `index`.
    template <typename R> void CambiarPrimero(const char* index, const std::function<void(R&)>& cambio)
    {
        // The change runs on a thread of its own with the second workstation's connection, apart
        // from the window's. Joining at once keeps the captured references valid and has the
        // change stored before the test goes on. A failed ASSERT in here leaves only the thread's
        // function.
        std::thread([&] {
            TWorkerConnection conexion(SecondWorkstationPtr());
            OwnCursor ix(index);
            ix->Clear();
            ASSERT_TRUE(ix->First());
            cambio(ix->Rec<R>());
            ASSERT_TRUE(ix->Update());
        }).join();
    }
    std::vector<AltaCaja> Casos()
    {
        // Several of these functions capture the fixture, so the list must not outlive it.
        return {
            {"cobro",
             [this] {
                 auto f = CreateUnique<TNewTalonForm>(nullptr);
                 f->SetAgRecord(agencia_);
                 return std::unique_ptr<TForm>(std::move(f));
             },
             [](TForm& form) {
                 auto& f = dynamic_cast<TNewTalonForm&>(form);
                 // Date and amount, with the agency set on opening, are what ComprobarTalon asks
                 // of a new collection; lacking one, accept would end in its refusal and never
                 // reach the commit.
                 TypeField(*f.FechaEdit, ShowDate(Day(10, 12, 2026)));
                 TypeField(*f.ImporteEdit, "2,00");
                 TypeField(*f.IdentEdit, "CHEQUE 1");
             },
             [](TForm& f) { return dynamic_cast<TNewTalonForm&>(f).Bar; }, Talones,
             [this] { CambiarPrimero<TA_RECORD>("TAFECHA", [](TA_RECORD& t) { t.Identificacion.SetTextCut("Otro puesto"); }); },
             "CHEQUE 1"},
            {"movimiento de caja",
             [] {
                 auto f = CreateUnique<TLcForm>(nullptr);
                 f->SetModo('C');
                 // An empty record makes the window open on a new movement instead of a stored
                 // one.
                 f->SetLcRecord(LC_RECORD{});
                 return std::unique_ptr<TForm>(std::move(f));
             },
             [](TForm& form) {
                 auto& f = dynamic_cast<TLcForm&>(form);
                 TypeField(*f.Concepto, "Compra de sellos");
                 TypeField(*f.Pago, "12,50");
             },
             [](TForm& f) { return dynamic_cast<TLcForm&>(f).Bar; }, [] { return Lineas(false); },
             [this] { CambiarPrimero<LC_RECORD>("LCFECHA", [](LC_RECORD& l) { l.Concepto.SetTextCut("Otro puesto"); }); },
             "Compra de sellos"},
            {"factura recibida",
             [] {
                 auto f = CreateUnique<TCajaFactForm>(nullptr);
                 f->SetLcRecord(LC_RECORD{});
                 return std::unique_ptr<TForm>(std::move(f));
             },
             [](TForm& form) {
                 auto& f = dynamic_cast<TCajaFactForm&>(form);
                 TypeField(*f.FechaFactura, ShowDate(Day(10, 12, 2026)));
                 TypeField(*f.Concepto, "Sábanas");
                 // A supplier other than 0 is what makes Lineas count the line as a received
                 // invoice.
                 TypeField(*f.Proveedor->NumeroEdit, "7");
                 TypeField(*f.Bases[0], "2");
             },
             [](TForm& f) { return dynamic_cast<TCajaFactForm&>(f).Bar; }, [] { return Lineas(true); },
             [this] { CambiarPrimero<LC_RECORD>("LCFECHA", [](LC_RECORD& l) { l.Concepto.SetTextCut("Otro puesto"); }); },
             "Sábanas"},
        };
    }

    AG_RECORD agencia_{};
    std::vector<std::string> boxes_;
    std::unique_ptr<TForm> form_;
};

TEST_P(AltaCajaTest, ANewRecordWhoseCommitAnswerWasLostIsStoredOnceWhenAcceptedAgain)
{
    for (const AltaCaja& c : Casos()) {
        for (const LostCommitRound& r : kLostCommitRounds) {
            SCOPED_TRACE(std::string(c.nombre) + ", " + r.name);
            // Both files are emptied because the final check expects exactly one record, and one
            // left by an earlier round would also be the first that CambiarPrimero finds.
            for (const char* index : {"TAFECHA", "LCFECHA"}) {  // each round on an empty cash book
                OwnCursor ix(index);
                ix->Clear();
                while (ix->First()) ASSERT_TRUE(ix->Delete());
            }
            form_ = c.abrir();
            form_->Show();
            testhelp::ProcessEvents();
            c.teclear(*form_);
            TExitBar& bar = *c.barra(*form_);
            // Typing must have put the bar into editing, otherwise the accept below would have
            // nothing to save.
            ASSERT_TRUE(bar.Editing());
            boxes_.clear();
            // Armed right before the click, so that the commit it hits is the one of this save.
            // r.stored tells whether the record got into the store before the answer was lost.
            LoseNextCommit(r.stored);
            testhelp::Click(*bar.AcceptButton());
            testhelp::ProcessEvents();
            FailNthWrite(0);  // the server back
            EXPECT_THAT(boxes_, ElementsAre(kAltaIncierta));
            EXPECT_TRUE(bar.Editing());
            // The user saw the same box in both situations; only the store shows whether the
            // record is there.
            ASSERT_EQ(c.guardados(), r.stored ? std::vector<std::string>{c.tecleado} : std::vector<std::string>{});
            // Needs a round in which the record was stored, since CambiarPrimero asserts that
            // there is a first one.
            if (r.changedElsewhere) c.cambiarEnOtroPuesto();
            boxes_.clear();
            testhelp::Click(*bar.AcceptButton());
            testhelp::ProcessEvents();
            // The second accept names the outcome: already stored when it finds the record of the
            // first save, not stored when it had to add it now.
            EXPECT_THAT(boxes_, ElementsAre(r.stored ? kAltaYaGrabada : kAltaNoGrabada));
            EXPECT_FALSE(bar.Editing());
            // After a change elsewhere the only text is "Otro puesto", which proves that the
            // second accept neither added a copy nor wrote the typed values over the other
            // workstation's.
            EXPECT_EQ(c.guardados(), std::vector<std::string>{r.changedElsewhere ? "Otro puesto" : c.tecleado});  // one record
            // Closed here so that the next round deletes the records with no window open on them.
            form_.reset();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, AltaCajaTest,
                         ::testing::Values(FrontOfficeTest::Store::Embedded, FrontOfficeTest::Store::Postgres),
                         [](const auto& info) { return FrontOfficeTest::StoreName(info.param); });

}  // namespace

// Every partner form's new record whose save a lost server cut off (the commit's answer lost), on
// the embedded database and PostgreSQL: the typing stays in editing and the box says that whether
// it was stored is not known; the next "Aceptar" first looks for the record the save added, which
// no other workstation can take or change, and stores it only when it is not stored: one record
// either way, also when the other workstation renamed it meanwhile.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/empresa.h"
#include "frontoffice/client/records/prove.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/foundation/windows/altaincierta.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/masterdata/agform.h"
#include "frontoffice/masterdata/clform.h"
#include "frontoffice/masterdata/emform.h"
#include "frontoffice/masterdata/pvform.h"
#include "frontoffice/testkit/lostcommit.h"
#include "frontoffice/testkit/userinput.h"
#include "partnertest.h"

namespace {

using ::testing::ElementsAre;

// One form on a new record: opened, its name typed, the file's number index and the stored names.
struct AltaCaso {
    const char* nombre;
    std::function<std::unique_ptr<TPartnerForm>()> abrir;
    std::function<void(TPartnerForm&)> teclear;
    const char* indice;                                   // by number
    std::function<std::string(const uint8_t*)> nombreDe;  // a stored record's name
    std::function<void(uint8_t*)> renombrar;              // as the other workstation renames it
    std::string tecleado;
};

template <typename R> std::string NombreDe(const uint8_t* rec) { return reinterpret_cast<const R*>(rec)->Nombre.Text(); }
template <typename R> void Renombrar(uint8_t* rec) { reinterpret_cast<R*>(rec)->Nombre.SetTextCut("Otro Nombre"); }

const std::vector<AltaCaso>& Casos()
{
    static const std::vector<AltaCaso> casos = {
        {"agencia",
         [] {
             auto f = CreateUnique<TAgForm>(nullptr);
             f->SetAgRecord(AG_RECORD{});
             return std::unique_ptr<TPartnerForm>(std::move(f));
         },
         [](TPartnerForm& f) { Retype(*f.Fields[TAgForm::kNombre - 1], "Viajes Sol"); }, "AGNUMERO", NombreDe<AG_RECORD>,
         Renombrar<AG_RECORD>, "Viajes Sol"},
        {"cliente",
         [] {
             auto f = CreateUnique<TClForm>(nullptr);
             CL_RECORD cl{};
             cl.Numero = 1;
             f->SetClRecord(cl);
             return std::unique_ptr<TPartnerForm>(std::move(f));
         },
         [](TPartnerForm& f) { Retype(*dynamic_cast<TClForm&>(f).Field(TClForm::kFieldNombre), "Ana"); }, "CLNUMERO",
         NombreDe<CL_RECORD>, Renombrar<CL_RECORD>, "Ana"},
        {"empresa",
         [] {
             auto f = CreateUnique<TEmForm>(nullptr);
             EM_RECORD em{};
             em.Numero = 1;
             f->SetEmRecord(em);
             return std::unique_ptr<TPartnerForm>(std::move(f));
         },
         [](TPartnerForm& f) { Retype(*f.Fields[2], "Lácteos"); }, "EMNUMERO", NombreDe<EM_RECORD>, Renombrar<EM_RECORD>,
         "Lácteos"},
        {"proveedor",
         [] {
             auto f = CreateUnique<TPvForm>(nullptr);
             f->SetPvRecord(PV_RECORD{});
             return std::unique_ptr<TPartnerForm>(std::move(f));
         },
         [](TPartnerForm& f) {
             TypeField(*f.NumeroEdit, "4");
             Retype(*f.Fields[1], "Suministros");
         },
         "PVNUMERO", NombreDe<PV_RECORD>, Renombrar<PV_RECORD>, "Suministros"},
    };
    return casos;
}

class PartnerAltaTest : public PartnerTest, public ::testing::WithParamInterface<FrontOfficeTest::Store> {
protected:
    PartnerAltaTest() : PartnerTest(GetParam()) {}
    void TearDown() override
    {
        form_.reset();
        PartnerTest::TearDown();
    }
    // The names of the file's records in number order.
    static std::vector<std::string> Nombres(const AltaCaso& c)
    {
        std::vector<std::string> out;
        OwnCursor ix(c.indice);
        ix->Clear();
        for (bool ok = ix->First(); ok; ok = ix->Next()) out.push_back(c.nombreDe(ix->Buffer()));
        return out;
    }
    std::unique_ptr<TPartnerForm> form_;
};

TEST_P(PartnerAltaTest, ANewRecordWhoseCommitAnswerWasLostIsStoredOnceWhenAcceptedAgain)
{
    for (const AltaCaso& c : Casos()) {
        for (const LostCommitRound& r : kLostCommitRounds) {
            SCOPED_TRACE(std::string(c.nombre) + ", " + r.name);
            {  // each round on an empty file
                OwnCursor ix(c.indice);
                ix->Clear();
                while (ix->First()) ASSERT_TRUE(ix->Delete());
            }
            form_ = c.abrir();
            form_->Show();
            testhelp::ProcessEvents();
            c.teclear(*form_);
            ASSERT_TRUE(form_->Editing());
            boxes_.clear();
            LoseNextCommit(r.stored);
            testhelp::Click(*form_->ExitBar->AcceptButton());
            FailNthWrite(0);  // the server back
            EXPECT_THAT(boxes_, ElementsAre(kAltaIncierta));
            EXPECT_TRUE(form_->Editing());
            ASSERT_EQ(Nombres(c), r.stored ? std::vector<std::string>{c.tecleado} : std::vector<std::string>{});
            if (r.changedElsewhere) {
                std::thread([&] {
                    TWorkerConnection conexion(SecondWorkstationPtr());
                    OwnCursor ix(c.indice);
                    ix->Clear();
                    ASSERT_TRUE(ix->First());
                    c.renombrar(ix->Buffer());
                    ASSERT_TRUE(ix->Update());
                }).join();
            }
            boxes_.clear();
            testhelp::Click(*form_->ExitBar->AcceptButton());
            Settle();
            EXPECT_THAT(boxes_, ElementsAre(r.stored ? kAltaYaGrabada : kAltaNoGrabada));
            EXPECT_FALSE(form_->Editing());
            EXPECT_EQ(Nombres(c), std::vector<std::string>{r.changedElsewhere ? "Otro Nombre" : c.tecleado});  // one record
            form_.reset();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, PartnerAltaTest,
                         ::testing::Values(FrontOfficeTest::Store::Embedded, FrontOfficeTest::Store::Postgres),
                         [](const auto& info) { return FrontOfficeTest::StoreName(info.param); });

}  // namespace

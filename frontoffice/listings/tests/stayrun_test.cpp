// The stay's listings started by class name as their windows start them: the rooming list's
// "Saldos pendientes" (the group's rooms with something left to invoice, previewed under the
// group's name) and the extras window's "Imprimir" (a room's extras, always previewed).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "frontoffice/client/records/habrack.h"
#include "frontoffice/controls/qprinter.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/foundation/windows/listingruns.h"
#include "frontoffice/foundation/windows/threadmanager.h"
#include "frontoffice/listings/engine/pageoutput.h"
#include "frontoffice/listings/engine/prefactlist.h"
#include "frontoffice/listings/listingclasses.h"
#include "frontoffice/listings/listingoutput.h"
#include "frontoffice/listings/tests/keptoutput.h"
#include "frontoffice/redodidtion/tests/calcfacturatest.h"
#include "platform/classlib/testhelp.h"

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

namespace {

class TStayRunTest : public FacturaTest {
protected:
    const uint16_t hoy = llegada;

    // The group "Grupo Sol" leaving today from rooms 101 and 102, with a bar charge of room 102.
    void SetUp() override
    {
        FacturaTest::SetUp();
        static std::once_flag registered;  // the registry keeps a class for the whole process
        std::call_once(registered, RegisterListingClasses);
        RegisterListingOutput();
        TQPRinter::SetPreviewShower([this](TQPRinter& engine) {
            const std::lock_guard lock(mutex_);
            for (const TPrintPage& page : engine.KeptPages()) lines_.insert(lines_.end(), page.begin(), page.end());
            ++previews_;
            return engine.PrinterIndex();
        });
        grupo_ = ReservaSinPrecios("Grupo Sol", hoy - 2, hoy, 101);
        for (int32_t room : {101, 102}) {
            HR_RECORD e = Rack(room);
            e.HR_LOCSALIDA = grupo_;
            e.HR_SALIDA = hoy;
            e.HR_NOMBRE.SetTextCut("Grupo Sol");
            StoreTableRecord("HABRACK", e);
        }
        Extra(grupo_, hoy - 1, 1160, 'C', 102);
        SyncCatalog().WaitForNotices();
    }
    TKeptListingOutput kept_;  // made before SetUp
    void TearDown() override
    {
        kept_.Restore();
        FacturaTest::TearDown();
    }
    // Starts the run and waits until its thread has ended.
    static void Start(std::unique_ptr<TListingRun> run, const std::string& caption)
    {
        const int threads = ThreadManager().Count();
        StartListing(std::move(run), caption);
        ASSERT_TRUE(testhelp::ProcessEventsUntil([&] { return ThreadManager().Count() == threads; }));
    }
    std::vector<std::string> Lines()
    {
        const std::lock_guard lock(mutex_);
        return lines_;
    }
    // The printed lines that hold the text.
    std::vector<std::string> With(const std::string& text)
    {
        std::vector<std::string> out;
        for (const std::string& l : Lines())
            if (l.find(text) != std::string::npos) out.push_back(l);
        return out;
    }

    int32_t grupo_ = 0;
    std::mutex mutex_;
    std::vector<std::string> lines_;
    int previews_ = 0;
};

}  // namespace

TEST_F(TStayRunTest, SaldosPendientesPreviewsTheGroupsRoomsWithSomethingLeft)
{
    auto run = CreateListing("TPreFactList");
    ASSERT_NE(run, nullptr);
    run->SetValue("localizador", grupo_);
    run->SetValue("listado", kListadoPrevisionFacturacion);
    run->SetPreview(true);
    Start(std::move(run), "Saldos pendientes");
    ASSERT_EQ(previews_, 1);
    EXPECT_THAT(Lines(), Contains("Grupo Grupo Sol"));
    EXPECT_THAT(With("Grupo Sol"), ElementsAre("Grupo Grupo Sol", HasSubstr("102")));  // room 101 owes nothing
    EXPECT_THAT(Messages(), Not(Contains(HasSubstr("TPreFactList"))));
}

TEST_F(TStayRunTest, TheExtrasWindowsPrintShowsARoomsExtrasUnderItsTitle)
{
    auto run = CreateListing("TExtraList");
    ASSERT_NE(run, nullptr);
    run->SetValue("habitacion", 102);
    run->SetValue("localizador", grupo_);
    run->SetText("nombre", "Grupo Sol");
    run->SetPreview(true);
    Start(std::move(run), "");
    ASSERT_EQ(previews_, 1);
    EXPECT_THAT(Lines(), Contains("Extras habitacion 102 Grupo Sol"));
    EXPECT_THAT(With("Bar"), testing::SizeIs(1));
    EXPECT_THAT(With("Total extras pendientes"), testing::SizeIs(1));
    EXPECT_THAT(Messages(), Not(Contains(HasSubstr("TExtraList"))));
}

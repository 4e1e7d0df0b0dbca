// An exception that escapes a user's action: logged, rolled back, shown in Spanish; the window
// and the connection stay usable.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qform.h"
#include "frontoffice/program/redodidprogram.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "libraries/recordstore/writegroup.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"

namespace {

using ::testing::HasSubstr;

// Puts the program's own exception handler in place for the length of a test, so a thrown error
// takes the path it takes for a user.
class InternalErrorTest : public FrontOfficeTest {
protected:
    void SetUp() override
    {
        FrontOfficeTest::SetUp();
        saved_ = Application->OnException;
        Application->OnException = HandleInternalError;
        // The test counts the messages, so none from the set-up may remain.
        Application->MessageLog.clear();
    }
    void TearDown() override
    {
        // Application outlives the test, so the earlier handler goes back before the base class
        // tears down.
        Application->OnException = saved_;
        FrontOfficeTest::TearDown();
    }
    // Returns the whole log each time, earlier errors included; that is why the two throws carry
    // different texts.
    static std::string DebugFil()
    {
        std::ifstream in(DebugFile("DEBUG.FIL"), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::function<void(const std::string&)> saved_;
};

TEST_F(InternalErrorTest, AThrowingButtonIsLoggedRolledBackAndShownAndTheWindowGoesOn)
{
    // A window of the test's own: no control of the program throws on purpose, so its buttons'
    // writes are the test's too.
    auto form = CreateUnique<TQForm>(nullptr);
    auto* roto = Create<TQButton>(form.get());
    roto->SetParent(form.get());
    auto* bueno = Create<TQButton>(form.get());
    bueno->SetParent(form.get());
    // Set to the right of the first button so that the two do not overlap.
    bueno->SetLeft(roto->Width() + 10);
    bool sinGuarda = false;
    roto->OnClick = [&](TObject*) {
        if (sinGuarda) {  // a group opened without its guard object
            // No object on the stack closes this group, so the unwinding alone cannot; the handler
            // has to.
            ASSERT_EQ(DbEngine().BeginWork(), 0);
            ASSERT_NE(Add(Client(8)), 0);
            throw std::out_of_range("sin guarda");
        }
        // The throw leaves before any Commit, so unwinding destroys the group and client 7 must
        // vanish.
        recordstore::WriteGroup group(DbEngine());
        ASSERT_EQ(group.Status(), 0);
        ASSERT_NE(Add(Client(7)), 0);
        throw std::runtime_error("vector::at fuera de rango");
    };
    int guardados = 0;
    bueno->OnClick = [&](TObject*) {
        recordstore::WriteGroup group(DbEngine());
        ASSERT_NE(Add(Client(9)), 0);
        ASSERT_EQ(group.Commit(), 0);
        ++guardados;
    };
    form->Show();

    testhelp::Click(*roto);
    // Must stop the test on failure, because the next line reads element 0.
    ASSERT_EQ(Application->MessageLog.size(), 1u);
    EXPECT_EQ(Application->MessageLog[0].Text, kInternalError);
    EXPECT_THAT(DebugFil(), HasSubstr("Error interno: vector::at fuera de rango"));
    EXPECT_EQ(DbCatalog().File("CLIENTE").UsedRecs(), 0);

    sinGuarda = true;
    testhelp::Click(*roto);
    // A group left open here would enclose the one the good button opens next.
    EXPECT_EQ(DbEngine().WorkDepth(), 0);
    EXPECT_THAT(DebugFil(), HasSubstr("Error interno: sin guarda"));

    testhelp::Click(*bueno);
    EXPECT_EQ(guardados, 1);
    // Counting after reopening shows that the commit reached the stored data. Only client 9 may be
    // there; a surviving 7 or 8 would raise the count above 1.
    ReopenDatabase();
    EXPECT_EQ(DbCatalog().File("CLIENTE").UsedRecs(), 1);
}

}  // namespace

// The access passwords page: which group passwords a user may set, the hashes, the authorisation
// record left as it is, and the debug switch.
#include "frontoffice/config/etpanel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "configtest.h"
#include "frontoffice/client/credentials.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "libraries/testkit/filetext.h"
#include "platform/classlib/tedit.h"

namespace {

// Fixture for the passwords page. Tests choose the operator's rights first, put up the page and
// then check both the authorisation record and the separately stored credentials.
class EtPanelTest : public ConfigTest {
protected:
    // A failed read is reported as a test failure and yields a zeroed record, so the caller can go
    // on.
    static EN_RECORD Entra()
    {
        EN_RECORD en{};
        EXPECT_TRUE(ReadEntraRecord(en));
        return en;
    }
    // Looks at the raw bytes of the record's password area. It must stay zero, since the passwords
    // are kept as credentials and not in this record.
    static bool Blank(const EN_RECORD& en)
    {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&en.ClavesGrupo);
        for (size_t i = 0; i < sizeof en.ClavesGrupo; ++i)
            if (bytes[i] != 0) return false;
        return true;
    }
};

TEST_F(EtPanelTest, AUserSetsOnlyThePasswordsOfTheGroupsWhoseRightsHeHolds)
{
    struct Case {
        const char* name;
        int32_t rights;
        bool editable[3];
        bool debug;
    };
    const Case cases[] = {
        {"invoicing only", 1, {false, true, false}, false},
        {"accounting and reception", 6, {false, false, true}, false},
        {"master", -17, {true, true, true}, true},
        // Pins that one bit of the master group is not enough to set the master password.
        {"invoicing and Prot. datos", 17, {false, true, false}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Operator(c.rights, 16);
        auto* page = Put<TEtPanel>();
        for (int g = 1; g <= 3; ++g) {
            // Groups count from 1 while the array starts at 0.
            EXPECT_EQ(!page->Clave(g)->ReadOnly(), c.editable[g - 1]) << g;
            EXPECT_TRUE(page->Clave(g)->Password()) << g;
            EXPECT_EQ(page->Clave(g)->Text(), "") << g;
        }
        EXPECT_EQ(page->DebugBox()->Visible(), c.debug);
    }
}

TEST_F(EtPanelTest, TheInvoicingPasswordIsStoredAsAHashAndTheRecordKeepsItsRequirements)
{
    Operator(1, 16);
    EN_RECORD en = Entra();
    en.DerechosOperacion[4] = 6;  // a requirement set on the authorisations page
    Store("ENTRA", en);
    // Gives the master group a password beforehand, so that an unwanted overwrite from its
    // read-only edit could be noticed.
    ASSERT_EQ(SetCredential(CredentialOwner::Group, 1, "maestra"), 0);
    auto* page = Put<TEtPanel>();
    page->Clave(1)->SetText("intruso");  // read-only for him: never stored
    page->Clave(2)->SetText("factu");
    page->SaveRecord();
    ASSERT_EQ(page->LastSaveResult(), 0);
    EXPECT_TRUE(CheckCredential(CredentialOwner::Group, 2, "factu"));
    EXPECT_TRUE(CheckCredential(CredentialOwner::Group, 1, "maestra"));
    // Group 3 was left empty and had no password, so saving must not create one.
    EXPECT_FALSE(HasCredential(CredentialOwner::Group, 3));
    EXPECT_EQ(int32_t{Entra().DerechosOperacion[4]}, 6);
    EXPECT_TRUE(Blank(Entra()));
    EXPECT_EQ(page->Clave(2)->Text(), "");

    // An empty edit keeps the password.
    page->SaveRecord();
    // The edits were cleared by the first save, so this one runs with nothing typed and must not
    // replace the hash by that of an empty text.
    EXPECT_TRUE(CheckCredential(CredentialOwner::Group, 2, "factu"));
}

TEST_F(EtPanelTest, AMissingAuthorisationRecordIsCreatedAsTheDefaultOne)
{
    Operator(-17, 16);
    {
        // Removes the record before the page opens, so that saving has to create it.
        auto& t = SyncCatalog().Table("ENTRA");
        ASSERT_TRUE(t.Find(1));
        ASSERT_EQ(t.Delete(), 0);
    }
    auto* page = Put<TEtPanel>();
    page->Clave(1)->SetText("jefe");
    page->SaveRecord();
    ASSERT_EQ(page->LastSaveResult(), 0);
    const EN_RECORD en = Entra();
    const EN_RECORD def = DefaultEntraRecord();
    EXPECT_EQ(int32_t{en.DerechosGrupo[0]}, int32_t{def.DerechosGrupo[0]});
    EXPECT_EQ(int32_t{en.DerechosOperacion[0]}, int32_t{def.DerechosOperacion[0]});
    EXPECT_TRUE(CheckCredential(CredentialOwner::Group, 1, "jefe"));
}

// Debug mode stays on for the rest of a process: the switch is tried in a child process.
TEST_F(EtPanelTest, TickingDebugSwitchesDebugModeOnAtOnceWithoutTouchingTheSettingsFile)
{
    // In this style the child starts the test program anew and runs this test from its beginning,
    // instead of continuing from a copy of the running process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Operator(-17, 16);
    const std::string before = FileText(DataDir() / "VANDORE.INI");
    auto* page = Put<TEtPanel>();
    ASSERT_FALSE(DebugMode());
    // The child ends with code 0 only if the save succeeded, debug mode is on and the settings
    // file is unchanged.
    EXPECT_EXIT(
        {
            page->DebugBox()->SetChecked(true);
            page->SaveRecord();
            const bool switched = page->LastSaveResult() == 0 && DebugMode();
            std::_Exit(switched && FileText(DataDir() / "VANDORE.INI") == before ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // The switch happened in the child alone, so later tests in this process still run without
    // debug mode.
    EXPECT_FALSE(DebugMode());
}

}  // namespace

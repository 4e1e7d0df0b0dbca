/*
 * Checks that a credential is found by owner kind and number together, that its password is kept
 * as a salted hash, and that setting one takes part in the caller's open write group. The tests
 * call the credential functions and then look behind them: Stored walks the raw records and
 * FolderBytes reads the files on disk. The disk search needs the database closed first, and the
 * check after it needs the database open again. One test adds a record straight through the
 * engine, past SetCredential, to see how a check treats a value that is no hash.
 */
#include "frontoffice/client/credentials.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "frontoffice/client/database.h"
#include "frontoffice/client/recordaccess.h"
#include "frontoffice/client/records/claves.h"
#include "libraries/recordstore/engine.h"
#include "libraries/recordstore/writegroup.h"
#include "testkit.h"

namespace {

class CredentialsTest : public ClientTest {
protected:
    // Every stored CLAVES record, walked raw through the record store.
    std::vector<CV_RECORD> Stored()
    {
        std::unique_ptr<recordstore::Cursor> c;
        // EXPECT rather than ASSERT, because the ASSERT macros return without a value and this
        // function has to return one.
        EXPECT_EQ(DbEngine().OpenCursor("CVTINU", c), 0);
        std::vector<CV_RECORD> out;
        CV_RECORD rec{};
        recordstore::Position at;
        // The cursor fills the same rec at each step, so it is copied out before Next overwrites
        // it. A nonzero code ends the walk, whether it means the end or an error.
        for (int rc = c->First(at, RecordBytes(rec)); rc == 0; rc = c->Next(at, RecordBytes(rec))) out.push_back(rec);
        return out;
    }
    // The bytes of every file of the data folder (the database, its journal, the logs).
    std::string FolderBytes()
    {
        std::string all;
        for (const auto& f : std::filesystem::recursive_directory_iterator(dir_.Path()))
            if (f.is_regular_file()) {
                std::ifstream in(f.path(), std::ios::binary);
                all.append(std::istreambuf_iterator<char>(in), {});
            }
        return all;
    }
};

TEST_F(CredentialsTest, SetCheckAndClearByOwnerKindAndNumber)
{
    ASSERT_EQ(SetCredential(CredentialOwner::Operator, 7, "Secreto-7"), 0);
    EXPECT_TRUE(HasCredential(CredentialOwner::Operator, 7));
    EXPECT_TRUE(CheckCredential(CredentialOwner::Operator, 7, "Secreto-7"));
    struct Case {
        const char* why;
        CredentialOwner owner;
        int32_t number;
        const char* password;
    };
    // Each row departs from the stored Operator, 7, "Secreto-7" in one respect, so a row that
    // wrongly passes shows which part the check ignored.
    const Case wrong[] = {
        {"other case", CredentialOwner::Operator, 7, "secreto-7"},
        {"prefix", CredentialOwner::Operator, 7, "Secreto-"},
        {"empty", CredentialOwner::Operator, 7, ""},
        {"other number", CredentialOwner::Operator, 8, "Secreto-7"},
        {"other kind", CredentialOwner::Technician, 7, "Secreto-7"},
        {"group", CredentialOwner::Group, 7, "Secreto-7"},
    };
    for (const auto& c : wrong) {
        SCOPED_TRACE(c.why);
        EXPECT_FALSE(CheckCredential(c.owner, c.number, c.password));
    }

    ASSERT_EQ(SetCredential(CredentialOwner::Operator, 7, "Nueva"), 0);  // replaces, no second record
    EXPECT_FALSE(CheckCredential(CredentialOwner::Operator, 7, "Secreto-7"));
    EXPECT_TRUE(CheckCredential(CredentialOwner::Operator, 7, "Nueva"));
    EXPECT_EQ(Stored().size(), 1u);

    ASSERT_EQ(ClearCredential(CredentialOwner::Operator, 7), 0);
    EXPECT_FALSE(HasCredential(CredentialOwner::Operator, 7));
    EXPECT_FALSE(CheckCredential(CredentialOwner::Operator, 7, "Nueva"));
    EXPECT_EQ(ClearCredential(CredentialOwner::Operator, 7), 0);  // nothing to clear is no failure
    EXPECT_TRUE(Stored().empty());
    // Wrong passwords and clearing an absent credential are ordinary answers, so none of the steps
    // above may have shown a message.
    EXPECT_TRUE(Messages().empty());
}

TEST_F(CredentialsTest, TheClearTextIsNeverStoredNorReported)
{
    const std::string password = "Clave-En-Claro-4711";
    ASSERT_EQ(SetCredential(CredentialOwner::Technician, 3, password), 0);
    ASSERT_EQ(SetCredential(CredentialOwner::Group, 2, password), 0);
    EXPECT_FALSE(CheckCredential(CredentialOwner::Group, 2, "otra"));

    const auto stored = Stored();
    ASSERT_EQ(stored.size(), 2u);
    for (const auto& rec : stored) {
        // Takes the whole record, not just Hash, so that the clear text would also be found in
        // another field.
        const std::string raw(reinterpret_cast<const char*>(&rec), sizeof rec);
        EXPECT_EQ(raw.find(password), std::string::npos);
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        EXPECT_EQ(std::string(rec.Hash).rfind("$argon2id$", 0), 0u);  // a salted libsodium hash
    }
    EXPECT_NE(std::string(stored[0].Hash), std::string(stored[1].Hash));  // salted: one text, two hashes
    CloseDatabase();                                                      // everything written out
    const std::string disk = FolderBytes();
    EXPECT_EQ(disk.find(password), std::string::npos);
    for (const auto& line : LogLines()) EXPECT_EQ(line.find(stored[0].Hash), std::string::npos);
    ASSERT_EQ(OpenDatabase(dir_.Path()), 0);
    EXPECT_TRUE(CheckCredential(CredentialOwner::Technician, 3, password));
}

TEST_F(CredentialsTest, ASetJoinsTheCallersWriteGroup)
{
    {
        // The group reaches the closing brace without a commit. A SetCredential that committed on
        // its own would leave the record behind.
        recordstore::WriteGroup group(DbEngine());
        ASSERT_EQ(SetCredential(CredentialOwner::Operator, 1, "uno"), 0);
    }  // rolled back
    EXPECT_FALSE(HasCredential(CredentialOwner::Operator, 1));
}

TEST_F(CredentialsTest, AStoredValueThatIsNoHashMatchesNothing)
{
    // Pins a bypass: a value typed into the file by hand must not pass as a password.
    CV_RECORD rec{};
    rec.Tipo = static_cast<int32_t>(CredentialOwner::Operator);
    rec.Numero = 5;
    std::memset(rec.Hash, 'x', sizeof rec.Hash);  // not even terminated
    int32_t recno = 0;
    ASSERT_EQ(DbEngine().Add("CLAVES", RecordBytes(rec), recno), 0);
    // This password equals the stored bytes one for one, so a plain comparison would accept it.
    // Hash is filled to its last byte, so code reading it as text has to stop at the array's size.
    EXPECT_FALSE(CheckCredential(CredentialOwner::Operator, 5, std::string(sizeof rec.Hash, 'x')));
    EXPECT_FALSE(CheckCredential(CredentialOwner::Operator, 5, ""));
}

}  // namespace

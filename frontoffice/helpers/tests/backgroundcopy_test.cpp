/*
 * Runs CopyFicheroFondoDesde on real files in two directories, one for the program's copy and one
 * that the localdata setting names as the place of the local copy. The fixture creates both
 * directories before each test and points the setting at the second. The tests then compare file
 * contents, file dates and the messages reported.
 */
#include "frontoffice/helpers/backgroundcopy.h"

#include <gmock/gmock.h>

#include <chrono>
#include <fstream>
#include <string>

#include "frontoffice/foundation/settingskeys.h"
#include "helperstest.h"
#include "libraries/testkit/filetext.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class BackgroundCopyTest : public HelpersTest {
protected:
    void SetUp() override
    {
        HelpersTest::SetUp();
        program_ = DataDir() / "programa";
        local_ = DataDir() / "local";
        std::filesystem::create_directories(program_);
        std::filesystem::create_directories(local_);
        ASSERT_EQ(SetIniEntry(inikey::localdata, local_.string() + "/"), 0);
    }
    void WriteProgramCopy(const std::string& content, std::filesystem::file_time_type when)
    {
        // The temporary stream closes at the end of this statement; a later flush would overwrite
        // the date set next.
        std::ofstream(program_ / "viajeros.bmp", std::ios::binary) << content;
        std::filesystem::last_write_time(program_ / "viajeros.bmp", when);
    }
    std::string LocalCopy() { return FileText(local_ / "viajeros.bmp"); }
    std::filesystem::path program_, local_;
};

TEST_F(BackgroundCopyTest, LocalCopyFollowsTheProgramCopysDate)
{
    const auto t0 = std::filesystem::file_time_type::clock::now() - std::chrono::hours(48);
    std::string big(20000, 'x');  // more than two blocks
    // One differing byte at offset 8192 shows blocks written in the wrong order, which 20000 equal
    // bytes would hide.
    big[8192] = 'y';
    WriteProgramCopy(big, t0);
    CopyFicheroFondoDesde(program_, "viajeros.bmp");  // no local copy yet: made at once
    EXPECT_EQ(LocalCopy(), big);
    EXPECT_EQ(std::filesystem::last_write_time(local_ / "viajeros.bmp"), t0);

    std::ofstream(local_ / "viajeros.bmp", std::ios::binary | std::ios::trunc) << "tocado";
    // Writing the file has just given it a new date. Setting it back to t0 leaves only the content
    // different, so "tocado" surviving proves that the date decides.
    std::filesystem::last_write_time(local_ / "viajeros.bmp", t0);
    CopyFicheroFondoDesde(program_, "viajeros.bmp");  // same date: left alone
    EXPECT_EQ(LocalCopy(), "tocado");

    WriteProgramCopy("nuevo", t0 + std::chrono::hours(1));
    CopyFicheroFondoDesde(program_, "viajeros.bmp");
    // The new text is one byte shorter than "tocado", so a copy that did not truncate the old file
    // would read "nuevoo".
    EXPECT_EQ(LocalCopy(), "nuevo");
    EXPECT_THAT(Messages(), IsEmpty());
}

TEST_F(BackgroundCopyTest, MissingProgramCopyOrForeignNamesAreIgnored)
{
    CopyFicheroFondoDesde(program_, "viajeros.bmp");
    EXPECT_FALSE(std::filesystem::exists(local_ / "viajeros.bmp"));
    // The file does exist one level above program_, so a missing source cannot explain why nothing
    // is copied.
    std::ofstream(DataDir() / "secreto.txt") << "x";
    CopyFicheroFondoDesde(program_, "../secreto.txt");
    CopyFicheroFondoDesde(DataDir(), "../local");
    EXPECT_FALSE(std::filesystem::exists(local_ / "secreto.txt"));
    EXPECT_THAT(Messages(), IsEmpty());
}

TEST_F(BackgroundCopyTest, UncreatableLocalCopyIsReported)
{
    WriteProgramCopy("x", std::filesystem::file_time_type::clock::now());
    // The program copy is in place and this directory is not created, so only the writing side can
    // fail.
    ASSERT_EQ(SetIniEntry(inikey::localdata, (DataDir() / "no-existe").string() + "/"), 0);
    CopyFicheroFondoDesde(program_, "viajeros.bmp");
    EXPECT_THAT(Messages(), ElementsAre("Error 2 creando fichero de fondo en 'local'"));
}

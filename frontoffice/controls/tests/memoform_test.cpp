/*
 * Follows the notes of a booking between the editing window and the memo stored with the record.
 * The fixture adds one booking and keeps a copy of it, which the windows work on directly, while
 * the file's cursor is shared by the windows and the helpers. Tests type lines, accept or cancel,
 * and then compare both what the window shows and what is read back from the file. The conversion
 * between lines and memo blocks is also checked by itself, without a window or a database.
 */
#include "frontoffice/controls/memoform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "frontoffice/testkit/leavewithedits.h"
#include "frontoffice/testkit/userinput.h"
#include "platform/classlib/tedit.h"
#include "platform/classlib/testhelp.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class MemoFormTest : public FrontOfficeTest {
protected:
    void SetUp() override
    {
        FrontOfficeTest::SetUp();
        recNo_ = Add(Booking(1001, Day(20, 12, 2026)));
        ASSERT_GT(recNo_, 0);
        // Copied from the cursor after the add, so the copy is the record as the file now holds
        // it.
        booking_ = File().Rec<EG_RECORD>();
    }
    static TDbFile& File() { return DbCatalog().File("ENGRUPO"); }
    // A fresh editor on the booking, its notes shown.
    std::unique_ptr<TMemoForm> Editor()
    {
        auto form = CreateUnique<TMemoForm>(nullptr);
        form->Cursor = &File();
        // The window gets the address of booking_, not a copy. Accept therefore changes its Memo
        // member in place, and later editors and StoredText() depend on that value.
        form->Record = reinterpret_cast<uint8_t*>(&booking_);
        form->ShowMemo(recNo_);
        return form;
    }
    static std::vector<std::string> Shown(TMemoForm& form)
    {
        std::vector<std::string> v;
        TMemo& memo = *form.MemoPanel->Memo;
        for (int i = 0; i < memo.Lines().Count(); ++i) v.push_back(memo.Lines()[i]);
        return v;
    }
    static void Type(TMemoForm& form, const std::vector<std::string>& lines)
    {
        TMemo& memo = *form.MemoPanel->Memo;
        memo.Lines().Clear();
        for (const std::string& line : lines) memo.Lines().Add(line);
    }
    std::string StoredText()
    {
        // The cursor is shared, so record and number are put back before reading. FreeMemo comes
        // before GetMemo so that the text compared is not one left by an earlier call. GetMemo
        // must also succeed for a booking whose notes were deleted, giving an empty text.
        File().Rec<EG_RECORD>() = booking_;
        File().RecNo = recNo_;
        File().FreeMemo();
        EXPECT_TRUE(File().GetMemo());
        return File().MemoText();
    }

    int32_t recNo_ = 0;
    EG_RECORD booking_{};
};

TEST_F(MemoFormTest, NotesOfABookingRoundTripAndAnEmptyTextDeletesTheMemo)
{
    const std::string longLine(400, 'x');  // never cut
    {
        auto form = Editor();
        EXPECT_THAT(Shown(*form), IsEmpty());
        Type(*form, {"Llega tarde", "Cuna en la habitación", longLine});
        EXPECT_TRUE(form->ExitBar->Editing());
        form->Accept(nullptr);
        EXPECT_TRUE(form->Saved);
        EXPECT_FALSE(form->ExitBar->Editing());
    }
    // The unary plus hands the macro a plain value instead of a reference to the record's member.
    EXPECT_NE(+booking_.Memo, 0);
    // The stored text ends every line with CR LF, the last one included, and holds ó as the single
    // byte A2, as DOS code page 850 does.
    EXPECT_EQ(StoredText(), "Llega tarde\r\nCuna en la habitaci\xA2n\r\n" + longLine + "\r\n");
    {
        auto form = Editor();
        EXPECT_THAT(Shown(*form), ElementsAre("Llega tarde", "Cuna en la habitación", longLine));
        EXPECT_FALSE(form->ExitBar->Editing());  // showing is no edit
        form->Accept(nullptr);                   // unchanged notes are written again, the same
    }
    // Accepting without changes must not add a blank line or convert the accented letters twice.
    EXPECT_EQ(StoredText(), "Llega tarde\r\nCuna en la habitaci\xA2n\r\n" + longLine + "\r\n");
    {
        auto form = Editor();
        Type(*form, {});
        form->Accept(nullptr);
    }
    EXPECT_EQ(+booking_.Memo, 0);
    EXPECT_EQ(StoredText(), "");
    EXPECT_THAT(Messages(), IsEmpty());
}

TEST_F(MemoFormTest, AStoredLastLineWithoutLineFeedIsShownAndCancelRestoresTheText)
{
    // Stores the memo without the window, to get a last line with no line end. booking_ is copied
    // back afterwards because the editor finds the notes through that record.
    File().Rec<EG_RECORD>() = booking_;
    File().RecNo = recNo_;
    File().SetMemoText("Uno\r\nDos");
    ASSERT_TRUE(File().AddMemo());
    booking_ = File().Rec<EG_RECORD>();

    auto form = Editor();
    EXPECT_THAT(Shown(*form), ElementsAre("Uno", "Dos"));
    Type(*form, {"Otro"});
    form->Cancel(nullptr);
    EXPECT_THAT(Shown(*form), ElementsAre("Uno", "Dos"));
    EXPECT_FALSE(form->ExitBar->Editing());
}

// Pins that an empty text for a booking without notes sends no memo request at all.
TEST_F(MemoFormTest, AnEmptyTextWithoutNotesWritesNothing)
{
    auto form = Editor();
    // Used as a counter: the failure is set for the thousandth write, far beyond what Accept could
    // need. It starts after the editor is open, so writes made on opening do not count, and 0
    // switches it off again.
    FailNthWrite(1000);
    form->Accept(nullptr);
    EXPECT_EQ(WritesSinceFailNthWrite(), 0);
    FailNthWrite(0);
    EXPECT_EQ(+booking_.Memo, 0);
}

TEST(MemoBlockTest, LinesAndBlocksConvertBothWays)
{
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"a\r\n", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\n\r\nb\r\n", {"a", "", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A block is a four-byte total, which counts itself, followed by the text. For "a\r\n"
        // that is 4 + 3 = 7. A lone line feed also ends a line, as the last case shows.
        TMemoBlock block(4 + c.text.size());
        const auto total = static_cast<uint32_t>(block.size());
        std::memcpy(block.data(), &total, 4);
        std::memcpy(block.data() + 4, c.text.data(), c.text.size());
        EXPECT_EQ(MemoLines(block), c.lines);
    }
    // No lines give no block at all, while one empty line gives 4 bytes of total plus CR LF, 6 in
    // all.
    EXPECT_TRUE(MemoBlockOf({}).empty());
    EXPECT_EQ(MemoLines(MemoBlockOf({"x", "", "ñ"})), (std::vector<std::string>{"x", "", "ñ"}));
    EXPECT_EQ(MemoBlockOf({""}).size(), 6u);  // one empty line is a text of its own
}

// The notes window left by its close box with notes typed and not yet accepted.
TEST_F(MemoFormTest, LeftWithUnsavedNotesItAsksWhetherToSaveThem)
{
    {
        auto form = Editor();
        Type(*form, {"Antes"});
        form->Accept(nullptr);
    }
    ASSERT_EQ(StoredText(), "Antes\r\n");
    std::unique_ptr<TMemoForm> form;
    ExpectLeavingAsksToSave({"Notas",
                             [&]() -> TForm& {
                                 // Assigning builds the new editor before the previous one is
                                 // destroyed. The pointer lives outside the callbacks because the
                                 // typing step uses the same window later.
                                 form = Editor();
                                 form->Show();
                                 testhelp::ProcessEvents();
                                 return *form;
                             },
                             [&](TForm&) { TypeLines(*form->MemoPanel->Memo, {"Cuna"}); }, [&] { return StoredText(); },
                             "Antes\r\n", "Cuna\r\n"});
}

}  // namespace

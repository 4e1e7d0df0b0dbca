/*
 * Plays typing, pasting and leaving on a number edit and checks the value held, the text shown and
 * the messages given. Prepare sets the type letter and the picture; typed text is then read
 * through both into an integer and shown again in the picture's form when the edit is left. A text
 * that cannot be read gives a message, unless a handler replaces it, and the previous value
 * returns. Each test gets a new form, but the rows of a loop share one edit, so every row prepares
 * it again.
 */
#include "frontoffice/foundation/windows/nedit.h"

#include <limits>

#include "edittestform.h"
#include "frontoffice/foundation/windows/lookvalues.h"

namespace {

class NEditTest : public EditTestForm<TNEdit> {
protected:
    void Prepare(char type, const std::string& mask)
    {
        edit_->SetEType(type);
        edit_->SetEMask(mask);
    }
};

struct TypedNumber {
    const char* name;
    char type;
    const char* mask;
    const char* typed;
    int32_t value;
    const char* shown;
};

// Money is held in cents, so "12,5" is 1250 and gains its second decimal when shown. The empty row
// comes after one that left 12 in the edit, so its 0 shows that emptying clears the value instead
// of keeping it.
constexpr TypedNumber kAccepted[] = {
    {"whole number", 'L', "ZZZZ9", "1234", 1234, "1234"}, {"negative where the picture allows it", 'I', "-ZZZ9", "-5", -5, "-5"},
    {"money in cents", 'M', "10", "12,5", 1250, "12,50"}, {"percentage", 'L', "Z9%", "12", 12, "12%"},
    {"empty means 0", 'L', "ZZZZ9", "", 0, ""},
};

}  // namespace

TEST_F(NEditTest, TypedNumbersAreReadThroughThePictureAndShownAgainWhenLeft)
{
    for (const auto& c : kAccepted) {
        SCOPED_TRACE(c.name);
        Prepare(c.type, c.mask);
        TypeAndLeave(c.typed);
        EXPECT_EQ(edit_->GetELongInt(), c.value);
        EXPECT_EQ(edit_->Text(), c.shown);
    }
    EXPECT_TRUE(messages_.empty());
}

TEST_F(NEditTest, AnUnreadableNumberIsRefusedAndThePreviousValueComesBack)
{
    struct Refused {
        const char* name;
        char type;
        const char* mask;
        const char* text;
    };
    // 70000 fits the five places of its picture and fails on the type alone, as signed 16 bits end
    // at 32767. "1234" fits its type and fails on a picture of three places.
    const Refused cases[] = {
        {"beyond 16 bits", 'I', "ZZZZ9", "70000"},
        {"more digits than the picture", 'L', "ZZ9", "1234"},
        {"negative without a minus in the picture", 'L', "ZZZ9", "-5"},
        {"not a number", 'L', "ZZZ9", "1-2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Prepare(c.type, c.mask);
        const int32_t previous = 42;
        // The value handed over must have the width of the type letter: two bytes for I, four for
        // L.
        if (c.type == 'I') edit_->SetValue(static_cast<int16_t>(previous));
        else edit_->SetValue(previous);
        messages_.clear();
        edit_->SetFocus();
        edit_->SetText(c.text);  // as pasted: typing filters most of these characters
        testhelp::PressKey(*edit_, vk::Tab);
        testhelp::ProcessEvents();
        testhelp::ProcessEvents();
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_EQ(messages_[0], "No se ha tecleado un número válido");
        EXPECT_EQ(edit_->GetELongInt(), previous);
        EXPECT_EQ(edit_->Text(), "42");
        // The focus is on the refused edit, not on the one Tab leads to, so the number can be
        // corrected at once.
        EXPECT_TRUE(edit_->Focused());
    }
}

TEST_F(NEditTest, SetValueShowsAValueOfTheTypesWidthWithoutRaisingTheChangeEvent)
{
    int changes = 0;
    edit_->OnChange = [&](TObject*) { ++changes; };
    Prepare('M', "10");
    const int32_t cents = 123456;
    edit_->SetValue(cents);
    EXPECT_EQ(edit_->Text(), "1.234,56");
    EXPECT_EQ(edit_->GetELongInt(), 123456);
    EXPECT_EQ(changes, 0);
    // Typing must raise the event; otherwise the zero above could come from a handler that is
    // never called.
    testhelp::TypeText(*edit_, "7");
    EXPECT_GT(changes, 0);
}

TEST_F(NEditTest, AMoneyEditShowsTheLowestAmountAndA64BitSumWhole)
{
    int changes = 0;
    edit_->OnChange = [&](TObject*) { ++changes; };
    Prepare('M', "10-");
    // The lowest 32-bit number has no positive counterpart in 32 bits, so its sign cannot simply
    // be turned around there before formatting.
    edit_->SetValue(std::numeric_limits<int32_t>::min());
    EXPECT_EQ(edit_->Text(), "-21.474.836,48");
    // 3 << 31 is 6442450944 and needs the 64-bit calls; cut to 32 bits it would be the lowest
    // amount again.
    edit_->SetSum(int64_t{3} << 31);
    EXPECT_EQ(edit_->Text(), "64.424.509,44");
    EXPECT_EQ(edit_->GetESum(), int64_t{3} << 31);
    EXPECT_EQ(changes, 0);
}

TEST_F(NEditTest, AnInvalidTextHandlerReplacesTheMessage)
{
    Prepare('L', "ZZ9");
    int calls = 0;
    edit_->OnEditTextInvalid = [&](TObject*) { ++calls; };
    edit_->SetText("5555");
    EXPECT_FALSE(edit_->Validate());
    // Gives a message box put off until later its chance to appear before the test checks that
    // there was none.
    testhelp::ProcessEvents();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(messages_.empty());
}

TEST_F(NEditTest, TypingKeepsOnlyWhatANumberCanHold)
{
    Prepare('L', "ZZZZ9");
    testhelp::TypeText(*edit_, "1a2-3");
    EXPECT_EQ(edit_->Text(), "123");
    EXPECT_EQ(edit_->GetELongInt(), 123);  // read again after every keystroke
}

// A price typed "-25" where no negative is taken: the minus is refused with a word, never dropped
// silently; where the picture takes a sign it is typed as usual.
TEST_F(NEditTest, AMinusWhereNoNegativeIsTakenIsRefusedWithAWord)
{
    Prepare('M', "10");
    messages_.clear();
    TypeAndLeave("-25");
    // Only the minus is refused; the 25 typed after it stays and is shown as money on leaving.
    EXPECT_EQ(messages_, std::vector<std::string>{"Este campo no admite números negativos"});
    EXPECT_EQ(edit_->Text(), "25,00");
    Prepare('I', "-ZZZ9");
    messages_.clear();
    TypeAndLeave("-5");
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(edit_->GetELongInt(), -5);
}

TEST_F(NEditTest, ARequiredNumberCountsZeroAsEmpty)
{
    Prepare('L', "ZZZZ9");
    edit_->SetRequired(true);
    edit_->SetValue(int32_t{0});
    EXPECT_EQ(edit_->Color(), RequiredEmptyColor());
    edit_->SetValue(int32_t{7});
    EXPECT_EQ(edit_->Color(), RequiredFilledColor());
}

// "80" typed into a money edit showing "0,00" used to be refused: the typing replaces the zero.
TEST_F(NEditTest, TypingIntoAnEditShowingItsZeroReplacesTheZero)
{
    // "80" means whole units, so 8000 cents. In the last row the comma replaces the zero too, and
    // the zero before it comes back when the edit is left: 50 cents show as "0,50".
    constexpr TypedNumber kCases[] = {
        {"money", 'M', "12", "80", 8000, "80,00"},
        {"whole number", 'L', "ZZ9", "25", 25, "25"},
        {"money with decimals", 'M', "12", ",5", 50, "0,50"},
    };
    for (const TypedNumber& c : kCases) {
        SCOPED_TRACE(c.name);
        Prepare(c.type, c.mask);
        edit_->SetValue(int32_t{0});
        // A zero must really be showing, or there would be nothing for the typing to replace and
        // the row would prove nothing.
        ASSERT_FALSE(edit_->Text().empty());
        edit_->SetFocus();
        testhelp::TypeText(*edit_, c.typed);
        testhelp::PressKey(*edit_, vk::Tab);
        testhelp::ProcessEvents();
        EXPECT_EQ(edit_->GetELongInt(), c.value);
        EXPECT_EQ(edit_->Text(), c.shown);
    }
    EXPECT_TRUE(messages_.empty());
}

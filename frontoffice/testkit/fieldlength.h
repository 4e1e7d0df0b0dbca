// A window's text fields typed far past what their record fields hold: each stops at its length.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontoffice/testkit/userinput.h"

class TControl;

// Every text field of the window open() shows (none inside except(window): boxes that look a
// record up) typed over with 200 characters, key by key: none takes them all; after accept() the
// window open() shows again from the stored record shows in every field what was typed (a card
// number masked to its last four), nothing cut when stored.
template <class Open, class Accept, class Except> void ExpectTextFieldsStopAtTheirLength(Open open, Accept accept, Except except)
{
    constexpr int kLong = 200;
    TControl& window = open();
    const std::vector<std::string> typed = TypeEveryTextField(window, '7', kLong, except(window));
    ASSERT_FALSE(typed.empty());
    for (const std::string& text : typed) EXPECT_LT(text.size(), static_cast<size_t>(kLong));
    accept();
    TControl& again = open();
    const std::vector<std::string> shown = TextFieldTexts(again, except(again));
    ASSERT_EQ(shown.size(), typed.size());
    for (size_t i = 0; i < shown.size(); ++i) {
        const bool masked = shown[i].starts_with("*") && typed[i].size() >= 4 &&
                            shown[i] == std::string(typed[i].size() - 4, '*') + typed[i].substr(typed[i].size() - 4);
        if (!masked) { EXPECT_EQ(shown[i], typed[i]) << "campo " << i; }
    }
}
template <class Open, class Accept> void ExpectTextFieldsStopAtTheirLength(Open open, Accept accept)
{
    ExpectTextFieldsStopAtTheirLength(open, accept, [](TControl&) { return std::vector<const TControl*>{}; });
}

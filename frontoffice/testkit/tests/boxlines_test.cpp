/*
 * Checks that Lines follows the order on show: alphabetical for a sorted list box, as added for
 * the combo box, with empty entries kept.
 */
#include "frontoffice/testkit/boxlines.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/classlib/tlistbox.h"
#include "platform/classlib/tobject.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(BoxLines, GivesTheLinesInTheOrderTheBoxShowsThem)
{
    auto list = CreateUnique<TListBox>(nullptr);
    EXPECT_THAT(Lines(*list), IsEmpty());
    list->SetSorted(true);
    for (const char* text : {"Sótano", "Azotea", "Garaje"}) list->Items().Add(text);
    EXPECT_THAT(Lines(*list), ElementsAre("Azotea", "Garaje", "Sótano"));

    auto combo = CreateUnique<TComboBox>(nullptr);
    // Sorting as text would put "10" before "3", so this order shows that nothing was sorted.
    for (const char* text : {"3", "", "10"}) combo->Items().Add(text);
    EXPECT_THAT(Lines(*combo), ElementsAre("3", "", "10"));
}

}  // namespace

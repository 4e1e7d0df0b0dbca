/*
 * Checks that the class registry makes each registered grid class by its name, already set up,
 * answers an unknown name with null and refuses a second registration.
 */
#include "frontoffice/controls/controlclasses.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "frontoffice/controls/pagegrid.h"

namespace {

TEST(ControlClasses, TheGridClassesAreCreatedByTheirNames)
{
    if (!ClassRegistry().Contains("TPageGrid")) RegisterControlClasses();  // once per process
    // The comparison is exact and ordered, so a class added to the registration must also be
    // entered here, at its place.
    EXPECT_EQ(ClassRegistry().Names(), (std::vector<std::string>{"TAlignGrid", "TPageGrid", "TStringList", "TUpDown"}));
    for (const std::string& name : ClassRegistry().Names()) {
        SCOPED_TRACE(name);
        std::unique_ptr<TObject> made = ClassRegistry().Create(name);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->ClassName(), name);
    }
    auto grid = ClassRegistry().Create("TPageGrid");
    EXPECT_EQ(dynamic_cast<TPageGrid&>(*grid).Name(), "PageGrid");  // set up
    EXPECT_EQ(ClassRegistry().Create("TAGrid"), nullptr);
    EXPECT_THROW(RegisterControlClasses(), std::logic_error);  // registering twice is caught
}

}  // namespace

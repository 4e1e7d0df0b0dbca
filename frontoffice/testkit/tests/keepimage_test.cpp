/*
 * Checks that a form's picture is written as a PNG only while an environment variable names a
 * folder. A scoped helper changes the variable and puts it back, so the unset, empty and named
 * states follow one another in one test.
 */
#include "frontoffice/testkit/keepimage.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "libraries/testkit/tempdatafolder.h"
#include "platform/classlib/tform.h"

namespace {

// Sets or clears the variable for one test and puts the old value back.
class KeepImagesVariable {
public:
    explicit KeepImagesVariable(const char* value)
    {
        // Copied into a string at once, because the pointer from getenv may not outlive the setenv
        // or unsetenv below.
        if (const char* old = std::getenv(kKeepImagesVariable)) old_ = old;
        if (value) setenv(kKeepImagesVariable, value, 1);
        else unsetenv(kKeepImagesVariable);
    }
    ~KeepImagesVariable()
    {
        // An optional tells a variable that was unset from one set to an empty text.
        if (old_) setenv(kKeepImagesVariable, old_->c_str(), 1);
        else unsetenv(kKeepImagesVariable);
    }

private:
    std::optional<std::string> old_;
};

TEST(KeepImage, WritesThePngIntoTheNamedFolderOnlyWhenTheVariableIsSet)
{
    const TempDataFolder dir;
    auto form = CreateUnique<TForm>(nullptr);
    form->SetBounds(0, 0, 200, 100);
    form->Show();
    {
        const KeepImagesVariable unset(nullptr);
        EXPECT_FALSE(KeptImagesFolder());
        EXPECT_FALSE(KeepImage(*form, "ficha"));
    }
    {
        // Set but empty counts as no folder.
        const KeepImagesVariable empty("");
        EXPECT_FALSE(KeptImagesFolder());
    }
    const auto folder = dir.Path() / "imagenes";  // made when missing
    const KeepImagesVariable set(folder.c_str());
    ASSERT_TRUE(KeptImagesFolder());
    EXPECT_EQ(*KeptImagesFolder(), folder);
    EXPECT_TRUE(KeepImage(*form, "ficha"));
    EXPECT_GT(std::filesystem::file_size(folder / "ficha.png"), 0u);
}

}  // namespace

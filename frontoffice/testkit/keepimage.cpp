// KeepImage: PNGs of controls into the folder PRAVELDOMO_KEEP_IMAGES names.
#include "frontoffice/testkit/keepimage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <system_error>

#include "platform/classlib/tcontrol.h"

std::optional<std::filesystem::path> KeptImagesFolder()
{
    const char* folder = std::getenv(kKeepImagesVariable);
    if (!folder || !*folder) return std::nullopt;
    std::error_code ec;
    // The error-code overload does not throw and ec is not read, so a folder that could not be
    // created shows up only when the save fails.
    std::filesystem::create_directories(folder, ec);
    return std::filesystem::path(folder);
}

bool KeepImage(TControl& control, const std::string& name)
{
    const auto folder = KeptImagesFolder();
    if (!folder) return false;
    const auto file = *folder / (name + ".png");
    const bool saved = control.SaveImage(file.string());
    // Non-fatal, because a fatal assertion needs a void function; the caller's test goes on and
    // gets false.
    EXPECT_TRUE(saved) << "no se pudo guardar la imagen " << file;
    return saved;
}

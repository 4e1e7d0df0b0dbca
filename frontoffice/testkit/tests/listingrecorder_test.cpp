/*
 * Runs a listing through the create, fill and start calls with a recorder installed under its
 * class name, then reads back the inputs that were kept. The recorded runs are reached through
 * static calls, so they are cleared before use and again at the end.
 */
#include "frontoffice/testkit/listingrecorder.h"

#include <gtest/gtest.h>

#include "frontoffice/foundation/windows/listingruns.h"

namespace {

struct TSmall {
    int32_t a;
    char b[3];
};

TEST(ListingRecorder, ARegisteredListingIsRecordedWithItsInputsAndAnUnknownOneIsNotMade)
{
    TListingRecorder::Install("TPruebaList");
    TListingRecorder::Install("TPruebaList");  // a second install is harmless
    TListingRecorder::Clear();
    EXPECT_EQ(CreateListing("TNoExisteList"), nullptr);

    auto run = CreateListing("TPruebaList");
    ASSERT_NE(run, nullptr);
    const TSmall small{42, {'x', 'y', 'z'}};
    // Only an address and a size are passed, so the type is lost here and Record<TSmall> has to
    // name it again when reading.
    run->SetRecord("cierre", &small, sizeof small);
    run->SetValue("provisional", 1);
    run->SetText("titulo", "CAJA");
    run->SetPreview(true);
    StartListing(std::move(run), "Listado");

    const auto runs = TListingRecorder::Runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].className, "TPruebaList");
    EXPECT_EQ(runs[0].caption, "Listado");
    EXPECT_TRUE(runs[0].preview);
    EXPECT_FALSE(runs[0].toFile);
    EXPECT_EQ(runs[0].values.at("provisional"), 1);
    EXPECT_EQ(runs[0].texts.at("titulo"), "CAJA");
    const auto back = runs[0].Record<TSmall>("cierre");
    EXPECT_EQ(back.a, 42);
    EXPECT_EQ(back.b[2], 'z');
    TListingRecorder::Clear();
    EXPECT_TRUE(TListingRecorder::Runs().empty());
}

}  // namespace

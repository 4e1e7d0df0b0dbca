/*
 * Follows a panel that pairs a country box with a community box, the latter visible only while the
 * home country is chosen. Leaving the home country hides it and clears its code, so returning home
 * starts with no community. The fixture records the sender of each report to count them, for codes
 * set by the program as well as for a choice in the list.
 */
#include "frontoffice/masterdata/paiscomunidad.h"

#include <gtest/gtest.h>

#include <vector>

#include "codeboxtest.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/masterdata/codeboxmembers.h"
#include "libraries/scanner/geography.h"

namespace {

class NacionComunidadTest : public MasterDataTest {
protected:
    void SetUp() override
    {
        MasterDataTest::SetUp();
        panel_ = Put<TNacionComunidad>();
        panel_->OnChange = [this](TObject* sender, int) { senders_.push_back(sender); };
        // Some country other than home, whichever number home has.
        other_ = HomeCountryNumber() == 1 ? 2 : 1;
    }
    TNacionComunidad* panel_ = nullptr;
    std::vector<TObject*> senders_;
    int32_t other_ = 0;
};

TEST_F(NacionComunidadTest, TheCommunityBoxShowsOnlyForTheHomeCountry)
{
    EXPECT_FALSE(panel_->Comunidad->Visible());
    panel_->SetNacion(HomeCountryNumber());
    EXPECT_TRUE(panel_->Comunidad->Visible());
    EXPECT_EQ(panel_->GetNacion(), HomeCountryNumber());
    EXPECT_EQ(panel_->Comunidad->Left(), RightPlusGap(*panel_->Nacion));
    panel_->SetComunidad(5);
    EXPECT_EQ(panel_->GetComunidad(), 5);
    panel_->SetNacion(other_);
    EXPECT_FALSE(panel_->Comunidad->Visible());
    EXPECT_EQ(panel_->GetNacion(), other_);
    EXPECT_EQ(panel_->GetComunidad(), 0);
    panel_->SetNacion(HomeCountryNumber());  // back home: shown, with no community chosen
    EXPECT_TRUE(panel_->Comunidad->Visible());
    EXPECT_EQ(panel_->GetComunidad(), 0);
}

TEST_F(NacionComunidadTest, EverySelectionReportsAndACountryChangeThatClearsTheCommunityTwice)
{
    panel_->SetNacion(HomeCountryNumber());
    // Codes set by the program are reported too, one report per call here.
    EXPECT_EQ(senders_.size(), 1u);
    panel_->SetComunidad(3);
    EXPECT_EQ(senders_.size(), 2u);
    senders_.clear();
    // Chosen by its line in the box, found by country name. Both the new country and the cleared
    // community report, hence two, and each names the panel as sender, not the inner box.
    panel_->Nacion->SetItemIndex(panel_->Nacion->Items().IndexOf(CountryName(other_)));  // the user's choice
    EXPECT_EQ(senders_.size(), 2u);
    for (TObject* sender : senders_) EXPECT_EQ(sender, panel_);
    EXPECT_EQ(panel_->GetComunidad(), 0);
}

}  // namespace

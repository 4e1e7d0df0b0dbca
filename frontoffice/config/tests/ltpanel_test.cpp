// The call tariffs page: tariffs saved through it price calls by the longest mask; renumbering
// moves a tariff; the mask is cut to its six characters.
#include "frontoffice/config/ltpanel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "conntest.h"
#include "frontoffice/client/records/llamtar.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/helpers/centralita.h"
#include "platform/classlib/tlistbox.h"

namespace {

// Tariffs are typed and accepted in the connections window, then checked in LLAMTAR and by pricing
// calls with ImporteTarifa. Prices typed with a decimal comma are stored as whole hundredths:
// "0,20" becomes 20 and "1,00" becomes 100.
class LtPanelTest : public ConnTest {
protected:
    TLtPanel& Open()
    {
        DC_RECORD dc{};
        dc.PrecioLlamtar = 1;
        StoreDefcent(dc);
        xe_ = &OpenConnections();
        return Connection<TLtPanel>(*xe_, 6);
    }
    // A new tariff typed into the page and accepted through the notebook.
    void AddTariff(TLtPanel& page, const std::string& mask, const std::string& setUp, const std::string& perMinute)
    {
        // New proposes a free number, so on an empty table successive calls store tariffs 1, 2, 3.
        ChooseCommand(*page.PopupMenu, kTableCommandNew);
        Type(page.Field(TLtPanel::rMascara), mask);
        Type(page.Field(TLtPanel::rEstablecimiento), setUp);
        Type(page.Field(TLtPanel::rPrecioMinuto), perMinute);
        Accept();
        ASSERT_EQ(page.LastSaveResult(), 0);
    }
    // Works on a clone, so the position of the shared table stays put; an unknown number gives a
    // zeroed record.
    static LT_RECORD Tariff(int32_t n)
    {
        TSyncTable copy;
        SyncCatalog().Table("LLAMTAR").Clone(copy);
        return copy.Find(n) ? copy.Rec<LT_RECORD>() : LT_RECORD{};
    }

    TXePanel* xe_ = nullptr;
};

TEST_F(LtPanelTest, TariffsSavedThroughThePagePriceCallsByTheLongestMask)
{
    TLtPanel& page = Open();
    AddTariff(page, "9", "0,10", "0,50");
    AddTariff(page, "91", "0,20", "1,00");
    AddTariff(page, "", "5", "5");  // an empty mask never matches
    // The tariff with the empty mask is stored like the others; it just matches no call.
    EXPECT_EQ(SyncCatalog().Table("LLAMTAR").Count(), 3);
    EXPECT_EQ(page.ListBox->Items()[0], "9");
    EXPECT_EQ(page.ListBox->Items()[1], "91");
    // The second tariff added, hence number 2.
    const LT_RECORD t91 = Tariff(2);
    EXPECT_EQ(+t91.Establecimiento, 20);
    EXPECT_EQ(+t91.PrecioMinuto, 100);
    struct Case {
        const char* number;
        int32_t seconds;
        int32_t amount;
    };
    // 915551234 starts with both 9 and 91, and the longer one decides. If the empty mask matched,
    // the last call would cost 500 + 500 = 1000 instead of 0.
    const Case cases[] = {
        {"915551234", 90, 170},  // 90 / 60 x 100 + 20
        {"915551234", 1, 22},    // 1.67 rounded to 2, plus 20
        {"925551234", 60, 60},   // mask 9: 50 + 10
        {"815551234", 60, 0},    // no mask
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.number) + " " + std::to_string(c.seconds));
        EXPECT_EQ(ImporteTarifa(c.number, c.seconds), c.amount);
    }
}

TEST_F(LtPanelTest, AMaskLongerThanTheNumberNeverMatchesAndASevenCharacterMaskIsStoredWithSix)
{
    TLtPanel& page = Open();
    AddTariff(page, "9123456", "1", "1");
    EXPECT_EQ(Tariff(1).Prefijo.Raw(), "912345");
    // The four digits dialled agree with the mask as far as they go, but a mask must fit
    // completely, so no tariff applies.
    EXPECT_EQ(ImporteTarifa("9123", 60), 0);
    // The last digit differs from the seventh one typed, yet the call matches, because the mask
    // ends at 912345: 100 + 100 = 200.
    EXPECT_EQ(ImporteTarifa("9123459", 60), 200);
}

TEST_F(LtPanelTest, RenumberingLeavesOneRecordUnderTheNewNumber)
{
    TLtPanel& page = Open();
    AddTariff(page, "6", "0", "1");
    ASSERT_EQ(page.CurrentRecNo, 1);
    // Searched by text; a result of -1 would mean 7 is not offered, and the next line stops the
    // test.
    const int index = page.Number->Items().IndexOf("7");
    ASSERT_GE(index, 0);
    EXPECT_TRUE(testhelp::ChooseItem(*page.Number, index));
    Accept();
    ASSERT_EQ(page.LastSaveResult(), 0);
    TSyncTable copy;
    SyncCatalog().Table("LLAMTAR").Clone(copy);
    // A count of one shows the record was moved rather than stored a second time under 7.
    EXPECT_EQ(copy.Count(), 1);
    EXPECT_FALSE(copy.Find(1));
    ASSERT_TRUE(copy.Find(7));
    EXPECT_EQ(copy.Rec<LT_RECORD>().Prefijo.Raw(), "6");
    EXPECT_EQ(page.CurrentRecNo, 7);
}

}  // namespace

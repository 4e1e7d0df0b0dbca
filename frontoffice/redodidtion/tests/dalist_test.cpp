#include "frontoffice/redodidtion/dalist.h"

#include <gtest/gtest.h>

namespace {

DaEntry Guest(int32_t cliente, uint16_t desde, int32_t recno)
{
    DaEntry e{};
    e.Enlace.Cliente = cliente;
    e.Enlace.Desde = desde;
    e.EnlaceRecNo = recno;
    return e;
}

}  // namespace

TEST(TDaListTest, KeepsGuestsInArrivalThenClientOrderAndReplacesByLinkRecord)
{
    TDaList list;
    list.Add(Guest(30, 200, 1));
    list.Add(Guest(10, 210, 2));
    list.Add(Guest(20, 200, 3));
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(+list.Entry(0)->Enlace.Cliente, 20);
    EXPECT_EQ(+list.Entry(1)->Enlace.Cliente, 30);
    EXPECT_EQ(+list.Entry(2)->Enlace.Cliente, 10);

    // The link of client 10 now starts first: its entry moves, the list keeps three guests.
    EXPECT_TRUE(list.Replace(Guest(10, 150, 2)));
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(+list.Entry(0)->Enlace.Cliente, 10);
    EXPECT_FALSE(list.Replace(Guest(99, 150, 9)));
    EXPECT_EQ(list.IndexOfEnlace(3), 1);
}

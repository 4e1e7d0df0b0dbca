#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "frontoffice/client/records/habrack.h"
#include "frontoffice/redodidtion/redodid.h"
#include "frontoffice/redodidtion/tests/redodidtest.h"

namespace {

class TRedodidNotasTest : public RedodidTest {};

std::string FileText(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST_F(TRedodidNotasTest, NotesFileIsCreatedReplacedAndDeletedWithTheMemo)
{
    const std::filesystem::path folder = DataDir() / "notas";
    std::filesystem::create_directory(folder);
    GD_RECORD gd = TableRecord<GD_RECORD>("GENDAT", 1);
    ASSERT_TRUE(gd.CarpetaNotas.SetText(folder.string()));
    StoreGendat(gd);

    TRedodid r;
    NewBooking(r, Day(20, 12, 2026), Day(22, 12, 2026));
    ASSERT_TRUE(r.Save());
    const std::filesystem::path file = folder / (std::to_string(r.GetLocalizador()) + ".txt");
    EXPECT_EQ(r.NotesFile(), file);

    r.SetNotas("Cuna en la habitación");
    ASSERT_EQ(r.SaveNotas(), 0);
    EXPECT_NE(+r.GetEgRecord().Memo, 0);
    EXPECT_EQ(FileText(file), "Cuna en la habitación");
    TRedodid other;
    ASSERT_EQ(other.LoadByLocalizador(r.GetLocalizador()), 0);
    ASSERT_EQ(other.LoadNotas(), 0);
    EXPECT_EQ(other.GetNotas(), "Cuna en la habitación");

    r.SetNotas("Llega tarde");
    ASSERT_EQ(r.SaveNotas(), 0);
    EXPECT_EQ(FileText(file), "Llega tarde");
    // The memo's rewrite keeps the object in step: a later save is not taken for a stale one.
    EXPECT_TRUE(r.Save());

    r.SetNotas("");
    ASSERT_EQ(r.SaveNotas(), 0);
    EXPECT_EQ(+r.GetEgRecord().Memo, 0);
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(TRedodidNotasTest, SplittingNeedsTwoRoomsOfTheBookingInTodaysRack)
{
    const uint16_t hoy = Day(14, 12, 2026);
    TRedodid r;
    NewBooking(r, hoy, hoy + 2);
    ASSERT_TRUE(r.Save());
    std::string why;
    EXPECT_TRUE(r.SplitRooms(why).empty());
    EXPECT_EQ(why, "Redodid no tiene habitaciones asignadas,\r\nno se puede dividir");
    ASSERT_TRUE(r.HabAssign(101, kHabAsignar, 0));
    EXPECT_EQ(r.SplitRooms(why).size(), 1u);
    EXPECT_EQ(why, "Redodid sólo tiene una habitación,\r\nno se puede dividir");
    ASSERT_TRUE(r.HabAssign(103, kHabAsignar, hoy));
    EXPECT_EQ(r.SplitRooms(why), (std::vector<int32_t>{101, 103}));
    EXPECT_TRUE(why.empty());
}

TEST(TRedodidMensajesTest, TheFourMessagesAndNothingElse)
{
    EXPECT_EQ(TRedodid::GetMensaje(1), "Agencia no es de talonario");
    EXPECT_EQ(TRedodid::GetMensaje(4), "Redodid facturada a crédito y agencia de sólo contado");
    EXPECT_EQ(TRedodid::GetMensaje(0), "");
    EXPECT_EQ(TRedodid::GetMensaje(5), "");
}

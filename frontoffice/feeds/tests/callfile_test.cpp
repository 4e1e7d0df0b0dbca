#include "frontoffice/feeds/callfile.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <string>
#include <vector>

#include "feedstest.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/helpers/centralita.h"

namespace fs = std::filesystem;
using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::StartsWith;

namespace {

std::string Linea(char c, std::size_t n) { return std::string(n, c); }

// The exchange model: minimum length and the four start columns of steps, amount, number and line.
CT_RECORD Modelo(int16_t minima, int16_t lineaExterna)
{
    CT_RECORD ct{};
    ct.LongitudMinima = minima;
    ct.PasosPos = 20;
    ct.ImportePos = 30;
    ct.NumeroPos = 40;
    ct.LineaExternaPos = lineaExterna;
    return ct;
}

}  // namespace

class CallFileTest : public FeedsTest {
protected:
    void SetUp() override
    {
        FeedsTest::SetUp();
        SetFicheroCentralita((DataDir() / "cent.txt").string());
    }
    void Modelos(int32_t enUso, const CT_RECORD& tres, const CT_RECORD& cuatro)
    {
        DC_RECORD dc{};
        dc.Puerto = 8;
        dc.Modelo = 4;
        Configure(dc, &cuatro);
        dc.Modelo = 3;
        Configure(dc, &tres);
        dc.Modelo = enUso;
        Configure(dc);
    }
    // What ProcessLlamada was handed, from its raw copy.
    std::vector<std::string> Entregadas()
    {
        std::vector<std::string> v;
        const std::string text = Read(DataDir() / "cent.txt");
        std::size_t from = 0;
        for (std::size_t end; (end = text.find("\r\n", from)) != std::string::npos; from = end + 2)
            v.push_back(text.substr(from, end - from));
        return v;
    }
    fs::path Llamadas() const { return pos_ / "LLAMADAS.TXT"; }
};

TEST_F(CallFileTest, ShortLinesAreJoinedUpToTheModelsLargestStartColumn)
{
    // Minimum length 40, largest start column 60.
    const std::string fichero = Linea('a', 45) + "\r\n" + Linea('b', 30) + "\r\n" + Linea('c', 61) + "\r\n" + Linea('d', 60) +
                                "\n" + Linea('e', 20) + "\r\n\r\n" + Linea('f', 10);
    struct Case {
        const char* name;
        int32_t enUso;
        std::vector<std::string> entregadas;
    };
    const std::vector<Case> cases = {
        {"joined", 3, {Linea('a', 45) + Linea('b', 30), Linea('c', 61), Linea('d', 60) + Linea('e', 20), Linea('f', 10)}},
        {"minimum length 0: every line as it stands",
         4,
         {Linea('a', 45), Linea('b', 30), Linea('c', 61), Linea('d', 60), Linea('e', 20), Linea('f', 10)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Modelos(c.enUso, Modelo(40, 60), Modelo(0, 60));
        fs::remove(DataDir() / "cent.txt");
        Write(Llamadas(), fichero);
        feeds::TCallFileFeed feed(Llamadas());
        feed.Pass();
        EXPECT_EQ(Entregadas(), c.entregadas);
        EXPECT_FALSE(fs::exists(Llamadas()));
        EXPECT_FALSE(fs::exists(pos_ / "LLAMADAS.TXT.QX"));
    }
}

TEST_F(CallFileTest, TheJoiningFollowsTheModelInUseWhereverTheTableStands)
{
    Modelos(3, Modelo(40, 60), Modelo(0, 60));
    ASSERT_TRUE(SyncCatalog().Table("CENTTEL").Find(4));  // the table object on the other model
    Write(Llamadas(), Linea('a', 45) + "\r\n" + Linea('b', 30) + "\r\n");
    feeds::TCallFileFeed feed(Llamadas());
    feed.Pass();
    EXPECT_THAT(Entregadas(), ElementsAre(Linea('a', 45) + Linea('b', 30)));
    EXPECT_EQ(feeds::UnionLineas().Umbral, 60);
    EXPECT_TRUE(feeds::UnionLineas().Unir);
}

TEST_F(CallFileTest, ALeftOverWorkFileGoesFirstAndAFullLineIsNotJoined)
{
    Modelos(3, Modelo(40, 300), Modelo(0, 60));  // a start column beyond the longest line
    Write(pos_ / "LLAMADAS.TXT.QX", Linea('w', 20) + "\r\n");
    Write(Llamadas(), Linea('x', 300) + "\r\n" + Linea('y', 20));
    feeds::TCallFileFeed feed(Llamadas());
    feed.Pass();
    EXPECT_THAT(Entregadas(), ElementsAre(Linea('w', 20), Linea('x', 255), Linea('y', 20)));
}

// A call not stored stops its file: the work file stays as it is (the calls before are stored and
// its mark says so), and the next pass stores that call and the ones after it once.
TEST_F(CallFileTest, ACallThatCannotBeStoredKeepsItsLinesInTheWorkFileForTheNextPass)
{
    CT_RECORD ct{};
    ct.ExtensionPos = 1;
    ct.ExtensionLon = 4;
    DC_RECORD dc{};
    dc.Modelo = 3;
    dc.GuardarSinImporte = 1;  // the event is stored although it has no amount
    Configure(dc, &ct);
    Write(Llamadas(), "0105 primera\r\n0105 segunda\r\n0106 tercera\r\n");
    FailNthWrite(5);  // the first call's event, commit, mark and group's commit, then the second's event
    feeds::TCallFileFeed feed(Llamadas());
    feed.Pass();
    FailNthWrite(0);
    EXPECT_THAT(DebugLines(), ElementsAre(AllOf(StartsWith("Llamada no grabada (error "), EndsWith(": 0105 segunda"))));
    EXPECT_EQ(FeedsTest::Llamadas().size(), 1u);
    EXPECT_EQ(Read(pos_ / "LLAMADAS.TXT.QX"), "0105 primera\r\n0105 segunda\r\n0106 tercera\r\n");
    EXPECT_FALSE(fs::exists(Llamadas()));
    feed.Pass();
    EXPECT_EQ(FeedsTest::Llamadas().size(), 3u);
    EXPECT_FALSE(fs::exists(pos_ / "LLAMADAS.TXT.QX"));
}

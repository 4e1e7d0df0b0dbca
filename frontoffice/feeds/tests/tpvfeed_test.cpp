#include "frontoffice/feeds/tpvfeed.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "feedstest.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/helpers/centralita.h"
#include "frontoffice/testkit/builders.h"

namespace fs = std::filesystem;
using feeds::TTpvFeed;
using ::testing::AllOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

namespace {

// A "Cargos manuales" line: room 1-5, date 6-15, time 16-23, line 24-25, ticket 26-34, amount 35-44.
std::string Manual(const char* room, const char* ticket, const char* amount = "0000000750")
{
    return std::string(room) + "12-14-202610:15:0001" + ticket + amount;
}

std::vector<std::string> Textos(const std::vector<LL_RECORD>& ll)
{
    std::vector<std::string> v;
    for (const LL_RECORD& l : ll) v.push_back(l.Numero.Text() + (l.NoCargada != 0 ? " sin cargar" : ""));
    return v;
}

}  // namespace

class TpvFeedTest : public FeedsTest {
protected:
    explicit TpvFeedTest(Store store = Store::Embedded) : FeedsTest(store) {}
    void SetUp() override
    {
        FeedsTest::SetUp();
        if (IsSkipped()) return;
        Occupied(12, 5001);
        Occupied(14, 5002);
        Tipo(feeds::kTpvManual);
    }
    void Tipo(int32_t tipo)
    {
        DC_RECORD dc{};
        dc.TipoTpv = tipo;
        dc.CuentasTpv[0] = 61;
        dc.CuentasTpv[1] = 62;
        Configure(dc);
    }
    std::string Bar() const { return (pos_ / "BAR.TXT").string(); }
};

TEST_F(TpvFeedTest, ALeftOverWorkFileIsPostedBeforeTheNextTakeOverAndEveryReadFileIsDeleted)
{
    Write(pos_ / "BAR.TXT.QX", Manual("00012", "ANTERIOR1") + "\r\n");
    Write(Bar(), Manual("00014", "NUEVO0001") + "\n" + Manual("00012", "NUEVO0002"));
    TTpvFeed feed(Bar(), "");
    feed.Pass();
    EXPECT_THAT(Textos(Llamadas()), ElementsAre("Ticket ANTERIOR1", "Ticket NUEVO0001", "Ticket NUEVO0002"));
    EXPECT_EQ(Extras().size(), 3u);
    EXPECT_FALSE(fs::exists(Bar()));
    EXPECT_FALSE(fs::exists(pos_ / "BAR.TXT.QX"));
    feed.Pass();  // nothing is read twice
    EXPECT_EQ(Llamadas().size(), 3u);
}

TEST_F(TpvFeedTest, FrontRestFindsAnEmptyTicketFileAfterTheTakeOverAndTheDetailFileIsEmptiedEveryPass)
{
    Tipo(feeds::kTpvFrontRest);
    const fs::path det = pos_ / "DET.TXT";
    Write(Bar(), "línea corta\r\n");
    Write(det, "detalle");
    TTpvFeed feed(Bar(), det.string());
    feed.Pass();
    EXPECT_TRUE(fs::exists(Bar()));
    EXPECT_EQ(fs::file_size(Bar()), 0u);
    EXPECT_EQ(fs::file_size(det), 0u);
    EXPECT_FALSE(fs::exists(pos_ / "BAR.TXT.QX"));
    Write(det, "más detalle");
    fs::remove(Bar());
    feed.Pass();  // no ticket file: the detail file is emptied all the same
    EXPECT_EQ(fs::file_size(det), 0u);
    EXPECT_FALSE(fs::exists(Bar()));  // created only after a take-over

    Tipo(feeds::kTpvManual);  // other types leave no ticket file behind
    Write(Bar(), Manual("00012", "T00000001"));
    feed.Pass();
    EXPECT_FALSE(fs::exists(Bar()));
}

TEST_F(TpvFeedTest, ALineRepeatedRightAfterItselfPostsOnceAlsoInTheNextPass)
{
    const std::string a = Manual("00012", "TICKET00A"), b = Manual("00014", "TICKET00B");
    Write(Bar(), a + "\r\n" + a + "\r\n" + b + "\r\n" + a + "\r\n");
    TTpvFeed feed(Bar(), "");
    feed.Pass();
    EXPECT_THAT(Textos(Llamadas()), ElementsAre("Ticket TICKET00A", "Ticket TICKET00B", "Ticket TICKET00A"));
    Write(Bar(), a + "\n" + b + "\n");
    feed.Pass();  // the last line of the last pass, then another one
    EXPECT_THAT(Textos(Llamadas()), ElementsAre("Ticket TICKET00A", "Ticket TICKET00B", "Ticket TICKET00A", "Ticket TICKET00B"));
    EXPECT_THAT(DebugLines(),
                ElementsAre("Ticket TPV no cargado (línea repetida): " + a, "Ticket TPV no cargado (línea repetida): " + a));
}

TEST_F(TpvFeedTest, DamagedLinesAreCutOrDroppedWithTheirLogLine)
{
    std::string larga = Manual("00012", "LARGA0001");
    for (int i = 0; larga.size() < 300; ++i) larga += i % 2 == 0 ? '\0' : '\xff';
    std::string nulos = Manual("00014", "NULOS0001");
    nulos[0] = '\0';  // the room's digits are read around it
    for (int i = 0; nulos.size() < 300; ++i) nulos += static_cast<char>(0x80 + i % 128);
    const std::string sinImporte = Manual("00012", "CERO00001", "0000000000");
    const std::string grande = Manual("00012", "GRANDE001", "9999999999");         // over 32 bits
    const std::string habitacion = Manual("99999", "HAB000001");                   // no 16-bit room
    const std::string malaFecha = "0001213-45-202610:15:0001FECHA00010000000750";  // no such date
    Write(Bar(), larga + "\n" + nulos + "\n" + sinImporte + "\n" + grande + "\n" + habitacion + "\n" + malaFecha + "\n");
    TTpvFeed feed(Bar(), "");
    feed.Pass();
    EXPECT_THAT(Textos(Llamadas()), ElementsAre("Ticket LARGA0001", "Ticket NULOS0001"));
    const auto lines = DebugLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Ticket TPV no cargado (habitación, fecha o importe 0): " + sinImporte);
    EXPECT_EQ(lines[1], "Ticket TPV no cargado (habitación o importe fuera de rango): " + grande);
    EXPECT_EQ(lines[2], "Ticket TPV no cargado (habitación o importe fuera de rango): " + habitacion);
    EXPECT_EQ(lines[3], "Ticket TPV no cargado (habitación, fecha o importe 0): " + malaFecha);
}

// The posting's groups nest inside a batch's group: on both engines a failed ticket undoes only its own writes.
class TpvFeedStoresTest : public TpvFeedTest, public ::testing::WithParamInterface<FrontOfficeTest::Store> {
protected:
    TpvFeedStoresTest() : TpvFeedTest(GetParam()) {}
};

INSTANTIATE_TEST_SUITE_P(Stores, TpvFeedStoresTest,
                         ::testing::Values(FrontOfficeTest::Store::Embedded, FrontOfficeTest::Store::Postgres),
                         [](const auto& info) { return FrontOfficeTest::StoreName(info.param); });

// A ticket that cannot be stored stores nothing of its file: the work file keeps its lines for
// the next pass, which charges them.
TEST_P(TpvFeedStoresTest, ATicketThatCannotBeStoredLeavesItsLinesInTheWorkFileForTheNextPass)
{
    const std::string a = Manual("00012", "TICKET00A"), b = Manual("00014", "TICKET00B");
    const fs::path work = pos_ / "BAR.TXT.QX";
    {
        // The extra's write fails once: the operator is told.
        TThreadDbReporter reporter([&](DbReportKind kind, const std::string& text) {
            FailNthWrite(0);
            reporter.ReportPast(kind, text);
        });
        FailNthWrite(1);
        Write(Bar(), a + "\r\n" + b + "\r\n");
        TTpvFeed feed(Bar(), "");
        feed.Pass();
        EXPECT_THAT(Llamadas(), IsEmpty());
        EXPECT_THAT(Extras(), IsEmpty());
        EXPECT_THAT(Messages(), ElementsAre(HasSubstr("EXTRAS")));
        EXPECT_EQ(Read(work), a + "\r\n" + b + "\r\n");
        feed.Pass();
        EXPECT_THAT(Textos(Llamadas()), ElementsAre("Ticket TICKET00A", "Ticket TICKET00B"));
        EXPECT_EQ(Extras().size(), 2u);
        EXPECT_FALSE(fs::exists(work));
    }
    ClearMessages();
    FailNthWrite(1);  // nothing can be written
    const std::string c = Manual("00014", "TICKET00C");
    Write(Bar(), c);
    TTpvFeed feed(Bar(), "");
    feed.Pass();
    feed.Pass();  // the work file waits; the ticket file is not taken over meanwhile
    FailNthWrite(0);
    EXPECT_EQ(Llamadas().size(), 2u);
    EXPECT_EQ(Extras().size(), 2u);
    EXPECT_EQ(Read(work), c);
    EXPECT_THAT(DebugLines(), Contains(StartsWith("Tickets TPV no grabados (error ")));
    feed.Pass();
    EXPECT_EQ(Llamadas().size(), 3u);
    EXPECT_FALSE(fs::exists(work));
}

TEST_F(TpvFeedTest, FilesOutsideTheListsFolderAreNeverRenamedReadOrEmptiedWhileTheFileBesideThemIsRead)
{
    const fs::path otro = DataDir() / "otro";
    fs::create_directories(otro);
    const std::string fuera = Manual("00012", "FUERA0001");
    for (const char* name : {"BAR.TXT", "CAFE.TXT", "ENLACE.TXT", "TARDE.TXT", "DET.TXT"}) Write(otro / name, fuera);
    fs::create_symlink(otro / "ENLACE.TXT", pos_ / "ENLACE.TXT");
    Write(pos_ / "TPV.TXT", "../otro/BAR.TXT,61\r\n" + (otro / "CAFE.TXT").string() +
                                ",61\r\nENLACE.TXT,61\r\nBAR.TXT,61,0,0,0,0,../otro/DET.TXT\r\nTARDE.TXT,61\r\n");
    Write(Bar(), Manual("00012", "DENTRO001"));
    TTpvFeed feed(pos_.string() + "/", "");
    // A link out made after the list was read is refused at the pass.
    fs::create_symlink(otro / "TARDE.TXT", pos_ / "TARDE.TXT");
    feed.Pass();
    feed.Pass();
    EXPECT_THAT(Textos(Llamadas()), ElementsAre("Ticket DENTRO001"));
    for (const char* name : {"BAR.TXT", "CAFE.TXT", "ENLACE.TXT", "TARDE.TXT", "DET.TXT"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Read(otro / name), fuera);
        EXPECT_FALSE(fs::exists(otro / (std::string(name) + ".QX")));
    }
    EXPECT_TRUE(fs::is_symlink(pos_ / "ENLACE.TXT"));
    EXPECT_TRUE(fs::is_symlink(pos_ / "TARDE.TXT"));
    const auto lines = DebugLines();
    ASSERT_EQ(lines.size(), 5u);  // each refusal once, over two passes
    EXPECT_THAT(lines[0], StartsWith("TPV.TXT: el fichero ../otro/BAR.TXT no está en la carpeta"));
    EXPECT_THAT(lines[1], StartsWith("TPV.TXT: el fichero " + (otro / "CAFE.TXT").string()));
    EXPECT_THAT(lines[2], StartsWith("TPV.TXT: el fichero ENLACE.TXT"));
    EXPECT_THAT(lines[3], StartsWith("TPV.TXT: el fichero ../otro/DET.TXT"));
    EXPECT_EQ(lines[4],
              "TPV: el fichero " + (pos_ / "TARDE.TXT").string() + " sale de la carpeta " + pos_.string() + "/; no se usa");
}

// The first batch committed stays, with the work file's mark; the second's failed commit keeps
// the work file, so the next pass stores only that batch's lines, once, and the file goes.
TEST_P(TpvFeedStoresTest, TicketsAreStoredInBatchesAndABatchWhoseCommitFailsKeepsItsLinesForTheNextPass)
{
    std::string fichero;
    std::vector<std::string> lines;
    for (std::size_t i = 0; i <= TTpvFeed::kLote; ++i) {
        char ticket[10];
        std::snprintf(ticket, sizeof ticket, "T%08zu", i);
        lines.push_back(Manual(i % 2 == 0 ? "00012" : "00014", ticket));
        fichero += lines.back() + "\r\n";
    }
    Write(Bar(), fichero);
    // Each ticket writes its extra, its event and its group's commit, each batch the work file's
    // mark and its commit; the second batch's commit fails.
    FailNthWrite(static_cast<int>(3 * (TTpvFeed::kLote + 1) + 4));
    TTpvFeed feed(Bar(), "");
    feed.Pass();
    FailNthWrite(0);
    EXPECT_EQ(Llamadas().size(), TTpvFeed::kLote);
    EXPECT_EQ(Extras().size(), TTpvFeed::kLote);
    EXPECT_THAT(Messages(), ElementsAre(EndsWith("grabando tickets")));
    EXPECT_EQ(Read(pos_ / "BAR.TXT.QX"), fichero);
    feed.Pass();
    EXPECT_EQ(Llamadas().size(), TTpvFeed::kLote + 1);
    EXPECT_EQ(Extras().size(), TTpvFeed::kLote + 1);
    EXPECT_FALSE(fs::exists(pos_ / "BAR.TXT.QX"));
}

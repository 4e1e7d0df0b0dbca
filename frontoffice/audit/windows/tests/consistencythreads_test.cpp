// The table refill and consistency tasks and the booking data checks from the recovery form's
// buttons offscreen, each on its own thread and connection.
#include "frontoffice/audit/windows/consistencythreads.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "frontoffice/audit/windows/tests/recovertasktest.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/agnombre.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/enlace.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/fbbase.h"
#include "frontoffice/client/records/prdetall.h"
#include "frontoffice/client/records/precios.h"
#include "frontoffice/client/records/prodstat.h"
#include "frontoffice/foundation/windows/listingruns.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/masterdata/agnombre.h"
#include "frontoffice/testkit/listingrecorder.h"

namespace {

class ConsistencyThreadsTest : public RecoverTaskTest {
protected:
    static void ProductionRecord(int32_t n)
    {
        PS_RECORD ps{};
        ps.Estado = ' ';
        ps.Numero = n;
        AddThrough("PSNUMERO", ps);
    }
};

// Task 3 refills AGTABLA; the agency names follow its end notice into AGNOMBRE, each cut before its
// last dash.
TEST_F(ConsistencyThreadsTest, AgencyTableAndItsNamesFromTheirButton)
{
    ASSERT_NE(Add(Agency(2, "Viajes Sol - Madrid")), 0);
    ASSERT_NE(Add(Agency(3, "Iberia Tours")), 0);
    FollowAgTabla(true);
    Run(3);
    SyncCatalog().WaitForNotices();
    FollowAgTabla(false);
    std::vector<std::string> nombres;
    OwnTable an("AGNOMBRE");
    for (bool ok = an->First(); ok; ok = an->Next()) nombres.push_back(an->Rec<AN_RECORD>().Nombre.Text());
    EXPECT_THAT(nombres, ::testing::ElementsAre("Iberia Tours", "Viajes Sol"));
}

// Task 6 empties PRODSTAT and starts the production listing from the first day to yesterday under
// its caption; without that listing it only empties the file and says so in the debug log.
TEST_F(ConsistencyThreadsTest, ProductionEmptiedAndItsListingStartedUpToYesterday)
{
    ProductionRecord(1);
    {
        TScopedFactory<TListingFactories> absent(ListingFactories(), "TProduccionList", {});
        Run(6);
    }
    EXPECT_EQ(DbCatalog().File("PRODSTAT").UsedRecs(), 0);
    EXPECT_THAT(LogLines(), ::testing::Contains("Pre-calcular producción: no existe el listado TProduccionList"));
    EXPECT_TRUE(TListingRecorder::Runs().empty());
    ProductionRecord(2);
    TListingRecorder::Install("TProduccionList");
    Run(6);
    EXPECT_EQ(DbCatalog().File("PRODSTAT").UsedRecs(), 0);
    ASSERT_TRUE(testhelp::ProcessEventsUntil([] { return !TListingRecorder::Runs().empty(); }));
    const std::vector<TRecordedListing> runs = TListingRecorder::Runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].className, "TProduccionList");
    EXPECT_EQ(runs[0].caption, "Pre-calcular producción");
    using V = std::map<std::string, int64_t, std::less<>>;
    EXPECT_EQ(runs[0].values, (V{{"desdefecha", 0}, {"hastafecha", Day(13, 12, 2026)}, {"tipo", 32767}, {"detallado", 0}}));
}

// Task 14 marks the booking of prepaying agency 20, task 20 gives agency 40's invoice to the
// booking's client, task 23 deletes the link of vanished booking 77.
TEST_F(ConsistencyThreadsTest, PrepaymentsInvoiceHoldersAndLinksFromTheirButtons)
{
    AG_RECORD ag = Agency(20);
    ag.EstadoCuenta = 1;
    ASSERT_NE(Add(ag), 0);
    EG_RECORD eg = Booking(100, Day(1, 12, 2026));
    eg.Agencia = 20;
    eg.Cliente = 55;
    ASSERT_TRUE(eg.Documento.SetRaw("12345678Z"));
    ASSERT_NE(Add(eg), 0);
    AT_RECORD at{};
    at.Numero = 40;
    at.PrecioModo = 1;
    StoreTableRecord("AGTABLA", at);
    FA_RECORD fa = Invoice(2600001, 'C', Day(5, 12, 2026), 1000, 100);
    fa.Agencia = 40;
    fa.TipoPagador = 'A';
    ASSERT_NE(Add(fa), 0);
    for (int32_t loc : {1, 77}) {
        EL_RECORD el{};
        el.Estado = ' ';
        el.Cliente = 9;
        el.Localizador = loc;
        AddThrough("ELREFE", el);
    }
    Run(14);
    EXPECT_EQ(StoredHeader(100).PrepagoPedido, 1);
    Run(20);
    const FA_RECORD hecha = StoredInKeyOrder<FA_RECORD>("FAFECHA").at(0);
    EXPECT_EQ(hecha.TipoPagador, 'C');
    EXPECT_EQ(+hecha.Pagador, 55);
    Run(23);
    const std::vector<EL_RECORD> links = StoredInKeyOrder<EL_RECORD>("ELREFE");
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(+links[0].Localizador, 1);
}

// Task 17 marks agency 12's period and billed day, 18 removes the group discount of a private
// booking's day, 19 gives it its release date, 27 gives header 100 a memo of its own.
TEST_F(ConsistencyThreadsTest, BookingDataChecksFromTheirButtons)
{
    SetOption(47, true);  // notes memos on bookings: task 27 offered
    AG_RECORD ag = Agency(12);
    ag.IvaIncluido = 1;
    ASSERT_NE(Add(ag), 0);
    PrRecord pr{};
    pr.Estado = ' ';
    pr.Tipo = 'A';
    pr.Numero = 12;
    pr.Hasta = Day(30, 6, 2027);
    AddThrough("PRAGFE", pr);
    PdRecord pd{};
    pd.Estado = ' ';
    pd.Tipo = 'A';
    pd.Numero = 12;
    pd.Hasta = Day(30, 6, 2027);
    pd.Segmento = 'P';
    pd.Precios[0] = PdEntrada{58, 1, 7};
    AddThrough("PDAGFE", pd);
    for (int32_t loc : {100, 200}) {
        EG_RECORD eg = Booking(loc, Day(1, 6, 2027));
        eg.Agencia = 12;
        ASSERT_NE(Add(eg), 0);
    }
    FA_RECORD fa = Invoice(2600001, 'C', Day(5, 12, 2026), 1000, 100);
    fa.Agencia = 12;
    ASSERT_NE(Add(fa), 0);
    FB_RECORD fb{};
    fb.Estado = ' ';
    fb.Localizador = 100;
    fb.Fecha = Day(1, 6, 2027);
    AddThrough("FBREFE", fb);
    ED_RECORD ed{};
    ed.Estado = ' ';
    ed.Localizador = 100;
    ed.Fecha = Day(1, 6, 2027);
    ed.Conceptos[0] = ConceptSlot{91, 1, 100, 0, 0};
    ed.Conceptos[1] = ConceptSlot{1, 1, 8000, 0, 0};
    AddThrough("EDREFE", ed);
    OwnCursor eg("EGRE");
    eg->Clear();
    eg->Rec<EG_RECORD>().Localizador = 200;
    ASSERT_TRUE(eg->Find());
    TDbFile& f = DbCatalog().File("ENGRUPO");
    f.Rec<EG_RECORD>() = eg->Rec<EG_RECORD>();
    f.RecNo = eg->RecNo;
    ASSERT_TRUE(f.StoreMemoText("Cliente habitual"));
    f.FreeMemo();
    const int32_t memo = f.Rec<EG_RECORD>().Memo;
    eg->Clear();
    eg->Rec<EG_RECORD>().Localizador = 100;
    ASSERT_TRUE(eg->Find());
    eg->Rec<EG_RECORD>().Memo = memo;
    ASSERT_TRUE(eg->Update());

    Run(17);
    EXPECT_EQ(StoredInKeyOrder<PrRecord>("PRAGFE").at(0).IvaIncluido, 1);
    EXPECT_EQ(StoredInKeyOrder<FB_RECORD>("FBREFE").at(0).IvaIncluido, 1);
    Run(18);
    EXPECT_EQ(StoredInKeyOrder<ED_RECORD>("EDREFE").back().Conceptos[0].Codigo, 1);
    Run(19);
    EXPECT_EQ(+StoredHeader(100).Liberacion, Day(25, 5, 2027));
    Run(27);
    EXPECT_EQ(+StoredHeader(200).Memo, memo);
    EXPECT_NE(+StoredHeader(100).Memo, memo);
    EXPECT_NE(+StoredHeader(100).Memo, 0);
}

}  // namespace

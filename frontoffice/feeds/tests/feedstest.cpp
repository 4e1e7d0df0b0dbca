/*
 * Puts the program's clock, record files and telephone-exchange settings into a known state for
 * the feed tests, and reads back what the feeds stored. Setup helpers write records by number or
 * add them, some dated from the clock and others on fixed days of December 2026, so a test that
 * moves the clock has to know which it is using. Read-back helpers walk an index or the debug log
 * and return copies, which later writes do not change.
 */
#include "frontoffice/feeds/tests/feedstest.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <system_error>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/records/cupodet.h"
#include "frontoffice/client/records/detdia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/habdef.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/client/records/intres.h"
#include "frontoffice/client/records/prdetall.h"
#include "frontoffice/client/records/precios.h"
#include "frontoffice/client/records/tiva.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/helpers/centralita.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/redodidtion/redodid.h"
#include "frontoffice/testkit/builders.h"
#include "libraries/dates/clock.h"
#include "libraries/recordstore/sqliteengine.h"
#include "libraries/settings/codepage.h"

const uint16_t FeedsTest::kInetArrival = Day(20, 12, 2026);

void FeedsTest::SetUp()
{
    FrontOfficeTest::SetUp();
    // A skip raised in the base SetUp returns only from that function, so without this test the
    // helpers below would run with no database behind them.
    if (IsSkipped()) return;  // no PostgreSQL cluster
    StartHelpers();
    SetToday(Day(14, 12, 2026));
    SetTime(9, 30);
    SetFicheroCentralita("");
    pos_ = DataDir() / "pos";
    std::filesystem::create_directories(pos_);
}

void FeedsTest::TearDown()
{
    SetFicheroCentralita("");
    FrontOfficeTest::TearDown();
}

// The model record, when given, is renumbered to dc.Modelo so that the two records agree whatever
// number the caller left in it. CargarCentralita comes last, once both are stored.
void FeedsTest::Configure(DC_RECORD dc, const CT_RECORD* modelo)
{
    dc.Numero = 1;
    if (modelo != nullptr) {
        CT_RECORD ct = *modelo;
        ct.Numero = dc.Modelo;
        Put("CENTTEL", ct.Numero, ct);
    }
    Put("DEFCENT", 1, dc);
    CargarCentralita();
}

void FeedsTest::UnpaidBooking(int32_t localizador)
{
    // Counted from the clock: on SetUp's 14 December the stay runs from the 17th to the 19th. A
    // test wanting other dates moves the clock before the call.
    const uint16_t today = dates::ClockNow().Day;
    EG_RECORD eg = Booking(localizador, today + 3, today + 5);
    eg.Prepago = 500;
    eg.PrepagoPedido = 1;
    ASSERT_NE(Add(eg), 0);
}

void FeedsTest::LoggedRequest(int32_t localizador, const char* autorizacion)
{
    IR_RECORD ir{};
    ir.Localizador = localizador;
    ASSERT_TRUE(ir.Apellido1.SetText("Peña"));
    ASSERT_TRUE(ir.Autorizacion.SetText(autorizacion));
    LoggedRecord(ir);
}

void FeedsTest::LoggedRecord(IR_RECORD ir)
{
    ir.Estado = ' ';
    TDbFile& f = DbCatalog().File("INTRES");
    // The record is copied byte for byte over the file's shared buffer, so IR_RECORD must match
    // that file's layout exactly.
    std::memcpy(f.Buffer(), &ir, sizeof ir);
    ASSERT_TRUE(f.AddRec());
}

int32_t FeedsTest::BookingPrepago(int32_t localizador)
{
    TRedodid r;
    // EXPECT, because ASSERT cannot be used in a function that returns a value. After a failed
    // load the figure returned means nothing, but the test is already marked as failed.
    EXPECT_EQ(r.LoadByLocalizador(localizador), 0);
    return r.GetEgRecord().Prepago;
}

// The localizador ties the room's rack record to the booking, so both must carry the same one. The
// stay is fixed at 13 to 16 December 2026, around SetUp's date, and does not follow the clock.
void FeedsTest::Occupied(int32_t room, int32_t localizador)
{
    HD_RECORD hd{};
    hd.Numero = room;
    Put("HABDEF", room, hd);
    HR_RECORD hr{};
    hr.HR_NUMERO = room;
    hr.HR_LOCALIZADOR = localizador;
    hr.HR_ESTADO = 4;
    Put("HABRACK", room, hr);
    ASSERT_NE(Add(Booking(localizador, Day(13, 12, 2026), Day(16, 12, 2026))), 0);
}

void FeedsTest::InternetHotel(int16_t dobles)
{
    GD_RECORD gd{};
    gd.Numero = 1;
    gd.AgenciaPropia = 1;
    gd.ClaseIvaFactura = 3;
    gd.IvaFacturaElegida = 1;
    SetOpcion(gd, 54, true);  // "Usar cupos"
    Put("GENDAT", 1, gd);
    DT_RECORD dt{};
    dt.Numero = 1;
    dt.Fecha = dates::ClockNow().Day;
    Put("DETDIA", 1, dt);
    TV_RECORD tv{};
    tv.Numero = 1;
    // The highest 16-bit day number, so no date a test sets falls after it.
    tv.UltimoDia = 65535;
    tv.Porcentaje[0] = 4;
    tv.Porcentaje[1] = 7;
    tv.Porcentaje[2] = 10;
    tv.Porcentaje[3] = 21;
    Put("TIVA", 1, tv);
    const char* tipos[] = {"Doble", "Suite Niño"};
    for (int t = 1; t <= 2; ++t) {
        HT_RECORD ht{};
        ht.Numero = t;
        ht.Capacidad = 2;
        ASSERT_TRUE(ht.Descripcion.SetText(tipos[t - 1]));
        Put("HATIPO", t, ht);
    }
    ASSERT_NE(Add(Agency(kInetAgency)), 0);
    ASSERT_NE(Add(AgencyPricePeriod(kInetAgency, Day(1, 1, 2026), Day(31, 12, 2027))), 0);
    ASSERT_NE(Add(AgencyPrices(kInetAgency, Day(31, 12, 2027),
                               {PdEntrada{1, 1, 10000}, PdEntrada{51, 1, 900}, PdEntrada{52, 1, 1500}, PdEntrada{53, 1, 2000}})),
              0);
    // Fourteen nights, from 20 December 2026 to 2 January 2027. The sum is an int, hence the cast
    // back to a 16-bit day.
    for (int i = 0; i < 14; ++i) {
        CQ_RECORD cq = AllotmentNight(kInetAgency, static_cast<uint16_t>(kInetArrival + i), Day(31, 12, 2026));
        cq.Niveles[0].Cupo[0] = dobles;
        cq.Niveles[0].Cupo[1] = 2;
        ASSERT_NE(Add(cq), 0);
    }
}

AgInetRecord FeedsTest::InternetAgency()
{
    AgInetRecord ag{};
    ag.Estado = ' ';
    ag.Agencia = kInetAgency;
    ag.IpPermitida = 0x7F000001;
    ag.EstanciaMaxima = 14;
    ag.Procedencia = 3;
    ag.Prepago = 1;
    ag.PrepagoNoches = 2;
    ag.Intermediario = 12;
    ag.TipoTarjeta = 2;
    return ag;
}

void FeedsTest::SetGeneralOption(int n, bool on)
{
    TSyncTable t;
    SyncCatalog().Table("GENDAT").Clone(t);
    // Starts from the stored record so that the other options and fields survive the Put; a zeroed
    // one serves when record 1 does not exist yet.
    GD_RECORD gd = t.Find(1) ? t.Rec<GD_RECORD>() : GD_RECORD{};
    t.FreeRecord();
    SetOpcion(gd, n, on);
    Put("GENDAT", 1, gd);
}

std::vector<LL_RECORD> FeedsTest::Llamadas()
{
    // Keyed by record number to undo the index's order: if the index gives records 6 and then 5,
    // the result is 5, 6. Tests can then refer to events by position.
    std::map<int32_t, LL_RECORD> byRecno;
    TDbIndex& ix = DbCatalog().Index("LLFECHA");
    for (bool more = ix.First(); more; more = ix.Next()) byRecno[ix.RecNo] = ix.Rec<LL_RECORD>();
    std::vector<LL_RECORD> v;
    for (const auto& [recno, ll] : byRecno) v.push_back(ll);
    return v;
}

// Unlike Llamadas, this keeps the index's order, so with several extras a position does not tell
// which was added first.
std::vector<FX_RECORD> FeedsTest::Extras()
{
    std::vector<FX_RECORD> v;
    TDbIndex& ix = DbCatalog().Index("FXREFE");
    for (bool more = ix.First(); more; more = ix.Next()) v.push_back(ix.Rec<FX_RECORD>());
    return v;
}

std::vector<std::string> FeedsTest::DebugLines()
{
    std::vector<std::string> lines;
    const std::string text = Read(DebugFile("DEBUG.FIL"));
    std::size_t from = 0;
    // Only text ended by CR LF counts, so a line still being written by another thread is left for
    // the next call. A line from 0 to 30 yields the 12 characters from 18 on, and the search
    // resumes at 32. Lines must carry the full 18-character prefix.
    for (std::size_t end; (end = text.find("\r\n", from)) != std::string::npos; from = end + 2)
        lines.push_back(Cp850ToUtf8(text.substr(from + 18, end - from - 18)));  // "DD-MM-AA hh:mm:ss "
    return lines;
}

void FeedsTest::Write(const std::filesystem::path& file, std::string_view bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << file;
}

std::string FeedsTest::Read(const std::filesystem::path& file)
{
    // A file that cannot be opened reads as an empty string, so DebugLines gives no lines before
    // the log exists.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool FeedsTest::HideDatabaseFile(bool hide)
{
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(DataDir(), ec)) {
        const std::filesystem::path f = entry.path();
        // The whole name is compared, so files that merely begin with it stay put. Returning
        // straight after the rename avoids walking on through a directory just changed.
        if (hide && f.filename() == recordstore::kSqliteFileName) {
            std::filesystem::rename(f, f.string() + ".oculta", ec);
            return !ec;
        }
        if (!hide && f.filename() == std::string(recordstore::kSqliteFileName) + ".oculta") {
            std::filesystem::rename(f, f.parent_path() / recordstore::kSqliteFileName, ec);
            return !ec;
        }
    }
    // Reached when no file matched, for instance on hiding twice in a row.
    return false;
}

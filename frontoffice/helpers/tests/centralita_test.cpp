/*
 * Checks how lines from a telephone exchange become call records and charges on bookings. A test
 * first stores a line layout and the settings through Configure, which also loads them, and then
 * adds the rooms, bookings, tariffs or concepts it needs. Linea builds the text of a line,
 * ParseLlamada turns it into a call record, CargarLlamada posts a record as a charge, and
 * ProcessLlamada runs the whole path and keeps the call. The results are read back from the tables
 * in index order, so many tests choose their times and booking numbers to rise in the order they
 * post.
 */
#include "frontoffice/helpers/centralita.h"

#include <gmock/gmock.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/centtel.h"
#include "frontoffice/client/records/cextra.h"
#include "frontoffice/client/records/defcent.h"
#include "frontoffice/client/records/exthotel.h"
#include "frontoffice/client/records/extras.h"
#include "frontoffice/client/records/habdef.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/client/records/llamtar.h"
#include "frontoffice/client/records/salones.h"
#include "frontoffice/client/records/salrack.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/testkit/builders.h"
#include "helperstest.h"

using ::testing::ElementsAre;

namespace {

// The test exchange's line: extension 1-4, yymmdd 6-11, hhmm 13-16 (AM/PM 17-18), seconds 20-24,
// number 26-45, amount 47-54.
CT_RECORD Layout()
{
    CT_RECORD ct{};
    ct.Numero = 3;
    // The last character of the amount: 47 + 8 - 1 = 54. A layout change that lengthens the line
    // has to move this too, or cut lines would be accepted.
    ct.LongitudMinima = 54;
    ct.ExtensionPos = 1;
    ct.ExtensionLon = 4;
    ct.AnyoPos = 6;
    ct.MesPos = 8;
    ct.DiaPos = 10;
    ct.HoraPos = 13;
    ct.MinutoPos = 15;
    ct.DuracionPos = 20;
    ct.DuracionLon = 5;
    ct.NumeroPos = 26;
    ct.NumeroLon = 20;
    ct.ImportePos = 47;
    ct.ImporteLon = 8;
    // Taken off the front of the dialled number, so "0915551234" is kept and priced as
    // "915551234".
    ct.Prefijo = '0';
    return ct;
}

DC_RECORD Settings()
{
    // Numero stays 0 here because Configure sets it. Concept 7 receives the calls, concept 8 the
    // pay television charges, and 900 is the first extension lent to bookings without a room.
    DC_RECORD dc{};
    dc.Modelo = 3;
    dc.CuentaLlamadas = 7;
    dc.PayTvCuenta = 8;
    dc.BaseSalones = 900;
    return dc;
}

// The text of each field, already as wide as its place in Layout, since Linea neither pads nor
// cuts. The defaults give a call from extension 105 on 14 December 2026 at 10:30, lasting 60
// seconds and costing 120.
struct Campos {
    std::string ext = "0105", fecha = "261214", hora = "1030", ampm = "  ", dur = "00060", numero = "912345678",
                importe = "00000120";
};

std::string Linea(const Campos& c)
{
    std::string s(54, ' ');
    // Positions count from 1 as in the layout, hence the - 1: the amount at 47 fills indexes 46 to
    // 53. A shorter value leaves blanks on its right; one running past character 54 would lengthen
    // the line.
    auto put = [&](int pos, const std::string& v) { s.replace(static_cast<size_t>(pos - 1), v.size(), v); };
    put(1, c.ext);
    put(6, c.fecha);
    put(13, c.hora);
    put(17, c.ampm);
    put(20, c.dur);
    put(26, c.numero);
    put(47, c.importe);
    return s;
}

}  // namespace

// Fixes the day at 14 December 2026 and the clock at 9:30, so that dates completed from today are
// predictable, and supplies the helpers that store the configuration and read back charges and
// calls.
class CentralitaTest : public HelpersTest {
protected:
    void SetUp() override
    {
        HelpersTest::SetUp();
        SetToday(Day(14, 12, 2026));
        SetTime(9, 30);
        SetFicheroCentralita("");
    }
    void TearDown() override
    {
        // Repeated here because a test that stops at a failed ASSERT does not reach its own reset,
        // and the next tests would go on copying their lines to its file.
        SetFicheroCentralita("");
        HelpersTest::TearDown();
    }
    // Stores rec under key: an update of the stored record, or an addition.
    template <typename R> void Put(const char* table, int32_t key, R rec)
    {
        // The key is only used for the search. The caller must already have put the same number in
        // rec, or an addition would be stored under another one.
        TSyncTable t;
        SyncCatalog().Table(table).Clone(t);
        rec.Estado = ' ';
        if (t.Find(key)) {
            // rec was built from zero, so the stored Sello is carried over before the whole record
            // is replaced; otherwise the update would go out with Sello 0.
            rec.Sello = t.Rec<R>().Sello;
            t.Rec<R>() = rec;
            ASSERT_EQ(t.Update(), 0) << table;
        } else {
            t.Rec<R>() = rec;
            ASSERT_EQ(t.Add(), 0) << table;
        }
    }
    // Links the two records: the settings are number 1, and the layout takes the number that
    // Modelo names. Both come by value, so the caller's copies keep their own numbers. Loading
    // comes last, after both are stored, and a test that changes a setting halfway has to call
    // this again.
    void Configure(CT_RECORD ct, DC_RECORD dc)
    {
        dc.Numero = 1;
        ct.Numero = dc.Modelo;
        Put("CENTTEL", ct.Numero, ct);
        Put("DEFCENT", 1, dc);
        CargarCentralita();
    }
    void SetOption13(bool on)
    {
        // Starts from an empty record, so a call also resets whatever else GENDAT record 1 held.
        GD_RECORD gd{};
        gd.Numero = 1;
        SetOpcion(gd, 13, on);
        Put("GENDAT", 1, gd);
    }
    // With extension 0 the room answers to its own number. actual is the booking now in the room
    // and siguiente the one due next; 0 means there is none.
    void Room(int32_t numero, int32_t extension, int32_t actual, int32_t siguiente = 0)
    {
        HD_RECORD hd{};
        hd.Numero = numero;
        hd.Extension = extension;
        StoreTableRecord("HABDEF", hd);
        HR_RECORD hr{};
        hr.HR_NUMERO = numero;
        hr.HR_LOCALIZADOR = actual;
        hr.HR_LOCSALIDA = siguiente;
        StoreTableRecord("HABRACK", hr);
    }
    // minuto is charged in proportion to the duration and fijo once per call: 25 a minute plus 10
    // makes 35 for 60 seconds.
    void Tarifa(int32_t numero, const char* prefijo, int32_t minuto, int32_t fijo)
    {
        LT_RECORD lt{};
        lt.Numero = numero;
        EXPECT_TRUE(lt.Prefijo.SetText(prefijo));
        lt.PrecioMinuto = minuto;
        lt.Establecimiento = fijo;
        StoreTableRecord("LLAMTAR", lt);
    }
    // Returns the charges in FXREFE order, not in the order of posting. A test that takes back()
    // as its newest charge must give that charge a key that sorts last.
    static std::vector<FX_RECORD> Extras()
    {
        std::vector<FX_RECORD> v;
        TDbIndex& ix = DbCatalog().Index("FXREFE");
        for (bool more = ix.First(); more; more = ix.Next()) v.push_back(ix.Rec<FX_RECORD>());
        return v;
    }
    // Returns the calls in LLFECHA order, so positions in the result match the order of posting
    // only when the tests give later calls later times.
    static std::vector<LL_RECORD> Llamadas()
    {
        std::vector<LL_RECORD> v;
        TDbIndex& ix = DbCatalog().Index("LLFECHA");
        for (bool more = ix.First(); more; more = ix.Next()) v.push_back(ix.Rec<LL_RECORD>());
        return v;
    }
};

TEST_F(CentralitaTest, CallLinesAreReadByTheLayoutAndTheSettings)
{
    // line changes the text and setup the configuration, each starting from the defaults; the
    // other fields are the values expected after parsing. A fecha of 0 stands for no date.
    struct Case {
        const char* name;
        std::function<void(Campos&)> line;
        std::function<void(CT_RECORD&, DC_RECORD&)> setup;
        uint16_t fecha;
        int32_t hora;  // hundredths
        const char* numero;
        int32_t importe;
        int32_t duracion;
    };
    const uint16_t hoy = Day(14, 12, 2026);
    auto none = [](CT_RECORD&, DC_RECORD&) {};
    // Some of the sums: 1 peseta, at 166.386 to the euro, is about 0.6 cents and is stored as 1;
    // 12 pulses at 9 make 108; 15 tenths of a minute are 90 seconds. In the number, blanks go
    // first, then the prefix: " 0 912 34 56" becomes "09123456" and then "9123456". A control byte
    // turns into a blank only after that, or the blank would be removed as well.
    const std::vector<Case> cases = {
        {"plain line", [](Campos&) {}, none, hoy, 10 * 360000 + 30 * 6000, "912345678", 120, 60},
        {"PM adds twelve hours", [](Campos& c) { c.hora = "0745", c.ampm = "PM"; }, none, hoy, 19 * 360000 + 45 * 6000,
         "912345678", 120, 60},
        {"12 AM is after midnight", [](Campos& c) { c.hora = "1205", c.ampm = "AM"; }, none, hoy, 5 * 6000, "912345678", 120, 60},
        {"blanks and the prefix leave the number", [](Campos& c) { c.numero = " 0 912 34 56"; }, none, hoy,
         10 * 360000 + 30 * 6000, "9123456", 120, 60},
        {"a control byte in the number is stored as a blank", [](Campos& c) { c.numero = "  0912\t34567"; }, none, hoy,
         10 * 360000 + 30 * 6000, "912 34567", 120, 60},
        {"an impossible date is no date", [](Campos& c) { c.fecha = "261331"; }, none, 0, 10 * 360000 + 30 * 6000, "912345678",
         120, 60},
        {"without a year part the year is this year's", [](Campos& c) { c.fecha = "991201"; },
         [](CT_RECORD& ct, DC_RECORD&) { ct.AnyoPos = 0; }, Day(1, 12, 2026), 10 * 360000 + 30 * 6000, "912345678", 120, 60},
        {"without a month part the date is today", [](Campos& c) { c.fecha = "      "; },
         [](CT_RECORD& ct, DC_RECORD&) { ct.MesPos = 0; }, hoy, 10 * 360000 + 30 * 6000, "912345678", 120, 60},
        {"pesetas are read to the decimal mark and turned into euro", [](Campos& c) { c.importe = "   1.250"; },
         [](CT_RECORD&, DC_RECORD& dc) { dc.Pesetas = 1; }, hoy, 10 * 360000 + 30 * 6000, "912345678", 1, 60},
        {"without pesetas every digit counts", [](Campos& c) { c.importe = "   1.250"; }, none, hoy, 10 * 360000 + 30 * 6000,
         "912345678", 1250, 60},
        {"a zero amount stays zero below the minimum", [](Campos& c) { c.importe = "00000000"; },
         [](CT_RECORD&, DC_RECORD& dc) { dc.PrecioMinimo = 50; }, hoy, 10 * 360000 + 30 * 6000, "912345678", 0, 60},
        {"a zero amount takes the minimum when always applied", [](Campos& c) { c.importe = "00000000"; },
         [](CT_RECORD&, DC_RECORD& dc) { dc.PrecioMinimo = 50, dc.MinimoSiempre = 1; }, hoy, 10 * 360000 + 30 * 6000, "912345678",
         50, 60},
        {"a small amount takes the minimum", [](Campos& c) { c.importe = "00000010"; },
         [](CT_RECORD&, DC_RECORD& dc) { dc.PrecioMinimo = 50; }, hoy, 10 * 360000 + 30 * 6000, "912345678", 50, 60},
        {"pulses times the price without an amount field", [](Campos& c) { c.importe = "    0012"; },
         [](CT_RECORD& ct, DC_RECORD& dc) { ct.ImportePos = 0, ct.PasosPos = 47, ct.PasosLon = 8, dc.PrecioPaso = 9; }, hoy,
         10 * 360000 + 30 * 6000, "912345678", 108, 60},
        {"tenths of a minute", [](Campos& c) { c.dur = "00015"; }, [](CT_RECORD& ct, DC_RECORD&) { ct.DecMinutos = 1; }, hoy,
         10 * 360000 + 30 * 6000, "912345678", 120, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh copies for each case, so that a field switched off by one case does not stay off
        // for the next.
        CT_RECORD ct = Layout();
        DC_RECORD dc = Settings();
        c.setup(ct, dc);
        Configure(ct, dc);
        Campos campos;
        c.line(campos);
        const LL_RECORD ll = ParseLlamada(Linea(campos));
        // The unary plus hands EXPECT_EQ a plain value instead of a reference to the record's
        // field.
        EXPECT_EQ(+ll.Origen, kOrigenCentralita);
        EXPECT_EQ(+ll.Extension, 105);
        EXPECT_EQ(+ll.Fecha, c.fecha);
        EXPECT_EQ(+ll.Hora, c.hora);
        EXPECT_EQ(ll.Numero.Text(), c.numero);
        EXPECT_EQ(+ll.Importe, c.importe);
        EXPECT_EQ(+ll.Duracion, c.duracion);
    }
}

TEST_F(CentralitaTest, LinesOfTheWrongKindAreAllZero)
{
    CT_RECORD ct = Layout();
    ct.MarcaLlamada = '*';
    // Character 5 is the gap between the extension and the date, so the mark overwrites no field.
    // In the string it is index 4.
    ct.MarcaLlamadaPos = 5;
    Configure(ct, Settings());
    const LL_RECORD zero{};
    std::string marcada = Linea({});
    marcada[4] = '*';
    EXPECT_EQ(+ParseLlamada(marcada).Extension, 105);
    const LL_RECORD sinMarca = ParseLlamada(Linea({}));
    // Comparing the whole record also covers the fields without a check of their own: a refused
    // line must not even carry an origin.
    EXPECT_EQ(std::memcmp(&zero, &sinMarca, sizeof zero), 0) << "mark missing";
    const LL_RECORD corta = ParseLlamada(marcada.substr(0, 53));
    EXPECT_EQ(std::memcmp(&zero, &corta, sizeof zero), 0) << "too short";
}

TEST_F(CentralitaTest, ARoomStateLineIsReadOnlyWithTheCleanRoomOption)
{
    // Every line of 40 characters or more is a call line; a shorter one with the state mark is not.
    CT_RECORD ct{};
    ct.LongitudMinima = 40;
    ct.ExtensionPos = 1;
    ct.ExtensionLon = 4;
    ct.MarcaEstado = 'L';
    ct.MarcaEstadoPos = 1;
    // In a room-state line the mark takes character 1, so the extension starts at 2, where a call
    // line has it at 1. The state positions are therefore a separate set from the call positions.
    ct.EstadoExtensionPos = 2;
    ct.EstadoExtensionLon = 4;
    ct.EstadoAnyoPos = 7;
    ct.EstadoMesPos = 9;
    ct.EstadoDiaPos = 11;
    ct.EstadoHoraPos = 14;
    ct.EstadoMinutoPos = 16;
    Configure(ct, Settings());
    std::string linea = "L0105 261213 0745PM";
    // One character short of the 40 that make a call line. Adding a single blank below is enough
    // to turn the same text into a call.
    linea.resize(39, ' ');

    // Only GENDAT is written and the configuration is not loaded again, so the option has to take
    // effect on the next line read.
    SetOption13(false);
    EXPECT_EQ(+ParseLlamada(linea).Extension, 0);
    EXPECT_EQ(ParseLlamada(linea + " ").Origen, kOrigenCentralita);

    SetOption13(true);
    const LL_RECORD ll = ParseLlamada(linea);
    EXPECT_EQ(+ll.Origen, kOrigenEstado);
    EXPECT_EQ(+ll.Extension, 105);
    EXPECT_EQ(+ll.Fecha, Day(13, 12, 2026));
    EXPECT_EQ(+ll.Hora, 7 * 360000 + 45 * 6000);  // no AM/PM on a room-state line
    EXPECT_EQ(ll.Numero.Text(), "Habitación limpia");
    EXPECT_EQ(+ll.Importe, 0);

    // The room has no booking. Marking it clean must not depend on one, unlike posting a charge.
    Room(105, 0, 0);
    ASSERT_EQ(ProcessLlamada(linea), 0);
    TSyncTable hr;
    SyncCatalog().Table("HABRACK").Clone(hr);
    ASSERT_TRUE(hr.Find(105));
    EXPECT_EQ(+hr.Rec<HR_RECORD>().HR_LIMPIA, 1);
    EXPECT_EQ(Llamadas().size(), 1u);  // a room-state event is kept without an amount
}

TEST_F(CentralitaTest, DurationsFromOtherFields)
{
    struct Case {
        const char* name;
        std::function<void(CT_RECORD&)> setup;
        std::string tail;  // characters 55.. of the line
        int32_t duracion;
    };
    // Switches off the plain duration field and places the start at 55-60 and the end at 61-66.
    // When the end is earlier than the start the call crossed midnight and a day is added: from
    // 23:59:50 to 00:00:10 is 86410 - 86390 = 20 seconds.
    auto inicioFin = [](CT_RECORD& ct) {
        ct.DuracionPos = 0;
        ct.InicioHoraPos = 55, ct.InicioMinutoPos = 57, ct.InicioSegundoPos = 59;
        ct.FinHoraPos = 61, ct.FinMinutoPos = 63, ct.FinSegundoPos = 65;
    };
    // 10:15:30 to 11:20:05 is 1 h 4 min 35 s, or 3875 seconds. "010203" read as hours, minutes and
    // seconds is 3600 + 120 + 3 = 3723; without the hour position the "01" is ignored and 123
    // remains.
    const std::vector<Case> cases = {
        {"start and end over midnight", inicioFin, "235950000010", 20},
        {"start and end within the hour", inicioFin, "101530112005", 3875},
        {"hours, minutes and seconds",
         [](CT_RECORD& ct) {
             ct.DuracionPos = 0, ct.DuracionHoraPos = 55, ct.DuracionMinutoPos = 57, ct.DuracionSegundoPos = 59;
         },
         "010203", 3723},
        {"minutes and seconds without hours",
         [](CT_RECORD& ct) { ct.DuracionPos = 0, ct.DuracionMinutoPos = 57, ct.DuracionSegundoPos = 59; }, "010203", 123},
        {"no duration field", [](CT_RECORD& ct) { ct.DuracionPos = 0; }, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CT_RECORD ct = Layout();
        c.setup(ct);
        Configure(ct, Settings());
        // Linea gives exactly 54 characters, so the tail begins at 55, where the case layouts look
        // for it.
        const std::string linea = Linea({}) + c.tail;
        EXPECT_EQ(+ParseLlamada(linea).Duracion, c.duracion);
        if (ct.InicioHoraPos != 0) { EXPECT_EQ(DuracionInicioFin(linea), c.duracion); }
    }
}

TEST_F(CentralitaTest, FieldHelpers)
{
    // Position 0 means that the layout has no such field, and the result is 0 whatever the line
    // holds.
    EXPECT_EQ(LeerNumeroCampo(0, 5, false, "12345"), 0);
    EXPECT_EQ(LeerNumeroCampo(2, 3, false, "12345"), 234);
    // Without the stop at the decimal mark, separators are skipped and the digits joined: "
    // 1.250,5" gives 12505. With it, reading ends at the first mark, even a thousands point, and
    // gives 1.
    EXPECT_EQ(LeerNumeroCampo(1, 8, false, " 1.250,5"), 12505);
    EXPECT_EQ(LeerNumeroCampo(1, 8, true, " 1.250,5"), 1);
    EXPECT_EQ(LeerNumeroCampo(4, 10, false, "12345"), 45);  // cut at the end of the line
    EXPECT_EQ(LeerNumeroCampo(9, 2, false, "12345"), 0);    // beyond the line
    EXPECT_EQ(HoraDeTexto("0745"), 7 * 360000 + 45 * 6000);
    // One letter after the digits is enough. P adds twelve hours except at 12, which stays noon,
    // and A turns 12 into 0, so "1259A" is 0:59.
    EXPECT_EQ(HoraDeTexto("0745P"), 19 * 360000 + 45 * 6000);
    EXPECT_EQ(HoraDeTexto("1259A"), 59 * 6000);
    EXPECT_EQ(HoraDeTexto("1200P"), 12 * 360000);
}

TEST_F(CentralitaTest, TariffsByTheLongestPrefix)
{
    Tarifa(1, "9", 10, 0);
    Tarifa(2, "91", 25, 10);
    Tarifa(3, "81", 30, 0);
    Tarifa(4, "8", 40, 0);
    Tarifa(5, "9", 99, 99);  // as long as tariff 1: the first one wins
    // Both "9" and "91" fit, and the longer one decides: 25 for the minute plus the fixed 10 is
    // 35.
    EXPECT_EQ(ImporteTarifa("91555", 60), 35);
    EXPECT_EQ(ImporteTarifa("91555", 30), 23);  // 12.5 rounds up
    // No tariff starts with "93", so the price falls back to "9": two minutes at 10 and no fixed
    // part.
    EXPECT_EQ(ImporteTarifa("93555", 120), 20);
    EXPECT_EQ(ImporteTarifa("81000", 60), 30);  // a longer prefix of a lower rank still wins
    EXPECT_EQ(ImporteTarifa("71000", 60), 0);
    EXPECT_EQ(ImporteTarifa("7915", 60), 0);  // a prefix inside the number is no prefix

    DC_RECORD dc = Settings();
    // Takes the price from the tariffs instead of the 120 written in the line. With the leading 0
    // still in place no tariff would match and the amount would be 0.
    dc.PrecioLlamtar = 1;
    Configure(Layout(), dc);
    Campos c;
    c.numero = "0915551234";
    EXPECT_EQ(+ParseLlamada(Linea(c)).Importe, 35);  // the prefix character goes before pricing
}

TEST_F(CentralitaTest, ACallIsPostedOnTheBookingOfTheRoomByItsPaymentForm)
{
    // kind is the payment form expected on the charge: 'T' for credit, 'C' otherwise. Credit needs
    // a booking with form 'R' and either credit for the whole booking or the permission of both
    // the concept and the agency. The first case has all three credits but form 'O', so it stays
    // 'C'.
    struct Case {
        const char* name;
        char formaPago;
        bool creditoTotal, creditoConcepto, creditoAgencia;
        char kind;
    };
    const std::vector<Case> cases = {
        {"paid at the desk", 'O', true, true, true, 'C'},
        {"credit of the whole booking", 'R', true, false, false, 'T'},
        {"credit of the concept and the agency", 'R', false, true, true, 'T'},
        {"credit, concept only", 'R', false, true, false, 'C'},
        {"credit, agency only", 'R', false, false, true, 'C'},
    };
    CE_RECORD ce{};
    ce.Numero = 7;
    ce.Descripcion.SetTextCut("Teléfono");
    Configure(Layout(), Settings());
    int32_t localizador = 5000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++localizador;
        // 101 to 105 for bookings 5001 to 5005. The same number also serves as the agency, so each
        // case sets its own agency's credit without touching another's.
        const int32_t room = localizador - 4900;
        EG_RECORD eg = Booking(localizador, Day(13, 12, 2026), Day(16, 12, 2026));
        eg.FormaPago = c.formaPago;
        eg.CreditoTotal = c.creditoTotal ? 1 : 0;
        eg.Agencia = static_cast<int16_t>(room);
        ASSERT_NE(Add(eg), 0);
        AT_RECORD at{};
        at.Numero = room;
        at.ExtrasCredito = c.creditoAgencia ? 1 : 0;
        StoreTableRecord("AGTABLA", at);
        ce.CreditoAgencia = c.creditoConcepto ? 1 : 0;
        TSyncTable t;
        SyncCatalog().Table("CEXTRA").Clone(t);
        // Concept 7 is shared by the cases: the first adds it and the later ones change only its
        // credit flag.
        if (t.Find(7)) {
            t.Rec<CE_RECORD>().CreditoAgencia = ce.CreditoAgencia;
            ASSERT_EQ(t.Update(), 0);
        } else {
            StoreTableRecord("CEXTRA", ce);
        }
        Room(room, 0, localizador);

        Campos campos;
        campos.ext = std::to_string(room);
        campos.hora = "07" + std::to_string(40 + room - 100);  // one time per call: LLAMADAS in order
        campos.ampm = "PM";
        ASSERT_EQ(ProcessLlamada(Linea(campos)), 0);
        const auto extras = Extras();
        ASSERT_FALSE(extras.empty());
        // Booking numbers rise with each case, so the charge just posted is the last in the index.
        const FX_RECORD& fx = extras.back();
        EXPECT_EQ(+fx.FX_LOCALIZADOR, localizador);
        EXPECT_EQ(+fx.FX_FORMAPAGO, c.kind);
        EXPECT_EQ(+fx.FX_FECHA, Day(14, 12, 2026));
        EXPECT_EQ(+fx.FX_HORA, 19 * 360000 + (40 + room - 100) * 6000);
        EXPECT_EQ(+fx.FX_CUENTA, 7);
        // The fixed word "Telefono" and the number dialled, not the concept's description, which
        // is written with an accent.
        EXPECT_EQ(fx.FX_CONCEPTO.Text(), "Telefono 912345678");
        EXPECT_EQ(+fx.FX_HABITACION, room);
        EXPECT_EQ(+fx.FX_PRECIO, 120);
        EXPECT_EQ(+fx.FX_IMPORTE, 120);
        EXPECT_EQ(+fx.FX_CANTIDAD, 1);
        EXPECT_EQ(+fx.FX_FACTURA, 0);
        const auto llamadas = Llamadas();
        ASSERT_FALSE(llamadas.empty());
        EXPECT_EQ(+llamadas.back().NoCargada, 0);
        EXPECT_EQ(+llamadas.back().Extension, room);
    }
    // One charge per case: no call was posted twice or left out.
    EXPECT_EQ(Extras().size(), cases.size());
}

TEST_F(CentralitaTest, CallsThatCannotBePostedAreKeptAsNotPosted)
{
    DC_RECORD dc = Settings();
    // Keeps the dialled number out of the charge's text, which is then just "Telefono".
    dc.OcultarNumero = 1;
    Configure(Layout(), dc);
    EH_RECORD eh{};
    eh.Extension = 200;
    eh.Cabina = 1;
    StoreTableRecord("EXTHOTEL", eh);
    Room(200, 0, 0);
    Room(105, 0, 0);        // an empty room
    Room(106, 0, 0, 6001);  // the next booking pays
    ASSERT_NE(Add(Booking(6001, Day(14, 12, 2026), Day(15, 12, 2026))), 0);

    // The times run from 10:01 to 10:04 in the order of the calls, so the positions checked in
    // Llamadas follow that order.
    Campos hotel;
    hotel.ext = "0200";
    hotel.hora = "1001";
    ASSERT_EQ(ProcessLlamada(Linea(hotel)), 0);
    Campos vacia;
    vacia.hora = "1002";
    ASSERT_EQ(ProcessLlamada(Linea(vacia)), 0);
    Campos siguiente;
    siguiente.ext = "0106";
    siguiente.hora = "1003";
    ASSERT_EQ(ProcessLlamada(Linea(siguiente)), 0);
    Campos gratis;
    gratis.importe = "00000000";
    gratis.hora = "1004";
    ASSERT_EQ(ProcessLlamada(Linea(gratis)), 0);  // no amount, not kept

    const auto llamadas = Llamadas();
    ASSERT_EQ(llamadas.size(), 3u);
    EXPECT_EQ(+llamadas[0].Extension, 200);
    EXPECT_EQ(+llamadas[0].NoCargada, 1);
    EXPECT_EQ(+llamadas[1].Extension, 105);
    EXPECT_EQ(+llamadas[1].NoCargada, 1);
    EXPECT_EQ(+llamadas[2].Extension, 106);
    EXPECT_EQ(+llamadas[2].NoCargada, 0);
    const auto extras = Extras();
    ASSERT_EQ(extras.size(), 1u);
    EXPECT_EQ(+extras[0].FX_LOCALIZADOR, 6001);
    EXPECT_EQ(extras[0].FX_CONCEPTO.Text(), "Telefono");

    dc.GuardarSinImporte = 1;
    // The changed setting counts only once it is loaded. The same line that was dropped for having
    // no amount is now kept.
    Configure(Layout(), dc);
    ASSERT_EQ(ProcessLlamada(Linea(gratis)), 0);
    EXPECT_EQ(Llamadas().size(), 4u);
    Campos sinFecha;
    // Month 13 gives no date. The line is dropped although calls without an amount are now kept
    // and this one has an amount.
    sinFecha.fecha = "261301";
    ASSERT_EQ(ProcessLlamada(Linea(sinFecha)), 0);
    EXPECT_EQ(Llamadas().size(), 4u);  // no date: dropped
}

TEST_F(CentralitaTest, FailedExtraLeavesTheCallNotPosted)
{
    Configure(Layout(), Settings());
    Room(105, 0, 7001);
    ASSERT_NE(Add(Booking(7001, Day(13, 12, 2026), Day(16, 12, 2026))), 0);
    // Charged directly, without ProcessLlamada, so the outcome is seen in ll itself. CargarLlamada
    // updates NoCargada in the caller's record, and the same record can be tried again after a
    // failure.
    LL_RECORD ll = ParseLlamada(Linea({}));
    ASSERT_EQ(+ll.Importe, 120);
    FailNthWrite(1);  // the extra's write
    EXPECT_NE(CargarLlamada(ll), 0);
    FailNthWrite(0);
    EXPECT_TRUE(Extras().empty());
    EXPECT_EQ(+ll.NoCargada, 1);  // can be charged by hand later
    ASSERT_EQ(CargarLlamada(ll), 0);
    EXPECT_EQ(+ll.NoCargada, 0);
    EXPECT_EQ(Extras().size(), 1u);
}

// The call's record was added after the charge, outside any group: a failed second write left a
// posted charge with no call in the events window.
TEST_F(CentralitaTest, AFailureAtAnyWriteOfACallLeavesNeitherItsChargeNorItsRecord)
{
    Configure(Layout(), Settings());
    Room(105, 0, 7001);
    ASSERT_NE(Add(Booking(7001, Day(13, 12, 2026), Day(16, 12, 2026))), 0);
    bool stored = false;
    // Fails the first write, then the second, and so on, until n is past the last write and the
    // call goes through. With the limit of 6 this covers a call of up to four writes; a longer one
    // would never succeed here and the assertion after the loop would stop the test.
    for (int n = 1; !stored && n < 6; ++n) {
        SCOPED_TRACE(n);
        ClearMessages();
        FailNthWrite(n);
        const int rc = ProcessLlamada(Linea({}));
        FailNthWrite(0);
        const size_t extras = Extras().size(), llamadas = Llamadas().size();
        // Charge and call are stored together or not at all. Since the failed rounds leave nothing
        // behind, the successful one ends with exactly one of each.
        EXPECT_EQ(extras, llamadas);
        stored = rc == 0;
        EXPECT_EQ(extras, stored ? 1u : 0u);
        if (!stored) { EXPECT_FALSE(Messages().empty()); }
    }
    ASSERT_TRUE(stored);
    EXPECT_EQ(+Llamadas()[0].NoCargada, 0);
}

TEST_F(CentralitaTest, ExtensionsFindTheirRoomOrBooking)
{
    Configure(Layout(), Settings());
    Room(101, 0, 8001);    // its own number
    Room(102, 512, 8002);  // extension 512
    SA_RECORD sa{};
    sa.Numero = 3;
    EXPECT_TRUE(sa.Nombre.SetText("Salón Azul"));
    sa.Extension = 700;
    StoreTableRecord("SALONES", sa);
    ASSERT_NE(Add(Booking(8001, Day(13, 12, 2026), Day(16, 12, 2026))), 0);
    ASSERT_NE(Add(Booking(8002, Day(13, 12, 2026), Day(16, 12, 2026))), 0);
    // Comes after the rooms and the salón are stored, because the extensions it rebuilds are taken
    // from them.
    ASSERT_EQ(RebuildExtens(), 0);

    // A room that answers to its own number does not count as an assigned extension. The second
    // argument decides whether a finding is reported: 700 is found twice but appears in one
    // message.
    EXPECT_FALSE(CheckExtensionAsignada(101, true));
    EXPECT_TRUE(CheckExtensionAsignada(512, true));
    EXPECT_TRUE(CheckExtensionAsignada(700, true));
    EXPECT_TRUE(CheckExtensionAsignada(700, false));
    EXPECT_THAT(Messages(), ElementsAre("Extensión asignada a habitación 102", "Extensión asignada a salón Salón Azul"));

    int minuto = 10;
    for (const char* ext : {"0101", "0512", "0102"}) {
        Campos c;
        c.ext = ext;
        c.hora = "10" + std::to_string(++minuto);
        ASSERT_EQ(ProcessLlamada(Linea(c)), 0);
    }
    const auto extras = Extras();
    ASSERT_EQ(extras.size(), 2u);
    EXPECT_EQ(+extras[0].FX_HABITACION, 101);
    EXPECT_EQ(+extras[1].FX_HABITACION, 102);
    EXPECT_EQ(+Llamadas()[2].NoCargada, 1);  // 102 answers by its extension only

    // A point-of-sale charge on a booking without a room, through its lent extension.
    EG_RECORD eg = Booking(8003, Day(13, 12, 2026), Day(16, 12, 2026), "Congreso");
    ASSERT_NE(Add(eg), 0);
    int32_t ext = 0;
    // No extension has been lent yet, so the booking gets the first number of the settings, 900.
    // The charges below reach the booking through it.
    ASSERT_EQ(AsignarExtensionRedodid(eg, ext), 0);
    EXPECT_EQ(ext, 900);
    LL_RECORD tpv{};
    tpv.Origen = kOrigenTpv;
    tpv.Extension = 900;
    tpv.Fecha = Day(14, 12, 2026);
    tpv.Pasos = 7;
    tpv.Importe = 450;
    EXPECT_TRUE(tpv.Numero.SetText("Ticket 33"));
    ASSERT_EQ(CargarLlamada(tpv), 0);
    EXPECT_EQ(+tpv.NoCargada, 0);
    const FX_RECORD fx = Extras().back();
    EXPECT_EQ(+fx.FX_LOCALIZADOR, 8003);
    EXPECT_EQ(+fx.FX_HABITACION, 0);
    EXPECT_EQ(+fx.FX_CUENTA, 7);
    EXPECT_EQ(fx.FX_CONCEPTO.Text(), "Ticket 33");

    // With the concept's name as the text.
    CE_RECORD ce{};
    ce.Numero = 7;
    ce.Descripcion.SetTextCut("Cafetería");
    StoreTableRecord("CEXTRA", ce);
    DC_RECORD dc = Settings();
    // Puts the concept's description in place of the ticket's text, which is why concept 7 is
    // stored first.
    dc.OcultarTicket = 1;
    Configure(Layout(), dc);
    // A later day makes this second charge sort after the first one on booking 8003, so that
    // back() returns it.
    tpv.Fecha = Day(15, 12, 2026);
    ASSERT_EQ(CargarLlamada(tpv), 0);
    EXPECT_EQ(Extras().back().FX_CONCEPTO.Text(), "Cafetería");

    // Pay television: the extension is the room, the concept the settings' one.
    LL_RECORD tv{};
    tv.Origen = kOrigenPayTv;
    // Room 102 has extension 512, and a telephone call from 0102 was not posted above. Pay
    // television goes by the room number, so here 102 does reach booking 8002.
    tv.Extension = 102;
    tv.Fecha = Day(14, 12, 2026);
    tv.Importe = 900;
    EXPECT_TRUE(tv.Numero.SetText("Película"));
    ASSERT_EQ(CargarLlamada(tv), 0);
    EXPECT_EQ(+tv.NoCargada, 0);
    const auto todos = Extras();
    ASSERT_EQ(todos.size(), 5u);
    // Searched by concept 8, which only the film uses. Its booking, 8002, sorts before 8003, so
    // back() would give a ticket instead.
    const auto pelicula = std::find_if(todos.begin(), todos.end(), [](const FX_RECORD& x) { return x.FX_CUENTA == 8; });
    ASSERT_NE(pelicula, todos.end());
    EXPECT_EQ(+pelicula->FX_LOCALIZADOR, 8002);
    EXPECT_EQ(+pelicula->FX_HABITACION, 102);
    EXPECT_EQ(pelicula->FX_CONCEPTO.Text(), "Película");
}

TEST_F(CentralitaTest, LentExtensionsTakeTheFirstFreeNumber)
{
    Configure(Layout(), Settings());  // first number 900
    // 895 lies below the first number and plays no part. From 900 on, 900 and 901 are taken, so
    // 902 is lent first; the next request skips 903 and gets 904.
    for (int32_t n : {895, 900, 901, 903}) {
        SK_RECORD sk{};
        sk.Extension = n;
        sk.Localizador = n * 10;
        StoreTableRecord("SALRACK", sk);
    }
    const EG_RECORD eg = Booking(9100, Day(14, 12, 2026), Day(18, 12, 2026), "Grupo Sur");
    int32_t ext = 0;
    ASSERT_EQ(AsignarExtensionRedodid(eg, ext), 0);
    EXPECT_EQ(ext, 902);
    EXPECT_EQ(GetExtensionRedodid(9100), 902);
    TSyncTable t;
    SyncCatalog().Table("SALRACK").Clone(t);
    // The loan is stored under the extension number and carries the booking's departure and name.
    ASSERT_TRUE(t.Find(902));
    EXPECT_EQ(+t.Rec<SK_RECORD>().Salida, Day(18, 12, 2026));
    EXPECT_EQ(t.Rec<SK_RECORD>().Nombre.Text(), "Grupo Sur");
    ASSERT_EQ(AsignarExtensionRedodid(Booking(9101, Day(14, 12, 2026)), ext), 0);
    EXPECT_EQ(ext, 904);

    // Removal goes by booking number, and the loan of booking 9101 must stay as it was.
    ASSERT_EQ(QuitarExtensionRedodid(9100), 0);
    EXPECT_EQ(GetExtensionRedodid(9100), 0);
    EXPECT_EQ(GetExtensionRedodid(9101), 904);
    ASSERT_EQ(QuitarExtensionRedodid(1), 0);  // none: nothing to remove
}

TEST_F(CentralitaTest, EveryLineIsCopiedRawWhenAFileIsNamed)
{
    Configure(Layout(), Settings());
    // The process number in the name keeps test runs going on at the same time from writing to one
    // file.
    const std::filesystem::path fichero =
        std::filesystem::temp_directory_path() / ("cent-" + std::to_string(::getpid()) + ".txt");
    // Lines are added to the end of the file, so a leftover from an earlier run would appear
    // before the expected text.
    std::filesystem::remove(fichero);
    SetFicheroCentralita(fichero.string());
    // Not a call line, yet it is copied and gives no error: the copy does not depend on whether
    // the line can be read.
    ASSERT_EQ(ProcessLlamada("basura"), 0);
    ASSERT_EQ(ProcessLlamada(Linea({})), 0);
    SetFicheroCentralita("");
    ASSERT_EQ(ProcessLlamada("sin copia"), 0);
    std::ifstream in(fichero, std::ios::binary);
    // The extra parentheses around the first iterator keep the compiler from taking this for a
    // function declaration.
    const std::string texto((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::filesystem::remove(fichero);
    EXPECT_EQ(texto, "basura\r\n" + Linea({}) + "\r\n");
}

// The booking data checks on the audit fixture: the VAT-included mark of agency periods and billing
// days, discounts of another tariff kind, release dates from the price details and shared or lost
// notes memos.
#include "frontoffice/audit/bookingchecks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "frontoffice/audit/tests/audittest.h"
#include "frontoffice/audit/tests/countingprogress.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/fbbase.h"
#include "frontoffice/client/records/prdetall.h"
#include "frontoffice/client/records/precios.h"

namespace {

using ::testing::ElementsAre;

class BookingChecksTest : public AuditTest {
protected:
    static void Cabecera(const EG_RECORD& eg) { ASSERT_NE(Add(eg), 0); }
    static void Periodo(char tipo, int16_t numero, uint16_t hasta, uint8_t iva)
    {
        PrRecord pr{};
        pr.Estado = ' ';
        pr.Tipo = tipo;
        pr.Numero = numero;
        pr.Desde = static_cast<uint16_t>(hasta - 30);
        pr.Hasta = hasta;
        pr.IvaIncluido = iva;
        AddThrough("PRAGFE", pr);
    }
    // The VAT-included marks of a file's records in the index's order.
    template <class R> static std::vector<int> Marcas(const char* index)
    {
        std::vector<int> out;
        for (const R& r : StoredInKeyOrder<R>(index)) out.push_back(r.IvaIncluido);
        return out;
    }
    static void DiaFacturado(int32_t loc, uint16_t fecha)
    {
        FB_RECORD fb{};
        fb.Estado = ' ';
        fb.Localizador = loc;
        fb.Fecha = fecha;
        AddThrough("FBREFE", fb);
    }
    static void Factura(int32_t numero, int16_t agencia, int32_t loc)
    {
        FA_RECORD fa = Invoice(numero, 'C', Day(5, 12, 2026), 1000, loc);
        fa.Agencia = agencia;
        ASSERT_NE(Add(fa), 0);
    }
    static void Detalle(char tipo, int16_t numero, uint16_t hasta, char segmento, std::vector<PdEntrada> precios)
    {
        PdRecord pd{};
        pd.Estado = ' ';
        pd.Tipo = tipo;
        pd.Numero = numero;
        pd.Hasta = hasta;
        pd.Segmento = segmento;
        pd.Entradas = static_cast<int16_t>(precios.size());
        std::copy(precios.begin(), precios.end(), pd.Precios);
        AddThrough("PDAGFE", pd);
    }
    static std::vector<uint8_t> Codigos(const ED_RECORD& d)
    {
        std::vector<uint8_t> out;
        for (const ConceptSlot& s : d.Conceptos) out.push_back(s.Codigo);
        while (!out.empty() && out.back() == 0) out.pop_back();
        return out;
    }
    // The header's notes memo as text; "" without one, "(ilegible)" when it cannot be read.
    static std::string Notas(int32_t loc)
    {
        OwnCursor eg("EGRE");
        eg->Clear();
        eg->Rec<EG_RECORD>().Localizador = loc;
        EXPECT_TRUE(eg->Find());
        TDbFile& f = DbCatalog().File("ENGRUPO");
        f.Rec<EG_RECORD>() = eg->Rec<EG_RECORD>();
        const bool ok = f.GetMemo();
        const std::string text = f.MemoText();
        f.FreeMemo();
        return ok ? text : "(ilegible)";
    }
    // Header `loc` with `text` as a memo of its own; its memo number.
    static int32_t ConNotas(int32_t loc, const std::string& text)
    {
        OwnCursor eg("EGRE");
        eg->Clear();
        eg->Rec<EG_RECORD>().Localizador = loc;
        EXPECT_TRUE(eg->Find());
        TDbFile& f = DbCatalog().File("ENGRUPO");
        f.Rec<EG_RECORD>() = eg->Rec<EG_RECORD>();
        f.RecNo = eg->RecNo;
        EXPECT_TRUE(f.StoreMemoText(text));
        f.FreeMemo();
        return f.Rec<EG_RECORD>().Memo;
    }
    static void SetMemo(int32_t loc, int32_t memo)
    {
        OwnCursor eg("EGRE");
        eg->Clear();
        eg->Rec<EG_RECORD>().Localizador = loc;
        ASSERT_TRUE(eg->Find());
        eg->Rec<EG_RECORD>().Memo = memo;
        ASSERT_TRUE(eg->Update());
    }
};

// Agency 12 sells VAT included with one marked and one unmarked period: both end marked and every
// billing day of its invoiced bookings too. Agency 13 does not sell VAT included; agency 14 does,
// but its periods were all marked, so its billing days are left.
TEST_F(BookingChecksTest, VatIncludedMarkCarriedToPeriodsAndBillingDays)
{
    for (auto [numero, iva] : {std::pair<int16_t, uint8_t>{12, 1}, {13, 0}, {14, 1}}) {
        AG_RECORD ag = Agency(numero);
        ag.IvaIncluido = iva;
        ASSERT_NE(Add(ag), 0);
    }
    Periodo('A', 12, Day(31, 5, 2026), 1);
    Periodo('A', 12, Day(30, 6, 2026), 0);
    Periodo('A', 13, Day(30, 6, 2026), 0);
    Periodo('A', 14, Day(30, 6, 2026), 1);
    Periodo('T', 12, Day(30, 6, 2026), 0);  // a tariff numbered like the agency: never marked
    Factura(2600001, 12, 300);
    Factura(2600002, 12, 301);
    Factura(2600003, 12, 300);  // the same booking twice
    Factura(2600004, 13, 302);
    Factura(2600005, 14, 303);
    DiaFacturado(300, Day(1, 6, 2026));
    DiaFacturado(300, Day(2, 6, 2026));
    DiaFacturado(301, Day(3, 6, 2026));
    DiaFacturado(302, Day(4, 6, 2026));
    DiaFacturado(303, Day(5, 6, 2026));
    CountingProgress progress;
    EXPECT_EQ(PropagarIvaIncluido(progress), 0);
    EXPECT_THAT(Marcas<PrRecord>("PRAGFE"), ElementsAre(1, 1, 0, 1, 0));   // A12 A12 A13 A14 T12
    EXPECT_THAT(Marcas<FB_RECORD>("FBREFE"), ElementsAre(1, 1, 1, 0, 0));  // 300 300 301 302 303
    EXPECT_EQ(progress.total_, 3);
    EXPECT_EQ(progress.steps_, 3);
}

TEST(QuitarDescuentosAjenosRule, RemovesTheOtherKindsDiscountsAndClosesTheGap)
{
    struct Case {
        const char* name;
        char tipo;
        std::vector<uint8_t> antes, despues;
    };
    const Case cases[] = {
        {"privada", 'P', {92, 56}, {56}},           {"grupo", 'G', {56, 91}, {91}},
        {"contiguos", 'P', {1, 91, 92, 3}, {1, 3}},  // the slot moved into place is examined again
        {"otra letra", 'A', {56, 1, 94, 93}, {1}},  {"nada que quitar", 'G', {1, 93}, {1, 93}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ED_RECORD d{};
        for (size_t i = 0; i < c.antes.size(); ++i)
            d.Conceptos[i] = ConceptSlot{c.antes[i], static_cast<int16_t>(i + 1), 100, 0, 0};
        EXPECT_EQ(QuitarDescuentosAjenos(d, c.tipo), c.antes != c.despues);
        std::vector<uint8_t> codigos;
        for (const ConceptSlot& s : d.Conceptos)
            if (s.Codigo != 0) codigos.push_back(s.Codigo);
        EXPECT_EQ(codigos, c.despues);
    }
    ED_RECORD lleno{};
    for (ConceptSlot& s : lleno.Conceptos) s = ConceptSlot{91, 2, 100, 0, 0};
    EXPECT_TRUE(QuitarDescuentosAjenos(lleno, 'P'));
    for (const ConceptSlot& s : lleno.Conceptos) EXPECT_EQ(s.Codigo, 0);
}

// A 'P' booking's day with 92 and 56 keeps 56 and loses its discount code; a 'G' booking's day
// with 56 and 91 keeps 91 and its code; a 'P' header without days keeps its code.
TEST_F(BookingChecksTest, DiscountsOfAnotherTariffKindRemovedFromDaysAndHeader)
{
    const auto reserva = [](int32_t loc, char tipo, std::vector<uint8_t> codigos) {
        EG_RECORD eg = Booking(loc, Day(1, 6, 2026));
        eg.TipoTarifa = tipo;
        eg.Oferta = 7;
        Cabecera(eg);
        if (codigos.empty()) return;
        ED_RECORD d{};
        d.Estado = ' ';
        d.Localizador = loc;
        d.Fecha = eg.Llegada;
        for (size_t i = 0; i < codigos.size(); ++i)
            d.Conceptos[i] = ConceptSlot{codigos[i], static_cast<int16_t>(i + 1), 100, 0, 0};
        AddThrough("EDREFE", d);
    };
    reserva(400, 'P', {92, 56});
    reserva(401, 'G', {56, 91});
    reserva(402, 'P', {});
    CountingProgress progress;
    EXPECT_EQ(ComprobarDescuentos(progress), 0);
    std::map<int32_t, ED_RECORD> dias;
    for (const ED_RECORD& d : StoredInKeyOrder<ED_RECORD>("EDREFE")) dias[+d.Localizador] = d;
    EXPECT_EQ(Codigos(dias[400]), std::vector<uint8_t>{56});
    EXPECT_EQ(+dias[400].Conceptos[0].Cantidad, 2);  // the slot itself moved down
    EXPECT_EQ(Codigos(dias[401]), std::vector<uint8_t>{91});
    EXPECT_EQ(+StoredHeader(400).Oferta, 0);
    EXPECT_EQ(+StoredHeader(401).Oferta, 7);
    EXPECT_EQ(+StoredHeader(402).Oferta, 7);
    EXPECT_EQ(progress.steps_, progress.total_);
}

// Agency 12's detail ending 30 June in segment 'P' holds concept 58 (the first of a value: 7);
// tariff 9's holds 3.
TEST_F(BookingChecksTest, ReleaseDateFromTheReleaseDaysOfTheSegmentsPriceDetail)
{
    const uint16_t junio = Day(1, 6, 2027);
    Detalle('A', 12, Day(30, 6, 2027), 'P', {{1, 1, 5000}, {58, 1, 0}, {58, 1, 7}});
    Detalle('T', 9, Day(30, 6, 2027), 'P', {{58, 1, 3}});
    struct Case {
        int32_t loc;
        char tipo;
        int32_t tarifa;
        uint16_t antes, despues;
    };
    const Case cases[] = {
        {500, 'P', 0, 0, Day(25, 5, 2027)},
        {501, 'G', 0, 0, 0},  // the detail found first belongs to segment 'P'
        {502, 'P', 9, 0, Day(29, 5, 2027)},
        {503, 'P', 0, Day(20, 5, 2027), Day(20, 5, 2027)},  // a release date set is kept
    };
    for (const Case& c : cases) {
        EG_RECORD eg = Booking(c.loc, junio);
        eg.Agencia = 12;
        eg.TipoTarifa = c.tipo;
        eg.Tarifa = c.tarifa;
        eg.Liberacion = c.antes;
        Cabecera(eg);
    }
    CountingProgress progress;
    EXPECT_EQ(ComprobarRelease(progress), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loc);
        EXPECT_EQ(ShowDate(StoredHeader(c.loc).Liberacion), ShowDate(c.despues));
    }
}

// Headers 100 and 200 share a memo: 200 keeps it, 100 gets one of its own with the same text. Of
// 300, 310 and 320 only 320 keeps theirs. Header 400's memo is gone: it loses the number, and so do
// 500 and 510, which share one that is gone.
TEST_F(BookingChecksTest, SharedMemosCopiedAndUnreadableOnesDropped)
{
    for (int32_t loc : {100, 200, 300, 310, 320, 400, 500, 510}) Cabecera(Booking(loc, Day(1, 6, 2026)));
    const int32_t cinco = ConNotas(200, "Cliente habitual");
    SetMemo(100, cinco);
    const int32_t otra = ConNotas(320, "Cuna en la habitación");
    SetMemo(300, otra);
    SetMemo(310, otra);
    SetMemo(400, 987654);
    SetMemo(500, 987655);
    SetMemo(510, 987655);
    ClearMessages();
    CountingProgress progress;
    EXPECT_EQ(ComprobarMemos(progress), 0);
    EXPECT_EQ(+StoredHeader(200).Memo, cinco);
    EXPECT_EQ(+StoredHeader(320).Memo, otra);
    std::set<int32_t> memos{cinco, otra};
    for (int32_t loc : {100, 300, 310}) {
        SCOPED_TRACE(loc);
        EXPECT_TRUE(memos.insert(+StoredHeader(loc).Memo).second);  // a memo of its own
    }
    EXPECT_EQ(Notas(100), "Cliente habitual");
    EXPECT_EQ(Notas(200), "Cliente habitual");
    EXPECT_EQ(Notas(300), "Cuna en la habitación");
    EXPECT_EQ(Notas(310), "Cuna en la habitación");
    for (int32_t loc : {400, 500, 510}) EXPECT_EQ(+StoredHeader(loc).Memo, 0) << loc;
    ASSERT_FALSE(LogLines().empty());
    EXPECT_EQ(LogLines().back(), "End execute");
    EXPECT_EQ(progress.steps_, progress.total_);
}

// A write failing inside the copy leaves header 100 sharing the memo as it was.
TEST_F(BookingChecksTest, FailedMemoCopyLeavesTheHeaderAsItWas)
{
    for (int32_t loc : {100, 200}) Cabecera(Booking(loc, Day(1, 6, 2026)));
    const int32_t cinco = ConNotas(200, "Cliente habitual");
    SetMemo(100, cinco);
    FailNthWrite(2);  // the new memo, after the header's number was cleared
    CountingProgress progress;
    EXPECT_NE(ComprobarMemos(progress), 0);
    FailNthWrite(0);
    EXPECT_EQ(+StoredHeader(100).Memo, cinco);
    EXPECT_EQ(+StoredHeader(200).Memo, cinco);
}

}  // namespace

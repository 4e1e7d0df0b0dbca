// The Internet page on requests stored in INTRES: the booking's last request, also for the
// highest locator, an empty request, a read-only page and no second read for the same booking.
#include "frontoffice/stay/inetpanel.h"

#include <gtest/gtest.h>

#include <string>

#include "detailtest.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/helpers/oplog.h"
#include "frontoffice/testkit/countingengine.h"

namespace {

// Each test reads INTRES records that SetUp stored through the IRRE key; bookings 6 and 8 are left
// without a request for the empty cases.
class TInetPanelTest : public DetailTest {
protected:
    void SetUp() override
    {
        DetailTest::SetUp();
        // Booking 7 has two requests (the second one counts), 9 is the highest locator.
        Request(5, Day(1, 12, 2026), 10 * 360000, 1000, "AUT5", "TR5");
        // The two requests of booking 7 are stored with one of booking 9 between them, so they are
        // not neighbours in storage order.
        Request(7, Day(2, 12, 2026), 11 * 360000, 2000, "AUT7A", "TR7A");
        // Times are in hundredths of a second: 360000 to the hour and 6000 to the minute. This one
        // is 23:59:59, which the page shows cut to "23:59", not rounded up.
        Request(9, Day(4, 12, 2026), 23 * 360000 + 59 * 6000 + 5900, 4550, "AUT9", "TR9-0001");
        Request(7, Day(3, 12, 2026), 9 * 360000 + 5 * 6000, 3000, "AUT7B", "TR7B");
    }
    static void Request(int32_t loc, uint16_t fecha, int32_t hora, int32_t prepago, const char* aut, const char* tr)
    {
        IR_RECORD ir{};
        ir.Estado = ' ';
        ir.Localizador = loc;
        ir.Fecha = fecha;
        ir.Hora = hora;
        ir.Prepago = prepago;
        ASSERT_TRUE(ir.Autorizacion.SetText(aut));
        ASSERT_TRUE(ir.Transaccion.SetText(tr));
        AddThrough("IRRE", ir);
    }
    // What the page displays: the texts as formatted by the edits, and the prepayment as the
    // number its edit holds.
    struct Shown {
        std::string fecha, hora;
        int32_t prepago;
        std::string autorizacion, transaccion;
    };
    static Shown Fields(const TInetPanel& p)
    {
        return {p.Edit(TInetPanel::kFecha)->Text(), p.Edit(TInetPanel::kHora)->Text(), p.PrepagoEdit()->GetELongInt(),
                p.Edit(TInetPanel::kAutorizacion)->Text(), p.Edit(TInetPanel::kTransaccion)->Text()};
    }
};

TEST_F(TInetPanelTest, ShowsTheLastRequestOfTheBooking)
{
    struct Case {
        const char* name;
        int32_t loc;
        Shown expected;
    };
    const Case cases[] = {
        {"the last of two requests", 7, {"03-12-26", "09:05", 3000, "AUT7B", "TR7B"}},
        {"the lowest locator", 5, {"01-12-26", "10:00", 1000, "AUT5", "TR5"}},
        // Regression: no key lies above the highest locator, and the page came out empty.
        {"the highest locator", 9, {"04-12-26", "23:59", 4550, "AUT9", "TR9-0001"}},
        {"a booking without a request", 8, {"", "00:00", 0, "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets its own panel, deleted at the end of the pass, so nothing loaded for one
        // booking can make the next case succeed.
        TInetPanel& p = Place<TInetPanel>();
        p.SetLocalizador(c.loc);
        const Shown s = Fields(p);
        EXPECT_EQ(s.fecha, c.expected.fecha);
        EXPECT_EQ(s.hora, c.expected.hora);
        EXPECT_EQ(s.prepago, c.expected.prepago);
        EXPECT_EQ(s.autorizacion, c.expected.autorizacion);
        EXPECT_EQ(s.transaccion, c.expected.transaccion);
        delete &p;
    }
}

TEST_F(TInetPanelTest, ABookingWithoutARequestNeverShowsTheOneShownBefore)
{
    TInetPanel& p = Place<TInetPanel>();
    p.SetLocalizador(9);
    // Booking 6 has no request. The edits and the record behind them must both be emptied, or the
    // data of booking 9 would appear under another booking.
    p.SetLocalizador(6);
    EXPECT_EQ(p.Edit(TInetPanel::kAutorizacion)->Text(), "");
    EXPECT_EQ(p.PrepagoEdit()->GetELongInt(), 0);
    // The unary plus passes gtest a plain value instead of a reference to the record's field.
    EXPECT_EQ(+p.IrRecord().Localizador, 0);
}

TEST_F(TInetPanelTest, EveryFieldIsReadOnlyAlsoForAnOperatorWithAllRights)
{
    // The master operator and SetReadOnly(false) together are the most permissive setting, and the
    // fields must stay locked even then.
    SetOperadorIdentificado(kOperadorMaestro);
    TInetPanel& p = Place<TInetPanel>();
    p.SetReadOnly(false);
    p.SetLocalizador(5);
    for (int campo : {TInetPanel::kFecha, TInetPanel::kHora, TInetPanel::kAutorizacion, TInetPanel::kTransaccion})
        EXPECT_TRUE(p.Edit(campo)->ReadOnly()) << campo;
    EXPECT_TRUE(p.PrepagoEdit()->ReadOnly());
}

TEST_F(TInetPanelTest, TheSameBookingShownAgainReadsNothing)
{
    TInetPanel& p = Place<TInetPanel>();
    p.SetLocalizador(7);
    const CountingEngine::Reads first = EngineCounts().ReadsOf("IRRE");
    // Without this check the comparison below would also succeed if no read had been counted at
    // all.
    EXPECT_GT(first.seeks + first.finds + first.steps, 0);
    p.SetLocalizador(7);
    const CountingEngine::Reads again = EngineCounts().ReadsOf("IRRE");
    // The counters are running totals, so equal sums mean that the second call caused no seek,
    // find or step.
    EXPECT_EQ(again.seeks + again.finds + again.steps, first.seeks + first.finds + first.steps);
    EXPECT_EQ(p.Edit(TInetPanel::kAutorizacion)->Text(), "AUT7B");
}

}  // namespace

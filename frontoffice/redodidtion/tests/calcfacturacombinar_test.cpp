// Invoices to the cent with and without "Combinar conceptos factura" (10 % VAT, prices VAT
// included): the lines, bases, VAT, total and stored breakdown by concept type of stays with
// combined room and board, discounted children and board made of separate meals, each issued
// twice; and prepayment invoices, which are issued only when they have an amount.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "frontoffice/client/records/conta.h"
#include "frontoffice/client/records/tiva.h"
#include "frontoffice/redodidtion/askfactura.h"
#include "frontoffice/redodidtion/calcfactura.h"
#include "frontoffice/redodidtion/fbhandling.h"
#include "frontoffice/redodidtion/tests/calcfacturatest.h"

namespace {

// A printed room or board line: text, units, days, net price and net amount.
struct LineaCentimos {
    std::string texto;
    int32_t cantidad, dias, precio, importe;
    bool operator==(const LineaCentimos&) const = default;
};

std::ostream& operator<<(std::ostream& os, const LineaCentimos& l)
{
    return os << '{' << l.texto << ", " << l.cantidad << ", " << l.dias << ", " << l.precio << ", " << l.importe << '}';
}

// One entry of the stored breakdown: concept type and net amount.
struct TipoCentimos {
    int tipo;
    int32_t neto;
    bool operator==(const TipoCentimos&) const = default;
};

std::ostream& operator<<(std::ostream& os, const TipoCentimos& t) { return os << '{' << t.tipo << ", " << t.neto << '}'; }

// Concept types of the accounting: rooms 1, breakfast 2, lunch 3, half board 4, dinner 5, full
// board 6.
constexpr int kTiposCentimos[][2] = {{1, 1}, {51, 2}, {52, 3}, {53, 5}, {54, 4}, {55, 6}};

}  // namespace

class CalcFacturaCombinarTest : public FacturaTest {
protected:
    void SetUp() override
    {
        FacturaTest::SetUp();
        if (IsSkipped()) return;
        TV_RECORD tv = TableRecord<TV_RECORD>("TIVA", 1);
        tv.Porcentaje[2] = 10;  // the accommodation class 3
        StoreTableRecord("TIVA", tv);
        for (int32_t grupo : {1, 2}) {
            CO_RECORD co{};
            co.Numero = grupo;
            for (std::size_t i = 0; i < std::size(kTiposCentimos); ++i)
                co.Plazas[i] = CoPlaza{static_cast<uint8_t>(kTiposCentimos[i][0]), kTiposCentimos[i][1], {}};
            StoreTableRecord("CONTA", co);
        }
    }

    // The room and board lines of a computed document (those before the VAT lines).
    static std::vector<LineaCentimos> LineasDe(const TCalcFactura& doc)
    {
        std::vector<LineaCentimos> out;
        for (const LINEA_RECORD& l : doc.Lineas()) {
            std::string t = l.Concepto.Text();
            t.erase(t.find_last_not_of(' ') + 1);
            if (t == "Base I.V.A.") break;
            out.push_back(LineaCentimos{t, l.Cantidad, l.Dias, l.Precio, l.Importe});
        }
        return out;
    }
    static std::vector<TipoCentimos> TiposDe(const FA_RECORD& f)
    {
        std::vector<TipoCentimos> out;
        for (const auto& e : f.Tipos)
            if (e.Tipo != 0) out.push_back(TipoCentimos{e.Tipo, e.Neto});
        return out;
    }
    FA_RECORD Guardada(int32_t numero)
    {
        for (const FA_RECORD& f : Stored<FA_RECORD>("FANUMERO"))
            if (f.Numero == numero) return f;
        return FA_RECORD{};
    }
};

// Each stay's billing days are set directly: rooms on the nights, breakfast on the mornings after
// them, dinner on the nights, lunch (when priced) from the arrival to the departure day, the
// discounted children on every day. Expected figures are worked out by hand from the prices; the
// departure day is a run of its own. Net figures in brackets.
TEST_F(CalcFacturaCombinarTest, CombinedAndSeparateLinesInvoiceToTheCent)
{
    struct Case {
        const char* name;
        bool combinar;
        char tarifa;  // 'P' priced per room, 'G' a group priced per person
        int16_t capacidad, personas, noches;
        int32_t habitacion, desayuno, almuerzo, cena;
        int16_t ninos;       // children with discount (concept 56)
        int32_t porcentaje;  // their discount
        std::vector<LineaCentimos> lineas;
        int32_t base, cuota;  // class 3; the total is their sum
        std::vector<TipoCentimos> tipos;
        unsigned almuerzos = ~0u, cenas = ~0u;  // days (bits from the arrival's) with lunch, dinner
    };
    const Case cases[] = {
        // Room 10002 + 2 x 1000 = 12002 a night (net 10911); 24004 net 21822. The child's line
        // -((6001 x 55) div 100) = -3300 a day, -6600 net -6000. 17404: base 15822. Types: rooms
        // 20004 - 2 x 2750 = 14504 (13185, +1 to reach the base), breakfast 4000 - 1100 = 2900 (2636).
        {"1 individual, room and breakfast combined, a child at 55 %",
         true,
         'P',
         2,
         2,
         2,
         10002,
         1000,
         0,
         0,
         1,
         55,
         {{"Aloj. y des. en Doble", 1, 2, 10911, 21822}, {"Descuento Niños 55%", 1, 2, -3000, -6000}},
         15822,
         1582,
         {{1, 13186}, {2, 2636}}},
        // Room 20004 (18185); the child -Nearest(5501 / 2) = -2751 a day, -5502 (-5002); one
        // breakfast 1000 (909) and the child's at 45 %, 450 (409), on the second morning and again
        // on the departure's (a run of its own). 17402: base 15820.
        {"1 individual, option off",
         false,
         'P',
         2,
         2,
         2,
         10002,
         1000,
         0,
         0,
         1,
         55,
         {{"Habitación Doble", 1, 2, 9093, 18185},
          {"Descuento Niños 55%", 1, 2, -2501, -5002},
          {"Desayuno", 1, 1, 909, 909},
          {"Niños al 45%", 1, 1, 409, 409},
          {"Desayuno", 1, 1, 909, 909},
          {"Niños al 45%", 1, 1, 409, 409}},
         15820,
         1582,
         {{1, 13184}, {2, 2636}}},
        // Three adults at 5001 + 800 = 5801 (5274): 34806 (31642); the child ((5801 x 60) div 100)
        // = 3480 a day, 6960 (6327). 41766: base 37969. Types: rooms 30006 + 6000 = 36006 (32733),
        // breakfast 4800 + 960 = 5760 (5236).
        {"2 group of four, room and breakfast combined, a child at 40 %",
         true,
         'G',
         2,
         4,
         2,
         5001,
         800,
         0,
         0,
         1,
         40,
         {{"Aloj. y des. en Doble", 3, 2, 5274, 31642}, {"Niños al 60%", 1, 2, 5274, 6327}},
         37969,
         3797,
         {{1, 32733}, {2, 5236}}},
        {"2 group of four, option off",
         false,
         'G',
         2,
         4,
         2,
         5001,
         800,
         0,
         0,
         1,
         40,
         {{"Aloj. en Doble", 3, 2, 4546, 27278},
          {"Niños al 60%", 1, 2, 2727, 5455},
          {"Desayuno", 3, 1, 727, 2182},
          {"Niños al 60%", 1, 1, 436, 436},
          {"Desayuno", 3, 1, 727, 2182},
          {"Niños al 60%", 1, 1, 436, 436}},
         37969,
         3797,
         {{1, 32733}, {2, 5236}}},
        // 30000 + 3000 + 6000 = 39000: base 35455 (35454.5). One guest in a double pairs no
        // combined line: the half board the pass made of breakfast and dinner stays on a line of
        // its own, booked under breakfast (3000: 2727) and dinner (6000: 5455).
        {"4 one guest in a double, half board of breakfast and dinner",
         true,
         'P',
         2,
         1,
         3,
         10000,
         1000,
         0,
         2000,
         0,
         0,
         {{"Habitación Doble", 1, 3, 9091, 27273}, {"Media pensión", 1, 3, 2727, 8182}},
         35455,
         3545,
         {{1, 27273}, {2, 2727}, {5, 5455}}},
        {"4 one guest in a room for one, half board combined",
         true,
         'P',
         1,
         1,
         3,
         10000,
         1000,
         0,
         2000,
         0,
         0,
         {{"Media pensión en Doble", 1, 3, 11818, 35455}},
         35455,
         3545,
         {{1, 27273}, {2, 2727}, {5, 5455}}},
        {"4 one guest, option off",
         false,
         'P',
         2,
         1,
         3,
         10000,
         1000,
         0,
         2000,
         0,
         0,
         {{"Habitación Doble", 1, 3, 9091, 27273},
          {"Desayuno", 1, 2, 909, 1818},
          {"Cena", 1, 3, 1818, 5455},
          {"Desayuno", 1, 1, 909, 909}},
         35455,
         3545,
         {{1, 27273}, {2, 2727}, {5, 5455}}},
        // Four at 5001 with full board from the arrival's lunch to the departure's: rooms 40008
        // (36371), breakfast 6400 (5818), lunch 3 x 6000 = 18000 (16364), dinner 16000 (14545);
        // 80408: base 73098. Combined: 5001 + 800 + 1500 + 2000 = 9301 (8455) x 8 = 74408 (67644)
        // and the departure's lunch 6000 (5455).
        {"5 group of four, full board combined",
         true,
         'G',
         2,
         4,
         2,
         5001,
         800,
         1500,
         2000,
         0,
         0,
         {{"Pensión completa en Doble", 4, 2, 8455, 67644}, {"Almuerzo", 4, 1, 1364, 5455}},
         73098,
         7310,
         {{1, 36371}, {2, 5818}, {3, 16364}, {5, 14545}}},
        {"5 group of four, option off",
         false,
         'G',
         2,
         4,
         2,
         5001,
         800,
         1500,
         2000,
         0,
         0,
         {{"Aloj. en Doble", 4, 2, 4546, 36371},
          {"Desayuno", 4, 1, 727, 2909},
          {"Almuerzo", 4, 2, 1364, 10909},
          {"Cena", 4, 2, 1818, 14545},
          {"Desayuno", 4, 1, 727, 2909},
          {"Almuerzo", 4, 1, 1364, 5455}},
         73098,
         7310,
         {{1, 36371}, {2, 5818}, {3, 16364}, {5, 14545}}},
        // Half board of breakfast and lunch on the first night, of breakfast and dinner on the
        // second, at the same price: two runs, each booked under its own meals. 20000 + 2 x 1000
        // + 2000 + 2000 = 26000: base 23636 (23636.36); rooms 18182, each meal 2000 (1818).
        {"half board of other meals on another night, combined",
         true,
         'P',
         1,
         1,
         2,
         10000,
         1000,
         2000,
         2000,
         0,
         0,
         {{"Media pensión en Doble", 1, 1, 11818, 11818}, {"Media pensión en Doble", 1, 1, 11818, 11818}},
         23636,
         2364,
         {{1, 18182}, {2, 1818}, {3, 1818}, {5, 1818}},
         0b001,
         0b010},
        {"half board of other meals on another night, option off",
         false,
         'P',
         1,
         1,
         2,
         10000,
         1000,
         2000,
         2000,
         0,
         0,
         {{"Habitación Doble", 1, 2, 9091, 18182},
          {"Desayuno", 1, 1, 909, 909},
          {"Almuerzo", 1, 1, 1818, 1818},
          {"Cena", 1, 1, 1818, 1818},
          {"Desayuno", 1, 1, 909, 909}},
         23636,
         2364,
         {{1, 18182}, {2, 1818}, {3, 1818}, {5, 1818}},
         0b001,
         0b010},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearMessages();
        HT_RECORD ht = TableRecord<HT_RECORD>("HATIPO", 1);
        ht.Capacidad = c.capacidad;
        StoreTableRecord("HATIPO", ht);
        SetOption(12, c.combinar);  // "Combinar conceptos factura"
        TRedodid r;
        ReservaSinFacturacion(r, c.tarifa, static_cast<uint16_t>(llegada + c.noches));
        TFbHandling& fb = r.GetFbHandling();
        for (int i = 0; i <= c.noches; ++i)
            CambiarDia(fb, static_cast<uint16_t>(llegada + i), [&](FB_RECORD& rec, ConceptSlot(&s)[101]) {
                rec.IvaIncluido = 1;
                rec.Personas = c.personas;
                const bool noche = i < c.noches;
                const int16_t p = c.personas;
                if (noche) s[1] = ConceptSlot{1, c.tarifa == 'G' ? p : int16_t{1}, c.habitacion, 0, 0};
                if (c.desayuno != 0 && i > 0) s[51] = ConceptSlot{51, p, c.desayuno, 0, 0};
                if (c.almuerzo != 0 && (c.almuerzos >> i & 1u) != 0) s[52] = ConceptSlot{52, p, c.almuerzo, 0, 0};
                if (c.cena != 0 && noche && (c.cenas >> i & 1u) != 0) s[53] = ConceptSlot{53, p, c.cena, 0, 0};
                if (c.ninos != 0) s[56] = ConceptSlot{56, c.ninos, c.porcentaje, 0, 0};
            });
        fb.KeepCopy();
        FA_RECORD primera{};
        for (int vez = 1; vez <= 2; ++vez) {
            SCOPED_TRACE(vez == 1 ? "first issue" : "second issue");
            TCalcFactura doc;
            Preparar(doc, r, '2');
            doc.FACUMULAR = 1;
            doc.Calcular();
            ASSERT_EQ(doc.GuardarResult(), 0);
            EXPECT_EQ(LineasDe(doc), c.lineas);
            EXPECT_EQ(doc.FTOTAL_BASE, c.base);
            EXPECT_EQ(doc.FTOTAL_IVA, c.cuota);
            const FA_RECORD f = Guardada(doc.FFA_RECORD.Numero);
            ASSERT_NE(+f.Numero, 0);
            EXPECT_EQ(+f.Base[3], c.base);
            EXPECT_EQ(+f.Cuota[2], c.cuota);
            EXPECT_EQ(+f.Total, c.base + c.cuota);
            EXPECT_EQ(TiposDe(f), c.tipos);
            EXPECT_EQ(+f.Copias, vez);
            if (vez == 1) primera = f;
            else EXPECT_EQ(+f.Numero, +primera.Numero);  // continued, not a new one
        }
        EXPECT_TRUE(Messages().empty());
    }
}

// A prepayment invoice asked through the invoice options, twice: with "Facturas de prepagos" off
// no VAT class takes the prepayment, its total would be 0, and nothing is issued; with it on it is
// issued once and then continued.
TEST_F(CalcFacturaCombinarTest, APrepaymentInvoiceIsIssuedOnlyWithAnAmount)
{
    for (const bool prepagos : {false, true}) {
        SCOPED_TRACE(prepagos ? "prepayments invoiced" : "prepayments not invoiced");
        SetOption(37, prepagos);  // "Facturas de prepagos"
        TRedodid r;
        Reserva(r, kHotel, 'O', {11000, 11000});
        EG_RECORD h = r.GetEgRecord();
        h.Prepago = 11000;
        h.FechaPrepago = static_cast<uint16_t>(llegada - 5);
        r.SetEgRecord(h);
        ASSERT_TRUE(r.Save());
        const auto antes = Stored<FA_RECORD>("FANUMERO").size();
        int32_t numero = 0;
        for (int vez = 1; vez <= 2; ++vez) {
            SCOPED_TRACE(vez);
            ClearMessages();
            TAskFacturaOpciones d;
            d.Tipo = '6';
            d.Habitacion = 101;
            d.Copias = 1;
            r.AceptarFactura(d);  // no print thread: the request runs at once
            const auto facturas = Stored<FA_RECORD>("FANUMERO");
            if (!prepagos) {
                EXPECT_EQ(facturas.size(), antes);
                EXPECT_EQ(Count(Messages(), "No hay importe a facturar"), 1);
                continue;
            }
            ASSERT_EQ(facturas.size(), antes + 1);
            const FA_RECORD& f = facturas.back();
            EXPECT_EQ(+f.EsPrepago, 1);
            EXPECT_EQ(+f.Base[3], 10000);
            EXPECT_EQ(+f.Cuota[2], 1000);
            EXPECT_EQ(+f.Total, 11000);
            EXPECT_EQ(+f.Copias, vez);
            if (vez == 1) numero = f.Numero;
            else EXPECT_EQ(+f.Numero, numero);
            EXPECT_EQ(Count(Messages(), "No hay importe a facturar"), 0);
        }
    }
}

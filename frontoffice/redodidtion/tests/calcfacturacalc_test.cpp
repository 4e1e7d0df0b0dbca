// The invoice computation on golden bookings: runs of equal nights, price changes, a credit
// invoice with commission, a pro forma, the board pass and the choice of extras.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "frontoffice/client/invoicehistory.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/cextra.h"
#include "frontoffice/client/records/conta.h"
#include "frontoffice/client/records/descuent.h"
#include "frontoffice/client/records/extras.h"
#include "frontoffice/client/records/fbbase.h"
#include "frontoffice/client/records/libcaja.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/redodidtion/calcfactura.h"
#include "frontoffice/redodidtion/fbhandling.h"
#include "frontoffice/redodidtion/tests/calcfacturatest.h"

class CalcFacturaCalcTest : public FacturaTest {};

// Equal nights accumulate into one line; a price change on the third night splits the run.
TEST_F(CalcFacturaCalcTest, EqualNightsMakeOneLineAndAPriceChangeSplitsIt)
{
    struct Case {
        const char* name;
        int32_t tercera;  // price of the third night
        uint8_t acumular;
        std::vector<std::pair<int32_t, int32_t>> lineas;  // (days, net amount) of the room lines
    };
    const Case cases[] = {
        {"three equal nights accumulated", 11600, 1, {{3, 30000}}},
        {"a price change on the third night", 12760, 1, {{2, 20000}, {1, 11000}}},
        {"equal nights, accumulation off", 11600, 0, {{1, 10000}, {1, 10000}, {1, 10000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TRedodid r;
        Reserva(r, kHotel, 'O', {11600, 11600, c.tercera});
        TCalcFactura doc;
        Preparar(doc, r, '2');
        doc.FACUMULAR = c.acumular;
        doc.Calcular();
        std::vector<std::pair<int32_t, int32_t>> got;
        for (const LINEA_RECORD& l : doc.Lineas())
            if (l.Concepto.Text() == "Habitación Doble") got.emplace_back(+l.Dias, +l.Importe);
        EXPECT_EQ(got, c.lineas);
        EXPECT_EQ(doc.FTOTAL_BASE + doc.FTOTAL_IVA, 23200 + c.tercera);
        EXPECT_NE(+doc.FFA_RECORD.Numero, 0);
    }
}

// A credit invoice of an agency with commission: "Total factura", the commission lines, "Total
// crédito"; the stored invoice carries the commission and the net.
TEST_F(CalcFacturaCalcTest, ACreditInvoiceWithCommissionShowsTheCommissionAndTheCreditTotal)
{
    ASSERT_NE(Add(Agency(kAgencia, "Viajes Ibéricos")), 0);
    TRedodid r;
    Reserva(r, kAgencia, 'R', {11600, 11600, 11600}, 10);
    TCalcFactura doc;
    Preparar(doc, r, '1');
    doc.FACUMULAR = 1;
    doc.Calcular();
    EXPECT_EQ(Textos(doc),
              (std::vector<std::string>{"Habitación Doble", "Base I.V.A.", "I.V.A. 16%", "Comisión 10% sobre     300,00",
                                        "I.V.A. 16%", "Total factura", "Total crédito"}));
    EXPECT_EQ(Importe(doc, "Total factura"), 34800);
    EXPECT_EQ(Importe(doc, "Total crédito"), 34800 - 3480);
    EXPECT_EQ(Importe(doc, "Comisión 10% sobre     300,00"), 3000);
    const auto facturas = Stored<FA_RECORD>("FANUMERO");
    ASSERT_EQ(facturas.size(), 1u);
    const FA_RECORD& f = facturas[0];
    EXPECT_EQ(f.Serie, 'T');
    EXPECT_EQ(+f.Total, 34800);
    EXPECT_EQ(+f.BaseComision, 3000);
    EXPECT_EQ(+f.IvaComision, 480);
    EXPECT_EQ(+f.Neto, 31320);
    EXPECT_EQ(+f.Pendiente, 31320);
    EXPECT_EQ(+f.ConPendiente, 1);
    EXPECT_EQ(+f.Base[3], 30000);
    EXPECT_EQ(+f.Cuota[2], 4800);
    EXPECT_EQ(+f.Copias, 1);
    EXPECT_EQ(+f.Tipos[0].Neto, 30000);
}

// A pro forma is dated at the departure, totals as "Total Pro Forma" and stores nothing: no
// invoice, no extra marked, no cash-book entry.
TEST_F(CalcFacturaCalcTest, AProFormaStoresNothing)
{
    SetOption(48, true);  // "Facturas en caja"
    TRedodid r;
    Reserva(r, kHotel, 'O', {11600, 11600});
    Extra(r.GetLocalizador(), llegada, 2320, 'C');
    TCalcFactura doc;
    Preparar(doc, r, '0');
    doc.Calcular();
    EXPECT_EQ(Importe(doc, "Total Pro Forma"), 23200 + 2320);
    EXPECT_EQ(+doc.FFA_RECORD.Numero, 0);
    EXPECT_TRUE(Stored<FA_RECORD>("FANUMERO").empty());
    EXPECT_TRUE(Stored<LC_RECORD>("LCFACT").empty());
    const auto extras = Stored<FX_RECORD>("FXREFE");
    ASSERT_EQ(extras.size(), 1u);
    EXPECT_EQ(+extras[0].FX_FACTURA, 0);
}

// An extra dated before the arrival warns (through the computation's hook) and is still invoiced;
// the invoice marks it.
TEST_F(CalcFacturaCalcTest, AnExtraBeforeTheArrivalWarnsAndIsMarkedWithTheInvoice)
{
    TRedodid r;
    Reserva(r, kHotel, 'O', {11600});
    Extra(r.GetLocalizador(), static_cast<uint16_t>(llegada - 2), 1160, 'C');
    TCalcFactura doc;
    Preparar(doc, r, '2');
    std::vector<std::string> avisos;  // a computation's own warning hook takes them instead of the reporter
    doc.Aviso = [&avisos](const std::string& texto) { avisos.push_back(texto); };
    doc.Calcular();
    EXPECT_EQ(avisos, std::vector<std::string>{"OJO, redodid tiene extras anterior a la fecha de entrada"});
    EXPECT_TRUE(Messages().empty());
    const auto extras = Stored<FX_RECORD>("FXREFE");
    ASSERT_EQ(extras.size(), 1u);
    EXPECT_EQ(+extras[0].FX_FACTURA, +doc.FFA_RECORD.Numero);
    EXPECT_EQ(extras[0].FX_SERIE, doc.FFA_RECORD.Serie);
    EXPECT_EQ(doc.FTOTAL_BASE + doc.FTOTAL_IVA, 11600 + 1160);
}

// A concept with units and no price on the arrival day warns once; the quiet mark silences it.
TEST_F(CalcFacturaCalcTest, AConceptWithoutPriceWarnsOnceUnlessTheBookingIsQuiet)
{
    for (const uint8_t quiet : {uint8_t{0}, uint8_t{1}}) {
        SCOPED_TRACE(+quiet);
        ClearMessages();
        TRedodid r;
        Reserva(r, kHotel, 'O', {11600, 11600}, 0, /*desayunoSinPrecio=*/true);
        r.silencio = quiet;
        TCalcFactura doc;
        Preparar(doc, r, '0');
        doc.Calcular();
        const std::string aviso = "El concepto \"" + GetNombreConcepto(51) + "\" para localizador " +
                                  std::to_string(r.GetLocalizador()) + " no tiene precio";
        EXPECT_EQ(Count(Messages(), aviso), quiet != 0 ? 0 : 1);
    }
}

// An invoice issued before that has no lines any more is annulled.
TEST_F(CalcFacturaCalcTest, AnIssuedInvoiceWithoutLinesPrintsFacturaAnulada)
{
    TRedodid r;
    Reserva(r, kHotel, 'O', {11600});
    {
        TCalcFactura doc;
        Preparar(doc, r, '2');
        doc.Calcular();
        ASSERT_NE(+doc.FFA_RECORD.Numero, 0);
    }
    r.CreateFbHandling();
    TFbHandling& fb = r.GetFbHandling();
    fb.ClearFbRecords();
    fb.KeepCopy();
    TCalcFactura doc;
    Preparar(doc, r, '2');
    doc.Calcular();
    ASSERT_FALSE(doc.Lineas().empty());
    EXPECT_EQ(doc.Lineas()[0].Concepto.Text(), "FACTURA ANULADA");
    const auto facturas = Stored<FA_RECORD>("FANUMERO");
    ASSERT_EQ(facturas.size(), 1u);
    EXPECT_EQ(+facturas[0].Copias, 2);
    EXPECT_EQ(+facturas[0].Total, 0);
}

// The run of equal days: a day whose price, units or VAT mark differ breaks it and adds nothing.
TEST(TAcumFbTest, ARunKeepsItsFirstSlotsAndCountsTheDaysOfEachConcept)
{
    TAcumFb a;
    a.Llegada = 30000;
    a.Limpiar();
    auto dia = [](uint16_t fecha, int32_t precio, uint8_t iva, bool desayuno) {
        FB_RECORD r{};
        r.Fecha = fecha;
        r.Personas = 2;
        r.IvaIncluido = iva;
        r.Conceptos[0] = ConceptSlot{1, 1, precio, 0, 0};
        if (desayuno) r.Conceptos[1] = ConceptSlot{51, 2, 900, 0, 0};
        return r;
    };
    a.AddFbRecord(dia(30000, 100, 1, false));
    a.AddFbRecord(dia(30001, 100, 1, true));  // a new concept joins the run
    EXPECT_TRUE(a.Igual);
    a.AddFbRecord(dia(30002, 100, 0, true));  // another VAT mark
    EXPECT_FALSE(a.Igual);
    EXPECT_EQ(a.GetDias(1), 2);
    EXPECT_EQ(a.GetDias(51), 1);
    EXPECT_EQ(a.GetDias(0), 0);
    const FB_RECORD r = a.GetFbRecord();
    EXPECT_EQ(+r.Fecha, 30000);
    EXPECT_EQ(+r.Personas, 2);
    EXPECT_EQ(+r.Conceptos[0].Codigo, 1);
    EXPECT_EQ(+r.Conceptos[1].Codigo, 51);
    a.Limpiar();
    a.AddFbRecord(dia(30003, 100, 1, false));
    a.AddFbRecord(dia(30004, 200, 1, false));  // another price
    EXPECT_FALSE(a.Igual);
    EXPECT_EQ(a.GetDias(1), 1);
}

// The board pass moves the next morning's breakfast to the night before and, combining, makes
// half board of breakfast and dinner.
TEST_F(CalcFacturaCalcTest, TheBoardPassMovesBreakfastToTheNightBeforeAndCombinesHalfBoard)
{
    TRedodid r;
    Reserva(r, kHotel, 'O', {11600, 11600});
    TFbHandling& fb = r.GetFbHandling();
    for (uint16_t d = llegada; d <= llegada + 2; ++d)
        CambiarDia(fb, d, [&](FB_RECORD&, ConceptSlot(&s)[101]) {
            s[51] = d == llegada ? ConceptSlot{} : ConceptSlot{51, 2, 900, 0, 0};
            s[53] = d == llegada + 2 ? ConceptSlot{} : ConceptSlot{53, 2, 2000, 0, 0};
        });
    fb.KeepCopy();
    SetOption(12, true);  // "Combinar conceptos factura"
    TCalcFactura doc;
    doc.SetRedodid(r);
    doc.CombinarPension();
    ConceptSlot s[101];
    TCalcFactura::DesempaquetarFb(fb.GetFbRecord(llegada), s);
    EXPECT_EQ(+s[54].Cantidad, 2);
    EXPECT_EQ(+s[54].Precio, 2900);
    EXPECT_EQ(+s[51].Cantidad, 0);
    EXPECT_EQ(+s[53].Cantidad, 0);
    TCalcFactura::DesempaquetarFb(fb.GetFbRecord(static_cast<uint16_t>(llegada + 2)), s);
    EXPECT_EQ(+s[51].Cantidad, 0);  // the departure morning went to the last night
}

// The choice of extras by kind of invoice and payer.
TEST_F(CalcFacturaCalcTest, ExtrasAreChosenByKindPayerAndRoom)
{
    TRedodid r;
    Reserva(r, kHotel, 'O', {11600});
    TCalcFactura doc;
    doc.SetRedodid(r);
    doc.FHABITACION = 101;
    auto extra = [](char pagador, int32_t hab, int32_t factura = 0) {
        FX_RECORD x{};
        x.FX_IMPORTE = 100;
        x.FX_FORMAPAGO = pagador;
        x.FX_HABITACION = hab;
        x.FX_FACTURA = factura;
        return x;
    };
    struct Case {
        const char* name;
        char tipo;
        FX_RECORD x;
        bool toma;
    };
    FX_RECORD cero = extra('C', 101);
    cero.FX_IMPORTE = 0;
    const Case cases[] = {
        {"cash invoice, its room", '2', extra('C', 101), true},
        {"cash invoice, no room", '2', extra('C', 0), true},
        {"cash invoice, another room", '2', extra('C', 205), false},
        {"an annulled extra", '2', cero, false},
        {"invoiced elsewhere", '2', extra('C', 101, 2600001), false},
        {"credit invoice, agency payer", '1', extra('T', 205), true},
        {"room invoice refuses the agency's", '4', extra('T', 101), false},
        {"room invoice, its room", '4', extra('C', 101), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.FTIPO = c.tipo;
        EXPECT_EQ(doc.ExtraEnFactura(c.x, 101), c.toma);
    }
}

// Combining concepts: the morning's breakfast moves to the night before and pairs with the room of
// an individual booking into one "Aloj. y des." line per run, priced room + breakfast x capacity.
TEST_F(CalcFacturaCalcTest, CombiningMakesOneRoomAndBreakfastLinePerRun)
{
    SetOption(12, true);  // "Combinar conceptos factura"
    TRedodid r;
    Reserva(r, kHotel, 'O', {11600, 11600});
    TFbHandling& fb = r.GetFbHandling();
    for (uint16_t d = static_cast<uint16_t>(llegada + 1); d <= llegada + 2; ++d)
        CambiarDia(fb, d, [](FB_RECORD&, ConceptSlot(&s)[101]) { s[51] = ConceptSlot{51, 2, 1000, 0, 0}; });
    fb.KeepCopy();
    TCalcFactura doc;
    Preparar(doc, r, '2');
    doc.FACUMULAR = 1;
    doc.Calcular();
    std::vector<std::string> esperado{"Aloj. y des. en Doble", "Base I.V.A.", "I.V.A. 16%", "Total factura", "Pago en efectivo"};
    EXPECT_EQ(Textos(doc), esperado);
    ASSERT_FALSE(doc.Lineas().empty());
    EXPECT_EQ(+doc.Lineas()[0].Dias, 2);
    EXPECT_EQ(+doc.Lineas()[0].Cantidad, 1);
    EXPECT_EQ(doc.FTOTAL_BASE + doc.FTOTAL_IVA, 2 * (11600 + 2 * 1000));
}

// The discount of an individual booking's combined line is a deduction: price -(P x p div 100),
// P the per-person price (room / capacity + breakfast), amount price x units x days.
TEST_F(CalcFacturaCalcTest, ACombinedDiscountLineOfAnIndividualBookingDeductsItsShare)
{
    SetOption(12, true);  // "Combinar conceptos factura"
    TRedodid r;
    Reserva(r, kHotel, 'O', {10000});
    TFbHandling& fb = r.GetFbHandling();
    for (uint16_t d : {llegada, static_cast<uint16_t>(llegada + 1)})
        CambiarDia(fb, d, [&](FB_RECORD&, ConceptSlot(&s)[101]) {
            if (d == llegada) s[91] = ConceptSlot{91, 1, 50, 0, 0};  // one person at 50 %
            else s[51] = ConceptSlot{51, 2, 1000, 0, 0};             // the departure morning's breakfasts
        });
    fb.KeepCopy();
    TCalcFactura doc;
    Preparar(doc, r, '2');
    doc.Calcular();
    const std::string nombre = GetNombreConcepto(91).substr(0, GetNombreConcepto(91).find(' '));
    const auto textos = Textos(doc);
    ASSERT_GE(textos.size(), 2u);
    EXPECT_EQ(textos[0], "Aloj. y des. en Doble");
    EXPECT_EQ(textos[1], "Descuento " + nombre + " 50%");
    EXPECT_EQ(+doc.Lineas()[1].Cantidad, 1);
    // 10000 + 2 x 1000 for the room with its breakfasts, less 50 % of (10000 / 2 + 1000), VAT included.
    EXPECT_EQ(doc.FTOTAL_BASE + doc.FTOTAL_IVA, 12000 - 3000);
}

// A room type without capacity warns once when it is combined and counts as one person.
TEST_F(CalcFacturaCalcTest, ARoomTypeWithoutCapacityWarnsAndCountsAsOne)
{
    SetOption(12, true);  // "Combinar conceptos factura"
    HT_RECORD ht = TableRecord<HT_RECORD>("HATIPO", 1);
    ht.Capacidad = 0;
    StoreTableRecord("HATIPO", ht);
    TRedodid r;
    Reserva(r, kHotel, 'O', {11600});
    TFbHandling& fb = r.GetFbHandling();
    const auto salida = static_cast<uint16_t>(llegada + 1);
    FB_RECORD rec = fb.GetFbRecord(salida);
    rec.Conceptos[0] = ConceptSlot{51, 1, 1000, 0, 0};
    fb.PutFbRecord(salida, rec);
    fb.KeepCopy();
    TCalcFactura doc;
    Preparar(doc, r, '2');
    std::vector<std::string> avisos;
    doc.Aviso = [&avisos](const std::string& texto) { avisos.push_back(texto); };
    doc.Calcular();
    EXPECT_EQ(avisos, std::vector<std::string>{"Tipo habitación Doble definido con capacidad cero"});
    ASSERT_FALSE(doc.Lineas().empty());
    EXPECT_EQ(Textos(doc)[0], "Aloj. y des. en Doble");
    EXPECT_EQ(+doc.Lineas()[0].Cantidad, 1);
    EXPECT_EQ(doc.FTOTAL_BASE + doc.FTOTAL_IVA, 11600 + 1000);
}

// A stay discount "3 x 2": three equal nights are invoiced as two, by the older computation
// (one line, the amount times the paid nights) and by the current one (the night past the paid
// ones at 0).
TEST_F(CalcFacturaCalcTest, AStayDiscountInvoicesThePaidNightsOnly)
{
    DS_RECORD ds{};
    ds.Numero = 1;
    ds.Noches = 3;
    ds.NochesFacturadas = 2;
    ASSERT_TRUE(ds.Descripcion.SetText("3x2"));
    StoreTableRecord("DESCUENT", ds);
    struct Case {
        const char* name;
        uint16_t desde;
        std::vector<std::pair<int32_t, int32_t>> lineas;  // (units, VAT-included amount) of the room lines
    };
    const Case cases[] = {
        {"before the computation cut-off", Day(1, 3, 2004), {{1, 23200}}},
        {"after it", Day(14, 12, 2026), {{1, 23200}, {1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TRedodid r;
        Reserva(r, kHotel, 'O', {11600, 11600, 11600}, 0, false, c.desde);
        EG_RECORD h = r.GetEgRecord();
        h.Oferta = 1;
        r.SetEgRecord(h);
        TCalcFactura doc;
        Preparar(doc, r, '2');
        doc.Calcular();
        std::vector<std::pair<int32_t, int32_t>> got;
        for (const LINEA_RECORD& l : doc.Lineas())
            if (l.Concepto.Text() == "Habitación Doble 3x2" || l.Concepto.Text() == "Habitación Doble")
                got.emplace_back(+l.Cantidad, l.Importe * 116 / 100);  // printed net at 16 %
        EXPECT_EQ(got, c.lineas);
        EXPECT_EQ(doc.FTOTAL_BASE + doc.FTOTAL_IVA, 23200);
    }
}

// Which stored invoice of the booking a computation continues, by kind, series, room and agency.
TEST_F(CalcFacturaCalcTest, TheInvoiceContinuedDependsOnKindSeriesRoomAndAgency)
{
    TCalcFactura doc;
    doc.FEG_RECORD = Booking(5, llegada, static_cast<uint16_t>(llegada + 2));
    doc.FEG_RECORD.Agencia = kAgencia;
    doc.FHABITACION = 101;
    auto factura = [](char serie, int32_t loc = 5) {
        FA_RECORD f = Invoice(2600001, serie, Day(14, 12, 2026), 100, loc);
        f.Agencia = kAgencia;
        f.Habitacion = 101;
        return f;
    };
    FA_RECORD parcial = factura('T');
    parcial.Parcial = 1;
    FA_RECORD otraAgencia = factura('C');
    otraAgencia.Agencia = kHotel;
    FA_RECORD otraHabitacion = factura('C');
    otraHabitacion.Habitacion = 102;
    FA_RECORD prepago = factura('C');
    prepago.EsPrepago = 1;
    struct Case {
        const char* name;
        char tipo;
        FA_RECORD f;
        bool vale;
    };
    const Case cases[] = {
        {"credit invoice of the booking", '1', factura('T'), true},
        {"another booking's", '1', factura('T', 6), false},
        {"a partial one", '1', parcial, false},
        {"a restaurant series on a room invoice", '1', factura('R'), false},
        {"cash invoice of the agency", '2', factura('C'), true},
        {"cash invoice of another agency", '2', otraAgencia, false},
        {"room invoice of the room", '3', factura('C'), true},
        {"room invoice of another room", '4', otraHabitacion, false},
        {"room invoice never continues a credit one", '3', factura('T'), false},
        {"a prepayment for a prepayment invoice", '6', prepago, true},
        {"a prepayment for its credit note", '8', prepago, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.FTIPO = c.tipo;
        EXPECT_EQ(doc.FacturaValida(c.f), c.vale);
    }
}

// A prepayment invoice of nothing was issued with total 0; a credit note's line got its date from
// an invoice record not made yet (0) on its first issue.
TEST_F(CalcFacturaCalcTest, PrepaymentInvoicesNeedAnAmountAndTheCreditNoteIsDatedOnItsFirstIssue)
{
    TRedodid r;
    Reserva(r, kHotel, 'O', {11600});
    {
        TCalcFactura doc;
        Preparar(doc, r, '6');
        doc.Calcular();
        EXPECT_TRUE(Stored<FA_RECORD>("FANUMERO").empty());
        EXPECT_EQ(Count(Messages(), "No hay importe a facturar"), 1);
    }
    EG_RECORD h = r.GetEgRecord();
    h.Prepago = 11600;
    h.FechaPrepago = static_cast<uint16_t>(llegada - 5);
    r.SetEgRecord(h);
    ASSERT_TRUE(r.Save());
    SetOption(37, true);  // "Facturas de prepagos": off, no class would take the prepayment
    for (char tipo : {'6', '8'}) {
        SCOPED_TRACE(tipo);
        TCalcFactura doc;
        Preparar(doc, r, tipo);
        doc.Calcular();
        ASSERT_EQ(doc.GuardarResult(), 0);
        ASSERT_FALSE(doc.Lineas().empty());
        ASSERT_NE(+doc.FFA_RECORD.Numero, 0);
        const uint16_t fecha = tipo == '6' ? h.FechaPrepago : doc.FFA_RECORD.Fecha;
        EXPECT_EQ(+doc.Lineas()[0].Fecha, fecha);
        EXPECT_NE(fecha, 0);
    }
}

// "Combinar conceptos factura" only changes how the stay is shown: the same stays invoiced with
// the option off and on store the same total, VAT and breakdown by concept type. Board the rooms'
// capacity does not pair (one guest in a double, a third guest) is billed on lines of its own.
TEST_F(CalcFacturaCalcTest, CombiningConceptsKeepsTotalVatAndBreakdown)
{
    // Concept types of the accounting: rooms 1, breakfast 2, half board 3, full board 4, a
    // pass-through lunch 5.
    for (int32_t grupo : {1, 2}) {
        CO_RECORD co{};
        co.Numero = grupo;
        const int32_t tipos[][2] = {{1, 1}, {51, 2}, {54, 3}, {55, 4}, {62, 5}};
        for (std::size_t i = 0; i < std::size(tipos); ++i)
            co.Plazas[i] = CoPlaza{static_cast<uint8_t>(tipos[i][0]), tipos[i][1], {}};
        StoreTableRecord("CONTA", co);
    }
    struct Case {
        const char* name;
        char tarifa;  // 'P' priced per room, 'G' per person
        int16_t capacidad, personas;
        int pension;  // 0, 51 breakfast (next morning), 54 half board, 55 full board, 62 pass-through lunch
        int32_t habitacion, precioPension;
        int16_t ninos;  // children at 50 % (concept 91)
        int32_t total;  // two nights, VAT included
    };
    const Case cases[] = {
        {"one guest in a double, breakfast", 'P', 2, 1, 51, 10000, 1000, 0, 22000},
        {"one guest in a double, half board", 'P', 2, 1, 54, 10000, 3000, 0, 26000},
        {"two guests in a double, breakfast", 'P', 2, 2, 51, 10000, 1000, 0, 24000},
        {"three guests in a double, full board", 'P', 2, 3, 55, 10000, 5000, 0, 50000},
        {"two guests in a triple, full board", 'P', 3, 2, 55, 10000, 5000, 0, 40000},
        {"a single room, no board", 'P', 1, 1, 0, 8500, 0, 0, 17000},
        {"two guests in a double, a pass-through lunch", 'P', 2, 2, 62, 10000, 1500, 0, 26000},
        {"a double with a child at 50 %, breakfast", 'P', 2, 2, 51, 10000, 1000, 1, 18000},
        {"a group of three, breakfast", 'G', 2, 3, 51, 4000, 1000, 0, 30000},
        {"a group of four with a child at 50 %, half board", 'G', 2, 4, 54, 4000, 3000, 1, 49000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HT_RECORD ht = TableRecord<HT_RECORD>("HATIPO", 1);
        ht.Capacidad = c.capacidad;
        StoreTableRecord("HATIPO", ht);
        FA_RECORD facturas[2]{};
        for (bool combinar : {false, true}) {
            SetOption(12, combinar);  // "Combinar conceptos factura"
            TRedodid r;
            ReservaSinFacturacion(r, c.tarifa, static_cast<uint16_t>(llegada + 2));
            TFbHandling& fb = r.GetFbHandling();
            for (int i = 0; i <= 2; ++i)
                CambiarDia(fb, static_cast<uint16_t>(llegada + i), [&](FB_RECORD& rec, ConceptSlot(&s)[101]) {
                    rec.IvaIncluido = 1;
                    rec.Personas = c.personas;
                    const bool noche = i < 2;
                    const int16_t habitaciones = c.tarifa == 'P' ? 1 : c.personas;  // a group counts persons
                    if (noche) s[1] = ConceptSlot{1, habitaciones, c.habitacion, 0, 0};
                    if (c.pension == 51 ? i > 0 : (c.pension != 0 && noche))
                        s[c.pension] = ConceptSlot{static_cast<uint8_t>(c.pension), c.personas, c.precioPension, 0, 0};
                    if (c.ninos != 0) s[91] = ConceptSlot{91, c.ninos, 50, 0, 0};
                });
            fb.KeepCopy();
            TCalcFactura doc;
            Preparar(doc, r, '2');
            doc.FACUMULAR = 1;
            doc.Calcular();
            ASSERT_EQ(doc.GuardarResult(), 0);
            ASSERT_NE(+doc.FFA_RECORD.Numero, 0);
            for (const FA_RECORD& f : Stored<FA_RECORD>("FANUMERO"))
                if (f.Numero == doc.FFA_RECORD.Numero) facturas[combinar ? 1 : 0] = f;
        }
        const FA_RECORD &sin = facturas[0], &con = facturas[1];
        EXPECT_EQ(+sin.Total, c.total);
        EXPECT_EQ(+con.Total, c.total);
        for (int k = 0; k < 5; ++k) EXPECT_EQ(+con.Base[k], +sin.Base[k]) << "class " << k;
        for (int k = 0; k < 4; ++k) EXPECT_EQ(+con.Cuota[k], +sin.Cuota[k]) << "class " << k + 1;
        for (int k = 0; k < 20; ++k) {
            EXPECT_EQ(+con.Tipos[k].Tipo, +sin.Tipos[k].Tipo) << "entry " << k;
            EXPECT_EQ(+con.Tipos[k].Neto, +sin.Tipos[k].Neto) << "entry " << k;
        }
        EXPECT_NE(+sin.Tipos[c.pension != 0 ? 1 : 0].Tipo, 0);  // the board has a type of its own
    }
}

// An invoice whose amounts leave the 32 bits of its record (a line, the VAT base, the total) is
// refused before anything is shown, printed or stored; one just inside is stored whole.
TEST_F(CalcFacturaCalcTest, AnInvoiceWhoseAmountsDoNotFitIsRefusedAndStoresNothing)
{
    SetOption(48, true);  // "Facturas en caja"
    struct Caso {
        const char* nombre;
        std::vector<int32_t> precios;
        int32_t extra;
        bool cabe;
    };
    const Caso casos[] = {
        {"dos noches y un extra, dentro", {1000000000, 1000000000}, 100000000, true},
        {"tres noches, el total fuera", {1000000000, 1000000000, 1000000000}, 0, false},
        {"dos noches y un extra que saca el total", {1000000000, 1000000000}, 200000000, false},
        {"una línea de un día fuera", {2147483647}, 1, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        TRedodid r;
        Reserva(r, kHotel, 'O', c.precios);
        if (c.extra != 0) Extra(r.GetLocalizador(), llegada, c.extra, 'C');
        auto impreso = std::make_shared<Impreso>();
        TCalcFactura doc;
        Preparar(doc, r, '2', impreso);
        std::vector<std::string> avisos;
        doc.Aviso = [&avisos](const std::string& texto) { avisos.push_back(texto); };
        const auto antes = Stored<FA_RECORD>("FANUMERO").size();
        const auto cajaAntes = Stored<LC_RECORD>("LCFACT").size();
        doc.Calcular();
        const auto facturas = Stored<FA_RECORD>("FANUMERO");
        if (c.cabe) {
            EXPECT_TRUE(avisos.empty());
            EXPECT_EQ(doc.GuardarResult(), 0);
            ASSERT_EQ(facturas.size(), antes + 1);
            int64_t esperado = c.extra;
            for (const int32_t p : c.precios) esperado += p;
            EXPECT_EQ(+facturas.back().Total, esperado);
        } else {
            EXPECT_EQ(avisos, std::vector<std::string>{kTextoImporteNoCabe});
            EXPECT_EQ(doc.GuardarResult(), kImporteNoCabe);
            EXPECT_EQ(facturas.size(), antes);
            EXPECT_EQ(Stored<LC_RECORD>("LCFACT").size(), cajaAntes);
            EXPECT_EQ(impreso->Documentos, 0) << "nada impreso";
            for (const FX_RECORD& x : Stored<FX_RECORD>("FXREFE"))
                if (x.FX_LOCALIZADOR == r.GetLocalizador()) { EXPECT_EQ(+x.FX_FACTURA, 0); }
        }
    }
}

// An invoice asked for with nothing to invoice says so instead of closing without a word.
TEST_F(CalcFacturaCalcTest, AnInvoiceWithNoLineToIssueSaysSoAndStoresNothing)
{
    TRedodid r;
    Reserva(r, kHotel, 'O', {11600});
    TCalcFactura doc;
    Preparar(doc, r, '4');  // the extras' invoice of a booking without extras
    std::vector<std::string> avisos;
    doc.Aviso = [&avisos](const std::string& texto) { avisos.push_back(texto); };
    doc.Calcular();
    EXPECT_EQ(avisos, std::vector<std::string>{"No hay importe a facturar"});
    EXPECT_TRUE(Stored<FA_RECORD>("FANUMERO").empty());
}

// A pro forma is never numbered, and its store step took that for a document without a line: every
// pro forma printed ended with "No hay importe a facturar". Only a document with no line says it.
TEST_F(CalcFacturaCalcTest, AProFormaWithLinesPrintsWithoutAWarningAndOneWithoutLinesSaysSo)
{
    TRedodid r;
    Reserva(r, kHotel, 'O', {11600, 11600});
    Extra(r.GetLocalizador(), llegada, 2320, 'C');
    {
        TCalcFactura doc;
        Preparar(doc, r, '0');
        doc.Calcular();
        EXPECT_EQ(Importe(doc, "Total Pro Forma"), 23200 + 2320);
        EXPECT_TRUE(Messages().empty()) << ::testing::PrintToString(Messages());
    }
    TRedodid vacia;
    ReservaSinFacturacion(vacia, 'P', static_cast<uint16_t>(llegada + 1));
    vacia.GetFbHandling().KeepCopy();
    TCalcFactura doc;
    Preparar(doc, vacia, '0');
    doc.Calcular();
    EXPECT_TRUE(doc.Lineas().empty());
    EXPECT_EQ(Messages(), std::vector<std::string>{"No hay importe a facturar"});
}

// The reprint and the credit run compute a stored invoice again from the stored billing days; a
// night without its day was left out, and the invoice was stored again smaller without a word.
TEST_F(CalcFacturaCalcTest, AReissueWhoseBillingDaysAreGoneStoresNothingAndSaysWhy)
{
    TRedodid r;
    Reserva(r, kHotel, 'O', {11600, 11600});
    ASSERT_EQ(r.SaveFbRecords(), 0);
    int32_t numero = 0;
    {
        TCalcFactura doc;
        Preparar(doc, r, '2');
        doc.Calcular();
        ASSERT_EQ(doc.GuardarResult(), 0);
        numero = doc.FFA_RECORD.Numero;
    }
    const auto reimprimir = [&] {
        TRedodid cargada;  // as the invoice window loads it
        EXPECT_EQ(cargada.LoadByLocalizador(r.GetLocalizador()), 0);
        cargada.SetFaRecord(Stored<FA_RECORD>("FANUMERO").at(0));
        auto doc = std::make_unique<TCalcFactura>();
        Preparar(*doc, cargada, '2');
        doc->FNUMERO = numero;
        doc->Calcular();
        return doc;
    };
    {
        const auto doc = reimprimir();  // with every day: stored again, the same total
        ASSERT_EQ(doc->GuardarResult(), 0);
        EXPECT_EQ(+Stored<FA_RECORD>("FANUMERO").at(0).Total, 23200);
    }
    {
        OwnCursor fb("FBREFE");  // the second night's day gone
        fb->Clear();
        fb->Rec<FB_RECORD>().Localizador = r.GetLocalizador();
        fb->Rec<FB_RECORD>().Fecha = static_cast<uint16_t>(llegada + 1);
        ASSERT_TRUE(fb->Find());
        ASSERT_TRUE(fb->Delete());
    }
    const FA_RECORD antes = Stored<FA_RECORD>("FANUMERO").at(0);
    std::vector<FH_RECORD> historia;
    ASSERT_EQ(ReadInvoiceHistory(numero, 'C', historia), 0);
    const std::size_t enHistoria = historia.size();
    ClearMessages();
    const auto doc = reimprimir();
    EXPECT_EQ(doc->GuardarResult(), kFaltaFacturacion);
    const FA_RECORD despues = Stored<FA_RECORD>("FANUMERO").at(0);
    EXPECT_EQ(std::memcmp(&despues, &antes, sizeof antes), 0);
    ASSERT_EQ(ReadInvoiceHistory(numero, 'C', historia), 0);
    EXPECT_EQ(historia.size(), enHistoria);
    ASSERT_EQ(Messages().size(), 1u) << ::testing::PrintToString(Messages());
    EXPECT_THAT(Messages().front(), ::testing::HasSubstr("Falta la facturación del día " + ShowDate(llegada + 1)));
    EXPECT_THAT(Messages().front(), ::testing::HasSubstr("queda como estaba"));
}

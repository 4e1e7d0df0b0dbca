// The invoices per intermediary, company or client: the sections chosen and their order, the
// columns of companies and clients, the voucher or agency locator, the room nights of a stay and
// the subtotals.
#include "frontoffice/listings/engine/csfactlist.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/records/central.h"
#include "frontoffice/client/records/empresa.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/listings/engine/tests/listingtest.h"

using testing::AllOf;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::MatchesRegex;
using testing::Not;

namespace {

// Prints invoices grouped by intermediary, company or client and checks the lines. SetUp stores
// the grouping records and the bookings before the invoices, which refer to both by number; the
// locator and the room nights expected on a line come from the booking, the amounts from the
// invoice. Listado builds and runs a fresh listing for 1 to 14 December on each call, and
// Secciones picks the section titles out of its lines. Both tests read the same few invoices, so a
// changed base, day or payer can alter the expectations of both.
class TCsFactListTest : public ListingTest {
protected:
    // Intermediaries 3 "Zeta Central", 4 "Alfa Central" and 5 "Media" (an invoice after the
    // period only). Booking 101: three nights with two rooms of type 1 and one of type 2, agency
    // locator "LOC-1"; booking 102: one night, one room, voucher "V-2".
    void SetUp() override
    {
        ListingTest::SetUp();
        AddAgencia(5, "Alfa Viajes");
        Central(3, "Zeta Central");
        Central(4, "Alfa Central");
        Central(5, "Media");
        Estancia(101, Day(1, 12, 2026), 3, "LOC-1", "V-1", {{1, 2}, {2, 1}});
        Estancia(102, Day(5, 12, 2026), 1, "", "V-2", {{1, 1}});
        EM_RECORD em{};
        em.Estado = ' ';
        em.Numero = 7;
        ASSERT_TRUE(em.Nombre.SetText("Empresa Siete"));
        ASSERT_NE(AddEmpresa(em), 0);
        em.Numero = 8;
        ASSERT_TRUE(em.Nombre.SetText("Empresa Ocho"));
        ASSERT_NE(AddEmpresa(em), 0);
        ASSERT_NE(Add(Client(9, "Nueve", "Ana")), 0);
        ASSERT_NE(Add(Client(10, "Diez", "Eva")), 0);
        //        n  interm. booking day base  pending holder
        CsFactura(1, 4, 101, 5, 10000, 500, 'E', 7);
        // Booking 102 has no agency locator, so the invoices that point to it show the voucher
        // V-2.
        CsFactura(2, 4, 102, 6, 2000, 0, 'E', 8);
        CsFactura(3, 3, 102, 6, 5000, 0, 'C', 9);
        CsFactura(4, 3, 102, 7, -5000, 0, 'C', 9);  // the group's bases add up to 0
        CsFactura(5, 5, 102, 20, 7000, 0, 'E', 7);  // after the period
    }
    // Returns 1 or 0 so that callers can check it with ASSERT_NE, as they do with Add; the ASSERT
    // macros themselves only work in functions returning void.
    static int32_t AddEmpresa(const EM_RECORD& em)
    {
        TDbIndex& ix = DbCatalog().Index("EMNUMERO");
        ix.Clear();
        ix.Rec<EM_RECORD>() = em;
        return ix.Add() ? 1 : 0;
    }
    void Central(int32_t numero, const char* nombre)
    {
        CS_RECORD cs{};
        cs.Numero = numero;
        ASSERT_TRUE(cs.Nombre.SetText(nombre));
        StoreTableRecord("CENTRAL", cs);
    }
    // Stores the booking header and then one room-day record per date from arrival to departure,
    // both included.
    static void Estancia(int32_t localizador, uint16_t llegada, int noches, const char* locAgencia, const char* bono,
                         std::initializer_list<std::pair<uint8_t, int16_t>> habitaciones)
    {
        EG_RECORD eg = Booking(localizador, llegada, static_cast<uint16_t>(llegada + noches));
        ASSERT_TRUE(eg.LocalizadorAgencia.SetText(locAgencia));
        ASSERT_TRUE(eg.Bono.SetText(bono));
        ASSERT_NE(Add(eg), 0);
        TDbIndex& ix = DbCatalog().Index("EDREFE");
        for (int n = 0; n <= noches; ++n) {
            ix.Clear();
            ED_RECORD& ed = ix.Rec<ED_RECORD>();
            ed.Estado = ' ';
            ed.Localizador = localizador;
            ed.Fecha = static_cast<uint16_t>(llegada + n);
            ed.Personas = 2;
            int i = 0;
            // The departure day gets a record without rooms, so it must add nothing to the nights.
            // Booking 101 has records for 1 to 4 December, and only the first three hold its 2 + 1
            // rooms.
            if (n < noches)
                for (const auto& [tipo, cantidad] : habitaciones) ed.Conceptos[i++] = ConceptSlot{tipo, cantidad, 0, 0, 0};
            ASSERT_TRUE(ix.Add());
        }
    }
    // The tax is a tenth of the base and the total is the sum of both: a base of 10000 gives 1000
    // and 11000, listed as 100,00, 10,00 and 110,00. The payer number is read together with tipo,
    // 'E' for a company and 'C' for a client.
    static void CsFactura(int n, int32_t intermediario, int32_t localizador, int day, int32_t base, int32_t pendiente, char tipo,
                          int32_t pagador)
    {
        FA_RECORD fa = Invoice(2600000 + n, 'T', Day(day, 12, 2026), base + base / 10, localizador);
        fa.Agencia = 5;
        fa.Intermediario = intermediario;
        // Base and tax sit in different slots of their arrays, neither of them the first, and the
        // listing is still expected to show both amounts.
        fa.Base[2] = base;
        fa.Cuota[1] = base / 10;
        fa.Pendiente = pendiente;
        fa.TipoPagador = tipo;
        fa.Pagador = pagador;
        ASSERT_NE(Add(fa), 0);
    }
    // The callback runs last, so it can override what is set here, as the client case does with
    // NochesHab. Without one, the empty std::function tests false and is skipped.
    std::vector<std::string> Listado(int32_t emisor, int32_t orden, std::function<void(TCsFactList&)> more = {})
    {
        TCsFactList l;
        l.Emisor = emisor;
        l.Orden = orden;
        l.NochesHab = 1;
        l.DesdeFecha = Day(1, 12, 2026);
        l.HastaFecha = Day(14, 12, 2026);
        l.SetListing(kListadoFacturasIntermediario);
        if (more) more(l);
        return RunPrinted(l, 200);
    }
    // Matches only at the start of a line and with exact case, so the heading "Facturas por
    // intermediario" is not taken for a section.
    static std::vector<std::string> Secciones(const std::vector<std::string>& lines, const std::string& prefix)
    {
        std::vector<std::string> out;
        for (const std::string& l : lines)
            if (l.starts_with(prefix)) out.push_back(l);
        return out;
    }
};

}  // namespace

TEST_F(TCsFactListTest, IntermediariesInTheirOrderWithTheirInvoicesNightsAndSubtotals)
{
    const std::vector<std::string> porNumero = Listado(0, 0);
    EXPECT_THAT(porNumero, Contains("Facturas por intermediario desde 01-12-26 hasta 14-12-26"));
    // "Media" has no invoice in the period: no section.
    EXPECT_THAT(Secciones(porNumero, "Intermediario"), ElementsAre(HasSubstr("3 Zeta Central"), HasSubstr("4 Alfa Central")));
    // By name Alfa (4) comes before Zeta (3), the reverse of the order by number, so the two
    // orders cannot be confused.
    EXPECT_THAT(Secciones(Listado(0, 1), "Intermediario"), ElementsAre(HasSubstr("4 Alfa Central"), HasSubstr("3 Zeta Central")));
    const std::vector<std::string> uno = Listado(0, 0, [](TCsFactList& l) { l.Intermediario = 4; });
    EXPECT_THAT(Secciones(uno, "Intermediario"), ElementsAre("Intermediario 4 Alfa Central"));
    // Three nights of two rooms and one: 9; the agency locator rather than the voucher.
    EXPECT_THAT(uno, Contains(MatchesRegex("2600001T +05-12-2026 +5 Alfa Viajes +LOC-1 +100,00 +10,00 +110,00 +5,00 +9")));
    EXPECT_THAT(uno, Contains(MatchesRegex("2600002T +06-12-2026 +5 Alfa Viajes +V-2 +20,00 +2,00 +22,00 +0,00 +1")));
    // The subtotal is the last line, with no grand total after it: 100,00 + 20,00 = 120,00 of
    // base, 10,00 + 2,00 of tax, 5,00 pending and 9 + 1 = 10 nights.
    EXPECT_THAT(uno.back(), MatchesRegex(" +120,00 +12,00 +132,00 +5,00 +10"));
    // The group of intermediary 3 adds up to 0: its lines without a subtotal.
    const std::vector<std::string> tres = Listado(0, 0, [](TCsFactList& l) { l.Intermediario = 3; });
    // 50,00 and -50,00 cancel out, so the last printed line is the second invoice itself.
    EXPECT_THAT(tres.back(), HasSubstr("2600004T"));
}

TEST_F(TCsFactListTest, CompaniesAndClientsWithoutTheAgencyColumnsOnlyTheChosenOne)
{
    const std::vector<std::string> todas = Listado(1, 0);
    EXPECT_THAT(todas, Contains("Facturas por empresa desde 01-12-26 hasta 14-12-26"));
    // One single line must meet all four conditions, which makes it the column title line; the
    // missing words show that the agency and pending columns are gone.
    EXPECT_THAT(todas,
                Contains(AllOf(HasSubstr("Factura"), HasSubstr("Base"), Not(HasSubstr("Agencia")), Not(HasSubstr("Pendiente")))));
    EXPECT_THAT(Secciones(todas, "Empresa"),
                ElementsAre(HasSubstr("Empresa 7 Empresa Siete"), HasSubstr("Empresa 8 Empresa Ocho")));
    // The regex has to match the whole line, so an agency or a pending amount between these
    // figures would fail it.
    EXPECT_THAT(todas, Contains(MatchesRegex("2600001T +05-12-2026 +LOC-1 +100,00 +10,00 +110,00 +9")));
    const std::vector<std::string> una = Listado(1, 1, [](TCsFactList& l) { l.Empresa = 8; });
    EXPECT_THAT(Secciones(una, "Empresa"), ElementsAre(HasSubstr("Empresa 8 Empresa Ocho")));
    const std::vector<std::string> cliente = Listado(2, 0, [](TCsFactList& l) {
        l.Cliente = 9;
        // With the nights switched off, the line expected below ends at the total.
        l.NochesHab = 0;
    });
    EXPECT_THAT(cliente, Contains("Facturas por cliente desde 01-12-26 hasta 14-12-26"));
    EXPECT_THAT(Secciones(cliente, "Cliente"), ElementsAre(HasSubstr("Cliente 9 Nueve")));
    EXPECT_THAT(cliente, Contains(MatchesRegex("2600003T +06-12-2026 +V-2 +50,00 +5,00 +55,00")));
}

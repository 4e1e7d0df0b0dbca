// The repair tasks on the audit fixture: tax identifiers cleaned and copied, orphan and incomplete
// extras, price details and periods, and the invoices' links and deduction split.
#include "frontoffice/audit/repairtasks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frontoffice/audit/tests/audittest.h"
#include "frontoffice/audit/tests/countingprogress.h"
#include "frontoffice/client/invoicehistory.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/empresa.h"
#include "frontoffice/client/records/extras.h"
#include "frontoffice/client/records/fahist.h"
#include "frontoffice/client/records/pagos.h"
#include "frontoffice/client/records/prdetall.h"
#include "frontoffice/client/records/precios.h"
#include "frontoffice/client/records/talones.h"
#include "frontoffice/client/records/tiva.h"

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

TEST(LimpiarCifRule, CapitalsAndDigitsOnly)
{
    EXPECT_EQ(LimpiarCif("12.345.678-z"), "12345678Z");
    EXPECT_EQ(LimpiarCif("B12345678"), "B12345678");
    EXPECT_EQ(LimpiarCif(" .-/"), "");
    EXPECT_EQ(LimpiarCif("x-1234567.l"), "X1234567L");
}

class RepairTasksTest : public AuditTest {
protected:
    static FA_RECORD Factura(int32_t numero, char serie = 'C')
    {
        OwnCursor fa("FANUMERO");
        fa->Clear();
        fa->Rec<FA_RECORD>().Numero = numero;
        fa->Rec<FA_RECORD>().Serie = serie;
        return fa->Find() ? fa->Rec<FA_RECORD>() : FA_RECORD{};
    }
    static std::vector<FH_RECORD> History(int32_t numero, char serie = 'C')
    {
        std::vector<FH_RECORD> out;
        EXPECT_EQ(ReadInvoiceHistory(numero, serie, out), 0);
        return out;
    }
    // A booking header of its own with the client, company and intermediary given.
    static void Header(int32_t loc, int32_t cliente, int32_t empresa, const char* documento = "", char formaPago = 'O',
                       int32_t intermediario = 0)
    {
        EG_RECORD eg = Booking(loc, Day(1, 12, 2026));
        eg.Cliente = cliente;
        eg.Empresa = empresa;
        eg.FormaPago = formaPago;
        eg.Intermediario = intermediario;
        ASSERT_TRUE(eg.Documento.SetRaw(documento));
        ASSERT_NE(Add(eg), 0);
    }
    void AgenciaConTabla(int16_t numero, const char* cif, uint8_t alHuesped = 0)
    {
        ASSERT_NE(Add(Agency(numero, "Viajes Ibéricos", cif)), 0);
        AT_RECORD at{};
        at.Numero = numero;
        at.PrecioModo = alHuesped;
        ASSERT_TRUE(at.Cif.SetRaw(cif));
        StoreTableRecord("AGTABLA", at);
    }
    static void Talon(int16_t agencia, int16_t numero, const char* cif)
    {
        TA_RECORD ta{};
        ta.Estado = ' ';
        ta.Agencia = agencia;
        ta.Fecha = Day(1, 12, 2026);
        ta.Numero = numero;
        ASSERT_TRUE(ta.Cif.SetRaw(cif));
        AddThrough("TAAGFE", ta);
    }
    static std::string CifTalon(int16_t agencia, int16_t numero)
    {
        OwnCursor ta("TAAGFE");
        ta->Clear();
        ta->Rec<TA_RECORD>().Agencia = agencia;
        ta->Rec<TA_RECORD>().Fecha = Day(1, 12, 2026);
        ta->Rec<TA_RECORD>().Numero = numero;
        return ta->Find() ? ta->Rec<TA_RECORD>().Cif.Raw() : "?";
    }
    static void Extra(int32_t loc, uint16_t fecha, int32_t importe, int16_t cantidad, int32_t precio)
    {
        FX_RECORD fx{};
        fx.Estado = ' ';
        fx.FX_LOCALIZADOR = loc;
        fx.FX_FECHA = fecha;
        fx.FX_IMPORTE = importe;
        fx.FX_CANTIDAD = cantidad;
        fx.FX_PRECIO = precio;
        AddThrough("FXREFE", fx);
    }
    static std::vector<FX_RECORD> Extras()
    {
        std::vector<FX_RECORD> out;
        OwnCursor fx("FXREFE");
        for (bool ok = fx->First(); ok; ok = fx->Next()) out.push_back(fx->Rec<FX_RECORD>());
        return out;
    }
    static void Periodo(char tipo, int16_t numero, uint16_t desde, uint16_t hasta)
    {
        PrRecord pr{};
        pr.Estado = ' ';
        pr.Tipo = tipo;
        pr.Numero = numero;
        pr.Desde = desde;
        pr.Hasta = hasta;
        AddThrough("PRAGFE", pr);
    }
    static void Detalle(char tipo, int16_t numero, uint16_t hasta)
    {
        PdRecord pd{};
        pd.Estado = ' ';
        pd.Tipo = tipo;
        pd.Numero = numero;
        pd.Hasta = hasta;
        AddThrough("PDAGFE", pd);
    }
};

// Identifiers cleaned in every file that holds them (an agency's AGTABLA entry with it), collections
// of an agency take its identifier, and each invoice its holder's; a holder whose client or header
// is gone keeps the invoice's. Every rewritten invoice has its previous record in the history; a
// second run writes nothing.
TEST_F(RepairTasksTest, CifsAreCleanedAndCopiedToCollectionsAndInvoices)
{
    AgenciaConTabla(2, "12.345.678-z");
    AgenciaConTabla(3, "B12345678");
    AgenciaConTabla(6, "A-6", 1);  // invoices its stays to the guest
    AT_RECORD sola{};
    sola.Numero = 4;
    ASSERT_TRUE(sola.Cif.SetRaw("q-4"));
    StoreTableRecord("AGTABLA", sola);
    ASSERT_NE(Add(Client(10, "Núñez", "José", "x-1234567.l")), 0);
    EM_RECORD em{};
    em.Estado = ' ';
    em.Numero = 5;
    ASSERT_TRUE(em.Cif.SetRaw("b-99"));
    AddThrough("EMNUMERO", em);
    Header(100, 0, 0, "12.345.678-z");
    Header(101, 10, 0);
    Header(102, 0, 5);
    Header(103, 77, 0);
    Talon(2, 1, "VIEJO");
    Talon(2, 2, "12345678Z");
    Talon(3, 3, "");
    Talon(0, 4, "zz-0");
    struct Case {
        int32_t numero;
        char titular;
        int16_t agencia;
        int32_t loc;
        const char* cif;
    };
    const Case kCases[] = {
        {1, 'A', 2, 0, "12345678Z"},   {2, 'A', 6, 0, ""},      {3, 'C', 2, 100, "12345678Z"},
        {4, 'C', 2, 101, "X1234567L"}, {5, 'E', 2, 102, "B99"}, {6, 'C', 2, 103, "K1"},
        {7, 'X', 2, 100, ""},          {8, 'C', 2, 999, "K2"},  {9, 'A', 3, 0, "B12345678"},
    };
    for (const Case& c : kCases) {
        FA_RECORD fa = Invoice(c.numero, 'C', kOld, 1000, c.loc);
        fa.TipoPagador = c.titular;
        fa.Agencia = c.agencia;
        ASSERT_TRUE(fa.Cif.SetRaw(c.numero == 6 ? "K1" : c.numero == 8 ? "K2" : c.numero == 9 ? "B12345678" : "OLD"));
        ASSERT_NE(Add(fa), 0);
    }
    CountingProgress progress;
    SyncCatalog().WaitForNotices();  // the task reads the table entries stored above
    ASSERT_EQ(AdjudicarCifs(progress), 0);
    SyncCatalog().WaitForNotices();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.numero);
        const FA_RECORD fa = Factura(c.numero);
        EXPECT_EQ(fa.Cif.Raw(), c.cif);
        const std::vector<FH_RECORD> history = History(c.numero);
        if (std::string(c.cif) == "K1" || std::string(c.cif) == "K2" || c.numero == 9) {
            EXPECT_TRUE(history.empty());
        } else {
            ASSERT_EQ(history.size(), 1u);
            EXPECT_EQ(history[0].Factura.Cif.Raw(), "OLD");
        }
    }
    OwnCursor ag("AGNUMERO");
    ag->Clear();
    ag->Rec<AG_RECORD>().Numero = 2;
    ASSERT_TRUE(ag->Find());
    EXPECT_EQ(ag->Rec<AG_RECORD>().Cif.Raw(), "12345678Z");
    EXPECT_EQ(TableRecord<AT_RECORD>("AGTABLA", 2).Cif.Raw(), "12345678Z");
    EXPECT_EQ(TableRecord<AT_RECORD>("AGTABLA", 4).Cif.Raw(), "Q4");
    OwnCursor cl("CLNUMERO");
    cl->Clear();
    cl->Rec<CL_RECORD>().Numero = 10;
    ASSERT_TRUE(cl->Find());
    EXPECT_EQ(cl->Rec<CL_RECORD>().Documento.Raw(), "X1234567L");
    OwnCursor eg("EGRE");
    eg->Clear();
    eg->Rec<EG_RECORD>().Localizador = 100;
    ASSERT_TRUE(eg->Find());
    EXPECT_EQ(eg->Rec<EG_RECORD>().Documento.Raw(), "12345678Z");
    EXPECT_EQ(CifTalon(2, 1), "12345678Z");
    EXPECT_EQ(CifTalon(2, 2), "12345678Z");
    EXPECT_EQ(CifTalon(3, 3), "B12345678");
    EXPECT_EQ(CifTalon(0, 4), "zz-0");
    EXPECT_TRUE(SyncCatalog().Table("AGTABLA").Synchronized());

    FailNthWrite(1000);
    ASSERT_EQ(AdjudicarCifs(progress), 0);
    EXPECT_EQ(WritesSinceFailNthWrite(), 0);
    FailNthWrite(0);
}

// A failed invoice write keeps that invoice and its history as they were and stops the task.
TEST_F(RepairTasksTest, CifsFailedInvoiceWriteLeavesItWhole)
{
    AgenciaConTabla(2, "B1");
    for (int32_t n = 1; n <= 2; ++n) {
        FA_RECORD fa = Invoice(n, 'C', kOld, 1000);
        fa.TipoPagador = 'A';
        fa.Agencia = 2;
        ASSERT_NE(Add(fa), 0);
    }
    // Whatever write fails, each invoice is all new (identifier and history entry) or all old.
    for (int n = 1; n < 50; ++n) {
        SCOPED_TRACE(n);
        FailNthWrite(n);
        CountingProgress progress;
        const int rc = AdjudicarCifs(progress);
        FailNthWrite(0);
        for (int32_t numero = 1; numero <= 2; ++numero) {
            const bool nuevo = Factura(numero).Cif.Raw() == "B1";
            EXPECT_EQ(History(numero).size(), nuevo ? 1u : 0u) << numero;
        }
        if (rc == 0) break;
        EXPECT_FALSE(Factura(1).Cif.Raw().empty() && !Factura(2).Cif.Raw().empty()) << "went on after a failure";
    }
    EXPECT_EQ(Factura(2).Cif.Raw(), "B1");
}

// Extras of a gone booking go (consecutive ones too); an amount without price becomes quantity 1 at
// that price; one with quantity and price stays even when its amount disagrees.
TEST_F(RepairTasksTest, ExtrasOfGoneBookingsDeletedAndPricesCompleted)
{
    Extra(0, kOld, 0, 0, 0);
    Extra(kSalida, kOld, 500, 0, 0);
    Extra(kSalida, kNew, 999, 2, 100);
    Extra(77, kOld, 0, 0, 0);
    Extra(77, kNew, 300, 1, 300);
    Extra(78, kOld, 400, 0, 0);
    Extra(kEstancia, kOld, 0, 0, 0);
    CountingProgress progress;
    ASSERT_EQ(ReconstruirExtras(progress), 0);
    EXPECT_EQ(progress.total_, 7);
    EXPECT_EQ(progress.steps_, 7);
    const std::vector<FX_RECORD> left = Extras();
    ASSERT_EQ(left.size(), 3u);
    EXPECT_EQ(+left[0].FX_LOCALIZADOR, kSalida);
    EXPECT_EQ(+left[0].FX_CANTIDAD, 1);
    EXPECT_EQ(+left[0].FX_PRECIO, 500);
    EXPECT_EQ(+left[1].FX_CANTIDAD, 2);
    EXPECT_EQ(+left[1].FX_PRECIO, 100);
    EXPECT_EQ(+left[1].FX_IMPORTE, 999);
    EXPECT_EQ(+left[2].FX_LOCALIZADOR, kEstancia);
}

// A detail whose kind, number and date match no period's end goes, even when a period of that
// number covers the date; each number's periods then follow each other day after day.
TEST_F(RepairTasksTest, PriceDetailsWithoutPeriodGoAndPeriodsAreChained)
{
    Periodo('A', 2, Day(1, 1, 2027), Day(31, 1, 2027));
    Periodo('A', 2, Day(5, 2, 2027), Day(28, 2, 2027));   // a gap
    Periodo('A', 2, Day(20, 2, 2027), Day(31, 3, 2027));  // overlaps
    Periodo('T', 2, Day(1, 1, 2027), Day(30, 4, 2027));   // same number, other kind: chained too
    Periodo('T', 3, Day(10, 1, 2027), Day(20, 1, 2027));  // a new group keeps its start
    Detalle('A', 2, Day(31, 1, 2027));
    Detalle('A', 2, Day(15, 1, 2027));
    Detalle('A', 2, Day(16, 1, 2027));
    Detalle('A', 9, Day(31, 1, 2027));
    Detalle('T', 2, Day(30, 4, 2027));
    CountingProgress progress;
    ASSERT_EQ(ComprobarPrecios(progress), 0);
    EXPECT_EQ(progress.total_, 10);
    std::vector<std::pair<char, uint16_t>> details;
    OwnCursor pd("PDAGFE");
    for (bool ok = pd->First(); ok; ok = pd->Next()) details.emplace_back(+pd->Rec<PdRecord>().Tipo, +pd->Rec<PdRecord>().Hasta);
    EXPECT_EQ(details, (std::vector<std::pair<char, uint16_t>>{{'A', Day(31, 1, 2027)}, {'T', Day(30, 4, 2027)}}));
    std::vector<uint16_t> starts;
    OwnCursor pr("PRAGFE");
    for (bool ok = pr->First(); ok; ok = pr->Next()) starts.push_back(+pr->Rec<PrRecord>().Desde);
    EXPECT_EQ(starts,
              (std::vector<uint16_t>{Day(1, 1, 2027), Day(1, 2, 2027), Day(1, 3, 2027), Day(1, 4, 2027), Day(10, 1, 2027)}));
}

TEST(RepartirDeduccionRule, SplitByTheCommissionRate)
{
    struct Case {
        int32_t d;
        double tipo;
        int32_t base, iva;
    };
    constexpr Case kCases[] = {{116, 16, 100, 16}, {121, 21, 100, 21}, {-116, 16, -100, -16},
                               {100, 16, 86, 14},  {116, 0, 116, 0},   {0, 21, 0, 0}};
    for (const Case& c : kCases) {
        const TSplit s = RepartirDeduccion(c.d, c.tipo);
        EXPECT_EQ(s.base, c.base) << c.d << " " << c.tipo;
        EXPECT_EQ(s.iva, c.iva) << c.d << " " << c.tipo;
    }
}

// Rooms gone from HABDEF become 0, the intermediary follows the booking and the series, the
// company "Multiples sociedades", and a deduction that does not add up is split by the commission
// class's rate at the invoice date (none for an EU agency), with its log line; a balanced invoice is
// neither changed nor logged; a credit invoice dated after its first payment is logged.
TEST_F(RepairTasksTest, InvoicesGetTheirLinksAndDeductionSplit)
{
    constexpr int kMultiplesSociedades = 81;
    GD_RECORD gd = TableRecord<GD_RECORD>("GENDAT", 1);
    gd.ClaseIvaComision = 1;
    StoreTableRecord("GENDAT", gd);
    TV_RECORD tv{};
    tv.Numero = 1;
    tv.UltimoDia = Day(31, 12, 2025);
    tv.Porcentaje[0] = 16;
    StoreTableRecord("TIVA", tv);
    tv.Numero = 2;
    tv.UltimoDia = 65535;
    tv.Porcentaje[0] = 21;
    StoreTableRecord("TIVA", tv);
    ASSERT_NE(Add(Agency(2)), 0);
    AG_RECORD eu = Agency(3);
    eu.Comunitaria = 1;
    ASSERT_NE(Add(eu), 0);
    Header(200, 0, 0, "", 'O', 7);
    Header(201, 0, 0, "", 'R', 7);
    const uint16_t d2025 = Day(10, 6, 2025);
    struct Case {
        int32_t numero;
        char serie;
        uint16_t fecha;
        int16_t agencia;
        int32_t total, neto, loc;
        int16_t habitacion;
        uint8_t parcial;
        int32_t base, iva, intermediario, sociedad;
        int16_t habitacionFinal;
        bool logged;
    };
    const Case kCases[] = {
        {1, 'C', d2025, 2, 1000, 884, 0, 101, 0, 100, 16, 0, 1, 101, true},
        {2, 'C', kOld, 2, 1000, 879, 0, 0, 0, 100, 21, 0, 1, 0, true},
        {3, 'C', d2025, 2, -1000, -884, 0, 0, 0, -100, -16, 0, 1, 0, true},
        {4, 'C', kOld, 3, 1000, 884, 0, 0, 0, 116, 0, 0, 1, 0, true},
        {5, 'C', kOld, 2, 1000, 1000, 200, 999, 0, 0, 0, 7, 1, 0, false},
        {6, 'C', kOld, 2, 1000, 1000, 200, 0, 1, 0, 0, 0, 1, 0, false},
        {7, 'C', kOld, 2, 1000, 1000, 201, 0, 0, 0, 0, 0, 1, 0, false},
        {8, 'R', kOld, 2, 1000, 1000, 201, 0, 0, 0, 0, 7, 2, 0, false},
        {9, 'S', kOld, 2, 1000, 1000, 0, 0, 0, 0, 0, 0, 2, 0, false},
    };
    for (const Case& c : kCases) {
        FA_RECORD fa = Invoice(c.numero, c.serie, c.fecha, c.total, c.loc);
        fa.Agencia = c.agencia;
        fa.Neto = c.neto;
        fa.Habitacion = c.habitacion;
        fa.Parcial = c.parcial;
        ASSERT_NE(Add(fa), 0);
    }
    SetOption(kMultiplesSociedades, true);
    CountingProgress progress;
    ASSERT_EQ(ConectarIntermediarios(progress), 0);
    const std::vector<std::string> lines = LogLines();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.numero);
        const FA_RECORD fa = Factura(c.numero, c.serie);
        EXPECT_EQ(+fa.BaseComision, c.base);
        EXPECT_EQ(+fa.IvaComision, c.iva);
        EXPECT_EQ(+fa.Intermediario, c.intermediario);
        EXPECT_EQ(+fa.Sociedad, c.sociedad);
        EXPECT_EQ(+fa.Habitacion, c.habitacionFinal);
        EXPECT_EQ(History(c.numero, c.serie).size(), 1u);
        const std::string line = "Agencia " + std::to_string(c.agencia) + " Factura " + GetNumeroFactura(fa);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), line), c.logged ? 1 : 0) << line;
    }

    // Option off: company 0 everywhere. Balanced and linked invoices then cause no write.
    SetOption(kMultiplesSociedades, false);
    ASSERT_EQ(ConectarIntermediarios(progress), 0);
    EXPECT_EQ(+Factura(8, 'R').Sociedad, 0);
    ClearMessages();
    FailNthWrite(1000);
    ASSERT_EQ(ConectarIntermediarios(progress), 0);
    EXPECT_EQ(WritesSinceFailNthWrite(), 0);
    FailNthWrite(0);
    EXPECT_THAT(LogLines(), Not(Contains(HasSubstr(" Factura "))));
}

// A credit invoice dated the day after its first payment line is logged; one dated that day is not.
TEST_F(RepairTasksTest, CreditInvoicePaidBeforeItsDateIsLogged)
{
    for (auto [numero, fecha] : {std::pair{1, kNew}, std::pair{2, kOld}}) {
        FA_RECORD fa = Invoice(numero, 'T', fecha, 1000);
        fa.Agencia = 2;
        ASSERT_NE(Add(fa), 0);
        PA_RECORD pa{};
        pa.Estado = ' ';
        pa.Factura = numero;
        pa.Serie = 'T';
        pa.Fecha = kOld;
        AddThrough("PAFAFE", pa);
    }
    CountingProgress progress;
    ASSERT_EQ(ConectarIntermediarios(progress), 0);
    std::vector<std::string> found;
    for (const std::string& l : LogLines())
        if (l.find("tiene pago de") != std::string::npos) found.push_back(l);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], "Agencia 2 factura " + GetNumeroFactura(Factura(1, 'T')) + " de fecha " + ShowDate(kNew) +
                            " tiene pago de " + ShowDate(kOld));
}

}  // namespace

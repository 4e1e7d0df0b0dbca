// The journal table's compaction and the VAT rounding of the entry record.
#include "frontoffice/accounting/apunte.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "frontoffice/accounting/asiento.h"
#include "frontoffice/accounting/resultadoscontables.h"

namespace {

// Checks two steps an entry goes through: the journal table's sorting and merging of lines, and
// the correction that makes register line quotas add up to the quota of their VAT class. Small
// builders make the records, so each case states only the fields that matter to it. The table
// tests add lines, compact and compare the whole table as text, which covers order and amounts
// together. The limits follow: a sum past 32 bits, a full table that can shrink and one that
// cannot. The rounding tests change an entry in place and read its quotas back.
APUNTE_RECORD Linea(const char* cuenta, int32_t debe, int32_t haber, const char* codigo = "07",
                    const char* documento = "C2600042", int16_t porc = 0)
{
    APUNTE_RECORD a{};
    EXPECT_TRUE(a.Cuenta.SetText(cuenta));
    EXPECT_TRUE(a.Codigo.SetText(codigo));
    EXPECT_TRUE(a.Documento.SetText(documento));
    a.Debe = debe;
    a.Haber = haber;
    a.PorcIva = porc;
    return a;
}

// The program number goes to Anadir as well as to Compactar, since adding to a full table compacts
// it and the merge key depends on the program.
TTablaApuntes Tabla(const std::vector<APUNTE_RECORD>& lineas, int programa)
{
    TTablaApuntes t;
    for (const APUNTE_RECORD& l : lineas) EXPECT_EQ(t.Anadir(l, programa), 0);
    return t;
}

// "account debe haber" of each line, in table order.
std::vector<std::string> Lineas(const TTablaApuntes& t)
{
    std::vector<std::string> out;
    // Linea counts from 1, so the last valid index is Count() itself.
    for (int i = 1; i <= t.Count(); ++i) {
        const APUNTE_RECORD& a = t.Linea(i);
        out.push_back(a.Cuenta.Raw() + " " + a.Codigo.Raw() + " " + std::to_string(a.Debe) + " " + std::to_string(a.Haber));
    }
    return out;
}

using Vs = std::vector<std::string>;

}  // namespace

TEST(TablaApuntes, CompactionSortsMergesAndDropsEmptyLines)
{
    // Lines merge when account, code, document and side agree; program 7 adds the percentage to
    // that key. With quotas of 21 and 10 on one account, program 1 gives a single line of 31 and
    // program 7 keeps two, the lower percentage first.
    struct Caso {
        const char* nombre;
        int programa;
        std::vector<APUNTE_RECORD> lineas;
        Vs esperado;
    } casos[] = {
        {"two debit lines of one account, code and document merge; the credit line stays",
         1,
         {Linea("4300000001", 1000, 0), Linea("7000000001", 0, 1500), Linea("4300000001", 500, 0)},
         {"4300000001 07 1500 0", "7000000001 07 0 1500"}},
        {"credit lines merge too, a debit beside them does not",
         1,
         {Linea("7000000001", 0, 700), Linea("7000000001", 300, 0), Linea("7000000001", 0, 500)},
         {"7000000001 07 300 0", "7000000001 07 0 1200"}},
        {"another document keeps its line",
         1,
         {Linea("4300000001", 100, 0), Linea("4300000001", 200, 0, "07", "C2600043")},
         {"4300000001 07 100 0", "4300000001 07 200 0"}},
        {"lines with nothing on either side go",
         1,
         {Linea("4300000001", 0, 0), Linea("5700000000", 100, 0), Linea("4300000001", 0, 0)},
         {"5700000000 07 100 0"}},
        {"empty lines of different documents all go",
         1,
         {Linea("4300000001", 0, 0), Linea("4300000001", 0, 0, "07", "C2600043")},
         {}},
        {"the account orders the lines, not the order they came in",
         1,
         {Linea("7000000001", 0, 100), Linea("4770000000", 0, 21), Linea("4300000001", 121, 0)},
         {"4300000001 07 121 0", "4770000000 07 0 21", "7000000001 07 0 100"}},
        {"program 7: lines that differ only in the percentage stay apart",
         7,
         {Linea("4770000000", 0, 21, "I", "D", 21), Linea("4770000000", 0, 10, "I", "D", 10)},
         {"4770000000 I 0 10", "4770000000 I 0 21"}},
        {"other programs merge them",
         1,
         {Linea("4770000000", 0, 21, "I", "D", 21), Linea("4770000000", 0, 10, "I", "D", 10)},
         {"4770000000 I 0 31"}},
        {"program 16: code 80 first, then 73 to 79, then the rest",
         16,
         {Linea("1000000000", 10, 0, " 1"), Linea("9000000000", 0, 5, "75"), Linea("9000000000", 0, 3, "80"),
          Linea("2000000000", 0, 2, "79"), Linea("0000000001", 1, 0, "72"), Linea("5000000000", 0, 1, "73")},
         {"9000000000 80 0 3", "2000000000 79 0 2", "5000000000 73 0 1", "9000000000 75 0 5", "0000000001 72 1 0",
          "1000000000  1 10 0"}},
    };
    for (Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        TTablaApuntes t = Tabla(c.lineas, c.programa);
        ASSERT_EQ(t.Compactar(c.programa), 0);
        EXPECT_EQ(Lineas(t), c.esperado);
    }
}

// Equal keys once came out in no particular order: the surviving line of a merge is the first one.
TEST(TablaApuntes, TheEarlierLineSurvivesAMerge)
{
    // Both lines share the whole merge key and differ only in Concepto, which is not part of it;
    // the text left afterwards shows which line was kept, and the 200 shows that the other was
    // added to it.
    APUNTE_RECORD a = Linea("4300000001", 100, 0);
    ASSERT_TRUE(a.Concepto.SetText("primera"));
    APUNTE_RECORD b = Linea("4300000001", 100, 0);
    ASSERT_TRUE(b.Concepto.SetText("segunda"));
    TTablaApuntes t = Tabla({a, b}, 1);
    ASSERT_EQ(t.Compactar(1), 0);
    ASSERT_EQ(t.Count(), 1);
    EXPECT_EQ(t.Linea(1).Concepto.Text(), "primera");
    EXPECT_EQ(+t.Linea(1).Debe, 200);
}

// A merged sum past 32 bits once wrapped to a negative amount.
TEST(TablaApuntes, ASumBeyondThirtyTwoBitsIsRefusedNotWrapped)
{
    const int32_t max = std::numeric_limits<int32_t>::max();
    // The sum would be 2147483647 + 1, one more than int32_t holds.
    TTablaApuntes t = Tabla({Linea("4300000001", max, 0), Linea("4300000001", 1, 0)}, 1);
    EXPECT_EQ(t.Compactar(1), kContableFueraDeRango);
    // The refusal comes before the amounts are touched: both lines are still there and the first
    // keeps its old value.
    ASSERT_EQ(t.Count(), 2);
    EXPECT_EQ(+t.Linea(1).Debe, max);
}

// The table once held 1005 lines and was written past its end.
TEST(TablaApuntes, AFullTableIsCompactedAndNeverOverflows)
{
    TTablaApuntes t;
    // Identical lines are not merged while there is room, so the count reaches the limit before
    // the next Anadir has to compact.
    for (int i = 0; i < TTablaApuntes::kMaxLineas; ++i) ASSERT_EQ(t.Anadir(Linea("4300000001", 1, 0), 1), 0);
    EXPECT_EQ(t.Count(), TTablaApuntes::kMaxLineas);
    ASSERT_EQ(t.Anadir(Linea("7000000001", 0, 1), 1), 0);  // compacted first: two lines
    // The merged line carries one cent for each line added, so 32767 is also the table's capacity.
    EXPECT_EQ(Lineas(t), (Vs{"4300000001 07 32767 0", "7000000001 07 0 1"}));
    EXPECT_THROW(t.Linea(3), std::out_of_range);
}

TEST(TablaApuntes, ATableOfDistinctLinesThatCannotShrinkRefusesTheNextLine)
{
    TTablaApuntes t;
    for (int i = 0; i < TTablaApuntes::kMaxLineas; ++i) {
        // Ten-digit accounts from 1000000000 upwards differ in every line, so compaction finds
        // nothing to merge and frees no place.
        const std::string cuenta = std::to_string(1000000000 + i);
        ASSERT_EQ(t.Anadir(Linea(cuenta.c_str(), 1, 0), 1), 0);
    }
    EXPECT_EQ(t.Anadir(Linea("9999999999", 1, 0), 1), kTablaApuntesLlena);
    // The refused line leaves the count as it was; the table is full but not damaged.
    EXPECT_EQ(t.Count(), TTablaApuntes::kMaxLineas);
}

namespace {

// Class 3 at 21 %; register lines (quota, debit side) on it and one line at 10 %.
ASIENTO_RECORD Registro(int32_t cuota, std::vector<std::pair<int32_t, uint8_t>> lineas)
{
    // The class quota is given apart from the line quotas so that a case can make the two
    // disagree. Class 1 at 10 % always agrees with its single line of 50, which is placed after
    // the lines of the case and must stay unchanged.
    ASIENTO_RECORD a{};
    a.Porcentaje[1] = 10.0;
    a.Porcentaje[3] = 21.0;
    a.Cuota[3] = cuota;
    a.Cuota[1] = 50;
    int i = 0;
    for (const auto& [q, debe] : lineas) {
        a.LinPorc[i] = 21;
        a.LinCuota[i] = q;
        a.LinDebe[i] = debe;
        ++i;
    }
    a.LinPorc[i] = 10;
    a.LinCuota[i] = 50;
    return a;
}

}  // namespace

TEST(RedondearIva, OnlyTheFirstLineWithTheLargestQuotaAbsorbsTheDifference)
{
    // The difference is the class quota less the sum of its lines, and one line takes all of it.
    // Lines of 100, 400, 100 and 400 make 1000 against 1001, so the first 400 becomes 401. Debit
    // lines count as negative: 300 and 500 make -800 against -801, so the debit 500 has to grow to
    // 501.
    struct Caso {
        const char* nombre;
        ASIENTO_RECORD asiento;
        std::vector<int32_t> cuotas;  // the class-3 lines afterwards
    } casos[] = {
        {"one cent short: of two equal largest lines the first",
         Registro(1001, {{100, 0}, {400, 0}, {100, 0}, {400, 0}}),
         {100, 401, 100, 400}},
        {"one cent over", Registro(999, {{300, 0}, {500, 0}, {200, 0}}), {300, 499, 200}},
        {"debit lines of a credit note: the largest grows", Registro(-801, {{300, 1}, {500, 1}}), {300, 501}},
        {"already equal", Registro(1000, {{500, 0}, {500, 0}}), {500, 500}},
    };
    for (Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ASSERT_EQ(RedondearIva(c.asiento), 0);
        for (size_t i = 0; i < c.cuotas.size(); ++i) EXPECT_EQ(+c.asiento.LinCuota[i], c.cuotas[i]) << "line " << i + 1;
        // The index just past the class 3 quotas is the 10 % line added by Registro.
        EXPECT_EQ(+c.asiento.LinCuota[c.cuotas.size()], 50);  // the 10 % line matched its class already
    }
}

TEST(RedondearIva, AClassNoLineCarriesIsLeftAlone)
{
    // Class 2 has a quota of 400 but no line at 4 %, so there is no line to take the difference.
    // The 21 % line belongs to another percentage and must not absorb it; the call still returns
    // 0.
    ASIENTO_RECORD a{};
    a.Porcentaje[2] = 4.0;
    a.Cuota[2] = 400;
    a.LinPorc[0] = 21;
    a.LinCuota[0] = 100;
    ASSERT_EQ(RedondearIva(a), 0);
    EXPECT_EQ(+a.LinCuota[0], 100);
}

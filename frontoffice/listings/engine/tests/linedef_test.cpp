// The line layout: widths and alignment from pictures and titles, placing, cells, fixed and CSV
// lines, title lines.
#include "frontoffice/listings/engine/linedef.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/qx/qxedit.h"

namespace {

TLongIntList& Select(TLongIntList& list, std::initializer_list<int32_t> columns)
{
    list.SetSorted(false);
    list.Clear();
    for (const int32_t c : columns) list.Add(c);
    return list;
}

}  // namespace

TEST(PictureWidth, TakesTheWidthTheFirstLetterSays)
{
    struct Case {
        const char* picture;
        int32_t width;
    };
    constexpr Case kCases[] = {
        {"X30", 30},         {"M12", 12},  {"A12", 12}, {"LZZZ9", 4},
        {"LZZZ.ZZ9", 7},     {"IZZ9%", 4}, {"J", 10},                  // the default date picture "DD-MM-AAAA"
        {"JDD-MM-NNNN", 10}, {"X", 0},     {"C", 1},    {"M12-", 13},  // the characters after the 3rd count
        {"Z99", 0},                                                    // no letter the layout knows
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.picture);
        EXPECT_EQ(PictureWidth(c.picture), c.width);
    }
}

TEST(TLineDef, ColumnsTakeWidthAndAlignmentFromPictureAndTitle)
{
    TLineDef def;
    def.AddColumn("Nº", "LZZZ9");
    def.AddColumn("Nombre", "X30");
    def.AddColumn("Llegada", "J");
    def.AddColumn("Observaciones largas", "X5");  // the title widens the column
    EXPECT_EQ(def.Column(1).Width, 4);
    EXPECT_EQ(def.Column(1).Align, 'R');
    EXPECT_EQ(def.Column(2).Width, 30);
    EXPECT_EQ(def.Column(2).Align, 'L');
    EXPECT_EQ(def.Column(3).Width, 10);
    EXPECT_EQ(def.Column(3).Align, 'L');
    EXPECT_EQ(def.Column(4).Width, 20);
    // 4 + 1 + 30 + 1 + 10 + 1 + 20
    EXPECT_EQ(def.Column(1).Start, 1);
    EXPECT_EQ(def.Column(2).Start, 6);
    EXPECT_EQ(def.Column(3).Start, 37);
    EXPECT_EQ(def.Column(4).Start, 48);
    EXPECT_EQ(def.LineWidth(), 67);
    EXPECT_EQ(def.BuildHeader(), "  Nº Nombre                         Llegada    Observaciones largas");
}

TEST(TLineDef, TwoColumnsOfFourAndThirtyMakeALineOfThirtyFive)
{
    TLineDef def;
    def.AddColumn("", "LZZZ9");
    def.AddColumn("", "X30");
    EXPECT_EQ(def.Column(1).Start, 1);
    EXPECT_EQ(def.Column(2).Start, 6);
    EXPECT_EQ(def.LineWidth(), 35);
    def.SetCell(1, int32_t{42});
    def.SetCell(2, "Peña");
    const std::string line = def.BuildLine();
    EXPECT_EQ(line, "  42 Peña" + std::string(26, ' '));
    EXPECT_EQ(def.BuildLine(), std::string(35, ' '));  // the line starts blank again
}

TEST(AlignText, PutsTheOddBlankOfACentredTextOnTheLeft)
{
    struct Case {
        const char* text;
        int32_t width;
        char align;
        const char* aligned;
    };
    constexpr Case kCases[] = {
        {"ab", 5, 'C', "  ab "},      {"ab", 5, 'L', "ab   "},
        {"ab", 5, 'R', "   ab"},      {"ab", 5, 'x', "  ab "},  // any other letter centres
        {"Año", 5, 'R', "  Año"},                               // characters, not bytes
        {"abcdef", 3, 'R', "abcdef"},                           // a longer text is left to the caller
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text + std::string(" ") + c.align);
        EXPECT_EQ(AlignText(c.text, c.width, c.align), c.aligned);
    }
    TLineDef def;
    def.AddColumn("Nº", "X5");
    def.SetColumnAlign(1, 'C');
    def.SetColumnAlign(1, 'Q');  // ignored
    EXPECT_EQ(def.BuildHeader(), "  Nº ");
}

TEST(TLineDef, AnOverlayColumnSharesItsPartnersStartAndStaysOutOfTitlesAndCsv)
{
    TLineDef def;
    def.AddColumn("Hab", "X4");
    def.AddColumn("Nombre", "X10");
    def.AddColumn("M", "X2");
    def.SetColumnOverlay(3, 2);
    def.SetColumnOverlay(3, 9);  // no such column: the overlay stays
    EXPECT_EQ(def.Column(3).Overlay, 2);
    EXPECT_EQ(def.Column(3).Start, def.Column(2).Start);
    EXPECT_EQ(def.LineWidth(), 15);
    EXPECT_EQ(def.BuildHeader(), "Hab  Nombre    ");
    EXPECT_EQ(def.BuildCsvHeader(), R"("Hab";"Nombre")");

    def.SetCell(1, "101");
    def.SetCell(2, "Ruiz");
    def.SetCell(3, "**");  // written over its partner's characters
    EXPECT_EQ(def.BuildLine(), "101  **iz      ");
    def.CsvMode = true;
    def.SetCell(1, "101");
    def.SetCell(2, "Ruiz");
    EXPECT_EQ(def.BuildLine(), R"("101";"Ruiz")");
}

// Figures keep their alignment in their width; texts and titles are written without blanks.
TEST(TLineDef, CsvFiguresKeepTheirAlignmentTextsTheirQuotesDoubled)
{
    TLineDef def;
    def.CsvMode = true;
    def.AddColumn("Importe", "M8");
    def.AddColumn("Cliente", "X16");
    EXPECT_EQ(def.BuildCsvHeader(), R"("Importe";"Cliente")");
    def.SetCell(1, int32_t{1250});
    def.SetCell(2, R"( Bar "El Sol"  )");
    // Each quote inside a field is doubled, so the field grows by one character per quote.
    EXPECT_EQ(def.BuildLine(), R"("   12,50";"Bar ""El Sol""")");
    EXPECT_EQ(def.BuildLine(), R"("        ";"")");
}

TEST(TLineDef, ALayoutWithoutColumnsGivesEmptyLines)
{
    TLineDef def;
    EXPECT_EQ(def.LineWidth(), 0);
    EXPECT_EQ(def.BuildLine(), "");
    EXPECT_EQ(def.BuildHeader(), "");
    EXPECT_EQ(def.BuildCsvHeader(), "");
    def.CsvMode = true;
    EXPECT_EQ(def.BuildLine(), "");
    def.SetCell(1, "nada");  // no such column
    EXPECT_EQ(def.BuildLine(), "");
}

TEST(TLineDef, CellsCountCharactersAndTextsAreCutByTheirPictureFiguresNever)
{
    TLineDef def;
    def.AddColumn("", "X3");
    def.AddColumn("", "X30");
    def.AddColumn("", "LZZ9");
    def.SetCell(1, "Año");
    def.SetCell(2, std::string(40, 'x'));
    def.SetCell(3, int32_t{123456});  // the picture widens; the column does not, the cell does
    const std::string line = def.BuildLine();
    EXPECT_EQ(line, "Año " + std::string(30, 'x') + " 123456");
    EXPECT_EQ(CharCount(line), def.LineWidth() + 3);
}

TEST(TLineDef, AColumnLeftOutOfTheSelectionKeepsItsStartAndTakesNoCells)
{
    TLineDef def;
    def.AddColumn("A", "X3");
    def.AddColumn("B", "X3");
    def.AddColumn("C", "X3");
    TLongIntList list;
    def.SetSelectedColumns(Select(list, {3, 7, 1}));  // 7 is no column
    EXPECT_EQ(def.Selected().Count(), 2);
    EXPECT_EQ(def.Column(3).Start, 1);
    EXPECT_EQ(def.Column(1).Start, 5);
    EXPECT_EQ(def.Column(2).Start, 5);  // kept from before
    def.SetCell(2, "zzz");
    def.SetCell(1, "aaa");
    EXPECT_EQ(def.BuildLine(), "    aaa");
    EXPECT_EQ(def.BuildHeader(), "C   A  ");

    def.Selected().Add(2);  // changed in place, laid out again on request
    def.SetSelectedColumns(def.Selected());
    EXPECT_EQ(def.Column(2).Start, 9);
    EXPECT_EQ(def.LineWidth(), 11);

    // A column chosen twice is placed twice; it keeps the second start, which both fields read.
    def.SetSelectedColumns(Select(list, {1, 1}));
    EXPECT_EQ(def.Column(1).Start, 5);
    EXPECT_EQ(def.LineWidth(), 7);
    EXPECT_EQ(def.BuildCsvHeader(), R"("A";"A")");
    def.CsvMode = true;
    def.SetCell(1, "abc");
    EXPECT_EQ(def.BuildLine(), R"("abc";"abc")");
}

TEST(TLineDef, ATitleLineWiderThan255IsEmpty)
{
    TLineDef def;
    for (int i = 0; i < 9; ++i) def.AddColumn("T", "X28");  // 9 * 29 - 1 = 260
    EXPECT_EQ(def.LineWidth(), 260);
    EXPECT_EQ(def.BuildHeader(), "");
    EXPECT_FALSE(def.BuildCsvHeader().empty());
}

// A number placed again in its column gives what a fresh layout gives, also once the picture, the
// currency mode or the money decimals changed in between.
TEST(TLineDef, ARepeatedNumberFollowsPictureCurrencyAndDecimals)
{
    struct Step {
        const char* picture;
        int currency, decimals;
        int32_t value;
    };
    const Step steps[] = {
        {"M12", 2, 2, 123456}, {"M12", 2, 2, 123456},      {"M12", 2, 0, 123456}, {"M12", 1, 0, 123456},
        {"M12", 1, 0, 123457}, {"LZZZZZZ9", 1, 0, 123457}, {"J", 2, 2, 20000},    {"J", 2, 2, 20000},
    };
    const auto trimmed = [](const std::string& line) {
        const size_t first = line.find_first_not_of(' ');
        return first == std::string::npos ? std::string() : line.substr(first, line.find_last_not_of(' ') + 1 - first);
    };
    TLineDef def;
    def.AddColumn("", "M12");
    std::string picture = "M12";
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.picture) + " " + std::to_string(s.currency) + " " + std::to_string(s.decimals));
        SetMaskCurrencyMode(s.currency);
        SetMaskMoneyDecimals(s.decimals);
        if (picture != s.picture) def.SetColumnPicture(1, picture = s.picture);
        TLineDef fresh;
        fresh.AddColumn("", s.picture);
        def.SetCell(1, s.value);
        fresh.SetCell(1, s.value);
        const std::string expected = trimmed(fresh.BuildLine());
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(trimmed(def.BuildLine()), expected);
    }
    SetMaskCurrencyMode(0);
    SetMaskMoneyDecimals(2);
}

TEST(TLineDef, ACellRepeatedInTheNextLineFollowsTheColumnsAlignmentAndIsCutByCharacters)
{
    TLineDef def;
    def.AddColumn("", "X6");
    def.AddColumn("", "X4");
    def.SetCell(1, "ab");
    def.SetCell(2, "Peña");
    EXPECT_EQ(def.BuildLine(), "ab     Peña");
    def.SetColumnAlign(1, 'R');
    def.SetCell(1, "ab");
    EXPECT_EQ(def.BuildLine(), "    ab     ");
    def.SetCell(1, "ab");
    def.SetCell(2, "Señora");
    EXPECT_EQ(def.BuildLine(), "    ab Seño");
    def.SetColumnPicture(2, "X2");  // the picture cuts the text; the column keeps its width
    def.SetCell(2, "Señora");
    EXPECT_EQ(def.BuildLine(), "       Se  ");
    def.CsvMode = true;
    def.SetCell(2, "Señora");  // a file takes the whole text
    EXPECT_EQ(def.BuildLine(), R"("";"Señora")");
}

// In a file a text is whole and unpadded (a 40-character town in a column of 20), a formula-like
// one is marked, a figure keeps its place and a negative figure is not marked.
TEST(TLineDef, CsvTextsAreWholeAndMarkedFiguresAreNot)
{
    TLineDef def;
    def.CsvMode = true;
    def.AddColumn("Ciudad", "X20");
    def.AddColumn("Nombre", "X30");
    def.AddColumn("Saldo", "M10");
    def.AddColumn("Nº", "LZZZ9");
    const std::string town = "Villanueva de la Serena del Guadiana Sur";
    ASSERT_EQ(CharCount(town), 40);
    def.SetCell(1, town);
    def.SetCell(2, "=HYPERLINK(\"http://x\";\"y\")");
    def.SetCell(3, int32_t{-1250});
    def.SetCell(4, int32_t{99999});
    EXPECT_EQ(def.BuildLine(), "\"" + town + R"x(";"'=HYPERLINK(""http://x"";""y"")";"    -12,50";"99999")x");
    EXPECT_EQ(def.BuildCsvHeader(), R"("Ciudad";"Nombre";"Saldo";"Nº")");
}

// A sum goes into its cell whole, past 32 bits too; CellHolds says where a picture stops printing
// an integer whole (money at kMoneyCentsLimit, a digit picture at its integer kind's range).
TEST(SetImporteCell, SumsPastThirtyTwoBitsPrintWhole)
{
    TLineDef def;
    def.AddColumn("Total", "M12");
    def.AddColumn("N", "LZZZ9");
    def.AddColumn("C", "IZZZ9");
    SetImporteCell(def, 1, int64_t{2147483648} * 5 + 1, "Prueba");
    EXPECT_EQ(def.BuildLine(), "107.374.182,41        ");  // as wide as the line
    def.CsvMode = true;
    SetImporteCell(def, 1, -int64_t{3000000000}, "Prueba");
    EXPECT_EQ(def.BuildLine(), R"("-30.000.000,00";"    ";"    ")");

    struct Case {
        int32_t column;
        int64_t value;
        bool holds;
    };
    constexpr Case kCases[] = {
        {1, kMoneyCentsLimit, true},
        {1, -kMoneyCentsLimit, true},
        {1, kMoneyCentsLimit + 1, false},
        {1, -kMoneyCentsLimit - 1, false},
        {2, INT32_MAX, true},
        {2, int64_t{INT32_MAX} + 1, false},
        {2, INT32_MIN, true},
        {3, INT16_MAX, true},
        {3, INT16_MAX + 1, false},
        {9, INT64_MAX, true},  // no such column: nothing is printed
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.column) + " " + std::to_string(c.value));
        EXPECT_EQ(CellHolds(def, c.column, c.value), c.holds);
    }
}

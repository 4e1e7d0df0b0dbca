// Contabilidad "Delta": header and journal records of whole entries.
#include "frontoffice/accounting/escritordelta.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <csignal>

#include "frontoffice/accounting/resultadoscontables.h"

#include "escritorestest.h"

namespace {

// Exports entries to the Delta program and checks its two files, APUNTES.DAT with one line per
// journal line and APUNTES.CAB with one header per entry. The fixture opens the run, so a test
// just exports, closes and reads the files back. The clock is fixed by the base fixture, and the
// header expectations depend on it. The failure test discards that open run and starts another
// over a header file it has prepared.
class EscritorDeltaTest : public EscritoresTest {
protected:
    void SetUp() override
    {
        EscritoresTest::SetUp();
        RegistrarEscritorDelta();
        Abrir(10);
    }
};

}  // namespace

TEST_F(EscritorDeltaTest, TheFixtureGivesTheCommittedFiles)
{
    ExportarPatron();
    for (const char* nombre : {"APUNTES.DAT", "APUNTES.CAB"}) IgualAlPatron("delta", nombre);
}

TEST_F(EscritorDeltaTest, EveryLineEndsWithTheSeparatorAndKeepsItsFieldsWhateverTheTexts)
{
    const uint16_t dia = Day(14, 12, 2026);
    // The "|" is this format's separator, so one typed in an account or a concept becomes a blank:
    // "Pago | parcial" comes out with three blanks. The second line has no concept, to show that
    // an empty text still keeps its place.
    Exportar({Apunte(dia, "43|0001", 4, "Pago | parcial", 1000, 0), Apunte(dia, "5700000001", 4, "", 0, 1000)}, nullptr);
    Cerrar();
    const std::vector<std::string> lineas = Registros(Fichero("APUNTES.DAT"));
    ASSERT_EQ(lineas.size(), 2u);
    EXPECT_EQ(lineas[0], "4|43 0001||d|10,00|Pago   parcial|||||1|\r\n");
    EXPECT_EQ(lineas[1], "4|5700000001||h|10,00||||||2|\r\n");
    // Two lines of one entry share a single header.
    EXPECT_EQ(Fichero("APUNTES.CAB"), "4|14/12/2026|9:05:03|\r\n");
}

TEST_F(EscritorDeltaTest, TheSideLetterAndAmountFollowTheSignsOfDebitAndCredit)
{
    const struct {
        int32_t debe, haber;
        const char* lado;
        const char* importe;
    } casos[] = {
        {0, -1500, "d", "15,00"},  // a negative credit is a debit
        {1, 0, "d", "0,01"},       // a cent keeps its leading zero
        {0, 1500, "h", "15,00"},   //
        {-200, 0, "h", "2,00"},    // a negative debit is a credit
        {123456789, 0, "d", "1234567,89"},
        {INT32_MIN, 0, "h", "21474836,48"},  // its absolute value does not fit 32 bits
    };
    const uint16_t dia = Day(14, 12, 2026);
    // One entry per case keeps the lines in the order of casos, which the loop below relies on.
    for (const auto& c : casos) Exportar({Apunte(dia, "4300000001", 1, "x", c.debe, c.haber)}, nullptr);
    Cerrar();
    const std::vector<std::string> lineas = Registros(Fichero("APUNTES.DAT"));
    ASSERT_EQ(lineas.size(), std::size(casos));
    for (std::size_t i = 0; i < lineas.size(); ++i) {
        SCOPED_TRACE(lineas[i]);
        const std::vector<std::string> campos = Campos(lineas[i], '|');
        EXPECT_EQ(campos[3], casos[i].lado);
        EXPECT_EQ(campos[4], casos[i].importe);
    }
}

TEST_F(EscritorDeltaTest, TheHeaderTimeHasNoLeadingBlankBeforeAOneDigitHour)
{
    const struct {
        int horas, minutos, segundos;
        const char* hora;
    } casos[] = {{9, 5, 3, "9:05:03"}, {0, 0, 0, "0:00:00"}, {14, 30, 59, "14:30:59"}};
    const uint16_t dia = Day(14, 12, 2026);
    for (const auto& c : casos) {
        // The clock changes between entries of the same run, so each header must take the time
        // when its entry is exported, not when the run was opened.
        SetTime(c.horas, c.minutos, c.segundos);
        Exportar({Apunte(dia, "4300000001", 1, "x", 100, 0)}, nullptr);
    }
    Cerrar();
    const std::vector<std::string> cabeceras = Registros(Fichero("APUNTES.CAB"));
    ASSERT_EQ(cabeceras.size(), std::size(casos));
    for (std::size_t i = 0; i < cabeceras.size(); ++i) EXPECT_EQ(Campos(cabeceras[i], '|')[2], casos[i].hora);
}

TEST_F(EscritorDeltaTest, AnEmptyJournalTableWritesNeitherHeaderNorLines)
{
    Exportar({}, nullptr);
    Cerrar();
    EXPECT_EQ(Fichero("APUNTES.DAT"), "");
    EXPECT_EQ(Fichero("APUNTES.CAB"), "");
    EXPECT_TRUE(std::filesystem::exists(carpeta_ / "APUNTES.CAB"));
}

TEST_F(EscritorDeltaTest, AFailedHeaderWriteIsReportedAndFailsTheRun)
{
    // The header file is a pipe whose reader is gone: its first write fails (SIGPIPE ignored).
    DescartarContabilidad();
    // The run writes its header under this temporary name, so the pipe has to be there before
    // Abrir.
    const std::string cabecera = (carpeta_ / "APUNTES.CAB.tmp").string();
    ASSERT_EQ(mkfifo(cabecera.c_str(), 0600), 0);
    // Non-blocking, so that this open does not wait for a writer. The reader must stay open during
    // Abrir, because opening a pipe for writing waits for a reader or fails without one.
    const int lector = ::open(cabecera.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(lector, 0);
    Abrir(10);
    ::close(lector);
    // Writing to a pipe without a reader raises SIGPIPE, which would end the test program;
    // ignored, the write fails with EPIPE instead, the 32 of the message. The destructor restores
    // the previous handler even when an ASSERT leaves the test early.
    struct SinSigpipe {
        void (*previo)(int) = std::signal(SIGPIPE, SIG_IGN);
        ~SinSigpipe() { std::signal(SIGPIPE, previo); }
    } sinSigpipe;
    ClearMessages();

    // Done by hand because the fixture's Exportar expects a result of 0.
    BorrarApuntes();
    ASSERT_EQ(TablaApuntes().Anadir(Apunte(Day(14, 12, 2026), "4300000001", 1, "x", 100, 0), 10), 0);
    EXPECT_EQ(ExportarAsiento(nullptr), kExportacionConErrores);
    EXPECT_THAT(Messages(), ::testing::ElementsAre("Error -32 escribiendo archivo cabeceras"));
    EXPECT_TRUE(ContabilidadConErrores());
    // The error is remembered until closing, which then leaves no APUNTES.DAT under its final
    // name, although the failure was in the other file.
    EXPECT_EQ(CerrarContabilidad(), kExportacionConErrores);
    EXPECT_FALSE(std::filesystem::exists(carpeta_ / "APUNTES.DAT"));
}

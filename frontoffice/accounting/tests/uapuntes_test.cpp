// The export: per-company files in temporary export folders, kept or discarded as a whole, its
// failures, and the lock that allows one export at a time.
#include "frontoffice/accounting/uapuntes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <thread>

#include "frontoffice/accounting/asiento.h"
#include "frontoffice/accounting/programascontables.h"
#include "frontoffice/accounting/resultadoscontables.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/dbserver.h"
#include "frontoffice/client/records/contaux.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "libraries/recordstore/pgscratch.h"
#include "libraries/testkit/childprocess.h"
#include "libraries/testkit/sharedserver.h"
#include "libraries/testkit/tempdatafolder.h"

namespace fs = std::filesystem;
using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Reads in binary so that CR LF pairs and control bytes are compared exactly as written. A file
// that cannot be opened gives an empty string, so a comparison with "" does not prove that the
// file exists; the tests pair it with a folder listing or an existence check.
std::string Leer(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces whatever the file held. The tests use it to plant files of an earlier run, or a file
// outside the export folder, and later check that their text survived.
void Escribir(const fs::path& p, const std::string& texto)
{
    std::ofstream out(p, std::ios::binary);
    out << texto;
}

// The files a folder holds, by name.
std::vector<std::string> Ficheros(const fs::path& carpeta)
{
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(carpeta)) out.push_back(e.path().filename().string());
    // Directory iteration has no defined order, so the names are sorted for ElementsAre. The order
    // is by character code, which puts capitals before small letters: "XDIARIO.TXT" comes before
    // "xsubcta.txt". Folders and ".tmp" files are listed too.
    std::sort(out.begin(), out.end());
    return out;
}

// A line writer: "account;debit;credit;document of the entry" and CR LF per line.
void EscribirLinea(const ASIENTO_RECORD* asiento)
{
    TEstadoContable& st = EstadoContable();
    // ExportarAsiento sets LineaActual before it calls a line writer, so the line is found through
    // the shared state and not through an argument. For a null entry the document part comes out
    // empty, as in "7000000001;0;2000;".
    const APUNTE_RECORD& l = st.TablaApuntes.Linea(st.LineaActual);
    const std::string s =
        l.Cuenta.Raw() + ";" + std::to_string(l.Debe) + ";" + std::to_string(l.Haber) + ";" + DocumentoAsiento(asiento) + "\r\n";
    EscribirApunte(s.size(), s.data());
}

// A whole-entry writer of program 3: one journal record per line, an invoice record and a treasury one.
void EscribirAsiento3(const ASIENTO_RECORD*)
{
    TEstadoContable& st = EstadoContable();
    // A whole-entry writer is called once per entry and walks the table itself, from 1 to Count()
    // inclusive. The skipping of lines with nothing on either side happens in ExportarAsiento's
    // loop for line writers and does not apply here.
    for (int i = 1; i <= st.TablaApuntes.Count(); ++i) {
        const std::string s = "A" + st.TablaApuntes.Linea(i).Cuenta.Raw() + "\r\n";
        EscribirApunte(s.size(), s.data());
    }
    // EscribirExtra picks the file by the first byte of the record: for program 3, 'E' goes to the
    // FAC file and 'C' to the TES file. The length 4 counts the letter, the digit, CR and LF.
    EscribirExtra(4, "E1\r\n");
    EscribirExtra(4, "C1\r\n");
    EscribirExtra(4, "X1\r\n");  // neither: dropped
}

// Fixture with two company folders and two registered writers: program 1 writes line by line,
// program 3 by whole entry. A test opens an export with Parametros, sends entries with Exportar,
// then closes or discards and inspects the folders. Other programs have no writer until a test
// registers one.
class ExportacionTest : public FrontOfficeTest {
protected:
    void SetUp() override
    {
        FrontOfficeTest::SetUp();
        TEscritoresContables linea, asiento;
        linea.Linea = EscribirLinea;
        asiento.Asiento = EscribirAsiento3;
        RegistrarEscritoresContables(1, linea);
        RegistrarEscritoresContables(3, asiento);
        carpeta1_ = DataDir() / "conta1";
        carpeta2_ = DataDir() / "conta2";
        fs::create_directories(carpeta1_);
        fs::create_directories(carpeta2_);
    }
    void TearDown() override
    {
        // A failed ASSERT leaves the test with its export still open. Discarding it here clears
        // the global state and gives back the lock before the base fixture is torn down.
        if (ContabilidadAbierta()) DescartarContabilidad();
        // The registry of writers outlives a test. Some tests register lambdas that hold
        // references to their own local variables, so each program is given an empty set again
        // before the next test can reach them.
        for (int n = 1; n <= NumContabilidades(); ++n) RegistrarEscritoresContables(n, {});
        FrontOfficeTest::TearDown();
    }

    // With one company ListaAf stays empty, and AbrirContabilidad makes a single writer for
    // company 1 in DirContabilidad. With two, the listed writers bring their own folders and
    // DirContabilidad decides no file path.
    TParametrosContables Parametros(int programa, bool dosSociedades = false)
    {
        TParametrosContables p;
        p.TipoContabilidad = programa;
        p.DirContabilidad = carpeta1_.string() + "/";  // a folder ending in a separator
        if (dosSociedades) {
            p.RegistrarAf(std::make_unique<TAf>(1, carpeta1_.string()));
            p.RegistrarAf(std::make_unique<TAf>(2, carpeta2_.string()));
        }
        return p;
    }

    // One entry of a debit and a credit line, for company `sociedad`.
    int Exportar(int32_t sociedad, const char* cuenta, int32_t importe, ASIENTO_RECORD* asiento = nullptr)
    {
        // Needs an open export, because the table belongs to its state and EstadoContable throws
        // without one. The table is emptied first so that lines of the previous entry are not sent
        // again.
        BorrarApuntes();
        APUNTE_RECORD debe{}, haber{}, vacia{};
        EXPECT_TRUE(debe.Cuenta.SetText(cuenta));
        debe.Debe = importe;
        EXPECT_TRUE(haber.Cuenta.SetText("7000000001"));
        haber.Haber = importe;
        EXPECT_TRUE(vacia.Cuenta.SetText("0000000000"));  // nothing on either side
        // The credit line goes in first and the empty line in the middle. A line writer must
        // therefore produce 7000000001 before the customer account, and nothing for 0000000000,
        // which shows both the table order and the skipping.
        for (const APUNTE_RECORD& l : {haber, vacia, debe}) EXPECT_EQ(TablaApuntes().Anadir(l, 1), 0);
        // SociedadActual chooses the folder and has to be set before ExportarAsiento, which looks
        // up the writer from it. The value 0 stands for the first writer in the list.
        EstadoContable().SociedadActual = sociedad;
        return ExportarAsiento(asiento);
    }

    fs::path carpeta1_, carpeta2_;
};

}  // namespace

// Three entries go out: company 1 with 1000, company 2 with 2000 and company 0 with 3000. The
// first folder must end up with the 1000 and 3000 entries in the order sent, the second with the
// 2000 entry alone. The first entry has a record and shows its document; the others pass null and
// leave that part empty.
TEST_F(ExportacionTest, EachCompanysLinesLandOnlyInItsOwnFolderInKeyOrder)
{
    ASSERT_EQ(AbrirContabilidad(Parametros(1, true)), 0);
    ASIENTO_RECORD factura{};
    ASSERT_TRUE(factura.NumFactura.SetText("C2600042"));
    EXPECT_EQ(Exportar(1, "4300000001", 1000, &factura), 0);
    EXPECT_EQ(Exportar(2, "4300000002", 2000), 0);
    EXPECT_EQ(Exportar(0, "4300000003", 3000), 0);                     // 0: the first writer
    EXPECT_THAT(Ficheros(carpeta1_), ElementsAre("APUNTES.DAT.tmp"));  // nothing final before closing
    EXPECT_EQ(CerrarContabilidad(), 0);

    // The entry's lines come unsorted: a writer gets them in table order, the empty line left out.
    EXPECT_EQ(Leer(carpeta1_ / "APUNTES.DAT"), "7000000001;0;1000;C2600042\r\n4300000001;1000;0;C2600042\r\n"
                                               "7000000001;0;3000;\r\n4300000003;3000;0;\r\n");
    EXPECT_EQ(Leer(carpeta2_ / "APUNTES.DAT"), "7000000001;0;2000;\r\n4300000002;2000;0;\r\n");
    EXPECT_THAT(Ficheros(carpeta1_), ElementsAre("APUNTES.DAT"));
    EXPECT_THAT(Messages(), ElementsAre());
    EXPECT_FALSE(ContabilidadAbierta());
}

// The accounts are added in descending order, so the ascending result can come only from
// CompactarApuntes. Export without compacting keeps the order of the table, as the previous test
// shows.
TEST_F(ExportacionTest, CompactedLinesReachTheFileInKeyOrder)
{
    ASSERT_EQ(AbrirContabilidad(Parametros(1)), 0);
    BorrarApuntes();
    for (const char* cuenta : {"7000000001", "4770000000", "4300000001"}) {
        APUNTE_RECORD l{};
        ASSERT_TRUE(l.Cuenta.SetText(cuenta));
        l.Debe = 1;
        ASSERT_EQ(TablaApuntes().Anadir(l, 1), 0);
    }
    ASSERT_EQ(CompactarApuntes(), 0);
    EXPECT_EQ(ExportarAsiento(nullptr), 0);
    ASSERT_EQ(CerrarContabilidad(), 0);
    EXPECT_EQ(Leer(carpeta1_ / "APUNTES.DAT"), "4300000001;1;0;\r\n4770000000;1;0;\r\n7000000001;1;0;\r\n");
    // The folder ended in a separator: the path has one.
    EXPECT_THAT(Ficheros(carpeta1_), ElementsAre("APUNTES.DAT"));
}

// Program 17 has a journal file name but needs no registered writer, so ExportarAsiento returns 0
// without writing anything. The file made at opening is still given its final name at closing,
// with zero bytes.
TEST_F(ExportacionTest, ProgramSeventeenLeavesAnEmptyJournalFile)
{
    ASSERT_EQ(AbrirContabilidad(Parametros(17)), 0);
    EXPECT_EQ(EstadoContable().ListaAf[0]->FicheroApuntes, carpeta1_.string() + "/APUNTES.DAT");
    EXPECT_EQ(Exportar(0, "4300000001", 1000), 0);
    ASSERT_EQ(CerrarContabilidad(), 0);
    ASSERT_TRUE(fs::exists(carpeta1_ / "APUNTES.DAT"));
    EXPECT_EQ(fs::file_size(carpeta1_ / "APUNTES.DAT"), 0u);
}

TEST_F(ExportacionTest, ProgramThreeWritesItsInvoiceAndTreasuryFiles)
{
    ASSERT_EQ(AbrirContabilidad(Parametros(3)), 0);
    EXPECT_EQ(Exportar(0, "4300000001", 1000), 0);
    ASSERT_EQ(CerrarContabilidad(), 0);
    EXPECT_THAT(Ficheros(carpeta1_), ElementsAre("VANDORE.ASI", "VANDORE.FAC", "VANDORE.TES"));
    EXPECT_EQ(Leer(carpeta1_ / "VANDORE.FAC"), "E1\r\n");
    EXPECT_EQ(Leer(carpeta1_ / "VANDORE.TES"), "C1\r\n");
    // The journal also holds records for the other lines of the entry, so the test looks for one
    // record instead of comparing the whole file.
    EXPECT_THAT(Leer(carpeta1_ / "VANDORE.ASI"), HasSubstr("A4300000001\r\n"));
}

// The planted files survive because a run writes under temporary names until it is closed.
// VANDORE.TES did not exist before, so after discarding it must not exist either, under its final
// or its temporary name.
TEST_F(ExportacionTest, ADiscardedRunLeavesNoneOfItsFilesAndThePreviousRunsUntouched)
{
    Escribir(carpeta1_ / "VANDORE.ASI", "anterior");
    Escribir(carpeta1_ / "VANDORE.FAC", "facturas anteriores");
    ASSERT_EQ(AbrirContabilidad(Parametros(3)), 0);
    EXPECT_EQ(Exportar(0, "4300000001", 1000), 0);
    DescartarContabilidad();
    EXPECT_THAT(Ficheros(carpeta1_), ElementsAre("VANDORE.ASI", "VANDORE.FAC"));
    EXPECT_EQ(Leer(carpeta1_ / "VANDORE.ASI"), "anterior");
    EXPECT_EQ(Leer(carpeta1_ / "VANDORE.FAC"), "facturas anteriores");

    // A kept run replaces every file.
    ASSERT_EQ(AbrirContabilidad(Parametros(3)), 0);
    // No entry is sent in this run, so the new journal is empty. Reading "" from VANDORE.ASI,
    // which the listing above shows to exist, proves that the old text was replaced and not added
    // to.
    ASSERT_EQ(CerrarContabilidad(), 0);
    EXPECT_THAT(Ficheros(carpeta1_), ElementsAre("VANDORE.ASI", "VANDORE.FAC", "VANDORE.TES"));
    EXPECT_EQ(Leer(carpeta1_ / "VANDORE.ASI"), "");
}

// Keeping renamed file by file: a failed rename left the files before it replaced.
TEST_F(ExportacionTest, AFileThatCannotTakeItsNameKeepsNoneOfTheRun)
{
    Escribir(carpeta1_ / "VANDORE.ASI", "anterior");
    // A file cannot be renamed over a folder that has something in it. The files take their names
    // in the order journal, extra, treasury, so the failure comes when the ASI and FAC files have
    // already been renamed and have to be put back.
    fs::create_directories(carpeta1_ / "VANDORE.TES" / "ocupado");  // the last file's name is taken
    ASSERT_EQ(AbrirContabilidad(Parametros(3)), 0);
    EXPECT_EQ(Exportar(0, "4300000001", 1000), 0);
    EXPECT_EQ(CerrarContabilidad(), kExportacionConErrores);
    EXPECT_THAT(Messages(), ElementsAre(AllOf(HasSubstr("guardando fichero"), HasSubstr("VANDORE.TES"))));
    // VANDORE.TES in this listing is the planted folder. VANDORE.FAC had no earlier version, so
    // undoing its rename leaves no file of that name.
    EXPECT_THAT(Ficheros(carpeta1_), ElementsAre("VANDORE.ASI", "VANDORE.TES"));
    EXPECT_EQ(Leer(carpeta1_ / "VANDORE.ASI"), "anterior");
}

// One writer has a good folder and the other a missing one. Opening still answers 0 and records
// the error, entries for company 1 are still accepted, and closing then refuses to keep the files
// of either.
TEST_F(ExportacionTest, AJournalFileThatCannotBeMadeFailsTheRunAndKeepsNothing)
{
    Escribir(carpeta1_ / "APUNTES.DAT", "anterior");
    TParametrosContables p = Parametros(1);
    p.RegistrarAf(std::make_unique<TAf>(1, carpeta1_.string()));
    p.RegistrarAf(std::make_unique<TAf>(2, (DataDir() / "no-existe").string()));
    ASSERT_EQ(AbrirContabilidad(std::move(p)), 0);
    EXPECT_TRUE(ContabilidadConErrores());
    EXPECT_EQ(Exportar(1, "4300000001", 1000), 0);
    EXPECT_EQ(Exportar(2, "4300000002", 1000), kExportacionConErrores);
    EXPECT_EQ(Exportar(2, "4300000002", 1000), kExportacionConErrores);
    EXPECT_EQ(CerrarContabilidad(), kExportacionConErrores);
    // A single message, raised when the file could not be made. The two entries for company 2 find
    // a writer already closed and return the error code without reporting again.
    EXPECT_THAT(Messages(), ElementsAre("No se puede abrir el fichero " + (DataDir() / "no-existe").string() + "/APUNTES.DAT"));
    EXPECT_THAT(Ficheros(carpeta1_), ElementsAre("APUNTES.DAT"));
    EXPECT_EQ(Leer(carpeta1_ / "APUNTES.DAT"), "anterior");
}

// Company 3 matches neither writer. The entry for company 1 succeeds afterwards, yet the recorded
// error makes closing drop the whole run, so both folders end up empty, without even a temporary
// file.
TEST_F(ExportacionTest, AnEntryForACompanyWithoutWriterFailsTheRun)
{
    ASSERT_EQ(AbrirContabilidad(Parametros(1, true)), 0);
    EXPECT_EQ(Exportar(3, "4300000001", 1000), kSociedadSinFicheros);
    EXPECT_EQ(Exportar(3, "4300000001", 1000), kSociedadSinFicheros);
    EXPECT_EQ(Exportar(1, "4300000001", 1000), 0);
    EXPECT_TRUE(ContabilidadConErrores());
    EXPECT_EQ(CerrarContabilidad(), kExportacionConErrores);
    EXPECT_THAT(Messages(), ElementsAre("No hay ficheros de contabilidad para la sociedad 3"));  // once
    EXPECT_THAT(Ficheros(carpeta1_), ElementsAre());
    EXPECT_THAT(Ficheros(carpeta2_), ElementsAre());
}

// Program 8 expects a registered writer and the fixture gives it none. The journal file was
// already made at opening, so the empty folder shows that closing removed it.
TEST_F(ExportacionTest, AProgramWhoseWriterIsMissingFailsTheRun)
{
    ASSERT_EQ(AbrirContabilidad(Parametros(8)), 0);
    EXPECT_EQ(Exportar(0, "4300000001", 1000), kProgramaSinEscritor);
    EXPECT_EQ(CerrarContabilidad(), kExportacionConErrores);
    EXPECT_THAT(Ficheros(carpeta1_), ElementsAre());
}

// ExportarAsiento rounds the record in place before it calls the writer. Here the line at 21 per
// cent has a quota of 210 and the entry's own quota at 21.0 is 211, so the writer must see 211. It
// receives the caller's own record, not a copy, which the pointer comparison checks.
TEST_F(ExportacionTest, TheWriterGetsTheRecordWithItsRegisterRounded)
{
    const ASIENTO_RECORD* visto = nullptr;
    int32_t cuota = 0;
    TEscritoresContables escritores;
    escritores.Asiento = [&](const ASIENTO_RECORD* a) {
        visto = a;
        cuota = a ? a->LinCuota[0] : 0;
    };
    RegistrarEscritoresContables(11, escritores);
    ASSERT_EQ(AbrirContabilidad(Parametros(11)), 0);
    ASIENTO_RECORD a{};
    a.Porcentaje[3] = 21.0;
    a.Cuota[3] = 211;
    a.LinPorc[0] = 21;
    a.LinCuota[0] = 210;
    EXPECT_EQ(Exportar(0, "4300000001", 1000, &a), 0);
    EXPECT_EQ(visto, &a);
    EXPECT_EQ(cuota, 211);
    EXPECT_EQ(Exportar(0, "4300000001", 1000, nullptr), 0);
    EXPECT_EQ(visto, nullptr);  // no record: null, never a stale pointer
    ASSERT_EQ(CerrarContabilidad(), 0);
    // Program 11 makes both files at opening, so both are kept although this writer wrote to
    // neither.
    EXPECT_THAT(Ficheros(carpeta1_), ElementsAre("Apuntes.CSV", "RegIVA.CSV"));
}

// The engine grants the lock again to the connection that holds it, so this refusal comes from the
// state kept in the process. That is why the code is kExportacionAbierta and not
// kExportacionOcupada.
TEST_F(ExportacionTest, ASecondOpeningOnThisConnectionIsRefused)
{
    ASSERT_EQ(AbrirContabilidad(Parametros(1)), 0);
    EXPECT_EQ(AbrirContabilidad(Parametros(17)), kExportacionAbierta);
    EXPECT_EQ(EstadoContable().TipoContabilidad, 1);  // the open export is untouched
    EXPECT_EQ(CerrarContabilidad(), 0);
    ASSERT_EQ(AbrirContabilidad(Parametros(17)), 0);  // the lock was released
    EXPECT_EQ(CerrarContabilidad(), 0);
}

TEST_F(ExportacionTest, AnOpeningFromAnotherConnectionOfThisProgramIsRefused)
{
    ASSERT_EQ(AbrirContabilidad(Parametros(1)), 0);
    int rc = -1;
    // The worker has a connection of its own, so it meets the lock itself and gets
    // kExportacionOcupada. The initial -1 remains if the connection could not be made, which would
    // fail the check below instead of passing unnoticed.
    std::thread worker([&rc, this] {
        TWorkerConnection conexion;
        if (conexion.Status() == 0) rc = AbrirContabilidad(Parametros(17));
    });
    worker.join();
    EXPECT_EQ(rc, kExportacionOcupada);
    EXPECT_EQ(CerrarContabilidad(), 0);
}

TEST_F(ExportacionTest, AnExportOpenAtAnotherWorkstationRefusesOurs)
{
    SecondWorkstation();
    // Two signals order the threads: `abierta` tells this thread that the other one has tried to
    // open, and `seguir` lets the other one end its export after ours has been attempted. Without
    // the second, the lock might be free before we ask for it.
    std::promise<int> abierta;
    std::promise<void> seguir;
    std::future<void> puedeSeguir = seguir.get_future();
    std::thread otro([&, this] {
        TWorkerConnection conexion(SecondWorkstationPtr());
        const int rc = conexion.Status() == 0 ? AbrirContabilidad(Parametros(17)) : conexion.Status();
        abierta.set_value(rc);
        puedeSeguir.wait();
        // Discarded inside the thread because its connection holds the lock and goes away with the
        // thread's scope.
        if (rc == 0) DescartarContabilidad();  // on its own connection
    });
    const int rcOtro = abierta.get_future().get();
    const int rcNuestro = AbrirContabilidad(Parametros(1));
    seguir.set_value();
    otro.join();
    // The results are checked after the join, so no check can leave the test while the other
    // thread is waiting or not yet joined.
    EXPECT_EQ(rcOtro, 0);
    EXPECT_EQ(rcNuestro, kExportacionOcupada);
    EXPECT_FALSE(ContabilidadAbierta());
    ASSERT_EQ(AbrirContabilidad(Parametros(1)), 0);  // free again once the other one ended
    EXPECT_EQ(CerrarContabilidad(), 0);
}

// Without a folder in the settings, the local data folder is used without its last character:
// "/datos/local/" becomes "/datos/local". Once the settings name a folder, the local one is
// ignored.
TEST_F(ExportacionTest, TheSettingsGiveTheParameters)
{
    CX_RECORD cx{};
    cx.Programa = 9;
    cx.Diario = 2;
    cx.DigitosCuenta = 10;
    cx.PosicionDigito = 3;
    ASSERT_TRUE(cx.DigitoInsertar.SetText("7"));
    ASSERT_TRUE(cx.Usuario.SetText("ADM"));
    TParametrosContables p = ParametrosContaux(cx, "/datos/local/", 100);
    EXPECT_EQ(p.DirContabilidad, "/datos/local");  // no folder of its own: the local data folder
    EXPECT_EQ(p.TipoContabilidad, 9);
    EXPECT_EQ(p.DiarioConta, 2);
    EXPECT_EQ(p.Digito, "7");
    EXPECT_EQ(p.UsuarioConta, "ADM");
    ASSERT_TRUE(cx.Carpeta.SetText("/srv/conta"));
    EXPECT_EQ(ParametrosContaux(cx, "/datos/local/", 100).DirContabilidad, "/srv/conta");
}

// A file planted under the temporary name as a link once let the export write wherever it pointed.
TEST_F(ExportacionTest, ALinkPlantedUnderTheTemporaryNameIsNotFollowed)
{
    // The target lies outside the export folder and has known text, so writing or truncating
    // through the link would show in the last read. The link makes creation of the temporary file
    // fail, which counts as an error of the run.
    const fs::path fuera = DataDir() / "fuera.txt";
    Escribir(fuera, "ajeno");
    fs::create_symlink(fuera, carpeta1_ / "APUNTES.DAT.tmp");
    ASSERT_EQ(AbrirContabilidad(Parametros(1)), 0);
    EXPECT_TRUE(ContabilidadConErrores());
    EXPECT_EQ(Exportar(0, "4300000001", 1000), kExportacionConErrores);
    EXPECT_EQ(CerrarContabilidad(), kExportacionConErrores);
    EXPECT_EQ(Leer(fuera), "ajeno");
    EXPECT_FALSE(fs::exists(carpeta1_ / "APUNTES.DAT"));
}

TEST_F(ExportacionTest, ExtraRecordsGoToTheFileTheirKindAndProgramName)
{
    // Each case sends one extra record and no journal lines, so at most one file ends up with
    // content. The pair for program 16 sits on either side of the length test in EscribirExtra:
    // 391 bytes are written, 390 dropped. An 'E' record is accepted for program 3 but dropped for
    // 12 and 10.
    struct Caso {
        int programa;
        std::string registro;
        const char* segundo;  // file that must receive it, "" when dropped
    } casos[] = {
        {3, "R2\r\n", "VANDORE.FAC"},
        {3, "P2\r\n", "VANDORE.TES"},
        {11, "0;1\r\n", "RegIVA.CSV"},
        {12, "1;1\r\n", "RegIVA.CSV"},
        {12, "E;1\r\n", ""},
        {16, std::string(391, 'x'), "COIVARXX.TXT"},
        {16, std::string(390, 'x'), ""},
        {10, "E\r\n", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.programa) + " " + c.registro.substr(0, 4));
        TEscritoresContables e;
        e.Asiento = [&c](const ASIENTO_RECORD*) { EscribirExtra(c.registro.size(), c.registro.data()); };
        RegistrarEscritoresContables(c.programa, e);
        // The cases share the folder. A non-empty file left by an earlier program would be taken
        // for the one that received this record.
        for (const auto& f : fs::directory_iterator(carpeta1_)) fs::remove(f.path());
        ASSERT_EQ(AbrirContabilidad(Parametros(c.programa)), 0);
        EXPECT_EQ(Exportar(0, "4300000001", 1000), 0);
        ASSERT_EQ(CerrarContabilidad(), 0);
        // Stays empty when every file has zero bytes, which is what a dropped record must give.
        // The empty journal is passed over by the size check.
        std::string recibido;
        for (const auto& f : fs::directory_iterator(carpeta1_))
            if (fs::file_size(f.path()) > 0) recibido = f.path().filename().string();
        EXPECT_EQ(recibido, c.segundo);
    }
}

// No entry is sent, so the contents come from closing alone. Program 15 ends its LCX file with a
// line of 5 asterisks, 94 spaces and CR LF; program 2 ends its DAT file with the single byte 0x1A.
// The different names let both runs share the folder.
TEST_F(ExportacionTest, ProgramsFifteenAndTwoEndTheirJournalFiles)
{
    TEscritoresContables linea;
    linea.Linea = EscribirLinea;
    for (int programa : {15, 2}) {
        SCOPED_TRACE(programa);
        RegistrarEscritoresContables(programa, linea);
        ASSERT_EQ(AbrirContabilidad(Parametros(programa)), 0);
        ASSERT_EQ(CerrarContabilidad(), 0);
    }
    EXPECT_EQ(Leer(carpeta1_ / "APUNTES.LCX"), "*****" + std::string(94, ' ') + "\r\n");
    EXPECT_EQ(Leer(carpeta1_ / "APUNTES.DAT"), "\x1A");
}

TEST_F(ExportacionTest, AccountMastersAreWrittenAtClosingAndOnlyWhenKept)
{
    TEscritoresContables e;
    e.Linea = EscribirLinea;
    // A registered Cuentas function takes the place of the writer's own ExportarCuentas and runs
    // while the export is being closed. Program 8 has one master file name, so "cuentas", sent to
    // file 1, is the text expected in it, and "datos", sent to file 2, appears in no file.
    e.Cuentas = [](TAf& af) {
        if (int rc = af.CrearFicherosCuentas(); rc != 0) return rc;
        af.EscribirCuentas(1, "cuentas", 7);
        af.EscribirCuentas(2, "datos", 5);
        return 0;
    };
    RegistrarEscritoresContables(8, e);
    TParametrosContables soloCuentas = Parametros(8);
    soloCuentas.SoloCuentas = true;
    ASSERT_EQ(AbrirContabilidad(std::move(soloCuentas)), 0);
    ASSERT_EQ(CerrarContabilidad(), 0);
    EXPECT_THAT(Ficheros(carpeta1_), ElementsAre("xsubcta.txt"));  // no journal file
    EXPECT_EQ(Leer(carpeta1_ / "xsubcta.txt"), "cuentas");

    ASSERT_EQ(AbrirContabilidad(Parametros(8)), 0);
    // Discarding does not go through closing, so the Cuentas function is not called. The file
    // listed next is the one left by the run before.
    DescartarContabilidad();  // collected masters are not written
    EXPECT_THAT(Ficheros(carpeta1_), ElementsAre("xsubcta.txt"));

    // Removed so that its presence after the next closing proves that a normal run writes the
    // masters as well as the journal.
    fs::remove(carpeta1_ / "xsubcta.txt");
    ASSERT_EQ(AbrirContabilidad(Parametros(8)), 0);
    ASSERT_EQ(CerrarContabilidad(), 0);
    EXPECT_THAT(Ficheros(carpeta1_), ElementsAre("XDIARIO.TXT", "xsubcta.txt"));
}

// Two processes with separate local data folders open the same database, so the lock they compete
// for has to be in the database and not in a folder or in this program's memory. The test is
// skipped when no server is available.
TEST(ExportacionCompartida, AnExportOpenInAnotherProcessOnTheSharedDatabaseRefusesOurs)
{
    recordstore::PgScratchDatabase pg;
    SKIP_WITHOUT_SHARED_SERVER(pg.Available(), pg.Why());
    const auto o = pg.Options();
    const DbLocation donde{o.host, std::to_string(o.port), o.database};
    TempDataFolder suya, nuestra;
    SetDbReporter([](DbReportKind, const std::string&) {});
    // The child starts before this process opens its database, so the two do not share a
    // connection. It has to stay alive, as the lock belongs to its connection.
    const pid_t otro = ChildThatStays([&] {
        if (int rc = OpenDatabase(suya.Path(), donde); rc != 0) return rc;
        if (int rc = SynchronizeAll(); rc != 0) return rc;
        return AbrirContabilidad(TParametrosContables{});  // and keeps it open
    });
    ASSERT_GT(otro, 0);
    ASSERT_EQ(OpenDatabase(nuestra.Path(), donde), 0);
    ASSERT_EQ(SynchronizeAll(), 0);
    // The lock is asked for before the parameters are looked at, so default ones are enough to be
    // refused.
    EXPECT_EQ(AbrirContabilidad(TParametrosContables{}), kExportacionOcupada);
    EXPECT_FALSE(ContabilidadAbierta());
    EXPECT_TRUE(KillChild(otro));
    CloseDatabase();
    SetDbReporter({});
}

// The generation of entries: its passes and marks, the agency collections, A3's invoice payment,
// the received invoices, and one generation at a time.
#include "frontoffice/accounting/genapuntes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <set>
#include <thread>
#include <tuple>

#include "frontoffice/accounting/resultadoscontables.h"
#include "frontoffice/accounting/tests/generaciontest.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/records/libcaja.h"
#include "frontoffice/client/records/sociedad.h"
#include "frontoffice/client/records/talones.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/foundation/fechas.h"
#include "libraries/testkit/testpaths.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

namespace {

// The last day that most runs take in, and the transfer date expected afterwards on the documents
// they mark. Documents of the 15th fall outside such a run.
const uint16_t kGenDia = Day(14, 12, 2026);

}  // namespace

TEST_F(GeneracionTest, WithNothingPendingTheFilesAreEmptyAndNothingIsPrinted)
{
    ASSERT_EQ(Generar(kGenDia), 0);
    // An empty journal is still made, so a run without documents can be told from a refused one,
    // which leaves the earlier file alone.
    EXPECT_TRUE(HayDiario());
    EXPECT_EQ(Diario(), "");
    EXPECT_THAT(salida_.asientos, IsEmpty());
    EXPECT_THAT(salida_.errores, IsEmpty());
    EXPECT_THAT(salida_.mensajes, IsEmpty());
}

TEST_F(GeneracionTest, RepeatingATransferDateChangesNoRecord)
{
    const uint16_t traspaso = Day(10, 12, 2026);
    std::vector<int32_t> recnos;
    for (char serie : {'C', 'T', 'N', 'R'}) {
        // Adding the letter's character code gives each invoice its own number, for example
        // 2600067 for series C.
        FA_RECORD f = Factura(2600000 + serie, serie, Day(9, 12, 2026), 1000);
        // The field is signed while dates are unsigned 16-bit values, hence the cast here and in
        // the other tests that set it.
        f.Traspaso = static_cast<int16_t>(traspaso);
        recnos.push_back(Add(f));
    }
    FA_RECORD otra = Factura(2600100, 'C', Day(9, 12, 2026), 500);  // another transfer date
    otra.Traspaso = static_cast<int16_t>(Day(11, 12, 2026));
    Add(otra);
    TA_RECORD t = Cobro(Day(9, 12, 2026), 1, 3000);  // never numbered: stays so
    t.FechaTraspaso = traspaso;
    const int32_t recnoCobro = GuardarFichero("TALONES", t);
    const FA_RECORD antes = Stored<FA_RECORD>("FACTURAS", recnos[0]);
    const TA_RECORD cobroAntes = Stored<TA_RECORD>("TALONES", recnoCobro);

    ASSERT_EQ(Generar(traspaso, true), 0);
    // The R invoice carries the same transfer date but is not exported in a plain run, and the C
    // invoice transferred on the 11th does not belong to the date repeated.
    EXPECT_THAT(facturasVistas_, UnorderedElementsAre(2600000 + 'C', 2600000 + 'T', 2600000 + 'N'));
    EXPECT_EQ(salida_.asientos.size(), 4u);  // three invoices and the collection
    const FA_RECORD despues = Stored<FA_RECORD>("FACTURAS", recnos[0]);
    const TA_RECORD cobroDespues = Stored<TA_RECORD>("TALONES", recnoCobro);
    // The records are compared byte for byte, so a change in any field would show, not just one in
    // the transfer date.
    EXPECT_EQ(std::memcmp(&antes, &despues, sizeof antes), 0);
    EXPECT_EQ(std::memcmp(&cobroAntes, &cobroDespues, sizeof cobroAntes), 0);
    EXPECT_EQ(+cobroDespues.Contable, 0);
}

// No program chosen, or one that writes no journal: both runs refuse before anything is written
// or marked, and say why; once a program is chosen the same documents go out and are marked.
TEST_F(GeneracionTest, WithoutAProgramThatWritesAJournalNeitherRunMarksAnything)
{
    // A journal from an earlier run. As long as it still reads "previo", the run has not replaced
    // it; several tests below rely on the same trick.
    std::ofstream(carpeta_ / "XDIARIO.TXT") << "previo";
    const uint16_t traspaso = Day(10, 12, 2026);
    const int32_t pendiente = Add(Factura(2600001, 'C', Day(12, 12, 2026), 1000));
    FA_RECORD pasada = Factura(2600002, 'T', Day(9, 12, 2026), 2000);
    pasada.Traspaso = static_cast<int16_t>(traspaso);
    const int32_t repetida = Add(pasada);
    const int32_t cobro = GuardarFichero("TALONES", Cobro(Day(12, 12, 2026), 1, 1500));
    struct Caso {
        int programa;
        bool repetir;
    };
    // Neither 0 nor 17 writes a journal. Each is tried as a first run up to kGenDia and as a
    // repeat of the transfer date, because both ways must refuse before they touch a document.
    for (const Caso c : {Caso{0, false}, Caso{0, true}, Caso{17, false}, Caso{17, true}}) {
        SCOPED_TRACE(std::to_string(c.programa) + (c.repetir ? " Repetir" : " Generar"));
        Contaux(c.programa);
        salida_ = {};
        facturasVistas_.clear();
        EXPECT_EQ(Generar(c.repetir ? traspaso : kGenDia, c.repetir), kSinProgramaContable);
        EXPECT_THAT(salida_.mensajes, ElementsAre("Elija antes el programa de contabilidad en \"Contabilidad externa\": "
                                                  "no se ha generado ni marcado nada"));
        EXPECT_THAT(facturasVistas_, IsEmpty());
        EXPECT_THAT(salida_.asientos, IsEmpty());
        EXPECT_EQ(Diario(), "previo");
        EXPECT_FALSE(std::filesystem::exists(carpeta_ / "APUNTES.DAT"));
        EXPECT_EQ(+Stored<FA_RECORD>("FACTURAS", pendiente).Traspaso, 0);
        // The invoice transferred earlier keeps its old date, while the pending one and the
        // collection stay at 0.
        EXPECT_EQ(+Stored<FA_RECORD>("FACTURAS", repetida).Traspaso, traspaso);
        EXPECT_EQ(+Stored<TA_RECORD>("TALONES", cobro).FechaTraspaso, 0);
        EXPECT_EQ(+Stored<TA_RECORD>("TALONES", cobro).Contable, 0);
        EXPECT_FALSE(ContabilidadAbierta());
    }

    // The documents are the same and only the program has changed, so the refused runs cannot have
    // used anything up.
    Contaux(8);
    salida_ = {};
    ASSERT_EQ(Generar(kGenDia), 0);
    EXPECT_NE(Diario(), "previo");
    EXPECT_FALSE(Diario().empty());
    EXPECT_EQ(+Stored<FA_RECORD>("FACTURAS", pendiente).Traspaso, kGenDia);
    EXPECT_EQ(+Stored<TA_RECORD>("TALONES", cobro).FechaTraspaso, kGenDia);
}

TEST_F(GeneracionTest, TheCollectionCounterFollowsTheLastTransferredOneWithinTheYear)
{
    struct Caso {
        uint16_t ultimoTraspaso;
        int32_t ultimoNumero;
        int32_t esperado;
    } casos[] = {
        {Day(20, 11, 2026), 41, 42},  // same year as the business date: continues
        {Day(30, 12, 2025), 41, 1},   // an earlier year: restarts
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(ShowDate(c.ultimoTraspaso));
        // The counter is taken from the stored collections, so those of the earlier case must go
        // first.
        EXPECT_TRUE(DbCatalog().File("TALONES").Zap());
        // The collection itself is dated 2025 in both cases. What decides is the year of its
        // transfer date: transferred on 20-11-2026 with number 41 the next is 42, and on
        // 30-12-2025 it is 1.
        TA_RECORD viejo = Cobro(Day(1, 11, 2025), 1, 100);
        viejo.FechaTraspaso = c.ultimoTraspaso;
        viejo.Contable = c.ultimoNumero;
        GuardarFichero("TALONES", viejo);
        const int32_t recno = GuardarFichero("TALONES", Cobro(Day(13, 12, 2026), 1, 2500));
        ASSERT_EQ(Generar(kGenDia), 0);
        const TA_RECORD t = Stored<TA_RECORD>("TALONES", recno);
        EXPECT_EQ(+t.Contable, c.esperado);
        EXPECT_EQ(+t.FechaTraspaso, kGenDia);
    }
}

TEST_F(GeneracionTest, AnAccountingLetterThatIsNoLetterFallsBack)
{
    // A digit, a blank and a null character are no letters, so T, C and P stand in for them. A
    // lower-case letter counts as a letter and is kept as it is, not made upper case.
    struct Caso {
        char credito, contado, cobros;
        std::vector<char> esperadas;
    } casos[] = {
        {'7', ' ', '\0', {'T', 'C', 'P'}},
        {'x', 'B', 'Q', {'x', 'B', 'Q'}},
    };
    for (const Caso& c : casos) {
        cx_.LetraCredito = c.credito;
        cx_.LetraCaja = c.contado;
        cx_.LetraCobros = c.cobros;
        GuardarContaux();
        ASSERT_EQ(Generar(kGenDia), 0);
        EXPECT_EQ(letras_, c.esperadas);
    }
}

// The first run misses an agency's account: nothing kept, nothing marked; with the account set the
// second run exports and marks every document it walks.
TEST_F(GeneracionTest, AMissingAccountKeepsNoFileAndMarksNothingUntilItIsSet)
{
    std::ofstream(carpeta_ / "XDIARIO.TXT") << "previo";
    // The agency is stored without an account, so each collection has a debit but nothing to set
    // against it.
    GuardarAgtabla(kAgencia, "");
    const int32_t c = Add(Factura(2600001, 'C', Day(12, 12, 2026), 1000));
    const int32_t n = Add(Factura(2600002, 'N', Day(12, 12, 2026), 2000));
    const int32_t r = Add(Factura(2600003, 'R', Day(13, 12, 2026), 3000));      // marked, not exported
    const int32_t tarde = Add(Factura(2600004, 'T', Day(15, 12, 2026), 4000));  // after the run's day
    const int32_t t1 = GuardarFichero("TALONES", Cobro(Day(12, 12, 2026), 1, 1500));
    const int32_t t2 = GuardarFichero("TALONES", Cobro(Day(13, 12, 2026), 1, 2500));

    EXPECT_EQ(Generar(kGenDia), kExportacionConErrores);
    // Met twice, listed once; each collection without account is also unbalanced.
    EXPECT_THAT(salida_.errores, ElementsAre("Agencia 7 no tiene cuenta contable",
                                             "Cobro de agencia 7 de 12-12-26 por importe de        15,00 tiene descuadre",
                                             "Cobro de agencia 7 de 13-12-26 por importe de        25,00 tiene descuadre"));
    // The message gathers the texts under their document, while the listing shows each text once.
    // The amount loses its padding here: 15,00 instead of the right-aligned column of the listing.
    EXPECT_THAT(
        salida_.mensajes,
        ElementsAre("Hay asientos erróneos,\r\nno se ha generado el archivo de apuntes:\r\n"
                    "Cobro de agencia 7 de 12-12-26: Agencia 7 no tiene cuenta contable; por importe de 15,00 tiene descuadre\r\n"
                    "Cobro de agencia 7 de 13-12-26: Agencia 7 no tiene cuenta contable; por importe de 25,00 tiene descuadre"));
    EXPECT_EQ(Diario(), "previo");
    for (int32_t recno : {c, n, r, tarde}) EXPECT_EQ(+Stored<FA_RECORD>("FACTURAS", recno).Traspaso, 0);
    for (int32_t recno : {t1, t2}) {
        EXPECT_EQ(+Stored<TA_RECORD>("TALONES", recno).FechaTraspaso, 0);
        EXPECT_EQ(+Stored<TA_RECORD>("TALONES", recno).Contable, 0);
    }

    GuardarAgtabla(kAgencia, "43000007");
    // The results of the failed run are cleared, so that what is checked next comes from the
    // second run alone.
    salida_ = {};
    facturasVistas_.clear();
    ASSERT_EQ(Generar(kGenDia), 0);
    EXPECT_THAT(salida_.errores, IsEmpty());
    EXPECT_THAT(facturasVistas_, UnorderedElementsAre(2600001, 2600002));
    EXPECT_NE(Diario(), "previo");
    EXPECT_FALSE(Diario().empty());
    // Series R is stamped with the others although it was not exported; without the mark it would
    // stay pending in later runs.
    for (int32_t recno : {c, n, r}) EXPECT_EQ(+Stored<FA_RECORD>("FACTURAS", recno).Traspaso, kGenDia);
    EXPECT_EQ(+Stored<FA_RECORD>("FACTURAS", tarde).Traspaso, 0);
    EXPECT_EQ(+Stored<TA_RECORD>("TALONES", t1).FechaTraspaso, kGenDia);
    EXPECT_EQ(+Stored<TA_RECORD>("TALONES", t2).FechaTraspaso, kGenDia);
    // The two collections take the numbers 1 and 2 with no gap left by the failed run. Which of
    // them gets which number is left open.
    EXPECT_THAT(std::vector<int32_t>({Stored<TA_RECORD>("TALONES", t1).Contable, Stored<TA_RECORD>("TALONES", t2).Contable}),
                UnorderedElementsAre(1, 2));
}

TEST_F(GeneracionTest, AFailedMarkLeavesEveryRecordAsItWasAndNoFile)
{
    std::ofstream(carpeta_ / "XDIARIO.TXT") << "previo";
    const int32_t f1 = Add(Factura(2600001, 'C', Day(12, 12, 2026), 1000));
    const int32_t f2 = Add(Factura(2600002, 'T', Day(12, 12, 2026), 2000));
    const int32_t t1 = GuardarFichero("TALONES", Cobro(Day(12, 12, 2026), 1, 1500));
    // There are three marks to write, two invoices and one collection, so n from 1 to 3 makes each
    // of them fail in turn. The marks already written by then must be undone with the rest.
    for (int n : {1, 2, 3}) {
        SCOPED_TRACE(n);
        salida_ = {};
        TGenApuntes gen(salida_);
        gen.Hasta = kGenDia;
        gen.EntradaFactura = [this, n](TGenApuntes& g, const FA_RECORD& f) {
            EntradaSuplente(g, f);
            FailNthWrite(n);  // armed once the walk is over: only the marks write
        };
        EXPECT_NE(gen.Generar(), 0);
        // Zero switches the failure off, so that it cannot reach the next pass.
        FailNthWrite(0);
        EXPECT_EQ(Diario(), "previo");
        EXPECT_EQ(+Stored<FA_RECORD>("FACTURAS", f1).Traspaso, 0);
        EXPECT_EQ(+Stored<FA_RECORD>("FACTURAS", f2).Traspaso, 0);
        EXPECT_EQ(+Stored<TA_RECORD>("TALONES", t1).FechaTraspaso, 0);
        EXPECT_EQ(+Stored<TA_RECORD>("TALONES", t1).Contable, 0);
        EXPECT_FALSE(ContabilidadAbierta());
    }
}

// The sweep: every read and write of a run failing in turn ends failed with no document marked and
// the earlier journal kept, or done with every one marked and the journal as undisturbed. A commit
// that fails after the files took their names keeps them (the export's), says so, and a repeat
// then gives the undisturbed result.
TEST_F(GeneracionTest, EveryReadAndWriteFailingInTurnFailsTheRunOrMarksAsUndisturbed)
{
    (void)Add(Factura(2600001, 'C', Day(12, 12, 2026), 1000));
    (void)Add(Factura(2600002, 'T', Day(13, 12, 2026), 2000));
    (void)GuardarFichero("TALONES", Cobro(Day(12, 12, 2026), 1, 1500));
    // The sweep reports here how many reads and writes it met. The checks at the end need these
    // counts, as a sweep that met none would pass without having tried anything.
    FaultSweepCounts counts;
    int rc = 0;
    // run tells the sweep whether the generation succeeded, and unfinished whether it ended with
    // the files in place but the marks not stored. prepare puts the earlier journal back, and
    // outside returns the journal, which lies outside the database and could not be compared
    // otherwise.
    SweepFaults({.run =
                     [&] {
                         salida_ = {};
                         rc = Generar(kGenDia);
                         return rc == 0;
                     },
                 .unfinished = [&] { return rc == kMarcasNoGuardadas; },
                 .prepare = [&] { std::ofstream(carpeta_ / "XDIARIO.TXT") << "previo"; },
                 .outside = [&] { return Diario(); }},
                &counts);
    EXPECT_GE(counts.reads, 4);  // the passes read in blocks
    // The marks and the commit are all writes, so there must be more than one.
    EXPECT_GT(counts.writes, 1);
    EXPECT_FALSE(ContabilidadAbierta());
}

TEST_F(GeneracionTest, ACommitFailingAfterTheFilesTookTheirNamesIsReportedAsSuch)
{
    std::ofstream(carpeta_ / "XDIARIO.TXT") << "previo";
    const int32_t f1 = Add(Factura(2600001, 'C', Day(12, 12, 2026), 1000));
    TGenApuntes gen(salida_);
    gen.Hasta = kGenDia;
    gen.EntradaFactura = [this](TGenApuntes& g, const FA_RECORD& f) {
        EntradaSuplente(g, f);
        FailNthWrite(2);  // the mark, then the commit
    };
    // This has a code of its own because it is the one failure that leaves new files behind: the
    // journal has been replaced, but its documents are still pending. Any other failure keeps the
    // earlier journal.
    EXPECT_EQ(gen.Generar(), kMarcasNoGuardadas);
    FailNthWrite(0);
    EXPECT_NE(Diario(), "previo");  // the files are the run's
    // With the commit lost, the mark written before it is lost too, so the invoice goes out again
    // in the next run.
    EXPECT_EQ(+Stored<FA_RECORD>("FACTURAS", f1).Traspaso, 0);
    EXPECT_THAT(Messages(), ::testing::Contains(::testing::HasSubstr(
                                "Se han generado los ficheros de apuntes, pero los documentos no se han marcado")));
    EXPECT_FALSE(ContabilidadAbierta());
}

TEST_F(GeneracionTest, AnInvoiceChangedAtAnotherWorkstationDuringTheRunFailsItAndIsNamed)
{
    std::ofstream(carpeta_ / "XDIARIO.TXT") << "previo";
    const int32_t f1 = Add(Factura(2600001, 'C', Day(12, 12, 2026), 1000));
    const int32_t f2 = Add(Factura(2600002, 'T', Day(12, 12, 2026), 2000));
    SecondWorkstation();
    TGenApuntes gen(salida_);
    gen.Hasta = kGenDia;
    gen.EntradaFactura = [this](TGenApuntes& g, const FA_RECORD& f) {
        EntradaSuplente(g, f);
        // Only the second invoice is changed, so the test can show that the first one, untouched,
        // is not marked either.
        if (f.Numero != 2600002) return;
        // The change is made on a thread with its own connection to the second workstation, so it
        // does not pass through the records this run has already read.
        std::thread otro([this, f] {
            TWorkerConnection conexion(SecondWorkstationPtr());
            TDbIndex ix;
            // The clone gives the thread an index with its own position and record buffer, which
            // Done releases at the end.
            conexion.DbCatalog().Index("FAFECHA").Clone(ix);
            ix.Clear();
            ix.Rec<FA_RECORD>().Fecha = f.Fecha;
            ix.Rec<FA_RECORD>().Numero = f.Numero;
            ASSERT_TRUE(ix.Find());
            ix.Rec<FA_RECORD>().Copias = 2;  // printed again there
            EXPECT_TRUE(ix.Update());
            ix.Done();
        });
        // Waiting here puts the change after the walk has read the invoice and before any mark is
        // written, the moment when a stale copy could overwrite it.
        otro.join();
    };
    // Marking finds that the stored invoice no longer matches the one read and gives up, instead
    // of writing the old copy over the new one.
    EXPECT_EQ(gen.Generar(), recordstore::kChanged);
    ASSERT_EQ(salida_.mensajes.size(), 1u);
    EXPECT_THAT(salida_.mensajes[0], ::testing::HasSubstr("La factura 2600002T "));
    EXPECT_EQ(Diario(), "previo");
    EXPECT_EQ(+Stored<FA_RECORD>("FACTURAS", f1).Traspaso, 0);
    EXPECT_EQ(+Stored<FA_RECORD>("FACTURAS", f2).Traspaso, 0);
    // The other workstation's change outlives the failed run.
    EXPECT_EQ(+Stored<FA_RECORD>("FACTURAS", f2).Copias, 2);
}

// The lines of an agency collection by how it was paid.
TEST_F(GeneracionTest, ACollectionsLinesFollowHowItWasPaid)
{
    Contaux(3);  // the entry records reach the capturing writer
    // Amounts are in cents, and a line shows account, debit, credit and text. In the first case
    // 1000 is paid, 400 of it in cash, so 600 is left for the card's account. In the detailed case
    // the payments of 700 and 300 merge into one credit of 1000 that keeps the text of the last
    // invoice. With the 700 alone, the debit of 1000 is 300 too much and the entry is reported.
    struct Caso {
        const char* nombre;
        bool detallado;
        uint8_t enRecepcion;
        int32_t tarjeta, contado, banco;
        std::vector<int32_t> pagos;
        std::vector<TLineaVista> lineas;
        std::vector<std::string> errores;
    } casos[] = {
        {"card with a cash part",
         false,
         1,
         kTarjeta,
         400,
         0,
         {},
         {{"43000007", 0, 1000, "PAGOS AGENCIA    7"},
          {"57000000", 400, 0, "PAGOS AGENCIA    7"},
          {"57300003", 600, 0, "PAGOS AGENCIA    7"}},
         {}},
        {"not by bank, neither card nor cash part",
         false,
         1,
         0,
         0,
         0,
         {},
         {{"43000007", 0, 1000, "PAGOS AGENCIA    7"}, {"57000000", 1000, 0, "PAGOS AGENCIA    7"}},
         {}},
        {"by bank",
         false,
         0,
         0,
         0,
         kBanco,
         {},
         {{"43000007", 0, 1000, "PAGOS AGENCIA    7"}, {"57200004", 1000, 0, "PAGOS AGENCIA    7"}},
         {}},
        {"detailed, payments adding up",
         true,
         0,
         0,
         0,
         0,
         {700, 300},
         {{"43000007", 0, 1000, "PAGO FACTURA 2600012T"}, {"57200000", 1000, 0, "PAGOS AGENCIA    7"}},  // merged
         {}},
        {"detailed, payments not adding up",
         true,
         0,
         0,
         0,
         0,
         {700},
         {{"43000007", 0, 700, "PAGO FACTURA 2600011T"}, {"57200000", 1000, 0, "PAGOS AGENCIA    7"}},
         {"Cobro de agencia 7 de 12-12-26 por importe de        10,00 tiene descuadre"}},
        {"detailed without payments",
         true,
         0,
         0,
         0,
         0,
         {},
         {{"57200000", 1000, 0, "PAGOS AGENCIA    7"}},
         {"Cobro de agencia 7 de 12-12-26 por importe de        10,00 tiene descuadre"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Collections left from the case before are already marked, but their numbers would carry
        // the counter on, and the checks expect each case to start at 1.
        EXPECT_TRUE(DbCatalog().File("TALONES").Zap());
        EXPECT_TRUE(DbCatalog().File("PAGOS").Zap());
        cx_.Detallado = c.detallado ? 1 : 0;
        GuardarContaux();
        TA_RECORD t = Cobro(Day(12, 12, 2026), 1, 1000);
        t.EnRecepcion = c.enRecepcion;
        t.FormaPago = c.tarjeta;
        t.ImporteContado = c.contado;
        t.Banco = c.banco;
        GuardarFichero("TALONES", t);
        int32_t factura = 2600011;
        // Each payment belongs to an invoice of its own, numbered from 2600011 on, which is why
        // the merged line names 2600012.
        for (int32_t importe : c.pagos) GuardarFichero("PAGOS", Pago(t, factura++, importe));
        salida_ = {};
        registros_.clear();
        const int rc = Generar(kGenDia);
        EXPECT_EQ(rc, c.errores.empty() ? 0 : kExportacionConErrores);
        EXPECT_EQ(salida_.errores, c.errores);
        // An entry that does not balance is still handed to the output, so its lines can be
        // checked along with the error.
        ASSERT_EQ(salida_.asientos.size(), 1u);
        EXPECT_EQ(Vista(salida_.asientos[0].lineas), c.lineas);
        for (const APUNTE_RECORD& l : salida_.asientos[0].lineas) {
            EXPECT_EQ(l.Codigo.Text(), " 5");
            EXPECT_EQ(+l.Asiento, 1);
            EXPECT_EQ(+l.Fecha, Day(12, 12, 2026));
        }
        // The entry record names the bank, or the collections account, whatever paid.
        ASSERT_EQ(registros_.size(), 1u);
        const ASIENTO_RECORD& a = registros_[0];
        EXPECT_EQ(a.Tipo, 'C');
        EXPECT_EQ(a.PagoCuenta[0].Text(), c.banco ? "57200004" : "57200000");
        EXPECT_EQ(+a.PagoImporte[0], 1000);
        EXPECT_EQ(a.CuentaTitular.Text(), "43000007");
        EXPECT_EQ(a.Descripcion.Text(), "COBRO AGENCIA 7");
        EXPECT_EQ(a.Clave.Text(), DateText(t.Fecha).substr(0, 1) + "0001P");
    }
}

TEST_F(GeneracionTest, BadStoredValuesOfACollectionAreErrorsNamingIt)
{
    // Neither card 9 nor bank 8 is on file. EnRecepcion decides which of the two fields is looked
    // at, so each case sets the one that is read.
    struct Caso {
        uint8_t enRecepcion;
        int32_t tarjeta, banco;
        const char* error;
    } casos[] = {
        {1, 9, 0, "Cobro de agencia 7 de 12-12-26: la tarjeta 9 no existe"},
        {0, 0, 8, "Cobro de agencia 7 de 12-12-26: el banco 8 no existe"},
    };
    for (const Caso& c : casos) {
        EXPECT_TRUE(DbCatalog().File("TALONES").Zap());
        TA_RECORD t = Cobro(Day(12, 12, 2026), 1, 1000);
        t.EnRecepcion = c.enRecepcion;
        t.FormaPago = c.tarjeta;
        t.Banco = c.banco;
        GuardarFichero("TALONES", t);
        salida_ = {};
        EXPECT_EQ(Generar(kGenDia), kExportacionConErrores);
        // Other errors may be listed beside this one, so the test asks only that it is there.
        EXPECT_THAT(salida_.errores, ::testing::Contains(c.error));
    }
}

// A3: the invoice entry is followed by its payment entry under the same number.
TEST_F(GeneracionTest, TheA3PaymentOfACardInvoiceWithACashPartFillsBothSlots)
{
    Contaux(9);
    TEscritoresContables captura;
    std::vector<std::pair<ASIENTO_RECORD, std::vector<APUNTE_RECORD>>> vistos;
    // The lines are copied at once because the table is cleared and filled again for the next
    // entry. They are numbered from 1 to Count inclusive, and an entry may come without a record,
    // in which case an empty one is kept.
    captura.Asiento = [&vistos](const ASIENTO_RECORD* a) {
        std::vector<APUNTE_RECORD> lineas;
        for (int i = 1; i <= TablaApuntes().Count(); ++i) lineas.push_back(TablaApuntes().Linea(i));
        vistos.emplace_back(a ? *a : ASIENTO_RECORD{}, lineas);
    };
    RegistrarEscritoresContables(9, captura);
    FA_RECORD f = Factura(2600021, 'C', Day(12, 12, 2026), 10000);
    f.Neto = 10000;
    f.FormaPago = static_cast<int16_t>(kTarjeta);
    // The cash part of an invoice of 10000, which leaves 7500 for the card.
    f.ImporteFormaPago = 2500;
    f.TipoPagador = 'A';
    Add(f);
    TGenApuntes gen(salida_);
    gen.Hasta = kGenDia;
    gen.EntradaFactura = [this](TGenApuntes& g, const FA_RECORD& fa) {
        EntradaSuplente(g, fa);
        BorrarApuntes();
        g.AsientoPagoFactura(fa, 0, g.NumAsiento - 1);
    };
    ASSERT_EQ(gen.Generar(), 0);
    ASSERT_EQ(vistos.size(), 2u);
    // The first entry seen is the invoice's and the second its payment.
    const auto& [registro, lineas] = vistos[1];
    EXPECT_EQ(registro.Tipo, 'C');
    EXPECT_EQ(+registro.Fecha, Day(12, 12, 2026));
    EXPECT_EQ(registro.Descripcion.Text(), "Pago factura 2600021C");
    EXPECT_EQ(registro.PagoCuenta[0].Text(), "57300003");
    EXPECT_EQ(+registro.PagoImporte[0], 7500);
    EXPECT_EQ(registro.PagoCuenta[1].Text(), "57000000");
    EXPECT_EQ(+registro.PagoImporte[1], 2500);
    // The agency is credited with the full 10000, against 7500 on the card's account and 2500 in
    // cash.
    EXPECT_EQ(Vista(lineas), (std::vector<TLineaVista>{{"43000007", 0, 10000, "Pago factura 2600021C"},
                                                       {"57300003", 7500, 0, "Pago factura 2600021C"},
                                                       {"57000000", 2500, 0, "Pago factura 2600021C"}}));
    for (const APUNTE_RECORD& l : lineas) EXPECT_EQ(+l.Asiento, +vistos[0].second.front().Asiento);
    EXPECT_EQ(gen.NumAsiento, 2);  // the payment entry took no number of its own
}

// Day by day with "Asientos de pagos": received invoices and their later payments.
class GeneracionDiariaTest : public GeneracionTest {
protected:
    // Adds to the base set-up what a received invoice needs before it can be entered: a supplier
    // with an account, and the expense accounts 60 and 62 that its lines point to.
    void SetUp() override
    {
        GeneracionTest::SetUp();
        Contaux(8);
        cx_.AsientosDiarios = 1;
        cx_.AsientosPagos = 1;
        cx_.AsientosCobros = 1;
        GuardarContaux();
        PV_RECORD pv{};
        pv.Numero = 30;
        ASSERT_TRUE(pv.Cuenta.SetText("40000030"));
        GuardarFichero("PROVE", pv);
        for (auto [numero, cuenta] : {std::pair{60, "60000060"}, {62, "62000062"}}) {
            GU_RECORD gu{};
            gu.Numero = numero;
            ASSERT_TRUE(gu.Cuenta.SetText(cuenta));
            GuardarTabla("GCUENTAS", gu);
        }
    }
    // A received invoice of 100,00 + 21 % and 50,00 + 10 %, dated `factura`, paid on `pago`.
    int32_t Recibida(uint16_t factura, uint16_t pago, int32_t proveedor = 30, int32_t hora = 1000, int32_t forma = 0)
    {
        LC_RECORD c{};
        c.FormaPago = forma;
        c.Fecha = pago;
        // The detail lines are joined to their invoice by date and hour, so two invoices of the
        // same day need different hours.
        c.Hora = hora;
        c.Proveedor = proveedor;
        // The total with tax: 10000 + 2100 + 5000 + 500 = 17600.
        c.Pago = 17600;
        c.FechaFactura = factura;
        c.FechaCreacion = factura;
        c.HoraCreacion = hora;
        EXPECT_TRUE(c.Concepto.SetText("Suministros del mes de diciembre, cocina"));
        const int32_t recno = GuardarFichero("LIBCAJA", c);
        int16_t linea = 1;
        // Class 3 is taxed at 21 % and class 2 at 10 %, as the tax lines expected below show.
        for (auto [cuenta, importe, clase] : {std::tuple{60, 10000, 3}, {62, 5000, 2}}) {
            LD_RECORD d{};
            // The detail carries the date of the invoice, even when the payment that heads the
            // record is of a later day.
            d.Fecha = factura;
            d.Hora = static_cast<uint32_t>(hora);
            d.Linea = linea++;
            d.Cuenta = cuenta;
            d.Importe = importe;
            d.ClaseIva = clase;
            GuardarFichero("LIBDET", d);
        }
        return recno;
    }
};

TEST_F(GeneracionDiariaTest, AReceivedInvoicePaidTheSameDayIsOneEntryAndPaidLaterTwo)
{
    const uint16_t d10 = Day(10, 12, 2026), d12 = Day(12, 12, 2026);
    const int32_t mismoDia = Recibida(d10, d10, 30, 1000);
    const int32_t despues = Recibida(d10, d12, 30, 2000);
    ASSERT_EQ(Generar(d12, false, d10), 0);
    EXPECT_THAT(salida_.errores, IsEmpty());
    const std::string texto = "Suministros del mes de di";  // the cash book's text cut to the line's
    // The invoice alone: 10000 + 5000 + 2100 + 500 on the debit side against the 17600 owed to the
    // supplier.
    const std::vector<TLineaVista> factura = {{"60000060", 10000, 0, texto},
                                              {"62000062", 5000, 0, texto},
                                              {"47200021", 2100, 0, texto},
                                              {"47200010", 500, 0, texto},
                                              {"40000030", 0, 17600, texto}};
    // When paid the same day, the entry also takes the 17600 off the supplier again and out of
    // cash.
    std::vector<TLineaVista> pagadaYa = factura;
    pagadaYa.push_back({"40000030", 17600, 0, texto});
    pagadaYa.push_back({"57000000", 0, 17600, texto});
    // The first invoice makes one entry. The second makes two, one for the invoice and one for its
    // payment on the 12th.
    ASSERT_EQ(salida_.asientos.size(), 3u);
    // The rule is about which lines an entry has, not their order, so both sides are sorted by
    // account, debit and credit before they are compared.
    auto ordenadas = [](std::vector<TLineaVista> v) {
        std::sort(v.begin(), v.end(), [](const TLineaVista& a, const TLineaVista& b) {
            return std::tie(a.cuenta, a.debe, a.haber) < std::tie(b.cuenta, b.debe, b.haber);
        });
        return v;
    };
    EXPECT_EQ(ordenadas(Vista(salida_.asientos[0].lineas)), ordenadas(pagadaYa));
    EXPECT_EQ(ordenadas(Vista(salida_.asientos[1].lineas)), ordenadas(factura));
    EXPECT_EQ(ordenadas(Vista(salida_.asientos[2].lineas)),
              ordenadas({{"40000030", 17600, 0, texto}, {"57000000", 0, 17600, texto}}));
    for (const auto& a : salida_.asientos)
        for (const APUNTE_RECORD& l : a.lineas) EXPECT_EQ(+l.Fecha, d10);  // the invoice's date
    EXPECT_EQ(+salida_.asientos[2].lineas[0].Asiento, 3);
    // The cash book is stamped with today's date, not with the last day of the run.
    for (int32_t recno : {mismoDia, despues}) EXPECT_EQ(+Stored<LC_RECORD>("LIBCAJA", recno).FechaContable, TodaysDate());
}

// A day-by-day run for KS-CONTA: a collection by bank, a received invoice paid the same day and one
// paid by card the next day, against the file written from the program's line layout.
TEST_F(GeneracionDiariaTest, ADayByDayRunWritesTheJournalFileOfItsProgram)
{
    cx_.Programa = 2;
    GuardarContaux();
    const uint16_t d10 = Day(10, 12, 2026), d11 = Day(11, 12, 2026);
    TA_RECORD t = Cobro(d10, 1, 1000);
    t.Banco = kBanco;
    GuardarFichero("TALONES", t);
    Recibida(d10, d10, 30, 1000);
    Recibida(d10, d11, 30, 2000, kTarjeta);
    ASSERT_EQ(Generar(d11, false, d10), 0);
    // The whole file is compared, so a change to one column, to the order of the entries or to a
    // line end fails here. A deliberate change of the layout needs the stored file changed with
    // it.
    EXPECT_EQ(FileText(carpeta_ / "APUNTES.DAT"),
              FileText(std::filesystem::path(TestPath("accounting-golden")) / "kscontadiario" / "APUNTES.DAT"));
}

TEST_F(GeneracionDiariaTest, ASupplierWithoutAccountIsAnErrorAndNothingIsStamped)
{
    const uint16_t d10 = Day(10, 12, 2026);
    const int32_t recno = Recibida(d10, d10, 31);  // no such supplier
    EXPECT_EQ(Generar(d10, false, d10), kExportacionConErrores);
    EXPECT_THAT(salida_.errores,
                ElementsAre("Factura recibida del proveedor 31 de 10-12-26: el proveedor no tiene cuenta contable"));
    // The cash book record stays unstamped, so the invoice is still pending once the supplier has
    // an account.
    EXPECT_EQ(+Stored<LC_RECORD>("LIBCAJA", recno).FechaContable, 0);
}

TEST_F(GeneracionDiariaTest, AReceivedInvoiceLineOfNoVatClassIsAnError)
{
    const uint16_t d10 = Day(10, 12, 2026);
    Recibida(d10, d10);
    // A third line for the invoice just stored: it has the same date and the default hour 1000 of
    // Recibida, which is what ties it to that invoice. Its class 7 has no tax rate.
    LD_RECORD d{};
    d.Fecha = d10;
    d.Hora = 1000;
    d.Linea = 3;
    d.Cuenta = 60;
    d.Importe = 100;
    d.ClaseIva = 7;
    GuardarFichero("LIBDET", d);
    EXPECT_EQ(Generar(d10, false, d10), kExportacionConErrores);
    EXPECT_THAT(salida_.errores,
                ::testing::Contains("Factura recibida del proveedor 30 de 10-12-26: clase de I.V.A. 7 no válida"));
}

TEST_F(GeneracionDiariaTest, AnAccumulatedDayIsOneEntryHeadedByTheDay)
{
    cx_.AsientoAcumulado = 1;
    GuardarContaux();
    const uint16_t d10 = Day(10, 12, 2026), d11 = Day(11, 12, 2026);
    Add(Factura(2600031, 'C', d10, 1000));
    GuardarFichero("TALONES", Cobro(d10, 1, 1500));
    Add(Factura(2600032, 'T', d11, 2000));
    Recibida(d11, d11);
    ASSERT_EQ(Generar(d11, false, d10), 0);
    // Four documents make two entries, one for each day, because the day by day setting still
    // separates them.
    ASSERT_EQ(salida_.asientos.size(), 2u);
    std::set<std::string> conceptos10, conceptos11;
    for (const APUNTE_RECORD& l : salida_.asientos[0].lineas) {
        EXPECT_EQ(+l.Fecha, d10);
        EXPECT_EQ(+l.Asiento, 1);
        conceptos10.insert(l.Concepto.Text());
    }
    for (const APUNTE_RECORD& l : salida_.asientos[1].lineas) {
        EXPECT_EQ(+l.Asiento, 2);
        conceptos11.insert(l.Concepto.Text());
    }
    // The invoice and the collection of the 10th share the heading of the day. On the 11th the
    // received invoice keeps its own text beside it.
    EXPECT_THAT(conceptos10, ElementsAre("FACTURACION 10-12-26"));
    EXPECT_THAT(conceptos11, UnorderedElementsAre("FACTURACION 11-12-26", "Suministros del mes de di"));
    EXPECT_EQ(salida_.asientos[0].debe, salida_.asientos[0].haber);
}

// "Multiples sociedades": one writer per company in its own folder; series 'R' and 'S' exported.
TEST_F(GeneracionTest, EachCompanysEntriesGoToItsOwnFolder)
{
    // With this option on, the folder comes from each company's record instead of the general one,
    // so the folders must exist before the run.
    Opcion(81, true);
    for (uint32_t n : {1u, 2u}) {
        std::filesystem::create_directories(carpeta_ / std::to_string(n));
        SO_RECORD so{};
        so.Numero = n;
        ASSERT_TRUE(so.CarpetaContable.SetText((carpeta_ / std::to_string(n)).string()));
        GuardarTabla("SOCIEDAD", so);
    }
    FA_RECORD primera = Factura(2600061, 'C', Day(12, 12, 2026), 1000);
    FA_RECORD segunda = Factura(2600062, 'R', Day(12, 12, 2026), 2000);
    // The other invoice is left without a company set here, and its entry is expected in the
    // folder of company 1.
    segunda.Sociedad = 2;
    Add(primera);
    Add(segunda);
    ASSERT_EQ(Generar(kGenDia), 0);
    // The R invoice is exported here, whereas a run without companies only marks it.
    EXPECT_THAT(facturasVistas_, ElementsAre(2600061, 2600062));
    const std::string uno = FileText(carpeta_ / "1" / "XDIARIO.TXT");
    const std::string dos = FileText(carpeta_ / "2" / "XDIARIO.TXT");
    // Each invoice gives two records of 289 bytes, 578 in each file. A line sent to the wrong
    // company would change both sizes.
    EXPECT_EQ(uno.size(), 2 * 289u);  // two ContaPlus records each
    EXPECT_EQ(dos.size(), 2 * 289u);
    EXPECT_NE(uno.find("FACTURA 2600061C"), std::string::npos);
    EXPECT_NE(dos.find("FACTURA 2600062R"), std::string::npos);
}

TEST_F(GeneracionTest, AnAccumulatedRunIsOneEntryOfTheEntryDate)
{
    cx_.AsientoAcumulado = 1;
    GuardarContaux();
    Add(Factura(2600051, 'C', Day(11, 12, 2026), 1000));
    Add(Factura(2600052, 'T', Day(12, 12, 2026), 2000));
    GuardarFichero("TALONES", Cobro(Day(12, 12, 2026), 1, 1500));
    TGenApuntes gen(salida_);
    gen.Hasta = kGenDia;
    // The entry date lies between the documents' dates and the end of the run, so the lines show
    // which of the three they took.
    gen.FechaAsiento = Day(13, 12, 2026);
    gen.ImprimirTodo = true;
    gen.EntradaFactura = [this](TGenApuntes& g, const FA_RECORD& f) { EntradaSuplente(g, f); };
    ASSERT_EQ(gen.Generar(), 0);
    ASSERT_EQ(salida_.asientos.size(), 1u);
    const auto& a = salida_.asientos[0];
    // The three documents add up: 1000 + 2000 + 1500 = 4500 on each side.
    EXPECT_EQ(a.debe, 4500);
    EXPECT_EQ(a.haber, 4500);
    for (const APUNTE_RECORD& l : a.lineas) {
        EXPECT_EQ(+l.Fecha, Day(13, 12, 2026));
        // Unlike the accumulated entry of a single day, this one has no text, as it covers
        // documents of several dates.
        EXPECT_EQ(l.Concepto.Text(), "");
        EXPECT_EQ(+l.Asiento, 1);
    }
}

// One generation at a time: from this thread, another connection and another workstation.
TEST_F(GeneracionTest, ASecondStartWhileAnExportRunsChangesNothing)
{
    const int32_t recno = Add(Factura(2600041, 'C', Day(12, 12, 2026), 1000));
    const auto ahora = [&] { return Stored<FA_RECORD>("FACTURAS", recno).Traspaso; };
    std::ofstream(carpeta_ / "XDIARIO.TXT") << "previo";

    TParametrosContables p;
    p.TipoContabilidad = 8;
    p.DirContabilidad = carpeta_.string();
    // This export is opened by the test itself and stays open, standing for a run in progress.
    ASSERT_EQ(AbrirContabilidad(std::move(p)), 0);
    // The connection that holds the export gets a code of its own; another connection is told that
    // the export is busy. The text shown to the user is the same.
    EXPECT_EQ(Generar(kGenDia), kExportacionAbierta);
    // A value that no outcome uses, so a connection that failed to open cannot pass for a refusal.
    int rc = -1;
    std::thread worker([&] {
        TWorkerConnection conexion;
        if (conexion.Status() == 0) rc = Generar(kGenDia);
    });
    worker.join();
    EXPECT_EQ(rc, kExportacionOcupada);
    DescartarContabilidad();

    SecondWorkstation();
    // Two signals keep the threads in step: abierta tells this thread that the other workstation
    // has tried to open its export, and seguir lets that workstation close it again.
    std::promise<void> abierta, seguir;
    std::future<void> puedeSeguir = seguir.get_future();
    std::thread otro([&, this] {
        TWorkerConnection conexion(SecondWorkstationPtr());
        TParametrosContables q;
        q.TipoContabilidad = 8;
        q.DirContabilidad = carpeta_.string();
        const int abrir = AbrirContabilidad(std::move(q));
        // Signalled even when opening failed, since this thread would otherwise wait for ever; the
        // check on the refusal then shows the failure.
        abierta.set_value();
        puedeSeguir.wait();
        // The export is discarded on the thread and connection that opened it, and only if it did
        // open.
        if (abrir == 0) DescartarContabilidad();
    });
    abierta.get_future().wait();
    EXPECT_EQ(Generar(kGenDia), kExportacionOcupada);
    // Must come before the join, because the other thread waits for it while holding its export.
    seguir.set_value();
    otro.join();

    // One message for each of the three refused starts: this thread, the second connection and the
    // second workstation.
    EXPECT_THAT(salida_.mensajes,
                ElementsAre("Ya se está generando apuntes", "Ya se está generando apuntes", "Ya se está generando apuntes"));
    EXPECT_THAT(facturasVistas_, IsEmpty());
    EXPECT_EQ(+ahora(), 0);
    EXPECT_EQ(Diario(), "previo");
}

// The refusal named no document: it names the first five, each with what it lacks, then how many
// more the error listing holds; the run's own texts stand without a document.
TEST(MensajeAsientosErroneosTest, TheFirstDocumentsAndWhatEachLacks)
{
    const std::string cabecera = "Hay asientos erróneos,\r\nno se ha generado el archivo de apuntes";
    std::vector<TDocumentoErroneo> siete;
    // Seven documents are two more than the message names, so the sixth and seventh are only
    // counted.
    for (int i = 1; i <= 7; ++i) siete.push_back({"Factura 260000" + std::to_string(i) + "C", {"Falta cuenta I.V.A."}});
    struct Caso {
        const char* nombre;
        std::vector<TDocumentoErroneo> documentos;
        std::string mensaje;
    };
    // Without documents the heading stands alone, with no colon after it. Texts of one document
    // are joined with semicolons, and an empty name leaves out the name and its colon. Of seven
    // documents five are named, and the last line counts the other 7 - 5 = 2.
    const Caso casos[] = {
        {"none", {}, cabecera},
        {"two texts of one invoice and a read of the run",
         {{"Factura 2600001C", {"Falta cuenta contable concepto Habitación", "Falta cuenta I.V.A."}},
          {"", {"Error 9010 leyendo TALONES"}}},
         cabecera + ":\r\nFactura 2600001C: Falta cuenta contable concepto Habitación; Falta cuenta I.V.A.\r\n"
                    "Error 9010 leyendo TALONES"},
        {"seven", siete,
         cabecera + ":\r\nFactura 2600001C: Falta cuenta I.V.A.\r\nFactura 2600002C: Falta cuenta I.V.A.\r\n"
                    "Factura 2600003C: Falta cuenta I.V.A.\r\nFactura 2600004C: Falta cuenta I.V.A.\r\n"
                    "Factura 2600005C: Falta cuenta I.V.A.\r\n… y 2 más en el listado de errores"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(MensajeAsientosErroneos(c.documentos), c.mensaje);
    }
}

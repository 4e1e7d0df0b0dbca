// The start-up defaults on the replicated tables: what each creates or puts right, that a second
// start writes nothing, and that a failing write leaves the step undone.
#include "frontoffice/main/conversions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <latch>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "frontoffice/client/database.h"
#include "frontoffice/client/factdeflayout.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/agtemp.h"
#include "frontoffice/client/records/cextra.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/cugrupo.h"
#include "frontoffice/client/records/cupoag.h"
#include "frontoffice/client/records/cupodet.h"
#include "frontoffice/client/records/datadic.h"
#include "frontoffice/client/records/detdia.h"
#include "frontoffice/client/records/docdef.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/enlace.h"
#include "frontoffice/client/records/factdef.h"
#include "frontoffice/client/records/fiesta.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/client/records/nacion.h"
#include "frontoffice/client/records/operador.h"
#include "frontoffice/client/records/tempora.h"
#include "frontoffice/client/records/wizard.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/program.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "libraries/recordstore/resultcodes.h"
#include "libraries/scanner/geography.h"
#include "storerecord.h"

namespace {

// Fixture for the start-up steps. A test seeds tables, runs one step, compares the stored records
// and then uses ExpectNoWrites to prove that a second start changes nothing. Replicated tables are
// seeded through Store, the others through a cursor on one of their indexes. FailNthWrite injects
// a failing write where a test needs a step to break off halfway.
class ConversionsTest : public FrontOfficeTest {
protected:
    template <class R> void Store(const char* table, R record) { StoreRecord(table, record); }
    // Runs the step again and expects it to write nothing at all.
    template <class F> void ExpectNoWrites(F step)
    {
        // Zero injects no failure but restarts the count that WritesSinceFailNthWrite reads, so
        // the writes of the seeding and of the first run are left out.
        FailNthWrite(0);
        EXPECT_EQ(step(), 0);
        EXPECT_EQ(WritesSinceFailNthWrite(), 0);
    }
    // The setting's text is put directly before "usali.csv", so it has to end in its own separator
    // to name a folder. The path is built afresh on each call from the current settings.
    std::filesystem::path UsaliFile() { return DataFolder() / (GetIniEntry(inikey::localdata) + "usali.csv"); }
    void WriteUsali(const std::string& bytes)
    {
        // The folder need not exist yet. Binary mode keeps the CR LF and the single-byte
        // characters of the test text as given, and the temporary stream closes at the end of its
        // statement, before the step opens the file.
        std::filesystem::create_directories(UsaliFile().parent_path());
        std::ofstream(UsaliFile(), std::ios::binary) << bytes;
    }
    static std::string DebugText()
    {
        // Reads the whole log again on each call, so lines of earlier steps in the same test are
        // still in it. A file that cannot be opened gives an empty text, and a HasSubstr check
        // then fails.
        std::ifstream in(DebugFile("DEBUG.FIL"), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static NA_RECORD Nacion(int32_t numero, const char* nombre)
    {
        NA_RECORD na{};
        na.Numero = numero;
        na.Nombre.SetTextCut(nombre);
        return na;
    }
    static DI_RECORD Guest(int32_t localizador, const char* apellido, const char* nombre, const char* documento, int32_t tipo,
                           int32_t habitacion)
    {
        // The fixed sex, birth date, nationality and issue date are not filler: the client made
        // from a guest is later compared with 2, 9000, 5 and 15000 to show that they were carried
        // over.
        DI_RECORD di{};
        di.Estado = ' ';
        di.Localizador = localizador;
        di.Habitacion = habitacion;
        di.Apellido1.SetTextCut(apellido);
        di.Nombre.SetTextCut(nombre);
        di.Documento.SetTextCut(documento);
        di.TipoDocumento = tipo;
        di.Sexo = 2;
        di.FechaNacimiento = 9000;
        di.Nacionalidad = 5;
        di.FechaExpedicion = 15000;
        return di;
    }
    static bool AddGuest(const DI_RECORD& di)
    {
        // DIREFE is an index, and the record goes in through a cursor of its own. The caller must
        // check the answer, or a guest that was not stored would look like a fault of the
        // conversion.
        OwnCursor ix("DIREFE");
        ix->Rec<DI_RECORD>() = di;
        return ix->Add();
    }
    OP_RECORD Operador(int32_t numero, int32_t derechos)
    {
        // The record is zeroed first, so the number and the rights mask are the only data a case
        // depends on.
        OP_RECORD op{};
        op.Numero = numero;
        op.Derechos = derechos;
        return op;
    }
};

// The seasons take the keys 1 to 4 in a fixed order, so key 4 is compared with expected[3],
// "Promoción" and "Promo". Once they exist the table is no longer empty, which is why the second
// run writes nothing.
TEST_F(ConversionsTest, AnEmptySeasonTableGetsTheFourSeasonsOnce)
{
    ASSERT_EQ(CrearTemporadasDefecto(), 0);
    TSyncTable& t = SyncCatalog().Table("TEMPORA");
    ASSERT_EQ(t.Count(), 4);
    const std::vector<std::vector<std::string>> expected{
        {"Normal", "Norm."}, {"Baja", "Baja"}, {"Alta", "Alta"}, {"Promoción", "Promo"}};
    for (int32_t key = 1; key <= 4; ++key) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(t.Find(key));
        EXPECT_EQ(t.Rec<TM_RECORD>().Nombre.Text(), expected[key - 1][0]);
        EXPECT_EQ(t.Rec<TM_RECORD>().NombreCorto.Text(), expected[key - 1][1]);
    }
    ExpectNoWrites(CrearTemporadasDefecto);
}

// One record of the user's is enough to hold the step back. Season 3 stands alone here, and the
// free keys 1, 2 and 4 must not be filled in around it.
TEST_F(ConversionsTest, ASeasonTableWithRecordsIsLeftAlone)
{
    TM_RECORD propia{};
    propia.Numero = 3;
    ASSERT_TRUE(propia.Nombre.SetText("Feria"));
    Store("TEMPORA", propia);
    ExpectNoWrites(CrearTemporadasDefecto);
    EXPECT_EQ(SyncCatalog().Table("TEMPORA").Count(), 1);
}

// Pins a half-written step: the second season's write fails, so no season is kept.
TEST_F(ConversionsTest, AFailingSeasonWriteKeepsNoSeasonAndIsLogged)
{
    FailNthWrite(2);
    EXPECT_NE(CrearTemporadasDefecto(), 0);
    // The fault is taken away before the checks, so that neither they nor the reopening below can
    // run into it.
    FailNthWrite(0);
    EXPECT_EQ(SyncCatalog().Table("TEMPORA").Count(), 0);
    EXPECT_THAT(DebugText(), testing::HasSubstr("Temporadas"));
    // Counted a second time after a reopen, so that the result does not rest on the copy the
    // program held in memory when the write failed.
    ReopenDatabase();
    EXPECT_EQ(SyncCatalog().Table("TEMPORA").Count(), 0);
}

// A new install names no agency of the hotel's own: one is created under the first free number and
// named in the general data; a failed write leaves neither, and a second start writes nothing.
TEST_F(ConversionsTest, ANewInstallGetsTheHotelsOwnAgencyOnce)
{
    // Number 1 is taken on purpose: the hotel's own agency must then get 2, which tells "first
    // free number" apart from a fixed 1.
    AT_RECORD otra{};
    otra.Numero = 1;
    otra.Nombre.SetTextCut("Viajes Ibéricos");
    Store("AGTABLA", otra);
    FailNthWrite(2);
    EXPECT_NE(EnsureAgenciaPropia(), 0);
    FailNthWrite(0);
    // The second write failed after a first one had gone through, so these three checks show that
    // the step is undone as a whole: no general data, no added row in AGTABLA and no record in
    // AGENCIA.
    EXPECT_FALSE(SyncCatalog().Table("GENDAT").Find(1));
    EXPECT_EQ(SyncCatalog().Table("AGTABLA").Count(), 1);
    EXPECT_EQ(DbCatalog().File("AGENCIA").UsedRecs(), 0);

    ASSERT_EQ(EnsureAgenciaPropia(), 0);
    ASSERT_TRUE(SyncCatalog().Table("GENDAT").Find(1));
    EXPECT_EQ(+SyncCatalog().Table("GENDAT").Rec<GD_RECORD>().AgenciaPropia, 2);
    OwnCursor ix("AGNUMERO");
    // The buffer is cleared before the key is set, so no leftover field can take part in the
    // search. The agency is stored twice, as the full AGENCIA record and as its AGTABLA row, and
    // both have to carry the same number and name.
    ix->Clear();
    ix->Rec<AG_RECORD>().Numero = 2;
    ASSERT_TRUE(ix->Find());
    EXPECT_EQ(ix->Rec<AG_RECORD>().Nombre.Text(), kAgenciaPropiaNombre);
    EXPECT_EQ(+ix->Rec<AG_RECORD>().Propia, 1);
    ASSERT_TRUE(SyncCatalog().Table("AGTABLA").Find(2));
    EXPECT_EQ(SyncCatalog().Table("AGTABLA").Rec<AT_RECORD>().Nombre.Text(), kAgenciaPropiaNombre);
    EXPECT_TRUE(IsAgenciaPropia(2));
    ExpectNoWrites(EnsureAgenciaPropia);
}

// Here the general data exist but name no agency. The step must update that record and not replace
// it, which the price limit of 7 shows. With AGTABLA empty the first free number is 1, and the
// final count of 1 shows that the second run added no further agency.
TEST_F(ConversionsTest, GeneralDataWithoutAgencyKeepOtherFieldsAndANamedAgencyStays)
{
    GD_RECORD gd{};
    gd.Numero = 1;
    gd.LimitePrecioPersona = 7;
    Store("GENDAT", gd);
    ASSERT_EQ(EnsureAgenciaPropia(), 0);
    TSyncTable& t = SyncCatalog().Table("GENDAT");
    ASSERT_TRUE(t.Find(1));
    EXPECT_EQ(+t.Rec<GD_RECORD>().AgenciaPropia, 1);
    EXPECT_EQ(+t.Rec<GD_RECORD>().LimitePrecioPersona, 7);
    ExpectNoWrites(EnsureAgenciaPropia);
    EXPECT_EQ(DbCatalog().File("AGENCIA").UsedRecs(), 1);
}

// A new install gets the default invoice layout named as "Documento de factura", both or neither;
// an install that has a layout, or names one, gets nothing.
TEST_F(ConversionsTest, ANewInstallGetsTheDefaultInvoiceLayoutNamedByTheGeneralData)
{
    GD_RECORD gd{};
    gd.Numero = 1;
    Store("GENDAT", gd);
    // The step needs two writes, the layout and its number in the general data. With the second
    // one failing, FACTDEF must be empty again; a layout left behind would keep the next start
    // from finishing the job.
    FailNthWrite(2);
    EXPECT_NE(EnsureFacturaPorDefecto(), 0);
    FailNthWrite(0);
    EXPECT_EQ(SyncCatalog().Table("FACTDEF").Count(), 0);
    ASSERT_EQ(EnsureFacturaPorDefecto(), 0);
    TSyncTable& gendat = SyncCatalog().Table("GENDAT");
    ASSERT_TRUE(gendat.Find(1));
    EXPECT_EQ(+gendat.Rec<GD_RECORD>().FormatoFactura, 1);
    TSyncTable& factdef = SyncCatalog().Table("FACTDEF");
    ASSERT_TRUE(factdef.Find(1));
    // A copy, so the checks on the elements do not depend on where the table is positioned
    // afterwards.
    const FD_RECORD fd = factdef.Rec<FD_RECORD>();
    EXPECT_EQ(fd.Descripcion.Text(), "Factura");
    // The hotel's fiscal name and tax id, the number, the payer, the lines in euros and the totals.
    for (int code : {39, 40, 21, 23, 33, 3, 8, 57, 58, 61, 63, 64, 65}) EXPECT_NE(FindLayoutElement(fd, code), nullptr) << code;
    EXPECT_EQ(FindLayoutElement(fd, 4), nullptr);  // no pesetas
    ExpectNoWrites(EnsureFacturaPorDefecto);

    // Deleting the layout leaves FormatoFactura at 1. An empty FACTDEF alone must therefore not
    // bring the default back; the general data must name no layout either.
    ASSERT_TRUE(factdef.Find(1));
    ASSERT_EQ(factdef.Delete(), 0);
    ExpectNoWrites(EnsureFacturaPorDefecto);  // the general data name a layout: left to the user
}

// General data of an older version that name the invoices' VAT class are marked as chosen, the
// other fields kept; a new install's (class 0, never chosen) and data already marked are left alone.
TEST_F(ConversionsTest, AnOlderVersionsInvoiceVatClassIsMarkedChosenOnce)
{
    // elegida is the stored mark and despues the mark expected after the step. Class 0 is
    // ambiguous by itself, either "Sin I.V.A." or never chosen, and only the mark tells the two
    // apart, so the step may not set it for class 0.
    struct Case {
        const char* name;
        int16_t clase;
        uint8_t elegida;
        uint8_t despues;
    };
    for (const Case c : {Case{"clase de una versión anterior", 2, 0, 1}, Case{"instalación nueva", 0, 0, 0},
                         Case{"\"Sin I.V.A.\" elegido", 0, 1, 1}, Case{"ya marcada", 3, 1, 1}}) {
        SCOPED_TRACE(c.name);
        GD_RECORD gd{};
        gd.Numero = 1;
        gd.ClaseIvaFactura = c.clase;
        gd.IvaFacturaElegida = c.elegida;
        gd.FormatoFactura = 4;
        Store("GENDAT", gd);
        // Restarts the write count after the seeding. Of the four cases only the first, class 2
        // without a mark, goes from 0 to 1 and may write; in the other three the mark is already
        // as expected.
        FailNthWrite(0);
        ASSERT_EQ(MarcarIvaFacturaElegida(), 0);
        EXPECT_EQ(WritesSinceFailNthWrite() != 0, c.despues != c.elegida);
        TSyncTable& t = SyncCatalog().Table("GENDAT");
        ASSERT_TRUE(t.Find(1));
        // The unary plus turns the byte into an int, so a failed comparison prints a number and
        // not a character.
        EXPECT_EQ(+t.Rec<GD_RECORD>().IvaFacturaElegida, +c.despues);
        EXPECT_EQ(+t.Rec<GD_RECORD>().ClaseIvaFactura, +c.clase);
        EXPECT_EQ(+t.Rec<GD_RECORD>().FormatoFactura, 4);
        ExpectNoWrites(MarcarIvaFacturaElegida);
    }
}

// Checks the record made from nothing: the items are numbered from 1, so Preguntas[8] carries 9,
// and the tenth place stays empty with number 0. In a new record the user's choice, Preguntar,
// starts out equal to the default, SiemprePreguntar; the two may differ later.
TEST_F(ConversionsTest, AMissingWizardIsCreatedWithTheNineItems)
{
    ASSERT_EQ(EnsureWizardRecord(), 0);
    TSyncTable& t = SyncCatalog().Table("WIZARD");
    ASSERT_TRUE(t.Find(1));
    const WZ_RECORD& w = t.Rec<WZ_RECORD>();
    EXPECT_EQ(w.Titulo.Text(), "Introducir redodid");
    EXPECT_EQ(w.Preguntas[2].Texto.Text(), "Nombre");
    EXPECT_EQ(w.Preguntas[2].Respuesta.Text(), "Cliente de paso");
    EXPECT_EQ(w.Preguntas[1].Texto.Text(), "Número de noches");
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(int32_t{w.Preguntas[i].Numero}, i + 1);
        EXPECT_EQ(w.Preguntas[i].Preguntar, w.Preguntas[i].SiemprePreguntar);
    }
    EXPECT_EQ(int32_t{w.Preguntas[8].Clase}, 0);
    EXPECT_EQ(int32_t{w.Preguntas[0].Clase}, 2);
    EXPECT_EQ(w.Preguntas[0].Preguntar, 1);
    EXPECT_EQ(w.Preguntas[3].Preguntar, 0);
    EXPECT_EQ(int32_t{w.Preguntas[9].Numero}, 0);
    ExpectNoWrites(EnsureWizardRecord);
    EXPECT_EQ(t.Count(), 1);
}

TEST_F(ConversionsTest, AStoredWizardKeepsItsChoicesWhereTheKindIsRight)
{
    // The step itself creates the record, so the edits below start from correct defaults and each
    // expected value can be traced to a single edit.
    ASSERT_EQ(EnsureWizardRecord(), 0);
    TSyncTable& t = SyncCatalog().Table("WIZARD");
    ASSERT_TRUE(t.Find(1));
    // The edits are made on a copy and put back into the table's buffer in one assignment. Find
    // has placed the table on record 1, which is the record Update then writes.
    WZ_RECORD w = t.Rec<WZ_RECORD>();
    ASSERT_TRUE(w.Titulo.SetText("Alta rápida"));
    ASSERT_TRUE(w.Preguntas[0].Texto.SetText("Llegada"));  // caption: always put back
    w.Preguntas[0].Preguntar = 0;                          // right kind: the choice stays
    w.Preguntas[0].SiemprePreguntar = 0;                   // default: always put back
    ASSERT_TRUE(w.Preguntas[2].Respuesta.SetText("Pasante"));
    w.Preguntas[4].Clase = 3;  // wrong kind: the item is reset
    w.Preguntas[4].Preguntar = 0;
    w.Preguntas[9].Numero = 10;
    ASSERT_TRUE(w.Preguntas[9].Texto.SetText("Matrícula"));
    t.Rec<WZ_RECORD>() = w;
    ASSERT_EQ(t.Update(), 0);

    ASSERT_EQ(EnsureWizardRecord(), 0);
    ASSERT_TRUE(t.Find(1));
    const WZ_RECORD& r = t.Rec<WZ_RECORD>();
    EXPECT_EQ(r.Titulo.Text(), "Alta rápida");
    EXPECT_EQ(r.Preguntas[0].Texto.Text(), "Fecha de entrada");
    EXPECT_EQ(r.Preguntas[0].Preguntar, 0);
    EXPECT_EQ(r.Preguntas[0].SiemprePreguntar, 1);
    EXPECT_EQ(r.Preguntas[2].Respuesta.Text(), "Pasante");
    // The wrong kind 3 goes back to 1, and with it the choice: Preguntar was set to 0 and is 1
    // again. Item 0 had the right kind, so its 0 survived above.
    EXPECT_EQ(int32_t{r.Preguntas[4].Clase}, 1);
    EXPECT_EQ(r.Preguntas[4].Preguntar, 1);
    // The tenth place lies outside the nine built-in items, so the number and the text stored
    // there must come through untouched.
    EXPECT_EQ(int32_t{r.Preguntas[9].Numero}, 10);
    EXPECT_EQ(r.Preguntas[9].Texto.Text(), "Matrícula");
    ExpectNoWrites(EnsureWizardRecord);
}

TEST_F(ConversionsTest, AnOldDocumentOneBecomesDocumentThree)
{
    // Builds the old layout byte by byte: elements in 13 to 87, then two texts, each with its
    // length byte first, at 88 and 114. Giving each element byte its own offset as value makes a
    // shift by even one place visible.
    DD_RECORD old{};
    old.Numero = 1;
    auto* bytes = reinterpret_cast<uint8_t*>(&old);
    for (int i = 13; i < 88; ++i) bytes[i] = static_cast<uint8_t>(i);  // the old elements
    const std::string fondo = "fondo.bmp", logo = "logo.bmp";
    bytes[88] = static_cast<uint8_t>(fondo.size());
    std::memcpy(bytes + 89, fondo.data(), fondo.size());
    bytes[114] = static_cast<uint8_t>(logo.size());
    std::memcpy(bytes + 115, logo.data(), logo.size());
    bytes[200] = 0x55;  // beyond the old layout: cleared
    Store("DOCDEF", old);

    ASSERT_EQ(ConvertDocDef(), 0);
    TSyncTable& t = SyncCatalog().Table("DOCDEF");
    EXPECT_FALSE(t.Find(1));
    EXPECT_FALSE(t.Find(4));
    ASSERT_TRUE(t.Find(3));
    const DD_RECORD& r = t.Rec<DD_RECORD>();
    const auto* stored = reinterpret_cast<const uint8_t*>(&r);
    // The 75 element bytes move up by 52: old byte 13 is now at 65 and old byte 87 at 139. The new
    // range overlaps the old elements and texts, so a conversion that wrote before it had read
    // them would lose data.
    for (int i = 65; i < 140; ++i) ASSERT_EQ(stored[i], i - 52) << "byte " << i;
    // The 75 bytes after the moved elements must be zero. The 0x55 planted at byte 200 falls in
    // this range and proves that old contents there are cleared.
    for (int i = 140; i < 215; ++i) ASSERT_EQ(stored[i], 0) << "byte " << i;
    EXPECT_EQ(r.Fondo.Raw(), fondo);
    EXPECT_EQ(r.Logo.Raw(), logo);
    ExpectNoWrites(ConvertDocDef);
}

// Of the three codes 5 stays, while 61 becomes 71 and 66 becomes 76. Renumbering is not repeatable
// by nature, as a second pass could turn 71 into 81, so the check that the next start writes
// nothing guards the data and not only the speed.
TEST_F(ConversionsTest, AnOlderInvoiceLayoutIsRenumberedAtTheFirstStartOnly)
{
    FD_RECORD old{};
    old.Numero = 2;
    const uint8_t codes[] = {5, 61, 66};
    for (size_t i = 0; i < std::size(codes); ++i) old.Elementos[i].Codigo = codes[i];
    Store("FACTDEF", old);

    ASSERT_EQ(ConvertFactDef(), 0);
    TSyncTable& t = SyncCatalog().Table("FACTDEF");
    ASSERT_TRUE(t.Find(2));
    const FD_RECORD& r = t.Rec<FD_RECORD>();
    EXPECT_EQ(+r.Elementos[0].Codigo, 5);
    EXPECT_EQ(+r.Elementos[1].Codigo, 71);
    EXPECT_EQ(+r.Elementos[2].Codigo, 76);
    ExpectNoWrites(ConvertFactDef);
}

TEST_F(ConversionsTest, UsaliLinesWithOnlyCodeAndNameBecomeAccountsAfterTheLastOne)
{
    // The user's account 5 sets the starting point: imported accounts are numbered from 6.
    CE_RECORD propia{};
    propia.Numero = 5;
    Store("CEXTRA", propia);
    // The last line has no CR and a Windows-1252 e acute; a tab is stored as a blank.
    WriteUsali(";;;;101;Bar\tTerraza\r\nx;;;;102;Ignorada\r\n;;;;;Sin codigo\r\n;;;;103;Caf\xe9;extra");
    // Four lines give two accounts. The second is skipped for the text in its first field and the
    // third for its missing code, while the extra field after "Café" does no harm. With the user's
    // own account that makes a count of 3.
    ASSERT_EQ(ImportUsali(), 0);
    EXPECT_FALSE(std::filesystem::exists(UsaliFile()));
    TSyncTable& t = SyncCatalog().Table("CEXTRA");
    EXPECT_EQ(t.Count(), 3);
    const std::vector<std::vector<std::string>> expected{{"Bar Terraza", "101"}, {"Café", "103"}};
    // Accounts follow the order of the file without a gap for the skipped lines, so code 103 gets
    // key 7 and is compared with expected[1].
    for (int32_t key = 6; key <= 7; ++key) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(t.Find(key));
        const CE_RECORD& r = t.Rec<CE_RECORD>();
        EXPECT_EQ(r.Descripcion.Text(), expected[key - 6][0]);
        EXPECT_EQ(r.Usali.Text(), expected[key - 6][1]);
        EXPECT_EQ(int32_t{r.ClaseIva}, 2);
        EXPECT_EQ(r.Anulada, 1);
    }
    ExpectNoWrites(ImportUsali);  // the file is gone
}

// Pins a lost import: a failing write must keep the file for the next start.
TEST_F(ConversionsTest, AFailedUsaliImportKeepsTheFileAndAddsNothing)
{
    WriteUsali(";;;;101;Bar\r\n;;;;102;Restaurante\r\n");
    // The first account is written and the second fails, so the count of 0 below shows the first
    // one withdrawn. If it had stayed, the repeated import would end with three accounts and not
    // two.
    FailNthWrite(2);
    EXPECT_NE(ImportUsali(), 0);
    FailNthWrite(0);
    EXPECT_TRUE(std::filesystem::exists(UsaliFile()));
    EXPECT_EQ(SyncCatalog().Table("CEXTRA").Count(), 0);
    EXPECT_THAT(DebugText(), testing::HasSubstr("usali.csv"));
    ASSERT_EQ(ImportUsali(), 0);
    EXPECT_EQ(SyncCatalog().Table("CEXTRA").Count(), 2);
}

// Copies the records of an index in the order of that index, so tests can compare by position. The
// argument names an index, such as CPAGFE, and not a table. The copies stay valid after the cursor
// is gone.
template <class R> std::vector<R> Walk(const char* index)
{
    std::vector<R> out;
    OwnCursor ix(index);
    ix->Clear();
    for (bool more = ix->First(); more; more = ix->Next()) out.push_back(ix->Rec<R>());
    return out;
}

TEST_F(ConversionsTest, OldAllotmentBlocksBecomePeriodsLargestReleaseFirstAndNightSlots)
{
    // The old blocks do not name a room type, so their rooms go to the type with the most units.
    // Types 2 and 3 tie at 9 and the first one wins, which is why the rooms are expected at index
    // 1 below.
    for (auto [tipo, unidades] : std::vector<std::pair<int32_t, int16_t>>{{1, 5}, {2, 9}, {3, 9}}) {
        HT_RECORD ht{};
        ht.Numero = tipo;
        ht.Unidades = unidades;
        Store("HATIPO", ht);  // type 2 has the most rooms, before the equal type 3
    }
    GD_RECORD gd{};
    gd.Numero = 1;
    Store("GENDAT", gd);
    const uint16_t desde = Day(1, 3, 2027);
    CG_RECORD cg{};
    cg.Estado = ' ';
    cg.Agencia = 3;
    cg.Desde = desde;
    cg.Hasta = desde + 1;
    // Pairs of release days and rooms, deliberately out of order. The pair with 0 days is to be
    // dropped although it has 5 rooms; the other three are sorted by days, giving 10, 7 and 3.
    const int16_t bloques[4][2] = {{7, 2}, {0, 5}, {3, 4}, {10, 6}};
    for (int i = 0; i < 4; ++i) cg.Entradas[i].Dias = bloques[i][0], cg.Entradas[i].Habitaciones = bloques[i][1];
    {
        OwnCursor ix("CGAGFE");
        ix->Rec<CG_RECORD>() = cg;
        ASSERT_TRUE(ix->Add());
    }
    CQ_RECORD lleno = AllotmentNight(3, desde + 1, desde - 30);  // the second night's slots are full
    // Fills the release date of all the slots of the second night, so the conversion finds no room
    // there and must leave them as they are.
    for (CqNivel& n : lleno.Niveles) n.Liberacion = static_cast<uint16_t>(desde - 30);
    ASSERT_NE(Add(lleno), 0);

    ASSERT_EQ(ConvertCupos(), 0);
    EXPECT_TRUE(OptUsarCupos());
    const auto periodos = Walk<CP_RECORD>("CPAGFE");
    ASSERT_EQ(periodos.size(), 3u);
    const int16_t esperados[3][2] = {{10, 6}, {7, 2}, {3, 4}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const CP_RECORD& p = periodos[static_cast<size_t>(i)];
        EXPECT_EQ(int32_t{p.Nivel}, i + 1);
        EXPECT_EQ(int32_t{p.Dias}, esperados[i][0]);
        EXPECT_EQ(int32_t{p.Habitaciones[1]}, esperados[i][1]);
        EXPECT_EQ(int32_t{p.Habitaciones[0]} + p.Habitaciones[2], 0);
        // All seven bytes of the field must be 1 in the new periods, whatever the block they came
        // from.
        EXPECT_EQ(std::vector<uint8_t>(p.Reservado19, p.Reservado19 + 7), std::vector<uint8_t>(7, 1));
        EXPECT_EQ(int32_t{p.Desde}, desde);
        EXPECT_EQ(int32_t{p.Hasta}, desde + 1);
    }
    const auto noches = Walk<CQ_RECORD>("CQAGFE");
    // Two records, not three: the first night is created, and the second is the full one stored
    // above.
    ASSERT_EQ(noches.size(), 2u);
    const CQ_RECORD& primera = noches[0];
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // A slot holds a date and not a number of days: the night minus the release days. For the
        // first level that is desde - 10 with 6 rooms, and the fourth slot stays at 0.
        EXPECT_EQ(int32_t{primera.Niveles[i].Liberacion}, desde - esperados[i][0]);
        EXPECT_EQ(int32_t{primera.Niveles[i].Cupo[1]}, esperados[i][1]);
    }
    EXPECT_EQ(int32_t{primera.Niveles[3].Liberacion}, 0);
    for (const CqNivel& n : noches[1].Niveles) EXPECT_EQ(int32_t{n.Liberacion}, desde - 30);  // no fifth slot
    EXPECT_THAT(DebugText(), testing::HasSubstr("sin nivel libre"));
    ExpectNoWrites([] { return ConvertCupos(); });  // periods exist now
}

// Bit 4 is the right in question. The masks -17 and -1 contain it too, but they count as full and
// not as an operator who was given the right; otherwise the first case would change nothing.
TEST_F(ConversionsTest, ReceptionRightGoesToEveryLimitedOperatorOnlyWhenNoneHasIt)
{
    struct Case {
        const char* name;
        std::vector<int32_t> before;
        std::vector<int32_t> after;
    };
    // In the first case 1 becomes 5 and 10 becomes 14. In the second, the mask 6 already has the
    // bit, so 1 and 8 stay without it. In the last, -1 & ~4 is -5, which is treated as a limited
    // mask and turns into -1, while 16 becomes 20.
    const std::vector<Case> cases{
        {"none has it", {1, 2 | 8, -17, -1}, {1 | 4, 2 | 8 | 4, -17, -1}},
        {"one has it", {1, 4 | 2, 8}, {1, 4 | 2, 8}},
        {"only full masks", {-17, -1}, {-17, -1}},
        {"an almost full mask is limited", {-1 & ~4, 16}, {-1, 16 | 4}},
    };
    TSyncTable& t = SyncCatalog().Table("OPERADOR");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, because the operators are numbered from 1 again and leftovers of
        // a longer case would join the decision.
        ASSERT_EQ(t.Zap(), 0);
        for (size_t i = 0; i < c.before.size(); ++i) Store("OPERADOR", Operador(static_cast<int32_t>(i + 1), c.before[i]));
        ASSERT_EQ(ConvertOperadorDerecho4(), 0);
        for (size_t i = 0; i < c.after.size(); ++i) {
            ASSERT_TRUE(t.Find(static_cast<int32_t>(i + 1)));
            EXPECT_EQ(int32_t{t.Rec<OP_RECORD>().Derechos}, c.after[i]) << "operator " << i + 1;
        }
        ExpectNoWrites(ConvertOperadorDerecho4);
    }
}

// Every grouped conversion, in the start-up's order, under the conversions' lock.
void ConvertUnderLock()
{
    // The lock lasts until the function returns and so covers the whole group of steps. A failed
    // ASSERT_TRUE leaves only this function, not the test that called it. The results are dropped
    // because the callers judge by the tables.
    ConversionLock lock;
    ASSERT_TRUE(lock.Locked()) << lock.Result();
    (void)ConvertDocDef();
    (void)ConvertFactDef();
    (void)ConvertNacionalidades();
    (void)ConvertOperadorDerecho4();
    (void)BuildEnlace();
    (void)ConvertCupos();
    (void)ConvertTemporadas();
    (void)EnsureWizardRecord();
    (void)ImportUsali();
    (void)CrearTemporadasDefecto();
}

TEST_F(ConversionsTest, TheConversionLockKeepsOutAnotherWorkstationUntilReleased)
{
    // Two promises fix the order: the other thread reports that it holds the lock, and keeps it
    // until this thread has made its attempt.
    std::promise<void> held;
    std::promise<void> release;
    std::thread other([&, this] {
        // Binds the thread to the second workstation's connection, so the lock below is requested
        // by another workstation and not by this one again.
        TWorkerConnection connection(SecondWorkstationPtr());
        {
            ConversionLock lock;
            // EXPECT and not ASSERT: leaving the thread here would skip held.set_value, and the
            // main thread would wait for it without end.
            EXPECT_TRUE(lock.Locked());
            held.set_value();
            release.get_future().wait();
        }
    });
    held.get_future().wait();
    // NoWait is essential, since the other thread lets go only after release is set below. A call
    // that waited for the lock would hang the test.
    EXPECT_EQ(DbEngine().LockFile("BLOQCONV", recordstore::LockWait::NoWait), recordstore::kFileLocked);
    release.set_value();
    // The lock's block has ended by the time the thread is joined, so the request that follows
    // meets no other holder.
    other.join();
    ConversionLock ours;  // granted once the other workstation let go
    EXPECT_TRUE(ours.Locked());
}

// Pins doubled data: two workstations starting together must convert once.
TEST_F(ConversionsTest, TwoWorkstationsStartingTogetherConvertOnce)
{
    // Seeds something for several steps at once: a room type and an allotment of two blocks over
    // three nights, an operator without bit 4, an account file, an old nationality with a booking
    // that uses it, and two guests without a client.
    HT_RECORD ht{};
    ht.Numero = 1;
    ht.Unidades = 4;
    Store("HATIPO", ht);
    GD_RECORD gd{};
    gd.Numero = 1;
    Store("GENDAT", gd);
    Store("OPERADOR", Operador(1, 2));
    CG_RECORD cg{};
    cg.Estado = ' ';
    cg.Agencia = 4;
    cg.Desde = Day(1, 5, 2027);
    cg.Hasta = Day(3, 5, 2027);
    cg.Entradas[0].Dias = 5, cg.Entradas[0].Habitaciones = 2;
    cg.Entradas[1].Dias = 2, cg.Entradas[1].Habitaciones = 1;
    {
        OwnCursor ix("CGAGFE");
        ix->Rec<CG_RECORD>() = cg;
        ASSERT_TRUE(ix->Add());
    }
    WriteUsali(";;;;101;Bar\r\n");
    Store("NACION", Nacion(7, "Andalucía"));
    EG_RECORD eg = Booking(3001, Day(1, 5, 2027), Day(3, 5, 2027));
    eg.Nacionalidad = 7;
    ASSERT_NE(Add(eg), 0);
    for (const char* nombre : {"Ana", "Luis"}) ASSERT_NE(AddGuest(Guest(3001, "Pérez", nombre, "", 0, 12)), 0);
    // The second workstation keeps its own copies of the replicated tables. It must have received
    // the seeded records first, or it would convert from an incomplete picture.
    SecondWorkstation().SyncCatalog().WaitForNotices();

    // Both threads wait at the latch until the other has arrived. The second connection is made
    // before that, so the time it takes does not give this thread a head start.
    std::latch start(2);
    std::thread other([&, this] {
        TWorkerConnection connection(SecondWorkstationPtr());
        start.arrive_and_wait();
        ConvertUnderLock();
    });
    start.arrive_and_wait();
    ConvertUnderLock();
    other.join();
    // The other workstation may have done the conversion. Its changes have to reach this
    // workstation's copies before they are read through SyncCatalog.
    SyncCatalog().WaitForNotices();

    EXPECT_EQ(Walk<CP_RECORD>("CPAGFE").size(), 2u);
    const auto noches = Walk<CQ_RECORD>("CQAGFE");
    ASSERT_EQ(noches.size(), 3u);
    // The two blocks fill the first two slots of a night. A second conversion would have put the
    // same blocks into the third and fourth, so an empty third slot shows that it ran once.
    for (const CQ_RECORD& n : noches) EXPECT_EQ(int32_t{n.Niveles[2].Liberacion}, 0);  // two slots each, not four
    EXPECT_EQ(SyncCatalog().Table("WIZARD").Count(), 1);
    EXPECT_EQ(SyncCatalog().Table("TEMPORA").Count(), 4);
    EXPECT_EQ(SyncCatalog().Table("CEXTRA").Count(), 1);
    const auto clientes = Walk<CL_RECORD>("CLNUMERO");
    ASSERT_EQ(clientes.size(), 2u);  // not four, and no number twice
    EXPECT_EQ(int32_t{clientes[0].Numero}, 1);
    EXPECT_EQ(int32_t{clientes[1].Numero}, 2);
    EXPECT_EQ(Walk<EL_RECORD>("ELREFE").size(), 2u);
    EXPECT_EQ(int32_t{Walk<EG_RECORD>("EGRE").at(0).Nacionalidad}, HomeCountryNumber());  // mapped once
    ASSERT_TRUE(SyncCatalog().Table("OPERADOR").Find(1));
    EXPECT_EQ(int32_t{SyncCatalog().Table("OPERADOR").Rec<OP_RECORD>().Derechos}, 2 | 4);
    // Both workstations' copies now agree, and a later start writes nothing.
    FailNthWrite(0);
    // Nothing may be written although the whole group runs again, including the steps that found
    // nothing to do the first time.
    ConvertUnderLock();
    EXPECT_EQ(WritesSinceFailNthWrite(), 0);
}

TEST_F(ConversionsTest, OldNationalitiesBecomeCountriesForClientsAndBookingsOnce)
{
    // Five old names for the different outcomes: a Spanish community and a province both lead to
    // Spain, a country leads to itself, and the last two are names the conversion cannot place.
    Store("NACION", Nacion(7, "Andalucía"));  // a community
    Store("NACION", Nacion(8, "Francia"));
    Store("NACION", Nacion(9, "Murcia"));  // a province
    Store("NACION", Nacion(10, "Atlantida"));
    Store("NACION", Nacion(2000, "Marte"));
    const int32_t espana = HomeCountryNumber();
    const int32_t francia = CountryNumber("Francia");
    ASSERT_NE(francia, 0);
    struct Case {
        const char* name;
        int16_t nacionalidad;
        const char* postal;
        const char* provincia;
        int32_t pais;
        int16_t nacionalidadDespues;
        int32_t provinciaDespues;
        int32_t paisDespues;
        const char* provinciaTextoDespues;
    };
    // In the first case the postal code 18001 gives province 18, and that makes Spain the country.
    // In the second the four-character code is passed over and the province text decides; the text
    // is then emptied, as the number replaces it. A text that is no Spanish province, such as
    // "Baviera", is kept.
    const std::vector<Case> cases{
        {"community, postal code 18001", 7, "18001", "", 0, static_cast<int16_t>(espana), 18, espana, ""},
        {"four-character postal code, province text", 8, "7500", "Málaga", 0, static_cast<int16_t>(francia),
         ProvinceNumber("Málaga"), espana, ""},
        {"unknown name, a foreign region keeps the country", 10, "", "Baviera", francia, 0, 0, francia, "Baviera"},
        {"a province text naming a country", 9, "", "Francia", 0, static_cast<int16_t>(espana), 0, francia, "Francia"},
        {"a Spanish postal code abroad", 1500, "08001", "", francia, 1500, 0, francia, ""},
    };
    // Clients are numbered by case from 1, so the walk over CLNUMERO returns them in the order of
    // the cases and index i fits both.
    for (size_t i = 0; i < cases.size(); ++i) {
        CL_RECORD cl = Client(static_cast<int32_t>(i + 1));
        cl.Nacionalidad = cases[i].nacionalidad;
        cl.CodigoPostal.SetTextCut(cases[i].postal);
        cl.Provincia.SetTextCut(cases[i].provincia);
        cl.Pais = cases[i].pais;
        ASSERT_NE(Add(cl), 0);
    }
    // Bookings follow the same mapping as clients: 7 and 9 both become Spain, and 0, no
    // nationality, stays 0.
    for (auto [localizador, nacionalidad] : std::vector<std::pair<int32_t, int32_t>>{{1001, 7}, {1002, 9}, {1003, 0}}) {
        EG_RECORD eg = Booking(localizador, Day(1, 6, 2027));
        eg.Nacionalidad = nacionalidad;
        ASSERT_NE(Add(eg), 0);
    }

    ASSERT_EQ(ConvertNacionalidades(), 0);
    const auto clientes = Walk<CL_RECORD>("CLNUMERO");
    ASSERT_EQ(clientes.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        // The number 1500 has no record in NACION and is kept. The number 10 has one, but its name
        // "Atlantida" matches no country, so it becomes 0.
        EXPECT_EQ(int32_t{clientes[i].Nacionalidad}, cases[i].nacionalidadDespues);
        EXPECT_EQ(int32_t{clientes[i].ProvinciaNum}, cases[i].provinciaDespues);
        EXPECT_EQ(int32_t{clientes[i].Pais}, cases[i].paisDespues);
        EXPECT_EQ(clientes[i].Provincia.Text(), cases[i].provinciaTextoDespues);
    }
    const auto reservas = Walk<EG_RECORD>("EGRE");
    ASSERT_EQ(reservas.size(), 3u);
    EXPECT_EQ(int32_t{reservas[0].Nacionalidad}, espana);
    EXPECT_EQ(int32_t{reservas[1].Nacionalidad}, espana);
    EXPECT_EQ(int32_t{reservas[2].Nacionalidad}, 0);
    // The old table is emptied as part of the step. That is what lets the next start tell that the
    // numbers in clients and bookings are already the new ones.
    EXPECT_EQ(SyncCatalog().Table("NACION").Count(), 0);
    EXPECT_THAT(DebugText(), testing::HasSubstr("Atlantida no encontrado"));
    EXPECT_THAT(DebugText(), testing::HasSubstr("Nacionalidad Marte 2000"));
    ExpectNoWrites(ConvertNacionalidades);  // the new numbers are never mapped again
}

// Pins a half conversion: a failing write keeps the old nationalities for the next start.
TEST_F(ConversionsTest, AFailedNationalityConversionChangesNothing)
{
    Store("NACION", Nacion(7, "Andalucía"));
    CL_RECORD cl = Client(1);
    cl.Nacionalidad = 7;
    ASSERT_NE(Add(cl), 0);
    FailNthWrite(2);  // NACION's emptying
    EXPECT_NE(ConvertNacionalidades(), 0);
    FailNthWrite(0);
    // The client had been changed by the first write, so the old 7 shows that the change was
    // withdrawn. New numbers beside a NACION still filled would be mapped a second time at the
    // next start.
    EXPECT_EQ(int32_t{Walk<CL_RECORD>("CLNUMERO").at(0).Nacionalidad}, 7);
    EXPECT_EQ(SyncCatalog().Table("NACION").Count(), 1);
    EXPECT_THAT(DebugText(), testing::HasSubstr("Nacionalidades"));
}

TEST_F(ConversionsTest, DocumentNumbersKeepDigitsAndCapitalsAndADniGetsItsLetter)
{
    struct Case {
        const char* in;
        int32_t tipo;
        const char* out;
    };
    // With type 1, eight digits get a check letter: 12345678 leaves 14 when divided by 23, which
    // gives Z. A letter already there is not doubled. Type 2 gets none, nor does "X1234567", which
    // is not eight digits even under type 1, and an empty number stays empty.
    const Case cases[] = {
        {"12.345.678", 1, "12345678Z"},
        {"12 345 678-z", 1, "12345678Z"},
        {"12345678Z", 1, "12345678Z"},
        {"12.345.678", 2, "12345678"},
        {"X-1234567-L", 3, "X1234567L"},
        {"X1234567", 1, "X1234567"},
        {"", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(NormalizeDocumento(c.in, c.tipo), c.out);
    }
}

TEST_F(ConversionsTest, OldGuestDataBecomeClientsLinkedToTheirBookings)
{
    // The business date comes from DETDIA and not from the clock. It decides which bookings count
    // as arrived: 2001 began the day before, 2002 begins ten days later.
    const uint16_t hoy = Day(10, 3, 2027);
    DT_RECORD dt{};
    dt.Numero = 1;
    dt.Fecha = hoy;
    Store("DETDIA", dt);
    CL_RECORD principal = Client(5, "Núñez", "José", "12.345.678");
    principal.TipoDocumento = 1;
    ASSERT_NE(Add(principal), 0);
    CL_RECORD otro = Client(6, "Gil", "Eva", "X-1234567-L");
    otro.TipoDocumento = 3;
    ASSERT_NE(Add(otro), 0);
    EG_RECORD llegada = Booking(2001, hoy - 1, hoy + 2);
    llegada.Cliente = 5;
    ASSERT_NE(Add(llegada), 0);
    EG_RECORD futura = Booking(2002, hoy + 10, hoy + 12);
    futura.Cliente = 6;
    ASSERT_NE(Add(futura), 0);
    for (auto [localizador, fecha, habitacion] :
         std::vector<std::tuple<int32_t, uint16_t, int16_t>>{{2001, hoy - 1, 104}, {2002, hoy + 10, 201}}) {
        OwnCursor ix("EDREFE");
        // The day records say which room a booking has on a date. The buffer is cleared in each
        // round, so nothing from the previous booking is stored with the next one.
        ix->Clear();
        ED_RECORD& ed = ix->Rec<ED_RECORD>();
        ed.Estado = ' ';
        ed.Localizador = localizador;
        ed.Fecha = fecha;
        ed.Habitacion = habitacion;
        ASSERT_TRUE(ix->Add());
    }
    ASSERT_TRUE(AddGuest(Guest(2001, "Núñez", "José", "12345678", 1, 104)));  // the main client himself
    ASSERT_TRUE(AddGuest(Guest(2001, "Pérez", "Ana", "", 0, 105)));           // no document: a new client
    ASSERT_TRUE(AddGuest(Guest(2001, "", "", "99999999", 1, 105)));           // one datum only: left out
    ASSERT_TRUE(AddGuest(Guest(2001, "Gil", "", "87.654.321", 1, 106)));      // document and surname
    ASSERT_TRUE(AddGuest(Guest(2002, "Ruiz", "Pablo", "", 0, 201)));          // no document either

    ASSERT_EQ(BuildEnlace(), 0);
    const auto clientes = Walk<CL_RECORD>("CLNUMERO");
    // Five guests and two clients give five clients. José is recognised as client 5 once both
    // numbers read 12345678Z, and the guest with only a document is left out, so three are new.
    ASSERT_EQ(clientes.size(), 5u);
    EXPECT_EQ(clientes[0].Documento.Text(), "12345678Z");
    EXPECT_EQ(clientes[1].Documento.Text(), "X1234567L");
    const CL_RECORD& ana = clientes[2];
    // New clients are numbered after the highest one, 6, in the order of their guests: Ana is 7,
    // Gil 8 and Pablo 9.
    EXPECT_EQ(int32_t{ana.Numero}, 7);
    EXPECT_EQ(ana.Apellido1.Text(), "Pérez");
    EXPECT_EQ(ana.Nombre.Text(), "Ana");
    EXPECT_EQ(int32_t{ana.Sexo}, 2);
    EXPECT_EQ(int32_t{ana.FechaNacimiento}, 9000);
    EXPECT_EQ(int32_t{ana.Nacionalidad}, 5);
    EXPECT_EQ(int32_t{ana.FechaExpedicion}, 15000);
    EXPECT_EQ(int32_t{clientes[3].Numero}, 8);
    // 87654321 leaves 10 when divided by 23, hence the X. This Gil shares the surname of client 6
    // but has another document, so he must become a client of his own.
    EXPECT_EQ(clientes[3].Documento.Text(), "87654321X");
    EXPECT_EQ(int32_t{clientes[3].TipoDocumento}, 1);
    EXPECT_EQ(int32_t{clientes[4].Numero}, 9);
    EXPECT_EQ(clientes[4].Nombre.Text(), "Pablo");

    // Each link is flattened to client, booking, first day, last day and room, so one comparison
    // checks the set of links and their order by client.
    std::vector<std::vector<int32_t>> enlaces;
    for (const EL_RECORD& el : Walk<EL_RECORD>("ELCLFE"))
        enlaces.push_back({el.Cliente, el.Localizador, el.Desde, el.Hasta, el.Habitacion});
    // For a booking's main client the room comes from the day record and only after arrival, so
    // client 6 gets 0 although room 201 is stored for that day. New clients take the room of their
    // guest record, which is why client 9 has 201 before arriving.
    const std::vector<std::vector<int32_t>> esperados{
        {5, 2001, hoy - 1, hoy + 2, 104},  // arrived by the business date: the room of his arrival day
        {6, 2002, hoy + 10, hoy + 12, 0},  // not arrived yet
        {7, 2001, hoy - 1, hoy + 2, 105}, {8, 2001, hoy - 1, hoy + 2, 106}, {9, 2002, hoy + 10, hoy + 12, 201},
    };
    EXPECT_EQ(enlaces, esperados);
    ExpectNoWrites(BuildEnlace);
}

TEST_F(ConversionsTest, OldSeasonMapsBecomeTheHotelAgencysCalendars)
{
    GD_RECORD gd{};
    gd.Numero = 1;
    gd.AgenciaPropia = 9;
    Store("GENDAT", gd);
    FI_RECORD fi{};
    fi.Anyo = 27;
    // The maps hold one bit a day, highest bit first: day 0 is 0x80 of byte 0. Day 364 is byte 45
    // with 4 left over, and 0x80 shifted by 4 gives the 0x08 used below.
    fi.Temporada2[0] = 0x80;  // 1 January low
    fi.Temporada3[0] = 0x40;  // 2 January high
    fi.Temporada4[0] = 0x20;  // 3 January promotion
    fi.Temporada2[45] = 0x08;
    fi.Temporada3[45] = 0x08;  // 31 December (day 364): the later map wins
    Store("FIESTA", fi);
    FI_RECORD cinco{};
    // A one-digit year with empty maps: it must be read as "05", giving 1 January of that year,
    // and still produce a calendar, one filled with zeros.
    cinco.Anyo = 5;
    Store("FIESTA", cinco);

    ASSERT_EQ(ConvertTemporadas(), 0);
    const auto calendarios = Walk<AP_RECORD>("APAGFE");
    ASSERT_EQ(calendarios.size(), 2u);
    EXPECT_EQ(int32_t{calendarios[0].Anyo}, DateFromText("050101"));
    EXPECT_EQ(int32_t{calendarios[1].Anyo}, Day(1, 1, 2027));
    for (const AP_RECORD& ap : calendarios) EXPECT_EQ(int32_t{ap.Agencia}, 9);
    const AP_RECORD& ap = calendarios[1];
    // The calendar has one byte a day in place of the bit maps: 1 from Temporada2, 2 from
    // Temporada3, 4 from Temporada4 and 0 where no map has the day. On day 364 two maps are set
    // and the value is 2.
    EXPECT_EQ(std::vector<int>(ap.Temporada, ap.Temporada + 4), (std::vector<int>{1, 2, 4, 0}));
    EXPECT_EQ(int{ap.Temporada[364]}, 2);
    EXPECT_EQ(int{ap.Temporada[365]}, 0);  // 2027 has 365 days
    EXPECT_TRUE(
        std::all_of(std::begin(calendarios[0].Temporada), std::end(calendarios[0].Temporada), [](uint8_t b) { return b == 0; }));
    ExpectNoWrites(ConvertTemporadas);
}

}  // namespace

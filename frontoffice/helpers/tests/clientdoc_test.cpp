/*
 * Saves scanned identity documents through SaveClienteDocumento and checks the client records that
 * result. A document number not yet stored adds a client under the next free number; a known one
 * updates the client that carries it. A typical test builds its input with Scan, saves it, and
 * reads the client back through Stored, so that the checks see what the database holds and not
 * only the record the call hands back. The last test makes the same saves from two workstations at
 * once, against the same CLIENTE file.
 */
#include "frontoffice/helpers/clientdoc.h"

#include <gmock/gmock.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/testkit/builders.h"
#include "helperstest.h"

class ClientDocTest : public HelpersTest {
protected:
    // The second surname, address, town and issue date stay empty or zero, and the tests count on
    // that as "not scanned". The other values are fixed, so a test that wants a scan with nothing
    // new must store a client with exactly these.
    static SCAN_RECORD Scan(const char* documento, const char* nombre = "Ana", const char* apellido1 = "García")
    {
        SCAN_RECORD s{};
        EXPECT_TRUE(s.Documento.SetText(documento) && s.Nombre.SetText(nombre) && s.Apellido1.SetText(apellido1));
        s.Nacionalidad = 108;
        s.TipoDocumento = 1;
        s.Sexo = 2;
        s.FechaNacimiento = Day(3, 4, 1985);
        s.NumProvincia = 18;
        s.PaisDomicilio = 108;
        s.FechaCaducidad = Day(1, 1, 2030);
        return s;
    }
    static CL_RECORD Stored(int32_t numero)
    {
        // The index has one record buffer for key and result. Clear removes what an earlier search
        // left in it, and the record goes back by value because the next search overwrites the
        // buffer. A number that isn't found fails the expectation, but the buffer is still
        // returned.
        TDbIndex& ix = DbCatalog().Index("CLNUMERO");
        ix.Clear();
        ix.Rec<CL_RECORD>().Numero = numero;
        EXPECT_TRUE(ix.Find()) << numero;
        return ix.Rec<CL_RECORD>();
    }
};

TEST_F(ClientDocTest, NewClientTakesTheNextNumberAndTheScannedFields)
{
    SetToday(Day(14, 12, 2026));
    // This client has a different document, so the scan can't match it. It only sets the highest
    // number in use: 41, hence 42 for the new client.
    ASSERT_NE(Add(Client(41, "Núñez", "José", "11111111H")), 0);
    CL_RECORD cl{};
    ASSERT_EQ(SaveClienteDocumento(Scan("12345678Z"), cl), 0);
    EXPECT_EQ(int32_t{cl.Numero}, 42);
    const CL_RECORD st = Stored(42);
    EXPECT_EQ(std::memcmp(&st, &cl, sizeof cl), 0);  // the record as stored comes back
    EXPECT_EQ(st.Documento.Text(), "12345678Z");
    EXPECT_EQ(st.Nombre.Text(), "Ana");
    EXPECT_EQ(st.Apellido1.Text(), "García");
    EXPECT_EQ(int{st.Nacionalidad}, 108);
    EXPECT_EQ(int32_t{st.TipoDocumento}, 1);
    EXPECT_EQ(int32_t{st.Sexo}, 2);
    EXPECT_EQ(int32_t{st.ProvinciaNum}, 18);
    EXPECT_EQ(int32_t{st.Pais}, 108);
    EXPECT_EQ(uint16_t{st.FechaNacimiento}, Day(3, 4, 1985));
    EXPECT_EQ(uint16_t{st.FechaCaducidad}, Day(1, 1, 2030));
    EXPECT_EQ(uint16_t{st.FechaExpedicion}, Day(14, 12, 2026));  // not scanned: today
}

// Each scanned text reaches the client with its control bytes as blanks, the document found by
// its blanked text.
TEST_F(ClientDocTest, ScannedTextsAreStoredWithoutControlBytes)
{
    // The literals are split because a hex escape takes in every hex digit that follows: without
    // the break, the "e" of "ez" would become part of \xB1. The document is stored with a blank
    // where the scan below has a tab.
    ASSERT_NE(Add(Client(41,
                         "N\xC3\xBA\xC3\xB1"
                         "ez",
                         "Jos\xC3\xA9", "1234 678Z")),
              0);
    SCAN_RECORD s = Scan("1234\t678Z",
                         "Ana\r\nMar\xC3\xAD"
                         "a",
                         "Garc\xC3\xAD"
                         "a\x1F");
    // The length 5 is needed to keep the zero byte inside the text; built from the bare literal,
    // the string would end after "L".
    ASSERT_TRUE(s.Apellido2.SetText(std::string("L\0pez", 5)) &&
                s.Direccion.SetText("Calle\x7F"
                                    "Mayor\x01 1") &&
                s.Poblacion.SetText("\x1B[2JGranada"));
    CL_RECORD cl{};
    ASSERT_EQ(SaveClienteDocumento(s, cl), 0);
    EXPECT_EQ(int32_t{cl.Numero}, 41);  // the known document, found by its blanked text
    const CL_RECORD st = Stored(41);
    // One control byte gives exactly one blank: "\r\n" becomes two, and "Mayor\x01 1" gets two
    // because a real blank follows. Only the escape byte itself is replaced, so "[2J" stays.
    const struct {
        std::string stored, expected;
    } fields[] = {
        {st.Documento.Text(), "1234 678Z"},
        {st.Nombre.Text(), "Ana  Mar\xC3\xAD"
                           "a"},
        {st.Apellido1.Text(), "Garc\xC3\xAD"
                              "a "},
        {st.Apellido2.Text(), "L pez"},
        {st.Direccion.Text(), "Calle Mayor  1"},
        {st.Poblacion.Text(), " [2JGranada"},
    };
    for (const auto& f : fields) EXPECT_EQ(f.stored, f.expected);
}

TEST_F(ClientDocTest, FirstClientIsNumberOneAndNoFirstNameStoresNothing)
{
    CL_RECORD cl{};
    // A missing first name is not an error: the call returns 0, adds no record and leaves cl all
    // zero.
    ASSERT_EQ(SaveClienteDocumento(Scan("12345678Z", ""), cl), 0);
    CL_RECORD cleared{};
    EXPECT_EQ(std::memcmp(&cl, &cleared, sizeof cl), 0);
    EXPECT_EQ(DbCatalog().File("CLIENTE").UsedRecs(), 0);
    ASSERT_EQ(SaveClienteDocumento(Scan("12345678Z"), cl), 0);
    EXPECT_EQ(int32_t{cl.Numero}, 1);
}

TEST_F(ClientDocTest, KnownDocumentUpdatesOnlyWhatTheScanHoldsAndOnlyWhenChanged)
{
    // The fields set here repeat the fixed values of Scan, except the address and the issue date,
    // which the scan leaves empty and which must survive the update.
    CL_RECORD known = Client(7, "Núñez", "José", "12345678Z");
    ASSERT_TRUE(known.Direccion.SetText("Calle Mayor 1"));
    known.FechaExpedicion = Day(1, 1, 2020);
    known.Nacionalidad = 108;
    known.TipoDocumento = 1;
    known.Sexo = 2;
    known.FechaNacimiento = Day(3, 4, 1985);
    known.ProvinciaNum = 18;
    known.Pais = 108;
    known.FechaCaducidad = Day(1, 1, 2030);
    ASSERT_NE(Add(known), 0);
    const CL_RECORD before = Stored(7);

    CL_RECORD cl{};
    // Scan takes the first name before the surname and Client the other way round, so both name
    // the same person here. Sello must then keep its value, which shows that the record was not
    // rewritten.
    ASSERT_EQ(SaveClienteDocumento(Scan("12345678Z", "José", "Núñez"), cl), 0);  // nothing new
    const CL_RECORD same = Stored(7);
    EXPECT_EQ(double{same.Sello}, double{before.Sello});
    EXPECT_EQ(int32_t{cl.Numero}, 7);

    // The surname is left to its default, so this scan changes two fields: José becomes Josefa and
    // Núñez becomes García.
    ASSERT_EQ(SaveClienteDocumento(Scan("12345678Z", "Josefa"), cl), 0);
    const CL_RECORD after = Stored(7);
    EXPECT_NE(double{after.Sello}, double{before.Sello});
    EXPECT_EQ(after.Nombre.Text(), "Josefa");
    EXPECT_EQ(after.Apellido1.Text(), "García");
    EXPECT_EQ(after.Direccion.Text(), "Calle Mayor 1");  // not scanned: kept
    EXPECT_EQ(uint16_t{after.FechaExpedicion}, Day(1, 1, 2020));
    EXPECT_EQ(DbCatalog().File("CLIENTE").UsedRecs(), 1);
}

// Two workstations scanning at once never give the same number: the file lock serialises them.
TEST_F(ClientDocTest, TwoWorkstationsNeverShareANumber)
{
    constexpr int kEach = 10;
    std::shared_ptr<TWorkstation> second = SecondWorkstationPtr();
    std::thread other([&] {
        TWorkerConnection conn(second);
        for (int i = 0; i < kEach; ++i) {
            CL_RECORD cl{};
            // The documents B0 to B9 and A0 to A9 all differ, so each save adds a client; a
            // repeated one would update a client and take no number.
            EXPECT_EQ(SaveClienteDocumento(Scan(("B" + std::to_string(i)).c_str()), cl), 0);
        }
    });
    for (int i = 0; i < kEach; ++i) {
        CL_RECORD cl{};
        EXPECT_EQ(SaveClienteDocumento(Scan(("A" + std::to_string(i)).c_str()), cl), 0);
    }
    other.join();
    EXPECT_EQ(DbCatalog().File("CLIENTE").UsedRecs(), 2 * kEach);
    // With exactly 20 records in the file, finding each number from 1 to 20 leaves no room for a
    // duplicate or a gap.
    for (int32_t n = 1; n <= 2 * kEach; ++n) Stored(n);  // 1..20, none twice
}

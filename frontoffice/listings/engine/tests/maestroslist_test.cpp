// The master-data lists: the agencies' ranges, filters and titles, the fiscal data, the grouped
// walk with the internal agencies, the clients' and owners' titles, the owners' apartments, the
// companies' mailing lists, the suppliers' file and an unknown order letter.
#include "frontoffice/listings/engine/maestroslist.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/records/empresa.h"
#include "frontoffice/client/records/mailing.h"
#include "frontoffice/client/records/multipr.h"
#include "frontoffice/client/records/proceden.h"
#include "frontoffice/client/records/prove.h"
#include "frontoffice/client/records/tipocl.h"
#include "frontoffice/listings/engine/tests/listingtest.h"
#include "libraries/settings/codepage.h"

using testing::Contains;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

// Fixture for the agency, client, company and supplier lists. A test stores its records, sets the
// filters on a list, then runs it to a file or on paper and compares the column values, lines or
// title. State, mailing and origin codes are raw record values here, so the cases show how a
// list's choices map onto them.
class MaestrosListTest : public ListingTest {
protected:
    void SetUp() override
    {
        ListingTest::SetUp();
        // List 32 gets a name because the titles spell out the chosen mailing list: a list with
        // Mailing 32 is expected to read "de lista de correo Navidad".
        ML_RECORD ml{};
        ml.Numero = 32;
        (void)ml.Nombre.SetText("Navidad");
        StoreTableRecord("MAILING", ml);
    }

    // An agency with its AGTABLA entry; AGNOMBRE rebuilt.
    void AddMaestroAgencia(const AG_RECORD& ag)
    {
        // A failed assertion here leaves only this helper, not the calling test, so the test would
        // go on with the agency half stored.
        ASSERT_NE(Add(ag), 0);
        AT_RECORD at{};
        at.Numero = ag.Numero;
        (void)at.Nombre.SetText(ag.Nombre.Text());
        (void)at.Cif.SetText(ag.Cif.Text());
        StoreTableRecord("AGTABLA", at);
        // The rebuild comes after both records are stored, so it runs again for each agency added.
        ASSERT_EQ(RebuildAgNombre(), 0);
    }
    // The defaults give an agency in state 0, on no mailing list and not internal. The state is
    // stored one below the number the lists filter by, and the mailing lists are a bit mask in
    // which list n is bit n-1. The cases count a propia of 1 or 2 as internal.
    static AG_RECORD MaestroAgencia(int16_t numero, std::string_view nombre, std::string_view cif, int16_t estado = 0,
                                    uint32_t mailing = 0, uint8_t propia = 0)
    {
        AG_RECORD ag = Agency(numero, nombre, cif);
        ag.EstadoCuenta = estado;
        ag.Mailing = mailing;
        ag.Propia = propia;
        return ag;
    }
    // R must be the record type that the named index holds, since the index's buffer is read as R.
    // The whole record is copied in first and Estado set afterwards; the other way round, the copy
    // would overwrite the blank with the caller's value.
    template <typename R> static void AddMaestroRec(const char* index, const R& rec)
    {
        TDbIndex& ix = DbCatalog().Index(index);
        ix.Clear();
        ix.Rec<R>() = rec;
        ix.Rec<R>().Estado = ' ';
        ASSERT_TRUE(ix.Add()) << index;
    }
    // The value of one column of each line of the listing's file.
    std::vector<std::string> MaestroColumna(TListThread& l, const std::string& titulo)
    {
        // Runs the list, so a call both produces the output and reads it. The text is converted to
        // UTF-8 to match titles such as "Nº" in this source. A row without the column gives "?",
        // which keeps one entry per row and tells a missing column from an empty cell.
        std::vector<std::string> out;
        for (const auto& row : ListingCsvRows(Cp1252ToUtf8(RunToFile(l))))
            out.push_back(row.count(titulo) ? row.at(titulo) : "?");
        return out;
    }
};

// Only the order letter and the listing number are fixed here. Callers set range, state, mailing
// list, type and grouping on the result afterwards, so those choices have to take effect when the
// list runs.
std::unique_ptr<TAgList> MaestroAgList(int32_t listing, char orden)
{
    auto l = std::make_unique<TAgList>();
    l->Orden = orden;
    l->SetListing(listing);
    return l;
}

}  // namespace

// The four agencies differ in number, state, mailing bits and internal mark, so a filter case can
// be recognised by which numbers remain.
TEST_F(MaestrosListTest, AgenciesByNumberFollowTheRangeAndTheFilters)
{
    AddMaestroAgencia(MaestroAgencia(10, "Diez", "D10"));
    AddMaestroAgencia(MaestroAgencia(50, "Cincuenta", "C50", 2));
    // 0x80000000 is bit 31, that is mailing list 32. Agency 120 carries bit 0 instead, list 1, so
    // the filter for 32 must look at the exact bit and not at whether the mask is nonzero.
    AddMaestroAgencia(MaestroAgencia(100, "Cien", "C100", 0, 0x80000000u, 2));
    AddMaestroAgencia(MaestroAgencia(120, "Ciento veinte", "C120", 0, 0x00000001u));
    struct Caso {
        const char* name;
        int16_t desde, hasta;
        int32_t estado, mailing, tipo;
        std::vector<std::string> agencias;
    };
    // A limit of 0 leaves that end of the range open, and both limits are inclusive: from 100
    // keeps 100 and up to 50 keeps 50. State 3 finds agency 50, whose stored state is 2.
    const Caso casos[] = {
        {"0 and 0: every agency", 0, 0, 0, 0, 0, {"10", "50", "100", "120"}},
        {"100 and 0: from 100 to the end", 100, 0, 0, 0, 0, {"100", "120"}},
        {"0 and 50: up to 50", 0, 50, 0, 0, 0, {"10", "50"}},
        {"state Moroso", 0, 0, 3, 0, 0, {"50"}},
        {"mailing list 32 is the highest bit", 0, 0, 0, 32, 0, {"100"}},
        {"internal agencies", 0, 0, 0, 0, 1, {"100"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.name);
        auto l = MaestroAgList(kListadoAgenciasNumero, 'U');
        l->DesdeAgencia = c.desde;
        l->HastaAgencia = c.hasta;
        l->Estado = c.estado;
        l->Mailing = c.mailing;
        l->TipoAgencia = c.tipo;
        EXPECT_EQ(MaestroColumna(*l, "Ag"), c.agencias);
    }
}

// The test stores no agency, so the title is expected even when the list has no lines to print.
TEST_F(MaestrosListTest, AgencyTitlesNameStateListAndOrder)
{
    struct Caso {
        int32_t listing;
        char orden;
        uint8_t agrupado;
        int32_t estado, mailing, tipo;
        const char* titulo;
    };
    // The title is built from parts: internal or not, state, mailing list, order and grouping. The
    // order letter gives its ending: U by number, O by name, D by C.I.F. State 0 and the
    // out-of-range -1 both add no words.
    const Caso casos[] = {
        {8, 'U', 0, 0, 0, 0, "Agencias por número"},
        {9, 'O', 0, 2, 0, 0, "Agencias en estado de prepago por nombre"},
        {9, 'O', 1, 0, 0, 1, "Agencias internas por nombre, agrupadas por C.I.F."},
        {31, 'D', 0, 4, 32, 0, "Agencias en estado inactivo de lista de correo Navidad por C.I.F."},
        {8, 'U', 0, -1, 0, 0, "Agencias por número"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.titulo);
        auto l = MaestroAgList(c.listing, c.orden);
        l->AgrupadoCIF = c.agrupado;
        l->Estado = c.estado;
        l->Mailing = c.mailing;
        l->TipoAgencia = c.tipo;
        RunPrinted(*l);
        // The title is read after the run, and the list must still be alive to hand over its
        // headers.
        EXPECT_EQ(l->PrintList().GetHeader(2), c.titulo);
    }
}

// Agencies 20 and 21 share tax id X1, but only 21 is internal. The filter therefore has to work
// agency by agency: 20 is dropped although another of its group stays.
TEST_F(MaestrosListTest, GroupedByTaxIdKeepsOnlyInternalAgenciesWhenAsked)
{
    AddMaestroAgencia(MaestroAgencia(20, "Beta", "X1"));
    AddMaestroAgencia(MaestroAgencia(21, "Alfa", "X1", 0, 0, 2));
    AddMaestroAgencia(MaestroAgencia(22, "Gamma", "X2", 0, 0, 1));
    auto todas = MaestroAgList(kListadoAgenciasNombre, 'O');
    todas->AgrupadoCIF = 1;
    // Within X1 the names decide, so 21 "Alfa" precedes 20 "Beta" despite the higher number.
    EXPECT_EQ(MaestroColumna(*todas, "Ag"), (std::vector<std::string>{"21", "20", "22"}));
    auto internas = MaestroAgList(kListadoAgenciasNombre, 'O');
    internas->AgrupadoCIF = 1;
    internas->TipoAgencia = 1;
    EXPECT_EQ(MaestroColumna(*internas, "Ag"), (std::vector<std::string>{"21", "22"}));
}

// The agency has a fiscal name and address but no fiscal city. With the choice on, the first two
// replace the ordinary values while "Ciudad" falls back to "Sevilla".
TEST_F(MaestrosListTest, FiscalDataTakesEachFiscalFieldOnlyWhenItIsNotEmpty)
{
    AG_RECORD ag = MaestroAgencia(30, "Viajes Sol", "B1");
    (void)ag.Poblacion.SetText("Sevilla");
    (void)ag.Direccion.SetText("Calle Mar 1");
    (void)ag.NombreFiscal.SetText("Sol Viajes S.L.");
    (void)ag.DireccionFiscal.SetText("Avenida Luz 9");
    AddMaestroAgencia(ag);
    for (const uint8_t fiscal : {0, 1}) {
        // The plus sign turns the uint8_t into an int; otherwise the trace would show a control
        // character instead of 0 or 1.
        SCOPED_TRACE(+fiscal);
        auto l = MaestroAgList(kListadoAgenciasNumero, 'U');
        l->DatosFiscales = fiscal;
        const auto rows = ListingCsvRows(Cp1252ToUtf8(RunToFile(*l)));
        // Stops the test before rows[0] is used on an empty result.
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].at("Agencia"), fiscal ? "Sol Viajes S.L." : "Viajes Sol");
        EXPECT_EQ(rows[0].at("Dirección"), fiscal ? "Avenida Luz 9" : "Calle Mar 1");
        EXPECT_EQ(rows[0].at("Ciudad"), "Sevilla");
    }
}

// Client 1 has the mailing bit and the type, client 2 the state and the origin, and clients 2 and
// 3 are owners, which lets each filter pick a distinct set.
TEST_F(MaestrosListTest, ClientsFilteredAndTitledByStateListTypeAndOrigin)
{
    CL_RECORD a = Client(1, "Abad", "Ana", "111A");
    a.Mailing = 0x80000000u;
    a.TipoCliente = 3;
    CL_RECORD b = Client(2, "Bravo", "Luis", "222B");
    b.EstadoCuenta = 2;
    b.Propietario = 1;
    b.Procedencia = 4;
    CL_RECORD c = Client(3, "Cano", "Eva", "333C");
    c.Propietario = 1;
    for (const CL_RECORD& cl : {a, b, c}) ASSERT_NE(Add(cl), 0);
    struct Caso {
        const char* name;
        int32_t listing;
        uint8_t propietarios;
        int32_t estado, mailing, tipo, procedencia;
        const char* titulo;
        std::vector<std::string> numeros;
    };
    // Type and origin narrow the lines without changing the title. Owners alone are titled
    // "Propietarios", but once a state is chosen the title starts with "Clientes" again. State 3
    // is the stored 2, so it leaves client 2.
    const Caso casos[] = {
        {"every client", 46, 0, 0, 0, 0, 0, "Clientes por número", {"1", "2", "3"}},
        {"list 32", 46, 0, 0, 32, 0, 0, "Clientes de lista de correo Navidad por número", {"1"}},
        {"client type", 46, 0, 0, 0, 3, 0, "Clientes por número", {"1"}},
        {"origin", 46, 0, 0, 0, 0, 4, "Clientes por número", {"2"}},
        {"owners", 86, 1, 0, 0, 0, 0, "Propietarios por número", {"2", "3"}},
        {"owners in a state", 86, 1, 3, 0, 0, 0, "Clientes en estado moroso por número", {"2"}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.name);
        auto l = std::make_unique<TClList>();
        l->SoloPropietarios = k.propietarios;
        l->Estado = k.estado;
        l->Mailing = k.mailing;
        l->TipoCliente = k.tipo;
        l->Procedencia = k.procedencia;
        l->SetListing(k.listing);
        // The column must be read first because that call runs the list, and the title below is
        // checked after the run.
        EXPECT_EQ(MaestroColumna(*l, "Nº"), k.numeros);
        EXPECT_EQ(l->PrintList().GetHeader(2), k.titulo);
    }
}

// The columns beyond the initial choice (state, origin, client type, remarks) carry their texts
// once chosen, and a code without a table entry gives an empty cell.
TEST_F(MaestrosListTest, ClientColumnsChosenBeyondTheFirstOnesCarryTheirTexts)
{
    // Origin 4 and client type 3 are the codes given a text here. Client 2 has origin 9, with no
    // entry stored, and so shows the empty cell.
    PC_RECORD pc{};
    pc.Numero = 4;
    (void)pc.Descripcion.SetText("Internet");
    StoreTableRecord("PROCEDEN", pc);
    TP_RECORD tp{};
    tp.Numero = 3;
    (void)tp.Descripcion.SetText("Empresa");
    StoreTableRecord("TIPOCL", tp);
    CL_RECORD a = Client(1, "Abad", "Luis", "111A");
    a.Procedencia = 4;
    a.TipoCliente = 3;
    a.EstadoCuenta = 2;
    (void)a.Observaciones.SetText("Vista al mar");
    CL_RECORD b = Client(2, "Bueno", "Ana", "222B");
    b.Procedencia = 9;
    for (const CL_RECORD& cl : {a, b}) ASSERT_NE(Add(cl), 0);
    auto l = std::make_unique<TClList>();
    l->SetListing(kListadoClientes);
    TLongIntList columnas;
    for (const int32_t n : {1, 13, 14, 15, 16}) columnas.Add(n);
    // The choice is made after SetListing and before the run. The cells are then looked up by
    // title, so their position in the line does not matter.
    l->LineDef().SetSelectedColumns(columnas);
    const auto filas = ListingCsvRows(Cp1252ToUtf8(RunToFile(*l)));
    ASSERT_EQ(filas.size(), 2u);
    // The rows are compared by position, client 1 first. Stored state 2 reads "Moroso" and state 0
    // reads "Normal", so the state cell is filled even for a client with nothing set.
    const std::vector<std::string> esperado[] = {{"Vista al mar", "Moroso", "Internet", "Empresa"}, {"", "Normal", "", ""}};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        std::vector<std::string> celdas;
        for (const char* t : {"Observaciones", "Estado", "Procedencia", "Tipo cliente"})
            celdas.push_back(filas[i].count(t) ? filas[i].at(t) : "?");
        EXPECT_EQ(celdas, esperado[i]);
    }
}

TEST_F(MaestrosListTest, OwnersWithPropertiesPrintEachOwnerAboveHisApartments)
{
    // Each client is taken by value because the elements of a braced list are const, and the owner
    // mark has to be set before adding.
    for (CL_RECORD cl :
         {Client(7, "Ortiz", "Pablo", "777P"), Client(8, "Pérez", "Rosa", "888R"), Client(9, "Ruiz", "Juan", "999J")}) {
        cl.Propietario = 1;
        ASSERT_NE(Add(cl), 0);
    }
    // The last argument is the half-month owned: odd numbers are the first half and even ones the
    // second. Number 14 falls in month 7, hence "Del 15 al 31 de Julio", while 1 and 2 are the
    // halves of January.
    ASSERT_NE(Add(OwnerLink(7, 101, 1)), 0);
    ASSERT_NE(Add(OwnerLink(7, 102, 14)), 0);
    ASSERT_NE(Add(OwnerLink(9, 103, 2)), 0);
    auto l = std::make_unique<TClList>();
    l->SoloPropietarios = 1;
    l->Propiedades = 1;
    l->SetListing(kListadoPropietarios);
    const std::vector<std::string> lines = RunPrinted(*l);
    std::vector<std::string> cuerpo;
    for (const std::string& s : lines)
        if (s.find("Ortiz") != std::string::npos || s.find("Ruiz") != std::string::npos || s.find("Del ") != std::string::npos)
            cuerpo.push_back(s);
    // Guards the fixed indexes below and prints the whole output when the count differs.
    ASSERT_EQ(cuerpo.size(), 5u) << testing::PrintToString(lines);
    EXPECT_THAT(cuerpo[0], HasSubstr("Ortiz, Pablo"));
    EXPECT_THAT(cuerpo[1], testing::MatchesRegex(" *101 +1 Del 1 al 14 de Enero *"));
    EXPECT_THAT(cuerpo[2], testing::MatchesRegex(" *102 +14 Del 15 al 31 de Julio *"));
    EXPECT_THAT(cuerpo[3], HasSubstr("Ruiz, Juan"));
    EXPECT_THAT(cuerpo[4], testing::MatchesRegex(" *103 +2 Del 15 al 31 de Enero *"));
    // Header 5 holds the apartments' column titles; the comparison covers its first eleven
    // characters, the length of "Apartamento".
    EXPECT_EQ(l->PrintList().GetHeader(5).substr(0, 11), "Apartamento");
}

// Company 1 has mask 0x4, bit 2, which is mailing list 3; company 2 is on none and drops out.
TEST_F(MaestrosListTest, CompaniesBySelectedListAndSuppliersInAFileWithoutTitles)
{
    EM_RECORD e1{};
    e1.Numero = 1;
    (void)e1.Nombre.SetText("Aceros");
    e1.Mailing = 0x4;
    EM_RECORD e2{};
    e2.Numero = 2;
    (void)e2.Nombre.SetText("Bodegas");
    AddMaestroRec("EMNUMERO", e1);
    AddMaestroRec("EMNUMERO", e2);
    auto em = std::make_unique<TEmList>();
    em->Mailing = 3;
    em->Orden = 'O';
    em->SetListing(kListadoEmpresas);
    EXPECT_EQ(MaestroColumna(*em, "Nombre"), std::vector<std::string>{"Aceros"});

    PV_RECORD p1{};
    p1.Numero = 5;
    (void)p1.Nombre.SetText("Limpiezas Mar");
    (void)p1.Cif.SetText("B55");
    AddMaestroRec("PVNUMERO", p1);
    auto pv = std::make_unique<TPvList>();
    pv->Orden = 'D';
    pv->SetListing(kListadoProveedores);
    // The suppliers' file has no title line, so its fields cannot be looked up by name. The lines
    // are read as plain fields, and a size of one proves that no titles were written.
    const auto filas = ListingCsvLines(RunToFile(*pv));
    ASSERT_EQ(filas.size(), 1u);
    EXPECT_THAT(filas[0], Contains("Limpiezas Mar"));
    EXPECT_EQ(pv->PrintList().GetHeader(2), "Listado de proveedores por N.I.F.");
}

// Every list has a record to print, so empty output comes from the order letter alone. The
// lower-case 'u' shows that the letter is case-sensitive.
TEST_F(MaestrosListTest, AnOrderLetterOtherThanUODPrintsNothing)
{
    AddMaestroAgencia(MaestroAgencia(10, "Diez", "D10"));
    ASSERT_NE(Add(Client(1)), 0);
    EM_RECORD em{};
    em.Numero = 1;
    AddMaestroRec("EMNUMERO", em);
    PV_RECORD pv{};
    pv.Numero = 1;
    AddMaestroRec("PVNUMERO", pv);
    auto ag = MaestroAgList(kListadoAgenciasNumero, 'X');
    auto cl = std::make_unique<TClList>();
    cl->Orden = 'N';
    cl->SetListing(kListadoClientes);
    auto e = std::make_unique<TEmList>();
    e->Orden = ' ';
    e->SetListing(kListadoEmpresas);
    auto p = std::make_unique<TPvList>();
    p->Orden = 'u';
    p->SetListing(kListadoProveedores);
    // The raw pointers only borrow the lists, which the unique_ptrs above keep alive through the
    // loop.
    for (TListThread* l : std::vector<TListThread*>{ag.get(), cl.get(), e.get(), p.get()}) {
        SCOPED_TRACE(l->ListingNumber());
        EXPECT_THAT(RunPrinted(*l), IsEmpty());
        // An unknown order counts as a normal end with nothing to list, unlike a cancelled run.
        EXPECT_TRUE(l->Completed());
    }
}

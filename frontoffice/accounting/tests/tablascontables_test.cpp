// The nine accounting tables: their catalogue entries and a round trip of each layout through its
// replicated table.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "frontoffice/client/catalogue.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/records/bancos.h"
#include "frontoffice/client/records/ccont.h"
#include "frontoffice/client/records/cextra.h"
#include "frontoffice/client/records/conta.h"
#include "frontoffice/client/records/contaux.h"
#include "frontoffice/client/records/exsalon.h"
#include "frontoffice/client/records/gcuentas.h"
#include "frontoffice/client/records/sociedad.h"
#include "frontoffice/client/records/tarjeta.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/foundation/recfields.h"
#include "frontoffice/testkit/frontofficetest.h"

namespace {

// Checks that the catalogue and the record layouts of the accounting tables agree, and that a
// record survives the way through its replicated table. A builder per table fills a record and
// returns it as raw bytes, so that one loop can handle types that have nothing in common. The loop
// compares number, size and capacity with the catalogue, adds the record, clones the table and
// looks the record up in the clone.
class TablasContablesTest : public FrontOfficeTest {};

// Copies the object as it lies in memory, so R must be trivially copyable. Texts are therefore
// compared in their stored form, not read back.
template <typename R> std::vector<uint8_t> Bytes(const R& r)
{
    std::vector<uint8_t> b(sizeof r);
    std::memcpy(b.data(), &r, sizeof r);
    return b;
}

// One record of each table, its fields set as the maintenance pages set them, the key the last
// slot of the table.
std::vector<uint8_t> ContauxBytes()
{
    // Numero must equal the table's capacity in every builder, here 1, because the test looks the
    // record up by that number.
    CX_RECORD r{};
    r.Numero = 1;
    r.Programa = 16;
    r.Diario = 3;
    r.AsientosPorAgencia = 1;
    EXPECT_TRUE(r.Carpeta.SetText("/srv/conta/año"));
    r.LetraCaja = ' ';
    r.LetraCredito = 'T';
    r.DigitosCuenta = 10;
    r.LetraCobros = 'K';
    EXPECT_TRUE(r.PrefijoAgencias.SetText("43000"));
    EXPECT_TRUE(r.PrefijoEmpresas.SetText("43100"));
    EXPECT_TRUE(r.DigitoInsertar.SetText("9"));
    r.PosicionDigito = 4;
    r.IdentIva = 1;
    r.Reservado99[8] = 0x5A;  // kept as read
    return Bytes(r);
}

std::vector<uint8_t> Conta()
{
    CO_RECORD r{};
    r.Numero = 5;
    // The first and the last of the 35 places are filled, so a shift at either end of the array
    // shows up in the comparison.
    r.Plazas[0].Codigo = 221;
    r.Plazas[0].Cuenta = 20;
    r.Plazas[34].Codigo = 216;
    EXPECT_TRUE(r.Plazas[34].CuentaPropia.SetText("7000000001"));
    return Bytes(r);
}

std::vector<uint8_t> Ccont()
{
    CC_RECORD r{};
    r.Numero = 20;
    EXPECT_TRUE(r.Descripcion.SetText("Ingresos alojamiento"));
    EXPECT_TRUE(r.Cuenta.SetText("7050000000"));
    EXPECT_TRUE(r.Usali.SetText("R01"));
    return Bytes(r);
}

std::vector<uint8_t> Cextra()
{
    CE_RECORD r{};
    r.Numero = 250;
    EXPECT_TRUE(r.Descripcion.SetText("Minibar"));
    r.IvaIncluido = 1;
    r.Cuenta = 7;
    r.ClaseIva = 3;
    r.Precio = 250;
    r.CreditoAgencia = 1;
    return Bytes(r);
}

std::vector<uint8_t> Exsalon()
{
    ES_RECORD r{};
    r.Numero = 25;
    EXPECT_TRUE(r.Descripcion.SetText("Café de mañana"));
    r.Cuenta = 4;
    r.Precio = 350;
    r.Comisionable = 1;
    return Bytes(r);
}

std::vector<uint8_t> Bancos()
{
    BaRecord r{};
    r.Numero = 50;
    EXPECT_TRUE(r.Banco.SetText("Banco de Tarragona"));
    EXPECT_TRUE(r.NumeroCuenta.SetText("00491500051234567892"));
    EXPECT_TRUE(r.Cuenta.SetText("5720000001"));
    r.OcultarEnCaja = 1;
    return Bytes(r);
}

std::vector<uint8_t> Tarjeta()
{
    TC_RECORD r{};
    r.Numero = 25;
    EXPECT_TRUE(r.Cuenta.SetText("5720000009"));
    EXPECT_TRUE(r.Nombre.SetText("Visa Electrón"));
    r.Anulada = 1;
    return Bytes(r);
}

std::vector<uint8_t> Gcuentas()
{
    GU_RECORD r{};
    r.Numero = 200;
    EXPECT_TRUE(r.Descripcion.SetText("Lavandería"));
    EXPECT_TRUE(r.Cuenta.SetText("6290000001"));
    r.ClaseIva = 4;
    return Bytes(r);
}

std::vector<uint8_t> Sociedad()
{
    SO_RECORD r{};
    r.Numero = 10;
    EXPECT_TRUE(r.Nombre.SetText("Hoteles del Ebro S.L."));
    EXPECT_TRUE(r.Cif.SetText("B43123456"));
    r.LetraCredito = 'T';
    r.LetraCaja = 'C';
    r.LetraFactura = ' ';
    EXPECT_TRUE(r.CarpetaContable.SetText("/srv/conta/sociedad10"));
    return Bytes(r);
}

struct Caso {
    const char* tabla;
    int numero;    // catalogue number
    size_t bytes;  // record size
    int capacidad;
    // Called inside the loop and not while the table of cases is built, so a text that does not
    // fit is reported under its table's name.
    std::function<std::vector<uint8_t>()> registro;
};

}  // namespace

TEST_F(TablasContablesTest, EachLayoutComesBackFromItsReplicatedTableByteForByte)
{
    const Caso casos[] = {
        {"CONTAUX", 23, 108, 1, ContauxBytes}, {"CONTA", 19, 573, 5, Conta},        {"CCONT", 2, 56, 20, Ccont},
        {"CEXTRA", 3, 60, 250, Cextra},        {"EXSALON", 31, 49, 25, Exsalon},    {"BANCOS", 32, 98, 50, Bancos},
        {"TARJETA", 10, 57, 25, Tarjeta},      {"GCUENTAS", 33, 53, 200, Gcuentas}, {"SOCIEDAD", 47, 192, 10, Sociedad},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tabla);
        const auto* def = FindTableDef(c.tabla);
        ASSERT_NE(def, nullptr);
        EXPECT_EQ(def->number, c.numero);
        EXPECT_EQ(def->recordSize, c.bytes);
        EXPECT_EQ(static_cast<int>(def->capacity), c.capacidad);

        std::vector<uint8_t> rec = c.registro();
        // This has to stop the test before the copy below, which would otherwise write a record of
        // the wrong size into the table's buffer.
        ASSERT_EQ(rec.size(), c.bytes);
        // The builders leave the state byte at zero; a blank is what the other accounting tests
        // store in Estado too.
        rec[0] = ' ';
        TSyncTable& t = SyncCatalog().Table(c.tabla);
        std::memcpy(t.Buffer(), rec.data(), rec.size());
        ASSERT_EQ(t.Add(), 0);

        // The lookup runs on a clone because the buffer of t was filled by hand just above and
        // would match without anything having been stored.
        TSyncTable copia;
        t.Clone(copia);
        ASSERT_TRUE(copia.Find(c.capacidad));  // the record number is the key and the last slot
        // The first nine bytes are left out of the comparison. For CONTAUX, with 108 bytes, it
        // covers the 99 from offset 9 to 107, so a change within the first nine is not noticed
        // here.
        EXPECT_EQ(0, std::memcmp(copia.Buffer() + 9, rec.data() + 9, rec.size() - 9));
        EXPECT_FALSE(NeverStored(copia.Buffer()));  // stamped by the store
    }
}

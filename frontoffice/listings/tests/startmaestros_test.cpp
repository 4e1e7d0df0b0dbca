// The start cases of listings 8, 9, 31, 46, 50, 86 and 89: the panel's values in the listing's fields.
#include <gtest/gtest.h>

#include <cstdint>

#include "frontoffice/listings/engine/emailclientes.h"
#include "frontoffice/listings/engine/etiquetalist.h"
#include "frontoffice/listings/engine/maestroslist.h"
#include "frontoffice/listings/engine/preciolist.h"
#include "frontoffice/listings/liststart.h"
#include "frontoffice/listings/tests/liststarttest.h"

namespace {

// Fills panel values by parameter number, starts the listing registered under that listing number
// and compares the fields of the object that comes back. StartValuesOf builds the values and
// StartedAs hands back the listing as the expected type, or null, which the tests assert before
// reading a field. RegisterListStarts runs first in every test because the starts are looked up
// among the registered entries. The cases also leave parameters out or pass -1, to pin the
// defaults.
TEST(MaestroStarts, AgencyListsTakeTheirLetterRangeFiltersAndKind)
{
    RegisterListStarts();
    struct Caso {
        int32_t listado;
        TListStartValues valores;
        char orden;
        int16_t desde, hasta;
        uint8_t agrupado;
        int32_t estado;
        uint8_t fiscales;
        int32_t mailing, tipo;
    };
    // The letter follows the listing number in these rows, with no order parameter 13 passed: 8
    // gives 'U', 9 gives 'O', 31 gives 'D'. In the second row -1 for parameters 31 and 103, a box
    // with nothing chosen, must become 0 in Estado and TipoAgencia, the same as when the parameter
    // is absent.
    const Caso casos[] = {
        {8, StartValuesOf(8, {{5, 100}, {6, 250}, {31, 2}, {54, 1}, {71, 32}, {103, 1}}), 'U', 100, 250, 0, 2, 1, 32, 1},
        {8, StartValuesOf(8, {{31, -1}, {103, -1}}), 'U', 0, 0, 0, 0, 0, 0, 0},
        {9, StartValuesOf(9, {{23, 1}, {31, 4}, {71, 3}, {103, 1}}), 'O', 0, 0, 1, 4, 0, 3, 1},
        {31, StartValuesOf(31, {{31, 1}, {54, 1}, {71, 7}}), 'D', 0, 0, 0, 1, 1, 7, 0},
    };
    for (const Caso& c : casos) {
        // Both rows of listing 8 trace as 8, so a failure in one of them is told apart by the
        // values it prints.
        SCOPED_TRACE(c.listado);
        const auto l = StartedAs<TAgList>(c.valores);
        ASSERT_TRUE(l);
        EXPECT_EQ(l->Orden, c.orden);
        EXPECT_EQ(l->DesdeAgencia, c.desde);
        EXPECT_EQ(l->HastaAgencia, c.hasta);
        EXPECT_EQ(l->AgrupadoCIF, c.agrupado);
        EXPECT_EQ(l->Estado, c.estado);
        EXPECT_EQ(l->DatosFiscales, c.fiscales);
        EXPECT_EQ(l->Mailing, c.mailing);
        EXPECT_EQ(l->TipoAgencia, c.tipo);
    }
}

TEST(MaestroStarts, ClientsOwnersCompaniesAndSuppliers)
{
    RegisterListStarts();
    struct Caso {
        int32_t listado;
        TListStartValues valores;
        char orden;
        int32_t estado, tipo, procedencia, mailing;
        uint8_t propietarios, propiedades;
    };
    // Parameter 13 picks the letter: 1 gives 'O', 2 gives 'D', and -1 or no value gives 'U'.
    // Listing 86 shares the type with 46 but must set SoloPropietarios even with an empty panel,
    // as the last row shows; Propiedades follows parameter 89 and stays 0 without it.
    const Caso casos[] = {
        {46, StartValuesOf(46, {{13, 1}, {31, 3}, {65, 4}, {66, 5}, {71, 6}}), 'O', 3, 4, 5, 6, 0, 0},
        {46, StartValuesOf(46, {{13, -1}}), 'U', 0, 0, 0, 0, 0, 0},
        {86, StartValuesOf(86, {{13, 2}, {31, 2}, {71, 9}, {89, 1}}), 'D', 2, 0, 0, 9, 1, 1},
        {86, StartValuesOf(86, {}), 'U', 0, 0, 0, 0, 1, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.listado);
        const auto l = StartedAs<TClList>(c.valores);
        ASSERT_TRUE(l);
        EXPECT_EQ(l->Orden, c.orden);
        EXPECT_EQ(l->Estado, c.estado);
        EXPECT_EQ(l->TipoCliente, c.tipo);
        EXPECT_EQ(l->Procedencia, c.procedencia);
        EXPECT_EQ(l->Mailing, c.mailing);
        EXPECT_EQ(l->SoloPropietarios, c.propietarios);
        EXPECT_EQ(l->Propiedades, c.propiedades);
    }
    // These two listings use the same letter positions as the clients: 1 gives 'O' here and 2
    // gives 'D' for listing 89 below.
    const auto em = StartedAs<TEmList>(StartValuesOf(50, {{13, 1}, {71, 12}}));
    ASSERT_TRUE(em);
    EXPECT_EQ(em->Orden, 'O');
    EXPECT_EQ(em->Mailing, 12);
    const auto pv = StartedAs<TPvList>(StartValuesOf(89, {{13, 2}}));
    ASSERT_TRUE(pv);
    EXPECT_EQ(pv->Orden, 'D');
}

TEST(MaestroStarts, LabelsTakeTheirLetterFiltersAndActivityDateAndRoomPricesTheirDate)
{
    RegisterListStarts();
    // A day above 32767, so a start that passed it through a signed 16-bit value would return a
    // negative number and fail the comparison.
    constexpr uint16_t kActividad = 46100;
    const auto cl =
        StartedAs<TEtiquetasClientes>(StartValuesOf(47, {{13, 2}, {31, 1}, {65, 3}, {66, 4}, {71, 5}, {81, kActividad}}));
    ASSERT_TRUE(cl);
    EXPECT_EQ(cl->Orden, 'D');
    EXPECT_EQ(cl->Estado, 1);
    EXPECT_EQ(cl->TipoCliente, 3);
    EXPECT_EQ(cl->Procedencia, 4);
    EXPECT_EQ(cl->Mailing, 5);
    EXPECT_EQ(cl->FechaActividad, kActividad);
    const auto ag = StartedAs<TEtiquetasAgencias>(StartValuesOf(49, {{13, 1}, {31, 4}, {71, 32}, {81, kActividad}}));
    ASSERT_TRUE(ag);
    EXPECT_EQ(ag->Orden, 'O');
    EXPECT_EQ(ag->Estado, 4);
    EXPECT_EQ(ag->Mailing, 32);
    EXPECT_EQ(ag->FechaActividad, kActividad);
    // The defaults of a label listing: -1 in parameter 13 gives 'U', -1 in parameter 31 gives 0,
    // and the activity date stays 0 because parameter 81 is not passed.
    const auto em = StartedAs<TEtiquetasEmpresas>(StartValuesOf(51, {{13, -1}, {31, -1}, {71, 2}}));
    ASSERT_TRUE(em);
    EXPECT_EQ(em->Orden, 'U');
    EXPECT_EQ(em->Estado, 0);
    EXPECT_EQ(em->Mailing, 2);
    EXPECT_EQ(em->FechaActividad, 0);

    const auto precios = StartedAs<THabPreciosList>(StartValuesOf(91, {{1, kActividad}}));
    ASSERT_TRUE(precios);
    EXPECT_EQ(precios->Fecha, kActividad);
}

TEST(MaestroStarts, TheMailingTakesItsListAndAPlainTemplateOfTheMailFolder)
{
    RegisterListStarts();
    for (const char* carta : {"ofertas.eml", "../secreto.eml", ""}) {
        SCOPED_TRACE(carta);
        TListStartValues v = StartValuesOf(68, {{71, 4}});
        // The template is text, so it cannot go in the number pairs and is put straight into the
        // slot of parameter 70. The slot is used as an index without a check, so listing 68 must
        // keep a row for that parameter.
        v.Texts[static_cast<size_t>(FindParamSlot(v.Rows, 70))] = carta;
        const auto l = StartedAs<TEmailClientes>(v);
        ASSERT_TRUE(l);
        EXPECT_EQ(l->Mailing, 4);
        // The expected name comes from EmailLetterFile itself, so this pins that the start passes
        // the panel's text through that function, not what the function returns for each of the
        // three names.
        EXPECT_EQ(l->Plantilla, EmailLetterFile(carta));  // the folder's plain files only
    }
}

}  // namespace

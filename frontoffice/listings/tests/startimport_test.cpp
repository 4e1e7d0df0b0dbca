// The start entries of listings 56, 61, 62, 77 and 78, field by field.
#include <gtest/gtest.h>

#include "frontoffice/listings/exportag.h"
#include "frontoffice/listings/exportclientes.h"
#include "frontoffice/listings/importlist.h"
#include "frontoffice/listings/liststart.h"
#include "frontoffice/listings/tests/liststarttest.h"

// Starts the account, agency and client listings through the registered entries and checks the
// mode of the object that comes back: the two import types must report import mode, the three
// export types must not. Only the accounts export is given a panel value here, parameter 81, which
// has to arrive as its activity date.
TEST(StartImport, TheImportsReadTheirFileAndTheExportsTakeTheirValues)
{
    RegisterListStarts();
    auto cuentas = StartedAs<TExportCuentas>(StartValuesOf(kListadoExportarCuentas, {{81, 17500}}));
    ASSERT_NE(cuentas, nullptr);
    EXPECT_EQ(cuentas->FechaActividad, 17500);
    EXPECT_FALSE(cuentas->ImportMode());
    auto ag = StartedAs<TImportAg>(StartValuesOf(kListadoImportarAgencias, {}));
    ASSERT_NE(ag, nullptr);
    EXPECT_TRUE(ag->ImportMode());
    // The mode is read a second time on the listing's print list, so setting it on the listing
    // alone is not enough.
    EXPECT_TRUE(ag->PrintList().ImportMode());
    auto cl = StartedAs<TImportClientes>(StartValuesOf(kListadoImportarClientes, {}));
    ASSERT_NE(cl, nullptr);
    EXPECT_TRUE(cl->ImportMode());
    auto exportAg = StartedAs<TExportAg>(StartValuesOf(kListadoExportarAgencias, {}));
    ASSERT_NE(exportAg, nullptr);
    EXPECT_FALSE(exportAg->ImportMode());
    auto exportCl = StartedAs<TExportClientes>(StartValuesOf(kListadoExportarClientes, {}));
    ASSERT_NE(exportCl, nullptr);
    EXPECT_FALSE(exportCl->ImportMode());
}

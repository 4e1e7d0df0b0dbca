/*
 * Creates the daily prices form from nothing but its class name, then checks that the related
 * master-data classes are registered too.
 */
#include "frontoffice/masterdata/masterdataclasses.h"

#include <gtest/gtest.h>

#include <memory>

#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/masterdata/preciosdia.h"
#include "frontoffice/masterdata/tests/partnertest.h"

class MasterDataClassesTest : public PartnerTest {};

TEST_F(MasterDataClassesTest, TheDailyPricesAreMadeByTheirClassName)
{
    // Registers the classes only when the name is still unknown, so they are not registered twice.
    if (!ClassRegistry().Contains("TPreciosDiaForm")) RegisterMasterDataClasses();
    std::unique_ptr<TObject> made = ClassRegistry().Create("TPreciosDiaForm");
    ASSERT_NE(made, nullptr);
    // The registry returns a plain TObject; the cast proves that the name leads to the right
    // class.
    auto* form = dynamic_cast<TPreciosDiaForm*>(made.get());
    ASSERT_NE(form, nullptr);
    form->SetFecha(Day(14, 12, 2026));  // no period: every price empty, nothing else happens
    for (const char* name : {"TAgCalendarioForm", "TTtCalendarioForm", "TTtPanel", "TAgInternetForm"})
        EXPECT_TRUE(ClassRegistry().Contains(name)) << name;
}

// The fixture of the helpers' tests: the front-office test kit with the hotel's general data
// (GENDAT) and working date (DETDIA) stored through their replicated tables.
#pragma once
#include <cstdint>

#include "frontoffice/client/database.h"
#include "frontoffice/client/records/detdia.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/testkit/frontofficetest.h"

class HelpersTest : public FrontOfficeTest {
protected:
    void SetUp() override
    {
        FrontOfficeTest::SetUp();
        StartHelpers();  // no calendar kept from an earlier test's database
    }
    void TearDown() override
    {
        ClearOperador();  // the identified operator lives as long as the process
        FrontOfficeTest::TearDown();
    }

    // Stores rec as one record of a replicated table (key and status set by the caller or here).
    template <typename R> void StoreTableRecord(const char* table, R rec)
    {
        rec.Estado = ' ';
        TSyncTable& t = SyncCatalog().Table(table);
        t.Rec<R>() = rec;
        ASSERT_EQ(t.Add(), 0) << table;
    }
    void StoreGendat(GD_RECORD gd)
    {
        gd.Numero = 1;
        StoreTableRecord("GENDAT", gd);
    }
    GD_RECORD StoredGendat()
    {
        TSyncTable t;
        SyncCatalog().Table("GENDAT").Clone(t);
        EXPECT_TRUE(t.Find(1));
        return t.Rec<GD_RECORD>();
    }
    void SetBusinessDate(uint16_t day)
    {
        DT_RECORD dt{};
        dt.Numero = 1;
        dt.Fecha = day;
        StoreTableRecord("DETDIA", dt);
    }
};

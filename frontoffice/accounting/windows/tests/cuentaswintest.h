// Fixture of the accounting pages' tests: the test kit's database, a form to hold a page, the
// message boxes answered and recorded, replicated records stored in one line and the option flags.
#pragma once
#include <mutex>
#include <vector>

#include "frontoffice/client/records/gendat.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/masterdata/codeboxfields.h"
#include "frontoffice/testkit/formpagetest.h"

class CuentasWinTest : public FormPageTest {
protected:
    explicit CuentasWinTest(FrontOfficeTest::Store store = FrontOfficeTest::Store::Embedded) : FormPageTest(900, 600, store) {}

    void SetUp() override
    {
        FormPageTest::SetUp();
        static std::once_flag once;
        std::call_once(once, [] { RegisterMasterDataFieldBoxes(); });
        StartHelpers();
    }

    // Stored as the program stores it, its notices then applied.
    template <class R> void Store(const char* table, R record)
    {
        FormPageTest::Store(table, record);
        Settle();
    }

    // GENDAT with exactly these option flags on.
    void SetOptions(const std::vector<int>& on)
    {
        GD_RECORD gd{};
        gd.Numero = 1;
        for (int n : on) SetOpcion(gd, n, true);
        Store("GENDAT", gd);
    }
};

// The fixture of the master-data tests: the front-office test kit with a form to place panels on,
// message boxes answered and recorded, the hotel's options and closed days in GENDAT, the working
// date in DETDIA and room types in HATIPO, all stored through their replicated tables.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frontoffice/client/database.h"
#include "frontoffice/client/records/detdia.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/masterdata/tests/formtest.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/tform.h"

class MasterdataTest : public MasterDataFormTest {
protected:
    explicit MasterdataTest(FrontOfficeTest::Store store = FrontOfficeTest::Store::Embedded) : MasterDataFormTest(780, 560, store)
    {}
    void SetUp() override
    {
        MasterDataFormTest::SetUp();
        if (IsSkipped()) return;  // no PostgreSQL cluster here
        StartHelpers();
    }

    // A control of the class placed on the test form.
    template <typename T> T& Place()
    {
        T* control = Create<T>(form_.get());
        control->SetParent(form_.get());
        return *control;
    }
    // The control on the test form, the form shown: typed into and pressed as the user does.
    template <typename T> T& PlaceShown()
    {
        T& control = Place<T>();
        form_->Show();
        testhelp::ProcessEvents();
        return control;
    }

    // GENDAT with exactly the option flags given on and the last manually closed day.
    void SetGendat(const std::vector<int>& options, uint16_t closedDay = 0)
    {
        GD_RECORD gd{};
        gd.Estado = ' ';
        gd.Numero = 1;
        gd.UltimoCierreManual = closedDay;
        for (int n : options) SetOpcion(gd, n, true);
        TSyncTable& t = SyncCatalog().Table("GENDAT");
        const bool found = t.Find(1);
        if (found) gd.Sello = t.Rec<GD_RECORD>().Sello;  // an update must carry the stored stamp
        t.Rec<GD_RECORD>() = gd;
        ASSERT_EQ(found ? t.Update() : t.Add(), 0);
    }
    void SetBusinessDate(uint16_t day)
    {
        DT_RECORD dt{};
        dt.Estado = ' ';
        dt.Numero = 1;
        dt.Fecha = day;
        TSyncTable& t = SyncCatalog().Table("DETDIA");
        t.Rec<DT_RECORD>() = dt;
        ASSERT_EQ(t.Add(), 0);
    }
    // Room types 1..count named "Tipo n".
    void AddRoomTypes(int count)
    {
        TSyncTable& t = SyncCatalog().Table("HATIPO");
        for (int32_t code = 1; code <= count; ++code) {
            t.Rec<HT_RECORD>() = HT_RECORD{};
            t.Rec<HT_RECORD>().Estado = ' ';
            t.Rec<HT_RECORD>().Numero = code;
            ASSERT_TRUE(t.Rec<HT_RECORD>().Descripcion.SetText("Tipo " + std::to_string(code)));
            ASSERT_EQ(t.Add(), 0);
        }
    }

    // Types a date into the edit and leaves it, as the user does.
    static void Type(TDEdit& edit, uint16_t day)
    {
        edit.SetText(EditDate(day, "DD-MM-AAAA"));
        ASSERT_TRUE(edit.Validate());
    }
};

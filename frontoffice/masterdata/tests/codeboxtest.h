// Fixture of the master data's tests: the test kit's database, a shown form to hold the boxes,
// the message boxes captured, and replicated records stored in one line each.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frontoffice/client/database.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/masterdata/tests/formtest.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/tform.h"

class MasterDataTest : public MasterDataFormTest {
protected:
    MasterDataTest() : MasterDataFormTest(900, 600) {}

    // A control of type T on the form, shown.
    template <class T> T* Put(int left = 10, int bottom = 10)
    {
        auto* control = Create<T>(form_.get());
        control->SetParent(form_.get());
        control->SetLeft(left);
        control->SetBottom(bottom);
        form_->Show();
        testhelp::ProcessEvents();
        return control;
    }

    // Stores a replicated record (Estado is set live); the table copy follows at once.
    template <class R> void Store(const char* table, R record)
    {
        record.Estado = ' ';
        auto& t = SyncCatalog().Table(table);
        t.Rec<R>() = record;
        ASSERT_EQ(t.Add(), 0) << table;
    }

    void SetOption(int n, bool on)
    {
        auto& t = SyncCatalog().Table("GENDAT");
        GD_RECORD gd{};
        if (t.Find(1)) gd = t.Rec<GD_RECORD>();
        gd.Numero = 1;
        SetOpcion(gd, n, on);
        Store("GENDAT", gd);
    }
};

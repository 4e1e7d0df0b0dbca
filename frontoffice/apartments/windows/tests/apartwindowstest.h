// Fixture of the apartments' window tests: the test kit's database, the master data's field boxes
// registered once per run, the message boxes answered and recorded, modal forms scripted, the
// operator read-only or not.
#pragma once
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "frontoffice/client/database.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/operador.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/masterdata/codeboxfields.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"

class ApartWindowsTest : public FrontOfficeTest {
protected:
    void SetUp() override
    {
        FrontOfficeTest::SetUp();
        static std::once_flag once;
        std::call_once(once, [] { RegisterMasterDataFieldBoxes(); });
        StartHelpers();
        Application->OnMessageBox = [this](const TMessageBoxInfo& box) {
            boxes_.push_back(box.Text);
            return static_cast<int>(mrOk);
        };
    }
    void TearDown() override
    {
        Application->OnModalForm = nullptr;
        Application->OnMessageBox = nullptr;
        ClearOperador();
        FrontOfficeTest::TearDown();
    }

    // Operator 1 identified under the operator scheme (options 33 and 6), read-only or not.
    void ApartOperator(bool soloLectura)
    {
        GD_RECORD gd{};
        gd.Numero = 1;
        for (int n : {33, 6}) SetOpcion(gd, n, true);
        ApartStore("GENDAT", gd);
        OP_RECORD op{};
        op.Numero = 1;
        ASSERT_TRUE(op.Nombre.SetText("Ana"));
        op.SoloLectura = soloLectura ? 1 : 0;
        op.CaducidadClave = 0xFFFF;
        ApartStore("OPERADOR", op);
        SetOperadorIdentificado(1, soloLectura);
    }

    // Stores a replicated record (Estado set live) through the program's table.
    template <class R> static void ApartStore(const char* table, R record)
    {
        record.Estado = ' ';
        auto& t = SyncCatalog().Table(table);
        if (t.Find(record.Numero)) record.Sello = t.Rec<R>().Sello;
        const bool found = t.Found();
        t.Rec<R>() = record;
        ASSERT_EQ(found ? t.Update() : t.Add(), 0) << table;
    }

    // The notices applied and the refills they posted run.
    static void ApartSettle()
    {
        SyncCatalog().WaitForNotices();
        Application->ProcessMessages();
    }

    std::vector<std::string> boxes_;  // texts of the message boxes shown
};

// Fixture of the partner tests: the master-data fixture with the working date set, the
// authorisation record in place (no group password: every right granted), replicated records
// stored in one line and companies added through their cursor.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/records/empresa.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/masterdata/rescroll.h"
#include "frontoffice/masterdata/tests/masterdatatest.h"
#include "frontoffice/masterdata/usecur.h"
#include "frontoffice/testkit/builders.h"
#include "platform/classlib/testhelp.h"

class PartnerTest : public MasterdataTest {
protected:
    explicit PartnerTest(FrontOfficeTest::Store store = FrontOfficeTest::Store::Embedded) : MasterdataTest(store) {}
    void SetUp() override
    {
        MasterdataTest::SetUp();
        if (IsSkipped()) return;
        SetBusinessDate(Day(14, 12, 2026));
        ClearTempRights();
        ASSERT_EQ(EnsureEntraRecord(), 0);
    }
    void TearDown() override
    {
        ClearTempRights();
        MasterdataTest::TearDown();
    }

    // Stores a replicated record (live); the table copy follows at once.
    template <class R> void Store(const char* table, R record)
    {
        record.Estado = ' ';
        auto& t = SyncCatalog().Table(table);
        t.Rec<R>() = record;
        ASSERT_EQ(t.Add(), 0) << table;
    }

    // Handles the main thread's events until the list's reader has ended (its end handler ran).
    static void WaitForList(TReScroll& list)
    {
        (void)testhelp::ProcessEventsUntil([&] { return !list.Reading(); });
        ASSERT_FALSE(list.Reading()) << "the reader did not end";
    }

    static EM_RECORD Company(int32_t numero, const std::string& nombre, const std::string& cif = "B00000000")
    {
        EM_RECORD em{};
        em.Estado = ' ';
        em.Numero = numero;
        em.Nombre.SetTextCut(nombre);
        em.Cif.SetTextCut(cif);
        em.Direccion.SetTextCut("Calle Mayor 1");
        em.Poblacion.SetTextCut("Lugo");
        em.Telefono.SetTextCut("982000000");
        return em;
    }
    // Adds a company through the cursors given; the stored record.
    static EM_RECORD AddCompany(const EM_RECORD& em, TDbCatalog& cursors = DbCatalog())
    {
        TDbIndex& ix = cursors.Index("EMNUMERO");
        ix.Rec<EM_RECORD>() = em;
        EXPECT_TRUE(ix.Add()) << ix.Result;
        return ix.Rec<EM_RECORD>();
    }
    // The stored company of that number; Numero 0 when there is none.
    static EM_RECORD StoredCompany(int32_t numero, TDbCatalog& cursors = DbCatalog())
    {
        TDbIndex& ix = cursors.Index("EMNUMERO");
        ix.Clear();
        ix.Rec<EM_RECORD>().Numero = numero;
        return ix.Find() ? ix.Rec<EM_RECORD>() : EM_RECORD{};
    }
};

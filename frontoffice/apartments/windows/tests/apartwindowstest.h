// Fixture of the apartments' window tests: the test kit's database, the master data's field boxes
// registered once per run, the message boxes answered and recorded, modal forms scripted, the
// operator read-only or not; on the embedded database or, for the suites that ask, on PostgreSQL.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/habdef.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/client/records/liquida.h"
#include "frontoffice/client/records/operador.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/masterdata/codeboxfields.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/faultengine.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "frontoffice/testkit/userinput.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/tmenu.h"

class ApartWindowsTest : public FrontOfficeTest {
protected:
    explicit ApartWindowsTest(Store store = Store::Embedded) : FrontOfficeTest(Opener::Kit, store) {}

    void SetUp() override
    {
        FrontOfficeTest::SetUp();
        if (IsSkipped()) return;  // no PostgreSQL cluster here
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

    // Apartments of room type 1 (2 persons) in HABDEF and the rack, each kept in `periodo` by the
    // client numbered apartment - 94; the hotel's own agency 1.
    void ApartKept(int32_t periodo, std::initializer_list<int32_t> apartamentos)
    {
        GD_RECORD gd{};
        gd.Numero = 1;
        gd.AgenciaPropia = 1;
        ApartStore("GENDAT", gd);
        HT_RECORD ht{};
        ht.Numero = 1;
        ht.Capacidad = 2;
        ApartStore("HATIPO", ht);
        for (int32_t hab : apartamentos) {
            HD_RECORD hd{};
            hd.Numero = hab;
            hd.Tipo = 1;
            ApartStore("HABDEF", hd);
            auto& rack = SyncCatalog().Table("HABRACK");
            rack.Rec<HR_RECORD>() = HR_RECORD{};
            rack.Rec<HR_RECORD>().Estado = ' ';
            rack.Rec<HR_RECORD>().HR_NUMERO = hab;
            rack.Rec<HR_RECORD>().HR_TIPO = 1;
            ASSERT_EQ(rack.Add(), 0);
            ASSERT_NE(Add(Client(hab - 94)), 0);
            ASSERT_NE(Add(OwnerLink(hab - 94, hab, periodo)), 0);
        }
    }

    // A settlement of period 7 added to LIQUIDA: charges and total `total`, pending unless collected.
    static LQ_RECORD ApartSettlement(int32_t propietario, uint16_t fecha, int32_t total, int32_t cobrado = 0)
    {
        TDbIndex& ix = DbCatalog().Index("LQCLFE");
        ix.Clear();
        LQ_RECORD& lq = ix.Rec<LQ_RECORD>();
        lq.Estado = ' ';
        lq.Fecha = fecha;
        lq.Periodo = 7;
        lq.Propietario = propietario;
        lq.Cargos = total;
        lq.Total = total;
        lq.Cobrado = cobrado;
        lq.Pendiente = total != cobrado ? 1 : 0;
        EXPECT_TRUE(ix.Add());
        return ix.Rec<LQ_RECORD>();
    }

    // The next worker connection fails its n-th write; `fault` is set once the worker opens it.
    void ApartFailWorkerWrite(int n, std::atomic<FaultEngine*>& fault)
    {
        fault = nullptr;
        ProgramWorkstation()->SetWorkerWrapper([n, &fault](std::unique_ptr<recordstore::Engine> real) {
            auto e = std::make_unique<FaultEngine>(std::move(real));
            e->FailAt(n);
            fault = e.get();
            return e;
        });
    }

    // A list's reader waited for (pages and selections of the scrolling lists and forms).
    template <class L> static void ListWait(L& list)
    {
        (void)testhelp::ProcessEventsUntil([&] { return !list.Reading(); });
        ASSERT_FALSE(list.Reading()) << "the reader did not end";
    }
    // The text of the column showing `code` in a row, blanks trimmed; "?" when not shown.
    template <class L> static std::string ListCell(L& list, int32_t code, int row)
    {
        TLongIntList& shown = list.Grid()->ShownColumns();
        for (int32_t i = 1; i <= shown.Count(); ++i)
            if (shown.Get(i) == code) {
                std::string s = list.Grid()->InnerGrid().GetCell(i - 1, row);
                while (!s.empty() && s.front() == ' ') s.erase(0, 1);
                while (!s.empty() && s.back() == ' ') s.pop_back();
                return s;
            }
        return "?";
    }
    template <class L> static std::vector<std::string> ListTitles(L& list)
    {
        std::vector<std::string> titles;
        for (int c = 0; c < list.Grid()->ColCount(); ++c) titles.push_back(list.Grid()->InnerGrid().GetCell(c, 0));
        return titles;
    }
    // The first `cols` cells of a grid row, blanks trimmed, "|"-joined.
    static std::string GridRowText(TPageGrid& grid, int row, int cols)
    {
        std::string line;
        for (int c = 0; c < cols; ++c) {
            std::string s = grid.InnerGrid().GetCell(c, row);
            while (!s.empty() && s.front() == ' ') s.erase(0, 1);
            while (!s.empty() && s.back() == ' ') s.pop_back();
            line += (c ? "|" : "") + s;
        }
        return line;
    }
    // A popup command on a row: the row clicked, the menu opened on the list and the command chosen.
    template <class L> static void ListCommand(L& list, int row, int32_t command)
    {
        ClickGridRow(*list.Grid(), row);
        ASSERT_NE(list.PopupMenu()->Item(command), nullptr) << command;
        ChooseCommand(*list.PopupMenu(), command);
    }

    std::vector<std::string> boxes_;  // texts of the message boxes shown
};

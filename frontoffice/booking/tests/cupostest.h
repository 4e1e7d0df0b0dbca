// The allotment windows' fixture: the embedded database with three room types, a working date,
// contracts written as the window writes them, and the modal questions and message boxes answered
// and counted.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "frontoffice/booking/updatecupos.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/detdia.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/tform.h"
#include "platform/classlib/types.h"

class CuposTest : public FrontOfficeTest {
protected:
    static constexpr int16_t kAgencia = 7;

    void SetUp() override
    {
        FrontOfficeTest::SetUp();
        // Clock and business date start on the same day; a test that needs them apart moves one of
        // them afterwards.
        SetToday(Day(14, 12, 2026));
        DT_RECORD dt{};  // the business date
        dt.Estado = ' ';
        dt.Numero = 1;
        dt.Fecha = Day(14, 12, 2026);
        // The record is put into the table's own buffer, which Add then stores; 0 means it
        // succeeded.
        SyncCatalog().Table("DETDIA").Rec<DT_RECORD>() = dt;
        ASSERT_EQ(SyncCatalog().Table("DETDIA").Add(), 0);
        // Types 1 to 3 match positions 0 to 2 of the room counts in entries and nights.
        for (int32_t tipo : {1, 2, 3}) {
            HT_RECORD ht{};
            ht.Estado = ' ';
            ht.Numero = tipo;
            ht.Descripcion.SetTextCut("Tipo " + std::to_string(tipo));
            TSyncTable& t = SyncCatalog().Table("HATIPO");
            t.Rec<HT_RECORD>() = ht;
            ASSERT_EQ(t.Add(), 0);
        }
        // Answers at once, so no test waits for a user. respuesta_ is read at each question, so a
        // test can change the answer between two of them.
        Application->OnModalForm = [this](TForm& f) {
            ++preguntas_;
            f.SetModalResult(respuesta_ ? mrYes : mrNo);
        };
        Application->OnMessageBox = [this](const TMessageBoxInfo& box) {
            avisos_.push_back(box.Text);
            return static_cast<int>(mrOk);
        };
    }
    void TearDown() override
    {
        // The handlers capture this fixture, so they are removed before it goes; Application is
        // shared beyond one test.
        Application->OnModalForm = nullptr;
        Application->OnMessageBox = nullptr;
        FrontOfficeTest::TearDown();
    }

    // Sets exactly the given options: the record is built from blank, so those not listed end up
    // off, whatever was stored before.
    static void SetOpciones(const std::vector<int>& options)
    {
        GD_RECORD gd{};
        gd.Estado = ' ';
        gd.Numero = 1;
        for (int n : options) SetOpcion(gd, n, true);
        TSyncTable& t = SyncCatalog().Table("GENDAT");
        const bool found = t.Find(1);
        // The stored stamp has to be taken before the next assignment overwrites the buffer; the
        // blank record would otherwise reach Update with a zero stamp.
        if (found) gd.Sello = t.Rec<GD_RECORD>().Sello;
        t.Rec<GD_RECORD>() = gd;
        ASSERT_EQ(found ? t.Update() : t.Add(), 0);
    }

    static CG_RECORD Contrato(int16_t agencia, uint16_t desde, uint16_t hasta)
    {
        CG_RECORD cg{};
        cg.Estado = ' ';
        cg.Agencia = agencia;
        cg.Desde = desde;
        cg.Hasta = hasta;
        return cg;
    }
    // A new contract as the period panel writes it; the stored record.
    static CG_RECORD Guardar(const CG_RECORD& cg)
    {
        TUpdateCupos u;
        // The empty first record stands for "no contract before". EXPECT is used because ASSERT
        // cannot return from a function with a result.
        EXPECT_EQ(u.SetCgRecord(CG_RECORD{}, cg), 0);
        OwnCursor ix("CGAGFE");
        ix->Clear();
        ix->Rec<CG_RECORD>().Agencia = cg.Agencia;
        ix->Rec<CG_RECORD>().Hasta = cg.Hasta;
        // Read back by agency and last day. If it is not found the caller gets a blank record with
        // agency 0.
        return ix->Find() ? ix->Rec<CG_RECORD>() : CG_RECORD{};
    }
    static std::vector<std::pair<uint16_t, uint16_t>> Periodos(int16_t agencia)
    {
        std::vector<std::pair<uint16_t, uint16_t>> out;
        OwnCursor ix("CGAGFE");
        ix->Clear();
        ix->Rec<CG_RECORD>().Agencia = agencia;
        // Starts from a key with just the agency filled and stops at the first record of another
        // one, so an agency without contracts gives an empty list.
        for (bool ok = ix->Search(); ok && ix->Rec<CG_RECORD>().Agencia == agencia; ok = ix->Next())
            out.emplace_back(uint16_t{ix->Rec<CG_RECORD>().Desde}, uint16_t{ix->Rec<CG_RECORD>().Hasta});
        return out;
    }
    // The stored entries of a contract in level order.
    static std::vector<CP_RECORD> Entradas(const CG_RECORD& cg)
    {
        std::vector<CP_RECORD> out;
        OwnCursor ix("CPAGFE");
        ix->Clear();
        ix->Rec<CP_RECORD>().Agencia = cg.Agencia;
        ix->Rec<CP_RECORD>().Hasta = cg.Hasta;
        // Both key parts are compared, because entries of the agency's other contracts can follow
        // in the same index.
        for (bool ok = ix->Search(); ok && ix->Rec<CP_RECORD>().Agencia == cg.Agencia && ix->Rec<CP_RECORD>().Hasta == cg.Hasta;
             ok = ix->Next())
            out.push_back(ix->Rec<CP_RECORD>());
        return out;
    }
    // The agency's nights over all its contracts, in index order; empty if it has none.
    static std::vector<CQ_RECORD> Noches(int16_t agencia)
    {
        std::vector<CQ_RECORD> out;
        OwnCursor ix("CQAGFE");
        ix->Clear();
        ix->Rec<CQ_RECORD>().Agencia = agencia;
        for (bool ok = ix->Search(); ok && ix->Rec<CQ_RECORD>().Agencia == agencia; ok = ix->Next())
            out.push_back(ix->Rec<CQ_RECORD>());
        return out;
    }

    bool respuesta_ = true;  // the answer to every modal question
    int preguntas_ = 0;
    // Texts of the message boxes in the order shown; each box is answered with OK.
    std::vector<std::string> avisos_;
};

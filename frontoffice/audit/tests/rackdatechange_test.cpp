// The date change on the audit fixture: the one-day change, the jump, the exclusion between
// workstations and a failure inside its write group.
#include "frontoffice/audit/rackdatechange.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <barrier>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <thread>

#include "audittest.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/helpers/texts.h"

namespace {

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

// On the embedded database and on PostgreSQL, where the record locks and the second workstation
// are another server session's.
class RackDateChangeTest : public AuditTest, public ::testing::WithParamInterface<FrontOfficeTest::Store> {
protected:
    RackDateChangeTest() : AuditTest(GetParam()) {}

    TDateChangeEnd Change(uint16_t to = kNew)
    {
        TRackDateChange change(to);
        return change.Execute();
    }
    void LendExtension(int32_t ext, uint16_t salida)
    {
        SK_RECORD sk{};
        sk.Extension = ext;
        sk.Salida = salida;
        StoreTableRecord("SALRACK", sk);
    }
    // Booking 5 saved at the second workstation once the change has loaded it; the failed change
    // and then the repeat.
    void ExpectSavedElsewhereFailsThenRepeats(bool preAssigned)
    {
        TRackDateChange change(kNew);
        bool saved = false;
        change.OnStep = [&](const char* step) {
            if (saved || std::strcmp(step, "reserva cargada") != 0) return;
            saved = true;
            std::thread([&] {
                TWorkerConnection connection(SecondWorkstationPtr());
                ASSERT_EQ(connection.Status(), 0);
                TRedodid theirs;
                ASSERT_EQ(theirs.LoadByLocalizador(kNoShowLoc), 0);
                EG_RECORD h = theirs.GetEgRecord();
                ASSERT_TRUE(h.Nombre.SetText("Noshow Pérez Otro"));
                theirs.SetEgRecord(h);
                ASSERT_TRUE(theirs.Save());
            }).join();
        };
        ASSERT_EQ(change.Execute(), TDateChangeEnd::Failed);
        ASSERT_TRUE(saved);
        EXPECT_EQ(+Control().Fecha, kOld);
        EXPECT_EQ(+Control().Ocupado, 0);
        EXPECT_EQ(BusinessDate(), kOld);
        EXPECT_FALSE(NoShow(kNoShowLoc));
        EXPECT_EQ(+Rack(101).HR_LOCALIZADOR, kSalida);  // the rack's group never ran
        EXPECT_THAT(LogLines(),
                    Contains(AllOf(StartsWith("Cambio de fecha no realizado: "),
                                   HasSubstr(preAssigned ? "Entrada de la habitación 104" : "No show del localizador 5"))));
        EXPECT_THAT(Messages(), IsEmpty());

        ASSERT_EQ(Change(), TDateChangeEnd::Done);
        EXPECT_EQ(+Control().Fecha, kNew);
        EXPECT_EQ(StoredHeader(kNoShowLoc).Nombre.Text(), "Noshow Pérez Otro");
        if (preAssigned) {
            EXPECT_EQ(+Rack(104).HR_ESTADO, 4);
            EXPECT_EQ(+Rack(104).HR_LOCALIZADOR, kNoShowLoc);
            EXPECT_FALSE(NoShow(kNoShowLoc));
        } else {
            EXPECT_TRUE(NoShow(kNoShowLoc));
        }
    }
    // Room 104 pre-assigned (state 6) to booking 5, which arrived on the old date.
    void PreAssign104ToBooking5()
    {
        HR_RECORD pre = Entry(104);
        pre.HR_ESTADO = 6;
        pre.HR_LOCALIZADOR = kNoShowLoc;
        StoreRack(pre);
        PlanRoom(kNew, 104, kNoShowLoc);
    }
    static void ExpectRackAsBefore(const std::vector<HR_RECORD>& rack)
    {
        const std::vector<HR_RECORD> after = ReadRack();
        ASSERT_EQ(after.size(), rack.size());
        for (size_t i = 0; i < rack.size(); ++i) EXPECT_EQ(std::memcmp(&rack[i], &after[i], sizeof(HR_RECORD)), 0) << i;
    }
    // What an undisturbed one-day change on the fixture gives.
    void ExpectOneDayChange()
    {
        const HR_RECORD salida = Rack(101), estancia = Rack(102), cambio = Rack(103), bloqueada = Rack(104), pre = Rack(105);
        EXPECT_EQ(+salida.HR_ESTADO, 2);
        EXPECT_EQ(+salida.HR_LOCSALIDA, kSalida);
        EXPECT_EQ(+salida.HR_LOCALIZADOR, 0);
        EXPECT_EQ(+salida.HR_LIMPIA, 0);
        EXPECT_EQ(+estancia.HR_ESTADO, 4);
        EXPECT_EQ(+estancia.HR_LOCALIZADOR, kEstancia);
        EXPECT_EQ(+estancia.HR_LOCSALIDA, kEstancia);
        EXPECT_EQ(+estancia.HR_LIMPIA, 0);
        EXPECT_EQ(+cambio.HR_ESTADO, 0);
        EXPECT_EQ(+cambio.HR_LOCALIZADOR, 0);
        EXPECT_EQ(+cambio.HR_LOCSALIDA, 0);
        EXPECT_EQ(cambio.HR_NOMBRE.Text(), "");
        EXPECT_EQ(+bloqueada.HR_ESTADO, 1);
        EXPECT_EQ(bloqueada.HR_NOMBRE.Text(), "");
        EXPECT_EQ(+bloqueada.HR_PERSONAS, 0);
        EXPECT_EQ(+pre.HR_ESTADO, 6);
        EXPECT_EQ(+pre.HR_LOCALIZADOR, kPreAsignada);
        EXPECT_EQ(pre.HR_NOMBRE.Text(), "Preasignada Gómez");

        const CN_RECORD cn = Control();
        EXPECT_EQ(+cn.Fecha, kNew);
        EXPECT_EQ(+cn.Ocupado, 0);
        EXPECT_EQ(BusinessDate(), kNew);
        const DT_RECORD dt = TableRecord<DT_RECORD>("DETDIA", 1);
        const FE_RECORD fe = Fecha(kNew);
        ASSERT_NE(+fe.Fecha, 0);
        EXPECT_EQ(std::memcmp(dt.Conceptos, fe.Conceptos, sizeof dt.Conceptos), 0);

        const HpSlot tonight = Slot(Planning(kOld), 101), lastNight = Slot(Planning(kNew), 101);
        EXPECT_EQ(+tonight.Localizador, kSalida);
        EXPECT_EQ(+tonight.Estado, 4);
        EXPECT_EQ(tonight.Nombre.Text(), "Salida Sánchez");
        EXPECT_EQ(+lastNight.LocalizadorAnterior, kSalida);
        EXPECT_EQ(+lastNight.EstadoAnterior, 2);
        EXPECT_EQ(+Slot(Planning(kNew), 102).EstadoAnterior, 4);
        EXPECT_EQ(+Slot(Planning(kNew), 105).Localizador, kPreAsignada);  // the planning kept

        EXPECT_TRUE(NoShow(kNoShowLoc));
        for (int32_t loc : {kSalida, kEstancia, kCambio, kPreAsignada}) EXPECT_FALSE(NoShow(loc)) << loc;
    }
};

TEST_P(RackDateChangeTest, AOneDayChangeBringsRackHistoryNoShowsControlAndDetdiaToTheNewDay)
{
    LendExtension(11, kOld);  // its booking left: dropped
    LendExtension(12, kNew);  // leaves on the new date: stays
    StoreRack(Entry(106));    // a room HABDEF no longer defines
    ASSERT_EQ(Change(), TDateChangeEnd::Done);
    ExpectOneDayChange();
    EXPECT_EQ(+Rack(106).HR_NUMERO, 0);
    EXPECT_FALSE(TableRecord<SK_RECORD>("SALRACK", 11).Extension);
    EXPECT_EQ(+TableRecord<SK_RECORD>("SALRACK", 12).Extension, 12);
    EXPECT_THAT(LogLines(), Contains("Inicio cambio de fecha"));
    EXPECT_THAT(LogLines(), Contains("Final cambio de fecha"));
    EXPECT_THAT(ServerLines(), ElementsAre("Inicio cambio de fecha", "Final cambio de fecha"));
    EXPECT_THAT(Messages(), IsEmpty());
}

// With "No cambiar estado estancias" only the departures become dirty.
TEST_P(RackDateChangeTest, WithStaysKeptCleanOnlyTheDeparturesBecomeDirty)
{
    SetOption(kNoCambiarEstancias, true);
    ASSERT_EQ(Change(), TDateChangeEnd::Done);
    EXPECT_EQ(+Rack(101).HR_LIMPIA, 0);
    EXPECT_EQ(+Rack(102).HR_LIMPIA, 1);
}

// A pre-assigned room (state 6) of a booking that arrived on the old date is checked in through
// the booking model: it stays, occupied, and its booking is no no-show.
TEST_P(RackDateChangeTest, APreAssignedRoomIsCheckedInAndItsBookingIsNoNoShow)
{
    PreAssign104ToBooking5();
    ASSERT_EQ(Change(), TDateChangeEnd::Done);
    const HR_RECORD r = Rack(104);
    EXPECT_EQ(+r.HR_ESTADO, 4);
    EXPECT_EQ(+r.HR_LOCALIZADOR, kNoShowLoc);
    EXPECT_EQ(+r.HR_LOCSALIDA, kNoShowLoc);
    EXPECT_FALSE(NoShow(kNoShowLoc));
}

// A jump (control date 0, or days behind) rebuilds the rack from the booking headers.
TEST_P(RackDateChangeTest, AJumpRebuildsTheRackFromTheHeadersAndKeepsItsGuestsFromNoShow)
{
    for (uint16_t control : {uint16_t{0}, Day(10, 12, 2026)}) {
        SCOPED_TRACE(control);
        SetFechaControl(control);
        StoreRack(Occupied(101, kSalida, 4));
        HR_RECORD llegada = Entry(104);  // booking 5 arrived yesterday; the rack shows it last night only
        llegada.HR_LOCSALIDA = kNoShowLoc;
        llegada.HR_LIMPIA = 0;
        llegada.HR_PERSONAS = 2;
        StoreRack(llegada);
        HR_RECORD hoy = Entry(105);  // booking 4 arrives on the new date
        hoy.HR_LOCALIZADOR = kPreAsignada;
        StoreRack(hoy);
        ASSERT_EQ(Change(), TDateChangeEnd::Done);
        EXPECT_EQ(+Rack(101).HR_ESTADO, 2);
        EXPECT_EQ(+Rack(101).HR_LOCSALIDA, kSalida);
        EXPECT_EQ(+Rack(101).HR_LOCALIZADOR, 0);
        EXPECT_EQ(+Rack(101).HR_LIMPIA, 1);  // untouched
        EXPECT_EQ(+Rack(102).HR_ESTADO, 4);
        EXPECT_EQ(+Rack(104).HR_ESTADO, 4);
        EXPECT_EQ(+Rack(104).HR_LOCALIZADOR, kNoShowLoc);
        EXPECT_EQ(+Rack(104).HR_PERSONAS, 0);
        EXPECT_EQ(+Rack(104).HR_LIMPIA, 0);  // untouched
        EXPECT_EQ(Rack(104).HR_NOMBRE.Text(), "Noshow Pérez");
        EXPECT_EQ(+Rack(105).HR_ESTADO, 3);
        EXPECT_EQ(+Rack(105).HR_LOCALIZADOR, kPreAsignada);
        EXPECT_FALSE(NoShow(kNoShowLoc));
        EXPECT_EQ(+Control().Fecha, kNew);
    }
}

TEST_P(RackDateChangeTest, ANoChangeWhileAnotherWorkstationHoldsTheControlRecordOrItIsBusy)
{
    const HR_RECORD before = Rack(102);
    {
        TDbIndex& theirs = SecondWorkstation().DbCatalog().Index("CNNUMERO");
        theirs.Clear();
        theirs.Rec<CN_RECORD>().Numero = 1;
        ASSERT_TRUE(theirs.FindLockRec());
        EXPECT_EQ(Change(), TDateChangeEnd::OtherProcess);
        EXPECT_THAT(LogLines(), Contains("Otro proceso activo"));
        ASSERT_TRUE(SecondWorkstation().DbCatalog().File("CONTROL").UnlockRecord(theirs.RecNo));
    }
    SetOcupado(1);
    EXPECT_EQ(Change(), TDateChangeEnd::Busy);
    EXPECT_EQ(+Control().Fecha, kOld);
    EXPECT_EQ(+Control().Ocupado, 1);
    EXPECT_EQ(BusinessDate(), kOld);
    const HR_RECORD after = Rack(102);
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    EXPECT_FALSE(NoShow(kNoShowLoc));
    EXPECT_THAT(LogLines(), ::testing::Not(Contains("Final cambio de fecha")));
}

// A write failing inside the group leaves what the group writes as it was, the busy flag cleared
// and the failure in the logs, never in a message for the operator; the next change repeats it.
TEST_P(RackDateChangeTest, AFailureInsideTheGroupLeavesNothingOfItAndTheNextChangeRepeatsTheDay)
{
    LendExtension(11, kOld);
    UnsoldAllotment(Day(17, 12, 2026), 3);
    for (int n : {1, 5, 6, 7, 8, 9, 10}) {  // rack 1-5, extension, FECHA, CONTROL, DETDIA, commit
        SCOPED_TRACE(n);
        const std::vector<HR_RECORD> rack = ReadRack();
        TRackDateChange change(kNew);
        change.OnStep = [&](const char* step) {
            if (std::strcmp(step, "grupo") == 0) FailNthWrite(n);
            if (std::strcmp(step, "fin del grupo") == 0) FailNthWrite(0);
        };
        ASSERT_EQ(change.Execute(), TDateChangeEnd::Failed);
        ExpectRackAsBefore(rack);
        EXPECT_EQ(+TableRecord<SK_RECORD>("SALRACK", 11).Extension, 11);
        EXPECT_EQ(Total(Day(17, 12, 2026), 70), 3);
        EXPECT_EQ(+TableRecord<DT_RECORD>("DETDIA", 1).Fecha, kOld);
        EXPECT_EQ(+Control().Fecha, kOld);
        EXPECT_EQ(+Control().Ocupado, 0);
        EXPECT_EQ(BusinessDate(), kOld);
        EXPECT_THAT(LogLines(), Contains(StartsWith("Cambio de fecha no realizado: ")));
        EXPECT_THAT(ServerLines(), Contains(StartsWith("Cambio de fecha no realizado: ")));
        EXPECT_THAT(Messages(), IsEmpty());
    }
    ASSERT_EQ(Change(), TDateChangeEnd::Done);
    ExpectOneDayChange();
    EXPECT_FALSE(TableRecord<SK_RECORD>("SALRACK", 11).Extension);
    EXPECT_EQ(Total(Day(17, 12, 2026), 70), 0);
}

// What the change's work throws fails it like a failed write; the log names an internal error
// and only the debug file holds the exception's own text.
TEST_P(RackDateChangeTest, WhatTheWorkThrowsFailsTheChangeWithItsTextOnlyInTheDebugFile)
{
    const std::vector<HR_RECORD> rack = ReadRack();
    TRackDateChange change(kNew);
    change.OnStep = [](const char* step) {
        if (std::strcmp(step, "reglas") == 0) throw std::runtime_error("detalle interno");
    };
    ASSERT_EQ(change.Execute(), TDateChangeEnd::Failed);
    ExpectRackAsBefore(rack);
    EXPECT_EQ(+Control().Fecha, kOld);
    EXPECT_EQ(+Control().Ocupado, 0);
    EXPECT_THAT(ServerLines(), Contains("Cambio de fecha no realizado: error interno"));
    EXPECT_THAT(ServerLines(), Not(Contains(HasSubstr("detalle interno"))));
    EXPECT_THAT(Messages(), IsEmpty());
}

// The second workstation saves booking 5 between the change's load and its save: the check-in of
// its pre-assigned room (or its no-show) is refused, so the change fails before its group with the
// date kept; the next change repeats the day and does it.
TEST_P(RackDateChangeTest, ABookingSavedElsewhereBeforeItsCheckInOrNoShowFailsTheChangeAndTheNextRepeatsIt)
{
    ExpectSavedElsewhereFailsThenRepeats(false);
}

TEST_P(RackDateChangeTest, ABookingSavedElsewhereBeforeItsPreAssignedCheckInFailsTheChangeAndTheNextRepeatsIt)
{
    PreAssign104ToBooking5();
    ExpectSavedElsewhereFailsThenRepeats(true);
}

// A booking that no longer exists is skipped, and the change names it at its end.
TEST_P(RackDateChangeTest, ACheckInOfABookingThatNoLongerExistsIsSkippedAndNamed)
{
    HR_RECORD pre = Entry(104);
    pre.HR_ESTADO = 6;
    pre.HR_LOCALIZADOR = 99;
    StoreRack(pre);
    TRackDateChange change(kNew);
    ASSERT_EQ(change.Execute(), TDateChangeEnd::Done);
    EXPECT_THAT(change.Skipped(), ElementsAre(99));
    EXPECT_THAT(ServerLines(),
                ElementsAre("Inicio cambio de fecha", "Reserva 99 no encontrada: omitida", "Final cambio de fecha"));
    EXPECT_EQ(+Control().Fecha, kNew);
}

// A change to a date not after the control date does nothing and says so: no mid-day rebuild of
// the rack (persons, planned moves and pre-assignments kept).
TEST_P(RackDateChangeTest, AChangeToADateNotAfterTheControlDateDoesNothingAndSaysSo)
{
    for (uint16_t to : {kOld, Day(13, 12, 2026)}) {
        SCOPED_TRACE(ShowDate(to));
        const std::vector<HR_RECORD> rack = ReadRack();
        ClearMessages();
        EXPECT_EQ(Change(to), TDateChangeEnd::AlreadyDone);
        ExpectRackAsBefore(rack);
        EXPECT_EQ(+Control().Fecha, kOld);
        EXPECT_EQ(+Control().Ocupado, 0);
        EXPECT_FALSE(NoShow(kNoShowLoc));
        EXPECT_THAT(LogLines(), Contains("La fecha ya ha sido cambiada"));
        EXPECT_THAT(LogLines(), ::testing::Not(Contains("Final cambio de fecha")));
    }
}

// A rack entry changed at another workstation after the change read it is not overwritten.
TEST_P(RackDateChangeTest, ARackEntryChangedElsewhereMeanwhileFailsTheChange)
{
    TRackDateChange change(kNew);
    change.OnStep = [&](const char* step) {
        if (std::strcmp(step, "antes del grupo") != 0) return;
        TSyncTable& theirs = SecondWorkstation().SyncCatalog().Table("HABRACK");
        ASSERT_TRUE(theirs.Find(102));
        ASSERT_TRUE(theirs.Rec<HR_RECORD>().HR_NOMBRE.SetText("Cambiado en otro puesto"));
        ASSERT_EQ(theirs.Update(), 0);
        SyncCatalog().WaitForNotices();
    };
    ASSERT_EQ(change.Execute(), TDateChangeEnd::Failed);
    EXPECT_EQ(RackNamed(102, "Cambiado en otro puesto").HR_NOMBRE.Text(), "Cambiado en otro puesto");
    EXPECT_EQ(+Rack(102).HR_LIMPIA, 1);
    EXPECT_EQ(+Control().Fecha, kOld);
    EXPECT_EQ(+Control().Ocupado, 0);
    EXPECT_THAT(LogLines(),
                Contains(AllOf(StartsWith("Cambio de fecha no realizado: "), HasSubstr("modificado en otro puesto"))));
    EXPECT_THAT(Messages(), IsEmpty());
}

// A change started at another workstation while this one runs ends at the lock of CONTROL: the
// lock is held from the busy flag to the group's commit.
TEST_P(RackDateChangeTest, AChangeStartedElsewhereWhileThisOneRunsEndsAtTheLock)
{
    TRackDateChange change(kNew);
    TDateChangeEnd theirs = TDateChangeEnd::Done;
    change.OnStep = [&](const char* step) {
        if (std::strcmp(step, "no show") != 0 && std::strcmp(step, "antes del grupo") != 0) return;
        std::thread([&] {
            TWorkerConnection connection(SecondWorkstationPtr());
            ASSERT_EQ(connection.Status(), 0);
            TRackDateChange other(kNew);
            theirs = other.Execute();
        }).join();
        EXPECT_EQ(theirs, TDateChangeEnd::OtherProcess) << step;
    };
    ASSERT_EQ(change.Execute(), TDateChangeEnd::Done);
    ExpectOneDayChange();
}

// Two workstations that find no control record at the same moment make one between them.
TEST_P(RackDateChangeTest, TwoWorkstationsMakingTheControlRecordAtOnceMakeOne)
{
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        for (const CN_RECORD& cn : StoredInKeyOrder<CN_RECORD>("CNNUMERO")) {
            OwnCursor ix("CNNUMERO");
            ix->Clear();
            ix->Rec<CN_RECORD>().Numero = cn.Numero;
            ASSERT_TRUE(ix->Find());
            ASSERT_TRUE(ix->Delete());
        }
        std::barrier together(2);
        const auto make = [&](std::shared_ptr<TWorkstation> station) {
            auto connection = station ? std::make_unique<TWorkerConnection>(station) : std::make_unique<TWorkerConnection>();
            ASSERT_EQ(connection->Status(), 0);
            OwnCursor cn("CNNUMERO");
            together.arrive_and_wait();
            EXPECT_TRUE(EnsureControlRecord(*cn));
            EXPECT_EQ(+cn->Rec<CN_RECORD>().Numero, 1);
        };
        std::thread mine(make, nullptr), theirs(make, SecondWorkstationPtr());
        mine.join();
        theirs.join();
        EXPECT_EQ(StoredInKeyOrder<CN_RECORD>("CNNUMERO").size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, RackDateChangeTest,
                         ::testing::Values(FrontOfficeTest::Store::Embedded, FrontOfficeTest::Store::Postgres),
                         [](const auto& info) { return FrontOfficeTest::StoreName(info.param); });

// What the operator is told at the end of a change, by how it ended.
TEST(DateChangeEndTextTest, TheNewDateOrWhyTheDateStays)
{
    const uint16_t nueva = Day(15, 12, 2026), vieja = Day(14, 12, 2026);
    struct Case {
        TDateChangeEnd end;
        std::vector<int32_t> skipped;
        const char* text;
    };
    const Case cases[] = {
        {TDateChangeEnd::Done, {}, "Cambio de fecha realizado: nueva fecha 15-12-26"},
        {TDateChangeEnd::Done,
         {1041, 1077},
         "Cambio de fecha realizado: nueva fecha 15-12-26\r\nRedodids omitidos porque ya no existen: 1041, 1077"},
        {TDateChangeEnd::AlreadyDone, {}, "La fecha ya ha sido cambiada"},
        {TDateChangeEnd::OtherProcess, {}, "Otro proceso activo: cambio de fecha no realizado; la fecha sigue siendo 14-12-26"},
        {TDateChangeEnd::Busy,
         {},
         "Hay un cambio de fecha en curso o sin terminar: cambio de fecha no realizado; la fecha sigue siendo 14-12-26"},
        {TDateChangeEnd::Failed,
         {},
         "Cambio de fecha no realizado; la fecha sigue siendo 14-12-26\r\nEl detalle está en DEBUG.FIL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DateChangeEndText(c.end, nueva, vieja, c.skipped), c.text);
    }
}

}  // namespace

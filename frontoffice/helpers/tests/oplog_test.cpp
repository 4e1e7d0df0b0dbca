/*
 * Checks when operator actions become LOG records and what those records hold. The outcome depends
 * on three inputs that each test sets up first: flag 101 in the general data, the LOGOP switch
 * records, and the operator, passed in or held as the identified one. The tests then call
 * LogConexion, LogDesconexion or WriteLogEntry and compare the returned bool with what the LOG
 * file really contains, since a false return alone would not prove that nothing was written.
 */
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/oplog.h"
#include "frontoffice/helpers/workingdate.h"

#include <vector>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/recordaccess.h"
#include "frontoffice/client/records/logop.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/testkit/builders.h"
#include "helperstest.h"
#include "libraries/recordstore/engine.h"

class OpLogTest : public HelpersTest {
protected:
    // Builds the record from zero, so what it stores has no option on besides flag 101, and none
    // at all when `on` is false.
    void SetLogging(bool on)
    {
        GD_RECORD gd{};
        SetOpcion(gd, 101, on);
        StoreGendat(gd);
    }
    // Switches are numbered from 1 but the array starts at 0: n = 4 sets Interruptores[3], so n
    // must be at least 1. The record starts zeroed, so a second call passes on only its own
    // switch, not the earlier one.
    void SetSwitch(int n)
    {
        LO_RECORD lo{};
        lo.Numero = 1;
        lo.Interruptores[n - 1] = 1;
        StoreTableRecord("LOGOP", lo);
    }
    // Every LOG record, in the order written.
    std::vector<LG_RECORD> LogRecords()
    {
        std::vector<LG_RECORD> out;
        const int32_t used = DbCatalog().File("LOG").UsedRecs();
        // Record numbers start at 1, so the bound is inclusive: with two used records this reads 1
        // and 2.
        for (int32_t n = 1; n <= used; ++n) {
            LG_RECORD rec{};
            // A gtest ASSERT cannot be used in a function that returns a value. After a failed
            // read the record is still appended, so the size keeps matching UsedRecs.
            EXPECT_EQ(DbEngine().GetRec("LOG", n, RecordBytes(rec)), 0);
            out.push_back(rec);
        }
        return out;
    }
};

TEST_F(OpLogTest, DisconnectionEntryHoldsOnlyItsFields)
{
    SetLogging(true);
    // Date and time are fixed so that the stamp in the entry can be compared exactly.
    SetToday(Day(14, 12, 2026));
    SetTime(9, 30, 15);
    SetOperadorIdentificado(7);
    ASSERT_TRUE(LogDesconexion());  // the identified operator's entry
    const std::vector<LG_RECORD> log = LogRecords();
    ASSERT_EQ(log.size(), 1u);
    LG_RECORD expected{};
    expected.Fecha = Day(14, 12, 2026);
    expected.Operador = 7;
    expected.Operacion = kLogDesconexion;
    expected.Conexion = static_cast<int32_t>(ConnectionId());
    // Hora counts hundredths of a second since midnight: 9:30:15 is 34215 seconds, stored as
    // 3421500.
    expected.Hora = (9 * 3600 + 30 * 60 + 15) * 100;
    const auto* got = reinterpret_cast<const uint8_t*>(&log[0]);
    const auto* want = reinterpret_cast<const uint8_t*>(&expected);
    // The first nine bytes are left out of the comparison. From there on each byte must match a
    // record that began as zeros, so stray data in a field the entry does not use fails the test.
    for (std::size_t i = 9; i < sizeof(LG_RECORD); ++i) EXPECT_EQ(got[i], want[i]) << "byte " << i;
}

TEST_F(OpLogTest, NothingWrittenWithoutLoggingOrARealOperator)
{
    struct Case {
        const char* what;
        bool logging;
        int32_t operador;
    } cases[] = {
        {"logging off", false, 7},
        {"nobody identified", true, 0},
        {"a technician", true, -1},
        {"the master code", true, kOperadorMaestro},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetLogging(c.logging);
        // LogDesconexion() without an argument takes the operator from here; the two calls with an
        // argument then try the same number passed in directly.
        SetOperadorIdentificado(c.operador);
        EXPECT_FALSE(LogDesconexion());
        EXPECT_FALSE(LogDesconexion(c.operador));
        EXPECT_FALSE(LogConexion(c.operador));
    }
    // Counted once after the loop, because no case may add a record; an entry written despite a
    // false return shows up here.
    EXPECT_EQ(DbCatalog().File("LOG").UsedRecs(), 0);
}

TEST_F(OpLogTest, StartingTheHelpersForgetsTheIdentifiedOperator)
{
    // The second argument turns read-only on, so the test can see StartHelpers reset both the
    // operator and that state.
    SetOperadorIdentificado(7, true);
    EXPECT_EQ(GetOperadorId(), 7);
    EXPECT_TRUE(IsSoloLectura());
    StartHelpers();
    EXPECT_EQ(GetOperador(), 0);
    EXPECT_FALSE(IsSoloLectura());
}

TEST_F(OpLogTest, SwitchedOperationsOnlyWhenTheirSwitchIsOn)
{
    SetLogging(true);
    // Operacion stays zero here on purpose: the stored entry must take it from the argument, as
    // the last check of this test confirms.
    LG_RECORD fields{};
    fields.Localizador = 1001;
    fields.Factura = 2600005;
    fields.Serie = 'C';
    EXPECT_FALSE(WriteLogEntry(7, kLogFacturacion, 4, fields));  // no LOGOP record
    SetSwitch(3);
    EXPECT_FALSE(WriteLogEntry(7, kLogFacturacion, 4, fields));  // another switch on
    SetSwitch(4);
    EXPECT_TRUE(WriteLogEntry(7, kLogFacturacion, 4, fields));
    // Logging and switch 4 are both on by now, so only the number 26 can be the reason for the
    // refusal.
    EXPECT_FALSE(WriteLogEntry(7, kLogFacturacion, 26, fields));  // no such switch
    const std::vector<LG_RECORD> log = LogRecords();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(int32_t{log[0].Localizador}, 1001);
    EXPECT_EQ(int32_t{log[0].Factura}, 2600005);
    EXPECT_EQ(log[0].Serie, 'C');
    EXPECT_EQ(int32_t{log[0].Operacion}, kLogFacturacion);
}

TEST_F(OpLogTest, OperationNames)
{
    EXPECT_EQ(GetNombreOperacion(0), "");
    EXPECT_EQ(GetNombreOperacion(1), "Conexión");
    EXPECT_EQ(GetNombreOperacion(9), "Check-in");
    EXPECT_EQ(GetNombreOperacion(15), "Desconectar extra de factura");
    EXPECT_EQ(GetNombreOperacion(16), "");
}

// The writer rule over both switch groups: an extra charge's switch is read from group 2, never
// from group 1 (the fault pinned by the extras rows).
TEST_F(OpLogTest, TheWriterRuleReadsTheSwitchOfTheOperationsGroup)
{
    // The operation decides which LOGOP record is consulted, and `interruptor` is the position
    // inside that record, counted from 1. The connection rows pass 0 because no switch applies to
    // them.
    struct Case {
        const char* what;
        bool logging;
        int32_t operador;
        int32_t operacion;
        int interruptor;
        bool written;
    } cases[] = {
        {"logging off", false, 7, kLogCreacion, 1, false},
        {"nobody identified", true, 0, kLogCreacion, 1, false},
        {"the master code", true, kOperadorMaestro, kLogCreacion, 1, false},
        {"a technician", true, -1, kLogCreacion, 1, false},
        {"group 1 switch 1 on", true, 7, kLogCreacion, 1, true},
        {"group 1 switch 2 off: annulment", true, 7, kLogAnulacion, 2, false},
        {"group 1 switch 2 off: deletion", true, 7, kLogEliminacion, 2, false},
        {"connection needs no switch", true, 7, kLogConexion, 0, true},
        {"disconnection needs no switch", true, 7, kLogDesconexion, 0, true},
        {"extra: group 2 switch 1 off although group 1 switch 1 is on", true, 7, kLogCrearExtra, 1, false},
        {"extra: group 2 switch 2 on", true, 7, kLogAnularExtra, 2, true},
        {"extra: group 2 switch 3 off", true, 7, kLogBorrarExtra, 3, false},
    };
    // The two groups have opposite switches on, so reading the wrong one changes the result. For
    // kLogCrearExtra with switch 1, group 1 would say yes and group 2 says no; for kLogAnularExtra
    // with switch 2 it is the reverse.
    LO_RECORD redodids{};
    redodids.Numero = 1;
    redodids.Interruptores[0] = 1;  // "Creado" only
    StoreTableRecord("LOGOP", redodids);
    LO_RECORD extras{};
    extras.Numero = 2;
    extras.Interruptores[1] = 1;  // "Anulado" only
    StoreTableRecord("LOGOP", extras);
    int32_t expected = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetLogging(c.logging);
        EXPECT_EQ(WriteLogEntry(c.operador, c.operacion, c.interruptor), c.written);
        if (c.written) ++expected;
        // LOG is not emptied between cases, so the count runs on: it grows by one for a written
        // row, stays put for a refused one, and ends at 4.
        EXPECT_EQ(DbCatalog().File("LOG").UsedRecs(), expected);
    }
    EXPECT_EQ(GrupoLog(kLogCheckIn), 1);
    EXPECT_EQ(GrupoLog(kLogDesconectarExtra), 2);
}

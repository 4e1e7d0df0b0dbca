// The housekeeping tasks' work on the audit fixture: the local tables, the busy flag, the USALI
// accounts, the agencies' initial state, and the offer conditions of the recovery catalogue.
#include "frontoffice/audit/housekeeping.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>

#include "frontoffice/audit/recovercatalog.h"
#include "frontoffice/audit/recovertask.h"
#include "frontoffice/audit/tests/audittest.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/agnombre.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/cextra.h"
#include "frontoffice/client/records/extens.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/foundation/settingskeys.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class HousekeepingProgress : public TRecoverProgress {
public:
    void SetTotal(int32_t total) override { total_ = total; }
    void Step() override { ++steps_; }
    int32_t total_ = 0;
    int steps_ = 0;
};

class HousekeepingTest : public AuditTest {
protected:
    static constexpr int kUsali = 95, kEstadoInicialContado = 115;

    void AddCuenta(int32_t numero, const char* usali, uint8_t anulada)
    {
        CE_RECORD ce{};
        ce.Numero = numero;
        ASSERT_TRUE(ce.Usali.SetRaw(usali));
        ce.Anulada = anulada;
        StoreTableRecord("CEXTRA", ce);
    }
    // An agency in AGENCIA and AGTABLA with the same account state.
    void AddAgencia(int16_t numero, int16_t estado, const char* nombre = "Viajes Ibéricos", int16_t estadoTabla = -1)
    {
        AG_RECORD ag = Agency(numero, nombre);
        ag.EstadoCuenta = estado;
        ASSERT_NE(Add(ag), 0);
        AT_RECORD at{};
        at.Numero = numero;
        ASSERT_TRUE(at.Nombre.SetText(nombre));
        at.EstadoCuenta = estadoTabla < 0 ? estado : estadoTabla;
        StoreTableRecord("AGTABLA", at);
    }
    static int16_t EstadoAgencia(int16_t numero)
    {
        OwnCursor ag("AGNUMERO");
        ag->Clear();
        ag->Rec<AG_RECORD>().Numero = numero;
        return ag->Find() ? ag->Rec<AG_RECORD>().EstadoCuenta : int16_t{-1};
    }
    static int16_t EstadoTabla(int16_t numero) { return TableRecord<AT_RECORD>("AGTABLA", numero).EstadoCuenta; }
    static uint8_t Anulada(int32_t numero) { return TableRecord<CE_RECORD>("CEXTRA", numero).Anulada; }
};

// Every account void unless it has a USALI code, whatever its mark was; one group, so a failed
// write leaves every account as it was.
TEST_F(HousekeepingTest, UsaliVoidsExactlyTheAccountsWithoutCode)
{
    AddCuenta(1, "A1", 1);
    AddCuenta(2, "", 0);
    AddCuenta(3, "B2", 0);
    AddCuenta(4, "", 1);
    FailNthWrite(3);
    EXPECT_NE(ActivarUsali(), 0);
    FailNthWrite(0);
    SyncCatalog().WaitForNotices();
    EXPECT_EQ(+Anulada(1), 1);
    EXPECT_EQ(+Anulada(2), 0);
    EXPECT_TRUE(SyncCatalog().Table("CEXTRA").Synchronized());
    ClearMessages();
    ASSERT_EQ(ActivarUsali(), 0);
    SyncCatalog().WaitForNotices();
    EXPECT_EQ(+Anulada(1), 0);
    EXPECT_EQ(+Anulada(2), 1);
    EXPECT_EQ(+Anulada(3), 0);
    EXPECT_EQ(+Anulada(4), 1);
    EXPECT_TRUE(SyncCatalog().Table("CEXTRA").Synchronized());
}

// Task 30 is offered with "Sistema USALI" on while every account with a code is void (also when
// no account has one), and never with the option off.
TEST_F(HousekeepingTest, UsaliIsOfferedWhileEveryCodedAccountIsVoid)
{
    struct Case {
        const char* name;
        bool option;
        bool voidCoded;  // the coded account's mark
        bool offered;
    };
    constexpr Case kCases[] = {
        {"apagado", false, true, false}, {"todas anuladas", true, true, true}, {"una activa", true, false, false}};
    AddCuenta(1, "", 0);
    SetOption(kUsali, true);
    EXPECT_TRUE(UsaliPorActivar()) << "no coded account";
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        SetOption(kUsali, c.option);
        AddCuenta(2, "A1", c.voidCoded ? 1 : 0);
        AddCuenta(3, "A2", 1);
        EXPECT_EQ(UsaliPorActivar(), c.offered);
        const std::vector<int> offered = OfferedRecoverTasks(0);
        EXPECT_EQ(std::count(offered.begin(), offered.end(), 30), c.offered ? 1 : 0);
    }
}

// With the option on state 0 becomes 4 (house agencies only in AGTABLA), off 4 becomes 0; state 2
// never moves. One step per agency of AGENCIA.
TEST_F(HousekeepingTest, InitialStateMovesNormalAndCashOnlyAgencies)
{
    AddAgencia(kHotel, 0, "Hotel");
    AddAgencia(2, 0);
    AddAgencia(3, 2);
    AddAgencia(4, 4);
    SetOption(kEstadoInicialContado, true);
    HousekeepingProgress progress;
    ASSERT_EQ(FijarEstadoInicialAgencias(progress), 0);
    SyncCatalog().WaitForNotices();
    EXPECT_EQ(progress.total_, 4);
    EXPECT_EQ(progress.steps_, 4);
    EXPECT_EQ(EstadoTabla(kHotel), 4);
    EXPECT_EQ(EstadoAgencia(kHotel), 0);
    EXPECT_EQ(EstadoTabla(2), 4);
    EXPECT_EQ(EstadoAgencia(2), 4);
    EXPECT_EQ(EstadoTabla(3), 2);
    EXPECT_EQ(EstadoAgencia(3), 2);
    EXPECT_TRUE(SyncCatalog().Table("AGTABLA").Synchronized());

    SetOption(kEstadoInicialContado, false);
    ASSERT_EQ(FijarEstadoInicialAgencias(progress), 0);
    SyncCatalog().WaitForNotices();
    EXPECT_EQ(EstadoTabla(kHotel), 0);
    EXPECT_EQ(EstadoAgencia(kHotel), 0);
    for (int16_t n : {int16_t{2}, int16_t{4}}) {
        EXPECT_EQ(EstadoTabla(n), 0) << n;
        EXPECT_EQ(EstadoAgencia(n), 0) << n;
    }
    EXPECT_EQ(EstadoAgencia(3), 2);
}

// Each agency is its own unit: a failing write keeps the agencies before it moved.
TEST_F(HousekeepingTest, InitialStateStopsAtAFailedAgencyKeepingTheOnesBefore)
{
    for (int16_t n = 2; n <= 4; ++n) AddAgencia(n, 0, "Viajes Ibéricos", 2);
    SetOption(kEstadoInicialContado, true);
    HousekeepingProgress progress;
    FailNthWrite(1000);  // counts the writes of AGTABLA's group, which changes no entry
    {
        HousekeepingProgress dry;
        SetOption(kEstadoInicialContado, false);
        ASSERT_EQ(FijarEstadoInicialAgencias(dry), 0);
        SetOption(kEstadoInicialContado, true);
    }
    const int tabla = WritesSinceFailNthWrite() - 1;  // less the option's own write
    FailNthWrite(tabla + 2);                          // agency 2 is written, 3 fails
    EXPECT_NE(FijarEstadoInicialAgencias(progress), 0);
    FailNthWrite(0);
    EXPECT_EQ(EstadoAgencia(2), 4);
    EXPECT_EQ(EstadoAgencia(3), 0);
    EXPECT_EQ(EstadoAgencia(4), 0);
    EXPECT_EQ(progress.steps_, 2);
    EXPECT_THAT(Messages(), Contains(HasSubstr("AGENCIA")));
}

// The flag left by a killed change is cleared; with the record locked at another workstation (a
// change under way) it stays, with one debug-log line.
TEST_F(HousekeepingTest, BusyFlagIsClearedOnlyWhenNoChangeHoldsTheControlRecord)
{
    SetOcupado(1);
    {
        TDbIndex& theirs = SecondWorkstation().DbCatalog().Index("CNNUMERO");
        theirs.Clear();
        theirs.Rec<CN_RECORD>().Numero = 1;
        ASSERT_TRUE(theirs.FindLockRec());
        EXPECT_EQ(ClearBusyFlag(), TBusyFlag::ChangeRunning);
        EXPECT_EQ(+Control().Ocupado, 1);
        const std::vector<std::string> lines = LogLines();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& l) { return l.find("cambio de fecha en curso") != std::string::npos; }),
                  1);
        ASSERT_TRUE(SecondWorkstation().DbCatalog().File("CONTROL").UnlockRecord(theirs.RecNo));
    }
    EXPECT_EQ(ClearBusyFlag(), TBusyFlag::Free);
    EXPECT_EQ(+Control().Ocupado, 0);
    EXPECT_EQ(+Control().Fecha, kOld);
    EXPECT_EQ(ClearBusyFlag(), TBusyFlag::Free);
}

// Only regular "*.TBF" files of the folder go; every replicated table is loaded again and the
// local-only tables are rebuilt, also when the folder is the data folder that holds their files.
TEST_F(HousekeepingTest, LocalTablesDeletesOnlyTbfFilesAndReloadsEveryTable)
{
    const std::filesystem::path local = DataDir() / "local";
    std::filesystem::create_directories(local / "DIR.TBF");
    for (const char* name : {"HABDEF.TBF", "AGTABLA.TBF", "notas.txt"}) std::ofstream(local / name) << "x";
    ASSERT_EQ(SetIniEntry(inikey::localdata, "local/"), 0);
    std::atomic<int> synchronized{0};
    SyncCatalog().Table("GENDAT").SetOnSynchronized([&](int) { ++synchronized; });
    ASSERT_EQ(RebuildLocalTables(), 0);
    SyncCatalog().WaitForNotices();
    SyncCatalog().Table("GENDAT").SetOnSynchronized(nullptr);
    EXPECT_FALSE(std::filesystem::exists(local / "HABDEF.TBF"));
    EXPECT_FALSE(std::filesystem::exists(local / "AGTABLA.TBF"));
    EXPECT_TRUE(std::filesystem::is_directory(local / "DIR.TBF"));
    EXPECT_TRUE(std::filesystem::exists(local / "notas.txt"));
    EXPECT_EQ(synchronized, 1);

    HD_RECORD hd = TableRecord<HD_RECORD>("HABDEF", 101);
    hd.Extension = 201;
    StoreTableRecord("HABDEF", hd);
    AddAgencia(2, 0, "Zeta Viajes");
    AddAgencia(3, 0, "Alfa Viajes");
    ASSERT_EQ(SetIniEntry(inikey::localdata, DataDir().string() + "/"), 0);
    ASSERT_EQ(RebuildLocalTables(), 0);
    EXPECT_TRUE(TableRecord<EX_RECORD>("EXTENS", 201).Habitacion == 101);
    EXPECT_EQ(SyncCatalog().Table("AGNOMBRE").Count(), SyncCatalog().Table("AGTABLA").Count());
    EXPECT_EQ(+TableRecord<AN_RECORD>("AGNOMBRE", 1).Agencia, 3);

    ASSERT_EQ(SetIniEntry(inikey::localdata, ""), 0);
    ClearMessages();
    ASSERT_EQ(RebuildLocalTables(), 0);
    EXPECT_THAT(LogLines(), Contains(HasSubstr("no hay carpeta")));
}

// The catalogue: 24 tasks always, 34 never, 32 only for the full mask (the bit of value 16 aside).
TEST_F(HousekeepingTest, CatalogueOffersTheAlwaysTasksAndTheDeletionOnlyForTheFullMask)
{
    SetOption(kPreAsignacion, false);
    const std::vector<int> always = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 14, 15, 16, 17, 18, 19, 20, 21, 23, 26, 28, 29, 33};
    EXPECT_EQ(OfferedRecoverTasks(0), always);
    struct Case {
        int32_t rights;
        bool deletion;
    };
    constexpr Case kCases[] = {{-17, true}, {-1, true}, {-17 & ~1, false}, {0x7FFFFFEF, false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.rights);
        const std::vector<int> offered = OfferedRecoverTasks(c.rights);
        EXPECT_EQ(std::count(offered.begin(), offered.end(), 32), c.deletion ? 1 : 0);
        EXPECT_EQ(std::count(offered.begin(), offered.end(), 34), 0);
    }
    EXPECT_EQ(RecoverTaskCaption(15), "Eliminar directorio \"LOCAL\"");
}

}  // namespace

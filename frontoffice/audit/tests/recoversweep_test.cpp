// The recovery tasks' work under the fault sweep: with any read or write failing, a task ends
// failed (the form shows it stopped) and its repeat gives what an undisturbed run gives, or it ends
// done with the undisturbed result.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "audittest.h"
#include "countingprogress.h"
#include "frontoffice/audit/bookingchecks.h"
#include "frontoffice/audit/bookingrepair.h"
#include "frontoffice/audit/cobros.h"
#include "frontoffice/audit/consistency.h"
#include "frontoffice/audit/cuposrebuild.h"
#include "frontoffice/audit/fecharebuild.h"
#include "frontoffice/audit/planning.h"
#include "frontoffice/audit/rackrebuild.h"
#include "frontoffice/audit/redodiddeletion.h"
#include "frontoffice/audit/repairtasks.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/testkit/faultsweep.h"

namespace {

const uint16_t kSweepNew = Day(15, 12, 2026);  // the fixture's new date
constexpr int32_t kSweepEstancia = 2;          // the fixture's booking staying across it

struct RecoverSweepCase {
    const char* name;
    std::function<int(TRecoverProgress&)> work;
    std::function<void()> damage = {};  // what the task has to mend, made before the sweep
};

// The record found by key in `index` changed (or deleted when `change` is null).
template <typename R> void Damage(const char* index, const R& key, void (*change)(R&))
{
    OwnCursor ix(index);
    ix->Clear();
    ix->Rec<R>() = key;
    ASSERT_TRUE(ix->Find()) << index;
    if (!change) {
        ASSERT_TRUE(ix->Delete()) << index;
        return;
    }
    change(ix->Rec<R>());
    ASSERT_TRUE(ix->Update()) << index;
}
EG_RECORD HeaderKey(int32_t loc)
{
    EG_RECORD eg{};
    eg.Localizador = loc;
    return eg;
}
ED_RECORD DayKey(int32_t loc, uint16_t fecha)
{
    ED_RECORD ed{};
    ed.Localizador = loc;
    ed.Fecha = fecha;
    return ed;
}
// An invoice of booking 2 paid by its holder kind, with an identifier and intermediary to mend.
void StoreSweepInvoice(char pagador)
{
    FA_RECORD fa = Invoice(1, 'N', kSweepNew, 10000, kSweepEstancia);
    fa.TipoPagador = pagador;
    fa.Intermediario = 99;
    ASSERT_TRUE(fa.Cif.SetRaw("X"));
    ASSERT_NE(Add(fa), 0);
}
FE_RECORD DateKey(uint16_t fecha)
{
    FE_RECORD fe{};
    fe.Fecha = fecha;
    return fe;
}

int Rack(TRecoverProgress& p) { return ReconstruirRack(p); }
int Cupos(TRecoverProgress& p) { return RecalcularCupos(p); }
int Planning(TRecoverProgress& p) { return RecalcularPlanning(p); }
// Every booking left by 16-12 without a pending invoice: bookings 1 and 5.
int Borrar(TRecoverProgress& p) { return BorrarRedodids(kBorrarTodas, Day(16, 12, 2026), p); }

const RecoverSweepCase kRecoverSweepCases[] = {
    {"RecalcularFecha", RecalcularFecha,
     [] { Damage<FE_RECORD>("FEFE", DateKey(kSweepNew), [](FE_RECORD& fe) { fe.Conceptos[0].Cantidad = 9; }); }},
    {"ReconstruirRack", Rack,
     [] {  // booking 2's room emptied
         OwnTable rack("HABRACK");
         ASSERT_TRUE(rack->Find(102));
         rack->Rec<HR_RECORD>().HR_LOCALIZADOR = 0;
         ASSERT_EQ(rack->Update(), 0);
         SyncCatalog().WaitForNotices();
     }},
    {"RecalcularCupos", Cupos},
    {"RecuperarEngrupo", RecuperarEngrupo, [] { Damage<EG_RECORD>("EGRE", HeaderKey(kSweepEstancia), nullptr); }},
    {"RecuperarEndia", RecuperarEndia, [] { Damage<ED_RECORD>("EDREFE", DayKey(kSweepEstancia, kSweepNew), nullptr); }},
    {"RecalcularPlanning", Planning},
    {"RecuperarPlanningHistorico", RecuperarPlanningHistorico},
    {"RecalcularCobros", RecalcularCobros},
    {"MarcarPrepagos", MarcarPrepagos},
    {"DistribuirFacturas", DistribuirFacturas},
    {"ComprobarEnlaces", ComprobarEnlaces},
    {"PropagarIvaIncluido", PropagarIvaIncluido},
    {"ComprobarDescuentos", ComprobarDescuentos},
    {"ComprobarRelease", ComprobarRelease},
    {"ComprobarMemos", ComprobarMemos},
    {"AdjudicarCifs", AdjudicarCifs, [] { StoreSweepInvoice('C'); }},
    {"ReconstruirExtras", ReconstruirExtras},
    {"ComprobarPrecios", ComprobarPrecios},
    {"BorrarRedodids", Borrar},
    {"ConectarIntermediarios", ConectarIntermediarios, [] { StoreSweepInvoice('A'); }},
};

class RecoverSweepTest : public AuditTest, public ::testing::WithParamInterface<RecoverSweepCase> {};

TEST_P(RecoverSweepTest, EndsDoneAsUndisturbedOrFailedAndRepeatable)
{
    UnsoldAllotment(Day(17, 12, 2026), 3);
    if (GetParam().damage) GetParam().damage();
    const auto& work = GetParam().work;
    SweepFaults({.run =
                     [&] {
                         CountingProgress progress;
                         return work(progress) == 0;
                     },
                 .unfinished = [] { return true; }});  // a failed task shows itself stopped
}

INSTANTIATE_TEST_SUITE_P(Tasks, RecoverSweepTest, ::testing::ValuesIn(kRecoverSweepCases),
                         [](const ::testing::TestParamInfo<RecoverSweepCase>& info) { return std::string(info.param.name); });

}  // namespace

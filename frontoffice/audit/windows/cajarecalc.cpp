// The cash book's recovery task.
#include "frontoffice/audit/windows/cajarecalc.h"

#include <array>
#include <utility>
#include <vector>

#include "frontoffice/audit/recovertask.h"
#include "frontoffice/billing/cierrecaja.h"
#include "frontoffice/billing/lineasrecibidas.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/libcaja.h"
#include "frontoffice/client/records/libcier.h"
#include "frontoffice/helpers/cashbook.h"

namespace {

// Recalculates the cash book in two passes under one progress total: the closings first, then the
// line sums of received invoices. Each pass stops at its first nonzero code, and a failure among
// the closings keeps the second pass from starting.
int RecalcularCierres(TRecoverProgress& progress)
{
    // The keys are copied out and the cursor closed with this block, so no walk over LRFECHA is
    // open while RecalcularCierre works on the closings.
    std::vector<std::pair<uint16_t, int32_t>> cierres;
    {
        OwnCursor lr("LRFECHA");
        lr->Clear();
        bool ok = lr->First();
        for (; ok; ok = lr->Next()) cierres.emplace_back(+lr->Rec<LR_RECORD>().Fecha, +lr->Rec<LR_RECORD>().Hora);
        // The loop ends on a failed read as well as at the end of the file; only the no-record
        // result lets the task go on.
        if (!IsNoRecord(lr->Result)) return lr->Result;
    }
    for (const auto& [fecha, hora] : cierres) {
        progress.Step();
        LR_RECORD cierre{};
        cierre.Fecha = fecha;
        cierre.Hora = hora;
        if (const int rc = RecalcularCierre(cierre); rc != 0) return rc;
    }
    return 0;
}

int RecalcularSumasRecibidas(TRecoverProgress& progress)
{
    OwnCursor lc("LCFECHA");
    lc->Clear();
    bool ok = lc->First();
    for (; ok; ok = lc->Next()) {
        progress.Step();
        LC_RECORD m = lc->Rec<LC_RECORD>();
        if (m.FechaFactura == 0) continue;
        const TLineasRecibidas lineas(m);
        std::array<int32_t, TLineasRecibidas::kClasesIva> sumas{};
        if (const int rc = lineas.Sumas(sumas); rc != 0) return rc;
        // One differing class is enough to replace the whole set; a record that agrees in all
        // classes is not written.
        bool iguales = true;
        for (std::size_t c = 0; c < sumas.size(); ++c) iguales = iguales && m.TotalesIva[c] == sumas[c];
        if (iguales) continue;
        for (std::size_t c = 0; c < sumas.size(); ++c) m.TotalesIva[c] = sumas[c];
        int32_t recno = lc->RecNo;
        const CajaLock caja;
        if (caja.Status() != 0) return caja.Status();
        if (const int rc = WriteUnit([&] { return GrabarLibCaja(caja, m, recno); }); rc != 0) return rc;
    }
    return IsNoRecord(lc->Result) ? 0 : lc->Result;
}

}  // namespace

int RecalcularCaja(TRecoverProgress& progress)
{
    // Set before the first step, because Step does nothing while the total is 0. With 40 closings
    // and 60 cash records the bar stands at 40 between the passes.
    progress.SetTotal(DbCatalog().File("LIBCIER").UsedRecs() + DbCatalog().File("LIBCAJA").UsedRecs());
    if (const int rc = RecalcularCierres(progress); rc != 0) return rc;
    return RecalcularSumasRecibidas(progress);
}

/*
 * Loads the stored days of one booking into two lists owned by the caller, one slot per day
 * counted from the arrival. The constructor clones the cursor and Execute walks it once. Both
 * lists are held by reference, so they must outlive the object and stay untouched while Execute
 * runs.
 */
#include "frontoffice/redodidtion/edthread.h"

#include <exception>
#include <string>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"

TEdThread::TEdThread(int32_t localizador, uint16_t llegada, uint16_t salida, std::vector<ED_RECORD>& dias,
                     std::vector<ED_RECORD>& diasCargados)
    : localizador_(localizador), llegada_(llegada), salida_(salida), dias_(dias), diasCargados_(diasCargados)
{
    DbCatalog().Index("EDREFE").Clone(cursor_);
}

TEdThread::~TEdThread() { cursor_.Done(); }

void TEdThread::Execute()
{
    try {
        TDbIndex& ix = cursor_;
        ix.Clear();
        ix.Rec<ED_RECORD>().Localizador = localizador_;
        ix.Rec<ED_RECORD>().Fecha = llegada_;
        ix.Rec2<ED_RECORD>().Localizador = localizador_;
        ix.Rec2<ED_RECORD>().Fecha = salida_;
        ix.ReadAhead = true;
        bool ok = ix.Search();
        for (; ok && ix.Rec<ED_RECORD>().Localizador == localizador_; ok = ix.Next()) {
            const ED_RECORD& d = ix.Rec<ED_RECORD>();
            const uint16_t f = d.Fecha;
            // The range test comes first so that the index is never negative: with arrival 100,
            // day 103 goes to slot 3. Only the size of dias_ is checked, so diasCargados_ must be
            // as long.
            if (f < llegada_ || f > salida_ || static_cast<size_t>(f - llegada_) >= dias_.size()) continue;
            dias_[f - llegada_] = d;
            diasCargados_[f - llegada_] = d;
        }
        if (!ok && !IsNoRecord(ix.Result)) resultado_ = ix.Result;
    } catch (const std::exception& e) {
        DbReport(DbReportKind::DebugLog, std::string("Error leyendo los días de la reserva: ") + e.what());
    }
    cursor_.Done();
}

#include "frontoffice/feeds/callfile.h"

#include <algorithm>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/records/centtel.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/helpers/centralita.h"
#include "libraries/recordstore/writegroup.h"

namespace feeds {

TUnionLineas UnionLineas()
{
    const CT_RECORD ct = GetModeloCentralita();
    TUnionLineas u;
    u.Umbral = std::max<int>({0, ct.PasosPos, ct.ImportePos, ct.NumeroPos, ct.LineaExternaPos});
    u.Unir = ct.LongitudMinima != 0 && ct.LongitudMinima < u.Umbral;
    return u;
}

// The call and the work file's mark in one group; a call not stored stops the file: its lines
// come again at the next pass.
bool TCallFileFeed::Entregar()
{
    if (current_.empty()) return true;
    const auto grabar = [this] {
        recordstore::WriteGroup group(DbEngine());
        int rc = group.Status();
        if (rc == 0) rc = ProcessLlamada(current_);
        if (rc == 0) rc = progress_.Write();
        if (rc != 0) return rc;
        rc = group.Commit();
        if (rc != 0)
            DbReport(DbReportKind::Message, WithEngineText(DbEngine(), "Error " + std::to_string(rc) + " grabando llamada"));
        else SyncCatalog().WaitForNotices();  // a room's mark in the rack copy as committed
        return rc;
    };
    if (const int rc = grabar(); rc != 0) {
        DebugLog("Llamada no grabada (error " + std::to_string(rc) +
                 "), se lee de nuevo en la próxima pasada: " + TextoLineaLog(current_));
        current_.clear();
        return false;
    }
    current_.clear();
    guardadas_ = leidas_;
    return true;
}

void TCallFileFeed::Pass()
{
    union_ = UnionLineas();
    THandOver::Sink sink;
    sink.Begin = [this](const std::filesystem::path& work, bool leftOver) { return progress_.Begin(work, leftOver); };
    sink.Line = [this](std::string_view line) {
        if (progress_.Stored(line)) {  // stored by an earlier pass
            guardadas_ = ++leidas_;
            return true;
        }
        current_.append(line.substr(0, kMaxLinea - current_.size()));
        ++leidas_;
        // A full line cannot grow any more: it goes on as it is.
        if (!union_.Unir || current_.size() > static_cast<std::size_t>(union_.Umbral) || current_.size() == kMaxLinea)
            return Entregar();
        return true;
    };
    sink.End = [this] {
        (void)Entregar();
        const std::size_t stored = guardadas_;
        leidas_ = guardadas_ = 0;
        return stored;
    };
    handOver_.Pass(callFile_, sink);
}

}  // namespace feeds

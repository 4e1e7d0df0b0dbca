#include "frontoffice/feeds/callfile.h"

#include <algorithm>

#include "frontoffice/client/records/centtel.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/helpers/centralita.h"

namespace feeds {

TUnionLineas UnionLineas()
{
    const CT_RECORD ct = GetModeloCentralita();
    TUnionLineas u;
    u.Umbral = std::max<int>({0, ct.PasosPos, ct.ImportePos, ct.NumeroPos, ct.LineaExternaPos});
    u.Unir = ct.LongitudMinima != 0 && ct.LongitudMinima < u.Umbral;
    return u;
}

void TCallFileFeed::Entregar()
{
    if (current_.empty()) return;
    if (const int rc = ProcessLlamada(current_); rc != 0) {
        DebugLog("Llamada no grabada (error " + std::to_string(rc) + "): " + TextoLineaLog(current_));
    }
    current_.clear();
}

void TCallFileFeed::Pass()
{
    union_ = UnionLineas();
    THandOver::Sink sink;
    sink.Line = [this](std::string_view line) {
        current_.append(line.substr(0, kMaxLinea - current_.size()));
        // A full line cannot grow any more: it goes on as it is.
        if (!union_.Unir || current_.size() > static_cast<std::size_t>(union_.Umbral) || current_.size() == kMaxLinea) Entregar();
    };
    sink.End = [this] { Entregar(); };
    handOver_.Pass(callFile_, sink);
}

}  // namespace feeds

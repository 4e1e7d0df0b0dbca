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

// A call not stored stops the file: its lines come again at the next pass.
bool TCallFileFeed::Entregar()
{
    if (current_.empty()) return true;
    if (const int rc = ProcessLlamada(current_); rc != 0) {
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
    sink.Line = [this](std::string_view line) {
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

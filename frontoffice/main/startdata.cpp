// Records put right at the end of start-up.
#include "frontoffice/main/startdata.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "frontoffice/client/database.h"
#include "frontoffice/client/records/fiesta.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/tarjeta.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/foundation/recfields.h"

namespace {

// The keys of the table in key order, read before any change so the walk never meets its own
// writes.
std::vector<int32_t> Keys(TSyncTable& t)
{
    std::vector<int32_t> keys;
    for (bool found = t.First(); found; found = t.Next()) keys.push_back(t.CurrentKey());
    return keys;
}

void Keep(int& result, int rc)
{
    if (result == 0) result = rc;
}

}  // namespace

int AjustarTituloDirector()
{
    TSyncTable& t = SyncCatalog().Table("GENDAT");
    if (!t.Find(1)) return 0;
    GD_RECORD& gd = t.Rec<GD_RECORD>();
    if (gd.TituloDirector <= 4) return 0;
    gd.TituloDirector = gd.TituloDirector == 'G' ? 1 : 0;
    return t.Update();
}

int BorrarFiestasSobrantes()
{
    TSyncTable& t = SyncCatalog().Table("FIESTA");
    const std::vector<int32_t> keys = Keys(t);
    int result = t.MassInsert();
    if (result != 0) return result;
    for (auto it = keys.rbegin(); it != keys.rend() && static_cast<uint32_t>(*it) > 100; ++it)
        if (t.Find(*it)) Keep(result, t.Delete());
    Keep(result, t.EndMassInsert());
    return result;
}

int CompletarNombresTarjeta()
{
    TSyncTable& t = SyncCatalog().Table("TARJETA");
    const std::vector<int32_t> keys = Keys(t);
    int result = t.MassInsert();
    if (result != 0) return result;
    for (int32_t key : keys) {
        if (!t.Find(key)) continue;
        TC_RECORD& tc = t.Rec<TC_RECORD>();
        if (!tc.Nombre.Raw().empty()) continue;
        // The short name before the account: a length byte and up to 10 characters.
        PStr<10> corto{};
        static_assert(sizeof(corto) == sizeof(tc.Reservado13));
        std::memcpy(&corto, tc.Reservado13, sizeof(corto));
        if (corto.Raw().empty()) continue;
        (void)tc.Nombre.SetRaw(corto.Raw());  // 10 characters always fit in 20
        Keep(result, t.Update());
    }
    Keep(result, t.EndMassInsert());
    return result;
}

/*
 * Copies rows for the listings' walks: one function scans CENTRAL once, filtering as it goes, the
 * other does a keyed lookup through a cursor that it leaves moved.
 */
#include "frontoffice/listings/engine/redodidwalk.h"

#include <algorithm>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/engrupo.h"

std::vector<CS_RECORD> IntermediariosListados(int32_t intermediario, int32_t orden)
{
    std::vector<CS_RECORD> intermediarios;
    {
        OwnTable central("CENTRAL");
        for (bool ok = central->First(); ok; ok = central->Next()) {
            const CS_RECORD& cs = central->Rec<CS_RECORD>();
            if (intermediario < 1 || cs.Numero == intermediario) intermediarios.push_back(cs);
        }
    }
    // Stable, so rows with equal name bytes keep the table's order.
    if (orden == 1)
        std::stable_sort(intermediarios.begin(), intermediarios.end(),
                         [](const CS_RECORD& a, const CS_RECORD& b) { return a.Nombre.Raw() < b.Nombre.Raw(); });
    return intermediarios;
}

ED_RECORD DiaDeLlegada(TDbIndex& dias, const EG_RECORD& eg)
{
    // Clear comes first so no field of the previous key takes part in Find.
    dias.Clear();
    dias.Rec<ED_RECORD>().Localizador = eg.Localizador;
    dias.Rec<ED_RECORD>().Fecha = eg.Llegada;
    ED_RECORD dia{};
    if (dias.Find()) dia = dias.Rec<ED_RECORD>();
    return dia;
}

#include "frontoffice/billing/saldospendientes.h"

#include <functional>
#include <vector>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/redodidtion/previsionfactura.h"
#include "frontoffice/stay/roomingpanel.h"

int64_t SaldoHabitacion(int32_t localizador, int32_t habitacion, bool restaurante)
{
    TPrevisionHabitacion prevision;
    return PrevisionHabitacion(localizador, habitacion, restaurante, prevision) ? prevision.Pendiente : 0;
}

bool HaySaldosPendientes(int32_t localizador)
{
    {
        OwnCursor eg("EGRE");
        eg->Clear();
        eg->Rec<EG_RECORD>().Localizador = localizador;
        if (localizador == 0 || !eg->Find()) return false;
    }
    std::vector<int32_t> habitaciones;
    {
        OwnTable rack("HABRACK");
        for (bool ok = rack->First(); ok; ok = rack->Next()) {
            const HR_RECORD& e = rack->Rec<HR_RECORD>();
            if (e.HR_LOCALIZADOR == localizador || e.HR_LOCSALIDA == localizador) habitaciones.push_back(+e.HR_NUMERO);
        }
    }
    const int pasadas = OptRestauranteSeparado() ? 2 : 1;
    for (int32_t habitacion : habitaciones)
        for (int p = 0; p < pasadas; ++p)
            if (SaldoHabitacion(localizador, habitacion, p == 1) != 0) return true;
    return false;
}

void RegisterSaldosPendientesGrupo()
{
    RegisterSaldosPendientes([](int32_t localizador, std::function<void(bool)> done) { done(HaySaldosPendientes(localizador)); });
}

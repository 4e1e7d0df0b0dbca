// THabThread::Execute: HABDEF through a table copy of its own, HABOCU through its own HCFECHA clone.
#include "frontoffice/booking/habthread.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/habdef.h"
#include "frontoffice/client/records/habocu.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/options.h"

THabThread::THabThread(uint16_t primera, uint16_t ultima, std::shared_ptr<TThreadGate> gate)
    : primera_(primera), ultima_(ultima), gate_(std::move(gate))
{
    gate_->Enter();
}

// Loads the occupancy of all three years first, then walks the rooms and joins the two in memory
// by room number.
void THabThread::Execute()
{
    TThreadGate::Pass pass(gate_);
    struct Anyo {
        uint16_t enero;
        int indice, dias;
    };
    // One calendar year of the period: its 1 January, the day index of that date counted from
    // primera_, and its length. From 1 January 2023 the indices are 0, 365 and 731, as 2024 has
    // 366 days.
    Anyo anyos[3];
    uint16_t enero = FirstDayOfYear(primera_);
    for (Anyo& a : anyos) {
        a.enero = enero;
        a.indice = enero - primera_;
        a.dias = LastDayOfYear(enero) - enero + 1;
        enero = static_cast<uint16_t>(LastDayOfYear(enero) + 1);
    }
    // By now enero is the fourth 1 January, so the last date passed in gives way to the end of the
    // third year.
    ultima_ = static_cast<uint16_t>(enero - 1);

    // Each year's occupancy of every room in one walk: on a shared database a find per room and
    // year is a round trip each.
    std::map<int16_t, HC_RECORD> ocupacion[3];
    {
        OwnCursor hc("HCFECHA");
        for (int y = 0; y < 3; ++y) {
            hc->Clear();
            hc->Rec<HC_RECORD>().Anyo = anyos[y].enero;
            // The second record closes the range: the same year up to the highest possible room
            // number.
            hc->Rec2<HC_RECORD>().Anyo = anyos[y].enero;
            hc->Rec2<HC_RECORD>().Habitacion = std::numeric_limits<int16_t>::max();
            hc->ReadAhead = true;
            hc->BlockSize = 200;
            // try_emplace keeps the first record should a room appear twice in a year.
            for (bool ok = hc->Search(); ok && hc->Rec<HC_RECORD>().Anyo == anyos[y].enero; ok = hc->Next())
                ocupacion[y].try_emplace(int16_t{hc->Rec<HC_RECORD>().Habitacion}, hc->Rec<HC_RECORD>());
        }
    }
    const bool colorPropio = OptColoresPorHabitacion();
    OwnTable hd("HABDEF");
    OwnTable ht("HATIPO");
    for (bool ok = hd->First(); ok; ok = hd->Next()) {
        const HD_RECORD& def = hd->Rec<HD_RECORD>();
        auto hab = std::make_unique<THab>();
        hab->HAB_NUMERO = def.Numero;
        const std::string nombre = def.Nombre.Text();
        // At most 255 bytes are copied into the zeroed array, so even a cut name stays terminated.
        std::memcpy(hab->HAB_NOMBRE, nombre.data(), std::min(nombre.size(), sizeof hab->HAB_NOMBRE - 1));
        hab->HAB_HT_NUMERO = def.Tipo;
        // Without colours per room the room type decides; a type that is not found gives role 0.
        if (colorPropio) hab->HAB_COLOR = def.Color;
        else hab->HAB_COLOR = ht->Find(def.Tipo) ? ht->Rec<HT_RECORD>().Color : 0;
        for (int y = 0; y < 3; ++y) {
            const Anyo& a = anyos[y];
            const auto it = ocupacion[y].find(static_cast<int16_t>(def.Numero));
            if (it == ocupacion[y].end()) continue;  // a year without a record: free on its days
            const HC_RECORD& rec = it->second;
            for (int d = 0; d < a.dias && a.indice + d < kPlanningDays; ++d)
                hab->HAB_LOCALIZADOR[a.indice + d] = rec.Localizador[d];
        }
        // Both arrays start out equal, so no day counts as changed until the planning edits one.
        std::memcpy(hab->HAB_LEIDO, hab->HAB_LOCALIZADOR, sizeof hab->HAB_LEIDO);
        Habs.push_back(std::move(hab));
    }
}

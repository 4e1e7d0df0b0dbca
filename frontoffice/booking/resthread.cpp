// TResThread::Execute: the month's room-day records through its own EDFETI clone, each booking
// loaded once, by its arrival day or by its stay day on the 1st.
#include "frontoffice/booking/resthread.h"

#include <algorithm>
#include <set>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/helpers/options.h"

TResThread::TResThread(uint16_t fechaMes, std::shared_ptr<TThreadGate> gate) : fechaMes_(fechaMes), gate_(std::move(gate))
{
    gate_->Enter();
}

void TResThread::Execute()
{
    TThreadGate::Pass pass(gate_);
    // The planning then shows rooms only.
    if (OptSoloHabEnPlanning() || !GetIniEntry(inikey::solohabenplanning).empty()) return;

    const uint16_t inicio = FirstDayOfMonth(fechaMes_), fin = LastDayOfMonth(fechaMes_);
    std::vector<int32_t> localizadores;
    std::set<int32_t> vistos;
    {
        OwnCursor ed("EDFETI");
        for (uint32_t d = inicio; d <= fin; ++d) {
            ed->Clear();
            ed->Rec<ED_RECORD>().Fecha = static_cast<uint16_t>(d);
            ed->Rec<ED_RECORD>().TipoDia = 1;
            for (bool ok = ed->Search(); ok && ed->Rec<ED_RECORD>().Fecha == d; ok = ed->Next()) {
                const ED_RECORD& rec = ed->Rec<ED_RECORD>();
                if (d != inicio && rec.TipoDia > 1) break;  // kinds ascend within a date
                const bool tomar = rec.TipoDia == 1 || (d == inicio && rec.TipoDia == 2);
                const int32_t loc = rec.Localizador;
                if (tomar && vistos.insert(loc).second) localizadores.push_back(loc);
            }
        }
    }
    // Only the header and the month's day records: the planning needs nothing else of the model.
    OwnCursor eg("EGRE");
    OwnCursor dias("EDREFE");
    std::vector<ED_RECORD> delMes;
    for (int32_t loc : localizadores) {
        eg->Clear();
        eg->Rec<EG_RECORD>().Localizador = loc;
        const EG_RECORD h = eg->Find() ? eg->Rec<EG_RECORD>() : EG_RECORD{};  // none: what its header holds
        delMes.clear();
        if (h.Localizador != 0 && h.Llegada != 0 && h.Salida >= h.Llegada) {
            const uint16_t llegada = h.Llegada, salida = h.Salida;
            const uint16_t desde = std::max(llegada, inicio), hasta = std::min(salida, fin);
            dias->Clear();
            dias->Rec<ED_RECORD>().Localizador = loc;
            dias->Rec<ED_RECORD>().Fecha = desde;
            dias->Rec2<ED_RECORD>().Localizador = loc;
            dias->Rec2<ED_RECORD>().Fecha = hasta;
            dias->ReadAhead = true;
            for (bool ok = dias->Search();
                 ok && dias->Rec<ED_RECORD>().Localizador == loc && dias->Rec<ED_RECORD>().Fecha <= hasta; ok = dias->Next())
                delMes.push_back(dias->Rec<ED_RECORD>());
        }
        auto res = std::make_unique<TRes>();
        res->MesInicio = inicio;
        res->SetRecords(h, delMes);
        if (res->Skip) continue;
        if (res->Localizador == 0) res->Localizador = loc;
        Reservas.push_back(std::move(res));
    }
}

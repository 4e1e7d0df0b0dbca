// TResThread::Execute: the month's room-day records through its own EDFETI clone, each booking
// loaded once, by its arrival day or by its stay day on the 1st.
#include "frontoffice/booking/resthread.h"

#include <set>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/redodidtion/redodid.h"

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
    for (int32_t loc : localizadores) {
        TRedodid r;
        (void)r.LoadByLocalizador(loc);  // one that cannot be loaded gives what its header holds
        r.WaitEdThread();
        auto res = std::make_unique<TRes>();
        res->MesInicio = inicio;
        res->SetRedodid(r);
        if (res->Skip) continue;
        if (res->Localizador == 0) res->Localizador = loc;
        Reservas.push_back(std::move(res));
    }
}

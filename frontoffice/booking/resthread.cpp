// TResThread::Execute: the month's room-day records through its own EDFETI clone, each booking
// taken once, by its arrival day or by its stay day on the 1st, with its header.
#include "frontoffice/booking/resthread.h"

#include <algorithm>
#include <iterator>
#include <map>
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
    // One walk over the month's room-day records gives the bookings and their days of the month;
    // on a shared database every read is a round trip to the server, so nothing is read per booking
    // but its header, and headers close together come in one block.
    std::vector<int32_t> localizadores;
    std::map<int32_t, std::vector<ED_RECORD>> delMes;
    {
        OwnCursor ed("EDFETI");
        ed->Clear();
        ed->Rec<ED_RECORD>().Fecha = inicio;
        ed->Rec2<ED_RECORD>().Fecha = fin;
        ed->Rec2<ED_RECORD>().TipoDia = 0xFF;
        ed->Rec2<ED_RECORD>().Lista = 0xFFFF;
        ed->ReadAhead = true;
        ed->BlockSize = kBloque;
        for (bool ok = ed->Search(); ok && ed->Rec<ED_RECORD>().Fecha <= fin; ok = ed->Next()) {
            const ED_RECORD& rec = ed->Rec<ED_RECORD>();
            const bool tomar = rec.TipoDia == 1 || (rec.Fecha == inicio && rec.TipoDia == 2);
            const int32_t loc = rec.Localizador;
            delMes[loc].push_back(rec);
            if (tomar) localizadores.push_back(loc);
        }
    }
    std::set<int32_t> vistos;
    std::erase_if(localizadores, [&](int32_t loc) { return !vistos.insert(loc).second; });  // arrival order, once each
    const std::map<int32_t, EG_RECORD> cabeceras = LeerCabeceras(vistos);
    const std::vector<ED_RECORD> ninguno;
    for (int32_t loc : localizadores) {
        const auto c = cabeceras.find(loc);
        const EG_RECORD h = c == cabeceras.end() ? EG_RECORD{} : c->second;  // none: what its header holds
        const auto d = delMes.find(loc);
        auto res = std::make_unique<TRes>();
        res->MesInicio = inicio;
        res->SetRecords(h, h.Localizador != 0 && d != delMes.end() ? d->second : ninguno);
        if (res->Skip) continue;
        if (res->Localizador == 0) res->Localizador = loc;
        Reservas.push_back(std::move(res));
    }
}

// The headers of the locators, in key order: a run of locators less than kHueco apart is read as
// one block, each other one found on its own.
std::map<int32_t, EG_RECORD> TResThread::LeerCabeceras(const std::set<int32_t>& locs)
{
    std::map<int32_t, EG_RECORD> out;
    OwnCursor eg("EGRE");
    for (auto it = locs.begin(); it != locs.end();) {
        auto fin = it;
        while (std::next(fin) != locs.end() && *std::next(fin) - *fin < kHueco) ++fin;
        eg->Clear();
        eg->Rec<EG_RECORD>().Localizador = *it;
        eg->Rec2<EG_RECORD>().Localizador = *fin;
        eg->ReadAhead = true;
        eg->BlockSize = std::min(*fin - *it + 1, kBloque);
        for (bool ok = eg->Search(); ok; ok = eg->Next()) {
            const int32_t loc = eg->Rec<EG_RECORD>().Localizador;
            if (loc > *fin) break;
            if (locs.count(loc)) out.try_emplace(loc, eg->Rec<EG_RECORD>());
        }
        it = std::next(fin);
    }
    return out;
}

// The night audit's benchmark year: see auditdata.h.
#include "bench/auditdata.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/control.h"
#include "frontoffice/client/records/cudetail.h"
#include "frontoffice/client/records/cugrupo.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/fecha.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/habplan.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/habplanday.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/redodidtion/redodid.h"
#include "libraries/recordstore/writegroup.h"

namespace auditdata {

// Supplies the sizes for the hotel generator, then adds to the open database the records a date
// change works on. ExtendForAudit hands over to Extender, whose Run takes its steps in a fixed
// order; the first step that returns false ends the run, with the reason in the caller's summary.
// Arrivals are saved one at a time through the booking model, while planning days and allotments
// are written through cursors, each set in its own write group. Nothing here undoes the steps
// finished before a failure.
hoteldata::HotelSize AuditYear() { return {300, 40, 5000, 20000, 1, 0, 0}; }

hoteldata::HotelSize AuditYearChecks()
{
    hoteldata::HotelSize size = AuditYear();
    // Allotments still covers only agencies 2 to 41, so the larger count adds no allotment
    // periods.
    size.agencias = 200;
    return size;
}

namespace {

// The agency number the arrivals are booked under. The allotment loop starts at 2, so it gets no
// period.
constexpr int16_t kHotel = 1;
constexpr int kRackHistorico = 15, kPreAsignacion = 16, kNoShow = 69;
// The last level, with 0 days, also gets 0 rooms, which is why the free allotment counts three
// levels.
constexpr int16_t kRelease[4] = {3, 7, 14, 0};  // release days of the four levels
constexpr int16_t kCupo = 2;                    // rooms allotted per level and night
constexpr uint8_t kCupoLibre = 70;

// Keeps references to the hotel and the summary, so both must outlive it; ExtendForAudit uses it
// as a temporary within one call.
class Extender {
public:
    Extender(const hoteldata::HotelSummary& hotel, uint16_t hoy, AuditSummary& out) : hotel_(hotel), hoy_(hoy), out_(out) {}

    bool Run(int entradas, int preasignadas, int noShows)
    {
        // Clears the counts and error of an earlier call. After a failure the counts reached so
        // far stay beside the error.
        out_ = AuditSummary{};
        return Options() && Control() && PlanningDays() && Arrivals(entradas, preasignadas, noShows) && Allotments();
    }

private:
    // Always returns false, so a step can store its reason and stop in one return statement.
    bool Fail(std::string text)
    {
        out_.error = std::move(text);
        return false;
    }
    bool Failed(int rc, const char* what) { return Fail("Error " + std::to_string(rc) + " grabando " + what); }

    bool Options()
    {
        TSyncTable& gendat = SyncCatalog().Table("GENDAT");
        if (!gendat.First()) return Fail("Sin datos generales");
        // The three options are set in the record in memory; the single Update below writes them
        // together.
        for (int n : {kRackHistorico, kPreAsignacion, kNoShow}) SetOpcion(gendat.Rec<GD_RECORD>(), n, true);
        const int rc = gendat.Update();
        return rc == 0 || Failed(rc, "GENDAT");
    }

    bool Control()
    {
        OwnCursor cn("CNNUMERO");
        cn->Clear();
        CN_RECORD& rec = cn->Rec<CN_RECORD>();
        rec.Estado = ' ';
        rec.Numero = 1;
        rec.Fecha = hoy_;
        // A cursor's Add is true on success and leaves its code in Result, whereas a sync table's
        // Update returns 0 on success.
        return cn->Add() || Failed(cn->Result, "CONTROL");
    }

    // Every date of the year without a planning day gets one with the rooms and no booking.
    bool PlanningDays()
    {
        recordstore::WriteGroup group(DbEngine());
        OwnCursor hp("HPFECHA");
        // The 32-bit counter cannot wrap at the top of the 16-bit date range. The latest arrival
        // leaves on hoy + 4, so the days up to hoy + 8 cover every stay added here.
        for (uint32_t f = hotel_.primerDia; f <= std::max<uint32_t>(hotel_.ultimoDia, hoy_ + 8u); ++f) {
            hp->Clear();
            hp->Rec<HP_RECORD>().Fecha = static_cast<uint16_t>(f);
            // A day that already exists keeps its figures and is not counted in diasPlan.
            if (hp->Find()) continue;
            InitHabPlanDia(*hp, static_cast<uint16_t>(f));
            hp->Rec<HP_RECORD>().Estado = ' ';
            if (!hp->Add()) return Failed(hp->Result, "HABPLAN");
            ++out_.diasPlan;
        }
        const int rc = group.Commit();
        return rc == 0 || Failed(rc, "HABPLAN");
    }

    // A booking of one room and two persons arriving today, saved through the booking model.
    bool SaveArrival(int n, int32_t& loc)
    {
        TRedodid r;
        EG_RECORD h{};
        h.Estado = ' ';
        h.Agencia = kHotel;
        h.Nombre.SetTextCut("Llegada " + std::to_string(n + 1));
        h.Llegada = hoy_;
        // Stays last 2, 3 or 4 nights in turn: n = 0 leaves on hoy + 2, n = 1 on hoy + 3, n = 2 on
        // hoy + 4.
        h.Salida = static_cast<uint16_t>(hoy_ + 2 + n % 3);
        h.TipoTarifa = 'P';
        h.FormaPago = 'O';
        h.Titular = 'C';
        h.Creacion = static_cast<uint16_t>(hoy_ - 20);
        r.LoadEgRecord(h);
        // The departure day is included, so a stay of 2 nights has three day records. On that last
        // day concept 51 moves up to slot 0, since the nightly concept (1 to 10, by n) is left
        // out.
        for (uint32_t d = h.Llegada; d <= h.Salida; ++d) {
            ED_RECORD day{};
            day.Estado = ' ';
            day.Fecha = static_cast<uint16_t>(d);
            day.Personas = 2;
            int k = 0;
            if (d != h.Salida) day.Conceptos[k++] = ConceptSlot{static_cast<uint8_t>(1 + n % 10), 1, 8000, 0, 0};
            day.Conceptos[k] = ConceptSlot{51, 2, 900, 0, 0};
            if (!r.PutEdRecord(0, day)) return Fail("Día de llegada no admitido");
        }
        if (!r.Save()) return Failed(r.LastResult(), "una llegada");
        loc = r.GetLocalizador();
        return true;
    }

    // The old date's arrivals: checked in to free rooms, pre-assigned to free rooms as the last
    // change left them (state 6), and no-shows.
    bool Arrivals(int entradas, int preasignadas, int noShows)
    {
        // Copies of the free rack rows, taken before any arrival is saved. Position n serves
        // arrival n, so no two arrivals share a room.
        std::vector<HR_RECORD> libres;
        {
            OwnTable rack("HABRACK");
            for (bool ok = rack->First(); ok; ok = rack->Next())
                if (rack->Rec<HR_RECORD>().HR_LOCALIZADOR == 0 && rack->Rec<HR_RECORD>().HR_ESTADO == 0)
                    libres.push_back(rack->Rec<HR_RECORD>());
        }
        // No-shows need no room: with 25 checked in, 20 pre-assigned and 15 no-shows, 45 free
        // rooms are enough.
        if (static_cast<int>(libres.size()) < entradas + preasignadas) return Fail("No quedan habitaciones libres esta noche");
        const int total = entradas + preasignadas + noShows;
        // The order of n decides the kind: with 25, 20 and 15, arrivals 0 to 24 check in, 25 to 44
        // are pre-assigned and 45 to 59 are no-shows.
        for (int n = 0; n < total; ++n) {
            int32_t loc = 0;
            if (!SaveArrival(n, loc)) return false;
            ++out_.llegadas;
            const int32_t room = n < entradas + preasignadas ? +libres[static_cast<size_t>(n)].HR_NUMERO : 0;
            if (room != 0) {
                // The room for the whole stay; a checked-in guest's from tonight, a pre-assigned one's
                // from tomorrow (tonight's night is the check-in's).
                TRedodid r;
                if (r.LoadByLocalizador(loc) != 0) return Fail("Llegada no encontrada");
                r.WaitEdThread();
                const EG_RECORD h = r.GetEgRecord();
                // The departure date gets no room. A pre-assigned guest leaving on hoy + 3 is
                // given hoy + 1 and hoy + 2; a checked-in one would also have hoy.
                for (uint32_t d = n < entradas ? hoy_ : hoy_ + 1u; d < h.Salida; ++d)
                    if (!r.HabAssign(room, kHabAsignar, static_cast<uint16_t>(d)))
                        return Failed(r.LastResult(), "una habitación");
            }
            if (n < entradas) {
                ++out_.entradas;
            } else if (n < entradas + preasignadas) {
                // Starts from the row as read before the arrivals, so its other fields are written
                // back with the values they had then.
                HR_RECORD hr = libres[static_cast<size_t>(n)];
                hr.HR_ESTADO = 6;
                hr.HR_LOCALIZADOR = loc;
                hr.HR_NOMBRE.SetTextCut("Llegada " + std::to_string(n + 1));
                TSyncTable& rack = SyncCatalog().Table("HABRACK");
                rack.Rec<HR_RECORD>() = hr;
                if (int rc = rack.Update()) return Failed(rc, "HABRACK");
                ++out_.preasignadas;
            } else {
                ++out_.noShows;
            }
        }
        SyncCatalog().WaitForNotices();
        return true;
    }

    // Each agency's period over the year with three release levels; the unsold rooms of every
    // night are FECHA's free allotment.
    bool Allotments()
    {
        const uint16_t desde = hotel_.primerDia, hasta = static_cast<uint16_t>(hoy_ + 60);
        // Summed over all agencies first, so each night's FECHA record is written once, in date
        // order.
        std::map<uint16_t, int> libre;  // free allotment per night
        recordstore::WriteGroup group(DbEngine());
        OwnCursor cg("CGFECHA"), cd("CDAGFE");
        for (int16_t a = 2; a <= 41; ++a) {
            cg->Clear();
            CG_RECORD& p = cg->Rec<CG_RECORD>();
            p.Estado = ' ';
            p.Agencia = a;
            p.Desde = desde;
            p.Hasta = hasta;
            for (int l = 0; l < 4; ++l) {
                p.Entradas[l].Dias = kRelease[l];
                p.Entradas[l].Habitaciones = kRelease[l] != 0 ? kCupo : 0;
            }
            if (!cg->Add()) return Failed(cg->Result, "CUGRUPO");
            ++out_.periodos;
            // One detail record per calendar year the period touches, keyed by the year's last
            // day; fin + 1 is 1 January, which leads to the next year's end. A period from March
            // to the following February gives two.
            for (uint16_t fin = LastDayOfYear(desde); fin <= LastDayOfYear(hasta);
                 fin = LastDayOfYear(static_cast<uint16_t>(fin + 1))) {
                cd->Clear();
                CD_RECORD& c = cd->Rec<CD_RECORD>();
                c.Estado = ' ';
                c.Agencia = a;
                c.FinAnyo = fin;
                const uint16_t enero = FirstDayOfYear(fin);
                // Clips the year to the period. Days are indexed from 1 January as 0, so 10
                // January is entry 9.
                for (uint32_t f = std::max<uint32_t>(enero, desde); f <= std::min<uint32_t>(fin, hasta); ++f) {
                    CdDia& d12 = c.Niveles12[f - enero];
                    CdDia& d34 = c.Niveles34[f - enero];
                    // Varies by agency and night: if agency 2 has sold 2 on a night, agency 3 has
                    // sold 0 and agency 4 has sold 1, leaving 4, 6 and 5 of their 6 rooms free.
                    // Over the 40 agencies a night's free total is 199 to 201.
                    const int16_t usadas = static_cast<int16_t>((a + f) % 3);  // 0 to 2 of level 1 sold
                    d12.Cupo1 = d12.Cupo2 = d34.Cupo1 = kCupo;
                    d12.Usadas1 = std::min(usadas, kCupo);
                    libre[static_cast<uint16_t>(f)] += 3 * kCupo - d12.Usadas1;
                }
                if (!cd->Add()) return Failed(cd->Result, "CUDETAIL");
            }
        }
        OwnCursor fe("FEFE");
        for (const auto& [fecha, rooms] : libre) {
            fe->Clear();
            fe->Rec<FE_RECORD>().Fecha = fecha;
            const bool found = fe->Find();
            FE_RECORD& rec = fe->Rec<FE_RECORD>();
            if (!found) {
                // A new date starts with every concept code at 0, so its entry goes into slot 0.
                std::memset(&rec, 0, sizeof rec);
                rec.Estado = ' ';
                rec.Fecha = fecha;
            }
            // Steps over the entries with codes below 70 and stops at the first empty slot, at a
            // code of 70 or more, or at slot 19. Only an empty slot is filled: codes 1, 51, 0 give
            // n = 2.
            int n = 0;
            while (n < 19 && rec.Conceptos[n].Codigo != 0 && rec.Conceptos[n].Codigo < kCupoLibre) ++n;
            if (rec.Conceptos[n].Codigo != 0) continue;  // no room for the entry: left without
            rec.Conceptos[n] = FeConcepto{kCupoLibre, static_cast<int16_t>(rooms)};
            if (!(found ? fe->Update() : fe->Add())) return Failed(fe->Result, "FECHA");
        }
        // Periods, detail and free allotment share this one commit; a failed write returns before
        // reaching it.
        const int rc = group.Commit();
        return rc == 0 || Failed(rc, "cupos");
    }

    const hoteldata::HotelSummary& hotel_;
    uint16_t hoy_;
    AuditSummary& out_;
};

}  // namespace

bool ExtendForAudit(const hoteldata::HotelSummary& hotel, uint16_t hoy, int entradas, int preasignadas, int noShows,
                    AuditSummary& out)
{
    return Extender(hotel, hoy, out).Run(entradas, preasignadas, noShows);
}

}  // namespace auditdata

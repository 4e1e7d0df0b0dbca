// TProdPrevisionList: the room days of the period walked once, each booking in the hotel loaded
// once with its billing records and its nights classified by board.
#include "frontoffice/listings/engine/prodprevision.h"

#include <algorithm>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/fbbase.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/listings/engine/diasperiodo.h"
#include "frontoffice/listings/engine/linedef.h"
#include "frontoffice/redodidtion/fbhandling.h"
#include "frontoffice/redodidtion/redodid.h"

namespace {

// Columns of listing 79 by position.
enum : int32_t { kDiFecha = 1, kDiAloj, kDiAD, kDiMP, kDiPC, kDiHab, kDiPers, kDiTalonario, kDiVip };
enum : uint8_t { kDesayuno = 51, kAlmuerzo = 52, kCena = 53, kMediaPension = 54, kPensionCompleta = 55 };

}  // namespace

void TProdPrevisionList::Execute()
{
    // Columns that are already defined are kept; the default listing is loaded only when there are
    // none.
    if (LineDef().ColumnCount() == 0) SetListing(kListadoDistribucion);
    dias_.clear();
    // A 32-bit counter lets the loop end when HastaFecha is 65535, where a 16-bit one would wrap
    // to 0. A start date of 0 or a reversed period leaves dias_ empty, and the table walk below is
    // skipped.
    for (uint32_t d = DesdeFecha; d <= HastaFecha && DesdeFecha != 0; ++d) {
        DistributionDay dia;
        dia.Fecha = static_cast<uint16_t>(d);
        dias_.push_back(dia);
    }
    // Both tables live only as long as this call. The members lend them to CountRedodidtion and
    // are set back to null before the figures are printed.
    OwnTable hatipo("HATIPO"), agtabla("AGTABLA");
    hatipo_ = &*hatipo;
    agtabla_ = &*agtabla;
    if (!dias_.empty()) {
        OwnCursor edfeti("EDFETI");
        StartProgress(static_cast<int32_t>(dias_.size()));
        int32_t pasos = 0;
        for (bool ok = BuscarDiasPeriodo(*edfeti, DesdeFecha, HastaFecha); ok && !Cancelled(); ok = edfeti->Next()) {
            const ED_RECORD ed = edfeti->Rec<ED_RECORD>();
            if (ed.Fecha > HastaFecha) break;
            // Catches up one step per day reached, including days without rows: a first row two
            // days after DesdeFecha makes three steps. The loop after the walk adds the remaining
            // days.
            for (; pasos <= ed.Fecha - DesdeFecha; ++pasos) StepProgress();
            // Later rows of TipoDia 2 are passed over, because CountRedodidtion already goes on to
            // the end of the stay and would count its nights again.
            if (ed.TipoDia == 1 || (ed.TipoDia == 2 && ed.Fecha == DesdeFecha)) CountRedodidtion(ed);
        }
        for (; pasos < static_cast<int32_t>(dias_.size()) && !Cancelled(); ++pasos) StepProgress();
    }
    hatipo_ = agtabla_ = nullptr;
    // A cancelled run prints nothing, but dias_ keeps what was counted so far.
    if (Cancelled()) return;
    TLineDef& line = LineDef();
    PrintList().SetHeader(2, "Estadística de distribución  desde " + ShowDate(DesdeFecha) + " hasta " + ShowDate(HastaFecha));
    PrintList().SetHeader(5, line.BuildHeader());
    PrintList().SetWidth(line.LineWidth());
    PrintList().CsvTitle = line.BuildCsvHeader();
    for (const DistributionDay& d : dias_) {
        line.SetCell(kDiFecha, d.Fecha);
        line.SetCell(kDiAloj, d.Alojamiento);
        line.SetCell(kDiAD, d.AlojamientoDesayuno);
        line.SetCell(kDiMP, d.MediaPension);
        line.SetCell(kDiPC, d.PensionCompleta);
        line.SetCell(kDiHab, d.Habitaciones);
        line.SetCell(kDiPers, d.Personas);
        line.SetCell(kDiTalonario, d.Talonario);
        line.SetCell(kDiVip, d.Vip);
        PrintList().WriteLine(line.BuildLine());
    }
}

// Adds one booking to the entries of its nights inside the period. Rooms are not linked to meals
// in the records, so the board of each room is worked out from the day's meal counts and the room
// capacities.
void TProdPrevisionList::CountRedodidtion(const ED_RECORD& ed)
{
    TRedodid r;  // one booking at a time, released before the next
    if (r.LoadByLocalizador(ed.Localizador) != 0) return;
    r.WaitEdThread();
    r.CalcRedodidBase();
    r.BuildFbRecords(false);
    const EG_RECORD eg = r.GetEgRecord();
    const uint16_t llegada = eg.Llegada, salida = eg.Salida;
    const bool talonario = agtabla_->Find(eg.Agencia) && agtabla_->Rec<AT_RECORD>().PrecioModo != 0;
    TFbHandling& fb = r.GetFbHandling();
    // The departure day is not a night. Arrival 100, departure 103 and a period from 101 to 110
    // give days 101 and 102.
    for (uint32_t d = std::max(llegada, DesdeFecha); d < salida && d <= HastaFecha; ++d) {
        const auto fecha = static_cast<uint16_t>(d);
        DistributionDay& e = dias_[static_cast<size_t>(fecha - DesdeFecha)];
        const ED_RECORD dia = r.GetEdRecord(fecha);
        e.Personas += dia.Personas;
        if (eg.Vip != 0) e.Vip += dia.Personas;
        int32_t b = 0, l = 0, c = 0, h = 0, f = 0;
        const FB_RECORD noche = fb.GetFbRecord(fecha), manana = fb.GetFbRecord(static_cast<uint16_t>(fecha + 1));
        for (const ConceptSlot& s : noche.Conceptos) {
            if (s.Codigo == kAlmuerzo) l += s.Cantidad;
            else if (s.Codigo == kCena) c += s.Cantidad;
            else if (s.Codigo == kMediaPension) h += s.Cantidad;
            else if (s.Codigo == kPensionCompleta) f += s.Cantidad;
        }
        // Breakfast is taken from the record of the following day, as it belongs to the night
        // before it.
        for (const ConceptSlot& s : manana.Conceptos)
            if (s.Codigo == kDesayuno) b += s.Cantidad;
        // A lunch and a dinner together make a full board and use up a breakfast. With l=2, c=3,
        // b=3 this gives f=2, l=0, c=1, b=1; the dinner left over then becomes a half board and b
        // ends at 0.
        if (l != 0 && c != 0) {
            const int32_t m = std::min(l, c);
            f += m;
            l -= m;
            c -= m;
            b -= m;
        }
        h += l + c;
        b -= l + c;
        int32_t habitaciones = 0;
        for (const ConceptSlot& s : dia.Conceptos) {
            if (s.Codigo < 1 || s.Codigo > 10) continue;
            const int32_t q = s.Cantidad;
            const int32_t cap = hatipo_->Find(s.Codigo) ? hatipo_->Rec<HT_RECORD>().Capacidad : 0;
            habitaciones += q;
            // Each room takes the highest board that still has enough persons to fill it. Two
            // rooms of capacity 2 with f=2, h=1, b=2 give one full board and one bed and
            // breakfast; the single half board fills no room.
            for (int32_t i = 0; i < q; ++i) {
                if (f >= cap) {
                    ++e.PensionCompleta;
                    f -= cap;
                } else if (h >= cap) {
                    ++e.MediaPension;
                    h -= cap;
                } else if (b >= cap) {
                    ++e.AlojamientoDesayuno;
                    b -= cap;
                } else {
                    ++e.Alojamiento;
                }
            }
        }
        e.Habitaciones += habitaciones;
        if (talonario) e.Talonario += habitaciones;
    }
}

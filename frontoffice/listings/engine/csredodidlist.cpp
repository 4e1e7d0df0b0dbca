// TCsRedodidList: the intermediaries chosen, each one's bookings by arrival and their lines.
#include "frontoffice/listings/engine/csredodidlist.h"

#include <cstdint>
#include <vector>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/central.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/listings/engine/linedef.h"
#include "frontoffice/listings/engine/redodidwalk.h"
#include "platform/qx/maskedit.h"

namespace {

// Cell numbers: the catalogue columns of listing 42 in their offered order.
enum : int32_t {
    // Positions from 1 in row 42 of kDefaultSets: cell 7 is id 30 and cell 8 is id 31. Reordering
    // either side alone would put values under the wrong headings.
    kCelLocalizador = 1,
    kCelLlegada,
    kCelSalidaCsredodidlist,
    kCelAgenciaCsredodidlist,
    kCelNombreAgenciaCsredodidlist,
    kCelNombreCsredodidlist,
    kCelPersonas,
    kCelHabitaciones,
};

}  // namespace

TCsRedodidList::TCsRedodidList() = default;
TCsRedodidList::~TCsRedodidList() = default;

void TCsRedodidList::Execute()
{
    const std::vector<CS_RECORD> intermediarios = IntermediariosListados(Intermediario, Orden);
    PrintList().SetHeader(2, "Redodids por intermediario desde " + ShowDate(DesdeFecha) + " hasta " + ShowDate(HastaFecha));
    // The column heading is set once, as it is the same for every intermediary; only header 3
    // changes inside the loop.
    PrintList().SetHeader(5, LineDef().BuildHeader());
    PrintList().SetWidth(LineDef().LineWidth());
    PrintList().CsvTitle = LineDef().BuildCsvHeader();
    // The three cursors are opened once and reused for each booking, which is why each key is
    // cleared before it is filled: fields left from the previous record would otherwise take part
    // in the search.
    OwnCursor reservas("EGCSFE");
    OwnCursor dias("EDREFE");
    OwnCursor agencias("AGNUMERO");
    StartProgress(static_cast<int32_t>(intermediarios.size()));
    TLineDef& line = LineDef();
    for (const CS_RECORD& cs : intermediarios) {
        if (Cancelled()) return;
        PrintList().SetHeader(3, "Intermediario " + MaskEdit(cs.Numero, "LZZ9") + " " + cs.Nombre.Text() + " " +
                                     cs.Poblacion.Text() + " " + cs.Telefono.Text());
        reservas->Clear();
        reservas->Rec<EG_RECORD>().Intermediario = cs.Numero;
        reservas->Rec<EG_RECORD>().Llegada = DesdeFecha;
        for (bool ok = reservas->Search(); ok && !Cancelled(); ok = reservas->Next()) {
            const EG_RECORD eg = reservas->Rec<EG_RECORD>();
            // The walk starts at DesdeFecha and stops at the first booking of another intermediary
            // or with an arrival after HastaFecha, relying on the index order of intermediary,
            // then arrival.
            if (eg.Intermediario != cs.Numero || eg.Llegada > HastaFecha) break;
            agencias->Clear();
            agencias->Rec<AG_RECORD>().Numero = eg.Agencia;
            // An agency that is not found leaves the name empty, while its number is still
            // printed.
            const std::string agencia = agencias->Find() ? agencias->Rec<AG_RECORD>().Nombre.Text() : std::string();
            const ED_RECORD dia = DiaDeLlegada(*dias, eg);  // all zero when missing
            // Rooms are the quantities of codes 1 to 20 on the arrival day. Slots of code 1 with
            // 2, code 12 with 1 and code 51 with 4 give 3. A missing day record has only code 0,
            // so rooms and persons both print as 0.
            int32_t habitaciones = 0;
            for (const ConceptSlot& slot : dia.Conceptos)
                if (slot.Codigo >= 1 && slot.Codigo <= 20) habitaciones += slot.Cantidad;
            line.SetCell(kCelLocalizador, eg.Localizador);
            line.SetCell(kCelLlegada, eg.Llegada);
            line.SetCell(kCelSalidaCsredodidlist, eg.Salida);
            line.SetCell(kCelAgenciaCsredodidlist, eg.Agencia);
            line.SetCell(kCelNombreAgenciaCsredodidlist, agencia);
            line.SetCell(kCelNombreCsredodidlist, eg.Nombre.Text());
            line.SetCell(kCelPersonas, dia.Personas);
            line.SetCell(kCelHabitaciones, habitaciones);
            PrintList().WriteLine(line.BuildLine());
        }
        StepProgress();
    }
}

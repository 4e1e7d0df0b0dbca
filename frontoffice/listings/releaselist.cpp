// TReleaseList: the walk of the agencies and their unconfirmed bookings by release date.
#include "frontoffice/listings/releaselist.h"

#include <string>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/listings/engine/linedef.h"

namespace {

// Walks the agencies by number and, inside each, the unconfirmed booking headers by release date,
// printing one line per header that arrives today or later. The inner walk relies on the order of
// its index: it starts at a key built from the agency and stops at the first header outside the
// range. A third cursor then fetches the arrival day for persons and rooms. The agency title is
// replaced before each agency's lines, and cancelling ends both loops.
enum : int32_t {
    kCelLocalizadorReleaselist = 1,
    kCelNombreReleaselist,
    kCelEntradaReleaselist,
    kCelSalidaReleaselist,
    kCelRelease,
    kCelPersonas,
    kCelHabitaciones
};
// Highest concept code counted as a room; codes above it are left out of the room total.
constexpr uint8_t kUltimoTipoHabitacionReleaselist = 20;

}  // namespace

TReleaseList::TReleaseList() = default;
TReleaseList::~TReleaseList() = default;

void TReleaseList::Execute()
{
    // A listing number that is already set is kept.
    if (ListingNumber() == 0) SetListing(kListadoRelease);
    const uint16_t hoy = BusinessDate();
    TLineDef& line = LineDef();
    PrintList().SetHeader(5, line.BuildHeader());
    PrintList().SetHeader(2,
                          "Releases con vencimiento desde " + ShowDate(hoy) + " hasta " + ShowDate(static_cast<uint16_t>(Hasta)));
    OwnCursor agencias("AGNUMERO");
    OwnCursor cabeceras("EGAGREL");
    OwnCursor dias("EDREFE");
    agencias->Clear();
    for (bool ag = agencias->First(); ag && !Cancelled(); ag = agencias->Next()) {
        const AG_RECORD a = agencias->Rec<AG_RECORD>();
        // Set before the agency's bookings are read. An agency without matching bookings writes no
        // line, and the next agency replaces its title.
        PrintList().SetHeader(3, "Agencia " + std::to_string(a.Numero) + " " + a.Nombre.Text() + " " + a.Poblacion.Text() + " " +
                                     a.Telefono.Text());
        cabeceras->Clear();
        EG_RECORD& clave = cabeceras->Rec<EG_RECORD>();
        clave.Agencia = a.Numero;
        clave.Confirmacion = 0;
        // Starting at 1 passes over the headers whose Liberacion is 0, those without a release
        // date.
        clave.Liberacion = 1;
        for (bool ok = cabeceras->Search(); ok && !Cancelled(); ok = cabeceras->Next()) {
            const EG_RECORD eg = cabeceras->Rec<EG_RECORD>();
            // The index orders by agency, confirmation and release, so the first mismatch ends
            // this agency. With Hasta at 100, a release on day 100 is still printed and one on 101
            // stops the walk.
            if (eg.Agencia != a.Numero || eg.Confirmacion != 0 || eg.Liberacion > Hasta) break;
            // Arrival is not part of the key order, so an earlier arrival is skipped and the walk
            // goes on.
            if (eg.Llegada < hoy) continue;
            line.SetCell(kCelLocalizadorReleaselist, eg.Localizador);
            line.SetCell(kCelNombreReleaselist, eg.Nombre.Text());
            line.SetCell(kCelEntradaReleaselist, eg.Llegada);
            line.SetCell(kCelSalidaReleaselist, eg.Salida);
            line.SetCell(kCelRelease, eg.Liberacion);
            dias->Clear();
            dias->Rec<ED_RECORD>().Localizador = eg.Localizador;
            dias->Rec<ED_RECORD>().Fecha = eg.Llegada;
            if (dias->Find()) {  // without the arrival day both cells stay empty
                const ED_RECORD d = dias->Rec<ED_RECORD>();
                int32_t habitaciones = 0;
                // Slots of code 3 with 4, code 20 with 1 and code 25 with 30 give 5 rooms: the
                // last code is above the limit.
                for (const ConceptSlot& c : d.Conceptos)
                    if (c.Codigo >= 1 && c.Codigo <= kUltimoTipoHabitacionReleaselist) habitaciones += c.Cantidad;
                line.SetCell(kCelPersonas, d.Personas);
                line.SetCell(kCelHabitaciones, habitaciones);
            }
            PrintList().WriteLine(line.BuildLine());
        }
    }
}

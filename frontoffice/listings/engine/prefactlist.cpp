// TPreFactList: the invoicing forecast's walk of the rack and its lines.
#include "frontoffice/listings/engine/prefactlist.h"

#include <string>
#include <vector>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/listings/engine/linedef.h"
#include "frontoffice/redodidtion/previsionfactura.h"

namespace {

// Cell numbers: the listing's catalogue columns in their offered order.
enum : int32_t {
    // The numbers run from 1 in the order the columns are offered, and each one addresses a cell
    // of the line definition, so a column added or moved in the catalogue needs the same change
    // here.
    kCelHabitacionPrefactlist = 1,
    kCelNombrePrefactlist,
    kCelAgenciaPrefactlist,
    kCelNombreAgenciaPrefactlist,
    kCelBasePrefactlist,
    kCelIvaPrefactlist,
    kCelTotalPrefactlist,
    kCelTalones,
    kCelPrepago,
    kCelFacturado,
    kCelImportePrefactlist,
};
// Column id used to remove the prepayment column from the definition; it is not a cell number, and
// the matching cell is kCelPrepago.
constexpr int32_t kIdPrepago = 60;
constexpr char kListadoPrefactlist[] = "Previsión de facturación";

// The booking by its locator; false when it cannot be read.
bool LeerReserva(int32_t localizador, EG_RECORD& eg)
{
    // Blanked before any exit, so a failed read leaves an empty record and not the previous
    // booking's data.
    eg = {};
    if (localizador == 0) return false;
    OwnCursor ix("EGRE");
    ix->Clear();
    ix->Rec<EG_RECORD>().Localizador = localizador;
    if (!ix->Find()) return false;
    eg = ix->Rec<EG_RECORD>();
    return true;
}

}  // namespace

TPreFactList::TPreFactList() = default;
TPreFactList::~TPreFactList() = default;

void TPreFactList::Execute()
{
    // Cleared on every run, because Habitacion only ever raises it.
    Pendiente = 0;
    const int pasadas = OptRestauranteSeparado() ? 2 : 1;
    // The business date is a fallback for a run with neither filter. A group run with Fecha 0
    // keeps it at 0, so Toma then selects by locator alone.
    if (Fecha == 0 && Localizador == 0) Fecha = BusinessDate();
    // Has to come before Title, which builds the heading from the line definition. Habitacion
    // tests the same option and leaves the cell unset.
    if (OptFacturasDePrepagos()) DefineLine().RemoveColumn(kIdPrepago);
    EG_RECORD grupo{};
    const bool conGrupo = LeerReserva(Localizador, grupo);
    Title(grupo);
    // Today's departures are looked up by HR_LOCSALIDA, those of another date by HR_LOCALIZADOR. A
    // locator of 0 fails in LeerReserva and the room is skipped.
    const bool porSalida = Fecha == BusinessDate();
    // The rooms taken, read first: the rack's copy is not held while invoices are computed.
    std::vector<HR_RECORD> entradas;
    {
        OwnTable rack("HABRACK");
        for (bool ok = rack->First(); ok; ok = rack->Next())
            if (Toma(rack->Rec<HR_RECORD>())) entradas.push_back(rack->Rec<HR_RECORD>());
    }
    for (const HR_RECORD& entrada : entradas) {
        if (Cancelled()) return;
        EG_RECORD eg = grupo;
        if (Localizador == 0) {
            if (!LeerReserva(porSalida ? entrada.HR_LOCSALIDA : entrada.HR_LOCALIZADOR, eg)) continue;
        } else if (!conGrupo) {
            continue;  // a room whose booking cannot be read is left out
        }
        Habitacion(entrada, eg, pasadas);
    }
}

void TPreFactList::Title(const EG_RECORD& grupo)
{
    // SetWidth replaces the width while SetHeader only widens it, so the titles set afterwards can
    // still enlarge a narrow listing.
    PrintList().SetHeader(5, LineDef().BuildHeader());
    PrintList().SetWidth(LineDef().LineWidth());
    std::string title = "P R E V I S I O N   F A C T U R A C I O N   P O R   H A B I T A C I O N ";
    if (Localizador == 0) title += ShowDate(Fecha);
    PrintList().SetHeader(2, title);
    if (Localizador != 0) PrintList().SetHeader(3, "Grupo " + grupo.Nombre.Text());
}

bool TPreFactList::Toma(const HR_RECORD& entrada) const
{
    // The tests for zero keep an unset filter from matching rooms whose own date or locator is 0.
    // A group's room counts under either of its two locators.
    return (Fecha != 0 && entrada.HR_SALIDA == Fecha) ||
           (Localizador != 0 && (entrada.HR_LOCALIZADOR == Localizador || entrada.HR_LOCSALIDA == Localizador));
}

void TPreFactList::Habitacion(const HR_RECORD& entrada, const EG_RECORD& eg, int pasadas)
{
    std::string nombreAgencia;  // none when the agency is gone
    {
        OwnCursor ix("AGNUMERO");
        ix->Clear();
        ix->Rec<AG_RECORD>().Numero = eg.Agencia;
        if (ix->Find()) nombreAgencia = ix->Rec<AG_RECORD>().Nombre.Text();
    }
    const std::string huesped = entrada.HR_NOMBRE.Text();
    // The rack's guest name is used only if the room has no HR_LOCALIZADOR and that name is not
    // blank; otherwise the booking's name is shown.
    const std::string nombre = entrada.HR_LOCALIZADOR == 0 && !huesped.empty() ? huesped : eg.Nombre.Text();
    const bool conPrepago = !OptFacturasDePrepagos();
    TLineDef& line = LineDef();
    for (int p = 1; p <= pasadas && !Cancelled(); ++p) {
        TPrevisionHabitacion prevision;
        // A failed forecast ends the room: on the first pass it gets no line, on the second its
        // hotel line is already out.
        if (!PrevisionHabitacion(eg.Localizador, entrada.HR_NUMERO, p == 2, prevision)) return;
        line.SetCell(kCelHabitacionPrefactlist, int32_t{entrada.HR_NUMERO});
        line.SetCell(kCelNombrePrefactlist, nombre);
        line.SetCell(kCelAgenciaPrefactlist, int16_t{eg.Agencia});
        line.SetCell(kCelNombreAgenciaPrefactlist, nombreAgencia);
        SetImporteCell(line, kCelBasePrefactlist, prevision.Base, kListadoPrefactlist);
        SetImporteCell(line, kCelIvaPrefactlist, prevision.Iva, kListadoPrefactlist);
        SetImporteCell(line, kCelTalones, prevision.Talones, kListadoPrefactlist);
        if (conPrepago && prevision.Prepago != 0) SetImporteCell(line, kCelPrepago, prevision.Prepago, kListadoPrefactlist);
        SetImporteCell(line, kCelImportePrefactlist, prevision.Importe, kListadoPrefactlist);
        SetImporteCell(line, kCelFacturado, prevision.Facturado, kListadoPrefactlist);
        SetImporteCell(line, kCelTotalPrefactlist, prevision.Pendiente, kListadoPrefactlist);
        // Set before the choice to print, so a silent run learns it too. A negative remainder also
        // counts, since the test is for any value other than zero.
        if (prevision.Pendiente != 0) Pendiente = 1;
        // By date a settled room is still listed; for a group only the lines with something left
        // are.
        if ((Localizador == 0 || prevision.Pendiente != 0) && !NoOutput()) PrintList().WriteLine(line.BuildLine());
        else (void)line.BuildLine();  // the line starts blank again
    }
}

// TDatosAdicionalList: the walk of the booking's guest links.
#include "frontoffice/listings/datosadicionallist.h"

#include <string>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/enlace.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/listings/engine/linedef.h"

namespace {

// Cells count from 1 in the column order of the listing's definition; no AddColumn here ties them
// together, so a change of either must be matched in the other.
enum : int32_t {
    kCelHab = 1,
    kCelNombreDatosadicionallist,
    kCelEntradaDatosadicionallist,
    kCelSalidaDatosadicionallist,
    kCelNif,
    kCelNacimiento,
    kCelNacionalidad
};

}  // namespace

TDatosAdicionalList::TDatosAdicionalList() = default;
TDatosAdicionalList::~TDatosAdicionalList() = default;

void TDatosAdicionalList::Execute()
{
    OwnCursor eg("EGRE");
    OwnCursor el("ELREFE");
    OwnCursor cl("CLNUMERO");
    // Zeroed so that the title can still be built when the booking is not found: the name is then
    // empty and both dates are 0.
    EG_RECORD cabecera{};
    eg->Clear();
    eg->Rec<EG_RECORD>().Localizador = Localizador;
    if (Localizador != 0 && eg->Find()) cabecera = eg->Rec<EG_RECORD>();
    PrintList().SetHeader(2, "Detalle clientes " + cabecera.Nombre.Text() + " desde " + ShowDate(cabecera.Llegada) + " hasta " +
                                 ShowDate(cabecera.Salida));
    // The listing number must be set before the headers are built, since they take their columns
    // from its definition.
    if (ListingNumber() == 0) SetListing(kListadoDetalleClientes);
    TLineDef& line = LineDef();
    PrintList().SetHeader(5, line.BuildHeader());
    PrintList().CsvTitle = line.BuildCsvHeader();
    el->Clear();
    el->Rec<EL_RECORD>().Localizador = Localizador;
    // Search stands on the booking's first link and Next follows the index, so the first link of
    // another booking ends the walk.
    for (bool ok = el->Search(); ok && !Cancelled(); ok = el->Next()) {
        const EL_RECORD enlace = el->Rec<EL_RECORD>();
        if (enlace.Localizador != Localizador) break;
        line.SetCell(kCelHab, enlace.Habitacion);
        line.SetCell(kCelEntradaDatosadicionallist, enlace.Desde);
        line.SetCell(kCelSalidaDatosadicionallist, enlace.Hasta);
        // The cursor is reused for each guest; clearing it keeps fields of the previous client out
        // of the new key.
        cl->Clear();
        cl->Rec<CL_RECORD>().Numero = enlace.Cliente;
        // Client number 0 means no client is linked and is not looked up; it takes the same branch
        // as a client that is not found, so the name cell shows 0.
        if (enlace.Cliente != 0 && cl->Find()) {
            const CL_RECORD c = cl->Rec<CL_RECORD>();
            line.SetCell(kCelNombreDatosadicionallist, GetNombreCliente(c));
            line.SetCell(kCelNif, c.Documento.Text());
            // An unknown birth date is stored as 0 and its cell is left unset instead of being
            // given a date of 0.
            if (c.FechaNacimiento != 0) line.SetCell(kCelNacimiento, c.FechaNacimiento);
            line.SetCell(kCelNacionalidad, GetNombrePais(c.Nacionalidad));
        } else {
            // The client is gone: his number stands for the name, the identity stays empty.
            line.SetCell(kCelNombreDatosadicionallist, std::to_string(enlace.Cliente));
        }
        PrintList().WriteLine(line.BuildLine());
    }
}

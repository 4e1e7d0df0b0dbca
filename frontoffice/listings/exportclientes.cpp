// TExportClientes: the walk of CLNUMERO.
#include "frontoffice/listings/exportclientes.h"

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/listings/engine/linedef.h"

namespace {

// The cells in the order of the listing's offered columns.
enum : int32_t {
    // Lists the client records, one line each, through the column definition of the listing. The
    // numbers below tie a client field to its column, so they must stay in step with the listing's
    // columns. Headings, width and CSV title come from the same line definition as the data, which
    // keeps them aligned with it.
    kExcNumero = 1,
    kExcApellido1,
    kExcApellido2,
    kExcNombre,
    kExcDireccion,
    kExcCodigoPostal,
    kExcPoblacion,
    kExcProvincia,
    kExcTelefono,
    kExcDocumento,
    kExcDescuento,
    kExcNacimiento,
    kExcTipo,
    kExcProcedencia,
};

}  // namespace

void TExportClientes::Execute()
{
    // A listing number set beforehand is kept; the default applies only when there is none.
    if (ListingNumber() == 0) SetListing(kListadoExportarClientes);
    TLineDef& line = LineDef();
    PrintList().SetHeader(2, "Clientes");
    PrintList().SetHeader(5, line.BuildHeader());
    PrintList().SetWidth(line.LineWidth());
    PrintList().CsvTitle = line.BuildCsvHeader();
    // The headings and the line width are set before this call, and a refusal ends the listing
    // before a record is read.
    if (!FitPrinter()) return;
    OwnCursor ix("CLNUMERO");
    for (bool ok = ix->First(); ok && !Cancelled(); ok = ix->Next()) {
        const CL_RECORD cl = ix->Rec<CL_RECORD>();
        // All fourteen cells are set for every client, even from empty fields, so no value of the
        // previous client can remain in the line.
        line.SetCell(kExcNumero, cl.Numero);
        line.SetCell(kExcApellido1, cl.Apellido1.Text());
        line.SetCell(kExcApellido2, cl.Apellido2.Text());
        line.SetCell(kExcNombre, cl.Nombre.Text());
        line.SetCell(kExcDireccion, cl.Direccion.Text());
        line.SetCell(kExcCodigoPostal, cl.CodigoPostal.Text());
        line.SetCell(kExcPoblacion, cl.Poblacion.Text());
        line.SetCell(kExcProvincia, cl.Provincia.Text());
        line.SetCell(kExcTelefono, cl.Telefono.Text());
        line.SetCell(kExcDocumento, cl.Documento.Text());
        line.SetCell(kExcDescuento, cl.Descuento);
        line.SetCell(kExcNacimiento, cl.FechaNacimiento);
        line.SetCell(kExcTipo, cl.TipoCliente);
        line.SetCell(kExcProcedencia, cl.Procedencia);
        PrintList().WriteLine(line.BuildLine());
    }
}

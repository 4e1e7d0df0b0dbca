// The owner settlement listings: the apartments' owners, the settlements and their payments.
#include "frontoffice/listings/engine/propietarioslist.h"

#include <cstring>
#include <limits>
#include <string>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/habdef.h"
#include "frontoffice/client/records/liqpago.h"
#include "frontoffice/client/records/liquida.h"
#include "frontoffice/client/records/multipr.h"
#include "frontoffice/client/records/proceden.h"
#include "frontoffice/client/records/tipocl.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/calendars.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/listings/engine/linedef.h"

namespace {

// Cells of listing 87 by position.
enum : int32_t {
    // Positions count from 1 in the order written here, so inserting a name shifts those after it;
    // kApCorreo is 19. Execute uses the same positions whichever column it has removed.
    kApPeriodo = 1,
    kApApartamento,
    kApCliente,
    kApApellido1,
    kApApellido2,
    kApNombre,
    kApNombreCliente,
    kApDireccion,
    kApPostal,
    kApCiudad,
    kApProvincia,
    kApNif,
    kApTelefono,
    kApDescuento,
    kApObservaciones,
    kApEstado,
    kApProcedencia,
    kApTipoCliente,
    kApCorreo,
};
// Cells of listing 88 and 92 by position.
enum : int32_t { kLqFecha = 1, kLqPropietario, kLqNombre, kLqGastos, kLqIngresos, kLqImporte, kLqPendiente };
// Cells of the payments listing by position, used by TLiqCobroList.
enum : int32_t { kLpFecha = 1, kLpPropietario, kLpNombre, kLpFechaLiq, kLpPeriodo, kLpTotal };
// Column identifiers for RemoveColumn; they are not positions and must not be passed to SetCell.
constexpr int32_t kIdPeriodo = 123, kIdApartamento = 124, kIdPropietario = 125, kIdNombrePropietario = 126;
// With no period chosen, listing 87 goes through periods 1 to 24 for each apartment.
constexpr int32_t kPeriodos = 24;
// The highest value a 16-bit date can take, used as an open upper bound.
constexpr uint16_t kUltimoDia = 65535;
constexpr char kListadoLiq[] = "Liquidaciones";
constexpr char kTituloCobros[] = "Cobros - pagos";

// The header once the columns are settled.
void CabeceraPropietarioslist(TListThread& l, const std::string& titulo)
{
    TLineDef& line = l.LineDef();
    line.CsvMode = l.ToFile();
    l.PrintList().SetHeader(2, titulo);
    l.PrintList().SetHeader(5, line.BuildHeader());
    l.PrintList().CsvTitle = line.BuildCsvHeader();
    l.PrintList().SetWidth(line.LineWidth());
}

}  // namespace

TApartamentosList::TApartamentosList() = default;
TApartamentosList::~TApartamentosList() = default;

// Goes through the rooms and, for each, looks up the owner of one period or of all 24. A line is
// written for each pair, with or without an owner, so a room gives 24 lines when no period is
// chosen.
void TApartamentosList::Execute()
{
    std::string titulo = "Propietarios por apartamento";
    const bool todos = FPeriodo <= 0;
    if (todos) {
        // The value that is the same for a whole section leaves the columns: the apartment moves
        // to the third header line, or the chosen period to the title.
        DefineLine().RemoveColumn(kIdApartamento);
    } else {
        DefineLine().RemoveColumn(kIdPeriodo);
        titulo += " periodo " + std::to_string(FPeriodo) + " " + GetTextoPeriodo(FPeriodo);
    }
    CabeceraPropietarioslist(*this, titulo);
    OwnTable habdef("HABDEF");
    OwnTable proceden("PROCEDEN");
    OwnTable tipocl("TIPOCL");
    OwnCursor links("MPHDPE");
    OwnCursor clientes("CLNUMERO");
    TLineDef& line = LineDef();
    for (bool ok = habdef->First(); ok && !Cancelled(); ok = habdef->Next()) {
        const int32_t apartamento = habdef->Rec<HD_RECORD>().Numero;
        if (apartamento < FDesdeApartamento) continue;  // the first room at or above the start
        // Stopping here relies on the rooms coming in ascending number. An upper limit of 0 means
        // no limit.
        if (FHastaApartamento != 0 && apartamento > FHastaApartamento) break;
        if (todos) PrintList().SetHeader(3, "Apartamento " + std::to_string(apartamento));
        // With a period chosen both bounds are FPeriodo, so the body runs once.
        for (int32_t p = todos ? 1 : FPeriodo; p <= (todos ? kPeriodos : FPeriodo) && !Cancelled(); ++p) {
            line.SetCell(kApPeriodo, p);
            line.SetCell(kApApartamento, apartamento);
            links->Clear();
            links->Rec<MP_RECORD>().Apartamento = apartamento;
            links->Rec<MP_RECORD>().Periodo = p;
            // Apartment and period are both given, so this looks for one link. Without it the line
            // keeps just its period and apartment.
            if (links->Find()) {
                const int32_t propietario = links->Rec<MP_RECORD>().Propietario;
                line.SetCell(kApCliente, propietario);
                CL_RECORD cl{};  // a client not found: empty cells
                clientes->Clear();
                clientes->Rec<CL_RECORD>().Numero = propietario;
                if (clientes->Find()) cl = clientes->Rec<CL_RECORD>();
                // cl was zeroed above, so a number other than 0 tells that the client was read.
                // The owner's number is already in its cell and is printed even when the client is
                // missing.
                if (cl.Numero != 0) {
                    line.SetCell(kApApellido1, cl.Apellido1.Text());
                    line.SetCell(kApApellido2, cl.Apellido2.Text());
                    line.SetCell(kApNombre, cl.Nombre.Text());
                    line.SetCell(kApNombreCliente, GetNombreCliente(cl));
                    line.SetCell(kApDireccion, cl.Direccion.Text());
                    line.SetCell(kApPostal, cl.CodigoPostal.Text());
                    line.SetCell(kApCiudad, cl.Poblacion.Text());
                    line.SetCell(kApProvincia, cl.Provincia.Text());
                    line.SetCell(kApNif, cl.Documento.Text());
                    line.SetCell(kApTelefono, cl.Telefono.Text());
                    line.SetCell(kApDescuento, int16_t{cl.Descuento});
                    line.SetCell(kApObservaciones, cl.Observaciones.Text());
                    line.SetCell(kApEstado, GetEstadoText(cl.EstadoCuenta));
                    // A fresh record for each client: if the code is not found, the description
                    // comes from a zeroed record and not from the previous client's.
                    PC_RECORD pc{};
                    if (proceden->Find(cl.Procedencia)) pc = proceden->Rec<PC_RECORD>();
                    line.SetCell(kApProcedencia, pc.Descripcion.Text());
                    TP_RECORD tp{};
                    if (tipocl->Find(cl.TipoCliente)) tp = tipocl->Rec<TP_RECORD>();
                    line.SetCell(kApTipoCliente, tp.Descripcion.Text());
                    line.SetCell(kApCorreo, cl.EMail.Text());
                }
            }
            PrintList().WriteLine(line.BuildLine());
        }
    }
}

TLiquidacionList::TLiquidacionList() = default;
TLiquidacionList::~TLiquidacionList() = default;

// Two options, the order and pending or not, choose one of four indexes, and the tests in the loop
// depend on that choice. Records come in the index's order, and a change of owner or date starts a
// new section.
void TLiquidacionList::Execute()
{
    const bool porPropietario = FOrden > 0;
    const bool pendientes = FPendientes != 0;
    const char* indice = porPropietario ? (pendientes ? "LQPECL" : "LQCLFE") : (pendientes ? "LQPEFE" : "LQFECHA");
    // By owner, the number and name stand in the section's header line, so their columns would
    // repeat it on each row.
    if (porPropietario) {
        DefineLine().RemoveColumn(kIdPropietario);
        DefineLine().RemoveColumn(kIdNombrePropietario);
    }
    std::string titulo = "Liquidaciones ";
    if (pendientes) titulo += " pendientes ";
    titulo += porPropietario ? "por propietario " : "por fecha ";
    // Today's date appears in the title alone; the pending ones are not limited by it.
    titulo += pendientes ? "al " + ShowDate(TodaysDate()) : "desde " + ShowDate(FDesde) + " hasta " + ShowDate(FHasta);
    CabeceraPropietarioslist(*this, titulo);

    // The read-ahead bounds: pending ones whatever their date, else the period's dates.
    const uint16_t desde = pendientes ? 0 : FDesde;
    const uint16_t hasta = pendientes ? kUltimoDia : FHasta;
    OwnCursor ix(indice);
    ix->Clear();
    LQ_RECORD& bajo = ix->Rec<LQ_RECORD>();
    bajo.Pendiente = pendientes ? 1 : 0;
    bajo.Fecha = desde;
    // The upper bound starts as a copy of the lower one, so both share the same Pendiente value
    // and differ just in owner and date. The copy must come after bajo is filled and before the
    // upper fields are set.
    std::memcpy(ix->Buffer2(), ix->Buffer(), static_cast<size_t>(ix->RecLen()));
    ix->Rec2<LQ_RECORD>().Propietario = std::numeric_limits<int32_t>::max();
    ix->Rec2<LQ_RECORD>().Fecha = hasta;
    ix->ReadAhead = true;
    TLineDef& line = LineDef();
    bool ok = ix->Search();
    // -1 is no date, and 64 bits hold both owner numbers and dates, so one variable serves both
    // orders.
    int64_t grupo = -1;  // the owner or date of the current section
    for (; ok && !Cancelled(); ok = ix->Next()) {
        const LQ_RECORD lq = ix->Rec<LQ_RECORD>();
        // The search starts at the pending ones, so the first record that is not pending ends
        // them.
        if (pendientes && lq.Pendiente == 0) break;
        // Passing the last date ends the listing in date order alone. By owner, the next owner may
        // again have dates inside the period, so the following line skips instead of stopping.
        if (!porPropietario && lq.Fecha > hasta) break;
        if (lq.Fecha < desde || lq.Fecha > hasta) continue;  // by owner: each owner's dates of the period
        const int64_t clave = porPropietario ? int64_t{lq.Propietario} : int64_t{lq.Fecha};
        if (clave != grupo) {
            grupo = clave;
            PrintList().SetHeader(3, porPropietario ? "Propietario " + std::to_string(lq.Propietario) + " " +
                                                          GetNombreClienteNum(lq.Propietario)
                                                    : "Liquidaciones de " + ShowDate(lq.Fecha));
        }
        // Type 1 drops negative totals and type 2 positive ones, so a total of 0 is listed under
        // both. The header was set before this test, so a section's heading does not depend on its
        // first record passing it.
        if ((FTipo == 1 && lq.Total < 0) || (FTipo == 2 && lq.Total > 0)) continue;
        line.SetCell(kLqFecha, uint16_t{lq.Fecha});
        line.SetCell(kLqPropietario, int32_t{lq.Propietario});
        if (!porPropietario) line.SetCell(kLqNombre, GetNombreClienteNum(lq.Propietario));
        SetImporteCell(line, kLqGastos, lq.Cargos, kListadoLiq);
        SetImporteCell(line, kLqIngresos, lq.Ingresos, kListadoLiq);
        SetImporteCell(line, kLqImporte, lq.Total, kListadoLiq);
        // What is still open, widened to 64 bits before subtracting: a total of 500 with 200
        // settled shows 300, and -500 with -200 shows -300.
        SetImporteCell(line, kLqPendiente, int64_t{lq.Total} - lq.Cobrado, kListadoLiq);
        PrintList().WriteLine(line.BuildLine());
    }
}

TLiqCobroList::TLiqCobroList() = default;
TLiqCobroList::~TLiqCobroList() = default;

// Lists the payments by date in one run, or owner by owner with a subtotal each. Both ways write
// their rows through entrada and end in the same grand total.
void TLiqCobroList::Execute()
{
    // Asking for one owner forces the order by owner, since the other branch does not filter by
    // owner.
    if (FPropietario != 0) FOrden = 1;
    const bool porPropietario = FOrden > 0;
    if (porPropietario) {
        DefineLine().RemoveColumn(kIdPropietario);
        DefineLine().RemoveColumn(kIdNombrePropietario);
    }
    CabeceraPropietarioslist(*this, std::string("Cobros - pagos de liquidaciones ") + (porPropietario ? "por propietario " : "") +
                                        "desde " + ShowDate(FDesde) + " hasta " + ShowDate(FHasta));
    TLineDef& line = LineDef();
    // The index must fit the branch taken below: owner and then date for the inner loop by owner,
    // date first for the plain run.
    OwnCursor pagos(porPropietario ? "LPCLFE" : "LPFECL");
    int64_t total = 0, propietario = 0;
    // Writes one payment and adds it to one sum: the owner's when listing by owner, otherwise the
    // grand total. By owner, the subtotal is added to the total later, so adding to both here
    // would count each payment twice.
    const auto entrada = [&](const LP_RECORD& lp) {
        line.SetCell(kLpFecha, uint16_t{lp.Fecha});
        if (!porPropietario) {
            line.SetCell(kLpPropietario, int32_t{lp.Propietario});
            line.SetCell(kLpNombre, GetNombreClienteNum(lp.Propietario));
        }
        // 0 is no settlement, and no day lies above the last one.
        if (lp.FechaLiquidacion != 0 && lp.FechaLiquidacion <= kUltimoDia)
            line.SetCell(kLpFechaLiq, static_cast<uint16_t>(lp.FechaLiquidacion));
        line.SetCell(kLpPeriodo, int32_t{lp.Periodo});
        SetImporteCell(line, kLpTotal, lp.Importe, kTituloCobros);
        (porPropietario ? propietario : total) += lp.Importe;
        PrintList().WriteLine(line.BuildLine());
    };
    if (porPropietario) {
        OwnCursor clientes("CLPRNU");
        clientes->Clear();
        clientes->Rec<CL_RECORD>().Propietario = 1;
        // With 0 the search starts at the first owner. With a number it starts there, and the test
        // in the loop stops at the next client; if that number is not on file among the owners,
        // nothing is listed.
        clientes->Rec<CL_RECORD>().Numero = FPropietario;
        for (bool ok = clientes->Search(); ok && !Cancelled(); ok = clientes->Next()) {
            const CL_RECORD cl = clientes->Rec<CL_RECORD>();
            if (cl.Propietario == 0 || (FPropietario != 0 && cl.Numero != FPropietario)) break;
            propietario = 0;
            PrintList().SetHeader(3, "Propietario " + std::to_string(cl.Numero) + " " + GetNombreClienteRec(cl));
            pagos->Clear();
            pagos->Rec<LP_RECORD>().Propietario = cl.Numero;
            pagos->Rec<LP_RECORD>().Fecha = FDesde;
            for (bool hay = pagos->Search(); hay && !Cancelled(); hay = pagos->Next()) {
                const LP_RECORD lp = pagos->Rec<LP_RECORD>();
                // The search started at this owner and FDesde, so the first record of another
                // owner or past FHasta ends this owner's payments.
                if (lp.Propietario != cl.Numero || lp.Fecha > FHasta) break;
                entrada(lp);
            }
            // Covers owners without payments and those whose payments cancel out, such as 300 and
            // -300; neither would change the grand total. After a cancellation the subtotal would
            // be incomplete, so it is not printed.
            if (propietario == 0 || Cancelled()) continue;
            PrintList().PrintSeparator();
            SetImporteCell(line, kLpTotal, propietario, kTituloCobros);
            total += propietario;
            PrintList().WriteLineNoBreak(line.BuildLine());
        }
    } else {
        pagos->Clear();
        pagos->Rec<LP_RECORD>().Fecha = FDesde;
        for (bool ok = pagos->Search(); ok && !Cancelled(); ok = pagos->Next()) {
            const LP_RECORD lp = pagos->Rec<LP_RECORD>();
            if (lp.Fecha > FHasta) break;
            entrada(lp);
        }
    }
    // For a single owner the subtotal already says the same, and a cancelled run has just part of
    // the total.
    if (FPropietario != 0 || Cancelled()) return;
    PrintList().PrintSeparator();
    SetImporteCell(line, kLpTotal, total, kTituloCobros);
    PrintList().WriteLineNoBreak(line.BuildLine());
}

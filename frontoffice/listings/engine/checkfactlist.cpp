// TCheckFactList: the two sections by invoice date and by departure day.
#include "frontoffice/listings/engine/checkfactlist.h"

#include <string>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/listings/engine/linedef.h"

namespace {

// Cell numbers: the catalogue columns of listing 29 in their offered order.
enum : int32_t { kCelFacturaCheckfactlist = 1, kCelFechaCheckfactlist, kCelEntrada, kCelSalida, kCelImporteCheckfactlist };
constexpr char kListadoCheckfactlist[] = "Facturas fuera del periodo";

}  // namespace

TCheckFactList::TCheckFactList() = default;

// Execute leaves the three cursors open on every way out, so they are ended here.
TCheckFactList::~TCheckFactList()
{
    ixFactura_.Done();
    ixCabecera_.Done();
    ixDia_.Done();
}

// The columns, width and main title are set once and serve both sections; only header 3 changes
// between them. The sections share ixFactura_, which walks by date in the first and by booking in
// the second, so their order and the re-clone between them belong together.
void TCheckFactList::Execute()
{
    DbCatalog().Index("FAFECHA").Clone(ixFactura_);
    DbCatalog().Index("EDFETI").Clone(ixDia_);
    DbCatalog().Index("EGRE").Clone(ixCabecera_);
    TLineDef& line = LineDef();
    line.CsvMode = ToFile();
    PrintList().SetHeader(2, "Facturas fuera de periodo del " + ShowDate(DesdeFecha) + " hasta " + ShowDate(HastaFecha));
    PrintList().SetHeader(5, line.BuildHeader());
    PrintList().SetWidth(line.LineWidth());
    PrintList().CsvTitle = line.BuildCsvHeader();
    PrintList().SetHeader(3, "Facturas del periodo con producción en otro periodo");
    Seccion1();
    // A cancelled first section has printed no total and written no result; the second is not
    // begun.
    if (Cancelled()) return;
    PrintList().SetHeader(3, "Producción del periodo facturado en otro periodo");
    // Seccion2 looks invoices up by Localizador, which the date order cannot serve, so the same
    // cursor is ended and cloned again on the other index.
    ixFactura_.Done();
    DbCatalog().Index("FARE").Clone(ixFactura_);
    Seccion2();
}

// Invoices dated in the period whose booking leaves before or after it.
void TCheckFactList::Seccion1()
{
    int64_t suma = 0;
    ixFactura_.Clear();
    // Only the date is set in the cleared key, so the walk starts at the first invoice of the
    // period and can stop at the first one dated after it.
    ixFactura_.Rec<FA_RECORD>().Fecha = DesdeFecha;
    for (bool ok = ixFactura_.Search(); ok && !Cancelled(); ok = ixFactura_.Next()) {
        const FA_RECORD fa = ixFactura_.Rec<FA_RECORD>();
        if (fa.Fecha > HastaFecha) break;
        const bool conCabecera = BuscarCabecera(fa.Localizador);
        const uint16_t salida = ixCabecera_.Rec<EG_RECORD>().Salida;
        // Both ends belong to the period: with days 100 to 130 a departure on 130 is skipped and
        // one on 131 is printed. The departure counts only when the header was found; an invoice
        // without one is always listed.
        if (conCabecera && salida >= DesdeFecha && salida <= HastaFecha) continue;
        PrintFactura(fa, conCabecera, suma);
    }
    if (!Cancelled()) PrintTotal(suma, ResultadoFacturas);
}

// The invoices dated outside the period of the bookings leaving in it (kinds 3 and 4).
void TCheckFactList::Seccion2()
{
    int64_t suma = 0;
    ixDia_.Clear();
    ixDia_.Rec<ED_RECORD>().Fecha = DesdeFecha;
    // Rec2 holds the upper end of the range. TipoDia and Lista get their highest values so that no
    // record of the last day lies beyond it.
    ixDia_.Rec2<ED_RECORD>().Fecha = HastaFecha;
    ixDia_.Rec2<ED_RECORD>().TipoDia = 0xFF;
    ixDia_.Rec2<ED_RECORD>().Lista = 0xFFFF;
    ixDia_.ReadAhead = true;
    for (bool ok = ixDia_.Search(); ok && !Cancelled(); ok = ixDia_.Next()) {
        const ED_RECORD ed = ixDia_.Rec<ED_RECORD>();
        if (ed.Fecha > HastaFecha) break;
        if (ed.TipoDia != 3 && ed.TipoDia != 4) continue;
        // One lookup serves all the booking's invoices: the header stays in ixCabecera_, where
        // PrintFactura reads the dates.
        const bool conCabecera = BuscarCabecera(ed.Localizador);
        ixFactura_.Clear();
        ixFactura_.Rec<FA_RECORD>().Localizador = ed.Localizador;
        for (bool more = ixFactura_.Search(); more && ixFactura_.Rec<FA_RECORD>().Localizador == ed.Localizador;
             more = ixFactura_.Next()) {
            const FA_RECORD fa = ixFactura_.Rec<FA_RECORD>();
            // The reverse of the first section's test: with days 100 to 130, invoices dated 95 or
            // 131 are printed and those of 100 or 130 are not.
            if (fa.Fecha < DesdeFecha || fa.Fecha > HastaFecha) PrintFactura(fa, conCabecera, suma);
        }
    }
    if (!Cancelled()) PrintTotal(suma, ResultadoProduccion);
}

// Besides its answer it leaves the header in ixCabecera_ for the caller. After false that record
// must not be used.
bool TCheckFactList::BuscarCabecera(int32_t localizador)
{
    ixCabecera_.Clear();
    ixCabecera_.Rec<EG_RECORD>().Localizador = localizador;
    return ixCabecera_.Find();
}

// Expects ixCabecera_ to be still on this invoice's booking when conCabecera is true, so
// BuscarCabecera has to be the last call that moved it.
void TCheckFactList::PrintFactura(const FA_RECORD& fa, bool conCabecera, int64_t& suma)
{
    // The five bases are added in 64 bits; bases of 1000, 500, 0, 0 and 0 give 1500, which goes
    // both to the line and to the section's sum.
    int64_t importe = 0;
    for (size_t i = 0; i < 5; ++i) importe += int32_t{fa.Base[i]};  // packed: by value
    TLineDef& line = LineDef();
    line.SetCell(kCelFacturaCheckfactlist, GetNumeroFactura(fa));
    line.SetCell(kCelFechaCheckfactlist, uint16_t{fa.Fecha});
    if (conCabecera) {
        const EG_RECORD& h = ixCabecera_.Rec<EG_RECORD>();
        line.SetCell(kCelEntrada, uint16_t{h.Llegada});
        line.SetCell(kCelSalida, uint16_t{h.Salida});
    }
    SetImporteCell(line, kCelImporteCheckfactlist, importe, kListadoCheckfactlist);
    PrintList().WriteLine(line.BuildLine());
    suma += importe;
}

void TCheckFactList::PrintTotal(int64_t suma, int64_t* resultado)
{
    // A zero sum prints no total and leaves *resultado as it was, so the caller has to set it to 0
    // beforehand. This also holds for lines that cancel out, such as 1500 and -1500.
    if (suma == 0) return;
    TLineDef& line = LineDef();
    SetImporteCell(line, kCelImporteCheckfactlist, suma, kListadoCheckfactlist);
    PrintList().PrintSeparator();
    PrintList().WriteLineNoBreak(line.BuildLine());
    // The pointer is null when nobody wants the figure. Cancellation is looked at again because it
    // may have come while the total was being written.
    if (resultado != nullptr && !Cancelled()) *resultado = suma;
}

// TCargoList and TProdHab: the walk of the extra charges by account, and of the live rack.
#include "frontoffice/listings/engine/cargolist.h"

#include <string>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/cextra.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/extras.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/listings/engine/linedef.h"
#include "frontoffice/redodidtion/calciva.h"

namespace {

// Cell numbers: the catalogue columns of listings 10 and 37 in their offered order.
enum : int32_t {
    kCargoFecha = 1,
    kCargoHabitacion,
    kCargoLocalizador,
    kCargoConcepto,
    kCargoCantidad,
    kCargoPrecio,
    kCargoImporte,
    kCargoFactura,
};
constexpr int32_t kIdFechaCargo = 41;
constexpr char kListadoCargos[] = "Listado de cargos";

// Cell numbers of the room production's own columns.
enum : int32_t {
    kProdHab = 1,
    kProdPersonas,
    kProdCliente,
    kProdAgencia,
    kProdNombreAgencia,
    kProdLlegada,
    kProdSalida,
    kProdRegimen,
    kProdHoy,
    kProdAcumulada,
};

// The charge's amount without the VAT its account's prices include.
int64_t ImporteSinIva(const FX_RECORD& fx, const CE_RECORD& ce)
{
    if (ce.IvaIncluido == 0 || ce.ClaseIva == 0) return fx.FX_IMPORTE;
    return NetoDe(fx.FX_IMPORTE, GetIvaPorcentaje(fx.FX_FECHA, ce.ClaseIva));
}

}  // namespace

TCargoList::TCargoList() = default;
TCargoList::~TCargoList() = default;

void TCargoList::Execute()
{
    OwnCursor ix("FXACFE");
    OwnTable cextra("CEXTRA");
    const bool unDia = FDesde == FHasta;
    if (unDia) DefineLine().RemoveColumn(kIdFechaCargo);
    TLineDef& line = LineDef();
    PrintList().SetHeader(5, line.BuildHeader());
    PrintList().CsvTitle = line.BuildCsvHeader();
    PrintList().SetWidth(line.LineWidth());
    std::string title = "L I S T A D O   D E   C A R G O S   ";
    title += unDia ? ShowDate(FDesde) : "desde " + ShowDate(FDesde) + " hasta " + ShowDate(FHasta);
    PrintList().SetHeader(2, title);

    for (bool ok = FCuenta == 0 ? cextra->First() : cextra->Find(FCuenta); ok && !Cancelled(); ok = cextra->Next()) {
        const CE_RECORD ce = cextra->Rec<CE_RECORD>();
        if (FCuenta != 0 && ce.Numero != FCuenta) break;
        PrintList().SetHeader(3, ce.Descripcion.Text());
        int64_t total = 0, cantidad = 0;
        ix->Clear();
        ix->Rec<FX_RECORD>().FX_CUENTA = ce.Numero;
        ix->Rec<FX_RECORD>().FX_FECHA = FDesde;
        for (bool hay = ix->Search(); hay && !Cancelled(); hay = ix->Next()) {
            const FX_RECORD fx = ix->Rec<FX_RECORD>();
            if (fx.FX_CUENTA != ce.Numero || static_cast<int16_t>(fx.FX_FECHA) > static_cast<int16_t>(FHasta)) break;
            line.SetCell(kCargoFecha, fx.FX_FECHA);
            line.SetCell(kCargoHabitacion, int32_t{fx.FX_HABITACION});
            line.SetCell(kCargoLocalizador, int32_t{fx.FX_LOCALIZADOR});
            line.SetCell(kCargoConcepto, fx.FX_CONCEPTO.Text());
            line.SetCell(kCargoCantidad, int16_t{fx.FX_CANTIDAD});
            SetImporteCell(line, kCargoPrecio, fx.FX_PRECIO, kListadoCargos);
            const int64_t importe = ImporteSinIva(fx, ce);
            SetImporteCell(line, kCargoImporte, importe, kListadoCargos);
            line.SetCell(kCargoFactura, fx.FX_FACTURA != 0 ? GetFacturaExtra(fx) : std::string());
            cantidad += fx.FX_CANTIDAD;
            total += importe;
            PrintList().WriteLine(line.BuildLine());
        }
        if (total == 0 || Cancelled()) continue;
        PrintList().PrintSeparator();
        line.SetCell(kCargoConcepto, "TOTAL " + ce.Descripcion.Text());
        SetImporteCell(line, kCargoCantidad, cantidad, kListadoCargos);
        SetImporteCell(line, kCargoImporte, total, kListadoCargos);
        PrintList().WriteLineNoBreak(line.BuildLine());
    }
}

TProdHab::TProdHab() = default;
TProdHab::~TProdHab() = default;

void TProdHab::Execute()
{
    if (FFecha == 0) FFecha = BusinessDate();
    OwnCursor egre("EGRE");
    OwnTable rack("HABRACK");
    TLineDef& line = LineDef();
    line.AddColumn("Hab", "LZZZ9");
    line.AddColumn("Pers", "IZZ9");
    line.AddColumn("Cliente", "X25");
    line.AddColumn("", "IZZZ9");
    line.AddColumn("Agencia", "X25");
    line.AddColumn("Llegada", "J");
    line.AddColumn("Salida", "J");
    line.AddColumn("Reg", "X3");
    line.AddColumn("Hoy", "M10");
    line.AddColumn("Acumulada", "M10");
    PrintList().SetHeader(5, line.BuildHeader());
    PrintList().CsvTitle = line.BuildCsvHeader();
    PrintList().SetWidth(line.LineWidth());
    PrintList().SetHeader(2, "P R O D U C C I O N   P O R   H A B I T A C I O N   " + ShowDate(FFecha));

    for (bool ok = rack->First(); ok && !Cancelled(); ok = rack->Next()) {
        const HR_RECORD hr = rack->Rec<HR_RECORD>();
        if (hr.HR_LOCALIZADOR == 0) continue;
        EG_RECORD eg{};  // a header that cannot be read leaves its cells empty
        egre->Clear();
        egre->Rec<EG_RECORD>().Localizador = hr.HR_LOCALIZADOR;
        if (egre->Find()) eg = egre->Rec<EG_RECORD>();
        line.SetCell(kProdHab, int32_t{hr.HR_NUMERO});
        line.SetCell(kProdPersonas, int16_t{hr.HR_PERSONAS});
        line.SetCell(kProdCliente, hr.HR_NOMBRE.Text());
        if (eg.Localizador != 0) {
            line.SetCell(kProdAgencia, int16_t{eg.Agencia});
            line.SetCell(kProdLlegada, eg.Llegada);
            line.SetCell(kProdSalida, eg.Salida);
        }
        PrintList().WriteLine(line.BuildLine());
    }
}

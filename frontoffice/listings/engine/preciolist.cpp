// TPreciosList: the agency block, the remarks and the price details of the period.
#include "frontoffice/listings/engine/preciolist.h"

#include <algorithm>
#include <string>
#include <vector>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/texthelpers.h"
#include "frontoffice/helpers/conceptos.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/redodidtion/fbhandling.h"
#include "frontoffice/redodidtion/redodid.h"
#include "libraries/scanner/geography.h"
#include "platform/qx/maskedit.h"

namespace {

// Prints two price listings. TPreciosList writes the agency block, remarks and tax note of one
// period, then looks up the price record of each segment, which PrintDetail lays out with one
// column per season. The agency is read first because it sets precioModo_, which decides how room
// prices are shown. THabPreciosList collects the bookings of a day, loads each one for its room
// prices, applies the discount, sorts by room type and amount and prints one line per price.
enum : int32_t { kColEtiqueta = 1, kColValor = 2, kColLinea = 3 };

// The picture of a concept's price: room types as a count for voucher agencies, the price
// window's percentages and counts, else money.
const char* PictureDe(int concepto, int precioModo)
{
    if (concepto >= 1 && concepto <= 20) return precioModo == 1 || precioModo == 3 ? "LZ9" : "M12";
    const TPriceKind kind = PriceKind(concepto, 'G');
    return kind.EditType == 'L' ? kind.DisplayPicture : "M12";
}

std::string Trim(std::string s)
{
    // An all-blank text must leave here, since substr would throw on npos.
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The search may stop at a higher number when this one does not exist, hence the comparison. On
// false ag is left as the caller passed it.
bool LeerAgencia(int16_t numero, AG_RECORD& ag)
{
    OwnCursor ix("AGNUMERO");
    ix->Clear();
    ix->Rec<AG_RECORD>().Numero = numero;
    if (!ix->Search() || ix->Rec<AG_RECORD>().Numero != numero) return false;
    ag = ix->Rec<AG_RECORD>();
    return true;
}

}  // namespace

void TPreciosList::Execute()
{
    DefineLine().SetListing(kListadoImprimirPrecios);
    PrintList().SetPreview(true);
    PrintList().SetHeader(2, "Precios desde " + ShowDate(Periodo.Desde) + " hasta " + ShowDate(Periodo.Hasta));
    // One definition serves two layouts: a label with its value, or a single text in column 3,
    // which is laid over the others from column 1.
    TLineDef bloque;
    bloque.AddColumn("Label", "X20");
    bloque.AddColumn("Valor", "X40");
    bloque.AddColumn("", "X60");
    bloque.SetColumnOverlay(kColLinea, kColEtiqueta);
    auto linea = [&](const std::string& etiqueta, const std::string& valor) {
        bloque.SetCell(kColEtiqueta, etiqueta);
        bloque.SetCell(kColValor, valor);
        PrintList().WriteLine(bloque.BuildLine());
    };
    auto completa = [&](const std::string& texto) {
        bloque.SetCell(kColLinea, texto);
        PrintList().WriteLine(bloque.BuildLine());
    };

    AG_RECORD ag{};
    if (LeerAgencia(Periodo.Numero, ag)) {
        precioModo_ = GetPrecioModo(ag);
        linea("Agencia", std::to_string(ag.Numero) + " " + ag.Nombre.Text());
        linea("Dirección", ag.Direccion.Text());
        linea("Cod - Ciudad", ag.CodigoPostal.Text() + " " + ag.Poblacion.Text());
        // A province number takes precedence, then the country alone, and the free text is used
        // only when both are zero. Trim removes the blank left over if one of the two names is
        // empty.
        std::string provincia;
        if (ag.ProvinciaNum != 0) provincia = ProvinceName(ag.ProvinciaNum) + " " + CountryName(ag.Pais);
        else if (ag.Pais != 0) provincia = CountryName(ag.Pais);
        else provincia = ag.Provincia.Text();
        linea("Provincia - Pais", Trim(provincia));
        linea("C.I.F.", ag.Cif.Text());
        PrintList().WriteLine("");
    }
    int llenas = 0;
    for (const auto& obs : Periodo.Observaciones) {
        if (obs.Text().empty()) continue;
        completa(obs.Text());
        ++llenas;
    }
    // Two remarks are followed by a blank line, three or more are not.
    if (llenas < 3) PrintList().WriteLine("");
    if (precioModo_ != 0) completa("Agencia de talonario");

    // With a linked agency this copy is replaced by that agency's period, so the tax note and the
    // prices come from there, while the title and remarks remain those of Periodo. If the search
    // finds nothing, the agency's own period stays.
    PrRecord periodo = Periodo;
    if (Periodo.AgenciaVinculada != 0) {
        AG_RECORD vinculada{};
        (void)LeerAgencia(Periodo.AgenciaVinculada, vinculada);
        completa("Agencia vinculada con agencia " + std::to_string(Periodo.AgenciaVinculada) + " " + vinculada.Nombre.Text());
        PrintList().WriteLine("");
        OwnCursor pr("PRAGFE");
        pr->Clear();
        pr->Rec<PrRecord>().Tipo = Periodo.Tipo;
        pr->Rec<PrRecord>().Numero = Periodo.AgenciaVinculada;
        pr->Rec<PrRecord>().Hasta = Periodo.Hasta;
        if (pr->Search()) periodo = pr->Rec<PrRecord>();
    }
    completa(periodo.IvaIncluido ? "Precios con I.V.A. incluidos" : "Precios sin I.V.A.");

    struct Segmento {
        char letra;
        const char* titulo;
    };
    OwnCursor pd("PDAGFE");
    for (const Segmento s :
         {Segmento{'G', "Precios por persona"}, Segmento{'P', "Precios por habitación"}, Segmento{'A', "Precios de servicios"}}) {
        if (Cancelled()) return;
        pd->Clear();
        PdRecord& key = pd->Rec<PdRecord>();
        key.Tipo = periodo.Tipo;
        key.Numero = periodo.Numero;
        key.Hasta = periodo.Hasta;
        key.Segmento = s.letra;
        if (!pd->Search()) continue;
        const PdRecord found = pd->Rec<PdRecord>();
        // The search can return the next record in the index, so all four parts of the key are
        // compared. A segment without prices thus prints no title.
        if (found.Tipo != periodo.Tipo || found.Numero != periodo.Numero || found.Hasta != periodo.Hasta ||
            found.Segmento != s.letra)
            continue;
        PrintList().SetHeader(3, s.titulo);
        // The lines so far had the layout of bloque; the details use LineDef(), so its titles and
        // width are set before the first of them.
        PrintList().SetHeader(5, LineDef().BuildHeader());
        PrintList().SetWidth(LineDef().LineWidth());
        PrintDetail(found);
    }
}

// One line per run of slots of one concept, each price in its season's column.
void TPreciosList::PrintDetail(const PdRecord& pd)
{
    TLineDef& line = LineDef();
    int i = 0;
    // A concept of 0 ends the used entries. The inner loop advances the same index, so entries
    // with concepts 1, 1, 5 give two lines, and a concept that returns after another one gets a
    // new line.
    while (i < kPriceEntries && pd.Precios[i].Concepto != 0) {
        const uint8_t concepto = pd.Precios[i].Concepto;
        line.SetCell(1, GetNombreConcepto(concepto));
        for (; i < kPriceEntries && pd.Precios[i].Concepto == concepto; ++i) {
            const PdEntrada e = pd.Precios[i];
            // Seasons 1 to 4 go to columns 2 to 5, as column 1 holds the concept's name. Other
            // seasons are passed over without ending the run.
            if (e.Temporada < 1 || e.Temporada > 4) continue;
            line.SetCell(e.Temporada + 1, Trim(MaskEdit(int32_t{e.Precio}, PictureDe(concepto, precioModo_))).substr(0, 15));
        }
        PrintList().WriteLine(line.BuildLine());
    }
}

// Takes the discount as a percentage and rounds halves away from zero in whole numbers: 1005 less
// 10 gives 90450, and (90450 + 50) / 100 is 905. For -1005 the sign is taken off first, so the
// result is -905. A negative discount raises the price.
int64_t THabPreciosList::ImporteDescontado(int64_t precio, int16_t descuento)
{
    if (descuento == 0) return precio;
    const int64_t n = precio * (100 - descuento);
    return n >= 0 ? (n + 50) / 100 : -((-n + 50) / 100);
}

void THabPreciosList::Execute()
{
    std::vector<Item> items;
    OwnTable tipos("HATIPO");
    // A type not on file has capacity 0, so a per-person price for it comes out as 0.
    auto capacidad = [&](int32_t tipo) { return tipos->Find(tipo) ? tipos->Rec<HT_RECORD>().Capacidad : int16_t{0}; };
    // The booking numbers are gathered first, and the cursor goes out of scope before any booking
    // is loaded.
    std::vector<int32_t> reservas;
    {
        OwnCursor ix("EDFETI");
        ix->Clear();
        ix->Rec<ED_RECORD>().Fecha = Fecha;
        for (bool ok = ix->Search(); ok && !Cancelled() && ix->Rec<ED_RECORD>().Fecha == Fecha; ok = ix->Next()) {
            const ED_RECORD& ed = ix->Rec<ED_RECORD>();
            if (ed.TipoDia == 1 || ed.TipoDia == 2) reservas.push_back(int32_t{ed.Localizador});
        }
    }
    for (const int32_t localizador : reservas) {
        if (Cancelled()) return;
        TRedodid redodid;
        // A booking that cannot be loaded, or whose records cannot be built, is left out and the
        // listing goes on with the next.
        if (redodid.LoadByLocalizador(localizador) != 0) continue;
        redodid.WaitEdThread();
        if (!redodid.BuildFbRecords(false)) continue;
        const EG_RECORD eg = redodid.GetEgRecord();
        const FB_RECORD fb = redodid.GetFbHandling().GetFbRecord(Fecha);
        for (const ConceptSlot& slot : fb.Conceptos) {
            // Only codes 1 to 20, the room types, are listed. Other codes are skipped without
            // ending the loop, since a room type may follow them.
            if (slot.Codigo < 1 || slot.Codigo > 20) continue;
            Item it;
            it.Tipo = slot.Codigo;
            // Under tariff type G the price is per person and is multiplied by the room's
            // capacity: 3000 for a type holding 2 gives 6000. The slot's quantity plays no part.
            it.Precio = int64_t{slot.Precio} * (eg.TipoTarifa == 'G' ? capacidad(slot.Codigo) : 1);
            it.Localizador = eg.Localizador;
            it.Descuento = eg.Descuento;
            it.Importe = ImporteDescontado(it.Precio, it.Descuento);
            items.push_back(it);
        }
    }
    // The heading below changes whenever the type does, so equal types must be adjacent. The
    // stable sort keeps equal amounts in the order of the day's rows.
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.Tipo != b.Tipo ? a.Tipo < b.Tipo : a.Importe < b.Importe; });
    // Has to come before items.front(), which needs at least one item.
    if (items.empty()) return;
    TLineDef& line = LineDef();
    PrintList().SetHeader(5, line.BuildHeader());
    PrintList().SetWidth(line.LineWidth());
    PrintList().CsvTitle = line.BuildCsvHeader();
    // The title takes its unit from the first type in the sorted list, whatever classes follow.
    const int clase = tipos->Find(items.front().Tipo) ? tipos->Rec<HT_RECORD>().Clase : 0;
    const std::string unidad = GetTipoUnidad(clase);
    PrintList().SetHeader(2, "Precios por tipo de " + LowerCase(unidad) + " " + ShowDate(Fecha));
    // Types here run from 1 to 20, so -1 makes the first item set its heading.
    int32_t tipo = -1;
    for (const Item& it : items) {
        if (Cancelled()) return;
        if (it.Tipo != tipo) {
            tipo = it.Tipo;
            const HT_RECORD ht = tipos->Find(tipo) ? tipos->Rec<HT_RECORD>() : HT_RECORD{};
            PrintList().SetHeader(3, GetTipoUnidad(ht.Clase) + " " + ht.Descripcion.Text());
        }
        line.SetCell(1, it.Localizador);
        SetImporteCell(line, 2, it.Precio, "Precios por habitación");
        line.SetCell(3, it.Descuento);
        SetImporteCell(line, 4, it.Importe, "Precios por habitación");
        PrintList().WriteLine(line.BuildLine());
    }
}

// TFactCIFList: the walk of FACIF by tax id, the holders and the detailed sections.
#include "frontoffice/listings/engine/factciflist.h"

#include <string_view>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/empresa.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/listings/engine/linedef.h"
#include "libraries/scanner/geography.h"
#include "platform/qx/maskedit.h"

namespace {

// Cell numbers of the summary and, below, of the detailed form. They overlap (cell 2 is the name
// in one and the date in the other), so a cell may be set only in its own form, and both must
// follow the AddColumn order in Execute.
enum : int32_t { kCelCifFactciflist = 1, kCelNombreFactciflist, kCelCiudad, kCelProvincia, kCelImporteFactciflist };
enum : int32_t {
    kCelFacturaFactciflist = 1,
    kCelFechaFactciflist,
    kCelBaseFactciflist,
    kCelIvaFactciflist,
    kCelTotalFactciflist
};
constexpr char kListadoFactciflist[] = "Total facturado por NIF";
constexpr char kSinCif[] = "-";  // the tax id some invoices carry for none

// Invoices of other series add nothing to a total and get no detail line, but they can still
// supply the holder of a tax id.
bool DelHotel(char serie) { return serie == 'C' || serie == 'N' || serie == 'T'; }

// The tax id as the listing groups it: "-" is none.
std::string ClaveDe(const FA_RECORD& fa)
{
    std::string cif = fa.Cif.Raw();
    return cif == kSinCif ? std::string() : cif;
}

// Used field by field, so an agency with a fiscal name but no fiscal town shows its ordinary town.
std::string Cual(const std::string& a, const std::string& b) { return a.empty() ? b : a; }

}  // namespace

TFactCIFList::TFactCIFList() = default;
TFactCIFList::~TFactCIFList() { ixFactura_.Done(); }

// Sums the invoices tax id by tax id in one pass over FACIF and hands each finished group to
// PrintGrupo, which applies the threshold and picks the form.
void TFactCIFList::Execute()
{
    TLineDef& line = LineDef();
    if (Detallado) {
        line.AddColumn("Factura", "X8");
        line.AddColumn("Fecha", "J");
        line.AddColumn("Base", "M12");
        line.AddColumn("I.V.A.", "M12");
        line.AddColumn("Total", "M12");
    } else {
        line.AddColumn("N.I.F", "X10");
        line.AddColumn("Nombre", "X35");
        line.AddColumn("Ciudad", "X25");
        line.AddColumn("Prov / Pais", "X20");
        line.AddColumn("Importe", "M10");
    }
    line.CsvMode = ToFile();
    // Needs the columns in place, because it builds the header and the width from them.
    Title();
    DbCatalog().Index("FACIF").Clone(ixFactura_);

    // The invoices without tax id ("" and "-") first, as one group.
    Grupo sinCif;
    const bool hay = Sumar(sinCif, "");
    // The second Sumar stands left of the || so that it runs in any case; with hay first, the "-"
    // invoices would be left out whenever some have an empty tax id.
    if (Sumar(sinCif, kSinCif) || hay) PrintGrupo(sinCif);
    // Then each tax id in its order; the progress bar counts the invoices' tax ids walked.
    StartProgress(DbCatalog().File("FACTURAS").UsedRecs());
    // Sumar has moved this cursor, so the main walk starts again from the first entry.
    ixFactura_.Clear();
    bool ok = ixFactura_.First();
    while (ok && !Cancelled()) {
        const std::string clave = ClaveDe(ixFactura_.Rec<FA_RECORD>());
        // Both spellings of no tax id were handled above; they are stepped over wherever they fall
        // in the index order.
        if (clave.empty()) {
            ok = ixFactura_.Next();
            StepProgress();
            continue;
        }
        Grupo g;
        g.Cif = clave;
        // Runs to the first invoice of the next tax id, which is why the outer loop does not
        // advance by itself. It does not look at a cancel, so a group is never printed half
        // summed.
        for (; ok && ixFactura_.Rec<FA_RECORD>().Cif.Raw() == clave; ok = ixFactura_.Next()) {
            StepProgress();
            const FA_RECORD& fa = ixFactura_.Rec<FA_RECORD>();
            if (fa.Fecha >= DesdeFecha && fa.Fecha <= HastaFecha && DelHotel(fa.Serie)) g.Bruto += fa.Total;
            // The holder is the first non-zero payer among all invoices of the tax id, even those
            // outside the period. With payers 0, 0 and 40 the holder is number 40, and the booking
            // remembered from the first invoice goes unused.
            if (g.Pagador == 0) {
                g.Pagador = fa.Pagador;
                g.Tipo = fa.TipoPagador;
                if (g.Pagador == 0 && g.Localizador == 0) g.Localizador = fa.Localizador;
            }
        }
        PrintGrupo(g);
    }
}

void TFactCIFList::Title()
{
    std::string title = "Total facturado por NIF,";
    // The threshold is named only when it is set; with 0 the total must still be above 0 for a
    // group to be listed.
    if (Limite != 0) title += " superior a " + MaskEdit(Limite, "M12") + " EURO";
    title += " desde " + ShowDate(DesdeFecha) + " hasta " + ShowDate(HastaFecha);
    PrintList().SetHeader(2, title);
    PrintList().SetHeader(5, LineDef().BuildHeader());
    PrintList().SetWidth(LineDef().LineWidth());
}

// Every invoice stored under the tax id `clave` (the walk moves past all of them).
bool TFactCIFList::Sumar(Grupo& g, const std::string& clave)
{
    // The rest of the key stays cleared, so the search starts at the first invoice of the tax id
    // whatever its date; the period is tested invoice by invoice.
    ixFactura_.Clear();
    (void)ixFactura_.Rec<FA_RECORD>().Cif.SetRaw(clave);
    bool alguna = false;
    for (bool ok = ixFactura_.Search(); ok && !Cancelled(); ok = ixFactura_.Next()) {
        const FA_RECORD& fa = ixFactura_.Rec<FA_RECORD>();
        if (fa.Cif.Raw() != clave) break;
        // Set before the date and series tests: the result tells that the key exists, not that
        // anything was added.
        alguna = true;
        if (fa.Fecha >= DesdeFecha && fa.Fecha <= HastaFecha && DelHotel(fa.Serie)) g.Bruto += fa.Total;
    }
    return alguna;
}

void TFactCIFList::PrintGrupo(Grupo& g)
{
    // The comparison is strict, so a total equal to the threshold is left out. The group without
    // tax id appears in the detailed form alone, as it has no single holder to name.
    if (g.Bruto <= Limite || (g.Cif.empty() && !Detallado)) return;
    TLineDef& line = LineDef();
    if (!Detallado) {
        line.SetCell(kCelCifFactciflist, g.Cif);
        SetImporteCell(line, kCelImporteFactciflist, g.Bruto, kListadoFactciflist);
        // Fills the name, town and province cells, so it has to run before the line is built.
        Titular(g);
        PrintList().WriteLine(line.BuildLine());
        return;
    }
    if (g.Cif.empty()) PrintList().SetHeader(3, "Facturas sin NIF");
    else Titular(g);
    Detalle(g);
}

// The holder's cells (summary) or section title (detailed); a holder that cannot be read leaves
// them empty.
void TFactCIFList::Titular(const Grupo& g)
{
    std::string nombre, ciudad, provincia, seccion;
    // No invoice of the group has a payer: the holder is the guest of the remembered booking, with
    // the country in the province cell and no town.
    if (g.Pagador == 0 && g.Localizador != 0) {
        OwnCursor ix("EGRE");
        ix->Clear();
        ix->Rec<EG_RECORD>().Localizador = g.Localizador;
        if (ix->Find()) {
            const EG_RECORD& eg = ix->Rec<EG_RECORD>();
            nombre = eg.Nombre.Text();
            provincia = CountryName(eg.Nacionalidad);
            seccion = eg.Documento.Text() + " " + nombre;
        }
    } else if (g.Pagador != 0 && g.Tipo == 'A') {
        OwnCursor ix("AGNUMERO");
        ix->Clear();
        // Agency numbers are 16 bits wide in their record while the payer field is shared by all
        // kinds of holder, hence the cast.
        ix->Rec<AG_RECORD>().Numero = static_cast<int16_t>(g.Pagador);
        if (ix->Find()) {
            const AG_RECORD& ag = ix->Rec<AG_RECORD>();
            nombre = Cual(ag.NombreFiscal.Text(), ag.Nombre.Text());
            ciudad = Cual(ag.PoblacionFiscal.Text(), ag.Poblacion.Text());
            provincia = Cual(ag.ProvinciaFiscal.Text(), ag.Provincia.Text());
            seccion = ag.Cif.Text() + " " + ag.Nombre.Text() + " " + ag.Telefono.Text();
        }
    } else if (g.Pagador != 0 && g.Tipo == 'C') {
        OwnCursor ix("CLNUMERO");
        ix->Clear();
        ix->Rec<CL_RECORD>().Numero = g.Pagador;
        if (ix->Find()) {
            const CL_RECORD& cl = ix->Rec<CL_RECORD>();
            nombre = GetNombreCliente(cl);
            ciudad = cl.Poblacion.Text();
            provincia = cl.Provincia.Text();
            seccion = cl.Documento.Text() + " " + cl.Apellido1.Text() + " " + cl.Telefono.Text();
        }
    } else if (g.Pagador != 0 && g.Tipo == 'E') {
        OwnCursor ix("EMNUMERO");
        ix->Clear();
        ix->Rec<EM_RECORD>().Numero = g.Pagador;
        if (ix->Find()) {
            const EM_RECORD& em = ix->Rec<EM_RECORD>();
            nombre = em.Nombre.Text();
            ciudad = em.Poblacion.Text();
            provincia = em.Provincia.Text();
            seccion = em.Cif.Text() + " " + nombre + " " + em.Telefono.Text();
        }
    }
    // The detailed form gets a section title and must stop here: these cell numbers belong to the
    // date, base and VAT columns there.
    if (Detallado) {
        PrintList().SetHeader(3, seccion);
        return;
    }
    LineDef().SetCell(kCelNombreFactciflist, nombre);
    LineDef().SetCell(kCelCiudad, ciudad);
    LineDef().SetCell(kCelProvincia, provincia);
}

void TFactCIFList::Detalle(const Grupo& g)
{
    int64_t base = 0, iva = 0;
    DetalleDe(g.Cif, base, iva);
    // The group without tax id is stored under two keys, so a second walk adds to the same base
    // and VAT sums.
    if (g.Cif.empty()) DetalleDe(kSinCif, base, iva);
    TLineDef& line = LineDef();
    PrintList().PrintSeparator();
    SetImporteCell(line, kCelBaseFactciflist, base, kListadoFactciflist);
    SetImporteCell(line, kCelIvaFactciflist, iva, kListadoFactciflist);
    // The total comes from the group, not from the lines; both select the same series and period,
    // so it matches the invoices printed above.
    SetImporteCell(line, kCelTotalFactciflist, g.Bruto, kListadoFactciflist);
    PrintList().WriteLineNoBreak(line.BuildLine());
}

// One line per invoice of the hotel's series stored under the tax id `clave` in the period.
void TFactCIFList::DetalleDe(const std::string& clave, int64_t& base, int64_t& iva)
{
    // Needs a cursor of its own: ixFactura_ already stands on the next tax id, and moving it would
    // make Execute lose its place.
    OwnCursor ix("FACIF");
    ix->Clear();
    (void)ix->Rec<FA_RECORD>().Cif.SetRaw(clave);
    // Starting at the first date of the period passes over the older invoices of the tax id
    // without reading them.
    ix->Rec<FA_RECORD>().Fecha = DesdeFecha;
    TLineDef& line = LineDef();
    for (bool ok = ix->Search(); ok && !Cancelled(); ok = ix->Next()) {
        const FA_RECORD& fa = ix->Rec<FA_RECORD>();
        if (fa.Cif.Raw() != clave) break;
        if (!DelHotel(fa.Serie) || fa.Fecha > HastaFecha) continue;
        int64_t b = 0, v = 0;
        // Base and VAT are spread over several slots of the record, and the line shows their sums;
        // the total cell shows the invoice's stored total.
        for (size_t i = 0; i < 5; ++i) b += int32_t{fa.Base[i]};  // packed: by value
        for (size_t i = 0; i < 4; ++i) v += int32_t{fa.Cuota[i]};
        line.SetCell(kCelFacturaFactciflist, GetNumeroFactura(fa));
        line.SetCell(kCelFechaFactciflist, fa.Fecha);
        SetImporteCell(line, kCelBaseFactciflist, b, kListadoFactciflist);
        SetImporteCell(line, kCelIvaFactciflist, v, kListadoFactciflist);
        SetImporteCell(line, kCelTotalFactciflist, fa.Total, kListadoFactciflist);
        PrintList().WriteLine(line.BuildLine());
        base += b;
        iva += v;
    }
}

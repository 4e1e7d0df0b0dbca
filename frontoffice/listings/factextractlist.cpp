// TFactExtractList: the walk of FAFECHA over the range, the concept and VAT columns of listing 35
// and the cf.csv/lf.csv files of listing 85.
#include "frontoffice/listings/factextractlist.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/agnombre.h"
#include "frontoffice/client/records/ccont.h"
#include "frontoffice/client/records/cextra.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/contaux.h"
#include "frontoffice/client/records/empresa.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/extras.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/client/records/tiva.h"
#include "frontoffice/foundation/ficheroexportacion.h"
#include "frontoffice/foundation/texthelpers.h"
#include "frontoffice/helpers/conceptos.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/listings/engine/linedef.h"
#include "frontoffice/listings/extractlines.h"
#include "frontoffice/redodidtion/fbhandling.h"
#include "frontoffice/redodidtion/redodid.h"
#include "libraries/settings/codepage.h"
#include "platform/qx/maskedit.h"

namespace {

// Walks the invoices of a date range in date order and hands each one of the chosen kind to one of
// two helpers that Execute creates: Listado for a printed line or Ficheros for the two extract
// files. Listado needs Columnas before Linea, because Linea places amounts by the column numbers
// that Columnas recorded. Ficheros needs Abrir first; Factura then gathers text in two buffers,
// Volcar writes them out in blocks, and Publicar closes and publishes both files. A failure
// anywhere in Ficheros sets its error flag, which stops the walk and keeps both files from being
// published.
constexpr char kQueFactextractlist[] = "Exportar facturas";
constexpr char kNoSePuedeCrear[] = "No se puede crear el archivo ";
constexpr size_t kBloque = 1 << 16;  // bytes gathered before a write

// The folder's file; empty when the folder is.
std::string RutaExtracto(const std::string& carpeta, const char* nombre)
{
    // An empty path tells Abrir that no folder is set; it then reports the bare file name.
    return carpeta.empty() ? std::string() : FolderFile(carpeta, nombre);
}

}  // namespace

bool FacturaDeExtracto(const FA_RECORD& fa, int32_t tipo)
{
    switch (tipo) {
    case 0:
    case 5: return true;
    case 1: return fa.Serie == 'C';
    case 2: return fa.Serie == 'T';
    // This kind looks at the flag and not at the series, so a prepayment invoice of series C
    // passes under kind 1 as well as kind 3.
    case 3: return fa.EsPrepago == 1;
    case 4: return fa.Serie == 'N';
    default: return false;
    }
}

// Listing 35: the columns and one line per invoice.
struct TFactExtractList::Listado {
    explicit Listado(TFactExtractList& l) : list(l), egre("EGRE"), emnumero("EMNUMERO"), ccont("CCONT") {}

    TFactExtractList& list;
    OwnCursor egre;
    OwnCursor emnumero;
    OwnTable ccont;
    // Filled once by Columnas, so that Linea needs no table read per invoice for an agency's name.
    std::map<int32_t, std::string> agencias;  // AGNOMBRE's names by agency
    // Counts the CCONT records that got a column. They start at column 7, after the six fixed
    // ones: with 10 of them "Base 0%" is column 17.
    int32_t columnasConcepto = 0;
    int32_t colBase0 = 0;
    struct Par {
        int32_t clase, columna;
    };
    // The VAT amount of a class sits in the column right after its base, so only the base's column
    // is kept. With "Base 0%" at 17 and two rates, the bases are at 18 and 20 and the totals start
    // at 22.
    std::vector<Par> pares;  // VAT class and the column of its base
    int32_t colTotales = 0;  // "Total Base"; the six after it follow

    // Gives back the number of the column just added, counted from 1 as SetCell expects.
    int32_t Add(const std::string& title, const char* picture)
    {
        list.LineDef().AddColumn(title, picture);
        return list.LineDef().ColumnCount();
    }
    void Columnas();
    void Linea(const FA_RECORD& fa);
};

void TFactExtractList::Listado::Columnas()
{
    Add("Fecha", "J");
    Add("Factura", "X8");
    Add("", "IZZZ9");
    Add("Agencia / Empresa", "X30");
    Add("Nombre", "X30");
    Add("C.I.F.", "X10");
    // The columns follow the table's own order, because Linea finds a concept's column by its
    // record position.
    for (bool ok = ccont->First(); ok; ok = ccont->Next()) {
        Add(ccont->Rec<CC_RECORD>().Descripcion.Text(), "M10");
        ++columnasConcepto;
    }
    colBase0 = Add("Base 0%", "M10");
    OwnTable tiva("TIVA");
    for (bool ok = tiva->First(); ok; ok = tiva->Next()) {
        const TV_RECORD tv = tiva->Rec<TV_RECORD>();
        // The first row whose last day is not before Hasta supplies the percentages for all the
        // headings; the walk of the table ends with it.
        if (tv.UltimoDia < list.Hasta) continue;
        for (int16_t c = 1; c <= 4; ++c) {
            const double p = tv.Porcentaje[c - 1];
            // A class at 0 percent gets no columns and no entry in pares, so Linea never looks for
            // one.
            if (p == 0) continue;
            const std::string pct = MaskEdit(p, "DZ9%");
            // The "I.V.A." column must be added straight after this one, since Linea writes the
            // VAT amount at columna + 1.
            pares.push_back({c, Add("Base " + pct, "M10")});
            Add("I.V.A. " + pct, "M10");
        }
        break;
    }
    colTotales = Add("Total Base", "M10");
    // Linea reaches these by their offset from colTotales, 1 to 6, so their order here must match
    // the offsets there.
    for (const char* t : {"Total I.V.A.", "Total Factura", "Comisión", "I.V.A. comisión", "Total comisión", "Neto Factura"})
        Add(t, "M10");
    OwnTable nombres("AGNOMBRE");
    for (bool ok = nombres->First(); ok; ok = nombres->Next()) {
        const AN_RECORD an = nombres->Rec<AN_RECORD>();
        // emplace keeps the first name when an agency has several.
        agencias.emplace(int32_t{an.Agencia}, an.Nombre.Text());
    }
    // Width and CSV header are taken from the complete line, so this comes after the last Add.
    list.PrintList().SetWidth(list.LineDef().LineWidth());
    list.PrintList().CsvTitle = list.LineDef().BuildCsvHeader();
}

void TFactExtractList::Listado::Linea(const FA_RECORD& fa)
{
    TLineDef& line = list.LineDef();
    line.SetCell(1, fa.Fecha);
    line.SetCell(2, GetNumeroFactura(fa));
    // For an agency payer the number shown comes from Agencia, for a company from Pagador. Other
    // payer types set neither column 3 nor column 4.
    if (fa.TipoPagador == 'A') {
        line.SetCell(3, fa.Agencia);
        const auto it = agencias.find(fa.Agencia);
        line.SetCell(4, it == agencias.end() ? std::string() : it->second);
    } else if (fa.TipoPagador == 'E') {
        line.SetCell(3, fa.Pagador);
        emnumero->Clear();
        emnumero->Rec<EM_RECORD>().Numero = fa.Pagador;
        line.SetCell(4, emnumero->Find() ? emnumero->Rec<EM_RECORD>().Nombre.Text() : std::string());
    }
    egre->Clear();
    egre->Rec<EG_RECORD>().Localizador = fa.Localizador;
    line.SetCell(5, egre->Find() ? egre->Rec<EG_RECORD>().Nombre.Text() : std::string());
    line.SetCell(6, fa.Cif.Text());
    for (const FaTipo& t : fa.Tipos) {
        // The slots are filled from the front; the first one with type 0 ends the list.
        if (t.Tipo == 0) break;
        const int pos = ccont->FindRecNo(t.Tipo);
        // Position 3 lands in column 9. The upper limit keeps a concept added to CCONT after
        // Columnas ran from being written over the VAT columns.
        if (pos > 0 && pos <= columnasConcepto) line.SetCell(6 + pos, int32_t{t.Neto});
    }
    if (fa.Base[0] != 0) line.SetCell(colBase0, int32_t{fa.Base[0]});
    for (const Par& p : pares) {
        if (fa.Base[p.clase] == 0) continue;
        line.SetCell(p.columna, int32_t{fa.Base[p.clase]});
        // Base has a place for class 0 and Cuota has none, so class 2 reads Base[2] but Cuota[1].
        line.SetCell(p.columna + 1, int32_t{fa.Cuota[p.clase - 1]});
    }
    // Summed in 64 bits because several 32-bit amounts can exceed 32 bits together. The totals
    // take in every class, with or without a column of its own.
    int64_t bases = 0, cuotas = 0;
    for (size_t k = 0; k < 5; ++k) bases += fa.Base[k];
    for (size_t k = 0; k < 4; ++k) cuotas += fa.Cuota[k];
    SetImporteCell(line, colTotales, bases, kQueFactextractlist);
    SetImporteCell(line, colTotales + 1, cuotas, kQueFactextractlist);
    SetImporteCell(line, colTotales + 2, bases + cuotas, kQueFactextractlist);
    // Without a commission base the last four columns, the net one included, are not set. With
    // bases 10000, VAT 1000 and a commission of 1000 + 210, the commission total is 1210 and the
    // net 9790.
    if (fa.BaseComision != 0) {
        const int64_t comision = int64_t{fa.BaseComision} + fa.IvaComision;
        line.SetCell(colTotales + 3, int32_t{fa.BaseComision});
        line.SetCell(colTotales + 4, int32_t{fa.IvaComision});
        SetImporteCell(line, colTotales + 5, comision, kQueFactextractlist);
        SetImporteCell(line, colTotales + 6, bases + cuotas - comision, kQueFactextractlist);
    }
    list.PrintList().WriteLine(line.BuildLine());
}

// Listing 85: cf.csv and lf.csv under temporary names, published together at the end.
struct TFactExtractList::Ficheros {
    Ficheros()
        : agnumero("AGNUMERO"), emnumero("EMNUMERO"), clnumero("CLNUMERO"), fxrefe("FXREFE"), hatipo("HATIPO"), cextra("CEXTRA")
    {
        OwnTable gendat("GENDAT");
        // If record 1 is missing, gd keeps its initial values and the extract still goes on; a
        // missing CONTAUX record instead leaves carpeta empty, which makes Abrir fail.
        if (gendat->Find(1)) gd = gendat->Rec<GD_RECORD>();
        prepagos = OptFacturasDePrepagos();
        OwnTable contaux("CONTAUX");
        if (contaux->Find(1)) carpeta = contaux->Rec<CX_RECORD>().Carpeta.Text();
    }

    OwnCursor agnumero, emnumero, clnumero, fxrefe;
    OwnTable hatipo, cextra;
    GD_RECORD gd{};
    bool prepagos = false;
    std::string carpeta;
    TFicheroExportacion cf, lf;
    // Lines not yet written to cf and lf. They may hold part of an invoice whose later reads
    // failed, which does no harm because error stops the publishing.
    std::string bufCf, bufLf;
    bool error = false;  // told; nothing is kept

    // Used for failed writes, closes and publishing alike. Only the first failure is shown; the
    // ones that follow from it would tell the user nothing new.
    void Fallo(const TFicheroExportacion& f)
    {
        if (!error) DbReport(DbReportKind::Message, kNoSePuedeCrear + f.Ruta());
        error = true;
    }
    // A read that failed (not "no such record"): the extract is not made. True when rc is one.
    bool Lectura(int rc, const std::string& que)
    {
        // A record that does not exist is a normal answer here, and the caller carries on with
        // empty data. Any other code sets error, so the caller must return at once on true.
        if (rc == 0 || IsNoRecord(rc)) return false;
        if (!error)
            DbReport(DbReportKind::Message,
                     "No se ha podido leer " + que + " (error " + std::to_string(rc) + "); no se ha hecho el extracto");
        error = true;
        return true;
    }
    bool Abrir();
    void Volcar(TFicheroExportacion& f, std::string& buf, size_t minimo);
    void Factura(const FA_RECORD& fa);
    void Titular(const FA_RECORD& fa, const EG_RECORD& eg, TExtractCabecera& c);
    void Detalle(TExtractLinea l, const std::string& serie, const FA_RECORD& fa, int32_t& orden);
    void Publicar();
    // The rounded VAT percent of a class on a day; the day's four are kept while the walk stays on it.
    int32_t Porcentaje(uint16_t fecha, int16_t clase)
    {
        // Class 0 or one out of range counts as no VAT; the test also keeps the index inside iva.
        if (clase < 1 || clase > 4) return 0;
        // Invoices come in date order, so the four lookups are made once per invoice day and not
        // once per line. The starting -1 can equal no 16-bit day, so the first call fills the
        // array.
        if (fecha != fechaIva) {
            for (int16_t k = 1; k <= 4; ++k) iva[static_cast<size_t>(k)] = PorcentajeEntero(GetIvaPorcentaje(fecha, k));
            fechaIva = fecha;
        }
        return iva[static_cast<size_t>(clase)];
    }
    int32_t fechaIva = -1;  // none yet
    // Indexed by class. Place 0 is never written and stays 0, the percentage TramosExtracto takes
    // for class 0.
    std::array<int32_t, 5> iva{};
    // What the run looks up again and again, kept for the run.
    const std::string comisionFactura = Utf8ToCp850("Comisión factura ");
    std::map<int16_t, bool> propias;
    std::map<uint8_t, std::pair<std::string, std::string>> descripciones;
    // Both answers are kept, "no" as well as "yes", so IsAgenciaPropia is asked once per agency.
    bool Propia(int16_t agencia)
    {
        const auto it = propias.find(agencia);
        return it != propias.end() ? it->second : propias.emplace(agencia, IsAgenciaPropia(agencia)).first->second;
    }
    // A billing concept's two descriptions: a room type's alternative text (else its name) and its
    // unit kind and name; another concept's name twice.
    const std::pair<std::string, std::string>& Descripciones(uint8_t codigo)
    {
        const auto it = descripciones.find(codigo);
        // The reference stays good while other codes are added, because a std::map does not move
        // its elements.
        if (it != descripciones.end()) return it->second;
        std::pair<std::string, std::string> d;
        if (codigo <= 20) {
            const HT_RECORD ht = hatipo->Find(codigo) ? hatipo->Rec<HT_RECORD>() : HT_RECORD{};
            // Raw() texts go in as they are stored, while the texts of the helper functions are
            // converted to code page 850 first; mixing the two would spoil accented letters.
            d.first = !ht.DescCorta.Raw().empty() ? ht.DescCorta.Raw() : ht.Descripcion.Raw();
            d.second = Utf8ToCp850(GetTipoUnidad(ht.Clase)) + " " + ht.Descripcion.Raw();
        } else {
            d.first = d.second = Utf8ToCp850(GetNombreConcepto(codigo));
        }
        return descripciones.emplace(codigo, std::move(d)).first->second;
    }
};

bool TFactExtractList::Ficheros::Abrir()
{
    // Both files are created before any invoice is read, so a missing folder or a refused file is
    // reported before the long walk starts.
    for (auto [f, nombre] : {std::pair{&cf, "cf.csv"}, std::pair{&lf, "lf.csv"}}) {
        const std::string ruta = RutaExtracto(carpeta, nombre);
        if (ruta.empty() || f->Crear(ruta) != 0) {
            DbReport(DbReportKind::Message, kNoSePuedeCrear + (ruta.empty() ? std::string(nombre) : ruta));
            error = true;
            return false;
        }
    }
    return true;
}

// minimo is the size below which the text stays in the buffer: kBloque during the walk, 0 for the
// remainder at the end.
void TFactExtractList::Ficheros::Volcar(TFicheroExportacion& f, std::string& buf, size_t minimo)
{
    // The separate test for an empty buffer is needed because a minimo of 0 would let it through.
    if (error || buf.size() < minimo || buf.empty()) return;
    // Fewer bytes written than asked for count as a failure, since a cut line would spoil the
    // file.
    if (f.Escribir(buf.data(), buf.size()) != static_cast<int64_t>(buf.size())) Fallo(f);
    buf.clear();
}

// Fills the holder's fields of c. It returns nothing: a failed read shows in error, which Factura
// tests right after the call.
void TFactExtractList::Ficheros::Titular(const FA_RECORD& fa, const EG_RECORD& eg, TExtractCabecera& c)
{
    // Chosen field by field, so an agency with a fiscal name but no fiscal address gets the fiscal
    // name and its general address.
    const auto fiscal = [](const std::string& f, const std::string& general) { return f.empty() ? general : f; };
    switch (fa.TipoPagador) {
    case 'A': {
        agnumero->Clear();
        agnumero->Rec<AG_RECORD>().Numero = static_cast<int16_t>(fa.Pagador);
        const AG_RECORD ag = agnumero->Find() ? agnumero->Rec<AG_RECORD>() : AG_RECORD{};
        // Tested after Find because a false answer alone does not tell a missing agency from a
        // failed read. A missing one is accepted and the fields come from an empty record.
        if (Lectura(agnumero->Result, "la agencia " + std::to_string(fa.Pagador))) return;
        c.Cuenta = "A" + MaskEdit(ag.Numero, "I9999999");
        c.Nombre = fiscal(ag.NombreFiscal.Raw(), ag.Nombre.Raw());
        c.Direccion = fiscal(ag.DireccionFiscal.Raw(), ag.Direccion.Raw());
        c.CodigoPostal = fiscal(ag.CodigoPostalFiscal.Raw(), ag.CodigoPostal.Raw());
        c.Poblacion = fiscal(ag.PoblacionFiscal.Raw(), ag.Poblacion.Raw());
        c.Cif = ag.Cif.Raw();
        break;
    }
    case 'E': {
        emnumero->Clear();
        emnumero->Rec<EM_RECORD>().Numero = fa.Pagador;
        const EM_RECORD em = emnumero->Find() ? emnumero->Rec<EM_RECORD>() : EM_RECORD{};
        if (Lectura(emnumero->Result, "la empresa " + std::to_string(fa.Pagador))) return;
        c.Cuenta = "E" + MaskEdit(em.Numero, "L9999999");
        c.Nombre = em.Nombre.Raw();
        c.Direccion = em.Direccion.Raw();
        c.CodigoPostal = em.CodigoPostal.Raw();
        c.Poblacion = em.Poblacion.Raw();
        c.Cif = em.Cif.Raw();
        break;
    }
    case 'C':
        // Pagador 0 means no client record stands behind the invoice; the redodid's own name and
        // document are used, and address, postal code and town stay empty.
        if (fa.Pagador != 0) {
            clnumero->Clear();
            clnumero->Rec<CL_RECORD>().Numero = fa.Pagador;
            const CL_RECORD cl = clnumero->Find() ? clnumero->Rec<CL_RECORD>() : CL_RECORD{};
            if (Lectura(clnumero->Result, "el cliente " + std::to_string(fa.Pagador))) return;
            c.Cuenta = "C" + MaskEdit(cl.Numero, "L9999999");
            c.Nombre = Utf8ToCp850(GetNombreCliente(cl));
            c.Direccion = cl.Direccion.Raw();
            c.CodigoPostal = cl.CodigoPostal.Raw();
            c.Poblacion = cl.Poblacion.Raw();
            c.Cif = cl.Documento.Raw();
        } else {
            const std::string documento = eg.Documento.Raw();
            // The account is "D" and the document, or without a document the first 12 bytes of the
            // name, which are 12 characters in code page 850.
            c.Cuenta = !documento.empty() ? "D" + documento : eg.Nombre.Raw().substr(0, 12);
            c.Nombre = eg.Nombre.Raw();
            c.Cif = documento;
        }
        break;
    default: break;
    }
}

// Takes the line by value because it completes the missing net or gross in its own copy. orden
// goes up before it is written, so an invoice's first line is number 1.
void TFactExtractList::Ficheros::Detalle(TExtractLinea l, const std::string& serie, const FA_RECORD& fa, int32_t& orden)
{
    if (error) return;
    CompletarLineaExtracto(l);
    LineaDetalleExtracto(l, serie, fa.Numero, ++orden, bufLf);
}

// Writes one invoice in a fixed order: header, stay concepts, commission header and line,
// prepayment, extras. The detail lines share one running number through all of these, so moving a
// section renumbers the lines.
void TFactExtractList::Ficheros::Factura(const FA_RECORD& fa)
{
    TRedodid r;
    // None found: an empty header, no days.
    if (Lectura(r.LoadByLocalizador(fa.Localizador), "el redodid " + std::to_string(fa.Localizador))) return;
    const EG_RECORD eg = r.GetEgRecord();
    // Says whether the stay's concepts are listed: for a credit invoice, or when invoice and
    // redodid both belong to own agencies and the room on the departure day is the invoiced one.
    bool estancia = IsFacturaCredito(fa);
    if (!estancia && Propia(fa.Agencia)) {
        // The day records must be complete before GetEdRecord is asked for the departure day.
        r.WaitEdThread();
        // The test of Localizador comes first, so that no day is looked up for a redodid that was
        // not found.
        estancia = eg.Localizador != 0 && r.GetEdRecord(eg.Salida).Habitacion == fa.Habitacion && Propia(eg.Agencia);
    }
    if (estancia) {
        // Only done when the concepts will be listed; the loop below relies on this object and on
        // its read having been checked.
        r.CreateFbHandling();
        if (Lectura(r.GetFbHandling().ReadResult(), "la facturación del redodid " + std::to_string(fa.Localizador))) return;
    }

    const std::string serie(1, fa.Serie);
    TExtractCabecera c;
    c.Serie = serie;
    c.Numero = fa.Numero;
    c.Fecha = fa.Fecha;
    c.NumeroTexto = Utf8ToCp850(GetNumeroFactura(fa));
    Titular(fa, eg, c);
    if (error) return;
    (void)Porcentaje(fa.Fecha, 1);
    // iva must hold the percentages of this invoice's day here, which the call just above makes
    // sure of even if no line has asked for them yet.
    c.Tramos = TramosExtracto(fa, iva);
    c.Total = TotalExtracto(fa);
    c.Campo58 = fa.Serie == 'T' ? "03" : "0";
    LineaCabeceraExtracto(c, bufCf);

    const int32_t ivaFactura = Porcentaje(fa.Fecha, gd.ClaseIvaFactura);
    int32_t orden = 0;
    if (estancia && fa.EsPrepago != 1 && eg.Llegada != 0) {
        TFbHandling& fb = r.GetFbHandling();
        std::vector<TExtractConcepto> conceptos;
        // The departure day is included. d is wider than the 16-bit day so that the loop also ends
        // when Salida is 65535.
        for (int32_t d = eg.Llegada; d <= eg.Salida; ++d) {
            const uint16_t dia = static_cast<uint16_t>(d);
            const FB_RECORD rec = fb.GetFbRecord(dia);
            const uint8_t flag = fb.GetDiaFlag(dia);
            for (const ConceptSlot& s : rec.Conceptos)
                if (s.Cantidad != 0 && ConceptoDeExtracto(s.Codigo)) conceptos.push_back({s.Codigo, s.Cantidad, s.Precio, flag});
        }
        // Equal concepts of different days become one line: three days with 1 unit at 5000 and the
        // same flag give quantity 3 at 5000.
        for (const TExtractConcepto& k : AgruparConceptosExtracto(std::move(conceptos))) {
            TExtractLinea l;
            const auto& [desc1, desc2] = Descripciones(k.Codigo);
            l.Desc1 = desc1;
            l.Desc2 = desc2;
            l.Cantidad = k.Cantidad;
            // Flag 1 sets only the gross, flag 0 only the net, and any other value both; Detalle
            // has the missing one worked out. At 10 percent a gross of 11000 gives 11000 × 100 /
            // 110 = 10000 net.
            if (k.IvaIncluido != 1) l.Neto = k.Precio;
            if (k.IvaIncluido != 0) l.Bruto = k.Precio;
            l.Descuento = eg.Descuento;
            l.Iva = ivaFactura;
            Detalle(l, serie, fa, orden);
        }
    }

    if (fa.BaseComision != 0) {
        // Starts as a copy of the invoice's header, so number, date and holder are the same in
        // both lines; what differs is replaced below.
        TExtractCabecera k = c;
        k.Tipo = 'C';
        k.Serie = serie + "C";
        k.Tramos = {};
        k.Tramos[0] = {Porcentaje(fa.Fecha, gd.ClaseIvaComision), fa.BaseComision, fa.IvaComision};
        k.Total = int64_t{fa.BaseComision} + fa.IvaComision;
        k.Campo58.clear();
        // The prepayment is deducted here only when prepayments are not invoiced; otherwise it
        // gets a detail line of its own further down, and giving it in both places would count it
        // twice.
        k.Prepago = !prepagos ? fa.Prepago : 0;
        LineaCabeceraExtracto(k, bufCf);
        TExtractLinea l;
        l.Tipo = 'C';
        l.Desc1 = "COMISION";
        l.Desc2 = comisionFactura + c.NumeroTexto;
        l.Cantidad = 1;
        // Net and gross are both the stored amounts, so nothing is recalculated and the line
        // agrees with its header to the cent.
        l.Neto = fa.BaseComision;
        l.Iva = k.Tramos[0].Porcentaje;
        l.Bruto = k.Total;
        Detalle(l, k.Serie, fa, orden);
    }

    if (prepagos && (fa.EsPrepago == 1 || fa.Prepago != 0)) {
        TExtractLinea l;
        l.Desc1 = l.Desc2 = "Prepago";
        l.Iva = ivaFactura;
        // The prepayment invoice carries the redodid's prepayment as +1, and an invoice that
        // deducts one carries its own amount as -1. Just the gross is set; the net is worked out
        // from ivaFactura.
        l.Cantidad = fa.EsPrepago == 1 ? 1 : -1;
        l.Bruto = fa.EsPrepago == 1 ? eg.Prepago : fa.Prepago;
        Detalle(l, serie, fa, orden);
    }

    std::vector<TExtractExtra> extras;
    fxrefe->Clear();
    fxrefe->Rec<FX_RECORD>().FX_LOCALIZADOR = fa.Localizador;
    bool ok = fa.Localizador != 0 && fxrefe->Search();
    for (; ok; ok = fxrefe->Next()) {
        const FX_RECORD& fx = fxrefe->Rec<FX_RECORD>();
        // The walk leaves the redodid's charges here with ok still true, which tells this end from
        // one where no further record was read.
        if (fx.FX_LOCALIZADOR != fa.Localizador) break;
        // The charges of one redodid may be spread over several invoices, so number and series
        // must both match.
        if (fx.FX_FACTURA == fa.Numero && fx.FX_SERIE == fa.Serie)
            extras.push_back({fx.FX_CUENTA, fx.FX_CONCEPTO.Raw(), fx.FX_CANTIDAD, fx.FX_PRECIO});
    }
    // ok is false when the index ran out or a read failed, and Lectura tells the two apart. With
    // Localizador 0 no search was made, so Result is not consulted.
    if (fa.Localizador != 0 && !ok && Lectura(fxrefe->Result, "los extras del redodid " + std::to_string(fa.Localizador))) return;
    const auto nombre = [this](int32_t cuenta) {
        return cextra->Find(cuenta) ? cextra->Rec<CE_RECORD>().Descripcion.Raw() : std::string();
    };
    for (const TExtractExtra& x : AgruparExtrasExtracto(std::move(extras), nombre)) {
        const CE_RECORD ce = cextra->Find(x.Concepto) ? cextra->Rec<CE_RECORD>() : CE_RECORD{};
        TExtractLinea l;
        l.Desc1 = ce.Descripcion.Raw();
        l.Desc2 = x.Descripcion;
        l.Cantidad = x.Cantidad;
        if (ce.IvaIncluido != 1) l.Neto = x.Precio;
        if (ce.IvaIncluido != 0) l.Bruto = x.Precio;
        // An extra takes the VAT class of its own account, not the invoice's class used for the
        // stay and the prepayment.
        l.Iva = Porcentaje(fa.Fecha, ce.ClaseIva);
        Detalle(l, serie, fa, orden);
    }
    // Tested once per invoice, so a buffer can grow past kBloque by the lines of the last one.
    Volcar(cf, bufCf, kBloque);
    Volcar(lf, bufLf, kBloque);
}

void TFactExtractList::Ficheros::Publicar()
{
    Volcar(cf, bufCf, 0);
    Volcar(lf, bufLf, 0);
    if (error) return;  // both discarded with the files
    // Both files are closed before either is published, so an error that shows up at closing
    // leaves the earlier files untouched.
    for (TFicheroExportacion* f : {&cf, &lf}) {
        if (f->Cerrar() != 0) {
            Fallo(*f);
            return;
        }
    }
    for (TFicheroExportacion* f : {&cf, &lf}) {
        if (f->Publicar() != 0) {
            Fallo(*f);
            // Both are undone, whichever one failed, so that a new cf.csv never stands beside an
            // old lf.csv.
            cf.Deshacer();
            lf.Deshacer();
            return;
        }
    }
    // Comes last because Deshacer may be needed until both files are in place.
    cf.Confirmar();
    lf.Confirmar();
}

TFactExtractList::TFactExtractList() = default;
TFactExtractList::~TFactExtractList() = default;

void TFactExtractList::Execute()
{
    if (Tipo < 0) Tipo = 0;
    // A listing number already set by the caller is kept.
    if (ListingNumber() == 0) SetListing(Extracto ? kListadoExportarRavada : kListadoExportarFacturas);
    if (Extracto) SetOwnOutput();  // cf.csv and lf.csv
    std::unique_ptr<Listado> listado;
    std::unique_ptr<Ficheros> ficheros;
    if (Extracto) {
        ficheros = std::make_unique<Ficheros>();
        if (!ficheros->Abrir()) return Cancel();  // told
    } else {
        listado = std::make_unique<Listado>(*this);
        listado->Columnas();
        // Needs the line width that Columnas has just set.
        if (!FitPrinter()) return;
    }
    OwnCursor ix("FAFECHA");
    ix->Clear();
    // Places the cursor at the first day of the range. The loop tests the upper end alone and
    // relies on the index's date order for the lower one.
    ix->Rec<FA_RECORD>().Fecha = Desde;
    bool ok = ix->Search();
    for (; ok && !Cancelled(); ok = ix->Next()) {
        const FA_RECORD fa = ix->Rec<FA_RECORD>();
        if (fa.Fecha > Hasta) break;
        if (!FacturaDeExtracto(fa, Tipo)) continue;
        if (ficheros) {
            ficheros->Factura(fa);
            if (ficheros->error) return Cancel();  // told; the earlier files stay
        } else {
            listado->Linea(fa);
        }
    }
    if (!ok) {  // a failed read, not a cancel (which leaves ok set)
        if (ficheros && ficheros->Lectura(ix->Result, "las facturas")) return Cancel();
        if (!ficheros && !IsNoRecord(ix->Result) && Failed(ix->Result, "No se han podido leer las facturas")) return;
    }
    // A cancelled walk never reaches Publicar, so a partial extract does not replace the earlier
    // files.
    if (ficheros && !Cancelled()) {
        ficheros->Publicar();
        if (ficheros->error) Cancel();
    }
}

// The master-data lists: titles, filters and the lines of each partner.
#include "frontoffice/listings/engine/maestroslist.h"

#include <cstring>
#include <string>
#include <string_view>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/empresa.h"
#include "frontoffice/client/records/multipr.h"
#include "frontoffice/client/records/proceden.h"
#include "frontoffice/client/records/prove.h"
#include "frontoffice/client/records/tipocl.h"
#include "frontoffice/helpers/calendars.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/listings/engine/agnomcif.h"
#include "libraries/settings/codepage.h"

namespace {

// Prints the lists of agencies, clients, companies and suppliers. Each Execute turns its order
// letter into an index, leaves without output if there is none, sets the headings and then walks
// the records, writing a line for those that pass its filters. Agencies grouped by tax id come
// from TAgNomCIF instead of a cursor, and owners with apartments use a second layout in which the
// client's own line becomes a heading. The cells are set by fixed numbers, so these must stay in
// step with the columns of each listing's LineDef, which are not added here.
constexpr int32_t kIdCif = 17;
// These two are the ids RemoveColumn takes, not the cell numbers used in Print, where the tax id
// is cell 1 and the fax cell 9.
constexpr int32_t kIdFax = 18;

const char* OrdenTexto(char orden)
{
    switch (orden) {
    case 'U': return "por número";
    case 'O': return "por nombre";
    // Stands for 'D': the callers have already returned on a letter without an index.
    default: return "por N.I.F.";
    }
}

std::string EstadoTitulo(int32_t estado)
{
    static const char* const kTextos[] = {"normal", "de prepago", "moroso", "inactivo"};
    // States count from 1 because 0 means all: 2 gives "de prepago". A number outside 1 to 4 gives
    // an empty text.
    return estado >= 1 && estado <= 4 ? kTextos[estado - 1] : "";
}

// Brings its own leading space and is empty without a list, so callers can append it to a title as
// it is.
std::string MailingTitulo(int32_t lista) { return lista != 0 ? " de lista de correo " + GetNombreMailing(lista) : std::string(); }

// The fiscal field when asked for and not empty, else the ordinary one.
template <typename F, typename G> std::string Fiscal(bool fiscal, const F& campoFiscal, const G& campo)
{
    // Each field falls back by itself: an agency with a fiscal name but no fiscal address shows
    // the fiscal name over the ordinary address.
    return fiscal && !campoFiscal.Text().empty() ? campoFiscal.Text() : campo.Text();
}

// Column titles on header line 5, the print width and the file's title line.
void Columnas(TListThread& l, const TLineDef& line)
{
    // Reads the layout as it stands, so columns must be added or removed before this is called.
    l.PrintList().SetHeader(5, line.BuildHeader());
    l.PrintList().SetWidth(line.LineWidth());
    l.PrintList().CsvTitle = line.BuildCsvHeader();
}

std::string TablaTexto(const char* tabla, int32_t codigo, auto campo)
{
    // Code 0 means none and skips opening the table. An unknown code gives an empty text too,
    // because campo may read the record only after Find has succeeded.
    if (codigo == 0) return {};
    OwnTable t(tabla);
    return t->Find(codigo) ? campo(*t) : std::string();
}

// A record's text in UTF-8, converted straight from its bytes.
template <std::size_t N> std::string Texto(const ZStr<N>& z)
{
    // The length is bounded by N, so a text that fills its field without a closing zero is not
    // read past the end.
    return Cp850ToUtf8(std::string_view(z.Chars, strnlen(z.Chars, N)));
}

// The cell's value is made only when its column is shown.
template <typename F> void CeldaVisible(TLineDef& line, int32_t column, F&& value)
{
    // Taking a function instead of a value spares hidden columns the text conversion and, for
    // some, a table lookup per client.
    if (line.Shown(column)) line.SetCell(column, value());
}

}  // namespace

// --- TAgList ---

void TAgList::Execute()
{
    // A negative state counts as 0, all states.
    if (Estado < 0) Estado = 0;
    const char* indice = IndiceDeOrden(Orden, "AGNUMERO", "AGNOMBRE", "AGCIF");
    if (indice == nullptr) return;
    // Grouping applies to the order by name only; with another letter AgrupadoCIF has no effect.
    const bool agrupado = Orden == 'O' && AgrupadoCIF;
    // A chosen state replaces the wording for internal agencies in the title, while TipoAgencia
    // goes on filtering in Pasa.
    std::string title =
        Estado == 0 ? (TipoAgencia == 1 ? "Agencias internas" : "Agencias") : "Agencias en estado " + EstadoTitulo(Estado);
    title += MailingTitulo(Mailing);
    title += agrupado ? " por nombre, agrupadas por C.I.F." : Orden == 'D' ? " por C.I.F." : std::string(" ") + OrdenTexto(Orden);
    PrintList().SetHeader(2, title);
    // Only one of the two columns is printed: the tax id when the list is ordered or grouped by
    // it, otherwise the fax. It has to happen before Columnas, which takes the titles and the
    // width from the columns left.
    DefineLine().RemoveColumn(Orden == 'D' || agrupado ? kIdFax : kIdCif);
    Columnas(*this, LineDef());
    if (agrupado) {
        TAgNomCIF agencias;
        StartProgress(agencias.Count());
        for (agencias.First(); agencias.Valid() && !Cancelled(); agencias.Next()) {
            // An entry numbered 0 is not printed but still counts as a step, since Count was taken
            // over all entries.
            if (agencias.AgRecord.Numero != 0 && Pasa(agencias.AgRecord)) Print(agencias.AgRecord);
            StepProgress();
        }
        return;
    }
    OwnCursor ix(indice);
    // The total is the whole file, so a run bounded by DesdeAgencia or HastaAgencia ends with
    // fewer steps than announced.
    StartProgress(DbCatalog().File("AGENCIA").UsedRecs());
    ix->Clear();
    bool ok;
    // A starting number makes sense only while walking by number; in the other orders the numbers
    // are mixed and the walk begins at the first record.
    if (Orden == 'U' && DesdeAgencia != 0) {
        ix->Rec<AG_RECORD>().Numero = DesdeAgencia;
        ok = ix->Search();
    } else {
        ok = ix->First();
    }
    for (; ok && !Cancelled(); ok = ix->Next()) {
        const AG_RECORD ag = ix->Rec<AG_RECORD>();
        // Numbers ascend in this order, so the first one above the limit ends the walk. By name or
        // tax id the limit is ignored, as later records could still be within it.
        if (Orden == 'U' && HastaAgencia != 0 && ag.Numero > HastaAgencia) break;
        if (Pasa(ag)) Print(ag);
        StepProgress();
    }
}

// State, mailing list and the internal mark (the kind applies to every walk).
bool TAgList::Pasa(const AG_RECORD& ag) const
{
    // The filter is the account state plus one: Estado 3, "moroso" in the title, selects the
    // records with EstadoCuenta 2.
    if (Estado != 0 && ag.EstadoCuenta != Estado - 1) return false;
    // List 3 asks for bit 2 of the mask, value 4; list 0 lets every agency through.
    if (!EnListaCorreo(ag.Mailing, Mailing)) return false;
    return TipoAgencia != 1 || ag.Propia != 0;
}

void TAgList::Print(const AG_RECORD& ag)
{
    // Only the name and the address fields have a fiscal counterpart; the others print the same
    // either way.
    const bool f = DatosFiscales != 0;
    TLineDef& line = LineDef();
    line.SetCell(1, ag.Cif.Text());
    line.SetCell(2, int16_t{ag.Numero});
    line.SetCell(3, Fiscal(f, ag.NombreFiscal, ag.Nombre));
    line.SetCell(4, Fiscal(f, ag.DireccionFiscal, ag.Direccion));
    line.SetCell(5, Fiscal(f, ag.CodigoPostalFiscal, ag.CodigoPostal));
    line.SetCell(6, Fiscal(f, ag.PoblacionFiscal, ag.Poblacion));
    line.SetCell(7, Fiscal(f, ag.ProvinciaFiscal, ag.Provincia));
    line.SetCell(8, ag.Telefono.Text());
    line.SetCell(9, ag.Fax.Text());
    line.SetCell(10, ag.Cuenta.Text());
    line.SetCell(11, ag.EMail.Text());
    line.SetCell(12, ag.Web.Text());
    PrintList().WriteLine(line.BuildLine());
}

// --- TClList ---

TClList::TClList() = default;
TClList::~TClList() = default;

void TClList::Execute()
{
    // Negative filters count as 0, which selects everything.
    if (Estado < 0) Estado = 0;
    if (TipoCliente < 0) TipoCliente = 0;
    if (Procedencia < 0) Procedencia = 0;
    const char* indice = IndiceDeOrden(Orden, "CLNUMERO", "CLNOMBRE", "CLDNI");
    if (indice == nullptr) return;
    std::string title =
        Estado == 0 ? (SoloPropietarios ? "Propietarios" : "Clientes") : "Clientes en estado " + EstadoTitulo(Estado);
    title += MailingTitulo(Mailing) + " " + OrdenTexto(Orden);
    PrintList().SetHeader(2, title);
    // Runs for the apartments layout as well: the header line and the width are replaced below,
    // but the CSV title stays that of the client columns.
    Columnas(*this, LineDef());
    // Both flags are needed. From here on a non-null propiedades_ is what tells Print to write
    // apartments instead of client lines.
    if (SoloPropietarios && Propiedades) {
        propiedades_ = std::make_unique<TLineDef>();
        propiedades_->AddColumn("Apartamento", "LZZZ9");
        propiedades_->AddColumn("Periodo", "LZ9");
        propiedades_->AddColumn("", "X25");
        PrintList().SetHeader(5, propiedades_->BuildHeader());
        PrintList().SetWidth(propiedades_->LineWidth());
    }
    OwnCursor ix(indice);
    StartProgress(DbCatalog().File("CLIENTE").UsedRecs());
    ix->Clear();
    for (bool ok = ix->First(); ok && !Cancelled(); ok = ix->Next()) {
        const CL_RECORD cl = ix->Rec<CL_RECORD>();
        if (Pasa(cl)) Print(cl);
        StepProgress();
    }
    // Reached after a cancelled walk too, so the second layout does not outlive the run and a
    // later one starts with plain client lines.
    propiedades_.reset();
}

bool TClList::Pasa(const CL_RECORD& cl) const
{
    if (Estado != 0 && cl.EstadoCuenta != Estado - 1) return false;
    if (!EnListaCorreo(cl.Mailing, Mailing)) return false;
    // Type and origin are compared as they are, without the offset of one that Estado has, because
    // 0 already means no filter.
    if (TipoCliente != 0 && cl.TipoCliente != TipoCliente) return false;
    if (Procedencia != 0 && cl.Procedencia != Procedencia) return false;
    return !SoloPropietarios || cl.Propietario != 0;
}

void TClList::Print(const CL_RECORD& cl)
{
    TLineDef& line = LineDef();
    // Numbers are set without asking whether the column is shown, as they need no conversion.
    line.SetCell(1, int32_t{cl.Numero});
    CeldaVisible(line, 2, [&] { return Texto(cl.Apellido1); });
    CeldaVisible(line, 3, [&] { return Texto(cl.Apellido2); });
    CeldaVisible(line, 4, [&] { return Texto(cl.Nombre); });
    CeldaVisible(line, 5, [&] { return GetNombreCliente(cl); });
    CeldaVisible(line, 6, [&] { return Texto(cl.Direccion); });
    CeldaVisible(line, 7, [&] { return Texto(cl.CodigoPostal); });
    CeldaVisible(line, 8, [&] { return Texto(cl.Poblacion); });
    CeldaVisible(line, 9, [&] { return Texto(cl.Provincia); });
    CeldaVisible(line, 10, [&] { return Texto(cl.Documento); });
    CeldaVisible(line, 11, [&] { return Texto(cl.Telefono); });
    line.SetCell(12, int16_t{cl.Descuento});
    CeldaVisible(line, 13, [&] { return Texto(cl.Observaciones); });
    CeldaVisible(line, 14, [&] { return GetEstadoText(cl.EstadoCuenta); });
    // TablaTexto opens its table anew on each call, so here the check for a hidden column saves
    // the most.
    CeldaVisible(line, 15, [&] {
        return TablaTexto("PROCEDEN", cl.Procedencia, [](TSyncTable& t) { return t.Rec<PC_RECORD>().Descripcion.Text(); });
    });
    CeldaVisible(line, 16, [&] {
        return TablaTexto("TIPOCL", cl.TipoCliente, [](TSyncTable& t) { return t.Rec<TP_RECORD>().Descripcion.Text(); });
    });
    CeldaVisible(line, 17, [&] { return Texto(cl.EMail); });
    if (!propiedades_) {
        line.BuildLine(linea_);
        PrintList().WriteLine(linea_);
        return;
    }
    PrintList().SetHeader(3, line.BuildLine());
    PrintPropiedades(cl.Numero);
}

// The owner's apartments (MPCLHD), one line each, under the owner's section title.
void TClList::PrintPropiedades(int32_t propietario)
{
    // A cursor of its own, so the walk over the clients in Execute keeps its place.
    OwnCursor ix("MPCLHD");
    ix->Clear();
    ix->Rec<MP_RECORD>().Propietario = propietario;
    for (bool ok = ix->Search(); ok && !Cancelled(); ok = ix->Next()) {
        const MP_RECORD mp = ix->Rec<MP_RECORD>();
        // The index keeps an owner's apartments together, so the first record of another owner
        // ends the list; it also covers a Search that lands on someone else when this owner has
        // none.
        if (mp.Propietario != propietario) break;
        propiedades_->SetCell(1, int32_t{mp.Apartamento});
        propiedades_->SetCell(2, int32_t{mp.Periodo});
        // The third column, without a title, spells out the period whose number stands in the
        // second.
        propiedades_->SetCell(3, GetTextoPeriodo(mp.Periodo));
        PrintList().WriteLine(propiedades_->BuildLine());
    }
}

// --- TEmList ---

void TEmList::Execute()
{
    const char* indice = IndiceDeOrden(Orden, "EMNUMERO", "EMNOMBRE", "EMCIF");
    if (indice == nullptr) return;
    PrintList().SetHeader(2, "Empresas" + MailingTitulo(Mailing) + " " + OrdenTexto(Orden));
    Columnas(*this, LineDef());
    OwnCursor ix(indice);
    StartProgress(DbCatalog().File("EMPRESA").UsedRecs());
    ix->Clear();
    TLineDef& line = LineDef();
    for (bool ok = ix->First(); ok && !Cancelled(); ok = ix->Next()) {
        const EM_RECORD em = ix->Rec<EM_RECORD>();
        // Counted before the filter, so records outside the mailing list still move the progress
        // towards the file's total.
        StepProgress();
        if (!EnListaCorreo(em.Mailing, Mailing)) continue;
        line.SetCell(1, int32_t{em.Numero});
        line.SetCell(2, em.Nombre.Text());
        line.SetCell(3, em.Direccion.Text());
        line.SetCell(4, em.CodigoPostal.Text());
        line.SetCell(5, em.Poblacion.Text());
        line.SetCell(6, em.Provincia.Text());
        line.SetCell(7, em.Cif.Text());
        line.SetCell(8, em.Telefono.Text());
        line.SetCell(9, em.Fax.Text());
        line.SetCell(10, em.EMail.Text());
        PrintList().WriteLine(line.BuildLine());
    }
}

// --- TPvList ---

void TPvList::Execute()
{
    const char* indice = IndiceDeOrden(Orden, "PVNUMERO", "PVNOMBRE", "PVCIF");
    if (indice == nullptr) return;
    PrintList().SetHeader(2, std::string("Listado de proveedores ") + OrdenTexto(Orden));
    PrintList().SetHeader(5, LineDef().BuildHeader());
    OwnCursor ix(indice);
    StartProgress(DbCatalog().File("PROVE").UsedRecs());
    ix->Clear();
    TLineDef& line = LineDef();
    // There is no filter here: each supplier read is printed, so the step can wait until after the
    // line.
    for (bool ok = ix->First(); ok && !Cancelled(); ok = ix->Next()) {
        const PV_RECORD pv = ix->Rec<PV_RECORD>();
        line.SetCell(1, int32_t{pv.Numero});
        line.SetCell(2, pv.Nombre.Text());
        line.SetCell(3, pv.Direccion.Text());
        line.SetCell(4, pv.CodigoPostal.Text());
        line.SetCell(5, pv.Poblacion.Text());
        line.SetCell(6, pv.Provincia.Text());
        line.SetCell(7, pv.Cif.Text());
        line.SetCell(8, pv.Telefono.Text());
        line.SetCell(9, pv.Fax.Text());
        line.SetCell(10, pv.EMail.Text());
        PrintList().WriteLine(line.BuildLine());
        StepProgress();
    }
}

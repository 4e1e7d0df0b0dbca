// The bookings by agency, client or company: the parties' walk, the bookings of each by arrival,
// the inclusion test and the lines.
#include "frontoffice/listings/engine/partyredodidlist.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/empresa.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/listings/engine/linedef.h"
#include "frontoffice/listings/engine/redodidwalk.h"
#include "libraries/settings/codepage.h"
#include "platform/qx/maskedit.h"

namespace {

// Lists the bookings arriving in a period under their agency, client or company. Execute opens the
// party file by the index that suits the order and turns each party into a Seccion; WalkParty
// scans that party's bookings by arrival, BuildLine fills a Linea and applies the options, and
// PrintLine writes it. Columns must run first, because it fixes the cell order and fills tipos_,
// which PrintLine follows cell by cell. The subclass supplies the kind of party and, through
// Elegida, the chosen number.
struct PartyFiles {
    const char* Fichero;
    const char* PorNumero;
    const char* PorNombre;
    const char* PorCif;
    const char* Redodids;  // party, then arrival
    const char* Titulo;    // the title's word
};

// The rows stand in the order of the Parte enumerators, whose value is the index; a change in one
// needs the same change in the other.
const PartyFiles& FilesOf(int parte)
{
    static const PartyFiles kFiles[] = {
        {"AGENCIA", "AGNUMERO", "AGNOMBRE", "AGCIF", "EGAGFE", "POR AGENCIA DESDE "},
        {"CLIENTE", "CLNUMERO", "CLNOMBRE", "CLDNI", "EGCLFE", "POR CLIENTE DESDE "},
        {"EMPRESA", "EMNUMERO", "EMNOMBRE", "EMCIF", "EGEMFE", "POR EMPRESA DESDE "},
    };
    return kFiles[parte];
}

// The last index of Linea::Habitaciones; raising it needs a larger array there.
constexpr int kMaxTipo = 20;

}  // namespace

struct TPartyRedodidList::Seccion {
    int32_t Numero = 0;
    std::string Titulo;
};

TPartyRedodidList::TPartyRedodidList(Parte parte) : parte_(parte) {}
TPartyRedodidList::~TPartyRedodidList() = default;

void TPartyRedodidList::Execute()
{
    if (Orden < 0) Orden = 0;
    Columns();
    if (!FitPrinter()) return;
    const PartyFiles& files = FilesOf(static_cast<int>(parte_));
    const int32_t elegida = Elegida();
    // A chosen party is looked up by number whatever Orden says, because Orden then sorts its
    // bookings. For all parties 1 walks by name, 2 by tax id and other values by number.
    OwnCursor partes(elegida != 0 || (Orden != 1 && Orden != 2) ? files.PorNumero : Orden == 1 ? files.PorNombre : files.PorCif);
    partes->Clear();
    bool ok = false;
    if (elegida != 0) {
        StartProgress(1);
        switch (parte_) {
        case Parte::Agencia: partes->Rec<AG_RECORD>().Numero = static_cast<int16_t>(elegida); break;
        case Parte::Cliente: partes->Rec<CL_RECORD>().Numero = elegida; break;
        case Parte::Empresa: partes->Rec<EM_RECORD>().Numero = elegida; break;
        }
        // An unknown number leaves ok false and the listing without lines.
        ok = partes->Find();
    } else {
        StartProgress(DbCatalog().File(files.Fichero).UsedRecs());
        ok = partes->First();
    }
    // With a chosen party the step expression gives false without calling Next, so the body runs
    // once at most.
    for (; ok && !Cancelled(); ok = elegida == 0 && partes->Next()) {
        Seccion s;
        switch (parte_) {
        case Parte::Agencia: {
            const AG_RECORD ag = partes->Rec<AG_RECORD>();
            s.Numero = ag.Numero;
            s.Titulo = "AGENCIA " + MaskEdit(s.Numero, "IZZZ9") + " " + ag.Nombre.Text() + " " + ag.Poblacion.Text() + " " +
                       ag.Telefono.Text();
            break;
        }
        case Parte::Cliente: {
            const CL_RECORD cl = partes->Rec<CL_RECORD>();
            s.Numero = cl.Numero;
            s.Titulo = "CLIENTE " + MaskEdit(s.Numero, "IZZZ9") + " " + GetNombreCliente(cl) + " " + cl.Poblacion.Text() + " " +
                       cl.Telefono.Text();
            break;
        }
        case Parte::Empresa: {
            const EM_RECORD em = partes->Rec<EM_RECORD>();
            s.Numero = em.Numero;
            s.Titulo = "EMPRESA " + MaskEdit(s.Numero, "IZZZ9") + " " + em.Nombre.Text() + " " + em.Poblacion.Text() + " " +
                       em.Telefono.Text();
            break;
        }
        }
        WalkParty(s);
        StepProgress();
    }
}

// The columns, the title and the column titles; the room-type columns one per HATIPO record.
void TPartyRedodidList::Columns()
{
    TLineDef& line = LineDef();
    // This extra first column moves the others one place to the right, which is why PrintLine
    // counts its cells instead of using fixed numbers.
    if (parte_ == Parte::Agencia) line.AddColumn("Ag ", "LZZZ9");
    line.AddColumn("Localizador", "LZZZZZZZZZ9");
    line.AddColumn("Entrada", "JDD-MM-AA");
    line.AddColumn("Salida", "JDD-MM-AA");
    line.AddColumn("Nombre", "X35");
    line.AddColumn("Pers.", "IZZZ9");
    line.AddColumn("Hab", "IZZ9");
    tipos_.clear();
    if (Prepagos) {
        line.AddColumn("Fecha prepago", "JDD-MM-AA");
        line.AddColumn("Importe prepago", "M10");
    } else {
        OwnTable hatipo("HATIPO");
        for (bool ok = hatipo->First(); ok; ok = hatipo->Next()) {
            const int32_t tipo = hatipo->Rec<HT_RECORD>().Numero;
            // Stored in the same pass that adds the column, so the nth code in tipos_ belongs to
            // the nth room-type column.
            tipos_.push_back(tipo);
            line.AddColumn(GetConceptoCorto(tipo), "LZZZ9");
        }
    }
    PrintList().SetHeader(5, line.BuildHeader());
    PrintList().SetWidth(line.LineWidth());
    PrintList().CsvTitle = line.BuildCsvHeader();
    PrintList().SetHeader(2, std::string("REDODIDS ") + (SoloAnuladas ? "ANULADAS " : "") + (Prepagos ? "CON PREPAGO " : "") +
                                 FilesOf(static_cast<int>(parte_)).Titulo + ShowDate(DesdeFecha) + " HASTA " +
                                 ShowDate(HastaFecha));
}

// The party's bookings arriving in the period, in arrival order or, for one party by name, sorted
// by name and arrival.
void TPartyRedodidList::WalkParty(const Seccion& seccion)
{
    PrintList().SetHeader(3, seccion.Titulo);
    // For all parties Orden has already chosen the order of the parties, and the bookings of each
    // stay by arrival.
    const bool ordenar = Elegida() != 0 && Orden == 1;
    std::vector<Linea> lineas;
    OwnCursor dias("EDREFE");
    OwnCursor ix(FilesOf(static_cast<int>(parte_)).Redodids);
    ix->Clear();
    // A reference to the cursor's own record: the party and the arrival written here are the key
    // that Search starts from.
    EG_RECORD& clave = ix->Rec<EG_RECORD>();
    switch (parte_) {
    case Parte::Agencia: clave.Agencia = static_cast<int16_t>(seccion.Numero); break;
    case Parte::Cliente: clave.Cliente = seccion.Numero; break;
    case Parte::Empresa: clave.Empresa = seccion.Numero; break;
    }
    clave.Llegada = DesdeFecha;
    for (bool ok = ix->Search(); ok && !Cancelled(); ok = ix->Next()) {
        const EG_RECORD eg = ix->Rec<EG_RECORD>();
        const int32_t parte = parte_ == Parte::Agencia ? eg.Agencia : parte_ == Parte::Cliente ? eg.Cliente : eg.Empresa;
        // The index runs by party and then arrival, so the first booking of another party or after
        // HastaFecha ends the scan; nothing further on can match.
        if (parte != seccion.Numero || eg.Llegada > HastaFecha) break;
        // Equal arrival and departure mark a passing booking. The type is no part of the index
        // order, so a mismatch skips one booking and the scan goes on.
        if (TipoRedodid == 1 && eg.Llegada == eg.Salida) continue;
        if (TipoRedodid == 2 && eg.Llegada != eg.Salida) continue;
        Linea linea;
        if (!BuildLine(eg, *dias, linea)) continue;
        // By arrival, lines go out as they are read; by name, they have to be gathered first.
        if (ordenar) lineas.push_back(std::move(linea));
        else PrintLine(linea);
    }
    if (!ordenar) return;
    // Bookings with the same name and arrival keep the order of the index. The names compare as
    // code page 850 bytes, so accented letters come after the plain ones.
    std::stable_sort(lineas.begin(), lineas.end(), [](const Linea& a, const Linea& b) {
        return a.Nombre != b.Nombre ? a.Nombre < b.Nombre : a.Llegada < b.Llegada;
    });
    for (const Linea& linea : lineas) {
        if (Cancelled()) return;
        PrintLine(linea);
    }
}

// The arrival day gives the persons and rooms (the figures kept at cancellation with "Sólo
// anuladas"); a missing day counts 0.
bool TPartyRedodidList::BuildLine(const EG_RECORD& eg, TDbIndex& dias, Linea& linea) const
{
    linea.Agencia = eg.Agencia;
    linea.Localizador = eg.Localizador;
    linea.Llegada = eg.Llegada;
    linea.Salida = eg.Salida;
    linea.Nombre = eg.Nombre.Raw();
    const ED_RECORD dia = DiaDeLlegada(dias, eg);
    linea.Personas = SoloAnuladas ? dia.PersonasReservadas : dia.Personas;
    for (const ConceptSlot& slot : dia.Conceptos) {
        // The test keeps the index inside Habitaciones. Codes outside 1..20 count neither in their
        // own place nor in the total of rooms.
        if (slot.Codigo < 1 || slot.Codigo > kMaxTipo) continue;
        const int32_t q = SoloAnuladas ? slot.CantidadReservada : slot.Cantidad;
        // Place 0 adds up all types: 2 rooms of type 3 and 1 of type 5 give 3 in place 0, 2 in
        // place 3 and 1 in place 5.
        linea.Habitaciones[0] += q;
        linea.Habitaciones[slot.Codigo] += q;
    }
    if (Prepagos) {
        linea.FechaPrepago = eg.FechaPrepago;
        linea.Prepago = eg.Prepago;
    }
    // With no option on, a booking needs persons on its arrival day. With options on, meeting one
    // of them is enough: with Prepagos and DescuentoPaquete together, a booking with an offer and
    // no requested prepayment is listed. SoloAnuladas takes 0 persons on the arrival day as the
    // sign of a cancellation.
    const bool opciones = SoloAnuladas || Prepagos || DescuentoPaquete || ServiciosIncluidos;
    return (dia.Personas != 0 && !opciones) || (dia.Personas == 0 && SoloAnuladas) || (Prepagos && eg.PrepagoPedido) ||
           (DescuentoPaquete && eg.Oferta != 0) || (ServiciosIncluidos && eg.ServiciosIncluidos);
}

void TPartyRedodidList::PrintLine(const Linea& linea)
{
    TLineDef& line = LineDef();
    // The order of the cells must repeat that of Columns, including the agency column and the
    // choice between prepayment and room types.
    int32_t cell = 1;
    if (parte_ == Parte::Agencia) line.SetCell(cell++, linea.Agencia);
    line.SetCell(cell++, linea.Localizador);
    line.SetCell(cell++, linea.Llegada);
    line.SetCell(cell++, linea.Salida);
    // Converted only here, since the sort needs the stored bytes.
    line.SetCell(cell++, Cp850ToUtf8(linea.Nombre));
    line.SetCell(cell++, linea.Personas);
    line.SetCell(cell++, linea.Habitaciones[0]);
    if (Prepagos) {
        line.SetCell(cell++, linea.FechaPrepago);
        line.SetCell(cell, linea.Prepago);
    } else {
        // HATIPO may hold codes beyond the array; their columns still exist and need a cell, which
        // shows 0.
        for (const int32_t tipo : tipos_) line.SetCell(cell++, tipo >= 1 && tipo <= kMaxTipo ? linea.Habitaciones[tipo] : 0);
    }
    PrintList().WriteLine(line.BuildLine());
}

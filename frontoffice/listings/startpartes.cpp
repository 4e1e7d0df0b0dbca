// The start entries of the bookings by party: listings 17 (agency), 60 (client), 75 (company) and 42
// (intermediary); of the internet requests: 82 and 83; and of the calls: 33.
#include <cstdint>
#include <memory>

#include "frontoffice/listings/engine/csredodidlist.h"
#include "frontoffice/listings/engine/inetlist.h"
#include "frontoffice/listings/engine/llamadalist.h"
#include "frontoffice/listings/engine/partyredodidlist.h"
#include "frontoffice/listings/liststart.h"

namespace {

// Row numbers of the box. There are separate order rows: 13 for all parties, 52 for one party, 30
// for the intermediary and 24 for the calls.
enum : int32_t {
    kParDesdeStartpartes = 2,
    kParHastaStartpartes = 3,
    kParAgenciaStartpartes = 4,
    kParOrdenTodas = 13,
    kParOrdenUna = 52,
    kParOrdenIntermediario = 30,
    kParIntermediario = 68,
    kParSoloCorrectas = 85,
    kParSoloAnuladas = 34,
    kParPrepagos = 36,
    kParDescuentoPaquete = 57,
    kParCliente = 61,
    kParEmpresa = 77,
    kParServiciosIncluidos = 84,
    kParTipoRedodids = 101,
    kParDetallado = 15,
    kParOrdenLlamadas = 24,
    kParTipoExtension = 25,
    kParOrigen = 93,
    kParExtension = 94,
};

// The values the three share; the order comes from the "Orden" of all parties or of one.
void SetPartyValues(TPartyRedodidList& l, const TListStartValues& v, int32_t parte)
{
    l.DesdeFecha = static_cast<uint16_t>(v.Value(kParDesdeStartpartes));
    l.HastaFecha = static_cast<uint16_t>(v.Value(kParHastaStartpartes));
    // Zero means that no single party was chosen. Agency 0 takes the order from row 13, agency 25
    // takes it from row 52. The same number can mean different orders in the two lists, so the
    // listing has to look at its party too.
    l.Orden = v.Value(parte == 0 ? kParOrdenTodas : kParOrdenUna);
    l.SoloAnuladas = v.Checked(kParSoloAnuladas);
    l.Prepagos = v.Checked(kParPrepagos);
    l.TipoRedodid = v.Value(kParTipoRedodids);
    l.DescuentoPaquete = v.Checked(kParDescuentoPaquete);
    l.ServiciosIncluidos = v.Checked(kParServiciosIncluidos);
}

// Like the client and company versions below, this sets its party first and then leaves the shared
// fields to SetPartyValues, which works on the common base class.
std::unique_ptr<TListThread> StartAgRedodidList(const TListStartValues& v)
{
    auto l = std::make_unique<TAgRedodidList>();
    l->Agencia = static_cast<int16_t>(v.Value(kParAgenciaStartpartes));
    // Passes the stored field, not the row, so the choice of order is based on the same 16-bit
    // number that the listing will use. Calling this before the field is set would pick the order
    // from an unset party.
    SetPartyValues(*l, v, l->Agencia);
    return l;
}

std::unique_ptr<TListThread> StartClRedodidList(const TListStartValues& v)
{
    auto l = std::make_unique<TClRedodidList>();
    l->Cliente = v.Value(kParCliente);
    // The client is kept without narrowing, unlike the agency, and zero again selects the order
    // for all parties.
    SetPartyValues(*l, v, l->Cliente);
    return l;
}

std::unique_ptr<TListThread> StartEmRedodidList(const TListStartValues& v)
{
    auto l = std::make_unique<TEmRedodidList>();
    l->Empresa = v.Value(kParEmpresa);
    SetPartyValues(*l, v, l->Empresa);
    return l;
}

// Doesn't go through SetPartyValues: the order comes from its own row 30 whether or not an
// intermediary is chosen, and the marks for cancelled bookings, prepayments and packages aren't
// read.
std::unique_ptr<TListThread> StartCsRedodidList(const TListStartValues& v)
{
    auto l = std::make_unique<TCsRedodidList>();
    l->DesdeFecha = static_cast<uint16_t>(v.Value(kParDesdeStartpartes));
    l->HastaFecha = static_cast<uint16_t>(v.Value(kParHastaStartpartes));
    l->Orden = v.Value(kParOrdenIntermediario);
    l->Intermediario = v.Value(kParIntermediario);
    return l;
}

std::unique_ptr<TListThread> StartInetRedodidsList(const TListStartValues& v)
{
    auto l = std::make_unique<TInetRedodidsList>();
    l->DesdeFecha = static_cast<uint16_t>(v.Value(kParDesdeStartpartes));
    l->HastaFecha = static_cast<uint16_t>(v.Value(kParHastaStartpartes));
    // This mark is the only value that sets the requests listing apart from the internet payments
    // below, which read just the range.
    l->SoloCorrectas = v.Checked(kParSoloCorrectas);
    return l;
}

std::unique_ptr<TListThread> StartInetCobrosList(const TListStartValues& v)
{
    auto l = std::make_unique<TInetCobrosList>();
    l->DesdeFecha = static_cast<uint16_t>(v.Value(kParDesdeStartpartes));
    l->HastaFecha = static_cast<uint16_t>(v.Value(kParHastaStartpartes));
    return l;
}

// The origin is the box's origin code (0..4), read by the menu through GetOrigen.
std::unique_ptr<TListThread> StartLLamadaList(const TListStartValues& v)
{
    // Every value is copied without looking at the others, so the listing itself has to work out
    // how the origin, the extension type and the extension combine.
    auto l = std::make_unique<TLLamadaList>();
    l->DesdeFecha = static_cast<uint16_t>(v.Value(kParDesdeStartpartes));
    l->HastaFecha = static_cast<uint16_t>(v.Value(kParHastaStartpartes));
    // Written as 1 or 0, while the booking listings above assign the result of Checked directly.
    l->Detallado = v.Checked(kParDetallado) ? 1 : 0;
    l->Orden = v.Value(kParOrdenLlamadas);
    l->Origen = v.Value(kParOrigen);
    l->TipoExtension = v.Value(kParTipoExtension);
    l->Extension = v.Value(kParExtension);
    return l;
}

}  // namespace

// Pairs each listing number with its function. SetPartyValues isn't registered, since it only
// fills fields for the first three and creates no listing. A new party listing needs its own start
// function and a line here.
void RegisterParteStarts()
{
    AddListStart(kListadoRedodidsAgencia, StartAgRedodidList);
    AddListStart(kListadoRedodidsCliente, StartClRedodidList);
    AddListStart(kListadoRedodidsEmpresa, StartEmRedodidList);
    AddListStart(kListadoRedodidsIntermediario, StartCsRedodidList);
    AddListStart(kListadoRedodidsInternet, StartInetRedodidsList);
    AddListStart(kListadoCobrosInternet, StartInetCobrosList);
    AddListStart(kListadoLlamadas, StartLLamadaList);
}

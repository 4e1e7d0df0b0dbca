// TStatEntradaList: one pass over the room days of the period into the counters, then the blocks.
#include "frontoffice/listings/engine/statentrada.h"

#include <algorithm>
#include <string>
#include <utility>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/enlace.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/listings/engine/linedef.h"
#include "frontoffice/listings/engine/statround.h"
#include "libraries/scanner/geography.h"
#include "platform/qx/maskedit.h"

namespace {

// Counts the persons of each day by community, country or country group, then prints them in
// blocks of columns with percentages. Execute sizes the counter lists for the period, walks the
// day records and hands the accepted ones to Count, which finds its booking and guests through the
// caches behind ReservaDe and ClienteDe. PrintBlock runs after the walk and sums the counters
// through Valor. The counter lists last until Execute returns, while the traveller and night sums
// stay readable afterwards.
constexpr int32_t kDiasBloqueStat = 7;
// Tested once per day of the walk, so the cache can pass this size within a day before it is
// emptied.
constexpr size_t kMaxClientesStat = 200000;  // clients kept at most
constexpr char kCuentaStat[] = "LZZZZ9";
constexpr char kPorcentajeStat[] = "LZZ9%";

// A number the geography does not know counts under entry 0.
int32_t EntradaDe(int32_t numero, int32_t cuenta) { return numero >= 1 && numero <= cuenta ? numero : 0; }

// Tells whether the record books a room: a slot with code 1 to 20 and a quantity other than 0. A
// record with just code 51 and quantity 2 does not qualify.
bool ReservaHabitacion(const ED_RECORD& ed)
{
    for (const ConceptSlot& s : ed.Conceptos)
        if (s.Codigo >= 1 && s.Codigo <= 20 && s.Cantidad != 0) return true;
    return false;
}

std::string MesAnyo(uint16_t d) { return MonthName(d) + " " + MaskEdit(d, "JAAAA"); }

}  // namespace

// Treats the entry's block as an array of 32-bit counters. dia is the offset from DesdeFecha, not
// a date, and neither index is checked, so callers must map unknown numbers to entry 0 first.
int32_t& TStatEntradaList::Contador(Lista& lista, int32_t entrada, int32_t dia)
{
    return reinterpret_cast<int32_t*>(lista[static_cast<size_t>(entrada)].Data())[dia];
}

// Sums one entry over dates, both ends included. With DesdeFecha 100, the dates 107 to 113 read
// offsets 7 to 13. The loop variable is wider than the dates so that it can pass 65535 and end.
int64_t TStatEntradaList::Valor(Lista& lista, int32_t entrada, uint16_t desde, uint16_t hasta)
{
    int64_t suma = 0;
    for (int32_t d = desde; d <= hasta; ++d) suma += Contador(lista, entrada, d - DesdeFecha);
    return suma;
}

void TStatEntradaList::Execute()
{
    // Whole months must be set before the day count is taken, because that count fixes the size of
    // the counters.
    if (Mensual) {
        DesdeFecha = FirstDayOfMonth(DesdeFecha);
        HastaFecha = LastDayOfMonth(HastaFecha);
    }
    // Cleared before the early return, so an empty period reports 0 travellers and not those of an
    // earlier run.
    viajeros_ = noches_ = 0;
    if (HastaFecha < DesdeFecha || DesdeFecha == 0) return;
    const int32_t dias = int32_t{HastaFecha} - int32_t{DesdeFecha} + 1;
    // One counter per day: a week takes 28 bytes for each entry.
    const size_t bytes = static_cast<size_t>(dias) * sizeof(int32_t);
    // Freed on every path with the listing's members below.
    struct Liberar {
        std::vector<Lista*> listas;
        ~Liberar()
        {
            for (Lista* l : listas) l->clear();
        }
    } liberar{{&comunidades_, &paises_, &grupos_}};
    for (auto [lista, n] : {std::pair{&comunidades_, CommunityCount()}, std::pair{&paises_, CountryCount()},
                            std::pair{&grupos_, IneGroupCount()}}) {
        lista->clear();
        // Runs to n inclusive, since entry 0 is kept for numbers the geography does not know and
        // the real entries start at 1.
        for (int32_t i = 0; i <= n; ++i) lista->emplace_back(bytes);
    }
    OwnCursor ixDias("EDFETI"), cabeceras("EGRE"), enlaces("ELREFE"), clientes("CLNUMERO");
    cabeceras_ = &*cabeceras;
    enlaces_ = &*enlaces;
    clientes_ = &*clientes;
    reservas_.clear();
    datosClientes_.clear();
    StartProgress(dias);
    for (int32_t d = 0; d < dias && !Cancelled(); ++d) {
        const uint16_t fecha = static_cast<uint16_t>(DesdeFecha + d);
        // Drops bookings that left before this day, so the map holds roughly the current stays. A
        // booking leaving today is kept, since its records may still be met.
        std::erase_if(reservas_, [&](const auto& r) { return r.second.Cabecera.Salida < fecha; });
        // Emptying the client cache loses nothing needed: the bookings hold copies of their
        // guests' data, and a client met again is read again.
        if (datosClientes_.size() > kMaxClientesStat) datosClientes_.clear();
        ixDias->Clear();
        ixDias->Rec<ED_RECORD>().Fecha = fecha;
        ixDias->Rec<ED_RECORD>().TipoDia = 1;
        for (bool ok = ixDias->Search(); ok; ok = ixDias->Next()) {
            const ED_RECORD ed = ixDias->Rec<ED_RECORD>();
            // The cursor runs in date and day-type order, so the first record outside them ends
            // the day. With Tipo 1 that is the first record of type 2; with Tipo 2 both types are
            // taken.
            if (ed.Fecha != fecha || !(ed.TipoDia == 1 || (Tipo == 2 && ed.TipoDia == 2))) break;
            // Asks for the header alone first, so no guests are read for no-shows or for records
            // without a room. The reference stays valid over the second call because inserting
            // into an unordered_map does not move its elements.
            const Reserva& reserva = ReservaDe(ed.Localizador, false);
            if (IsNoShow(reserva.Cabecera) || !ReservaHabitacion(ed)) continue;
            Count(ed, ReservaDe(ed.Localizador, true), d);
        }
        StepProgress();
    }
    cabeceras_ = enlaces_ = clientes_ = nullptr;
    reservas_.clear();
    datosClientes_.clear();
    // A cancelled walk leaves incomplete counters, so no block is printed from them.
    if (Cancelled()) return;

    PrintList().SetHeader(2, Tipo == 1 ? "Entrada de viajeros por nacionalidades" : "Plazas ocupadas por nacionalidades");
    for (uint16_t desde = DesdeFecha; desde <= HastaFecha && !Cancelled();) {
        // From the first of a month, 360 days on is always in the twelfth month: 1 January leads
        // to late December, whose last day closes the block. The cap keeps the sum within 16 bits.
        // By days, a block starting on 100 ends on 106.
        const int32_t fin =
            Mensual ? LastDayOfMonth(static_cast<uint16_t>(std::min<int32_t>(desde + 360, 65534))) : desde + kDiasBloqueStat - 1;
        const uint16_t hasta = static_cast<uint16_t>(std::min<int32_t>(fin, HastaFecha));
        PrintBlock(desde, hasta);
        // Leaves before adding 1 to hasta, which at 65535 would wrap to 0 and start the loop
        // again.
        if (hasta >= HastaFecha) break;
        desde = static_cast<uint16_t>(hasta + 1);
    }
    if (Tipo == 1 && !Mensual && !Cancelled()) PrintTotales();
}

// The booking's header, and with conHuespedes its guests too, read the first time it is met.
const TStatEntradaList::Reserva& TStatEntradaList::ReservaDe(int32_t localizador, bool conHuespedes)
{
    auto [it, nueva] = reservas_.try_emplace(localizador);
    Reserva& r = it->second;
    if (nueva) {
        TDbIndex& eg = *cabeceras_;
        eg.Clear();
        eg.Rec<EG_RECORD>().Localizador = localizador;
        // A booking that is not on file is kept with an empty header, so its other records that
        // day do not search again. Its departure of 0 makes the next day's clean-up drop it.
        r.Cabecera = eg.Find() ? eg.Rec<EG_RECORD>() : EG_RECORD{};
        r.ConHuespedes = false;
    }
    if (!conHuespedes || r.ConHuespedes) return r;
    // Set before the guests are read, so that a booking without guests is not searched again
    // either.
    r.ConHuespedes = true;
    TDbIndex& el = *enlaces_;
    el.Clear();
    el.Rec<EL_RECORD>().Localizador = localizador;
    for (bool ok = el.Search(); ok; ok = el.Next()) {
        const EL_RECORD link = el.Rec<EL_RECORD>();
        if (link.Localizador != localizador) break;
        // The fields are copied into the guest, not referred to, which is what allows Execute to
        // empty the client cache between days.
        const DatosCliente& c = ClienteDe(link.Cliente);
        r.Huespedes.push_back({link.Cliente, link.Desde, link.Hasta, c.Hallado, c.Nacionalidad, c.Provincia});
    }
    return r;
}

const TStatEntradaList::DatosCliente& TStatEntradaList::ClienteDe(int32_t numero)
{
    auto [it, nuevo] = datosClientes_.try_emplace(numero);
    if (nuevo) {
        TDbIndex& cl = *clientes_;
        cl.Clear();
        cl.Rec<CL_RECORD>().Numero = numero;
        // A client who is not on file is cached as well, with zeros; Count passes over such guests
        // and their persons fall to the header's share.
        it->second.Hallado = cl.Find();
        it->second.Nacionalidad = it->second.Hallado ? cl.Rec<CL_RECORD>().Nacionalidad : 0;
        it->second.Provincia = it->second.Hallado ? cl.Rec<CL_RECORD>().ProvinciaNum : 0;
    }
    return it->second;
}

// The record's persons by its registered guests, the rest by the header's nationality (the header
// copied, its community perhaps taken from the holder: for this record only).
void TStatEntradaList::Count(const ED_RECORD& ed, const Reserva& reserva, int32_t dia)
{
    const uint16_t fecha = ed.Fecha;
    EG_RECORD eg = reserva.Cabecera;
    // Starts at the record's persons and goes down by one per guest placed. With 4 persons and 2
    // guests placed, 2 are left for the header; with more guests than persons it goes to 0 or
    // below and nothing is left.
    int32_t personas = ed.Personas;
    int32_t grupo = 0, pais = 0;
    for (const Huesped& h : reserva.Huespedes) {
        // The departure day is excluded: a guest from day 10 to day 12 counts on days 10 and 11.
        if (!h.Hallado || !(h.Desde <= fecha && fecha < h.Hasta)) continue;
        if (h.Nacionalidad == HomeCountryNumber()) {
            // A guest from the home country without a province goes to entry 0, which is printed
            // as "ESPAÑA".
            const int32_t comunidad = h.Provincia == 0 ? 0 : ProvinceCommunityNumber(h.Provincia);
            if (eg.Nacionalidad2 == 0 && eg.Cliente == h.Cliente) eg.Nacionalidad2 = comunidad;
            ++Contador(comunidades_, EntradaDe(comunidad, CommunityCount()), dia);
            --personas;
            continue;
        }
        grupo = IneGroupOfCountry(h.Nacionalidad);
        // A country that belongs to a group is counted under the group alone, so no person appears
        // in two rows.
        if (grupo != 0) {
            ++Contador(grupos_, grupo, dia);
            --personas;
            continue;
        }
        pais = h.Nacionalidad;
        // A guest with nationality 0 is not counted here and does not lower personas, so that
        // person is placed with the rest.
        if (pais != 0) {
            ++Contador(paises_, EntradaDe(pais, CountryCount()), dia);
            --personas;
        }
    }
    if (personas > 0) {
        if (eg.Nacionalidad == HomeCountryNumber()) {
            Contador(comunidades_, EntradaDe(eg.Nacionalidad2, CommunityCount()), dia) += personas;
        } else {
            // grupo and pais still hold what the last foreign guest left, and the rest follow that
            // guest. The header's nationality decides only when both are 0.
            if (grupo == 0 && pais == 0) {
                grupo = IneGroupOfCountry(eg.Nacionalidad);
                if (grupo == 0) pais = eg.Nacionalidad;
            }
            if (grupo != 0) Contador(grupos_, grupo, dia) += personas;
            else Contador(paises_, EntradaDe(pais, CountryCount()), dia) += personas;
        }
    }
    viajeros_ += ed.Personas;
    // Nights are persons times the booking's length: 3 persons from day 100 to day 104 add 12.
    // With Tipo 2 this is added again for each stay day, but the totals are not printed for that
    // listing.
    noches_ += int64_t{ed.Personas} * (int32_t{eg.Salida} - int32_t{eg.Llegada});
}

void TStatEntradaList::PrintBlock(uint16_t desde, uint16_t hasta)
{
    TLineDef line;
    line.CsvMode = ToFile();
    line.AddColumn("Lugar de residencia", "X20");
    std::vector<std::pair<uint16_t, uint16_t>> columnas;  // the days each column sums
    if (Mensual) {
        // From the first of a month, 35 days on is always early in the next month: 1 January gives
        // 5 February, which FirstDayOfMonth takes back to 1 February.
        for (uint16_t m = desde; m <= hasta; m = FirstDayOfMonth(static_cast<uint16_t>(m + 35))) {
            columnas.emplace_back(m, std::min(LastDayOfMonth(m), hasta));
            line.AddColumn(MonthName(m), kCuentaStat);
            line.AddColumn("", kPorcentajeStat);
            // Ends the loop before m is moved past the block.
            if (LastDayOfMonth(m) >= hasta) break;
        }
        PrintList().SetHeader(3, "PERIODO DE " + MesAnyo(desde) + " HASTA " + MesAnyo(hasta));
    } else {
        for (int32_t d = desde; d <= hasta; ++d) {
            const uint16_t dia = static_cast<uint16_t>(d);
            columnas.emplace_back(dia, dia);
            line.AddColumn(ShowDate(dia).substr(0, 5), kCuentaStat);
            line.AddColumn("", kPorcentajeStat);
        }
        PrintList().SetHeader(3, "PERIODO DE " + ShowDate(desde) + " HASTA " + ShowDate(hasta));
    }
    PrintList().SetHeader(5, line.BuildHeader());
    PrintList().SetWidth(line.LineWidth());
    // In a file each block starts with its own column titles.
    if (ToFile() && desde == DesdeFecha) PrintList().CsvTitle = line.BuildCsvHeader();
    else if (ToFile()) PrintList().WriteLine(line.BuildCsvHeader());

    struct Fila {
        Lista* lista;
        int32_t entrada;
        std::string nombre;
    };
    std::vector<Fila> filas;
    for (int32_t i = 0; i <= CommunityCount(); ++i) filas.push_back({&comunidades_, i, i == 0 ? "ESPAÑA" : CommunityName(i)});
    for (int32_t i = 0; i <= CountryCount(); ++i) filas.push_back({&paises_, i, i == 0 ? "OTROS PAISES" : CountryName(i)});
    // Groups start at 1 because Count uses a group only when its number is not 0; the other two
    // lists have an entry 0 with its own label.
    for (int32_t i = 1; i <= IneGroupCount(); ++i) filas.push_back({&grupos_, i, IneGroupName(i)});

    const size_t n = columnas.size();
    std::vector<int64_t> totales(n, 0);
    std::vector<std::vector<int64_t>> valores(filas.size(), std::vector<int64_t>(n, 0));
    // The values are gathered before printing, since the percentages need the column totals
    // complete.
    for (size_t f = 0; f < filas.size(); ++f)
        for (size_t c = 0; c < n; ++c) {
            valores[f][c] = Valor(*filas[f].lista, filas[f].entrada, columnas[c].first, columnas[c].second);
            totales[c] += valores[f][c];
        }
    for (size_t f = 0; f < filas.size() && !Cancelled(); ++f) {
        const std::vector<int64_t>& v = valores[f];
        if (std::all_of(v.begin(), v.end(), [](int64_t x) { return x == 0; })) continue;
        line.SetCell(1, filas[f].nombre);
        for (size_t c = 0; c < n; ++c) {
            // Each period takes two columns after the name: the first uses 2 and 3, the second 4
            // and 5.
            const auto columna = static_cast<int32_t>(2 * c + 2);
            line.SetCell(columna, static_cast<int32_t>(v[c]));
            // A count of 10 in a column total of 40 gives 25. The counters only grow, so a value
            // other than 0 means that the total is not 0 either.
            if (v[c] != 0) line.SetCell(columna + 1, static_cast<int32_t>(StatRoundDiv(v[c] * 100, totales[c])));
        }
        PrintList().WriteLine(line.BuildLine());
    }
    line.SetCell(1, "TOTAL");
    for (size_t c = 0; c < n; ++c) line.SetCell(static_cast<int32_t>(2 * c + 2), static_cast<int32_t>(totales[c]));
    // A file keeps the line even when the block has no rows; a printer prints it only after them.
    PrintList().PrintSeparator();
    if (ToFile()) PrintList().WriteLine(line.BuildLine());
    else PrintList().WriteLineNoBreak(line.BuildLine());
}

// Listing 19 by days: the travellers, their nights and the average stay in hundredths of a night.
void TStatEntradaList::PrintTotales()
{
    TLineDef& line = LineDef();
    line.AddColumn("", "X25");
    line.AddColumn("", "LZZZZZZ9");
    line.AddColumn("", "M7");
    // Columns 2 and 3 share a place: the two total lines fill column 2, the average fills column
    // 3.
    line.SetColumnOverlay(3, 2);
    PrintList().SkipLine();
    line.SetCell(1, "Total viajeros");
    line.SetCell(2, static_cast<int32_t>(viajeros_));
    PrintList().WriteLineNoBreak(line.BuildLine());
    line.SetCell(1, "Total pernoctaciones");
    line.SetCell(2, static_cast<int32_t>(noches_));
    PrintList().WriteLineNoBreak(line.BuildLine());
    PrintList().PrintSeparator();
    line.SetCell(1, "Estancia media");
    // 7 nights for 2 travellers give 350, that is 3.50 nights.
    line.SetCell(3, static_cast<int32_t>(StatRoundDiv(noches_ * 100, viajeros_)));
    PrintList().WriteLineNoBreak(line.BuildLine());
}

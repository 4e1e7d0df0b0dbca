// The police traveller listing's range table (listing 39 with "Acumulado") over a year of a
// 200-room hotel (25,000 bookings of one to five nights, two guest links each: 50,000 travellers,
// 5,000 clients with their identity data) into a CSV file, beside a hand-written streamed pass over
// the same EDFETI, ELREFE and CLNUMERO rows that writes the same lines to a file (target: within
// twice it).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "bench/benchyear.h"
#include "bench/listingbench.h"
#include "bench/medianreporter.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/enlace.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/listings/engine/listingfile.h"
#include "frontoffice/listings/policialist.h"
#include "libraries/recordstore/writegroup.h"
#include "libraries/settings/codepage.h"
#include "libraries/testkit/tempdatafolder.h"

namespace {

// Times the police listing written to a CSV file against a hand-written pass that reads the rows
// with cursors and formats the same lines itself. BenchPairsMain registers both and then builds
// PolHotel, whose constructor fills the tables and sets g_polHotel and g_polFirst, which both
// benchmarks read. The listing writes POLICIA.CSV and the raw pass RAW.CSV. After the timings main
// compares the two files, so a change to the listing's fields has to be repeated in
// RawPoliceRange.
constexpr int kPolDays = 365;
constexpr int kPolBookings = 25000;
constexpr int kPolClients = 5000;
uint16_t g_polFirst = 0;

struct PolHotel;
PolHotel* g_polHotel = nullptr;  // set while the data set lives

// A year's travellers, the listing's file chosen while they live.
struct PolHotel : BenchData {
    // Takes its path from dir in the BenchData base, which is constructed before this member.
    BenchListingFile file{dir.File("POLICIA.CSV").string()};
    // Travellers stored, two per booking: 50,000. Both benchmarks use it as their item count, so
    // their ratio is that of the times.
    int64_t links = 0;
    PolHotel()
    {
        g_polHotel = this;
        BenchOpenHotel(dir);
        g_polFirst = static_cast<uint16_t>(TodaysDate() - kPolDays);
        const char* apellidos[] = {"García", "Muñoz", "O'Neill", "Peña", "Smith", "Dupont", "Rossi", "Müller"};
        const char* nombres[] = {"José", "Ana", "Iñigo", "Marie", "John", "Luca"};
        BenchAddNumbered<CL_RECORD>("CLNUMERO", kPolClients, "CLIENTE", [&](CL_RECORD& r) {
            // Client 4, for example, is John Smith García with document 10000028-Z; clients whose
            // number divides by 3 have no second surname.
            const int32_t n = r.Numero;
            (void)r.Apellido1.SetText(apellidos[n % 8]);
            (void)r.Apellido2.SetText(n % 3 == 0 ? "" : apellidos[(n / 8) % 8]);
            (void)r.Nombre.SetText(nombres[n % 6]);
            (void)r.Documento.SetText(std::to_string(10000000 + n * 7) + "-Z");
            r.TipoDocumento = 1 + n % 6;
            r.Sexo = 1 + n % 2;
            r.Nacionalidad = static_cast<int16_t>(1 + n % 203);
            // Birth dates before day 0 are negative numbers kept in an unsigned field: client 1
            // gets -3999, stored as 61537, and readers must cast back to int16_t. Client 4000 gets
            // exactly 0, which counts as no birth date.
            r.FechaNacimiento = static_cast<uint16_t>(static_cast<int16_t>(-4000 + n % 12000));
            // Every fourth client has no issue date, which makes the raw pass fall back on the
            // arrival day.
            r.FechaExpedicion = n % 4 == 0 ? 0 : static_cast<uint16_t>(g_polFirst - 100 - n % 3000);
        });
        OwnCursor ed("EDFETI"), el("ELREFE");
        BenchInGroups(kPolBookings, 2500, "reservas", [&](int i) {
            const int32_t loc = 1000 + i;
            const int nights = 1 + i % 5;
            // Spreading over 365 - 6 = 359 days leaves room for the longest stay, five nights,
            // before the year ends.
            const uint16_t llegada = BenchSpread(g_polFirst, i, kPolDays - 6, kPolBookings);
            const auto salida = static_cast<uint16_t>(llegada + nights);
            BenchAddGuestLinks(*el, i, loc, llegada, salida, kPolClients);
            links += 2;
            BenchAddDays(*ed, loc, llegada, nights, [i, nights](ED_RECORD& r, int k) {
                r.Lista = static_cast<uint16_t>(1 + i % 200);
                r.Personas = 2;
                // The row for k == nights gets no concept, so its quantities add up to nothing.
                if (k < nights) {
                    r.Conceptos[0].Codigo = static_cast<uint8_t>(1 + i % 10);
                    r.Conceptos[0].Cantidad = 1;
                }
            });
        });
    }
};

// Lines written by the raw pass over all its iterations, not per file.
int64_t g_polLines = 0;

// The last day is included: g_polFirst + 364, which is yesterday.
uint16_t PolLast() { return static_cast<uint16_t>(g_polFirst + kPolDays - 1); }

void PoliceRange(benchmark::State& state)
{
    for (auto _ : state) {
        TPoliciaList l;
        l.DesdeFecha = g_polFirst;
        l.HastaFecha = PolLast();
        l.SetListing(kListadoPolicia);
        l.SetToFile(true);
        l.Run();
        if (!l.Completed()) state.SkipWithError("the listing did not complete");
    }
    state.SetItemsProcessed(state.iterations() * g_polHotel->links);
}

// The day number of 01-01-1970.
int32_t Day0()
{
    // 10957 days lie between 01-01-1970 and 01-01-2000 (30 * 365 + 7 leap days). The result is
    // signed because it may fall below 0.
    uint16_t d2000 = UnEditDate("01-01-2000", "DD-MM-AAAA");
    return static_cast<int32_t>(d2000) - 10957;
}

// "DD-MM-AAAA" of a day number, signed for the birth date.
std::string RawDate(int32_t day)
{
    static const int32_t base = Day0();
    // Years are counted from 1 March, which puts the leap day at the end of the year. For
    // 01-01-2000 day - base is 10957 and z is 730425, which gives era 4, doe 146037, yoe 399, doy
    // 306 and mp 10, and so day 1, month 1, year 2000.
    int32_t z = day - base + 719468;  // days from 0000-03-01 of 1970-01-01 plus the offset
    // An era is 400 years, or 146097 days. Division truncates towards zero, so a negative z is
    // shifted first to round down.
    const int32_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int32_t doe = z - era * 146097;
    const int32_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int32_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int32_t mp = (5 * doy + 2) / 153;
    const int32_t d = doy - (153 * mp + 2) / 5 + 1;
    const int32_t m = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the March-based year before, so they get one year more.
    const int32_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    char out[40];
    std::snprintf(out, sizeof out, "%02d-%02d-%04d", d, m, y);
    return out;
}

// A date padded to its column; a text whole, without the blanks around it, as a CSV file holds it.
void RawField(std::string& line, std::string_view cp1252, size_t width)
{
    // The padding goes inside the quotes and counts bytes, which are characters in code page 1252.
    // An empty date becomes ten blanks, and a longer value is not cut.
    line += '"';
    line += cp1252;
    if (cp1252.size() < width) line.append(width - cp1252.size(), ' ');
    line += "\";";
}
void RawText(std::string& line, std::string_view cp1252)
{
    while (!cp1252.empty() && cp1252.back() == ' ') cp1252.remove_suffix(1);
    while (!cp1252.empty() && cp1252.front() == ' ') cp1252.remove_prefix(1);
    // A value of blanks alone has been trimmed to nothing by now, so an unknown sex, passed as "
    // ", comes out as an empty pair of quotes.
    line += '"';
    line += cp1252;
    line += "\";";
}

// EDFETI from the first day's arrivals, each counted row's links of its day and their clients,
// one line of the ten fields each.
void RawPoliceRange(benchmark::State& state)
{
    const std::string file = g_polHotel->dir.File("RAW.CSV").string();
    // Indexed by TipoDocumento 1 to 6; the blank at 0 only fills the place.
    const char tipos[] = " DPCINX";
    for (auto _ : state) {
        // Mode "wb" empties the file, so it holds one pass however many iterations run, and leaves
        // the line ends as written.
        std::FILE* out = std::fopen(file.c_str(), "wb");
        OwnCursor ed("EDFETI"), el("ELREFE"), cl("CLNUMERO");
        ed->Clear();
        ed->Rec<ED_RECORD>().Fecha = g_polFirst;
        ed->Rec<ED_RECORD>().TipoDia = 1;
        std::string line;
        for (bool ok = ed->Search(); ok; ok = ed->Next()) {
            const ED_RECORD r = ed->Rec<ED_RECORD>();
            if (r.Fecha > PolLast()) break;
            // Search starts at type 1 of the first day, but Next also passes the other types of
            // each day. They are skipped, and only the date ends the walk.
            if (r.TipoDia != 1) continue;
            int32_t sum = 0;
            for (const ConceptSlot& s : r.Conceptos) {
                // Stops at the first empty slot or as soon as a quantity is found, since all that
                // matters is whether the row counts: quantities 0 and 2 give 2, and a row left at
                // 0 is passed over.
                if (s.Codigo == 0 || sum != 0) break;
                sum += s.Cantidad;
            }
            if (sum == 0) continue;
            el->Clear();
            el->Rec<EL_RECORD>().Localizador = r.Localizador;
            el->Rec<EL_RECORD>().Desde = r.Fecha;
            for (bool hay = el->Search(); hay; hay = el->Next()) {
                const EL_RECORD l = el->Rec<EL_RECORD>();
                if (l.Localizador != r.Localizador || l.Desde != r.Fecha) break;
                cl->Clear();
                cl->Rec<CL_RECORD>().Numero = l.Cliente;
                // A link whose client is not found still gives a line, with the fields of an empty
                // record.
                const CL_RECORD c = cl->Find() ? cl->Rec<CL_RECORD>() : CL_RECORD{};
                // Keeps only digits and unaccented letters, so 10000028-Z becomes 10000028Z.
                std::string doc;
                for (char ch : c.Documento.Raw())
                    if ((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')) doc += ch;
                line.clear();
                RawText(line, doc);
                RawText(line, std::string(1, c.TipoDocumento >= 1 && c.TipoDocumento <= 6 ? tipos[c.TipoDocumento] : ' '));
                RawField(line, RawDate(static_cast<int16_t>(c.FechaExpedicion != 0 ? c.FechaExpedicion : l.Desde)), 10);
                RawText(line, Utf8ToCp1252(c.Apellido1.Text()));
                RawText(line, Utf8ToCp1252(c.Apellido2.Text()));
                RawText(line, Utf8ToCp1252(c.Nombre.Text()));
                RawText(line, c.Sexo == 1 ? "M" : c.Sexo == 2 ? "F" : " ");
                // No birth date (0) is a blank column.
                RawField(line, c.FechaNacimiento != 0 ? RawDate(static_cast<int16_t>(c.FechaNacimiento)) : std::string(), 10);
                RawText(line, Utf8ToCp1252(GetNombrePais(c.Nacionalidad)));
                RawField(line, RawDate(l.Desde), 10);
                // Overwrites the last field's semicolon, so the line ends in a quote, CR and LF
                // without a trailing separator.
                line.back() = '\r';
                line += '\n';
                std::fwrite(line.data(), 1, line.size(), out);
                ++g_polLines;
            }
        }
        std::fclose(out);
    }
    state.SetItemsProcessed(state.iterations() * g_polHotel->links);
}

}  // namespace

int main(int argc, char** argv)
{
    // Three repetitions, with the iteration count left to the library.
    return BenchPairsMain<PolHotel>(
        argc, argv, g_polLines, "per traveller", {3, false},
        {
            {"PoliceRange", PoliceRange, "RawPoliceRange", RawPoliceRange, 2},
        },
        [] {
            std::printf("%lld guest links over %d days\n", static_cast<long long>(g_polHotel->links), kPolDays);
            // Runs while PolHotel and its folder still exist. The exit code depends only on the
            // two files being equal, not on the ratio.
            return BenchSameFiles(g_polHotel->dir.File("POLICIA.CSV").string(), g_polHotel->dir.File("RAW.CSV").string()) ? 0 : 1;
        });
}

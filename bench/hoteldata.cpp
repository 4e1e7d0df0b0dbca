// The hotel's data for the benchmarks: see hoteldata.h.
#include "bench/hoteldata.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <map>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/cextra.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/cudetail.h"
#include "frontoffice/client/records/cugrupo.h"
#include "frontoffice/client/records/cupoag.h"
#include "frontoffice/client/records/cupodet.h"
#include "frontoffice/client/records/detdia.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/enlace.h"
#include "frontoffice/client/records/extras.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/fbbase.h"
#include "frontoffice/client/records/fecha.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/habdef.h"
#include "frontoffice/client/records/habocu.h"
#include "frontoffice/client/records/habplan.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/client/records/libcaja.h"
#include "frontoffice/client/records/pagos.h"
#include "frontoffice/client/records/talones.h"
#include "frontoffice/client/records/tiva.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/agtablaentry.h"
#include "frontoffice/helpers/habplanday.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/redodidtion/calciva.h"
#include "frontoffice/redodidtion/redodid.h"
#include "libraries/recordstore/writegroup.h"

namespace hoteldata {

// The values are positional, so reordering the fields of HotelSize changes their meaning here
// without a compile error.
HotelSize SmallHotel() { return {30, 4, 200, 300, 3, 1, 4}; }
HotelSize FullHotel() { return {300, 40, 5000, 20000, 3, 1, 20}; }

// The match is exact and case-sensitive; another name gives an empty optional, which
// TakeHotelArgument turns into its error message.
std::optional<HotelSize> HotelSizeByName(std::string_view name)
{
    if (name == "small") return SmallHotel();
    if (name == "full") return FullHotel();
    return std::nullopt;
}

// Takes the first --hotel= argument out of argv, so that a later parser of the command line does
// not meet an option it doesn't know. Without the argument, size keeps the caller's value and the
// result is still true; an unknown name is the one case that returns false, and it leaves size and
// argv as they were.
bool TakeHotelArgument(int& argc, char** argv, HotelSize& size)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (!a.starts_with("--hotel=")) continue;
        // The prefix "--hotel=" is 8 characters long, so the name starts at position 8, here and
        // in the message below.
        const auto s = HotelSizeByName(a.substr(8));
        if (!s) {
            std::fprintf(stderr, "Tamaño de hotel desconocido: %s (small o full)\n", argv[i] + 8);
            return false;
        }
        size = *s;
        // Closes the gap by moving the later arguments down one place: with argc 4 and the option
        // at 1, arguments 2 and 3 move to 1 and 2 and argc becomes 3.
        for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
        --argc;
        // The search stops at the first match, so a second --hotel= would stay in argv.
        break;
    }
    return true;
}

namespace {

constexpr int16_t kHotel = 1;  // the hotel's own agency
// Room types are numbered from 1 to kTipos, while the arrays below are indexed by type minus one.
// The same numbers serve as concept codes, so a code from 1 to kTipos in a day record means a room
// of that type.
constexpr int kTipos = 10;
// Bounds how much one commit holds. Bookings uses it as it is, Invoices takes four times as many
// bookings and Links ten times.
constexpr int kPorGrupo = 500;  // bookings per write group
// Persons per room of each type. It sets the persons of a booking and turns a group's rooms into
// persons when they are billed.
constexpr std::array<int16_t, kTipos> kCapacidad{1, 2, 2, 2, 3, 3, 4, 2, 2, 2};
constexpr std::array<int32_t, kTipos> kPrecio{6000, 8000, 9500, 11000, 10500, 12000, 14000, 16000, 22000, 7000};
constexpr int32_t kPrecioDesayuno = 900;
// Accommodation and extras: VAT class 2. Room and board prices are net, as a booking without a
// VAT-inclusive price period holds them (its billing days carry no VAT mark); the extras' prices
// include VAT, as their accounts say.
constexpr int16_t kClaseIva = 2;
// Indexed by VAT class minus one, so class 2 is the 10 percent at position 1.
constexpr std::array<double, 4> kIva{4, 10, 21, 5};
// Allotment levels 1..4: release days; level k holds one room of each type t with t % 4 == k - 1.
constexpr std::array<int16_t, 4> kReleaseDias{30, 14, 7, 2};
// An extras account. Its number is its position in kExtras plus one, so Minibar at position 2 is
// account 3; reordering the list renumbers the accounts.
struct Cuenta {
    const char* nombre;
    int32_t precio;
};
constexpr std::array<Cuenta, 5> kExtras{
    {{"Bar", 350}, {"Restaurante", 2400}, {"Minibar", 600}, {"Lavandería", 1200}, {"Parking", 1500}}};
constexpr std::array<const char*, kTipos> kNombreTipo{
    "Individual",           "Doble",    "Doble vistas al mar", "Doble superior", "Triple",
    "Triple vistas al mar", "Familiar", "Junior suite",        "Suite",          "Doble uso individual"};
constexpr std::array<const char*, 16> kApellidos{"García",    "Fernández", "González", "Rodríguez", "López",   "Martínez",
                                                 "Sánchez",   "Pérez",     "Gómez",    "Martín",    "Jiménez", "Ruiz",
                                                 "Hernández", "Díaz",      "Moreno",   "Muñoz"};
constexpr std::array<const char*, 12> kNombres{"José",      "María",  "Antonio", "Carmen", "Manuel", "Ana",
                                               "Francisco", "Isabel", "David",   "Lucía",  "Javier", "Núria"};
// Agencies pick their name by number modulo 8, so agency 9 takes position 1. Partners adds the
// number to the name to keep repeated names apart.
constexpr std::array<const char*, 8> kViajes{"Viajes Ibéricos", "Sol y Playa", "Turismo Levante", "Mar Azul",
                                             "Viajes Pirineo",  "Costa Tours", "Ruta Andaluza",   "Islas Viajes"};

// splitmix64: the same numbers for the same seed on every platform.
class Rng {
public:
    explicit Rng(uint64_t seed) : s_(seed) {}
    uint64_t Next()
    {
        // The state advances by a constant and wraps around at 64 bits, which unsigned arithmetic
        // defines. The lines after it only mix a copy, so the state does not depend on the output.
        uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Gives 0 to n - 1. n must be positive, since zero would divide by zero; the callers rely on
    // the hotel having agencies, clients and rooms of each type.
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }
    // Chance(20) is true for the draws 0 to 19. It uses up one draw whatever the result.
    bool Chance(int percent) { return Below(100) < percent; }

private:
    uint64_t s_;
};

// One to fourteen nights, most stays short.
int Noches(Rng& rng)
{
    // Weights in percent that add up to 100, so a draw from 0 to 99 always falls in one of them. A
    // draw of 60 loses 30 and then 22, and the remaining 8 is below 14, which gives 3 nights. If
    // the weights are changed, the sum must stay 100, or the stay of one night after the loop
    // takes up the difference.
    static constexpr std::array<int, 14> kPeso{30, 22, 14, 8, 6, 4, 6, 2, 2, 1, 1, 1, 1, 2};
    int r = rng.Below(100);
    for (int i = 0; i < 14; ++i) {
        if (r < kPeso[static_cast<size_t>(i)]) return i + 1;
        r -= kPeso[static_cast<size_t>(i)];
    }
    return 1;
}

// An empty record with its status set to a space. Clearing the memory makes the fields a caller
// doesn't set go to the file as zeros and not as leftovers of the stack. R must be a plain record
// with an Estado field.
template <typename R> R Blank()
{
    R r;
    std::memset(&r, 0, sizeof r);
    r.Estado = ' ';
    return r;
}

// A booking in memory, the common source of the records written about it. MakeSpecs fills most of
// it, AssignRooms sets the rooms and may change the type, Stamp adds the creation and
// PlanAllotments the allotment fields. The writing steps only read it, so header, days, guest link
// and invoice agree with each other.
struct Spec {
    int32_t loc = 0;
    // The nights run from llegada to salida - 1; salida itself is a day with breakfast but no
    // night.
    uint16_t llegada = 0, salida = 0;
    int16_t agencia = kHotel;
    int32_t cliente = 0;
    int tipo = 1;  // 1..10
    int habitaciones = 1;
    // Persons of the whole booking, not of one room: two rooms for three persons make 6.
    int16_t personas = 1;
    bool grupo = false;
    std::string nombre;
    // Empty when no rooms were found; the records then carry room 0.
    std::vector<int32_t> rooms;  // assigned, the principal one first
    uint16_t creacion = 0;
    int32_t hora = 0;
    bool cupo = false;  // in its agency's allotment
    uint16_t liberacion = 0;
};

// Plans the hotel in memory and then writes it. The planning steps fill specs_, ocupacion_, the
// allotment maps and extras_; the writing steps turn them into records and count them in the
// summary. An object is good for one Run, since its containers are filled and not emptied.
class Generator {
public:
    // Keeps a reference to the summary, so the caller's object must outlive the generator.
    Generator(const HotelSize& size, uint32_t seed, uint16_t hoy, HotelSummary& out)
        : size_(size), rng_(seed), hoy_(hoy), out_(out), seed_(seed)
    {}

    bool Run()
    {
        out_ = HotelSummary{};
        // With ten rooms or more, Tipo gives each type at least one room, which FreeRooms needs
        // for its random start.
        if (size_.habitaciones < kTipos || size_.habitaciones > 500) return Fail("Número de habitaciones fuera de rango");
        // The order of the planning steps fixes the order of the draws from rng_, so swapping two
        // of them produces another hotel from the same seed.
        MakeRooms();
        MakeSpecs();
        AssignRooms();
        // Stamping comes before PlanAllotments, which compares the creation date with the release
        // dates.
        for (Spec& s : specs_) Stamp(s);
        PlanAllotments();
        PlanExtras();
        // The chain stops at the first step that fails. Some of the order is needed: Bookings
        // gathers the sums that Totals writes, Invoices puts its numbers into the extras before
        // Extras stores them, and Sample comes last because it saves through the booking model on
        // top of the data already there.
        return Tables() && Partners() && Bookings() && Occupancy() && Planning() && Totals() && Rack() && Allotments() &&
               Links() && Invoices() && Extras() && Sample();
    }

private:
    // Returns false in every case, so a step can record its message and leave in one statement.
    bool Fail(std::string text)
    {
        out_.error = std::move(text);
        return false;
    }
    bool WriteFailed(int rc, const char* what) { return Fail("Error " + std::to_string(rc) + " grabando " + what); }

    // Fills the shared record of the cached table and adds it; used for the tables reached through
    // the sync catalog. AddFile does the same for the data files.
    template <typename R> bool AddTable(const char* table, const R& rec)
    {
        TSyncTable& t = SyncCatalog().Table(table);
        t.Rec<R>() = rec;
        const int rc = t.Add();
        return rc == 0 ? true : WriteFailed(rc, table);
    }
    template <typename R> bool AddFile(const char* file, const R& rec)
    {
        TDbFile& f = DbCatalog().File(file);
        // The record is copied as raw bytes into the file's buffer, so a length that differs from
        // the structure is refused before the copy could overrun the buffer or leave part of it
        // stale.
        if (f.RecLen() != static_cast<int32_t>(sizeof rec)) return Fail(std::string("Tamaño de registro distinto en ") + file);
        std::memcpy(f.Buffer(), &rec, sizeof rec);
        return f.AddRec() ? true : WriteFailed(f.Result, file);
    }
    // Runs write in one write group and commits it.
    template <typename F> bool InGroup(const char* what, F write)
    {
        recordstore::WriteGroup group(DbEngine());
        // A group that could not be opened is reported before anything is written under it.
        if (group.Status() != 0) return WriteFailed(group.Status(), what);
        // Leaves without committing. The failing write has already stored its own message, so none
        // is set here.
        if (!write()) return false;
        const int rc = group.Commit();
        return rc == 0 ? true : WriteFailed(rc, what);
    }

    // Spreads the rooms over the types in equal runs; room is a position from 0, not a room
    // number. With 30 rooms, positions 0 to 2 are type 1, position 25 is 250 / 30 + 1 = 9 and
    // position 29 is type 10.
    int Tipo(int room) const { return room * kTipos / size_.habitaciones + 1; }
    // The index of a date in a row of ocupacion_. The date must not be earlier than first_.
    int Day(uint16_t fecha) const { return fecha - first_; }

    void MakeRooms()
    {
        // Up to 30 rooms a floor. As this is below 100, the numbers of two floors cannot collide.
        const int porPiso = std::min(size_.habitaciones, 30);
        // With 30 a floor, position 31 becomes room 202: floor 2, second room.
        for (int i = 0; i < size_.habitaciones; ++i) out_.habitaciones.push_back((i / porPiso + 1) * 100 + i % porPiso + 1);
    }

    // Gives "Surname Surname, Name" and takes three draws from the generator passed in.
    std::string Persona(Rng& rng)
    {
        return std::string(kApellidos[static_cast<size_t>(rng.Below(kApellidos.size()))]) + " " +
               kApellidos[static_cast<size_t>(rng.Below(kApellidos.size()))] + ", " +
               kNombres[static_cast<size_t>(rng.Below(kNombres.size()))];
    }

    // Draws the bookings, sorts and numbers them, and sizes the occupancy grid from the latest
    // departure.
    void MakeSpecs()
    {
        // Years count as 365 days, leap years included: three past years start 1,095 days before
        // the business date.
        first_ = static_cast<uint16_t>(hoy_ - 365 * size_.anyosPasados);
        const int dias = 365 * (size_.anyosPasados + size_.anyosFuturos);
        const int total = size_.redodidsPorAnyo * (size_.anyosPasados + size_.anyosFuturos);
        for (int i = 0; i < total; ++i) {
            Spec s;
            // The arrival falls inside the period, but the stay may run past its end, so last_ is
            // worked out from the departures below.
            s.llegada = static_cast<uint16_t>(first_ + rng_.Below(dias));
            s.salida = static_cast<uint16_t>(s.llegada + Noches(rng_));
            s.grupo = rng_.Chance(20);
            // Groups always belong to an agency, and for them the 50 percent draw is skipped.
            // Together that gives 20% + half of 80% = 60% of bookings through agencies. Agencies
            // are numbered from 2, as 1 is the hotel's own.
            s.agencia = s.grupo || rng_.Chance(50) ? static_cast<int16_t>(2 + rng_.Below(size_.agencias)) : kHotel;
            s.cliente = 1 + rng_.Below(size_.clientes);
            s.tipo = 1 + rng_.Below(kTipos);
            // A group takes 1 to 3 rooms; of the other bookings, nine in ten take one room and the
            // rest two.
            s.habitaciones = s.grupo ? 1 + rng_.Below(3) : (rng_.Chance(90) ? 1 : 2);
            s.personas = static_cast<int16_t>(s.habitaciones * kCapacidad[static_cast<size_t>(s.tipo - 1)]);
            s.nombre = s.grupo ? "Grupo " + std::string(kViajes[static_cast<size_t>(s.agencia) % kViajes.size()]) : Persona(rng_);
            specs_.push_back(std::move(s));
        }
        // Sorting before numbering makes the locators rise with the arrival date, and lets
        // AssignRooms hand out rooms in order of arrival.
        std::sort(specs_.begin(), specs_.end(), [](const Spec& a, const Spec& b) { return a.llegada < b.llegada; });
        // Locators start at 1 because 0 marks a free night in the grid. Booking loc is at
        // specs_[loc - 1], so the vector must not be reordered after this.
        for (size_t i = 0; i < specs_.size(); ++i) specs_[i].loc = static_cast<int32_t>(i + 1);
        out_.primerDia = first_;
        last_ = first_;
        // Starts from first_, so last_ is valid even with no bookings at all.
        for (const Spec& s : specs_) last_ = std::max(last_, s.salida);
        out_.ultimoDia = last_;
        // Nights beyond the last departure stay free, room for the sample's bookings.
        ocupacion_.assign(static_cast<size_t>(size_.habitaciones), std::vector<int32_t>(last_ - first_ + 60u, 0));
    }

    // Checks the nights and leaves out the departure day, so one booking can arrive in a room on
    // the day another leaves it. The dates must lie inside the grid.
    bool Free(size_t room, uint16_t llegada, uint16_t salida) const
    {
        for (uint32_t d = llegada; d < salida; ++d)
            if (ocupacion_[room][static_cast<size_t>(Day(static_cast<uint16_t>(d)))] != 0) return false;
        return true;
    }
    // Rooms of the type free on every night, starting at a random room of the type; empty when
    // too few are.
    std::vector<size_t> FreeRooms(int tipo, int count, uint16_t llegada, uint16_t salida)
    {
        // Positions of the rooms of this type, in the order of out_.habitaciones.
        std::vector<size_t> deTipo;
        for (size_t r = 0; r < ocupacion_.size(); ++r)
            if (Tipo(static_cast<int>(r)) == tipo) deTipo.push_back(r);
        std::vector<size_t> found;
        const size_t start = static_cast<size_t>(rng_.Below(static_cast<int>(deTipo.size())));
        // Goes once round the list from the random start: with three rooms and start 2, it tries
        // 2, 0 and 1. It stops as soon as there are enough.
        for (size_t k = 0; k < deTipo.size() && static_cast<int>(found.size()) < count; ++k) {
            const size_t r = deTipo[(start + k) % deTipo.size()];
            if (Free(r, llegada, salida)) found.push_back(r);
        }
        // All or nothing: two rooms wanted and one free gives an empty list, so callers need only
        // test for empty.
        if (static_cast<int>(found.size()) < count) found.clear();
        return found;
    }
    // Records the rooms in the booking and marks its nights in the grid with the locator. s.loc
    // must be set by then, as a locator of 0 would leave the nights looking free.
    void Take(Spec& s, const std::vector<size_t>& rooms)
    {
        for (size_t r : rooms) {
            s.rooms.push_back(out_.habitaciones[r]);
            for (uint32_t d = s.llegada; d < s.salida; ++d)
                ocupacion_[r][static_cast<size_t>(Day(static_cast<uint16_t>(d)))] = s.loc;
        }
    }

    // Gives each booking rooms of its own type if it can, then of the first other type that has
    // enough.
    void AssignRooms()
    {
        for (Spec& s : specs_) {
            std::vector<size_t> rooms = FreeRooms(s.tipo, s.habitaciones, s.llegada, s.salida);
            for (int t = 1; rooms.empty() && t <= kTipos; ++t) {
                if (t == s.tipo) continue;
                rooms = FreeRooms(t, s.habitaciones, s.llegada, s.salida);
                // The type follows the rooms that were found, so the concepts and prices written
                // later are those of the rooms the booking holds.
                if (!rooms.empty()) s.tipo = t;
            }
            // The booking stays in the data without a room; Take then has nothing to mark, and the
            // summary counts it.
            if (rooms.empty()) ++out_.sinHabitacion;
            Take(s, rooms);
        }
    }

    // Writes the settings and the small tables first, as the helpers and the booking model used
    // further on work from them.
    bool Tables()
    {
        auto gd = Blank<GD_RECORD>();
        gd.Numero = 1;
        gd.AgenciaPropia = kHotel;
        gd.ClaseIvaFactura = kClaseIva;
        gd.IvaFacturaElegida = 1;
        SetOpcion(gd, 54, true);  // "Usar cupos"
        SetOpcion(gd, 16, true);  // "Pre-asignación": rooms assigned ahead, the planning offered
        auto dt = Blank<DT_RECORD>();
        dt.Numero = 1;
        // Only the date for now; Totals writes the business date's concepts once the bookings have
        // been counted.
        dt.Fecha = hoy_;
        auto tv = Blank<TV_RECORD>();
        tv.Numero = 1;
        // The highest 16-bit date, so this set of VAT rates holds for every date in the data.
        tv.UltimoDia = 65535;
        for (size_t c = 0; c < kIva.size(); ++c) tv.Porcentaje[c] = kIva[c];
        if (!AddTable("GENDAT", gd) || !AddTable("DETDIA", dt) || !AddTable("TIVA", tv)) return false;
        for (size_t c = 0; c < kExtras.size(); ++c) {
            auto ce = Blank<CE_RECORD>();
            ce.Numero = static_cast<int32_t>(c + 1);
            ce.Descripcion.SetTextCut(kExtras[c].nombre);
            // The price includes VAT, which is why Invoices takes the net out of the amounts of
            // the extras before adding them.
            ce.IvaIncluido = 1;
            ce.ClaseIva = kClaseIva;
            ce.Precio = kExtras[c].precio;
            if (!AddTable("CEXTRA", ce)) return false;
        }
        for (int t = 1; t <= kTipos; ++t) {
            auto ht = Blank<HT_RECORD>();
            ht.Numero = t;
            ht.Capacidad = kCapacidad[static_cast<size_t>(t - 1)];
            // Counts the units with the same Tipo that gives the rooms their type below, so both
            // tables agree: 30 rooms give 3 units per type.
            for (size_t i = 0; i < out_.habitaciones.size(); ++i)
                if (Tipo(static_cast<int>(i)) == t) ++ht.Unidades;
            ht.Descripcion.SetTextCut(kNombreTipo[static_cast<size_t>(t - 1)]);
            if (!AddTable("HATIPO", ht)) return false;
        }
        for (size_t i = 0; i < out_.habitaciones.size(); ++i) {
            auto hd = Blank<HD_RECORD>();
            hd.Numero = out_.habitaciones[i];
            hd.Tipo = Tipo(static_cast<int>(i));
            if (!AddTable("HABDEF", hd)) return false;
        }
        // Runs once the tables above are stored, so that the helpers start with the hotel's
        // settings and rooms in place.
        StartHelpers();
        return true;
    }

    // The agencies with their AGTABLA entries (as the agency form's save leaves them) and the clients.
    bool Partners()
    {
        // The entries are collected while the agencies are written and added to AGTABLA after the
        // group has been committed.
        std::vector<AT_RECORD> tabla;
        const bool ok = InGroup("AGENCIA", [&] {
            // One more than size_.agencias, because number 1 is the hotel itself.
            for (int a = 1; a <= size_.agencias + 1; ++a) {
                auto ag = Blank<AG_RECORD>();
                ag.Numero = static_cast<int16_t>(a);
                const std::string nombre =
                    a == kHotel ? std::string("Hotel")
                                : std::string(kViajes[static_cast<size_t>(a) % kViajes.size()]) + " " + std::to_string(a);
                ag.Nombre.SetTextCut(nombre);
                // Uses the same rule as PlanAllotments, so an agency marked here is one that gets
                // contracts and nights.
                ag.Cupo = Allotted(static_cast<int16_t>(a)) ? 1 : 0;
                if (!AddFile("AGENCIA", ag)) return false;
                tabla.push_back(AgTablaEntry(ag));
            }
            // A generator of its own, seeded from the number of clients. The client names take no
            // draws from rng_, and they are the same whatever seed the hotel is given.
            Rng names(static_cast<uint64_t>(size_.clientes) * 7919u);
            for (int c = 1; c <= size_.clientes; ++c) {
                auto cl = Blank<CL_RECORD>();
                cl.Numero = c;
                cl.Apellido1.SetTextCut(kApellidos[static_cast<size_t>(names.Below(kApellidos.size()))]);
                cl.Apellido2.SetTextCut(kApellidos[static_cast<size_t>(names.Below(kApellidos.size()))]);
                cl.Nombre.SetTextCut(kNombres[static_cast<size_t>(names.Below(kNombres.size()))]);
                if (!AddFile("CLIENTE", cl)) return false;
            }
            return true;
        });
        if (!ok) return false;
        for (const AT_RECORD& at : tabla)
            if (!AddTable("AGTABLA", at)) return false;
        return true;
    }

    // The booking header, shared by Bookings and Sample; Sample clears the locator afterwards.
    EG_RECORD Header(const Spec& s)
    {
        auto eg = Blank<EG_RECORD>();
        eg.Localizador = s.loc;
        eg.Agencia = s.agencia;
        eg.Nombre.SetTextCut(s.nombre);
        eg.Llegada = s.llegada;
        eg.Salida = s.salida;
        // The group rate 'G' goes with a room price per person, which Invoices and BillingDay
        // follow through s.grupo.
        eg.TipoTarifa = s.grupo ? 'G' : 'P';
        // The hotel's own bookings are in the client's name and those of the agencies in the
        // agency's, the same split that Invoices makes between cash and credit.
        eg.FormaPago = s.agencia == kHotel ? 'O' : 'R';
        eg.Titular = s.agencia == kHotel ? 'C' : 'A';
        eg.Cliente = s.cliente;
        eg.Creacion = s.creacion;
        eg.Confirmacion = eg.Creacion;
        eg.HoraCreacion = s.hora;
        eg.Cupo = s.cupo ? 1 : 0;
        eg.Liberacion = s.liberacion;
        return eg;
    }
    // The booking's creation, some days before its arrival.
    void Stamp(Spec& s)
    {
        // 0 to 89 days before the arrival, but no later than the business date: an arrival 200
        // days ahead with a draw of 50 would give 150 days ahead and is brought back to today.
        s.creacion = static_cast<uint16_t>(std::min<int>(hoy_, s.llegada - rng_.Below(90)));
        // Seconds since midnight, from 9:00:00 to 18:59:59.
        s.hora = 9 * 3600 + rng_.Below(10 * 3600);
    }

    // The day records of a booking as a save leaves them: kinds, list field, the rooms of the type
    // and breakfast on the nights, breakfast alone on the departure day.
    static std::vector<ED_RECORD> Days(const Spec& s)
    {
        std::vector<ED_RECORD> days;
        const int16_t principal = s.rooms.empty() ? int16_t{0} : static_cast<int16_t>(s.rooms.front());
        // The departure day is included. The wider counter keeps the <= comparison from looping
        // without end if the departure were the highest 16-bit date.
        for (uint32_t f = s.llegada; f <= s.salida; ++f) {
            auto d = Blank<ED_RECORD>();
            d.Localizador = s.loc;
            d.Fecha = static_cast<uint16_t>(f);
            // Kinds: 1 arrival, 2 a day in between, 3 departure, 4 arrival and departure on the
            // same day. Three nights give 1, 2, 2, 3.
            d.TipoDia = s.llegada == s.salida ? 4 : (f == s.llegada ? 1 : (f == s.salida ? 3 : 2));
            d.Habitacion = principal;
            // The list field holds the agency on an arrival day and the principal room on the
            // other days.
            d.Lista = d.TipoDia == 1 || d.TipoDia == 4 ? static_cast<uint16_t>(s.agencia) : static_cast<uint16_t>(principal);
            d.Personas = s.personas;
            int n = 0;
            // On nights the room takes the first slot and breakfast the second; on the departure
            // day n is still 0 and breakfast takes the first.
            if (f != s.salida)
                d.Conceptos[n++] = ConceptSlot{static_cast<uint8_t>(s.tipo), static_cast<int16_t>(s.habitaciones),
                                               kPrecio[static_cast<size_t>(s.tipo - 1)], 0, 0};
            // One breakfast per person on every day of the booking, departure included, which is
            // why Invoices bills nights + 1 of them.
            d.Conceptos[n] = ConceptSlot{51, s.personas, kPrecioDesayuno, 0, 0};
            days.push_back(d);
        }
        return days;
    }

    // Adds a day record to the sums of its date, which Totals writes later.
    void Count(const ED_RECORD& d)
    {
        Totales& t = totales_[uint16_t{d.Fecha}];
        bool habitacion = false;
        for (const ConceptSlot& c : d.Conceptos) {
            if (c.Codigo == 0) continue;
            t.conceptos[c.Codigo] += c.Cantidad;
            habitacion = habitacion || (c.Codigo >= 1 && c.Codigo <= kTipos);
        }
        // Persons count only on days with a room, so guests who leave that day add breakfasts to
        // the date but no persons.
        if (habitacion) t.personas += d.Personas;
    }

    // Writes headers and days in groups of 500 bookings, so 1,200 bookings go in as 500, 500 and
    // 200. A booking is never split between two groups.
    bool Bookings()
    {
        for (size_t from = 0; from < specs_.size(); from += kPorGrupo) {
            const size_t to = std::min(specs_.size(), from + kPorGrupo);
            const bool ok = InGroup("ENGRUPO", [&] {
                for (size_t i = from; i < to; ++i) {
                    const Spec& s = specs_[i];
                    if (!AddFile("ENGRUPO", Header(s))) return false;
                    for (const ED_RECORD& d : Days(s)) {
                        if (!AddFile("ENDIA", d)) return false;
                        // The totals are built from the same records that are stored, so FECHA and
                        // ENDIA agree.
                        Count(d);
                        ++out_.dias;
                    }
                    ++out_.redodids;
                }
                return true;
            });
            if (!ok) return false;
        }
        return true;
    }

    // One HABOCU record per room and year that has an occupied night.
    bool Occupancy()
    {
        return InGroup("HABOCU", [&] {
            for (size_t r = 0; r < ocupacion_.size(); ++r) {
                // The room's records by 1 January of their year; the first occupied night of a
                // year creates the record, and a year without one gets none.
                std::map<uint16_t, HC_RECORD> anyos;
                for (size_t i = 0; i < ocupacion_[r].size(); ++i) {
                    if (ocupacion_[r][i] == 0) continue;
                    const uint16_t f = static_cast<uint16_t>(first_ + i);
                    const uint16_t enero = FirstDayOfYear(f);
                    auto [it, nuevo] = anyos.try_emplace(enero, Blank<HC_RECORD>());
                    if (nuevo) {
                        it->second.Habitacion = static_cast<int16_t>(out_.habitaciones[r]);
                        it->second.Anyo = enero;
                    }
                    // The index is the day of the year from 0: 1 January is 0 and 1 February is
                    // 31.
                    it->second.Localizador[f - enero] = ocupacion_[r][i];
                }
                for (const auto& [enero, hc] : anyos)
                    if (!AddFile("HABOCU", hc)) return false;
            }
            return true;
        });
    }

    // The planning days from the business date on, as the rooms' assignment leaves them: one
    // record per date with a booked room, a slot per room in the room table's order.
    bool Planning()
    {
        return InGroup("HABPLAN", [&] {
            TDbIndex& hp = DbCatalog().Index("HPFECHA");
            // Stops before last_, which is the latest departure and so has no night taken. The
            // sample's nights come later and are left to its own saves.
            for (uint32_t f = hoy_; f < last_; ++f) {
                const size_t dia = static_cast<size_t>(Day(static_cast<uint16_t>(f)));
                // A date on which no room is taken gets no record.
                if (std::none_of(ocupacion_.begin(), ocupacion_.end(), [&](const auto& r) { return r[dia] != 0; })) continue;
                hp.Clear();
                // The day is initialised on the cleared buffer before the slots are filled; doing
                // it afterwards could undo them.
                InitHabPlanDia(hp, static_cast<uint16_t>(f));
                HP_RECORD& day = hp.Rec<HP_RECORD>();
                day.Estado = ' ';
                // The slot number is the room's position in the table. Rooms beyond the number of
                // slots in the record are left out.
                for (size_t r = 0; r < ocupacion_.size() && r < static_cast<size_t>(kHabPlanSlots); ++r) {
                    const int32_t loc = ocupacion_[r][dia];
                    if (loc == 0) continue;
                    // Works because locators are positions plus one. The sample's bookings are not
                    // in specs_, but they are made after this step.
                    const Spec& b = specs_[static_cast<size_t>(loc - 1)];
                    HpSlot& slot = day.Slots[r];
                    slot.Localizador = loc;
                    slot.Nombre.SetTextCut(b.nombre);
                    slot.Llegada = b.llegada;
                    slot.Salida = b.salida;
                    // With one room, the booking's persons are all in it; with several, each slot
                    // shows the capacity of the type and not the whole party.
                    slot.Personas = b.habitaciones == 1 ? b.personas : kCapacidad[static_cast<size_t>(b.tipo - 1)];
                    // 3 on the day of arrival and 4 on the later nights, as Rack also does.
                    slot.Estado = f == b.llegada ? 3 : 4;
                }
                if (!hp.Add()) return WriteFailed(hp.Result, "HABPLAN");
            }
            return true;
        });
    }

    // FECHA per date, and the business date's pairs copied into the day detail (DETDIA).
    bool Totals()
    {
        auto dt = Blank<DT_RECORD>();
        dt.Numero = 1;
        dt.Fecha = hoy_;
        const bool ok = InGroup("FECHA", [&] {
            // The map is ordered, so the dates go in ascending and the concepts of a day by rising
            // code.
            for (const auto& [fecha, t] : totales_) {
                auto fe = Blank<FE_RECORD>();
                fe.Fecha = fecha;
                fe.Personas = static_cast<int16_t>(t.personas);
                int n = 0;
                for (const auto& [codigo, cantidad] : t.conceptos) {
                    if (cantidad == 0) continue;
                    // The record has 20 pairs; one more is an error instead of a write past the
                    // array.
                    if (n == 20) return Fail("Los totales del día admiten 20 conceptos");
                    fe.Conceptos[n++] = FeConcepto{codigo, static_cast<int16_t>(cantidad)};
                }
                if (!AddFile("FECHA", fe)) return false;
                // If the business date has no booking days, this is never reached and DETDIA keeps
                // empty concepts.
                if (fecha == hoy_) std::copy(std::begin(fe.Conceptos), std::end(fe.Conceptos), std::begin(dt.Conceptos));
            }
            return true;
        });
        return ok && AddTable("DETDIA", dt);
    }

    // Tonight's rack: every room with its type, and the booking that holds it tonight.
    bool Rack()
    {
        // The bookings whose nights include tonight, by locator; one that leaves today is not
        // among them.
        std::map<int32_t, const Spec*> porLoc;
        for (const Spec& s : specs_)
            if (s.llegada <= hoy_ && hoy_ < s.salida) porLoc[s.loc] = &s;
        for (size_t r = 0; r < ocupacion_.size(); ++r) {
            auto hr = Blank<HR_RECORD>();
            hr.HR_NUMERO = out_.habitaciones[r];
            hr.HR_TIPO = Tipo(static_cast<int>(r));
            hr.HR_LIMPIA = 1;
            const int32_t loc = ocupacion_[r][static_cast<size_t>(Day(hoy_))];
            // A free room skips this block and still gets its record, with its type but no
            // booking.
            if (auto it = porLoc.find(loc); loc != 0 && it != porLoc.end()) {
                const Spec& s = *it->second;
                hr.HR_LOCALIZADOR = loc;
                hr.HR_ESTADO = s.llegada == hoy_ ? 3 : 4;
                hr.HR_LLEGADA = s.llegada;
                hr.HR_SALIDA = s.salida;
                // Persons per room by capacity, as each room of a booking has its own rack record.
                hr.HR_PERSONAS = kCapacidad[static_cast<size_t>(s.tipo - 1)];
                hr.HR_NOMBRE.SetTextCut(s.nombre);
            }
            if (!AddTable("HABRACK", hr)) return false;
        }
        return true;
    }

    // Bookings after the last generated departure, saved with their rooms through the booking
    // model; the first of ten nights and two rooms.
    bool Sample()
    {
        // Arrivals are two days apart, starting the day after last_. With 20 bookings the last one
        // arrives at last_ + 39 and leaves at last_ + 44, within the 60 spare days of the grid; a
        // much larger sample would need more of them.
        for (int i = 0; i < size_.muestra; ++i) {
            Spec s;
            s.llegada = static_cast<uint16_t>(last_ + 1 + 2 * i);
            // Ten nights for the first booking, then 2 to 5.
            s.salida = static_cast<uint16_t>(s.llegada + (i == 0 ? 10 : 2 + i % 4));
            s.tipo = 1 + i % kTipos;
            s.habitaciones = i == 0 ? 2 : 1 + i % 2;
            s.personas = static_cast<int16_t>(s.habitaciones * kCapacidad[static_cast<size_t>(s.tipo - 1)]);
            // Every third booking is the hotel's own; the others go round the agencies from number
            // 2.
            s.agencia = i % 3 == 0 ? kHotel : static_cast<int16_t>(2 + i % size_.agencias);
            s.cliente = 1 + i % size_.clientes;
            s.nombre = Persona(rng_);
            s.cupo = Allotted(s.agencia);  // the save takes its release date from the allotment
            const std::vector<size_t> rooms = FreeRooms(s.tipo, s.habitaciones, s.llegada, s.salida);
            if (rooms.empty()) return Fail("No quedan habitaciones libres para la muestra");
            Stamp(s);
            TRedodid r;
            EG_RECORD h = Header(s);
            // Locator 0 leaves the number to the save, and GetLocalizador returns it afterwards.
            h.Localizador = 0;
            r.LoadEgRecord(h);
            // Works on a copy of each day and clears what the save fills in: the locator, the room
            // and the list field.
            for (ED_RECORD d : Days(s)) {
                d.Localizador = 0;
                d.Habitacion = 0;
                d.Lista = 0;
                if (!r.PutEdRecord(0, d)) return Fail("Día no admitido en la redodid de muestra");
            }
            std::vector<int32_t> numeros;
            // FreeRooms gives positions in the room table, while the save takes room numbers.
            for (size_t k : rooms) numeros.push_back(out_.habitaciones[k]);
            if (!r.SaveAndAssign(numeros, kHabAsignar))
                return Fail("Error " + std::to_string(r.LastResult()) + " grabando la redodid de muestra");
            // The locator must be set before Take, which marks the nights with it so that later
            // samples find these rooms taken.
            s.loc = r.GetLocalizador();
            Take(s, rooms);
            out_.muestra.push_back(s.loc);
        }
        return true;
    }

    // The agencies with an allotment: the first quarter after the hotel's own, at least two.
    bool Allotted(int16_t agencia) const
    {
        // The allotted agencies are consecutive from 2: with 4 agencies they are 2 and 3, with 20
        // they are 2 to 6, and with a single agency just 2.
        return agencia != kHotel && agencia <= 1 + std::min(size_.agencias, std::max(2, size_.agencias / 4));
    }
    // Level 1 has types 4 and 8, level 2 has 1, 5 and 9, level 3 has 2, 6 and 10, and level 4 has
    // 3 and 7, so each type belongs to one level.
    static int16_t Cupo(int nivel, int tipo) { return tipo % 4 == nivel - 1 ? 1 : 0; }  // nivel 1..4, tipo 1..10
    // Rooms of a level over the types: 2, 3, 3 and 2 for levels 1 to 4, ten in total.
    static int16_t CupoTotal(int nivel)
    {
        int16_t n = 0;
        for (int t = 1; t <= kTipos; ++t) n = static_cast<int16_t>(n + Cupo(nivel, t));
        return n;
    }
    // Contracts of half a year cover the data's years and the sample's nights.
    std::vector<std::pair<uint16_t, uint16_t>> Contratos() const
    {
        std::vector<std::pair<uint16_t, uint16_t>> out;
        // The same 60 days as the spare part of the grid, taken to the end of that year.
        const uint16_t hasta = LastDayOfYear(static_cast<uint16_t>(last_ + 60));
        for (uint16_t enero = FirstDayOfYear(first_); enero < hasta; enero = NextDate(LastDayOfYear(enero))) {
            // 185 days after 1 January falls in the first days of July, so the halves run from 1
            // January to 30 June and from 1 July to 31 December, in leap years too.
            const uint16_t julio = FirstDayOfMonth(DateSum(enero, 185));
            out.emplace_back(enero, PrevDate(julio));
            out.emplace_back(julio, LastDayOfYear(enero));
        }
        return out;
    }
    // Finds or creates the agency's record for the year of the date. The reference stays valid
    // while more years are added, since a map does not move its elements.
    CD_RECORD& AllotmentYear(int16_t agencia, uint16_t fecha)
    {
        auto [it, nuevo] = anyosCupo_.try_emplace({agencia, LastDayOfYear(fecha)}, Blank<CD_RECORD>());
        CD_RECORD& cd = it->second;
        if (nuevo) {
            cd.Agencia = agencia;
            cd.FinAnyo = LastDayOfYear(fecha);
            // All 366 places are filled, so the last one is there in a common year too. Each day
            // starts with the level totals and no rooms used.
            for (size_t d = 0; d < 366; ++d) {
                cd.Niveles12[d] = CdDia{CupoTotal(1), CupoTotal(2), 0, 0};
                cd.Niveles34[d] = CdDia{CupoTotal(3), CupoTotal(4), 0, 0};
            }
        }
        return cd;
    }

    // The allotments in memory: every contract night with its levels' release dates and rooms, the
    // allotment bookings' rooms at the level their creation falls in (as the booking's save counts
    // them), and each booking's release date as the save takes it from the agency's year.
    void PlanAllotments()
    {
        // Stops at the first agency without an allotment, which is enough because the allotted
        // ones are consecutive.
        for (int16_t a = 2; a <= size_.agencias + 1 && Allotted(a); ++a)
            for (const auto& [desde, hasta] : Contratos())
                for (uint32_t n = desde; n <= hasta; ++n) {
                    CQ_RECORD& cq = nochesCupo_[{a, static_cast<uint16_t>(n)}] = Blank<CQ_RECORD>();
                    cq.Agencia = a;
                    cq.Noche = static_cast<uint16_t>(n);
                    for (int k = 0; k < 4; ++k) {
                        // The release dates are 30, 14, 7 and 2 days before the night, for levels
                        // 1 to 4.
                        cq.Niveles[k].Liberacion = DateSum(static_cast<uint16_t>(n), -kReleaseDias[static_cast<size_t>(k)]);
                        for (int t = 1; t <= kTipos; ++t) cq.Niveles[k].Cupo[t - 1] = Cupo(k + 1, t);
                    }
                }
        for (Spec& s : specs_) {
            if (!Allotted(s.agencia)) continue;
            s.cupo = true;
            CD_RECORD& cd = AllotmentYear(s.agencia, s.llegada);
            const bool individual = !s.grupo;
            // The year record counts a booking once, on its arrival day: individuals in levels 3
            // and 4, groups in levels 1 and 2.
            CdDia& dia = (individual ? cd.Niveles34 : cd.Niveles12)[s.llegada - FirstDayOfYear(s.llegada)];
            const size_t bloque = individual ? 2 : 0;
            const bool cabe = dia.Usadas2 + s.habitaciones <= dia.Cupo2;
            // The later level of the pair is tried first. An individual gets a release 2 days
            // before arrival if it fits and 7 if not; a group gets 14 or 30.
            s.liberacion = DateSum(s.llegada, -kReleaseDias[cabe ? bloque + 1 : bloque]);
            if (cabe) dia.Usadas2 = static_cast<int16_t>(dia.Usadas2 + s.habitaciones);
            else dia.Usadas1 = static_cast<int16_t>(dia.Usadas1 + s.habitaciones);
            for (uint32_t f = s.llegada; f < s.salida; ++f) {
                // at() throws for a night that isn't there. The contracts cover whole years from
                // that of first_ past last_, so each night of an allotted agency's booking has its
                // entry.
                CQ_RECORD& cq = nochesCupo_.at({s.agencia, static_cast<uint16_t>(f)});
                // Moves on while the level's release date had already passed when the booking was
                // created, up to the last level. Created 10 days before the night, a booking
                // passes 30 and 14 and stops at the level of 7 days, index 2.
                int nivel = 0;
                while (nivel < 3 && cq.Niveles[nivel].Liberacion <= s.creacion && cq.Niveles[nivel + 1].Liberacion != 0) ++nivel;
                CqNivel& l = cq.Niveles[nivel];
                l.Reservadas[s.tipo - 1] = static_cast<int16_t>(l.Reservadas[s.tipo - 1] + s.habitaciones);
            }
        }
    }

    // The contracts (CUGRUPO), their release entries (CUPOAG), nights (CUPODET) and years (CUDETAIL).
    bool Allotments()
    {
        // Writes what PlanAllotments prepared, so that must have run. Each contract gives one
        // CUGRUPO record and four CUPOAG records, one per level; nights and years are written from
        // the maps.
        return InGroup("CUPODET", [&] {
            for (int16_t a = 2; a <= size_.agencias + 1 && Allotted(a); ++a)
                for (const auto& [desde, hasta] : Contratos()) {
                    auto cg = Blank<CG_RECORD>();
                    cg.Agencia = a;
                    cg.Desde = desde;
                    cg.Hasta = hasta;
                    for (size_t k = 0; k < 4; ++k) {
                        // The release days and the rooms come from the same constants and
                        // functions as the planned nights, so a contract and its nights match.
                        cg.Entradas[k].Dias = kReleaseDias[k];
                        cg.Entradas[k].Habitaciones = CupoTotal(static_cast<int>(k + 1));
                        auto cp = Blank<CP_RECORD>();
                        cp.Agencia = a;
                        cp.Desde = desde;
                        cp.Hasta = hasta;
                        cp.Dias = kReleaseDias[k];
                        cp.Nivel = static_cast<int16_t>(k + 1);
                        for (int t = 1; t <= kTipos; ++t) cp.Habitaciones[t - 1] = Cupo(static_cast<int>(k + 1), t);
                        if (!AddFile("CUPOAG", cp)) return false;
                    }
                    if (!AddFile("CUGRUPO", cg)) return false;
                    ++out_.contratos;
                }
            for (const auto& [clave, cq] : nochesCupo_)
                if (!AddFile("CUPODET", cq)) return false;
            for (const auto& [clave, cd] : anyosCupo_)
                if (!AddFile("CUDETAIL", cd)) return false;
            return true;
        });
    }

    // Every booking's client as its guest (ENLACE), in the principal room.
    bool Links()
    {
        // One record per booking, so the groups can be ten times larger than those of Bookings,
        // which also writes the days.
        for (size_t from = 0; from < specs_.size(); from += 10 * kPorGrupo) {
            const size_t to = std::min(specs_.size(), from + 10 * kPorGrupo);
            const bool ok = InGroup("ENLACE", [&] {
                for (size_t i = from; i < to; ++i) {
                    const Spec& s = specs_[i];
                    auto el = Blank<EL_RECORD>();
                    el.Cliente = s.cliente;
                    el.Localizador = s.loc;
                    el.Desde = s.llegada;
                    el.Hasta = s.salida;
                    el.Habitacion = s.rooms.empty() ? 0 : s.rooms.front();
                    if (!AddFile("ENLACE", el)) return false;
                    ++out_.enlaces;
                }
                return true;
            });
            if (!ok) return false;
        }
        return true;
    }

    // Extras charged to the room of two bookings in five that arrived before the business date.
    void PlanExtras()
    {
        // A separate generator derived from the seed: changing the extras leaves the draws of
        // rng_, and with them the sample, as they were.
        Rng rx(static_cast<uint64_t>(seed_) * 1000003u + 81u);
        for (const Spec& s : specs_) {
            if (s.llegada >= hoy_ || !rx.Chance(40)) continue;
            const int noches = s.salida - s.llegada;
            // Between one extra and as many as there are nights. The stay has at least one night,
            // so Below gets a positive number.
            const int n = 1 + rx.Below(noches);
            for (int k = 0; k < n; ++k) {
                auto fx = Blank<FX_RECORD>();
                const size_t c = static_cast<size_t>(rx.Below(kExtras.size()));
                fx.FX_LOCALIZADOR = s.loc;
                fx.FX_FECHA = static_cast<uint16_t>(s.llegada + rx.Below(noches));
                fx.FX_HORA = 12 * 3600 + rx.Below(10 * 3600);
                fx.FX_CUENTA = static_cast<int32_t>(c + 1);
                fx.FX_CONCEPTO.SetTextCut(kExtras[c].nombre);
                fx.FX_HABITACION = s.rooms.empty() ? 0 : s.rooms.front();
                fx.FX_CANTIDAD = static_cast<int16_t>(1 + rx.Below(3));
                fx.FX_PRECIO = kExtras[c].precio;
                // With VAT included: 2 of 600 make 1,200.
                fx.FX_IMPORTE = fx.FX_CANTIDAD * fx.FX_PRECIO;
                fx.FX_FORMAPAGO = 'C';
                // Kept in memory because the invoice number is still to come; an extra whose
                // booking is not invoiced is stored without one.
                extras_[s.loc].push_back(fx);
            }
        }
    }
    bool Extras()
    {
        // Runs after Invoices, which writes the invoice number and series into these records.
        return InGroup("EXTRAS", [&] {
            for (const auto& [loc, lista] : extras_)
                for (const FX_RECORD& fx : lista) {
                    if (!AddFile("EXTRAS", fx)) return false;
                    ++out_.extras;
                }
            return true;
        });
    }

    // The invoice of every booking gone before the business date, on its departure day: the stay's
    // nights and breakfasts (net) and its extras (each net of the VAT its price includes), the VAT
    // of class 2 on their sum. A cash invoice is collected at once
    // (TALONES, PAGOS) and goes to the cash book (LIBCAJA); a credit one is collected with its
    // agency's month thirty days after the month's end, or stays pending.
    bool Invoices()
    {
        std::vector<const Spec*> idas;
        for (const Spec& s : specs_)
            if (s.salida < hoy_) idas.push_back(&s);
        // Ordered by departure so that invoice numbers rise with the date; the stable sort keeps
        // bookings of the same day in locator order.
        std::stable_sort(idas.begin(), idas.end(), [](const Spec* a, const Spec* b) { return a->salida < b->salida; });
        std::map<std::pair<int, char>, int32_t> secuencia;                // (year, series)
        std::map<uint16_t, int16_t> talones;                              // collections per date
        std::map<std::pair<int16_t, uint16_t>, TA_RECORD> cobrosAgencia;  // (agency, month)
        // The cash balance runs on from one write group to the next, so it is kept outside the
        // loop.
        int32_t caja = 0;
        for (size_t from = 0; from < idas.size(); from += 4 * kPorGrupo) {
            const size_t to = std::min(idas.size(), from + 4 * kPorGrupo);
            const bool ok = InGroup("FACTURAS", [&] {
                for (size_t i = from; i < to; ++i) {
                    const Spec& s = *idas[i];
                    const bool credito = s.agencia != kHotel;
                    auto fa = Blank<FA_RECORD>();
                    fa.Serie = credito ? 'T' : 'C';
                    // Two digits of the year followed by a five-digit sequence that starts again
                    // for each year and series: the first of 2024 is 2400001. This leaves space
                    // for 99,999 invoices per year and series.
                    fa.Numero = YearNum(s.salida) % 100 * 100000 + ++secuencia[{YearNum(s.salida), fa.Serie}];
                    fa.Agencia = s.agencia;
                    fa.Localizador = s.loc;
                    fa.Fecha = s.salida;
                    const int32_t noches = s.salida - s.llegada;
                    const double iva = kIva[kClaseIva - 1];
                    // A group's room price is per person: each room bills its type's capacity.
                    const int64_t porHabitacion = s.grupo ? kCapacidad[static_cast<size_t>(s.tipo - 1)] : 1;
                    // Three nights in one double for 2 persons: 3 x 8,000 + 4 x 2 x 900 = 31,200.
                    // A group with two doubles and 4 persons pays per person: 3 x 2 x 2 x 8,000 +
                    // 4 x 4 x 900 = 110,400.
                    int64_t neto = int64_t{noches} * s.habitaciones * porHabitacion * kPrecio[static_cast<size_t>(s.tipo - 1)] +
                                   int64_t{noches + 1} * s.personas * kPrecioDesayuno;
                    auto extras = extras_.find(s.loc);
                    if (extras != extras_.end())
                        for (FX_RECORD& fx : extras->second) {
                            // The extras include VAT, so their net is added: 1,100 at 10 percent
                            // adds 1,000. Each is converted on its own before the sum.
                            neto += NetoDe(fx.FX_IMPORTE, iva);
                            // fx refers to the planned record, so the number set here reaches the
                            // file when Extras runs.
                            fx.FX_FACTURA = fa.Numero;
                            fx.FX_SERIE = fa.Serie;
                        }
                    const auto base = static_cast<int32_t>(neto);
                    // VAT is worked out once on the whole net: 31,200 gives 3,120 and a total of
                    // 34,320.
                    const auto total = static_cast<int32_t>(neto + Nearest(static_cast<long double>(neto) * iva / 100));
                    fa.Base[kClaseIva] = base;
                    // The two arrays differ by one: class 2 is Base[2] but Cuota[1]. Taking the
                    // VAT as a difference makes base and VAT add up to the total exactly.
                    fa.Cuota[kClaseIva - 1] = total - base;
                    fa.Total = total;
                    fa.Neto = total;
                    fa.Habitacion = static_cast<int16_t>(s.rooms.empty() ? 0 : s.rooms.front());
                    fa.Copias = 1;
                    fa.Acumular = 1;
                    fa.TipoPagador = credito ? 'A' : 'C';
                    fa.Pagador = credito ? s.agencia : s.cliente;
                    fa.Tipos[0] = FaTipo{1, base};
                    auto pa = Blank<PA_RECORD>();
                    pa.Factura = fa.Numero;
                    pa.Serie = fa.Serie;
                    pa.Importe = total;
                    if (credito) {
                        // A departure on 12 March is due 30 days after 31 March, on 30 April.
                        const uint16_t cobro = DateSum(LastDayOfMonth(s.salida), 30);
                        // Not yet due before today: the invoice stays pending for its full amount,
                        // and no payment is written.
                        if (cobro >= hoy_) {
                            fa.Pendiente = total;
                            fa.ConPendiente = 1;
                        } else {
                            // One collection per agency and month of departure; the first invoice
                            // of the month creates it, and the later ones add to it.
                            auto [it, nuevo] =
                                cobrosAgencia.try_emplace({s.agencia, FirstDayOfMonth(s.salida)}, Blank<TA_RECORD>());
                            TA_RECORD& ta = it->second;
                            if (nuevo) {
                                ta.Agencia = s.agencia;
                                ta.Fecha = cobro;
                                // Collections are numbered per date, and those of agencies share
                                // the sequence with the cash ones of the same day.
                                ta.Numero = ++talones[cobro];
                                ta.Vencimiento = cobro;
                            }
                            ta.Importe += total;
                            ta.Asignado += total;
                            pa.Agencia = s.agencia;
                            pa.Fecha = cobro;
                            pa.Numero = ta.Numero;
                            // The payment can be stored now because it needs only the collection's
                            // number; the collection itself waits until its sum is complete.
                            if (!AddFile("PAGOS", pa)) return false;
                        }
                    } else {
                        auto ta = Blank<TA_RECORD>();
                        ta.Fecha = s.salida;
                        ta.Numero = ++talones[s.salida];
                        ta.Vencimiento = s.salida;
                        ta.Importe = total;
                        ta.Asignado = total;
                        ta.EnRecepcion = 1;
                        pa.Fecha = ta.Fecha;
                        pa.Numero = ta.Numero;
                        auto lc = Blank<LC_RECORD>();
                        lc.Fecha = s.salida;
                        // From 8:00 on, 30 seconds apart by collection number: number 3 is at
                        // 8:01:30.
                        lc.Hora = 8 * 3600 + 30 * ta.Numero;
                        lc.Automatico = 1;
                        lc.Cobro = total;
                        caja += total;
                        // The balance after this entry, so the entries must be made in this order.
                        lc.Caja = caja;
                        lc.Factura = fa.Numero;
                        lc.Serie = fa.Serie;
                        std::string texto = "COBRO F. " + GetNumeroFactura(fa);
                        // The room is named only if the booking had one.
                        if (fa.Habitacion != 0) texto += " h. " + std::to_string(fa.Habitacion);
                        lc.Concepto.SetTextCut(texto);
                        lc.Bases[kClaseIva] = base;
                        lc.TotalesIva[kClaseIva] = total;
                        lc.FechaCreacion = lc.Fecha;
                        lc.HoraCreacion = lc.Hora;
                        if (!AddFile("TALONES", ta) || !AddFile("PAGOS", pa) || !AddFile("LIBCAJA", lc)) return false;
                        ++out_.cobros;
                        ++out_.asientos;
                    }
                    if (!AddFile("FACTURAS", fa)) return false;
                    // Days gives the same records that Bookings stored, so the billed days match
                    // the booking's.
                    for (const ED_RECORD& d : Days(s)) {
                        if (!AddFile("FBBASE", BillingDay(s, d))) return false;
                        ++out_.diasFacturados;
                    }
                    ++out_.facturas;
                }
                return true;
            });
            if (!ok) return false;
        }
        // Only now are the sums of the agencies' collections final, as invoices of one month can
        // fall in several write groups.
        return InGroup("TALONES", [&] {
            for (const auto& [clave, ta] : cobrosAgencia) {
                if (!AddFile("TALONES", ta)) return false;
                ++out_.cobros;
            }
            return true;
        });
    }

    // The billing day of a booking day, as an invoice stores it: its persons and concepts, a
    // group's rooms counted in persons (its room price is per person).
    static FB_RECORD BillingDay(const Spec& s, const ED_RECORD& d)
    {
        auto fb = Blank<FB_RECORD>();
        fb.Localizador = d.Localizador;
        fb.Fecha = d.Fecha;
        fb.Personas = d.Personas;
        std::copy(std::begin(d.Conceptos), std::end(d.Conceptos), std::begin(fb.Conceptos));
        // Two doubles of a group become a quantity of 4, so quantity times price gives the amount
        // that Invoices charged. Breakfast is already counted per person and is left alone.
        for (ConceptSlot& c : fb.Conceptos)
            if (s.grupo && c.Codigo >= 1 && c.Codigo <= kTipos)
                c.Cantidad = static_cast<int16_t>(c.Cantidad * kCapacidad[static_cast<size_t>(c.Codigo - 1)]);
        return fb;
    }

    // Sums of one date. The quantities are wider here than in the FECHA record, which narrows them
    // when Totals writes it.
    struct Totales {
        int32_t personas = 0;
        std::map<uint8_t, int32_t> conceptos;
    };

    HotelSize size_;
    // Shared by the planning steps and the sample; an extra draw anywhere changes what follows it.
    Rng rng_;
    uint16_t hoy_;
    HotelSummary& out_;
    uint32_t seed_;
    // The first day of the data and the latest departure, both set by MakeSpecs; the steps after
    // it depend on them.
    uint16_t first_ = 0, last_ = 0;
    std::vector<Spec> specs_;
    std::vector<std::vector<int32_t>> ocupacion_;  // per room, per day from first_: locator
    std::map<uint16_t, Totales> totales_;
    std::map<std::pair<int16_t, uint16_t>, CQ_RECORD> nochesCupo_;  // (agency, night)
    std::map<std::pair<int16_t, uint16_t>, CD_RECORD> anyosCupo_;   // (agency, 31 December)
    std::map<int32_t, std::vector<FX_RECORD>> extras_;              // per locator
};

}  // namespace

// The database must be open, as the steps write through its catalogs. On false, out.error holds
// the message, and the groups committed before the failure remain in the files. The business date
// must lie far enough from day 0 for the past years to fit before it.
bool GenerateHotel(const HotelSize& size, uint32_t seed, uint16_t hoy, HotelSummary& out)
{
    return Generator(size, seed, hoy, out).Run();
}

}  // namespace hoteldata

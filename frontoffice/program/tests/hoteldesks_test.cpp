// Two reception desks on one database doing a hotel's work at random through the program's own
// operations, with writes failing, commit answers lost and lock waits refused at random, and after
// every round the checks a hotel relies on (hotelinvariants.h). A seed repeats a run on its engine
// (what the desks pressed; their timing aside): PRAVELDOMO_RANDOM_SEED=<seed>[,<seed>...] runs
// those, PRAVELDOMO_RANDOM_SEEDS=<n> n new ones, PRAVELDOMO_RANDOM_STEPS=<rounds> sets the rounds of
// each, PRAVELDOMO_RANDOM_LOG=1 prints every round of a run that passed (README.md;
// scripts/hotel-desks).
#include <gtest/gtest.h>

#include <algorithm>
#include <barrier>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "frontoffice/audit/rackdatechange.h"
#include "frontoffice/billing/cierrecaja.h"
#include "frontoffice/billing/talonwriter.h"
#include "frontoffice/client/keylocks.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/libcaja.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/cashbook.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/program/tests/hotelinvariants.h"
#include "frontoffice/redodidtion/calcfactura.h"
#include "frontoffice/redodidtion/printthread.h"
#include "frontoffice/redodidtion/redodid.h"
#include "frontoffice/redodidtion/tests/calcfacturatest.h"
#include "frontoffice/stay/extramodel.h"
#include "frontoffice/stay/roomingmodel.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/keyhold.h"

namespace {

// Faults the run finds whose mends are under way elsewhere: a fault of `invariante` whose text
// holds `texto` is printed and let pass (unless PRAVELDOMO_RANDOM_STRICT is set). Nothing else is.
struct TFalloConocido {
    // Compared whole with the fault's own `invariante`, while `texto` below needs only to occur
    // somewhere in the fault's text. A short `texto` therefore lets more faults pass than a long
    // one.
    const char* invariante;
    const char* texto;
    const char* quien;              // who mends it
    bool sinPreasignacion = false;  // only while "Pre-asignación" is off
};
// None now: what the run found in the branches cash185, lists186 and reissue185 has landed (the
// kept seeds below name it).
const std::vector<TFalloConocido> kFallosConocidos = {};

// Looks for the first entry that covers the fault and hands it back through `cual`, which is left
// untouched when the answer is false. An entry marked `sinPreasignacion` is passed over while the
// option is on, so the same fault fails the run then.
bool Conocido(const TFalloHotel& f, bool preasignacion, const TFalloConocido** cual)
{
    // Only the presence of the variable counts: set to nothing or to 0 it is still strict.
    if (std::getenv("PRAVELDOMO_RANDOM_STRICT") != nullptr) return false;  // every fault fails the run
    for (const TFalloConocido& k : kFallosConocidos)
        if (f.invariante == k.invariante && f.texto.find(k.texto) != std::string::npos &&
            !(k.sinPreasignacion && preasignacion)) {
            *cual = &k;
            return true;
        }
    return false;
}

// One run: its seed and rounds.
struct TCaso {
    std::string nombre;
    uint32_t semilla = 0;
    // When it is not 0 it wins over the engine's default in the test body.
    int rondas = 0;        // 0: the default of the engine
    std::string hallazgo;  // what a kept seed found
};

// gtest finds this by argument lookup when it prints the parameter of a case; without it the
// struct would be shown as raw bytes.
void PrintTo(const TCaso& c, std::ostream* os) { *os << c.nombre << " (semilla " << c.semilla << ")"; }

// Seeds that found a fault, kept as cases on the engine that found them (the desks' timing decides
// the rest of a run, so a seed repeats its run on its engine).
struct TSemillaGuardada {
    uint32_t semilla;
    // The least number of rounds to run: Casos raises it when more are asked for, but does not go
    // below it, since the fault may need that many rounds to appear.
    int rondas;
    const char* hallazgo;
};
constexpr TSemillaGuardada kSemillasGuardadas[] = {
    {183781, 29, "factura de contado con la agencia de una copia leída antes de que otro puesto la cambiara"},
    {2, 37, "factura de después de medianoche sin línea de caja (cash185)"},
    {820602, 50, "movimiento de caja abierto antes de un cierre y grabado después, en el periodo cerrado (cash185)"},
    {137470, 21, "habitación dada sin pre-asignación fuera de la ocupación y el planning (lists186)"},
    {901118, 24, "estancia movida sin pre-asignación que deja sus noches en la ocupación (lists186)"},
    {750227, 66, "agencia cambiada en una copia leída antes de que otro puesto facturara (reissue185)"},
    {162792, 19, "estancia movida a una noche en que otra redodid tiene su habitación"},
};

// Unset and empty both give `porDefecto`. Text that is not a number gives 0 from std::atoi, which
// the callers here take as "not asked for".
int EnteroDeEntorno(const char* nombre, int porDefecto)
{
    const char* v = std::getenv(nombre);
    return v != nullptr && *v != 0 ? std::atoi(v) : porDefecto;
}

// Builds the list of cases from the environment. Given seeds replace everything else; otherwise
// there is the fixed seed, one derived from gtest's seed if that is set, the kept seeds and as
// many new ones as asked for. Each case's name becomes part of a gtest test name, so within one
// engine names must differ; the prefixes keep a kept seed apart from the same number run as a new
// one.
std::vector<std::tuple<FrontOfficeTest::Store, TCaso>> Casos()
{
    using Store = FrontOfficeTest::Store;
    const int rondas = EnteroDeEntorno("PRAVELDOMO_RANDOM_STEPS", 0);
    std::vector<std::tuple<Store, TCaso>> out;
    auto ambos = [&out](const TCaso& c) {
        out.emplace_back(Store::Embedded, c);
        out.emplace_back(Store::Postgres, c);
    };
    if (const char* lista = std::getenv("PRAVELDOMO_RANDOM_SEED"); lista != nullptr && *lista != 0) {
        std::stringstream s(lista);
        for (std::string item; std::getline(s, item, ',');)
            if (!item.empty()) ambos({"semilla" + item, static_cast<uint32_t>(std::stoul(item)), rondas, ""});
        // Returning here leaves out the fixed and the kept seeds, so that a repeat runs nothing
        // but what was named.
        return out;
    }
    ambos({"fija", 1, rondas, ""});
    // Read from the environment, not from gtest's command line flag. Run 1 gives seed 7932 and run
    // 2 gives 15851; the unsigned product wraps without trouble, and as 7919 is odd two different
    // runs cannot end on the same seed.
    if (const int run = EnteroDeEntorno("GTEST_RANDOM_SEED", 0); run > 0)
        ambos({"ejecucion", static_cast<uint32_t>(run) * 7919u + 13u, rondas, ""});
    for (const TSemillaGuardada& g : kSemillasGuardadas)
        out.emplace_back(Store::Embedded,
                         TCaso{"guardada" + std::to_string(g.semilla), g.semilla, std::max(rondas, g.rondas), g.hallazgo});
    std::random_device rd;
    for (int i = EnteroDeEntorno("PRAVELDOMO_RANDOM_SEEDS", 0); i > 0; --i) {
        // From 1 to 1000000. The number goes into the case's name and the run's first line, which
        // is all that is needed to repeat it.
        const uint32_t s = rd() % 1000000u + 1u;
        ambos({"semilla" + std::to_string(s), s, rondas, ""});
    }
    return out;
}

// A desk's thread: the second workstation's connection, running what it is handed.
class THiloPuesto {
public:
    explicit THiloPuesto(std::shared_ptr<TWorkstation> station)
        : thread_([this, station] {
              // Made inside the thread and destroyed when its function returns, so the connection
              // begins and ends on the thread that uses it.
              TWorkerConnection conn(std::move(station));
              std::unique_lock lock(mutex_);
              for (;;) {
                  // The job is looked at before `fin_`: one handed over just before the destructor
                  // is still run, and the loop ends when there is none left.
                  cv_.wait(lock, [this] { return job_ || fin_; });
                  if (!job_) return;
                  auto job = std::move(job_);
                  job_ = nullptr;
                  // The job runs without the mutex, since it may take long and may itself wait for
                  // the other desk. An exception that left it would end the whole program, so
                  // whatever is handed over has to catch its own.
                  lock.unlock();
                  job();
                  lock.lock();
                  hecho_ = true;
                  cv_.notify_all();
              }
          })
    {}
    // Sets the flag under the mutex so that the thread cannot miss it between testing its
    // condition and going to sleep, then joins. The members are destroyed after that, when nobody
    // uses them.
    ~THiloPuesto()
    {
        {
            std::lock_guard lock(mutex_);
            fin_ = true;
        }
        cv_.notify_all();
        thread_.join();
    }
    // Takes one job at a time: call Esperar before handing over another, or a job not yet begun
    // would be overwritten. `hecho_` is cleared in the same locked block that sets the job, so
    // Esperar cannot mistake the end of the former job for the end of this one.
    void Empezar(std::function<void()> job)
    {
        std::lock_guard lock(mutex_);
        hecho_ = false;
        job_ = std::move(job);
        cv_.notify_all();
    }
    // Returns at once if nothing was ever handed over, because `hecho_` starts as true. Once it
    // returns, what the job wrote can be read by the caller: the mutex orders the two threads.
    void Esperar()
    {
        std::unique_lock lock(mutex_);
        cv_.wait(lock, [this] { return hecho_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    std::function<void()> job_;
    bool fin_ = false, hecho_ = true;
    std::thread thread_;  // last: started once the rest is made
};

constexpr int16_t kContado = 8;  // an agency whose guests pay at the desk (the hotel's own is 1)
constexpr int16_t kAgenciaCupo = 7;
// Few rooms on purpose of the draw: with four of them, bookings over the same nights soon want the
// same one. SetUp stores the records of 104 itself.
const std::vector<int32_t> kHabitaciones = {101, 102, 103, 104};

// What one desk typed and was told was stored, in one round.
struct TGrabado {
    int32_t loc;
    std::string campo;  // "nombre", "notas"
    std::string valor;
    // Lets AceptarRonda tell two stores made one after the other from two made over the same old
    // copy.
    bool cargadaAhora;  // its copy was read in this round
    // The value may or may not be in the database, so AceptarRonda accepts either.
    bool incierto;      // the commit answer was lost
    int puesto;
};

// What the desks share: the bookings they know of and what was typed into them.
struct THotel {
    std::mutex mutex;
    std::vector<int32_t> locs;
    std::map<int32_t, TTecleado> tecleado;
    std::vector<TGrabado> ronda;      // what this round stored
    std::vector<std::string> fallos;  // faults a step itself saw (a booking stored twice)

    // Gives 0 while no booking is known, which the steps turn into "nada". The generator is the
    // calling desk's own; the lock is for `locs`, which the other desk may be adding to.
    int32_t Alguno(std::mt19937& rng)
    {
        std::lock_guard lock(mutex);
        return locs.empty() ? 0 : locs[rng() % locs.size()];
    }
    void Grabado(TGrabado g)
    {
        std::lock_guard lock(mutex);
        ronda.push_back(std::move(g));
    }
};

// One reception desk: its windows' copies of bookings, read once and kept while others change them.
struct TPuesto {
    int numero = 0;
    std::mt19937 rng;
    std::map<int32_t, std::unique_ptr<TRedodid>> copias;
    std::set<int32_t> leidasAhora;        // copies read in this round
    bool perdida = false;                 // this round's commit answer is lost
    std::optional<LC_RECORD> movimiento;  // "Movimiento caja" open since an earlier round
    int n = 0;
    // A text such as "M2 R5 9" holds the desk, the round and a counter that is not reset between
    // rounds, so no two typed values are alike and a stored one tells which desk typed it.
    std::string Nombre(int ronda)
    {
        return "M" + std::to_string(numero) + " R" + std::to_string(ronda) + " " + std::to_string(++n);
    }
    // Gives the kept copy, or reads the booking if there is none. The pointer is good until
    // Olvidar or a clear of `copias`, so a step must take what it needs from it first.
    TRedodid* Copia(int32_t loc)
    {
        auto& c = copias[loc];
        if (!c) {
            c = std::make_unique<TRedodid>();
            if (c->LoadByLocalizador(loc) != 0) {
                // The empty entry made by the lookup goes too; left there it would pass for a
                // loaded copy the next time.
                copias.erase(loc);
                return nullptr;
            }
            leidasAhora.insert(loc);
        }
        return c.get();
    }
    void Olvidar(int32_t loc) { copias.erase(loc); }
};

struct TPaso {
    TPuesto& p;
    THotel& h;
    int ronda;
    // Taken once before the round starts, so both desks work with the same date even if one of
    // them changes it meanwhile.
    uint16_t hoy;  // the business date
    int32_t Habitacion() { return kHabitaciones[p.rng() % kHabitaciones.size()]; }
};

std::string Ok(bool ok, int rc = 0) { return ok ? "hecho" : "rehusado " + std::to_string(rc); }

// Stores a booking that arrives between today and three days on and stays one to three nights; one
// in three belongs to the allotment agency. Its number is shared only after it is known to be
// stored, so the other desk cannot pick it earlier.
std::string Nueva(TPaso& x)
{
    const bool agencia = x.p.rng() % 3 == 0;
    const auto llegada = static_cast<uint16_t>(x.hoy + x.p.rng() % 4);
    const auto salida = static_cast<uint16_t>(llegada + 1 + x.p.rng() % 3);
    TRedodid r;
    RedodidTest::NewBooking(r, llegada, salida, agencia ? kAgenciaCupo : kContado);
    EG_RECORD eg = r.GetEgRecord();
    const std::string nombre = x.p.Nombre(x.ronda);
    (void)eg.Nombre.SetText(nombre);
    eg.FormaPago = agencia ? 'R' : 'O';
    eg.Cupo = agencia ? 1 : 0;
    r.SetEgRecord(eg);
    if (r.SetAgencia(agencia ? kAgenciaCupo : kContado) != 0) return "agencia rehusada";
    const bool ok = r.Save();
    int32_t loc = ok ? r.GetLocalizador() : 0;
    if (!ok) {
        bool grabada = false;
        // A failed Save does not prove that nothing was stored: the commit may have gone through
        // and its answer been lost. If even this question fails, the booking is left out of
        // `locs`, since nothing certain can be expected of it.
        if (r.AltaGrabada(grabada) != 0) return "alta sin saber";  // the window says so and does not repeat
        if (grabada) loc = r.LocalizadorAlta();
    }
    if (loc == 0) return "nueva " + Ok(false, r.LastResult());
    std::lock_guard lock(x.h.mutex);
    x.h.locs.push_back(loc);
    // The expected name is set directly and not through Grabado: nobody else could have typed into
    // a booking that was not shared yet.
    x.h.tecleado[loc].nombre = nombre;
    return "nueva " + std::to_string(loc) + (ok ? "" : " (grabada sin respuesta)");
}

// Of six draws, one saves and assigns in a single operation, one takes the room away, one reserves
// it and three assign it. The room is drawn without looking at whether it is free, so refusals are
// a normal outcome.
std::string Asignar(TPaso& x)
{
    const int32_t loc = x.h.Alguno(x.p.rng);
    TRedodid* r = loc != 0 ? x.p.Copia(loc) : nullptr;
    if (r == nullptr) return "nada";
    const int32_t hab = x.Habitacion();
    const int modo = static_cast<int>(x.p.rng() % 6);
    bool ok = false;
    std::string que;
    if (modo == 0) {
        ok = r->SaveAndAssign({hab}, kHabAsignar);
        que = "guardar y asignar ";
    } else if (modo == 1) {
        ok = r->HabAssign(hab, kHabQuitar, 0);
        que = "quitar ";
    } else if (modo == 2) {
        ok = r->HabAssign(hab, kHabReservar, 0);
        que = "preasignar ";
    } else {
        ok = r->HabAssign(hab, kHabAsignar, 0);
        que = "asignar ";
    }
    // Read before Olvidar, which destroys the object `r` points to.
    const int rc = r->LastResult();
    // After a refusal the copy is dropped, so the desk's next step on this booking starts from
    // what is stored.
    if (!ok) x.p.Olvidar(loc);
    return que + std::to_string(hab) + " a " + std::to_string(loc) + ": " + Ok(ok, rc);
}

std::string Entrada(TPaso& x)
{
    const int32_t loc = x.h.Alguno(x.p.rng);
    TRedodid* r = loc != 0 ? x.p.Copia(loc) : nullptr;
    if (r == nullptr) return "nada";
    // The copy may be the one of an earlier round, with the room of that check-in still in it.
    // Half the time the list stays empty and CheckIn gets no room from here.
    r->checkInRooms.clear();
    if (x.p.rng() % 2 == 0) r->checkInRooms = {x.Habitacion()};
    const bool ok = r->CheckIn(0);
    // Put together before Olvidar, as it reads the copy's rooms.
    const std::string que =
        "entrada de " + std::to_string(loc) + (r->checkInRooms.empty() ? "" : " en " + std::to_string(r->checkInRooms[0]));
    const int rc = r->LastResult();
    if (!ok) x.p.Olvidar(loc);
    return que + ": " + Ok(ok, rc);
}

// The copy gives only its record to SalidaGrupo and is kept whatever the result, so later steps of
// this desk may start from one read before the check-out.
std::string Salida(TPaso& x)
{
    const int32_t loc = x.h.Alguno(x.p.rng);
    TRedodid* r = loc != 0 ? x.p.Copia(loc) : nullptr;
    if (r == nullptr) return "nada";
    std::vector<int32_t> rehusadas;
    const int rc = SalidaGrupo(r->GetEgRecord(), x.p.rng() % 2 == 0, &rehusadas);
    return "salida de " + std::to_string(loc) + ": " + Ok(rc == 0, rc);
}

std::string Extra(TPaso& x)
{
    const int32_t loc = x.h.Alguno(x.p.rng);
    TRedodid* r = loc != 0 ? x.p.Copia(loc) : nullptr;
    if (r == nullptr) return "nada";
    FX_RECORD fx{};
    fx.Estado = ' ';
    fx.FX_LOCALIZADOR = loc;
    fx.FX_FECHA = x.hoy;
    fx.FX_CUENTA = 9;
    (void)fx.FX_CONCEPTO.SetText("Bar");
    // The booking's room for today according to this desk's copy, which may be behind what is
    // stored; 0 means none and falls back to 101.
    const int16_t principal = r->GetEdRecord(x.hoy).Habitacion;
    fx.FX_HABITACION = principal != 0 ? principal : 101;
    fx.FX_PRECIO = 100 * static_cast<int32_t>(1 + x.p.rng() % 40);
    fx.FX_CANTIDAD = 1;
    fx.FX_IMPORTE = fx.FX_PRECIO;
    fx.FX_FORMAPAGO = r->GetEgRecord().FormaPago == 'R' ? 'T' : 'C';
    int32_t recno = 0;
    const int rc = GrabarExtra(fx, FX_RECORD{}, recno, x.hoy, 1);
    return "extra de " + std::to_string(fx.FX_IMPORTE) + " a " + std::to_string(loc) + ": " + Ok(rc == 0, rc);
}

std::string Notas(TPaso& x)
{
    const int32_t loc = x.h.Alguno(x.p.rng);
    TRedodid* r = loc != 0 ? x.p.Copia(loc) : nullptr;
    if (r == nullptr) return "nada";
    const std::string texto = "Notas " + x.p.Nombre(x.ronda);
    r->SetNotas(texto);
    const int rc = r->SaveNotas();
    // Noted when stored and also when it failed in a round with a lost answer, because the write
    // may have gone through. Any other refusal stored nothing and is not noted, so the former
    // notes remain the expectation.
    if (rc == 0 || x.p.perdida) x.h.Grabado({loc, "notas", texto, x.p.leidasAhora.count(loc) != 0, rc != 0, x.p.numero});
    if (rc != 0) x.p.Olvidar(loc);
    return "notas de " + std::to_string(loc) + ": " + Ok(rc == 0, rc);
}

// Changes the name in the desk's copy and saves the whole booking. If the other desk has stored
// something since the copy was read, this is where two typings meet; AceptarRonda judges the
// outcome.
std::string Renombrar(TPaso& x)
{
    const int32_t loc = x.h.Alguno(x.p.rng);
    TRedodid* r = loc != 0 ? x.p.Copia(loc) : nullptr;
    if (r == nullptr) return "nada";
    const std::string nombre = x.p.Nombre(x.ronda);
    EG_RECORD eg = r->GetEgRecord();
    (void)eg.Nombre.SetText(nombre);
    r->SetEgRecord(eg);
    r->keepOnStale = true;
    const bool ok = r->Save();
    if (ok || x.p.perdida) x.h.Grabado({loc, "nombre", nombre, x.p.leidasAhora.count(loc) != 0, !ok, x.p.numero});
    const int rc = r->LastResult();
    if (!ok) x.p.Olvidar(loc);  // "Cancelar": what is stored is read again
    return "nombre de " + std::to_string(loc) + ": " + Ok(ok, rc);
}

// Moves the booking to the other of the two agencies. Form of payment and allotment go with it:
// 'R' and 1 for the allotment agency, 'O' and 0 for the one whose guests pay at the desk. Which
// way it goes is decided from the copy, which may be old.
std::string CambiarAgencia(TPaso& x)
{
    const int32_t loc = x.h.Alguno(x.p.rng);
    TRedodid* r = loc != 0 ? x.p.Copia(loc) : nullptr;
    if (r == nullptr) return "nada";
    const int16_t nueva = r->GetEgRecord().Agencia == kAgenciaCupo ? kContado : kAgenciaCupo;
    if (const int rc = r->SetAgencia(nueva); rc != 0) {
        x.p.Olvidar(loc);
        return "agencia de " + std::to_string(loc) + ": " + Ok(false, rc);
    }
    EG_RECORD eg = r->GetEgRecord();
    eg.FormaPago = nueva == kAgenciaCupo ? 'R' : 'O';
    eg.Cupo = nueva == kAgenciaCupo ? 1 : 0;
    r->SetEgRecord(eg);
    const bool ok = r->Save();
    const int rc = r->LastResult();
    if (!ok) x.p.Olvidar(loc);
    return "agencia " + std::to_string(nueva) + " a " + std::to_string(loc) + ": " + Ok(ok, rc);
}

// Moves arrival and departure by the same day, so the length of the stay is kept.
std::string Fechas(TPaso& x)
{
    const int32_t loc = x.h.Alguno(x.p.rng);
    TRedodid* r = loc != 0 ? x.p.Copia(loc) : nullptr;
    if (r == nullptr) return "nada";
    const EG_RECORD eg = r->GetEgRecord();
    const int mover = x.p.rng() % 2 == 0 ? 1 : -1;
    // Reckoned as int, so the -1 cannot wrap. An arrival today is not moved back, and one from two
    // days ago is not moved at all, since even +1 leaves it in the past.
    if (eg.Llegada + mover < x.hoy) return "nada";
    r->SetFechas(static_cast<uint16_t>(eg.Llegada + mover), static_cast<uint16_t>(eg.Salida + mover));
    const bool ok = r->Save();
    const int rc = r->LastResult();
    if (!ok) x.p.Olvidar(loc);
    return "fechas de " + std::to_string(loc) + (mover > 0 ? " +1: " : " -1: ") + Ok(ok, rc);
}

// The number stays in `locs` after a cancellation, so later steps go on trying to assign, invoice
// or check in a cancelled booking.
std::string Anular(TPaso& x)
{
    const int32_t loc = x.h.Alguno(x.p.rng);
    TRedodid* r = loc != 0 ? x.p.Copia(loc) : nullptr;
    if (r == nullptr) return "nada";
    const bool ok = r->Anular();
    const int rc = r->LastResult();
    if (!ok) x.p.Olvidar(loc);
    return "anular " + std::to_string(loc) + ": " + Ok(ok, rc);
}

std::string FacturarCopia(TPaso& x, TRedodid& copia, int32_t hab);

std::string Facturar(TPaso& x)
{
    const int32_t loc = x.h.Alguno(x.p.rng);
    TRedodid* r = loc != 0 ? x.p.Copia(loc) : nullptr;
    if (r == nullptr) return "nada";
    const int16_t principal = r->GetEdRecord(x.hoy).Habitacion;
    // With no usable room in the copy for today, one is drawn, which may well not be the
    // booking's.
    const int32_t hab = principal != 0 && principal != kHabitacionSinPersonas ? principal : x.Habitacion();
    std::string hecho = FacturarCopia(x, *r, hab);
    x.p.Olvidar(loc);  // the window reads the booking again after an invoice
    return hecho;
}

// Fills in the document as the invoice window would, calculates it and stores it, with a test
// printer and a list in place of paper and messages. Works on the caller's copy and leaves
// dropping it to the caller.
std::string FacturarCopia(TPaso& x, TRedodid& copia, int32_t hab)
{
    TRedodid* r = &copia;
    const int32_t loc = copia.GetLocalizador();
    // Blank: the kind the rack's "Facturar" takes; 'P' the extras alone on a credit invoice.
    static const char kTipos[] = {' ', '1', '2', '3', '4', 'P'};
    char tipo = kTipos[x.p.rng() % std::size(kTipos)];
    const bool parcial = tipo == 'P';
    // 'P' is only a mark of this table: the document gets type '1' with FPARCIAL set.
    if (parcial) tipo = '1';
    if (tipo == ' ') tipo = TipoFacturaPorDefecto(*r, hab);
    TCalcFactura doc;
    doc.SetRedodid(*r);
    doc.FTIPO = tipo;
    doc.FPARCIAL = parcial ? 1 : 0;
    doc.FIMPRIMIR = 1;
    doc.FHABITACION = hab;
    doc.FFACTDEF = 1;
    doc.RehacerFacturacion = x.p.rng() % 2 == 0 ? 1 : 0;
    auto impreso = std::make_shared<Impreso>();
    // The print-out is shared with the lambda, so it lives as long as the document can still make
    // a printer from it.
    doc.CrearPrinter = [impreso] { return std::make_unique<ImpresoraPrueba>(impreso); };
    std::vector<std::string> avisos;
    doc.Aviso = [&avisos](const std::string& t) { avisos.push_back(t); };
    doc.Calcular();
    const int rc = doc.GuardarResult();
    std::string que = std::string("factura ") + tipo + (parcial ? " parcial" : "") + " de " + std::to_string(loc) + " h. " +
                      std::to_string(hab) + ": ";
    // A result of 0 without an invoice number is reported as refused too, followed by the first
    // notice if there was one.
    que += rc == 0 && doc.FFA_RECORD.Numero != 0 ? GetNumeroFactura(doc.FFA_RECORD)
                                                 : Ok(false, rc) + (avisos.empty() ? "" : " " + avisos[0]);
    return que;
}

// A payment of 100 to 9000 from the allotment agency, tied to no booking, so it can run from the
// first round on.
std::string Cobro(TPaso& x)
{
    TA_RECORD ta{};
    ta.Estado = ' ';
    ta.Agencia = kAgenciaCupo;
    ta.Fecha = x.hoy;
    ta.Importe = 100 * static_cast<int32_t>(1 + x.p.rng() % 90);
    ta.EnRecepcion = 1;
    const int rc = WriteTalon(ta, TA_RECORD{});
    return "cobro de " + std::to_string(ta.Importe) + ": " + Ok(rc == 0, rc);
}

// Works in two parts: one use opens the entry and half the time leaves it open; the desk's next
// use stores it. An entry opened at 23:50 thus reaches the database with 23:50 on it even if the
// till was closed or midnight passed in between.
std::string Movimiento(TPaso& x)
{
    if (!x.p.movimiento) {  // "Movimiento caja" opened: its date and time are taken now
        LC_RECORD lc{};
        lc.Estado = ' ';
        // The clock's date, not the business date of `hoy`; the two differ after midnight until a
        // desk changes the date.
        lc.Fecha = TodaysDate();
        lc.Hora = TimeOfDay();
        const int32_t importe = 100 * static_cast<int32_t>(1 + x.p.rng() % 50);
        (x.p.rng() % 3 == 0 ? lc.Pago : lc.Cobro) = importe;
        (void)lc.Concepto.SetText("Caja " + x.p.Nombre(x.ronda));
        x.p.movimiento = lc;
        if (x.p.rng() % 2 == 0) return "movimiento abierto";
    }
    LC_RECORD lc = *x.p.movimiento;
    // Let go before it is written, so a refused entry is not tried again and the next use opens a
    // new one.
    x.p.movimiento.reset();
    int32_t recno = 0;
    const int rc = GrabarLibCaja(lc, recno);
    return "movimiento " + lc.Concepto.Text() + ": " + Ok(rc == 0, rc);
}

std::string Cierre(TPaso&)
{
    LR_RECORD hecho{};
    const int rc = CerrarCaja(1, &hecho);
    return "cierre: " + (rc == 0 ? ShowDate(hecho.Fecha) + " " + std::to_string(hecho.Hora) : Ok(false, rc));
}

// Steps the business date one day forward, and only while it is behind the clock. If both desks do
// it in one round both ask for the same day, since `hoy` was taken before either began.
std::string CambioFecha(TPaso& x)
{
    if (x.hoy >= TodaysDate()) return "nada";
    TRackDateChange cambio(static_cast<uint16_t>(x.hoy + 1));
    const TDateChangeEnd fin = cambio.Execute();
    return "cambio de fecha: " + std::to_string(static_cast<int>(fin));
}

struct TTipoPaso {
    const char* nombre;
    std::string (*hacer)(TPaso&);
    int peso;
};
// The weights add up to 30, so a new booking comes up 4 times in 30 and a till closing once. Order
// and weights are part of what a seed means: changing either makes the kept seeds play another
// run.
constexpr TTipoPaso kPasos[] = {
    {"nueva", Nueva, 4},
    {"asignar", Asignar, 4},
    {"entrada", Entrada, 2},
    {"salida", Salida, 1},
    {"extra", Extra, 2},
    {"notas", Notas, 2},
    {"nombre", Renombrar, 2},
    {"agencia", CambiarAgencia, 1},
    {"fechas", Fechas, 2},
    {"anular", Anular, 1},
    {"factura", Facturar, 4},
    {"cobro", Cobro, 1},
    {"caja", Movimiento, 2},
    {"cierre", Cierre, 1},
    {"cambio de fecha", CambioFecha, 1},
};

// Takes the weights off a number from 0 to 29 until it falls below zero. With 9: less 4 is 5, less
// 4 is 1, less 2 is -1, so "entrada". The last return is not reached as long as no weight is
// negative and some weight is above zero.
const TTipoPaso& ElegirPaso(std::mt19937& rng)
{
    int total = 0;
    for (const TTipoPaso& t : kPasos) total += t.peso;
    int n = static_cast<int>(rng() % static_cast<uint32_t>(total));
    for (const TTipoPaso& t : kPasos)
        if ((n -= t.peso) < 0) return t;
    return kPasos[0];
}

class HotelDesksTest : public FacturaTest, public ::testing::WithParamInterface<std::tuple<FrontOfficeTest::Store, TCaso>> {
protected:
    HotelDesksTest() : FacturaTest(std::get<0>(GetParam())) {}

    void SetUp() override
    {
        FacturaTest::SetUp();
        // A return inside the base SetUp ends only that function, so a skip there has to be looked
        // for before the database is used.
        if (IsSkipped()) return;
        // A refused wait costs this long, and KeyHold in the test is timed from the same constant.
        ShortenLockBound(kCotaEspera);
        SetOption(48, true);  // "Facturas en caja"
        SetOption(54, true);  // "Usar cupos"
        SetOption(88, true);  // "No permitir sobrepasar cupo"
        for (int16_t ag : {kContado, kAgenciaCupo}) {
            ASSERT_NE(Add(Agency(ag)), 0);
            AT_RECORD at{};
            at.Numero = ag;
            (void)at.Nombre.SetText(ag == kContado ? "Viajes Contado" : "Viajes Ibéricos");
            StoreTableRecord("AGTABLA", at);
        }
        for (int16_t ag : {kContado, kAgenciaCupo}) {  // rates: the invoices price the stays from them
            ASSERT_NE(Add(AgencyPricePeriod(ag, Day(1, 1, 2026), Day(31, 12, 2027))), 0);
            ASSERT_NE(
                Add(AgencyPrices(ag, Day(31, 12, 2027), {PdEntrada{1, 1, ag == kContado ? 9000 : 7000}, PdEntrada{51, 1, 900}})),
                0);
        }
        HD_RECORD hd{};
        hd.Numero = 104;
        hd.Tipo = 1;
        StoreTableRecord("HABDEF", hd);
        HR_RECORD hr{};
        hr.HR_NUMERO = 104;
        hr.HR_TIPO = 1;
        StoreTableRecord("HABRACK", hr);
        for (int i = 0; i < 20; ++i) {
            CQ_RECORD cq = AllotmentNight(kAgenciaCupo, static_cast<uint16_t>(llegada + i), Day(31, 12, 2026));
            // The 20 nights from `llegada` have 1 and 2 places in turn. With so few, a handful of
            // agency bookings is enough to reach the limit that option 88 sets.
            cq.Niveles[0].Cupo[0] = static_cast<int16_t>(1 + i % 2);
            ASSERT_NE(Add(cq), 0);
        }
    }

    static constexpr int kCotaEspera = 300;  // ms a lock is waited for

    // Every check; the faults not known to be mended elsewhere fail the test.
    bool Comprobar(const std::string& donde, std::map<std::string, int>& conocidos)
    {
        SyncCatalog().WaitForNotices();
        // Read again here, as a desk may have changed the date in the round just played.
        const uint16_t hoy = BusinessDate();
        std::vector<TFalloHotel> fallos;
        auto mas = [&](std::vector<TFalloHotel> v) { fallos.insert(fallos.end(), v.begin(), v.end()); };
        mas(ComprobarHabitaciones(hoy, static_cast<uint16_t>(hoy + 12), kHabitaciones));
        mas(ComprobarFacturas(kHotel));
        mas(ComprobarNumeracion());
        mas(ComprobarCaja(true));
        mas(ComprobarCupos());
        {
            std::lock_guard lock(hotel_.mutex);
            // Relies on AceptarRonda having run for this round; before it, `tecleado` still holds
            // the texts of the round before.
            mas(ComprobarTecleado(hotel_.tecleado));
            for (const std::string& f : hotel_.fallos) fallos.push_back({"lo tecleado", f});
            // Cleared once collected, so a fault is told in the round that made it and not again
            // in later ones.
            hotel_.fallos.clear();
        }
        bool bien = true;
        for (const TFalloHotel& f : fallos) {
            const TFalloConocido* k = nullptr;
            if (Conocido(f, OptPreAsignacion(), &k)) {
                // Counted in each round but printed the first time only, so a known fault does not
                // fill the output.
                if (conocidos[f.invariante + f.texto]++ == 0)
                    std::cout << "[ conocido ] " << donde << ": " << f.invariante << ": " << f.texto << " (lo arregla "
                              << k->quien << ")\n";
                continue;
            }
            ADD_FAILURE() << donde << ": " << f.invariante << ": " << f.texto;
            bien = false;
        }
        return bien;
    }

    // What the desks stored this round is what is stored now; their typing is the new expectation.
    void AceptarRonda()
    {
        std::lock_guard lock(hotel_.mutex);
        std::map<std::pair<int32_t, std::string>, std::vector<TGrabado>> porCampo;
        for (TGrabado& g : hotel_.ronda) porCampo[{g.loc, g.campo}].push_back(g);
        hotel_.ronda.clear();
        for (auto& [clave, grabados] : porCampo) {
            const auto& [loc, campo] = clave;
            TTecleado& t = hotel_.tecleado[loc];
            std::string& esperado = campo == "nombre" ? t.nombre : t.notas;
            int ciertos = 0;
            bool alguienLeyoAhora = false;
            for (const TGrabado& g : grabados) {
                ciertos += g.incierto ? 0 : 1;
                alguienLeyoAhora = alguienLeyoAhora || g.cargadaAhora;
            }
            // A desk does one step a round, so two certain stores are one from each desk. If
            // neither read its copy in this round, both wrote over what they had from before and
            // the second covered the first unseen. If one did read now, it may have seen the
            // other's text, and both stores are in order.
            if (ciertos > 1 && !alguienLeyoAhora)
                hotel_.fallos.push_back("dos puestos grabaron " + campo + " del redodid " + std::to_string(loc) +
                                        " sobre la misma copia");
            // The stored value decides among what this round may have stored (or what was there).
            std::string guardado;
            TRedodid r;
            if (r.LoadByLocalizador(loc) == 0) {
                if (campo == "nombre") guardado = r.GetEgRecord().Nombre.Text();
                else if (r.LoadNotas() == 0) guardado = r.GetNotas();
            }
            // The old text is allowed only when no store was certain: after one lost answer, both
            // the old text and the typed one are good. With one certain store the old text would
            // mean that the typing was lost.
            bool posible = ciertos == 0 && guardado == esperado;
            for (const TGrabado& g : grabados) posible = posible || g.valor == guardado;
            if (!posible)
                hotel_.fallos.push_back(campo + " del redodid " + std::to_string(loc) + " es \"" + guardado +
                                        "\", ningún puesto lo tecleó así");
            // Taken over even after a fault, so what is stored is what the next round is measured
            // against.
            esperado = guardado;
            if (campo == "notas") t.conNotas = true;
        }
    }

    THotel hotel_;
};

// Each round draws who works, what they do and what goes wrong, plays it, then accepts what was
// typed and checks the hotel. The main generator is used on this thread alone and its draws depend
// on nothing but the seed, so the plan of a run repeats; only how two simultaneous steps
// interleave does not.
TEST_P(HotelDesksTest, AnyDayOfTwoDesksKeepsWhatAHotelReliesOn)
{
    const FrontOfficeTest::Store store = std::get<0>(GetParam());
    const TCaso& caso = std::get<1>(GetParam());
    const int rondas = caso.rondas > 0 ? caso.rondas : (store == Store::Embedded ? 40 : 25);
    std::cout << "[ semilla  ] " << StoreName(store) << " " << caso.semilla << ", " << rondas
              << " rondas (repetir: PRAVELDOMO_RANDOM_SEED=" << caso.semilla << " PRAVELDOMO_RANDOM_STEPS=" << rondas << ")\n";
    RecordProperty("semilla", static_cast<int>(caso.semilla));
    // The order of the draws matters: pre-assignment, starting time, then the seeds of the two
    // desks. One draw more in between changes the run of every seed.
    std::mt19937 rng(caso.semilla);
    const bool preasignacion = rng() % 2 == 0;
    SetOption(16, preasignacion);  // "Pre-asignación"
    std::cout << "[ semilla  ] \"Pre-asignación\" " << (preasignacion ? "sí" : "no")
              << (caso.hallazgo.empty() ? "" : "; guardada por: " + caso.hallazgo) << "\n";
    uint16_t dia = llegada;
    // Between 22:00 and 23:29, so that midnight is within reach of a short run. A draw of 15 is
    // 22:15, or 1335 minutes of 6000 hundredths: 8010000.
    int32_t hora = (22 * 60 + static_cast<int32_t>(rng() % 90)) * 6000;  // hundredths
    SetNow(dia, hora);

    TPuesto uno, dos;
    uno.numero = 1;
    uno.rng.seed(rng());
    dos.numero = 2;
    dos.rng.seed(rng());
    THiloPuesto hiloDos(SecondWorkstationPtr());
    struct TFinDos {  // desk 2's copies go on its own thread, with its connection
        THiloPuesto& hilo;
        TPuesto& puesto;
        // Declared after the thread and the desk, it is destroyed before both, also when the test
        // returns early; the thread is still there to run this last job.
        ~TFinDos()
        {
            hilo.Empezar([this] { puesto.copias.clear(); });
            hilo.Esperar();
        }
    } finDos{hiloDos, dos};
    std::map<std::string, int> conocidos;
    std::vector<std::string> diario;

    for (int ronda = 1; ronda <= rondas; ++ronda) {
        const uint16_t hoy = BusinessDate();
        const int quien = static_cast<int>(rng() % 10);  // 0-3 desk 1, 4-6 desk 2, 7-9 both at once
        const bool conUno = quien <= 3 || quien >= 7, conDos = quien >= 4;
        // Drawn for both desks even when one is idle, so a desk's generator moves on by one here
        // whoever works.
        const TTipoPaso& pasoUno = ElegirPaso(uno.rng);
        const TTipoPaso& pasoDos = ElegirPaso(dos.rng);
        // Faults at desk 1 (the program's connection): a write failing, a commit answer lost, a
        // lock another workstation holds past the bound.
        const int fallo = static_cast<int>(rng() % 12);
        const int enEscritura = 1 + static_cast<int>(rng() % 8);
        std::unique_ptr<KeyHold> retenida;
        std::string falta;
        uno.perdida = false;
        uno.leidasAhora.clear();
        dos.leidasAhora.clear();
        if (conUno && fallo == 0) {
            FailNthWrite(enEscritura);
            falta = " [escritura " + std::to_string(enEscritura) + " falla]";
        } else if (conUno && fallo == 1) {
            LoseNextCommit();
            uno.perdida = true;
            falta = " [respuesta perdida]";
        } else if (conUno && !conDos && fallo == 2) {
            const auto noche = static_cast<uint16_t>(hoy + rng() % 4);
            const TKeyLock clave = rng() % 2 == 0 ? TKeyLock::Fecha(noche) : TKeyLock::Plan(noche);
            // Held for 600 ms against a wait of 300, so a step of desk 1 that needs this key runs
            // out of time before it is free.
            retenida = std::make_unique<KeyHold>(SecondWorkstationPtr(), std::vector<TKeyLock>{clave},
                                                 std::chrono::milliseconds(2 * kCotaEspera));
            falta = " [clave " + ShowDate(noche) + " retenida]";
        }
        std::string hechoUno, hechoDos;
        // With both desks at work each waits for the other, so their steps start together; a lone
        // desk passes at once.
        std::barrier juntos(conUno && conDos ? 2 : 1);
        auto correr = [&](TPuesto& p, const TTipoPaso& t, std::string& hecho) {
            try {
                juntos.arrive_and_wait();
                TPaso x{p, hotel_, ronda, hoy};
                hecho = std::string(t.nombre) + ": " + t.hacer(x);
            } catch (const std::exception& e) {
                hecho = std::string(t.nombre) + ": excepción " + e.what();
                ADD_FAILURE() << "semilla " << caso.semilla << " ronda " << ronda << ": " << hecho;
            }
        };
        // Desk 2 has to be started first: desk 1 runs on this thread and stops at the barrier
        // until desk 2 arrives, so the other order would wait for ever.
        if (conDos) hiloDos.Empezar([&] { correr(dos, pasoDos, hechoDos); });
        if (conUno) correr(uno, pasoUno, hechoUno);
        // Needed before `hechoDos` is read and before the barrier and the lambda, which the job
        // uses by reference, go out of scope.
        if (conDos) hiloDos.Esperar();
        // Let go before the checks, which would otherwise read the database with a night still
        // locked.
        retenida.reset();
        BeforeNthWrite(0, {});                   // a lost answer not used this round is not armed for the next
        if (!falta.empty()) uno.copias.clear();  // the windows read again what the server kept
        diario.push_back("ronda " + std::to_string(ronda) + " " + ShowDate(TodaysDate()) + " " + TimeStr(TimeOfDay()) +
                         (conUno ? " | 1 " + hechoUno + falta : "") + (conDos ? " | 2 " + hechoDos : ""));
        // Before Comprobar, which compares what is stored with the expectation set here.
        AceptarRonda();
        if (!Comprobar("semilla " + std::to_string(caso.semilla) + " ronda " + std::to_string(ronda), conocidos)) {
            std::cout << "[ diario   ] semilla " << caso.semilla << " (" << StoreName(store) << "):\n";
            for (const std::string& l : diario) std::cout << "  " << l << "\n";
            // Stops at the first bad round: further ones would build on wrong data and hide which
            // step caused it. The diary printed above leads up to it.
            return;
        }
        if (HasFatalFailure()) return;
        // The clock goes on; past midnight a desk may change the date.
        hora += static_cast<int32_t>(1 + rng() % 8) * 6000;
        // 23:58 is 8628000; five minutes more make 8658000, and less a day of 8640000 that leaves
        // 18000, which is 00:03 of the next day. The business date does not follow by itself:
        // "cambio de fecha" has to do it.
        if (hora >= 24 * 360000) {
            hora -= 24 * 360000;
            ++dia;
        }
        SetNow(dia, hora);
    }
    if (std::getenv("PRAVELDOMO_RANDOM_LOG") != nullptr)
        for (const std::string& l : diario) std::cout << "  " << l << "\n";
}

INSTANTIATE_TEST_SUITE_P(Stores, HotelDesksTest, ::testing::ValuesIn(Casos()), [](const auto& info) {
    // gtest takes letters, digits and underscores here and wants each name once; the engine in
    // front keeps the same case on two engines apart.
    return std::string(FrontOfficeTest::StoreName(std::get<0>(info.param))) + "_" + std::get<1>(info.param).nombre;
});

}  // namespace

// TCierreList: the six silent runs and the reconciliation's lines.
#include "frontoffice/listings/engine/cierrelist.h"

#include <mutex>
#include <thread>
#include <utility>

#include "frontoffice/client/dbreport.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/semaphores.h"
#include "frontoffice/foundation/texthelpers.h"
#include "frontoffice/listings/engine/checkfactlist.h"
#include "frontoffice/listings/engine/facturacionlist.h"
#include "frontoffice/listings/engine/linedef.h"
#include "frontoffice/listings/engine/produccion.h"
#include "frontoffice/listings/engine/saldolist.h"

namespace {

// Numbered from 1 in the order of the AddColumn calls in Execute; the two must change together.
enum : int32_t { kCelTexto = 1, kCelSaldoCierrelist, kCelSubrayado, kCelSigno };
constexpr char kListadoCierrelist[] = "Listado de comprobación";
constexpr int32_t kEsperaMs = 100;  // between looks at "Cancelar" while a run goes on

// A static inside a function is built on first use, so the mutex is ready even if another file's
// static initialisation installs a start function.
std::mutex& StartMutex()
{
    static std::mutex m;
    return m;
}

// To be touched only with StartMutex held, as SetSubListStart and StartSub do.
TSubListStart& StartHook()
{
    static TSubListStart start;
    return start;
}

// The listing is captured by reference and must live until the returned function has been called.
// The thread sits in a shared_ptr because std::function needs a copyable callable and std::thread
// only moves. The function must be called before its last copy goes: destroying a joinable
// std::thread ends the program.
std::function<void()> StartPlainThread(TListThread& listing, const std::string&)
{
    auto worker = std::make_shared<std::thread>([&listing] { listing.Run(); });
    return [worker] {
        if (worker->joinable()) worker->join();
    };
}

// The hook is copied under the lock and called after releasing it, so a start function may take
// its time or call SetSubListStart itself without deadlock. Replacing the hook affects only the
// sub-listings started afterwards.
std::function<void()> StartSub(TListThread& listing, const std::string& caption)
{
    TSubListStart start;
    {
        std::lock_guard lock(StartMutex());
        start = StartHook();
    }
    return start ? start(listing, caption) : StartPlainThread(listing, caption);
}

}  // namespace

// The caller can keep the returned function and install it again later to restore the former
// behaviour.
TSubListStart SetSubListStart(TSubListStart start)
{
    std::lock_guard lock(StartMutex());
    return std::exchange(StartHook(), std::move(start));
}

// Indexed by run number, so the order has to match the cases of MakeRun; Sub also quotes the
// caption when a run fails.
const char* const TCierreList::kCaptions[6] = {"Calcular facturado",
                                               "Calcular producido",
                                               "Calcular saldo inicial",
                                               "Calcular saldo final",
                                               "Calcular diferencia prod / fact",
                                               "Calcular resultados otros periodos"};

TCierreList::TCierreList() = default;

TCierreList::~TCierreList()
{
    // sem_ is 0 as long as Execute has not created the semaphore, and then there is nothing to
    // close.
    if (sem_ != 0) CloseEventSem(sem_);
}

// All six figures are gathered before the first line is printed, so the paper shows either the
// whole reconciliation or nothing. The second half only adds and subtracts the contents of
// cifras_.
void TCierreList::Execute()
{
    TLineDef& line = LineDef();
    line.AddColumn("Texto", "X550");
    line.AddColumn("Saldo", "M12");
    line.AddColumn("", "X12");
    line.AddColumn("", "X1");
    // The dashes take the balance's place on the line, so Signo draws them right under the
    // amounts.
    line.SetColumnOverlay(kCelSubrayado, kCelSaldoCierrelist);
    line.CsvMode = ToFile();
    const std::string desde = ShowDate(DesdeFecha), hasta = ShowDate(HastaFecha);
    PrintList().SetHeader(2, "Listado de comprobación desde " + desde + " hasta " + hasta);
    PrintList().SetWidth(line.LineWidth());
    PrintList().CsvTitle = line.BuildCsvHeader();

    cifras_ = {};  // each run's total starts at 0; a run with nothing to add leaves it so
    // One semaphore serves all six runs, which is possible because each has ended before the next
    // starts.
    CreateEventSem(sem_);
    StartProgress(kRuns);
    bool completa = true;
    for (int run = 0; run < kRuns && completa; ++run) {
        // The listing is destroyed at the end of each turn. Sub has joined its thread by then, so
        // nothing still runs inside it.
        const std::unique_ptr<TListThread> listing = MakeRun(run);
        completa = Sub(*listing, run);
    }
    CloseEventSem(sem_);
    if (!completa) return;  // no reconciliation from partial figures

    const TCifras& c = cifras_;
    // Running balance, printed after each step. With 1000 opening, 500 produced, 600 invoiced, 50
    // and 20 from other periods and 5 of differences it goes 1500, 900, 950, 930 and 925.
    int64_t saldo = c.SaldoInicial;
    Fila("Saldo de clientes hospedados al " + ShowDate(PrevDate(DesdeFecha)), c.SaldoInicial);
    Fila("Producción desde " + desde + " hasta " + hasta, c.Producido);
    Signo("+");
    saldo += c.Producido;
    Fila("", saldo);
    Fila("Facturación desde " + desde + " hasta " + hasta, c.Facturado);
    Signo("-");
    saldo -= c.Facturado;
    Fila("", saldo);
    Fila("Facturas con producción en otro periodo", c.OtrasFacturas);
    Signo("+");
    saldo += c.OtrasFacturas;
    Fila("", saldo);
    Fila("Producciones facturadas en otro periodo", c.OtraProduccion);
    Signo("-");
    saldo -= c.OtraProduccion;
    Fila("", saldo);
    Fila("Diferencia prod. / fact. desde " + desde + " hasta " + hasta, c.Diferencia);
    Signo("-");
    saldo -= c.Diferencia;
    Fila("Saldo arrastrado al " + hasta, saldo);
    PrintList().SkipLine();
    PrintList().SkipLine();
    Fila("Saldo de clientes hospedados al " + hasta, c.SaldoFinal);
    // The carried balance is compared with the one run 3 read independently. With 925 carried and
    // 924 read, the last line shows 1; when they agree it is left out.
    if (c.SaldoFinal != saldo) {
        Signo("-");
        Fila("Diferencias por redondeo", saldo - c.SaldoFinal);
    }
}

// The result pointers lead into cifras_, so a listing made here must not outlive this object.
std::unique_ptr<TListThread> TCierreList::MakeRun(int run)
{
    switch (run) {
    case 0: {
        auto l = std::make_unique<TFacturacionList>();
        l->Tipo = 0;
        l->DesdeFecha = DesdeFecha;
        l->HastaFecha = HastaFecha;
        l->Agrupado = 0;
        l->Acumulado = 0;
        l->Resultado = &cifras_.Facturado;
        return l;
    }
    case 1: {
        auto l = std::make_unique<TProduccionList>();
        l->Tipo = 0;
        l->DesdeFecha = DesdeFecha;
        l->HastaFecha = HastaFecha;
        l->Agrupado = 0;
        l->Acumulado = 0;
        l->Resultado = &cifras_.Producido;
        return l;
    }
    // The same listing gives both ends of the reconciliation. For a period of days 100 to 130, run
    // 2 takes the balance at day 99 and run 3 the one at day 130.
    case 2:
    case 3: {
        auto l = std::make_unique<TSaldoList>();
        l->Modo = TSaldoList::kPendiente;
        l->Fecha = run == 2 ? PrevDate(DesdeFecha) : HastaFecha;
        l->Resultado = run == 2 ? &cifras_.SaldoInicial : &cifras_.SaldoFinal;
        return l;
    }
    case 4: {
        auto l = std::make_unique<TSaldoList>();
        l->Modo = TSaldoList::kDiferencias;
        l->DesdeFecha = DesdeFecha;
        l->HastaFecha = HastaFecha;
        l->Tolerancia = 10;
        l->Resultado = &cifras_.Diferencia;
        return l;
    }
    // Run 5, the only one that fills two figures. It writes neither when its section sums to 0,
    // which is why Execute clears cifras_ first.
    default: {
        auto l = std::make_unique<TCheckFactList>();
        l->DesdeFecha = DesdeFecha;
        l->HastaFecha = HastaFecha;
        l->ResultadoFacturas = &cifras_.OtrasFacturas;
        l->ResultadoProduccion = &cifras_.OtraProduccion;
        return l;
    }
    }
}

// While the run goes on, the wait wakes every kEsperaMs to pass a cancellation on to it. Even then
// it keeps waiting for the post, because the sub-listing has to wind up by itself.
bool TCierreList::Sub(TListThread& listing, int run)
{
    StepProgress();  // run k of six while it goes on
    listing.SetNoOutput(true);
    // Must be set before the thread starts, or a very short run could end with no semaphore to
    // post to and the wait would never finish.
    listing.SetCompletionSem(sem_);
    const std::function<void()> join = StartSub(listing, kCaptions[run]);
    // A post made before the wait is kept, so an early end still releases it.
    while (WaitEventSem(sem_, kEsperaMs) != 0)
        if (Cancelled()) listing.Cancel();
    // The post only tells that the listing is ending; its thread may still be inside the object.
    // Execute destroys it soon after, so the thread must be out first.
    if (join) join();
    // Tested before Completed so that a cancellation by the user ends quietly, without the message
    // below.
    if (Cancelled()) return false;
    if (!listing.Completed()) {
        DbReport(DbReportKind::Message,
                 std::string(kListadoCierrelist) + ": \"" + kCaptions[run] + "\" no ha terminado; no se imprime nada");
        Cancel();  // the check has not completed either
        return false;
    }
    return true;
}

void TCierreList::Fila(const std::string& texto, int64_t importe)
{
    TLineDef& line = LineDef();
    // An empty text gives a line with the balance alone, as Execute uses for the intermediate
    // results.
    if (!texto.empty()) line.SetCell(kCelTexto, texto);
    SetImporteCell(line, kCelSaldoCierrelist, importe, kListadoCierrelist);
    PrintList().WriteLine(line.BuildLine());
}

void TCierreList::Signo(const char* signo)
{
    TLineDef& line = LineDef();
    // Twelve dashes fill the X12 column, which is as wide as the M12 amounts above.
    line.SetCell(kCelSubrayado, RepeatChar(12, U'-'));
    line.SetCell(kCelSigno, signo);
    PrintList().WriteLine(line.BuildLine());
}

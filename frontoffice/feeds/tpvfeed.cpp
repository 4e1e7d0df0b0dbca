/*
 * Reads the ticket files of the point-of-sale sources and turns each line into an extra and a
 * LLAMADAS event. In a pass the hand-over calls Linea for each line, which goes on through
 * ProcessTicketLine, Post and PostTicket to GrabarEvento. PostTicket opens the batch, CerrarLote
 * commits it together with the progress mark, and Fallo rolls it back. The counters and the last
 * line each have a saved twin that moves only when a batch closes well, so a failed file can be
 * taken up again from there.
 */
#include "frontoffice/feeds/tpvfeed.h"

#include <fcntl.h>
#include <unistd.h>

#include <system_error>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/defcent.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/helpers/centralita.h"
#include "libraries/recordstore/writegroup.h"

namespace feeds {

namespace fs = std::filesystem;

namespace {

// Read again at each call, so changed settings apply from the next line on. Without record 1 the
// caller gets a zeroed record.
DC_RECORD DefCent()
{
    OwnTable t("DEFCENT");
    return t->Find(1) ? t->Rec<DC_RECORD>() : DC_RECORD{};
}

void LogLinea(const char* motivo, std::string_view line)
{
    DebugLog(std::string("Ticket TPV no cargado (") + motivo + "): " + TextoLineaLog(line));
}

// The event and, when asked, its extra first, in one write group. 0 or the failed step's code.
int GrabarEvento(LL_RECORD& ll, bool cargar)
{
    // Inside a pass this group is nested in the batch's. A return before the commit leaves neither
    // the extra nor the event stored.
    recordstore::WriteGroup group(DbEngine());
    if (const int rc = group.Status(); rc != 0) return rc;
    // The extra must come before the event is copied into the cursor: CargarLlamada may mark ll as
    // not charged, and that mark has to be stored with it.
    if (cargar)
        if (const int rc = CargarLlamada(ll); rc != 0) return rc;
    OwnCursor ix("LLFECHA");
    ix->Clear();
    ix->Rec<LL_RECORD>() = ll;
    if (!ix->Add()) return ix->Result;
    const int rc = group.Commit();
    if (rc != 0) DbReport(DbReportKind::Message, WithEngineText(DbEngine(), "Error " + std::to_string(rc) + " grabando ticket"));
    return rc;
}

// The empty ticket file a "FrontRest" program expects after the take-over; never over one it
// has already written again.
void CrearVacio(const std::string& path)
{
    // O_EXCL makes the test for an existing file and its creation one step, so a file written by
    // the other program in between is left as it is.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) ::close(fd);
}

void Vaciar(const std::string& path)
{
    if (!IsFeedFile(path)) return;
    std::error_code ec;
    fs::resize_file(path, 0, ec);
    if (ec) DebugLog("No se puede vaciar el fichero de detalle TPV " + path);
}

}  // namespace

// The sources and their accounts are fixed here for the life of the feed, while the type of layout
// is looked up for each line.
TTpvFeed::TTpvFeed(const std::string& fileName, const std::string& detFileName)
    : sources_(ReadTpvList(fileName, detFileName, DefCent()))
{}

// Asked again at each pass, because a link may have been changed since the list was read. A
// configured file has no Folder and is used as given.
bool TTpvFeed::Permitido(const TpvSource& s, const std::string& path)
{
    if (s.Folder.empty() || InsideFolder(s.Folder, path)) return true;
    if (refused_.insert(path).second) DebugLog("TPV: el fichero " + path + " sale de la carpeta " + s.Folder + "; no se usa");
    return false;
}

bool TTpvFeed::CerrarLote()
{
    if (lote_) {
        // The work file's mark goes with its batch: a commit whose answer is lost still tells.
        if (const int rc = progress_.Write(); rc != 0) return Fallo(rc);
        const int rc = lote_->Commit();
        lote_.reset();
        pendientes_.clear();
        if (rc != 0) {
            DbReport(DbReportKind::Message, WithEngineText(DbEngine(), "Error " + std::to_string(rc) + " grabando tickets"));
            return Fallo(rc);
        }
    }
    // Also reached with no batch open: lines that posted nothing still count as done.
    guardadas_ = leidas_;
    lastLineGuardada_ = lastLine_;
    return true;
}

// The open batch rolled back: its lines come again at the next pass, the repeat check as before them.
bool TTpvFeed::Fallo(int rc)
{
    lote_.reset();
    pendientes_.clear();
    // Without this, the first line read again could equal the last one seen and be skipped as a
    // repeat, although its ticket was rolled back.
    lastLine_ = lastLineGuardada_;
    fallo_ = true;
    DebugLog("Tickets TPV no grabados (error " + std::to_string(rc) + "): se leen de nuevo en la próxima pasada");
    return false;
}

// Returning false stops the reading of the file. The batch size counts tickets and is looked at
// only before a line, so a line of five tickets on top of 499 makes a batch of 504.
bool TTpvFeed::Linea(std::string_view line)
{
    if (fallo_) return false;
    // Batches close between lines, so a line's tickets are stored together.
    if (pendientes_.size() >= kLote && !CerrarLote()) return false;
    if (progress_.Stored(line)) {  // posted by an earlier pass: only the repeat check sees it
        lastLine_ = std::string(line);
        ++leidas_;
        return true;
    }
    ProcessTicketLine(line);
    if (fallo_) return false;
    ++leidas_;
    return true;
}

std::size_t TTpvFeed::FinFichero()
{
    // Commits the last, partly filled batch. After a failure the count returned covers only the
    // lines of batches that were committed.
    if (!fallo_) (void)CerrarLote();
    const std::size_t stored = guardadas_;
    leidas_ = guardadas_ = 0;
    fallo_ = false;
    return stored;
}

void TTpvFeed::Pass()
{
    enPasada_ = true;
    for (const TpvSource& s : sources_) {
        current_ = &s;
        // The work file is checked as well as the ticket file, since the lines are read from it
        // and it could be a link of its own.
        if (!s.FileName.empty() && Permitido(s, s.FileName) && Permitido(s, WorkFileName(s.FileName).string())) {
            THandOver::Sink sink;
            sink.Begin = [this](const fs::path& work, bool leftOver) { return progress_.Begin(work, leftOver); };
            sink.Line = [this](std::string_view line) { return Linea(line); };
            sink.End = [this] { return FinFichero(); };  // stored before the work file goes
            sink.AfterTakeOver = [&s] {
                if (DefCent().TipoTpv == kTpvFrontRest) CrearVacio(s.FileName);
            };
            handOver_.Pass(s.FileName, sink);
        }
        if (!s.DetailFile.empty() && Permitido(s, s.DetailFile)) Vaciar(s.DetailFile);
    }
    current_ = nullptr;
    enPasada_ = false;
}

void TTpvFeed::ProcessTicketLine(std::string_view line)
{
    // Only the line just before counts: A, B, A is posted three times, A, A once. A line is
    // remembered before it is parsed, so a malformed one counts too.
    if (line == lastLine_) return LogLinea("línea repetida", line);
    lastLine_ = std::string(line);
    const DC_RECORD dc = DefCent();
    // An empty name is no folder, so ReadTpvList returns exactly one source and front() is valid.
    // The copy has a name because the reference below must outlive this statement.
    const TpvSource fallback = current_ != nullptr ? TpvSource{} : ReadTpvList("", "", dc).front();
    const TpvSource& source = current_ != nullptr ? *current_ : fallback;
    TpvTicket t;
    Resultado r = Resultado::Cero;
    switch (dc.TipoTpv) {
    case kTpvVectron:
        if (!ParseVectron(line, dc.CuentaTpv, t)) return LogLinea("línea sin formato de ticket", line);
        r = Post(t, line);
        break;
    case kTpvZorvel:
        ParseZorvel(line, t);
        if (!IsZorvelLarga(line)) {
            t.Amount = ZorvelImporte(line, 0);
            t.Account = source.Accounts[0];
            r = Post(t, line);
            break;
        }
        // Five tickets, one per amount column; a zero column posts nothing by itself.
        for (int k = 1; k <= 5; ++k) {
            t.Amount = ZorvelImporte(line, k);
            t.Account = source.Accounts[k];
            const Resultado rk = Post(t, line);
            // Out of range wins over the other results, and one posted amount is enough to replace
            // zero. With 750, 0, -1200, 0, 0 the result is Cargado and the zero columns are not
            // logged.
            if (rk == Resultado::FueraDeRango || (rk == Resultado::Cargado && r == Resultado::Cero)) r = rk;
        }
        break;
    case kTpvFrontRest:
        if (!ParseFrontRest(line, t)) return LogLinea("línea sin formato de ticket", line);
        t.Account = source.Accounts[1];
        r = Post(t, line);
        break;
    case kTpvManual:
        ParseManual(line, t);
        t.Account = source.Accounts[0];
        r = Post(t, line);
        break;
    default: return;
    }
    if (r == Resultado::Cero) LogLinea("habitación, fecha o importe 0", line);
    else if (r == Resultado::FueraDeRango) LogLinea("habitación o importe fuera de rango", line);
}

TTpvFeed::Resultado TTpvFeed::Post(const TpvTicket& t, std::string_view line)
{
    // The range is tested first, so a ticket with a field out of range is reported as such even
    // when another field is zero.
    if (!TicketEnRango(t)) return Resultado::FueraDeRango;
    if (t.Room == 0 || t.Date == 0 || t.Amount == 0) return Resultado::Cero;
    // Reached when an earlier amount of the same line has failed. Going on would open a new batch
    // for the remaining amounts, and they would be posted twice when the line is read again.
    if (fallo_) return Resultado::Cargado;  // the line comes again whole
    if (const int rc = PostTicket(EventoTicket(t), line); rc != 0 && enPasada_) (void)Fallo(rc);
    return Resultado::Cargado;
}

int TTpvFeed::PostTicket(LL_RECORD ll, std::string_view line)
{
    // The batch is opened by the first ticket that needs it, so a file whose lines post nothing
    // opens none.
    if (enPasada_ && !lote_) {
        lote_.emplace(DbEngine());
        if (const int rc = lote_->Status(); rc != 0) return rc;
    }
    const int rc = GrabarEvento(ll, true);
    if (rc != 0 && !enPasada_) DebugLog("Ticket TPV no grabado (error " + std::to_string(rc) + "): " + TextoLineaLog(line));
    else if (rc == 0 && lote_) pendientes_.emplace_back(line);
    return rc;
}

}  // namespace feeds

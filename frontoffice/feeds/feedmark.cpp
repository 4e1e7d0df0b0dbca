/*
 * Keeps in ENTREGAS how many leading lines of a file are stored, with a chained fingerprint of
 * them, under the feed and a 64-bit hash of the file's name. Begin checks a left-over file's mark
 * against the file itself and sets how many lines to skip. Stored must then get every line once
 * and in order, because it also extends the mark that Write saves.
 */
#include "frontoffice/feeds/feedmark.h"

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/entregas.h"
#include "frontoffice/feeds/handover.h"
#include "libraries/dates/clock.h"

namespace feeds {

namespace {

// FNV-1a, 64 bits, from kHuellaVacia.
uint64_t Fnv(uint64_t h, std::string_view bytes)
{
    for (const char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ULL;
    }
    return h;
}

// The record's key and name of a work file, the cursor on ETCLAVE cleared and keyed.
void Keyed(OwnCursor& ix, int32_t origen, const std::string& fichero)
{
    ix->Clear();
    ET_RECORD& r = ix->Rec<ET_RECORD>();
    const uint64_t clave = Fnv(kHuellaVacia, fichero);
    r.Origen = origen;
    r.ClaveAlta = static_cast<uint32_t>(clave >> 32);
    r.ClaveBaja = static_cast<uint32_t>(clave);
}

std::string Nombre(const std::string& fichero) { return fichero.substr(0, 255); }

}  // namespace

uint64_t LineFingerprint(uint64_t huella, std::string_view line)
{
    const auto n = static_cast<uint32_t>(line.size());
    // The length goes in first, low byte first: without it the lines "ab", "c" and "a", "bc" would
    // hash the same bytes.
    const char size[4] = {static_cast<char>(n), static_cast<char>(n >> 8), static_cast<char>(n >> 16),
                          static_cast<char>(n >> 24)};
    return Fnv(Fnv(huella, std::string_view(size, sizeof size)), line);
}

int ReadFeedMark(int32_t origen, const std::string& fichero, FeedMark& out)
{
    out = {};
    OwnCursor ix("ETCLAVE");
    Keyed(ix, origen, fichero);
    if (!ix->Find()) return IsNoRecord(ix->Result) ? 0 : ix->Result;
    const ET_RECORD& r = ix->Rec<ET_RECORD>();
    if (r.Fichero.Raw() != Nombre(fichero)) return 0;  // another name of the same hash
    out.Lineas = r.Lineas;
    out.Huella = uint64_t{r.HuellaAlta} << 32 | r.HuellaBaja;
    out.Fecha = r.Fecha;
    return 0;
}

int WriteFeedMark(int32_t origen, const std::string& fichero, const FeedMark& mark)
{
    OwnCursor ix("ETCLAVE");
    Keyed(ix, origen, fichero);
    const bool found = ix->Find();
    if (!found && !IsNoRecord(ix->Result)) return ix->Result;
    // The key is set again after the failed search, so Add does not depend on what Find left in
    // the record.
    if (!found) Keyed(ix, origen, fichero);
    ET_RECORD& r = ix->Rec<ET_RECORD>();
    r.Estado = ' ';
    r.Lineas = mark.Lineas;
    r.HuellaAlta = static_cast<uint32_t>(mark.Huella >> 32);
    r.HuellaBaja = static_cast<uint32_t>(mark.Huella);
    const dates::DateTime now = dates::ClockNow();
    r.Fecha = now.Day;
    r.Hora = now.Time;
    (void)r.Fichero.SetRaw(Nombre(fichero));
    return (found ? ix->Update() : ix->Add()) ? 0 : ix->Result;
}

bool TFeedProgress::Begin(const std::filesystem::path& work, bool leftOver)
{
    fichero_ = work.string();
    read_ = {0, kHuellaVacia};
    skip_ = 0;
    // The work file's name comes back at each hand-over, so a mark found now would belong to an
    // earlier file.
    if (!leftOver) return true;
    FeedMark mark;
    if (ReadFeedMark(origen_, fichero_, mark) != 0) return false;
    if (mark.Lineas <= 0) return true;
    // The file's first lines as the mark counts them.
    FeedMark first{0, kHuellaVacia};
    if (!ReadFeedLines(work, [&](std::string_view line) {
            if (first.Lineas < mark.Lineas) {
                first.Huella = LineFingerprint(first.Huella, line);
                ++first.Lineas;
            }
        }))
        return false;
    // A file with fewer lines or other contents leaves skip_ at 0 and is read from its start.
    if (first.Lineas == mark.Lineas && first.Huella == mark.Huella) skip_ = static_cast<std::size_t>(mark.Lineas);
    return true;
}

bool TFeedProgress::Stored(std::string_view line)
{
    read_.Huella = LineFingerprint(read_.Huella, line);
    return static_cast<std::size_t>(++read_.Lineas) <= skip_;
}

int TFeedProgress::Write() const { return WriteFeedMark(origen_, fichero_, read_); }

}  // namespace feeds

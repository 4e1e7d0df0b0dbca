/*
 * Pass finishes a work file left from before, then renames the new file to the work name and
 * consumes it. Consume calls the sink's Begin, Line and End in that order, and deletes the file
 * only when no line was refused and End reports no fewer lines stored than were handed. Otherwise
 * the file stays and blocks the next take-over.
 */
#include "frontoffice/feeds/handover.h"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

#include "frontoffice/foundation/debuglog.h"
#include "libraries/settings/codepage.h"

namespace feeds {

namespace fs = std::filesystem;

namespace {

bool Exists(const fs::path& path)
{
    std::error_code ec;
    // Looks at the name itself, not at a link's target: a link to nothing still occupies the name.
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

// Renames without ever replacing a file already under the new name.
bool RenameNoReplace(const fs::path& from, const fs::path& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;  // refused; the file stays for a later pass
    // A file system without the no-replace rename.
    if (Exists(to)) return false;
    std::error_code ec;
    fs::rename(from, to, ec);
    return !ec;
}

}  // namespace

fs::path WorkFileName(const fs::path& file)
{
    fs::path work = file;
    work += ".QX";
    return work;
}

std::string TextoLineaLog(std::string_view line)
{
    // Control bytes are replaced before the conversion, while each char is still one byte of the
    // line.
    std::string s(line);
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return Cp850ToUtf8(s);
}

bool IsFeedFile(const fs::path& path)
{
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    return !ec && fs::exists(st) && !fs::is_directory(st);
}

bool ReadFeedLines(const fs::path& file, const std::function<void(std::string_view line)>& line)
{
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"), &std::fclose);
    if (!in) return false;
    std::string current;
    current.reserve(kMaxLinea);
    char buffer[65536];
    for (;;) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, in.get());
        for (std::size_t i = 0; i < n; ++i) {
            const char c = buffer[i];
            if (c == '\r' || c == '\n') {
                // In a CR LF pair the line feed finds `current` empty, so the pair ends one line
                // only.
                if (!current.empty()) line(current);
                current.clear();
            } else if (current.size() < kMaxLinea) {
                current += c;
            }
        }
        if (n < sizeof buffer) break;
    }
    // The last line may lack its line ending.
    if (!current.empty()) line(current);
    return true;
}

bool THandOver::Consume(const fs::path& work, bool leftOver, const Sink& sink)
{
    if (stuck_.contains(work.string())) return false;
    // A name that is already free counts as consumed; a folder there holds the new file back.
    if (!IsFeedFile(work)) return !Exists(work);
    if (sink.Begin && !sink.Begin(work, leftOver)) return false;
    std::size_t handed = 0;
    bool stopped = false;
    if (!ReadFeedLines(work, [&](std::string_view line) {
            // The reader cannot be stopped from here, so the lines after a refused one are passed
            // over.
            if (stopped) return;
            if (sink.Line && !sink.Line(line)) {
                stopped = true;
                return;
            }
            ++handed;
        }))
        return false;  // left for a later pass
    // A sink that joins lines may accept 5 and store only 3: 3 < 5 keeps the file.
    const std::size_t stored = sink.End ? sink.End() : handed;
    if (stopped || stored < handed) return false;  // read again at the next pass
    std::error_code ec;
    if (fs::remove(work, ec) && !ec) return true;
    DebugLog("No se puede borrar el fichero de trabajo " + work.string() + "; no se vuelve a leer");
    // Its lines are already stored, so this object does not read it again while it stays.
    stuck_.insert(work.string());
    return false;
}

void THandOver::Pass(const fs::path& file, const Sink& sink)
{
    const fs::path work = WorkFileName(file);
    // Once the stuck file is gone, a new one under the same name must be read.
    if (stuck_.contains(work.string()) && !Exists(work)) stuck_.erase(work.string());
    if (Exists(work) && !Consume(work, true, sink)) return;  // still there: the file waits for it
    if (!IsFeedFile(file) || !RenameNoReplace(file, work)) return;
    if (sink.AfterTakeOver) sink.AfterTakeOver();
    (void)Consume(work, false, sink);
}

}  // namespace feeds

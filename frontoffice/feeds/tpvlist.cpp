/*
 * Builds the list of ticket sources, either from the one configured file or from the TPV.TXT of a
 * configured folder. For a folder, each line goes through ParseTpvLine, and its names then through
 * TpvListPath, which keeps only those that InsideFolder finds below the folder once links are
 * followed. A refused ticket file drops the whole line, a refused detail file only itself.
 */
#include "frontoffice/feeds/tpvlist.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "frontoffice/feeds/handover.h"
#include "frontoffice/foundation/debuglog.h"

namespace feeds {

namespace fs = std::filesystem;

namespace {

// A whole number with blanks around it; 0 when the field is anything else.
int32_t NumeroLista(std::string_view field)
{
    while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
    while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
    // std::from_chars accepts a minus sign but no plus, so "+8" would otherwise read as 0.
    if (!field.empty() && field.front() == '+') field.remove_prefix(1);
    int32_t n = 0;
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), n);
    // The number must fill the whole field: "7a" gives 0, and so does a value too large for 32
    // bits.
    return ec == std::errc{} && end == field.data() + field.size() ? n : 0;
}

// The path the system reaches, every link followed, also one whose target does not exist yet;
// empty when it cannot be worked out (a loop of links, an unreadable link).
fs::path Resolve(const fs::path& p, int& depth)
{
    std::error_code ec;
    const fs::path abs = fs::absolute(p, ec).lexically_normal();
    if (ec) return {};
    fs::path out;
    for (const fs::path& part : abs) {
        if (part.empty() || part == ".") continue;
        out /= part;
        // symlink_status looks at the link itself, not at its target. A part that does not exist
        // is no link and is kept as written.
        if (!fs::is_symlink(fs::symlink_status(out, ec))) continue;
        const fs::path target = fs::read_symlink(out, ec);
        // The count is shared by all the nested calls, so a loop of links ends at the 41st with an
        // empty path.
        if (ec || ++depth > 40) return {};
        // A relative target starts from the folder that holds the link. It is resolved in turn
        // because it may contain links itself.
        out = Resolve(target.is_absolute() ? target : out.parent_path() / target, depth);
        if (out.empty()) return {};
    }
    if (out.filename().empty()) out = out.parent_path();  // "folder/" and "folder" alike
    return out;
}

fs::path Resolve(const fs::path& p)
{
    int depth = 0;
    return Resolve(p, depth);
}

}  // namespace

TpvSource ParseTpvLine(std::string_view line)
{
    TpvSource s;
    std::size_t comma = line.find(',');
    if (comma == std::string_view::npos) return s;
    s.FileName = std::string(line.substr(0, comma));
    std::string_view rest = line.substr(comma + 1);
    for (int k = 1; k <= 5; ++k) {
        comma = rest.find(',');
        // After the last comma the position is npos, and substr then takes all that is left.
        s.Accounts[k] = NumeroLista(rest.substr(0, comma));
        if (comma == std::string_view::npos) return s;
        rest = rest.substr(comma + 1);
    }
    s.DetailFile = std::string(rest);
    return s;
}

bool IsTpvFolder(std::string_view fileName) { return fileName.ends_with('/') || fileName.ends_with('\\'); }

bool InsideFolder(const fs::path& folder, const fs::path& path)
{
    const fs::path base = Resolve(folder);
    const fs::path full = Resolve(path);
    // A path that cannot be worked out counts as outside.
    if (base.empty() || full.empty()) return false;
    // Compares whole path parts, not characters, so "/pos2/BAR.TXT" is not inside "/pos". The path
    // must also go on beyond the folder: the folder is not inside itself.
    const auto [b, f] = std::mismatch(base.begin(), base.end(), full.begin(), full.end());
    return b == base.end() && f != full.end();
}

std::string TpvListPath(const fs::path& folder, std::string_view name)
{
    // An empty name means that the line gave none, so nothing is logged.
    if (name.empty()) return {};
    std::string written(name);
    std::replace(written.begin(), written.end(), '\\', '/');
    const fs::path path = (folder / fs::path(written)).lexically_normal();  // an absolute name stays as it is
    if (InsideFolder(folder, path)) return path.string();
    DebugLog("TPV.TXT: el fichero " + std::string(name) + " no está en la carpeta " + folder.string() + "; no se usa");
    return {};
}

std::vector<TpvSource> ReadTpvList(const std::string& fileName, const std::string& detFileName, const DC_RECORD& dc)
{
    std::vector<TpvSource> sources;
    // In this branch detFileName and the accounts in dc are not used; both come from the list
    // lines.
    if (IsTpvFolder(fileName)) {
        std::string folder = fileName;
        folder.back() = '/';
        (void)ReadFeedLines(fs::path(folder) / "TPV.TXT", [&](std::string_view line) {
            TpvSource s = ParseTpvLine(line);
            s.Folder = folder;
            if (!s.FileName.empty()) {
                s.FileName = TpvListPath(folder, s.FileName);
                if (s.FileName.empty()) return;  // refused: the line adds nothing
            }
            s.DetailFile = TpvListPath(folder, s.DetailFile);
            sources.push_back(std::move(s));
        });
        return sources;
    }
    // Any other name gives exactly one source, even an empty one, and ProcessTicketLine relies on
    // that.
    TpvSource s;
    s.FileName = fileName;
    s.DetailFile = detFileName;
    for (int k = 1; k <= 5; ++k) s.Accounts[k] = dc.CuentasTpv[k - 1];
    // Slot 0 falls back to CuentaTpv when the first account is 0, while slot 1 keeps the 0.
    s.Accounts[0] = dc.CuentasTpv[0] != 0 ? dc.CuentasTpv[0] : dc.CuentaTpv;
    sources.push_back(std::move(s));
    return sources;
}

int32_t TpvPeriod(int32_t seconds) { return seconds >= 10 && seconds <= 120 ? seconds * 1000 : 30000; }

}  // namespace feeds

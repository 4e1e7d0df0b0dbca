// Files handed over by other programs (point-of-sale tickets, exchange call files): taken over by
// renaming them to the work file (the name with ".QX" appended), read line by line and deleted.
#pragma once
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>

namespace feeds {

// Longest line kept; the rest of a longer line is dropped.
inline constexpr std::size_t kMaxLinea = 255;

// The work file of a handed-over file: its full name with ".QX" appended.
std::filesystem::path WorkFileName(const std::filesystem::path& file);

// Reads a file byte by byte: a carriage return or a line feed ends a line, empty lines are
// skipped, a line keeps its first kMaxLinea bytes and every byte is data. False when the file
// cannot be opened.
bool ReadFeedLines(const std::filesystem::path& file, const std::function<void(std::string_view line)>& line);

// A line from another program as debug-log text: code page 850 read, control bytes shown as '?'.
std::string TextoLineaLog(std::string_view line);

// Whether `path` names something that is not a folder (a file, a link to one): what can be taken over.
bool IsFeedFile(const std::filesystem::path& path);

// One pass over a handed-over file: a work file left by an earlier pass is read first; then the
// file is renamed to the work file (never over one still there) and read. A work file goes only
// once every line of it is stored; one whose later lines were not stored stays as it is for the
// next pass (whose sink skips the lines its mark says are stored, TFeedProgress), and the file
// waits meanwhile. One that cannot be deleted is logged once and not read again while it stays.
class THandOver {
public:
    struct Sink {
        // Before a work file is read: `leftOver` when an earlier pass left it (else it was just
        // taken over). False: it cannot be read now and waits for the next pass.
        std::function<bool(const std::filesystem::path& work, bool leftOver)> Begin;
        // Each line in order; false: not stored, the reading stops and this line comes again.
        std::function<bool(std::string_view line)> Line;
        // After the last line handed: how many of the file's first lines are stored (none given:
        // every line handed).
        std::function<std::size_t()> End;
        std::function<void()> AfterTakeOver;  // right after the rename, before the work file is read
    };
    void Pass(const std::filesystem::path& file, const Sink& sink);

private:
    bool Consume(const std::filesystem::path& work, bool leftOver, const Sink& sink);
    std::set<std::string> stuck_;  // read work files that could not be deleted
};

}  // namespace feeds

// What of a handed-over work file its feed stored, kept in ENTREGAS in the write group of the
// lines' charges: a pass whose commit answer was lost ("unknown whether done") leaves the next
// pass the lines it must not post again, and a crash between a commit and the work file's end
// the same.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace feeds {

// The feeds that keep marks (ET_RECORD.Origen): a work file's of the point of sale or the call
// file; a charge's of CONECTA, named by its id (Lineas 1 once stored).
inline constexpr int32_t kMarcaTpv = 1;
inline constexpr int32_t kMarcaLlamadas = 2;
inline constexpr int32_t kMarcaConecta = 3;

// The first `Lineas` lines of a work file, whose fingerprint is `Huella`; `Fecha` the day it was
// written (read only).
struct FeedMark {
    int32_t Lineas = 0;
    uint64_t Huella = 0;
    uint16_t Fecha = 0;
};

// The fingerprint of no line, and of the lines so far extended by one more (its length and bytes).
inline constexpr uint64_t kHuellaVacia = 14695981039346656037ULL;
uint64_t LineFingerprint(uint64_t huella, std::string_view line);

// The mark of the work file of the feed `origen` (Lineas 0 when none); the record-store code when
// it could not be read (reported by the cursor).
[[nodiscard]] int ReadFeedMark(int32_t origen, const std::string& fichero, FeedMark& out);
// Stores the mark, added or rewritten, on the calling thread's connection: inside the group of the
// charges it counts. 0 or the record-store code (reported by the cursor).
[[nodiscard]] int WriteFeedMark(int32_t origen, const std::string& fichero, const FeedMark& mark);

// A work file's lines as its feed reads them: which ones an earlier pass stored, and the mark of
// the lines read so far.
class TFeedProgress {
public:
    explicit TFeedProgress(int32_t origen) : origen_(origen) {}

    // Before the work file's first line. A file left by an earlier pass skips the lines its mark
    // names when the file's first lines still give the mark's fingerprint; a file just taken over
    // skips none. False when the mark could not be read: the file waits for the next pass.
    bool Begin(const std::filesystem::path& work, bool leftOver);
    // Each line in order: true when an earlier pass stored it.
    bool Stored(std::string_view line);
    // The mark of the lines read so far, in the caller's write group: 0 or the record-store code.
    [[nodiscard]] int Write() const;

private:
    int32_t origen_;
    std::string fichero_;
    FeedMark read_;         // of the lines read so far
    std::size_t skip_ = 0;  // the first lines stored by an earlier pass
};

}  // namespace feeds

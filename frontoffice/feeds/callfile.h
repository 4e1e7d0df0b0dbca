// TCallFileFeed: the telephone-exchange call file's pass without its timer: the work file and the
// call file read, record lines joined up to the model's layout and handed to ProcessLlamada.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "frontoffice/feeds/feedmark.h"
#include "frontoffice/feeds/handover.h"

namespace feeds {

// How lines of a call file make records, from the working copy of the exchange model: a line of
// `Umbral` characters or fewer is joined with what follows while `Unir` holds.
struct TUnionLineas {
    bool Unir = false;
    int Umbral = 0;  // the largest start column of steps, amount, number and external line
};
TUnionLineas UnionLineas();

class TCallFileFeed {
public:
    explicit TCallFileFeed(std::filesystem::path callFile) : callFile_(std::move(callFile)) {}

    // One polling pass: the left-over work file, then the call file taken over and read. Each call
    // goes in one write group with the work file's mark (TFeedProgress). A call not stored stops
    // the file: the work file is kept and the next pass posts only the lines after its mark, also
    // when the failed commit was in fact done.
    void Pass();

    const std::filesystem::path& CallFile() const { return callFile_; }

private:
    bool Entregar();

    std::filesystem::path callFile_;
    THandOver handOver_;
    TFeedProgress progress_{kMarcaLlamadas};
    TUnionLineas union_;
    std::string current_;
    std::size_t leidas_ = 0;     // lines of the work file handed
    std::size_t guardadas_ = 0;  // of them, the ones whose calls are stored
};

}  // namespace feeds

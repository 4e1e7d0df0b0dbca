// The point-of-sale ticket files to poll: the single file of the settings, or the list file
// TPV.TXT of a folder, whose names must stay inside that folder.
#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "frontoffice/client/records/defcent.h"

namespace feeds {

struct TpvSource {
    std::string FileName;               // ticket file; empty: a source that never finds a file
    std::string DetailFile;             // emptied after every pass; empty: none
    std::array<int32_t, 6> Accounts{};  // extras accounts: slot 0 single-amount tickets, 1..5 the amount columns
    std::string Folder;                 // the list's folder every file must stay in; empty for the configured file
};

// A TPV.TXT line as written: the name before the first comma, up to five numbers, and after the
// fifth number's comma the detail file's name.
TpvSource ParseTpvLine(std::string_view line);

// A `tpvfilename` ending in a path separator ('/' or the list's '\') names a folder.
bool IsTpvFolder(std::string_view fileName);

// Whether `path`, its links followed, lies inside `folder` (and is not the folder itself).
bool InsideFolder(const std::filesystem::path& folder, const std::filesystem::path& path);

// A name of the list inside its folder: '\' is a separator, a relative name counts from the folder;
// empty when it leaves the folder (refused with one debug-log line) or is empty.
std::string TpvListPath(const std::filesystem::path& folder, std::string_view name);

// The sources: each line of the folder's TPV.TXT (none when it cannot be read), or the single
// configured file with `tpvdetfilename` and the accounts of DEFCENT.
std::vector<TpvSource> ReadTpvList(const std::string& fileName, const std::string& detFileName, const DC_RECORD& dc);

// Polling period in milliseconds of `tpvinterval` seconds: 10 to 120, else 30 seconds.
int32_t TpvPeriod(int32_t seconds);

}  // namespace feeds

// TempDataFolder: mkdtemp under the system's temporary folder.
#include "libraries/testkit/tempdatafolder.h"

#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <system_error>
#include <vector>

TempDataFolder::TempDataFolder() : owner_(getpid())
{
    std::string pattern = (std::filesystem::temp_directory_path() / "praveldomo-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable buffer ending in NUL.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
    path_ = buf.data();
}

TempDataFolder::~TempDataFolder()
{
    if (getpid() != owner_) return;
    // With an error code remove_all reports failure without throwing, which a destructor must not
    // do.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

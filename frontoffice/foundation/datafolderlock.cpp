// Data folder lock over flock(2).
#include "frontoffice/foundation/datafolderlock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

TDataFolderLock::~TDataFolderLock() { Release(); }

bool TDataFolderLock::Acquire(const std::filesystem::path& folder)
{
    // Drops any lock already held, so fd_ never loses an open descriptor and a repeated call does
    // not collide with its own earlier lock.
    Release();
    const std::string file = (folder / kFileName).string();
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // LOCK_NB makes a folder in use fail at once instead of waiting.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void TDataFolderLock::Release()
{
    if (fd_ < 0) return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

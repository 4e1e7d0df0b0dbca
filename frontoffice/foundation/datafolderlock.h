// Keeps one running copy of the program per data folder: an exclusive lock on a file in the
// folder, held while the object lives and released by the system when the process ends.
#pragma once
#include <filesystem>

class TDataFolderLock {
public:
    TDataFolderLock() = default;
    ~TDataFolderLock();
    TDataFolderLock(const TDataFolderLock&) = delete;
    TDataFolderLock& operator=(const TDataFolderLock&) = delete;

    // False when another copy holds the folder or the lock file cannot be opened.
    [[nodiscard]] bool Acquire(const std::filesystem::path& folder);
    void Release();
    bool Held() const { return fd_ >= 0; }

    static constexpr const char* kFileName = "redodid.lck";

private:
    int fd_ = -1;
};

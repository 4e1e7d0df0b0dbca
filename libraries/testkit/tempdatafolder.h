// A fresh data folder for one test, removed with everything in it when the object dies in the
// process that made it (a forked child that ends leaves it to its parent).
#pragma once
#include <sys/types.h>

#include <filesystem>
#include <string>

class TempDataFolder {
public:
    TempDataFolder();
    ~TempDataFolder();
    TempDataFolder(const TempDataFolder&) = delete;
    TempDataFolder& operator=(const TempDataFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path File(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
    pid_t owner_;
};

// TDbCatalog: the cursors of one connection (a workstation's, or a worker thread's own), one TDbFile
// per data file and one TDbIndex per index of the catalogue, reached by catalogue name or number.
// Worker threads walk their own clones.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/dbindex.h"

namespace recordstore {
class Engine;
}

class TDbCatalog {
public:
    explicit TDbCatalog(recordstore::Engine& engine);
    TDbCatalog(const TDbCatalog&) = delete;
    TDbCatalog& operator=(const TDbCatalog&) = delete;

    // Throw std::out_of_range for an entry not in the catalogue (a programming error).
    TDbFile& File(std::string_view name);
    TDbFile& File(int number);
    TDbIndex& Index(std::string_view name);
    TDbIndex& Index(int number);

private:
    std::map<std::string, std::unique_ptr<TDbFile>, std::less<>> files_;
    std::map<std::string, std::unique_ptr<TDbIndex>, std::less<>> indexes_;
    std::map<int, TDbFile*> fileNumbers_;
    std::map<int, TDbIndex*> indexNumbers_;
};

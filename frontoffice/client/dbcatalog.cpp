// TDbCatalog: builds a cursor for every file and index of the engine's schema.
#include "frontoffice/client/dbcatalog.h"

#include <stdexcept>

#include "libraries/recordstore/engine.h"

// Creates all cursors of one connection up front and then only looks them up. The name maps own
// the cursors, while the number maps hold plain pointers to the same objects. The cursors keep
// pointers to the engine and to its schema entries, so both must outlive the catalogue.
TDbCatalog::TDbCatalog(recordstore::Engine& engine)
{
    for (const auto& f : engine.GetSchema().files) {
        auto file = std::make_unique<TDbFile>(engine, f);
        // The pointer is taken before the move below and stays valid, since moving a unique_ptr
        // leaves the object where it is.
        fileNumbers_[f.number] = file.get();
        files_.emplace(f.name, std::move(file));
        for (const auto& i : f.indexes) {
            auto index = std::make_unique<TDbIndex>(engine, f, i);
            indexNumbers_[i.number] = index.get();
            // emplace keeps an earlier entry of the same name and drops the new one, so names must
            // be unique or the number map would point to a destroyed cursor.
            indexes_.emplace(i.name, std::move(index));
        }
    }
}

namespace {
// Serves both kinds of map, as owning and plain pointers are dereferenced alike. The name maps
// compare with std::less<>, so a string_view is searched without building a string.
template <typename Map, typename K> auto& Lookup(Map& m, const K& k, const char* what)
{
    auto it = m.find(k);
    if (it == m.end()) throw std::out_of_range(std::string("no catalogue ") + what);
    return *it->second;
}
}  // namespace

TDbFile& TDbCatalog::File(std::string_view name) { return Lookup(files_, name, "file"); }
TDbFile& TDbCatalog::File(int number) { return Lookup(fileNumbers_, number, "file"); }
TDbIndex& TDbCatalog::Index(std::string_view name) { return Lookup(indexes_, name, "index"); }
TDbIndex& TDbCatalog::Index(int number) { return Lookup(indexNumbers_, number, "index"); }

/*
 * Fills two replicated tables from code, working on clones so that the shared table objects keep
 * their current record. The agency names are collected and sorted in memory before the old list is
 * emptied, because a position is known only once the order is complete. The register layout is
 * added only when a probe finds no record with its key.
 */
#include "frontoffice/helpers/tablesetup.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "frontoffice/client/records/agnombre.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/docdef.h"
#include "frontoffice/helpers/tablerecords_p.h"

namespace {

struct AgencyName {
    std::string name;  // code page 850
    int32_t agency;
};

// The name cut before its last dash: from the character before the dash to the end goes.
std::string CutName(std::string name)
{
    // "SOL - MAR" has its dash at 4 and is erased from 3, giving "SOL"; "SOL-MAR" gives "SO".
    // Without the npos test a name with no dash would make erase throw.
    const std::size_t dash = name.rfind('-');
    if (dash != std::string::npos && dash >= 1) name.erase(dash - 1);
    return name.substr(0, 50);
}

}  // namespace

int RebuildAgNombre()
{
    // The main thread and the AGTABLA notice callback may rebuild at once: one at a time.
    static std::mutex rebuilding;
    std::lock_guard lock(rebuilding);
    std::vector<AgencyName> names;
    {
        TSyncTable agencies;
        SyncCatalog().Table("AGTABLA").Clone(agencies);
        for (bool ok = agencies.First(); ok; ok = agencies.Next()) {
            const AT_RECORD& at = agencies.Rec<AT_RECORD>();
            names.push_back({CutName(at.Nombre.Raw()), at.Numero});
        }
    }
    std::sort(names.begin(), names.end(), [](const AgencyName& a, const AgencyName& b) {
        const int c = a.name.compare(b.name);  // byte order: std::string compares as unsigned char
        // The agency number makes the order total, so equal names get the same positions at every
        // rebuild although std::sort is not stable.
        return c != 0 ? c < 0 : a.agency < b.agency;
    });
    TSyncTable table;
    SyncCatalog().Table("AGNOMBRE").Clone(table);
    // A failing Zap skips the loop and a failing Add ends it, so result keeps the first failure.
    int result = table.Zap();
    for (std::size_t i = 0; i < names.size() && result == 0; ++i) {
        AN_RECORD& an = table.Rec<AN_RECORD>();
        an = AN_RECORD{};
        an.Estado = ' ';
        an.Posicion = static_cast<int32_t>(i + 1);
        an.Agencia = names[i].agency;
        (void)an.Nombre.SetRaw(names[i].name);
        result = table.Add();
    }
    return result;
}

int CrearDocDefViajeros()
{
    TSyncTable& table = SyncCatalog().Table("DOCDEF");
    {
        TSyncTable probe;
        table.Clone(probe);
        if (probe.Find(3)) return 0;
    }
    constexpr uint8_t kPlaces[19][2] = {{24, 31}, {25, 31}, {26, 31}, {27, 31}, {28, 31}, {29, 31}, {30, 31},
                                        {31, 31}, {32, 31}, {33, 31}, {35, 4},  {35, 16}, {35, 31}, {2, 0},
                                        {61, 0},  {13, 31}, {14, 31}, {15, 31}, {16, 31}};
    DD_RECORD dd{};
    dd.Numero = 3;
    (void)dd.Fondo.SetRaw("viajeros.bmp");
    for (uint8_t i = 1; i <= 19; ++i) dd.Elementos[i - 1] = {i, kPlaces[i - 1][0], kPlaces[i - 1][1]};
    TSyncTable writer;
    table.Clone(writer);
    writer.Rec<DD_RECORD>() = dd;
    return writer.Add();
}

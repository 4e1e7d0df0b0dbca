// Makes the benchmarks' hotel and says how long it took:
//   hotelmake [--hotel=small|full] [--seed=N] [--fecha=aaaammdd]
//             [--server=host [--serverport=N] [--serverdatabase=name]] <carpeta-de-datos>
// On the data folder's embedded database, or with --server on the PostgreSQL database the program's
// settings keys of the same names would open (user and password from libpq's environment). A
// database that holds a hotel already is left as it is; the front office then opens the new one
// (scripts/run <carpeta>).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "bench/hoteldata.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/foundation/fechas.h"

int main(int argc, char** argv)
{
    hoteldata::HotelSize size = hoteldata::SmallHotel();
    uint32_t seed = 81;
    uint16_t hoy = TodaysDate();
    std::filesystem::path folder;
    DbLocation where;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a.starts_with("--hotel=")) {
            const auto s = hoteldata::HotelSizeByName(a.substr(8));
            if (!s) {
                std::fprintf(stderr, "Tamaño de hotel desconocido: %s (small o full)\n", argv[i] + 8);
                return 2;
            }
            size = *s;
        } else if (a.starts_with("--seed=")) {
            seed = static_cast<uint32_t>(std::strtoul(argv[i] + 7, nullptr, 10));
        } else if (a.starts_with("--fecha=")) {
            hoy = DateFromText(a.substr(8));
            if (hoy == 0) {
                std::fprintf(stderr, "Fecha no válida: %s (aaaammdd)\n", argv[i] + 8);
                return 2;
            }
        } else if (a.starts_with("--server=")) {
            where.server = a.substr(9);
        } else if (a.starts_with("--serverport=")) {
            where.port = a.substr(13);
        } else if (a.starts_with("--serverdatabase=")) {
            where.database = a.substr(17);
        } else {
            folder = a;
        }
    }
    if (folder.empty()) {
        std::fprintf(stderr, "Uso: hotelmake [--hotel=small|full] [--seed=N] [--fecha=aaaammdd] "
                             "[--server=servidor [--serverport=N] [--serverdatabase=nombre]] <carpeta-de-datos>\n");
        return 2;
    }
    if (where.Shared() && DbServerPort(where) == 0) {
        std::fprintf(stderr, "Puerto no válido: %s\n", where.port.c_str());
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "No se puede crear la carpeta %s: %s\n", folder.c_str(), ec.message().c_str());
        return 3;
    }
    SetDbReporter([](DbReportKind, const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); });
    const auto start = std::chrono::steady_clock::now();
    if (OpenDatabase(folder, where) != 0 || SynchronizeAll() != 0) {
        if (where.Shared()) std::fprintf(stderr, "No se puede abrir la base de datos del servidor %s\n", where.server.c_str());
        else std::fprintf(stderr, "No se puede abrir la base de datos de %s\n", folder.c_str());
        return 7;
    }
    if (DbCatalog().File("ENGRUPO").UsedRecs() != 0) {  // a hotel there already: nothing is written over it
        std::fprintf(stderr, "La base de datos ya tiene un hotel\n");
        CloseDatabase();
        return 4;
    }
    hoteldata::HotelSummary out;
    const bool ok = hoteldata::GenerateHotel(size, seed, hoy, out);
    CloseDatabase();
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!ok) {
        std::fprintf(stderr, "%s\n", out.error.c_str());
        return 1;
    }
    std::printf("%d redodids, %d días, %d sin habitación, %zu de muestra, %zu habitaciones, %d contratos de cupo, %d enlaces, "
                "%d extras, %d facturas, %d días facturados, %d cobros, %d asientos de caja: %.1f s\n",
                out.redodids, out.dias, out.sinHabitacion, out.muestra.size(), out.habitaciones.size(), out.contratos,
                out.enlaces, out.extras, out.facturas, out.diasFacturados, out.cobros, out.asientos, secs);
    return 0;
}

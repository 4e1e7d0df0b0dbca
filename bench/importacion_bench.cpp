// The customers' import and export on the embedded database, each beside its raw floor on the same
// fresh data:
//  - Import: a file of 10,000 client lines (the client export's form) read into an empty database by
//    TImportClientes (its own connection, the CLIENTE lock, one write group), beside the same 10,000
//    records added in one transaction through prepared SQLite statements. Target: within 1.5 times.
//  - Export: 100,000 clients written by TExportClientes to a CSV file, beside a hand-written
//    streamed read of CLNUMERO (one SQLite statement) writing the same lines. Target: within 2 times.
//     importacion_bench [--repeticiones=N]
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/benchmain.h"
#include "bench/listingbench.h"
#include "frontoffice/client/catalogue.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/listings/engine/listingfile.h"
#include "frontoffice/listings/exportclientes.h"
#include "frontoffice/listings/importlist.h"
#include "libraries/recordstore/keys.h"
#include "libraries/recordstore/writegroup.h"
#include "libraries/scanner/geography.h"
#include "libraries/settings/codepage.h"
#include "libraries/testkit/tempdatafolder.h"

namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// Import file and record vector both hold clients 1 to this number, and Importar demands exactly
// this many in CLNUMERO after each run.
constexpr int kLineas = 10000;
constexpr int kClientes = 100000;

// Sorts its own copy, so the caller's repetition order survives. An even count gives the upper of
// the two middle values: with four times, index 2, the third smallest. The vector must not be
// empty; main guarantees that by running at least one repetition.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Client n as both sides store it: the import's new client of line n.
CL_RECORD ClienteBench(int32_t n)
{
    // Fields not set below stay zero, and the raw side stores the bytes of this struct just as
    // they are.
    CL_RECORD cl{};
    cl.Estado = ' ';
    cl.Numero = n;
    (void)cl.Apellido1.SetText("Fernández " + std::to_string(n));
    (void)cl.Apellido2.SetText("Muñoz");
    (void)cl.Nombre.SetText("Begoña");
    (void)cl.Direccion.SetText("Calle Mayor " + std::to_string(n % 200));
    (void)cl.CodigoPostal.SetText("28013");
    (void)cl.Poblacion.SetText("Madrid");
    (void)cl.Provincia.SetText(n % 3 ? "Madrid" : "Francia");
    (void)cl.Telefono.SetText("910000000");
    (void)cl.Documento.SetText(std::to_string(10000000 + n) + "Z");
    // Every third client carries a country in the province field: client 3 gets "Francia", its
    // nationality number, and zero for ProvinciaNum and Pais, while clients 1 and 2 get Madrid and
    // the home country.
    if (n % 3) {
        cl.ProvinciaNum = ProvinceNumber("Madrid");
        cl.Pais = HomeCountryNumber();
        cl.Nacionalidad = static_cast<int16_t>(HomeCountryNumber());
    } else {
        cl.Nacionalidad = static_cast<int16_t>(CountryNumber("Francia"));
    }
    return cl;
}

// The import file: client n's line for n = 1..kLineas, Windows code page, CR LF.
void FicheroImport(const std::filesystem::path& ruta)
{
    // Binary mode, so that the CR LF written in each line reaches the file unchanged on any
    // platform.
    std::ofstream out(ruta, std::ios::binary);
    for (int32_t n = 1; n <= kLineas; ++n) {
        const CL_RECORD cl = ClienteBench(n);
        // Fourteen fields in the order of kTitulos; the empty one between two semicolons is the
        // birth date.
        std::string l = std::to_string(n) + ";" + cl.Apellido1.Text() + ";" + cl.Apellido2.Text() + ";" + cl.Nombre.Text() + ";" +
                        cl.Direccion.Text() + ";" + cl.CodigoPostal.Text() + ";" + cl.Poblacion.Text() + ";" +
                        cl.Provincia.Text() + ";" + cl.Telefono.Text() + ";" + cl.Documento.Text() + ";10%;;0;0\r\n";
        out << Utf8ToCp1252(l);
    }
}

struct TituloBench {
    const char* titulo;
    size_t ancho;
    bool derecha;
};
// The order must follow the cells that Export writes for each client, since these titles form the
// first line of its file.
constexpr TituloBench kTitulos[] = {
    {"Número", 6, true},        {"1 Apellido", 30, false}, {"2 Apellido", 30, false}, {"Nombre", 30, false},
    {"Dirección", 30, false},   {"Cod.", 5, false},        {"Ciudad", 20, false},     {"Prov / Pais", 25, false},
    {"Teléfono", 15, false},    {"N.I.F.", 15, false},     {"Desc", 4, true},         {"Nacimiento", 10, false},
    {"Tipo cliente", 12, true}, {"Procedencia", 11, true},
};

// A second SQLite connection to the database file that the engine already has open. The table
// f_CLIENTE and its key columns must exist beforehand, so BenchOpenHotel comes first.
class RawDb {
public:
    explicit RawDb(const std::filesystem::path& db)
    {
        BenchCheck(sqlite3_open(db.string().c_str(), &db_) == SQLITE_OK, "sqlite3_open");
        // Waits up to five seconds for a lock held by another connection, such as the engine's,
        // instead of failing at once.
        sqlite3_busy_timeout(db_, 5000);
        // The engine copies its log back on a thread of its own, not in the commit: so does this
        // side, at its close.
        Exec("PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0");
    }
    ~RawDb()
    {
        // The statement goes first: sqlite3_close refuses to close a connection that still has an
        // unfinalized statement.
        if (st_) sqlite3_finalize(st_);
        sqlite3_close(db_);
    }
    // The records added in one transaction, their key columns built by the engine's key layout.
    void Add(const std::vector<CL_RECORD>& recs)
    {
        const recordstore::FileDef* def = FindFileDef("CLIENTE");
        BenchCheck(def != nullptr, "CLIENTE");
        // Prepared at the first Add and kept for later ones. Parameter 1 is the record and the
        // index keys follow in definition order: with two indexes A and B the text is INSERT INTO
        // f_CLIENTE(rec, k_A, k_B) VALUES (?1, ?2, ?3).
        if (!st_) {
            std::string sql = "INSERT INTO f_CLIENTE(rec", vals = "?1";
            int n = 2;
            for (const auto& ix : def->indexes) sql += ", k_" + ix.name, vals += ", ?" + std::to_string(n++);
            sql += ") VALUES (" + vals + ")";
            BenchCheck(sqlite3_prepare_v2(db_, sql.c_str(), -1, &st_, nullptr) == SQLITE_OK, sqlite3_errmsg(db_));
        }
        // One buffer for each index, declared outside the loop because SQLite is given pointers
        // into them and reads them at the step.
        std::vector<recordstore::Key> keys(def->indexes.size());
        // IMMEDIATE takes the write lock here, so any wait for another writer happens before the
        // first insert and not in the middle of the batch.
        Exec("BEGIN IMMEDIATE");
        for (const CL_RECORD& cl : recs) {
            const std::span<const uint8_t> rec(reinterpret_cast<const uint8_t*>(&cl), sizeof cl);
            // SQLITE_STATIC makes SQLite keep the pointer without copying, so the record must stay
            // in place until the step below has run; it lies in the caller's vector, which does
            // not change meanwhile.
            sqlite3_bind_blob(st_, 1, rec.data(), static_cast<int>(rec.size()), SQLITE_STATIC);
            int n = 2;
            for (size_t k = 0; k < def->indexes.size(); ++k) {
                const auto& ix = def->indexes[k];
                BenchCheck(recordstore::BuildKey(ix, rec, keys[k]) == 0, "clave");
                sqlite3_bind_blob(st_, n++, keys[k].data(), ix.KeyLength(), SQLITE_STATIC);
            }
            BenchCheck(sqlite3_step(st_) == SQLITE_DONE, sqlite3_errmsg(db_));
            // Without the reset, the binds for the next record would be refused as misuse.
            sqlite3_reset(st_);
        }
        Exec("COMMIT");
    }
    // CLNUMERO streamed, each client's line written as the listing writes it.
    int64_t Export(const std::filesystem::path& ruta)
    {
        sqlite3_stmt* st = nullptr;
        // Key order must match the listing's order, because main compares the two files line by
        // line.
        BenchCheck(sqlite3_prepare_v2(db_, "SELECT rec FROM f_CLIENTE ORDER BY k_CLNUMERO", -1, &st, nullptr) == SQLITE_OK,
                   sqlite3_errmsg(db_));
        std::FILE* f = std::fopen(ruta.c_str(), "wb");
        BenchCheck(f != nullptr, "fopen");
        int64_t lineas = 0;
        std::string l;
        // An error ends this loop just as the end of the table does; main notices a short read by
        // comparing the returned count with kClientes.
        while (sqlite3_step(st) == SQLITE_ROW) {
            CL_RECORD cl{};
            // Copies no more than the struct holds; a shorter stored record leaves the remaining
            // fields zero.
            std::memcpy(&cl, sqlite3_column_blob(st, 0),
                        std::min<size_t>(sizeof cl, static_cast<size_t>(sqlite3_column_bytes(st, 0))));
            l.clear();
            // A figure padded to its column, a text (and every title) whole without blanks.
            const auto celda = [&l](const std::string& v, size_t ancho, bool derecha) {
                // No separator at the start of a line. On the first client the buffer already
                // holds the titles, so the check for the line break keeps a semicolon from
                // preceding the client number.
                if (!l.empty() && l.back() != '\n') l += ';';
                l += '"';
                // Widths count bytes, which equal characters in a single-byte code page. Client 42
                // in a column of 6 becomes four blanks and "42".
                if (derecha && v.size() < ancho) l.append(ancho - v.size(), ' ');
                l += v;
                if (!derecha && v.size() < ancho) l.append(ancho - v.size(), ' ');
                l += '"';
            };
            const auto texto = [&celda](std::string v) {
                while (!v.empty() && v.back() == ' ') v.pop_back();
                // For an empty text find_first_not_of gives npos, and the minimum turns it into
                // the size, so nothing is erased and the cell is just two quotes.
                v.erase(0, std::min(v.find_first_not_of(' '), v.size()));
                celda(v, 0, false);
            };
            // Titles are written together with the first client, so a table without clients
            // produces an empty file.
            if (lineas == 0) {
                for (const auto& t : kTitulos) texto(Utf8ToCp850(t.titulo));
                l += "\r\n";
            }
            celda(std::to_string(cl.Numero), 6, true);
            texto(cl.Apellido1.Raw());
            texto(cl.Apellido2.Raw());
            texto(cl.Nombre.Raw());
            texto(cl.Direccion.Raw());
            texto(cl.CodigoPostal.Raw());
            texto(cl.Poblacion.Raw());
            texto(cl.Provincia.Raw());
            texto(cl.Telefono.Raw());
            texto(cl.Documento.Raw());
            celda(std::to_string(cl.Descuento) + "%", 4, true);
            celda(EditDate(cl.FechaNacimiento, "JDD-MM-NNNN"), 10, false);
            celda(std::to_string(cl.TipoCliente), 12, true);
            celda(std::to_string(cl.Procedencia), 11, true);
            l += "\r\n";
            // The whole line is assembled in code page 850, titles included, and converted once
            // here, passing through UTF-8 to reach the Windows code page.
            const std::string t = Utf8ToCp1252(Cp850ToUtf8(l));
            std::fwrite(t.data(), 1, t.size(), f);
            // Counts clients, not the title line, and by leaving zero also stops the titles from
            // being repeated.
            ++lineas;
        }
        sqlite3_finalize(st);
        std::fclose(f);
        return lineas;
    }

private:
    void Exec(const char* sql)
    {
        BenchCheck(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK, sqlite3_errmsg(db_));
    }
    sqlite3* db_ = nullptr;
    sqlite3_stmt* st_ = nullptr;
};

// One side on a fresh database: the import, the raw transaction of the same records, or (to tell
// the engine's share) the same records added through the cursor layer in one write group.
enum class Lado { Import, Raw, Cursor };
// Every call opens a new hotel in a folder of its own, so no side meets clients left by another.
// The clock covers only the adding; opening the database and the closing count stay outside it.
double Importar(Lado lado, const std::filesystem::path& fichero, const std::vector<CL_RECORD>& recs)
{
    TempDataFolder dir;
    BenchOpenHotel(dir);
    double s = 0;
    if (lado == Lado::Cursor) {
        const auto a = Clock::now();
        {
            // The inner block ends the cursor and then the group before the clock is read, so
            // their cleanup counts as part of this side's time.
            recordstore::WriteGroup grupo(DbEngine());
            OwnCursor ix("CLNUMERO");
            for (const CL_RECORD& cl : recs) {
                ix->Rec<CL_RECORD>() = cl;
                BenchCheck(ix->Add(), "Add");
            }
            BenchCheck(grupo.Commit() == 0, "Commit");
        }
        s = Seconds(a, Clock::now());
    } else if (lado == Lado::Raw) {
        // The connection opens before the clock starts, but preparing the INSERT falls inside the
        // measured time, since a new RawDb does it in its first Add.
        RawDb db(dir.Path() / "recordstore.db");
        const auto a = Clock::now();
        db.Add(recs);
        s = Seconds(a, Clock::now());
    } else {
        const std::string nombre = fichero.string();
        // Answers the file request with the prepared path, so no one has to choose a file; the
        // previous chooser is put back after the run.
        const TFileChooser antes = SetFileChooser([nombre](const TFileRequest&) { return nombre; });
        TImportClientes l;
        l.SetToFile(true);
        const auto a = Clock::now();
        l.Run();
        s = Seconds(a, Clock::now());
        SetFileChooser(antes);
        // An import that skipped lines would look faster than it is, so every line must have
        // become a new client.
        BenchCheck(l.Resultado().Altas == kLineas, "altas");
    }
    // Walks the index while the database is still open. The expected count holds only because the
    // new hotel starts without clients.
    BenchCheck(benchmain::RecorrerIndice("CLNUMERO") == kLineas, "clientes");
    CloseDatabase();
    return s;
}

}  // namespace

int main(int argc, char** argv)
{
    int repeticiones = 5;
    // The prefix is 15 characters long. Text that is not a number reads as 0 and is raised to 1,
    // which keeps the medians from working on empty vectors.
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--repeticiones=", 15) == 0) repeticiones = std::max(1, std::atoi(argv[i] + 15));
    TempDataFolder trabajo;
    const std::filesystem::path fichero = trabajo.Path() / "clientes.csv";
    FicheroImport(fichero);
    std::vector<CL_RECORD> recs;
    for (int32_t n = 1; n <= kLineas; ++n) recs.push_back(ClienteBench(n));

    std::vector<double> imp, impRaw, impCursor;
    for (int r = 0; r < repeticiones; ++r) {
        const bool rawPrimero = r % 2 == 1;  // each side first in turn
        const double x = Importar(rawPrimero ? Lado::Raw : Lado::Import, fichero, recs);
        const double y = Importar(rawPrimero ? Lado::Import : Lado::Raw, fichero, recs);
        // x is whichever side ran first: in repetition index 1 it is the raw time, so the values
        // are swapped back here.
        imp.push_back(rawPrimero ? y : x);
        impRaw.push_back(rawPrimero ? x : y);
        impCursor.push_back(Importar(Lado::Cursor, fichero, recs));
        std::printf("repetition %d: import %.3f s, raw %.3f s, cursor adds %.3f s\n", r + 1, imp.back(), impRaw.back(),
                    impCursor.back());
    }

    // The export: 100,000 clients written once, both sides read them.
    TempDataFolder dir;
    BenchOpenHotel(dir);
    {
        std::vector<CL_RECORD> todos;
        for (int32_t n = 1; n <= kClientes; ++n) {
            CL_RECORD cl = ClienteBench(n);
            // Discounts run from 0 to 19, giving figures of one and two digits: 5 is padded to "
            // 5%" and 12 to " 12%".
            cl.Descuento = static_cast<int16_t>(n % 20);
            // Odd clients get day numbers from 20001 to 28999, within 16 bits; even clients have
            // no birth date, so both forms of the cell are compared.
            cl.FechaNacimiento = n % 2 ? static_cast<uint16_t>(20000 + n % 9000) : 0;
            cl.TipoCliente = n % 4;
            todos.push_back(cl);
        }
        // Closed at the end of this block, so the connection that loaded the data is gone before
        // the exports are timed.
        RawDb db(dir.Path() / "recordstore.db");
        db.Add(todos);
    }
    const std::filesystem::path salida = dir.Path() / "listado.csv", salidaRaw = dir.Path() / "raw.csv";
    std::vector<double> exp, expRaw;
    for (int r = 0; r < repeticiones; ++r) {
        auto listado = [&] {
            const std::string nombre = salida.string();
            const TFileChooser antes = SetFileChooser([nombre](const TFileRequest&) {
                // Opening the stream creates the file, or empties the one left by the previous
                // repetition.
                std::ofstream(nombre).flush();
                return nombre;
            });
            TExportClientes l;
            l.SetListing(kListadoExportarClientes);
            l.SetToFile(true);
            const auto a = Clock::now();
            l.Run();
            const double s = Seconds(a, Clock::now());
            SetFileChooser(antes);
            BenchCheck(l.Completed(), "export");
            return s;
        };
        // Opening and closing the connection stay outside the time; preparing the query and
        // opening, writing and closing the file are inside it, as Export does them.
        auto crudo = [&] {
            RawDb db(dir.Path() / "recordstore.db");
            const auto a = Clock::now();
            BenchCheck(db.Export(salidaRaw) == kClientes, "raw export");
            return Seconds(a, Clock::now());
        };
        double x = 0, y = 0;
        // The order alternates so that neither side always profits from data the other has just
        // brought into the cache.
        if (r % 2 == 0) {
            x = listado();
            y = crudo();
        } else {
            y = crudo();
            x = listado();
        }
        exp.push_back(x);
        expRaw.push_back(y);
        std::printf("repetition %d: export %.3f s, raw %.3f s\n", r + 1, x, y);
    }
    bool iguales = true;
    {
        std::ifstream a(salida, std::ios::binary), b(salidaRaw, std::ios::binary);
        std::string la, lb;
        // Compares the files of the last repetition and stops at the first difference. The loop
        // also ends when either file runs out, so extra lines in the other would pass unnoticed
        // here; the size comparison below catches them.
        for (int n = 1; std::getline(a, la) && std::getline(b, lb); ++n) {
            if (la == lb) continue;
            std::printf("line %d differs:\n  %s\n  %s\n", n, la.c_str(), lb.c_str());
            iguales = false;
            break;
        }
        iguales = iguales && std::filesystem::file_size(salida) == std::filesystem::file_size(salidaRaw);
    }
    CloseDatabase();
    const double i = Median(imp), ir = Median(impRaw), e = Median(exp), er = Median(expRaw);
    std::printf("\nimport of %d client lines (medians of %d): %.3f s, raw %.3f s, ratio %.2f (target <= 1.5); the same "
                "adds through the cursor layer %.3f s\n",
                kLineas, repeticiones, i, ir, i / ir, Median(impCursor));
    // A ratio above the target or differing files are only reported; the exit status stays 0.
    std::printf("export of %d clients (medians of %d): %.3f s, raw %.3f s, ratio %.2f (target <= 2); files equal: %s\n",
                kClientes, repeticiones, e, er, e / er, iguales ? "yes" : "no");
    return 0;
}

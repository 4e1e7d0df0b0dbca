// The client list (listing 46, by number, every client) over 100,000 clients into a CSV file,
// beside a hand-written streamed read of CLNUMERO (one SQLite statement on a connection of its
// own) that writes the same lines; both files are compared after the runs (target: the listing
// within twice the raw read).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include "bench/benchyear.h"
#include "bench/listingbench.h"
#include "bench/medianreporter.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/proceden.h"
#include "frontoffice/client/records/tipocl.h"
#include "frontoffice/foundation/csvtext.h"
#include "frontoffice/listings/engine/linedef.h"
#include "frontoffice/listings/engine/maestroslist.h"
#include "libraries/recordstore/writegroup.h"
#include "libraries/settings/codepage.h"
#include "libraries/testkit/tempdatafolder.h"

namespace {

// Stored in ten write groups of 10,000; the benchmarks also divide their time by it.
constexpr int kClientes = 100000;

// Most names carry accents or "ñ", whose bytes differ between the record's code page and the
// file's, so a wrong conversion shows up in the comparison.
const char* const kApellidos[] = {"García",
                                  "Fernández",
                                  "González",
                                  "Rodríguez",
                                  "López",
                                  "Martínez",
                                  "Sánchez",
                                  "Pérez",
                                  "Gómez",
                                  "Martín",
                                  "Jiménez",
                                  "Ruiz",
                                  "Hernández",
                                  "Díaz",
                                  "Moreno",
                                  "Muñoz",
                                  "Álvarez",
                                  "Romero",
                                  "Alonso",
                                  "Gutiérrez",
                                  "Navarro",
                                  "Torres",
                                  "Domínguez",
                                  "Vázquez",
                                  "Ramos",
                                  "Gil",
                                  "Ramírez",
                                  "Serrano",
                                  "Blanco",
                                  "Núñez",
                                  "de la Fuente y Castañeda"};
const char* const kNombres[] = {"José",   "María", "Antonio", "Carmen",     "Manuel", "Ana",    "Francisco",
                                "Isabel", "Juan",  "Dolores", "María José", "Íñigo",  "Begoña", "Jean-François"};
// The quotes in one street test their doubling: Plaza "La Paz" 12 is written as "Plaza ""La Paz""
// 12".
const char* const kCalles[] = {"Calle Mayor",    "Avda. de la Constitución", "Plaza \"La Paz\"",
                               "Paseo Marítimo", "C/ Sra. de los Ángeles",   "Rúa do Vilar"};
const char* const kPoblaciones[] = {
    "Málaga", "Sevilla", "A Coruña", "Palma", "San Sebastián", "Cádiz", "León", "Logroño", "Santa Cruz de Tenerife", "Ávila"};
// Drawn independently of the town, so a client's town and province need not belong together.
const char* const kProvincias[] = {"Málaga", "Sevilla", "A Coruña", "Illes Balears",          "Gipuzkoa",
                                   "Cádiz",  "León",    "La Rioja", "Santa Cruz de Tenerife", "Deutschland"};

struct ClientHotel;
ClientHotel* g_clientHotel = nullptr;  // set while the data set lives

// The data set, the listing's file chosen while it lives.
struct ClientHotel : BenchData {
    // Built after the base's `dir`, which it needs, and destroyed before the base closes the
    // database.
    BenchListingFile file{dir.File("CLIENTES.CSV").string()};
    // The database has to be open before anything is stored; the two lookup tables come next, then
    // the clients that refer to them by number.
    ClientHotel()
    {
        g_clientHotel = this;
        BenchOpenHotel(dir);
        BenchStoreNumbered<PC_RECORD>("PROCEDEN", 25, "Procedencia ", [](PC_RECORD&) {});
        BenchStoreNumbered<TP_RECORD>("TIPOCL", 10, "Tipo ", [](TP_RECORD&) {});
        OwnCursor cl("CLNUMERO");
        // One generator feeds the random fields in turn, so adding or dropping a draw shifts the
        // values of the clients after it.
        BenchRandom next(4646);
        // Draws one entry of a list, the index always taken from the list's own size, so lists can
        // grow without other changes.
        const auto pick = [&next](const auto& list) { return std::string(list[next(std::size(list))]); };
        BenchInGroups(kClientes, 10000, "clientes", [&](int i) {
            // Some fields below are set only for part of the clients; without this a client could
            // carry over the previous one's second surname, name or document.
            cl->Clear();
            CL_RECORD& r = cl->Rec<CL_RECORD>();
            r.Estado = ' ';
            r.Numero = i + 1;
            r.Apellido1.SetTextCut(pick(kApellidos));
            // One client in five has no second surname and one in ten no first name, so the
            // joining of names meets its shorter forms too.
            if (next(5) != 0) r.Apellido2.SetTextCut(pick(kApellidos));
            if (next(10) != 0) r.Nombre.SetTextCut(pick(kNombres));
            r.Direccion.SetTextCut(pick(kCalles) + " " + std::to_string(1 + next(200)));
            // Five digits in any case, 10000 to 49999.
            r.CodigoPostal.SetTextCut(std::to_string(10000 + next(40000)));
            r.Poblacion.SetTextCut(pick(kPoblaciones));
            r.Provincia.SetTextCut(pick(kProvincias));
            // Eight digits and a letter; about one client in eight has none and gives an empty
            // last column.
            if (next(8) != 0) r.Documento.SetTextCut(std::to_string(10000000 + next(89999999)) + "Z");
            r.Telefono.SetTextCut(std::to_string(910000000 + next(89999999)));
            r.EMail.SetTextCut("cliente" + std::to_string(i + 1) + "@correo.es");
            r.Observaciones.SetTextCut(next(4) == 0 ? "Habitación tranquila" : "");
            r.EstadoCuenta = static_cast<uint16_t>(next(4));
            // 0 to 25, where 0 has no record in PROCEDEN; the type below likewise runs from 0 to
            // 10 with 0 missing in TIPOCL.
            r.Procedencia = static_cast<int32_t>(next(26));
            r.TipoCliente = static_cast<int32_t>(next(11));
            r.Mailing = next(1u << 16);
            BenchCheck(cl->Add(), "CLIENTE");
        });
    }
};

std::string ListingFile() { return g_clientHotel->dir.File("CLIENTES.CSV").string(); }
std::string RawFile() { return g_clientHotel->dir.File("CLIENTES-RAW.CSV").string(); }

// One run of the listing into its file; false when it did not complete.
bool ListingOnce()
{
    TClList l;
    // The order has to agree with the raw statement's ORDER BY k_CLNUMERO, or the files would
    // differ line by line.
    l.Orden = 'U';
    l.SetListing(kListadoClientes);
    // The output goes to the file that the data set's chooser returns, the one ListingFile()
    // names.
    l.SetToFile(true);
    l.Run();
    return l.Completed();
}

void ClientesToCsv(benchmark::State& state)
{
    for (auto _ : state)
        if (!ListingOnce()) state.SkipWithError("the listing did not complete");
    state.SetItemsProcessed(state.iterations() * kClientes);
}

// The raw side: its own connection, records as stored bytes, the listing's first columns (number,
// name, address, postcode, town, province, tax id) as quoted Windows-1252 fields.
class RawClientes {
public:
    // Prepares the one statement and the byte table ahead of the runs, so Write does no code page
    // work per record beyond a lookup.
    explicit RawClientes(const std::string& path)
    {
        Check(sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr));
        Check(sqlite3_busy_timeout(db_, 5000));
        // The whole table without bounds, since the listing takes every client; recno settles
        // equal keys.
        Check(sqlite3_prepare_v2(db_, "SELECT rec FROM f_CLIENTE ORDER BY k_CLNUMERO, recno", -1, &clientes_, nullptr));
        for (int b = 0; b < 256; ++b) {
            // Each of the 256 byte values goes through UTF-8 once: 0xA4, "ñ" in code page 850,
            // ends up as 0xF1.
            const std::string c = Utf8ToCp1252(Cp850ToUtf8(std::string(1, static_cast<char>(b))));
            // The table holds one character per byte, so a value that converts to none or several
            // ends the benchmark; only the zero byte is exempt and may become a blank.
            BenchCheck(b == 0 || c.size() == 1, "cp850");
            aCp1252_[static_cast<size_t>(b)] = c.size() == 1 ? c[0] : ' ';
        }
    }
    ~RawClientes()
    {
        // The statement must go before the connection, which SQLite will not close while one is
        // open.
        sqlite3_finalize(clientes_);
        sqlite3_close(db_);
    }

    // Reads the table once and writes the title line and one line per client in state ' '; the
    // file is emptied first, so the last run's content is what gets compared.
    void Write(const std::string& file)
    {
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) throw std::runtime_error("open " + file);
        std::string out;
        out.reserve(kBuffer + 512);
        // The titles are UTF-8 in the source, so "º" and "ó" need converting like the data.
        out += Utf8ToCp1252(kTitulos);
        out += "\r\n";
        while (sqlite3_step(clientes_) == SQLITE_ROW) {
            // Checked before the copy, which would otherwise read beyond a short blob.
            if (static_cast<size_t>(sqlite3_column_bytes(clientes_, 0)) < sizeof(CL_RECORD))
                throw std::runtime_error("registro corto");
            CL_RECORD cl;
            std::memcpy(&cl, sqlite3_column_blob(clientes_, 0), sizeof cl);
            if (cl.Estado != ' ') continue;
            // The number right-aligned in its column of four, a longer one whole.
            char numero[16];
            // Client 7 gives "   7" and client 12345 gives "12345". The count includes the quotes,
            // and 16 bytes hold even the longest 32-bit number with them.
            const int digitos = std::snprintf(numero, sizeof numero, "\"%4d\"", cl.Numero);
            out.append(numero, static_cast<size_t>(digitos));
            // "Apellido1 Apellido2, Nombre", the parts that are there, in the record's bytes.
            char nombre[100];
            // Bytes used so far in `nombre`, which gets no terminating zero. Nothing checks the
            // limit here, so both surnames, the name and three bytes of separators have to fit in
            // 100 if the record's fields grow.
            size_t n = 0;
            const auto parte = [&nombre, &n](std::string_view texto, std::string_view antes) {
                if (texto.empty()) return;
                // The separator is written only after an earlier part: García and José without a
                // second surname give "García, José", and José alone gets no comma.
                if (n != 0) n = antes.copy(nombre + n, antes.size()) + n;
                n += texto.copy(nombre + n, texto.size());
            };
            parte(Bytes(cl.Apellido1), "");
            parte(Bytes(cl.Apellido2), " ");
            parte(Bytes(cl.Nombre), ", ");
            // The joined name is still in the record's code page; Field trims and converts it like
            // the other columns.
            Field(out, {nombre, n});
            Field(out, Bytes(cl.Direccion));
            Field(out, Bytes(cl.CodigoPostal));
            Field(out, Bytes(cl.Poblacion));
            Field(out, Bytes(cl.Provincia));
            Field(out, Bytes(cl.Documento));
            out += "\r\n";
            if (out.size() >= kBuffer) BenchWriteAll(fd, out);
        }
        // Rewinds the statement, so the next Write starts again at the first client.
        sqlite3_reset(clientes_);
        // Writes what is left below the 64 KB limit; without it the last lines would be lost.
        BenchWriteAll(fd, out);
        ::close(fd);
    }

private:
    static constexpr size_t kBuffer = 64 * 1024;
    // Seven titles, in the order in which Write puts out the number and its six Field calls; a
    // column added there needs its title here.
    static constexpr const char* kTitulos = "\"Nº\";\"Nombre\";\"Dirección\";\"Cod.\";\"Ciudad\";\"Prov / Pais\";\"N.I.F.\"";

    void Check(int rc)
    {
        if (rc != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db_));
    }
    // A field filled to its last byte has no terminating zero, so the search stops at N. The view
    // points into the record and is valid only as long as that lives.
    template <size_t N> static std::string_view Bytes(const ZStr<N>& z) { return {z.Chars, strnlen(z.Chars, N)}; }
    // ';' and the record's text whole without the blanks around it, quoted, in the file's code page
    // (one byte a character in both), with the mark the listing puts before a formula's text.
    void Field(std::string& out, std::string_view cp850) const
    {
        while (!cp850.empty() && cp850.back() == ' ') cp850.remove_suffix(1);
        // For an empty text find_first_not_of gives npos, and the minimum keeps remove_prefix
        // within the view.
        cp850.remove_prefix(std::min(cp850.size(), cp850.find_first_not_of(' ')));
        out += ";\"";
        // A quick test ahead of CsvSafeText, which is called only when the first character after
        // any apostrophes could start a formula. Its result is used just for its length: longer
        // than the text means that a mark is due.
        const size_t first = cp850.find_first_not_of('\'');
        if (first != std::string_view::npos && std::string_view("=+-@\t\r").find(cp850[first]) != std::string_view::npos &&
            CsvSafeText(cp850).size() > cp850.size())
            out += '\'';
        for (const char b : cp850) {
            // The cast matters: where char is signed, an accented letter's byte would be negative
            // and index outside the table.
            const char c = aCp1252_[static_cast<uint8_t>(b)];
            // Tested on the converted character, since the quotes that count are those in the
            // file.
            if (c == '"') out += '"';
            out += c;
        }
        out += '"';
    }
    sqlite3* db_ = nullptr;
    sqlite3_stmt* clientes_ = nullptr;
    std::array<char, 256> aCp1252_{};  // a record's byte → the file's
};

void RawClnumero(benchmark::State& state)
{
    // The connection and the byte table are set up outside the measured loop.
    RawClientes raw((g_clientHotel->dir.Path() / "recordstore.db").string());
    for (auto _ : state) raw.Write(RawFile());
    state.SetItemsProcessed(state.iterations() * kClientes);
}

}  // namespace

int main(int argc, char** argv)
{
    return BenchPairsMain<ClientHotel>(argc, argv, kBenchNothingSeen, "per client", {5, false},
                                       {
                                           {"ClientesToCsv", ClientesToCsv, "RawClnumero", RawClnumero, 2},
                                       },
                                       [] {
                                           // A connection of its own for the paired runs, opened
                                           // before the timing starts; differing files make the
                                           // program's exit code 1.
                                           RawClientes side((g_clientHotel->dir.Path() / "recordstore.db").string());
                                           return BenchPairsThenSameFiles(
                                               ListingOnce, [&side] { side.Write(RawFile()); }, ListingFile(), RawFile());
                                       });
}

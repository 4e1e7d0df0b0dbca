// The listings' benchmarks' shared set-up: an embedded database in a temporary data folder with the
// general data (the hotel's own agency 1) and the business date today, and replicated records
// stored one by one; a failure ends the benchmark with its text.
#pragma once
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/cextra.h"
#include "frontoffice/client/records/detdia.h"
#include "frontoffice/client/records/enlace.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/tiva.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/program.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/listings/engine/listingfile.h"
#include "libraries/recordstore/writegroup.h"
#include "libraries/testkit/tempdatafolder.h"

inline void BenchCheck(bool ok, const char* what)
{
    if (!ok) throw std::runtime_error(what);
}
inline void BenchCheck(bool ok, const std::string& what)
{
    if (!ok) throw std::runtime_error(what);
}

template <typename R> void BenchStoreTable(const char* table, R rec)
{
    rec.Estado = ' ';
    TSyncTable& t = SyncCatalog().Table(table);
    t.Rec<R>() = rec;
    BenchCheck(t.Add() == 0, table);
}

// VAT table 1, open-ended, with the percentages of classes 1 to 4.
inline TV_RECORD BenchVat(double clase1, double clase2, double clase3, double clase4 = 0)
{
    TV_RECORD tv{};
    tv.Numero = 1;
    tv.UltimoDia = 65535;
    tv.Porcentaje[0] = clase1;
    tv.Porcentaje[1] = clase2;
    tv.Porcentaje[2] = clase3;
    tv.Porcentaje[3] = clase4;
    return tv;
}
inline void BenchStoreVat(double clase1, double clase2, double clase3)
{
    BenchStoreTable("TIVA", BenchVat(clase1, clase2, clase3));
}

// Extra code `numero` booked to accounting concept `cuenta`, in VAT class `claseIva`, with the VAT
// included or not.
inline CE_RECORD BenchExtraCode(int32_t numero, int32_t cuenta, int claseIva, bool ivaIncluido)
{
    CE_RECORD ce{};
    ce.Numero = numero;
    ce.Cuenta = cuenta;
    ce.ClaseIva = static_cast<int16_t>(claseIva);
    ce.IvaIncluido = ivaIncluido ? 1 : 0;
    return ce;
}

// each(i) for i from 0 to n - 1, in write groups of `size`; `what` names a failed commit.
template <class F> void BenchInGroups(int n, int size, const char* what, F each)
{
    for (int start = 0; start < n; start += size) {
        recordstore::WriteGroup group(DbEngine());
        for (int i = start; i < std::min(n, start + size); ++i) each(i);
        BenchCheck(group.Commit() == 0, what);
    }
}

// The two guests of booking i (clients 2i and 2i + 1, modulo `clientes`, from 1) linked for its stay.
inline void BenchAddGuestLinks(TDbIndex& el, int i, int32_t localizador, uint16_t llegada, uint16_t salida, int clientes)
{
    for (int k = 0; k < 2; ++k) {
        el.Clear();
        EL_RECORD& l = el.Rec<EL_RECORD>();
        l.Estado = ' ';
        l.Cliente = 1 + (2 * i + k) % clientes;
        l.Localizador = localizador;
        l.Desde = llegada;
        l.Hasta = salida;
        BenchCheck(el.Add(), "ENLACE");
    }
}

// Records 1..n through `index` (keyed by number) in one write group, each with its state and
// number; `fill(r)` sets the rest; `what` names a failed add or commit.
template <typename R, class F> void BenchAddNumbered(const char* index, int32_t n, const char* what, F fill)
{
    OwnCursor ix(index);
    recordstore::WriteGroup group(DbEngine());
    for (int32_t numero = 1; numero <= n; ++numero) {
        ix->Clear();
        R& r = ix->Rec<R>();
        r.Estado = ' ';
        r.Numero = static_cast<decltype(r.Numero)>(numero);
        fill(r);
        BenchCheck(ix->Add(), what);
    }
    BenchCheck(group.Commit() == 0, what);
}

// Agencies 1..n in one write group; `fill(record)` sets each one's fields besides state and number.
template <class F> void BenchAddAgencies(int16_t n, F fill) { BenchAddNumbered<AG_RECORD>("AGNUMERO", n, "AGENCIA", fill); }

// A prefix and a number as one text.
inline std::string BenchText(const char* prefix, int64_t n)
{
    std::string text(prefix);
    text += std::to_string(n);
    return text;
}

// Records 1..n of the table, each with its number and the description `prefix` and its number;
// `fill(r)` sets the rest.
template <typename R, class F> void BenchStoreNumbered(const char* table, int32_t n, const char* prefix, F fill)
{
    for (int32_t numero = 1; numero <= n; ++numero) {
        R r{};
        r.Numero = numero;
        (void)r.Descripcion.SetText(BenchText(prefix, numero));
        fill(r);
        BenchStoreTable(table, r);
    }
}

// Every agency's AGTABLA entry: its number, name, tax id and price mode.
inline void BenchAgTablaFromAgencies()
{
    OwnCursor ag("AGNUMERO");
    ag->Clear();
    for (bool ok = ag->First(); ok; ok = ag->Next()) {
        AT_RECORD at{};
        at.Numero = ag->Rec<AG_RECORD>().Numero;
        (void)at.Nombre.SetRaw(ag->Rec<AG_RECORD>().Nombre.Raw());
        (void)at.Cif.SetRaw(ag->Rec<AG_RECORD>().Cif.Raw());
        at.PrecioModo = ag->Rec<AG_RECORD>().PrecioModo;
        BenchStoreTable("AGTABLA", at);
    }
}

// `ix` (FAFECHA) set to walk every invoice from `desde` to `hasta` in read-ahead blocks of 50.
inline void BenchFafechaRange(TDbIndex& ix, uint16_t desde, uint16_t hasta)
{
    ix.Clear();
    ix.Rec<FA_RECORD>().Fecha = desde;
    std::copy(ix.Buffer(), ix.Buffer() + ix.RecLen(), ix.Buffer2());
    ix.Rec2<FA_RECORD>().Fecha = hasta;
    ix.Rec2<FA_RECORD>().Numero = INT32_MAX;
    ix.ReadAhead = true;
    ix.BlockSize = 50;
}

// Each agency in AGNOMBRE order, then its invoices through `index` (keyed by agency first, after
// what `key` sets): `each` on every invoice of the agency. The bare walk beside an agency listing.
template <class K, class F> void BenchEachAgencyInvoice(const char* index, K key, F each)
{
    OwnCursor ag("AGNOMBRE");
    ag->Clear();
    for (bool ok = ag->First(); ok; ok = ag->Next()) {
        OwnCursor fa(index);
        fa->Clear();
        const int16_t numero = ag->Rec<AG_RECORD>().Numero;
        key(fa->Rec<FA_RECORD>());
        fa->Rec<FA_RECORD>().Agencia = numero;
        for (bool more = fa->Search(); more && fa->Rec<FA_RECORD>().Agencia == numero; more = fa->Next())
            each(fa->Rec<FA_RECORD>());
    }
}

// A listing benchmark's data: its temporary data folder, the database that the data opens in it
// closed when the data goes.
struct BenchData {
    TempDataFolder dir;
    BenchData() = default;
    BenchData(const BenchData&) = delete;
    BenchData& operator=(const BenchData&) = delete;
    ~BenchData() { CloseDatabase(); }
};

// The database open in `dir` with the general data `gd` (number and own agency set here) and the
// business date `fecha` (0: today).
inline void BenchOpenHotel(const TempDataFolder& dir, GD_RECORD gd = {}, uint16_t fecha = 0)
{
    SetDbReporter([](DbReportKind, const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); });
    BenchCheck(OpenDatabase(dir.Path()) == 0 && SynchronizeAll() == 0, "OpenDatabase");
    SetDataFolder(dir.Path());
    StartHelpers();
    gd.Numero = 1;
    gd.AgenciaPropia = 1;
    BenchStoreTable("GENDAT", gd);
    DT_RECORD dt{};
    dt.Numero = 1;
    dt.Fecha = fecha != 0 ? fecha : TodaysDate();
    BenchStoreTable("DETDIA", dt);
}

// While it lives, a listing's file choice gets `file`, made empty.
class BenchListingFile {
public:
    explicit BenchListingFile(std::string file) : file_(std::move(file))
    {
        before_ = SetFileChooser([this](const TFileRequest&) {
            std::ofstream(file_).flush();
            return file_;
        });
    }
    ~BenchListingFile() { SetFileChooser(std::move(before_)); }
    BenchListingFile(const BenchListingFile&) = delete;
    BenchListingFile& operator=(const BenchListingFile&) = delete;

private:
    std::string file_;
    TFileChooser before_;
};

// `pairs` runs of the work and of its baseline one right after the other, the order swapped each
// time, so that the load of a shared machine moves both alike: the median of the pairs' ratios.
// Each side gives its own time in seconds, so a set-up it needs is left out of it.
inline double BenchPairRatioOfTimes(const std::function<double()>& work, const std::function<double()>& baseline, int pairs = 11)
{
    std::vector<double> ratios;
    for (int i = 0; i < pairs; ++i) {
        const double first = i % 2 ? baseline() : work();
        const double second = i % 2 ? work() : baseline();
        ratios.push_back(i % 2 ? second / first : first / second);
    }
    std::sort(ratios.begin(), ratios.end());
    return ratios[ratios.size() / 2];
}

// The same, each side timed whole.
inline double BenchPairRatio(const std::function<void()>& listing, const std::function<void()>& baseline, int pairs = 11)
{
    const auto timed = [](const std::function<void()>& work) {
        return std::function<double()>([&work] {
            const auto t0 = std::chrono::steady_clock::now();
            work();
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        });
    };
    return BenchPairRatioOfTimes(timed(listing), timed(baseline), pairs);
}

// The whole file as bytes; empty when it cannot be read.
inline std::string BenchFileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes `out` whole to `fd` and empties it; a failed write ends the benchmark.
inline void BenchWriteAll(int fd, std::string& out)
{
    for (size_t done = 0; done < out.size();) {
        const ssize_t n = ::write(fd, out.data() + done, out.size() - done);
        if (n <= 0) throw std::runtime_error("write");
        done += static_cast<size_t>(n);
    }
    out.clear();
}

// The listing's file against the raw side's, byte for byte: sizes and the verdict printed, and the
// first line that differs from both; true when equal.
inline bool BenchSameFiles(const std::string& listingFile, const std::string& rawFile)
{
    const std::string listado = BenchFileText(listingFile), raw = BenchFileText(rawFile);
    std::printf("files: listing %zu bytes, raw %zu bytes, %s\n", listado.size(), raw.size(),
                listado == raw ? "equal" : "DIFFERENT");
    if (listado == raw) return true;
    size_t at = 0;
    while (at < listado.size() && at < raw.size() && listado[at] == raw[at]) ++at;
    const size_t eol = at == 0 ? std::string::npos : listado.rfind('\n', at - 1);
    const size_t from = eol == std::string::npos ? 0 : eol + 1;
    const auto line = [from](const std::string& s) { return s.substr(from, s.find('\n', from) - from); };
    std::printf("listing: %s\nraw:     %s\n", line(listado).c_str(), line(raw).c_str());
    return false;
}

// A listing to a file and its raw side: 11 pairs one right after the other (the median of their
// ratios printed), then the two files compared; the exit code, 1 when they differ.
inline int BenchPairsThenSameFiles(const std::function<bool()>& listingOnce, const std::function<void()>& rawOnce,
                                   const std::string& listingFile, const std::string& rawFile)
{
    std::printf("11 pairs one right after the other: ratio %.2f (median)\n",
                BenchPairRatio([&] { BenchCheck(listingOnce(), "the listing did not complete"); }, rawOnce));
    return BenchSameFiles(listingFile, rawFile) ? 0 : 1;
}

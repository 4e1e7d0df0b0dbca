// A data folder as the program prepares it on its first start, its database open and synchronized;
// records stored in its tables and straight into its files; a failure ends the benchmark.
#pragma once
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "bench/listingbench.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/foundation/windows/redodidstart.h"
#include "libraries/dates/calendar.h"

inline void BenchPrepareFolder(const std::filesystem::path& folder)
{
    TRedodidHooks hooks;
    hooks.OpenDatabase = [](const std::filesystem::path& f) {
        const int rc = OpenDatabase(f);
        return rc != 0 ? rc : SynchronizeAll();
    };
    BenchCheck(PrepareRedodid(folder, "/opt/praveldomo/redodid", {}, hooks) == TStartStatus::Ready, "start");
}

// The day number of d-m-y.
inline uint16_t BenchDay(int d, int m, int y) { return static_cast<uint16_t>(*dates::DayNumber(y, m, d)); }

// `rec` added to the table, its state set.
template <typename R> void BenchPut(const char* table, R rec)
{
    rec.Estado = ' ';
    OwnTable t(table);
    t->Rec<R>() = rec;
    BenchCheck(t->Add() == 0, table);
}

// `rec` added straight to the file, its state set.
template <typename R> void BenchAddRecord(const char* file, R rec)
{
    rec.Estado = ' ';
    TDbFile& f = DbCatalog().File(file);
    std::memcpy(f.Buffer(), &rec, sizeof rec);
    BenchCheck(f.AddRec(), file);
}

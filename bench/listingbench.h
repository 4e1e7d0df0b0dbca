// What the listings' benchmarks share: a failed step ends the run, a replicated table's record
// stored, and the hotel's database opened in a new folder with its general data (the hotel's own
// agency 1) and today as the business date.
#pragma once
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/records/detdia.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/program.h"
#include "frontoffice/helpers/workingdate.h"

namespace listingbench {

inline void Check(bool ok, const char* what)
{
    if (!ok) throw std::runtime_error(what);
}

template <typename R> void StoreTable(const char* table, R rec)
{
    rec.Estado = ' ';
    TSyncTable& t = SyncCatalog().Table(table);
    t.Rec<R>() = rec;
    Check(t.Add() == 0, table);
}

inline void OpenHotel(const std::filesystem::path& dir, GD_RECORD gd = {})
{
    SetDbReporter([](DbReportKind, const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); });
    Check(OpenDatabase(dir) == 0 && SynchronizeAll() == 0, "OpenDatabase");
    SetDataFolder(dir);
    StartHelpers();
    gd.Numero = 1;
    gd.AgenciaPropia = 1;
    StoreTable("GENDAT", gd);
    DT_RECORD dt{};
    dt.Numero = 1;
    dt.Fecha = TodaysDate();
    StoreTable("DETDIA", dt);
}

}  // namespace listingbench

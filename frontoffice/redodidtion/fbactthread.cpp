/*
 * Replaces the stored billing days of a booking with those in memory, as one write group.
 * WriteFbDays clears the days before the range, writes each day through WriteFbRecord, clears the
 * days after it and commits; the thread class runs the same path on a connection of its own. The
 * shared handling data may be read by others only after the thread has been joined.
 */
#include "frontoffice/redodidtion/fbactthread.h"

#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/workerconnection.h"
#include "libraries/recordstore/writegroup.h"

int WriteFbRecord(TDbIndex& ix, FB_RECORD& rec)
{
    ix.Clear();
    ix.Rec<FB_RECORD>() = rec;
    const bool found = ix.Find();
    // Only a missing record leads on to an add; another failed read returns its code.
    if (!found && !IsNoRecord(ix.Result)) return ix.Result;
    FB_RECORD w = rec;
    w.Estado = ' ';
    if (found) w.Sello = ix.Rec<FB_RECORD>().Sello;  // the rebuilt record replaces the stored one
    ix.Rec<FB_RECORD>() = w;
    if (!(found ? ix.Update() : ix.Add())) return ix.Result;
    rec = ix.Rec<FB_RECORD>();
    return 0;
}

namespace {

// Deletes the locator's stored records from `from` on while their date is below `before`.
int DeleteFrom(TDbIndex& ix, int32_t loc, uint16_t from, uint32_t before)
{
    // Each round searches again from the start date, so nothing depends on where the cursor stands
    // after a delete.
    for (;;) {
        ix.Clear();
        ix.Rec<FB_RECORD>().Localizador = loc;
        ix.Rec<FB_RECORD>().Fecha = from;
        if (!ix.Search()) return IsNoRecord(ix.Result) ? 0 : ix.Result;
        const FB_RECORD& r = ix.Rec<FB_RECORD>();
        if (r.Localizador != loc || r.Fecha >= before) return 0;
        if (!ix.Delete()) return ix.Result;
    }
}

}  // namespace

int WriteFbDays(TDbIndex& ix, int32_t loc, uint16_t primera, std::vector<FB_RECORD>& registros, uint16_t first, uint16_t last)
{
    if (loc == 0 || registros.empty()) return 0;  // a booking not yet stored has no billing records
    recordstore::WriteGroup group(DbEngine());
    if (group.Status() != 0) return group.Status();
    if (int rc = DeleteFrom(ix, loc, 0, first); rc != 0) return rc;
    // The stored forms wait here until the commit, so a failure leaves the caller's array as it
    // was.
    std::vector<std::pair<size_t, FB_RECORD>> written;
    // The counter is wider than a date: with last at 65535 a 16-bit one would wrap to 0 and never
    // end.
    for (uint32_t d = first; d <= last; ++d) {
        if (d < primera) continue;
        const size_t i = d - primera;
        if (i >= registros.size()) continue;
        FB_RECORD rec = registros[i];
        rec.Localizador = loc;
        rec.Fecha = static_cast<uint16_t>(d);
        if (int rc = WriteFbRecord(ix, rec); rc != 0) return rc;
        written.emplace_back(i, rec);
    }
    // At 65535 no later date exists, and last + 1 would wrap to 0 and delete the whole booking.
    // The bound 0x10000 lies above every 16-bit date, so it sets no upper limit.
    if (last < 0xFFFF) {
        if (int rc = DeleteFrom(ix, loc, static_cast<uint16_t>(last + 1), 0x10000); rc != 0) return rc;
    }
    if (int rc = group.Commit(); rc != 0) return rc;
    for (const auto& [i, rec] : written) registros[i] = rec;
    return 0;
}

int TFbActThread::WriteBack(TDbIndex& ix)
{
    if (data_.dias <= 0) return 0;
    return WriteFbDays(ix, data_.localizador, data_.primera, data_.registros, first_, last_);
}

void TFbActThread::Execute()
{
    TWorkerReports reports;  // a failed write is shown once the group has ended
    try {
        TWorkerConnection connection;
        data_.writeSaid = connection.Status() != 0;
        if (data_.writeSaid) {
            data_.writeResult = connection.Status();
            return;
        }
        TDbIndex ix;
        DbCatalog().Index("FBREFE").Clone(ix);
        try {
            data_.writeResult = WriteBack(ix);
        } catch (...) {
            ix.Done();  // before the connection it was cloned from ends
            throw;
        }
        ix.Done();
    } catch (const std::exception& e) {
        DbReport(DbReportKind::DebugLog, std::string("Error grabando la facturación de la reserva: ") + e.what());
        // An exception carries no record-store code, so -1 marks the write as failed.
        data_.writeResult = -1;
    }
}

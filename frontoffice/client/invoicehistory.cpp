// The append-only invoice history, written and read through the program's connection.
#include "frontoffice/client/invoicehistory.h"

#include <memory>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/recordaccess.h"
#include "frontoffice/foundation/fechas.h"
#include "libraries/recordstore/engine.h"

namespace {

// Copies an invoice's record into a history entry and reads an invoice's entries back through an
// index looked up by number and series. Both directions go through DbEngine() and return 0 or the
// failing code. An append has to be given the record as it stood before the change, because the
// entry keeps that record whole.
constexpr const char* kFileInvoicehistory = "FAHIST";
constexpr const char* kIndexInvoicehistory = "FHFANU";

}  // namespace

int AppendInvoiceHistory(const FA_RECORD& previous, int32_t operador)
{
    if (previous.Numero == 0) {
        DbReport(DbReportKind::Message, "La factura no tiene número: no se guarda en el historial de facturas");
        return kInvoiceNotIssued;
    }
    FH_RECORD entry{};
    entry.Numero = previous.Numero;
    entry.Serie = previous.Serie;
    entry.Fecha = TodaysDate();
    entry.Hora = TimeOfDay();
    entry.Operador = operador;
    entry.Puesto = ConnectionId();
    entry.Factura = previous;
    int32_t recno = 0;
    const int rc = DbEngine().Add(kFileInvoicehistory, RecordBytes(entry), recno);
    if (rc != 0) ReportWriteFailure(rc, DbWrite::Add, kFileInvoicehistory);
    return rc;
}

int ReadInvoiceHistory(int32_t numero, char serie, std::vector<FH_RECORD>& out)
{
    out.clear();
    auto& e = DbEngine();
    // Serves first as the lookup record, then as the buffer each read fills; key is a separate
    // copy, so the loop still compares with the invoice asked for.
    FH_RECORD entry{};
    entry.Numero = numero;
    entry.Serie = serie;
    recordstore::Key key{};
    std::unique_ptr<recordstore::Cursor> cursor;
    recordstore::Position at;
    // Equal keys follow record-number order, which is the order of appending.
    int rc = SeekRecord(e, kIndexInvoicehistory, RecordBytes(entry), true, cursor, at, key);
    while (rc == 0 && at.key == key) {
        out.push_back(entry);
        rc = cursor->Next(at, RecordBytes(entry));
    }
    // With rc 0 the loop stopped at another invoice's key. On a real failure, out keeps the
    // entries read so far.
    if (rc == recordstore::kNotFound || rc == recordstore::kEndOfIndex || rc == 0) return 0;
    DbReport(DbReportKind::DebugLog, "Lectura de " + std::string(kFileInvoicehistory) + ": " + e.LastMessage());
    return rc;
}

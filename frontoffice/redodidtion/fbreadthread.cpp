/*
 * Fills a billing handling from the database. The booking header is read first if the arrival is
 * still unknown, since the stay sizes the day lists; the stored records are then walked in key
 * order, and each is copied into both the working and the saved list at the slot of its date.
 * Database failures are left in readResult, and exceptions stop inside Execute.
 */
#include "frontoffice/redodidtion/fbreadthread.h"

#include <exception>
#include <string>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"

TFbReadThread::TFbReadThread(FbHandlingData& data) : data_(data)
{
    DbCatalog().Index("EGRE").Clone(egre_);
    DbCatalog().Index("FBREFE").Clone(fbrefe_);
}

TFbReadThread::~TFbReadThread()
{
    egre_.Done();
    fbrefe_.Done();
}

void TFbReadThread::ReadHeader()
{
    egre_.Clear();
    egre_.Rec<EG_RECORD>().Localizador = data_.localizador;
    if (!egre_.Find()) {
        // A booking without a header is not a failure: readResult stays 0 and the stay fields keep
        // their values.
        if (!IsNoRecord(egre_.Result)) data_.readResult = egre_.Result;
        return;
    }
    const EG_RECORD h = egre_.Rec<EG_RECORD>();
    data_.cabecera = h;
    data_.primera = h.Llegada;
    data_.ultima = h.Salida;
    // Both ends count, so arrival 100 and departure 103 give 4 days; a departure before the
    // arrival gives 0 and no lists are made.
    data_.dias = h.Llegada != 0 && h.Salida >= h.Llegada ? h.Salida - h.Llegada + 1 : 0;
    data_.grupo = h.TipoTarifa == 'G';
}

void TFbReadThread::Execute()
{
    data_.readResult = 0;
    try {
        if (data_.primera == 0) ReadHeader();
        // Days without a stored record keep these zero-filled entries.
        if (data_.registros.empty() && data_.dias > 0) {
            data_.registros.assign(data_.dias, FB_RECORD{});
            data_.guardados.assign(data_.dias, FB_RECORD{});
        }
        const int32_t loc = data_.localizador;
        TDbIndex& ix = fbrefe_;
        ix.Clear();
        ix.Rec<FB_RECORD>().Localizador = loc;
        ix.Rec<FB_RECORD>().Fecha = data_.primera;
        bool ok = ix.Search();
        for (; ok && ix.Rec<FB_RECORD>().Localizador == loc; ok = ix.Next()) {
            const FB_RECORD& r = ix.Rec<FB_RECORD>();
            const uint16_t f = r.Fecha;
            if (f < data_.primera || f > data_.ultima) continue;
            const size_t i = f - data_.primera;
            if (i >= data_.registros.size()) continue;
            data_.registros[i] = r;
            data_.guardados[i] = r;
        }
        // Reaching another booking leaves ok true, so only a failed Search or Next gets here;
        // running off the index is normal, and an earlier header error is kept.
        if (!ok && !IsNoRecord(ix.Result) && data_.readResult == 0) data_.readResult = ix.Result;
    } catch (const std::exception& e) {
        DbReport(DbReportKind::DebugLog, std::string("Error leyendo la facturación de la reserva: ") + e.what());
        data_.readResult = recordstore::kWriteFailed;
    }
    egre_.Done();
    fbrefe_.Done();
}

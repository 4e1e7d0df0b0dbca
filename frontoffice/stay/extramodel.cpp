/*
 * Holds the rules for extras apart from any window: which ones a mode shows, what a new one starts
 * with, which dates and series it may take, and how it is stored. A save or delete first lowers
 * the computed-up-to date, then opens a write group in which the record and its log entries are
 * written, so that they are committed together. Callers keep the record as read and its record
 * number beside the edited one; both are needed to find it again and to decide what to log.
 */
#include "frontoffice/stay/extramodel.h"

#include <limits>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/recordaccess.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/log.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/helpers/oplog.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"
#include "libraries/recordstore/resultcodes.h"
#include "libraries/recordstore/writegroup.h"
#include "platform/qx/qxedit.h"

namespace {

// A blank series, as a new extra has outside mode 'F', is neither credit nor cash.
bool SerieCredito(char serie) { return serie == 'R' || serie == 'T'; }
bool SerieContado(char serie) { return serie == 'C' || serie == 'N' || serie == 'S'; }

std::string SinBlancosIzquierda(std::string text)
{
    const size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

// The extra's cursor placed on the stored record of fx's key and recNo; false when it is gone.
bool Colocar(TDbIndex& ix, const FX_RECORD& fx, int32_t recNo)
{
    // The key is built from the record copied in, so fx must hold the key fields as stored, not as
    // edited. The number is compared again after the search, and 0, an extra not yet stored, is
    // refused without searching.
    ix.Clear();
    ix.Rec<FX_RECORD>() = fx;
    ix.RecKey(ix.Key);
    ix.RecNo = recNo;
    return recNo != 0 && ix.SearchRecRef() && ix.RecNo == recNo;
}

// The entry written when due; false only when a due entry failed (reported by the client).
bool Registrar(int32_t operador, const TLogExtra& e, int32_t localizador)
{
    if (!LogEntryDue(operador, e.Operacion, e.Interruptor)) return true;
    LG_RECORD lg{};
    lg.Localizador = localizador;
    lg.Factura = e.Factura;
    lg.Serie = e.Serie;
    return WriteLogEntry(operador, e.Operacion, e.Interruptor, lg);
}

}  // namespace

bool FacturaAcumulada()
{
    OwnTable t("GENDAT");
    return t->Find(1) && t->Rec<GD_RECORD>().FacturaAcumulada == 1;
}

bool CalcularImporteExtra(int16_t cantidad, int32_t precio, int32_t& importe)
{
    // Multiplied in 64 bits, where the product cannot overflow: 3 times 1,000,000,000 gives
    // 3,000,000,000, above the limit of 2,147,483,647, so the result is false and importe keeps
    // its old value.
    const int64_t total = int64_t{cantidad} * int64_t{precio};
    if (total > std::numeric_limits<int32_t>::max() || total < std::numeric_limits<int32_t>::min()) return false;
    importe = static_cast<int32_t>(total);
    return true;
}

int ImporteExtra(int16_t cantidad, int32_t precio, int32_t& importe)
{
    if (CalcularImporteExtra(cantidad, precio, importe)) return 0;
    ErrorMessage("Importe demasiado grande: cantidad por precio no cabe en un importe", false);
    return kImporteExtraExcesivo;
}

bool ExtraVisible(char modo, const FX_RECORD& fx, const FA_RECORD& factura, int32_t habitacion, bool acumulada)
{
    switch (modo) {
    case 'F':
        // The number alone is not enough: an extra on cash invoice 15 must not show under credit
        // invoice 15, so the kind of series has to agree too.
        return fx.FX_FACTURA == factura.Numero &&
               (IsFacturaCredito(factura) ? SerieCredito(fx.FX_SERIE) : SerieContado(fx.FX_SERIE));
    case 'H': return fx.FX_HABITACION == habitacion && (fx.FX_FACTURA == 0 || !acumulada);
    default: return true;
    }
}

std::string TituloExtras(char modo)
{
    std::string t;
    switch (modo) {
    case 'F': t = "Extras de la factura"; break;
    case 'R': t = "Extras de la redodid"; break;
    case 'S': t = "Extras de salones"; break;
    case 'H': t = "Extras de la habitación"; break;
    default: t = "Extras"; break;
    }
    return FacturaAcumulada() ? t + " sin facturar" : t;
}

FX_RECORD NuevoExtra(char modo, const EG_RECORD& cabecera, const FA_RECORD& factura, int32_t habitacion)
{
    FX_RECORD fx{};
    fx.Estado = ' ';
    fx.FX_CANTIDAD = 1;
    fx.FX_SERIE = ' ';
    if (modo == 'F') {
        fx.FX_LOCALIZADOR = factura.Localizador;
        fx.FX_FACTURA = factura.Numero;
        fx.FX_SERIE = factura.Serie;
        fx.FX_FORMAPAGO = SerieCredito(factura.Serie) ? 'T' : 'C';
        fx.FX_HABITACION = factura.Habitacion;
        fx.FX_FECHA = factura.Fecha;
        return fx;
    }
    // The business date is kept within the stay: with arrival 100 and departure 103, day 98
    // becomes 100 and day 105 becomes 103. A departure of 0 sets no upper limit.
    uint16_t fecha = BusinessDate();
    if (fecha < cabecera.Llegada) fecha = cabecera.Llegada;
    if (cabecera.Salida != 0 && fecha > cabecera.Salida) fecha = cabecera.Salida;
    fx.FX_FECHA = fecha;
    fx.FX_LOCALIZADOR = cabecera.Localizador;
    fx.FX_FORMAPAGO = cabecera.FormaPago == 'R' && cabecera.CreditoTotal != 0 ? 'T' : 'C';
    if (modo == 'H') fx.FX_HABITACION = habitacion;
    return fx;
}

// Desde is the first open day of the stay and Hasta its departure; either falls back to fecha when
// there is no such open day. With arrival 100, departure 105, fecha 103 and days up to 101 closed,
// the range is 102 to 105. The test for day 0 skips a missing arrival and also stops the counter
// if it wraps.
TRangoFechas RangoFechasExtra(const EG_RECORD& cabecera, uint16_t fecha)
{
    const uint16_t llegada = cabecera.Llegada, salida = cabecera.Salida;
    TRangoFechas r{fecha, salida};
    for (uint16_t d = llegada; d != 0 && d <= salida; ++d)
        if (!IsPeriodoCerrado(d, false)) {
            r.Desde = d;
            break;
        }
    if (salida == 0 || IsPeriodoCerrado(salida, false)) r.Hasta = fecha;
    return r;
}

bool SerieAdmiteCuenta(const CE_RECORD& cuenta, char serie)
{
    if (!OptRestauranteSeparado()) return true;
    // Each series belongs to one side only: restaurant accounts take R and S, the others C, N and
    // T.
    const std::string_view series = cuenta.Restaurante != 0 ? "RS" : "CNT";
    return series.find(serie) != std::string_view::npos;
}

std::string TextoIvaExtra(const CE_RECORD& cuenta, uint16_t fecha)
{
    if (OptConceptosDeExtrasOrdenados()) return "";
    const double rate = GetIvaPorcentaje(fecha, cuenta.ClaseIva);
    std::string t = "I.V.A. " + SinBlancosIzquierda(QxMaskEdit(MaskValue(rate), "DZ9,ZZ%"));
    if (cuenta.Comisionable != 0) t += ", comisionable";
    return t;
}

std::string TextoIvaIncluido(const CE_RECORD& cuenta)
{
    if (OptConceptosDeExtrasOrdenados()) return "";
    return cuenta.IvaIncluido != 0 ? "I.V.A. incluido" : "sin I.V.A.";
}

// A stamp of 0 in leido marks an extra never stored. An amount of 0 logs the annulment alone, even
// if the invoice changed as well. Otherwise amount and invoice are judged apart: moving an extra
// from invoice 120 to 121 at a new price gives three entries, modified, disconnected from 120 and
// connected to 121.
std::vector<TLogExtra> DecisionesLogExtra(const FX_RECORD& nuevo, const FX_RECORD& leido)
{
    if (leido.Sello == 0) return {{1, kLogCrearExtra, nuevo.FX_FACTURA, nuevo.FX_SERIE}};
    if (nuevo.FX_IMPORTE == 0) return {{2, kLogAnularExtra, nuevo.FX_FACTURA, nuevo.FX_SERIE}};
    std::vector<TLogExtra> v;
    if (nuevo.FX_IMPORTE != leido.FX_IMPORTE) v.push_back({6, kLogModificarExtra, nuevo.FX_FACTURA, nuevo.FX_SERIE});
    if (nuevo.FX_FACTURA != leido.FX_FACTURA || nuevo.FX_SERIE != leido.FX_SERIE) {
        if (leido.FX_FACTURA != 0) v.push_back({5, kLogDesconectarExtra, leido.FX_FACTURA, leido.FX_SERIE});
        if (nuevo.FX_FACTURA != 0) v.push_back({4, kLogConectarExtra, nuevo.FX_FACTURA, nuevo.FX_SERIE});
    }
    return v;
}

// With recNo 0 the extra is added, once for each day from its date to hasta: date 100 and hasta
// 102 give three records, while a hasta at or before the date gives one. With a record number,
// hasta is ignored and that record is updated.
int GrabarExtra(FX_RECORD& fx, const FX_RECORD& leido, int32_t& recNo, uint16_t hasta, int32_t operador)
{
    // Before the group: a computed-up-to date lowered for nothing costs only a recalculation.
    if (const int rc = InvalidateFechaCalculo(fx.FX_FECHA); rc != 0) return rc;
    recordstore::WriteGroup group(DbEngine());
    if (group.Status() != 0) return group.Status();
    OwnCursor ix("FXREFE");
    FX_RECORD stored = fx;
    int32_t storedNo = recNo;
    if (recNo == 0) {
        ix->Clear();
        ix->Rec<FX_RECORD>() = fx;
        if (!ix->Add()) return ix->Result;
        stored = ix->Rec<FX_RECORD>();
        storedNo = ix->RecNo;
        // Copied from fx and not from the cursor, so that each added day starts from the caller's
        // values rather than from a record already written.
        FX_RECORD repeat = fx;
        while (repeat.FX_FECHA < hasta) {
            ++repeat.FX_FECHA;
            ix->Clear();
            ix->Rec<FX_RECORD>() = repeat;
            if (!ix->Add()) return ix->Result;
        }
    } else {
        if (!Colocar(*ix, leido, recNo)) {
            // Deleted (or moved) at another workstation since it was read: not a silent no-op.
            ReportWriteFailure(recordstore::kChanged, DbWrite::Update, "EXTRAS");
            return recordstore::kChanged;
        }
        FX_RECORD write = fx;
        write.Sello = leido.Sello;  // over the record as read: a newer stamp is refused (9017)
        ix->Rec<FX_RECORD>() = write;
        if (!ix->Update()) return ix->Result;
        stored = ix->Rec<FX_RECORD>();
    }
    // Runs once per save, so an extra repeated over several days leaves a single creation entry. A
    // due entry that fails ends the save before the commit.
    for (const TLogExtra& e : DecisionesLogExtra(fx, leido))
        if (!Registrar(operador, e, fx.FX_LOCALIZADOR)) return recordstore::kWriteFailed;
    if (const int rc = group.Commit(); rc != 0) return rc;
    // Handed back only after the commit: on any failure the caller still has its own record and
    // number and can try again.
    fx = stored;
    recNo = storedNo;
    return 0;
}

int BorrarExtra(const FX_RECORD& fx, int32_t recNo, int32_t operador)
{
    if (const int rc = InvalidateFechaCalculo(fx.FX_FECHA); rc != 0) return rc;
    recordstore::WriteGroup group(DbEngine());
    if (group.Status() != 0) return group.Status();
    OwnCursor ix("FXREFE");
    // Unlike a save, a delete that finds nothing counts as done, since the extra is gone either
    // way.
    if (!Colocar(*ix, fx, recNo)) return 0;  // already deleted at another workstation
    // Kept before the delete, as the log entry needs the invoice, series and booking number the
    // record had in the table, not those in the caller's copy.
    const FX_RECORD stored = ix->Rec<FX_RECORD>();
    if (!ix->Delete()) return ix->Result;
    if (!Registrar(operador, {3, kLogBorrarExtra, stored.FX_FACTURA, stored.FX_SERIE}, stored.FX_LOCALIZADOR))
        return recordstore::kWriteFailed;
    return group.Commit();
}

bool ExtraGuardado(const FX_RECORD& fx, int32_t recNo)
{
    OwnCursor ix("FXREFE");
    return Colocar(*ix, fx, recNo);
}

int LeerExtra(int32_t recNo, FX_RECORD& fx)
{
    // Read into a local record first, so fx is unchanged when the read fails.
    FX_RECORD stored{};
    const int rc = DbEngine().GetRec("EXTRAS", recNo, RecordBytes(stored));
    if (rc == 0) fx = stored;
    return rc;
}

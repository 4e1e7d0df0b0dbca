// TGenRedodid::Generar: the owners' bookings of one period.
#include "frontoffice/apartments/genredodid.h"

#include <string>
#include <vector>

#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/habdef.h"
#include "frontoffice/client/records/habocu.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/calendars.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/redodidtion/redodid.h"
#include "libraries/recordstore/engine.h"

namespace {

// Stored in Marcas of each booking header this run builds.
constexpr uint32_t kMarcaPropietarioGenredodid = 4;  // EG_RECORD::Marcas: an owner's booking

}  // namespace

TGenRedodid::TGenRedodid(int32_t periodo, int32_t yearOffset) : periodo_(periodo), yearOffset_(yearOffset) {}

int TGenRedodid::Generar()
{
    primero_ = GetInicioPeriodo(periodo_, yearOffset_);
    ultimo_ = GetFinPeriodo(periodo_, yearOffset_);
    // A day of 0 stands for a period that could not be worked out; the run stops before it reads
    // or writes.
    if (primero_ == 0 || ultimo_ == 0) return recordstore::kNotFound;
    omitidos_.clear();
    creadas_.clear();
    int maximo = 0;
    {
        OwnTable habdef("HABDEF");
        maximo = habdef->Count();
        OwnTable gendat("GENDAT");
        // Stays 0 when GENDAT has no record 1; the value goes into each booking header of the run.
        agencia_ = gendat->Find(1) ? gendat->Rec<GD_RECORD>().AgenciaPropia : int16_t{0};
    }
    if (OnProgreso) OnProgreso(0, maximo);

    // The links are copied first, so the cursor is closed before the first booking is written.
    std::vector<MP_RECORD> enlaces;
    int rc = 0;
    {
        OwnCursor ix("MPPEHD");
        ix->Clear();
        ix->Rec<MP_RECORD>().Periodo = periodo_;
        bool ok = ix->Search();
        // Search lands on the first link at or after the period; the walk ends at the first link
        // of another period.
        for (; ok && ix->Rec<MP_RECORD>().Periodo == periodo_; ok = ix->Next()) enlaces.push_back(ix->Rec<MP_RECORD>());
        // When ok is still true, the walk stopped at another period. When it is false, either the
        // index ended, which is normal, or the read failed.
        if (!ok && !IsNoRecord(ix->Result)) rc = ix->Result;
    }
    int posicion = 0;
    // Points into enlaces, which no longer changes. Null together with a code means that reading
    // the links failed, and this picks the message below.
    const MP_RECORD* fallido = nullptr;
    for (const MP_RECORD& mp : enlaces) {
        // Also catches a failed read above: the links collected until then are not booked.
        if (rc != 0) break;
        if (OnProgreso) OnProgreso(++posicion, maximo);
        if (mp.Alquilable == 1) continue;
        rc = GenerarRedodid(mp);
        if (rc != 0) fallido = &mp;
    }
    for (const int32_t apartamento : omitidos_)
        DbReport(DbReportKind::Message, "No se ha creado la redodid del apartamento " + std::to_string(apartamento) +
                                            ": su tipo de habitación no se puede reservar");
    if (rc != 0)
        DbReport(DbReportKind::Message, fallido ? "No se ha podido crear la redodid del propietario " +
                                                      std::to_string(fallido->Propietario) + " en el apartamento " +
                                                      std::to_string(fallido->Apartamento) + " (error " + std::to_string(rc) + ")"
                                                : "No se han podido leer los propietarios del periodo " +
                                                      std::to_string(periodo_) + " (error " + std::to_string(rc) + ")");
    return rc;
}

// The nights from the first day to the day before the last one hold no booking.
bool TGenRedodid::Libre(int32_t apartamento, int& rc)
{
    // The room's year record has one slot per day, counted from the first day of the year: a
    // period starting on 16 January starts at slot 15.
    const uint16_t enero = FirstDayOfYear(primero_);
    OwnCursor hc("HCNUFE");
    hc->Clear();
    hc->Rec<HC_RECORD>().Habitacion = static_cast<int16_t>(apartamento);
    hc->Rec<HC_RECORD>().Anyo = enero;
    if (!hc->Find()) {
        if (!IsNoRecord(hc->Result)) rc = hc->Result;
        // A room without a record for the year has no booking. A failed read returns true as well,
        // so the caller must look at rc before the result.
        return true;
    }
    // The last day is the departure day and its night is not needed: for days 1 to 15, slots of
    // days 1 to 14 must be 0, and day 15 may already be taken.
    for (uint32_t d = primero_; d < ultimo_; ++d)
        if (hc->Rec<HC_RECORD>().Localizador[d - enero] != 0) return false;
    return true;
}

int TGenRedodid::GenerarRedodid(const MP_RECORD& enlace)
{
    const int32_t apartamento = enlace.Apartamento;
    int rc = 0;
    const bool libre = Libre(apartamento, rc);
    if (rc != 0) return rc;
    if (!libre) return 0;

    // The cursors' messages go to the debug log; the run reports one message of its own.
    TThreadDbReporter silencio([](DbReportKind, const std::string& text) { DbReport(DbReportKind::DebugLog, text); });
    CL_RECORD cl{};
    {
        OwnCursor ix("CLNUMERO");
        ix->Clear();
        ix->Rec<CL_RECORD>().Numero = enlace.Propietario;
        // A missing client leaves cl zeroed, and the booking is still made under the owner's
        // number.
        if (ix->Find()) cl = ix->Rec<CL_RECORD>();
        else if (!IsNoRecord(ix->Result)) return ix->Result;
    }
    int32_t tipo = 0;
    int16_t personas = 0;
    {
        OwnTable habdef("HABDEF");
        // An undefined apartment leaves the type at 0, which the range check below turns into a
        // skip.
        if (habdef->Find(apartamento)) tipo = habdef->Rec<HD_RECORD>().Tipo;
        OwnTable hatipo("HATIPO");
        if (hatipo->Find(tipo)) personas = hatipo->Rec<HT_RECORD>().Capacidad;
    }
    if (tipo < 1 || tipo > 10) {  // the booking's room types: skipped, named at the end
        omitidos_.push_back(apartamento);
        return 0;
    }

    EG_RECORD h{};
    h.Agencia = agencia_;
    h.Nacionalidad = cl.Nacionalidad;
    h.Nombre.SetTextCut(GetNombreCliente(cl));
    h.Llegada = primero_;
    h.Salida = ultimo_;
    h.TipoTarifa = 'P';
    h.Documento.SetTextCut(cl.Documento.Text());
    h.Cliente = enlace.Propietario;
    h.FormaPago = 'O';
    h.Titular = 'C';
    h.Marcas = kMarcaPropietarioGenredodid;

    TRedodid r;
    // The base, one room of the apartment's type, is set before the header is loaded and applied
    // to the days only afterwards.
    r.Base().Clear();
    r.Base().personas = personas;
    r.Base().SetHabitaciones(tipo, 1);
    r.keepBase = true;  // the new header's empty days must not recompute the base
    r.LoadEgRecord(h);
    r.keepBase = false;
    if (!r.ApplyRedodidBase()) return recordstore::kNotFound;
    // Unlike Libre, this includes the departure day. The counter is wider than the 16-bit day, so
    // the <= test cannot loop for ever at the top of its range.
    for (uint32_t d = primero_; d <= ultimo_; ++d) {
        ED_RECORD e = r.GetEdRecord(static_cast<uint16_t>(d));
        e.Habitacion = static_cast<int16_t>(apartamento);
        if (!r.PutEdRecord(static_cast<uint16_t>(d), e)) return recordstore::kNotFound;
    }
    if (OnLibre) OnLibre(apartamento);
    if (r.SaveAndAssign({apartamento}, kHabAsignar)) {
        // The locator is read only after the save has succeeded.
        creadas_.push_back({r.GetLocalizador(), enlace.Propietario, apartamento});
        return 0;
    }
    // Libre's answer can be out of date by the time of the save. The apartment then counts as not
    // free: the run goes on and lists it nowhere.
    if (r.LastResult() == kHabitacionTomada) return 0;  // taken at another workstation meanwhile
    // A refusal without a code must not come back as 0, which would pass for success.
    return r.LastResult() != 0 ? r.LastResult() : recordstore::kNotFound;
}

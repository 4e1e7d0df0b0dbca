// TRackForm's room commands: the windows of the room's booking, the state changes of its live
// rack record, the invoicing and the check-in of a pre-assigned room.
#include <memory>
#include <string>

#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/habdef.h"
#include "frontoffice/client/records/habplan.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/windows/closeandrefocus.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/redodidtion/redodid.h"
#include "frontoffice/stay/addicionform.h"
#include "frontoffice/stay/extraform.h"
#include "frontoffice/stay/llform.h"
#include "frontoffice/stay/rackform.h"
#include "frontoffice/stay/rackitem.h"
#include "frontoffice/stay/rackpanel.h"
#include "frontoffice/stay/resdetform.h"
#include "frontoffice/stay/roomingpanel.h"
#include "platform/classlib/tform.h"

namespace {

enum : int32_t {
    kSeleccionar = 1,
    kExtrasHabitacion = 4,
    kFacturar = 5,
    kBloquear = 11,
    kDesbloquear = 12,
    kLibre = 16,
    kExtrasRedodid = 17,
    kLlamadas = 20,
    kLimpia = 25,
    kSucia = 26,
    kDetalleClientes = 30,
    kTodasLimpias = 31,
    kRoominglist = 45,
    kCheckIn = 65,
};

// Values of HR_ESTADO. Blocking goes from 0 to 1 and unblocking back; freeing a departure goes
// from 2 to 0, or to 6 when an arrival is planned for the room.
enum : int16_t { kLibreEstado = 0, kBloqueada = 1, kSalida = 2, kPreAsignada = 6 };

// Tells which commands DoCommand encloses in BeginAction and EndAction. The changes to a single
// room's state and the check-in are not among them.
bool EsAccion(int32_t command)
{
    switch (command) {
    case kSeleccionar:
    case kExtrasHabitacion:
    case kFacturar:
    case kExtrasRedodid:
    case kLlamadas:
    case kDetalleClientes:
    case kTodasLimpias:
    case kRoominglist: return true;
    default: return false;
    }
}

void Rehusar(int32_t habitacion, const char* final) { ErrorMessage("Habitación " + std::to_string(habitacion) + final, false); }

}  // namespace

bool TRackForm::LoadRedodid()
{
    if (redodid_ && facturando_) return false;  // the invoicing's booking stays until it ends
    // The old booking is dropped before the checks, so a failed load cannot leave another room's
    // booking for the caller to use.
    redodid_.reset();
    const RackItem& item = panel_->Selected();
    if (panel_->SelectedRoom() == 0 || item.Localizador == 0) return false;
    auto redodid = std::make_unique<TRedodid>();
    if (redodid->LoadByLocalizador(item.Localizador) != 0) return false;
    // The booking's thread is waited for before redodid_ takes the booking over, so callers get it
    // with that work finished.
    redodid->WaitEdThread();
    redodid_ = std::move(redodid);
    return true;
}

void TRackForm::DoCommand(int32_t command)
{
    // A read-only operator changes nothing, whatever key or item asked.
    if (IsSoloLectura() && (command == kFacturar || IsRestrictedCommand(command))) return;
    if (facturando_) return;  // one invoicing at a time; its booking is held until it ends
    const int32_t habitacion = panel_->SelectedRoom();
    if (habitacion == 0) return;
    TSyncTable mine;
    // The command works on its own clone, so finding and editing the room does not move the rack's
    // table.
    rack_->Clone(mine);
    if (!mine.Find(habitacion)) {
        mine.FreeRecord();
        return;
    }
    const bool accion = EsAccion(command);
    // From here on the function must not return early: EndAction has to match BeginAction and the
    // clone's record has to be freed, also when a command is refused.
    if (accion) BeginAction();
    bool escribir = false;
    HR_RECORD& hr = mine.Rec<HR_RECORD>();
    switch (command) {
    case kBloquear:
    case kDesbloquear:
    case kLimpia:
    case kSucia: escribir = CambiarEstado(command, hr); break;
    case kLibre:
        if (hr.HR_ESTADO != kSalida) {
            Rehusar(habitacion, " no es de salida");
            break;
        }
        Liberar(hr);
        escribir = true;
        break;
    case kTodasLimpias: TodasLimpias(mine); break;
    case kFacturar: Facturar(habitacion); break;
    // A room in any other state is passed over without a message.
    case kCheckIn:
        if (hr.HR_ESTADO == kPreAsignada) CheckIn(habitacion);
        break;
    default: Ventana(command, habitacion); break;
    }
    // Over the record as read: a change made elsewhere meanwhile is refused and reported.
    if (escribir) (void)mine.Update();
    if (accion) EndAction();
    mine.FreeRecord();
}

// Changes only the record in the caller's clone; the result tells DoCommand whether to write it.
// Each change requires the opposite state first: blocking room 204 while it is a departure shows
// the refusal and returns false, so nothing is written.
bool TRackForm::CambiarEstado(int32_t command, HR_RECORD& hr)
{
    const int32_t habitacion = hr.HR_NUMERO;
    switch (command) {
    case kBloquear:
        if (hr.HR_ESTADO != kLibreEstado) return Rehusar(habitacion, " no está libre"), false;
        hr.HR_ESTADO = kBloqueada;
        return true;
    case kDesbloquear:
        if (hr.HR_ESTADO != kBloqueada) return Rehusar(habitacion, "  no está bloqueada"), false;
        hr.HR_ESTADO = kLibreEstado;
        return true;
    case kLimpia:
        if (hr.HR_LIMPIA != 0) return Rehusar(habitacion, " no está sucia"), false;
        hr.HR_LIMPIA = 1;
        return true;
    case kSucia:
        if (hr.HR_LIMPIA != 1) return Rehusar(habitacion, " no está limpia"), false;
        hr.HR_LIMPIA = 0;
        return true;
    default: return false;
    }
}

void TRackForm::Liberar(HR_RECORD& hr)
{
    hr.HR_LOCSALIDA = 0;
    hr.HR_ESTADO = kLibreEstado;
    hr.HR_NOMBRE.SetTextCut("");
    hr.HR_SALIDA = 0;
    hr.HR_LLEGADA = 0;
    hr.HR_PERSONAS = 0;
    // Without pre-assignment the room simply becomes free and the plan is not consulted.
    if (!OptPreAsignacion()) return;
    // Tonight's arrival planned for the room makes it pre-assigned.
    OwnCursor plan("HPFECHA");
    plan->Clear();
    plan->Rec<HP_RECORD>().Fecha = BusinessDate();
    // The plan is looked up by date; with no record for the business date the room stays free.
    if (!plan->Find()) return;
    for (const HpSlot& slot : plan->Rec<HP_RECORD>().Slots) {
        // The first slot with room 0 ends the list, so the slots are expected to be filled from
        // the front.
        if (slot.Habitacion == 0) break;
        if (slot.Habitacion != hr.HR_NUMERO) continue;
        // A slot that names the room but has no booking leaves it free. With one, the room takes
        // over the booking number and guest name and gets state 6.
        if (slot.Localizador != 0) {
            hr.HR_ESTADO = kPreAsignada;
            hr.HR_LOCALIZADOR = slot.Localizador;
            hr.HR_NOMBRE.SetTextCut(slot.Nombre.Text());
        }
        break;
    }
}

// The loop moves the clone away from the selected room, so DoCommand must not update it
// afterwards; escribir stays false for this command.
void TRackForm::TodasLimpias(TSyncTable& mine)
{
    if (!Confirm("")) return;
    if (mine.MassInsert() != 0) return;
    for (bool ok = mine.First(); ok; ok = mine.Next()) {
        // Rooms already clean are skipped, which avoids a write and a possible conflict for each
        // of them.
        if (mine.Rec<HR_RECORD>().HR_LIMPIA == 1) continue;
        mine.Rec<HR_RECORD>().HR_LIMPIA = 1;
        (void)mine.Update();  // a room changed meanwhile keeps its state (reported)
    }
    (void)mine.EndMassInsert();
}

void TRackForm::ShowHolder(bool visible)
{
    TForm* form = ParentForm();
    // Does nothing without a parent form, or when that form is the rack itself.
    if (!form || form == static_cast<TControl*>(this)) return;
    if (visible) form->Show();
    else form->Hide();
}

void TRackForm::Facturar(int32_t habitacion)
{
    if (!LoadRedodid()) return;
    redodid_->opcionesFactura.Habitacion = habitacion;
    if (OnAction) OnAction(this);
    // Both flags are set before the invoicing starts, because its callback may already run inside
    // the Facturar call. While facturando_ is set, DoCommand refuses further commands and
    // LoadRedodid keeps the booking.
    facturando_ = true;
    facturaDone_ = false;
    // The booking may call back after this form is gone; the weak pointer lets the callback find
    // that out before it touches the form.
    redodid_->OnFactura = [this, alive = std::weak_ptr<bool>(alive_)](TRedodid*) {
        if (auto a = alive.lock(); a && *a) FacturaTerminada();
    };
    ShowHolder(false);
    redodid_->Facturar('R');
    // A dialog cancelled (or none registered) started no invoicing: nothing calls back then.
    if (!facturaDone_ && !redodid_->FirstRequest()) FacturaTerminada();
}

void TRackForm::FacturaTerminada()
{
    // Can be reached from the callback and from the check at the end of Facturar; the flag makes
    // the closing steps run once per invoicing.
    if (facturaDone_) return;
    facturaDone_ = true;
    facturando_ = false;
    if (redodid_) redodid_->OnFactura = nullptr;
    if (OnChange) OnChange(this);
    ShowHolder(true);
}

void TRackForm::CheckIn(int32_t habitacion)
{
    if (!Confirm("")) return;
    if (!LoadRedodid()) return;
    // Limits the check-in to this room of the booking. The list is cleared afterwards because the
    // booking object stays loaded.
    redodid_->checkInRooms = {habitacion};
    TRoomOperationReport report;
    const bool ok = redodid_->CheckIn(0);  // writes the room's rack record itself
    redodid_->checkInRooms.clear();
    if (!ok) ErrorMessage(report.Text(*redodid_, "no se ha hecho el check-in", "No se ha podido hacer el check-in"), false);
}

void TRackForm::Ventana(int32_t command, int32_t habitacion)
{
    switch (command) {
    case kSeleccionar: {
        if (!LoadRedodid()) return;
        std::unique_ptr<TResDetForm> form = CreateUnique<TResDetForm>(nullptr);
        Hide();
        form->SetFecha(BusinessDate());
        // The window gets a plain pointer while redodid_ keeps ownership, so the booking must stay
        // loaded until ShowModal has returned.
        form->SetRedodid(redodid_.get());
        form->SetModo('R');
        form->ShowModal();
        Show();
        CloseAndRefocus(*this, form);
        return;
    }
    case kExtrasHabitacion:
    case kExtrasRedodid: {
        if (!LoadRedodid()) return;
        std::unique_ptr<TExtraForm> form = CreateUnique<TExtraForm>(nullptr);
        // Both commands open the same window; the mode tells whether it was asked for the room
        // ('H') or for the booking ('R').
        form->SetModo(command == kExtrasHabitacion ? 'H' : 'R');
        form->ShowRedodid(redodid_.get());
        form->SetHabitacion(habitacion);
        Hide();
        form->ShowModal();
        Show();
        CloseAndRefocus(*this, form);
        return;
    }
    case kLlamadas: {
        OwnTable rooms("HABDEF");
        const int32_t ext = rooms->Find(habitacion) ? rooms->Rec<HD_RECORD>().Extension : 0;
        std::unique_ptr<TLlForm> form = CreateUnique<TLlForm>(nullptr);
        // A room without a definition, or with extension 0, is looked up by its own number: room
        // 204 then shows the calls of extension 204.
        form->SetExtension(ext != 0 ? ext : habitacion);
        // No booking is loaded for this command, so the calls can be seen for an empty room too.
        ShowHolder(false);
        form->ShowModal();
        ShowHolder(true);
        CloseAndRefocus(*this, form);
        return;
    }
    case kDetalleClientes: {
        if (!LoadRedodid()) return;
        std::unique_ptr<TAddicionForm> form = CreateUnique<TAddicionForm>(nullptr);
        form->SetHabitacion(habitacion);
        form->SetRedodid(redodid_.get());
        form->ShowModal();
        CloseAndRefocus(*this, form);
        Repaint();
        return;
    }
    case kRoominglist: {
        if (!LoadRedodid()) return;
        std::unique_ptr<TRoomingForm> form = CreateUnique<TRoomingForm>(nullptr);
        form->SetEgRecord(redodid_->GetEgRecord());
        form->ShowModal();
        CloseAndRefocus(*this, form);
        return;
    }
    // Command numbers not handled here or in DoCommand are ignored.
    default: return;
    }
}

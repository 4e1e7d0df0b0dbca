// The threads of the deletion of finished bookings and of the client renumbering.
#include "frontoffice/audit/windows/maintenancethreads.h"

#include <cstdint>
#include <memory>

#include "frontoffice/audit/clientrenumber.h"
#include "frontoffice/audit/redodiddeletion.h"
#include "frontoffice/audit/windows/limitform.h"
#include "frontoffice/audit/windows/recoverform.h"
#include "frontoffice/audit/windows/recoverthread.h"

namespace {

// Runs the deletion of finished bookings and the renumbering of clients as recovery tasks. The
// deletion needs a kind and a date, so its maker asks for them in a dialog and stores them in the
// thread as plain values; the renumbering needs no input and is made directly.
class TDeleteThread : public TRecoverThread {
public:
    TDeleteThread(uint16_t fecha, int32_t tipo) : fecha_(fecha), tipo_(tipo) {}

private:
    int Work() override { return BorrarRedodids(tipo_, fecha_, *this); }
    uint16_t fecha_;
    int32_t tipo_;
};

class TRenumerarClientThread : public TRecoverThread {
    int Work() override { return RenumerarClientes(*this); }
};

// The dialog asks kind and date; without a date nothing starts.
std::unique_ptr<TRecoverThread> MakeDeleteThread(TComponent* form)
{
    auto dialog = CreateUnique<TLimitForm>(form);
    dialog->ShowModal();
    // Both values live in the dialog's controls and have to be read before the reset below.
    const uint16_t fecha = dialog->GetFecha();
    const int32_t tipo = dialog->GetTipo();
    dialog.reset();
    if (fecha == 0) return nullptr;
    return std::make_unique<TDeleteThread>(fecha, tipo);
}

}  // namespace

void RegisterMaintenanceTasks()
{
    RegisterRecoverTask(28, [](TComponent*) { return std::unique_ptr<TRecoverThread>(new TRenumerarClientThread); });
    // The function fits the maker type as it stands; the form it receives becomes the dialog's
    // owner.
    RegisterRecoverTask(32, MakeDeleteThread);
}

// Stand-ins for the windows this folder's screens make by class name, shared by every test of the
// binary: the room page "THabPanel" and the detail window "TResDetForm" (registered once per
// process), the new-booking dialog "TNewRes" and any other name put over the registry for one test
// by TOverrides (the real class, when another test registered it, comes back afterwards).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "frontoffice/booking/bookingclasses.h"
#include "frontoffice/booking/newres.h"

#include "frontoffice/client/records/endia.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/controls/dayview.h"
#include "frontoffice/foundation/factoryregistry.h"
#include "frontoffice/foundation/windows/qform.h"
#include "frontoffice/foundation/windows/qpanel.h"

namespace standins {

// The room page "THabPanel": the rooms it is given are the rooms chosen.
inline std::vector<int32_t> chosen;
inline int pageRedodids = 0;

class TRoomPage : public TQPanel, public TRoomAssignPage {
public:
    explicit TRoomPage(TComponent* owner) : TQPanel(owner) {}
    void SetRedodid(TRedodid&) override { ++pageRedodids; }
    std::vector<int32_t> GetHabitaciones() const override { return chosen; }
    void AddHabitacion(int32_t habitacion) override { chosen.push_back(habitacion); }
};

// The detail window "TResDetForm": what it was opened with.
struct DetailOpened {
    uint16_t fecha = 0;
    int32_t localizador = 0;
    char modo = 0;
    int shown = 0;  // SetModo calls
    int veces = 0;  // counted by a test's modal hook
};
inline DetailOpened detail;

class TResDet : public TQForm, public TResDetOpen {
public:
    explicit TResDet(TComponent* owner) : TQForm(owner) {}
    void SetFecha(uint16_t fecha) override { detail.fecha = fecha; }
    void SetEdRecord(const ED_RECORD& ed) override { detail.localizador = ed.Localizador; }
    void SetModo(char modo) override
    {
        detail.modo = modo;
        ++detail.shown;
    }
};

// Registers both once per process and clears what they saw.
inline void Install()
{
    if (!ClassRegistry().Contains("THabPanel"))
        ClassRegistry().Register("THabPanel", [] { return std::unique_ptr<TObject>(Create<TRoomPage>(nullptr)); });
    if (!ClassRegistry().Contains("TResDetForm"))
        ClassRegistry().Register("TResDetForm", [] { return std::unique_ptr<TObject>(Create<TResDet>(nullptr)); });
    chosen.clear();
    pageRedodids = 0;
    detail = {};
}

// The new-booking dialog "TNewRes": hands its parameters to the running test.
inline std::function<void(TNewResParams&)> newRes;

class TNewResStandIn : public TObject, public TNewResDialog {
public:
    void Execute(TNewResParams& p) override
    {
        if (newRes) newRes(p);
    }
};

// This folder's real classes, registered once per process (a test may put stand-ins over them).
inline void RegisterBookingOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (!ClassRegistry().Contains("TPlanningform")) RegisterBookingClasses();
    });
}

// Factories put over registry names for the life of a test's fixture, put back in reverse order.
// The real classes are registered first, so that no later registration meets a stand-in.
class TOverrides {
public:
    ~TOverrides() { Clear(); }
    void Put(std::string name, TClassRegistry::Factory factory)
    {
        RegisterBookingOnce();
        guards_.push_back(std::make_unique<TScopedFactory<TClassRegistry>>(ClassRegistry(), std::move(name), std::move(factory)));
    }
    void Clear()
    {
        while (!guards_.empty()) guards_.pop_back();
    }

private:
    std::vector<std::unique_ptr<TScopedFactory<TClassRegistry>>> guards_;
};

}  // namespace standins

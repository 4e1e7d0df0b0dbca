// Stand-ins of the stay windows the new-booking dialog reaches by class name, shared by every
// test of this binary (the registry keeps the first registration of a name).
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "frontoffice/client/records/endia.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/controls/dayview.h"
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

}  // namespace standins

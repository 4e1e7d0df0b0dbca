// Stand-ins for the windows this folder's screens make by class name, shared by every test of the
// binary (a name is registered once per process): the new-booking dialog "TNewRes" hands its
// parameters to the running test, the detail window "TResDetForm" records what it was given.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "frontoffice/booking/newres.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/controls/dayview.h"
#include "frontoffice/foundation/windows/qform.h"

// The new-booking dialog's stand-in: hands its parameters to the running test.
inline std::function<void(TNewResParams&)> g_newRes;

class TNewResStandIn : public TObject, public TNewResDialog {
public:
    void Execute(TNewResParams& p) override
    {
        if (g_newRes) g_newRes(p);
    }
};

// The detail window's stand-in: what it was given, and how often it was shown (the test's modal
// hook counts `veces`).
struct Abierto {
    uint16_t fecha = 0;
    int32_t localizador = 0;
    char modo = 0;
    int veces = 0;
};
inline Abierto g_abierto;

class TResDetStandIn : public TQForm, public TResDetOpen {
public:
    using TQForm::TQForm;
    void SetFecha(uint16_t fecha) override { g_abierto.fecha = fecha; }
    void SetEdRecord(const ED_RECORD& ed) override { g_abierto.localizador = ed.Localizador; }
    void SetModo(char modo) override { g_abierto.modo = modo; }
};

inline void RegisterStandIns()
{
    static std::once_flag once;
    std::call_once(once, [] {
        ClassRegistry().Register("TNewRes", [] { return std::unique_ptr<TObject>(std::make_unique<TNewResStandIn>()); });
        ClassRegistry().Register("TResDetForm", [] { return std::unique_ptr<TObject>(Create<TResDetStandIn>(nullptr)); });
    });
}

// What the halls of a day ask of the hall classes, which live in a folder above this one and are
// made by class name through the class registry (controlclasses.h): the day's hall occupancy
// ("TSalonDia"), a hall booking ("TSalonRedodid"), its window ("TSalonResForm") and the window of a
// new one ("TNewSalonForm"). The halls folder derives its classes from TObject and these
// interfaces and registers them; tests register stand-ins.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/foundation/debuglog.h"
#include "platform/classlib/tobject.h"

struct AG_RECORD;
struct EG_RECORD;

// The hall bookings and blocked sessions of one day.
class TSalonDiaModel {
public:
    virtual ~TSalonDiaModel() = default;
    virtual void SetFecha(uint16_t fecha) = 0;  // loads the day when the date changes
    // Locator holding the hall in session 1..3; 0 when free.
    virtual int32_t GetLocalizador(int32_t salon, int sesion) const = 0;
    // Sessions of the hall held by the booking (0: by any booking or block): bit session - 1.
    virtual uint32_t GetSesiones(int32_t salon, int32_t localizador) const = 0;
};

// A hall booking.
class TSalonRedodidModel {
public:
    virtual ~TSalonRedodidModel() = default;
    virtual bool LoadByLocalizador(int32_t localizador) = 0;  // false when there is no such header
    virtual void SetEgRecord(const EG_RECORD& cabecera) = 0;
    virtual const AG_RECORD& GetAgRecord() const = 0;
    [[nodiscard]] virtual int Eliminar() = 0;  // refuses a booking with extras with its own message
    [[nodiscard]] virtual int Anular() = 0;
    // Opens its invoicing; done runs on the main thread when the invoicing ends.
    virtual void Facturar(std::function<void()> done) = 0;
};

// The hall booking window, shown modally by the caller.
class TSalonResWindow {
public:
    virtual ~TSalonResWindow() = default;
    virtual void SetSalonRedodid(TSalonRedodidModel& redodid) = 0;
};

// The new hall booking window, starting at a date.
class TNewSalonWindow {
public:
    virtual ~TNewSalonWindow() = default;
    virtual void SetFecha(uint16_t fecha) = 0;
};

// An object made by class name with the interface the caller needs; empty (one debug-log line)
// when no class of that name is registered or it lacks the interface.
template <class Api> struct TMadeByName {
    std::unique_ptr<TObject> Object;
    Api* Use = nullptr;
    explicit operator bool() const { return Use != nullptr; }
};

template <class Api> TMadeByName<Api> MakeByName(std::string_view name)
{
    TMadeByName<Api> made;
    made.Object = ClassRegistry().Create(name);
    made.Use = dynamic_cast<Api*>(made.Object.get());
    if (!made.Use) {
        made.Object.reset();
        DebugLog("Clase no registrada: " + std::string(name));
    }
    return made;
}

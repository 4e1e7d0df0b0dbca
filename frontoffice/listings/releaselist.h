// TReleaseList: listing 55 "Listado de release": agency by agency, the unconfirmed bookings
// arriving today or later whose release date is not after the chosen day, with the persons and
// rooms of their arrival day.
#pragma once
#include <cstdint>

#include "frontoffice/listings/engine/listthread.h"

inline constexpr int32_t kListadoRelease = 55;

class TReleaseList : public TListThread {
public:
    TReleaseList();
    ~TReleaseList() override;

    int32_t Hasta = 0;  // the last release date (a day number)

protected:
    void Execute() override;
};

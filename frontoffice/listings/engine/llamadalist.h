// TLLamadaList: listing 33 "Llamadas": the events of LLAMADAS (calls, point-of-sale and pay-TV
// charges, room-state changes) of a period, date by date or extension by extension, one line per
// event or one total line per day or extension.
#pragma once
#include <cstdint>
#include <string>

#include "frontoffice/listings/engine/listthread.h"

inline constexpr int32_t kListadoLlamadas = 33;

class TLLamadaList : public TListThread {
public:
    TLLamadaList();
    ~TLLamadaList() override;

    int32_t Extension = 0;      // 0 every extension
    int32_t Origen = 0;         // 0 every origin, else the event's origin + 1
    int32_t TipoExtension = 0;  // 0 every one, 1 the hotel's own, 2 the rooms'
    uint16_t DesdeFecha = 0;
    uint16_t HastaFecha = 0;
    int32_t Orden = 0;  // 0 by date, 1 by extension
    uint8_t Detallado = 0;

    // A duration in seconds as "h:mm:ss" without leading zeros (at least "m:ss"), right-aligned in
    // 8 characters; hours are not cut at a day. Empty for 0 or less.
    static std::string TextoDuracion(int32_t segundos);

protected:
    void Execute() override;

private:
    class Walk;
};

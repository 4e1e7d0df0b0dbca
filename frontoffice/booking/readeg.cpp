/*
 * Looks up the booking header for a locator through the caller's cursor, whose key fields and
 * position change with the lookup.
 */
#include "frontoffice/booking/readeg.h"

#include <cstring>

namespace {
constexpr std::size_t kLocalizadorOffset = 9;  // of ENDIA and SALONRES records
}

bool ReadEgPorLocalizador(TDbIndex& egre, int32_t localizador, EG_RECORD& cabecera)
{
    if (localizador == 0) return false;
    egre.Clear();
    egre.Rec<EG_RECORD>().Localizador = localizador;
    if (!egre.Find()) return false;
    cabecera = egre.Rec<EG_RECORD>();
    return true;
}

void READEG(TDbIndex& egre, const uint8_t* main, uint8_t* buffer, int32_t& recNo)
{
    int32_t localizador = 0;
    // Copied bytewise because offset 9 isn't aligned for a 32-bit read.
    std::memcpy(&localizador, main + kLocalizadorOffset, sizeof localizador);
    EG_RECORD eg;
    if (!ReadEgPorLocalizador(egre, localizador, eg)) return;
    std::memcpy(buffer, &eg, sizeof eg);
    recNo = egre.RecNo;
}

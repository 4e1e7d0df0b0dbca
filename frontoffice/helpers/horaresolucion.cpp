// A breakdown's solution time as text.
#include "frontoffice/helpers/horaresolucion.h"

#include <cstdio>

std::string HoraResolucionText(int16_t minutes)
{
    const int m = minutes < 0 || minutes >= 24 * 60 ? 0 : minutes;
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d:%02d", m / 60, m % 60);
    return buf;
}

// A breakdown's solution time: minutes since midnight (hh x 60 + mm), shown as "hh:mm".
#pragma once
#include <cstdint>
#include <string>

// "hh:mm" of the stored minutes; a value outside one day shows "00:00".
std::string HoraResolucionText(int16_t minutes);

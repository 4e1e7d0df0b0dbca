// THab: one room of the planning with its occupation over the three years of the planning period.
#pragma once
#include <cstdint>

// Day slots of a room: three times 366, so every day index of a three-year period fits.
constexpr int kPlanningDays = 1098;

class THab {
public:
    int32_t HAB_NUMERO = 0;                       // room number (HABDEF)
    char HAB_NOMBRE[256] = {};                    // room name, zero-terminated UTF-8
    int32_t HAB_HT_NUMERO = 0;                    // room type
    int32_t HAB_COLOR = 0;                        // colour role: the room's own or its type's
    int32_t HAB_LOCALIZADOR[kPlanningDays] = {};  // booking per day index, 0 = free; the window edits it
    // The occupation as read from HABOCU (and as the planning's own runs stored it since): a run
    // writes only the days where HAB_LOCALIZADOR differs from it, and only while the stored day
    // still holds this value.
    int32_t HAB_LEIDO[kPlanningDays] = {};
};

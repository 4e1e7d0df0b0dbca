// The arithmetic of a booking split: one room's share of one day moved from the booking's day to
// the new booking's day.
#pragma once
#include <cstdint>
#include <vector>

#include "frontoffice/client/records/endia.h"

// A room type (HATIPO number) and its persons per unit.
struct SplitRoomType {
    int32_t tipo;
    int16_t capacidad;
};

// Moves one room of type `tipo` (capacity `capacidad`) with `personas` persons from `origen` to
// `nuevo`: a room unit (of the type, else of a type of that capacity, else any room type), the
// persons and as many units of every board concept 51..55 holding more than that. `personas` is
// lowered to the capacity, then 0, when the day holds fewer persons, and stays so for the later
// days. Both days' slots are rewritten in code order without empty codes, booked figures zero;
// a code already on `nuevo` keeps its unit price. `nuevo` gets the room `habitacion`.
void SplitDay(ED_RECORD& origen, ED_RECORD& nuevo, int16_t& personas, int32_t tipo, int16_t capacidad,
              const std::vector<SplitRoomType>& tipos, int16_t habitacion);

// What the split form's two room boxes hold: the booking's rooms ("Redodid original") and those
// chosen for the new booking ("Redodid nueva"), both ascending. The main room never leaves the
// booking and its last room is never taken. The new booking's room (for its days) is the first room
// put into the empty new box, or the last one clicked there that stayed; when it goes back, the
// lowest room left in the box.
class SplitSelection {
public:
    enum class Click { Moved, Ignored, Principal };
    static constexpr const char* kPrincipalText = "Habitación principal no se puede eliminar";

    SplitSelection(std::vector<int32_t> habitaciones, int32_t principal);
    // A click on a room of the booking's box: Principal (warn with kPrincipalText) for the main
    // room, Ignored when it is the box's only room or not in it, else moved to the new box.
    Click ClickOriginal(int32_t habitacion);
    // A click on a room of the new box moves it back to the booking.
    Click ClickNueva(int32_t habitacion);
    // Every room of the new box back to the booking.
    void Cancelar();
    const std::vector<int32_t>& Original() const { return original_; }
    const std::vector<int32_t>& Nueva() const { return nueva_; }
    int32_t Seleccionada() const { return seleccionada_; }
    // Accept and cancel are offered while the new box holds rooms.
    bool Editing() const { return !nueva_.empty(); }

private:
    std::vector<int32_t> original_, nueva_;
    int32_t principal_ = 0;
    int32_t seleccionada_ = 0;
};

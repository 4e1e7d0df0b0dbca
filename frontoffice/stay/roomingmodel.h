// The rooming list of a group without windows: where its rows come from, a typed name carried into
// the rack and the planning, and the group's check-out of its vacated rooms.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/habrack.h"

constexpr int kCargosPendientes = 9693;       // "Hay habitaciones con cargos pendientes" …
constexpr int kHabitacionesCambiadas = 9694;  // rooms changed elsewhere, left as they were

// The text of the refused check-out: two lines, the second starting with a blank.
inline constexpr const char* kTextoCargosPendientes = "Hay habitaciones con cargos pendientes\r\n No se puede dar salida";

struct RoomingFila {
    int32_t habitacion = 0;
    std::string nombre;
    double sello = 0;  // the rack record's stamp when the row came from the rack, else 0
};

// Puts the room with that name into the rows kept ascending by room: the row of the same room
// takes the name, another is inserted in its place.
void AddFilaRooming(std::vector<RoomingFila>& filas, int32_t habitacion, const std::string& nombre, double sello = 0);

// The rows of the group: in house, the rack rooms holding its locator; under pre-assignment for a
// group arriving later (or today and not on the rack yet), and for a group that has left, the
// planning day of its arrival (arrivals halves) or of its departure (departures halves too).
std::vector<RoomingFila> FilasRooming(const EG_RECORD& grupo);

// Stores a typed name of a room: on the rack while the group is in house (only a room holding a
// booking, compare-and-set; with a `sello` not 0 over the record as the row read it, so a room
// changed elsewhere since it was shown is refused, and the new stamp comes back into it), and
// under pre-assignment on the planning slot of the room holding the
// group from the later of its arrival and the business date to its last night (checked on the
// day's stamp). Rooms refused go into `rehusadas`. 0, or the first failure's code.
int GrabarNombreRooming(const EG_RECORD& grupo, int32_t habitacion, const std::string& nombre,
                        std::vector<int32_t>* rehusadas = nullptr, double* sello = nullptr);

// The check-out of the group's vacated rooms (no booking tonight, the group's last night): their
// names are emptied; `liberar` also frees them, and under pre-assignment a room pre-assigned on
// the business date's planning becomes state 6 with that booking and name. One mass update of
// HABRACK in one write group, every record a compare-and-set: a room changed meanwhile is named
// in `rehusadas` (kHabitacionesCambiadas) and, like any failed write, leaves every room as it was.
// Only on the group's departure day; any other day changes nothing and returns 0.
int SalidaGrupo(const EG_RECORD& grupo, bool liberar, std::vector<int32_t>* rehusadas = nullptr);

// SalidaGrupo in its two steps: the rack records as the check-out leaves them, read from the
// rack (empty on another day than the departure), and their writing in one mass update and one
// write group, each over the record as it was read (a room changed or gone meanwhile is listed,
// and nothing is written).
std::vector<HR_RECORD> CambiosSalidaGrupo(const EG_RECORD& grupo, bool liberar);
int EscribirSalidaGrupo(const std::vector<HR_RECORD>& cambios, std::vector<int32_t>* rehusadas = nullptr);

// The message naming the rooms a check-out or a name left as they were.
std::string TextoHabitacionesCambiadas(const std::vector<int32_t>& rooms);

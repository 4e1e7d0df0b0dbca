// TRoomingList: the rooming list of a group booking as its panel shows it, one line per room with
// the guest name typed for it, under the agency and the group with its dates.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/listings/engine/listthread.h"

// The panel rows a start may hand over ("numero1" … "numeroN", "nombre1" … "nombreN").
inline constexpr int32_t kMaxRoomingRows = 2000;

class TRoomingList : public TListThread {
public:
    TRoomingList();
    ~TRoomingList() override;

    struct Fila {
        int32_t Numero = 0;
        std::string Nombre;
    };

    EG_RECORD Grupo{};
    int32_t Habitaciones = 0;  // rows printed: the first Habitaciones of Filas, missing ones empty
    std::vector<Fila> Filas;   // panel order

    // The row i (from 1), added when the list is shorter.
    Fila& Row(int32_t i);

protected:
    void Execute() override;
};

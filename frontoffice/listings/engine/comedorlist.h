// TComedorList: listing 4, the restaurant's list of the business day: every room of the live rack
// with its departure, persons, guest and the day's breakfast, lunch and dinner, in one to three
// blocks side by side, 53 rows a page.
#pragma once
#include <cstdint>

#include "frontoffice/listings/engine/listthread.h"

inline constexpr int32_t kListadoComedor = 4;
inline constexpr int32_t kComedorFilas = 53;  // rows a page

class TComedorList : public TListThread {
public:
    TComedorList();
    ~TComedorList() override;

    uint16_t Fecha = 0;
    int32_t Columnas = 2;  // blocks across the page; outside 1..3 read as 2

protected:
    void Execute() override;
};

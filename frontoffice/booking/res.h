// TRes: one booking of the planning's month: its requested and assigned rooms per day and type.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"

class TRedodid;

constexpr int kResTipos = 20;  // room-type codes 1..20
constexpr int kResDias = 31;   // days of a month

struct TResDia {
    int32_t Asignadas[kResTipos] = {};  // assigned rooms per room type (index type - 1)
    int32_t Pedidas[kResTipos] = {};    // requested rooms per room-type code (index code - 1)
    int32_t TotalPedidas = 0;
    int32_t TotalAsignadas = 0;
};

class TRes {
public:
    uint16_t MesInicio = 0;  // first day of the month the object was built for
    uint8_t Skip = 0;        // 1 = not to be listed (a no-show)
    int32_t Localizador = 0;
    std::string Nombre;  // at most 25 characters
    uint16_t Llegada = 0, Salida = 0;
    uint8_t SinConfirmar = 0;  // 1 = the booking has no confirmation date
    TResDia Dias[kResDias];    // index = day of the month - 1
    uint8_t Cambiada = 0;      // 1 = the planning changed its rooms: the writer writes its name and dates

    // Fills the object from the loaded booking for the month starting at MesInicio: header fields,
    // and the requested rooms of each day of the month the stay covers. With option "No show" a
    // no-show booking only gets Skip = 1.
    void SetRedodid(TRedodid& r);
    // The same from the header and the booking's stored day records of the month (any order; a
    // date read twice takes the later one), as the planning reads them without the whole model.
    void SetRecords(const EG_RECORD& h, const std::vector<ED_RECORD>& dias);

private:
    // The header's fields; false for a no-show to be left out.
    bool SetHeader(const EG_RECORD& h);
    void AddDia(const ED_RECORD& ed);
};

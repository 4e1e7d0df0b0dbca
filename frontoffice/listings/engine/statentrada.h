// TStatEntradaList: listings 19 "Entrada de viajeros" and 20 "Plazas ocupadas": the travellers of a
// period by autonomous community (Spanish guests), by country or by the statistics group of their
// country, per day (blocks of 7 days) or per month (blocks of 12 months), with each row's share.
#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/helpers/countedblock.h"
#include "frontoffice/listings/engine/listthread.h"

inline constexpr int32_t kListadoEntradaViajeros = 19;
inline constexpr int32_t kListadoPlazasOcupadas = 20;

class TStatEntradaList : public TListThread {
public:
    uint16_t DesdeFecha = 0;
    uint16_t HastaFecha = 0;
    int32_t Tipo = 0;     // 1 arrivals (listing 19), 2 occupied places (listing 20)
    uint8_t Mensual = 0;  // "Tipo" is "Mensual"

    // The counts after the walk, for the totals lines of listing 19.
    int64_t Viajeros() const { return viajeros_; }
    int64_t Noches() const { return noches_; }

protected:
    void Execute() override;

private:
    // One counter list: an array of a 32-bit counter per day of the period for each entry.
    using Lista = std::vector<helpers::CountedBlock>;

    // A booking met on the walk: its header and its guests with their clients' nationality and
    // province, read once for all its days (the walk reads only).
    struct Huesped {
        int32_t Cliente;
        uint16_t Desde, Hasta;
        bool Hallado;  // the client is on file
        int32_t Nacionalidad, Provincia;
    };
    struct Reserva {
        EG_RECORD Cabecera;
        bool ConHuespedes;  // its guests have been read
        std::vector<Huesped> Huespedes;
    };
    struct DatosCliente {
        bool Hallado;
        int32_t Nacionalidad, Provincia;
    };

    const Reserva& ReservaDe(int32_t localizador, bool conHuespedes);
    const DatosCliente& ClienteDe(int32_t numero);
    void Count(const ED_RECORD& ed, const Reserva& reserva, int32_t dia);
    void PrintBlock(uint16_t desde, uint16_t hasta);
    void PrintTotales();
    int32_t& Contador(Lista& lista, int32_t entrada, int32_t dia);
    int64_t Valor(Lista& lista, int32_t entrada, uint16_t desde, uint16_t hasta);

    Lista comunidades_, paises_, grupos_;
    int64_t viajeros_ = 0;
    int64_t noches_ = 0;
    TDbIndex* cabeceras_ = nullptr;  // the walk's own cursors
    TDbIndex* enlaces_ = nullptr;
    TDbIndex* clientes_ = nullptr;
    std::unordered_map<int32_t, Reserva> reservas_;  // the bookings of the days being walked
    std::unordered_map<int32_t, DatosCliente> datosClientes_;
};

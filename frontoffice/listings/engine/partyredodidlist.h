// Listings 17 "Redodids por agencia", 60 "Redodids por cliente" and 75 "Redodids por empresa": the
// bookings arriving in a period under their agency, client or company, one party or all, with
// the persons and rooms of the arrival day split by room type, or the prepayment.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "frontoffice/listings/engine/listthread.h"

inline constexpr int32_t kListadoRedodidsAgencia = 17;
inline constexpr int32_t kListadoRedodidsCliente = 60;
inline constexpr int32_t kListadoRedodidsEmpresa = 75;

struct EG_RECORD;
class TDbIndex;

// The family's common course; each member names its party and its chosen number.
class TPartyRedodidList : public TListThread {
public:
    ~TPartyRedodidList() override;

    int32_t TipoRedodid = 0;  // 0 all, 1 stays only (arrival differs from departure), 2 passing only
    uint16_t DesdeFecha = 0;
    uint16_t HastaFecha = 0;
    int32_t Orden = 0;  // all parties: 0 number, 1 name, 2 tax id; one party: 0 date, 1 name
    uint8_t SoloAnuladas = 0;
    uint8_t Prepagos = 0;
    uint8_t DescuentoPaquete = 0;
    uint8_t ServiciosIncluidos = 0;

    // One line, as built from a header and its arrival day.
    struct Linea {
        int32_t Agencia = 0;
        int32_t Localizador = 0;
        uint16_t Llegada = 0;
        uint16_t Salida = 0;
        std::string Nombre;  // stored bytes (code page 850): the order by name compares these
        int32_t Personas = 0;
        int32_t Habitaciones[21] = {};  // 0 all rooms, 1..20 by room type
        uint16_t FechaPrepago = 0;
        int32_t Prepago = 0;
    };

protected:
    enum class Parte { Agencia, Cliente, Empresa };
    explicit TPartyRedodidList(Parte parte);
    void Execute() override;
    // The chosen party's number; 0 lists every party.
    virtual int32_t Elegida() const = 0;

private:
    struct Seccion;
    void Columns();
    void WalkParty(const Seccion& seccion);
    // The header's line, or false when the options leave it out.
    bool BuildLine(const EG_RECORD& eg, TDbIndex& dias, Linea& linea) const;
    void PrintLine(const Linea& linea);

    Parte parte_;
    std::vector<int32_t> tipos_;  // the room-type columns' codes, HATIPO's order
};

class TAgRedodidList : public TPartyRedodidList {
public:
    TAgRedodidList() : TPartyRedodidList(Parte::Agencia) {}
    int16_t Agencia = 0;

protected:
    int32_t Elegida() const override { return Agencia; }
};

class TClRedodidList : public TPartyRedodidList {
public:
    TClRedodidList() : TPartyRedodidList(Parte::Cliente) {}
    int32_t Cliente = 0;

protected:
    int32_t Elegida() const override { return Cliente; }
};

class TEmRedodidList : public TPartyRedodidList {
public:
    TEmRedodidList() : TPartyRedodidList(Parte::Empresa) {}
    int32_t Empresa = 0;

protected:
    int32_t Elegida() const override { return Empresa; }
};

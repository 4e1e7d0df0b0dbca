// TNewResDatos: what the new-booking dialog has gathered for one booking, and the header built
// from it (BuildNewResHeader). Kept apart from the dialog's controls so the header's every byte
// can be checked from plain values.
#pragma once
#include <cstdint>
#include <string>

#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/engrupo.h"

struct TNewResDatos {
    // The agency and what the header takes from it.
    int16_t Agencia = 0;
    bool AgenciaPropia = false;   // one of the house (IsAgenciaPropia)
    bool AgenciaTitular = false;  // its AGTABLA record has byte +65 set: billed to the client
    int16_t EstadoCuenta = 0;     // agency record +272; 4 "Sólo contado"
    bool AgenciaConCupo = false;  // agency record +279
    int PrecioModo = 0;           // GetPrecioModo of the agency
    // Who and when.
    std::string Documento;  // typed in the identification panel
    std::string Nombre;
    uint16_t Llegada = 0, Salida = 0;
    int32_t Cliente = 0;   // 0 for a client typed but not on file
    CL_RECORD ClRecord{};  // nationality and card data
    int32_t Empresa = 0;
    int32_t Intermediario = 0;
    int32_t NacionPanel = 0, ComunidadPanel = 0;  // the panel's choice, for a client without nationality
    // The option rows.
    char TipoTarifa = 'P';
    int32_t Tarifa = 0;
    int32_t Temporada = 0;
    bool Cupo = false;
    std::string Bono, LocAgencia;
    bool Prepago = false;
    int32_t ImportePrepago = 0;
    std::string ObsRecepcion, ObsCocina, ObsGobernanta;
    // The board options of the stay panel.
    bool ServiciosIncluidos = false;
    int16_t Servicios = 0;
    int16_t OpcionComida = 0;
    // The general data and the options read when the header is built.
    uint8_t ExtrasPrincipal = 0;  // GENDAT +228
    bool Intermediarios = false;
    bool HabilitarTarifas = false;
    bool ModificarTarifa = false;
};

// The 366-byte header of a new booking: every byte not named by the dialog's fields is 0, the
// locator included; the card's security code is never stored.
EG_RECORD BuildNewResHeader(const TNewResDatos& d);

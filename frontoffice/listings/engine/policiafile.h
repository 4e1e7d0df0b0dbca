// The police traveller file: the travellers who entered on a day (from the room-day rows and
// their guest links), their checks, the "|"-separated records in code page 850, the choice of
// the file's running number and its writing under a temporary name.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/enlace.h"

// One traveller, built from a guest link and its client. Texts are code-page-850 bytes as the
// client holds them (the file's records leave out "|", CR and LF); the document number holds only
// digits, ASCII letters, "ñ" and "Ñ".
struct PoliceGuestRecord {
    int32_t Localizador = 0;
    int32_t Cliente = 0;
    std::string Apellido1, Apellido2, Nombre;  // at most 30 bytes
    int32_t Nacionalidad = 0;
    std::string Documento;         // at most 15 bytes
    int32_t TipoDocumento = 0;     // 1..6: D P C I N X
    int32_t Sexo = 0;              // 1 M, 2 F
    uint16_t FechaExpedicion = 0;  // the link's date when the client has none
    uint16_t FechaNacimiento = 0;  // birth and issue dates read as signed days ("N" pictures)
    uint16_t FechaEntrada = 0;
    std::string NombreCliente;  // the client's name as the lists show it (UTF-8)
};

// The traveller of a link; cl null (a client no longer on file) leaves the client's fields empty.
PoliceGuestRecord PoliceGuestOf(const EL_RECORD& link, const CL_RECORD* cl);
// Only digits, ASCII letters, "ñ" (A4h) and "Ñ" (A5h) are kept.
std::string CleanPoliceDocument(std::string_view cp850);
// a–z to A–Z, "ñ" (A4h) to a plain "N"; every other byte as held.
std::string PoliceUpper(std::string_view cp850);

// The letters of the document type and the sex; a blank outside their tables.
char PoliceDocumentLetter(int32_t tipo);
char PoliceSexLetter(int32_t sexo);

// One failed check of a traveller: the error list's text ("Falta Nacionalidad", "Sexo no válido")
// and the line its block prints ("Nacionalidad obligatoria", "Sexo no válido"); UTF-8.
struct PoliceFault {
    std::string Error;
    std::string Line;
};
// Every failed check, in check order; empty when the traveller can be sent.
std::vector<PoliceFault> CheckPoliceGuest(const PoliceGuestRecord& g);

// What the general data and the hotel agency give the file's header.
struct PoliceHotel {
    std::string Codigo;         // the police code, code page 850 as stored
    std::string NombreHotel;    // the hotel agency's fiscal name, else its name; code page 850
    std::string Web;            // the police web address
    bool GuardiaCivil = false;  // "Ñ" (A5h) written as D1h
};
// Read through a table copy of GENDAT and a cursor of the caller's own on AGNUMERO.
PoliceHotel ReadPoliceHotel();

// The whole file: record 1 with the date and the time (hundredths of the day), one record 2 per
// traveller; CR LF after each record.
std::string PoliceFileText(const PoliceHotel& hotel, uint16_t fecha, int32_t hora,
                           const std::vector<PoliceGuestRecord>& viajeros);
std::string PoliceGuestLine(const PoliceGuestRecord& g, bool guardiaCivil);

// The number the file of this date takes: of the names prefix + "." + three digits (the prefix
// is the folder setting followed by the police code) the newest decides: 1 when there is none;
// its own number when its header holds the date, else the next, 999 followed by 1.
int32_t ChoosePoliceNumber(const std::string& prefijo, uint16_t fecha);

// Writes the file into the folder (the `policiadirectory` value, used as a prefix) under its
// chosen number, first as name + ".tmp", renamed when complete. Empty on success, else the
// message for the user (the previous file of that number left as it was); path gets the name.
std::string WritePoliceFile(const std::string& carpeta, const PoliceHotel& hotel, uint16_t fecha, int32_t hora,
                            const std::vector<PoliceGuestRecord>& viajeros, std::string* path = nullptr);

// A walked row whose persons outnumber the travellers linked with their data.
struct PoliceMissingGuests {
    int32_t Localizador = 0;
    uint16_t Fecha = 0;
    int32_t Personas = 0;  // of the row
    int32_t ConDatos = 0;  // travellers linked on the row's day
    std::string Nombre;    // the booking's name (UTF-8)
};

// The travellers who entered between two dates, in the order of the room-day rows of EDFETI
// (kind 1, kind 2 with "Ocupación multiple"; rows holding some quantity) and of their links
// dated on the row's day, through cursors of the caller's own. stop is asked between rows;
// missing gets each row with fewer travellers than persons. A failed read throws.
void WalkPoliceGuests(uint16_t desde, uint16_t hasta, const std::function<void(PoliceGuestRecord&)>& each,
                      const std::function<bool()>& stop = {},
                      const std::function<void(const PoliceMissingGuests&)>& missing = {});

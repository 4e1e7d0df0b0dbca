// Telephone-exchange call lines and charge posting: an exchange line becomes an interface event
// (LL_RECORD) by the layout of the model in use (CENTTEL) and the connection settings (DEFCENT);
// a priced event is posted as an extra charge (EXTRAS) on the booking in the extension's room and
// stored in LLAMADAS. Also the extension map (EXTENS) and the extensions lent to bookings without
// a room (SALRACK).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "frontoffice/client/records/centtel.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/llamadas.h"

// Event origins (LL_RECORD::Origen).
inline constexpr uint16_t kOrigenCentralita = 0;
inline constexpr uint16_t kOrigenTpv = 1;
inline constexpr uint16_t kOrigenPayTv = 2;
inline constexpr uint16_t kOrigenEstado = 3;

// Copies DEFCENT and the CENTTEL record of its model into the working copies the parser reads.
void CargarCentralita();

// The working copy of the exchange model in use (all zero before CargarCentralita or without one).
CT_RECORD GetModeloCentralita();

// The raw copy file every line is appended to (empty: no copy).
void SetFicheroCentralita(std::string path);
std::string GetFicheroCentralita();

// The whole handling of one exchange line: raw copy, parse, then the room-state mark or the charge
// and the LLAMADAS record in one write group. 0, or the code of a failed write (reported; nothing
// but the raw copy kept).
[[nodiscard]] int ProcessLlamada(std::string_view line);

// The event of one line; all zero when the line is neither a call line nor a room-state line.
LL_RECORD ParseLlamada(std::string_view line);

// Posts a priced event as an extra charge of the booking in its room; NoCargada tells whether it
// was stored. 0, or the code of the failed read or write.
[[nodiscard]] int CargarLlamada(LL_RECORD& ll);

// CargarLlamada and the event added to LLAMADAS in one write group: both stored or neither.
// 0, or the code of the failed step.
[[nodiscard]] int CargarYGrabarLlamada(LL_RECORD& ll);

// The number formed by the digits of the field at the 1-based Position (0: no field), other
// characters skipped; with stopAtDecimal the first ',' or '.' ends the field.
int64_t LeerNumeroCampo(int position, int length, bool stopAtDecimal, std::string_view line);

// "hhmm", optionally followed by 'A' or 'P' (12-hour clock): hundredths of a second since midnight.
int32_t HoraDeTexto(std::string_view text);

// Seconds from the start to the end time of a call line (over midnight when the end is earlier).
int32_t DuracionInicioFin(std::string_view line);

// Amount of a call by the tariff of the longest prefix of LLAMTAR the number begins with; 0 when none.
int32_t ImporteTarifa(std::string_view numero, int32_t duracion);

// True when the layout in use has no amount field.
bool SinCampoImporte();

// EXTENS rebuilt from the rooms' and halls' extensions.
[[nodiscard]] int RebuildExtens();

// True when EXTENS holds the extension; with showMsg the operator is told to what it belongs.
bool CheckExtensionAsignada(int32_t extension, bool showMsg);

// Lends the booking the first free extension at or after DEFCENT's first one (SALRACK).
[[nodiscard]] int AsignarExtensionRedodid(const EG_RECORD& redodid, int32_t& extension);

// Extension lent to the booking (first SALRACK entry with its locator); 0 when none.
int32_t GetExtensionRedodid(int32_t localizador);

// Removes the first SALRACK entry of the booking, when there is one.
[[nodiscard]] int QuitarExtensionRedodid(int32_t localizador);

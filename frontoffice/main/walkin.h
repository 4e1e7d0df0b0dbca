// The walk-in guest's booking as the date menu's wizard builds it (TFeMenuForm::WizardClick).
#pragma once
#include <cstdint>
#include <string>

#include "frontoffice/client/records/engrupo.h"

class TRedodid;

inline constexpr char kClienteDePaso[] = "Cliente de paso";
// The wizard waits while the previous walk-in's invoice is still being made.
inline constexpr char kFacturaEnCurso[] = "Todavía se está haciendo la factura del cliente anterior";
inline constexpr char kLlegadaAnterior[] = "La fecha de entrada no puede ser anterior a ayer";
inline constexpr char kSinTiposHabitacion[] = "No hay tipos de habitación definidos";

// The room type with the most rooms (HATIPO; the first one on a tie); 0 without room types.
int WalkInTipoHabitacion();
// The walk-in's header: the hotel's own agency, the name (empty: "Cliente de paso", at most 35
// characters), the stay, individual rate 'P', cash 'O', holder 'C', identity document (at most
// 15 characters), the general data's "Extras al principal".
EG_RECORD WalkInHeader(uint16_t llegada, uint16_t salida, const std::string& nombre, const std::string& documento);
// Prices the loaded booking's room lines from its billing records (built in memory, nothing
// stored) and writes the days back; the first non-zero price found, 0 when none.
int32_t WalkInPrecios(TRedodid& redodid);
// The payment form of the wizard's list position: 0 cash ("Efectivo"), position n the card type
// of the n-th TARJETA record in table order (0 when there is none).
int32_t WalkInFormaPago(int position);
// The walk-in's save. One a lost server cut off is looked for by the record it added: stored, the
// booking is loaded and said so; not stored, it is saved again (at most kIntentosWalkIn saves).
// False when it was not stored, said.
constexpr int kIntentosWalkIn = 3;
inline constexpr const char* kWalkInSinGrabar = "No se ha podido grabar la redodid";
bool GuardarWalkIn(TRedodid& r);

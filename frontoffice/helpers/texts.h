// VAT rates and the shared texts of records: invoice numbers with their series, display names,
// state and concept texts, and the Spanish identity number's check letter. Texts are UTF-8.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/extras.h"
#include "frontoffice/client/records/factdef.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/intres.h"
#include "frontoffice/client/records/log.h"
#include "frontoffice/client/records/pagos.h"

// VAT % of class 1..4 on date from TIVA (the first period, in key order, whose last day is on or
// after date); 0 for class 0 or out of range, and 0 with a debug-log line when no period covers
// the date.
double GetIvaPorcentaje(uint16_t date, int16_t clase);

// The invoice number as printed: seven digits, then the series mark: with "Restaurante separado"
// on, "H" for series 'C' and 'T' and "R" for any other; otherwise the series letter itself,
// unless GENDAT's "Numeración única" is 1.
std::string FormatNumeroFactura(int32_t numero, char serie);
std::string GetNumeroFactura(const FA_RECORD& factura);
// Empty when the record names no invoice.
std::string GetFacturaExtra(const FX_RECORD& extra);
std::string GetFacturaLog(const LG_RECORD& log);
std::string GetFacturaSolicitud(const IR_RECORD& solicitud);
// Credit invoices: series 'T' and 'R'.
bool IsFacturaCredito(const FA_RECORD& factura);

// "Apellido1 Apellido2, Nombre", each part and its separator only when there is something.
std::string GetNombreCliente(const CL_RECORD& cliente);
std::string GetNombreSolicitud(const IR_RECORD& solicitud);
// The client found by number (CLNUMERO); empty when there is none.
std::string GetNombreClienteNum(int32_t numero);

std::string GetNombreClienteRec(CL_RECORD cliente);
// Names found by number; empty when there is none: company (EMNUMERO), booking (EGRE), operator
// (OPERADOR), mailing list (MAILING), country (the geography tables).
std::string GetNombreEmpresa(int32_t numero);
std::string GetNombreRedodid(int32_t localizador);
std::string GetNombreOperador(int32_t operador);
std::string GetNombreMailing(int32_t lista);
std::string GetNombrePais(int32_t pais);
// The invoice a collection or payment record names.
std::string GetFacturaPago(const PA_RECORD& pago);
std::string GetFacturaCobro(const PA_RECORD& cobro);
// The agency's price mode: its byte, but 1 when the old price-mode flag is set too.
int GetPrecioModo(const AG_RECORD& agencia);

// Bits 0 and 1 of an invoice layout's option byte (+243).
bool FactDefImprimirPendiente(const FD_RECORD& formato);
bool FactDefAjusteLetra(const FD_RECORD& formato);

// Fixed texts; empty outside their ranges.
std::string GetEstadoHabText(int estado);      // room states 0..6
std::string GetEstadoText(int estado);         // account states 0..4
std::string GetTipoUnidad(int tipo);           // unit kinds 0..2
std::string GetTipoEstablecimiento(int tipo);  // establishment types 1..14
// Room types 1..10: HATIPO's short name or the first three characters of its name; 0 "Libre";
// the board and allotment concepts their short texts; anything else empty.
std::string GetConceptoCorto(int concepto);

// The no-show mark of a booking header (bit 0 of its marks).
bool IsNoShow(const EG_RECORD& cabecera);
void SetNoShow(EG_RECORD& cabecera, bool flag);

// Check letter of a Spanish identity number: the leading digits modulo 23 index
// "TRWAGMYFPDXBNJZSQVHLCKE"; a blank when more than one character follows the digits (or none).
char GetDniLetra(std::string_view text);
// At least two characters and the last, upper-cased, is the check letter of the rest.
bool IsDniLetraValida(std::string_view text);
// A valid number upper-cased ("ñ" as N); otherwise padded with "0" to 8 characters and given its
// check letter.
std::string CompletarDni(std::string_view text);
// A person's document judged as JuzgarIdentidad (identidad.h) judges it: a DNI or NIE whose letter
// does not correspond ("La letra del DNI no corresponde; debería ser Z"), or with characters after
// it; empty for a right one and for any other text (a foreign document).
std::string DniLetraError(std::string_view text);
// A tax id judged as JuzgarIdentidad judges it: a Spanish NIF, NIE or CIF whose check character
// does not correspond or is missing, or with characters after it: the Spanish refusal. Empty for a
// right one and for any other text (a foreign id).
std::string IdFiscalError(std::string_view text);
// The client holds what the traveller register needs.
bool IsClienteCompleto(const CL_RECORD& cliente);

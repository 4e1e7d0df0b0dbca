// The parts of an entry record that its document gives: an issued invoice ('E') and an agency
// collection ('C'). The entry builders add the holder data, the register lines and the accounts.
#pragma once
#include <string_view>

struct ASIENTO_RECORD;
struct FA_RECORD;
struct TA_RECORD;

// Tipo 'E', Fecha, Clave, Letra (letraCredito for series 'T' and 'R', else letraContado),
// NumFactura (prefijo, the general data's text, then the invoice number, cut to 13), Nif (cut to
// 10), Descripcion "Factura " + NumFactura, Base, Porcentaje (rates at the invoice date) and
// Cuota by class. The record is zero-filled first.
void AsientoFactura(ASIENTO_RECORD& asiento, const FA_RECORD& factura, std::string_view prefijo, char letraCredito,
                    char letraContado);

// Tipo 'C', Fecha (the collection's), Clave, Descripcion "COBRO AGENCIA " + agency number,
// CuentaTitular (the agency's account) and payment line 1 (the bank's account and the amount),
// whatever the collection was paid with. The record is zero-filled first.
void AsientoCobro(ASIENTO_RECORD& asiento, const TA_RECORD& cobro, char letraCobros, std::string_view cuentaAgencia,
                  std::string_view cuentaBanco);

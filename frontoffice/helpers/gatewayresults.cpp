/*
 * Holds the fixed table that pairs each numeric result code with the Spanish text shown for it,
 * and looks a text up by its code. GatewayResultText scans the table from the start on each call
 * and hands back a copy of the text, so callers own what they get.
 */
#include "frontoffice/helpers/gatewayresults.h"

#include <algorithm>

// The size 31 stands here and in the header's extern declaration, so both change when an entry is
// added. Raising the size without adding the entry would leave a zeroed element with a null Texto.
const std::array<GatewayResult, 31> GatewayResults{{
    {0, "Solicitud correcta"},
    {100, "Clave errónea encontrada"},
    {101, "Falta el primer apellido"},
    {102, "Falta la fecha de entrada"},
    {103, "Falta la fecha de salida"},
    {104, "Falta el número de personas"},
    {105, "Falta dirección de correo electrónico"},
    {106, "Falta tipo de habitación / cantidad"},
    {107, "Falta número de teléfono"},
    {108, "Falta tarjeta de crédito"},
    {109, "Falta titular de la tarjeta"},
    {110, "Falta fecha de caducidad de la tarjeta"},
    {111, "Falta código de seguridad de la tarjeta"},
    {112, "Falta DNI"},
    {113, "Falta número de fax"},
    {202, "Fecha de entrada errónea"},
    {203, "Fecha de salida errónea"},
    {204, "Número de personas errónea"},
    {205, "Dirección de correo errónea"},
    {206, "Cantidad de habitaciones errónea"},
    {207, "Número de noches erróneo"},
    {300, "Fecha de entrada anterior a la fecha actual"},
    {301, "Fecha de salida anterior a la fecha de entrada"},
    {302, "Estancia superior al máximo permitido"},
    {303, "Número de niños erróneo"},
    {304, "Código de servicios erróneo"},
    {305, "Código de opción de servicios erróneo"},
    {306, "Estancia inferior al mínimo exigido"},
    {400, "No hay disponibilidad"},
    {401, "Transacción rechazada"},
    {402, "Demasiado tiempo sin autorizar"},
}};

std::string GatewayResultText(int32_t codigo)
{
    const auto* found = std::find_if(GatewayResults.begin(), GatewayResults.end(),
                                     [codigo](const GatewayResult& r) { return r.Codigo == codigo; });
    // Code 201, for instance, has no entry and gives an empty string.
    return found == GatewayResults.end() ? std::string() : std::string(found->Texto);
}

/*
 * Holds the fifteen request rows by fixed position: the internet request form picks captions and
 * widths by index, so a moved or inserted entry would shift them onto other fields.
 */
#include "frontoffice/booking/gatewaytables.h"

const std::array<GatewayRequestKey, 15> GatewayRequestKeys{{
    {"apellido1", "Apellido 1", 30},
    {"apellido2", "Apellido 2", 30},
    {"nombre", "Nombre", 30},
    {"dni", "D.N.I.", 15},
    {"entrada", "Fecha entrada", 12},
    {"salida", "Fecha salida", 12},
    {"telefono", "Teléfono", 15},
    {"fax", "Fax", 15},
    {"servicios", "Régimen", 25},
    {"servopt", "", 25},
    {"email", "e-mail", 40},
    {"observaciones", "Observaciones", 35},
    {"personas", "Nº de personas", 5},
    {"ninos", "Nº de niños", 5},
    {"proforma", "Pro Forma", 0},
}};

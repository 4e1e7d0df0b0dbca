// The listing names.
#include "frontoffice/listings/engine/listingnames.h"

#include <array>

#include "frontoffice/listings/engine/columncatalogue.h"

namespace {

constexpr std::array<std::string_view, kListingNumbers> kNames = {
    "Redodids",                                 // 1
    "Gobernanta",                               // 2
    "Cocina",                                   // 3
    "Restaurante",                              // 4
    "Resumen facturación",                      // 5
    "Detalle facturación (desde redodids)",     // 6
    "Producción por habitación",                // 7
    "Agencias por número",                      // 8
    "Agencias por nombre",                      // 9
    "Listado de cargos (redodids)",             // 10
    "Previsión facturación de contado",         // 11
    "Facturas",                                 // 12
    "Total facturado",                          // 13
    "Previsión de ocupación",                   // 14
    "Cobros",                                   // 15
    "Listado de I.V.A.",                        // 16
    "Redodids por agencia",                     // 17
    "Producción",                               // 18
    "Entrada de viajeros",                      // 19
    "Plazas ocupadas",                          // 20
    "Ocupación y servicios",                    // 21
    "Facturación",                              // 22
    "Saldos pendientes",                        // 23
    "Dif. Producción - Facturación",            // 24
    "Listado rack",                             // 25
    "Cartas de reclamación",                    // 26
    "Cartas de pago",                           // 27
    "Listado de comprobación",                  // 28
    "Facturas fuera del periodo",               // 29
    "Estado de créditos",                       // 30
    "Agencias por C.I.F.",                      // 31
    "Extracto de cuenta de agencia",            // 32
    "Llamadas",                                 // 33
    "Estadística por agencia",                  // 34
    "Exportar facturas (exportaciones)",        // 35
    "Planning",                                 // 36
    "Listado de cargos (facturación)",          // 37
    "Planning",                                 // 38
    "Listado de policía - guardia civil",       // 39
    "Estadística de ventas",                    // 40
    "Averías",                                  // 41
    "Redodids por intermediario",               // 42
    "Facturas por interm. / emp. / cliente",    // 43
    "Cuentas de extras",                        // 44
    "Exportar localizadores",                   // 45
    "Clientes",                                 // 46
    "Etiquetas de clientes",                    // 47
    "Definir etiquetas",                        // 48
    "Etiquetas de agencias",                    // 49
    "Empresas",                                 // 50
    "Etiquetas de empresas",                    // 51
    "Detalle de clientes",                      // 52
    "Producción por redodid",                   // 53
    "Mano corriente",                           // 54
    "Listado de release",                       // 55
    "Exportar agencias",                        // 56
    "Definir parte de entrada viajeros",        // 57
    "Estadística cobros por agencia",           // 58
    "Previsión de cobros",                      // 59
    "Redodids por cliente",                     // 60
    "Exportar clientes",                        // 61
    "Importar clientes",                        // 62
    "Cierre de caja",                           // 63
    "Redodids de salones",                      // 64
    "Números de cargo para salones",            // 65
    "Roominglist",                              // 66
    "Listado de cargos de grupo",               // 67
    "Enviar correo",                            // 68
    "Detalle facturación (desde facturación)",  // 69
    "Definir documento de admisión",            // 70
    "Facturas recibidas",                       // 71
    "Llegadas - estancias por agencia",         // 72
    "Cuentas de compras",                       // 73
    "Compras por cuenta",                       // 74
    "Redodids por empresa",                     // 75
    "Apuntes contables",                        // 76
    "Exportar cuentas contables",               // 77
    "Importar agencias",                        // 78
    "Estadística de distribución",              // 79
    "Previsión fact. contado",                  // 80
    "Imprimir precios",                         // 81
    "Redodids por internet",                    // 82
    "Cobros por internet",                      // 83
    "Imprimir extras",                          // 84
    "Exportar facturas (RavadaSoft)",           // 85
    "Propietarios",                             // 86
    "Apartamentos",                             // 87
    "Liquidaciones",                            // 88
    "Proveedores",                              // 89
    "Accesos",                                  // 90
    "Precios por habitación",                   // 91
    "Cobros - pagos",                           // 92
    "Clientes alojados",                        // 93
};

}  // namespace

std::string_view ListingName(int32_t listing)
{
    return listing >= 1 && listing <= kListingNumbers ? kNames[static_cast<size_t>(listing - 1)] : std::string_view{};
}

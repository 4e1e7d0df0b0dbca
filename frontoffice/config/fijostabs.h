// The tabs of the configuration notebook "Datos fijos": the 26 page kinds with their captions and
// page classes, and which of them an operator is offered, decided from the rights mask, the
// option flags and the calendar right. No windows: the notebook builds its tabs from this.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

constexpr int kFijosKinds = 26;

// Page kinds as the notebook numbers them (1..26; kind 10 has no page and is never offered).
enum FijosKind : int {
    fkTipos = 1,
    fkClaves = 2,
    fkIva = 3,
    fkGeneral = 4,
    fkConexiones = 5,
    fkCalendario = 6,
    fkHabitaciones = 7,
    fkPaquetes = 8,
    fkFacturas = 9,
    fkImpresoras = 11,
    fkDescuentos = 12,
    fkOperadores = 13,
    fkAutorizaciones = 14,
    fkExtensiones = 15,
    fkUbicaciones = 16,
    fkTecnicos = 17,
    fkSalones = 18,
    fkColores = 19,
    fkProcedencia = 20,
    fkTiposClientes = 21,
    fkListasCorreo = 22,
    fkCaracteristicas = 23,
    fkAutorizacionesListados = 24,
    fkTemporadas = 25,
    fkAsistente = 26,
};

struct TFijosKindInfo {
    std::string_view Caption;    // "tab|title": the tab shows the text before the bar
    std::string_view PageClass;  // the class the page factory creates; empty: no page
};
// Kind k (1..26) is entry k - 1.
extern const std::array<TFijosKindInfo, kFijosKinds> kFijosKindInfo;
const TFijosKindInfo& FijosKindInfo(int kind);  // std::out_of_range outside 1..26
std::string_view FijosTabText(int kind);        // the caption's text before the bar

// The option flags that decide tabs.
struct TFijosOptions {
    bool Salones = false;           // OptSalones
    bool Procedencia = false;       // OptActProcedencia
    bool TiposCliente = false;      // OptActTipoCliente
    bool ListasCorreo = false;      // OptListasDeCorreo
    bool Caracteristicas = false;   // OptCaracteristicasHabitaciones
    bool ListadosConClave = false;  // OptListadosConClave
    bool Asistente = false;         // OptUsarAsistente
};
TFijosOptions CurrentFijosOptions();  // read from the general data now

// True when every bit other than 16 is set.
bool IsMasterRights(int32_t rights);

// The kinds offered, in tab order. calendarGranted is asked only when the rules reach kind 6
// (it may ask the operator for a password).
std::vector<int> FijosTabKinds(int32_t rights, const TFijosOptions& options, const std::function<bool()>& calendarGranted);

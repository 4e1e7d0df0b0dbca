// The booking detail's optional pages without windows: their table (tab texts, in the order they
// are appended) and the conditions that make each due, from the booking's header, the business
// date and the options.
#pragma once
#include <array>
#include <cstdint>

struct EG_RECORD;

enum class PaginaResDet : int {
    kHabitaciones,
    kInternet,
    kTarjeta,
    kLog,
    kObsContrato,
    kFacturas,
    kExtras,
    kObservaciones,
    kRoominglist,
    kDetalleClientes,
    kPaqDesc,
};
constexpr int kPaginasOpcionales = 11;
constexpr int kPaginasFijas = 5;  // Cliente, General, Base, Detalle, Original

// Tab texts: the caption, a bar and the hint (a text without a bar has no hint).
extern const std::array<const char*, kPaginasFijas> kTextosPaginasFijas;
extern const std::array<const char*, kPaginasOpcionales> kTextosPaginasOpcionales;

// What decides the optional pages.
struct CondicionesPaginas {
    uint16_t llegada = 0, salida = 0, hoy = 0;  // hoy: the business date
    bool internet = false;                      // header mark of an internet request
    int32_t prepago = 0;
    bool agenciaPropia = false;
    bool preAsignacion = false, rackHistorico = false, roominglist = false, ocupacionMultiple = false;
    bool memo = false, facturasPrepagos = false;
    bool log = false;  // "Logging" with one of the first 25 switches of LOGOP group 1 on
};

// From the header, the business date, the options and LOGOP.
CondicionesPaginas CondicionesDe(const EG_RECORD& cabecera);

// The pages due, indexed by PaginaResDet. The Paq / Desc page is added by the window itself
// after the first showing of the day pages; it is always due.
std::array<bool, kPaginasOpcionales> PaginasDebidas(const CondicionesPaginas& c);

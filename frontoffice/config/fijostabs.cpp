// The notebook's page kinds and the rule that offers each.
#include "frontoffice/config/fijostabs.h"

#include <stdexcept>

#include "frontoffice/helpers/options.h"

// Describes the notebook's page kinds and decides which of them an operator is offered. A kind is
// its row's position counted from 1, so rows must keep their places; the empty row holds number
// 10, which is never offered. FijosTabKinds works only from the rights, options and calendar check
// passed in, and its result gives the order of the tabs.
const std::array<TFijosKindInfo, kFijosKinds> kFijosKindInfo{{
    {"Tipos|Tipos de habitaciones", "THtPanel"},
    {"Claves|Claves de acceso", "TEtPanel"},
    {"I.V.A|Porcentajes de I.V.A.", "TTiPanel"},
    {"General|Datos generales del hotel", "TGePanel"},
    {"Conexiones|Conexiones externas", "TXePanel"},
    {"Calendario", "TFiPanel"},
    {"Habitaciones", "THdPanel"},
    {"Paquetes", "TPqPanel"},
    {"Facturas|Definir documento factura", "TFfPanel"},
    {"", ""},
    {"Impresoras|Selección de impresoras", "TImPanel"},
    {"Descuentos|Tipos de descuentos especiales", "TDePanel"},
    {"Operadores|Definir operadores", "TOpPanel"},
    {"Autorizaciones|Funciones autorizadas", "TAutoPanel"},
    {"Extensiones|Extensiones internas", "TEhPanel"},
    {"Ubicaciones|Ubicaciones para mantenimiento", "TUbPanel"},
    {"Técnicos|Técnicos de mantenimiento", "TTnPanel"},
    {"Salones|Salones del hotel", "TSaPanel"},
    {"Colores|Definición de colores", "TColorPanel"},
    {"Procedencia|Procedencia de clientes", "TPoPanel"},
    {"Tipos de clientes", "TTlPanel"},
    {"Listas de correo", "TMlPanel"},
    {"Características|Características de habitaciones", "TChPanel"},
    {"Autorizaciones de listados", "TLaPanel"},
    {"Temporadas|Definición de temporadas", "TNtPanel"},
    {"Asistente|Configuración de asistente", "TWzPanel"},
}};

const TFijosKindInfo& FijosKindInfo(int kind)
{
    // Kind 0, which the form's KindAt returns outside the tabs, is refused here as well and must
    // not be passed on.
    if (kind < 1 || kind > kFijosKinds) throw std::out_of_range("FijosKindInfo: kind " + std::to_string(kind));
    return kFijosKindInfo[static_cast<size_t>(kind - 1)];
}

std::string_view FijosTabText(int kind)
{
    const std::string_view caption = FijosKindInfo(kind).Caption;
    // "Tipos|Tipos de habitaciones" gives "Tipos". Without a bar find returns npos and the whole
    // caption remains, as for "Calendario".
    return caption.substr(0, caption.find('|'));
}

TFijosOptions CurrentFijosOptions()
{
    TFijosOptions o;
    o.Salones = OptSalones();
    o.Procedencia = OptActProcedencia();
    o.TiposCliente = OptActTipoCliente();
    o.ListasCorreo = OptListasDeCorreo();
    o.Caracteristicas = OptCaracteristicasHabitaciones();
    o.ListadosConClave = OptListadosConClave();
    o.Asistente = OptUsarAsistente();
    return o;
}

bool IsMasterRights(int32_t rights)
{
    constexpr int32_t kMaster = -17;  // every bit but the one of value 16
    // The bit of value 16 is masked out first, so both -1 and -17 count as master, while a record
    // lacking any other bit does not.
    return (rights & ~int32_t{16}) == kMaster;
}

// Rights 0 without the calendar leave only kind 11; rights 3 without it give 2, 3, 9, 11 and 12.
// An empty calendar function counts as not granted.
std::vector<int> FijosTabKinds(int32_t rights, const TFijosOptions& options, const std::function<bool()>& calendarGranted)
{
    const bool master = IsMasterRights(rights);
    const auto offered = [&](int kind) {
        switch (kind) {
        case fkClaves: return rights != 0;
        case fkIva: return (rights & 2) != 0;
        case fkCalendario: return calendarGranted && calendarGranted();
        case fkFacturas:
        case fkDescuentos: return (rights & 1) != 0;
        case 10: return false;
        case fkImpresoras: return true;
        // Master is tested besides the bit because rights of -17 are master with the bit of value
        // 16 clear.
        case fkOperadores: return master || (rights & 16) != 0;
        case fkSalones: return master && options.Salones;
        case fkProcedencia: return master && options.Procedencia;
        case fkTiposClientes: return master && options.TiposCliente;
        case fkListasCorreo: return master && options.ListasCorreo;
        case fkCaracteristicas: return master && options.Caracteristicas;
        case fkAutorizacionesListados: return master && options.ListadosConClave;
        case fkAsistente: return master && options.Asistente;
        // A kind added without a case of its own falls here and is offered to masters only.
        default: return master;  // 1, 4, 5, 7, 8, 14, 15, 16, 17, 19, 25
        }
    };
    std::vector<int> kinds;
    for (int kind = 1; kind <= kFijosKinds; ++kind)
        if (offered(kind)) kinds.push_back(kind);
    return kinds;
}

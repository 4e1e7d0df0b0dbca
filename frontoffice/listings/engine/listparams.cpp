// The listing parameters: catalogue, control kinds, slots and rules.
#include "frontoffice/listings/engine/listparams.h"

#include <algorithm>

#include "frontoffice/client/database.h"
#include "frontoffice/client/records/cextra.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/listings/engine/linedef.h"
#include "platform/qx/maskedit.h"

namespace {

constexpr std::array<TListParam, kListParams> kParams = {{
    {"Fecha", 1, 15},                               // 1
    {"Desde fecha", 1, 15},                         // 2
    {"Hasta fecha", 1, 15},                         // 3
    {"Agencia", 8, 50},                             // 4
    {"Desde agencia", 8, 4},                        // 5
    {"Hasta agencia", 8, 4},                        // 6
    {"Orden", 3, 25},                               // 7
    {"Selección", 4, 0},                            // 8
    {"Tipo", 5, 0},                                 // 9
    {"Estado", 6, 0},                               // 10
    {"Orden", 7, 0},                                // 11
    {"Límite", 10, 10},                             // 12
    {"Orden", 9, 0},                                // 13
    {"Orden", 11, 0},                               // 14
    {"Detallado", 12, 0},                           // 15
    {"Tipo", 13, 0},                                // 16
    {"Acumulado", 12, 0},                           // 17
    {"Agrupado por cuenta contable", 12, 0},        // 18
    {"Columnas", 14, 0},                            // 19
    {"Tipo", 15, 0},                                // 20
    {"Tipo de I.V.A.", 16, 0},                      // 21
    {"Descuadrados", 12, 0},                        // 22
    {"Agrupados por C.I.F.", 12, 0},                // 23
    {"Orden", 17, 0},                               // 24
    {"Tipo", 18, 0},                                // 25
    {"Mes", 19, 0},                                 // 26
    {"Cuenta de extra", 20, 0},                     // 27
    {"Sólo entradas", 12, 0},                       // 28
    {"Tipo", 21, 0},                                // 29
    {"Orden", 22, 0},                               // 30
    {"Estado", 23, 0},                              // 31
    {"Agrupado por cuenta contable", 12, 0},        // 32
    {"Definición de etiqueta", 24, 0},              // 33
    {"Sólo anuladas", 12, 0},                       // 34
    {"Situación", 25, 0},                           // 35
    {"Prepagos", 12, 0},                            // 36
    {"Nº de meses", 26, 0},                         // 37
    {"Orden", 27, 0},                               // 38
    {"Banco", 28, 0},                               // 39
    {"Crear archivo", 12, 0},                       // 40
    {"Número de dígitos", 2, 0},                    // 41
    {"C.I.F.", 29, 0},                              // 42
    {"Detallar tarjetas", 12, 0},                   // 43
    {"", 30, 0},                                    // 44
    {"Selección", 31, 0},                           // 45
    {"Desde factura", 2, 8},                        // 46
    {"Hasta factura", 2, 8},                        // 47
    {"Incluir cobros", 12, 0},                      // 48
    {"Fecha cobros", 1, 15},                        // 49
    {"Apaisado", 12, 0},                            // 50
    {"Emisor", 32, 0},                              // 51
    {"Orden", 33, 0},                               // 52
    {"Orden", 34, 0},                               // 53
    {"Datos fiscales", 12, 0},                      // 54
    {"Detalle habitaciones", 12, 0},                // 55
    {"Sólo redodids con desc. en redodid", 12, 0},  // 56
    {"Sólo redodids con descuento paq.", 12, 0},    // 57
    {"Tipo", 35, 0},                                // 58
    {"Orden", 36, 0},                               // 59
    {"Meses historia", 26, 0},                      // 60
    {"Cliente", 37, 0},                             // 61
    {"Habitaciones", 12, 0},                        // 62
    {"Entradas", 12, 0},                            // 63
    {"Salidas", 12, 0},                             // 64
    {"Tipo cliente", 38, 0},                        // 65
    {"Procedencia", 39, 0},                         // 66
    {"Forma de cobro", 40, 0},                      // 67
    {"Intermediario", 41, 0},                       // 68
    {"Técnico", 42, 0},                             // 69
    {"Carta", 43, 0},                               // 70
    {"Lista de correo", 44, 0},                     // 71
    {"Antigüedad", 45, 0},                          // 72
    {"", 46, 0},                                    // 73
    {"Por proveedor", 12, 0},                       // 74
    {"Sólo pendientes", 12, 0},                     // 75
    {"Mensual", 12, 0},                             // 76
    {"Empresa", 47, 0},                             // 77
    {"Sólo no-show", 12, 0},                        // 78
    {"Emisor", 48, 0},                              // 79
    {"Enviar archivo", 12, 0},                      // 80
    {"Fecha actividad", 1, 0},                      // 81
    {"Noches hab.", 12, 0},                         // 82
    {"Tipo", 49, 0},                                // 83
    {"Sólo redodids con serv. incl.", 12, 0},       // 84
    {"Sólo redodids correctas", 12, 0},             // 85
    {"Desde apartamento", 2, 5},                    // 86
    {"Hasta apartamento", 2, 5},                    // 87
    {"Periodo", 2, 5},                              // 88
    {"Propiedades", 12, 0},                         // 89
    {"Ubic / Habit", 50, 0},                        // 90
    {"Orden", 51, 0},                               // 91
    {"Tipo", 52, 0},                                // 92
    {"Origen", 53, 0},                              // 93
    {"Extensión", 54, 0},                           // 94
    {"Excluir uso interno", 12, 0},                 // 95
    {"Facturas de abono", 12, 0},                   // 96
    {"Propietario", 55, 0},                         // 97
    {"Orden", 56, 0},                               // 98
    {"Orden", 57, 0},                               // 99
    {"Proveedor", 58, 0},                           // 100
    {"Tipo de redodids", 59, 0},                    // 101
    {"Hab. sin cargos", 12, 0},                     // 102
    {"Tipo de agencia", 60, 0},                     // 103
}};

using SV = std::string_view;
constexpr SV k3[] = {"Por número de factura", "Por habitación"};
constexpr SV k4[] = {"Todas", "Entradas", "Estancias", "Salidas", "Servicios de pas"};
constexpr SV k6[] = {"Todas", "Pendientes"};
constexpr SV k7[] = {"Por número de agencia", "Por nombre de agencia", "Por fecha"};
constexpr SV k9[] = {"Por número", "Por nombre", "Por N.I.F."};
constexpr SV k11[] = {"Por número de agencia", "Por nombre de agencia", "Por habitación", "Por nombre"};
constexpr SV k13[] = {"Diario", "Mensual", "Acumulado"};
constexpr SV k14[] = {"1", "2", "3"};
constexpr SV k15[] = {"Diario", "Mensual"};
constexpr SV k16[] = {"Repercutido", "Soportado"};
constexpr SV k17[] = {"Por fecha", "Por extensión"};
constexpr SV k18[] = {"Todas", "Extensiones propias", "Extensiones de habitaciones"};
constexpr SV k22[] = {"Por número de interm. / emp. / cliente", "Por nombre de interm. / emp. / cliente"};
constexpr SV k23[] = {"Todos", "Normal", "Prepago", "Moroso", "Inactivo"};
constexpr SV k25[] = {"Entrada", "Salida"};
constexpr SV k26[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"};
constexpr SV k27[] = {"Por número de agencia", "Por nombre de agencia", "Por fecha", "Por banco"};
constexpr SV k31[] = {"Por fecha", "Por factura"};
constexpr SV k32[] = {"Todas", "Hotel", "Restaurante"};
constexpr SV k33[] = {"Por fecha", "Por nombre"};
constexpr SV k34[] = {"Por fecha", "Por hab. / ub."};
constexpr SV k35[] = {"Todos", "Vencidos"};
constexpr SV k36[] = {"Por número de agencia", "Por nombre de agencia"};
constexpr SV k48[] = {"Intermediario", "Empresa", "Cliente"};
constexpr SV k49[] = {"Contado", "Crédito"};
constexpr SV k51[] = {"Por periodo", "Por propietario"};
constexpr SV k52[] = {"Todos", "Cobros", "Pagos"};
constexpr SV k56[] = {"Por fecha", "Por propietario"};
constexpr SV k57[] = {"Por habitación", "Por nombre"};
constexpr SV k59[] = {"Todos", "Redodids de estancia", "Redodids de paso"};
constexpr SV k60[] = {"Todos", "Agencias internas"};

using C = TParamControl;
constexpr TParamKind Lista(std::span<const SV> items, int selected = 0) { return {C::Opciones, items, selected, {}, 0}; }
constexpr TParamKind Caja(SV box) { return {C::TablaCodigos, {}, 0, box, 0}; }
constexpr TParamKind Control(C c) { return {c, {}, 0, {}, 0}; }

constexpr std::array<TParamKind, kParamKinds> kKinds = {{
    Control(C::Fecha),             // 1
    Control(C::Numero),            // 2
    Lista(k3),                     // 3
    Lista(k4),                     // 4
    Control(C::TiposFactura),      // 5
    Lista(k6),                     // 6
    Lista(k7),                     // 7
    Control(C::Agencia),           // 8
    Lista(k9),                     // 9
    Control(C::Importe),           // 10
    Lista(k11),                    // 11
    Control(C::Casilla),           // 12
    Lista(k13),                    // 13
    Lista(k14, 1),                 // 14
    Lista(k15),                    // 15
    Lista(k16),                    // 16
    Lista(k17),                    // 17
    Lista(k18),                    // 18
    Control(C::Meses),             // 19
    Caja("TCuentaExtraBox"),       // 20
    Lista(k6),                     // 21
    Lista(k22),                    // 22
    Lista(k23),                    // 23
    Control(C::Etiquetas),         // 24
    Lista(k25),                    // 25
    Lista(k26),                    // 26
    Lista(k27),                    // 27
    Caja("TBancoBox"),             // 28
    Control(C::Texto),             // 29
    {C::Documento, {}, 0, {}, 3},  // 30
    Lista(k31),                    // 31
    Lista(k32),                    // 32
    Lista(k33),                    // 33
    Lista(k34),                    // 34
    Lista(k35),                    // 35
    Lista(k36),                    // 36
    Control(C::Cliente),           // 37
    Caja("TTipoClienteBox"),       // 38
    Caja("TProcedenciaBox"),       // 39
    Caja("TTarjetaBox"),           // 40
    Caja("TIntermediarioBox"),     // 41
    Caja("TTecnicoBox"),           // 42
    Control(C::Correo),            // 43
    Caja("TListaDeCorreoBox"),     // 44
    Caja("TAntiguedadBox"),        // 45
    {C::Documento, {}, 0, {}, 4},  // 46
    Control(C::Empresa),           // 47
    Lista(k48),                    // 48
    Lista(k49),                    // 49
    Control(C::Ubicacion),         // 50
    Lista(k51),                    // 51
    Lista(k52),                    // 52
    Caja("TOrigenLLamadaBox"),     // 53
    Caja("TExtensionBox"),         // 54
    Control(C::Propietario),       // 55
    Lista(k56),                    // 56
    Lista(k57),                    // 57
    Control(C::Proveedor),         // 58
    Lista(k59),                    // 59
    Lista(k60),                    // 60
}};

struct TLayout {
    int32_t Listing;
    std::array<int32_t, kParamSlots> Params;  // 0 pads
};
// Listings without parameters are absent.
constexpr TLayout kLayouts[] = {
    {1, {1, 8, 14, 15, 34, 78, 62, 50}},
    {2, {1, 50, 63, 64}},
    {3, {1}},
    {4, {19}},
    {5, {1}},
    {6, {51, 45, 1, 7, 46, 47, 43, 48, 49, 50}},
    {8, {5, 6, 31, 54, 71, 103}},
    {9, {23, 31, 71, 103}},
    {10, {1, 27}},
    {11, {1, 50}},
    {12, {51, 9, 10, 11, 1, 2, 3, 17, 5, 6, 23, 96}},
    {13, {13, 10, 12, 1, 2, 3, 23, 17, 15}},
    {14, {2, 3, 55}},
    {15, {2, 3, 4, 39, 38, 15, 22, 67, 50}},
    {16, {51, 2, 3, 9, 21, 50}},
    {17, {2, 3, 4, 13, 52, 34, 36, 101, 57, 84}},
    {18, {51, 16, 1, 2, 3, 17, 15, 18, 50}},
    {19, {2, 3, 20}},
    {20, {2, 3, 20}},
    {21, {2, 3, 20}},
    {22, {51, 45, 16, 1, 2, 3, 17, 46, 47, 18, 50}},
    {23, {1, 17}},
    {24, {2, 3}},
    {25, {1, 35}},
    {26, {1, 3, 4, 23}},
    {27, {51, 1, 2, 3, 4, 23}},
    {28, {2, 3}},
    {29, {2, 3}},
    {30, {13, 15, 23, 58, 72}},
    {31, {31, 54, 71, 103}},
    {32, {13, 2, 3, 5, 6, 23, 42}},
    {33, {2, 3, 15, 24, 93, 25, 94}},
    {34, {2, 3, 4, 76, 95}},
    {35, {2, 3, 9}},
    {36, {20, 26, 2, 3}},
    {37, {2, 3, 27}},
    {38, {20, 26, 1, 28}},
    {39, {17, 1, 2, 3, 40, 80, 50}},
    {40, {2, 3, 95}},
    {41, {29, 2, 3, 53, 69, 90}},
    {42, {2, 3, 30, 68}},
    {43, {79, 2, 3, 30, 68, 77, 61, 82}},
    {44, {32}},
    {45, {2, 3}},
    {46, {13, 31, 65, 66, 71}},
    {47, {13, 31, 65, 66, 71, 81}},
    {48, {33}},
    {49, {13, 31, 71, 81}},
    {50, {13, 71}},
    {51, {13, 31, 71, 81}},
    {53, {2, 3, 56, 4}},
    {54, {1, 17, 102}},
    {55, {3}},
    {57, {44}},
    {58, {2, 3, 59}},
    {59, {83, 2, 3, 60}},
    {60, {2, 3, 61, 13, 52, 34, 36, 101, 57, 84}},
    {64, {1}},
    {68, {71, 70}},
    {69, {51, 2, 3, 43, 48, 50}},
    {70, {73}},
    {71, {2, 3, 100, 74, 75, 50}},
    {72, {2, 3, 13}},
    {74, {2, 3}},
    {75, {2, 3, 77, 13, 52, 34, 36, 101, 57, 84}},
    {77, {81}},
    {79, {2, 3}},
    {82, {2, 3, 85}},
    {83, {2, 3}},
    {85, {2, 3, 9}},
    {86, {13, 31, 71, 89}},
    {87, {86, 87, 88}},
    {88, {91, 2, 3, 75, 92}},
    {89, {13}},
    {90, {2, 3}},
    {91, {1}},
    {92, {2, 3, 98, 97}},
    {93, {99}},
};

constexpr TListParam kNoParam{"", 0, 0};

}  // namespace

const TListParam& ListParam(int32_t param)
{
    return param >= 1 && param <= kListParams ? kParams[static_cast<size_t>(param - 1)] : kNoParam;
}

const TParamKind& ParamKind(int32_t kind) { return kKinds[static_cast<size_t>(std::clamp(kind, 1, kParamKinds) - 1)]; }

std::span<const int32_t> ListingParams(int32_t listing)
{
    for (const TLayout& l : kLayouts) {
        if (l.Listing != listing) continue;
        const auto end = std::find(l.Params.begin(), l.Params.end(), 0);
        return {l.Params.data(), static_cast<size_t>(end - l.Params.begin())};
    }
    return {};
}

int32_t WidestParamCaption()
{
    int32_t widest = 0;
    for (const TListParam& p : kParams) widest = std::max(widest, CharCount(p.Caption));
    return widest;
}

int32_t LargestParamWidth()
{
    int32_t largest = 0;
    for (const TListParam& p : kParams) largest = std::max(largest, p.Width);
    return largest;
}

std::string_view NumberPicture(int32_t param)
{
    switch (param) {
    case 12: return "10";
    case 41: return "Z9";
    case 46:
    case 47: return "ZZZZZZ9";
    case 86:
    case 87: return "ZZZ9";
    case 88: return "Z9";
    default: return "";
    }
}

std::vector<std::pair<std::string, uint16_t>> MonthItems(uint16_t businessDate)
{
    std::vector<std::pair<std::string, uint16_t>> items;
    uint16_t day = FirstDayOfMonth(businessDate);
    for (int i = 0; i < 9; ++i) {
        items.emplace_back(MonthName(day) + " " + MaskEdit(MaskValue(day), "JAAAA"), day);
        day = NextDate(LastDayOfMonth(day));
    }
    return items;
}

std::vector<std::string> InvoiceKindItems(bool facturasDePrepagos)
{
    std::vector<std::string> items = {"Cont. - Cred.", "Contados", "Créditos"};
    if (facturasDePrepagos) items.emplace_back("Prepagos");
    items.emplace_back("Númeración alternativa");
    items.emplace_back("Todos");
    return items;
}

int32_t InvoiceKindOfItem(int32_t item, bool facturasDePrepagos)
{
    if (item < 0) return item;
    return !facturasDePrepagos && item >= 3 ? item + 1 : item;
}

TParamFlags CurrentParamFlags()
{
    TParamFlags f;
    f.RestauranteSeparado = OptRestauranteSeparado();
    f.NoShow = OptNoShow();
    f.ListasDeCorreo = OptListasDeCorreo();
    f.RackHistorico = OptRackHistorico();
    f.UsarAgenciasUsoInterno = OptUsarAgenciasUsoInterno();
    f.ActTipoCliente = OptActTipoCliente();
    f.ActProcedencia = OptActProcedencia();
    TSyncTable gendat;
    SyncCatalog().Table("GENDAT").Clone(gendat);
    f.NumeracionUnica = gendat.Find(1) && gendat.Rec<GD_RECORD>().NumeracionUnica != 0;
    gendat.FreeRecord();
    f.BusinessDate = BusinessDate();
    return f;
}

TParamRows ListingRows(int32_t listing)
{
    TParamRows rows{};
    const auto params = ListingParams(listing);
    for (size_t i = 0; i < params.size() && i < rows.size(); ++i) rows[i].Param = params[i];
    return rows;
}

int FindParamSlot(const TParamRows& rows, int32_t param)
{
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].Param == param && param != 0) return static_cast<int>(i);
    return -1;
}

namespace {

// The rows of one listing as its rules see them.
class TRules {
public:
    explicit TRules(TParamRows& rows) : rows_(rows) {}
    bool Has(int32_t p) const { return FindParamSlot(rows_, p) >= 0; }
    int32_t Value(int32_t p) const { return Has(p) ? rows_[static_cast<size_t>(FindParamSlot(rows_, p))].Value : 0; }
    bool Checked(int32_t p) const { return Value(p) != 0; }
    // An option list with nothing chosen reads -1.
    bool Is(int32_t p, int32_t item) const { return Value(p) == item; }
    void Show(int32_t p, bool when)
    {
        if (Has(p)) rows_[static_cast<size_t>(FindParamSlot(rows_, p))].Shown &= when;
    }
    void Set(int32_t p, int32_t value)
    {
        if (Has(p)) rows_[static_cast<size_t>(FindParamSlot(rows_, p))].Value = value;
    }
    void MinDate(int32_t p, uint16_t day)
    {
        if (Has(p)) rows_[static_cast<size_t>(FindParamSlot(rows_, p))].MinDate = day;
    }

private:
    TParamRows& rows_;
};

// Parameters named by the rules.
enum : int32_t {
    pFecha = 1,
    pDesde = 2,
    pHasta = 3,
    pAgencia = 4,
    pDesdeAgencia = 5,
    pHastaAgencia = 6,
    pOrden7 = 7,
    pTipo9 = 9,
    pEstado10 = 10,
    pOrden11 = 11,
    pOrden13 = 13,
    pDetallado = 15,
    pTipo16 = 16,
    pAcumulado = 17,
    pTipo20 = 20,
    pTipoIva = 21,
    pAgrupCif = 23,
    pMes = 26,
    pSoloEntradas = 28,
    pTipo29 = 29,
    pEstado31 = 31,
    pSoloAnuladas = 34,
    pSituacion = 35,
    pPrepagos = 36,
    pOrden38 = 38,
    pBanco = 39,
    pCrearArchivo = 40,
    pCif = 42,
    pDetallarTarjetas = 43,
    pSeleccion45 = 45,
    pDesdeFactura = 46,
    pHastaFactura = 47,
    pIncluirCobros = 48,
    pFechaCobros = 49,
    pEmisor = 51,
    pOrden52 = 52,
    pDescuentoPaq = 57,
    pMesesHistoria = 60,
    pCliente = 61,
    pHabitaciones = 62,
    pTipoCliente = 65,
    pProcedencia = 66,
    pFormaCobro = 67,
    pIntermediario = 68,
    pListaCorreo = 71,
    pSoloPendientes = 75,
    pEmpresa = 77,
    pSoloNoShow = 78,
    pEmisor79 = 79,
    pEnviarArchivo = 80,
    pTipo83 = 83,
    pServIncl = 84,
    pExcluirInterno = 95,
    pTipoRedodids = 101,
    pTipoAgencia = 103,
};

void ApplyRules(int32_t listing, TRules& r, const TParamFlags& f)
{
    switch (listing) {
    case 1:
        r.Show(pSoloAnuladas, !r.Checked(pSoloNoShow));
        r.Show(pSoloNoShow, f.NoShow && !r.Checked(pSoloAnuladas));
        r.Show(pHabitaciones, r.Checked(pDetallado) && !r.Checked(pSoloNoShow));
        break;
    case 6: {
        const bool porFactura = r.Is(pSeleccion45, 1);
        for (int32_t p : {pFecha, pOrden7, pDetallarTarjetas}) r.Show(p, !porFactura);
        for (int32_t p : {pDesdeFactura, pHastaFactura}) r.Show(p, porFactura);
        r.Show(pFechaCobros, r.Checked(pIncluirCobros) && porFactura);
        break;
    }
    case 8:
    case 9:
    case 31:
        r.Show(pListaCorreo, f.ListasDeCorreo);
        if (r.Is(pTipoAgencia, 1)) r.Set(pEstado31, 0);
        break;
    case 12: {
        const bool pendientes = r.Is(pEstado10, 1);
        for (int32_t p : {pFecha, pAcumulado}) r.Show(p, pendientes);
        for (int32_t p : {pDesde, pHasta}) r.Show(p, !pendientes);
        for (int32_t p : {pDesdeAgencia, pHastaAgencia}) r.Show(p, !r.Is(pOrden11, 2));
        r.Show(pAgrupCif, r.Is(pOrden11, 1));
        if (pendientes) r.Set(pTipo9, 2);
        break;
    }
    case 13: {
        const bool nif = r.Is(pOrden13, 2);
        for (int32_t p : {pEstado10, pAcumulado}) r.Show(p, !nif);
        const bool fecha = r.Is(pEstado10, 1) && !nif;
        r.Show(pFecha, fecha);
        for (int32_t p : {pDesde, pHasta}) r.Show(p, !fecha);
        r.Show(pAgrupCif, r.Is(pOrden13, 1));
        r.Show(pDetallado, nif);
        break;
    }
    case 15:
        r.Show(pAgencia, !r.Is(pOrden38, 3));
        r.Show(pBanco, r.Value(pFormaCobro) == 0);
        r.Show(pFormaCobro, r.Value(pBanco) == 0);
        break;
    case 16: r.Show(pTipo9, !r.Is(pTipoIva, 1)); break;
    case 17:
    case 60:
    case 75: {
        const int32_t quien = listing == 17 ? pAgencia : listing == 60 ? pCliente : pEmpresa;
        r.Show(pOrden13, r.Value(quien) == 0);
        r.Show(pOrden52, r.Value(quien) != 0);
        const bool anuladas = r.Checked(pSoloAnuladas), prepagos = r.Checked(pPrepagos);
        const bool paquete = r.Checked(pDescuentoPaq), paso = r.Is(pTipoRedodids, 2);
        r.Show(pSoloAnuladas, !prepagos && !paquete);
        r.Show(pPrepagos, !anuladas && !paquete);
        r.Show(pDescuentoPaq, !anuladas && !prepagos && !paso);
        r.Show(pServIncl, !paso);
        break;
    }
    case 18: {
        const bool acumulado = r.Is(pTipo16, 2);
        r.Show(pFecha, acumulado);
        for (int32_t p : {pDesde, pHasta}) r.Show(p, !acumulado);
        r.Show(pAcumulado, r.Is(pTipo16, 1));
        r.Show(pDetallado, r.Is(pTipo16, 0) || r.Is(pTipo16, -1));
        break;
    }
    case 22: {
        r.Show(pSeleccion45, f.NumeracionUnica);
        const bool porFactura = r.Is(pSeleccion45, 1);
        const bool acumulado = r.Is(pTipo16, 2);
        r.Show(pTipo16, !porFactura);
        r.Show(pFecha, acumulado && !porFactura);
        for (int32_t p : {pDesde, pHasta}) r.Show(p, !acumulado && !porFactura);
        r.Show(pAcumulado, r.Is(pTipo16, 1) && !porFactura);
        for (int32_t p : {pDesdeFactura, pHastaFactura}) r.Show(p, porFactura);
        break;
    }
    case 25:
        r.Show(pSituacion, f.RackHistorico && r.Value(pFecha) < f.BusinessDate);
        r.MinDate(pFecha, f.RackHistorico ? 0 : f.BusinessDate);
        break;
    case 30: r.Show(pAgrupCif, r.Is(pOrden13, 1)); break;
    case 32: {
        const bool numero = r.Is(pOrden13, 0) || r.Is(pOrden13, -1);
        for (int32_t p : {pDesdeAgencia, pHastaAgencia}) r.Show(p, numero);
        r.Show(pAgrupCif, r.Is(pOrden13, 1));
        r.Show(pCif, r.Is(pOrden13, 2));
        break;
    }
    case 34:
    case 40: r.Show(pExcluirInterno, f.UsarAgenciasUsoInterno); break;
    case 36:
    case 38: {
        const bool mensual = r.Is(pTipo20, 1);
        r.Show(pMes, mensual);
        const auto others =
            listing == 36 ? std::array<int32_t, 2>{pDesde, pHasta} : std::array<int32_t, 2>{pFecha, pSoloEntradas};
        for (int32_t p : others) r.Show(p, !mensual);
        break;
    }
    case 39: {
        const bool acumulado = r.Checked(pAcumulado);
        for (int32_t p : {pFecha, pCrearArchivo}) r.Show(p, !acumulado);
        for (int32_t p : {pDesde, pHasta}) r.Show(p, acumulado);
        r.Show(pEnviarArchivo, !acumulado && r.Checked(pCrearArchivo));
        break;
    }
    case 41:
        for (int32_t p : {pDesde, pHasta}) r.Show(p, !r.Is(pTipo29, 1));
        break;
    case 43:
        r.Show(pIntermediario, r.Is(pEmisor79, 0) || r.Is(pEmisor79, -1));
        r.Show(pEmpresa, r.Is(pEmisor79, 1));
        r.Show(pCliente, r.Is(pEmisor79, 2));
        break;
    case 46:
    case 47:
        r.Show(pTipoCliente, f.ActTipoCliente);
        r.Show(pProcedencia, f.ActProcedencia);
        r.Show(pListaCorreo, f.ListasDeCorreo);
        break;
    case 49:
    case 50:
    case 51: r.Show(pListaCorreo, f.ListasDeCorreo); break;
    case 59: r.Show(pMesesHistoria, r.Is(pTipo83, 1)); break;
    case 88:
        for (int32_t p : {pDesde, pHasta}) r.Show(p, !r.Checked(pSoloPendientes));
        break;
    default: break;
    }
}

}  // namespace

void ApplyParamRules(int32_t listing, TParamRows& rows, const TParamFlags& flags)
{
    for (TParamRow& row : rows) {
        row.Shown = row.Param != 0 && (row.Param != pEmisor || flags.RestauranteSeparado);
        row.MinDate = 0;
    }
    TRules rules(rows);
    ApplyRules(listing, rules, flags);
}

void ApplyParamChange(int32_t listing, int slot, TParamRows& rows)
{
    if (listing != 39 || slot < 0 || slot >= kParamSlots || rows[static_cast<size_t>(slot)].Param != pCrearArchivo) return;
    TRules rules(rows);
    rules.Set(pEnviarArchivo, rows[static_cast<size_t>(slot)].Value);
}

int EmptyDateSlot(int32_t listing, const TParamRows& rows)
{
    const bool desdeAbierto = listing == 12 || listing == 13 || listing == 18 || listing == 22;
    const bool fechaDeNegocio = listing == 5 || listing == 11;
    for (size_t i = 0; i < rows.size(); ++i) {
        const TParamRow& row = rows[i];
        if (!row.Shown || row.Value != 0) continue;
        const bool needed = (row.Param == pFecha && !fechaDeNegocio) || row.Param == pHasta || row.Param == pFechaCobros ||
                            (row.Param == pDesde && !desdeAbierto);
        if (needed) return static_cast<int>(i);
    }
    return -1;
}

std::pair<uint16_t, uint16_t> AdjustPeriodo(uint16_t desde, uint16_t hasta, bool fromChanged)
{
    if (fromChanged && hasta == 0) hasta = LastDayOfMonth(desde);
    if (desde == 0 || hasta == 0) return {desde, hasta};
    if (desde > hasta) {
        if (fromChanged) hasta = LastDayOfMonth(desde);
        else desde = FirstDayOfMonth(hasta);
        return {desde, hasta};
    }
    uint16_t d = desde;
    int advances = 0;
    while (advances < 12) {
        const uint16_t next = NextDate(LastDayOfMonth(d));
        if (next > hasta) break;
        d = next;
        ++advances;
    }
    if (advances == 12) {
        if (fromChanged) hasta = PrevDate(d);
        else desde = FirstDayOfMonth(DateSum(LastDayOfMonth(hasta), -360));
    }
    return {desde, hasta};
}

std::vector<std::string> CuentasExtraSinContable()
{
    std::vector<std::string> texts;
    TSyncTable cextra;
    SyncCatalog().Table("CEXTRA").Clone(cextra);
    for (bool found = cextra.First(); found; found = cextra.Next()) {
        const CE_RECORD& ce = cextra.Rec<CE_RECORD>();
        if (ce.Cuenta >= 1 && ce.Cuenta <= 20) continue;
        texts.push_back("Cuenta de extra " + std::to_string(ce.Numero) + " " + ce.Descripcion.Text() + "\r\n" +
                        "no tiene cuenta contable asociada");
    }
    cextra.FreeRecord();
    return texts;
}

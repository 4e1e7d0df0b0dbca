// The listing menu's fixed tables.
#include "frontoffice/listings/engine/listmenutables.h"

#include <algorithm>
#include <array>

#include "frontoffice/listings/engine/columncatalogue.h"

namespace {

using TGroupRow = std::array<int32_t, kListGroupSlots>;

constexpr std::array<TGroupRow, kListGroups> kGroups = {{
    {1, 64, 2, 3, 4, 5, 6, 10, 11, 14, 23, 25, 38, 39, 41, 54, 55, 65, 93},        // 1 date menu
    {8, 9, 31, 17, 60, 75, 46, 50, 36, 27, 42, 48, 47, 49, 51, 57, 70, 33, 68},    // 2 main window
    {12, 13, 30, 15, 18, 22, 24, 26, 27, 29, 28, 32, 33, 37, 43, 53, 58, 59, 69},  // 3 invoicing
    {16, 32, 33, 44, 71, 73, 74},                                                  // 4 accounting
    {19, 20, 21, 34, 40, 72, 79, 91},                                              // 5 statistics
    {35, 45, 56, 61, 62, 78},                                                      // 6 invoicing
    {73, 71, 74, 89},                                                              // 7 cash desk
    {77, 85},                                                                      // 8 accounting
    {82, 83},                                                                      // 9 internet requests
    {86, 87, 88, 92},                                                              // 10 apartments
    {41},                                                                          // 11 breakdowns
    {90},                                                                          // 12 log
    {73, 71, 74, 89},                                                              // 13 received invoices
}};

struct TOutput {
    int32_t Mask;
    std::array<int32_t, 6> Listings;  // 0 pads
};
constexpr std::array<TOutput, 5> kOutputs = {{
    {4, {35, 45, 56, 61, 62, 78}},
    {3, {39}},
    {8, {68}},
    {16, {77, 85}},
    {0, {48, 57, 70, 80, 81}},
}};

struct TClase {
    std::string_view Clase;
    std::string_view Otra = {};
};
constexpr std::array<TClase, kListingNumbers> kClases = {{
    {"TFeList"},                                   // 1
    {"TGoList"},                                   // 2
    {"TCoList"},                                   // 3
    {"TComedorList"},                              // 4
    {"TCajaList"},                                 // 5
    {"TListFactDia"},                              // 6
    {"TProdHab"},                                  // 7
    {"TAgList"},                                   // 8
    {"TAgList"},                                   // 9
    {"TCargoList"},                                // 10
    {"TPreFactList"},                              // 11
    {"TFactList"},                                 // 12
    {"TAgFactList", "TFactCIFList"},               // 13
    {"TPrevisionList"},                            // 14
    {"TCobrosList"},                               // 15
    {"TIvaList"},                                  // 16
    {"TAgRedodidList"},                            // 17
    {"TProduccionList"},                           // 18
    {"TStatEntradaList"},                          // 19
    {"TStatEntradaList"},                          // 20
    {"TStatOccList"},                              // 21
    {"TFacturacionList"},                          // 22
    {"TSaldoList"},                                // 23
    {"TSaldoList"},                                // 24
    {"TRackList"},                                 // 25
    {"TFactCartaList"},                            // 26
    {"TFactCartaList"},                            // 27
    {"TCierreList"},                               // 28
    {"TCheckFactList"},                            // 29
    {"TEstadoCreditosList"},                       // 30
    {"TAgList"},                                   // 31
    {"TAgCuentaList"},                             // 32
    {"TLLamadaList"},                              // 33
    {"TStatAgList"},                               // 34
    {"TFactExtractList"},                          // 35
    {"TPlanningList"},                             // 36
    {"TCargoList"},                                // 37
    {"TPlanningList"},                             // 38
    {"TPoliciaList"},                              // 39
    {"TStatVentaList"},                            // 40
    {"TAveriaList"},                               // 41
    {"TCsRedodidList"},                            // 42
    {"TCsFactList"},                               // 43
    {"TCuentaExtraList"},                          // 44
    {"TLocExtractList"},                           // 45
    {"TClList"},                                   // 46
    {"TEtiquetasClientes"},                        // 47
    {},                                            // 48 label-sheet layout
    {"TEtiquetasAgencias"},                        // 49
    {"TEmList"},                                   // 50
    {"TEtiquetasEmpresas"},                        // 51
    {},                                            // 52
    {"TSaldoList"},                                // 53
    {"TManoCorriente"},                            // 54
    {"TReleaseList"},                              // 55
    {"TExportAg"},                                 // 56
    {},                                            // 57 traveller entry form layout
    {"TStatCobrosList"},                           // 58
    {"TStatCobrosList", "TPrevisionContadoList"},  // 59
    {"TClRedodidList"},                            // 60
    {"TExportClientes"},                           // 61
    {"TImportClientes"},                           // 62
    {},                                            // 63
    {"TSalonRedodidList"},                         // 64
    {"TExtSalonList"},                             // 65
    {},                                            // 66
    {},                                            // 67
    {"TEmailClientes"},                            // 68
    {"TListFactDia"},                              // 69
    {},                                            // 70 admission document layout
    {"TListFactRecibidas"},                        // 71
    {"TStatAgLlegadas"},                           // 72
    {"TCuentaCompraList"},                         // 73
    {"TCompraFechaList"},                          // 74
    {"TEmRedodidList"},                            // 75
    {},                                            // 76
    {"TExportCuentas"},                            // 77
    {"TImportAg"},                                 // 78
    {"TProdPrevisionList"},                        // 79
    {},                                            // 80
    {},                                            // 81
    {"TInetRedodidsList"},                         // 82
    {"TInetCobrosList"},                           // 83
    {},                                            // 84
    {"TFactExtractList"},                          // 85
    {"TClList"},                                   // 86
    {"TApartamentosList"},                         // 87
    {"TLiquidacionList"},                          // 88
    {"TPvList"},                                   // 89
    {"TLogList"},                                  // 90
    {"THabPreciosList"},                           // 91
    {"TLiqCobroList"},                             // 92
    {"TClientesAlojadosList"},                     // 93
}};

bool IsListing(int32_t listing) { return listing >= 1 && listing <= kListingNumbers; }

}  // namespace

std::span<const int32_t> ListGroupRow(int32_t group)
{
    if (group < 1 || group > kListGroups) return {};
    return kGroups[static_cast<size_t>(group - 1)];
}

std::vector<int32_t> ListingGroups(int32_t listing)
{
    std::vector<int32_t> groups;
    if (!IsListing(listing)) return groups;
    for (int32_t g = 1; g <= kListGroups; ++g) {
        const auto row = ListGroupRow(g);
        if (std::find(row.begin(), row.end(), listing) != row.end()) groups.push_back(g);
    }
    return groups;
}

int32_t ListingOutputMask(int32_t listing)
{
    if (!IsListing(listing)) return 0;
    for (const TOutput& o : kOutputs)
        if (std::find(o.Listings.begin(), o.Listings.end(), listing) != o.Listings.end()) return o.Mask;
    return kSalidaTodas;
}

std::string_view ListingThreadClass(int32_t listing)
{
    return IsListing(listing) ? kClases[static_cast<size_t>(listing - 1)].Clase : std::string_view{};
}

std::string_view ListingAltThreadClass(int32_t listing)
{
    return IsListing(listing) ? kClases[static_cast<size_t>(listing - 1)].Otra : std::string_view{};
}

// The groups of CONTA: lists, names and the merge AjustarGrupoConta.
#include "frontoffice/accounting/gruposconta.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "frontoffice/helpers/conceptos.h"

namespace {

// Keeps the fixed code lists of the account groups and uses them to build new group records and
// repair stored ones, and names groups and codes. CodigosGrupo picks the list, and both
// NuevoGrupoConta and AjustarGrupoConta fill the places from it in list order. The lists must stay
// ascending and free of 0: the merge compares codes by size, and 0 marks an empty place.
constexpr uint8_t kPorPersona[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 51, 52, 53, 54, 55, 91, 92, 93, 94, 95};
constexpr uint8_t kPorHabitacion[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 51, 52, 53, 54, 55, 56, 95};
constexpr uint8_t kDePaso[] = {56, 61, 62, 63, 64, 65};
constexpr uint8_t kOtras[] = {201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212, 213, 214, 215, 216};
constexpr uint8_t kSalones[] = {221};

// Role names by code - 200; 217..220 have none.
constexpr std::array<const char*, 22> kRoles = {
    "",
    "I.V.A. reducida",
    "I.V.A. baja",
    "I.V.A. normal",
    "I.V.A. alta",
    "Comisión",
    "I.V.A. comisión",
    "Crédito",
    "Contado",
    "Cobros",
    "Descuentos",
    "Prepagos",
    "I.V.A. sop. reducida",
    "I.V.A. sop. baja",
    "I.V.A. sop. normal",
    "I.V.A. sop. alta",
    "Ventas genérica",
    "",
    "",
    "",
    "",
    "Salones",
};

constexpr int kPlazas = static_cast<int>(std::size(CO_RECORD{}.Plazas));

void PonerCodigo(CoPlaza& plaza, uint8_t code)
{
    plaza = CoPlaza{};
    plaza.Codigo = code;
}

}  // namespace

std::span<const uint8_t> CodigosGrupo(int32_t grupo)
{
    switch (grupo) {
    case 1: return kPorPersona;
    case 2: return kPorHabitacion;
    case 3: return kDePaso;
    case 4: return kOtras;
    case 5: return kSalones;
    default: return {};
    }
}

std::string NombreGrupoConta(int32_t grupo)
{
    static const char* const kNombres[] = {"Tarifas por persona", "Tarifas por habitación", "Serv. de paso", "Otras cuentas",
                                           "Salones"};
    return grupo >= 1 && grupo <= kGruposConta ? kNombres[grupo - 1] : "";
}

std::string NombreCodigoConta(int32_t code)
{
    if (code > 0 && code < 200) return GetNombreConcepto(code);
    // The table starts at code 200, so 205 reads entry 5, "Comisión"; 200 itself and codes past
    // 221 give an empty name.
    if (code >= 200 && code - 200 < static_cast<int32_t>(kRoles.size())) return kRoles[static_cast<size_t>(code - 200)];
    return "";
}

bool UsaCuentaCcont(int32_t code) { return code < 200 || code == kCodigoDescuentos || code == kCodigoSalones; }

CO_RECORD NuevoGrupoConta(int32_t grupo)
{
    CO_RECORD r{};
    r.Estado = ' ';
    r.Numero = grupo;
    const auto codes = CodigosGrupo(grupo);
    for (size_t i = 0; i < codes.size() && i < static_cast<size_t>(kPlazas); ++i) r.Plazas[i].Codigo = codes[i];
    return r;
}

// Example with group 3: stored 56, 62 against the list 56, 61, 62... keeps 56, moves 62 down to
// insert an empty 61, then finds 62 in the next place with its account intact. The stored codes
// must ascend too: with 62 before 61, the 61 met later counts as outdated and is removed with its
// account.
bool AjustarGrupoConta(CO_RECORD& record, int32_t grupo)
{
    const CO_RECORD before = record;
    const auto codes = CodigosGrupo(grupo);
    CoPlaza* p = record.Plazas;
    const auto wanted = static_cast<int>(std::min<size_t>(codes.size(), kPlazas));
    for (int i = 0; i < wanted; ++i) {
        const uint8_t w = codes[static_cast<size_t>(i)];
        // A code below the wanted one is no longer in the list: it goes, the places after it move up.
        while (p[i].Codigo != 0 && p[i].Codigo < w) {
            // Empty places enter from the end, so the loop stops at the latest when this place
            // holds code 0.
            std::memmove(&p[i], &p[i + 1], sizeof(CoPlaza) * static_cast<size_t>(kPlazas - 1 - i));
            p[kPlazas - 1] = CoPlaza{};
        }
        if (p[i].Codigo == w) continue;
        // A code above the wanted one stays, one place further down, with its account.
        if (p[i].Codigo != 0) std::memmove(&p[i + 1], &p[i], sizeof(CoPlaza) * static_cast<size_t>(kPlazas - 1 - i));
        PonerCodigo(p[i], w);
    }
    // An unknown group has an empty list, so this clears every place.
    for (int i = wanted; i < kPlazas; ++i) p[i] = CoPlaza{};
    return std::memcmp(&before, &record, sizeof record) != 0;
}

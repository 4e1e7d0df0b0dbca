// The concept accounts of CONTA: the fixed concept lists of its five groups, the names of the
// accounting roles (codes 201..221) and the merge that brings a stored group record into line
// with its group's list, keeping the accounts of the codes it keeps.
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "frontoffice/client/records/conta.h"

constexpr int32_t kGruposConta = 5;
constexpr int32_t kGrupoOtrasCuentas = 4;
constexpr int32_t kGrupoSalones = 5;  // offered only with the option "Salones"
constexpr int kCodigoDescuentos = 210;
constexpr int kCodigoSalones = 221;

// The group's concept codes in ascending order; empty outside 1..5.
std::span<const uint8_t> CodigosGrupo(int32_t grupo);
// "Tarifas por persona" … "Salones"; empty outside 1..5.
std::string NombreGrupoConta(int32_t grupo);
// The name of a place's code: a price concept below 200 (GetNombreConcepto), a role's name from
// 200 on ("I.V.A. reducida" … "Salones"; empty for 217..220 and unknown codes).
std::string NombreCodigoConta(int32_t code);
// True when a place of this code takes its account from CCONT (below 200, 210, 221); the other
// codes use the place's own text.
bool UsaCuentaCcont(int32_t code);

// A new record of the group: its number and its codes, no accounts.
CO_RECORD NuevoGrupoConta(int32_t grupo);
// Brings the places into line with the group's list: a code the list no longer holds goes with
// its account and the places after it move up; a code missing from the list is inserted at its
// place with no account and no own text (the places after it move down); places after the
// list's end are emptied. Codes kept keep their accounts. True when any place changed.
bool AjustarGrupoConta(CO_RECORD& record, int32_t grupo);

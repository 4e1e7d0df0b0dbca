// The ledger-account tasks: every stored account brought to the configured number of digits, and
// the accounts of agencies and companies made of the configured prefix and their number. Each runs
// on the calling thread's connection; 0 or the first failure (reported by the cursor layer), which
// stops the walk.
#pragma once
#include <cstdint>
#include <string>

class TRecoverProgress;

// The account with zeros inserted at, or characters removed from, its fifth position until it has
// `digits` characters; one of four characters or fewer, or already that long, as it is.
std::string AjustarDigitos(std::string cuenta, int digits);

// The account of a prefix and a number: the number's first five characters, zeros inserted after
// the prefix until the text has `digits` characters.
std::string CuentaConPrefijo(const std::string& prefijo, int32_t numero, int digits);

// Agencies (three accounts), companies and suppliers one record per group; then CONTA, AGTABLA
// (entries with an account), CCONT, TARJETA, BANCOS and GCUENTAS each in one group between the
// mass-change announcements. Nothing when CONTAUX's digits are outside 5..10.
[[nodiscard]] int AjustarDigitosCuentas(TRecoverProgress& progress);

// Agencies (but the house's) and companies whose account differs from the prefix's, each in its own
// group, an agency together with its AGTABLA copy. Nothing when CONTAUX's digits are below 6; an
// empty prefix leaves its file alone.
[[nodiscard]] int AdjudicarCuentas(TRecoverProgress& progress);

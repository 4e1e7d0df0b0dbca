// Passwords of operators, technicians and groups, kept only as salted libsodium hashes
// (crypto_pwhash_str) in the data file CLAVES, one record per owner kind and number. The clear
// text is never stored, logged or reported; the hash never leaves this module.
#pragma once
#include <cstdint>
#include <string_view>

enum class CredentialOwner : int32_t {
    Operator = 1,    // OPERADOR
    Technician = 2,  // TECNICO
    Group = 3,       // ENTRA's group passwords
};

// The hash could not be computed (libsodium unusable or out of memory).
constexpr int kCredentialHashFailed = 9041;

// Stores the hash of `password` for the owner, replacing any stored one; 0 or the failure,
// reported (dbreport.h). Joins the caller's open write group.
int SetCredential(CredentialOwner owner, int32_t number, std::string_view password);
// True only when a credential is stored for the owner and `password` matches it. A wrong
// password, no credential or a database failure are all just false.
bool CheckCredential(CredentialOwner owner, int32_t number, std::string_view password);
// True when a credential is stored for the owner.
bool HasCredential(CredentialOwner owner, int32_t number);
// Removes the owner's credential; 0 also when none was stored, else the failure, reported.
int ClearCredential(CredentialOwner owner, int32_t number);

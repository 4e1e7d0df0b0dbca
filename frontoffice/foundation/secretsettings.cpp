// Secret settings as libsodium password hashes (crypto_pwhash_str).
#include "frontoffice/foundation/secretsettings.h"

#include <sodium.h>
#include <string>

#include "frontoffice/foundation/program.h"
#include "libraries/settings/qxini.h"

namespace {

// Stores secrets as libsodium password hashes in the program's settings section and checks entered
// secrets against them. Both public functions go through this one-time initialisation before they
// hash or verify.
bool SodiumReady()
{
    // sodium_init gives 1 when the library was already initialised, so only a negative result is a
    // failure.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

}  // namespace

int SetSecretSetting(std::string_view name, std::string_view secret)
{
    char hash[crypto_pwhash_STRBYTES];
    if (!SodiumReady() || crypto_pwhash_str(hash, secret.data(), secret.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                            crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return 1;
    return QxIniSetNameEntry(ProgramName(), name, hash);
}

bool CheckSecretSetting(std::string_view name, std::string_view secret, std::string_view defaultSecret)
{
    std::string stored;
    if (QxIniGetNameEntry(ProgramName(), name, stored) != 0) return secret == defaultSecret;
    // crypto_pwhash_STRBYTES counts the closing zero, so a real hash string is always shorter than
    // that.
    if (!SodiumReady() || stored.size() >= crypto_pwhash_STRBYTES) return false;
    return crypto_pwhash_str_verify(stored.c_str(), secret.data(), secret.size()) == 0;
}

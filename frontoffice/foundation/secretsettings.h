// Secrets of the settings file (master codes and the like), kept there only as salted hashes.
#pragma once
#include <string_view>

// Stores the hash of `secret` under `name` in the ProgramName section, in memory until
// WriteSettingsFile. Non-zero when it cannot be stored.
int SetSecretSetting(std::string_view name, std::string_view secret);

// True when `secret` matches the stored hash or, with nothing stored under `name`, equals
// `defaultSecret`. A stored value that is no hash (typed in by hand) matches nothing.
bool CheckSecretSetting(std::string_view name, std::string_view secret, std::string_view defaultSecret);

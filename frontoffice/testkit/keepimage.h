// Keeping the images window tests draw: set PRAVELDOMO_KEEP_IMAGES to a folder and every
// KeepImage call writes its PNG there; unset, KeepImage does nothing.
#pragma once
#include <filesystem>
#include <optional>
#include <string>

class TControl;

constexpr const char* kKeepImagesVariable = "PRAVELDOMO_KEEP_IMAGES";

// The folder PRAVELDOMO_KEEP_IMAGES names (created when missing); none when it is unset or empty.
std::optional<std::filesystem::path> KeptImagesFolder();
// Saves the control as it shows now to <folder>/<name>.png; true when saved, false when the
// variable is unset. A control that cannot be saved is a test failure.
bool KeepImage(TControl& control, const std::string& name);

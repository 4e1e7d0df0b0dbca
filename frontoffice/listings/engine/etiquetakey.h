// The label-sheet layout of the workstation (settings key `etiquetadef`): six numbers written as
// "9,35,2,8,1,2": lines and columns of one label, labels across and down the sheet, lines and
// columns of margin. The editor and the label listings read the key with the same rules.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int kEtiquetaValores = 6;
using TEtiquetaValores = std::array<int32_t, kEtiquetaValores>;

// Items separated by ","; spaces around an item are ignored and an empty item reads 0; an item
// that is not a number is skipped (the next good one takes its place); past the sixth good item
// the rest is ignored; a number not supplied is 0.
TEtiquetaValores ParseEtiquetaDef(std::string_view text);
// The six values as decimal numbers joined by ",".
std::string FormatEtiquetaDef(const TEtiquetaValores& values);

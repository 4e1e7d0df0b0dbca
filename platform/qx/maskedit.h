// The program's picture routines over the mask formatter, and the money display mode.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/qx/qxedit.h"

// 'I' "ZZZZ9", 'J' "DD-MM-AAAA", 'X' "25", empty for other letters.
std::string DefaultPicture(char letter);

// The value through the picture: a one-letter picture I, J, A or X is first completed with its
// default; trailing blanks and NUL characters are cut, and so are the leading blanks of an "L" picture.
std::string MaskEdit(const MaskValue& value, std::string_view picture);
// The same into `out`, whose storage is used again.
void MaskEdit(const MaskValue& value, std::string_view picture, std::string& out);

// MaskEdit padded on the left with blanks to the picture's width (for A, E, M, P, S and X the
// width written in the picture).
std::string MaskEditRight(const MaskValue& value, std::string_view picture);

// Reads a typed text through the picture into the value; false (value unchanged) when the text
// does not fit the picture or the value's type.
bool MaskUnEdit(std::string_view text, int32_t& value, std::string_view picture);
bool MaskUnEdit(std::string_view text, int16_t& value, std::string_view picture);
bool MaskUnEdit(std::string_view text, uint16_t& value, std::string_view picture);
bool MaskUnEdit(std::string_view text, double& value, std::string_view picture);
bool MaskUnEdit(std::string_view text, std::string& value, std::string_view picture);

// Money display mode: 0 until set, 1 pesetas, 2 euro; the same mode the mask formatter uses.
int CurrencyMode();
void SetCurrencyMode(int mode);

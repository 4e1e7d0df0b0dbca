// MaskEdit's two roads, shared with its tests: the general one through the mask formatter, and the
// direct one for money pictures, plain digit masks and texts, which must give the same bytes.
#pragma once
#include <string>
#include <string_view>

#include "platform/qx/qxedit.h"

// MaskEdit through QxMaskEdit, for every picture.
std::string MaskEditGeneral(const MaskValue& value, std::string_view picture);

// MaskEdit written straight into `out` for a number through a money picture (E, M or P with a
// width and an optional trailing '-') or an integer digit mask (I, L, W, Y: 'Z' and '9' only, an
// optional trailing '%'), and for a text through an X or S picture; false, `out` untouched, for
// any other picture or value.
bool MaskEditFast(const MaskValue& value, std::string_view picture, std::string& out);

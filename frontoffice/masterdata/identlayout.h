// The layout of the one-control identification boxes: the label one gap from the left and bottom
// edges, the control one gap right of it at the same height, the height fitted, and the box
// widened when the control does not fit.
#pragma once

class TControl;
class TQGroupBox;

void PlaceLabelAndControl(TQGroupBox& box, TControl& label, TControl& control);

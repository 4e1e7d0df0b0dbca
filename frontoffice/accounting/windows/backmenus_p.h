// What the four back-office menus (invoicing, accounting, statistics, logging) share: their page
// frames, the listing and graph menus made by class name, and one layout: the option box at the
// left above the exit control, the page frames right of it, all of one size.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TButtonBox;
class TControl;
class TExitBar;
class TObject;
class TQForm;
class TQGroupBox;

namespace backmenus {

// The form's exit bar, its accept and cancel going to the handlers.
TExitBar* MakeExitBar(TQForm& form, std::function<void(TObject*)> accept, std::function<void(TObject*)> cancel);
// The form's option box, its click going to the handler.
TButtonBox* MakeOptions(TQForm& form, std::function<void(TObject*)> click);

// A hidden page frame of the form with that caption.
TQGroupBox* MakeFrame(TQForm& form, const std::string& caption);

// "TListMenu" or "TGraphMenu" made by class name into the frame and given its group, read-only
// when asked. Null, with one debug-log line, while the class is not registered: the frame then
// stays empty.
std::unique_ptr<TControl> MakeMenuPage(const char* clase, int grupo, TQGroupBox& frame, bool soloLectura);

// The content area every page frame offers at least.
int MinAreaWidth();
int MinAreaHeight();

// The content area at least as large as the control.
void Grow(int& width, int& height, const TControl* content);
// The content area large enough for the control's children, a gap right of and above them (a
// page whose rows keep their own height, such as the accounting settings, is then not cut).
void GrowToChildren(int& width, int& height, const TControl* content);

// The option box one gap above `bottom`'s line at the left, as tall as the frames (or as its
// buttons need); every frame one gap right of it with the content area, a gap round it and the
// caption row; the form fitted round them and centred. `bottom` is the coordinate one gap above
// the form's exit control.
void ArrangeMenu(TQForm& form, TButtonBox& opciones, const std::vector<TQGroupBox*>& frames, int bottom, int areaWidth,
                 int areaHeight);

// A page one gap from its frame's left and bottom edges; `fill`: stretched over the content area,
// otherwise at its own size.
void PlaceInFrame(TControl& content, const TQGroupBox& frame, bool fill);

}  // namespace backmenus

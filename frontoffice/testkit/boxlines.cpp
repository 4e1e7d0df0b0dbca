// Lines of list and combo boxes.
#include "frontoffice/testkit/boxlines.h"

#include "platform/classlib/tlistbox.h"
#include "platform/classlib/tstringlist.h"

std::vector<std::string> Lines(const TStringList& items)
{
    std::vector<std::string> lines;
    // Count() is a signed int, hence the cast; an empty list gives an empty vector.
    lines.reserve(static_cast<size_t>(items.Count()));
    for (int i = 0; i < items.Count(); ++i) lines.push_back(items[i]);
    return lines;
}

// Both overloads go through Items(), so the two kinds of box compare alike.
std::vector<std::string> Lines(TComboBox& box) { return Lines(box.Items()); }
std::vector<std::string> Lines(TListBox& box) { return Lines(box.Items()); }

// TScrollPanel and TScrollForm: the two bases of the front office's scrolling lists (see
// scrollbase.h), a panel placed inside another screen and a whole window with its own exit bar.
// They differ in two points: the panel's next-page button does nothing while the selected row is
// empty (the page is taken for the last one), the form always asks for the next page.
#pragma once
#include "frontoffice/controls/scrollbase.h"
#include "frontoffice/foundation/windows/qform.h"
#include "frontoffice/foundation/windows/qpanel.h"

class TScrollPanel : public TScrollBase<TQPanel> {
public:
    using TScrollBase<TQPanel>::TScrollBase;
};

class TScrollForm : public TScrollBase<TQForm> {
public:
    using TScrollBase<TQForm>::TScrollBase;
};

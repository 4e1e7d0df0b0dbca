// TUpDownDate: a date shown through its picture ("DD-MM-AAAA") with up and down arrows beside
// it. The up arrow (or the Up key) moves the date one day forward, the down arrow (Down key) one
// day back, within its lowest and highest dates. The arrows ignore clicks while the control is
// read-only or its arrow lock is set. Unless read-only, a date may also be typed: it is taken on
// Enter or when the field is left if it makes a date within the bounds, else refused with a
// message. OnChange follows every change of the date, by the arrows, the keyboard or the program.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "frontoffice/foundation/windows/editrules.h"
#include "platform/classlib/stdctrls.h"

class TQEdit;
class TUpDown;

class TUpDownDate : public TPanel {
public:
    explicit TUpDownDate(TComponent* owner);
    void SetupComponent() override;
    void PlaceChildren(int width, int height) override;

    uint16_t Date() const { return date_; }  // 0 = no date
    void SetDate(uint16_t day);              // moved inside the bounds
    // A current date outside a new bound is moved onto it.
    void SetMinDate(uint16_t day);
    void SetMaxDate(uint16_t day);
    uint16_t MinDate() const { return bounds_.Min; }
    uint16_t MaxDate() const { return bounds_.Max; }

    // Read-only and the arrow lock both make the arrows ignore clicks; either can be lifted.
    void SetReadOnly(bool flag);
    bool ReadOnly() const { return readOnly_; }
    void SetArrowLock(bool flag) { arrowLock_ = flag; }
    bool ArrowLock() const { return arrowLock_; }

    // What a click on an arrow does: one day forward (+1) or back (-1) unless ignored.
    void Step(int days);

    TQEdit* Field() const { return field_; }
    TUpDown* Arrows() const { return arrows_; }

    std::function<void(TObject*)> OnChange;

private:
    void Accept(uint16_t day);
    void ShowDate();
    void ReadTyped();

    uint16_t date_ = 0;
    TDateBounds bounds_;
    bool readOnly_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // a posted message checks it
    bool arrowLock_ = false;
    TQEdit* field_ = nullptr;
    TUpDown* arrows_ = nullptr;
};

// TDEdit: the date edit. It holds a day number (0 = no date) between a lowest and a highest
// date and shows it through its picture ("DD-MM-AAAA", "DD-MM-NNNN" for birth dates). A typed
// date is read when the edit is left or Enter is pressed; one that makes no date is refused
// ("No se ha tecleado una fecha válida"), one outside the bounds with the bounds named
// (RefusedDateText). Up and Down move the
// date a day back or forward; Enter moves on like Tab; Esc is swallowed.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "frontoffice/foundation/windows/editrules.h"
#include "frontoffice/foundation/windows/qedit.h"

class TDEdit : public TQEdit {
public:
    explicit TDEdit(TComponent* owner);
    void SetupComponent() override;

    void SetDate(uint16_t day);  // moved inside the bounds
    uint16_t Date() const { return date_; }
    // A current date outside a new bound is moved onto it.
    void SetMinDate(uint16_t day);
    void SetMaxDate(uint16_t day);
    uint16_t MinDate() const { return bounds_.Min; }
    uint16_t MaxDate() const { return bounds_.Max; }
    void SetPicture(const std::string& picture);
    const std::string& Picture() const { return picture_; }
    bool IsEmpty() const override { return date_ == 0; }

    // Reads the typed text as leaving the edit does: false when refused.
    bool Validate();

    std::function<void(TObject*)> OnDateChange;

    void Exit() override;
    void ScanEvent(int& key, int repeat) override;

private:
    void Show(uint16_t day);
    void Accept(uint16_t day);

    uint16_t date_ = 0;
    TDateBounds bounds_;
    std::string picture_ = "DD-MM-AAAA";
};

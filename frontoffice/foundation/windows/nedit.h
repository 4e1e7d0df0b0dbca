// TNEdit: the right-aligned number edit. Its value type letter (B D E I L M P R W) and edit
// picture decide how a value shows and how a typed text is read; an unreadable number is
// refused when the edit is left ("No se ha tecleado un número válido"), the previous value
// comes back and the edit keeps the focus. Under resweb's profile it takes only digits, "." and
// what its type allows (",", "-") and reads the value only when it is left.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>

#include "frontoffice/foundation/windows/qedit.h"

class TNEdit : public TQEdit {
public:
    explicit TNEdit(TComponent* owner);
    void SetupComponent() override;

    void SetEType(char letter);  // letters other than B D E I L M P R W are ignored
    char EType() const { return etype_; }
    // '-' admits negatives and is removed; a picture of digits only is a plain number of at most
    // that many characters (for E, M and P: the width of the amount).
    void SetEMask(const std::string& picture);
    const std::string& EMask() const { return emask_; }

    // Shows a value of the type's width through the picture and remembers it as the unchanged
    // value, without raising the change event.
    template <class T> void SetValue(const T& value)
    {
        static_assert(std::is_arithmetic_v<T>);
        SetValueBytes(&value, sizeof value);
    }
    void SetValueBytes(const void* value, std::size_t size);
    // A money edit's 64-bit sum of amounts, shown whole as SetValue shows an amount.
    void SetSum(int64_t cents);

    int32_t GetELongInt() const;                  // the typed value, 0 when empty
    int64_t GetESum() const { return integer_; }  // the value, a sum set by SetSum whole
    int32_t ELongInt() const { return GetELongInt(); }
    double GetEDouble() const;
    bool IsEmpty() const override;  // empty means 0

    // Reads the typed text as leaving the edit does: false when refused.
    bool Validate();

    // Set: called instead of the message when a typed number is unreadable.
    std::function<void(TObject*)> OnEditTextInvalid;

    void Change() override;
    void Exit() override;
    void CharEvent(char32_t& key, int repeat) override;

private:
    std::string Picture() const;
    bool Read(const std::string& text, int64_t& integer, double& real) const;
    std::string Shown(int64_t integer, double real) const;
    bool TakeValue(const std::string& text);  // false (value kept) when unreadable
    void ShowText(const std::string& text);   // without the change event
    bool ShowsItsZero() const;                // the text is the value 0 as the picture shows it

    char etype_ = 'L';
    std::string emask_;
    bool negatives_ = false;
    int64_t integer_ = 0;  // the value last read or set
    double real_ = 0;
    std::string accepted_;  // text of the unchanged value
    bool assigning_ = false;
};

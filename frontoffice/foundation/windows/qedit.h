// TQEdit: the program's text edit with required-field colours; TDNIEdit: an identity-document
// edit that takes digits and letters only.
#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "frontoffice/foundation/recfields.h"
#include "platform/classlib/tedit.h"

class TQEdit : public TEdit {
public:
    explicit TQEdit(TComponent* owner);
    ~TQEdit() override;
    // Under resweb's profile the edit takes the look's background and text colours here.
    void SetupComponent() override;

    // Not required: standard background. Required: the empty colour while empty, the filled
    // colour once filled. Reading the edit is not affected. Under resweb's profile edits are
    // never marked required and keep their colours.
    void SetRequired(bool flag);
    bool Required() const { return required_; }
    virtual bool IsEmpty() const;

    void Change() override;  // recolours, then the change event

protected:
    void Recolour();
    // Runs Fn on the main thread later, unless the edit is gone by then.
    void PostLater(std::function<void()> fn);

private:
    bool required_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class TDNIEdit : public TQEdit {
public:
    explicit TDNIEdit(TComponent* owner);
    void SetupComponent() override;
    void CharEvent(char32_t& key, int repeat) override;  // drops all but digits, A-Z, a-z, ñ, Ñ
};

// An edit takes no more characters than the record field it is stored in holds (a lower limit it
// has stays); any other control is left alone.
void LimitToField(TControl& control, std::size_t size);
template <std::size_t N> void LimitToField(TControl& control, const PStr<N>&) { LimitToField(control, N); }
template <std::size_t N> void LimitToField(TControl& control, const ZStr<N>&) { LimitToField(control, N); }

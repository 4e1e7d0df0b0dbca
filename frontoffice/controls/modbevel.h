// TModBevel: a column of edit fields built from a description (a caption and a field kind per
// row): a caption label and a control per row, laid out in character cells, with "Aceptar" and
// "Cancelar" shown once something was edited and Enter moving from field to field. A screen that
// handles the accept (OnAccept) hides the buttons itself once what was typed was taken.
// Caption syntax: "-text" continues the previous row's line, an empty caption too (no label),
// "^text" starts a line with the field at the left margin, "~text" starts a line with the field
// in the field column; both hide their label.
// The code-table boxes of the master data are made by factories registered by class name
// (RegisterFieldBox, called from the registration functions main() runs); a kind whose box is
// not registered shows a plain edit and says so in the debug log.
// TColorSelect: the colour-role chooser (roles 0..10) of field kind 7.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "frontoffice/foundation/factoryregistry.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "platform/classlib/extctrls.h"

class TAcceptButton;
class TCancelButton;
class TLabel;
class TQEdit;

constexpr int32_t kFieldKindOwn = 19;  // the screen's own control, already in Fields
constexpr int32_t kFieldKindCount = 29;

// The class that stands for a field kind 1..29 ("TNacionBox" for 10); empty outside.
std::string FieldKindClass(int32_t kind);
// True for the kinds whose control is a box of the master data reached through the factory.
bool IsFactoryFieldKind(int32_t kind);

// The factories of the master data's boxes by class name; a box has no owner when made, the
// bevel that asks for it keeps it. A name that names no factory field kind, or a name registered
// twice, is a programming error (std::logic_error).
using TFieldBoxFactories = TFactoryRegistry<TControl>;
TFieldBoxFactories& FieldBoxFactories();
void RegisterFieldBox(const std::string& className, TFieldBoxFactories::Factory factory);

class TColorSelect : public TControl {
public:
    explicit TColorSelect(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;

    // Roles outside 0..10 are ignored; the swatch shows GetColorRol (Role).
    void SetColorRole(int32_t role);
    int32_t Role() const { return role_; }
    // Direction Up raises the role (at most 10), Down lowers it (at least 0); OnChange only when
    // it changed; nothing while read-only. The arrows go back to the middle position.
    void UpDownClick(TObject* sender, TUDBtnType direction);

    bool ReadOnly = false;
    std::function<void(TObject*)> OnChange;
    TUpDown* UpDown = nullptr;
    TQEdit* Swatch = nullptr;

private:
    int32_t role_ = 0;
};

class TModBevel : public TQPanel {
public:
    explicit TModBevel(TComponent* owner);
    ~TModBevel() override;
    void SetupComponent() override;
    void Resize() override;
    void DoShow() override;

    virtual void AcceptButtonOnClick(TObject* sender);
    virtual void CancelButtonOnClick(TObject* sender);
    virtual void ShowButtons(bool visible);

    // Builds rows 1..count from Captions (or CaptionArray), Kinds and Fields (MaxLengths and
    // LabelArray optional). Row i uses element i - 1 of every array; an array shorter than count
    // is a programming error (std::logic_error).
    void CreateFields(int32_t count);

    void FieldChange(TObject* sender);
    void ComboChange(TObject* sender, int index);
    void FieldKeyPress(TObject* sender, int& key);

    // Row n is 1-based; rows outside are ignored. Bottom is measured from the bevel's bottom edge.
    void SetLabelVisible(int32_t n, bool visible);
    void SetLabelBottom(int32_t n, int bottom);
    void SetLabelCaption(int32_t n, const std::string& caption);
    int ButtonsTop() const;
    void FitToLastLabel();

    TLabel* Label(int32_t n) const;  // row n's label, null outside

    std::vector<TLabel*> Labels;
    std::vector<std::string> Captions;
    bool AlignDashes = false;
    bool Borderless = false;
    std::span<TLabel*> LabelArray;
    std::span<TControl*> Fields;
    std::span<const std::string> CaptionArray;
    std::span<const int32_t> Kinds;
    std::span<const int32_t> MaxLengths;  // per row: what a text (kind 2) or document (16) edit takes
    int32_t Count = 0;
    std::function<void(TObject*)> OnAccept, OnCancel, OnChange;
    TAcceptButton* AcceptButton = nullptr;
    TCancelButton* CancelButton = nullptr;
    bool ButtonsLocked = false;

private:
    TControl* MakeField(int32_t kind, int32_t row);
    std::vector<std::unique_ptr<TControl>> boxes_;  // the factory's boxes, freed with the bevel
    std::vector<char> rowKind_;                     // per row: 'n' new line, '-', 'e' empty, '^', '~'
};

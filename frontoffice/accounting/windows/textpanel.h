// TTextPanel: the invoicing menu's page "Textos de cartas": the opening and closing paragraphs,
// the blank lines above the head and the left margin of the payment and claim letters (CARTAS,
// one record per kind). A change switches to editing: the kind cannot change until the change
// is accepted (stored over the record as read) or cancelled (the stored texts come back).
#pragma once
#include <array>
#include <cstdint>

#include "frontoffice/client/records/cartas.h"
#include "frontoffice/foundation/windows/qform.h"
#include "frontoffice/foundation/windows/qpanel.h"

class TAcceptButton;
class TCancelButton;
class TLabel;
class TMemo;
class TNEdit;
class TRadioButton;
class TRadioGroup;

class TTextPanel : public TQPanel, public TPendingEdits {
public:
    explicit TTextPanel(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;

    void KindClick(TObject* sender);
    void LoadCarta();
    // Stores the texts over the record as it was loaded: one changed at another workstation
    // meanwhile is refused with the table's message and the stored texts are loaded again.
    void AcceptClick(TObject* sender);
    void CancelClick(TObject* sender);
    void SetEditing(bool editing);
    void TextChanged(TObject* sender);

    int32_t Kind() const { return kind_; }
    bool Editing() const { return editing_; }
    int LastSaveResult() const { return result_; }
    // Its window left while editing asks whether to save.
    bool HasPendingEdits() const override { return editing_; }
    bool SavePendingEdits() override
    {
        AcceptClick(nullptr);
        return !editing_;
    }
    void DropPendingEdits() override { CancelClick(nullptr); }

    TAcceptButton* AcceptButton = nullptr;
    TCancelButton* CancelButton = nullptr;
    TMemo* Cabecera = nullptr;
    TMemo* Despedida = nullptr;
    TNEdit* SaltoInicial = nullptr;
    TNEdit* Margen = nullptr;
    std::array<TLabel*, 4> Labels{};
    TRadioGroup* KindGroup = nullptr;
    std::array<TRadioButton*, 2> KindButtons{};

private:
    bool loading_ = false;
    int32_t kind_ = 1;  // 1 payment letters, 2 claim letters
    bool editing_ = false;
    bool existed_ = false;
    CA_RECORD record_{};  // as loaded, stamp included
    int result_ = 0;
};

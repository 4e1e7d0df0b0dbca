// TInetPanel: the read-only Internet page of the booking detail: when the internet request that
// created the booking was made, the prepayment charged with it and the card authorisation and
// transaction references, from the booking's last request in INTRES.
#pragma once
#include <array>
#include <cstdint>

#include "frontoffice/client/records/intres.h"
#include "frontoffice/foundation/windows/qpanel.h"

class TLabel;
class TNEdit;
class TQEdit;

class TInetPanel : public TQPanel {
public:
    static constexpr int kCampos = 5;
    enum Campo { kFecha, kHora, kPrepago, kAutorizacion, kTransaccion };

    explicit TInetPanel(TComponent* owner);
    // The five fields, then the whole page read-only: it never changes data.
    void SetupComponent() override;
    void Resize() override;

    // Shows the last request of the booking; nothing is read again for the locator shown.
    // A booking without a request shows an empty request.
    void SetLocalizador(int32_t localizador);
    int32_t Localizador() const { return localizador_; }
    const IR_RECORD& IrRecord() const { return irRecord_; }

    TQEdit* Edit(int campo) const;  // the four text fields
    TNEdit* PrepagoEdit() const;
    TLabel* Label(int campo) const { return labels_.at(static_cast<std::size_t>(campo)); }

private:
    void Show();

    int32_t localizador_ = 0;
    IR_RECORD irRecord_{};
    std::array<TLabel*, kCampos> labels_{};
    std::array<TQEdit*, kCampos> controls_{};
};

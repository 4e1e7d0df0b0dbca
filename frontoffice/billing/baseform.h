// TBaseForm ("Base de factura"): what an invoice of a stay was computed from, day by day: the
// stay's billing records (FBBASE, held by a TFbHandling) with the day's persons, the rooms billed
// per room type and the services. The services' quantities of the day shown may be changed; the
// accept stores that day's billing record again.
#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "frontoffice/client/records/conceptslot.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/fbbase.h"
#include "frontoffice/foundation/windows/qform.h"

class TConceptBox;
class TExitBar;
class TFbHandling;
class TFhBevel;
class TPersPanel;

// A day whose concepts (code 60 always among them) need more than the record's 15 slots: refused,
// nothing stored.
constexpr int kDemasiadosConceptos = 9647;

class TBaseForm : public TQForm {
public:
    static constexpr int kCodigos = 100;
    static constexpr int kDescuento = 60;

    explicit TBaseForm(TComponent* owner);
    ~TBaseForm() override;
    void SetupComponent() override;
    void Resize() override;

    // The holder of the invoice's booking; it stays the opener's. Set before SetFaRecord.
    void SetFbHandling(TFbHandling* holder) { holder_ = holder; }
    // Shows the invoice and the first day of the stay, reading the billing records into a holder
    // of the form's own when none was handed in.
    void SetFaRecord(const FA_RECORD& factura);

    void ShowStay();
    void ShowDay();
    // The day shown becomes `dia` (a day outside the stay shows an empty record).
    void SetDia(uint16_t dia);
    // Stores the day shown as the boxes hold it: 0, kDemasiadosConceptos (told to the operator),
    // or the record store's code (reported by the client).
    [[nodiscard]] int SaveDay();

    void AcceptClick(TObject* sender);
    void CancelClick(TObject* sender);
    void FechaChange(TObject* sender);
    void FieldChange(TObject* sender);

    uint16_t Dia() const { return dia_; }
    TFbHandling* Holder() const { return holder_; }
    TFhBevel* Header = nullptr;
    TExitBar* Bar = nullptr;
    TPersPanel* Stay = nullptr;
    TConceptBox* Rooms = nullptr;
    TConceptBox* Services = nullptr;

private:
    FA_RECORD factura_{};
    TFbHandling* holder_ = nullptr;
    std::unique_ptr<TFbHandling> own_;
    uint16_t dia_ = 0;
    std::array<ConceptSlot, kCodigos + 1> conceptos_{};  // entry c for code c
    bool filling_ = false;
    bool inResize_ = false;
};

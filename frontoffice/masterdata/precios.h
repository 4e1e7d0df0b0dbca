// TPrecios: the modal editor "Precios" of one price period's header: its end date (the details
// re-keyed and the next period moved along on saving), payment days, linked agency, the VAT flag
// and, for a new period, the copy of an earlier period's prices with an increase.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/precios.h"
#include "frontoffice/client/records/tarifa.h"
#include "frontoffice/foundation/windows/qform.h"

class TAgBevel;
class TAgNameBox;
class TDEdit;
class TExitBar;
class TLabel;
class TNEdit;
class TQCheckBox;
class TQComboBox;
class TQGroupBox;
class TTtBevel;

class TPrecios : public TQForm {
public:
    explicit TPrecios(TComponent* owner);

    void SetupComponent() override;
    void Resize() override;

    void SetAgRecord(const AG_RECORD& ag);  // mode 'A'
    void SetTtRecord(const TtRecord& tt);   // mode 'T': payment days and linked agency disabled
    // The period to edit; a new one zero-filled with kind, number and start date set.
    void SetRecord(const PrRecord& record);
    // True only for the last listed period with neither date closed and an operator who may write.
    void SetEditable(bool editable);
    void SetEditing(bool editing);

    void ShowPeriod();
    void FieldChange(TObject* sender);
    void FromDateChange(TObject* sender);
    // False when the save was refused (a message was shown) or failed; nothing then was written.
    bool Save();
    void CancelEdit();

    char Mode = 'A';
    PrRecord Record{};
    AG_RECORD Ag{};
    TtRecord Tt{};
    TAgBevel* AgBevel = nullptr;
    TTtBevel* TtBevel = nullptr;
    TQGroupBox* Group = nullptr;
    std::array<TLabel*, 8> Labels{};
    TDEdit* DesdeEdit = nullptr;
    TDEdit* HastaEdit = nullptr;
    TNEdit* DiasEdit = nullptr;
    TNEdit* VinculadaEdit = nullptr;
    TAgNameBox* NameBox = nullptr;
    TQComboBox* CopiarBox = nullptr;
    TNEdit* IncrementoEdit = nullptr;
    TQCheckBox* IvaBox = nullptr;
    TExitBar* Bar = nullptr;
    std::vector<uint16_t> CopiarHasta;  // end date of the period item i shows

private:
    std::array<TControl*, 8> Fields() const;
    bool busy_ = false;
    bool showing_ = false;  // ShowPeriod fills the fields: no change of the user
    bool layingOut_ = false;
};

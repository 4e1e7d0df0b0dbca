// TTiPanel: the page "I.V.A" of the configuration notebook, the VAT periods of TIVA ten at a time
// in a page grid ("Desde fecha", "Hasta fecha" and the four rates) beside the period shown. A
// period has no stored start: it begins the day after the end of the period numbered before it.
// The end date 65535 means "no end date yet" and shows as an empty date; the VAT look-up
// (GetIvaPorcentaje) reads it the same way. "~Introducir" starts the period after the last one,
// with its rates and no end date; a table at its capacity takes no more periods.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "frontoffice/client/records/tiva.h"
#include "frontoffice/config/fijosform.h"
#include "frontoffice/controls/tablepanel.h"

class TDEdit;
class TNEdit;

constexpr uint16_t kIvaSinFin = 65535;   // a period's end date while it has none
constexpr int kIvaTablaCompleta = 9874;  // "No caben más periodos de I.V.A."

class TTiPanel : public TPageGridTablePanel, public TStoredResult {
public:
    using TPageGridTablePanel::TPageGridTablePanel;
    void SetupComponent() override;

    void FillPage(int32_t row) override;
    void ShowRecord(int32_t recNo) override;  // 0: a new period after the last one
    void SaveRecord() override;
    void PopupMenuOnClick(TObject* sender) override;
    int LastSaveResult() const override { return result_; }

    TV_RECORD Record{};  // the period shown
    TDEdit* Desde = nullptr;
    TDEdit* Hasta = nullptr;
    std::array<TNEdit*, 4> Rates{};

private:
    uint16_t StartOf(int32_t number) const;  // the day after the end of the period before; 0 for none
    std::array<TControl*, 6> fields_{};
    std::array<int32_t, 6> kinds_{6, 6, 3, 3, 3, 3};
    std::array<std::string, 6> captions_{"Desde fecha", "Hasta fecha", "Reducida", "Baja", "Normal", "Alta"};
    int result_ = 0;
};

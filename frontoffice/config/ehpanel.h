// TEhPanel: the page "Extensiones" of the notebook, the hotel's internal telephone extensions
// (EXTHOTEL) ten at a time in a page grid beside the extension shown: its number (typed, 1 to
// 9999, a number in use refused), description, "Cabina" (a public booth, never in a hall) and
// hall. "~Llamadas" opens the events of the extension (TLlForm, made by class name).
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "frontoffice/client/records/exthotel.h"
#include "frontoffice/config/fijosform.h"
#include "frontoffice/controls/tablepanel.h"

class TNEdit;
class TQCheckBox;
class TQEdit;
class TTdBox;

constexpr int32_t kEhLlamadasCommand = 20;  // "~Llamadas"

class TEhPanel : public TPageGridTablePanel, public TStoredResult {
public:
    using TPageGridTablePanel::TPageGridTablePanel;
    void SetupComponent() override;
    // Besides the notebook's editing state: ticking "Cabina" clears the hall, choosing a hall
    // unticks "Cabina".
    void Changed(TObject* sender) override;

    void FillPage(int32_t row) override;
    void ShowRecord(int32_t recNo) override;  // 0: an empty extension, its number to be typed
    void SaveRecord() override;
    void PopupMenuOnClick(TObject* sender) override;
    int LastSaveResult() const override { return result_; }

    EH_RECORD Record{};  // the extension shown, as read
    TNEdit* Number = nullptr;
    TQEdit* Descripcion = nullptr;
    TQCheckBox* Cabina = nullptr;
    TTdBox* Salon = nullptr;

private:
    std::array<TControl*, 4> fields_{};
    std::array<int32_t, 4> kinds_{3, 2, 4, 14};
    std::array<int32_t, 4> lengths_{0, 25, 0, 0};
    std::array<std::string, 4> captions_{"Extensión", "Descripción", "Cabina", "Salón"};
    int result_ = 0;
};

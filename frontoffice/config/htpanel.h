// THtPanel: the page "Tipos" of the notebook, the hotel's room types (HATIPO, at most 10) in a page
// grid beside the type shown: number (chosen from the free ones), description, short name,
// quantity, capacity, rack colour and unit kind, with the total of the quantities of all types
// and the rooms of the type defined on "Habitaciones" (in the warning colour when the quantity
// says otherwise: the free-room counters count the rooms defined).
// A change of quantity or capacity while bookings are on file asks first, as it changes the
// statistics; declining stores nothing and the edits stay. A renumbered type moves to its new
// number in one write group (the rooms keep naming the old one, as a deleted type's rooms do).
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/config/fijosform.h"
#include "frontoffice/controls/tablepanel.h"

class TColorSelect;
class THabTituloBox;
class TNEdit;
class TQComboBox;
class TQEdit;

constexpr int kEstadisticasNoCambiadas = 9884;  // "Cambiar estos datos afecta a las estadísticas" declined

class THtPanel : public TPageGridTablePanel, public TStoredResult {
public:
    using TPageGridTablePanel::TPageGridTablePanel;
    void SetupComponent() override;
    void SetReadOnly(bool readOnly) override;

    void FillPage(int32_t row) override;      // the grid from the scroll offset and the total
    void ShowRecord(int32_t recNo) override;  // 0: an empty type
    void SaveRecord() override;
    void PopupMenuOnClick(TObject* sender) override;
    int LastSaveResult() const override { return result_; }

    int32_t Total() const { return total_; }  // the quantities of all types

    HT_RECORD Record{};  // the type shown, as read
    TQComboBox* Number = nullptr;
    TQEdit* Descripcion = nullptr;
    TQEdit* DescCorta = nullptr;
    TNEdit* Cantidad = nullptr;
    TNEdit* Capacidad = nullptr;
    TColorSelect* Color = nullptr;
    TNEdit* TotalEdit = nullptr;
    THabTituloBox* Clase = nullptr;
    TNEdit* Definidas = nullptr;  // rooms of the type on "Habitaciones"
    // The type shown has another quantity than rooms defined.
    bool AvisoDefinidas() const { return aviso_; }

private:
    void ShowDefinidas();

    std::array<TControl*, 9> fields_{};
    std::array<int32_t, 9> kinds_{1, 2, 2, 3, 3, 7, 3, 13, 3};
    std::array<int32_t, 9> lengths_{0, 25, 5, 0, 0, 0, 0, 0, 0};
    std::array<std::string, 9> captions_{"Número",          "Descripción",       "Desc. corta", "Cantidad",      "Capacidad",
                                         "Color para rack", "Tot. habitaciones", "Tipo",        "Hab. definidas"};
    bool aviso_ = false;
    int32_t total_ = 0;
    int result_ = 0;
};

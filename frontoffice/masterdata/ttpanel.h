// TTtPanel: the tariffs of the replicated table TARIFA, a page of them in a grid ("Número",
// "Descripción", "Habitaciones", "Meses") beside the edit panel of the tariff shown; its popup
// creates and deletes tariffs and opens a tariff's price periods and its season calendar. A
// change of TARIFA at any workstation refills the page on the main thread.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "frontoffice/client/records/tarifa.h"
#include "frontoffice/controls/tablepanel.h"

class TNEdit;
class TQComboBox;
class TQEdit;

constexpr int32_t kTtCommandPrecios = 8;      // "~Precios"
constexpr int32_t kTtCommandCalendario = 53;  // "c~Alendario"
constexpr int kOperacionTarifas = 10;         // "Mant. tarifas"
inline constexpr char kTarifaTienePrecios[] = "Tarifa tiene precios";

// True when PRECIOS holds a period of kind 'T' of that tariff.
bool TarifaTienePrecios(int32_t numero);

class TTtPanel : public TPageGridTablePanel {
public:
    using TPageGridTablePanel::TPageGridTablePanel;
    void SetupComponent() override;

    void FillPage(int32_t row) override;       // row is not used
    void ShowRecord(int32_t number) override;  // 0: an empty tariff, the first free number chosen
    void SaveRecord() override;
    // Standing alone (no OnChange: no form's bar saves it), a change shows the panel's own
    // "Aceptar" and "Cancelar".
    void Changed(TObject* sender) override;
    void PopupMenuOnClick(TObject* sender) override;
    // The result of the last SaveRecord: 0, or the table's failure (reported by it).
    int LastSaveResult() const { return result_; }

    TtRecord Record{};  // the working record
    TQComboBox* NumberBox = nullptr;
    TQEdit* NameEdit = nullptr;
    TNEdit* NochesEdit = nullptr;
    TNEdit* MesesEdit = nullptr;

private:
    void Borrar();
    template <class Form> void OpenModal();

    std::array<TControl*, 4> fields_{};
    std::array<int32_t, 4> kinds_{1, 2, 3, 3};
    std::array<int32_t, 4> lengths_{0, 25, 0, 0};
    std::array<std::string, 4> captions_{"Número", "Descripción", "Habitaciones", "Meses"};
    int result_ = 0;
};

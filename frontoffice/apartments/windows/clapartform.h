// TClApartForm "Apartamentos de propietario": every link of one owner (MPCLHD) with its period and
// whether the apartment is let to the hotel in it ("Alquilar"). A double click or commands 56 and
// 57 change the flag shown; "Aceptar" writes the changed ones together (GrabarAlquilables; a
// refusal keeps them in editing), "Cancelar" shows the flags as stored now. A read-only operator
// changes nothing.
#pragma once
#include <cstdint>
#include <vector>

#include "frontoffice/apartments/alquilables.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/foundation/windows/qform.h"

class TClBevel;
class TExitBar;
class TQPageGrid;
class TQPopupMenu;

constexpr int32_t kCommandDisponibleAlquiler = 56;
constexpr int32_t kCommandNoDisponibleAlquiler = 57;

class TClApartForm : public TQForm {
public:
    explicit TClApartForm(TComponent* owner);
    ~TClApartForm() override;
    void SetupComponent() override;
    void Resize() override;

    // Loads the owner's links and shows them; called once, before the form is shown.
    void SetCliente(const CL_RECORD& cl);
    void ShowPage();
    void ShowRow(int32_t row);
    void PageButtonClick(bool next);
    void PopupClick(TObject* sender);  // commands 56 and 57
    void GridDblClick(TObject* sender);
    void AcceptClick(TObject* sender);
    void CancelClick(TObject* sender);

    const std::vector<TEnlaceAlquiler>& Enlaces() const { return enlaces_; }
    int32_t Primero() const { return primero_; }
    const CL_RECORD& Cliente() const { return cliente_; }
    // The result of the last accept: 0 or the failure (nothing written, the edited flags kept).
    int Resultado() const { return resultado_; }

    TQPopupMenu* Popup = nullptr;
    TExitBar* ExitBar = nullptr;
    TQPageGrid* Grid = nullptr;
    TClBevel* ClBevel = nullptr;

private:
    TEnlaceAlquiler* Selected();  // the item of the selected row, null on an empty row
    void SetFlag(TEnlaceAlquiler& item, uint8_t flag);
    bool LeerGuardados();  // the links as stored now; false when unread (said, the list kept)

    std::vector<TEnlaceAlquiler> enlaces_;
    CL_RECORD cliente_{};
    int32_t primero_ = 0;
    int resultado_ = 0;
    bool resizing_ = false;
};

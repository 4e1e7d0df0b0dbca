// TListasDeCorreoForm: the modal "Seleccionar listas de correo": the hotel's mailing lists (MAILING)
// in two lists, "Seleccionado" and "Disponible"; a double-click moves a list across. Mask holds
// bit (code - 1) of every chosen list; a list numbered outside 1..32 stands on neither side.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "frontoffice/foundation/windows/qform.h"

class TExitButton;
class TLabel;
class TQListBox;

class TListasDeCorreoForm : public TQForm {
public:
    explicit TListasDeCorreoForm(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;

    // Side 1 the lists of the mask in table order, side 2 the others in code order.
    void SetMask(uint32_t mask);
    // A double-click on either list: the selected item moves to the other side (read-only
    // operators move nothing). Side 1 appends and selects it; side 2 keeps code order.
    void MoveItem(TObject* sender);

    uint32_t Mask = 0;
    std::array<TLabel*, 2> Captions{};
    std::array<std::vector<int32_t>, 2> Codes;  // side 1 in choosing order, side 2 ascending
    std::array<TQListBox*, 2> Lists{};
    TExitButton* Exit = nullptr;
    bool Arranging = false;
};

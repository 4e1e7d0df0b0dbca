// TOpAutoPanel: the operators of OPERADOR split into "Autorizados" and "No autorizados" for a
// function guarded by a groups mask plus a set of individually authorised operators (20 bytes, bit
// n mod 8 of byte n div 8 for operator n, numbers 0 to 159). An operator whose rights meet the
// groups mask, or any operator when the mask is -17 or -1, is always authorised; a double-click
// moves another one across and sets or clears his bit. An operator numbered outside 0..159 has no
// bit: the group rule alone places him and he cannot be moved. The listing-rights window hosts
// it: SetOperadores, then SetGrupos (again whenever its group choice changes), and reads
// Operadores() on save.
#pragma once
#include <array>
#include <cstdint>
#include <functional>

#include "frontoffice/foundation/longintlist.h"
#include "frontoffice/foundation/windows/qpanel.h"

class TLabel;
class TSortListBox;

constexpr int kOperadoresAutorizablesBytes = 20;
using TOperadoresAutorizados = std::array<uint8_t, kOperadoresAutorizablesBytes>;

class TOpAutoPanel : public TQPanel {
public:
    explicit TOpAutoPanel(TComponent* owner);
    void SetupComponent() override;  // the two labelled lists side by side
    void Resize() override;

    void SetOperadores(const TOperadoresAutorizados& set);  // copied; nothing shown yet
    const TOperadoresAutorizados& Operadores() const { return set_; }
    void SetGrupos(int32_t mask);  // stored; the operators distributed and both lists refilled
    int32_t Grupos() const { return grupos_; }

    // A double-click on either list: the selected operator moves to the other list, unless he is
    // authorised by his groups (message) or has no bit (message). Nothing while read-only.
    void MoveClick(TObject* sender);

    std::function<void(TObject*)> OnChange;  // with the panel as sender, only when set
    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TSortListBox* List1 = nullptr;    // "Autorizados"
    TSortListBox* List2 = nullptr;    // "No autorizados"
    TLongIntList Numbers1, Numbers2;  // the operator numbers standing in each list

private:
    bool ByGroups(int32_t rights) const;  // authorised by the groups mask alone
    bool HasBit(int32_t numero) const;
    void SetBit(int32_t numero, bool on);
    void Refill();

    TOperadoresAutorizados set_{};
    int32_t grupos_ = 0;
    bool arranging_ = false;
};

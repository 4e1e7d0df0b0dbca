// The agency name selector. TAgNameBox lists every agency name of the local table AGNOMBRE (name
// order) without an empty item; TAgNamePanel couples it with a four-digit number field, warns
// about prepayment agencies ("Agencia con prepago") and refuses agencies in arrears ("Agencia
// morosa") or inactive ("Agencia inactiva") by their AGTABLA state.
//
// The names come from the program-wide name list, read and measured once; every later box copies
// it. Each box keeps the agency number of every item it shows, so its answers stay right when
// AGNOMBRE is rebuilt under an open box; after every agency change (AGTABLA) an open box takes
// the list again, keeping its agency. Boxes, panels and the list live on the main thread.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/foundation/windows/qpanel.h"

class TNEdit;
class TTableWatch;

// The program-wide agency name list: AGNOMBRE's names in table order with their agencies.
struct TAgNameList {
    std::vector<std::string> Nombres;  // UTF-8
    std::vector<int16_t> Agencias;     // the agency of each name (low 16 bits of AGNOMBRE's number)
    int Ancho = 0;                     // pixel width of the widest name
};

// The list, created and filled from AGNOMBRE when it does not exist.
const TAgNameList& AgNameList();
bool AgNameListExists();
// Frees the list; the next box built fills it again (after an agency was deleted).
void DiscardAgNameList();
// Keeps AGNOMBRE after AGTABLA (FollowAgTabla(true)): every AGTABLA change that comes back
// rebuilds AGNOMBRE on the notice thread (RebuildAgNombre, touching no window) and then discards
// the list on the main thread. main() turns it on after start-up's rebuild of AGNOMBRE and off
// before the database closes.
void FollowAgTabla(bool on);

class TAgNameBox : public TQComboBox {
public:
    explicit TAgNameBox(TComponent* owner);
    ~TAgNameBox() override;

    // AGNOMBRE rebuilt when empty; width three gaps plus the widest name; the items the list's.
    void SetupComponent() override;
    // First-letter jump, forward only from the selected item.
    void CharEvent(char32_t& key, int repeat) override;
    void Resize() override {}  // the owner places the box

    // Keeps the number and selects its item, nothing when no item shows it.
    void SetAgencia(int16_t numero);
    // The agency of the selected item; 0 when nothing is selected.
    int16_t GetAgencia() const;
    const std::vector<int16_t>& Agencias() const { return agencias_; }
    // The names of the list as it now is; the agency chosen stays chosen, without the
    // item-selected notification.
    void Refill();

    int16_t Agencia = 0;  // the number last given to SetAgencia

private:
    void TakeList(bool setup);
    std::vector<int16_t> agencias_;  // agency of item i
    std::unique_ptr<TTableWatch> watch_;
};

class TAgNamePanel : public TQPanel {
public:
    explicit TAgNamePanel(TComponent* owner);

    void SetupComponent() override;
    // The name box at the bottom, the number field one gap above it, the panel fitting both.
    void Resize() override;
    // A read-only operator: every child; otherwise the name box and the number field only.
    void SetReadOnly(bool flag) override;

    // The number field's value.
    int16_t GetAgencia() const;
    // Number, or 0 when its agency is in arrears or inactive (with its message); a prepayment
    // agency is accepted with its message. Only a number other than the accepted one is checked,
    // and only while Avisos is set.
    int16_t CheckAgencia(int16_t numero);

    int16_t Agencia = 0;  // the accepted agency
    bool Busy = false;    // the panel itself writes into its number field or box
    TAgNameBox* NameBox = nullptr;
    TNEdit* Numero = nullptr;
    std::function<void(TObject*)> OnChange;  // an agency was accepted, after both controls show it
    bool Avisos = false;                     // show the state warnings; set by the build

private:
    void NumeroChanged();
    void NombreSelected();
    // Checks the agency typed (typed) or chosen by name and puts both controls in step.
    void Accept(int16_t numero, bool typed);
    bool arranging_ = false;
};

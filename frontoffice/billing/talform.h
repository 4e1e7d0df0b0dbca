// TTalForm ("Cobros") and its list TTalPanel: the agency collections of TALONES a page at a time
// (list kind 9), all of them by date (mode 'F'), one agency's (mode 'A') or one bank's (mode
// 'B'); the place where collections are entered ("~Introducir", then their payment detail),
// changed ("~Modificar"), deleted ("~Borrar") and assigned (double click: the payment detail).
// In mode 'F' with the PayLink card terminal the form also offers the card operations' list.
#pragma once
#include <cstdint>

#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/bancos.h"
#include "frontoffice/client/records/talones.h"
#include "frontoffice/controls/menuarea.h"
#include "frontoffice/controls/scrollpanel.h"
#include "frontoffice/foundation/windows/qform.h"

class TAgBevel;
class TBaBevel;
class TDEdit;
class TDetCobroPanel;
class TExitBar;
class TQButton;
class TQGroupBox;

class TTalPanel : public TScrollPanel {
public:
    static constexpr int32_t kSeleccionar = 1, kIntroducir = 2, kBorrar = 3, kModificar = 23;
    static constexpr int kFilas = 15;  // a title row and 14 collections

    explicit TTalPanel(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;  // search row at the bottom, the grid above it, the agency or bank box on top

    // Mode 'A' for the agency / 'B' for the bank, shown in their box; then SetModo.
    void SetAgRecord(const AG_RECORD& agencia);
    void SetBaRecord(const BaRecord& banco);
    // The popup commands, the columns (mode 'A' without the agency, the company only with
    // "Multiples sociedades") and the first read, from the latest collections.
    void SetModo(char modo);
    char Modo() const { return modo_; }
    // The collection last acted on (after a form closed: as that form left it).
    const TA_RECORD& Talon() const { return talon_; }

    void GridDblClick(TObject* sender) override;  // the payment detail of the row's collection
    void PopupMenuOnClick(TObject* sender) override;
    void StartReader(char command, const TUbp::TKey* startKey) override;
    void ShowRecord(int row) override;  // not fully assigned: colour role 53
    // A page forward from the first collection on or after the date typed.
    void SearchButtonOnClick(TObject* sender) override;

    TQButton* SearchButton = nullptr;
    TDEdit* FechaEdit = nullptr;
    TAgBevel* AgBox = nullptr;  // mode 'A'
    TBaBevel* BaBox = nullptr;  // mode 'B'

private:
    void Introducir();
    void Modificar();
    void Borrar();
    // The payment detail of `talon` shown modally; the row's record takes the collection back.
    void MostrarPagos(const TA_RECORD& talon, bool enFila);
    bool TakeCurrent();  // the row's collection as the current one; false on an empty row

    char modo_ = 0;
    AG_RECORD agencia_{};
    BaRecord banco_{};
    TA_RECORD talon_{};
    bool resizing_ = false;
};

// Registered by class name (RegisterBillingHooks); the main window opens it as a menu area.
class TTalForm : public TQForm, public TMenuArea {
public:
    explicit TTalForm(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;

    void SetModo(char modo) override;  // the main window: always 'F'
    void SetAgRecord(const AG_RECORD& agencia) override;
    void SetBaRecord(const BaRecord& banco);
    // "Cobros" shows the list, "PayLink" the card operations (made and started on the first click).
    void ButtonClick(TObject* sender);

    TTalPanel* Panel() const { return panel_; }
    TDetCobroPanel* CardPanel() const { return cardPanel_; }
    TQGroupBox* Group(int n) const { return groups_[n - 1]; }  // 1 "Opciones", 2 "Cobros", 3 "PayLink"
    TQButton* CobrosButton = nullptr;
    TQButton* PayLinkButton = nullptr;
    TExitBar* Bar() const { return bar_; }

private:
    void Mostrar();  // "Opciones" only in mode 'F' with the PayLink terminal; then the layout

    char modo_ = 0;
    TQGroupBox* groups_[3] = {};
    TTalPanel* panel_ = nullptr;
    TDetCobroPanel* cardPanel_ = nullptr;
    TExitBar* bar_ = nullptr;
    bool resizing_ = false;
};

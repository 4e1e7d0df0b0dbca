// TExtraPanel: the extras of a booking ('R'), of one of its rooms ('H'), of one invoice ('F') or of
// a hall booking ('S'): a page of the list (kind 10, FXREFE bounded to the locator, filtered by
// mode in the reader TFxThread) or, in its place, the editor of one extra. An accept is written by
// TFxUpdateThread on a connection of its own as one write group (the extra, its repeats under
// "Todos los días" and its log entries); a failure leaves the editor editing, and a stored extra
// changed meanwhile at another workstation is reported (9017) and the list read again.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/extras.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/controls/listreadthread.h"
#include "frontoffice/controls/resdetpage.h"
#include "frontoffice/controls/scrollpanel.h"
#include "frontoffice/foundation/windows/altaincierta.h"
#include "platform/classlib/tthread.h"

class TCuentaExtraBox;
class TDEdit;
class TExitButton;
class TLabel;
class TNEdit;
class TQButton;
class TQCheckBox;
class TQComboBox;
class TQEdit;
class TQPanel;
class TRedodid;
class TWorkstation;

class TFxThread : public TListReadThread {
public:
    int32_t Localizador = 0;
    char Modo = 'R';
    FA_RECORD Factura{};
    int32_t Habitacion = 0;
    bool Acumulada = false;

protected:
    void NewSelection(TUbp& pages) override;
};

// Writes one accept (GrabarExtra) on a connection of its own, opened at its start and closed at
// its end; Station names another workstation's database (tests), null the program's.
class TFxUpdateThread : public TThread {
public:
    FX_RECORD FFX_RECORD{};  // the record to store; as stored afterwards
    FX_RECORD OFX_RECORD{};  // the record as read
    int32_t FFXDBKEY = 0;    // record number, 0 for a new extra
    uint16_t FHASTA = 0;     // last date of the repetition
    int32_t Operador = 0;
    std::shared_ptr<TWorkstation> Station;
    int Result = 0;
    int32_t Anadido = 0;    // a new extra's record as its add took it, also when the commit failed
    bool Incierta = false;  // a lost server cut the write off: whether it was stored is not known

protected:
    void Execute() override;
};

// An extra without its concept: the message says where the concepts are made.
inline constexpr const char* kTextoCuentaObligatoria =
    "Cuenta obligatoria: los conceptos de extras se crean en \"Contabilidad\", botón \"Cuentas de extras\"";

class TExtraPanel : public TScrollPanel, public TResDetPage {
public:
    static constexpr int32_t kSeleccionar = 1, kIntroducir = 2, kBorrar = 3;

    explicit TExtraPanel(TComponent* owner);
    ~TExtraPanel() override;
    void SetupComponent() override;
    void Resize() override;

    void SetModo(char modo);
    // The booking object (not owned) and its header; the first page is read.
    void ShowRedodid(TRedodid* redodid);
    void SetRedodid(const EG_RECORD& eg);
    // Mode 'F': the invoice's extras; its booking's header read by the invoice's locator.
    void SetFactura(const FA_RECORD& fa);
    void SetHabitacion(int32_t habitacion) { habitacion_ = habitacion; }
    // The booking detail's Extras page, first showing: mode 'R' on the booking, the room of its day
    // record of the business date (clamped into the stay).
    void ShowPagina(const TResDetVista& vista) override;
    int32_t Habitacion() const { return habitacion_; }
    char Modo() const { return modo_; }

    void StartReader(char command, const TUbp::TKey* startKey) override;
    void ShowRecord(int row) override;
    void GridDblClick(TObject* sender) override;
    void PopupMenuOnClick(TObject* sender) override;

    // The editor.
    void NewExtra();
    void EditRow();
    void ShowFields();
    // The editor's values into the edited record; false (with its message) when they cannot be taken.
    bool GetFields();
    // The accept button; with continuar ("Continuar", offered under "Multiples extras") a new
    // extra with the same defaults follows the stored one.
    void Aceptar(bool continuar = false);
    void Cancelar();
    void SalirEditor();
    void DeleteExtra();
    void CuentaChange();
    bool Editing() const { return editing_; }
    bool Writing() const { return writing_; }
    bool EditorShown() const;
    const FX_RECORD& Edited() const { return edited_; }
    int32_t EditedRecNo() const { return recNo_; }

    // The write's connection: null the program's; tests name the second workstation.
    std::shared_ptr<TWorkstation> WriteStation;
    // Called with true while the list shows and false while the editor shows.
    std::function<void(bool)> OnSetVisible;
    // Made inactive while a read or a write runs (the owning window's exit button).
    TExitButton* ExitButton = nullptr;

    TQPanel* Editor = nullptr;
    TDEdit* Fecha = nullptr;
    TQComboBox* Habitaciones = nullptr;
    TCuentaExtraBox* Cuenta = nullptr;
    TLabel* IvaLabel = nullptr;
    TLabel* IvaIncluidoLabel = nullptr;
    TQEdit* Concepto = nullptr;
    TNEdit* Cantidad = nullptr;
    TNEdit* Precio = nullptr;
    TNEdit* Importe = nullptr;
    TQComboBox* FormaPago = nullptr;
    TQComboBox* Facturas = nullptr;
    TQCheckBox* TodosLosDias = nullptr;
    TQEdit* UltModif = nullptr;  // "Ult. modif": a stored extra's change time, in debug mode only
    TQButton* AcceptButton = nullptr;
    TQButton* ContinuarButton = nullptr;  // only under "Multiples extras"
    TQButton* CancelButton = nullptr;
    TQButton* SalirButton = nullptr;
    // The editor's captions, each beside its field ("Factura" beside the invoice list), shown while
    // their field is.
    struct Rotulo {
        TLabel* Label;
        TControl* Field;
    };
    std::vector<Rotulo> Rotulos;

private:
    void ShowList(bool list);
    void SetEditing(bool editing);
    void FieldChange(TObject* sender);
    void FillFacturas();
    void WriteDone(const TFxUpdateThread& thread);
    // The extra stored (written now, or found stored by the look after a cut save): shown, out of editing.
    void Guardado();
    void SetExitActive();

    char modo_ = 'R';
    EG_RECORD eg_{};
    FA_RECORD fa_{};
    TRedodid* redodid_ = nullptr;
    int32_t habitacion_ = 0;
    FX_RECORD edited_{}, read_{};
    int32_t recNo_ = 0;
    TAltaIncierta alta_{"EXTRAS"};  // a new extra's save cut off: looked for before the next
    std::vector<char> series_;      // the series of each invoice item (item 0: none)
    std::vector<int32_t> numeros_;
    bool filling_ = false;
    bool editing_ = false;
    bool writing_ = false;
    bool continuar_ = false;
    bool arranging_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

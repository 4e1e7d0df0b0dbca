// TRackForm: the room rack of one day, with its row of buttons (paging, name order, departures
// only, name search, arrivals or departures of a past day) and the command popup of the day.
// On the business date it follows HABRACK live: the table's change callback (notice thread) only
// posts the key to the main thread, where the entry is updated and the page filled; between
// BeginAction and EndAction the changes are collected and shown once, at the end.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "frontoffice/client/records/habrack.h"
#include "frontoffice/controls/dayview.h"
#include "frontoffice/foundation/windows/qpanel.h"

class TCarShowPopup;
class TQButton;
class TQEdit;
class TQPopupMenu;
class TRackPanel;
class TRedodid;
class TSyncTable;

class TRackForm : public TQPanel, public TDayView {
public:
    explicit TRackForm(TComponent* owner);
    ~TRackForm() override;  // removes the form's change callback from HABRACK
    void SetupComponent() override;
    void CharEvent(char32_t& key, int repeat) override;  // S, F, X: room commands 1, 5, 17
    void ScanEvent(int& key, int repeat) override;       // PageDown, PageUp
    void Resize() override;

    void SetOnChange(std::function<void(TObject*)> handler);
    void SetOnAction(std::function<void(TObject*)> handler);
    // Shows the day and builds its command popup; then the host's read-finished notice.
    void SetFecha(uint16_t date) override;
    // The date menu's notices: its changes, room changes and the room commands' modal windows.
    void SetNotices(TDayViewNotices notices) override;

    // Room command `command` on the selected room (the popup's click and the keys S, F, X). A
    // state change is written over the record as read (compare-and-set): a room changed elsewhere
    // meanwhile is refused with the table's message and nothing is written.
    virtual void DoCommand(int32_t command);
    // The selected room's booking into the held object; false (none held) for a room without one.
    bool LoadRedodid();
    TRedodid* Redodid() const { return redodid_.get(); }
    // The end of the invoicing a command 5 started: OnChange, the holding window shown again.
    void FacturaTerminada();
    bool Facturando() const { return facturando_; }
    // Around a room command: HABRACK changes are shown once, at EndAction.
    void BeginAction();
    void EndAction();

    // The change of one HABRACK record (key 0: a mass update ended), on the main thread.
    void RackChanged(int32_t key);
    void RackChangedDuringAction(int32_t key);

    uint16_t Fecha() const { return fecha_; }
    char Modo() const { return modo_; }
    double Sello() const { return sello_; }
    bool Changed() const { return changed_; }
    bool InAction() const { return inAction_; }
    TRackPanel& Panel() const { return *panel_; }
    TQPopupMenu* Popup() const { return popup_.get(); }
    TCarShowPopup* CarPopup() const { return carPopup_; }
    TQEdit& SearchEdit() const { return *search_; }
    // The buttons by caption as they stand ("Retroceder", "Avanzar", "Por nombre", "Sólo
    // salidas", "Buscar nombre", "Mostrar entradas"), null for another caption.
    TQButton* Button(const std::string& caption) const;

    // Events called with the form as sender; set by the owner.
    std::function<void(TObject*)> OnChange, OnAction, OnRackChange, OnFecha, OnBeforeAction, OnAfterAction, OnModo;

private:
    TQButton* AddButton(const std::string& caption, std::function<void()> click);
    void Notice(int32_t key);
    // The room's record in the table the form watches.
    bool FindRoom(int32_t key, HR_RECORD& rec) const;
    void ToggleOrden();
    void ToggleSalidas();
    void ToggleModo();
    void BuscarNombre();
    void FillCaracteristicas();
    // The commands' parts (rackcommands.cpp); `hr` is the room's record in the private copy.
    bool CambiarEstado(int32_t command, HR_RECORD& hr);
    void Liberar(HR_RECORD& hr);
    void TodasLimpias(TSyncTable& mine);
    void Facturar(int32_t habitacion);
    void CheckIn(int32_t habitacion);
    void Ventana(int32_t command, int32_t habitacion);
    void ShowHolder(bool visible);

    uint16_t fecha_ = 0;
    char modo_ = 'S';
    double sello_ = 0;
    bool changed_ = false;
    bool inAction_ = false;

    TRackPanel* panel_ = nullptr;
    std::unique_ptr<TQPopupMenu> popup_;
    TCarShowPopup* carPopup_ = nullptr;
    TQButton* retroceder_ = nullptr;
    TQButton* avanzar_ = nullptr;
    TQButton* orden_ = nullptr;
    TQButton* salidas_ = nullptr;
    TQButton* buscar_ = nullptr;
    TQButton* modoButton_ = nullptr;
    TQEdit* search_ = nullptr;

    TSyncTable* rack_ = nullptr;         // the table the callback is set on
    std::unique_ptr<TRedodid> redodid_;  // of the last command that loaded one
    bool facturando_ = false;
    bool facturaDone_ = true;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The highest change stamp among the records of a HABRACK table (the calling thread's by
// default); 0 for an empty table.
double HighestRackStamp(const TSyncTable& table);
double HighestRackStamp();

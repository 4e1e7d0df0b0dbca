// The rooming list of a group: TRoomingEntry (one room's row: its number and the guest name, which
// is stored when the edit is left), TRoomingPanel (the rows in room order and the buttons
// "Imprimir", "Listado de cargos", "Dar salida" and "Liberar hab."), THabEntry (the room and name
// pairs handed to the listing "TRoomingList") and TRoomingForm "Roominglist".
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/controls/resdetpage.h"
#include "frontoffice/foundation/windows/qform.h"
#include "frontoffice/foundation/windows/qpanel.h"

class TExitBar;
class TLabel;
class TQButton;
class TQEdit;
class TResHeader;
class TScrollBox;

struct THabEntry {
    int32_t NUMERO = 0;
    std::string NOMBRE;
};

// Whether any room of the group has a balance other than 0 (the quiet "TPreFactList", listing
// 11): the runner calls `done` on the main thread with the answer. The listings register it
// (RegisterSaldosPendientes, from main()); without one the check-out is refused.
using TSaldosPendientes = std::function<void(int32_t localizador, std::function<void(bool pendiente)> done)>;
void RegisterSaldosPendientes(TSaldosPendientes runner);
const TSaldosPendientes& SaldosPendientes();

class TRoomingEntry : public TQPanel {
public:
    explicit TRoomingEntry(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;

    void SetHabitacion(int32_t habitacion);
    void SetNombre(const std::string& nombre);
    std::string GetNombre() const;
    // A changed name is stored (rack, planning); a refusal is reported and OnRefused called. A
    // read-only operator's text is put back.
    void NameExit();

    int32_t Localizador = 0;
    uint16_t Llegada = 0;
    uint16_t Salida = 0;
    bool Visto = false;
    TLabel* HabLabel = nullptr;
    TQEdit* NombreEdit = nullptr;
    std::string Nombre;
    int32_t Habitacion = 0;
    double Sello = 0;  // the rack record's stamp as the row showed it (0: from the planning)
    std::function<void()> OnRefused;
};

class TRoomingPanel : public TQPanel, public TResDetPage {
public:
    static constexpr int kImprimir = 1, kCargos = 2, kDarSalida = 3, kLiberar = 4;
    static constexpr int kFilasVisibles = 20;

    explicit TRoomingPanel(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;

    // Rebuilds the rows of the group: rows still held are kept, rooms gone leave, new ones are
    // inserted in room order. The rows stand on an inner panel in a scroll box; in mode 'R' the
    // panel fits at most kFilasVisibles rows and its buttons, otherwise it fills its parent.
    void SetEgRecord(const EG_RECORD& grupo);
    // The booking detail's Roominglist page: SetEgRecord with the header, every showing.
    void ShowPagina(const TResDetVista& vista) override;
    void ButtonClick(int button);
    std::vector<THabEntry> HabEntries() const;

    char Modo = ' ';  // 'R': the body of TRoomingForm, sized to its rows; else it fills its parent
    EG_RECORD Grupo{};
    TQPanel* Inner = nullptr;
    TScrollBox* Scroll = nullptr;
    std::vector<TRoomingEntry*> Entries;
    TQButton* Buttons[4] = {};
    int UltimoBoton = 0;

private:
    void AddRow(int32_t habitacion, const std::string& nombre, double sello);
    void Salida(bool pendiente);
    void DarSalida(bool pendiente);                               // after "¿Está seguro?", the balances asked again
    std::vector<TRoomingEntry*> spare_;                           // hidden rows, owned by the panel
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // a late balance answer finds the panel gone
    bool arranging_ = false;
};

class TRoomingForm : public TQForm {
public:
    explicit TRoomingForm(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;
    void SetEgRecord(const EG_RECORD& grupo);

    TResHeader* Header = nullptr;
    TRoomingPanel* Panel = nullptr;
    TExitBar* ExitBar = nullptr;

private:
    bool arranging_ = false;
};

// The rooming list of a group: TRoomingEntry (one room's row: its number and the guest name, which
// is stored when the edit is left), TRoomingPanel (the rows in room order and the buttons
// "Imprimir", "Listado de cargos", "Dar salida" and "Liberar hab."), THabEntry (the room and name
// pairs handed to the listing "TRoomingList") and TRoomingForm "Roominglist".
#pragma once
#include <cstdint>
#include <functional>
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
    // A changed name is stored (rack, planning); a refusal is reported and OnRefused called.
    void NameExit();

    int32_t Localizador = 0;
    uint16_t Llegada = 0;
    uint16_t Salida = 0;
    bool Visto = false;
    TLabel* HabLabel = nullptr;
    TQEdit* NombreEdit = nullptr;
    std::string Nombre;
    int32_t Habitacion = 0;
    std::function<void()> OnRefused;
};

class TRoomingPanel : public TQPanel, public TResDetPage {
public:
    static constexpr int kImprimir = 1, kCargos = 2, kDarSalida = 3, kLiberar = 4;

    explicit TRoomingPanel(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;

    // Rebuilds the rows of the group: rows still held are kept, rooms gone leave, new ones are
    // inserted in room order.
    void SetEgRecord(const EG_RECORD& grupo);
    // The booking detail's Roominglist page: SetEgRecord with the header, every showing.
    void ShowPagina(const TResDetVista& vista) override;
    void ButtonClick(int button);
    std::vector<THabEntry> HabEntries() const;

    char Modo = 'R';
    EG_RECORD Grupo{};
    std::vector<TRoomingEntry*> Entries;
    TQButton* Buttons[4] = {};
    int UltimoBoton = 0;

private:
    void AddRow(int32_t habitacion, const std::string& nombre);
    void Salida(bool pendiente);
    std::vector<TRoomingEntry*> spare_;  // hidden rows, owned by the panel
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

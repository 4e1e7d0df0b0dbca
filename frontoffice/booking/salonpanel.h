// TSalonPanel: the hall occupancy of one day for the date menu's "Oc. Salones": one row per hall
// (SALONES), one column per session ("Mañana", "Tarde", "Noche") naming the booking that holds the
// hall, with the booking's extension after each session under point-of-sale type 2. The day comes
// from the halls' day object "TSalonDia" (made by class name), read on the main thread.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "frontoffice/booking/salonclasses.h"
#include "frontoffice/controls/dayview.h"
#include "frontoffice/foundation/windows/qpanel.h"

class TPageGrid;
class TQPopupMenu;

// Refusals of the extension commands of the hall views.
constexpr int kExtensionYaAsignada = 9735;  // "Extensión ya asignada"
constexpr int kNoHayExtension = 9736;       // "No hay extensión asignada"

// The point-of-sale connection type of DEFCENT (+34); 0 without a record.
int32_t TipoTpv();
// The texts of the hall views' result codes; empty for another code.
const char* SalonResultText(int code);

class TSalonPanel : public TQPanel, public TDayView {
public:
    static constexpr int kSeleccionar = 1;
    static constexpr int kIntroducir = 2;
    static constexpr int kImprimirHoja = 33;
    static constexpr int kAsignarExtension = 39;
    static constexpr int kDesasignarExtension = 40;
    static constexpr int32_t kRolPrepago = 20;
    static constexpr int32_t kRolDeshabilitada = 23;

    explicit TSalonPanel(TComponent* owner);
    ~TSalonPanel() override;
    void SetupComponent() override;
    void Resize() override;

    // Nothing when the date is unchanged; else loads the day and fills the grid.
    void SetFecha(uint16_t fecha) override;
    void Refresh() override;  // the shown date again
    void ShowPage();

    // The selected cell's hall number (0 for none) and session 1..3 (0 outside the sessions).
    int32_t SelectedSalon() const;
    int SelectedSesion() const;
    // The session of a grid column, 0 for a column outside the sessions.
    int SesionDeColumna(int col) const;
    // A popup command on the selected cell (the double click is 1).
    void RunCommand(int command);

    TPageGrid* Grid() const { return grid_; }
    TQPopupMenu* PopupMenu() const { return popup_; }
    uint16_t Fecha() const { return fecha_; }
    bool ConExtension() const { return tpv_; }

private:
    void OpenDetail();
    void Introducir();
    void ImprimirHoja();
    void Extension(bool asignar);
    int32_t SelectedLocalizador() const;
    void Fire(const std::function<void()>& notice) const
    {
        if (notice) notice();
    }

    TPageGrid* grid_ = nullptr;
    TQPopupMenu* popup_ = nullptr;
    TMadeByName<TSalonDiaModel> dia_;
    uint16_t fecha_ = 0;
    int32_t firstHall_ = 0;
    bool tpv_ = false;
    std::vector<int32_t> salones_;  // the hall of each grid row (index row - 1)
};

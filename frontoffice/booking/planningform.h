// TPlanningform: the window "Planning": one month of the room planning (rooms by days, coloured by
// booking) above the month's bookings that still lack rooms. A pending booking selected and a
// room's cell clicked assigns the room; an occupied cell clicked with nothing selected frees it.
// Every change is stored at once by a writer run of the model; everything here runs on the main
// thread.
#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "frontoffice/booking/planning.h"
#include "frontoffice/foundation/windows/qform.h"
#include "platform/classlib/types.h"

class TExitBar;
class TMonthBox;
class TPageGrid;
class TRedodid;

// Colours of the planning's cells.
constexpr int32_t kRolDiaEspecial = 15;  // title of a special day
constexpr int32_t kRolPlanning1 = 26, kRolPlanning2 = 27;
constexpr int32_t kRolResActual = 28;  // the selected booking
constexpr int32_t kRolSinConf1 = 37, kRolSinConf2 = 38;
constexpr TColor kGrisFueraEstancia = 0x808080;  // a day outside the booking's stay
constexpr TColor kTituloGrid = 0x8000001A;       // the grid's standard title colour

class TPlanningform : public TQForm {
public:
    explicit TPlanningform(TComponent* owner);
    ~TPlanningform() override;
    void SetupComponent() override;
    void Resize() override;

    TPlanning* Planning = nullptr;
    TMonthBox* MonthBox = nullptr;
    TExitBar* ExitBar = nullptr;
    TPageGrid* HabGrid = nullptr;
    TPageGrid* PendGrid = nullptr;

    // The events of the grids (rows of the grid, 1 = the first data row).
    void AsignarHabitacion(int row);               // a cell of the rooms grid selected (its column is the grid's)
    void HabMouseClick(int x, int y, int button);  // the inner grid's frame (y up); 0 left, 1 right
    void HabPage(bool down);
    void SelectPendiente(int row);
    void PendienteMouseClick(int button);
    void PendientePage(bool down);
    void MesChange();
    void AceptarClick();
    void CancelarClick();

    void PaintHabitaciones();
    void PaintHabRow(int row);
    void PaintPendientes();
    void PaintPendienteRow(int row);
    void RepaintLocalizador(int32_t localizador);
    // Flag true (and an operator who may write): the changes go to a writer run.
    void SetModificado(bool flag);
    // The window "Redodid" with the booking and its rooms, modally.
    void ShowRedodid(const TRes& res);
    // The new-booking dialog ("TNewRes" by class name) with the room preset from that day.
    void NuevaRedodid(int32_t habitacion, uint16_t fecha);
    // After a booking saved from the planning: it joins the month with its pre-assigned rooms.
    void RedodidNueva();

    TRes* Seleccionada() const { return selected_; }
    int SelectedPos() const { return selectedPos_; }
    int FirstHab() const { return firstHab_; }
    int FirstPend() const { return firstPend_; }
    uint16_t FechaMes() const;
    int DiasMes() const;
    TRes* FindRes(int32_t localizador) const;

private:
    void HabsCargadas();
    void PendientesCargados();
    void Escrito();
    void FillFlags();
    // Frees the room's days of L; false (nothing changed) when the live rack or the booking
    // refused the change for a stay in progress.
    bool Desasignar(int pos, int32_t localizador);
    bool LiberarEstancia(int32_t habitacion, int32_t localizador);
    void Asignar(int pos, TRes& res);
    void CheckExitBar();
    void AddPreasignada(int32_t habitacion, TRes& res);

    std::array<uint8_t, TPlanning::kMaxFlags> habCambiada_{};
    std::array<uint8_t, TPlanning::kMaxFlags> diaCambiado_{};
    // A whole-grid painting under way; a second one asked for meanwhile (the model's events
    // reach the window while a modal box pumps messages) runs once the first has ended.
    bool paintingHabs_ = false, paintingPend_ = false;
    bool habsDue_ = false, pendDue_ = false;
    bool loadingMes_ = false;
    int clickedCol_ = 0, clickedRow_ = 0;
    TRes* selected_ = nullptr;
    int selectedPos_ = 0;
    int clickedPos_ = 0;
    int firstHab_ = 0, firstPend_ = 0;
    bool arranging_ = false;
    std::unique_ptr<TRedodid> nueva_;  // the booking being entered from the planning
};

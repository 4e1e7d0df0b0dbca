// The room-number chooser of a reservation's room page: THabNumPanel is one coloured room tile,
// THabNumBox a group of tiles over a room list (the reservation's rooms, or the free ones) with
// counters per room type, a room-type filter, an optional characteristics filter and paging.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontoffice/foundation/longintlist.h"
#include "frontoffice/foundation/windows/qpanel.h"

class TCarSelectForm;
class TCarShowPopup;
class TLabel;
class TQButton;
class TQComboBox;
class TQEdit;

// One room tile: 20 pixels high, five character cells wide.
class THabNumPanel : public TQPanel {
public:
    explicit THabNumPanel(TComponent* owner);
    void SetupComponent() override;
    // Room number, its decimal caption and the room's colour; then the tile is shown.
    void SetHabitacion(int32_t habitacion);
    int32_t Habitacion() const { return habitacion_; }

private:
    int32_t habitacion_ = 0;
};

class THabNumBox : public TQGroupBox {
public:
    static constexpr int32_t kAsignadas = 1, kDisponibles = 2, kPreAsignadas = 3;
    static constexpr int kColumnas = 11;  // 0 the total, 1..10 the HATIPO records in table order
    static constexpr int kMaxTiles = 500;
    static constexpr int kTileHeight = 20;  // pixels

    explicit THabNumBox(TComponent* owner);
    void SetupComponent() override;
    // Lays the controls and the tile grid out again when the size changed.
    void Resize() override;

    // The mode and both captions (group and rows).
    void SetModo(int32_t modo);
    int32_t Modo() const { return modo_; }
    // 0 = the whole stay; the captions change when the day crosses the business date.
    void SetFecha(uint16_t fecha);
    uint16_t Fecha() const { return fecha_; }
    // Attaches a sorted list (not owned, never freed here), counts its rooms, refreshes.
    void SetHabitaciones(TLongIntList* habitaciones);
    TLongIntList* Habitaciones() const { return habitaciones_; }
    // Adds the room to the attached list or removes it; the column counted is the live rack's
    // room type. A room without a rack record is left alone.
    void MoveHabitacion(int32_t habitacion, bool add);
    // Requested rooms of a room type (0, or a type without HATIPO record: the total).
    void SetRedodiddas(int32_t count, int32_t tipo);
    int32_t GetRedodiddas(int32_t tipo) const;
    // Listed rooms of a column (0 the total, 1..10).
    int32_t GetNumHabitaciones(int column) const;
    void SetCheckInVisible(bool visible);
    // Filters the list into the page of tiles and shows the counters.
    void Refresh();

    // Room-type filter (0 = every type) and required characteristics (0 = none).
    void SetTipo(int32_t tipo);
    void SetCaracteristicas(uint32_t caracteristicas);
    uint32_t Caracteristicas() const { return caracteristicas_; }
    bool Loading = false;  // while a whole list is attached single moves do not refresh

    // Paging over the filtered list.
    void Avanzar();
    void Retroceder();
    // A tile's click: asks OnCanMove, then OnMoved; the room leaves this chooser only when OnMoved
    // stored the move (true).
    void TileClick(int32_t habitacion);
    // "Caract": the modal characteristics form, preset with the required set; every change made
    // there filters the tiles at once.
    void CaractClick();
    // The mouse pressed on a tile (option "Características habitaciones"): the room's
    // characteristics pop up beside it.
    void TileMouseDown(THabNumPanel* tile, int x, int y);
    // The "Check-in" button: mode 3 becomes 1, then OnCheckIn.
    void CheckInClick();

    std::function<void(THabNumBox*)> OnCheckIn;
    std::function<bool(int32_t habitacion, THabNumBox*)> OnCanMove;
    std::function<bool(int32_t habitacion, THabNumBox*)> OnMoved;

    // Rooms of the filtered list, and the rooms of the visible tiles in order.
    const TLongIntList& Filtradas() const { return filtradas_; }
    std::vector<int32_t> Shown() const;
    int TilesPerPage() const { return perPage_; }
    int32_t FirstShown() const { return first_; }
    int TileCount() const { return static_cast<int>(tiles_.size()); }
    THabNumPanel* Tile(int i) const { return tiles_[static_cast<size_t>(i)].get(); }  // 0-based
    TQButton* CheckInButton() const { return checkIn_; }
    TQButton* CaractButton() const { return caract_; }
    TCarSelectForm* CarForm() const { return carForm_; }  // while it is open
    TCarShowPopup* CarPopup() const { return carPopup_; }
    TQComboBox* TipoFilter() const { return filtro_; }
    const std::array<TLabel*, 2>& RowCaptions() const { return rowCaptions_; }
    std::string CounterText(int row, int column) const;

private:
    int ColumnOf(int32_t tipo) const;  // 0 for a type without HATIPO record
    void Captions();
    void Layout();

    uint32_t caracteristicas_ = 0;
    uint16_t fecha_ = 0;
    int32_t modo_ = kAsignadas;
    int32_t tipo_ = 0;
    TLongIntList* habitaciones_ = nullptr;
    TLongIntList filtradas_;
    std::array<int32_t, kColumnas> contadores_{};
    std::array<int32_t, kColumnas> redodiddas_{};
    std::vector<int32_t> tipos_;  // the HATIPO codes in table order (columns 1..10)
    int32_t first_ = 0;
    int perPage_ = 0;
    int lastWidth_ = -1, lastHeight_ = -1;
    std::vector<std::unique_ptr<THabNumPanel>> tiles_;  // parented here, freed by the box

    TQButton* checkIn_ = nullptr;
    TQButton* caract_ = nullptr;
    TQButton* prev_ = nullptr;
    TQButton* next_ = nullptr;
    TQComboBox* filtro_ = nullptr;
    TCarShowPopup* carPopup_ = nullptr;
    TCarSelectForm* carForm_ = nullptr;
    std::array<TLabel*, kColumnas> typeLabels_{};
    std::array<TLabel*, 2> rowCaptions_{};
    std::array<std::array<TQEdit*, kColumnas>, 2> counters_{};  // row 0 listed, row 1 requested
};

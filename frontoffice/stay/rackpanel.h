// TRackPanel: the entries of the rack's day and one page of tiles. On the business date the
// entries are the live rack (HABRACK); on any other date the slots of the day's plan (HABPLAN),
// their arrivals or departures halves. Three derived lists (named entries by name, departures,
// departures by name) serve the name order and the departures filter.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontoffice/client/records/habrack.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "frontoffice/stay/rackentry.h"
#include "frontoffice/stay/rackitem.h"

class TPopupMenu;

class TRackPanel : public TQPanel {
public:
    static constexpr int kMaxTiles = 500;

    explicit TRackPanel(TComponent* owner);
    ~TRackPanel() override;
    void SetupComponent() override;
    void ScanEvent(int& key, int repeat) override;  // F3 next page, F4 previous page
    void Resize() override;

    void SetFecha(uint16_t date);  // load, rebuild the lists, fill the page
    void SetModo(char letter);     // 'S' departures or 'E' arrivals of a past day; from the first page
    void SetOrden(bool byName);
    void SetSoloSalidas(bool flag);
    // Upper-cased as UpperCaseAscii; the page starts at the first name not below it, or stays.
    void Buscar(const std::string& text);
    void NextPage();
    void PrevPage();
    void SetPopup(TPopupMenu* popup);
    void SetCarPopup(TPopupMenu* popup);

    // Applies a live rack record to its room's entry (business date only; other rooms are
    // ignored); shown at once unless the batch flag is set.
    void UpdateEntry(const HR_RECORD& rec);
    // Applies every HABRACK record stamped after `stamp`, then shows the page once. The number of
    // records applied.
    int RefreshSince(double stamp);
    void ShowPage();
    void LoadEntries();
    void BuildLists();

    void SetBatch(bool flag) { batch_ = flag; }
    bool Batch() const { return batch_; }

    uint16_t Fecha() const { return fecha_; }
    char Modo() const { return modo_; }
    bool PorNombre() const { return porNombre_; }
    bool SoloSalidas() const { return soloSalidas_; }
    int FirstIndex() const { return first_; }
    int TilesPerPage() const { return perPage_; }
    double Sello() const { return sello_; }  // the highest change stamp applied
    int Reread() const { return reread_; }   // records the last RefreshSince applied
    const std::vector<RackItem*>& Shown() const;
    int EntryCount() const { return static_cast<int>(entries_.size()); }
    // Tile 1..kMaxTiles, or null while it does not exist.
    TRackEntry* Tile(int n) const;

    // The entry of the tile last pressed (a copy), its room and its tile number.
    const RackItem& Selected() const { return selected_; }
    int32_t SelectedRoom() const { return selectedRoom_; }
    int SelectedTile() const { return selectedTile_; }

    // Called with the panel as sender: before a page is filled and after.
    std::function<void(TObject*)> OnChange, OnAction;

private:
    std::vector<RackItem*>& Current();
    TRackEntry& MakeTile(int n);  // created when missing, placed at its row and column
    void PlaceTile(TRackEntry& tile, int n);
    void FreeTile(int n);
    void Select(TRackEntry* tile);
    void Written(const HR_RECORD& rec);
    bool IsLive() const;

    uint16_t fecha_ = 0;
    char modo_ = 'S';
    bool porNombre_ = false, soloSalidas_ = false;

    std::vector<RackItemPtr> entries_;
    std::vector<RackItem*> todas_, nombres_, salidas_, salidasNombre_;
    double sello_ = 0;
    int reread_ = 0;
    bool loading_ = false, building_ = false, filling_ = false, rereading_ = false, batch_ = false;

    int rows_ = 0, columns_ = 0, perPage_ = 0, first_ = 0;
    int free_ = 0;  // pixels before each column
    std::array<std::unique_ptr<TRackEntry>, kMaxTiles> tiles_;

    RackItem selected_;
    int32_t selectedRoom_ = 0;
    int selectedTile_ = 0;

    TPopupMenu* popup_ = nullptr;
    TPopupMenu* carPopup_ = nullptr;
};

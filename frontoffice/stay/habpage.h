// The room page of a booking: two room choosers (the booking's rooms, the free rooms) per day of
// the stay or for the whole stay, the moves between them and the check-in of pre-assigned rooms.
// A move of a booking with a locator is stored at once (live rack, principal room of the days,
// occupancy and planning) as one operation; a room another booking took meanwhile is refused ("La
// habitación N ya está ocupada"), and a move that could not be stored is reported; the lists are
// then read again from the store, so the page never shows what was not stored. The lists follow
// the rack's change notices.
//
// The split form owns the global name THabPanel (its box of room buttons); this page lives in the
// namespace resdet and is registered in the class registry under the name "THabPanel".
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/habplan.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/controls/dayview.h"
#include "frontoffice/foundation/longintlist.h"
#include "frontoffice/foundation/windows/qpanel.h"

class TLabel;
class TQButton;
class TRedodid;
class TUpDownDate;
class THabNumBox;

namespace resdet {

class THabPanel : public TQPanel, public TRoomAssignPage {
public:
    explicit THabPanel(TComponent* owner);
    ~THabPanel() override;
    void SetupComponent() override;
    void Resize() override;

    // Attaches the booking (not owned), loads the page and sets the requested counts from the day
    // of the arrival (business date before it) or of the business date.
    void SetRedodid(TRedodid* redodid);
    // The walk-in's room form: the same, and the rooms of the first chooser.
    void SetRedodid(TRedodid& redodid) override { SetRedodid(&redodid); }
    std::vector<int32_t> GetHabitaciones() const override;
    TRedodid* Redodid() const { return redodid_; }
    // Reads the planning days of the stay again (with "Rack histórico" or "Pre-asignación") and the
    // lists of the shown date.
    void LoadRedodid(int32_t localizador);
    // A room preselected by the new-booking dialog: it joins the first chooser.
    void AddHabitacion(int32_t habitacion) override;

    // The lists of a date (0 = the whole stay) into both choosers.
    void LoadListas(uint16_t fecha);
    // Whether every night has the same rooms per type and the same set of rooms.
    void CheckDistribucion();
    void UpdateDistribucion();
    // "Mostrar distribución diaria" / "Mostrar distribución global".
    void DistribucionClick();
    // The date chooser's change.
    void FechaChange();

    // The choosers' events.
    bool CanMove(int32_t habitacion, THabNumBox* from);
    // False when a write of the move failed: reported, the lists read again.
    bool RoomMoved(int32_t habitacion, THabNumBox* from);
    void CheckIn();
    bool CheckInPendiente() const;
    void RecalcLibres();

    uint16_t Fecha() const { return fecha_; }
    int32_t Localizador() const { return localizador_; }
    bool Uniforme = true;
    TLongIntList Asignadas, PreAsignadas, Libres;
    // Copies of the HABPLAN days from arrival to departure inclusive.
    const std::vector<HP_RECORD>& DiasPlan() const { return diasPlan_; }
    std::function<void(THabPanel*)> OnChange;

    THabNumBox* Box1() const { return box1_; }
    THabNumBox* Box2() const { return box2_; }
    TQButton* DistribucionButton() const { return distribucion_; }
    TLabel* FechaLabel() const { return fechaLabel_; }
    TUpDownDate* FechaChooser() const { return fechaChooser_; }

    // A change of the live rack (posted to the main thread): the lists read again; a booking not
    // yet saved keeps the rooms chosen so far. Held back while a move or check-in runs.
    void RackChanged();

private:
    // Marks a move or check-in in progress; a rack notice that came meanwhile is handled after it.
    class MoveScope {
    public:
        explicit MoveScope(THabPanel& page);
        ~MoveScope();
        MoveScope(const MoveScope&) = delete;
        MoveScope& operator=(const MoveScope&) = delete;

    private:
        THabPanel& page_;
    };
    void LoadRackListas();
    // Drops from Libres the rooms another booking holds in the planning on a night of the stay.
    void QuitarOcupadas(const EG_RECORD& h);
    void SetRedodiddasDia(uint16_t fecha);
    const HP_RECORD* DiaPlan(uint16_t fecha) const;
    // The principal room of the days from the business date on after the move, when it changes.
    std::optional<int16_t> Principal(int32_t habitacion, bool taking);
    // Tonight's rack entry of a moved room of a stay in progress, from the entry as stored.
    void RackEntry(HR_RECORD& e, int32_t habitacion, bool taking);
    void SetOcupante(HR_RECORD& e, int32_t habitacion);
    // HabAssign / CheckIn with the planning days lent to the booking (indexed from the business
    // date, as the booking keeps them) and copied back after the call.
    bool WithPlanningDays(const std::function<bool()>& call);
    // A move or check-in that could not be stored: told, and everything read again.
    void Failed(const std::string& text);
    void ShowFirst();

    TRedodid* redodid_ = nullptr;
    int32_t localizador_ = 0;
    uint16_t fecha_ = 0;
    std::vector<HP_RECORD> diasPlan_;
    THabNumBox* box1_ = nullptr;
    THabNumBox* box2_ = nullptr;
    TQButton* distribucion_ = nullptr;
    TLabel* fechaLabel_ = nullptr;
    TUpDownDate* fechaChooser_ = nullptr;
    bool settingFecha_ = false;
    int lastWidth_ = -1, lastHeight_ = -1;
    bool moving_ = false;       // a move or check-in is being stored
    bool rackPending_ = false;  // a rack notice came meanwhile
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace resdet

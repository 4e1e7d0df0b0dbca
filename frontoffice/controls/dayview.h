// What the date menu asks of the objects it creates by class name through the class registry
// (controlclasses.h): the views of one day it shows in its view area (day lists, allotments, rack,
// forecast, halls), the step wizard of the walk-in guest and the booking's room page. A folder
// that builds one of them derives its class from the interface below as well and registers it
// under its class name; the date menu never includes that folder.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class TRedodid;
struct ED_RECORD;

// The notices a view gives its host; each is called only when the host set it, on the main thread.
struct TDayViewNotices {
    std::function<void()> Busy;                      // the view starts reading its data
    std::function<void()> Idle;                      // the view has stopped reading
    std::function<void()> ReadDone;                  // the view's read finished
    std::function<void()> BeforeModal;               // the view opens a modal window
    std::function<void()> AfterModal;                // that window has closed
    std::function<void()> Closed;                    // the view closed itself (the host frees it later)
    std::function<void(uint16_t date)> DaySelected;  // the forecast's day column chosen
    std::function<void()> Changed;                   // the rack changed its mode or page
    std::function<void()> RoomChanged;               // the rack changed a room
};

// A view of one day. Each set-up call is made only by the host that needs it; a view ignores the
// calls it does not serve.
class TDayView {
public:
    virtual ~TDayView() = default;
    virtual void SetTipo(int /*tipo*/) {}   // day lists: 1 arrivals, 2 stays, 3 departures, 4 walk-in services
    virtual void SetModo(char /*modo*/) {}  // allotments: 'F' every agency of one date
    virtual void SetFecha(uint16_t fecha) = 0;
    virtual void Refresh() {}  // reads the shown date again
    virtual void SetNotices(TDayViewNotices notices) { notices_ = std::move(notices); }
    const TDayViewNotices& Notices() const { return notices_; }

protected:
    TDayViewNotices notices_;
};

// One question of the step wizard and its answer.
enum TWizardKind : int32_t {
    kWzNinguno = 0,
    kWzNumero = 1,
    kWzFecha = 2,
    kWzTexto = 3,
    kWzCasilla = 4,
    kWzImporte = 5,
    kWzLista = 6
};

struct TWizardItem {
    int32_t Tipo = kWzNinguno;
    std::string Caption;
    bool Asked = false;              // shown as one of the wizard's pages; otherwise its value is kept
    int Width = 0;                   // editor width in characters, 0 = the wizard's choice
    std::string Picture;             // numeric kinds ("ZZ9")
    int MaxLength = 0;               // texts, 0 = no limit
    uint16_t MinDate = 0;            // dates, 0 = no lower bound
    std::vector<std::string> Lista;  // list kind: the entries
    bool LargeFont = false;          // list kind drawn in the large font
    // The value (what the wizard shows first and hands back): numbers and money in Number,
    // dates in Date, texts in Text, the check box in Checked, the list's position in Choice.
    int32_t Number = 0;
    uint16_t Date = 0;
    std::string Text;
    bool Checked = false;
    int Choice = 0;
    // A text's check at "Continuar"/"Finalizar": the refusal of what was typed (the page stays),
    // empty to take it.
    std::function<std::string(const std::string&)> Comprobar;
};

// The step wizard: shows the asked items one page each, modally.
class TWizard {
public:
    virtual ~TWizard() = default;
    virtual void SetTitle(const std::string& /*title*/) {}
    virtual void AddItem(const TWizardItem& item) = 0;
    virtual int ItemCount() const = 0;
    // The item at a 0-based position, with its current value (the wizard keeps it up to date).
    virtual TWizardItem& GetItem(int index) = 0;
    // Sets the item's asked flag: shown as a page, or skipped.
    virtual void SetItemFilled(int index, bool asked) = 0;
    // Called on every change of an answer.
    virtual void SetOnItemChange(std::function<void()> handler) = 0;
    // Shows the wizard modally; false when the user cancelled it.
    virtual bool Execute() = 0;
};

// The booking's room page of the detail, created by class name ("THabPanel").
class TRoomAssignPage {
public:
    virtual ~TRoomAssignPage() = default;
    virtual void SetRedodid(TRedodid& redodid) = 0;
    virtual std::vector<int32_t> GetHabitaciones() const = 0;  // the rooms chosen on the page
    // A room preselected by the new-booking dialog; a page that has none ignores it.
    virtual void AddHabitacion(int32_t /*habitacion*/) {}
};

// What a list that opens a booking's detail window by class name ("TResDetForm") gives it before
// showing it modally: the day shown, the booking day record, the mode ('D' from a day list).
class TResDetOpen {
public:
    virtual ~TResDetOpen() = default;
    virtual void SetFecha(uint16_t fecha) = 0;
    virtual void SetEdRecord(const ED_RECORD& ed) = 0;
    virtual void SetModo(char modo) = 0;
};

struct AG_RECORD;
struct EG_RECORD;

// A stay window a list or day view opens by class name on a booking ("TExtraForm",
// "TAddicionForm", "TRoomingForm", "TLogForm"), or the split of that booking ("SplitRedodid"):
// the booking object it loaded, or only the agency and the header it read. Execute shows the
// window modally (or runs the split) and returns when it is over; true when the booking may have
// changed. The caller keeps the booking alive meanwhile; a window ignores what it does not serve.
class TRedodidWindow {
public:
    virtual ~TRedodidWindow() = default;
    virtual void SetRedodid(TRedodid& /*redodid*/) {}
    virtual void SetAgRecord(const AG_RECORD& /*agencia*/) {}
    virtual void SetEgRecord(const EG_RECORD& /*cabecera*/) {}
    virtual void SetModo(char /*modo*/) {}                 // extras: 'R' the booking, 'H' one room, 'S' a hall booking
    virtual void SetHabitacion(int32_t /*habitacion*/) {}  // 0: none
    virtual bool Execute() = 0;
};

// The manual change of the business date of the night audit, created by class name
// ("TScheduleProcess"): unless one runs already, StartDateChange starts the change to the target
// date in the background; the caller frees the object afterwards.
class TDateChangeProcess {
public:
    virtual ~TDateChangeProcess() = default;
    virtual void SetFechaDestino(uint16_t fecha) = 0;
    virtual void StartDateChange() = 0;
};

// The date menu's fixture: the front-office test kit's database with a business date (DETDIA),
// two room types and the hotel's options, and stand-ins registered under the class names the menu
// creates: day views that report busy and read-finished as the real ones do (or hold their read),
// modal windows that close at once, a scripted wizard and a room page with preset rooms.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontoffice/client/records/detdia.h"
#include "frontoffice/controls/dayview.h"
#include "frontoffice/main/femenuform.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "storerecord.h"

// What the stand-ins were asked, in order (main thread only): "<class> <call> <value>".
std::vector<std::string>& StandInCalls();
// While set, a day view reports busy on SetFecha and keeps its read open until FinishRead.
bool& HoldReads();
// The wizard's script: gets the stand-in's items (answers may be changed, then the change
// handler is called by the stand-in); returns true to accept. Unset: the wizard is cancelled.
std::function<bool(std::vector<TWizardItem>& items, const std::function<void()>& changed)>& WizardScript();
// The rooms the stand-in room page hands back.
std::vector<int32_t>& ChosenRooms();

// Registers the stand-ins once per test binary (names the main window's fakes do not use).
void RegisterStandIns();

// A day-view stand-in: finishes its pending read.
void FinishRead(TObject* view);

class DateMenuTest : public FrontOfficeTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // GENDAT with exactly these option flags on, the hotel's own agency 1.
    void SetOptions(const std::vector<int>& on);
    // DETDIA's record 1 with that date and entries (code, count).
    void SetDetDia(uint16_t fecha, const std::vector<std::pair<int, int>>& entries);
    // SetDetDia, then waits until the change notice has been handled: whatever the menu posted
    // from its callback has run by then (callback 2 runs after callback 1, posts keep their order).
    void ChangeDetDia(uint16_t fecha, const std::vector<std::pair<int, int>>& entries);
    void AddRoomType(int32_t numero, const char* nombre, int16_t unidades);
    void AddRackRoom(int32_t numero, int32_t tipo, int16_t estado);
    // The menu created and shown as the main window opens it.
    TFeMenuForm& Open();
    // Handles messages until done() holds (at most 20 s, a test failure then).
    void WaitUntil(const std::function<bool()>& done);

    const uint16_t b_ = Day(14, 12, 2026);  // the business date
    std::unique_ptr<TFeMenuForm> menu_;
};

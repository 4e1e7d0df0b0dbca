// The fixture of the main window's tests: the front-office test kit's database (already open, so
// the start-up thread only synchronises it again), fake areas registered under the class names
// the menu creates, and the hotel's options and records stored through their tables.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frontoffice/client/database.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/controls/menuarea.h"
#include "frontoffice/foundation/windows/qform.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/main/main.h"
#include "frontoffice/main/openthread.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "platform/classlib/tapplication.h"
#include "storerecord.h"

// What the fake areas saw, in order (main thread only).
struct AreaCall {
    std::string className;
    std::string setup;      // "Modo F", "Tipo F", "Extension 0", "Group 2", "Feeds"
    bool mainShown = true;  // the main window's visibility while the area ran
};
std::vector<AreaCall>& AreaCalls();
// Whether the fake external feeds report internet sessions still running.
std::atomic<bool>& FakeClientsActive();
// Runs of the fake list defaults.
std::atomic<int>& FakeListAutoRuns();
// The fake date menu's closing callback, as handed over by the main window.
std::function<void()>& FakeFeMenuClosed();

// Registers the fakes once per test binary. Every area class of the menu is registered but
// "TMultiPropiedadMenu", which stays missing.
void RegisterFakeAreas();

class MainTest : public FrontOfficeTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The main window created as the program creates it, then its start-up waited for.
    TMain& Start();
    template <class R> void Store(const char* table, R record) { StoreRecord(table, record); }
    // GENDAT with exactly these option flags on.
    void SetOptions(const std::vector<int>& on);

    std::unique_ptr<TMain> main_;
    size_t messages_ = 0;
    // Texts of the message boxes shown since the test began.
    std::vector<std::string> Boxes() const;
};

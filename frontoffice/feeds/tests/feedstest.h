// The fixture of the feeds' tests: the front-office test kit with the connection settings
// (DEFCENT, CENTTEL), occupied rooms, a folder of handed-over files, and readers of what a pass
// left: LLAMADAS, EXTRAS and the lines of the debug log.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "frontoffice/client/database.h"
#include "frontoffice/client/records/aginet.h"
#include "frontoffice/client/records/centtel.h"
#include "frontoffice/client/records/defcent.h"
#include "frontoffice/client/records/extras.h"
#include "frontoffice/client/records/intres.h"
#include "frontoffice/client/records/llamadas.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/testkit/frontofficetest.h"

class FeedsTest : public FrontOfficeTest {
protected:
    explicit FeedsTest(Store store = Store::Embedded) : FrontOfficeTest(Opener::Kit, store) {}
    void SetUp() override;
    void TearDown() override;

    // Stores rec under key in a replicated table: an update of the stored record, or an addition.
    template <typename R> void Put(const char* table, int32_t key, R rec);
    // DEFCENT with the given point-of-sale type (and the model's CENTTEL when given), then the
    // working copies of the exchange.
    void Configure(DC_RECORD dc, const CT_RECORD* modelo = nullptr);
    // A room of the hotel with booking `localizador` in it tonight.
    void Occupied(int32_t room, int32_t localizador);
    // A booking made on the internet three days ahead, awaiting its prepayment (500, asked for).
    static void UnpaidBooking(int32_t localizador);
    // A request of the locator in INTRES, with the authorisation code given (may be empty).
    static void LoggedRequest(int32_t localizador, const char* autorizacion);
    static void LoggedRecord(IR_RECORD ir);  // added to INTRES as it is
    static int32_t BookingPrepago(int32_t localizador);

    // An internet hotel: general data (hotel agency 1, "Usar cupos", prepayments and rooms in VAT
    // class 3 at 10 %), the business date today, room types 1 "Doble" and 2 "Suite Niño", agency 7
    // with its prices (double room 10000, breakfast 900, lunch 1500, dinner 2000; none for the
    // suite) and its allotment of `dobles` double rooms and 2 suites on the nights from
    // kInetArrival on for two weeks.
    void InternetHotel(int16_t dobles = 5);
    // Agency 7's online settings: peer 127.0.0.1, maximum stay 14, prepayment of 2 nights, origin 3,
    // rate 0, intermediary 12, card type 2, no time-out, no required fields.
    static AgInetRecord InternetAgency();
    void SetGeneralOption(int n, bool on);
    static constexpr int16_t kInetAgency = 7;
    static const uint16_t kInetArrival;  // 20-12-2026

    static std::vector<LL_RECORD> Llamadas();  // in the order they were stored
    static std::vector<FX_RECORD> Extras();
    // The texts of the debug log's lines, without their date and time.
    static std::vector<std::string> DebugLines();

    // The embedded database's file taken out of its place (hide) or put back: connections opened
    // meanwhile fail as with no database there, the open ones go on. False when it could not be.
    bool HideDatabaseFile(bool hide);

    static void Write(const std::filesystem::path& file, std::string_view bytes);
    static std::string Read(const std::filesystem::path& file);

    std::filesystem::path pos_;  // a folder of the data folder for the handed-over files
};

template <typename R> void FeedsTest::Put(const char* table, int32_t key, R rec)
{
    TSyncTable t;
    SyncCatalog().Table(table).Clone(t);
    rec.Estado = ' ';
    if (t.Find(key)) {
        rec.Sello = t.Rec<R>().Sello;
        t.Rec<R>() = rec;
        ASSERT_EQ(t.Update(), 0) << table;
    } else {
        t.Rec<R>() = rec;
        ASSERT_EQ(t.Add(), 0) << table;
    }
    t.FreeRecord();
}

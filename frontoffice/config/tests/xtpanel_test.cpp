// The point-of-sale, pay-television, card-terminal and gateway pages, checked in DEFCENT, GENDAT
// and the settings file on disk.
#include "frontoffice/config/xtpanel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "conntest.h"
#include "platform/qx/qxtcp.h"

namespace {

using ::testing::ContainsRegex;
using ::testing::HasSubstr;
using ::testing::Not;

// Drives the pages through their controls the way an operator does, then reads back what reached
// DEFCENT, GENDAT and the settings file. A test opens the connections, takes a page by its number,
// picks or types into its rows and calls Accept before it looks at stored data. Values stored
// before the form is opened give a page something to load. The fixture adds accounts 1 to 6 to the
// base set-up, so the account rows have codes to pick.
class XtPanelTest : public ConnTest {
protected:
    void SetUp() override
    {
        ConnTest::SetUp();
        for (int32_t n = 1; n <= 6; ++n) AddAccount(n, ("Cuenta " + std::to_string(n)).c_str());
    }
    static std::string Caption(TConnectionPage& page, int row) { return page.Caption(row)->Caption(); }
};

// The case table pairs a type and its option flags with the rows that must appear. Zorvel 2000
// stands in it twice: flag 89 adds the base row and changes nothing else that is checked here.
TEST_F(XtPanelTest, ThePointOfSaleTypeDecidesTheAccountRows)
{
    struct Case {
        const char* type;
        std::vector<int> flags;
        const char* caption;
        bool several;
        bool base;
    };
    const Case cases[] = {
        {"Vectron", {18}, "Cuenta de extra", false, false},
        {"Cargos manuales", {}, "Cuenta de extra", false, false},
        {"Zorvel 2000", {}, "Cuenta de extra sin I.V.A.", true, false},
        {"FrontRest", {18}, "Cuenta de extra sin I.V.A.", true, true},
        {"Zorvel 2000", {89}, "Cuenta de extra sin I.V.A.", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.flags.empty() ? "" : " flag " + std::to_string(c.flags[0])));
        auto& page = Connection<TXtPanel>(OpenConnections(false, c.flags), 2);
        Pick(page.Field(TXtPanel::rTipo), c.type);
        EXPECT_EQ(Caption(page, TXtPanel::rCuenta), c.caption);
        EXPECT_TRUE(page.RowVisible(TXtPanel::rCuenta));
        for (int row = TXtPanel::rIva1; row <= TXtPanel::rIva4; ++row) EXPECT_EQ(page.RowVisible(row), c.several) << row;
        EXPECT_EQ(page.RowVisible(TXtPanel::rBaseSalones), c.base);
        Cancel();
        // The flags are handed over when the form opens, so the form has to go before the next
        // case can open one with its own.
        fijos_.reset();
    }
}

TEST_F(XtPanelTest, OneAccountIsSavedAtByte38AndFiveAccountsAsSixteenBitCodes)
{
    auto& page = Connection<TXtPanel>(OpenConnections(false, {18}), 2);
    Pick(page.Field(TXtPanel::rTipo), "Vectron");
    PickAccount(page.Field(TXtPanel::rCuenta), 4);
    Accept();
    DC_RECORD dc = Defcent();
    // Unary plus yields a promoted copy of the field, so the macro compares and prints a number
    // and binds no reference to the record's own storage.
    EXPECT_EQ(+dc.TipoTpv, 1);
    EXPECT_EQ(+dc.CuentaTpv, 4);

    Pick(page.Field(TXtPanel::rTipo), "FrontRest");
    // Rows rCuenta to rCuenta + 4 receive codes 2 to 6; with five different codes, two rows stored
    // in the wrong order would show.
    for (int i = 0; i < 5; ++i) PickAccount(page.Field(TXtPanel::rCuenta + i), i + 2);
    Type(page.Field(TXtPanel::rBaseSalones), "500");
    Accept();
    dc = Defcent();
    EXPECT_EQ(+dc.TipoTpv, 3);
    EXPECT_EQ(+dc.CuentaTpv, 4);  // the single account keeps its value
    EXPECT_THAT(std::vector<int16_t>(dc.CuentasTpv, dc.CuentasTpv + 5), ::testing::ElementsAre(2, 3, 4, 5, 6));
    EXPECT_EQ(+dc.BaseSalones, 500);
    // Shown again as stored.
    page.Cancel();
    EXPECT_EQ(dynamic_cast<TTdBox*>(page.Field(TXtPanel::rIva4))->GetCode(), 6);
}

TEST_F(XtPanelTest, SavingTheEmptyTypeClearsTheSingleAccountOnly)
{
    DC_RECORD dc{};
    dc.TipoTpv = 1;
    dc.CuentaTpv = 3;
    for (int i = 0; i < 5; ++i) dc.CuentasTpv[i] = static_cast<int16_t>(i + 1);
    dc.BaseSalones = 300;
    dc.OcultarTicket = 1;
    StoreDefcent(dc);
    auto& page = Connection<TXtPanel>(OpenConnections(), 2);
    // The record keeps the opposite of the box: OcultarTicket 1 shows it unticked, and the toggle
    // below stores 0.
    EXPECT_FALSE(Ticked(page.Field(TXtPanel::rImprimirTicket)));
    Pick(page.Field(TXtPanel::rTipo), "");
    Toggle(page.Field(TXtPanel::rImprimirTicket));
    Accept();
    const DC_RECORD stored = Defcent();
    EXPECT_EQ(+stored.TipoTpv, 0);
    EXPECT_EQ(+stored.CuentaTpv, 0);
    EXPECT_EQ(+stored.OcultarTicket, 0);
    // Accounts 1 to 5 and the base 300 must survive, although the type is now 0.
    EXPECT_THAT(std::vector<int16_t>(stored.CuentasTpv, stored.CuentasTpv + 5), ::testing::ElementsAre(1, 2, 3, 4, 5));
    EXPECT_EQ(+stored.BaseSalones, 300);
}

TEST_F(XtPanelTest, ThePointOfSaleConnectedBoxOnlyShowsTheTicketFileKey)
{
    ASSERT_EQ(SetIniEntry(inikey::tpvfilename, "/srv/tpv/tickets"), 0);
    auto& page = Connection<TXtPanel>(OpenConnections(), 2);
    EXPECT_TRUE(Ticked(page.Field(TXtPanel::rConectado)));
    EXPECT_FALSE(page.Field(TXtPanel::rConectado)->Enabled());
}

TEST_F(XtPanelTest, PayTelevisionStoresItsAddressAsANumberAndConectaAsAPresenceKey)
{
    auto& page = Connection<TXvPanel>(OpenConnections(), 3);
    Pick(page.Field(TXvPanel::rSistema), "Conecta");
    PickAccount(page.Field(TXvPanel::rCuenta), 5);
    Type(page.Field(TXvPanel::rDireccion), "192.168.1.20");
    Type(page.Field(TXvPanel::rPuerto), "4000");
    Toggle(page.Field(TXvPanel::rConectado));
    Accept();
    const DC_RECORD dc = Defcent();
    EXPECT_EQ(+dc.PayTvSistema, 1);
    EXPECT_EQ(+dc.PayTvCuenta, 5);
    EXPECT_EQ(+dc.PayTvIp, TCPIpNum("192.168.1.20"));
    EXPECT_EQ(+dc.PayTvPuerto, 4000);
    // A presence key counts by being there: the pattern wants it at the start of a line with
    // nothing after the equals sign, and accepts either line ending.
    EXPECT_THAT(SettingsFile(), ContainsRegex("(^|\n)conecta=\r?\n"));
    EXPECT_EQ(page.Field(TXvPanel::rDireccion)->Text(), "192.168.1.20");
    Toggle(page.Field(TXvPanel::rConectado));
    Accept();
    EXPECT_THAT(SettingsFile(), Not(HasSubstr("conecta")));
}

TEST_F(XtPanelTest, TheCardTerminalProposesItsPortWhenTheAddressChanges)
{
    Operator(-17, 16, false, {43});
    // The stored address and port come first, since the page compares what is typed with the
    // address it loaded.
    ChangeGendat([](GD_RECORD& gd) {
        gd.Intermediario = 2;
        gd.IpIntermediario = TCPIpNum("10.0.0.5");
        gd.PuertoIntermediario = 9000;
    });
    auto& page = Connection<TDfPanel>(Reopen(), 4);
    auto& port = *dynamic_cast<TNEdit*>(page.Field(TDfPanel::rPuerto));
    EXPECT_EQ(port.GetELongInt(), 9000);
    EXPECT_TRUE(page.RowVisible(TDfPanel::rDireccion));
    EXPECT_FALSE(page.RowVisible(TDfPanel::rPrograma));
    Type(page.Field(TDfPanel::rDireccion), "10.0.0.6");
    EXPECT_EQ(port.GetELongInt(), 8888);
    Type(page.Field(TDfPanel::rDireccion), "");
    EXPECT_EQ(port.GetELongInt(), 0);
    Type(page.Field(TDfPanel::rDireccion), "10.0.0.5");  // the stored address: the port stays
    EXPECT_EQ(port.GetELongInt(), 0);
}

// One page is taken through three intermediaries in a row, so a later step also proves that keys
// and values of an earlier one are removed.
TEST_F(XtPanelTest, TheCardTerminalKeysFollowTheIntermediary)
{
    auto& page = Connection<TDfPanel>(OpenConnections(false, {43}), 4);
    Pick(page.Field(TDfPanel::rIntermediario), "Caja Rural de Granada");
    EXPECT_TRUE(page.RowVisible(TDfPanel::rPrograma));
    EXPECT_FALSE(page.RowVisible(TDfPanel::rDireccion));
    // The rows of "KV TPV" close up under the intermediary.
    EXPECT_EQ(page.Field(TDfPanel::rPrograma)->Bottom(),
              page.Field(TDfPanel::rIntermediario)->Bottom() - GapWidth() - page.Field(TDfPanel::rPrograma)->Height());
    Type(page.Field(TDfPanel::rPrograma), "C:\\datafono\\cobro.exe");
    Type(page.Field(TDfPanel::rArchivo), "C:\\datafono\\importe.txt");
    Accept();
    EXPECT_EQ(+Gendat().Intermediario, 1);
    std::string ini = SettingsFile();
    EXPECT_THAT(ini, HasSubstr("dataphoneprog=C:\\datafono\\cobro.exe"));
    EXPECT_THAT(ini, HasSubstr("dataphonefile=C:\\datafono\\importe.txt"));

    struct Case {
        const char* name;
        bool tick;
        const char* comport;
        const char* stored;  // lectortarjeta, or null when absent
    };
    // The order matters: the first case writes lectortarjeta=3, so the second shows that comport 0
    // removes an existing key and does not just leave it unwritten.
    const Case cases[] = {
        {"reader on COM3", true, "3", "lectortarjeta=3"},
        {"comport 0", true, "0", nullptr},
        {"not connected here", false, "4", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pick(page.Field(TDfPanel::rIntermediario), "KV TPV");
        // Vertical positions grow upwards: a row's bottom is the bottom of the row above less the
        // gap and its own height, as TRowsBevel::Resize places visible rows. The address lands
        // directly under the intermediary because the program and file rows are hidden.
        EXPECT_EQ(page.Field(TDfPanel::rDireccion)->Bottom(),
                  page.Field(TDfPanel::rIntermediario)->Bottom() - GapWidth() - page.Field(TDfPanel::rDireccion)->Height());
        // Toggle flips the box, and its state carries over from the case before, so it is used
        // only when the state differs.
        if (Ticked(page.Field(TDfPanel::rConectado)) != c.tick) Toggle(page.Field(TDfPanel::rConectado));
        EXPECT_EQ(page.RowVisible(TDfPanel::rComport), c.tick);
        if (c.tick) Type(page.Field(TDfPanel::rComport), c.comport);  // shown only when connected
        // Typed once: retyping the stored address key by key passes through other addresses.
        if (page.Field(TDfPanel::rDireccion)->Text() != "10.1.1.1") Type(page.Field(TDfPanel::rDireccion), "10.1.1.1");
        Accept();
        ini = SettingsFile();
        // Both keys were in the file after the first Accept; changing to this intermediary has to
        // delete them.
        EXPECT_THAT(ini, Not(HasSubstr("dataphoneprog")));
        EXPECT_THAT(ini, Not(HasSubstr("dataphonefile")));
        if (c.stored) EXPECT_THAT(ini, HasSubstr(c.stored));
        else EXPECT_THAT(ini, Not(HasSubstr("lectortarjeta")));
        const GD_RECORD gd = Gendat();
        EXPECT_EQ(+gd.Intermediario, 2);
        EXPECT_EQ(+gd.IpIntermediario, TCPIpNum("10.1.1.1"));
        // The port is not typed in this test: 8888 is what the page proposed when the address
        // changed.
        EXPECT_EQ(+gd.PuertoIntermediario, 8888);
    }
    // Another intermediary: address and port go back to 0.
    Pick(page.Field(TDfPanel::rIntermediario), "");
    Accept();
    EXPECT_EQ(+Gendat().IpIntermediario, 0u);
    EXPECT_EQ(+Gendat().PuertoIntermediario, 0);
}

TEST_F(XtPanelTest, TheGatewayPortIsStoredInSixteenBits)
{
    auto& page = Connection<TPiPanel>(OpenConnections(), 5);
    const GD_RECORD before = Gendat();
    Type(page.Field(TPiPanel::rPuerto), "8443");
    Toggle(page.Field(TPiPanel::rConectado));
    Accept();
    const GD_RECORD after = Gendat();
    EXPECT_EQ(+after.PuertoPasarela, 8443);
    // Nothing past the two bytes at +312 moved.
    const auto* b = reinterpret_cast<const uint8_t*>(&before);
    const auto* a = reinterpret_cast<const uint8_t*>(&after);
    // The port takes bytes 312 and 313, so the first comparison starts at 314 and runs to the end
    // of the record. The second covers bytes 9 to 311; the first nine bytes are not compared.
    EXPECT_EQ(std::memcmp(a + 314, b + 314, sizeof after - 314), 0);
    EXPECT_EQ(std::memcmp(a + 9, b + 9, 312 - 9), 0);
    EXPECT_THAT(SettingsFile(), ContainsRegex("(^|\n)pasarelainternet=\r?\n"));
}

}  // namespace

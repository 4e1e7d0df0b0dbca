/*
 * Checks CobrarDatafono, which hands the unpaid part of an invoice to a card terminal by exchange
 * file, clipboard or TPayLink, as the stored GENDAT record selects. The fixture points the
 * exchange file into the test's data directory and records clipboard texts in a vector. A test
 * stores the mode with Modo first, then compares the returned TDatafono value with the file, the
 * clipboard and the messages.
 */
#include "frontoffice/redodidtion/datafono.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/redodidtion/paylink.h"
#include "redodidtest.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class DatafonoTest : public RedodidTest {
protected:
    void SetUp() override
    {
        RedodidTest::SetUp();
        file_ = DataDir() / "datafono.txt";
        ASSERT_EQ(SetIniEntry(inikey::dataphonefile, file_.string()), 0);
        ASSERT_EQ(SetIniEntry(inikey::dataphoneprog, (DataDir() / "no-such-program").string()), 0);
        SetClipboardHook([this](const std::string& text) {
            clipboard_.push_back(text);
            return true;
        });
        // Drops whatever the setup itself reported, so the exact message checks see the test's own
        // messages.
        ClearMessages();
    }
    void TearDown() override
    {
        // The hook captures this fixture, so it has to go before the fixture is destroyed.
        SetClipboardHook(nullptr);
        RedodidTest::TearDown();
    }
    void Modo(int32_t modo, uint32_t payLinkAddress = 0)
    {
        GD_RECORD gd = TableRecord<GD_RECORD>("GENDAT", 1);
        gd.Intermediario = modo;
        gd.IpIntermediario = payLinkAddress;
        StoreGendat(gd);
    }
    static FA_RECORD Factura(int32_t neto, int32_t formaPago = 0, int32_t agencia = 0)
    {
        FA_RECORD fa{};
        fa.Numero = 2600042;
        fa.Serie = 'C';
        fa.Neto = neto;
        fa.ImporteFormaPago = formaPago;
        fa.ImporteAgencia = agencia;
        return fa;
    }
    std::string FileText() const
    {
        std::ifstream in(file_, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::filesystem::path file_;
    std::vector<std::string> clipboard_;
};

TEST_F(DatafonoTest, TheExchangeFileHoldsExactlyTheAmountStillToPay)
{
    Modo(1);
    struct Case {
        FA_RECORD factura;
        const char* texto;
    };
    // The amount is Neto less both paid parts: 10000 - 3000 - 2500 = 4500. An overpaid invoice
    // keeps its sign: 1000 - 1250 = -250.
    const Case cases[] = {
        {Factura(4500), "4500"},
        {Factura(10000, 3000, 2500), "4500"},  // the cash part and the agency's part are paid
        {Factura(1000, 1250), "-250"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texto);
        {
            // The temporary stream closes at the end of the statement, so the old text is on disk
            // before the call.
            std::ofstream(file_) << "an older and longer content\r\n";
        }  // replaced, not appended
        EXPECT_EQ(CobrarDatafono(c.factura, nullptr), TDatafono::Archivo);
        EXPECT_EQ(FileText(), c.texto);
    }
    EXPECT_THAT(Messages(), IsEmpty());  // a program that cannot start reports nothing
    EXPECT_THAT(clipboard_, IsEmpty());
}

TEST_F(DatafonoTest, AnAmountOfZeroWarnsAndWritesNothing)
{
    for (int32_t modo : {1, 2}) {
        SCOPED_TRACE(modo);
        Modo(modo);
        ClearMessages();
        EXPECT_EQ(CobrarDatafono(Factura(4500, 4500), nullptr), TDatafono::ImporteCero);
        EXPECT_FALSE(std::filesystem::exists(file_));
        EXPECT_THAT(clipboard_, IsEmpty());
        EXPECT_THAT(Messages(), ElementsAre("Importe a cobrar = 0"));
    }
}

TEST_F(DatafonoTest, AnExchangeFileThatCannotBeCreatedIsReported)
{
    Modo(1);
    // The directory "missing" is not created, so opening the file fails.
    ASSERT_EQ(SetIniEntry(inikey::dataphonefile, (DataDir() / "missing" / "datafono.txt").string()), 0);
    EXPECT_EQ(CobrarDatafono(Factura(4500), nullptr), TDatafono::SinArchivo);
    EXPECT_THAT(Messages(), ElementsAre("No se puede crear archivo para datafono"));
}

TEST_F(DatafonoTest, ModeTwoPutsTheAmountOnTheClipboardUnlessPayLinkChargedIt)
{
    TPayLink payLink;
    int events = 0;
    const FA_RECORD fa = Factura(4500);

    Modo(2);
    payLink.SetOnTarjetaLeida([&](TPayLink*) { ++events; });
    EXPECT_EQ(CobrarDatafono(fa, &payLink), TDatafono::Portapapeles);
    EXPECT_THAT(clipboard_, ElementsAre("#KVTPV1# / /4500/Factura " + GetNumeroFactura(fa)));
    // The call clears the handler on the clipboard route too, which is why it is set again before
    // the second half.
    EXPECT_FALSE(payLink.OnTarjetaLeida);

    clipboard_.clear();
    // The same mode with a nonzero IpIntermediario takes the TPayLink route, and the clipboard
    // stays untouched.
    Modo(2, 0x7F000001);
    payLink.SetOnTarjetaLeida([&](TPayLink*) { ++events; });
    EXPECT_EQ(CobrarDatafono(fa, &payLink), TDatafono::PayLink);
    EXPECT_THAT(clipboard_, IsEmpty());
    EXPECT_FALSE(payLink.OnTarjetaLeida);
    EXPECT_FALSE(std::filesystem::exists(file_));
    EXPECT_EQ(events, 0);
}

TEST_F(DatafonoTest, OtherModesHandNothingOver)
{
    for (int32_t modo : {0, 3}) {
        Modo(modo);
        // The amount is zero here, yet no warning follows: the mode decides before the amount is
        // looked at.
        EXPECT_EQ(CobrarDatafono(Factura(0), nullptr), TDatafono::Nada);
    }
    EXPECT_THAT(Messages(), IsEmpty());
    EXPECT_FALSE(std::filesystem::exists(file_));
}

}  // namespace

/*
 * Runs TAgInternetForm for agency 21 and checks what its Save leaves in the AGINET table. A test
 * that needs an existing record calls StoreRecord first, then Open, which hands the agency to a
 * new form; it edits the controls, saves, and reads the table again through Stored. Results are
 * therefore judged by the stored bytes, not by what the form shows. Message boxes raised on the
 * way are collected in boxes_ of the base fixture.
 */
#include "frontoffice/masterdata/aginternet.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/masterdata/codeboxmembers.h"
#include "frontoffice/masterdata/tests/partnertest.h"
#include "frontoffice/testkit/builders.h"
#include "platform/qx/qxtcp.h"

using ::testing::ElementsAre;

namespace {
constexpr int16_t kAgenciaInternet = 21;
}  // namespace

class TAgInternetTest : public PartnerTest {
protected:
    void TearDown() override
    {
        // The identified operator is state outside the fixture, so a read-only operator set by one
        // test must not reach the next.
        ClearOperador();
        PartnerTest::TearDown();
    }
    std::unique_ptr<TAgInternetForm> Open()
    {
        auto form = CreateUnique<TAgInternetForm>(nullptr);
        form->SetAgRecord(Agency(kAgenciaInternet));
        return form;
    }
    // A stored record with every flag byte set to its field number and the given gateway.
    AgInetRecord StoreRecord(uint8_t pasarela = 1)
    {
        // Value initialisation zeroes the fields not set below.
        AgInetRecord r{};
        r.Agencia = kAgenciaInternet;
        r.IpPermitida = TCPIpNum("10.0.0.7");
        // A non-zero byte in a field no test edits, so that a save which dropped it would be
        // noticed.
        r.Reservado17[0] = 9;
        r.EstanciaMaxima = 14;
        r.PrepagoPorcentaje = 25;
        r.Pasarela = pasarela;
        r.MinutosTemporizador = 30;
        // Field n is kept at index n - 1 and gets 1 when n is odd, 0 when it is even: field 1
        // holds 1, field 2 holds 0, field 90 holds 0.
        for (int n = 1; n <= 90; ++n) r.CamposObligatorios[n - 1] = static_cast<uint8_t>(n % 2);
        Store("AGINET", r);
        // Returns the record as read back, so later comparisons start from what the table really
        // holds.
        return Stored();
    }
    static AgInetRecord Stored()
    {
        TSyncTable copy;
        SyncCatalog().Table("AGINET").Clone(copy);
        // A missing record comes back as all zeros, which looks like a stored empty one; tests
        // that must tell them apart use Count.
        return copy.Find(kAgenciaInternet) ? copy.Rec<AgInetRecord>() : AgInetRecord{};
    }
    static int32_t Count() { return SyncCatalog().Table("AGINET").Count(); }
};

TEST_F(TAgInternetTest, OnlyADottedAddressIsAnAddress)
{
    struct Case {
        const char* text;
        bool valid;
    };
    // The refused texts cover a wrong number of parts, a part above 255, an empty part, a part of
    // four digits, a sign and a trailing blank.
    const Case cases[] = {{"192.168.1.20", true},    {"0.0.0.1", true}, {"255.255.255.255", true}, {"localhost", false},
                          {"www.agencia.es", false}, {"1.2.3", false},  {"1.2.3.4.5", false},      {"256.1.1.1", false},
                          {"1.2.3.4 ", false},       {"1..2.3", false}, {"0001.2.3.4", false},     {"-1.2.3.4", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        uint32_t address = 0;
        EXPECT_EQ(DireccionIpv4(c.text, address), c.valid);
        if (c.valid) { EXPECT_EQ(address, TCPIpNum(c.text)); }  // the gateway's numbering
    }
}

TEST_F(TAgInternetTest, ANewRecordWithOnlyAnAddressRequiresTheFourFieldsAndNothingElse)
{
    auto form = Open();
    EXPECT_EQ(form->Direccion->Text(), "");
    form->Direccion->SetText("192.168.1.20");
    EXPECT_TRUE(form->Editing);
    ASSERT_TRUE(form->Save());
    EXPECT_FALSE(form->Editing);
    const AgInetRecord r = Stored();
    EXPECT_EQ(+r.Agencia, kAgenciaInternet);
    EXPECT_EQ(+r.IpPermitida, TCPIpNum("192.168.1.20"));
    // The unary plus promotes the byte to int, so a failure prints a number and not a character;
    // the streamed n names the field.
    for (int n = 1; n <= 90; ++n) EXPECT_EQ(+r.CamposObligatorios[n - 1], n == 1 || n == 5 || n == 6 || n == 13 ? 1 : 0) << n;
    EXPECT_EQ(+r.EstanciaMaxima, 0);
    EXPECT_EQ(+r.Tarifa, 0);
    EXPECT_EQ(+r.Prepago, 0);
    EXPECT_EQ(+r.Pasarela, 0);
    EXPECT_EQ(+r.MinutosTemporizador, 0);
    EXPECT_EQ(+r.TipoTarjeta, 0);
}

TEST_F(TAgInternetTest, AnEmptyAddressDeletesTheRecordOrStoresNothing)
{
    auto none = Open();
    // Another field is filled in to show that without an address it is not enough to create a
    // record, though Save still reports success.
    none->EstanciaMaxima->SetText("7");
    ASSERT_TRUE(none->Save());
    EXPECT_EQ(Count(), 0);

    StoreRecord();
    auto form = Open();
    EXPECT_EQ(form->Direccion->Text(), "10.0.0.7");
    form->Direccion->SetText("");
    ASSERT_TRUE(form->Save());
    EXPECT_EQ(Count(), 0);
}

TEST_F(TAgInternetTest, HiddenFlagsAndTheReservedBytesKeepTheirValuesThroughASave)
{
    const AgInetRecord before = StoreRecord();
    auto form = Open();
    form->Campos[1]->SetChecked(true);  // "Apellido 2": field 2
    form->EstanciaMaxima->SetText("20");
    ASSERT_TRUE(form->Save());
    const AgInetRecord after = Stored();
    EXPECT_EQ(+after.EstanciaMaxima, 20);
    EXPECT_EQ(+after.CamposObligatorios[1], 1);
    EXPECT_EQ(+after.Reservado17[0], 9);
    // The list mixes fields stored as 1 (15, 89) with fields stored as 0 (10, 12, 14, 50, 90), so
    // both clearing and setting them would fail.
    for (int n : {10, 12, 14, 15, 50, 89, 90})
        EXPECT_EQ(+after.CamposObligatorios[n - 1], +before.CamposObligatorios[n - 1]) << n;
    EXPECT_EQ(+after.MinutosTemporizador, 30);  // a gateway is chosen
}

TEST_F(TAgInternetTest, WithoutACardGatewayTheTimerIsStoredAsZero)
{
    StoreRecord(1);
    auto form = Open();
    form->Pasarela->SetCode(0);
    // Typed after the gateway is removed: neither this 45 nor the 30 stored before may survive the
    // save.
    form->Minutos->SetText("45");
    ASSERT_TRUE(form->Save());
    EXPECT_EQ(+Stored().Pasarela, 0);
    EXPECT_EQ(+Stored().MinutosTemporizador, 0);
}

// Pins that a host name never reaches a name server nor removes the agency's record.
TEST_F(TAgInternetTest, AHostNameOrAMalformedAddressIsRefusedAndTheRecordStays)
{
    const AgInetRecord before = StoreRecord();
    auto form = Open();
    for (const char* text : {"agencia.example", "10.0.0.300"}) {
        SCOPED_TRACE(text);
        // The same form is used for both texts, so the messages of the previous round have to go
        // first.
        boxes_.clear();
        form->Direccion->SetText(text);
        EXPECT_FALSE(form->Save());
        EXPECT_THAT(boxes_, ElementsAre(kDireccionNoValida));
        EXPECT_TRUE(form->Editing);
        EXPECT_EQ(+Stored().IpPermitida, +before.IpPermitida);
        EXPECT_EQ(+Stored().Sello, +before.Sello);
    }
}

TEST_F(TAgInternetTest, AnOperatorWhoMayOnlyReadSeesEveryFieldReadOnly)
{
    StoreRecord();
    // Identified before Open, so the form already meets this operator when it receives its agency.
    SetOperadorIdentificado(5, true);
    auto form = Open();
    EXPECT_TRUE(form->Direccion->ReadOnly());
    EXPECT_TRUE(form->EstanciaMaxima->ReadOnly());
    EXPECT_TRUE(form->Minutos->ReadOnly());
    EXPECT_TRUE(form->Tarifa->ReadOnly());
    EXPECT_TRUE(form->Campos[1]->ReadOnly());
    EXPECT_TRUE(form->Prepago->ReadOnly());
}

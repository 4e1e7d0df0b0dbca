#include "frontoffice/masterdata/tarjetapanel.h"

#include <gtest/gtest.h>

#include <cstring>

#include "frontoffice/client/records/tarjeta.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/masterdata/codeboxmembers.h"
#include "partnertest.h"

namespace {

class TTarjetaPanelTest : public PartnerTest {
protected:
    void SetUp() override
    {
        PartnerTest::SetUp();
        TC_RECORD visa{};
        visa.Numero = 1;
        ASSERT_TRUE(visa.Nombre.SetText("Visa"));
        Store("TARJETA", visa);
        panel_ = &Place<TTarjetaPanel>();
        panel_->OnChange = [this](TObject*) { ++changes_; };
    }

    static TjRecord Card(int16_t anyo, int16_t mes)
    {
        TjRecord tj{};
        tj.Tipo = 1;
        tj.Anyo = anyo;
        tj.Mes = mes;
        tj.Numero.SetTextCut("4111111111111111");
        tj.Titular.SetTextCut("Ana Pérez");
        return tj;
    }
    TjRecord ReadBack()
    {
        TjRecord tj{};
        panel_->GetTarjeta(tj);
        return tj;
    }

    TTarjetaPanel* panel_ = nullptr;
    int changes_ = 0;
};

TEST_F(TTarjetaPanelTest, YearAndMonthRoundTrip)
{
    struct Case {
        int16_t anyo, mes;
        const char* yearShown;  // after showing 2030/05 first
        int16_t anyoRead, mesRead;
    };
    const Case cases[] = {
        {0, 3, "", 0, 3},              // pins 1979 shown for a card without expiry: no year, kept
        {2016, 1, "2016", 2016, 1},    // a stored year already past is kept
        {2015, 6, "2015", 2015, 6},    // pins: eleven years back read back as the year shown before
        {2036, 12, "2036", 2036, 12},  // ten ahead
        {2040, 2, "2040", 2040, 2},    // beyond the list, kept too
        {2028, 0, "2028", 2028, 0},    // month 0: no month, kept
        {2028, 13, "2028", 2028, 13},  // a month outside 1..12 is kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.anyo) + "/" + std::to_string(c.mes));
        panel_->SetTarjeta(Card(2030, 5));
        panel_->SetTarjeta(Card(c.anyo, c.mes));
        EXPECT_EQ(panel_->Anyo->Text(), c.yearShown);
        EXPECT_EQ(panel_->Mes->ItemIndex(), c.mes >= 1 && c.mes <= 12 ? c.mes - 1 : -1);
        const TjRecord tj = ReadBack();
        EXPECT_EQ(+tj.Anyo, c.anyoRead);
        EXPECT_EQ(+tj.Mes, c.mesRead);
    }
    EXPECT_EQ(changes_, 0);  // showing a record raises no change
}

TEST_F(TTarjetaPanelTest, TheNumberIsShownMaskedAndKeptWholeUntilTyped)
{
    TjRecord stored = Card(2027, 4);
    stored.CodigoSeguridad = 123;  // never taken from a record either
    panel_->SetTarjeta(stored);
    EXPECT_EQ(panel_->Numero->Caption(), "************1111");
    panel_->Titular->SetCaption("Ana Pérez Gil");
    EXPECT_EQ(changes_, 1);
    TjRecord tj = ReadBack();
    EXPECT_EQ(tj.Numero.Text(), "4111111111111111");  // the masked text is not read back
    EXPECT_EQ(tj.Titular.Text(), "Ana Pérez Gil");
    EXPECT_EQ(+tj.CodigoSeguridad, 0);

    panel_->Numero->SetCaption("***********1111");  // a character of the masked text deleted
    EXPECT_EQ(ReadBack().Numero.Text(), "4111111111111111");

    panel_->Numero->SetCaption("5500000000000004");
    tj = ReadBack();
    EXPECT_EQ(tj.Numero.Text(), "5500000000000004");
    EXPECT_EQ(+tj.CodigoSeguridad, 0);
    EXPECT_EQ(MaskedCardNumber("1234"), "1234");
    EXPECT_EQ(MaskedCardNumber("123456"), "**3456");
}

TEST_F(TTarjetaPanelTest, TheEmptyCardTypeClearsTheCard)
{
    panel_->SetTarjeta(Card(2027, 4));
    ASSERT_EQ(panel_->Tipo->GetCode(), 1);
    panel_->Tipo->SetItemIndex(0);  // as the operator chooses the empty item
    EXPECT_GE(changes_, 1);
    EXPECT_EQ(panel_->Numero->Caption(), "");
    EXPECT_EQ(panel_->Titular->Caption(), "");
    EXPECT_EQ(panel_->Mes->ItemIndex(), -1);
    const TjRecord tj = ReadBack();
    EXPECT_EQ(+tj.Tipo, 0);
    EXPECT_EQ(tj.Numero.Raw(), "");
    EXPECT_EQ(tj.Titular.Raw(), "");
    EXPECT_EQ(+tj.Mes, 0);
    EXPECT_EQ(+tj.Anyo, 0);  // no year shown, none read back
}

TEST_F(TTarjetaPanelTest, TheEditsTakeAtMostTheRecordsWidths)
{
    EXPECT_EQ(panel_->Numero->MaxLength(), 16);
    EXPECT_EQ(panel_->Titular->MaxLength(), 25);
    ASSERT_EQ(panel_->Anyo->Items().Count(), 11);  // a new card: from the business year on
    EXPECT_EQ(panel_->Anyo->Items().Strings(0), "2026");
    EXPECT_EQ(panel_->Anyo->Text(), "");  // and no expiry chosen
    EXPECT_EQ(panel_->Mes->ItemIndex(), -1);
    EXPECT_EQ(panel_->Caption(), "Tarjeta de crédito");
}

}  // namespace

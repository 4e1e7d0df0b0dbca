// The package, offer and discounted-persons page and the contract observations.
#include "frontoffice/stay/descpanel.h"

#include <gtest/gtest.h>

#include <string>

#include "detailtest.h"
#include "frontoffice/client/records/descuent.h"
#include "frontoffice/client/records/paquet.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/masterdata/codeboxmembers.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tedit.h"

namespace {

// Places the discounts page on the test form and checks how it keeps what is typed apart from what
// is stored. Offers 1 (5 nights) and 2 (7 nights) and package 3 are in the tables before a page is
// made, so its boxes have something to list. A test gets its page from Page, types into the counts
// or picks in the boxes, and then uses Store or Restore and reads the values back with the
// getters.
class TDescPanelTest : public DetailTest {
protected:
    void SetUp() override
    {
        DetailTest::SetUp();
        AddOferta(1, 5, "Cinco noches");
        AddOferta(2, 7, "Siete noches");
        PQ_RECORD pq{};
        pq.Numero = 3;
        ASSERT_TRUE(pq.Nombre.SetText("Golf"));
        StoreTableRecord("PAQUET", pq);
    }
    void AddOferta(int32_t numero, int16_t noches, const char* nombre)
    {
        DS_RECORD ds{};
        ds.Numero = numero;
        ds.Noches = noches;
        ASSERT_TRUE(ds.Descripcion.SetText(nombre));
        StoreTableRecord("DESCUENT", ds);
    }
    TDescPanel& Page(char tipo)
    {
        TDescPanel& p = Place<TDescPanel>();
        p.SetTipo(tipo);
        // Connected after the kind is set; from here on changes counts what the page reports.
        p.OnChange = [this](TObject*) { ++changes; };
        return p;
    }
    static int VisibleCounts(const TDescPanel& p)
    {
        int n = 0;
        // Counts by visibility, since all kCantidades fields exist for both kinds and those not
        // used are hidden.
        for (int i = 0; i < TDescPanel::kCantidades; ++i) n += p.CantidadEdit(i)->Visible() ? 1 : 0;
        return n;
    }
    int changes = 0;
};

TEST_F(TDescPanelTest, AnIndividualBookingHasOneCountAndAGroupFourAndAPackage)
{
    TDescPanel& p = Page('P');
    EXPECT_EQ(VisibleCounts(p), 1);
    EXPECT_EQ(p.CantidadLabel(0)->Caption(), "Nº de niños con descuento");
    EXPECT_FALSE(p.Caja(0)->Visible());
    // Bottom grows upwards, so the greater value is the higher box.
    EXPECT_GT(p.Caja(1)->Bottom(), p.Caja(2)->Bottom());  // the offer on top

    p.SetTipo('G');
    EXPECT_EQ(VisibleCounts(p), 4);
    EXPECT_TRUE(p.Caja(0)->Visible());
    EXPECT_GT(p.Caja(0)->Bottom(), p.Caja(1)->Bottom());
    const char* labels[] = {"Nº de niños con descuento 1", "Nº de niños con descuento 2", "Nº de adultos con descuento 3",
                            "Nº de adultos con descuento 4"};
    for (int i = 0; i < TDescPanel::kCantidades; ++i) EXPECT_EQ(p.CantidadLabel(i)->Caption(), labels[i]);
}

TEST_F(TDescPanelTest, SwitchingTheKindClearsTheCounts)
{
    TDescPanel& p = Page('P');
    // Code 56 is the first count of kind 'P', as 91 is of 'G'; both use field 0. So the zeros read
    // below show that the 2 was cleared and not carried over to the other code.
    p.SetCantidad(2, 56);
    p.SetTipo('P');  // the same kind keeps them
    EXPECT_EQ(p.GetCantidad(56), 2);

    p.SetTipo('G');
    EXPECT_EQ(p.GetCantidad(91), 0);
    EXPECT_EQ(p.CantidadEdit(0)->GetELongInt(), 0);
    // 93 is the third code of 'G' and lands in field 2, which is checked for zero after the return
    // to 'P'.
    p.SetCantidad(4, 93);
    p.SetTipo('P');
    EXPECT_EQ(p.GetCantidad(56), 0);
    EXPECT_EQ(p.CantidadEdit(2)->GetELongInt(), 0);
    EXPECT_EQ(changes, 0);  // the page's own writes report nothing
}

TEST_F(TDescPanelTest, EachKindAnswersOnlyItsOwnCodes)
{
    struct Case {
        char tipo;
        int32_t code;
        int32_t expected;  // GetCantidad after SetCantidad(5, code)
    };
    // The cases test the edges: 'P' answers 56 to 59 and 'G' 91 to 94. A code of the other kind,
    // or the next one after the range, is ignored when set and reads as 0.
    const Case cases[] = {
        {'P', 91, 0}, {'P', 56, 5}, {'P', 59, 5}, {'P', 60, 0}, {'G', 56, 0}, {'G', 91, 5}, {'G', 94, 5}, {'G', 95, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.tipo) + " " + std::to_string(c.code));
        TDescPanel& p = Page(c.tipo);
        p.SetCantidad(5, c.code);
        EXPECT_EQ(p.GetCantidad(c.code), c.expected);
        // Takes the page off the form, so that the next case starts with a new one.
        delete &p;
    }
}

TEST_F(TDescPanelTest, AnOfferForAnotherStayIsRefusedAndThePreviousOneStays)
{
    TDescPanel& p = Page('P');
    p.SetNoches(5);
    p.SetOferta(1);
    TDeBox& box = *p.OfertaBox();
    // Item 0 is the empty choice, so offer 1 is item 1 and offer 2 item 2.
    box.SetItemIndex(2);  // the user picks the offer for 7 nights
    EXPECT_EQ(boxes, std::vector<std::string>{"Estancia es de 5 noches"});
    // The box goes back to offer 1 by itself, so the Store after it cannot take the refused offer.
    EXPECT_EQ(box.GetCode(), 1);
    p.Store();
    EXPECT_EQ(p.GetOferta(), 1);
}

TEST_F(TDescPanelTest, AStoredOfferIsShownWithoutTheStaysCheck)
{
    TDescPanel& p = Page('P');
    p.SetNoches(5);
    // Setting an offer from code skips the comparison of nights that a choice in the box goes
    // through; otherwise opening an old booking would raise the message.
    p.SetOferta(2);  // stored for 7 nights before the stay was shortened
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(p.OfertaBox()->GetCode(), 2);
}

TEST_F(TDescPanelTest, StoreTakesTheChoicesAndRestoreShowsThemAgain)
{
    TDescPanel& p = Page('G');
    p.SetNoches(5);
    p.SetPaquete(3);
    // Code 92 is the second of 'G', hence field 1 in the lines below.
    p.SetCantidad(2, 92);
    p.CantidadEdit(1)->SetText("4");
    p.OfertaBox()->SetItemIndex(1);
    // One report for the typed count and one for the chosen offer; the values set by code do not
    // count.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(p.GetCantidad(92), 2);  // typed, not yet stored
    p.Restore();
    // Restore discards the typed 4 for the stored 2, and the offer returns to none, because none
    // was stored.
    EXPECT_EQ(p.CantidadEdit(1)->GetELongInt(), 2);
    EXPECT_EQ(p.OfertaBox()->GetCode(), 0);

    p.CantidadEdit(1)->SetText("4");
    p.OfertaBox()->SetItemIndex(1);
    p.Store();
    EXPECT_EQ(p.GetCantidad(92), 4);
    EXPECT_EQ(p.GetOferta(), 1);
    EXPECT_EQ(p.GetPaquete(), 3);
}

TEST_F(TDescPanelTest, ReadOnlyDisablesTheBoxesAndLocksTheCounts)
{
    TDescPanel& p = Page('G');
    p.SetReadOnly(true);
    EXPECT_FALSE(p.PaqueteBox()->Enabled());
    EXPECT_FALSE(p.OfertaBox()->Enabled());
    // The counts are locked but not disabled, unlike the boxes.
    EXPECT_TRUE(p.CantidadEdit(3)->ReadOnly());
    p.SetReadOnly(false);
    EXPECT_TRUE(p.OfertaBox()->Enabled());
    EXPECT_FALSE(p.CantidadEdit(3)->ReadOnly());

    // For a read-only operator the page stays locked even when the window asks to unlock it.
    SetOperadorIdentificado(4, true);
    p.SetReadOnly(false);
    EXPECT_TRUE(p.CantidadEdit(0)->ReadOnly());
}

TEST_F(TDescPanelTest, TheObservationsAreReadOnlyLinesOfAtMost255Characters)
{
    TObservPanel& o = Place<TObservPanel>();
    o.AddLinea("Niños gratis hasta 12 años");
    // A line of 300 characters is cut to 255 and still counts as one line; it is not wrapped into
    // a second.
    o.AddLinea(std::string(300, 'x'));
    ASSERT_EQ(o.Texto()->Lines().Count(), 2);
    EXPECT_EQ(o.Texto()->Lines().Strings(0), "Niños gratis hasta 12 años");
    EXPECT_EQ(o.Texto()->Lines().Strings(1).size(), 255u);
    EXPECT_TRUE(o.Texto()->ReadOnly());
}

}  // namespace

// The general data page on the embedded database: the empty record, the rules between the flags,
// the closed day kept from a concurrent write, the listing permissions and the invoice guard.
#include "frontoffice/config/gepanel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "configtest.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/control.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/listauto.h"
#include "frontoffice/client/records/pagos.h"
#include "frontoffice/client/records/sociedad.h"
#include "frontoffice/client/records/talones.h"
#include "frontoffice/config/catalogues.h"
#include "frontoffice/controls/modbevel.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/userinput.h"
#include "platform/classlib/extctrls.h"
#include "platform/classlib/tbutton.h"
#include "platform/classlib/tedit.h"
#include "platform/classlib/testhelp.h"

namespace {

// Drives the general data page as a user would and then reads the tables behind it. A test stores
// the GENDAT record or flags it needs, puts a TGePanel, changes controls reached by number through
// Field and OptionBox, calls SaveRecord and compares what was stored. The order matters: the
// record must be in place before the page is put or filled again, and LastSaveResult is checked
// before stored values are trusted. The SociedadesTest fixture extends this with agencies,
// invoices and collections, for the flag that splits the business into two companies. The last
// test resizes the page and checks its geometry alone.
class GePanelTest : public ConfigTest {
protected:
    // What a click on a check box does: the state flips and the page hears of it.
    static void Toggle(TGePanel& page, TQCheckBox& box)
    {
        // The state is flipped before Changed is called, so the page finds the new value when it
        // works out the dependents.
        box.SetChecked(!box.Checked());
        page.Changed(&box);
    }
    // Flag n ticked, and the masters it depends on, up its chain (48 needs 41, 72 needs 33 and 6).
    static void TickWithItsMasters(TGePanel& page, int n)
    {
        // The loop goes on after a match, so a flag that is the dependent of several rules gets
        // the masters of each. The recursion ends at a flag that no rule names as dependent, which
        // means the rules must not form a circle. Boxes are only set here; the caller runs
        // UpdateDependencies afterwards.
        page.OptionBox(n)->SetChecked(true);
        for (const TOptionRule& rule : kOptionRules)
            if (rule.dependent == n) {
                TickWithItsMasters(page, rule.master);
                if (rule.master2) TickWithItsMasters(page, rule.master2);
            }
    }
    static GD_RECORD StoredGendat()
    {
        // Looks record 1 up in a clone rather than in the catalogue's own table object. Without a
        // record 1 the result is a zeroed GD_RECORD, so a Numero of 0 tells a missing record from
        // a stored one.
        TSyncTable copy;
        SyncCatalog().Table("GENDAT").Clone(copy);
        return copy.Find(1) ? copy.Rec<GD_RECORD>() : GD_RECORD{};
    }
    static void EmptyGendat()
    {
        // Leaves GENDAT without record 1, whether or not the fixture had put one there. Delete
        // works on the record that Find has just made current. A failed ASSERT in a helper like
        // this one ends the helper alone, and the test goes on.
        auto& t = SyncCatalog().Table("GENDAT");
        if (t.Find(1)) { ASSERT_EQ(t.Delete(), 0); }
    }
    void AddListado(int32_t n, uint8_t firstByte)
    {
        // The record starts zeroed, so the given byte is the only operator permission the listing
        // has.
        LA_RECORD la{};
        la.Numero = n;
        la.Operadores[0] = firstByte;
        Store("LISTAUTO", la);
    }
    static std::vector<int> ListadoBytes()
    {
        // Gives one number per listing in the order First and Next deliver them. Only byte 0 of
        // Operadores is read, the one AddListado fills, so a change in the later bytes would not
        // show here.
        TSyncTable copy;
        SyncCatalog().Table("LISTAUTO").Clone(copy);
        std::vector<int> bytes;
        for (bool more = copy.First(); more; more = copy.Next()) bytes.push_back(copy.Rec<LA_RECORD>().Operadores[0]);
        return bytes;
    }
};

TEST_F(GePanelTest, AnEmptyTableShowsZerosAndAcceptCreatesRecordOne)
{
    // The page must be built with no record 1 at all, not with a zeroed one, or the save would be
    // an update and not the creation this test is about.
    EmptyGendat();
    auto* page = Put<TGePanel>();
    EXPECT_EQ(dynamic_cast<TEdit&>(*page->Field(1)).Text(), "");
    EXPECT_EQ(dynamic_cast<TNEdit&>(*page->Field(11)).GetELongInt(), 0);
    for (int n = 1; n <= kOpcionesCount; ++n) EXPECT_FALSE(page->OptionBox(n)->Checked()) << n;
    dynamic_cast<TEdit&>(*page->Field(1)).SetText("Luisa Pérez");
    dynamic_cast<TNEdit&>(*page->Field(27)).SetValue(int16_t{9999});
    page->SaveRecord();
    ASSERT_EQ(page->LastSaveResult(), 0);
    const GD_RECORD gd = StoredGendat();
    // StoredGendat gives 0 here when there is no record, so the 1 proves that the save created it
    // under that number.
    EXPECT_EQ(int32_t{gd.Numero}, 1);
    EXPECT_EQ(gd.Director.Text(), "Luisa Pérez");
    EXPECT_EQ(int32_t{gd.AgenciaRestaurante}, 9999);
}

TEST_F(GePanelTest, UntickingAutomaticClosingHidesTheHourAndStoresZero)
{
    // The hour is stored as 5 so that the 0 at the end can only come from the save.
    GD_RECORD gd{};
    gd.Numero = 1;
    gd.CierreAutomatico = 1;
    gd.HoraCierre = 5;
    Store("GENDAT", gd);
    auto* page = Put<TGePanel>();
    // The hour shows at first because the stored flag is 1; the toggle below is then the only
    // reason for it to hide.
    EXPECT_TRUE(page->Field(5)->Visible());
    auto& cierre = dynamic_cast<TQCheckBox&>(*page->Field(4));
    Toggle(*page, cierre);
    EXPECT_FALSE(page->Field(5)->Visible());
    page->SaveRecord();
    ASSERT_EQ(page->LastSaveResult(), 0);
    EXPECT_EQ(int{StoredGendat().CierreAutomatico}, 0);
    EXPECT_EQ(int16_t{StoredGendat().HoraCierre}, 0);
}

TEST_F(GePanelTest, UntickingAMasterUnticksAndDisablesItsDependentsDownTheChains)
{
    // Flag 6 is given with flags that hang from it directly or through others. They must start
    // ticked and enabled, or the checks after the toggle would pass without the page having done
    // anything.
    SetOptions({6, 33, 39, 60, 72, 73, 101});
    auto* page = Put<TGePanel>();
    for (int n : {33, 39, 60, 72, 73, 101}) {
        EXPECT_TRUE(page->OptionBox(n)->Checked()) << n;
        EXPECT_TRUE(page->OptionBox(n)->Enabled()) << n;
    }
    // One Changed call for flag 6 has to reach the whole chain: 33 loses its tick for want of 6,
    // and 72 must go as well because it needs both.
    Toggle(*page, *page->OptionBox(6));
    for (int n : {33, 39, 60, 72, 73, 101}) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(page->OptionBox(n)->Checked());
        EXPECT_FALSE(page->OptionBox(n)->Enabled());
    }
    // Ticked again, the master enables its own dependents, unticked; 39 goes without 33.
    Toggle(*page, *page->OptionBox(6));
    for (int n : {33, 39, 60}) EXPECT_TRUE(page->OptionBox(n)->Enabled()) << n;
    // These stay disabled although 6 is ticked again, because a master further down is still
    // unticked: for 72 it is 33, which came back enabled but empty.
    for (int n : {72, 73, 101}) EXPECT_FALSE(page->OptionBox(n)->Enabled()) << n;
    Toggle(*page, *page->OptionBox(39));
    EXPECT_TRUE(page->OptionBox(39)->Checked());
    EXPECT_FALSE(page->OptionBox(33)->Checked());
}

TEST_F(GePanelTest, EveryRuleLeavesItsDependentEnabledExactlyWhileItsMastersAreTicked)
{
    SetOptions({});
    auto* page = Put<TGePanel>();
    for (const TOptionRule& rule : kOptionRules) {
        SCOPED_TRACE(rule.dependent);
        // Starts every rule from an empty page, so that masters ticked for the rule before cannot
        // enable this dependent. SetChecked does not go through Toggle here, hence the explicit
        // UpdateDependencies after each round of changes.
        for (int n = 1; n <= kOpcionesCount; ++n) page->OptionBox(n)->SetChecked(false);
        page->UpdateDependencies();
        EXPECT_FALSE(page->OptionBox(rule.dependent)->Enabled());
        if (rule.master2) {  // one master alone is not enough
            page->OptionBox(rule.master)->SetChecked(true);
            page->UpdateDependencies();
            EXPECT_FALSE(page->OptionBox(rule.dependent)->Enabled());
        }
        // Ticking the direct masters would not do: a master whose own master is off loses its
        // tick, as 33 does without 6, and the dependent would stay disabled. The whole chain above
        // both masters is therefore ticked before the update.
        TickWithItsMasters(*page, rule.master);
        if (rule.master2) TickWithItsMasters(*page, rule.master2);
        page->UpdateDependencies();
        EXPECT_TRUE(page->OptionBox(rule.dependent)->Enabled());
    }
}

TEST_F(GePanelTest, SingleNumberingIsLockedOnceAnInvoiceExists)
{
    SetOptions({});
    auto* first = Put<TGePanel>();
    // With no invoice stored the field can still be changed; this is the state the later check is
    // compared with.
    EXPECT_TRUE(first->Field(14)->Enabled());
    ASSERT_NE(Add(Invoice(1, 'C', Day(1, 12, 2026), 10000)), 0);
    // The invoice was added after the page was put, so the page is filled again. The lock must be
    // worked out at each filling and not only when the page is made.
    first->ShowFilling(0);
    EXPECT_FALSE(first->Field(14)->Enabled());
    // It shows ticked whenever the restaurant is separate.
    SetOptions({42});
    first->ShowFilling(0);
    EXPECT_TRUE(dynamic_cast<TQCheckBox&>(*first->Field(14)).Checked());
}

TEST_F(GePanelTest, ListingsByOperatorOffClearsEveryListingsOperatorsAndOnChangesNone)
{
    // 73 is given together with 6, 33 and 72 because without its masters the page would untick and
    // disable it, and the toggle below would start from the wrong state.
    SetOptions({6, 33, 72, 73});
    // The two listings have different bits set, 0x06 and 0x01, so a save that cleared a single
    // operator's bit would leave one of them above zero.
    AddListado(1, 0x06);
    AddListado(2, 0x01);
    auto* page = Put<TGePanel>();
    Toggle(*page, *page->OptionBox(73));
    page->SaveRecord();
    ASSERT_EQ(page->LastSaveResult(), 0);
    EXPECT_THAT(ListadoBytes(), ::testing::ElementsAre(0, 0));
    EXPECT_FALSE(OptListadosPorOperador());

    // Added while the option is off, with a value of its own. Turning the option on must leave
    // this 2 alone and must not bring back the 6 and the 1 that were cleared, which gives 0, 0, 2.
    AddListado(3, 0x02);
    Toggle(*page, *page->OptionBox(73));
    page->SaveRecord();
    ASSERT_EQ(page->LastSaveResult(), 0);
    EXPECT_TRUE(OptListadosPorOperador());
    EXPECT_THAT(ListadoBytes(), ::testing::ElementsAre(0, 0, 2));
}

TEST_F(GePanelTest, ThePoliceFolderAndTheHotelsNameGoToTheSettingsAndTheLastEntryFormToControlRecordOne)
{
    SetOptions({});
    {
        // The inner block closes this cursor before the page is put. Record 1 may or may not exist
        // already, so it is updated or added as Find decides, with 41 as a starting value the page
        // has to show.
        OwnCursor cn("CNNUMERO");
        cn->Clear();
        cn->Rec<CN_RECORD>().Estado = ' ';
        cn->Rec<CN_RECORD>().Numero = 1;
        if (cn->Find()) {
            cn->Rec<CN_RECORD>().HojaViajeros = 41;
            ASSERT_TRUE(cn->Update());
        } else {
            // The Add relies on the blank Estado and the Numero 1 set before the lookup still
            // being in the record. The lookup itself needs the number alone, as the second cursor
            // further down shows.
            cn->Rec<CN_RECORD>().HojaViajeros = 41;
            ASSERT_TRUE(cn->Add());
        }
    }
    auto* page = Put<TGePanel>();
    EXPECT_EQ(dynamic_cast<TNEdit&>(*page->Field(35)).GetELongInt(), 41);
    dynamic_cast<TNEdit&>(*page->Field(35)).SetValue(int32_t{57});
    dynamic_cast<TEdit&>(*page->Field(24)).SetText("/srv/policia/");
    // Checks the caption first, so that a renumbering of the fields is noticed here and not as a
    // hotel name written to some other setting.
    EXPECT_EQ(page->EditPanel->Label(37)->Caption(), "Nombre del hotel");
    dynamic_cast<TEdit&>(*page->Field(37)).SetText("Hotel Miramar");
    page->SaveRecord();
    ASSERT_EQ(page->LastSaveResult(), 0);
    EXPECT_EQ(GetIniEntry(inikey::policiadirectory), "/srv/policia/");
    EXPECT_EQ(GetIniEntry(inikey::name), "Hotel Miramar");
    // A cursor of its own reads the number back from CNNUMERO, so the 57 comes from the database
    // and not from the page's control.
    OwnCursor cn("CNNUMERO");
    cn->Clear();
    cn->Rec<CN_RECORD>().Numero = 1;
    ASSERT_TRUE(cn->Find());
    EXPECT_EQ(int32_t{cn->Rec<CN_RECORD>().HojaViajeros}, 57);

    // The second save changes the folder alone. An emptied folder must replace the old path, while
    // the name saved before has to survive a save in which nobody touched it.
    dynamic_cast<TEdit&>(*page->Field(24)).SetText("");
    page->SaveRecord();
    ASSERT_EQ(page->LastSaveResult(), 0);
    EXPECT_EQ(GetIniEntry(inikey::policiadirectory), "");
    EXPECT_EQ(GetIniEntry(inikey::name), "Hotel Miramar");
}

// "I.V.A. sobre facturas" is blank until chosen; "Sin I.V.A." is a choice of its own (class 0,
// marked chosen), the other classes store their number.
TEST_F(GePanelTest, TheInvoicesVatIsBlankUntilChosenAndSinIvaIsAChoice)
{
    EmptyGendat();
    auto* page = Put<TGePanel>();
    auto& iva = dynamic_cast<TQComboBox&>(*page->Field(17));
    EXPECT_EQ(iva.ItemIndex(), -1);
    EXPECT_EQ(iva.Items()[0], "Sin I.V.A.");
    page->SaveRecord();
    ASSERT_EQ(page->LastSaveResult(), 0);
    EXPECT_EQ(+StoredGendat().IvaFacturaElegida, 0);  // saving other fields chooses nothing
    struct Case {
        int index;
        int16_t clase;
    };
    // The order of the cases matters. The first goes from class 0 not chosen to class 0 chosen,
    // where only IvaFacturaElegida moves from 0 to 1. The last goes back from class 2 to 0 and
    // must keep the mark at 1.
    for (const Case c : {Case{0, 0}, Case{2, 2}, Case{0, 0}}) {
        SCOPED_TRACE(c.index);
        iva.SetItemIndex(c.index);
        page->SaveRecord();
        ASSERT_EQ(page->LastSaveResult(), 0);
        const GD_RECORD gd = StoredGendat();
        EXPECT_EQ(+gd.ClaseIvaFactura, c.clase);
        EXPECT_EQ(+gd.IvaFacturaElegida, 1);
        // Fills the page from the stored record again. Without this the index checked next would
        // just be the one SetItemIndex left in the control.
        page->ShowRecord(1);
        EXPECT_EQ(iva.ItemIndex(), c.index);  // shown back as chosen
    }
}

// Pins that a page shown before the accounting closed a day does not reopen it.
TEST_F(GePanelTest, ASaveFromAPageShownBeforeTheClosedDayMovedKeepsTheNewClosedDay)
{
    // The page is put while the closed day is 30 November and EstadisticasHasta is still zero;
    // those are the old values it could write back.
    GD_RECORD gd{};
    gd.Numero = 1;
    gd.UltimoCierreManual = Day(30, 11, 2026);
    Store("GENDAT", gd);
    auto* page = Put<TGePanel>();
    // Starts from the stored record, so the second write moves the two dates and leaves the rest
    // as it was. It stands for another program writing while the page is open.
    gd = StoredGendat();
    gd.UltimoCierreManual = Day(10, 12, 2026);
    gd.EstadisticasHasta = Day(9, 12, 2026);
    Store("GENDAT", gd);
    Settle();
    // Edits a field that has nothing to do with the dates. Saving the record as the page first
    // read it would put 30 November and a zero back; the save has to carry over the prefix and
    // keep both newer dates.
    dynamic_cast<TEdit&>(*page->Field(3)).SetText("F");
    page->SaveRecord();
    ASSERT_EQ(page->LastSaveResult(), 0);
    EXPECT_EQ(uint16_t{StoredGendat().UltimoCierreManual}, Day(10, 12, 2026));
    EXPECT_EQ(uint16_t{StoredGendat().EstadisticasHasta}, Day(9, 12, 2026));
    EXPECT_EQ(StoredGendat().PrefijoFactura.Text(), "F");
}

TEST_F(GePanelTest, ACategoryShowsItsFlagsInItsOwnPanel)
{
    SetOptions({});
    auto* page = Put<TGePanel>();
    // The panel of a category does not exist until its button is clicked, so a caller must expect
    // null here. The check boxes themselves exist before that, as the other tests reach them
    // without a click.
    EXPECT_EQ(page->CategoryPanel(1), nullptr);
    testhelp::Click(*page->CategoryButton(1));
    ASSERT_NE(page->CategoryPanel(1), nullptr);
    // The boxes are the same ones OptionBox gives elsewhere; showing a category makes its panel
    // their parent.
    for (int32_t n : OptionCategoryFlags(1)) EXPECT_EQ(page->OptionBox(n)->Parent(), page->CategoryPanel(1)) << n;
    testhelp::Click(*page->CategoryButton(2));
    // The first panel is hidden and kept, not destroyed, so its pointer can still be used after
    // another category is chosen.
    EXPECT_FALSE(page->CategoryPanel(1)->Visible());
    EXPECT_TRUE(page->CategoryPanel(2)->Visible());
}

class SociedadesTest : public GePanelTest {
protected:
    // Sets up data that both companies have a share in: agency 10 is the hotel, 20 the restaurant,
    // and there are invoices and collections for either side. GENDAT is left to Hotel, because the
    // tests differ in the restaurant's agency.
    void SetUp() override
    {
        GePanelTest::SetUp();
        // These tax ids must carry a matching check digit, since the set-up refuses a Spanish one
        // that does not. For A11111119 the even places add up to 3, the odd ones doubled to 8,
        // together 11, and 9 more make 20.
        ASSERT_NE(Add(Agency(10, "Hotel Sol", "A11111119")), 0);
        ASSERT_NE(Add(Agency(20, "Restaurante Mar", "B22222228")), 0);
        const uint16_t day = Day(1, 12, 2026);
        int32_t n = 2600001;
        // Numbers 2600001 to 2600005 go to the series C, R, T, S and N on one same day, and the
        // expected company lists follow this order.
        for (char serie : {'C', 'R', 'T', 'S', 'N'}) ASSERT_NE(Add(Invoice(n++, serie, day, 1000)), 0);
        Collection(1, 'R');
        Collection(2, 'C');
        Collection(3, 0);  // without an assignment
    }
    // Collection numero of agency 10 on 2 December, assigned to an invoice of that series.
    static void Collection(int16_t numero, char serie)
    {
        OwnCursor ta("TAFECHA");
        ta->Clear();
        auto& t = ta->Rec<TA_RECORD>();
        t.Estado = ' ';
        t.Agencia = 10;
        t.Fecha = Day(2, 12, 2026);
        t.Numero = numero;
        ASSERT_TRUE(ta->Add());
        // Series 0 stands for a collection with no assignment: the TAFECHA record is written and
        // nothing in PAAGFE points to it.
        if (serie == 0) return;
        OwnCursor pa("PAAGFE");
        pa->Clear();
        auto& p = pa->Rec<PA_RECORD>();
        // Agency, date and number repeat those of the collection just added; they are what ties
        // the assignment to it. The series is the part that decides the company.
        p.Estado = ' ';
        p.Agencia = 10;
        p.Fecha = Day(2, 12, 2026);
        p.Numero = numero;
        p.Serie = serie;
        ASSERT_TRUE(pa->Add());
    }
    void Hotel(int16_t restaurante)
    {
        // The record is built from zero, so flag 81 is off whatever an earlier page saved, and
        // flag 42 is on. Agency 10 is the hotel's own; the argument says which agency is the
        // restaurant's, whether or not it exists.
        GD_RECORD gd{};
        gd.Numero = 1;
        gd.AgenciaPropia = 10;
        gd.AgenciaRestaurante = restaurante;
        SetOpcion(gd, 42, true);
        Store("GENDAT", gd);
    }
    static std::vector<int32_t> InvoiceCompanies()
    {
        // The invoices of SetUp share one date and come out in the order they were added, so
        // position 0 is series C and position 4 is series N.
        OwnCursor ix("FAFECHA");
        ix->Clear();
        std::vector<int32_t> companies;
        for (bool more = ix->First(); more; more = ix->Next()) companies.push_back(int32_t{ix->Rec<FA_RECORD>().Sociedad});
        return companies;
    }
    static std::vector<int32_t> CollectionCompanies()
    {
        OwnCursor ix("TAFECHA");
        ix->Clear();
        std::vector<int32_t> companies;
        for (bool more = ix->First(); more; more = ix->Next()) companies.push_back(int32_t{ix->Rec<TA_RECORD>().Sociedad});
        return companies;
    }
};

TEST_F(SociedadesTest, TurningOnSeveralCompaniesSetsUpTheTwoCompaniesOnce)
{
    Hotel(20);
    auto* page = Put<TGePanel>();
    Toggle(*page, *page->OptionBox(81));
    page->SaveRecord();
    ASSERT_EQ(page->LastSaveResult(), 0);
    TSyncTable so;
    SyncCatalog().Table("SOCIEDAD").Clone(so);
    ASSERT_EQ(so.Count(), 2);
    ASSERT_TRUE(so.Find(1));
    EXPECT_EQ(so.Rec<SO_RECORD>().Nombre.Text(), "Hotel Sol");
    EXPECT_EQ(char{so.Rec<SO_RECORD>().LetraCredito}, 'T');
    ASSERT_TRUE(so.Find(2));
    EXPECT_EQ(so.Rec<SO_RECORD>().Nombre.Text(), "Restaurante Mar");
    EXPECT_EQ(so.Rec<SO_RECORD>().Cif.Text(), "B22222228");
    // Series R and S belong to the restaurant, company 2, while C, T and N go to company 1.
    EXPECT_THAT(InvoiceCompanies(), ::testing::ElementsAre(1, 2, 1, 2, 1));
    // A collection follows the series of the invoice it is assigned to: the first has R and gets
    // 2, the second has C and gets 1, and the third has no assignment and stays at 0.
    EXPECT_THAT(CollectionCompanies(), ::testing::ElementsAre(2, 1, 0));
    const int32_t history = DbCatalog().File("FAHIST").UsedRecs();
    EXPECT_EQ(history, 5);  // every relabelled invoice, as it was

    // Flag 81 is already on in this save, so the set-up must not run again: a second run would
    // show as more companies or as a longer history than the 5 records counted above.
    page->SaveRecord();
    ASSERT_EQ(page->LastSaveResult(), 0);
    EXPECT_EQ(SyncCatalog().Table("SOCIEDAD").Count(), 2);
    EXPECT_EQ(DbCatalog().File("FAHIST").UsedRecs(), history);
}

// The companies take the hotel's tax id from its agency, 15 characters into 10: a Spanish one
// normalised, so it fits; one that fails its check or does not fit is refused with its reason and
// nothing is written, never cut.
TEST_F(SociedadesTest, TheHotelsTaxIdIsStoredNormalisedOrRefusedNeverCut)
{
    // The check digit decides between B12345674 and B12345675. Of 1234567 the even places give
    // 2+4+6=12, the odd ones doubled and their digits added give 2+6+1+5=14, and 26 needs a 4 to
    // reach 30. IT12345678 has exactly 10 characters and fits; FR12345678901 has 13 and does not.
    struct Case {
        const char* cif;
        const char* stored;  // nullptr: refused
        const char* refusal;
    } cases[] = {
        {"b-12.345.674", "B12345674", ""},
        {"ES B12345674", "B12345674", ""},
        {"IT12345678", "IT12345678", ""},
        {"B12345675B12345", nullptr,
         "El N.I.F. B12345675B12345 no es válido: tiene más de nueve caracteres (agencia 10): no se crean las sociedades"},
        {"B12345675", nullptr,
         "El N.I.F. B12345675 no es válido: su carácter de control no corresponde (agencia 10): no se crean las sociedades"},
        {"FR12345678901", nullptr, "El C.I.F. FR12345678901 tiene más de 10 caracteres (agencia 10): no se crean las sociedades"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cif);
        Hotel(20);  // several companies off again
        // The agency's id is changed before the page is put and saved, since the set-up takes it
        // from this record and not from any field of the page.
        OwnCursor ag("AGNUMERO");
        ag->Clear();
        ag->Rec<AG_RECORD>().Numero = 10;
        ASSERT_TRUE(ag->Find());
        ASSERT_TRUE(ag->Rec<AG_RECORD>().Cif.SetText(c.cif));
        ASSERT_TRUE(ag->Update());
        // ElementsAre below wants exactly one message, so those of earlier cases must be gone.
        boxes_.clear();
        auto* page = Put<TGePanel>();
        Toggle(*page, *page->OptionBox(81));
        page->SaveRecord();
        TSyncTable so;
        SyncCatalog().Table("SOCIEDAD").Clone(so);
        if (c.stored) {
            ASSERT_EQ(page->LastSaveResult(), 0);
            ASSERT_TRUE(so.Find(1));
            EXPECT_EQ(so.Rec<SO_RECORD>().Cif.Text(), c.stored);
        } else {
            EXPECT_EQ(page->LastSaveResult(), kSociedadCifNoValido);
            EXPECT_THAT(boxes_, ::testing::ElementsAre(c.refusal));
            EXPECT_EQ(so.Count(), 0);
        }
        // The clone lets go of its record before the table it was taken from is emptied.
        so.FreeRecord();
        if (SyncCatalog().Table("SOCIEDAD").Count() > 0) {  // set up again for the next case
            // Only an accepted case leaves companies behind. They are removed, and the notices of
            // that waited for, so that the next case starts with an empty SOCIEDAD, on which the
            // refusals' count of 0 depends.
            ASSERT_EQ(SyncCatalog().Table("SOCIEDAD").Zap(), 0);
            SyncCatalog().WaitForNotices();
        }
    }
}

TEST_F(SociedadesTest, AMissingAgencyRefusesTheSetUpAndWritesNothing)
{
    // SetUp adds agencies 10 and 20 only, so the restaurant's agency 30 cannot be found while the
    // hotel's can.
    Hotel(30);
    auto* page = Put<TGePanel>();
    Toggle(*page, *page->OptionBox(81));
    page->SaveRecord();
    EXPECT_EQ(page->LastSaveResult(), kSociedadSinAgencia);
    EXPECT_THAT(boxes_, ::testing::ElementsAre("No existe la agencia 30 del restaurante: no se crean las sociedades"));
    EXPECT_EQ(SyncCatalog().Table("SOCIEDAD").Count(), 0);
    // Each(0) would also accept an empty list; it means something here because SetUp has stored
    // five invoices and three collections.
    EXPECT_THAT(InvoiceCompanies(), ::testing::Each(0));
    EXPECT_THAT(CollectionCompanies(), ::testing::Each(0));
    EXPECT_EQ(DbCatalog().File("FAHIST").UsedRecs(), 0);
}

}  // namespace

namespace {

// The controls' bounds in the frame of the page's scroll box (their parents' offsets added up).
int BottomIn(const TControl& control, const TControl* frame)
{
    // Bottom is the distance from the parent's lower edge, so distances add up on the way out: a
    // field at 10 in a panel that itself lies at 5 gives 15. The walk stops before adding the
    // frame's own offset; a frame that is not an ancestor would give the sum up to the outermost
    // parent.
    int bottom = control.Bottom();
    for (const TControl* p = control.Parent(); p && p != frame; p = p->Parent()) bottom += p->Bottom();
    return bottom;
}

}  // namespace

// Pins the layout: the 36 rows all inside the scrolled area whatever the page's size (none cut off
// below the field panel or under its buttons), the categories beside the scroll box in equal widths.
TEST_F(GePanelTest, TheFieldsScrollInsideTheirBoxAndTheCategoriesComeInEqualWidths)
{
    // One page goes through the three sizes in turn, from medium to low to large, so the checks
    // cover laying out again and not only the first layout.
    auto* page = Put<TGePanel>();
    const int gap = GapWidth();
    for (const auto& [width, height] : std::vector<std::pair<int, int>>{{880, 560}, {640, 300}, {1400, 1200}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        page->SetBounds(0, 0, width, height);
        testhelp::ProcessEvents();
        TScrollBox* scroll = page->FieldScroll();
        ASSERT_NE(scroll, nullptr);
        EXPECT_EQ(scroll->Left(), gap);
        EXPECT_EQ(scroll->Bottom(), gap);
        EXPECT_EQ(scroll->Height(), height - 2 * gap);
        TModBevel& bevel = *page->EditPanel;
        bool inside = false;
        // The rows may lie several parents below the scroll box, so the whole chain of parents is
        // searched and not just the nearest one.
        for (const TControl* p = bevel.Parent(); p; p = p->Parent()) inside = inside || p == scroll;
        EXPECT_TRUE(inside);
        const TControl& area = *bevel.Parent();  // the scrolled area
        EXPECT_GE(area.Height(), bevel.Height());
        EXPECT_GE(area.Width(), bevel.Width());
        // Heights are measured upwards, so the top of the buttons is the lowest place a field may
        // start from.
        const int buttonsTop = bevel.AcceptButton->Top();
        for (int n = 1; n <= kGeFields; ++n) {
            SCOPED_TRACE(n);
            const TControl& field = *page->Field(n);
            EXPECT_GE(field.Bottom(), buttonsTop);  // above the accept and cancel buttons
            EXPECT_LE(field.Top(), bevel.Height());
            EXPECT_LE(field.Left() + field.Width(), bevel.Width());
            // Repeats the check in the coordinates of the scrolled area: a field can fit in its
            // panel and still be out of reach if the panel itself sticks out of the area.
            EXPECT_GE(BottomIn(field, &area), 0);
            EXPECT_LE(BottomIn(field, &area) + field.Height(), area.Height());
        }
        // A page lower than the rows needs the scroll bar: the rows are not squeezed.
        if (height == 300) { EXPECT_GT(bevel.Height(), scroll->Height()); }

        EXPECT_EQ(page->CategoryButton(1)->Parent()->Left(), scroll->Left() + scroll->Width() + gap);
        for (int c = 2; c <= kGeCategories; ++c) EXPECT_EQ(page->CategoryButton(c)->Width(), page->CategoryButton(1)->Width());
        for (int c = 1; c <= kGeCategories; ++c) {
            SCOPED_TRACE(c);
            // Equal widths are not enough; the common width must also hold the longest caption,
            // which checking it against every button ensures.
            EXPECT_GE(page->CategoryButton(c)->Width(), TextWidth(page->CategoryButton(c)->Caption()));
            EXPECT_GE(page->CategoryButton(c)->Bottom(), 0);  // all within the category box
            EXPECT_LE(page->CategoryButton(c)->Top(), page->CategoryButton(c)->Parent()->Height());
        }
        // Category 3 is opened first so that there is a panel to hide when 14 is chosen. From the
        // second size on both panels exist already, and 14 must follow the new size.
        testhelp::Click(*page->CategoryButton(3));
        testhelp::Click(*page->CategoryButton(14));
        TQGroupBox* panel = page->CategoryPanel(14);
        ASSERT_NE(panel, nullptr);
        const TControl& box = *page->CategoryButton(1)->Parent();
        EXPECT_EQ(panel->Left(), box.Left() + box.Width() + gap);
        EXPECT_EQ(panel->Height(), box.Height());
        EXPECT_FALSE(page->CategoryPanel(3)->Visible());
        // Compares all flags, also those whose category was not opened: the width is one for the
        // whole page and not one per panel.
        const int flagWidth = page->OptionBox(1)->Width();
        for (int n = 1; n <= kOpcionesCount; ++n) {
            EXPECT_EQ(page->OptionBox(n)->Width(), flagWidth) << n;
            EXPECT_GE(flagWidth, TextWidth(page->OptionBox(n)->Caption())) << n;
        }
        // The first flag of the category one gap below the panel's top edge.
        const int32_t first = OptionCategoryFlags(14).front();
        // As heights count from the lower edge, one gap below the panel's upper edge is its height
        // minus the gap.
        EXPECT_EQ(page->OptionBox(first)->Top(), panel->Height() - gap);
    }
}

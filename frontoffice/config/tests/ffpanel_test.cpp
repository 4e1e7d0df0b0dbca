// The invoice-layout page on the embedded database: numbers of new and duplicated layouts, the
// sections' fields and the element list, refusals, cancelling and the tabs offered.
#include "frontoffice/config/ffpanel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <tuple>
#include <vector>

#include "configtest.h"
#include "frontoffice/client/factdeflayout.h"
#include "frontoffice/client/records/factdef.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/controls/modbevel.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/controls/tablepanel.h"
#include "frontoffice/foundation/program.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/testkit/userinput.h"
#include "platform/classlib/extctrls.h"
#include "platform/classlib/tbutton.h"
#include "platform/classlib/tedit.h"
#include "platform/classlib/ttabset.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Entry = std::tuple<int, int, int>;

// Each test stores layouts in the FACTDEF table, builds the page and drives it through its popup
// menu, tabs and fields as a user would, then reads the table back. Typing in a section starts its
// editing state; its own accept or cancel button ends that state, except when an accept is
// refused. Checks therefore look at three places that can differ: the stored record, the page's
// Work record and the controls. Where a change comes from outside the page, Settle runs before the
// list is checked or used.
class FfPanelTest : public ConfigTest {
protected:
    // Writes the entries into the slots in the order given, so callers list them by ascending
    // code, the order the page is expected to keep. The list must not be longer than kFdElementos,
    // and each number must fit in one byte.
    void AddLayout(int32_t n, const char* name, std::initializer_list<Entry> entries = {})
    {
        FD_RECORD fd{};
        fd.Numero = n;
        ASSERT_TRUE(fd.Descripcion.SetText(name));
        int i = 0;
        for (const auto& [code, line, position] : entries)
            fd.Elementos[i++] = {static_cast<uint8_t>(code), static_cast<uint8_t>(line), static_cast<uint8_t>(position)};
        Store("FACTDEF", fd);
    }
    // Finding the key moves the current record of the shared table, but the result is returned by
    // value, so two calls in a row give two independent layouts. A missing key is reported as a
    // failure and the test runs on with whatever the buffer holds.
    static FD_RECORD Stored(int32_t n)
    {
        TSyncTable& t = SyncCatalog().Table("FACTDEF");
        EXPECT_TRUE(t.Find(n)) << n;
        return t.Rec<FD_RECORD>();
    }
    // Walks a clone, which leaves the current record of the shared table where it was. The numbers
    // come in key order, so the last one is also the highest.
    static std::vector<int32_t> Keys()
    {
        TSyncTable copy;
        SyncCatalog().Table("FACTDEF").Clone(copy);
        std::vector<int32_t> keys;
        for (bool more = copy.First(); more; more = copy.Next()) keys.push_back(copy.CurrentKey());
        return keys;
    }
    // Stops at LayoutElementCount, so the unused slots at the end of the array do not show up in
    // comparisons.
    static std::vector<Entry> Entries(const FD_RECORD& fd)
    {
        std::vector<Entry> v;
        for (int i = 0; i < LayoutElementCount(fd); ++i)
            v.emplace_back(fd.Elementos[i].Codigo, fd.Elementos[i].Linea, fd.Elementos[i].Posicion);
        return v;
    }
    static std::vector<std::string> Lines(TListBox& box)
    {
        std::vector<std::string> v;
        for (int i = 0; i < box.Items().Count(); ++i) v.push_back(box.Items()[i]);
        return v;
    }
    // The cast to a reference throws when field n is another kind of control, so a renumbered
    // field fails the test at once.
    static TEdit& Text(TFtPanel& s, int n) { return dynamic_cast<TEdit&>(*s.Field(n)); }
    static TNEdit& Number(TFtPanel& s, int n) { return dynamic_cast<TNEdit&>(*s.Field(n)); }
    // Chooses element index of a section and types line and position (section 3: position only).
    static void Place(TFtPanel& s, int index, int line, int position)
    {
        EXPECT_TRUE(testhelp::ClickListLine(*s.ElementList, index));
        if (s.SectionNumber == TFtPanel::Detalles) {
            TypeField(Number(s, 2), std::to_string(position));
        } else {
            TypeField(Number(s, 2), std::to_string(line));
            TypeField(Number(s, 3), std::to_string(position));
        }
    }
    // The user ticks a check box.
    static void Tick(TControl& box) { testhelp::Click(box); }
    // The section's tab clicked, its page shown.
    static TFtPanel& Go(TFfPanel& page, int section)
    {
        // Sections count from 1 and tabs from 0: section 3, Detalles, is tab 2.
        EXPECT_TRUE(testhelp::ClickTab(*page.SectionTabs, section - 1)) << section;
        return *page.Section(section);
    }
    static void Accept(TFtPanel& s) { testhelp::Click(*s.EditBevel->AcceptButton); }
    static void Cancel(TFtPanel& s) { testhelp::Click(*s.EditBevel->CancelButton); }
};

TEST_F(FfPanelTest, ANewLayoutSavedFromAnySectionTakesTheLastNumberPlusOne)
{
    auto* page = Put<TFfPanel>();
    ChooseCommand(*page->Popup, kTableCommandNew);
    TFtPanel& documento = Go(*page, TFtPanel::Documento);
    TypeField(Text(documento, 1), "Factura hotel");
    EXPECT_TRUE(documento.Editing());
    // The list is locked during editing, so no other layout can be chosen while typed values are
    // pending.
    EXPECT_FALSE(page->LayoutList->Enabled());
    Accept(documento);
    EXPECT_FALSE(documento.Editing());
    EXPECT_TRUE(page->LayoutList->Enabled());
    EXPECT_THAT(Keys(), ElementsAre(1));  // 1 in an empty table
    EXPECT_EQ(Stored(1).Descripcion.Text(), "Factura hotel");
    EXPECT_EQ(Stored(1).Opciones, kFdNumeracionNueva);  // the conversion will leave it alone

    // Leaves 2 and 3 free on purpose. The new layouts must take 5, 6 and 7, not the gap, which is
    // what sets this command apart from duplicating.
    AddLayout(4, "Cuatro");
    Settle();
    for (int s : {TFtPanel::Cabeceras, TFtPanel::Detalles, TFtPanel::Pie}) {
        SCOPED_TRACE(s);
        ChooseCommand(*page->Popup, kTableCommandNew);
        TFtPanel& section = Go(*page, s);
        // List index 1 is the second element of the section, hence the code FirstCode + 1 expected
        // below.
        Place(section, 1, 3, 40);
        Accept(section);
        const int32_t expected = Keys().back();
        EXPECT_GE(expected, 5);
        // The page must learn the number given at the save; otherwise its next accept would not
        // refer to the layout just stored.
        EXPECT_EQ(+page->Work.Numero, expected);
        const int code = TFtPanel::FirstCode(s) + 1;
        EXPECT_THAT(Entries(Stored(expected)), ElementsAre(Entry{code, s == TFtPanel::Detalles ? 0 : 3, 40}));
        EXPECT_EQ(page->LayoutList->ItemIndex(), page->LayoutList->Items().Count() - 1);
    }
    EXPECT_THAT(Keys(), ElementsAre(1, 4, 5, 6, 7));
}

TEST_F(FfPanelTest, DuplicatingLayoutTwoFillsTheFirstGap)
{
    AddLayout(1, "Uno");
    AddLayout(2, "Dos", {{21, 2, 50}, {35, 5, 10}, {71, 0, 12}});
    AddLayout(4, "Cuatro");
    {
        // Gives layout 2 a background and the titles flag as well, so the copy is checked beyond
        // its name and elements.
        TSyncTable& t = SyncCatalog().Table("FACTDEF");
        ASSERT_TRUE(t.Find(2));
        FD_RECORD two = t.Rec<FD_RECORD>();
        ASSERT_TRUE(two.Fondo.SetText("fondo.bmp"));
        two.ImprimirTitulos = 1;
        Store("FACTDEF", two);
    }
    auto* page = Put<TFfPanel>();
    EXPECT_TRUE(testhelp::ClickListLine(*page->LayoutList, 1));
    // Duplicating acts on the layout shown, so the test stops here if the click did not load
    // number 2.
    ASSERT_EQ(+page->Work.Numero, 2);
    ChooseCommand(*page->Popup, kFfCommandDuplicate);
    Settle();
    // With 1, 2 and 4 taken the copy gets 3, where a new layout would have got 5.
    EXPECT_THAT(Keys(), ElementsAre(1, 2, 3, 4));
    const FD_RECORD two = Stored(2), three = Stored(3);
    EXPECT_EQ(three.Descripcion.Text(), "Dos");
    EXPECT_EQ(Entries(three), Entries(two));
    EXPECT_EQ(three.Fondo.Text(), "fondo.bmp");
    EXPECT_EQ(three.ImprimirTitulos, 1);
    EXPECT_THAT(Lines(*page->LayoutList), ElementsAre("Uno", "Dos", "Dos", "Cuatro"));
    // Both lines read "Dos", so the index is what tells the copy from its source: number 3 stands
    // third, at index 2.
    EXPECT_EQ(page->LayoutList->ItemIndex(), 2);
    EXPECT_EQ(+page->Work.Numero, 3);
}

TEST_F(FfPanelTest, ElementsArePlacedInCodeOrderAndRemovedWithLineAndPositionZero)
{
    AddLayout(1, "Uno", {{21, 1, 1}, {35, 2, 2}, {71, 0, 9}});
    auto* page = Put<TFfPanel>();
    TFtPanel& cabeceras = Go(*page, TFtPanel::Cabeceras);
    // The list index is the code less the section's first code: 30 - 21 = 9.
    Place(cabeceras, 30 - 21, 4, 5);
    EXPECT_EQ(Text(cabeceras, 1).Text(), "Nº gratis");
    Accept(cabeceras);
    // Code 30 goes in between 21 and 35, and the entries after it move up one slot; 71, which
    // belongs to another section, is kept.
    EXPECT_THAT(Entries(Stored(1)), ElementsAre(Entry{21, 1, 1}, Entry{30, 4, 5}, Entry{35, 2, 2}, Entry{71, 0, 9}));

    // Zero in both fields takes the entry out, and the later ones close the gap instead of leaving
    // an empty slot.
    Place(cabeceras, 35 - 21, 0, 0);
    Accept(cabeceras);
    EXPECT_THAT(Entries(Stored(1)), ElementsAre(Entry{21, 1, 1}, Entry{30, 4, 5}, Entry{71, 0, 9}));

    // Choosing another element shows its stored place; an element without entry shows 0.
    EXPECT_TRUE(testhelp::ClickListLine(*cabeceras.ElementList, 30 - 21));
    EXPECT_EQ(Number(cabeceras, 2).GetELongInt(), 4);
    EXPECT_EQ(Number(cabeceras, 3).GetELongInt(), 5);
    EXPECT_TRUE(testhelp::ClickListLine(*cabeceras.ElementList, 35 - 21));
    EXPECT_EQ(Number(cabeceras, 2).GetELongInt(), 0);
}

// Pins that a full element list refuses an element with a message instead of dropping the
// entry of the highest code.
TEST_F(FfPanelTest, AFullLayoutRefusesAFurtherElementWithAMessage)
{
    FD_RECORD fd{};
    fd.Numero = 1;
    // The 29 codes from 21 to 49 and the 21 codes from 51 to 71 fill the 50 slots in ascending
    // order. Code 50 is left out.
    for (int i = 0; i < kFdElementos; ++i) fd.Elementos[i] = {static_cast<uint8_t>(i < 29 ? 21 + i : 51 + i - 29), 1, 1};
    Store("FACTDEF", fd);
    const std::vector<Entry> before = Entries(Stored(1));
    ASSERT_EQ(before.size(), 50u);
    auto* page = Put<TFfPanel>();
    TFtPanel& detalles = Go(*page, TFtPanel::Detalles);
    Place(detalles, 0, 0, 12);
    Accept(detalles);
    EXPECT_THAT(boxes_, ElementsAre(HasSubstr("ya tiene 50 elementos")));
    EXPECT_TRUE(detalles.Editing());  // the typed value stays to be changed or cancelled
    // The refusal must leave the stored layout untouched, and after the cancel the page's working
    // copy has to match it again.
    EXPECT_EQ(Entries(Stored(1)), before);
    Cancel(detalles);
    EXPECT_FALSE(detalles.Editing());
    EXPECT_EQ(Entries(page->Work), before);
}

TEST_F(FfPanelTest, TheDocumentSectionKeepsItsValuesAndTheFontAdjustmentIsSigned)
{
    AddLayout(1, "Uno", {{21, 1, 1}});
    {
        auto* page = Put<TFfPanel>();
        TFtPanel& doc = Go(*page, TFtPanel::Documento);
        // Longer than the field: the stored name ends after 25 characters. Accented letters count
        // as one each, though they take two bytes in UTF-8.
        TypeField(Text(doc, 1), "Una descripción de más de veinticinco");
        TypeField(Number(doc, 2), "12");
        TypeField(Number(doc, 6), "2");
        TypeField(Text(doc, 7), "fondo.bmp");
        Tick(*doc.Field(11));
        // An entry's position is an unsigned byte, so -5 is stored as 256 - 5 = 251 under code 76.
        TypeField(Number(doc, 13), "-5");
        Accept(doc);
        const FD_RECORD fd = Stored(1);
        EXPECT_EQ(fd.Descripcion.Text(), "Una descripción de más de");
        EXPECT_THAT(Entries(fd), ElementsAre(Entry{21, 1, 1}, Entry{71, 0, 12}, Entry{75, 0, 2}, Entry{76, 0, 251}));
        // The first flag comes from the tick on field 11. The second is set by the save itself,
        // since the layout was stored with no options.
        EXPECT_EQ(fd.Opciones, kFdMultiplesHab | kFdNumeracionNueva);
        EXPECT_EQ(fd.Fondo.Text(), "fondo.bmp");
    }
    auto* again = Put<TFfPanel>();  // a page loading the stored layout
    TFtPanel& doc = Go(*again, TFtPanel::Documento);
    // Reading turns the byte 251 back into -5; taken as unsigned, the field would show 251.
    EXPECT_EQ(Number(doc, 13).GetELongInt(), -5);
    EXPECT_EQ(Number(doc, 2).GetELongInt(), 12);
    EXPECT_TRUE(dynamic_cast<TCheckBox&>(*doc.Field(11)).Checked());
    EXPECT_FALSE(dynamic_cast<TCheckBox&>(*doc.Field(12)).Checked());
}

TEST_F(FfPanelTest, ABackgroundNameWithAFolderIsRefused)
{
    AddLayout(1, "Uno");
    auto* page = Put<TFfPanel>();
    TFtPanel& doc = Go(*page, TFtPanel::Documento);
    for (const char* name : {"../fondo.bmp", "imagenes/fondo.bmp", ".."}) {
        SCOPED_TRACE(name);
        // Each pass expects exactly one message, so those of the previous name have to go first.
        boxes_.clear();
        TypeField(Text(doc, 7), name);
        Accept(doc);
        EXPECT_THAT(boxes_, ElementsAre(HasSubstr("no es válido")));
        // The section stays in editing after a refusal, and the next name is typed into the same
        // pending edit.
        EXPECT_TRUE(doc.Editing());
        EXPECT_EQ(Stored(1).Fondo.Text(), "");
    }
    // The record holds a bare file name; the folder is put in front when the path is built, here
    // from the local data setting below the data folder.
    ASSERT_EQ(SetIniEntry(inikey::localdata, "local"), 0);
    EXPECT_EQ(LayoutBackgroundPath("fondo.bmp"), DataFolder() / "local" / "fondo.bmp");
}

TEST_F(FfPanelTest, CancelShowsTheLayoutAsLastStored)
{
    AddLayout(1, "Uno", {{21, 1, 1}});
    AddLayout(2, "Dos");
    auto* page = Put<TFfPanel>();
    TFtPanel& cabeceras = Go(*page, TFtPanel::Cabeceras);
    Place(cabeceras, 0, 7, 7);
    Cancel(cabeceras);
    EXPECT_EQ(Number(cabeceras, 2).GetELongInt(), 1);
    // Cancelling must reset the working copy too, not just the fields, or the next accept would
    // store the dropped 7, 7.
    EXPECT_THAT(Entries(page->Work), ElementsAre(Entry{21, 1, 1}));
    EXPECT_TRUE(page->LayoutList->Enabled());
    EXPECT_THAT(Entries(Stored(1)), ElementsAre(Entry{21, 1, 1}));
}

TEST_F(FfPanelTest, TheCardTabIsOfferedOnlyWithTheCardPaymentService)
{
    // Builds a new page on each call, so the second list of tabs is read after the general data
    // has been stored.
    auto tabs = [this] {
        auto* page = Put<TFfPanel>();
        std::vector<std::string> v;
        for (int i = 0; i < page->SectionTabs->Tabs().Count(); ++i) v.push_back(page->SectionTabs->Tabs()[i]);
        return v;
    };
    EXPECT_THAT(tabs(), ElementsAre("Documento", "Cabeceras", "Detalles", "Pie"));
    GD_RECORD gd{};
    gd.Numero = 1;
    gd.Intermediario = 2;
    gd.IpIntermediario = 0x0100007F;
    Store("GENDAT", gd);
    EXPECT_THAT(tabs(), ElementsAre("Documento", "Cabeceras", "Detalles", "Pie", "Tarjeta crédito"));
}

TEST_F(FfPanelTest, DeletingTheShownLayoutShowsTheNextLine)
{
    AddLayout(1, "Uno");
    AddLayout(2, "Dos");
    AddLayout(3, "Tres");
    auto* page = Put<TFfPanel>();
    EXPECT_TRUE(testhelp::ClickListLine(*page->LayoutList, 1));
    ChooseCommand(*page->Popup, kTableCommandDelete);
    Settle();
    EXPECT_THAT(Keys(), ElementsAre(1, 3));
    EXPECT_THAT(Lines(*page->LayoutList), ElementsAre("Uno", "Tres"));
    // Layout 3 moves up to the deleted line's place and becomes the one shown, so the page does
    // not go on working on a deleted number.
    EXPECT_EQ(+page->Work.Numero, 3);
}

TEST_F(FfPanelTest, TheListFollowsALayoutAddedByTheSecondWorkstation)
{
    AddLayout(1, "Uno");
    auto* page = Put<TFfPanel>();
    TSyncTable& theirs = SecondWorkstation().SyncCatalog().Table("FACTDEF");
    FD_RECORD fd{};
    // This record goes straight into the table's buffer, so its status byte has to be set by hand.
    fd.Estado = ' ';
    fd.Numero = 2;
    ASSERT_TRUE(fd.Descripcion.SetText("Dos"));
    theirs.Rec<FD_RECORD>() = fd;
    ASSERT_EQ(theirs.Add(), 0);
    Settle();
    EXPECT_THAT(Lines(*page->LayoutList), ElementsAre("Uno", "Dos"));
    // The added line must not take the selection away from the layout being shown.
    EXPECT_EQ(page->LayoutList->ItemIndex(), 0);
}

// Pins that a section's accept writes only over the layout as it was loaded.
TEST_F(FfPanelTest, AnAcceptOverAChangeOfTheSecondWorkstationIsRefused)
{
    AddLayout(1, "Uno");
    auto* page = Put<TFfPanel>();
    TSyncTable& theirs = SecondWorkstation().SyncCatalog().Table("FACTDEF");
    ASSERT_TRUE(theirs.Find(1));
    ASSERT_TRUE(theirs.Rec<FD_RECORD>().Descripcion.SetText("Suyo"));
    ASSERT_EQ(theirs.Update(), 0);
    // The other desk's change has arrived before typing starts, yet the page is still expected to
    // hold the layout as first loaded, which is why the accept below is refused.
    Settle();
    TFtPanel& doc = Go(*page, TFtPanel::Documento);
    TypeField(Text(doc, 1), "Mío");
    Accept(doc);
    EXPECT_TRUE(doc.Editing());
    // The typed name remains on screen, so the user can decide what to do with it, while the table
    // keeps the other desk's name.
    EXPECT_EQ(Text(doc, 1).Text(), "Mío");
    EXPECT_EQ(Stored(1).Descripcion.Text(), "Suyo");
    EXPECT_FALSE(Messages().empty());
    // "Cancelar" shows the other desk's layout; a save over it works.
    testhelp::Click(*doc.EditBevel->CancelButton);
    EXPECT_EQ(Text(doc, 1).Text(), "Suyo");
    TypeField(Text(doc, 1), "Mío");
    Accept(doc);
    EXPECT_FALSE(doc.Editing());
    EXPECT_EQ(Stored(1).Descripcion.Text(), "Mío");
}

TEST_F(FfPanelTest, AnOperatorWhoMayOnlyReadBrowsesWithoutModifyingCommands)
{
    AddLayout(1, "Uno");
    AddLayout(2, "Dos");
    Operator(-17, 16, true);
    auto* page = Put<TFfPanel>();
    page->SetReadOnly(true);
    // A null item means the command is missing from the menu, not merely disabled.
    for (int32_t command : {kTableCommandNew, kTableCommandDelete, kFfCommandDuplicate})
        EXPECT_EQ(page->Popup->Item(command), nullptr) << command;
    EXPECT_TRUE(Text(Go(*page, TFtPanel::Documento), 1).ReadOnly());
    // Read-only still allows choosing another layout, which loads it as usual.
    EXPECT_TRUE(testhelp::ClickListLine(*page->LayoutList, 1));
    EXPECT_EQ(+page->Work.Numero, 2);
}

// The layout page stores on its sections' own buttons: the notebook never enters its editing state.
TEST_F(FfPanelTest, TheNotebookStaysBrowsingWhileASectionIsEdited)
{
    AddLayout(1, "Uno");
    Operator(-17, 16);
    // The other tests put the page up by itself; this one needs the whole form, because the state
    // being checked belongs to its notebook.
    auto fijos = CreateUnique<TFijosForm>(nullptr);
    fijos->SetBounds(0, 0, 900, 600);
    fijos->Show();
    testhelp::ProcessEvents();
    const int tab = fijos->TabOfKind(fkFacturas);
    // A negative index means the notebook has no such tab, and the click below needs a real one.
    ASSERT_GE(tab, 0);
    EXPECT_TRUE(testhelp::ClickTab(*fijos->Notebook, tab));
    testhelp::ProcessEvents();
    auto* page = dynamic_cast<TFfPanel*>(fijos->PageAt(tab));
    ASSERT_NE(page, nullptr);
    TFtPanel& doc = Go(*page, TFtPanel::Documento);
    TypeField(Text(doc, 1), "Otra");
    EXPECT_TRUE(doc.Editing());
    // If the notebook entered editing as well, its own accept and cancel would compete with the
    // section's buttons for the same change.
    EXPECT_FALSE(fijos->Editing());
    Accept(doc);
    EXPECT_EQ(Stored(1).Descripcion.Text(), "Otra");
}

}  // namespace

// The extensions page on the embedded database: a number in use refused, a renumbered extension
// moving whole, a booth in no hall, a new extension needing a number, the grid paged, and the
// events of the extension opened by class name.
#include "frontoffice/config/ehpanel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "configtest.h"
#include "frontoffice/client/records/salones.h"
#include "frontoffice/config/codetablepages.h"
#include "frontoffice/config/hdpanel.h"
#include "frontoffice/controls/aligngrid.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/controls/menuarea.h"
#include "frontoffice/controls/pagegrid.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qform.h"
#include "frontoffice/masterdata/codebox.h"
#include "frontoffice/testkit/userinput.h"

namespace {

using ::testing::Contains;

// The events window of a folder above this one, as the page meets it: it keeps the extension.
class TLlStandIn : public TQForm, public TMenuArea {
public:
    using TQForm::TQForm;
    void SetExtension(int32_t extension) override { Extension = extension; }
    int32_t Extension = -1;
};

int32_t shownExtension = -1;  // what the last stand-in was given, read once it is gone

class EhPanelTest : public ConfigTest {
protected:
    void AddExtension(int32_t n, const char* name, int32_t salon = 0)
    {
        EH_RECORD eh{};
        eh.Extension = n;
        ASSERT_TRUE(eh.Descripcion.SetText(name));
        eh.Salon = salon;
        eh.Estado = ' ';
        auto& t = SyncCatalog().Table("EXTHOTEL");
        t.Rec<EH_RECORD>() = eh;
        ASSERT_EQ(t.Add(), 0);
    }
    static bool Find(int32_t n, EH_RECORD* out = nullptr) { return Replicated("EXTHOTEL", n, out); }
    static std::string Cell(TEhPanel& page, int col, int row)
    {
        std::string s = page.PageGrid->InnerGrid().GetCell(col, row);
        s.erase(0, s.find_first_not_of(' '));
        return s;
    }
};

TEST_F(EhPanelTest, ChangingToANumberInUseIsRefusedAndToAFreeOneMovesTheExtension)
{
    AddExtension(101, "Recepción");
    AddExtension(205, "Bar");
    auto* page = Put<TEhPanel>();
    ASSERT_EQ(page->CurrentRecNo, 101);
    page->Descripcion->SetText("Conserjería");
    page->Number->SetValue(int16_t{205});
    page->SaveRecord();
    EXPECT_EQ(page->LastSaveResult(), kNumeroOcupado);
    EXPECT_THAT(boxes_, Contains("Número de extensión ya definido 101 205"));
    EXPECT_EQ(page->Descripcion->Text(), "Recepción");  // the stored record again
    Settle();
    EH_RECORD eh{};
    ASSERT_TRUE(Find(101, &eh));
    EXPECT_EQ(eh.Descripcion.Text(), "Recepción");
    ASSERT_TRUE(Find(205, &eh));
    EXPECT_EQ(eh.Descripcion.Text(), "Bar");

    page->Number->SetValue(int16_t{206});
    page->SaveRecord();
    ASSERT_EQ(page->LastSaveResult(), 0);
    Settle();
    EXPECT_FALSE(Find(101));
    ASSERT_TRUE(Find(206, &eh));
    EXPECT_EQ(eh.Descripcion.Text(), "Recepción");
    EXPECT_EQ(page->CurrentRecNo, 206);
}

TEST_F(EhPanelTest, ABoothIsInNoHallAndANewExtensionNeedsANumber)
{
    SA_RECORD sa{};
    sa.Numero = 2;
    ASSERT_TRUE(sa.Nombre.SetText("Goya"));
    Store("SALONES", sa);
    AddExtension(101, "Recepción", 2);
    auto* page = Put<TEhPanel>();
    ASSERT_NE(page->Salon, nullptr);
    EXPECT_EQ(page->Salon->GetCode(), 2);
    // While editing, ticking "Cabina" clears the hall, and choosing a hall unticks "Cabina".
    page->Cabina->SetChecked(true);
    page->Changed(page->Cabina);
    EXPECT_EQ(page->Salon->GetCode(), 0);
    page->Salon->SetCode(2);
    page->Changed(page->Salon);
    EXPECT_FALSE(page->Cabina->Checked());
    // Whatever the boxes show, a booth is stored in no hall.
    page->Filling = true;
    page->Cabina->SetChecked(true);
    page->Salon->SetCode(2);
    page->Filling = false;
    page->SaveRecord();
    ASSERT_EQ(page->LastSaveResult(), 0);
    Settle();
    EH_RECORD eh{};
    ASSERT_TRUE(Find(101, &eh));
    EXPECT_EQ(int{eh.Cabina}, 1);
    EXPECT_EQ(int32_t{eh.Salon}, 0);

    // Pins that a new extension saved without a number is refused, not stored under 0.
    ChooseCommand(*page->PopupMenu, kTableCommandNew);
    page->Descripcion->SetText("Piscina");
    page->SaveRecord();
    EXPECT_EQ(page->LastSaveResult(), kNumeroFueraDeRango);
    Settle();
    EXPECT_FALSE(Find(0));
}

TEST_F(EhPanelTest, TwentyFiveExtensionsArePagedByTenAndTheLastPageEndsInEmptyRows)
{
    for (int32_t n = 1; n <= 25; ++n) AddExtension(100 + n, ("Ext " + std::to_string(n)).c_str());
    auto* page = Put<TEhPanel>(880, 200);  // no room for more than the grid's own ten rows
    ASSERT_EQ(page->PageGrid->RowCount(), 11);
    EXPECT_EQ(Cell(*page, 0, 1), "101");
    EXPECT_EQ(Cell(*page, 0, 10), "110");
    ClickPageButton(*page->PageGrid, true);
    ClickPageButton(*page->PageGrid, true);
    for (int row = 1; row <= 10; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(Cell(*page, 0, row), row <= 5 ? std::to_string(120 + row) : "");
    }
    EXPECT_EQ(Cell(*page, 1, 5), "Ext 25");
    ClickPageButton(*page->PageGrid, true);  // nothing beyond the last page
    EXPECT_EQ(Cell(*page, 0, 1), "121");
    ClickPageButton(*page->PageGrid, false);
    EXPECT_EQ(Cell(*page, 0, 1), "111");
}

TEST_F(EhPanelTest, CallsOpenTheEventsOfTheExtensionByClassName)
{
    static std::once_flag once;
    std::call_once(
        once, [] { ClassRegistry().Register("TLlForm", [] { return std::unique_ptr<TObject>(Create<TLlStandIn>(nullptr)); }); });
    AddExtension(101, "Recepción");
    auto* page = Put<TEhPanel>();
    int shown = 0;
    Application->OnModalForm = [&](TForm& f) {
        ++shown;
        if (auto* ll = dynamic_cast<TLlStandIn*>(&f)) shownExtension = ll->Extension;
        f.SetModalResult(mrOk);
    };
    ChooseCommand(*page->PopupMenu, kEhLlamadasCommand);
    Application->OnModalForm = nullptr;
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(shownExtension, 101);
    // A new extension not stored yet has no events to open.
    ChooseCommand(*page->PopupMenu, kTableCommandNew);
    ChooseCommand(*page->PopupMenu, kEhLlamadasCommand);
    EXPECT_EQ(shown, 1);
}

}  // namespace

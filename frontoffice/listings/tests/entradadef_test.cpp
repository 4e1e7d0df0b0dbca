// The document layout editor: the default traveller layout shown and stored back unchanged, what
// Save packs, cleared layouts, "Cancelar", signed first values, values that do not fit a byte,
// the borrowed exit bar, and a layout changed at the second workstation not overwritten.
#include "frontoffice/listings/entradadef.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/docdef.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/helpers/tablesetup.h"
#include "frontoffice/listings/tests/listmenutest.h"
#include "frontoffice/testkit/userinput.h"

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

struct TDocElemento {
    int e, linea, columna;
    bool operator==(const TDocElemento&) const = default;
};

class TEntradaDefTest : public TListMenuTestBase {
protected:
    explicit TEntradaDefTest(Store store = Store::Embedded) : TListMenuTestBase(store) {}
    // The editor in a form with an exit bar, as the listings form lends it.
    TEntradaDef& Open(int32_t docType)
    {
        editor_.reset();
        form_ = CreateUnique<TForm>(nullptr);
        bar_ = Create<TExitBar>(form_.get());
        bar_->SetParent(form_.get());
        editor_ = CreateUnique<TEntradaDef>(nullptr);
        editor_->SetParent(form_.get());
        editor_->SetExitBar(bar_);
        editor_->SetDocType(docType);
        form_->SetClientWidth(editor_->Width() + 20);
        form_->SetClientHeight(editor_->Height() + 60);
        form_->Show();
        testhelp::ProcessEvents();
        return *editor_;
    }
    static DD_RECORD Stored(TSyncCatalog& tables, int32_t docType)
    {
        TSyncTable t;
        tables.Table("DOCDEF").Clone(t);
        const DD_RECORD rec = t.Find(docType) ? t.Rec<DD_RECORD>() : DD_RECORD{};
        t.FreeRecord();
        return rec;
    }
    static std::vector<TDocElemento> Elementos(const DD_RECORD& rec)
    {
        std::vector<TDocElemento> out;
        for (const DdElemento& e : rec.Elementos)
            if (e.Elemento != 0) out.push_back({e.Elemento, e.Linea, e.Columna});
        return out;
    }
    // A value typed; a field the editor hides (an element without column) is left at 0.
    static void Put(TNEdit* edit, int32_t value)
    {
        if (edit->Visible()) return TypeField(*edit, std::to_string(value));
        EXPECT_EQ(value, 0);
    }
    void TearDown() override
    {
        editor_.reset();
        form_.reset();
        TListMenuTestBase::TearDown();
    }
    std::unique_ptr<TForm> form_;
    TExitBar* bar_ = nullptr;
    std::unique_ptr<TEntradaDef> editor_;
};

class TEntradaDefStoresTest : public TEntradaDefTest, public testing::WithParamInterface<FrontOfficeTest::Store> {
protected:
    TEntradaDefStoresTest() : TEntradaDefTest(GetParam()) {}
};

}  // namespace

TEST_F(TEntradaDefTest, TheDefaultTravellerLayoutShowsAndIsStoredBackUnchanged)
{
    ASSERT_EQ(CrearDocDefViajeros(), 0);
    SyncCatalog().WaitForNotices();
    const DD_RECORD before = Stored(SyncCatalog(), 3);
    TEntradaDef& e = Open(3);
    EXPECT_EQ(e.Captions[0]->Caption(), "Nº de documento");
    EXPECT_FALSE(e.Captions[21]->Visible());  // no element 22 on this document
    EXPECT_FALSE(e.Columnas[13]->Visible());  // "Copias por página": one value
    EXPECT_EQ(e.Lineas[10]->GetELongInt(), 35);
    EXPECT_EQ(e.Columnas[10]->GetELongInt(), 4);
    EXPECT_EQ(e.Fondo->Text(), "viajeros.bmp");
    EXPECT_FALSE(bar_->Editing());
    ASSERT_EQ(e.Save(), 0);  // no "Aceptar" while nothing is changed: the save itself
    const DD_RECORD after = Stored(SyncCatalog(), 3);
    EXPECT_EQ(std::memcmp(&before.Numero, &after.Numero, sizeof(DD_RECORD) - 9), 0);
    EXPECT_EQ(Elementos(after).size(), 19u);
}

TEST_F(TEntradaDefTest, SavePacksElementsWithALineAndAColumnOrALineAloneWhereOneValueIsAllTheyHave)
{
    TEntradaDef& e = Open(4);
    EXPECT_EQ(e.Captions[24]->Caption(), "Nº tarjeta de crédito");
    EXPECT_EQ(e.Captions[28]->Caption(), "CVV/CVC");
    EXPECT_TRUE(e.Columnas[13]->Visible());
    EXPECT_FALSE(e.Columnas[31]->Visible());
    struct Case {
        int e, linea, columna;
    };
    const Case typed[] = {
        {1, 5, 0},  // a line without column: not stored
        {2, 0, 9},  // no line: not stored
        {3, 6, 7}, {14, 8, 0}, {15, 9, 3}, {25, 10, 20}, {30, 11, 0}, {32, 250, 0},
    };
    for (const Case& c : typed) {
        Put(e.Lineas[static_cast<size_t>(c.e - 1)], c.linea);
        Put(e.Columnas[static_cast<size_t>(c.e - 1)], c.columna);
    }
    TypeField(*e.Fondo, "admision.bmp");
    TypeField(*e.Logo, "logo.bmp");
    EXPECT_TRUE(bar_->Editing());  // the first change switched the bar
    testhelp::Click(*bar_->AcceptButton());
    EXPECT_FALSE(bar_->Editing());
    const DD_RECORD rec = Stored(SyncCatalog(), 4);
    EXPECT_THAT(Elementos(rec), ElementsAre(TDocElemento{3, 6, 7}, TDocElemento{14, 8, 0}, TDocElemento{15, 9, 3},
                                            TDocElemento{25, 10, 20}, TDocElemento{30, 11, 0}, TDocElemento{32, 250, 0}));
    EXPECT_EQ(rec.Fondo.Text(), "admision.bmp");
    EXPECT_EQ(rec.Logo.Text(), "logo.bmp");
    EXPECT_EQ(e.Lineas[31]->GetELongInt(), -6);  // 250 read back as a signed byte

    // "Cancelar" after typing shows the stored values again.
    Put(e.Lineas[0], 12);
    Put(e.Columnas[0], 13);
    testhelp::Click(*bar_->CancelButton());
    EXPECT_EQ(e.Lineas[0]->GetELongInt(), 0);
    EXPECT_EQ(e.Lineas[2]->GetELongInt(), 6);
    EXPECT_FALSE(bar_->Editing());

    // Every element cleared: no entries, the file names kept.
    for (size_t i = 0; i < e.Lineas.size(); ++i) Put(e.Lineas[i], 0);
    testhelp::Click(*bar_->AcceptButton());
    EXPECT_FALSE(bar_->Editing());
    const DD_RECORD cleared = Stored(SyncCatalog(), 4);
    EXPECT_TRUE(Elementos(cleared).empty());
    EXPECT_EQ(cleared.Fondo.Text(), "admision.bmp");
    EXPECT_EQ(cleared.Logo.Text(), "logo.bmp");
}

TEST_F(TEntradaDefTest, AFirstValueIsASignedByteAndAValueThatDoesNotFitIsRefused)
{
    DD_RECORD dd{};
    dd.Numero = 3;
    dd.Elementos[0] = {32, 200, 0};
    StoreTableRecord("DOCDEF", dd);
    TEntradaDef& e = Open(3);
    EXPECT_EQ(e.Lineas[31]->GetELongInt(), -56);
    EXPECT_EQ(e.Lineas[31]->Text(), "-56");
    Put(e.Lineas[0], 24);
    Put(e.Columnas[0], 31);
    testhelp::Click(*bar_->AcceptButton());
    EXPECT_FALSE(bar_->Editing());
    EXPECT_THAT(Elementos(Stored(SyncCatalog(), 3)), ElementsAre(TDocElemento{1, 24, 31}, TDocElemento{32, 200, 0}));

    // 300 does not fit: refused with the number edit's message as the field is left, the edit
    // back to its value.
    for (TNEdit* edit : {e.Lineas[4], e.Columnas[4]}) {
        boxes_.clear();
        Put(edit, 300);
        testhelp::ProcessEvents();
        EXPECT_THAT(boxes_, ElementsAre("No se ha tecleado un número válido"));
        EXPECT_EQ(edit->GetELongInt(), 0);
    }
    EXPECT_THAT(Elementos(Stored(SyncCatalog(), 3)), ElementsAre(TDocElemento{1, 24, 31}, TDocElemento{32, 200, 0}));
}

TEST_F(TEntradaDefTest, TheExitBarIsBackInBrowseModeAndUnhookedWhenTheEditorGoes)
{
    TEntradaDef& e = Open(4);
    Put(e.Lineas[0], 3);
    EXPECT_TRUE(bar_->Editing());
    editor_.reset();
    EXPECT_FALSE(bar_->Editing());
    EXPECT_FALSE(bar_->OnAccept);
    EXPECT_FALSE(bar_->OnCancel);
}

// The editor writes over the layout as it showed it, never over a newer one.
TEST_P(TEntradaDefStoresTest, ALayoutChangedAtTheSecondWorkstationIsNotOverwritten)
{
    ASSERT_EQ(CrearDocDefViajeros(), 0);
    SyncCatalog().WaitForNotices();
    TEntradaDef& e = Open(3);
    {
        TSyncTable& t = SecondWorkstation().SyncCatalog().Table("DOCDEF");
        ASSERT_TRUE(t.Find(3));
        DD_RECORD rec = t.Rec<DD_RECORD>();
        rec.Elementos[0].Linea = 40;
        t.Rec<DD_RECORD>() = rec;
        ASSERT_EQ(t.Update(), 0);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Stored(SyncCatalog(), 3).Elementos[0].Linea != 40 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    Put(e.Lineas[1], 50);
    testhelp::Click(*bar_->AcceptButton());
    EXPECT_TRUE(bar_->Editing());  // refused: still editing, values kept
    EXPECT_EQ(e.Lineas[1]->GetELongInt(), 50);
    EXPECT_THAT(Messages(), testing::Contains(HasSubstr("Los datos han sido modificado en otro puesto")));
    const DD_RECORD stored = Stored(SyncCatalog(), 3);
    EXPECT_EQ(+stored.Elementos[0].Linea, 40);
    EXPECT_EQ(+stored.Elementos[1].Linea, 25);
}

INSTANTIATE_TEST_SUITE_P(Stores, TEntradaDefStoresTest,
                         ::testing::Values(FrontOfficeTest::Store::Embedded, FrontOfficeTest::Store::Postgres),
                         [](const auto& info) { return FrontOfficeTest::StoreName(info.param); });

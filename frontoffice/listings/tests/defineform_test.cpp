// The column chooser on listing 8: columns moved across and back to their catalogue place, moved
// up and down, accepted into the listing's column choice, saved as the hotel's choice (deleted
// when empty), nothing saved by a read-only operator, cancel after a save, and a save over a
// choice changed at the second workstation refused.
#include "frontoffice/listings/defineform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/listdef.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/listings/engine/defineline.h"
#include "frontoffice/listings/engine/tests/listingtest.h"
#include "frontoffice/testkit/boxlines.h"
#include "frontoffice/testkit/leavewithedits.h"
#include "frontoffice/testkit/userinput.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/tmenu.h"

using testing::Contains;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

namespace {

constexpr int32_t kListadoAgencias = 8;
const std::vector<std::string> kInicial = {"Número de agencia", "Nombre de agencia", "Dirección", "Código postal", "Ciudad",
                                           "Provincia ó pais",  "Teléfono",          "Fax"};

std::vector<int32_t> DefineFormIds(const TLongIntList& list)
{
    std::vector<int32_t> out;
    for (int32_t i = 1; i <= list.Count(); ++i) out.push_back(list.Get(i));
    return out;
}

class TDefineFormTest : public ListingTest {
protected:
    explicit TDefineFormTest(Store store = Store::Embedded) : ListingTest(store) {}
    void TearDown() override
    {
        form_.reset();
        line_.reset();
        Application->OnModalForm = nullptr;
        ClearOperador();
        ListingTest::TearDown();
    }
    TDefineForm& Open()
    {
        form_.reset();
        line_ = std::make_unique<TDefineLine>();
        line_->SetListing(kListadoAgencias);
        form_ = CreateUnique<TDefineForm>(nullptr);
        form_->SetDefineLine(line_.get());
        form_->Show();
        testhelp::ProcessEvents();
        return *form_;
    }
    static void DblClick(TQListBox& list, int line) { ASSERT_TRUE(testhelp::DoubleClickListLine(list, line)); }
    static void Command(TDefineForm& f, int line, int32_t command)
    {
        ASSERT_TRUE(testhelp::ClickListLine(*f.SelectedList, line));
        ChooseCommand(*f.PopupMenu, command);
    }
    // Its result shows in LISTDEF and the messages.
    static void SaveDefault(TDefineForm& f) { testhelp::Click(*f.SaveButton); }
    static void SaveChoice(TSyncCatalog& tables, std::initializer_list<int32_t> ids)
    {
        TSyncTable& t = tables.Table("LISTDEF");
        LF_RECORD rec{};
        if (t.Find(kListadoAgencias)) rec = t.Rec<LF_RECORD>();
        const bool found = t.Found();
        rec.Estado = ' ';
        rec.Numero = kListadoAgencias;
        int32_t columns[25] = {};
        std::copy(ids.begin(), ids.end(), columns);
        std::memcpy(&rec.Columnas, columns, sizeof columns);
        t.Rec<LF_RECORD>() = rec;
        ASSERT_EQ(found ? t.Update() : t.Add(), 0);
    }
    // LISTDEF's choice of listing 8 as this workstation's table holds it; empty without record.
    static std::vector<int32_t> Saved()
    {
        SyncCatalog().WaitForNotices();
        OwnTable t("LISTDEF");
        if (!t->Find(kListadoAgencias)) return {};
        int32_t columns[25];
        std::memcpy(columns, &t->Rec<LF_RECORD>().Columnas, sizeof columns);
        std::vector<int32_t> out(columns, columns + 25);
        out.erase(std::find(out.begin(), out.end(), 0), out.end());
        return out;
    }
    // Waits until the second workstation's change has come back here.
    static void Arrived(const std::vector<int32_t>& ids)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (Saved() != ids && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(Saved(), ids);
    }

    std::unique_ptr<TDefineLine> line_;
    std::unique_ptr<TDefineForm> form_;
};

}  // namespace

TEST_F(TDefineFormTest, ColumnsMoveAcrossBackToTheirCatalogueStepsAndUpAndDown)
{
    TDefineForm& f = Open();
    EXPECT_EQ(f.Caption(), "Configuración listados");
    EXPECT_EQ(Lines(f.SelectedList->Items()), kInicial);
    EXPECT_THAT(Lines(f.AvailableList->Items()), ElementsAre("C.I.F.", "Cuenta contable", "Correo electrónico", "Página web"));
    // Up on the first line and down on the last change nothing and stay in browse mode.
    Command(f, 0, kComandoSubir);
    Command(f, 7, kComandoBajar);
    EXPECT_EQ(Lines(f.SelectedList->Items()), kInicial);
    EXPECT_FALSE(f.ExitBar->Editing());

    DblClick(*f.AvailableList, 2);
    EXPECT_EQ(Lines(f.SelectedList->Items()).back(), "Correo electrónico");
    EXPECT_EQ(f.SelectedList->ItemIndex(), 8);
    EXPECT_THAT(Lines(f.AvailableList->Items()), ElementsAre("C.I.F.", "Cuenta contable", "Página web"));
    EXPECT_TRUE(f.ExitBar->Editing());

    DblClick(*f.SelectedList, 0);  // given back: to its catalogue place, after C.I.F.
    EXPECT_THAT(Lines(f.AvailableList->Items()), ElementsAre("C.I.F.", "Número de agencia", "Cuenta contable", "Página web"));
    EXPECT_THAT(DefineFormIds(f.AvailableIds()), ElementsAre(17, 48, 80, 97));

    Command(f, 0, kComandoBajar);
    EXPECT_THAT(DefineFormIds(f.SelectedIds()), ElementsAre(6, 49, 7, 8, 9, 11, 18, 19));
    EXPECT_EQ(f.SelectedList->ItemIndex(), 1);
    Command(f, 7, kComandoSubir);
    EXPECT_THAT(DefineFormIds(f.SelectedIds()), ElementsAre(6, 49, 7, 8, 9, 11, 19, 18));
    EXPECT_EQ(Lines(f.SelectedList->Items())[6], "Correo electrónico");

    testhelp::Click(*f.ExitBar->AcceptButton());
    EXPECT_THAT(DefineFormIds(line_->SelectedIds()), ElementsAre(6, 49, 7, 8, 9, 11, 19, 18));
    EXPECT_FALSE(f.ExitBar->Editing());
    EXPECT_THAT(Saved(), IsEmpty());  // accepted for the next run only
}

TEST_F(TDefineFormTest, ASavedChoiceServesEveryWorkstationAndAnEmptyOneIsDeleted)
{
    SaveChoice(SyncCatalog(), {17, 48});
    TDefineForm& f = Open();
    EXPECT_THAT(Lines(f.SelectedList->Items()), ElementsAre("C.I.F.", "Número de agencia"));
    DblClick(*f.AvailableList, 0);
    SaveDefault(f);
    EXPECT_THAT(Saved(), ElementsAre(17, 48, 49));
    // Cancel after the save: the dialog shows the listing's choice again, LISTDEF keeps the new.
    testhelp::Click(*f.ExitBar->CancelButton());
    EXPECT_THAT(Lines(f.SelectedList->Items()), ElementsAre("C.I.F.", "Número de agencia"));
    EXPECT_THAT(Saved(), ElementsAre(17, 48, 49));

    DblClick(*f.SelectedList, 0);
    DblClick(*f.SelectedList, 0);
    EXPECT_THAT(Lines(f.SelectedList->Items()), IsEmpty());
    SaveDefault(f);  // over the record it saved itself
    EXPECT_THAT(Saved(), IsEmpty());
    TDefineLine again;
    again.SetListing(kListadoAgencias);
    EXPECT_THAT(DefineFormIds(again.SelectedIds()), ElementsAre(48, 49, 6, 7, 8, 9, 11, 18));  // the built-in choice
    EXPECT_THAT(Messages(), IsEmpty());
}

TEST_F(TDefineFormTest, AReadOnlyOperatorSavesNothing)
{
    AddOperador(3, 4, true);
    SetOperadorIdentificado(3, true);
    TDefineForm& f = Open();
    DblClick(*f.AvailableList, 0);
    SaveDefault(f);
    EXPECT_THAT(Saved(), IsEmpty());
    testhelp::Click(*f.ExitBar->AcceptButton());  // the choice still serves the next run
    EXPECT_EQ(line_->SelectedIds().Count(), 9);
}

namespace {

class TDefineFormStoresTest : public TDefineFormTest, public ::testing::WithParamInterface<FrontOfficeTest::Store> {
protected:
    TDefineFormStoresTest() : TDefineFormTest(GetParam()) {}
};

}  // namespace

// The dialog writes over the choice as it read it, never over a newer one; after its refusal
// "Cancelar" takes the choice as stored now.
TEST_P(TDefineFormStoresTest, AChoiceChangedAtTheSecondWorkstationIsNotOverwritten)
{
    struct Case {
        const char* name;
        std::vector<int32_t> before;  // empty: no record when the dialog opens
    };
    for (const Case& c : {Case{"updated", {17, 48}}, Case{"added", {}}}) {
        SCOPED_TRACE(c.name);
        ClearMessages();
        {
            OwnTable t("LISTDEF");
            if (t->Find(kListadoAgencias)) { ASSERT_EQ(t->Delete(), 0); }
        }
        if (!c.before.empty()) SaveChoice(SyncCatalog(), {17, 48});
        SyncCatalog().WaitForNotices();
        TDefineForm& f = Open();
        SaveChoice(SecondWorkstation().SyncCatalog(), {19});
        Arrived({19});
        DblClick(*f.AvailableList, 0);
        SaveDefault(f);
        EXPECT_THAT(Messages(), Contains(HasSubstr("Los datos han sido modificado en otro puesto")));
        EXPECT_THAT(Saved(), ElementsAre(19));
        // "Cancelar" takes the choice as stored now: a save after it works (every later save was
        // refused again).
        testhelp::Click(*f.ExitBar->CancelButton());
        DblClick(*f.AvailableList, 0);
        ClearMessages();
        SaveDefault(f);
        EXPECT_THAT(Messages(), IsEmpty());
        EXPECT_THAT(Saved(), Not(ElementsAre(19)));
        EXPECT_EQ(Saved(), DefineFormIds(f.SelectedIds()));
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, TDefineFormStoresTest,
                         ::testing::Values(FrontOfficeTest::Store::Embedded, FrontOfficeTest::Store::Postgres),
                         [](const auto& info) { return FrontOfficeTest::StoreName(info.param); });

TEST_F(TDefineFormTest, RunsAsAModalDialog)
{
    line_ = std::make_unique<TDefineLine>();
    line_->SetListing(kListadoAgencias);
    auto f = CreateUnique<TDefineForm>(nullptr);
    f->SetDefineLine(line_.get());
    Application->OnModalForm = [&](TForm& shown) {
        auto& dialog = dynamic_cast<TDefineForm&>(shown);
        DblClick(*dialog.AvailableList, 0);
        testhelp::Click(*dialog.ExitBar->AcceptButton());
        testhelp::Click(*dialog.ExitBar->ExitButton());
    };
    (void)f->ShowModal();
    EXPECT_EQ(DefineFormIds(line_->SelectedIds()).back(), 17);
}

// The column chooser left by its close box with columns moved and not yet accepted.
TEST_F(TDefineFormTest, LeftWithUnsavedColumnsItAsksWhetherToAcceptThem)
{
    const auto ids = [](const TLongIntList& list) {
        std::string s;
        for (int32_t id : DefineFormIds(list)) s += std::to_string(id) + " ";
        return s;
    };
    TDefineForm& first = Open();
    const std::string before = ids(line_->SelectedIds());
    DblClick(*first.AvailableList, 2);
    const std::string typed = ids(first.SelectedIds());
    ASSERT_NE(typed, before);
    testhelp::Click(*first.ExitBar->CancelButton());
    ExpectLeavingAsksToSave({"Configuración listados", [&]() -> TForm& { return Open(); },
                             [&](TForm&) { DblClick(*form_->AvailableList, 2); }, [&] { return ids(line_->SelectedIds()); },
                             before, typed});
    EXPECT_THAT(Saved(), IsEmpty());  // accepted for the next run only
}

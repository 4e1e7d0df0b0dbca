/*
 * Tests a popup menu assembled from a fixed table of numbered commands, each with a caption, an
 * optional parent and a mark for commands that modify data. Adding a command looks it up in the
 * table, brings in its parent when needed and leaves it out when the operator may only read. The
 * identified operator is shared state outside the menu, so the fixture clears it after each test.
 * Clicks come back through one handler, which asks the menu for the command number.
 */
#include "frontoffice/controls/qpopupmenu.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frontoffice/helpers/operador.h"

using ::testing::ElementsAre;

namespace {

class QPopupMenuTest : public ::testing::Test {
protected:
    void TearDown() override { ClearOperador(); }

    // Captions of the top level, or of a command's sub-items.
    std::vector<std::string> Captions(int32_t under = 0) const
    {
        // 0 stands for the top level. Any other command must already be in the menu, because its
        // item is dereferenced without a check.
        TMenuItem& item = under ? *menu_->Item(under) : menu_->Items();
        std::vector<std::string> v;
        for (int i = 0; i < item.Count(); ++i) v.push_back(item.Items(i)->Caption());
        return v;
    }

    std::unique_ptr<TQPopupMenu> menu_ = CreateUnique<TQPopupMenu>(nullptr);
};

TEST_F(QPopupMenuTest, TheTableHoldsTheCaptionsTheModifyingCommandsAndOneSubMenu)
{
    struct Row {
        int32_t command;
        const char* caption;
        int32_t parent;
        bool restricted;
    };
    const Row rows[] = {
        {1, "~Seleccionar", 0, false},
        {2, "~Introducir", 0, true},
        {4, "~Extras de la habitación", 0, false},
        {11, "~Bloquear", 15, true},
        {12, "~Desbloquear", 15, true},
        {15, "~Cambiar estado", 0, true},
        {16, "~Libre", 15, true},
        {28, "Pendiente", 0, false},
        {43, "~Detalle", 0, false},
        {46, "~Detalle", 0, false},
        {50, "introducir ~Cobro / pago", 0, false},
        {52, "~Imprimir", 0, true},
        {59, "Generar liquidación", 0, true},
        {66, "Cobros - pagos liquidaciones", 0, false},
        {67, "Duplicar", 0, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.command);
        EXPECT_EQ(PopupCaption(r.command), r.caption);
        EXPECT_EQ(PopupCommands[r.command].Parent, r.parent);
        EXPECT_EQ(IsRestrictedCommand(r.command), r.restricted);
    }
    // The rows above cover only some commands. These totals also catch a parent or a restriction
    // changed on one of the others.
    int parents = 0, restricted = 0;
    for (int32_t n = 1; n <= kPopupCommandCount; ++n) {
        parents += PopupCommands[n].Parent != 0;
        restricted += IsRestrictedCommand(n);
        EXPECT_FALSE(PopupCaption(n).empty()) << n;
    }
    EXPECT_EQ(parents, 3);
    EXPECT_EQ(restricted, 28);
    EXPECT_EQ(PopupCaption(0), "");
    EXPECT_EQ(PopupCaption(68), "");
    EXPECT_EQ(HistoriaClienteCaptions[0], std::string("Última estancia"));
}

TEST_F(QPopupMenuTest, ASubItemBringsItsParentFirstAndLaterSubItemsFollowIt)
{
    menu_->AddCommand(1);
    // Command 16 belongs under 15, so 15 is added first although nobody asked for it.
    menu_->AddCommand(16);
    EXPECT_THAT(Captions(), ElementsAre("~Seleccionar", "~Cambiar estado"));
    EXPECT_THAT(Captions(15), ElementsAre("~Libre"));
    menu_->AddCommand(11);
    menu_->AddCommand(11);  // already there
    // The parent is already there because of 16, so asking for it now adds no second item.
    menu_->AddCommand(15);
    EXPECT_THAT(Captions(15), ElementsAre("~Libre", "~Bloquear"));
    EXPECT_THAT(Captions(), ElementsAre("~Seleccionar", "~Cambiar estado"));
    for (int32_t ignored : {0, 68, -1}) menu_->AddCommand(ignored);
    EXPECT_EQ(menu_->Items().Count(), 2);

    menu_->RemoveCommand(15);  // with its sub-items
    EXPECT_EQ(menu_->Item(15), nullptr);
    EXPECT_EQ(menu_->Item(16), nullptr);
    EXPECT_EQ(menu_->Item(11), nullptr);
    EXPECT_THAT(Captions(), ElementsAre("~Seleccionar"));
    menu_->AddCommand(12);  // the parent comes back for it
    EXPECT_THAT(Captions(15), ElementsAre("~Desbloquear"));
}

TEST_F(QPopupMenuTest, AReadOnlyOperatorNeverGetsTheModifyingCommands)
{
    // The menu already exists at this point, so the operator's rights are looked up when a command
    // is added, not when the menu is built.
    SetOperadorIdentificado(4, true);
    for (int32_t n = 1; n <= kPopupCommandCount; ++n) menu_->AddCommand(n);
    for (int32_t n = 1; n <= kPopupCommandCount; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(menu_->Item(n) != nullptr, !IsRestrictedCommand(n));
    }
    // The three sub-items and their parent are all restricted, so each remaining command sits at
    // the top level: 67 - 28 = 39.
    EXPECT_EQ(menu_->Items().Count(), kPopupCommandCount - 28);
    EXPECT_EQ(menu_->Items().Items(0)->Caption(), "~Seleccionar");
}

TEST_F(QPopupMenuTest, ReadOnlyDropsTheModifyingCommandsAndBringsNoneBack)
{
    // 2, 3 and 16 modify data and 16 also brings its parent 15, so only 43 can outlast the switch
    // to read-only.
    for (int32_t n : {2, 43, 3, 16}) menu_->AddCommand(n);
    menu_->SetReadOnly(true);
    EXPECT_THAT(Captions(), ElementsAre("~Detalle"));
    EXPECT_EQ(menu_->Item(16), nullptr);
    // Switching back only allows commands to be added again; the menu keeps no record of those it
    // dropped.
    menu_->SetReadOnly(false);
    EXPECT_FALSE(menu_->ReadOnly());
    EXPECT_THAT(Captions(), ElementsAre("~Detalle"));
    menu_->AddCommand(3);  // the screen adds them again when it wants them
    EXPECT_THAT(Captions(), ElementsAre("~Detalle", "~Borrar"));
}

TEST_F(QPopupMenuTest, AClickTellsTheHandlerTheCommandNumberEvenForASharedCaption)
{
    std::vector<int32_t> clicked;
    menu_->OnClick = [&](TObject* sender) {
        EXPECT_EQ(sender, menu_.get());
        clicked.push_back(menu_->Command());
    };
    menu_->AddCommand(43);
    menu_->AddCommand(46);
    menu_->AddCommand(16);
    EXPECT_EQ(menu_->Command(), 0);
    // Both items read "~Detalle", so the caption could not tell them apart; the handler relies on
    // the number.
    menu_->Item(46)->Click();  // same caption as 43
    menu_->Item(43)->Click();
    menu_->Item(16)->Click();
    EXPECT_THAT(clicked, ElementsAre(46, 43, 16));
}

}  // namespace

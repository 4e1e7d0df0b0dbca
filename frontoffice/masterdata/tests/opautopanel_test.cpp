/*
 * Exercises a panel that splits the operators into authorised and not authorised, and moves them
 * by double-click. An operator is authorised by his own bit in a set or by rights that share a bit
 * with the groups mask; a double-click can change the bit but not the rights. Each test stores
 * operators first, then builds the panel from a set and a mask, and checks the names on both
 * sides, the resulting set, the message boxes and the reported changes.
 */
#include "frontoffice/masterdata/opautopanel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codeboxtest.h"
#include "frontoffice/client/records/operador.h"
#include "frontoffice/controls/sortlistbox.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/masterdata/usecur.h"
#include "platform/classlib/stdctrls.h"

namespace {

// Shown when the operator to be taken out is authorised through his group, where clearing his own
// bit would change nothing.
constexpr char kNoDesautorizar[] = "No se puede desautorizar,\r\nOperador es miembro de grupo autorizado";

class OpAutoPanelTest : public MasterDataTest {
protected:
    // The rights are a bit mask that the panel compares with the groups mask.
    void AddOperador(int32_t numero, const char* nombre, int32_t derechos)
    {
        OP_RECORD op{};
        op.Numero = numero;
        ASSERT_TRUE(op.Nombre.SetText(nombre));
        op.Derechos = derechos;
        Store("OPERADOR", op);
    }
    // OnChange is connected before the set and the groups are given, so a report raised by either
    // setter would be recorded and fail the tests that expect none.
    TOpAutoPanel* Panel(const TOperadoresAutorizados& set, int32_t grupos)
    {
        auto* panel = Put<TOpAutoPanel>();
        panel->OnChange = [this](TObject* sender) { changes_.push_back(sender); };
        panel->SetOperadores(set);
        panel->SetGrupos(grupos);
        return panel;
    }
    static std::vector<std::string> Names(TSortListBox& list)
    {
        std::vector<std::string> out;
        for (int i = 0; i < list.Items().Count(); ++i) out.push_back(list.Items()[i]);
        return out;
    }
    // Double-click on the line of the list showing `name` (the `nth` such line).
    static void DoubleClick(TSortListBox& list, const std::string& name, int nth = 0)
    {
        for (int i = 0; i < list.Items().Count(); ++i) {
            // The count goes down only on lines with the right name, because the first condition
            // already skips the others. With nth 1 the first match is passed over and the second
            // is clicked.
            if (list.Items()[i] != name || nth-- > 0) continue;
            EXPECT_TRUE(testhelp::DoubleClickListLine(list, i)) << name;
            return;
        }
        ADD_FAILURE() << name << " not in the list";
    }
    // Operator n has bit n % 8 of byte n / 8: number 12 is bit 4 of byte 1. The number must lie
    // within the set, as the index is not checked.
    static bool Bit(const TOperadoresAutorizados& set, int n) { return (set[static_cast<size_t>(n / 8)] >> (n % 8) & 1) != 0; }

    std::vector<TObject*> changes_;
};

TEST_F(OpAutoPanelTest, AnOperatorOutsideTheGroupsMovesAcrossAndBackWithHisBit)
{
    // Against mask 1, Carmen's rights 3 match and Benito's 4 do not. Alba has no rights at all and
    // is authorised by her own bit, number 20, which is bit 4 of byte 2.
    AddOperador(3, "Carmen", 3);
    AddOperador(12, "Benito", 4);
    AddOperador(20, "Alba", 0);
    TOperadoresAutorizados set{};
    set[20 / 8] = 1 << (20 % 8);  // Alba authorised on her own
    auto* panel = Panel(set, kDerechoFacturacion);
    EXPECT_EQ(panel->Label1->Caption(), "Autorizados");
    EXPECT_EQ(panel->Label2->Caption(), "No autorizados");
    EXPECT_EQ(Names(*panel->List1), (std::vector<std::string>{"Alba", "Carmen"}));
    EXPECT_EQ(Names(*panel->List2), std::vector<std::string>{"Benito"});
    EXPECT_TRUE(changes_.empty());  // setting reports nothing

    DoubleClick(*panel->List2, "Benito");
    EXPECT_EQ(Names(*panel->List1), (std::vector<std::string>{"Alba", "Benito", "Carmen"}));
    EXPECT_TRUE(Names(*panel->List2).empty());
    EXPECT_TRUE(Bit(panel->Operadores(), 12));
    EXPECT_TRUE(panel->Numbers1.Contains(12));
    DoubleClick(*panel->List1, "Benito");
    EXPECT_EQ(Names(*panel->List2), std::vector<std::string>{"Benito"});
    EXPECT_FALSE(Bit(panel->Operadores(), 12));
    EXPECT_TRUE(Bit(panel->Operadores(), 20));
    // One report for each of the two moves, with the panel itself as sender.
    EXPECT_EQ(changes_, std::vector<TObject*>(2, panel));

    DoubleClick(*panel->List1, "Carmen");  // rights 3 meet the groups mask 1
    EXPECT_EQ(boxes_, std::vector<std::string>{kNoDesautorizar});
    EXPECT_EQ(Names(*panel->List1), (std::vector<std::string>{"Alba", "Carmen"}));
    EXPECT_EQ(changes_.size(), 2u);

    // The sides are worked out again: Benito's 4 meets the new mask, Carmen's 3 does not, and Alba
    // stays through her own bit.
    panel->SetGrupos(kDerechoRecepcion);  // the host's group choice changed
    EXPECT_EQ(Names(*panel->List1), (std::vector<std::string>{"Alba", "Benito"}));
    EXPECT_EQ(Names(*panel->List2), std::vector<std::string>{"Carmen"});
}

TEST_F(OpAutoPanelTest, WithEveryGroupNobodyCanBeTakenOut)
{
    AddOperador(3, "Carmen", 0);
    AddOperador(12, "Benito", 16);
    // Both values stand for every group and are not tested bit by bit. -17 is all bits except 16,
    // so a plain comparison would leave out Benito with 16, and Carmen with 0 would match neither
    // value.
    for (int32_t grupos : {-17, -1}) {
        SCOPED_TRACE(grupos);
        boxes_.clear();
        auto* panel = Panel({}, grupos);
        EXPECT_EQ(Names(*panel->List1), (std::vector<std::string>{"Benito", "Carmen"}));
        EXPECT_TRUE(Names(*panel->List2).empty());
        DoubleClick(*panel->List1, "Carmen");
        EXPECT_EQ(boxes_, std::vector<std::string>{kNoDesautorizar});
        EXPECT_EQ(Names(*panel->List1).size(), 2u);
        // The refusal leaves the set empty: the operators are listed through the groups without
        // any bits being written.
        EXPECT_EQ(panel->Operadores(), TOperadoresAutorizados{});
    }
    EXPECT_TRUE(changes_.empty());
}

// The first line inserted with a name used to be moved whichever of two namesakes was clicked.
TEST_F(OpAutoPanelTest, OfTwoOperatorsWithOneNameTheOneClickedMoves)
{
    AddOperador(7, "Pérez", 4);
    AddOperador(9, "Pérez", 4);
    auto* panel = Panel({}, kDerechoFacturacion);
    ASSERT_EQ(Names(*panel->List2), (std::vector<std::string>{"Pérez", "Pérez"}));
    // The second of the two equal lines belongs to number 9, so the name alone cannot identify the
    // operator. Numbers1 and Numbers2 show which number ended up on each side.
    DoubleClick(*panel->List2, "Pérez", 1);
    EXPECT_TRUE(Bit(panel->Operadores(), 9));
    EXPECT_FALSE(Bit(panel->Operadores(), 7));
    EXPECT_TRUE(panel->Numbers1.Contains(9));
    EXPECT_TRUE(panel->Numbers2.Contains(7));
}

TEST_F(OpAutoPanelTest, AnOperatorWithoutABitIsPlacedByTheGroupsAndNeverMoved)
{
    // Both numbers lie beyond the set: even with all its bits on, 160 is not authorised. The
    // rights alone decide, so Lejos with 1 meets the mask and Fuera with 4 does not.
    AddOperador(160, "Fuera", 4);
    AddOperador(200, "Lejos", 1);
    TOperadoresAutorizados set{};
    set.fill(0xFF);  // every bit the set has
    auto* panel = Panel(set, kDerechoFacturacion);
    EXPECT_EQ(Names(*panel->List1), std::vector<std::string>{"Lejos"});
    EXPECT_EQ(Names(*panel->List2), std::vector<std::string>{"Fuera"});
    DoubleClick(*panel->List2, "Fuera");
    ASSERT_EQ(boxes_.size(), 1u);
    // The message names the operator's number, here 160. Trying to move Lejos the other way brings
    // a second box.
    EXPECT_NE(boxes_[0].find("160"), std::string::npos);
    DoubleClick(*panel->List1, "Lejos");
    EXPECT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(Names(*panel->List2), std::vector<std::string>{"Fuera"});
    TOperadoresAutorizados all{};
    all.fill(0xFF);
    EXPECT_EQ(panel->Operadores(), all);  // nothing written anywhere
    EXPECT_TRUE(changes_.empty());
}

TEST_F(OpAutoPanelTest, AReadOnlyPanelMovesNobody)
{
    AddOperador(12, "Benito", 4);
    auto* panel = Panel({}, kDerechoFacturacion);
    panel->SetReadOnly(true);
    DoubleClick(*panel->List2, "Benito");
    EXPECT_EQ(Names(*panel->List2), std::vector<std::string>{"Benito"});
    EXPECT_EQ(panel->Operadores(), TOperadoresAutorizados{});
    // Set before the next panel is built, which must then be read-only without a call to
    // SetReadOnly.
    SetOperadorIdentificado(5, true);  // an operator who may only read gets it read-only at once
    auto* shown = Panel({}, kDerechoFacturacion);
    EXPECT_TRUE(shown->ReadOnly());
    DoubleClick(*shown->List2, "Benito");
    EXPECT_EQ(Names(*shown->List2), std::vector<std::string>{"Benito"});
    // Cleared here because this fixture has no teardown of its own that would do it.
    ClearOperador();
    EXPECT_TRUE(changes_.empty() && boxes_.empty());
}

}  // namespace

/*
 * Checks which states a TEstadoBox offers and gives back for types 'C' and 'A', by setting a type
 * and a state on a placed box and reading its items, text and state.
 */
#include "frontoffice/masterdata/estadobox.h"

#include <gtest/gtest.h>

#include "partnertest.h"

namespace {

class TEstadoBoxTest : public PartnerTest {};

TEST_F(TEstadoBoxTest, StatesOutsideTheOwnersListLeaveTheSelection)
{
    TEstadoBox& cliente = Place<TEstadoBox>();
    cliente.SetTipo('C');
    EXPECT_EQ(cliente.Items().Count(), 4);
    EXPECT_EQ(cliente.Items()[3], "Inactiva");
    cliente.SetEstado(2);
    cliente.SetEstado(4);  // agencies only: a client keeps "Moroso"
    EXPECT_EQ(cliente.Text(), "Moroso");
    EXPECT_EQ(cliente.GetEstado(), 2);
    // Like 4 above, -1 matches no item, so the selection stays at 2.
    cliente.SetEstado(-1);
    EXPECT_EQ(cliente.GetEstado(), 2);

    TEstadoBox& agencia = Place<TEstadoBox>();
    agencia.SetTipo('A');
    agencia.SetTipo('A');  // a second call adds nothing
    ASSERT_EQ(agencia.Items().Count(), 5);
    agencia.SetEstado(4);
    EXPECT_EQ(agencia.GetEstado(), 4);
    EXPECT_EQ(agencia.Text(), "Sólo contado");
}

TEST_F(TEstadoBoxTest, WithNothingSelectedTheKeptStateIsGiven)
{
    TEstadoBox& box = Place<TEstadoBox>();
    box.SetEstado(3);
    // Index -1 clears the selection, so the 3 read next can't come from a selected item.
    box.SetItemIndex(-1);
    EXPECT_EQ(box.GetEstado(), 3);
}

}  // namespace

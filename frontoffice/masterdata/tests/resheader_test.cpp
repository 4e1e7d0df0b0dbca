/*
 * Checks the read-only header that shows a booking with its agency. The two records arrive by
 * separate calls: SetRedodid fills group, dates and locator, SetAgencia the agency's number and
 * name, which stay blank until then. The layout checks read Bottom as a height above the lower
 * edge, so a larger value means a higher row.
 */
#include "frontoffice/masterdata/resheader.h"

#include <gtest/gtest.h>

#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/masterdata/tests/formtest.h"
#include "frontoffice/testkit/builders.h"
#include "platform/classlib/stdctrls.h"

namespace {

class ResHeaderTest : public MasterDataFormTest {
protected:
    ResHeaderTest() : MasterDataFormTest(780, 300) {}
};

TEST_F(ResHeaderTest, ShowsTheBookingAndItsAgencyReadOnly)
{
    TResHeader* h = Create<TResHeader>(form_.get());
    h->SetParent(form_.get());
    EG_RECORD eg = Booking(4711, Day(14, 12, 2026), Day(17, 12, 2026), "Grupo Íñigo");
    h->SetRedodid(eg);
    EXPECT_EQ(h->Grupo->Caption(), "Grupo Íñigo");
    EXPECT_EQ(h->Llegada->Date(), Day(14, 12, 2026));
    EXPECT_EQ(h->Salida->Date(), Day(17, 12, 2026));
    EXPECT_EQ(h->Localizador->Caption(), "4711");
    EXPECT_EQ(h->Agencia->Caption(), "");  // no agency given yet
    AG_RECORD ag{};
    ag.Numero = 7;
    ASSERT_TRUE(ag.Nombre.SetText("Viajes Peña"));
    h->SetAgencia(ag);
    EXPECT_EQ(h->Agencia->Caption(), "7");
    EXPECT_EQ(h->NombreAgencia->Caption(), "Viajes Peña");
    // The edits are of different types; the casts to their common base let one loop check them.
    for (TEdit* e : {static_cast<TEdit*>(h->Agencia), static_cast<TEdit*>(h->Grupo), static_cast<TEdit*>(h->Llegada),
                     static_cast<TEdit*>(h->Localizador)}) {
        EXPECT_TRUE(e->ReadOnly());
        EXPECT_FALSE(e->TabStop());
    }
    // Rows from the top: agency, group, dates, locator; "Salida" on the arrival's row.
    EXPECT_GT(h->Agencia->Bottom(), h->Grupo->Bottom());
    EXPECT_GT(h->Grupo->Bottom(), h->Llegada->Bottom());
    EXPECT_GT(h->Llegada->Bottom(), h->Localizador->Bottom());
    EXPECT_EQ(h->Salida->Bottom(), h->Llegada->Bottom());
    EXPECT_GT(h->Salida->Left(), h->Llegada->Left() + h->Llegada->Width() + 4 * GapWidth());
    // The agency is the top row, so its top edge plus one gap closes the header.
    EXPECT_EQ(h->Height(), h->Agencia->Top() + GapWidth());
    EXPECT_EQ(h->LlegadaLabel->Caption(), "Llegada");
    EXPECT_FALSE(h->NombreAgenciaLabel->Visible());
    // Number 0 stands for no agency here and shows as blank, unlike the locator, whose 0 is shown
    // as a digit.
    h->SetAgencia(AG_RECORD{});  // an agency without record
    EXPECT_EQ(h->Agencia->Caption(), "");
    EXPECT_EQ(h->NombreAgencia->Caption(), "");
}

TEST_F(ResHeaderTest, LocatorZeroAndAOneDayStayShowAsTheyAre)
{
    TResHeader* h = Create<TResHeader>(form_.get());
    h->SetParent(form_.get());
    // A stay that begins and ends on one day still fills both date edits.
    h->SetRedodid(Booking(0, Day(14, 12, 2026), Day(14, 12, 2026)));
    EXPECT_EQ(h->Localizador->Caption(), "0");
    EXPECT_EQ(h->Llegada->Caption(), h->Salida->Caption());  // the same date twice
    EXPECT_EQ(h->Salida->Date(), Day(14, 12, 2026));
}

}  // namespace

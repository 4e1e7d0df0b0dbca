/*
 * Drives a country and community box from both ends: the owner through the plain fields Nacion and
 * Comunidad, the operator through the control inside it. One cycle of show, store, choose and
 * restore runs on a single box, and the event count after each step tells the owner's writes,
 * which stay silent, from the operator's choice, which is reported.
 */
#include "frontoffice/masterdata/identna.h"

#include <gtest/gtest.h>

#include "frontoffice/masterdata/codeboxmembers.h"
#include "frontoffice/masterdata/paiscomunidad.h"
#include "libraries/scanner/geography.h"
#include "partnertest.h"

namespace {

class TIdentNaTest : public PartnerTest {};

TEST_F(TIdentNaTest, TheOwnersCodesShowWithoutAnEventAndAChoiceReportsOnce)
{
    TIdentNa& box = Place<TIdentNa>();
    int events = 0;
    box.OnChange = [&](TObject* sender) {
        EXPECT_EQ(sender, &box);
        ++events;
    };
    // Any country but home will do: 2 when home is 1, otherwise 1.
    const int32_t home = HomeCountryNumber(), other = home == 1 ? 2 : 1;
    box.Nacion = home;
    box.Comunidad = 3;
    box.ShowNacion();
    EXPECT_EQ(events, 0);
    EXPECT_EQ(box.Control->GetNacion(), home);
    EXPECT_EQ(box.Control->GetComunidad(), 3);
    EXPECT_EQ(box.Comunidad, 3);  // not overwritten while the box fills its control
    box.Store();

    box.Control->Nacion->SetCode(other);  // the operator's choice clears the community
    EXPECT_EQ(events, 1);
    EXPECT_EQ(box.Nacion, other);
    EXPECT_EQ(box.Comunidad, 0);
    const int after = events;
    box.Control->Nacion->SetCode(other);
    EXPECT_EQ(events, after);

    box.Restore();
    EXPECT_EQ(events, after);
    EXPECT_EQ(box.Control->GetNacion(), home);
    EXPECT_EQ(box.Control->GetComunidad(), 3);
}

}  // namespace

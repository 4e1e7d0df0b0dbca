/*
 * Checks that a field bevel, which creates its controls from kind numbers, builds the real master
 * data boxes once these have been registered, and that a change in such a box reaches the bevel's
 * own change event. A second test fills a form with several boxes, gives most of them a code and
 * keeps a picture of it.
 */
#include "frontoffice/masterdata/codeboxfields.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "codeboxtest.h"
#include "frontoffice/client/records/carhab.h"
#include "frontoffice/controls/modbevel.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/masterdata/carhabselect.h"
#include "frontoffice/masterdata/codeboxmembers.h"
#include "frontoffice/masterdata/paiscomunidad.h"
#include "frontoffice/masterdata/ubicgroup.h"
#include "frontoffice/testkit/keepimage.h"
#include "libraries/scanner/geography.h"

namespace {

class CodeBoxFieldsTest : public MasterDataTest {
protected:
    void SetUp() override
    {
        MasterDataTest::SetUp();
        RegisterMasterDataFieldBoxes();
        RegisterMasterDataFieldBoxes();  // a second call does nothing
    }
};

TEST_F(CodeBoxFieldsTest, AFieldBevelShowsTheRealBoxesOfTheMasterData)
{
    CH_RECORD sea{};
    // One stored characteristic gives the characteristics field exactly one check box, which the
    // test clicks later.
    sea.Numero = 1;
    ASSERT_TRUE(sea.Descripcion.SetText("Vistas al mar"));
    Store("CARHAB", sea);
    const std::array<std::string, 7> captions{"Tarifa",   "Procedencia", "Intermediario",  "Forma de pago",
                                              "Pasarela", "Nación",      "Características"};
    // Runs parallel to the captions and to the fields: kind 18 at index 0 must produce the tariff
    // box in fields[0].
    const std::array<int32_t, 7> kinds{18, 22, 24, 26, 27, 10, 23};
    std::array<TControl*, 7> fields{};
    auto* bevel = Put<TModBevel>();
    bevel->Captions.assign(captions.begin(), captions.end());
    bevel->Kinds = kinds;
    // CreateFields hands its controls back through this local array, so the array has to stay
    // alive while the bevel uses it.
    bevel->Fields = fields;
    bevel->CreateFields(7);
    EXPECT_NE(dynamic_cast<TTarifaBox*>(fields[0]), nullptr);
    EXPECT_NE(dynamic_cast<TProcedenciaBox*>(fields[1]), nullptr);
    EXPECT_NE(dynamic_cast<TIntermediarioBox*>(fields[2]), nullptr);
    EXPECT_NE(dynamic_cast<TTarjetaBox*>(fields[3]), nullptr);
    EXPECT_NE(dynamic_cast<TPasarelaBox*>(fields[4]), nullptr);
    EXPECT_NE(dynamic_cast<TNacionBox*>(fields[5]), nullptr);
    EXPECT_NE(dynamic_cast<TCarSelect*>(fields[6]), nullptr);
    for (TControl* field : fields) EXPECT_EQ(field->Parent(), bevel);

    int changes = 0;
    bevel->OnChange = [&](TObject*) { ++changes; };
    // One selection must raise OnChange exactly once; a box that reported twice would make the
    // count 2 here.
    dynamic_cast<TPasarelaBox*>(fields[4])->SetItemIndex(2);
    EXPECT_EQ(dynamic_cast<TPasarelaBox*>(fields[4])->GetCode(), 2);
    EXPECT_EQ(changes, 1);
    auto* characteristics = dynamic_cast<TCarSelect*>(fields[6]);
    ASSERT_EQ(characteristics->Boxes.size(), 1u);
    testhelp::Click(*characteristics->Boxes[0]);
    testhelp::ProcessEvents();
    // The click on the box of record 1 sets the lowest bit, so the mask becomes 1.
    EXPECT_EQ(characteristics->Mask, 1u);
    EXPECT_EQ(changes, 2);
}

// Keeps a picture of a form holding several boxes when the kept-images folder is set.
TEST_F(CodeBoxFieldsTest, AFormOfSeveralBoxesIsKeptAsAnImage)
{
    auto* sex = Put<TSexoBox>(10, 10);
    sex->SetCode(2);
    auto* vat = Put<TTipoIvaBox>(10, 50);
    vat->SetCode(3);
    auto* origin = Put<TNacionComunidad>(10, 90);
    origin->SetNacion(HomeCountryNumber());
    origin->SetComunidad(1);
    Put<TUbicGroup>(10, 130);
    Put<TTalonarioBox>(10, 230)->SetCode(5);
    testhelp::ProcessEvents();
    // KeepImage runs first. A false result is accepted only when no folder for kept images is set;
    // with a folder, failing to keep the picture fails the test.
    EXPECT_TRUE(KeepImage(*form_, "masterdata-boxes") || !KeptImagesFolder());
}

}  // namespace

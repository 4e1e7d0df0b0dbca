#include "frontoffice/masterdata/csform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/controls/buttonbox.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/identitycases.h"
#include "frontoffice/testkit/userinput.h"
#include "partnertest.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/types.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

class TCsFormTest : public PartnerTest {
protected:
    void TearDown() override
    {
        form_.reset();
        Application->OnModalForm = nullptr;
        PartnerTest::TearDown();
    }

    TCsForm& Open(const CS_RECORD& record)
    {
        form_ = CreateUnique<TCsForm>(nullptr);
        form_->OnButton = [this](TObject* sender) { pressed_.push_back(static_cast<TCsForm*>(sender)->Button); };
        form_->SetCsRecord(record);
        form_->Show();  // typed into and pressed as the user does
        testhelp::ProcessEvents();
        return *form_;
    }
    void Type(int n, const std::string& text) { Retype(*form_->Fields[static_cast<size_t>(n - 1)], text); }
    void TypeNumero(const std::string& text) { TypeField(*form_->NumeroEdit, text); }
    void Accept() { testhelp::Click(*form_->ExitBar->AcceptButton()); }
    void Press(int n) { ClickOptionButton(*form_->Opciones, n); }

    CS_RECORD AddIntermediary(int32_t numero, const std::string& nombre)
    {
        CS_RECORD cs{};
        cs.Numero = numero;
        cs.Nombre.SetTextCut(nombre);
        cs.Poblacion.SetTextCut("Vigo");
        Store("CENTRAL", cs);
        return Stored(numero);
    }
    static CS_RECORD Stored(int32_t numero)
    {
        SyncCatalog().WaitForNotices();
        TSyncTable t;
        SyncCatalog().Table("CENTRAL").Clone(t);
        CS_RECORD cs = t.Find(numero) ? t.Rec<CS_RECORD>() : CS_RECORD{};
        t.FreeRecord();
        return cs;
    }
    static int Count()
    {
        SyncCatalog().WaitForNotices();
        return SyncCatalog().Table("CENTRAL").Count();
    }

    std::unique_ptr<TCsForm> form_;
    std::vector<int> pressed_;
};

TEST_F(TCsFormTest, ANumberCentralHoldsIsRefusedOnLeavingTheField)
{
    AddIntermediary(4, "Cuatro");
    Open(CS_RECORD{});
    EXPECT_FALSE(form_->Opciones->Enabled());
    TypeNumero("4");
    EXPECT_THAT(boxes_, ElementsAre("Número ya existe"));
    EXPECT_EQ(form_->NumeroEdit->GetELongInt(), 0);
    boxes_.clear();
    TypeNumero("5");
    EXPECT_THAT(boxes_, IsEmpty());
    EXPECT_EQ(form_->NumeroEdit->GetELongInt(), 5);
}

TEST_F(TCsFormTest, ANewIntermediaryIsAddedWithItsTaxIdNormalisedIntoItsTen)
{
    Open(CS_RECORD{});
    Type(2, "Sin número");
    Accept();  // number 0: nothing is written
    EXPECT_EQ(Count(), 0);
    EXPECT_FALSE(form_->Editing());
    TypeNumero("12");
    Type(2, "Viajes Ría");
    Type(10, "ES B-12.345.674");
    Accept();
    EXPECT_THAT(boxes_, IsEmpty());
    const CS_RECORD cs = Stored(12);
    EXPECT_EQ(cs.Nombre.Text(), "Viajes Ría");
    EXPECT_EQ(cs.Cif.Text(), "B12345674");
    EXPECT_EQ(Count(), 1);
    EXPECT_TRUE(form_->NumeroEdit->ReadOnly());
    EXPECT_TRUE(form_->Opciones->Enabled());
    Type(3, "Rúa Nova 2");  // a second save updates it
    Accept();
    EXPECT_EQ(Stored(12).Direccion.Text(), "Rúa Nova 2");
    EXPECT_EQ(Count(), 1);
}

// Pins a new intermediary written over one stored under its number after the field was left.
TEST_F(TCsFormTest, ANumberTakenBeforeTheSaveIsRefusedAndNothingIsWritten)
{
    Open(CS_RECORD{});
    TypeNumero("8");
    Type(2, "Mío");
    AddIntermediary(8, "Ajeno");
    Accept();
    EXPECT_THAT(boxes_, ElementsAre("Número ya existe"));
    EXPECT_EQ(Stored(8).Nombre.Text(), "Ajeno");
    EXPECT_EQ(Count(), 1);
}

// Pins a renumbering that deletes the old key and then fails to add the new one: the
// intermediary must never be lost between the two writes.
TEST_F(TCsFormTest, RenumberingLeavesExactlyOneRecordAlsoWhenTheAddFails)
{
    AddIntermediary(3, "Tres");
    for (const bool fail : {true, false}) {
        SCOPED_TRACE(fail);
        Open(Stored(3));
        form_->NumeroEdit->SetReadOnly(false);  // stored numbers are read-only; the save renumbers all the same
        TypeNumero("30");
        if (fail) FailNthWrite(2);  // the add after the delete
        Accept();
        FailNthWrite(0);
        EXPECT_EQ(Count(), 1);
        EXPECT_EQ(Stored(fail ? 3 : 30).Nombre.Text(), "Tres");
        EXPECT_EQ(+Stored(fail ? 30 : 3).Numero, 0);
        EXPECT_EQ(form_->Editing(), fail);  // a failed save stays in editing
    }
}

TEST_F(TCsFormTest, ADeletionIsRefusedWhileABookingNamesTheIntermediary)
{
    AddIntermediary(2, "Dos");
    EG_RECORD eg = Booking(1001, Day(20, 12, 2026));
    eg.Intermediario = 2;
    const int32_t localizador = eg.Localizador;
    ASSERT_NE(Add(eg), 0);
    int confirmations = 0;
    Application->OnModalForm = [&](TForm& f) {
        ++confirmations;
        f.SetModalResult(mrYes);
    };
    Open(Stored(2));
    Press(7);
    EXPECT_THAT(boxes_, ElementsAre("Intermediario tiene redodids " + std::to_string(localizador)));
    EXPECT_EQ(confirmations, 0);
    EXPECT_EQ(Count(), 1);

    AddIntermediary(9, "Nueve");  // nobody names it: deleted after the question
    Open(Stored(9));
    pressed_.clear();
    Press(7);
    EXPECT_EQ(confirmations, 1);
    EXPECT_EQ(+Stored(9).Numero, 0);
    EXPECT_EQ(pressed_, (std::vector<int>{7}));  // the opener still hears of the button
    for (int n : {3, 4}) Press(n);
    EXPECT_EQ(pressed_, (std::vector<int>{7, 3, 4}));
}

}  // namespace

namespace {

// The intermediary's tax id, typed as written in its 15 characters, is stored normalised in its
// 10; one that does not fit them is refused, never cut.
TEST_F(TCsFormTest, TheTaxIdIsStoredNormalisedOrRefusedWithItsReason)
{
    AddIntermediary(4, "Cuatro");
    const auto type = [this](const std::string& typed) {
        Open(Stored(4));
        Type(10, typed);
    };
    const auto accept = [this] {
        Accept();
        SyncCatalog().WaitForNotices();
    };
    ExpectIdentityCases(kTaxIds, boxes_, type, accept, [] { return Stored(4).Cif.Text(); });
    const IdentityCase tooLong[] = {{"FR12345678901", nullptr, "El C.I.F. tiene más de 10 caracteres"}};
    ExpectIdentityCases(tooLong, boxes_, type, accept, [] { return Stored(4).Cif.Text(); });
}

}  // namespace

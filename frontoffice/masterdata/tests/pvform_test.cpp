/*
 * Types into the supplier window, presses its buttons as a user does and compares the outcome with
 * the supplier table. Opening creates the window, connects its change events to counters and hands
 * it a record, which is empty for a new supplier. Message texts gather in the box list of the base
 * fixture, so a refusal is recognised by its text and a good save by an empty list. Tests read the
 * table through its number index, not through the window, to learn what was really stored.
 */
#include "frontoffice/masterdata/pvform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frontoffice/client/dbfile.h"
#include "frontoffice/controls/buttonbox.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/testkit/fieldlength.h"
#include "frontoffice/testkit/identitycases.h"
#include "frontoffice/testkit/userinput.h"
#include "partnertest.h"
#include "platform/classlib/tedit.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Owns the one window under test, so the helpers for typing and accepting need Open to have been
// called first.
class TPvFormTest : public PartnerTest {
protected:
    void TearDown() override
    {
        // The window is destroyed before the base fixture takes down its own surroundings.
        form_.reset();
        PartnerTest::TearDown();
    }

    TPvForm& Open(const PV_RECORD& record)
    {
        form_ = CreateUnique<TPvForm>(nullptr);
        // The events are connected before the record is set, so a change reported while loading is
        // counted too. Tests that care only about typing reset the counters after opening.
        form_->OnNumeroChanged = [this](TObject*) { ++numeroChanged_; };
        form_->OnNombreChanged = [this](TObject*) { ++nombreChanged_; };
        form_->OnCifChanged = [this](TObject*) { ++cifChanged_; };
        form_->SetPvRecord(record);
        form_->Show();  // typed into and pressed as the user does
        testhelp::ProcessEvents();
        return *form_;
    }
    // Takes the field's number counted from 1, so 2 reaches Fields[1], the name. The supplier
    // number has its own helper because it goes through its own edit.
    void Type(int n, const std::string& text) { Retype(*form_->Fields[static_cast<size_t>(n - 1)], text); }
    void TypeNumero(const std::string& text) { TypeField(*form_->NumeroEdit, text); }
    void Accept() { testhelp::Click(*form_->ExitBar->AcceptButton()); }

    static PV_RECORD Supplier(int32_t numero, const std::string& nombre)
    {
        PV_RECORD pv{};
        pv.Estado = ' ';
        pv.Numero = numero;
        pv.Nombre.SetTextCut(nombre);
        pv.Cif.SetTextCut("B11111119");
        pv.Poblacion.SetTextCut("Ourense");
        return pv;
    }
    static PV_RECORD AddSupplier(const PV_RECORD& pv)
    {
        TDbIndex& ix = DbCatalog().Index("PVNUMERO");
        ix.Rec<PV_RECORD>() = pv;
        // A helper that returns a value cannot use the fatal ASSERT macros, so a failed add is
        // reported with the index's result code and the test goes on.
        EXPECT_TRUE(ix.Add()) << ix.Result;
        return ix.Rec<PV_RECORD>();
    }
    static PV_RECORD Stored(int32_t numero)
    {
        TDbIndex& ix = DbCatalog().Index("PVNUMERO");
        ix.Clear();
        ix.Rec<PV_RECORD>().Numero = numero;
        // A supplier that is not found comes back as an empty record with number 0, so a
        // comparison with expected text fails without any further check.
        return ix.Find() ? ix.Rec<PV_RECORD>() : PV_RECORD{};
    }
    static int32_t Used() { return DbCatalog().File("PROVE").UsedRecs(); }

    std::unique_ptr<TPvForm> form_;
    int numeroChanged_ = 0, nombreChanged_ = 0, cifChanged_ = 0;
};

TEST_F(TPvFormTest, ANewSupplierWithNumberZeroIsNotStoredAndLeavesEditing)
{
    Open(PV_RECORD{});
    EXPECT_FALSE(form_->NumeroEdit->ReadOnly());
    EXPECT_FALSE(form_->Opciones->Enabled());
    Type(2, "Sin número");
    EXPECT_TRUE(form_->Editing());
    // Accepting without a number drops what was typed: nothing is written, no event fires and the
    // window is no longer in editing.
    Accept();
    EXPECT_EQ(Used(), 0);
    EXPECT_FALSE(form_->Editing());
    EXPECT_EQ(numeroChanged_ + nombreChanged_ + cifChanged_, 0);
}

TEST_F(TPvFormTest, ANewSupplierIsStoredWithEveryFieldCutToItsRecord)
{
    Open(PV_RECORD{});
    PV_RECORD target{};
    // The window copies the saved supplier into this record of the caller, which is checked
    // further down.
    form_->RecordTarget = &target;
    TypeNumero("12345");
    // Position in the list is the field's number less one. The first entry is empty because field
    // 1 is the number, typed separately above, and the loop starts at 2.
    const std::vector<std::string> typed = {
        "",
        "Suministros Miño",
        "Ana Pérez",
        "Rúa do Paseo 4",
        "32003",
        "Ourense",
        "Ourense",
        "B32000002",
        std::string(20, '1'),
        "988000002",
        std::string(20, '3'),
        "988000004",
        "compras@mino.es",
        "4000000123",
        "ES12345678901234567890",
        "www.mino.es",
    };
    for (size_t n = 2; n <= typed.size(); ++n) Type(static_cast<int>(n), typed[n - 1]);
    Accept();
    ASSERT_THAT(boxes_, IsEmpty());
    const PV_RECORD pv = Stored(12345);
    EXPECT_EQ(pv.Nombre.Text(), "Suministros Miño");
    EXPECT_EQ(pv.Contacto.Text(), "Ana Pérez");
    EXPECT_EQ(pv.Telefono.Text(), std::string(15, '1'));  // the telephone of 20 keeps its first 15
    EXPECT_EQ(pv.Fax.Text(), std::string(15, '3'));
    EXPECT_EQ(pv.Fax2.Text(), "988000004");
    EXPECT_EQ(pv.Cuenta.Text(), "4000000123");
    // The account typed has 22 characters and the record keeps the first 20, so the final "90" is
    // lost.
    EXPECT_EQ(pv.CuentaBancaria.Text(), "ES123456789012345678");
    EXPECT_EQ(pv.Web.Text(), "www.mino.es");
    EXPECT_EQ(+target.Numero, 12345);
    EXPECT_EQ(target.Telefono.Text(), pv.Telefono.Text());
    EXPECT_EQ(numeroChanged_, 1);
    EXPECT_TRUE(form_->NumeroEdit->ReadOnly());  // stored: the number stays
    EXPECT_TRUE(form_->Opciones->Enabled());
    Type(2, "Suministros Miño SL");  // a second save updates the same supplier
    Accept();
    EXPECT_EQ(Used(), 1);
    EXPECT_EQ(Stored(12345).Nombre.Text(), "Suministros Miño SL");
}

TEST_F(TPvFormTest, TheChangeEventsFireOnlyForWhatChanged)
{
    struct Case {
        int field;
        std::string text;
        int nombre, cif;
    };
    // Name and tax id each have an event of their own; the address, field 4, has none. Field 0
    // stands for opening the window and typing nothing.
    const Case cases[] = {{2, "Nuevo nombre", 1, 0}, {8, "B99999997", 0, 1}, {4, "Otra calle", 0, 0}, {0, "", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        form_.reset();
        // Gives 12, 18, 14 and 10, a different supplier for each case, since the table is kept
        // through the loop and a repeated number would be refused.
        const int32_t numero = 10 + c.field;
        AddSupplier(Supplier(numero, "Prov " + std::to_string(numero)));
        Open(Stored(numero));
        numeroChanged_ = nombreChanged_ = cifChanged_ = 0;
        if (c.field != 0) {
            Type(c.field, c.text);
            Accept();
        } else {
            EXPECT_FALSE(testhelp::CanPress(*form_->ExitBar->AcceptButton()));  // without a change "Aceptar" is not shown
        }
        EXPECT_EQ(nombreChanged_, c.nombre);
        EXPECT_EQ(cifChanged_, c.cif);
        EXPECT_EQ(numeroChanged_, 0);
        EXPECT_FALSE(form_->Editing());
    }
}

// Pins a new supplier written over one that took its number after the field was left.
TEST_F(TPvFormTest, ANumberTakenBeforeTheSaveIsRefusedAndNothingIsWritten)
{
    AddSupplier(Supplier(6, "Seis"));
    Open(PV_RECORD{});
    // Number 6 is checked as soon as the field is left: the message appears and the field goes
    // back to 0, before any attempt to save.
    TypeNumero("6");
    EXPECT_THAT(boxes_, ElementsAre("Número ya existe"));
    EXPECT_EQ(form_->NumeroEdit->GetELongInt(), 0);
    boxes_.clear();
    TypeNumero("7");
    Type(2, "Siete");
    EXPECT_THAT(boxes_, IsEmpty());
    // Number 7 was free when the field was left, so only a second check at the moment of saving
    // can notice this supplier.
    AddSupplier(Supplier(7, "Otro siete"));  // another workstation, meanwhile
    Accept();
    EXPECT_THAT(boxes_, ElementsAre("Número ya existe"));
    EXPECT_EQ(Stored(7).Nombre.Text(), "Otro siete");
    // Numbers 6 and 7 as added directly by the test; the typed "Siete" is not among them. The
    // window stays in editing, so the user can choose another number.
    EXPECT_EQ(Used(), 2);
    EXPECT_TRUE(form_->Editing());
}

TEST_F(TPvFormTest, BothOptionButtonsGoToTheOpener)
{
    Open(AddSupplier(Supplier(3, "Tres")));
    EXPECT_TRUE(form_->NumeroEdit->ReadOnly());
    std::vector<int> pressed;
    // The handler learns which button was pressed from the window itself, so the window has to set
    // Button before it calls the handler.
    form_->OnButton = [&](TObject* sender) { pressed.push_back(static_cast<TPvForm*>(sender)->Button); };
    for (int n : {13, 7}) { ClickOptionButton(*form_->Opciones, n); }
    EXPECT_EQ(pressed, (std::vector<int>{13, 7}));
    EXPECT_EQ(Used(), 1);  // "Borrar" deletes nothing itself
    // neither press passes in silence
    EXPECT_THAT(boxes_, ElementsAre(kOpcionNoDisponible, kOpcionNoDisponible));
}

TEST_F(TPvFormTest, AnOperatorWhoMayOnlyReadGetsNoDeleteButtonAndReadOnlyFields)
{
    // The operator is set before the window opens, because the buttons and fields are prepared for
    // the rights held at that time.
    SetOperadorIdentificado(4, true);
    Open(AddSupplier(Supplier(3, "Tres")));
    EXPECT_EQ(form_->Opciones->Buttons.size(), 1u);
    EXPECT_TRUE(dynamic_cast<TEdit&>(*form_->Fields[1]).ReadOnly());
    // This fixture's TearDown does not clear the operator, so the test does it and leaves nothing
    // behind for the next one.
    ClearOperador();
}

}  // namespace

namespace {

TEST_F(TPvFormTest, TheTaxIdIsStoredNormalisedOrRefusedWithItsReason)
{
    AddSupplier(Supplier(4, "Frutas"));
    // The shared cases supply the typed ids and the expected outcomes; the three functions say how
    // to type, accept and read back here. Each case opens the window again on supplier 4 as it is
    // stored by then.
    ExpectIdentityCases(
        kTaxIds, boxes_,
        [this](const std::string& typed) {
            Open(Stored(4));
            Type(8, typed);
        },
        [this] { Accept(); }, [] { return Stored(4).Cif.Text(); });
}

}  // namespace

namespace {

TEST_F(TPvFormTest, EveryTextFieldStopsAtWhatItStores)
{
    AddSupplier(Supplier(4, "Frutas"));
    // The shared check gets a freshly opened window to type into and a way to save it. An empty
    // box list afterwards means the shortened texts were accepted without complaint.
    ExpectTextFieldsStopAtTheirLength([this]() -> TControl& { return Open(Stored(4)); },
                                      [this] {
                                          Accept();
                                          EXPECT_THAT(boxes_, IsEmpty());
                                      });
}

}  // namespace

/*
 * Plays a user working through a wizard and checks which page is current, what the buttons say,
 * which values come back and whether it ended finished or cancelled. Some tests step the form
 * directly; the others call Execute and act from Application->OnModalForm, which gets the form
 * while Execute is still running. Message boxes are answered by a handler that keeps their text.
 * The fixture holds the wizard in wizard_, except in the test that makes one by class name, and
 * handlers capturing a test's locals must be removed before those locals go.
 */
#include "frontoffice/booking/wizardform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "frontoffice/booking/bookingclasses.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "frontoffice/testkit/identitycases.h"
#include "frontoffice/testkit/userinput.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/tedit.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/types.h"
#include "standins.h"

namespace {

using ::testing::ElementsAre;

// Builds the least an item needs; a test then fills in the value field of its kind. With asked
// false the item is in the wizard but its page is stepped over.
TWizardItem Item(int32_t tipo, bool asked = true)
{
    TWizardItem item;
    item.Tipo = tipo;
    item.Caption = "Pregunta";
    item.Asked = asked;
    return item;
}

class TWizardFormTest : public FrontOfficeTest {
protected:
    // A wizard of a document question checked as a person's document (maxLength 0: the
    // question's own) and a number question; the message boxes answered and kept in boxes.
    void DocumentWizard(int maxLength, std::vector<std::string>& boxes)
    {
        wizard_ = CreateUnique<TWizardForm>(nullptr);
        TWizardItem documento = Item(kWzTexto);
        documento.MaxLength = maxLength;
        documento.Comprobar = [](const std::string& texto) { return DniLetraError(texto); };
        wizard_->AddItem(documento);
        wizard_->AddItem(Item(kWzNumero));
        // The handler keeps a reference to the caller's vector, so each test using it sets
        // OnMessageBox back to nullptr before its boxes go out of scope.
        Application->OnMessageBox = [&boxes](const TMessageBoxInfo& box) {
            boxes.push_back(box.Text);
            return static_cast<int>(mrOk);
        };
    }
    void TearDown() override
    {
        // The modal handlers reach the form through wizard_, so the handler goes first, then the
        // form, and only then what the base fixture set up.
        Application->OnModalForm = nullptr;
        wizard_.reset();
        FrontOfficeTest::TearDown();
    }
    // Item indexes equal positions in activos. Each call replaces the previous wizard, so a
    // reference returned earlier no longer holds.
    TWizardForm& Make(const std::vector<bool>& activos)
    {
        wizard_ = CreateUnique<TWizardForm>(nullptr);
        for (bool activo : activos) wizard_->AddItem(Item(kWzNumero, activo));
        return *wizard_;
    }
    // Puts the current index, whether Volver is visible and the forward button's caption in one
    // string, such as "1 Volver Continuar", so a single comparison covers all three.
    std::string State() const
    {
        return std::to_string(wizard_->Current()) + (wizard_->VolverButton()->Visible() ? " Volver " : " - ") +
               wizard_->ForwardButton()->Caption();
    }

    std::unique_ptr<TWizardForm> wizard_;
};

TEST_F(TWizardFormTest, TheStepsPassOverInactiveItemsAndTheButtonsFollow)
{
    struct Caso {
        std::vector<bool> activos;
        const char* pasos;                 // 'C' continue, 'V' back
        std::vector<std::string> estados;  // after set-up, then after each step
    };
    // In the first row item 2 is off: the second 'C' goes from 1 to 3, the last item, hence
    // Finalizar, and the first 'V' returns from 3 to 1. The third row shows that going back from
    // the first page changes nothing.
    const Caso casos[] = {
        {{true, true, false, true},
         "CCVV",
         {"0 - Continuar", "1 Volver Continuar", "3 Volver Finalizar", "1 Volver Continuar", "0 - Continuar"}},
        {{true, false}, "", {"0 - Finalizar"}},  // the only active item is the current one
        {{true}, "V", {"0 - Finalizar", "0 - Finalizar"}},
        {{true, false, false, true}, "CV", {"0 - Continuar", "3 Volver Finalizar", "0 - Continuar"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(::testing::PrintToString(c.activos) + " " + c.pasos);
        Make(c.activos);
        std::vector<std::string> estados{State()};
        for (const char* p = c.pasos; *p; ++p) {
            if (*p == 'C') wizard_->Continuar();
            else wizard_->Volver();
            estados.push_back(State());
        }
        EXPECT_EQ(estados, c.estados);
    }
}

TEST_F(TWizardFormTest, AnItemSwitchedOffWhileTheUserTypesIsSkippedAndTheCurrentStays)
{
    Make({true, true, true});
    wizard_->Continuar();
    // Item 2 was the only one after the current page, so the button turns to Finalizar without any
    // step being taken.
    wizard_->SetItemActive(2, false);
    EXPECT_EQ(State(), "1 Volver Finalizar");
    wizard_->SetItemActive(1, false);  // the current one: still current, nothing after it
    EXPECT_EQ(State(), "1 Volver Finalizar");
    wizard_->SetItemActive(7, true);  // outside: nothing
    // Three items have indexes 0 to 2; an index outside gives a null pointer, both far away (7)
    // and just past the end (3).
    EXPECT_EQ(wizard_->GetPage(7), nullptr);
    EXPECT_EQ(wizard_->GetValue(3), nullptr);
}

TEST_F(TWizardFormTest, EachKindHandsBackItsValueBuffer)
{
    wizard_ = CreateUnique<TWizardForm>(nullptr);
    TWizardItem texto = Item(kWzTexto);
    texto.Text = "Núñez";
    TWizardItem numero = Item(kWzNumero);
    numero.Number = 42;
    TWizardItem fecha = Item(kWzFecha);
    fecha.Date = Day(14, 12, 2026);
    TWizardItem lista = Item(kWzLista);
    lista.Lista = {"Efectivo", "Visa"};
    lista.Choice = 1;
    for (const TWizardItem& i : {texto, numero, fecha, Item(kWzCasilla), lista}) wizard_->AddItem(i);

    const uint8_t* t = wizard_->GetValue(0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t[0], 5);  // length prefix, code page 850
    // In code page 850 ú is A3 and ñ is A4, one byte each, so the length is 5. The literal is
    // split because the 'e' of "ez" is a hex digit and would be read as part of the \xA4 escape.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(t + 1), 5), "N\xA3\xA4"
                                                                    "ez");
    dynamic_cast<TEdit*>(wizard_->GetPage(0)->Editor())->SetCaption(std::string(300, 'a'));
    // The value is asked for again after the edit. Of the 300 letters 255 remain, which with the
    // length byte makes the 256 of ValueSize.
    t = wizard_->GetValue(0);
    EXPECT_EQ(t[0], 255);  // at most 255 characters
    EXPECT_EQ(wizard_->GetPage(0)->ValueSize(), 256u);

    int32_t n = 0;
    // Copied out with memcpy because the buffer is typed as bytes and need not be aligned for a
    // wider number.
    std::memcpy(&n, wizard_->GetValue(1), sizeof n);
    EXPECT_EQ(n, 42);
    uint16_t d = 0;
    std::memcpy(&d, wizard_->GetValue(2), sizeof d);
    EXPECT_EQ(d, Day(14, 12, 2026));
    EXPECT_EQ(wizard_->GetValue(3)[0], 0);
    auto* check = dynamic_cast<TCheckButton*>(wizard_->GetPage(3)->Editor());
    ASSERT_NE(check, nullptr);
    int cambios = 0;
    wizard_->SetOnItemChange([&cambios] { ++cambios; });
    check->Click();
    EXPECT_EQ(check->Caption(), "X");
    EXPECT_EQ(wizard_->GetValue(3)[0], 1);
    EXPECT_TRUE(wizard_->GetItem(3).Checked);
    EXPECT_EQ(cambios, 1);
    check->SetChecked(false);
    EXPECT_EQ(check->Caption(), "");
    // A list hands back its Choice as a 32-bit number, not the chosen text.
    std::memcpy(&n, wizard_->GetValue(4), sizeof n);
    EXPECT_EQ(n, 1);
}

// A text item with its own check: what it refuses is said at "Continuar" and the page stays with
// what was typed; corrected, the wizard goes on and hands it back.
TEST_F(TWizardFormTest, AnItemsCheckRefusesWhatWasTypedAndThePageStays)
{
    std::vector<std::string> boxes;
    DocumentWizard(0, boxes);
    std::vector<int> pages;
    Application->OnModalForm = [&](TForm&) {
        // 12345678 modulo 23 leaves 14, the place of Z in the DNI letter table, so the A is
        // refused and the Z typed next is accepted.
        TypeField(*wizard_->GetPage(0)->Editor(), "12345678A");
        testhelp::Click(*wizard_->ForwardButton());
        pages.push_back(wizard_->Current());
        TypeField(*wizard_->GetPage(0)->Editor(), "12345678Z");
        testhelp::Click(*wizard_->ForwardButton());
        pages.push_back(wizard_->Current());
        // By now the number question, the last item, is current, so this click finishes the wizard
        // and Execute returns true.
        testhelp::Click(*wizard_->ForwardButton());
    };
    EXPECT_TRUE(wizard_->Execute());
    Application->OnMessageBox = nullptr;
    EXPECT_THAT(boxes, ElementsAre("La letra del DNI no corresponde; debería ser Z"));
    EXPECT_THAT(pages, ElementsAre(0, 1));
    EXPECT_EQ(wizard_->GetItem(0).Text, "12345678Z");
}

TEST_F(TWizardFormTest, OnlyFinalizarFinishesAnyOtherCloseCancels)
{
    struct Caso {
        const char* como;
        bool acabado;
    };
    // "sin respuesta" matches no branch below: the handler returns without touching the form, and
    // that must count as cancelled too.
    const Caso casos[] = {{"finalizar", true}, {"cancelar", false}, {"cerrar", false}, {"sin respuesta", false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.como);
        Make({true, false, true});
        const std::string como = c.como;
        Application->OnModalForm = [this, como](TForm& f) {
            if (como == "finalizar") {
                // With item 1 off, the first call goes from 0 to 2 and the second one finishes.
                wizard_->Continuar();
                wizard_->Continuar();
            } else if (como == "cancelar") {
                wizard_->CancelarButton()->Click();
            } else if (como == "cerrar") {
                f.Close();  // from the window's frame
            }
        };
        EXPECT_EQ(wizard_->Execute(), c.acabado);
        EXPECT_EQ(wizard_->Cancelled(), !c.acabado);
    }
}

TEST_F(TWizardFormTest, TheDateMenuMakesItByClassNameAsItsWizard)
{
    standins::RegisterBookingOnce();
    std::unique_ptr<TObject> made = ClassRegistry().Create("TWizardForm");
    // made owns the object; wizard is only another view of it, valid as long as made lives.
    auto* wizard = dynamic_cast<TWizard*>(made.get());
    ASSERT_NE(wizard, nullptr);
    wizard->SetTitle("Cliente de paso");
    TWizardItem noches = Item(kWzNumero);
    noches.Number = 1;
    wizard->AddItem(Item(kWzFecha, false));  // not asked: skipped, its value kept
    wizard->AddItem(noches);
    Application->OnModalForm = [](TForm& f) {
        auto& w = dynamic_cast<TWizardForm&>(f);
        // Item 0 is not asked, so the wizard opens on item 1. As nothing active follows it, one
        // click on the forward button finishes.
        EXPECT_EQ(w.Current(), 1);
        dynamic_cast<TEdit*>(w.GetPage(1)->Editor())->SetCaption("3");
        w.ForwardButton()->Click();
    };
    EXPECT_TRUE(wizard->Execute());
    EXPECT_EQ(wizard->GetItem(1).Number, 3);
    EXPECT_EQ(dynamic_cast<TForm*>(made.get())->Caption(), "Cliente de paso");
}

}  // namespace

namespace {

// A document typed in a plain text question, blanks, dots and dashes included: a wrong one is
// refused with its reason at "Continuar" and the page stays; a right one goes on.
TEST_F(TWizardFormTest, ADocumentIsJudgedInEverySpellingTypedInAPlainTextQuestion)
{
    for (const IdentityCase& c : kPersonDocuments) {
        SCOPED_TRACE(c.typed);
        std::vector<std::string> boxes;
        DocumentWizard(12, boxes);  // as long as the walk-in's
        // Neither outcome expects -1, so a handler that never ran makes the case fail.
        int page = -1;
        Application->OnModalForm = [&](TForm&) {
            TypeField(*wizard_->GetPage(0)->Editor(), c.typed);
            testhelp::Click(*wizard_->ForwardButton());
            page = wizard_->Current();
            // Closes the form after one attempt, whether accepted or refused, so that Execute
            // returns; its result says nothing about the document and is dropped.
            wizard_->Close();
        };
        (void)wizard_->Execute();
        Application->OnMessageBox = nullptr;
        // Both handlers refer to locals of this turn of the loop, so they are removed before the
        // turn ends.
        Application->OnModalForm = nullptr;
        if (c.stored) {
            EXPECT_THAT(boxes, ElementsAre());
            EXPECT_EQ(page, 1);
        } else {
            EXPECT_THAT(boxes, ElementsAre(c.refusal));
            EXPECT_EQ(page, 0);
        }
    }
}

}  // namespace

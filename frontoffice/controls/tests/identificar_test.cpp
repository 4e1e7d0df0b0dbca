/*
 * Runs the identification dialogs for operators and technicians against real tables, without a
 * user. A test stores the options and people it needs, installs a script for the modal form, and
 * then calls IdentificarOperador or IdentificarTecnico, which returns the number of the person
 * identified. The script runs inside that call, so everything it prepares has to be in place
 * first, and what it learns about the form is copied into locals for checking afterwards. Warnings
 * are read back from the application's message log.
 */
#include "frontoffice/controls/identificar.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "frontoffice/client/database.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/operador.h"
#include "frontoffice/client/records/tecnico.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/tbutton.h"
#include "platform/classlib/tedit.h"
#include "platform/classlib/tlistbox.h"

namespace {

class IdentificarTest : public FrontOfficeTest {
protected:
    void SetUp() override
    {
        FrontOfficeTest::SetUp();
        ClearOperador();
        // The log belongs to the application and may already hold entries, so Messages() starts
        // reading at this index.
        logged_ = Application->MessageLog.size();
    }
    void TearDown() override
    {
        // The handlers hold references to a test's locals and would outlive them on the
        // application object, so they are removed here.
        Application->OnModalForm = nullptr;
        Application->OnMessageBox = nullptr;
        ClearOperador();
        FrontOfficeTest::TearDown();
    }
    // Takes the record by value, so setting Estado leaves the caller's copy alone. A failed ASSERT
    // in this helper ends the helper, not the test that called it.
    template <typename R> void Store(const char* table, R rec)
    {
        rec.Estado = ' ';
        TSyncTable& t = SyncCatalog().Table(table);
        t.Rec<R>() = rec;
        ASSERT_EQ(t.Add(), 0) << table;
    }
    void SetOpciones(std::initializer_list<int> on)
    {
        // Starts from a zeroed record, so options not listed stay off; an empty list still stores
        // record 1.
        GD_RECORD gd{};
        gd.Numero = 1;
        for (int n : on) SetOpcion(gd, n, true);
        Store("GENDAT", gd);
    }
    void AddOperador(int32_t numero, const char* nombre, const char* clave)
    {
        OP_RECORD op{};
        op.Numero = numero;
        ASSERT_TRUE(op.Nombre.SetText(nombre));
        op.CaducidadClave = 0xFFFF;
        Store("OPERADOR", op);
        // The password is set by operator number, so the record has to be stored first. An empty
        // clave skips the step and leaves the operator without one.
        if (*clave) { ASSERT_EQ(SetClaveOperador(numero, clave), 0); }
    }
    // The modal form, scripted: `act` runs on it once it is up; captions of the modal forms seen.
    void OnForm(std::function<void(TForm&)> act) { Application->OnModalForm = std::move(act); }
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> out;
        for (size_t i = logged_; i < Application->MessageLog.size(); ++i) out.push_back(Application->MessageLog[i].Text);
        return out;
    }
    size_t logged_ = 0;
};

TEST_F(IdentificarTest, PasswordTypedAndAcceptedIdentifies)
{
    // In the operator tests, option 33 brings the form with a password field; without it the form
    // offers a list of names.
    SetOpciones({33});
    AddOperador(3, "Ana", "ana-3");
    std::string caption;
    OnForm([&](TForm& form) {
        auto& f = dynamic_cast<TIdentificar&>(form);
        caption = f.Caption();
        ASSERT_NE(f.Password, nullptr);
        EXPECT_EQ(f.Label->Caption(), "Clave");
        EXPECT_TRUE(f.Password->Password());  // never shown in clear
        f.Password->SetCaption("ana-3");
        f.AcceptButton->Click();
        EXPECT_EQ(f.ModalResult(), mrOk);
    });
    EXPECT_EQ(IdentificarOperador(), 3);
    EXPECT_EQ(caption, "Identificar operador");
}

TEST_F(IdentificarTest, MandatoryWrongPasswordWarnsAndStaysOpen)
{
    SetOpciones({33, 6});
    AddOperador(3, "Ana", "ana-3");
    // Answers message boxes at once, so the two warnings do not hold up the script.
    Application->OnMessageBox = [](const TMessageBoxInfo&) { return static_cast<int>(mrOk); };
    OnForm([&](TForm& form) {
        auto& f = dynamic_cast<TIdentificar&>(form);
        // The wrong password uses one attempt and leaves two, as the first message says. Cancel
        // then adds the second message, and the right password still identifies operator 3.
        f.Password->SetCaption("mal");
        f.AcceptButton->Click();
        EXPECT_EQ(f.ModalResult(), mrNone);
        f.CancelButton->Click();  // mandatory and nobody: cancel says why the form stays
        EXPECT_EQ(f.ModalResult(), mrNone);
        f.Password->SetCaption("ana-3");
        f.AcceptButton->Click();
    });
    EXPECT_EQ(IdentificarOperador(), 3);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Operador obligatorio \r\nQuedan 2 intentos",
                                                    "Operador obligatorio: identifíquese para continuar"}));
}

TEST_F(IdentificarTest, ListModeShowsTheNamesAndTheChoiceIdentifies)
{
    SetOpciones({});
    AddOperador(3, "Ana", "");
    AddOperador(5, "Luis", "");
    OnForm([&](TForm& form) {
        auto& f = dynamic_cast<TIdentificar&>(form);
        ASSERT_NE(f.List, nullptr);
        EXPECT_EQ(f.Label->Caption(), "Operador");
        // Two operators give three entries, the extra one standing ahead of Luis at index 2.
        // Making the choice mandatory removes it, so Luis moves to index 1 and selecting that
        // returns his number, 5.
        ASSERT_EQ(f.List->Items().Count(), 3);
        EXPECT_EQ(f.List->Items()[2], "Luis");
        f.SetObligatorio(true);
        EXPECT_EQ(f.List->Items().Count(), 2);
        f.List->SetItemIndex(1);
        f.AcceptButton->Click();
    });
    EXPECT_EQ(IdentificarOperador(), 5);
}

TEST_F(IdentificarTest, TechnicianFormGivesTheTechnician)
{
    EXPECT_EQ(IdentificarTecnico(), 0);  // no technicians: no form
    TN_RECORD tn{};
    tn.Numero = 4;
    Store("TECNICO", tn);
    ASSERT_EQ(SetClaveTecnico(4, "tec-4"), 0);
    std::string caption;
    OnForm([&](TForm& form) {
        // A cast to a reference throws if another form comes up, so the wrong dialog cannot pass
        // unnoticed.
        auto& f = dynamic_cast<TnIdentificar&>(form);
        caption = f.Caption();
        f.Password->SetCaption("tec-4");
        f.AcceptButton->Click();
    });
    EXPECT_EQ(IdentificarTecnico(), 4);
    EXPECT_EQ(caption, "Identificar técnico");
}

}  // namespace

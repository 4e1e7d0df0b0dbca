// The first day's ledger accounts, kept on the pages of the accounting menu the main window opens
// (a ledger account, the bar's extra concept on it, the cash account of "Otras cuentas"), and at
// the end of the day the link to ContaPlus and the day's entries generated.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "frontoffice/accounting/windows/capanel.h"
#include "frontoffice/accounting/windows/cepanel.h"
#include "frontoffice/accounting/windows/contmenuform.h"
#include "frontoffice/accounting/windows/factmenuform.h"
#include "frontoffice/accounting/windows/genpanel.h"
#include "frontoffice/accounting/windows/logmenuform.h"
#include "frontoffice/accounting/windows/statmenuform.h"
#include "frontoffice/accounting/windows/tablascontables.h"
#include "frontoffice/accounting/windows/textpanel.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/records/cartas.h"
#include "frontoffice/client/records/ccont.h"
#include "frontoffice/client/records/cextra.h"
#include "frontoffice/client/records/conta.h"
#include "frontoffice/client/records/contaux.h"
#include "frontoffice/client/records/logop.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/controls/buttonbox.h"
#include "frontoffice/controls/codefield.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/controls/modbevel.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/foundation/windows/runsummaryform.h"
#include "frontoffice/main/femenuform.h"
#include "frontoffice/main/main.h"
#include "frontoffice/stay/lopanel.h"
#include "frontoffice/testkit/keepimage.h"
#include "frontoffice/testkit/userinput.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/tedit.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/tform.h"
#include "programtest.h"

namespace {

constexpr int kBotonLogging = 17;  // "lo~G"

// Looks the key up in a clone, so the search is made on the copy and not on the catalogue's own
// table. When the key is missing, out is left as the caller set it, which is why callers pass a
// zeroed record and assert the result.
template <class R> bool AccountsRecord(const char* table, int32_t key, R& out)
{
    TSyncTable copy;
    SyncCatalog().Table(table).Clone(copy);
    if (!copy.Find(key)) return false;
    out = copy.Rec<R>();
    return true;
}

}  // namespace

// Works through three pages of one window and reads the stored records back once it has closed.
// The order matters: the ledger account comes first because the extras page chooses it by its
// description, and GenerateEntries later chooses the same line for the rooms' income.
void ProgramTest::KeepAccounts()
{
    // The script is registered before ClickMenu opens the window below. An ASSERT in it leaves
    // only the lambda, not the method, so the record checks after the window run in any case.
    OnModal([](TForm& form) {
        auto& menu = dynamic_cast<TContMenuForm&>(form);
        EXPECT_EQ(menu.Caption(), "Contabilidad");
        EXPECT_EQ(menu.CurrentPage(), 0);

        // A table page's change puts the bar into editing; the bar's accept stores it.
        ChooseMenuButton(*menu.Opciones, "Definición cuentas");
        auto& cuentas = dynamic_cast<TCcPanel&>(*menu.Page(2));
        ChooseMenuItem(cuentas.PopupMenu->Item(kTableCommandNew));
        TypeField(*cuentas.Field(2), "Bar y cafetería");
        TypeField(*cuentas.Field(3), "7050000");
        EXPECT_TRUE(menu.ExitBar->Editing());
        testhelp::Click(*menu.ExitBar->AcceptButton());
        ASSERT_EQ(cuentas.LastSaveResult(), 0);
        EXPECT_FALSE(menu.ExitBar->Editing());
        // The next page offers the account just stored in its combo box, so the table's notices
        // are waited for before that page is used.
        SyncCatalog().WaitForNotices();

        ChooseMenuButton(*menu.Opciones, "Cuentas de extras");
        auto& extras = dynamic_cast<TCxPanel&>(*menu.Page(3));
        ChooseMenuItem(extras.PopupMenu->Item(kTableCommandNew));
        // The number is found by its text and not by a fixed position; it becomes the record's
        // key, so CEXTRA is read below with key 3.
        EXPECT_TRUE(testhelp::ChooseItem(*extras.Number, extras.Number->Items().IndexOf("3")));
        TypeField(*extras.Field(2), "Bar");
        // Chosen by description but stored as the account's number: the record checked below holds
        // 1, the key of the account made above.
        EXPECT_TRUE(ChooseLine(dynamic_cast<TComboBox&>(*extras.Field(3)), "Bar y cafetería"));
        // Typed with a decimal comma and stored in hundredths: "7,50" is read back as 750.
        TypeField(*extras.Field(7), "7,50");
        testhelp::Click(*menu.ExitBar->AcceptButton());
        ASSERT_EQ(extras.LastSaveResult(), 0);
        SyncCatalog().WaitForNotices();
        testhelp::ProcessEvents();
        (void)KeepImage(menu, "contmenuform-cuentas-de-extras");

        // "Relacionar cuentas" stores through its own accept.
        ChooseMenuButton(*menu.Opciones, "Relacionar cuentas");
        auto& relacion = dynamic_cast<TCePanel&>(*menu.Page(4));
        // Groups count from 0 here but from 1 in the table, so group 3 is read back below as CONTA
        // record 4.
        EXPECT_TRUE(testhelp::ChooseItem(*relacion.GroupBox, 3));  // "Otras cuentas"
        const int contado = 8;                                     // the eighth role, "Contado"
        // Grid rows count from 1 and the record's places from 0: row 8 is Plazas[7], whose code is
        // 208.
        ClickGridRow(*relacion.Grid, contado);
        TypeField(*relacion.PropiaEdit, "5700000");
        testhelp::Click(*relacion.EditPanel->AcceptButton);
        ASSERT_EQ(relacion.LastWriteResult(), 0);
        // This page has an accept button of its own, so the window's exit bar must not have gone
        // into editing.
        EXPECT_FALSE(menu.ExitBar->Editing());
        testhelp::Click(*menu.ExitBar->ExitButton());
    });
    ClickMenu(9);  // "co~Ntabilidad"
    ExpectScriptDone();

    CC_RECORD cc{};
    ASSERT_TRUE(AccountsRecord("CCONT", 1, cc));
    EXPECT_EQ(cc.Cuenta.Text(), "7050000");
    CE_RECORD ce{};
    ASSERT_TRUE(AccountsRecord("CEXTRA", 3, ce));
    EXPECT_EQ(ce.Descripcion.Text(), "Bar");
    EXPECT_EQ(int32_t{ce.Cuenta}, 1);
    EXPECT_EQ(int16_t{ce.ClaseIva}, 0);  // "Sin I.V.A.": the day's invoice adds none to it
    EXPECT_EQ(int32_t{ce.Precio}, 750);
    CO_RECORD co{};
    ASSERT_TRUE(AccountsRecord("CONTA", 4, co));
    EXPECT_EQ(int{co.Plazas[7].Codigo}, 208);
    EXPECT_EQ(co.Plazas[7].CuentaPropia.Text(), "5700000");
    EXPECT_TRUE(TakeMessages().empty());
}

// Does nothing when no day menu is open, so callers need not know whether it is. The pointer is
// cleared only after the main window is visible again; if the wait fails, the ASSERT returns first
// and the pointer stays set.
void ProgramTest::CloseDayMenu()
{
    if (!feMenu_) return;
    testhelp::PressCloseBox(*feMenu_);
    ASSERT_TRUE(testhelp::ProcessEventsUntil([this] { return MainWindow().Visible(); }));
    feMenu_ = nullptr;
}

// Needs KeepAccounts to have run, since the rooms' income goes to its "Bar y cafetería" account.
// The link comes first, then the accounts, then the run, because the run uses both: it writes its
// journal to the folder set in the link and looks up the accounts for the entries.
void ProgramTest::GenerateEntries()
{
    const std::filesystem::path carpeta = DataDir() / "conta";
    // Made before its path is typed into the link page; a folder that is already there is no
    // error.
    std::filesystem::create_directories(carpeta);
    CloseDayMenu();  // the back office is on the main window's menu
    OnModal([this, carpeta](TForm& form) {
        auto& menu = dynamic_cast<TContMenuForm&>(form);

        // The link: ContaPlus into the folder.
        ChooseMenuButton(*menu.Opciones, TButtonBox::ButtonCaption(25));
        auto& ajustes = dynamic_cast<TCaPanel&>(*menu.Page(5));
        // Position 8 in the list is also the value stored: the CONTAUX record is checked for
        // Programa 8 at the end.
        EXPECT_TRUE(testhelp::ChooseItem(dynamic_cast<TComboBox&>(*ajustes.Field(TCaPanel::kPrograma)), 8));
        TypeField(*ajustes.Field(TCaPanel::kCarpeta), carpeta.string());
        testhelp::Click(*ajustes.EditPanel->AcceptButton);
        ASSERT_EQ(ajustes.LastSaveResult(), 0);

        // The accounts the invoice's entry asks for: output VAT, and the rooms' income on the account.
        ChooseMenuButton(*menu.Opciones, TButtonBox::ButtonCaption(24));
        auto& relacion = dynamic_cast<TCePanel&>(*menu.Page(4));
        EXPECT_TRUE(testhelp::ChooseItem(*relacion.GroupBox, 3));  // "Otras cuentas": 201..204 the output VAT of classes 1..4
        // Each row is accepted before the next is chosen, as the edit panel serves one row at a
        // time. Row 1 gets "4770000001" and row 4 "4770000004".
        for (int row = 1; row <= 4; ++row) {
            ClickGridRow(*relacion.Grid, row);
            TypeField(*relacion.PropiaEdit, "477000000" + std::to_string(row));
            testhelp::Click(*relacion.EditPanel->AcceptButton);
            ASSERT_EQ(relacion.LastWriteResult(), 0);
        }
        // These two groups take an account of the program from the combo box, where the output VAT
        // rows above had the account typed in.
        for (int grupo : {0, 1}) {  // per person and per room: concept 1, the first room type
            EXPECT_TRUE(testhelp::ChooseItem(*relacion.GroupBox, grupo));
            ClickGridRow(*relacion.Grid, 1);
            EXPECT_TRUE(ChooseLine(dynamic_cast<TComboBox&>(*relacion.CuentaBox), "Bar y cafetería"));
            testhelp::Click(*relacion.EditPanel->AcceptButton);
            ASSERT_EQ(relacion.LastWriteResult(), 0);
        }

        // The day's entries up to today; balanced, so the listing of unbalanced ones shows nothing.
        ChooseMenuButton(*menu.Opciones, TButtonBox::ButtonCaption(27));
        auto& generar = dynamic_cast<contabilidad::TGenPanel&>(*menu.Page(7));
        // Two windows follow the click on Generar, so two scripts are registered in the order they
        // come up: the question, then the summary.
        OnModal(AnswerYes);
        // The run ends in its summary: the entries written and the journal's path.
        OnModal([&carpeta](TForm& box) {
            auto& resumen = dynamic_cast<TRunSummaryForm&>(box);
            EXPECT_EQ(resumen.Caption(), "Generar apuntes");
            // The summary's lines are printed as one text, so the checks do not depend on which
            // line holds the wording or the path.
            const std::string texto = ::testing::PrintToString(resumen.Texto->Lines().Items());
            EXPECT_THAT(texto, ::testing::HasSubstr("en el archivo de apuntes"));
            EXPECT_THAT(texto, ::testing::HasSubstr((carpeta / "XDIARIO.TXT").string()));
            testhelp::Click(*resumen.AcceptButton);
        });
        testhelp::Click(*generar.Generar);
        // The click only starts the run. Events are handled until it ends, and only then is the
        // window left.
        ASSERT_TRUE(generar.Running());
        ASSERT_TRUE(testhelp::ProcessEventsUntil([&] { return !generar.Running(); }));
        testhelp::Click(*menu.ExitBar->ExitButton());
    });
    ClickMenu(9);  // "co~Ntabilidad"
    ExpectScriptDone();
    EXPECT_THAT(TakeMessages(), ::testing::IsEmpty());
    CX_RECORD cx{};
    ASSERT_TRUE(AccountsRecord("CONTAUX", 1, cx));
    EXPECT_EQ(int16_t{cx.Programa}, 8);
    // Asserted before the size is asked for, because file_size throws when the file is not there.
    ASSERT_TRUE(std::filesystem::exists(carpeta / "XDIARIO.TXT"));
    EXPECT_GT(std::filesystem::file_size(carpeta / "XDIARIO.TXT"), 0u);
}

void ProgramTest::BackOfficeMenus()
{
    // "f~Acturación": the letter texts of the payment letters stored from their page.
    OnModal([](TForm& form) {
        auto& menu = dynamic_cast<TFactMenuForm&>(form);
        EXPECT_EQ(menu.Caption(), "Facturación");
        ChooseMenuButton(*menu.Opciones, "Textos de cartas");
        EXPECT_TRUE(menu.Frame(38)->Visible());
        // The letter texts are stored by the page's own accept button, so the window's exit bar
        // stays out of editing.
        EXPECT_FALSE(menu.ExitBar->Editing());
        testhelp::TypeText(*menu.Textos->Cabecera, "Adjuntamos la factura de su estancia.");
        testhelp::Click(*menu.Textos->AcceptButton);
        EXPECT_EQ(menu.Textos->LastSaveResult(), 0);
        (void)KeepImage(menu, "factmenuform-textos-de-cartas");
        testhelp::Click(*menu.ExitBar->ExitButton());
    });
    ClickMenu(10);
    ExpectScriptDone();
    // The record is read back only after the notices of the store have come in.
    SyncCatalog().WaitForNotices();
    CA_RECORD pago{};
    ASSERT_TRUE(AccountsRecord("CARTAS", 1, pago));
    EXPECT_EQ(pago.Cabecera[0].Text(), "Adjuntamos la factura de su estancia.");

    // "~Estadísticas": no page until one is chosen; the graphs.
    OnModal([](TForm& form) {
        auto& menu = dynamic_cast<TStatMenuForm&>(form);
        // Both frames start hidden, although the pages themselves already exist, as the next
        // checks show; choosing a button makes its frame visible.
        EXPECT_FALSE(menu.Frames[0]->Visible());
        EXPECT_FALSE(menu.Frames[1]->Visible());
        EXPECT_NE(menu.Listados, nullptr);
        EXPECT_NE(menu.Graficos, nullptr);
        ChooseMenuButton(*menu.Opciones, "Gráficos");
        EXPECT_TRUE(menu.Frames[1]->Visible());
        (void)KeepImage(menu, "statmenuform-graficos");
        testhelp::Click(*menu.Salir);
    });
    ClickMenu(12);
    ExpectScriptDone();

    EXPECT_TRUE(TakeMessages().empty());
}

// Opens the logging window, flips the first event switch and reads it back from the LOGOP record.
// Unlike the letter texts, this page has no accept of its own here: the click puts the exit bar
// into editing, and its accept stores the switch.
void ProgramTest::OpenLogging()
{
    // "lo~G": the log first; a logging switch stored through the exit bar.
    OnModal([](TForm& form) {
        auto& menu = dynamic_cast<TLogMenuForm&>(form);
        EXPECT_EQ(menu.CurrentPage(), 2);
        EXPECT_TRUE(menu.Frame(2)->Visible());
        (void)KeepImage(menu, "logmenuform-visualizar-logs");
        ChooseMenuButton(*menu.Opciones, "Definir eventos logs");
        TLoPanel* eventos = menu.Eventos();
        // Asserted because the page's check boxes are used through this pointer right after.
        ASSERT_NE(eventos, nullptr);
        testhelp::Click(*eventos->Checks[0]);
        EXPECT_TRUE(menu.ExitBar->Editing());
        testhelp::Click(*menu.ExitBar->AcceptButton());
        EXPECT_FALSE(menu.ExitBar->Editing());
        (void)KeepImage(menu, "logmenuform-definir-eventos-logs");
        testhelp::Click(*menu.ExitBar->ExitButton());
    });
    ClickMenu(kBotonLogging);
    ExpectScriptDone();
    SyncCatalog().WaitForNotices();
    LO_RECORD lo{};
    ASSERT_TRUE(AccountsRecord("LOGOP", 1, lo));
    // Any value but 0 counts as on; the exact one is not tested.
    EXPECT_NE(lo.Interruptores[0], 0);
    EXPECT_TRUE(TakeMessages().empty());
}

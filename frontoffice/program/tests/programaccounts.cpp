// The first day's ledger accounts, kept on the accounting pages of the running program (a ledger
// account, the bar's extra concept on it, the cash account of "Otras cuentas"), and at the end of
// the day the link to ContaPlus and the day's entries generated.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "frontoffice/accounting/windows/capanel.h"
#include "frontoffice/accounting/windows/cepanel.h"
#include "frontoffice/accounting/windows/genpanel.h"
#include "frontoffice/accounting/windows/tablascontables.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/records/ccont.h"
#include "frontoffice/client/records/cextra.h"
#include "frontoffice/client/records/conta.h"
#include "frontoffice/client/records/contaux.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/controls/codefield.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/tedit.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/tform.h"
#include "programtest.h"

namespace {

template <class T> T& PutAccountsPage(TForm& form)
{
    auto* page = Create<T>(&form);
    page->SetParent(&form);
    page->SetBounds(0, 0, 880, 560);
    form.Show();
    testhelp::ProcessEvents();
    return *page;
}

template <class R> bool AccountsRecord(const char* table, int32_t key, R& out)
{
    TSyncTable copy;
    SyncCatalog().Table(table).Clone(copy);
    if (!copy.Find(key)) return false;
    out = copy.Rec<R>();
    return true;
}

}  // namespace

void ProgramTest::KeepAccounts()
{
    auto form = CreateUnique<TForm>(nullptr);
    form->SetBounds(0, 0, 900, 600);

    auto& cuentas = PutAccountsPage<TCcPanel>(*form);
    cuentas.PopupMenu->Item(kTableCommandNew)->Click();
    dynamic_cast<TEdit&>(*cuentas.Field(2)).SetText("Bar y cafetería");
    dynamic_cast<TEdit&>(*cuentas.Field(3)).SetText("7050000");
    cuentas.SaveRecord();
    ASSERT_EQ(cuentas.LastSaveResult(), 0);
    SyncCatalog().WaitForNotices();

    auto& extras = PutAccountsPage<TCxPanel>(*form);
    extras.PopupMenu->Item(kTableCommandNew)->Click();
    extras.Number->ItemSelect(extras.Number->Items().IndexOf("3"));
    dynamic_cast<TEdit&>(*extras.Field(2)).SetText("Bar");
    dynamic_cast<TCodeField&>(*extras.Field(3)).SetCode(1);
    dynamic_cast<TNEdit&>(*extras.Field(7)).SetValue(int32_t{750});
    extras.SaveRecord();
    ASSERT_EQ(extras.LastSaveResult(), 0);
    SyncCatalog().WaitForNotices();

    auto& relacion = PutAccountsPage<TCePanel>(*form);
    relacion.GroupBox->ItemSelect(3);  // "Otras cuentas"
    const int contado = 8;             // the eighth role, "Contado"
    relacion.Grid->SetRow(contado);
    relacion.RowClick(contado);
    relacion.PropiaEdit->SetText("5700000");
    relacion.AcceptClick(nullptr);
    ASSERT_EQ(relacion.LastWriteResult(), 0);
    form.reset();
    Application->ProcessMessages();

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

void ProgramTest::GenerateEntries()
{
    const std::filesystem::path carpeta = DataDir() / "conta";
    std::filesystem::create_directories(carpeta);
    auto form = CreateUnique<TForm>(nullptr);
    form->SetBounds(0, 0, 900, 600);

    // The link: ContaPlus into the folder.
    auto& ajustes = PutAccountsPage<TCaPanel>(*form);
    dynamic_cast<TQComboBox&>(*ajustes.Field(TCaPanel::kPrograma)).ItemSelect(8);
    dynamic_cast<TQEdit&>(*ajustes.Field(TCaPanel::kCarpeta)).SetText(carpeta.string());
    ajustes.AcceptClick(nullptr);
    ASSERT_EQ(ajustes.LastSaveResult(), 0);
    CX_RECORD cx{};
    ASSERT_TRUE(AccountsRecord("CONTAUX", 1, cx));
    EXPECT_EQ(int16_t{cx.Programa}, 8);

    // The accounts the invoice's entry asks for: output VAT, and the rooms' income on the account.
    auto& relacion = PutAccountsPage<TCePanel>(*form);
    relacion.GroupBox->ItemSelect(3);  // "Otras cuentas": 201..204 the output VAT of classes 1..4
    for (int row = 1; row <= 4; ++row) {
        relacion.Grid->SetRow(row);
        relacion.RowClick(row);
        relacion.PropiaEdit->SetText("477000000" + std::to_string(row));
        relacion.AcceptClick(nullptr);
        ASSERT_EQ(relacion.LastWriteResult(), 0);
    }
    for (int grupo : {0, 1}) {  // per person and per room: concept 1, the first room type
        relacion.GroupBox->ItemSelect(grupo);
        relacion.Grid->SetRow(1);
        relacion.RowClick(1);
        dynamic_cast<TCodeField&>(*relacion.CuentaBox).SetCode(1);
        relacion.AcceptClick(nullptr);
        ASSERT_EQ(relacion.LastWriteResult(), 0);
    }

    // The day's entries up to today; balanced, so the listing of unbalanced ones shows nothing.
    auto& generar = PutAccountsPage<contabilidad::TGenPanel>(*form);
    generar.SetModo('G');
    OnModal([](TForm& confirm) {
        EXPECT_EQ(confirm.Caption(), "Pedir conformidad");
        testhelp::Click(*testhelp::Find(confirm, "Si"));
    });
    generar.GenerarClick(nullptr);
    ASSERT_TRUE(generar.Running());
    ASSERT_TRUE(testhelp::ProcessEventsUntil([&] { return !generar.Running(); }));
    form.reset();
    Application->ProcessMessages();
    ExpectScriptDone();
    EXPECT_THAT(TakeMessages(), ::testing::IsEmpty());
    ASSERT_TRUE(std::filesystem::exists(carpeta / "XDIARIO.TXT"));
    EXPECT_GT(std::filesystem::file_size(carpeta / "XDIARIO.TXT"), 0u);
}

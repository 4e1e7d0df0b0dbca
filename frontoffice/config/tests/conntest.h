// Fixture of the connection pages: the notebook opened on "Conexiones" for an operator, the
// stored DEFCENT, GENDAT and settings file read back, and the user's clicks and typing.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "configtest.h"
#include "frontoffice/client/records/centtel.h"
#include "frontoffice/client/records/cextra.h"
#include "frontoffice/client/records/defcent.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/config/xepanel.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/masterdata/codebox.h"
#include "frontoffice/testkit/userinput.h"
#include "libraries/testkit/filetext.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tbutton.h"

class ConnTest : public ConfigTest {
protected:
    void TearDown() override
    {
        fijos_.reset();
        ConfigTest::TearDown();
    }

    // The notebook of an operator with master rights, on its connections page.
    TXePanel& OpenConnections(bool soloLectura = false, std::vector<int> options = {})
    {
        Operator(-17, 16, soloLectura, std::move(options));
        return Reopen();
    }
    // The notebook again, the general data as they are now.
    TXePanel& Reopen()
    {
        fijos_ = CreateUnique<TFijosForm>(nullptr);
        fijos_->SetBounds(0, 0, 1000, 700);
        fijos_->Show();
        testhelp::ProcessEvents();
        const int tab = fijos_->TabOfKind(fkConexiones);
        EXPECT_GE(tab, 0);
        EXPECT_TRUE(testhelp::ClickTab(*fijos_->Notebook, tab));
        testhelp::ProcessEvents();
        auto* page = dynamic_cast<TXePanel*>(fijos_->PageAt(tab));
        EXPECT_NE(page, nullptr);
        return *page;
    }
    // The page of connection n, chosen as a click on its line does.
    template <class T> T& Connection(TXePanel& xe, int n)
    {
        testhelp::Click(*xe.Buttons[static_cast<size_t>(n - 1)]);
        testhelp::ProcessEvents();
        auto* page = dynamic_cast<T*>(xe.Page(n));
        EXPECT_NE(page, nullptr);
        return *page;
    }
    // "Aceptar" of the notebook; the page must have stored everything.
    void Accept()
    {
        testhelp::Click(*fijos_->ExitBar->AcceptButton());
        Settle();
        EXPECT_FALSE(fijos_->Editing());
    }
    void Cancel() { testhelp::Click(*fijos_->ExitBar->CancelButton()); }

    void StoreDefcent(DC_RECORD dc)
    {
        dc.Numero = 1;
        Store("DEFCENT", dc);
    }
    static DC_RECORD Defcent()
    {
        TSyncTable copy;
        SyncCatalog().Table("DEFCENT").Clone(copy);
        return copy.Find(1) ? copy.Rec<DC_RECORD>() : DC_RECORD{};
    }
    static GD_RECORD Gendat()
    {
        TSyncTable copy;
        SyncCatalog().Table("GENDAT").Clone(copy);
        return copy.Find(1) ? copy.Rec<GD_RECORD>() : GD_RECORD{};
    }
    // Changes the stored general data (the option flags of Operator kept).
    void ChangeGendat(const std::function<void(GD_RECORD&)>& change)
    {
        GD_RECORD gd = Gendat();
        change(gd);
        Store("GENDAT", gd);
    }
    void AddAccount(int32_t n, const char* name)
    {
        CE_RECORD ce{};
        ce.Numero = n;
        ASSERT_TRUE(ce.Descripcion.SetText(name));
        Store("CEXTRA", ce);
    }
    void AddModel(CT_RECORD ct) { Store("CENTTEL", ct); }
    static CT_RECORD Model(int32_t n)
    {
        TSyncTable copy;
        SyncCatalog().Table("CENTTEL").Clone(copy);
        return copy.Find(n) ? copy.Rec<CT_RECORD>() : CT_RECORD{};
    }
    std::string SettingsFile() const { return FileText(dir_.File("VANDORE.INI")); }

    // The user's hand on a page's controls.
    static void Pick(TControl* box, const std::string& item)
    {
        auto* combo = dynamic_cast<TQComboBox*>(box);
        ASSERT_NE(combo, nullptr);
        const int index = combo->Items().IndexOf(item);
        ASSERT_GE(index, 0) << item;
        EXPECT_TRUE(testhelp::ChooseItem(*combo, index)) << item;
    }
    static void Toggle(TControl* box)
    {
        ASSERT_NE(dynamic_cast<TCheckBox*>(box), nullptr);
        testhelp::Click(*box);
    }
    static bool Ticked(TControl* box) { return dynamic_cast<TCheckBox*>(box)->Checked(); }
    static void Type(TControl* edit, const std::string& text) { Retype(*edit, text); }
    static void PickAccount(TControl* box, int32_t code)
    {
        auto* td = dynamic_cast<TTdBox*>(box);
        ASSERT_NE(td, nullptr);
        const int index = td->Items().IndexOf(td->TextOfCode(code));
        ASSERT_GE(index, 0) << code;
        EXPECT_TRUE(testhelp::ChooseItem(*td, index)) << code;
    }

    std::unique_ptr<TFijosForm> fijos_;
};

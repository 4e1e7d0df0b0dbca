// The fixture of the listing menu's tests: the listings' fixture with the folder's classes
// registered, a host form holding a menu made by name, and its buttons and rows as texts.
#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frontoffice/client/records/defcent.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/controls/menuarea.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/listings/engine/tests/listingtest.h"
#include "frontoffice/listings/listingclasses.h"
#include "frontoffice/listings/listingoutput.h"
#include "frontoffice/listings/listmenu.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/tbutton.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/tform.h"

class TListMenuTestBase : public ListingTest {
protected:
    explicit TListMenuTestBase(Store store = Store::Embedded) : ListingTest(store) {}
    void SetUp() override
    {
        ListingTest::SetUp();
        if (IsSkipped()) return;
        static std::once_flag registered;
        std::call_once(registered, RegisterListingClasses);
        RegisterListingOutput();  // another suite's test may have taken the page output away
        Application->OnMessageBox = [this](const TMessageBoxInfo& box) {
            boxes_.push_back(box.Text);
            return static_cast<int>(mrOk);
        };
    }
    void TearDown() override
    {
        menu_.reset();
        host_.reset();
        Application->OnModalForm = nullptr;
        Application->OnMessageBox = nullptr;
        ClearOperador();
        ListingTest::TearDown();
    }
    // A menu made by name in a shown host form, on the group.
    TListMenu& Menu(int group)
    {
        menu_.reset();
        host_ = CreateUnique<TForm>(nullptr);
        menu_ = ClassRegistry().Create("TListMenu");
        auto* menu = dynamic_cast<TListMenu*>(menu_.get());
        EXPECT_NE(menu, nullptr);
        menu->SetParent(host_.get());
        dynamic_cast<TMenuArea&>(*menu).ShowGroup(group);
        host_->SetClientWidth(menu->Width() + 20);
        host_->SetClientHeight(menu->Height() + 20);
        host_->Show();
        testhelp::ProcessEvents();
        return *menu;
    }
    static std::vector<std::string> Shown(const TListMenu& menu)
    {
        std::vector<std::string> names;
        for (size_t k = 0; k < menu.Buttons.size(); ++k)
            if (menu.Buttons[k] && menu.ButtonShown[k] && menu.Buttons[k]->Visible()) names.push_back(menu.Buttons[k]->Caption());
        return names;
    }
    static TRadioButton* Button(const TListMenu& menu, const std::string& name)
    {
        for (TRadioButton* b : menu.Buttons)
            if (b && b->Caption() == name) return b;
        ADD_FAILURE() << name;
        return nullptr;
    }
    // Chooses the listing by a click on its button.
    static void Choose(TListMenu& menu, const std::string& name)
    {
        if (TRadioButton* b = Button(menu, name)) testhelp::Click(*b);
    }
    // The captions of the shown rows, top to bottom.
    static std::vector<std::string> Rows(const TListMenu& menu)
    {
        std::vector<std::string> rows;
        for (size_t j = 0; j < menu.ParamLabels.size(); ++j)
            if (menu.ParamShown[j] && menu.ParamControls[j] && menu.ParamControls[j]->Visible())
                rows.push_back(menu.ParamLabels[j]->Caption());
        return rows;
    }
    void SetTipoTpv(int32_t tipo)
    {
        DC_RECORD dc{};
        dc.Numero = 1;
        dc.TipoTpv = tipo;
        StoreTableRecord("DEFCENT", dc);
    }

    std::vector<std::string> boxes_;  // message boxes shown, answered "Aceptar"
    std::unique_ptr<TForm> host_;
    std::unique_ptr<TObject> menu_;
};

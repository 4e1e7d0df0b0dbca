// Fixture of the back-office menus' tests: the accounting pages' fixture, the menus registered and
// made by class name, stand-ins for the listing and graph menus when the real ones are not
// registered in this binary, the operator's read-only flag and the buttons a menu shows.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "cuentaswintest.h"
#include "frontoffice/accounting/windows/genapuntesthread.h"
#include "frontoffice/controls/buttonbox.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/controls/menuarea.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/testkit/keepimage.h"
#include "frontoffice/testkit/windowchecks.h"
#include "platform/classlib/testhelp.h"

// The listing or graph menu's stand-in: remembers the group it was given.
class TBackMenuStandIn : public TQPanel, public TMenuArea {
public:
    using TQPanel::TQPanel;
    void ShowGroup(int group) override { Group = group; }
    int Group = 0;
};

class BackMenusTest : public CuentasWinTest {
protected:
    static void SetUpTestSuite()
    {
        for (const char* clase : {"TListMenu", "TGraphMenu"})
            if (!ClassRegistry().Contains(clase))
                ClassRegistry().Register(clase, [] { return std::unique_ptr<TObject>(Create<TBackMenuStandIn>(nullptr)); });
        if (!ClassRegistry().Contains("TContMenuForm")) RegisterAccountingWindows();  // once per process
    }
    void TearDown() override
    {
        menu_.reset();
        ClearOperador();
        CuentasWinTest::TearDown();
    }

    // The menu of that class made by name, as the main window makes it, and shown.
    template <class T> T& OpenMenu(const char* clase)
    {
        std::unique_ptr<TObject> made = ClassRegistry().Create(clase);
        auto* menu = dynamic_cast<T*>(made.get());
        EXPECT_NE(menu, nullptr) << clase;
        if (!menu) throw std::runtime_error(clase);
        (void)made.release();
        menu_.reset(menu);
        menu->Show();
        testhelp::ProcessEvents();
        return *menu;
    }

    static void SoloLectura(bool flag) { SetOperadorIdentificado(1, flag); }

    // The numbers of the buttons the box holds, top to bottom.
    static std::vector<int32_t> ShownButtons(const TButtonBox& box)
    {
        std::vector<int32_t> numbers;
        for (TQButton* b : box.Buttons) {
            if (b->Parent() != &box) continue;
            for (int32_t n = 1; n <= kOptionButtonCount; ++n)
                if (b->Caption() == OptionButtons[static_cast<size_t>(n)]) {
                    numbers.push_back(n);
                    break;
                }
        }
        return numbers;
    }
    static TQButton& ButtonOf(const TButtonBox& box, int32_t n)
    {
        for (TQButton* b : box.Buttons)
            if (b->Caption() == OptionButtons[static_cast<size_t>(n)]) return *b;
        throw std::runtime_error("no button " + std::to_string(n));
    }
    static void Choose(const TButtonBox& box, int32_t n)
    {
        testhelp::Click(ButtonOf(box, n));
        testhelp::ProcessEvents();
    }
    // The group a page made by class name was given (0: not a stand-in).
    static int GroupOf(const TControl* page)
    {
        const auto* standIn = dynamic_cast<const TBackMenuStandIn*>(page);
        return standIn ? standIn->Group : 0;
    }

    std::unique_ptr<TForm> menu_;
};

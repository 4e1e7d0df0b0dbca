// Behaviour of the standard controls that the programs rely on.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "libraries/settings/codepage.h"
#include "platform/classlib/extctrls.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/tbutton.h"
#include "platform/classlib/tcanvas.h"
#include "platform/classlib/tedit.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/tform.h"
#include "platform/classlib/tlistbox.h"
#include "platform/classlib/tmenu.h"
#include "platform/classlib/ttabset.h"
#include "platform/classlib/ttimer.h"

namespace {

// Builds a fresh 400 by 300 form, already shown, for each test that uses the fixture, since gtest
// makes a new fixture object per test. A test puts controls on the form, acts on them by code or
// through testhelp, and then reads back their state. Handlers mostly count or log their calls, so
// a test can tell which actions fire an event and how often. Where a change reaches the screen
// through the message queue, the test runs the queue before it looks.
class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = CreateUnique<TForm>(nullptr);
        form->SetBounds(0, 0, 400, 300);
        form->Show();
    }
    // Makes the form both owner and parent, so the test gets a plain pointer and deletes nothing.
    // Extra arguments go on to the constructor, as TComboStyle does for a combo box. Width and
    // height stay as the constructor left them; a test that depends on size calls SetBounds
    // afterwards.
    template <class T, class... A> T* Add(int left, int bottom, A&&... args)
    {
        T* c = Create<T>(form.get(), std::forward<A>(args)...);
        c->SetParent(form.get());
        c->SetLeft(left);
        // Vertical positions count upwards from the parent's bottom edge, so a control with a
        // larger bottom stands higher.
        c->SetBottom(bottom);
        return c;
    }
    // Outlives the locals of the test body, which many handlers capture by reference.
    std::unique_ptr<TForm> form;
};

}  // namespace

TEST_F(ControlsTest, EditTextSetByCodeFiresOnChangeAsTypingDoes)
{
    auto* e = Add<TEdit>(10, 10);
    int changes = 0;
    e->OnChange = [&](TObject*) { ++changes; };
    e->SetText("Madrid");
    testhelp::TypeText(*e, "!");
    // One change for SetText and one for the single typed character.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(e->Text(), "Madrid!");
    // The limit also cuts text set by code: with 3, "Barcelona" is kept as "Bar".
    e->SetMaxLength(3);
    e->SetText("Barcelona");
    EXPECT_EQ(e->Text(), "Bar");
}

TEST_F(ControlsTest, ComboItemIndexSetByCodeFiresItemSelectAsAClickWould)
{
    auto* cb = Add<TComboBox>(10, 10);
    for (const char* s : {"Enero", "Febrero", "Marzo"}) cb->Items().Add(s);
    EXPECT_EQ(cb->ItemIndex(), -1);  // adding items selects nothing
    EXPECT_EQ(cb->Text(), "");
    std::vector<int> selected;
    cb->OnItemSelect = [&](TObject*, int i) { selected.push_back(i); };
    cb->SetItemIndex(2);
    EXPECT_EQ(cb->Text(), "Marzo");
    cb->SetItemIndex(7);  // out of range: the edit part is empty
    EXPECT_EQ(cb->Text(), "");
    testhelp::PressKey(*cb, vk::Down);  // keys select as the user does
    // The index 7 is reported as -1, not as 7, and Down from no selection goes to the first item,
    // 0.
    EXPECT_EQ(selected, (std::vector<int>{2, -1, 0}));
    // The selection follows its item, not its number: a line inserted above moves index 0 to 1.
    cb->Items().Insert(0, "Diciembre");
    EXPECT_EQ(cb->ItemIndex(), 1);  // still "Enero"
    EXPECT_EQ(cb->Text(), "Enero");
}

// A line chosen with the mouse in a drop-down's opened list, or clicked in a list, fires what a
// click fires; a line it does not have is not chosen, and a hidden or disabled box fails the press.
TEST_F(ControlsTest, ALineChosenInTheOpenListFiresItsSelection)
{
    // Each pass adds a new box at the same place; the one before it was left hidden at the end of
    // its pass.
    for (const TComboStyle style : {TComboStyle::DropDownList, TComboStyle::DropDown}) {
        auto* cb = Add<TComboBox>(10, 10, style);
        for (int i = 1; i <= 30; ++i) cb->Items().Add("Línea " + std::to_string(i));
        std::vector<int> selected;
        cb->OnItemSelect = [&](TObject*, int i) { selected.push_back(i); };
        EXPECT_TRUE(testhelp::ChooseItem(*cb, 2));
        // Indexes start at 0 and the captions at 1, so 27 is "Línea 28".
        EXPECT_TRUE(testhelp::ChooseItem(*cb, 27));  // past the list's first lines
        EXPECT_FALSE(cb->DroppedDown());
        EXPECT_EQ(cb->Text(), "Línea 28");
        // The valid indexes are 0 to 29. An index past the end gives false without failing the
        // test, unlike the presses on a disabled or hidden box below.
        EXPECT_FALSE(testhelp::ChooseItem(*cb, 30));
        cb->SetEnabled(false);
        // The macro wants exactly one failure containing the text. The inner EXPECT_FALSE must
        // therefore hold, as its own failure would be a second one.
        EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(testhelp::ChooseItem(*cb, 1)), "control deshabilitado");
        // Enabled again before hiding, so that being hidden is the one reason left for the next
        // refusal.
        cb->SetEnabled(true);
        cb->SetVisible(false);
        EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(testhelp::ChooseItem(*cb, 1)), "control oculto");
        // The out-of-range choice and the two refused presses added nothing.
        EXPECT_EQ(selected, (std::vector<int>{2, 27}));
    }
    auto* list = Add<TListBox>(200, 10);
    list->SetBounds(200, 10, 120, 80);
    for (int i = 1; i <= 30; ++i) list->Items().Add("Línea " + std::to_string(i));
    int focused = 0;
    list->OnItemFocus = [&](TObject*) { ++focused; };
    EXPECT_TRUE(testhelp::ClickListLine(*list, 25));
    EXPECT_EQ(list->ItemIndex(), 25);
    EXPECT_EQ(focused, 1);
    list->SetEnabled(false);
    EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(testhelp::ClickListLine(*list, 3)), "control deshabilitado");
    // The refused click left the earlier selection alone.
    EXPECT_EQ(list->ItemIndex(), 25);
}

TEST_F(ControlsTest, CheckBoxSetByCodeFiresNoClickButAUserClickDoes)
{
    auto* ch = Add<TCheckBox>(10, 10);
    int clicks = 0;
    ch->OnClick = [&](TObject*) { ++clicks; };
    // Setting the state by code is silent here, while SetItemIndex on a combo box or a list fires
    // its event.
    ch->SetChecked(true);
    EXPECT_EQ(clicks, 0);
    testhelp::Click(*ch);
    EXPECT_EQ(clicks, 1);
    // The box was checked by code, so the user's click turned it off.
    EXPECT_FALSE(ch->Checked());
}

// The test presses press what a user can reach: a control shown and enabled within its window
// (the window itself may be unshown), never one hidden, inside a hidden panel, or disabled. A press
// on one the user cannot reach sends nothing and fails the test that makes it, once, saying which
// control and why.
TEST_F(ControlsTest, TheTestClicksPressOnlyAControlShownAndEnabledInItsWindow)
{
    struct Case {
        const char* name;
        // The hidden and disabled flags go to the six controls themselves, panelHidden to the
        // panel that holds them, and formShown decides whether the window is shown.
        bool hidden, panelHidden, disabled, formShown;
        const char* refused;  // why every press fails; null: they press
    };
    // No case sets more than one obstacle, so the reason expected in the message is never in
    // doubt.
    const Case cases[] = {
        {"shown", false, false, false, true, nullptr},
        {"shown on a window not shown yet", false, false, false, false, nullptr},
        {"hidden", true, false, false, true, "oculto"},
        {"in a hidden panel", false, true, false, true, "oculto"},
        {"disabled", false, false, true, true, "deshabilitado"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool pressed = c.refused == nullptr;
        // The fixture's form is already shown, so it could not serve the case of an unshown
        // window. Each case has its own, freed at the end of the pass.
        auto window = CreateUnique<TForm>(nullptr);
        window->SetBounds(0, 0, 300, 400);
        auto* panel = Create<TPanel>(window.get());
        panel->SetParent(window.get());
        panel->SetBounds(0, 0, 280, 380);
        auto* button = Create<TButton>(window.get());
        auto* box = Create<TCheckBox>(window.get());
        auto* area = Create<TPanel>(window.get());
        auto* edit = Create<TEdit>(window.get());
        auto* combo = Create<TComboBox>(window.get());
        auto* list = Create<TListBox>(window.get());
        int top = 10;
        // The list type is written out because the pointers are of different classes and no common
        // type would be deduced.
        for (TControl* control : std::initializer_list<TControl*>{button, box, area, edit, combo, list}) {
            control->SetParent(panel);
            // The names come from the position, C10, C50 and so on up to C210, so they differ and
            // the message shows which control was refused. Steps of 40 with a height of 30 keep
            // the controls from overlapping.
            control->SetName("C" + std::to_string(top));
            control->SetBounds(10, top, 100, 30);
            top += 40;
            control->SetVisible(!c.hidden);
            control->SetEnabled(!c.disabled);
        }
        button->SetCaption("Aceptar");
        for (const char* line : {"Uno", "Dos", "Tres"}) {
            combo->Items().Add(line);
            list->Items().Add(line);
        }
        int clicks = 0, presses = 0, doubles = 0;
        // The button and the check box share one counter, which is why two clicks are expected
        // further down.
        button->OnClick = box->OnClick = [&](TObject*) { ++clicks; };
        area->OnMouseDown = [&](TObject*, TMouseButton, int, int, int) { ++presses; };
        area->OnDblClick = [&](TObject*) { ++doubles; };
        panel->SetVisible(!c.panelHidden);
        if (c.formShown) window->Show();
        // The press made; refused, exactly one failure naming the control and why.
        const auto press = [&](TControl& control, const std::function<void()>& how) {
            // CanPress has to give the same answer as the press itself, for each control and each
            // case.
            EXPECT_EQ(testhelp::CanPress(control), pressed) << control.Name();
            if (pressed) return how();
            // Built before the press is made. For the hidden button the text ends in C10
            // "Aceptar", the control's name and caption.
            const std::string said = std::string("testhelp: control ") + c.refused + ", no se pulsa: " + control.ClassName() +
                                     " " + control.Name() + " \"" + control.Caption() + "\"";
            // Some of the presses passed in hold an EXPECT_EQ on the returned value. It must pass
            // here too, or there would be two failures instead of one.
            EXPECT_NONFATAL_FAILURE(how(), said);
        };
        press(*button, [&] { testhelp::Click(*button); });
        press(*box, [&] { testhelp::Click(*box); });
        press(*area, [&] { testhelp::ClickAt(*area, 5, 5); });
        EXPECT_EQ(clicks, pressed ? 2 : 0);
        EXPECT_EQ(box->Checked(), pressed);
        // Checked before the double click below, so that mouse-down events from that press cannot
        // enter this count.
        EXPECT_EQ(presses, pressed ? 1 : 0);
        press(*area, [&] { testhelp::DoubleClickAt(*area, 5, 5); });
        EXPECT_EQ(doubles, pressed ? 1 : 0);
        press(*edit, [&] { testhelp::TypeText(*edit, "abc"); });
        press(*edit, [&] { testhelp::PressKey(*edit, vk::Back); });
        // Back removes the last of the three typed letters; with the presses refused the edit
        // stays empty.
        EXPECT_EQ(edit->Text(), pressed ? "ab" : "");
        // A refused choice has to return false as well as fail the test, and the index below shows
        // that nothing was selected.
        press(*combo, [&] { EXPECT_EQ(testhelp::ChooseItem(*combo, 1), pressed); });
        EXPECT_EQ(combo->ItemIndex(), pressed ? 1 : -1);
        press(*list, [&] { EXPECT_EQ(testhelp::DoubleClickListLine(*list, 2), pressed); });
        EXPECT_EQ(list->ItemIndex(), pressed ? 2 : -1);
    }
}

// A tab the user cannot press fails the press as a control does; the others choose their page.
TEST_F(ControlsTest, TheTestClicksPressOnlyATabThatIsEnabled)
{
    auto* nb = Add<TTabbedNotebook>(0, 0);
    nb->SetName("Fichas");
    nb->SetBounds(0, 0, 400, 300);
    for (const char* tab : {"Datos", "Notas", "Cargos"}) nb->AddPage(tab);
    nb->SetTabEnabled(1, false);
    // Lets the work pending from building the notebook run before its tabs are pressed.
    testhelp::ProcessEvents();
    EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(testhelp::ClickTab(*nb, 1)),
                            "testhelp: pestaña 1 deshabilitada, no se pulsa: TTabbedNotebook Fichas");
    // The first page was chosen when the pages were added, and the refused press did not change
    // that.
    EXPECT_EQ(nb->PageIndex(), 0);
    EXPECT_TRUE(testhelp::ClickTab(*nb, 2));
    EXPECT_FALSE(testhelp::ClickTab(*nb, 3));  // no such tab: nothing pressed, no failure
    EXPECT_EQ(nb->PageIndex(), 2);
    nb->SetEnabled(false);
    // Tab 0 is itself enabled, so the refusal comes from the notebook, and the message speaks of
    // the control, not of a tab.
    EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(testhelp::ClickTab(*nb, 0)),
                            "testhelp: control deshabilitado, no se pulsa: TTabbedNotebook Fichas");
    EXPECT_EQ(nb->PageIndex(), 2);
}

// A key sent where the keyboard is, when nothing has the keyboard, goes nowhere: the press fails.
TEST_F(ControlsTest, AKeyWithNothingToTakeItFailsThePress)
{
    // Hiding the form leaves no control of this test holding the keyboard.
    form->Hide();
    testhelp::ProcessEvents();
    EXPECT_NONFATAL_FAILURE(testhelp::PressKeyWhereTheKeyboardIs(vk::Return), "testhelp: ningún control tiene el teclado");
}

TEST_F(ControlsTest, FocusOnARadioButtonChecksItAndFiresItsClick)
{
    auto* group = Add<TRadioGroup>(10, 10);
    TRadioButton* r[2];
    int clicks[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        r[i] = Create<TRadioButton>(form.get());
        r[i]->SetParent(group);
        r[i]->SetBounds(10, 60 - 25 * i, 100, 17);
        // The index is captured by value because the loop variable is gone when the handler runs;
        // the counters are captured by reference so that the test sees them change.
        r[i]->OnClick = [&clicks, i](TObject*) { ++clicks[i]; };
    }
    r[0]->SetChecked(true);  // by code: no click
    EXPECT_EQ(clicks[0], 0);
    r[1]->SetFocus();
    // The check and the click are looked at only after the queue has run, since a focus change may
    // arrive through it.
    testhelp::ProcessEvents();
    EXPECT_TRUE(r[1]->Checked());
    EXPECT_FALSE(r[0]->Checked());  // same parent: they exclude each other
    EXPECT_EQ(clicks[1], 1);
}

TEST_F(ControlsTest, ListBoxShowsItsItemsSortedAndReportsTheFocusedLine)
{
    auto* lb = Add<TListBox>(10, 10);
    lb->SetSorted(true);
    for (const char* s : {"Ñandú", "alfa", "Beta"}) lb->Items().Add(s);
    // The order ignores case: by byte values "Beta" would come before "alfa", as capitals precede
    // small letters.
    EXPECT_EQ(lb->Items().Items(), (std::vector<std::string>{"alfa", "Beta", "Ñandú"}));
    int focus = 0;
    lb->OnItemFocus = [&](TObject*) { ++focus; };
    lb->SetItemIndex(1);
    EXPECT_EQ(lb->ItemIndex(), 1);
    // A line selected by code reports its focus once, just as a clicked line does.
    EXPECT_EQ(focus, 1);
    lb->Items().Delete(0);
    EXPECT_EQ(lb->Items().Count(), 2);
    // After the deletion the valid indexes are 0 and 1; reading beyond them throws instead of
    // giving an empty string.
    EXPECT_THROW(lb->Items().Strings(5), EListError);
}

TEST_F(ControlsTest, MemoLinesSetByCodeShowAndFireOnChange)
{
    auto* m = Add<TMemo>(10, 10);
    int changes = 0;
    m->OnChange = [&](TObject*) { ++changes; };
    m->Lines().Add("Primera línea");
    m->Lines().Add("Segunda");
    EXPECT_EQ(changes, 2);
    // The lines are joined by a carriage return and line feed, with none after the last line.
    EXPECT_EQ(m->Text(), "Primera línea\r\nSegunda");
    testhelp::TypeText(*m, "X");
    // The typed letter goes into a line that exists, so the count stays at 2.
    EXPECT_EQ(m->Lines().Count(), 2);
}

TEST_F(ControlsTest, UpDownMovesWithinItsRangeAndNamesTheDirection)
{
    auto* ud = Add<TUpDown>(10, 10);
    ud->SetMin(0);
    ud->SetMax(10);
    ud->SetPosition(5);
    std::vector<TUDBtnType> pressed;
    ud->OnClick = [&](TObject*, TUDBtnType b) { pressed.push_back(b); };
    // Heights count from the bottom, so Height() - 3 lies near the top edge and the 2 used below
    // near the bottom edge. The position runs 5, 6, 5, 4.
    testhelp::ClickAt(*ud, 5, ud->Height() - 3);  // upper half
    EXPECT_EQ(ud->Position(), 6);
    testhelp::ClickAt(*ud, 5, 2);
    testhelp::ClickAt(*ud, 5, 2);
    EXPECT_EQ(ud->Position(), 4);
    EXPECT_EQ(pressed, (std::vector<TUDBtnType>{TUDBtnType::Up, TUDBtnType::Down, TUDBtnType::Down}));
}

TEST_F(ControlsTest, NotebookPagesHoldControlsAndAPageChangeByCodeFires)
{
    auto* nb = Add<TTabbedNotebook>(0, 0);
    nb->SetBounds(0, 0, 400, 300);
    // AddPage returns the page's own control, which is the parent for whatever the page shows.
    TControl* p0 = nb->AddPage("Datos|Datos del cliente");
    TControl* p1 = nb->AddPage("Notas");
    int changes = 0;
    // Attached after the pages are added, so the count covers the change of page alone.
    nb->OnChange = [&](TObject*) { ++changes; };
    auto* e = Create<TEdit>(form.get());
    // The form owns the edit, but its parent is the page, and the parent decides whether it shows
    // and where.
    e->SetParent(p1);
    e->SetBounds(5, 5, 100, 21);
    nb->SetPageIndex(1);
    testhelp::ProcessEvents();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(nb->PageIndex(), 1);
    EXPECT_TRUE(e->Showing());
    EXPECT_FALSE(p0->Showing());
    // A page that has not been laid out could have no height, and the placement compared next
    // would then mean little.
    EXPECT_GT(p1->ClientHeight(), 0);
    // The edit's top edge is 5 + 21 = 26 above the page's bottom, while the widget's Y is measured
    // downwards from the page's top.
    EXPECT_EQ(testhelp::WidgetPlacement(*e).Y, p1->ClientHeight() - 26);
    // The caption is given back whole, including the part after the bar.
    EXPECT_EQ(nb->Pages(), (std::vector<std::string>{"Datos|Datos del cliente", "Notas"}));
}

// Pins a notebook whose last tabs were reached only by scrolling the tab row: its tabs wrap into
// rows, every one whole inside the notebook, the chosen tab's row next to the page, and a click on
// a tab of another row chooses it. A click on the shown tab changes nothing: no page change fires.
TEST_F(ControlsTest, NotebookTabsWrapIntoRowsAndShowEveryTabWhole)
{
    auto* nb = Add<TTabbedNotebook>(0, 0);
    nb->SetBounds(0, 0, 300, 200);
    for (const char* tab : {"Tipos", "Claves", "I.V.A", "General", "Conexiones", "Calendario", "Habitaciones", "Autorizaciones"})
        nb->AddPage(tab);
    form->Show();
    testhelp::ProcessEvents();
    // Tabs with the same top are in the same row.
    const auto rowOf = [&](int i) { return nb->TabBounds(i).Top; };
    // Starts at the notebook's height, which no tab inside it exceeds, and falls to the smallest
    // Bottom found. As heights count upwards, that is the row nearest the page.
    int lowest = nb->Height();
    for (int i = 0; i < nb->PageCount(); ++i) {
        SCOPED_TRACE(i);
        const TRect r = nb->TabBounds(i);
        EXPECT_FALSE(r.Empty());
        EXPECT_GE(r.Left, 0);
        EXPECT_LE(r.Right, nb->Width());
        lowest = std::min(lowest, r.Bottom);
    }
    EXPECT_NE(rowOf(0), rowOf(nb->PageCount() - 1));  // more than one row
    EXPECT_EQ(nb->TabBounds(0).Bottom, lowest);       // the chosen tab's row lies next to the page
    const int last = nb->PageCount() - 1;
    const TRect r = nb->TabBounds(last);
    testhelp::ClickAt(*nb, (r.Left + r.Right) / 2, (r.Bottom + r.Top) / 2);
    testhelp::ProcessEvents();
    EXPECT_EQ(nb->PageIndex(), last);
    EXPECT_EQ(nb->TabBounds(last).Bottom, lowest);  // its row came down to the page
    // The handler is attached after the first click, which did change the page, so only the click
    // on the shown tab can be counted.
    int changes = 0;
    nb->OnChange = [&](TObject*) { ++changes; };
    // The bounds are read again because choosing the tab moved its row; the middle of the old
    // rectangle may now belong to another tab.
    const TRect shown = nb->TabBounds(last);
    testhelp::ClickAt(*nb, (shown.Left + shown.Right) / 2, (shown.Bottom + shown.Top) / 2);
    testhelp::ProcessEvents();
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(nb->PageIndex(), last);
}

TEST_F(ControlsTest, PopupMenuItemsAndSubItemsRunTheirClicks)
{
    auto* panel = Add<TPanel>(10, 10);
    auto* menu = Create<TPopupMenu>(form.get());
    std::string log;
    int popups = 0;
    menu->OnPopup = [&](TObject*) {
        ++popups;
        // The items are rebuilt each time the menu opens; without the clearing, a second opening
        // would repeat them.
        menu->Items().Clear();
        menu->Items().Add("~Modificar", [&](TObject*) { log += "M"; });
        TMenuItem* more = menu->Items().Add("Más");
        more->Add("~Borrar", [&](TObject*) { log += "B"; });
    };
    panel->SetPopupMenu(menu);
    testhelp::ClickAt(*panel, 5, 5, TMouseButton::Right);
    EXPECT_EQ(popups, 1);
    EXPECT_TRUE(menu->IsOpen());
    EXPECT_EQ(menu->PopupComponent(), panel);
    menu->CloseMenu();
    // Find takes the caption without its ~ and also looks inside sub-menus, as "Borrar" hangs from
    // "Más". The items outlive the closing of the menu, since OnPopup fills them and CloseMenu
    // leaves them.
    menu->Items().Find("Borrar")->Click();
    menu->Items().Find("Modificar")->Click();
    // The log follows the order of the Click calls, not that of the menu.
    EXPECT_EQ(log, "BM");
}

TEST_F(ControlsTest, TimerFiresOnTheMainThreadUntilStopped)
{
    struct TCounting : TTimer {
        using TTimer::TTimer;
        int ticks = 0;
        // Once a tick comes on another thread this stays false, so a later good tick cannot hide
        // it.
        bool main = true;
        void Timer() override
        {
            ++ticks;
            main = main && IsMainThread();
            // Stopped from within its own tick. The count must then stay at 3, and Running()
            // turning false ends the wait below.
            if (ticks == 3) Stop();
            TTimer::Timer();
        }
    };
    auto* t = Create<TCounting>(form.get());
    t->SetInterval(5);
    // The join ensures Start has returned before the loop first asks Running(), which would
    // otherwise end the wait at once.
    std::thread([t] { t->Start(); }).join();  // started from a worker
    // A limit on the wait, so that a timer that never ticks fails the test instead of hanging it.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (t->Running() && std::chrono::steady_clock::now() < limit) {
        // The ticks are delivered while the main thread handles its messages; sleeping alone would
        // not let them through.
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(t->ticks, 3);
    EXPECT_TRUE(t->main);
}

TEST_F(ControlsTest, ProgressBarAcceptsPositionsFromAWorker)
{
    auto* bar = Add<TProgressBar>(10, 10);
    std::thread([bar] { bar->SetPosition(40); }).join();
    // The worker has ended by now, so whatever it queued for the main thread is handled before the
    // position is read.
    Application->ProcessMessages();
    EXPECT_EQ(bar->Position(), 40);
}

TEST_F(ControlsTest, ClipboardKeepsText)
{
    // An assertion that stops the test, as reading back after a failed write would prove nothing.
    ASSERT_TRUE(SetClipboardText("#KVTPV1# / /12,50/Factura 7"));
    EXPECT_EQ(ClipboardText(), "#KVTPV1# / /12,50/Factura 7");
}

TEST_F(ControlsTest, ScrollBoxGrowsItsAreaToTheChildrenAndKeepsThemBottomUp)
{
    auto* box = Add<TScrollBox>(0, 0);
    box->SetBounds(0, 0, 200, 100);
    auto* inner = Create<TPanel>(form.get());
    inner->SetParent(box);
    inner->SetBounds(0, 0, 180, 400);  // taller than the box
    box->Realign();
    // Asked of the child instead of assuming the box, because the scrolled area may be a control
    // of its own between the two.
    TControl* area = inner->Parent();
    ASSERT_NE(area, nullptr);
    EXPECT_GE(area->ClientHeight(), 400);
    // With its bottom at 0 and a height of 400, the panel's top is ClientHeight() - 400 below the
    // area's top: 0 when the area is exactly 400 high.
    EXPECT_EQ(testhelp::WidgetPlacement(*inner).Y, area->ClientHeight() - 400);
    EXPECT_EQ(inner->ParentForm(), form.get());
}

TEST_F(ControlsTest, ImageTakesTheSizeOfItsBitmapAndAMissingFileLeavesItEmpty)
{
    auto* img = Add<TImage>(0, 0);
    // A missing file is reported by the result, not by an exception, and the picture stays empty.
    EXPECT_FALSE(img->LoadFromFile("/nonexistent/PRAVELDOMO.BMP"));
    EXPECT_TRUE(img->Picture().Empty());
    img->SetPicture(TBitmap(64, 32, clRed));
    // No size was set on the image by this test, so 64 by 32 comes from the bitmap.
    EXPECT_EQ(img->Width(), 64);
    EXPECT_EQ(img->Height(), 32);
}

TEST_F(ControlsTest, TabSetAndNotebookChangeTogether)
{
    auto* tabs = Add<TTabSet>(0, 200);
    auto* book = Add<TNotebook>(0, 0);
    for (const char* t : {"Documento", "Cabeceras", "Detalles"}) {
        tabs->Tabs().Add(t);
        book->AddPage(t);
    }
    // This handler is the whole link between the two: tab and page match by index, so both must be
    // filled in the same order.
    tabs->OnChange = [&](TObject*) { book->SetPageIndex(tabs->TabIndex()); };
    tabs->SetTabIndex(2);
    EXPECT_EQ(book->PageIndex(), 2);
    EXPECT_EQ(book->Page(2)->Name(), "Detalles");
}

TEST_F(ControlsTest, SpinEditKeepsItsValueInRange)
{
    auto* spin = Add<TSpinEdit>(0, 0);
    spin->SetRange(1, 12);
    int changes = 0;
    spin->OnChange = [&](TObject*) { ++changes; };
    spin->SetValue(20);
    EXPECT_EQ(spin->Value(), 12);
    // Bringing 20 down to 12 counts as one change, not one for the value given and another for the
    // corrected one.
    EXPECT_EQ(changes, 1);
}

TEST_F(ControlsTest, KeysTypedIntoAnOpenListReachTheBoxAndAMovedSelectionIsNotMovedAgain)
{
    // Like the code-table boxes: Down opens the list and selects the next item, then passes Down on.
    struct TCodeBox : TComboBox {
        using TComboBox::TComboBox;
        std::string typed;
        void ScanEvent(int& key, int repeat) override
        {
            if (key == vk::Down) {
                SetDroppedDown(true);
                // The last item stays selected instead of the index running past the end.
                if (ItemIndex() < Items().Count() - 1) SetItemIndex(ItemIndex() + 1);
            }
            // The key goes on unchanged, so the base class also sees Down. It must not move the
            // selection a second time, which would give 2 instead of 1 after the first press.
            TComboBox::ScanEvent(key, repeat);
        }
        void CharEvent(char32_t& ch, int repeat) override
        {
            // Noted before the character is set to 0, which marks it as taken for the base class.
            AppendUtf8(typed, ch);
            ch = 0;
            TComboBox::CharEvent(ch, repeat);
        }
    };
    auto* box = Add<TCodeBox>(10, 10);
    for (const char* s : {"", "Alemania", "Bélgica", "España"}) box->Items().Add(s);
    box->SetItemIndex(0);
    box->SetFocus();
    testhelp::PressKey(*box, vk::Down);
    EXPECT_TRUE(box->DroppedDown());
    EXPECT_EQ(box->ItemIndex(), 1);
    testhelp::PressKeyWhereTheKeyboardIs(vk::Down);  // the keys now arrive through the open list
    EXPECT_EQ(box->ItemIndex(), 2);
    testhelp::PressKeyWhereTheKeyboardIs(vk::Letter('E'));
    // The letter key without the Shift flag gives the small letter, and it reached the box
    // although the list was open.
    EXPECT_EQ(box->typed, "e");
    box->SetDroppedDown(false);
}

TEST_F(ControlsTest, ScrollBarMovesReachTheOwnerWhichWritesBackThePosition)
{
    struct TGridLike : TControl {
        using TControl::TControl;
        std::vector<int> codes;
        // The position is passed by reference: what the owner writes here becomes the bar's
        // position.
        void Scroll(TScrollBar*, int code, int& position) override
        {
            codes.push_back(code);
            position = 10;  // the owner snaps the offset
        }
    };
    auto* grid = Add<TGridLike>(0, 0);
    // The bar is given the grid as owner as well as parent, and its moves arrive at the grid's
    // Scroll.
    auto* bar = Create<TScrollBar>(grid, TScrollBarKind::Vertical);
    bar->SetParent(grid);
    bar->SetRange(0, 100);
    bar->SetTabStop(true);
    testhelp::PressKey(*bar, vk::Down);
    EXPECT_EQ(grid->codes, (std::vector<int>{sb::LineForward}));
    // The 10 can only come from Scroll, since the test never sets a position on the bar.
    EXPECT_EQ(bar->Position(), 10);
}

// Makes its own form because the fixture's is already shown, and here the buttons must exist
// before the form first appears.
TEST(RadioFocus, ShowingAFormDoesNotCheckItsFirstRadioButtonAndArrowsCheckOnce)
{
    auto form = CreateUnique<TForm>(nullptr);
    TRadioButton* r[3];
    int clicks[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        r[i] = Create<TRadioButton>(form.get());
        r[i]->SetParent(form.get());
        r[i]->SetBounds(10, 100 - 25 * i, 100, 17);
        r[i]->OnClick = [&clicks, i](TObject*) { ++clicks[i]; };
    }
    // The second button is checked, not the first, so a first button that took the focus and
    // checked itself on showing would be noticed.
    r[1]->SetChecked(true);
    form->Show();
    testhelp::ProcessEvents();
    EXPECT_TRUE(r[1]->Checked());
    EXPECT_EQ(clicks[0], 0);
    r[2]->SetFocus();  // focus moved by code: checks it and clicks
    testhelp::ProcessEvents();
    EXPECT_TRUE(r[2]->Checked());
    EXPECT_EQ(clicks[2], 1);
    testhelp::PressKey(*r[2], vk::Up);  // arrows move, check and click once
    EXPECT_EQ(testhelp::FocusedControl(*form), r[1]);
    EXPECT_TRUE(r[1]->Checked());
    EXPECT_EQ(clicks[1], 1);
    testhelp::PressKey(*r[1], vk::Tab);  // Tab onto a radio button counts as a move too
    EXPECT_TRUE(r[2]->Checked());
    // One click from SetFocus and one from the Tab that has just come back to this button.
    EXPECT_EQ(clicks[2], 2);
}

// Modal forms scripted through the application hook, close veto, message boxes.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

#include "platform/classlib/classlib_p.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/tbutton.h"
#include "platform/classlib/tdialogs.h"
#include "platform/classlib/tedit.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/tform.h"
#include "platform/classlib/tthread.h"

namespace {

// Runs forms, message boxes and dialogs without a person at the screen. A test puts a handler in
// one of Application's hooks; the modal call runs it, and the handler types, clicks or returns the
// answer that ends the call. Worker threads make the same calls, and the hook then has to run on
// the main thread while that thread waits for the worker. The later tests show forms on screens of
// a chosen size and check position, maximising and scrolling. TClaveForm is the sample form, whose
// buttons carry the modal result a click ends it with.
class TClaveForm : public TForm {
public:
    using TForm::TForm;
    TEdit* Clave = nullptr;
    TButton* Aceptar = nullptr;
    TButton* Cancelar = nullptr;
    void SetupComponent() override
    {
        TForm::SetupComponent();
        SetCaption("Clave de acceso");
        SetBounds(0, 0, 260, 90);
        Clave = Create<TEdit>(this);
        Clave->SetParent(this);
        Clave->SetBounds(10, 50, 240, 21);
        Clave->SetPassword(true);
        Aceptar = Create<TButton>(this);
        Aceptar->SetParent(this);
        Aceptar->SetCaption("~Aceptar");
        Aceptar->SetBounds(90, 10, 75, 25);
        Aceptar->SetModalResult(mrOk);
        Cancelar = Create<TButton>(this);
        Cancelar->SetParent(this);
        Cancelar->SetCaption("~Cancelar");
        Cancelar->SetBounds(175, 10, 75, 25);
        Cancelar->SetModalResult(mrCancel);
    }
};

// Restores the application hooks after each test.
class ModalTest : public ::testing::Test {
protected:
    // OnDialog and OnException are not reset here, so a test that sets one clears it itself. The
    // logs are emptied because tests expect exactly one entry, their own.
    void TearDown() override
    {
        Application->OnModalForm = nullptr;
        Application->OnMessageBox = nullptr;
        Application->MessageLog.clear();
        Application->ModalLog.clear();
    }
};

}  // namespace

TEST_F(ModalTest, AHookTypesIntoAModalFormAndPressesItsButton)
{
    auto form = CreateUnique<TClaveForm>(nullptr);
    bool wasShowing = false;
    // Runs inside ShowModal, on the form being shown. The cast holds because this test opens a
    // TClaveForm.
    Application->OnModalForm = [&](TForm& f) {
        auto& clave = static_cast<TClaveForm&>(f);
        // Noted here and checked later, since Showing is false again once ShowModal has returned.
        wasShowing = f.Showing() && f.Modal();
        testhelp::TypeText(*clave.Clave, "señor1");
        testhelp::Click(*clave.Aceptar);
    };
    EXPECT_EQ(form->ShowModal(), mrOk);
    EXPECT_TRUE(wasShowing);
    EXPECT_FALSE(form->Showing());
    // The edit is in password mode, yet Text() gives back what was typed, ñ included.
    EXPECT_EQ(form->Clave->Text(), "señor1");
    ASSERT_EQ(Application->ModalLog.size(), 1u);
    EXPECT_EQ(Application->ModalLog[0], "Clave de acceso");
}

TEST_F(ModalTest, AModalFormTheHookLeavesOpenClosesWithCancel)
{
    auto form = CreateUnique<TClaveForm>(nullptr);
    // Does nothing on purpose: ShowModal must then end by itself instead of waiting for input.
    Application->OnModalForm = [](TForm&) {};
    EXPECT_EQ(form->ShowModal(), mrCancel);
}

TEST_F(ModalTest, ACloseQueryCanRefuseTheClose)
{
    auto form = CreateUnique<TClaveForm>(nullptr);
    int closes = 0;
    bool allow = false;
    // allow is read when the query runs, so the hook below can have the first close refused and
    // the second permitted within one ShowModal.
    form->OnCloseQuery = [&](TObject*, bool& ok) { ok = allow; };
    form->OnClose = [&](TObject*, TCloseAction&) { ++closes; };
    Application->OnModalForm = [&](TForm& f) {
        auto& clave = static_cast<TClaveForm&>(f);
        testhelp::Click(*clave.Aceptar);
        EXPECT_TRUE(f.Showing());  // refused: still up
        // The click on Aceptar brought mrOk with it; after the refusal that must be gone, or the
        // form would count as answered while it is still up.
        EXPECT_EQ(f.ModalResult(), mrNone);
        allow = true;
        testhelp::Click(*clave.Cancelar);
    };
    EXPECT_EQ(form->ShowModal(), mrCancel);
    // OnClose runs for the close that went through, not for the refused one, so two clicks give
    // one call.
    EXPECT_EQ(closes, 1);
}

TEST_F(ModalTest, TheHookAnswersAMessageBoxAndTheBoxIsRecorded)
{
    // The answer depends on the button set, so mrNo coming back also shows that the hook was told
    // which buttons were asked for.
    Application->OnMessageBox = [](const TMessageBoxInfo& box) { return box.Buttons == TMsgButtons::YesNo ? mrNo : mrOk; };
    EXPECT_EQ(MessageBox("Archivo ya existe, quiere sobreescribir?", "Atención", TMsgKind::Confirmation, TMsgButtons::YesNo),
              mrNo);
    ASSERT_EQ(Application->MessageLog.size(), 1u);
    EXPECT_EQ(Application->MessageLog[0].Text, "Archivo ya existe, quiere sobreescribir?");
    EXPECT_EQ(Application->MessageLog[0].Caption, "Atención");
    EXPECT_EQ(Application->MessageLog[0].Result, mrNo);
}

TEST_F(ModalTest, AMessageBoxFromAWorkerShowsOnTheMainThreadWhileTheWorkerWaits)
{
    struct TAsker : TThread {
        int answer = mrNone;
        bool answeredBeforeReturn = false;
        bool* shown = nullptr;
        void Execute() override
        {
            answer = MessageBox("Inserte carnet y pulse 'Ok'", "PRAVELDOMO", TMsgKind::Information, TMsgButtons::OkCancel);
            // Read right after the call returns: true means the hook had already run, so
            // MessageBox did hold the worker back.
            answeredBeforeReturn = *shown;
        }
    };
    bool shown = false, onMain = false;
    Application->OnMessageBox = [&](const TMessageBoxInfo&) {
        onMain = IsMainThread();
        shown = true;
        return mrOk;
    };
    TAsker asker;
    asker.shown = &shown;
    asker.Resume();
    // The main thread waits here while the hook must run on it, so WaitFor has to serve the calls
    // handed to the main thread; a plain blocking wait would leave both threads stuck.
    asker.WaitFor();
    EXPECT_TRUE(onMain);
    EXPECT_EQ(asker.answer, mrOk);
    EXPECT_TRUE(asker.answeredBeforeReturn);
}

TEST_F(ModalTest, AModalFormShownFromAWorkerRunsOnTheMainThread)
{
    auto form = CreateUnique<TClaveForm>(nullptr);
    struct TOpener : TThread {
        TForm* form = nullptr;
        int result = mrNone;
        void Execute() override { result = form->ShowModal(); }
    };
    bool onMain = false;
    Application->OnModalForm = [&](TForm& f) {
        onMain = IsMainThread();
        // No button is pressed: setting the result is enough to end the modal call with it.
        f.SetModalResult(mrOk);
    };
    TOpener opener;
    opener.form = form.get();
    opener.Resume();
    opener.WaitFor();
    EXPECT_TRUE(onMain);
    EXPECT_EQ(opener.result, mrOk);
}

TEST_F(ModalTest, CenteringPutsTheFormInTheMiddleOfTheScreen)
{
    auto form = CreateUnique<TForm>(nullptr);
    form->SetBounds(0, 0, 200, 100);
    form->CenterOnScreen();
    // On a screen of 800 by 600 the form lands 300 from the left and 250 from the bottom.
    EXPECT_EQ(form->Left(), (Screen->Width() - 200) / 2);
    EXPECT_EQ(form->Bottom(), (Screen->Height() - 100) / 2);
}

TEST_F(ModalTest, TheCloseBoxRunsTheCloseQueryAndOnClose)
{
    auto form = CreateUnique<TClaveForm>(nullptr);
    form->Show();
    bool allow = false;
    int closes = 0;
    form->OnCloseQuery = [&](TObject*, bool& ok) { ok = allow; };
    form->OnClose = [&](TObject*, TCloseAction&) { ++closes; };
    // The first press is refused and must leave the form showing; the second, with allow set,
    // closes it. The form was opened with Show, so the close box has to consult the query outside
    // a modal call too.
    testhelp::PressCloseBox(*form);
    EXPECT_TRUE(form->Showing());
    allow = true;
    testhelp::PressCloseBox(*form);
    EXPECT_FALSE(form->Showing());
    EXPECT_EQ(closes, 1);
}

// The close box's query saves and the save sets the result (as "Aceptar" does): the close ends the
// window with that result; a query that then refuses leaves no result and the window shown.
TEST_F(ModalTest, AResultSetByTheCloseQueryIsTheOneTheCloseEndsWith)
{
    struct Case {
        const char* name;
        bool allow;
        int result;  // what ShowModal returns once the close box was pressed (and a refused one, Escape)
    };
    // Allowed, the first press ends ShowModal with the mrOk the query set. Refused, that mrOk
    // drops back to mrNone, the hook presses again, and the second close brings no result of its
    // own, which gives mrCancel.
    const Case cases[] = {{"query allows", true, mrOk}, {"query refuses", false, mrCancel}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto form = CreateUnique<TClaveForm>(nullptr);
        bool queried = false;
        form->OnCloseQuery = [&](TObject*, bool& ok) {
            // ok is left as it came in, so this press relies on a close being allowed unless the
            // handler says otherwise.
            if (queried) return;  // the second press: allowed, no result of its own
            queried = true;
            form->SetModalResult(mrOk);
            ok = c.allow;
        };
        int shownAfterFirst = -1;
        Application->OnModalForm = [&](TForm& f) {
            testhelp::PressCloseBox(f);
            // Noted between the presses, because the return value of ShowModal shows the end state
            // alone.
            shownAfterFirst = f.ModalResult();
            if (f.ModalResult() == mrNone) testhelp::PressCloseBox(f);
        };
        EXPECT_EQ(form->ShowModal(), c.result);
        EXPECT_EQ(shownAfterFirst, c.allow ? mrOk : mrNone);
    }
}

TEST_F(ModalTest, ClosingTheMainFormEndsTheMessageLoop)
{
    auto form = CreateUnique<TClaveForm>(nullptr);
    Application->SetMainForm(form.get());
    // Posted, not called directly, so that the close happens inside Run, once the loop is going.
    PostToMainThread([&] { form->Close(); });
    Application->Run();  // returns once the main form has closed
    EXPECT_TRUE(Application->Terminated());
    EXPECT_FALSE(form->Showing());
}

TEST_F(ModalTest, AFormAskedForByAWorkerIsBuiltOnTheMainThread)
{
    struct TBuilt : TForm {
        using TForm::TForm;
        bool builtOnMain = false;
        void SetupComponent() override
        {
            TForm::SetupComponent();
            builtOnMain = IsMainThread();
        }
    };
    std::unique_ptr<TBuilt> form;
    struct TBuilder : TThread {
        std::unique_ptr<TBuilt>* out = nullptr;
        // The worker fills the test's pointer; the test reads it after WaitFor, when the worker is
        // done.
        void Execute() override { *out = CreateUnique<TBuilt>(nullptr); }
    } builder;
    builder.out = &form;
    builder.Resume();
    builder.WaitFor();
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->builtOnMain);
}

TEST_F(ModalTest, TheDialogHookAnswersAFileDialogAskedFromAWorker)
{
    TDialogInfo seen;
    Application->OnDialog = [&](TDialogInfo& d) {
        // Copied before the answer is filled in, so seen holds what the dialog asked for and not
        // the file name given back.
        seen = d;
        d.FileName = "/tmp/salida.csv";
        return true;
    };
    TSaveDialog dlg;
    // Description and pattern alternate, split by |, so these four fields make two pairs: parts[0]
    // is the Excel one with *.CSV, parts[1] the one for all files.
    dlg.Info.Filter = "Archivos de Excel (*.CSV)|*.CSV|Todos los archivos (*.*)|*.*";
    // Both are atomic because the worker writes them while the main thread polls. ok is stored
    // before done, so once done is seen, ok holds the answer.
    std::atomic<bool> ok{false}, done{false};
    // A std::thread has no WaitFor, and joining it before the dialog is answered would block the
    // thread that must answer. So the test pumps messages until done and joins after that.
    std::thread worker([&] {
        ok = dlg.Execute();
        done = true;
    });
    while (!done) Application->ProcessMessages();  // the main loop serves the worker's call
    worker.join();
    EXPECT_TRUE(ok);
    EXPECT_EQ(dlg.Info.FileName, "/tmp/salida.csv");
    EXPECT_EQ(seen.Kind, TDialogKind::Save);
    const auto parts = SplitFilter(seen.Filter);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[1].first, "Todos los archivos (*.*)");
    EXPECT_EQ(parts[0].second, "*.CSV");
    Application->OnDialog = nullptr;
}

TEST_F(ModalTest, AnExceptionEscapingAHandlerReachesTheApplicationHandler)
{
    auto form = CreateUnique<TClaveForm>(nullptr);
    form->Show();
    std::string reported;
    Application->OnException = [&](const std::string& what) { reported = what; };
    // The exception must stop at the application's handler and not come out of Click, where it
    // would fail the test.
    form->Aceptar->OnClick = [](TObject*) { throw std::runtime_error("Error de lectura"); };
    testhelp::Click(*form->Aceptar);
    EXPECT_EQ(reported, "Error de lectura");
    Application->OnException = nullptr;
}

TEST_F(ModalTest, WithNoHookOffscreenWindowsGetTheSafeAnswerInsteadOfWaiting)
{
    // A Yes/No box has no Cancel to fall back on, so declining means mrNo here and mrCancel for
    // the form below.
    EXPECT_EQ(MessageBox("¿Borrar la reserva?", "PRAVELDOMO", TMsgKind::Confirmation, TMsgButtons::YesNo), mrNo);
    auto form = CreateUnique<TClaveForm>(nullptr);
    EXPECT_EQ(form->ShowModal(), mrCancel);
}

TEST_F(ModalTest, AWorkerMayFreeTheFormItShowed)
{
    struct TUser : TThread {
        int result = mrNone;
        void Execute() override
        {
            auto form = CreateUnique<TClaveForm>(nullptr);
            // The modal run is over when this returns, but the form's destructor still has to run
            // from the worker, while the main thread sits in WaitFor.
            result = form->ShowModal();
        }  // freed here, on the worker
    } user;
    Application->OnModalForm = [](TForm& f) { f.SetModalResult(mrOk); };
    user.Resume();
    user.WaitFor();
    EXPECT_EQ(user.result, mrOk);
}

// Placing a window for its first show: its controls' extent, the work size, the screen's work area.
namespace {

// A label hung from the top edge 600 pixels down, beyond the constructor's 400 x 300.
class TTallForm : public TForm {
public:
    using TForm::TForm;
    TLabel* Far = nullptr;
    void SetupComponent() override
    {
        TForm::SetupComponent();
        Far = Create<TLabel>(this);
        Far->SetParent(this);
        // Size changes made before Far existed could not place it, so the layout is run once by
        // hand now.
        Resize();
    }
    void Resize() override
    {
        TForm::Resize();
        // Far is null until SetupComponent has made it, and Resize can come earlier. At a client
        // height of 300 the label's bottom is at -300, out of sight; a height of 600 brings it to
        // 0.
        if (Far) Far->SetBounds(10, ClientHeight() - 600, 500, 20);
    }
};

bool InsideWorkArea(const TForm& f)
{
    const TRect a = Screen->WorkArea();
    // The limits themselves count as inside, so a window that fills the work area exactly passes.
    // Top is held against the upper limit because y runs upwards.
    return f.Left() >= a.Left && f.Bottom() >= a.Bottom && f.Left() + f.Width() <= a.Right && f.Top() <= a.Top;
}

}  // namespace

TEST(TFormPlacement, FirstShowFitsTheControlsAndTheWorkSizeInsideTheScreen)
{
    struct Case {
        const char* name;
        int screenWidth, screenHeight;
        int workWidth, workHeight;
        int width, height;  // expected; 0 where the window is maximised
    };
    // 510 by 600 comes from the label: 10 + 500 across and 600 down from the top. A work size of
    // 1024 by 700 replaces that on the 1280 by 1024 screen, but leads to a maximised window where
    // it does not fit, as with 700 against a height of 680.
    const Case cases[] = {
        {"controls only", 1280, 1024, 0, 0, 510, 600},
        {"work size on a large screen", 1280, 1024, 1024, 700, 1024, 700},
        {"work size on a small screen: maximised", 800, 600, 1024, 700, 0, 0},
        {"work size wider than the screen: maximised", 1000, 768, 1024, 700, 0, 0},
        {"work size as wide as the screen, no room for the frame: maximised", 1024, 768, 1024, 700, 0, 0},
        {"work size taller than the screen: maximised", 1280, 680, 1024, 700, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made before the form and destroyed after it, so the form spends its whole life on this
        // screen.
        testhelp::TScreenSize screen(c.screenWidth, c.screenHeight);
        auto f = CreateUnique<TTallForm>(nullptr);
        // A zero in the table means that no work size is set, which leaves the size to the
        // controls.
        if (c.workWidth > 0) f->SetWorkSize(c.workWidth, c.workHeight);
        f->Show();
        testhelp::ProcessEvents();
        if (c.width == 0) {
            EXPECT_EQ(f->WindowState(), TWindowState::Maximized);
            // The whole work area of the screen it opens on.
            const TRect area = Screen->WorkArea();
            EXPECT_EQ(f->Left(), area.Left);
            EXPECT_EQ(f->Bottom(), area.Bottom);
            EXPECT_EQ(f->Width(), area.Width());
            EXPECT_EQ(f->Height(), area.Height());
        } else {
            EXPECT_EQ(f->Width(), c.width);
            EXPECT_EQ(f->Height(), c.height);
            // Nothing placed it, so it is centred rather than left in the bottom-left corner.
            EXPECT_EQ(f->Left(), (c.screenWidth - c.width) / 2);
            EXPECT_EQ(f->Bottom(), (c.screenHeight - c.height) / 2);
            // Far's bottom is at height - 600: 0 in the 600 high window, 100 in the 700 high one.
            EXPECT_GE(f->Far->Bottom(), 0);
        }
        EXPECT_TRUE(InsideWorkArea(*f));
    }
}

TEST(TFormPlacement, AWindowMovedByTheUserStaysThereWhenItsSizeChanges)
{
    auto f = CreateUnique<TForm>(nullptr);
    f->SetBounds(100, 100, 300, 200);
    f->Show();
    testhelp::ProcessEvents();
    QWidget* w = f->impl().w;
    w->move(250, 40);  // as the window manager does when the user drags it
    testhelp::ProcessEvents();
    // Read back after the events ran, so the test compares with where the window really is, not
    // with the numbers passed to move.
    const QRect moved = w->geometry();
    // The resize must start from the moved position; going back to the 100, 100 of SetBounds would
    // make the window jump.
    f->SetClientWidth(320);
    testhelp::ProcessEvents();
    EXPECT_EQ(f->Left(), moved.x());
    EXPECT_EQ(w->geometry().topLeft(), moved.topLeft());
    EXPECT_EQ(w->geometry().width(), 320);
}

namespace {

// A form laid out at a fixed size, with a button row kept in sight at its bottom-right corner, an
// edit at its top-right corner and a button at its top-left.
class TLargeForm : public TForm {
public:
    TLargeForm(TComponent* owner, int width, int height) : TForm(owner), width_(width), height_(height) {}
    TButton* Salir = nullptr;
    TButton* Arriba = nullptr;
    TEdit* Lejos = nullptr;
    void SetupComponent() override
    {
        TForm::SetupComponent();
        Salir = Make<TButton>();
        Salir->SetCaption("Salir");
        Arriba = Make<TButton>();
        Arriba->SetCaption("Arriba");
        Lejos = Make<TEdit>();
        // Takes the button out of the scrolling, so that it stays at the window's corner when the
        // layout is larger than the window.
        KeepInSight(Salir);
        Resize();
    }
    void Resize() override
    {
        TForm::Resize();
        // Lejos is the last control made, so once it exists the other two do too and the layout
        // can touch all three.
        if (!Lejos) return;
        SetClientWidth(width_);  // the layout's own size, whatever the window shows
        SetClientHeight(height_);
        // Distances from the right and the top are worked out from the client size just set, so
        // these lines have to come after it.
        Salir->SetBounds(ClientWidth() - 90, 5, 80, 25);
        Arriba->SetBounds(5, ClientHeight() - 30, 80, 25);
        Lejos->SetBounds(ClientWidth() - 110, ClientHeight() - 30, 100, 25);
    }

private:
    template <class T> T* Make()
    {
        // The form is both owner and parent, so it frees the control and also holds it on screen.
        auto* c = Create<T>(this);
        c->SetParent(this);
        return c;
    }
    int width_, height_;
};

// The control's rectangle as its window shows it, top-down, clipped by what lies between.
QRect ShownIn(const TControl& c)
{
    QWidget* w = c.impl().w;
    QRect r(w->mapTo(w->window(), QPoint(0, 0)), w->size());
    // Cutting with the ancestors below the window turns a control scrolled partly out of view into
    // a smaller rectangle, and one wholly out into an empty one; the test compares sizes to see
    // whether a control is whole.
    for (QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        r &= QRect(p->mapTo(w->window(), QPoint(0, 0)), p->size());
    return r;
}

}  // namespace

// A layout larger than the screen: the window takes at most the work area, the rest scrolls, and
// the button row stays where the window shows it however far the rest is scrolled.
TEST(TFormPlacement, ALayoutLargerThanTheScreenScrollsInsideAWindowThatFits)
{
    struct Case {
        const char* name;
        int width, height;
        bool scrolls;
    };
    // The screen below is 1024 by 768, so 1400 is too wide and 1000 too tall; one side too large
    // is enough to scroll.
    const Case cases[] = {
        {"fits", 900, 600, false},
        {"too wide", 1400, 600, true},
        {"too tall", 900, 1000, true},
        {"too wide and too tall", 1400, 1000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testhelp::TScreenSize screen(1024, 768);
        auto f = CreateUnique<TLargeForm>(nullptr, c.width, c.height);
        int clicks = 0;
        f->Salir->OnClick = [&](TObject*) { ++clicks; };
        f->Show();
        testhelp::ProcessEvents();
        QWidget* window = f->impl().w;
        // The client area keeps the layout's size; the window shows what fits of it.
        EXPECT_EQ(f->ClientWidth(), c.width);
        EXPECT_EQ(f->ClientHeight(), c.height);
        EXPECT_EQ(f->Scrolls(), c.scrolls);
        EXPECT_TRUE(QRect(0, 0, 1024, 768).contains(window->geometry()));
        EXPECT_EQ(window->width(), f->ViewWidth());
        EXPECT_EQ(window->height(), f->ViewHeight());
        EXPECT_LE(f->ViewWidth(), 1024);
        EXPECT_LE(f->ViewHeight(), 768);
        // Taken before scrolling and compared again after it. For 900 by 600 it is x 810, y 570: a
        // bottom of 5 and a height of 25 put the button's top 30 above the lower edge.
        const QRect salir = ShownIn(*f->Salir);
        // At its distance from the window's bottom-right corner, scrolled or not.
        EXPECT_EQ(salir, QRect(window->width() - 90, window->height() - 30, 80, 25));
        auto* area = window->findChild<QScrollArea*>();
        // A layout that fits gets no scroll area, so finding one has to match the case.
        ASSERT_EQ(area != nullptr, c.scrolls);
        if (area) {
            // Goes to the far end both ways, where a button that scrolled along would have moved;
            // a direction with nothing to scroll stays where it is.
            area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
            area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
            testhelp::ProcessEvents();
            EXPECT_EQ(ShownIn(*f->Salir), salir);
            // A control given the focus is scrolled into sight, whole.
            f->Lejos->SetFocus();
            testhelp::ProcessEvents();
            EXPECT_EQ(ShownIn(*f->Lejos).size(), QSize(100, 25));
            // Arriba is at the left end and Lejos at the right, so a layout that is too wide has
            // to scroll back to show it.
            f->Arriba->SetFocus();
            testhelp::ProcessEvents();
            EXPECT_EQ(ShownIn(*f->Arriba).size(), QSize(80, 25));
        }
        // What lies in the scrolled part is typed into and pressed as anywhere else.
        testhelp::TypeText(*f->Lejos, "Ana");
        EXPECT_EQ(f->Lejos->Text(), "Ana");
        // Pressed after the scrolling, which shows that the button kept in sight still works and
        // passes one press on to OnClick once.
        testhelp::Click(*f->Salir);
        EXPECT_EQ(clicks, 1);
    }
}

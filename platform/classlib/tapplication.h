// TApplication: the message loop, main-thread work, and the hooks that let tests script modal
// windows and message boxes. TScreen: the screen's size and fonts.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/classlib/types.h"

class TForm;
struct TDialogInfo;

enum class TMsgKind { Error, Warning, Information, Confirmation };
enum class TMsgButtons { Ok, OkCancel, YesNo, YesNoCancel };

struct TMessageBoxInfo {
    std::string Caption;
    std::string Text;
    TMsgKind Kind = TMsgKind::Information;
    TMsgButtons Buttons = TMsgButtons::Ok;
    int Result = mrNone;  // what the box answered
};

class TApplication {
public:
    TApplication(int& argc, char** argv);  // one per process, on the main thread
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    TForm* MainForm() const { return mainForm_; }
    void SetMainForm(TForm* f) { mainForm_ = f; }
    void Run();              // shows the main form and loops until it closes or Terminate
    void ProcessMessages();  // handles the waiting events, then returns
    void Terminate();        // ends Run
    bool Terminated() const { return terminated_; }
    [[noreturn]] void Halt(int code);  // ends the program at once
    std::string ExeName() const;

    // An exception that escaped an event handler; the default writes it to stderr.
    std::function<void(const std::string& what)> OnException;
    void HandleException(const std::string& what);

    // Test hooks. OnModalForm runs once a modal form is up, inside its loop: it may fill fields and
    // press buttons; a form still open when it returns is closed with mrCancel. OnMessageBox answers
    // a message box instead of showing it. Both run on the main thread. On the offscreen platform a
    // modal form with no hook closes with mrCancel and a box with no hook gets its safe answer (Ok,
    // No or Cancel), so an unscripted window never hangs a test.
    std::function<void(TForm& form)> OnModalForm;
    std::function<int(const TMessageBoxInfo& box)> OnMessageBox;
    // Answers a standard dialog (file, colour, printer): fill the info and return true for OK.
    std::function<bool(TDialogInfo& dialog)> OnDialog;
    // Every message box shown and every modal form's caption, in order (for tests).
    std::vector<TMessageBoxInfo> MessageLog;
    std::vector<std::string> ModalLog;

    struct Impl;

private:
    std::unique_ptr<Impl> d_;
    TForm* mainForm_ = nullptr;
    bool terminated_ = false;
};

extern TApplication* Application;

bool IsMainThread();

// Debug builds check that controls are created and changed on the main thread only (workers go
// through RunOnMainThread, PostToMainThread or the setters documented as callable from any
// thread). A control's entry point reached from another thread calls this handler with its name,
// on that thread; a handler that throws stops the call. The default writes the name to standard
// error and aborts. Release builds do not check. Returns the handler it replaces.
using TWrongThreadHandler = std::function<void(const std::string& what)>;
TWrongThreadHandler SetWrongThreadHandler(TWrongThreadHandler handler);
// Runs fn on the main thread and waits for it (at once when called there); an exception fn throws
// reaches the caller.
void RunOnMainThread(const std::function<void()>& fn);
// Queues fn to run on the main thread from the message loop. Work handed over by both runs in the
// order it was handed over.
void PostToMainThread(std::function<void()> fn);
// Queues fn to run on the main thread from the message loop, not held back by the wait notice:
// another thread's showing or hiding of the notice.
void PostPastWaitNotice(std::function<void()> fn);

// A notice the main thread shows while it waits inside a call it cannot leave (a lost database
// server), instead of a frozen window. ShowWaitNotice puts up a small window with the text (or
// changes its text) and draws it, with a button under the text when `button` names one;
// KeepWaitNoticeDrawn, called while the wait lasts, lets the notice be drawn and its button be
// clicked (with the mouse: keys typed meanwhile do not press it), which runs `onButton` there and
// then, on the main thread. Input to other windows, timers, closes and work handed to the main
// thread wait until HideWaitNotice takes the notice down. Main thread only; elsewhere they do
// nothing.
void ShowWaitNotice(const std::string& text, const std::string& button = {}, std::function<void()> onButton = {});
void KeepWaitNoticeDrawn();
void HideWaitNotice();
// The text of the notice that is up, empty when none; callable from any thread.
std::string WaitNoticeText();

// A message box with the given buttons; returns mrOk, mrCancel, mrYes or mrNo. Callable from any
// thread: a worker waits until the box is closed on the main thread.
int MessageBox(const std::string& text, const std::string& caption = "PRAVELDOMO", TMsgKind kind = TMsgKind::Information,
               TMsgButtons buttons = TMsgButtons::Ok);
void Beep(int frequencyHz = 1000, int milliseconds = 200);

class TScreen {
public:
    int Width() const;
    int Height() const;
    // The part of the screen windows may take (without task bars), in the y-up frame.
    TRect WorkArea() const;
    struct FontInfo {
        std::string Name;
        bool FixedPitch = false;
    };
    std::vector<FontInfo> Fonts() const;
    TForm* ActiveForm() const;
};

extern TScreen* Screen;

// Text on the clipboard; empty or false when no clipboard is available.
bool SetClipboardText(const std::string& text);
std::string ClipboardText();

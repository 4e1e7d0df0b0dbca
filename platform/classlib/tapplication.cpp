// TApplication, main-thread calls, message boxes, TScreen and the clipboard.
#include "platform/classlib/tapplication.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyleFactory>
#include <QThread>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <utility>

#include "platform/classlib/classlib_p.h"
#include "platform/classlib/tform.h"

// Sets up Qt for the program and offers its services as plain functions and two globals.
// Application is null until the constructor has finished and again once the destructor has handled
// the last events. Calls that touch the message boxes or the clipboard may come from a worker:
// they pass through RunOnMainThread, which blocks the caller until the work is done, so results
// can come back in its local variables. Message boxes are answered by a hook, by a fixed answer on
// the offscreen platform or by the user, and the answer is logged.
TApplication* Application = nullptr;
namespace {
TScreen g_screen;
}
TScreen* Screen = &g_screen;

// Members are destroyed in reverse order, so the translator goes while the QApplication still
// exists.
struct TApplication::Impl {
    std::unique_ptr<QApplication> app;
    QTranslator qtTexts;  // Qt's own texts (standard buttons, context menus) in Spanish
};

// QApplication keeps the reference to argc and the argv pointer, so both must outlive this object.
// The thread that runs this becomes the main thread that IsMainThread tests for.
TApplication::TApplication(int& argc, char** argv) : d_(std::make_unique<Impl>())
{
    d_->app = std::make_unique<QApplication>(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setFont(ToQFont(TFont()));
    // The program ends when its main form closes (Terminate), never because the window closed
    // last was a message shown while the program's windows were hidden.
    QApplication::setQuitOnLastWindowClosed(false);
    // Missing translations (qt6-translations-l10n not installed) leave Qt's texts in English.
    if (d_->qtTexts.load(QStringLiteral("qtbase_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&d_->qtTexts);
    Application = this;
}

TApplication::~TApplication()
{
    // Handlers run by these last events still find Application set.
    QApplication::processEvents();
    Application = nullptr;
}

void TApplication::Run()
{
    if (mainForm_) mainForm_->Show();
    // quit does nothing before the loop has started, so a Terminate called while the main form is
    // being shown is caught by the flag; otherwise the loop would start and go on.
    if (!terminated_) QApplication::exec();
}

// User input is included, so an event handler may run, and even re-enter the caller's code, before
// this returns.
void TApplication::ProcessMessages() { QApplication::processEvents(QEventLoop::AllEvents); }

void TApplication::Terminate()
{
    terminated_ = true;
    QApplication::quit();
}

void TApplication::Halt(int code)
{
    // _Exit runs no destructors or atexit handlers and flushes nothing itself, so C streams are
    // written out first.
    std::fflush(nullptr);
    std::_Exit(code);
}

std::string TApplication::ExeName() const { return FromQ(QApplication::applicationFilePath()); }

void TApplication::HandleException(const std::string& what)
{
    if (OnException) OnException(what);
    else std::fprintf(stderr, "PRAVELDOMO: %s\n", what.c_str());
}

bool Unattended() { return QGuiApplication::platformName() == QLatin1String("offscreen"); }

// False on any thread while no QCoreApplication exists; RunOnMainThread then runs its work
// directly on the caller.
bool IsMainThread() { return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread(); }

namespace {

struct WrongThreadHook {
    std::mutex m;
    TWrongThreadHandler handler;
};

WrongThreadHook& WrongThread()
{
    static WrongThreadHook hook;
    return hook;
}

}  // namespace

TWrongThreadHandler SetWrongThreadHandler(TWrongThreadHandler handler)
{
    WrongThreadHook& hook = WrongThread();
    std::lock_guard lock(hook.m);
    // After the swap the parameter holds the old handler, which the caller can pass back later to
    // restore it. An empty handler brings back the default.
    std::swap(hook.handler, handler);
    return handler;
}

void ReportWrongThread(const char* what)
{
    TWrongThreadHandler handler;
    {
        WrongThreadHook& hook = WrongThread();
        std::lock_guard lock(hook.m);
        // Copied under the lock and called outside it, so a handler may itself call
        // SetWrongThreadHandler without deadlock.
        handler = hook.handler;
    }
    // If the handler returns normally, so does this function, and the offending call goes on; the
    // default below aborts.
    if (handler) return handler(what);
    std::fprintf(stderr, "PRAVELDOMO: %s called off the main thread\n", what);
    std::abort();
}

namespace {

// With no screen to show a box on and no hook to answer it, the safe answer, so nothing hangs.
int UnattendedAnswer(const TMessageBoxInfo& info)
{
    std::fprintf(stderr, "PRAVELDOMO: unanswered message box \"%s\"\n", info.Text.c_str());
    switch (info.Buttons) {
    case TMsgButtons::Ok: return mrOk;
    case TMsgButtons::YesNo: return mrNo;
    default: return mrCancel;
    }
}

int ShowQtBox(const TMessageBoxInfo& info)
{
    // Indexed by TMsgKind, so the order must match the enum: Confirmation is 3 and gets the
    // Question icon.
    static const QMessageBox::Icon kIcons[] = {QMessageBox::Critical, QMessageBox::Warning, QMessageBox::Information,
                                               QMessageBox::Question};
    QString text = ToQ(info.Text);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QMessageBox box(kIcons[static_cast<int>(info.Kind)], ToQ(info.Caption), text);
    struct B {
        const char* caption;
        QMessageBox::ButtonRole role;
        int result;
    };
    std::vector<B> buttons;
    switch (info.Buttons) {
    case TMsgButtons::Ok: buttons = {{"Aceptar", QMessageBox::AcceptRole, mrOk}}; break;
    case TMsgButtons::OkCancel:
        buttons = {{"Aceptar", QMessageBox::AcceptRole, mrOk}, {"Cancelar", QMessageBox::RejectRole, mrCancel}};
        break;
    case TMsgButtons::YesNo: buttons = {{"Sí", QMessageBox::YesRole, mrYes}, {"No", QMessageBox::NoRole, mrNo}}; break;
    case TMsgButtons::YesNoCancel:
        buttons = {{"Sí", QMessageBox::YesRole, mrYes},
                   {"No", QMessageBox::NoRole, mrNo},
                   {"Cancelar", QMessageBox::RejectRole, mrCancel}};
        break;
    }
    // The buttons are custom ones, so the answer comes from comparing clickedButton with these
    // pointers, not from what exec returns.
    std::vector<std::pair<QAbstractButton*, int>> map;
    for (const B& b : buttons) map.emplace_back(box.addButton(QString::fromUtf8(b.caption), b.role), b.result);
    box.exec();
    for (auto& [button, result] : map)
        if (box.clickedButton() == button) return result;
    // Reached when no listed button matches; gives the same answers as UnattendedAnswer.
    return info.Buttons == TMsgButtons::Ok ? mrOk : (info.Buttons == TMsgButtons::YesNo ? mrNo : mrCancel);
}

}  // namespace

int MessageBox(const std::string& text, const std::string& caption, TMsgKind kind, TMsgButtons buttons)
{
    if (!IsMainThread()) {
        int result = mrNone;
        // The repeated call on the main thread does the asking and the logging, so a worker never
        // touches MessageLog. While a wait notice is up the box is held back, and the worker waits
        // with it.
        RunOnMainThread([&] { result = MessageBox(text, caption, kind, buttons); });
        return result;
    }
    TMessageBoxInfo info{caption, text, kind, buttons, mrNone};
    if (Application && Application->OnMessageBox) info.Result = Application->OnMessageBox(info);
    else if (Unattended()) info.Result = UnattendedAnswer(info);
    else info.Result = ShowQtBox(info);
    // Logged after the answer, so a box opened while another is still up comes before it in the
    // log.
    if (Application) Application->MessageLog.push_back(info);
    return info.Result;
}

void Beep(int, int)
{
    // Both arguments are ignored: it is the system's beep, and silent off the main thread.
    if (IsMainThread()) QApplication::beep();
}

int TScreen::Width() const { return ScreenGeometry().width(); }

TRect TScreen::WorkArea() const
{
    const QRect a = ScreenWorkArea();
    // Qt counts y downwards from the top, TRect upwards from the bottom. On a 1080 high screen
    // with a 40 pixel task bar at the bottom, the area has y 0 and height 1040, so bottom is 40
    // and the top edge 1080.
    const int bottom = ScreenHeight() - a.y() - a.height();
    return {a.x(), bottom, a.x() + a.width(), bottom + a.height()};
}

int TScreen::Height() const { return ScreenHeight(); }

std::vector<TScreen::FontInfo> TScreen::Fonts() const
{
    std::vector<FontInfo> out;
    for (const QString& f : QFontDatabase::families()) out.push_back({FromQ(f), QFontDatabase::isFixedPitch(f)});
    return out;
}

// The cast gives null when the active window's control is not a TForm.
TForm* TScreen::ActiveForm() const { return dynamic_cast<TForm*>(ControlOf(QApplication::activeWindow())); }

bool SetClipboardText(const std::string& text)
{
    // Stays false if there is no clipboard. The lambda can write to this local because
    // RunOnMainThread returns after it has run.
    bool ok = false;
    RunOnMainThread([&] {
        if (QClipboard* c = QGuiApplication::clipboard()) {
            c->setText(ToQ(text));
            ok = true;
        }
    });
    return ok;
}

std::string ClipboardText()
{
    // An empty result can mean an empty clipboard or none at all.
    std::string text;
    RunOnMainThread([&] {
        if (QClipboard* c = QGuiApplication::clipboard()) text = FromQ(c->text());
    });
    return text;
}

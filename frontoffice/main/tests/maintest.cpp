/*
 * Drives the main window's tests with fake menu areas that keep a log instead of doing work. The
 * window creates them by class name through the class registry; their setters add text to a
 * string, and showing one appends that string to the list in AreaCalls, which a test reads
 * afterwards. The shared state lives in function-local statics and so outlasts a test; SetUp
 * clears the call list, the feeds flag and the closing callback. Start needs the open steps SetUp
 * installs, and TearDown destroys the window before it removes them.
 */
#include "maintest.h"

#include <utility>

#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/masterdata/usecur.h"
#include "platform/classlib/tobject.h"

std::vector<AreaCall>& AreaCalls()
{
    static std::vector<AreaCall> calls;
    return calls;
}

std::atomic<bool>& FakeClientsActive()
{
    static std::atomic<bool> active{false};
    return active;
}

std::atomic<int>& FakeListAutoRuns()
{
    static std::atomic<int> runs{0};
    return runs;
}

std::function<void()>& FakeFeMenuClosed()
{
    static std::function<void()> closed;
    return closed;
}

namespace {

class FakeArea : public TQForm, public TMenuArea {
public:
    explicit FakeArea(std::string className) : TQForm(nullptr), className_(std::move(className)) {}
    void SetupComponent() override
    {
        TQForm::SetupComponent();
        SetCaption(className_);
        // The text is taken at the moment of showing, so a setter called later is missing from the
        // entry. Without a main window mainShown is false.
        OnShow = [this](TObject*) { AreaCalls().push_back({className_, setup_, Main && Main->Visible()}); };
    }
    void SetModo(char modo) override { setup_ += std::string("Modo ") + modo; }
    // The trailing blank separates the next setter's text: SetTipo('F') and then SetModo('C') give
    // "Tipo F Modo C".
    void SetTipo(char tipo) override { setup_ += std::string("Tipo ") + tipo + " "; }
    void SetExtension(int32_t extension) override { setup_ += "Extension " + std::to_string(extension); }
    void ShowGroup(int group) override { setup_ += "Group " + std::to_string(group); }
    void SetConnectionList(TObject* feeds) override { setup_ += feeds ? "Feeds" : "NoFeeds"; }
    // Kept outside the area, so a test can call it without a pointer to the form.
    void SetOnClosed(std::function<void()> closed) override { FakeFeMenuClosed() = std::move(closed); }

private:
    std::string className_;
    std::string setup_;
};

class FakeFeeds : public TObject, public TExternClients {
public:
    bool ClientsActive() const override { return FakeClientsActive(); }
};

class FakeListAuto : public TObject, public TStartTask {
public:
    void Run(bool flag) override
    {
        if (flag) ++FakeListAutoRuns();
    }
};

}  // namespace

void RegisterFakeAreas()
{
    static bool done = false;
    if (done) return;
    done = true;
    for (const char* name :
         {"TFijosForm", "TReForm", "TLlForm", "TFactForm", "TTalForm", "TFeMenuForm", "TAveriaForm", "TListMenuForm",
          "TContMenuForm", "TFactMenuForm", "TRecoverForm", "TStatMenuForm", "TScrollIrForm", "TLcScroll", "TLogMenuForm"})
        ClassRegistry().Register(name, [name] { return std::unique_ptr<TObject>(Create<FakeArea>(std::string(name))); });
    ClassRegistry().Register("TExternProcesses", [] { return std::make_unique<FakeFeeds>(); });
    ClassRegistry().Register("SetListAutoDefaults", [] { return std::make_unique<FakeListAuto>(); });
}

void MainTest::SetUp()
{
    FrontOfficeTest::SetUp();
    RegisterFakeAreas();
    AreaCalls().clear();
    FakeClientsActive() = false;
    FakeFeMenuClosed() = nullptr;
    StartHelpers();
    ClearTempRights();
    ClearOperador();
    // The fixture has opened the database: the thread only asks for the tables again, which
    // ends with CONTAUX's synchronisation notice as at a real start.
    SetOpenSteps({[] { return 0; }, [] { return SynchronizeAll(); }});
    // The log may already hold older messages, and Boxes reads from this index on: with three
    // logged before, it starts at entry 3.
    messages_ = Application->MessageLog.size();
}

void MainTest::TearDown()
{
    main_.reset();
    SetOpenSteps({});
    Application->OnModalForm = nullptr;
    Application->OnMessageBox = nullptr;
    ClearTempRights();
    ClearOperador();
    FrontOfficeTest::TearDown();
}

TMain& MainTest::Start()
{
    main_ = CreateUnique<TMain>(nullptr);
    main_->Show();
    main_->WaitForStart();
    return *main_;
}

void MainTest::SetOptions(const std::vector<int>& on)
{
    auto& t = SyncCatalog().Table("GENDAT");
    GD_RECORD gd{};
    if (t.Find(1)) gd = t.Rec<GD_RECORD>();
    gd.Numero = 1;
    gd.Opciones1 = gd.Opciones2 = gd.Opciones3 = 0;
    // Everything is switched off before the wanted flags go on, so nothing survives from an
    // earlier call: {5} followed by {3} leaves 3 alone.
    for (int n = 1; n <= 119; ++n) SetOpcion(gd, n, false);
    for (int n : on) SetOpcion(gd, n, true);
    Store("GENDAT", gd);
}

std::vector<std::string> MainTest::Boxes() const
{
    std::vector<std::string> texts;
    for (size_t i = messages_; i < Application->MessageLog.size(); ++i) texts.push_back(Application->MessageLog[i].Text);
    return texts;
}

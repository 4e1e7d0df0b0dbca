/*
 * Builds the world the date menu is tested in. The fakes below are put in the class registry under
 * the names the menu asks for, and they write what they are told into one shared log, which a test
 * compares with the calls it expects. Tests steer them the other way through three more shared
 * values: held reads, the wizard's script and the chosen rooms. Registration lasts for the whole
 * process while these values are reset by SetUp before each test, so a fake must read them when it
 * is called and not keep copies.
 */
#include "femenutest.h"

#include "maintest.h"

#include <chrono>
#include <utility>

#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/habdef.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/foundation/windows/qform.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "frontoffice/helpers/colours.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/workingdate.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"

// A local static is built on first use, so the list exists whichever source file touches it first.
// The reference lets tests clear it as well as read it.
std::vector<std::string>& StandInCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

bool& HoldReads()
{
    static bool hold = false;
    return hold;
}

std::function<bool(std::vector<TWizardItem>&, const std::function<void()>&)>& WizardScript()
{
    static std::function<bool(std::vector<TWizardItem>&, const std::function<void()>&)> script;
    return script;
}

std::vector<int32_t>& ChosenRooms()
{
    static std::vector<int32_t> rooms;
    return rooms;
}

namespace {

// Without a value there is no trailing space: "TFeDetPanel Refresh", but "TFeDetPanel Tipo 2".
// Expected lists must match this exactly.
void Log(const std::string& cls, const std::string& call, const std::string& value = {})
{
    StandInCalls().push_back(cls + " " + call + (value.empty() ? "" : " " + value));
}

// One class serves six registered names; cls_ is what tells them apart in the log.
class FakeView : public TQPanel, public TDayView {
public:
    explicit FakeView(std::string cls) : TQPanel(nullptr), cls_(std::move(cls)) {}
    void SetTipo(int tipo) override { Log(cls_, "Tipo", std::to_string(tipo)); }
    void SetModo(char modo) override { Log(cls_, "Modo", std::string(1, modo)); }
    // Unless reads are held, ReadDone fires before this call returns, so the menu sees busy and
    // finished within its own SetFecha call. Two held calls report busy twice but leave one
    // pending read, hence one ReadDone.
    void SetFecha(uint16_t fecha) override
    {
        Log(cls_, "Fecha", std::to_string(fecha));
        if (notices_.Busy) notices_.Busy();
        pending_ = true;
        if (!HoldReads()) Finish();
    }
    void Refresh() override { Log(cls_, "Refresh"); }
    void Finish()
    {
        if (!pending_) return;
        // Cleared before the notice, so a handler that starts another read from ReadDone does not
        // have its new pending mark wiped, and a second Finish does nothing.
        pending_ = false;
        if (notices_.ReadDone) notices_.ReadDone();
    }

private:
    std::string cls_;
    bool pending_ = false;
};

// A modal window: closes at once (the offscreen platform cancels an unscripted modal form).
class FakeModal : public TQForm, public TDayView {
public:
    explicit FakeModal(std::string cls) : TQForm(nullptr), cls_(std::move(cls)) {}
    void SetupComponent() override
    {
        TQForm::SetupComponent();
        SetCaption(cls_);
    }
    void SetFecha(uint16_t fecha) override { Log(cls_, "Fecha", std::to_string(fecha)); }

private:
    std::string cls_;
};

class FakeWizard : public TObject, public TWizard {
public:
    void AddItem(const TWizardItem& item) override { items_.push_back(item); }
    int ItemCount() const override { return static_cast<int>(items_.size()); }
    TWizardItem& GetItem(int index) override { return items_.at(static_cast<size_t>(index)); }
    void SetItemFilled(int index, bool asked) override { items_.at(static_cast<size_t>(index)).Asked = asked; }
    void SetOnItemChange(std::function<void()> handler) override { changed_ = std::move(handler); }
    // The script works on items_ itself, so its answers are what the menu finds through GetItem
    // afterwards. Changing an item does not fire the change handler; the script has to call the
    // function it is given.
    bool Execute() override
    {
        Log("TWizardForm", "Execute");
        if (!WizardScript()) return false;
        return WizardScript()(items_, [this] {
            if (changed_) changed_();
        });
    }

private:
    std::vector<TWizardItem> items_;
    std::function<void()> changed_;
};

class FakeRoomPage : public TQPanel, public TRoomAssignPage {
public:
    FakeRoomPage() : TQPanel(nullptr) {}
    void SetRedodid(TRedodid& /*redodid*/) override { Log("THabPanel", "SetRedodid"); }
    std::vector<int32_t> GetHabitaciones() const override { return ChosenRooms(); }
};

}  // namespace

void FinishRead(TObject* view)
{
    // A null pointer or a view of another class gives a null cast, and nothing happens.
    if (auto* fake = dynamic_cast<FakeView*>(view)) fake->Finish();
}

void RegisterStandIns()
{
    // The registry outlives a single test, so the names are entered for the first test and kept
    // for the rest.
    static bool done = false;
    if (done) return;
    done = true;
    RegisterFakeAreas();  // the main window's stand-ins, "TListMenuForm" among them
    TClassRegistry& r = ClassRegistry();
    // The factories run long after this loop. They capture the pointer by value, and it points to
    // a string literal, so it stays valid.
    for (const char* name : {"TFeDetPanel", "TCuposDetPanel", "TPrevPanel", "TSalonPanel", "TSalonResPanel", "TRackForm"})
        r.Register(name, [name] { return std::unique_ptr<TObject>(Create<FakeView>(std::string(name))); });
    for (const char* name : {"TCajaForm", "TPlanningform", "TPreciosDiaForm"})
        r.Register(name, [name] { return std::unique_ptr<TObject>(Create<FakeModal>(std::string(name))); });
    r.Register("TWizardForm", [] { return std::make_unique<FakeWizard>(); });
    r.Register("THabPanel", [] { return std::unique_ptr<TObject>(Create<FakeRoomPage>()); });
}

void DateMenuTest::SetUp()
{
    FrontOfficeTest::SetUp();
    RegisterStandIns();
    StandInCalls().clear();
    HoldReads() = false;
    WizardScript() = nullptr;
    ChosenRooms().clear();
    SetToday(b_);
    StartHelpers();
    ASSERT_EQ(SetColoresDefecto(true), 0);
    SetOptions({});
    SetDetDia(b_, {});
    AddRoomType(1, "Doble", 10);
    AddRoomType(2, "Individual", 4);
}

// The DETDIA callback goes first so no notice is handled for a menu being destroyed, and the menu
// goes before the base fixture is taken down.
void DateMenuTest::TearDown()
{
    SyncCatalog().Table("DETDIA").SetOnChange2({});
    menu_.reset();
    testhelp::ProcessEvents();  // views closed by their own notice are freed
    Application->OnModalForm = nullptr;
    FrontOfficeTest::TearDown();
}

void DateMenuTest::SetOptions(const std::vector<int>& on)
{
    auto& t = SyncCatalog().Table("GENDAT");
    GD_RECORD gd{};
    // An existing record is the starting point, so its other fields survive; the flags are all put
    // off before the listed ones go on, and nothing lingers from an earlier call.
    if (t.Find(1)) gd = t.Rec<GD_RECORD>();
    gd.Numero = 1;
    gd.AgenciaPropia = 1;
    gd.Opciones1 = gd.Opciones2 = gd.Opciones3 = 0;
    for (int n = 1; n <= 119; ++n) SetOpcion(gd, n, false);
    for (int n : on) SetOpcion(gd, n, true);
    StoreRecord("GENDAT", gd);
}

// Entries fill Conceptos from index 0 in the order given and the rest stay zero, so the list must
// fit that array.
void DateMenuTest::SetDetDia(uint16_t fecha, const std::vector<std::pair<int, int>>& entries)
{
    DT_RECORD dt{};
    dt.Numero = 1;
    dt.Fecha = fecha;
    size_t i = 0;
    for (const auto& [code, count] : entries) {
        dt.Conceptos[i].Codigo = static_cast<uint8_t>(code);
        dt.Conceptos[i].Cantidad = static_cast<int16_t>(count);
        ++i;
    }
    StoreRecord("DETDIA", dt);
}

void DateMenuTest::ChangeDetDia(uint16_t fecha, const std::vector<std::pair<int, int>>& entries)
{
    // Shared ownership keeps the flag alive if the posted function runs after a timed-out wait has
    // ended. The callback is set before the record is stored, or the notice could be missed.
    auto seen = std::make_shared<bool>(false);  // main thread only
    SyncCatalog().Table("DETDIA").SetOnChange2([seen](int32_t) { PostToMainThread([seen] { *seen = true; }); });
    SetDetDia(fecha, entries);
    WaitUntil([&] { return *seen; });
    SyncCatalog().Table("DETDIA").SetOnChange2({});
}

// Type 3 with 12 units gets rooms 301 to 312. More than 100 units would run into the next type: 1
// * 100 + 101 is 201.
void DateMenuTest::AddRoomType(int32_t numero, const char* nombre, int16_t unidades)
{
    HT_RECORD ht{};
    ht.Numero = numero;
    ht.Descripcion.SetTextCut(nombre);
    ht.Unidades = unidades;
    StoreRecord("HATIPO", ht);
    // The rooms of the type, numbered from numero * 100 + 1: the counters count rooms defined.
    for (int i = 1; i <= unidades; ++i) {
        HD_RECORD hd{};
        hd.Numero = numero * 100 + i;
        hd.Tipo = numero;
        StoreRecord("HABDEF", hd);
    }
}

void DateMenuTest::AddRackRoom(int32_t numero, int32_t tipo, int16_t estado)
{
    HD_RECORD hd{};
    hd.Numero = numero;
    hd.Tipo = tipo;
    StoreRecord("HABDEF", hd);
    HR_RECORD hr{};
    hr.HR_NUMERO = numero;
    hr.HR_TIPO = tipo;
    hr.HR_ESTADO = estado;
    StoreRecord("HABRACK", hr);
}

TFeMenuForm& DateMenuTest::Open()
{
    menu_ = CreateUnique<TFeMenuForm>(nullptr);
    menu_->SetBounds(0, 0, 780, 560);
    menu_->Show();
    testhelp::ProcessEvents();
    return *menu_;
}

// The assertion leaves only this function, so after a timeout the calling test goes on with the
// failure recorded. A condition that already holds returns without handling messages.
void DateMenuTest::WaitUntil(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no llegó";
        testhelp::ProcessEvents();
    }
}

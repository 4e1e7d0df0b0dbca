// The halls of a day's fixture: the embedded database with two halls, a business date, the
// point-of-sale type chosen per test, and stand-ins for the halls' classes ("TSalonDia",
// "TSalonRedodid", "TSalonResForm", "TNewSalonForm") and the booking windows ("TLogForm",
// "TExtraForm") put over their names for each test. Windows shown modally are
// recorded by caption and closed at once; message boxes are recorded by text.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "frontoffice/booking/salonclasses.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/defcent.h"
#include "frontoffice/client/records/detdia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/salones.h"
#include "frontoffice/client/records/salonres.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/controls/dayview.h"
#include "frontoffice/controls/pagegrid.h"
#include "frontoffice/foundation/windows/qform.h"
#include "frontoffice/helpers/centralita.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/types.h"
#include "standins.h"

// What the stand-ins were given; main thread only.
struct SalonStandIns {
    // Static because the code under test makes its models by class name and a test has no hold on
    // the instances. Sessions count from 1, and a missing key is a free session.
    static inline std::map<std::pair<int32_t, int>, int32_t> ocupadas;  // (hall, session) -> locator
    // Session n is bit n - 1: 1u << 2 blocks the third session only.
    static inline std::map<int32_t, uint32_t> bloqueadas;               // hall -> blocked sessions
    static inline std::vector<std::string> hechos;                      // what the stand-ins did
};

// TObject lets the class registry make it and TSalonDiaModel is what the panel talks to. The date
// is only noted, so the maps give the same occupation for every date.
class TSalonDiaStandIn : public TObject, public TSalonDiaModel {
public:
    void SetFecha(uint16_t fecha) override { SalonStandIns::hechos.push_back("dia " + std::to_string(fecha)); }
    // Returns 0 for a free session and also for one blocked without a booking; the two differ only
    // in the mask from GetSesiones.
    int32_t GetLocalizador(int32_t salon, int sesion) const override
    {
        const auto it = SalonStandIns::ocupadas.find({salon, sesion});
        return it == SalonStandIns::ocupadas.end() ? 0 : it->second;
    }
    // With a locator, the sessions that booking holds in the hall; with 0, every session that is
    // blocked or booked. If hall 1 has 5001 in session 1 and 5002 in session 2, then 5002 gives 2
    // and 0 gives 3.
    uint32_t GetSesiones(int32_t salon, int32_t localizador) const override
    {
        // Indexing adds a zero entry for a hall that is not in the map, which reads as nothing
        // blocked.
        uint32_t mask = localizador == 0 ? SalonStandIns::bloqueadas[salon] : 0;
        for (const auto& [key, loc] : SalonStandIns::ocupadas)
            if (key.first == salon && (localizador == 0 || loc == localizador)) mask |= 1u << (key.second - 1);
        return mask;
    }
};

// Stands for one hall booking without touching the database: it remembers the locator it was given
// and writes each action down with it.
class TSalonRedodidStandIn : public TObject, public TSalonRedodidModel {
public:
    // Succeeds for any number, so a test need not store the booking's hall records for the command
    // to go on.
    bool LoadByLocalizador(int32_t localizador) override
    {
        localizador_ = localizador;
        return true;
    }
    void SetEgRecord(const EG_RECORD& cabecera) override { localizador_ = cabecera.Localizador; }
    const AG_RECORD& GetAgRecord() const override { return ag_; }
    int Eliminar() override { return Hecho("eliminar"); }
    int Anular() override { return Hecho("anular"); }
    // Calls done before returning, so whatever the caller does afterwards happens within the same
    // command. An empty function would throw here.
    void Facturar(std::function<void()> done) override
    {
        (void)Hecho("facturar");
        done();
    }
    int32_t localizador_ = 0;

private:
    // Leaves an entry such as "anular 5002" and reports success with 0.
    int Hecho(const std::string& what)
    {
        SalonStandIns::hechos.push_back(what + " " + std::to_string(localizador_));
        return 0;
    }
    AG_RECORD ag_{};
};

// A window stand-in: its caption names the class and what it was given.
class TSalonResFormStandIn : public TQForm, public TSalonResWindow {
public:
    using TQForm::TQForm;
    void SetSalonRedodid(TSalonRedodidModel& redodid) override
    {
        SetCaption("TSalonResForm " + std::to_string(dynamic_cast<TSalonRedodidStandIn&>(redodid).localizador_));
    }
};

class TNewSalonFormStandIn : public TQForm, public TNewSalonWindow {
public:
    using TQForm::TQForm;
    void SetFecha(uint16_t fecha) override { SetCaption("TNewSalonForm " + std::to_string(fecha)); }
};

// One class serves both booking windows; the name given at creation tells them apart in the
// caption.
class TBookingWindowStandIn : public TQForm, public TRedodidWindow {
public:
    TBookingWindowStandIn(TComponent* owner, std::string name) : TQForm(owner), name_(std::move(name)) {}
    void SetModo(char modo) override { modo_ = modo; }
    void SetEgRecord(const EG_RECORD& cabecera) override
    {
        // The caption is put together here, so a mode counts only if SetModo came first:
        // "TExtraForm S 5002" with a mode, "TLogForm 5002" without.
        SetCaption(name_ + (modo_ ? std::string(" ") + modo_ : std::string()) + " " + std::to_string(cabecera.Localizador));
    }
    // Returns true whatever the modal result was.
    bool Execute() override
    {
        ShowModal();
        return true;
    }

private:
    std::string name_;
    char modo_ = 0;
};

class SalonTest : public FrontOfficeTest {
protected:
    static constexpr int32_t kAzul = 1, kRojo = 2;

    void SetUp() override
    {
        FrontOfficeTest::SetUp();
        RegisterStandIns();
        // The maps and the list are static and outlive a test, so they are emptied before each
        // one.
        SalonStandIns::ocupadas.clear();
        SalonStandIns::bloqueadas.clear();
        SalonStandIns::hechos.clear();
        SetToday(Day(14, 12, 2026));
        DT_RECORD dt{};
        dt.Estado = ' ';
        dt.Numero = 1;
        dt.Fecha = Day(14, 12, 2026);
        Store("DETDIA", dt);
        Hall(kAzul, "Salón Azul");
        Hall(kRojo, "Salón Rojo");
        // Runs in place of a modal loop: the caption is taken as it stands at that moment, and
        // respuesta_ decides between yes and no.
        Application->OnModalForm = [this](TForm& f) {
            ventanas_.push_back(f.Caption());
            f.SetModalResult(respuesta_ ? mrYes : mrNo);
        };
        Application->OnMessageBox = [this](const TMessageBoxInfo& box) {
            avisos_.push_back(box.Text);
            return static_cast<int>(mrOk);
        };
    }
    void TearDown() override
    {
        // Both handlers capture this fixture, so they are taken out before it goes away.
        Application->OnModalForm = nullptr;
        Application->OnMessageBox = nullptr;
        overrides_.Clear();
        FrontOfficeTest::TearDown();
    }

    // The hall classes and the stay windows, put over their names for this test.
    void RegisterStandIns()
    {
        auto add = [this](const char* name, TClassRegistry::Factory f) { overrides_.Put(name, std::move(f)); };
        add("TSalonDia", [] { return std::unique_ptr<TObject>(new TSalonDiaStandIn()); });
        add("TSalonRedodid", [] { return std::unique_ptr<TObject>(new TSalonRedodidStandIn()); });
        add("TSalonResForm", [] { return std::unique_ptr<TObject>(Create<TSalonResFormStandIn>(nullptr)); });
        add("TNewSalonForm", [] { return std::unique_ptr<TObject>(Create<TNewSalonFormStandIn>(nullptr)); });
        // The name is captured by value; it points to a string literal, so the factory may use it
        // long after the loop.
        for (const char* name : {"TLogForm", "TExtraForm"})
            add(name, [name] { return std::unique_ptr<TObject>(Create<TBookingWindowStandIn>(nullptr, name)); });
    }
    standins::TOverrides overrides_;

    // Adds the record, or replaces the one stored under its number.
    template <class R> static void Store(const char* table, R rec)
    {
        rec.Estado = ' ';
        TSyncTable& t = SyncCatalog().Table(table);
        const bool found = t.Find(rec.Numero);
        // The stored record's Sello is carried over before that record is overwritten on the next
        // line; afterwards it could no longer be read.
        if (found) rec.Sello = t.Rec<R>().Sello;
        t.Rec<R>() = rec;
        ASSERT_EQ(found ? t.Update() : t.Add(), 0);
    }
    static void Hall(int32_t numero, const char* nombre)
    {
        SA_RECORD sa{};
        sa.Numero = numero;
        EXPECT_TRUE(sa.Nombre.SetText(nombre));
        Store("SALONES", sa);
    }
    // Point-of-sale type and the first lent extension (900).
    static void Tpv(int32_t tipo)
    {
        DC_RECORD dc{};
        dc.Numero = 1;
        dc.TipoTpv = tipo;
        dc.BaseSalones = 900;
        Store("DEFCENT", dc);
        // The settings are loaded again after storing, so a test may change the type between two
        // panels.
        CargarCentralita();
    }
    // Starts from a blank record, so options not listed are off and an earlier call's options do
    // not remain.
    static void Opciones(const std::vector<int>& options)
    {
        GD_RECORD gd{};
        gd.Numero = 1;
        for (int n : options) SetOpcion(gd, n, true);
        Store("GENDAT", gd);
    }
    // A hall booking's header: its name, and a requested prepayment not yet paid when asked.
    static void Header(int32_t localizador, const char* nombre, bool prepagoPedido = false, int16_t agencia = 0)
    {
        EG_RECORD eg = Booking(localizador, Day(14, 12, 2026), Day(15, 12, 2026), nombre);
        eg.Salon = 1;
        eg.Agencia = agencia;
        eg.PrepagoPedido = prepagoPedido ? 1 : 0;
        eg.Prepago = 0;
        eg.FechaPrepago = 0;
        // This Add returns nonzero when the record was stored, the opposite of the table's Add and
        // Update in Store, where 0 is success.
        ASSERT_NE(Add(eg), 0);
    }

    // A grid cell's text without its leading blanks, and a whole row of them.
    static std::string Cell(TPageGrid& grid, int col, int row)
    {
        std::string text = grid.InnerGrid().GetCell(col, row);
        const auto first = text.find_first_not_of(' ');
        // Only leading blanks go, so "   900" becomes "900"; a cell of nothing but blanks counts
        // as empty.
        return first == std::string::npos ? std::string() : text.substr(first);
    }
    static std::vector<std::string> Row(TPageGrid& grid, int row, int fromCol = 0)
    {
        std::vector<std::string> v;
        for (int c = fromCol; c < grid.ColCount(); ++c) v.push_back(Cell(grid, c, row));
        return v;
    }

    // Processes events until the predicate holds or the wait gives up, then asks it once more, so
    // it must be repeatable. A failed ASSERT ends this helper only, and the calling test goes on.
    template <class Pred> static void WaitFor(Pred done)
    {
        (void)testhelp::ProcessEventsUntil(done);
        ASSERT_TRUE(done());
    }

    // Set to false before a command to have its modal windows answered with no.
    bool respuesta_ = true;
    std::vector<std::string> ventanas_;
    std::vector<std::string> avisos_;
};

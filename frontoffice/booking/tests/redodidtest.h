// The booking list's and the locate dialog's fixture: the allotment fixture (business date
// 14-12-2026, options, boxes answered) with bookings, their first days, guest links, extras and hall
// days written as the program writes them, and stand-ins of the windows of other areas the list
// opens by class name ("TResDetForm", "TSalonResForm", "TNewRes", "TExtraForm"), which record what
// they were given. The stand-ins are put over their names for one test (standins::TOverrides).
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "cupostest.h"
#include "frontoffice/booking/newres.h"
#include "frontoffice/booking/salonclasses.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/enlace.h"
#include "frontoffice/client/records/extras.h"
#include "frontoffice/client/records/salonres.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/controls/dayview.h"
#include "frontoffice/foundation/windows/qform.h"
#include "frontoffice/masterdata/usecur.h"
#include "frontoffice/redodidtion/redodid.h"
#include "platform/classlib/testhelp.h"
#include "standins.h"

// What the stand-ins were given, in the order they were shown.
struct TVentanaAbierta {
    std::string clase;  // "TResDetForm", "TSalonResForm", "TExtraForm"
    int32_t localizador = 0;
    char modo = 0;
};

struct TStandIns {
    std::vector<TVentanaAbierta> abiertas;
    std::function<void(TNewResParams&)> newRes;  // the new-booking dialog's body
    std::vector<TNewResParams> newResPedidos;
    bool salonCarga = true;    // the hall booking's load answer
    int32_t salonCargado = 0;  // the locator the hall booking last loaded
};

inline TStandIns& StandIns()
{
    static TStandIns s;
    return s;
}

class TResDetStandIn : public TQForm, public TResDetOpen {
public:
    using TQForm::TQForm;
    void SetFecha(uint16_t) override {}
    void SetEdRecord(const ED_RECORD& ed) override { localizador_ = ed.Localizador; }
    void SetModo(char modo) override { modo_ = modo; }
    int32_t localizador_ = 0;
    char modo_ = 0;
};

class TSalonCargaStandIn : public TObject, public TSalonRedodidModel {
public:
    bool LoadByLocalizador(int32_t localizador) override
    {
        StandIns().salonCargado = localizador;
        return StandIns().salonCarga;
    }
    void SetEgRecord(const EG_RECORD&) override {}
    const AG_RECORD& GetAgRecord() const override { return ag_; }
    int Eliminar() override { return 0; }
    int Anular() override { return 0; }
    void Facturar(std::function<void()> done) override
    {
        if (done) done();
    }
    AG_RECORD ag_{};
};

class TSalonResStandIn : public TQForm, public TSalonResWindow {
public:
    using TQForm::TQForm;
    void SetSalonRedodid(TSalonRedodidModel&) override { localizador_ = StandIns().salonCargado; }
    int32_t localizador_ = 0;
};

class TExtraStandIn : public TQForm, public TRedodidWindow {
public:
    using TQForm::TQForm;
    void SetModo(char modo) override { modo_ = modo; }
    void SetRedodid(TRedodid& redodid) override { localizador_ = redodid.GetLocalizador(); }
    bool Execute() override
    {
        ShowModal();
        return true;
    }
    int32_t localizador_ = 0;
    char modo_ = 0;
};

class TNewResStandIn2 : public TObject, public TNewResDialog {
public:
    void Execute(TNewResParams& p) override
    {
        StandIns().newResPedidos.push_back(p);
        if (StandIns().newRes) StandIns().newRes(p);
    }
};

class RedodidTest : public CuposTest {
protected:
    static constexpr int32_t kCliente = 55;

    void SetUp() override
    {
        CuposTest::SetUp();
        StandIns() = {};
        ASSERT_EQ(EnsureEntraRecord(), 0);  // no group password: every right is granted
        ClearTempRights();
        Application->OnModalForm = [this](TForm& f) { Modal(f); };
    }
    void TearDown() override
    {
        overrides_.Clear();
        ClearTempRights();
        CuposTest::TearDown();
    }

    // Puts the stand-ins over the names for this test.
    void NeedStandIns(std::initializer_list<const char*> names)
    {
        for (const char* n : names) {
            const std::string name(n);
            if (name == "TResDetForm") Own<TResDetStandIn>(n);
            else if (name == "TSalonResForm") {
                Own<TSalonResStandIn>(n);
                Own<TSalonCargaStandIn>("TSalonRedodid");
            } else if (name == "TExtraForm") Own<TExtraStandIn>(n);
            else if (name == "TNewRes") Own<TNewResStandIn2>(n);
        }
    }

    // Every modal window: a stand-in is recorded, a confirmation answered with respuesta_.
    virtual void Modal(TForm& f)
    {
        if (auto* d = dynamic_cast<TResDetStandIn*>(&f)) {
            StandIns().abiertas.push_back({"TResDetForm", d->localizador_, d->modo_});
        } else if (auto* s = dynamic_cast<TSalonResStandIn*>(&f)) {
            StandIns().abiertas.push_back({"TSalonResForm", s->localizador_, 0});
        } else if (auto* x = dynamic_cast<TExtraStandIn*>(&f)) {
            StandIns().abiertas.push_back({"TExtraForm", x->localizador_, x->modo_});
        } else {
            ++preguntas_;
            f.SetModalResult(respuesta_ ? mrYes : mrNo);
            return;
        }
        f.SetModalResult(mrOk);
    }

public:
    // A booking header with its first day (persons, room-type slots) and the header's links.
    static EG_RECORD Reserva(int32_t loc, uint16_t llegada, const char* nombre, int16_t personas = 2, int16_t habs = 1)
    {
        EG_RECORD eg = Booking(loc, llegada, static_cast<uint16_t>(llegada + 2), nombre);
        ED_RECORD ed{};
        ed.Estado = ' ';
        ed.Localizador = loc;
        ed.Fecha = llegada;
        ed.Personas = personas;
        ed.Conceptos[0].Codigo = 1;
        ed.Conceptos[0].Cantidad = habs;
        ed.Conceptos[1].Codigo = 55;  // not a room type
        ed.Conceptos[1].Cantidad = 3;
        AddRec("EDREFE", ed);
        return eg;
    }
    template <class R> static void AddRec(const char* index, const R& rec)
    {
        TDbIndex& ix = DbCatalog().Index(index);
        ix.Rec<R>() = rec;
        ASSERT_TRUE(ix.Add()) << index;
    }
    static void Enlace(int32_t cliente, int32_t loc, uint16_t desde)
    {
        EL_RECORD el{};
        el.Estado = ' ';
        el.Cliente = cliente;
        el.Localizador = loc;
        el.Desde = desde;
        el.Hasta = static_cast<uint16_t>(desde + 1);
        AddRec("ELCLFE", el);
    }

protected:
    template <class F> void WaitRead(F& form)
    {
        (void)testhelp::ProcessEventsUntil([&] { return !form.Reading(); });
        ASSERT_FALSE(form.Reading());
    }

private:
    template <class T> void Own(const char* name)
    {
        overrides_.Put(name, [] {
            if constexpr (std::is_base_of_v<TComponent, T>) return std::unique_ptr<TObject>(Create<T>(nullptr));
            else return std::unique_ptr<TObject>(std::make_unique<T>());
        });
    }

    standins::TOverrides overrides_;
};

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "frontoffice/client/records/exsalon.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/foundation/longintlist.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qform.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/foundation/windows/updowndate.h"
#include "frontoffice/halls/salondia.h"
#include "frontoffice/halls/salonredodid.h"
#include "frontoffice/halls/windows/salondiapanel.h"
#include "frontoffice/halls/windows/salonextrapanel.h"
#include "frontoffice/halls/windows/salonpanel.h"
#include "frontoffice/halls/windows/tests/hallswintest.h"
#include "frontoffice/testkit/boxlines.h"
#include "frontoffice/testkit/keepimage.h"
#include "frontoffice/testkit/userinput.h"
#include "frontoffice/testkit/windowchecks.h"
#include "libraries/recordstore/resultcodes.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/testhelp.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The day tabs of a hall booking over the halls' fixture (Azul, Rojo sharing Azul's space, Verde),
// the business date 14-12-2026 and three hall concepts: coffee at a fixed 15,00, a projector and
// a menu priced per booking.
class THallDayPanelsTest : public HallsWinTest {
protected:
    static constexpr int32_t kCafe = 7, kProyector = 8, kMenu = 9;

    void SetUp() override
    {
        HallsWinTest::SetUp();
        Concepto(kCafe, "Café", 1500);
        Concepto(kProyector, "Proyector", 0);
        Concepto(kMenu, "Menú", 0);
        form_ = CreateUnique<TQForm>(nullptr);
        form_->SetBounds(0, 0, 760, 520);
    }
    void TearDown() override
    {
        form_.reset();
        HallsWinTest::TearDown();
    }
    static void Concepto(int32_t numero, const char* nombre, int32_t precio)
    {
        ES_RECORD es{};
        es.Numero = numero;
        EXPECT_TRUE(es.Descripcion.SetText(nombre));
        es.Precio = precio;
        StoreTable("EXSALON", es);
    }
    salones::TDiaPanel* DiaPanel(salones::TSalonRedodid& r)
    {
        auto* p = Create<salones::TDiaPanel>(form_.get());
        p->SetParent(form_.get());
        p->SetSalonDia(&dia_);
        p->SetSalonRedodid(&r);
        return p;
    }
    salones::TDiaExtraPanel* ExtraPanel(salones::TSalonRedodid& r)
    {
        auto* p = Create<salones::TDiaExtraPanel>(form_.get());
        p->SetParent(form_.get());
        p->SetSalonDia(&dia_);
        p->SetSalonRedodid(&r);
        return p;
    }
    static std::vector<SX_RECORD> StoredExtras() { return All<SX_RECORD>("SXREFE"); }
    // Sessions ticked and enabled of a hall row, as "T" ticked / "-" free / "x" not tickable.
    static std::string Boxes(const salones::TSalonElem& row)
    {
        std::string s;
        for (int k = 1; k <= 3; ++k) s += row.Sesion(k)->Checked() ? 'T' : row.Sesion(k)->Enabled() ? '-' : 'x';
        return s;
    }
    // Items of a stored extras record: code, quantity, price, amount.
    static std::vector<std::vector<int32_t>> Items(const SX_RECORD& sx)
    {
        std::vector<std::vector<int32_t>> v;
        for (const SxItem& i : sx.Items)
            if (i.Codigo != 0) v.push_back({+i.Codigo, +i.Cantidad, +i.Precio, +i.Importe});
        return v;
    }

    // The panels stand on a bare form: their Accept, Store and Restore are what the booking
    // window's Aceptar and Cancelar call (pressed in the booking window's tests).
    std::unique_ptr<TQForm> form_;
    salones::TSalonDia dia_;
};

}  // namespace

TEST_F(THallDayPanelsTest, HallRowsShowWhatIsFreeAndFollowTheTicksUntilCancel)
{
    // Ours: Azul morning and afternoon at 400,00; another holds Verde at night and Rojo in the
    // afternoon, which blocks Azul's afternoon too.
    Guardada(1, hoy, hoy + 1, {{kAzul, 3, 40000}});
    Guardada(2, hoy, hoy, {{kVerde, 4, 100}, {kRojo, 2, 100}});
    salones::TSalonRedodid r;
    ASSERT_EQ(r.LoadByLocalizador(1), 0);
    form_->Show();
    salones::TSalonPanel& p = *DiaPanel(r)->Salones();
    ASSERT_EQ(p.Rows().size(), 4u);
    salones::TSalonElem& azul = *p.Row(kAzul);
    salones::TSalonElem& rojo = *p.Row(kRojo);
    salones::TSalonElem& verde = *p.Row(kVerde);
    EXPECT_EQ(azul.Nombre()->Caption(), "Salón Azul");
    EXPECT_EQ(Boxes(azul), "TT-");  // its afternoon stays ours although Rojo blocks it
    EXPECT_EQ(Boxes(rojo), "-x-");
    EXPECT_EQ(Boxes(verde), "--x");
    EXPECT_EQ(azul.PrecioEdit()->GetELongInt(), 40000);
    EXPECT_FALSE(azul.PrecioEdit()->ReadOnly());
    EXPECT_TRUE(verde.PrecioEdit()->ReadOnly());

    int changes = 0;
    p.OnChange = [&](salones::TSalonPanel*) { ++changes; };
    testhelp::Click(*rojo.Sesion(3));  // Rojo at night blocks Azul's night at once
    EXPECT_EQ(Boxes(rojo), "-xT");
    EXPECT_EQ(Boxes(azul), "TTx");
    EXPECT_FALSE(rojo.PrecioEdit()->ReadOnly());
    EXPECT_FALSE(testhelp::CanPress(*verde.Sesion(3)));  // another booking's: off
    EXPECT_EQ(Boxes(verde), "--x");
    testhelp::Click(*azul.Sesion(1));
    testhelp::Click(*azul.Sesion(2));  // the last one: price 0 and not typable
    EXPECT_EQ(azul.PrecioEdit()->GetELongInt(), 0);
    EXPECT_TRUE(azul.PrecioEdit()->ReadOnly());
    EXPECT_EQ(Boxes(azul), "-xx");  // no longer ours, Rojo blocks the afternoon
    EXPECT_EQ(changes, 3);
    TypeField(*rojo.PrecioEdit(), "1");
    EXPECT_EQ(changes, 4);

    p.Restore();
    EXPECT_EQ(Boxes(azul), "TT-");
    EXPECT_EQ(Boxes(rojo), "-x-");
    EXPECT_EQ(azul.PrecioEdit()->GetELongInt(), 40000);
    EXPECT_EQ(rojo.PrecioEdit()->GetELongInt(), 0);
    EXPECT_EQ(dia_.GetLocalizador(kRojo, 3), 0);
    EXPECT_EQ(dia_.GetSesiones(kAzul, 1), 3u);
    EXPECT_EQ(changes, 4);  // nothing set from code reports back
}

TEST_F(THallDayPanelsTest, StoringADayPacksItsHallsInTableOrderAndKeepsAHallNoLongerThere)
{
    // Verde in the morning and a hall 9 that SALONES no longer has.
    Guardada(1, hoy, hoy + 1, {{kVerde, 1, 900}, {9, 2, 700}});
    salones::TSalonRedodid r;
    ASSERT_EQ(r.LoadByLocalizador(1), 0);
    form_->Show();
    salones::TDiaPanel& d = *DiaPanel(r);
    salones::TSalonPanel& p = *d.Salones();
    testhelp::Click(*p.Row(kRojo)->Sesion(3));
    TypeField(*p.Row(kRojo)->PrecioEdit(), "250");
    testhelp::Click(*p.Row(kAzul)->Sesion(1));  // ticked and unticked: no entry, whatever its price
    testhelp::Click(*p.Row(kAzul)->Sesion(1));
    TypeField(*d.Pers()->PersonasEdit(), "33");
    ASSERT_EQ(d.Accept(), 0);

    const SR_RECORD stored = StoredDia(1, hoy);
    EXPECT_EQ(+stored.Personas, 33);
    EXPECT_EQ(+StoredDia(1, hoy + 1).Personas, 11);  // the other day keeps its own persons
    std::vector<std::vector<int32_t>> entries;
    for (const SrSalon& e : stored.Salones)
        if (e.Salon != 0 || e.Precio != 0) entries.push_back({+e.Salon, +e.Sesiones, +e.Precio});
    EXPECT_THAT(entries, ElementsAre(ElementsAre(kRojo, 4, 25000), ElementsAre(kVerde, 1, 900), ElementsAre(9, 2, 700)));

    // Cancel after the store shows what was stored, not what was loaded first.
    testhelp::Click(*p.Row(kRojo)->Sesion(3));
    p.Restore();
    EXPECT_EQ(Boxes(*p.Row(kRojo)), "--T");
    EXPECT_EQ(p.Row(kRojo)->PrecioEdit()->GetELongInt(), 25000);

    // A date that is not one of the booking's days writes nothing.
    const auto before = All<SR_RECORD>("SRREFE");
    p.SetFecha(hoy + 5);
    testhelp::Click(*p.Row(kVerde)->Sesion(2));
    EXPECT_EQ(p.Store(), 0);
    EXPECT_TRUE(SameBytes(All<SR_RECORD>("SRREFE"), before));
}

TEST_F(THallDayPanelsTest, ADayPanelOpensOnTheBusinessDateInsideTheStayAndKeepsToTheStay)
{
    struct Caso {
        const char* name;
        uint16_t llegada, salida, shown;
    } casos[] = {
        {"contains today", static_cast<uint16_t>(hoy - 1), static_cast<uint16_t>(hoy + 2), hoy},
        {"in the past", static_cast<uint16_t>(hoy - 9), static_cast<uint16_t>(hoy - 7), static_cast<uint16_t>(hoy - 9)},
        {"in the future", static_cast<uint16_t>(hoy + 3), static_cast<uint16_t>(hoy + 4), static_cast<uint16_t>(hoy + 3)},
    };
    int32_t loc = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.name);
        Guardada(++loc, c.llegada, c.salida);
        salones::TSalonRedodid r;
        ASSERT_EQ(r.LoadByLocalizador(loc), 0);
        form_->Show();
        salones::TDiaPanel& d = *DiaPanel(r);
        salones::TDiaExtraPanel& x = *ExtraPanel(r);
        EXPECT_EQ(d.GetFecha(), c.shown);
        EXPECT_EQ(x.GetFecha(), c.shown);
        EXPECT_EQ(d.Pers()->PersonasEdit()->GetELongInt(), 10 + (c.shown - c.llegada));
        // The date control stays inside the stay, by arrows and by code.
        TUpDownDate& fecha = *d.Pers()->FechaEdit();
        fecha.SetDate(static_cast<uint16_t>(c.llegada - 1));
        EXPECT_EQ(fecha.Date(), c.llegada);
        testhelp::ProcessEvents();
        ClickDateArrow(fecha, -1);
        EXPECT_EQ(fecha.Date(), c.llegada);
        fecha.SetDate(static_cast<uint16_t>(c.salida + 3));
        EXPECT_EQ(fecha.Date(), c.salida);
        EXPECT_EQ(d.Pers()->PersonasEdit()->GetELongInt(), 10 + (c.salida - c.llegada));  // each day its own
        EXPECT_EQ(dia_.GetFecha(), c.salida);
    }
}

TEST_F(THallDayPanelsTest, TheHallChoiceListsTheBookedSessionsOfTheShownDay)
{
    Guardada(1, hoy, hoy + 1, {{kVerde, 5, 900}, {kAzul, 2, 100}});
    salones::TSalonRedodid r;
    ASSERT_EQ(r.LoadByLocalizador(1), 0);
    form_->Show();
    salones::TDiaExtraPanel& x = *ExtraPanel(r);
    testhelp::ProcessEvents();
    TQComboBox& box = *x.Pers()->SalonBox();
    EXPECT_THAT(Lines(box), ElementsAre("Salón Azul - Tarde", "Salón Verde - Mañana", "Salón Verde - Noche"));
    EXPECT_EQ(x.Codigos().Count(), 3);
    EXPECT_EQ(x.Codigos().Get(1), 102);
    EXPECT_EQ(x.Codigos().Get(2), 301);
    EXPECT_EQ(x.Codigos().Get(3), 303);
    EXPECT_EQ(x.Pers()->GetSalon(), 1);
    EXPECT_TRUE(x.Extras()->Row(kCafe)->Enabled());
    EXPECT_FALSE(x.Pers()->PersonasEdit()->Visible());

    // The next day holds no hall: nothing to choose, nothing written.
    ClickDateArrow(*x.Pers()->FechaEdit(), +1);
    EXPECT_EQ(box.Items().Count(), 0);
    EXPECT_EQ(x.Pers()->GetSalon(), 0);
    EXPECT_FALSE(x.Extras()->Row(kCafe)->Enabled());
    x.Extras()->Row(kCafe)->SetCantidad(2);  // set in code: the row is disabled to the user
    EXPECT_EQ(x.Accept(), 0);
    EXPECT_TRUE(StoredExtras().empty());
}

TEST_F(THallDayPanelsTest, AnExtraRowTicksPricesAndUnticks)
{
    Guardada(1, hoy, hoy, {{kVerde, 1, 900}});
    salones::TSalonRedodid r;
    ASSERT_EQ(r.LoadByLocalizador(1), 0);
    form_->Show();
    salones::TDiaExtraPanel& x = *ExtraPanel(r);
    salones::TSalonExtraElem& cafe = *x.Extras()->Row(kCafe);
    EXPECT_FALSE(cafe.CantidadEdit()->Visible());
    testhelp::Click(*cafe.Check());
    EXPECT_TRUE(cafe.Check()->Checked());
    EXPECT_EQ(cafe.CantidadEdit()->GetELongInt(), 1);
    EXPECT_EQ(cafe.PrecioEdit()->GetELongInt(), 1500);
    EXPECT_TRUE(cafe.PrecioEdit()->ReadOnly());
    EXPECT_FALSE(cafe.PrecioEdit()->TabStop());
    EXPECT_EQ(cafe.ImporteEdit()->GetELongInt(), 1500);
    cafe.CantidadEdit()->SetFocus();
    testhelp::PressKey(*cafe.CantidadEdit(), vk::Home);
    testhelp::PressKey(*cafe.CantidadEdit(), vk::End | vk::ShiftFlag);
    testhelp::TypeText(*cafe.CantidadEdit(), "3");
    EXPECT_EQ(cafe.ImporteEdit()->GetELongInt(), 1500);  // follows only when the edit is left
    testhelp::PressKey(*cafe.CantidadEdit(), vk::Tab);
    testhelp::ProcessEvents();
    EXPECT_EQ(cafe.ImporteEdit()->GetELongInt(), 4500);

    // A product beyond a stored amount is refused: told, the previous amount kept.
    salones::TSalonExtraElem& menu = *x.Extras()->Row(kMenu);
    testhelp::Click(*menu.Check());
    EXPECT_EQ(menu.PrecioEdit()->GetELongInt(), 0);
    EXPECT_FALSE(menu.PrecioEdit()->ReadOnly());
    TypeField(*menu.PrecioEdit(), "3000");
    EXPECT_EQ(menu.ImporteEdit()->GetELongInt(), 300000);
    ClearMessages();
    TypeField(*menu.CantidadEdit(), "9999");
    EXPECT_EQ(menu.ImporteEdit()->GetELongInt(), 300000);
    EXPECT_EQ(menu.CantidadEdit()->GetELongInt(), 1);
    EXPECT_THAT(Messages(), ElementsAre(HasSubstr("no cabe en un importe")));

    testhelp::Click(*cafe.Check());
    EXPECT_FALSE(cafe.Check()->Checked());
    EXPECT_EQ(cafe.Cantidad(), 0);
    EXPECT_EQ(cafe.CantidadEdit()->GetELongInt(), 0);
    for (TNEdit* e : {cafe.CantidadEdit(), cafe.PrecioEdit(), cafe.ImporteEdit()}) EXPECT_FALSE(e->Visible());
}

TEST_F(THallDayPanelsTest, AcceptingTheChargesWritesOneRecordPackedAndKeepsWhatHasNoRow)
{
    Guardada(1, hoy, hoy + 1, {{kVerde, 1, 900}});
    {  // the second day holds the blue hall
        OwnCursor sr("SRREFE");
        sr->Clear();
        sr->Rec<SR_RECORD>().Localizador = 1;
        sr->Rec<SR_RECORD>().Fecha = static_cast<uint16_t>(hoy + 1);
        ASSERT_TRUE(sr->Find());
        sr->Rec<SR_RECORD>().Salones[0] = SrSalon{kAzul, 4, {}, 100};
        ASSERT_TRUE(sr->Update());
    }
    // A coffee and a concept 99 that EXSALON no longer has.
    SX_RECORD sx{};
    sx.Localizador = 1;
    sx.Fecha = hoy;
    sx.Salon = kVerde;
    sx.Sesion = 1;
    sx.Items[0] = SxItem{kCafe, 2, 1500, 3000, {}};
    sx.Items[1] = SxItem{99, 1, 500, 500, {}};
    AddTo("SALEXTRA", sx);
    salones::TSalonRedodid r;
    ASSERT_EQ(r.LoadByLocalizador(1), 0);
    form_->Show();
    salones::TDiaExtraPanel& x = *ExtraPanel(r);
    salones::TSalonExtraPanel& p = *x.Extras();
    EXPECT_EQ(p.Row(kCafe)->CantidadEdit()->GetELongInt(), 2);
    testhelp::Click(*p.Row(kMenu)->Check());  // ticked before the projector, stored after it
    TypeField(*p.Row(kMenu)->PrecioEdit(), "20");
    testhelp::Click(*p.Row(kProyector)->Check());
    TypeField(*p.Row(kProyector)->PrecioEdit(), "80");
    ASSERT_EQ(x.Accept(), 0);
    auto stored = StoredExtras();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_THAT(Items(stored[0]), ElementsAre(ElementsAre(kCafe, 2, 1500, 3000), ElementsAre(kProyector, 1, 8000, 8000),
                                              ElementsAre(kMenu, 1, 2000, 2000), ElementsAre(99, 1, 500, 500)));

    // The same hall and session again does not read the record again.
    p.Row(kMenu)->SetCantidad(5);  // held in the row, not typed: a read would undo it
    p.SetSelected(1);
    EXPECT_EQ(p.Row(kMenu)->Cantidad(), 5);

    // After a date change the record written is the shown day's, hall's and session's.
    ClickDateArrow(*x.Pers()->FechaEdit(), +1);
    EXPECT_THAT(Lines(*x.Pers()->SalonBox()), ElementsAre("Salón Azul - Noche"));
    EXPECT_FALSE(p.Row(kCafe)->Check()->Checked());
    testhelp::Click(*p.Row(kCafe)->Check());
    ASSERT_EQ(x.Accept(), 0);
    stored = StoredExtras();
    ASSERT_EQ(stored.size(), 2u);
    const SX_RECORD& nuevo = stored.back();
    EXPECT_EQ(+nuevo.Fecha, hoy + 1);
    EXPECT_EQ(+nuevo.Salon, kAzul);
    EXPECT_EQ(+nuevo.Sesion, 3);
    EXPECT_THAT(Items(nuevo), ElementsAre(ElementsAre(kCafe, 1, 1500, 1500)));

    // Nothing ticked: the record is deleted; accepted again, nothing is added.
    testhelp::Click(*p.Row(kCafe)->Check());
    ASSERT_EQ(x.Accept(), 0);
    EXPECT_EQ(StoredExtras().size(), 1u);
    ASSERT_EQ(x.Accept(), 0);
    EXPECT_EQ(StoredExtras().size(), 1u);
}

TEST_F(THallDayPanelsTest, ASessionTakenAtTheSecondWorkstationIsRefusedAndShownTaken)
{
    Guardada(1, hoy, hoy);
    Guardada(2, hoy, hoy);
    salones::TSalonRedodid r;
    ASSERT_EQ(r.LoadByLocalizador(1), 0);
    form_->Show();
    salones::TDiaPanel& d = *DiaPanel(r);
    salones::TSalonPanel& p = *d.Salones();
    // The other workstation gives its booking Azul's morning after this panel read the day.
    std::thread([&] {
        TWorkerConnection conn(SecondWorkstationPtr());
        salones::TSalonRedodid otra;
        ASSERT_EQ(otra.LoadByLocalizador(2), 0);
        SR_RECORD dia = otra.GetDia(0);
        dia.Salones[0] = SrSalon{kAzul, 1, {}, 5000};
        otra.PutDia(0, dia);
        ASSERT_EQ(otra.SaveAndKeep(), 0);
    }).join();
    testhelp::Click(*p.Row(kAzul)->Sesion(1));
    testhelp::Click(*p.Row(kVerde)->Sesion(2));
    ClearMessages();
    EXPECT_EQ(d.Accept(), salones::kSalonOcupado);
    EXPECT_THAT(Messages(), ElementsAre(HasSubstr("Salón ocupado: Salón Azul, Mañana")));
    EXPECT_EQ(Boxes(*p.Row(kAzul)), "x--");
    EXPECT_EQ(Boxes(*p.Row(kVerde)), "-T-");  // what else was typed stays
    EXPECT_EQ(+StoredDia(1, hoy).Salones[0].Salon, 0);
    ASSERT_EQ(d.Accept(), 0);
    EXPECT_EQ(+StoredDia(1, hoy).Salones[0].Salon, kVerde);
}

TEST_F(THallDayPanelsTest, ChargesChangedAtTheSecondWorkstationKeepTheTypingAndRestoreShowsThem)
{
    Guardada(1, hoy, hoy, {{kVerde, 1, 900}});
    AddTo("SALEXTRA", SalExtra(1, hoy, kVerde, 1));  // 2 of concept 7 at 3,50
    salones::TSalonRedodid r;
    ASSERT_EQ(r.LoadByLocalizador(1), 0);
    form_->Show();
    salones::TDiaExtraPanel& x = *ExtraPanel(r);
    salones::TSalonExtraPanel& p = *x.Extras();
    std::thread([&] {
        TWorkerConnection conn(SecondWorkstationPtr());
        salones::TSalonRedodid otra;
        ASSERT_EQ(otra.LoadByLocalizador(1), 0);
        SX_RECORD leido{};
        ASSERT_EQ(otra.LeerSalExtra(hoy, kVerde, 1, leido), 0);
        SX_RECORD nuevo = leido;
        nuevo.Items[0].Cantidad = 6;
        nuevo.Items[0].Importe = 2100;
        ASSERT_EQ(otra.GuardarSalExtra(nuevo, leido), 0);
    }).join();
    testhelp::Click(*p.Row(kMenu)->Check());
    ClearMessages();
    EXPECT_EQ(x.Accept(), recordstore::kChanged);
    EXPECT_THAT(Messages(), testing::Contains(HasSubstr("modificado en otro puesto")));
    EXPECT_EQ(p.Row(kCafe)->CantidadEdit()->GetELongInt(), 2);  // what this desk showed and typed
    EXPECT_TRUE(p.Row(kMenu)->Check()->Checked());
    const auto stored = StoredExtras();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_THAT(Items(stored[0]), ElementsAre(ElementsAre(kCafe, 6, 350, 2100)));

    // Dropping the edits shows the other desk's charges; a save after it works.
    x.Restore();
    EXPECT_EQ(p.Row(kCafe)->CantidadEdit()->GetELongInt(), 6);
    EXPECT_FALSE(p.Row(kMenu)->Check()->Checked());
    testhelp::Click(*p.Row(kMenu)->Check());
    ASSERT_EQ(x.Accept(), 0);
    ASSERT_EQ(StoredExtras().size(), 1u);
    EXPECT_EQ(Items(StoredExtras()[0]).size(), 2u);
    EXPECT_THAT(Items(StoredExtras()[0]), testing::Contains(ElementsAre(kCafe, 6, 350, 2100)));
}

TEST_F(THallDayPanelsTest, TheDetailPanelWithTwoBookedHallsIsKept)
{
    Guardada(1, hoy, hoy + 2, {{kAzul, 1, 40000}, {kVerde, 6, 25000}});
    Guardada(2, hoy, hoy, {{kRojo, 4, 100}});
    salones::TSalonRedodid r;
    ASSERT_EQ(r.LoadByLocalizador(1), 0);
    salones::TDiaPanel& d = *DiaPanel(r);
    d.SetBounds(0, 0, form_->ClientWidth(), form_->ClientHeight());
    form_->Show();
    testhelp::ProcessEvents();
    ExpectInsideParents(d);
    (void)KeepImage(d, "salon-detalle");
}

// Every master-data form with two workstations on one database (the embedded one and PostgreSQL):
// while this workstation edits a record, the other one changes it; this workstation's accept is
// refused with the record store's message, the other's change stays stored, and the form shows
// the record as stored.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/aginet.h"
#include "frontoffice/client/records/central.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/empresa.h"
#include "frontoffice/client/records/prove.h"
#include "frontoffice/client/records/tarifa.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/controls/modbevel.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/masterdata/agform.h"
#include "frontoffice/masterdata/aginternet.h"
#include "frontoffice/masterdata/clform.h"
#include "frontoffice/masterdata/csform.h"
#include "frontoffice/masterdata/emform.h"
#include "frontoffice/masterdata/pvform.h"
#include "frontoffice/masterdata/ttpanel.h"
#include "partnertest.h"
#include "platform/classlib/tform.h"
#include "platform/qx/qxtcp.h"

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

class FormsDosPuestosTest : public PartnerTest, public ::testing::WithParamInterface<FrontOfficeTest::Store> {
protected:
    FormsDosPuestosTest() : PartnerTest(GetParam()) {}
    void TearDown() override
    {
        window_.reset();
        PartnerTest::TearDown();
    }
    std::unique_ptr<TControl> window_;
};

// A record as the other workstation rewrites it through its own cursor of `index`.
template <typename R>
void RewriteElsewhere(TWorkstation& otro, const char* index, int32_t numero, const std::function<void(R&)>& change)
{
    TDbIndex& ix = otro.DbCatalog().Index(index);
    ix.Clear();
    ix.Rec<R>().Numero = numero;
    ASSERT_TRUE(ix.Find()) << index;
    change(ix.Rec<R>());
    ASSERT_TRUE(ix.Update()) << index;
}
// A replicated record as the other workstation rewrites it through its own table copy.
template <typename R>
void RewriteTableElsewhere(TWorkstation& otro, const char* table, int32_t key, const std::function<void(R&)>& change)
{
    TSyncTable& t = otro.SyncCatalog().Table(table);
    ASSERT_TRUE(t.Find(key)) << table;
    change(t.Rec<R>());
    ASSERT_EQ(t.Update(), 0) << table;
}
template <typename R> R StoredBy(const char* index, int32_t numero)
{
    OwnCursor ix(index);
    ix->Clear();
    ix->Rec<R>().Numero = numero;
    return ix->Find() ? ix->Rec<R>() : R{};
}
template <typename R> R StoredIn(const char* table, int32_t key)
{
    SyncCatalog().WaitForNotices();
    TSyncTable copy;
    SyncCatalog().Table(table).Clone(copy);
    return copy.Find(key) ? copy.Rec<R>() : R{};
}

// One form: the record stored before, the form open on it with this workstation's edit typed
// (the form made and owned by the test), the other workstation's change, this workstation's
// accept, and what must then be stored and shown.
struct FormaCaso {
    const char* nombre;
    std::function<std::unique_ptr<TControl>()> abrir;
    std::function<void(TWorkstation& otro)> cambiar;
    std::function<void(TControl& form)> aceptar;
    std::function<void(TControl& form)> comprobar;
};

template <typename F> F& As(TControl& form) { return dynamic_cast<F&>(form); }

TTtPanel* tarifas = nullptr;  // the tariffs page on the window the case made

const std::vector<FormaCaso>& Casos()
{
    static const std::vector<FormaCaso> casos = {
        {"agencia",
         [] {
             EXPECT_NE(Add(Agency(5, "Acme")), 0);
             auto form = CreateUnique<TAgForm>(nullptr);
             form->SetAgRecord(StoredBy<AG_RECORD>("AGNUMERO", 5));
             testhelp::TypeText(*form->Fields[TAgForm::kNombre - 1], " Viajes");
             return std::unique_ptr<TControl>(std::move(form));
         },
         [](TWorkstation& otro) {
             RewriteElsewhere<AG_RECORD>(otro, "AGNUMERO", 5, [](AG_RECORD& r) { r.Telefono.SetTextCut("999999999"); });
         },
         [](TControl& f) { testhelp::Click(*As<TAgForm>(f).ExitBar->AcceptButton()); },
         [](TControl& f) {
             EXPECT_EQ(StoredBy<AG_RECORD>("AGNUMERO", 5).Nombre.Text(), "Acme");
             EXPECT_EQ(StoredBy<AG_RECORD>("AGNUMERO", 5).Telefono.Text(), "999999999");
             EXPECT_EQ(As<TAgForm>(f).Fields[TAgForm::kTelefono - 1]->Caption(), "999999999");
         }},
        {"cliente",
         [] {
             EXPECT_NE(Add(Client(7, "García", "Ana", "12345678Z")), 0);
             auto form = CreateUnique<TClForm>(nullptr);
             form->SetClRecord(StoredBy<CL_RECORD>("CLNUMERO", 7));
             testhelp::TypeText(*form->Field(TClForm::kFieldNombre), " María");
             return std::unique_ptr<TControl>(std::move(form));
         },
         [](TWorkstation& otro) {
             RewriteElsewhere<CL_RECORD>(otro, "CLNUMERO", 7, [](CL_RECORD& r) { r.Telefono.SetTextCut("981111111"); });
         },
         [](TControl& f) { testhelp::Click(*As<TClForm>(f).ExitBar->AcceptButton()); },
         [](TControl&) {
             EXPECT_EQ(StoredBy<CL_RECORD>("CLNUMERO", 7).Nombre.Text(), "Ana");
             EXPECT_EQ(StoredBy<CL_RECORD>("CLNUMERO", 7).Telefono.Text(), "981111111");
         }},
        {"empresa",
         [] {
             EM_RECORD em{};
             em.Estado = ' ';
             em.Numero = 3;
             em.Nombre.SetTextCut("Lácteos");
             em.Cif.SetTextCut("B00000000");
             OwnCursor ix("EMNUMERO");
             ix->Rec<EM_RECORD>() = em;
             EXPECT_TRUE(ix->Add());
             auto form = CreateUnique<TEmForm>(nullptr);
             form->SetEmRecord(ix->Rec<EM_RECORD>());
             testhelp::TypeText(*form->Fields[2], " del Norte");
             return std::unique_ptr<TControl>(std::move(form));
         },
         [](TWorkstation& otro) {
             RewriteElsewhere<EM_RECORD>(otro, "EMNUMERO", 3, [](EM_RECORD& r) { r.Telefono.SetTextCut("982999999"); });
         },
         [](TControl& f) { testhelp::Click(*As<TEmForm>(f).ExitBar->AcceptButton()); },
         [](TControl&) {
             EXPECT_EQ(StoredBy<EM_RECORD>("EMNUMERO", 3).Nombre.Text(), "Lácteos");
             EXPECT_EQ(StoredBy<EM_RECORD>("EMNUMERO", 3).Telefono.Text(), "982999999");
         }},
        {"proveedor",
         [] {
             PV_RECORD pv{};
             pv.Estado = ' ';
             pv.Numero = 4;
             pv.Nombre.SetTextCut("Suministros");
             OwnCursor ix("PVNUMERO");
             ix->Rec<PV_RECORD>() = pv;
             EXPECT_TRUE(ix->Add());
             auto form = CreateUnique<TPvForm>(nullptr);
             form->SetPvRecord(ix->Rec<PV_RECORD>());
             testhelp::TypeText(*form->Fields[1], " Miño");
             return std::unique_ptr<TControl>(std::move(form));
         },
         [](TWorkstation& otro) {
             RewriteElsewhere<PV_RECORD>(otro, "PVNUMERO", 4, [](PV_RECORD& r) { r.Telefono.SetTextCut("988000000"); });
         },
         [](TControl& f) { testhelp::Click(*As<TPvForm>(f).ExitBar->AcceptButton()); },
         [](TControl&) {
             EXPECT_EQ(StoredBy<PV_RECORD>("PVNUMERO", 4).Nombre.Text(), "Suministros");
             EXPECT_EQ(StoredBy<PV_RECORD>("PVNUMERO", 4).Telefono.Text(), "988000000");
         }},
        {"intermediario",
         [] {
             CS_RECORD cs{};
             cs.Estado = ' ';
             cs.Numero = 2;
             cs.Nombre.SetTextCut("Central");
             TSyncTable& t = SyncCatalog().Table("CENTRAL");
             t.Rec<CS_RECORD>() = cs;
             EXPECT_EQ(t.Add(), 0);
             auto form = CreateUnique<TCsForm>(nullptr);
             form->SetCsRecord(StoredIn<CS_RECORD>("CENTRAL", 2));
             testhelp::TypeText(*form->Fields[1], " de reservas");
             return std::unique_ptr<TControl>(std::move(form));
         },
         [](TWorkstation& otro) {
             RewriteTableElsewhere<CS_RECORD>(otro, "CENTRAL", 2, [](CS_RECORD& r) { r.Poblacion.SetTextCut("Vigo"); });
         },
         [](TControl& f) { testhelp::Click(*As<TCsForm>(f).ExitBar->AcceptButton()); },
         [](TControl&) {
             EXPECT_EQ(StoredIn<CS_RECORD>("CENTRAL", 2).Nombre.Text(), "Central");
             EXPECT_EQ(StoredIn<CS_RECORD>("CENTRAL", 2).Poblacion.Text(), "Vigo");
         }},
        {"tarifa",
         [] {
             TtRecord tt{};
             tt.Estado = ' ';
             tt.Numero = 1;
             tt.Nombre.SetTextCut("Rack");
             TSyncTable& t = SyncCatalog().Table("TARIFA");
             t.Rec<TtRecord>() = tt;
             EXPECT_EQ(t.Add(), 0);
             SyncCatalog().WaitForNotices();
             auto form = CreateUnique<TForm>(nullptr);
             form->SetBounds(0, 0, 780, 560);
             auto* panel = tarifas = Create<TTtPanel>(form.get());
             panel->SetParent(form.get());
             panel->SetBounds(0, 0, 760, 540);
             form->Show();
             testhelp::ProcessEvents();
             testhelp::TypeText(*panel->NameEdit, " invierno");
             return std::unique_ptr<TControl>(std::move(form));
         },
         [](TWorkstation& otro) { RewriteTableElsewhere<TtRecord>(otro, "TARIFA", 1, [](TtRecord& r) { r.PeriodoMeses = 6; }); },
         [](TControl&) { testhelp::Click(*tarifas->EditPanel->AcceptButton); },
         [](TControl&) {
             EXPECT_EQ(StoredIn<TtRecord>("TARIFA", 1).Nombre.Text(), "Rack");
             EXPECT_EQ(+StoredIn<TtRecord>("TARIFA", 1).PeriodoMeses, 6);
         }},
        {"condiciones de internet",
         [] {
             AgInetRecord r{};
             r.Estado = ' ';
             r.Agencia = 9;
             r.IpPermitida = TCPIpNum("10.0.0.7");
             r.EstanciaMaxima = 14;
             TSyncTable& t = SyncCatalog().Table("AGINET");
             t.Rec<AgInetRecord>() = r;
             EXPECT_EQ(t.Add(), 0);
             SyncCatalog().WaitForNotices();
             auto form = CreateUnique<TAgInternetForm>(nullptr);
             form->SetAgRecord(Agency(9));
             testhelp::TypeText(*form->EstanciaMaxima, "0");
             return std::unique_ptr<TControl>(std::move(form));
         },
         [](TWorkstation& otro) {
             RewriteTableElsewhere<AgInetRecord>(otro, "AGINET", 9, [](AgInetRecord& r) { r.PrepagoPorcentaje = 30; });
         },
         [](TControl& f) { testhelp::Click(*As<TAgInternetForm>(f).Bar->AcceptButton()); },
         [](TControl&) {
             EXPECT_EQ(+StoredIn<AgInetRecord>("AGINET", 9).EstanciaMaxima, 14);
             EXPECT_EQ(+StoredIn<AgInetRecord>("AGINET", 9).PrepagoPorcentaje, 30);
         }},
    };
    return casos;
}

// Pins that no form writes over what another workstation stored while it was being edited.
TEST_P(FormsDosPuestosTest, AnAcceptAfterAnotherWorkstationsChangeIsRefusedAndKeepsThatChange)
{
    for (const FormaCaso& c : Casos()) {
        SCOPED_TRACE(c.nombre);
        window_ = c.abrir();
        c.cambiar(SecondWorkstation());
        ClearMessages();
        c.aceptar(*window_);
        Settle();
        EXPECT_THAT(Messages(), Contains(HasSubstr("modificado en otro puesto")));
        c.comprobar(*window_);
        window_.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, FormsDosPuestosTest,
                         ::testing::Values(FrontOfficeTest::Store::Embedded, FrontOfficeTest::Store::Postgres),
                         [](const auto& info) { return FrontOfficeTest::StoreName(info.param); });

}  // namespace

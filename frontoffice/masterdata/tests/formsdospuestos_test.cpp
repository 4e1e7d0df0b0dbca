// Every master-data form with two workstations on one database (the embedded one and PostgreSQL):
// while this workstation edits a record, the other one changes it; this workstation's accept is
// refused with the record store's message, the other's change stays stored and the form stays in
// editing with what was typed; "Cancelar" shows the record as stored, and a save after it works.
// A new client's accept while the other workstation holds the clients' file lock ends at the lock's
// bound, says why, stores nothing and keeps the typing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/aginet.h"
#include "frontoffice/client/records/central.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/empresa.h"
#include "frontoffice/client/records/precios.h"
#include "frontoffice/client/records/prove.h"
#include "frontoffice/client/records/tarifa.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/controls/memoform.h"
#include "frontoffice/controls/modbevel.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/masterdata/agform.h"
#include "frontoffice/masterdata/aginternet.h"
#include "frontoffice/masterdata/clform.h"
#include "frontoffice/masterdata/codeboxmembers.h"
#include "frontoffice/masterdata/csform.h"
#include "frontoffice/masterdata/emform.h"
#include "frontoffice/masterdata/precios.h"
#include "frontoffice/masterdata/prperiodo.h"
#include "frontoffice/masterdata/pvform.h"
#include "frontoffice/masterdata/ttpanel.h"
#include "frontoffice/testkit/userinput.h"
#include "partnertest.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/tedit.h"
#include "platform/classlib/tform.h"
#include "platform/qx/qxtcp.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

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
    otro.SyncCatalog().WaitForNotices();  // its copy holds what this workstation added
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

// One form: the record stored before, the form open on it (made and owned by the test), this
// workstation's edit typed, the other workstation's change, this workstation's accept and cancel
// buttons and whether the form edits, the edited field as shown and as stored, and the check that
// the other workstation's change is stored.
struct FormaCaso {
    const char* nombre;
    std::function<std::unique_ptr<TControl>()> abrir;
    std::function<void(TControl& form)> teclear;
    std::function<void(TWorkstation& otro)> cambiar;
    std::function<TControl*(TControl&form)> aceptar, cancelar;
    std::function<bool(TControl& form)> editando;
    std::function<std::string(TControl& form)> mostrado;
    std::function<std::string()> guardado;
    std::string tecleado;
    std::function<void()> comprobar;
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
             return std::unique_ptr<TControl>(std::move(form));
         },
         [](TControl& f) { testhelp::TypeText(*As<TAgForm>(f).Fields[TAgForm::kNombre - 1], " Viajes"); },
         [](TWorkstation& otro) {
             RewriteElsewhere<AG_RECORD>(otro, "AGNUMERO", 5, [](AG_RECORD& r) { r.Telefono.SetTextCut("999999999"); });
         },
         [](TControl& f) -> TControl* { return As<TAgForm>(f).ExitBar->AcceptButton(); },
         [](TControl& f) -> TControl* { return As<TAgForm>(f).ExitBar->CancelButton(); },
         [](TControl& f) { return As<TAgForm>(f).Editing(); },
         [](TControl& f) { return As<TAgForm>(f).Fields[TAgForm::kNombre - 1]->Caption(); },
         [] { return StoredBy<AG_RECORD>("AGNUMERO", 5).Nombre.Text(); }, "Acme Viajes",
         [] { EXPECT_EQ(StoredBy<AG_RECORD>("AGNUMERO", 5).Telefono.Text(), "999999999"); }},
        {"cliente",
         [] {
             EXPECT_NE(Add(Client(7, "García", "Ana", "12345678Z")), 0);
             auto form = CreateUnique<TClForm>(nullptr);
             form->SetClRecord(StoredBy<CL_RECORD>("CLNUMERO", 7));
             return std::unique_ptr<TControl>(std::move(form));
         },
         [](TControl& f) { testhelp::TypeText(*As<TClForm>(f).Field(TClForm::kFieldNombre), " María"); },
         [](TWorkstation& otro) {
             RewriteElsewhere<CL_RECORD>(otro, "CLNUMERO", 7, [](CL_RECORD& r) { r.Telefono.SetTextCut("981111111"); });
         },
         [](TControl& f) -> TControl* { return As<TClForm>(f).ExitBar->AcceptButton(); },
         [](TControl& f) -> TControl* { return As<TClForm>(f).ExitBar->CancelButton(); },
         [](TControl& f) { return As<TClForm>(f).Editing(); },
         [](TControl& f) { return As<TClForm>(f).Field(TClForm::kFieldNombre)->Caption(); },
         [] { return StoredBy<CL_RECORD>("CLNUMERO", 7).Nombre.Text(); }, "Ana María",
         [] { EXPECT_EQ(StoredBy<CL_RECORD>("CLNUMERO", 7).Telefono.Text(), "981111111"); }},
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
             return std::unique_ptr<TControl>(std::move(form));
         },
         [](TControl& f) { testhelp::TypeText(*As<TEmForm>(f).Fields[2], " del Norte"); },
         [](TWorkstation& otro) {
             RewriteElsewhere<EM_RECORD>(otro, "EMNUMERO", 3, [](EM_RECORD& r) { r.Telefono.SetTextCut("982999999"); });
         },
         [](TControl& f) -> TControl* { return As<TEmForm>(f).ExitBar->AcceptButton(); },
         [](TControl& f) -> TControl* { return As<TEmForm>(f).ExitBar->CancelButton(); },
         [](TControl& f) { return As<TEmForm>(f).Editing(); }, [](TControl& f) { return As<TEmForm>(f).Fields[2]->Caption(); },
         [] { return StoredBy<EM_RECORD>("EMNUMERO", 3).Nombre.Text(); }, "Lácteos del Norte",
         [] { EXPECT_EQ(StoredBy<EM_RECORD>("EMNUMERO", 3).Telefono.Text(), "982999999"); }},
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
             return std::unique_ptr<TControl>(std::move(form));
         },
         [](TControl& f) { testhelp::TypeText(*As<TPvForm>(f).Fields[1], " Miño"); },
         [](TWorkstation& otro) {
             RewriteElsewhere<PV_RECORD>(otro, "PVNUMERO", 4, [](PV_RECORD& r) { r.Telefono.SetTextCut("988000000"); });
         },
         [](TControl& f) -> TControl* { return As<TPvForm>(f).ExitBar->AcceptButton(); },
         [](TControl& f) -> TControl* { return As<TPvForm>(f).ExitBar->CancelButton(); },
         [](TControl& f) { return As<TPvForm>(f).Editing(); }, [](TControl& f) { return As<TPvForm>(f).Fields[1]->Caption(); },
         [] { return StoredBy<PV_RECORD>("PVNUMERO", 4).Nombre.Text(); }, "Suministros Miño",
         [] { EXPECT_EQ(StoredBy<PV_RECORD>("PVNUMERO", 4).Telefono.Text(), "988000000"); }},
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
             return std::unique_ptr<TControl>(std::move(form));
         },
         [](TControl& f) { testhelp::TypeText(*As<TCsForm>(f).Fields[1], " de reservas"); },
         [](TWorkstation& otro) {
             RewriteTableElsewhere<CS_RECORD>(otro, "CENTRAL", 2, [](CS_RECORD& r) { r.Poblacion.SetTextCut("Vigo"); });
         },
         [](TControl& f) -> TControl* { return As<TCsForm>(f).ExitBar->AcceptButton(); },
         [](TControl& f) -> TControl* { return As<TCsForm>(f).ExitBar->CancelButton(); },
         [](TControl& f) { return As<TCsForm>(f).Editing(); }, [](TControl& f) { return As<TCsForm>(f).Fields[1]->Caption(); },
         [] { return StoredIn<CS_RECORD>("CENTRAL", 2).Nombre.Text(); }, "Central de reservas",
         [] { EXPECT_EQ(StoredIn<CS_RECORD>("CENTRAL", 2).Poblacion.Text(), "Vigo"); }},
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
             return std::unique_ptr<TControl>(std::move(form));
         },
         [](TControl&) { testhelp::TypeText(*tarifas->NameEdit, " invierno"); },
         [](TWorkstation& otro) { RewriteTableElsewhere<TtRecord>(otro, "TARIFA", 1, [](TtRecord& r) { r.PeriodoMeses = 6; }); },
         [](TControl&) -> TControl* { return tarifas->EditPanel->AcceptButton; },
         [](TControl&) -> TControl* { return tarifas->EditPanel->CancelButton; },
         [](TControl&) { return tarifas->EditPanel->AcceptButton->Visible(); },
         [](TControl&) { return tarifas->NameEdit->Text(); }, [] { return StoredIn<TtRecord>("TARIFA", 1).Nombre.Text(); },
         "Rack invierno", [] { EXPECT_EQ(+StoredIn<TtRecord>("TARIFA", 1).PeriodoMeses, 6); }},
        {"periodo de precios",
         [] {
             PrRecord p{};
             p.Estado = ' ';
             p.Tipo = 'A';
             p.Numero = 8;
             p.Desde = Day(1, 2, 2027);
             p.Hasta = Day(28, 2, 2027);
             TDbIndex& ix = DbCatalog().Index("PRAGFE");
             ix.Clear();
             ix.Rec<PrRecord>() = p;
             EXPECT_TRUE(ix.Add());
             auto form = CreateUnique<TPrecios>(nullptr);
             form->SetAgRecord(Agency(8));
             form->SetRecord(ix.Rec<PrRecord>());
             form->SetEditable(true);
             return std::unique_ptr<TControl>(std::move(form));
         },
         [](TControl& f) { testhelp::TypeText(*As<TPrecios>(f).DiasEdit, "30"); },
         [](TWorkstation& otro) {
             TDbIndex& ix = otro.DbCatalog().Index("PRAGFE");
             ix.Clear();
             ix.Rec<PrRecord>().Tipo = 'A';
             ix.Rec<PrRecord>().Numero = 8;
             ix.Rec<PrRecord>().Hasta = Day(28, 2, 2027);
             ASSERT_TRUE(ix.Find());
             ix.Rec<PrRecord>().AgenciaVinculada = 9;
             ASSERT_TRUE(ix.Update());
         },
         [](TControl& f) -> TControl* { return As<TPrecios>(f).Bar->AcceptButton(); },
         [](TControl& f) -> TControl* { return As<TPrecios>(f).Bar->CancelButton(); },
         [](TControl& f) { return As<TPrecios>(f).Bar->Editing(); },
         [](TControl& f) { return std::to_string(As<TPrecios>(f).DiasEdit->GetELongInt()); },
         [] { return std::to_string(+PeriodosPrecio('A', 8).at(0).DiasCobro); }, "30",
         [] { EXPECT_EQ(+PeriodosPrecio('A', 8).at(0).AgenciaVinculada, 9); }},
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
             return std::unique_ptr<TControl>(std::move(form));
         },
         [](TControl& f) { testhelp::TypeText(*As<TAgInternetForm>(f).PrepagoNoches, "3"); },
         [](TWorkstation& otro) {
             RewriteTableElsewhere<AgInetRecord>(otro, "AGINET", 9, [](AgInetRecord& r) { r.PrepagoPorcentaje = 30; });
         },
         [](TControl& f) -> TControl* { return As<TAgInternetForm>(f).Bar->AcceptButton(); },
         [](TControl& f) -> TControl* { return As<TAgInternetForm>(f).Bar->CancelButton(); },
         [](TControl& f) { return As<TAgInternetForm>(f).Editing; },
         [](TControl& f) { return std::to_string(As<TAgInternetForm>(f).PrepagoNoches->GetELongInt()); },
         [] { return std::to_string(+StoredIn<AgInetRecord>("AGINET", 9).PrepagoNoches); }, "3",
         [] { EXPECT_EQ(+StoredIn<AgInetRecord>("AGINET", 9).PrepagoPorcentaje, 30); }},
    };
    return casos;
}

// Pins that no form writes over what another workstation stored while it was being edited, that
// the refusal keeps what was typed, and that "Cancelar" shows the stored record so a save after it
// works (the forms used to show the copy read before the change, so every later save was refused).
TEST_P(FormsDosPuestosTest, AnAcceptAfterAnotherWorkstationsChangeIsRefusedKeepsTheTypingAndWorksAfterCancel)
{
    for (const FormaCaso& c : Casos()) {
        SCOPED_TRACE(c.nombre);
        window_ = c.abrir();
        TControl& f = *window_;
        c.teclear(f);
        c.cambiar(SecondWorkstation());
        ClearMessages();
        testhelp::Click(*c.aceptar(f));
        Settle();
        EXPECT_THAT(Messages(), Contains(HasSubstr("modificado en otro puesto")));
        c.comprobar();
        EXPECT_NE(c.guardado(), c.tecleado);
        EXPECT_TRUE(c.editando(f));
        EXPECT_EQ(c.mostrado(f), c.tecleado);

        testhelp::Click(*c.cancelar(f));
        Settle();
        EXPECT_FALSE(c.editando(f));
        EXPECT_EQ(c.mostrado(f), c.guardado());
        c.teclear(f);
        ClearMessages();
        testhelp::Click(*c.aceptar(f));
        Settle();
        EXPECT_THAT(Messages(), Not(Contains(HasSubstr("modificado en otro puesto"))));
        EXPECT_FALSE(c.editando(f));
        EXPECT_EQ(c.guardado(), c.tecleado);
        c.comprobar();
        window_.reset();
    }
}

// Pins that a form left by its close box ("Salir" is hidden while editing) with edits not yet
// accepted asks whether to save them: "Cancelar" stays editing, "No" leaves with nothing stored,
// "Sí" stores what was typed and leaves.
TEST_P(FormsDosPuestosTest, TheCloseBoxWithUnsavedEditsAsksWhetherToSaveThem)
{
    for (const FormaCaso& c : Casos()) {
        window_ = c.abrir();
        auto* form = dynamic_cast<TQForm*>(window_.get());
        if (form == nullptr) continue;  // a page on a bare test form
        SCOPED_TRACE(c.nombre);
        const std::string antes = c.guardado();
        std::vector<std::string> asked;
        int answer = mrCancel;
        const auto before = Application->OnMessageBox;
        Application->OnMessageBox = [&](const TMessageBoxInfo& box) {
            asked.push_back(box.Text);
            return answer;
        };
        const auto leave = [&](int with) {
            answer = with;
            asked.clear();
            testhelp::PressCloseBox(*form);
            Settle();
        };
        form->Show();
        testhelp::ProcessEvents();
        c.teclear(*form);
        ASSERT_TRUE(c.editando(*form));
        leave(mrCancel);
        EXPECT_THAT(asked, ElementsAre("¿Desea guardar los cambios?"));
        EXPECT_TRUE(form->Visible());
        EXPECT_TRUE(c.editando(*form));
        EXPECT_EQ(c.mostrado(*form), c.tecleado);
        leave(mrNo);
        EXPECT_THAT(asked, ElementsAre("¿Desea guardar los cambios?"));
        EXPECT_FALSE(form->Visible());
        EXPECT_FALSE(c.editando(*form));
        EXPECT_EQ(c.guardado(), antes);

        form->Show();
        testhelp::ProcessEvents();
        c.teclear(*form);
        leave(mrYes);
        EXPECT_THAT(asked, ElementsAre("¿Desea guardar los cambios?"));
        EXPECT_FALSE(form->Visible());
        EXPECT_FALSE(c.editando(*form));
        EXPECT_EQ(c.guardado(), c.tecleado);

        // Nothing typed: left without a question.
        form->Show();
        testhelp::ProcessEvents();
        leave(mrCancel);
        EXPECT_THAT(asked, ::testing::IsEmpty());
        EXPECT_FALSE(form->Visible());
        Application->OnMessageBox = before;
        window_.reset();
    }
}

// A form's notes window ("Datos adicionales") on record `numero` and the other workstation's
// change of one of its fields to `otro`.
struct NotasCaso {
    const char* nombre;
    std::function<std::unique_ptr<TPartnerForm>(int32_t numero)> abrir;
    std::function<void(TWorkstation& otro, int32_t numero)> cambiar;
    std::function<std::string(int32_t numero)> cambiado;  // that field as stored
    std::function<int32_t(int32_t numero)> memo;          // the stored memo number
    std::function<void(TPartnerForm& form)> teclear;
    std::function<std::string(TPartnerForm& form)> mostrado;  // that field as shown
    std::string otro;
};

const std::vector<NotasCaso>& CasosNotas()
{
    static const std::vector<NotasCaso> casos = {
        {"agencia",
         [](int32_t n) {
             EXPECT_NE(Add(Agency(static_cast<int16_t>(n), "Acme")), 0);
             auto form = CreateUnique<TAgForm>(nullptr);
             form->SetAgRecord(StoredBy<AG_RECORD>("AGNUMERO", n));
             return std::unique_ptr<TPartnerForm>(std::move(form));
         },
         [](TWorkstation& otro, int32_t n) {
             RewriteElsewhere<AG_RECORD>(otro, "AGNUMERO", n, [](AG_RECORD& r) { r.Direccion.SetTextCut("Calle Mayor 1"); });
         },
         [](int32_t n) { return StoredBy<AG_RECORD>("AGNUMERO", n).Direccion.Text(); },
         [](int32_t n) { return +StoredBy<AG_RECORD>("AGNUMERO", n).Memo; },
         [](TPartnerForm& f) { testhelp::TypeText(*f.Fields[TAgForm::kNombre - 1], " Viajes"); },
         [](TPartnerForm& f) { return f.Fields[TAgForm::kDireccion - 1]->Caption(); }, "Calle Mayor 1"},
        {"cliente",
         [](int32_t n) {
             EXPECT_NE(Add(Client(n, "García", "Ana", n == 1 ? "12345678Z" : "87654321X")), 0);
             auto form = CreateUnique<TClForm>(nullptr);
             form->SetClRecord(StoredBy<CL_RECORD>("CLNUMERO", n));
             return std::unique_ptr<TPartnerForm>(std::move(form));
         },
         [](TWorkstation& otro, int32_t n) {
             RewriteElsewhere<CL_RECORD>(otro, "CLNUMERO", n, [](CL_RECORD& r) { r.Apellido2.SetTextCut("Gil"); });
         },
         [](int32_t n) { return StoredBy<CL_RECORD>("CLNUMERO", n).Apellido2.Text(); },
         [](int32_t n) { return +StoredBy<CL_RECORD>("CLNUMERO", n).Memo; },
         [](TPartnerForm& f) { testhelp::TypeText(*f.Fields[TClForm::kFieldNombre - 1], " María"); },
         [](TPartnerForm& f) { return f.Fields[TClForm::kFieldApellido2 - 1]->Caption(); }, "Gil"},
    };
    return casos;
}

// Pins that a notes window hands its form no stamp the form's fields were not read with: the notes
// are written over the record as the window read it (refused when it changed while the window was
// open, kept as typed, and stored after "Cancelar"), and the form's next accept is refused instead
// of writing its old fields over the other workstation's change (the window used to hand the form
// the stored record with its fresh stamp, even after refusing the notes).
TEST_P(FormsDosPuestosTest, ANotesWindowNeverHandsItsFormTheStampOfAnotherWorkstationsChange)
{
    SetGendat({98, 100});  // "Memo en clientes", "Memo en agencias"
    const auto before = Application->OnModalForm;
    for (const NotasCaso& c : CasosNotas()) {
        for (const int32_t n : {1, 2}) {
            const bool mientras = n == 2;  // the other workstation changes the record while the notes are open
            SCOPED_TRACE(std::string(c.nombre) + (mientras ? ", changed while the notes are open" : ", changed before"));
            std::unique_ptr<TPartnerForm> form = c.abrir(n);
            const std::string antes = c.cambiado(n);
            ASSERT_NE(antes, c.otro);
            if (!mientras) c.cambiar(SecondWorkstation(), n);
            ClearMessages();
            bool abierta = false;
            Application->OnModalForm = [&](TForm& f) {
                abierta = true;
                auto& notas = dynamic_cast<TMemoForm&>(f);
                TypeLines(*notas.MemoPanel->Memo, {"Pago a 30 días"});
                if (mientras) {
                    c.cambiar(SecondWorkstation(), n);
                    testhelp::Click(*notas.ExitBar->AcceptButton());
                    EXPECT_THAT(Messages(), Contains(HasSubstr("modificado en otro puesto")));
                    EXPECT_TRUE(notas.ExitBar->Editing());
                    EXPECT_EQ(notas.MemoPanel->Memo->Lines().Count(), 1);
                    EXPECT_EQ(c.memo(n), 0);
                    testhelp::Click(*notas.ExitBar->CancelButton());  // the notes as stored now
                    EXPECT_FALSE(notas.ExitBar->Editing());
                    EXPECT_EQ(notas.MemoPanel->Memo->Lines().Count(), 0);
                    TypeLines(*notas.MemoPanel->Memo, {"Pago a 30 días"});
                    ClearMessages();
                }
                testhelp::Click(*notas.ExitBar->AcceptButton());
                EXPECT_FALSE(notas.ExitBar->Editing());
                f.Close();
            };
            ClickOptionButton(*form->Opciones, 60);
            Application->OnModalForm = before;
            ASSERT_TRUE(abierta);
            EXPECT_THAT(Messages(), Not(Contains(HasSubstr("modificado en otro puesto"))));
            EXPECT_NE(c.memo(n), 0);
            EXPECT_EQ(c.cambiado(n), c.otro);
            EXPECT_EQ(c.mostrado(*form), antes);

            // The form read the record before the change: its accept is refused, the change stays.
            c.teclear(*form);
            ClearMessages();
            testhelp::Click(*form->ExitBar->AcceptButton());
            Settle();
            EXPECT_THAT(Messages(), Contains(HasSubstr("modificado en otro puesto")));
            EXPECT_EQ(c.cambiado(n), c.otro);
            EXPECT_TRUE(form->Editing());
            testhelp::Click(*form->ExitBar->CancelButton());
            Settle();
            EXPECT_EQ(c.mostrado(*form), c.otro);
            c.teclear(*form);
            ClearMessages();
            testhelp::Click(*form->ExitBar->AcceptButton());
            Settle();
            EXPECT_THAT(Messages(), Not(Contains(HasSubstr("modificado en otro puesto"))));
            EXPECT_FALSE(form->Editing());
            EXPECT_EQ(c.cambiado(n), c.otro);
            EXPECT_NE(c.memo(n), 0);
        }
    }
}

// The other workstation takes the clients' file lock (a new client's number) and keeps it: the
// accept waits with the notice up, ends within the bound with the record store's one message, and
// the form keeps editing what was typed; once the lock is given back the same accept stores it.
TEST_P(FormsDosPuestosTest, ANewClientsAcceptWhileAnotherWorkstationSavesClientsEndsAtTheBoundKeepingTheTyping)
{
    ShortenLockBound(1500);
    TDbFile& clientes = SecondWorkstation().DbCatalog().File("CLIENTE");
    ASSERT_TRUE(clientes.LockFile());

    auto form = CreateUnique<TClForm>(nullptr);
    CL_RECORD nuevo{};
    nuevo.Numero = 1;
    form->SetClRecord(nuevo);
    form->Show();
    form->TipoDoc->SetCode(0);
    Retype(*form->Field(TClForm::kFieldApellido1), "Ruiz");
    Retype(*form->Field(TClForm::kFieldNombre), "Ana");
    ClearMessages();

    // The notice, as the operator sees it while the accept waits (read from another thread).
    std::atomic<bool> done{false};
    std::string notice;
    std::thread watcher([&] {
        while (!done && notice.empty()) {
            notice = WaitNoticeText();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    const auto start = std::chrono::steady_clock::now();
    testhelp::Click(*form->ExitBar->AcceptButton());
    const auto waited = std::chrono::steady_clock::now() - start;
    done = true;
    watcher.join();
    Settle();

    EXPECT_EQ(notice, "Otro puesto está grabando en CLIENTES…");
    EXPECT_EQ(WaitNoticeText(), "");
    EXPECT_GE(waited, std::chrono::milliseconds(1400));
    EXPECT_LT(waited, std::chrono::seconds(10));  // its bound, with a generous margin
    ASSERT_EQ(Messages().size(), 1u) << (Messages().empty() ? "" : Messages().front());
    EXPECT_THAT(Messages().front(), HasSubstr("otro puesto tiene bloqueado el fichero CLIENTE; se esperó 1500 ms"));
    EXPECT_EQ(DbCatalog().File("CLIENTE").UsedRecs(), 0);
    EXPECT_TRUE(form->Editing());
    EXPECT_EQ(form->Field(TClForm::kFieldApellido1)->Caption(), "Ruiz");
    EXPECT_EQ(form->Field(TClForm::kFieldNombre)->Caption(), "Ana");

    ASSERT_TRUE(clientes.UnlockFile());
    ClearMessages();
    testhelp::Click(*form->ExitBar->AcceptButton());
    Settle();
    EXPECT_THAT(Messages(), ::testing::IsEmpty());
    EXPECT_FALSE(form->Editing());
    EXPECT_EQ(StoredBy<CL_RECORD>("CLNUMERO", 1).Nombre.Text(), "Ana");
}

INSTANTIATE_TEST_SUITE_P(Stores, FormsDosPuestosTest,
                         ::testing::Values(FrontOfficeTest::Store::Embedded, FrontOfficeTest::Store::Postgres),
                         [](const auto& info) { return FrontOfficeTest::StoreName(info.param); });

}  // namespace

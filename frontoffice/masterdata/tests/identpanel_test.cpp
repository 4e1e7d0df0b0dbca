/*
 * Types agency, client and company numbers into the identification panel as an operator would,
 * then compares message boxes, shown numbers, accepted numbers and event counts. The fixture
 * stores partners in different account states, and the panel's handlers add to counters that Reset
 * clears between steps. The panel itself is not reset, so within a test each pick starts from the
 * number accepted before it. Other tests cover the optional boxes, the layout and the stay history
 * that follows the accepted client.
 */
#include "frontoffice/masterdata/identpanel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/tarifa.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/masterdata/historiaclientebox.h"
#include "frontoffice/masterdata/identag.h"
#include "frontoffice/masterdata/identcl.h"
#include "frontoffice/masterdata/identcs.h"
#include "frontoffice/masterdata/identem.h"
#include "frontoffice/masterdata/identna.h"
#include "frontoffice/testkit/keepimage.h"
#include "frontoffice/testkit/userinput.h"
#include "historiatest.h"
#include "partnertest.h"

namespace {

using ::testing::ElementsAre;

// Option numbers that SetGendat switches on in GENDAT for the tests that need the optional boxes
// or the suggested tariff.
constexpr int kIntermediarios = 10;
constexpr int kHistorial = 117;
constexpr int kTarifaDinamica = 118;

class TIdentPanelTest : public PartnerTest {
protected:
    void SetUp() override
    {
        PartnerTest::SetUp();
        // Pairs of agency number and account state. The cases below show the effect: 0 passes
        // silently, 1 warns of prepayment but is accepted, 2 (in arrears) and 3 (inactive) are
        // refused.
        for (auto [numero, estado] : std::initializer_list<std::pair<int, int>>{{12, 0}, {20, 2}, {21, 1}, {22, 3}}) {
            ASSERT_NE(Add(Agency(static_cast<int16_t>(numero), "Viajes " + std::to_string(numero))), 0);
            AT_RECORD at{};
            at.Numero = numero;
            at.EstadoCuenta = static_cast<int16_t>(estado);
            Store("AGTABLA", at);
        }
        // Company 5 is in arrears, so it is refused when picked by itself yet still comes along
        // with client 9, who belongs to it.
        EM_RECORD morosa = Company(5, "Morosa SL");
        morosa.EstadoCuenta = 2;
        AddCompany(morosa);
        // Clients use the same states as the agencies: 7 and 8 are refused, 10 is accepted with a
        // warning and 11 passes silently.
        for (auto [numero, estado] : std::initializer_list<std::pair<int, int>>{{7, 2}, {8, 3}, {10, 1}, {11, 0}}) {
            CL_RECORD cl = Client(numero, "Cliente" + std::to_string(numero), "Ana", "");
            cl.EstadoCuenta = static_cast<uint16_t>(estado);
            ASSERT_NE(Add(cl), 0);
        }
        CL_RECORD conEmpresa = Client(9, "Gómez", "Eva", "");
        conEmpresa.Empresa = 5;
        conEmpresa.Observaciones.SetTextCut("Paga siempre en efectivo");
        ASSERT_NE(Add(conEmpresa), 0);
    }
    // The options are stored before the panel is placed, so they are already in GENDAT when it is
    // built. An empty list writes a record with every option off, which also undoes the options of
    // an earlier call in the same test.
    TIdentPanel& Panel(std::vector<int> options = {})
    {
        SetGendat(options);
        TIdentPanel& p = PlaceShown<TIdentPanel>();
        p.OnChange = [this](TObject*) { ++changes_; };
        p.OnAgenciaChange = [this](TObject*) { ++agencias_; };
        p.OnClienteChange = [this](TObject*) { ++clientes_; };
        p.OnEmpresaChange = [this](TObject*) { ++empresas_; };
        return p;
    }
    // Clears what was recorded, not the panel: the accepted numbers carry over into the next case.
    void Reset()
    {
        boxes_.clear();
        changes_ = agencias_ = clientes_ = empresas_ = 0;
    }
    static void Leave(TQEdit& edit, const std::string& text) { Retype(edit, text); }

    int changes_ = 0, agencias_ = 0, clientes_ = 0, empresas_ = 0;
};

}  // namespace

TEST_F(TIdentPanelTest, PickedAgenciesAreWarnedOrRefusedByTheirAccountState)
{
    TIdentPanel& p = Panel();
    p.SetAgencia(12);
    // The number in the box and the number the panel has accepted are kept apart because they can
    // differ, as the unknown agency 31 shows.
    struct Case {
        std::string typed;
        std::vector<std::string> boxes;
        int32_t shown;
        int32_t accepted;
        int agencyEvents;
        int changes;
    };
    // The order of the rows matters. Agency 22 falls back to 21 because the row before had it
    // accepted, while 20 falls back to the preset 12. A refusal raises no agency event but still
    // counts one general change, since the box was altered and put back.
    const Case cases[] = {
        {"20", {"Agencia morosa"}, 12, 12, 0, 1},
        {"21", {"Agencia con prepago"}, 21, 21, 1, 1},
        {"22", {"Agencia inactiva"}, 21, 21, 0, 1},
        {"31", {}, 31, 21, 0, 0},  // no such agency: the box keeps it silently, the panel hears nothing
        {"12", {}, 12, 12, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Reset();
        Leave(*p.Agencia->NumeroEdit, c.typed);
        EXPECT_EQ(boxes_, c.boxes);
        EXPECT_EQ(p.GetAgencia(), c.shown);
        EXPECT_EQ(p.AgenciaAceptada, c.accepted);
        EXPECT_EQ(agencias_, c.agencyEvents);
        EXPECT_EQ(changes_, c.changes);
    }
    // Restore puts the stored agency back without an event; the accepted number stays.
    p.SetAgencia(21);
    // Clears the counters after the preset, so the single change counted at the end is the typed
    // 12 and Restore adds none.
    Reset();
    Leave(*p.Agencia->NumeroEdit, "12");
    p.Restore();
    EXPECT_EQ(p.GetAgencia(), 21);
    EXPECT_EQ(p.AgenciaAceptada, 12);
    EXPECT_EQ(changes_, 1);
}

TEST_F(TIdentPanelTest, PickedClientsAreCheckedAndBringTheirCompanyAndObservations)
{
    TIdentPanel& p = Panel();
    // Client 11 is the accepted one to which the refused clients 7 and 8 must fall back.
    p.SetCliente(11);
    struct Case {
        std::string typed;
        std::vector<std::string> boxes;
        int32_t cliente;
        int32_t empresa;
        int clientEvents;
    };
    // Refused clients leave both the client and the company as they were. For client 9 the box
    // shows his observations and not "Empresa morosa", and the company event count stays at 0
    // although the company changes from 0 to 5.
    const Case cases[] = {
        {"7", {"Cliente moroso"}, 11, 0, 0},
        {"8", {"Cliente inactivo"}, 11, 0, 0},
        {"10", {"Cliente con prepago"}, 10, 0, 1},
        // His company is in arrears, but it comes with him unwarned; his observations once.
        {"9", {"Paga siempre en efectivo"}, 9, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Reset();
        Leave(*p.Cliente->NumeroEdit, c.typed);
        EXPECT_EQ(boxes_, c.boxes);
        EXPECT_EQ(p.GetCliente(), c.cliente);
        EXPECT_EQ(p.ClienteAceptado, c.cliente);
        EXPECT_EQ(p.GetEmpresa(), c.empresa);
        EXPECT_EQ(clientes_, c.clientEvents);
        EXPECT_EQ(empresas_, 0);
    }
    // The company brought by the client counts as accepted too, and both records can be read from
    // the panel.
    EXPECT_EQ(p.EmpresaAceptada, 5);
    EXPECT_EQ(p.GetEmRecord().Nombre.Text(), "Morosa SL");
    EXPECT_EQ(+p.GetClRecord().Numero, 9);

    // A walk-in typed by name only is taken at each change.
    p.SetCliente(0);
    Reset();
    // Without a number there is nothing to look up, so GetCliente stays 0 while each new name
    // raises one client event.
    for (const char* nombre : {"Pérez", "Pérez Gil"}) Leave(*p.Cliente->NombreEdit, nombre);
    EXPECT_EQ(clientes_, 2);
    EXPECT_EQ(p.GetCliente(), 0);
    EXPECT_EQ(p.GetNombreCliente(), "Pérez Gil");
    EXPECT_TRUE(boxes_.empty());

    // A company picked by itself is checked: one in arrears goes back to the accepted one.
    p.SetEmpresa(0);
    // With the company set back to 0, 0 is also the accepted number, so the refused 5 must return
    // the box to 0 without a company event.
    Reset();
    Leave(*p.Empresa->NumeroEdit, "5");
    EXPECT_THAT(boxes_, ElementsAre("Empresa morosa"));
    EXPECT_EQ(p.GetEmpresa(), 0);
    EXPECT_EQ(empresas_, 0);
}

TEST_F(TIdentPanelTest, OptionalBoxesFollowTheOptionsAndTheirGettersGiveZeroWithout)
{
    {
        // Without options the boxes are null pointers, so callers go through the getters and
        // setters, which must cope with that: SetIntermediario(3) is ignored and the getter still
        // gives 0.
        TIdentPanel& p = Panel();
        EXPECT_EQ(p.Intermediario, nullptr);
        EXPECT_EQ(p.Historia, nullptr);
        EXPECT_EQ(p.Nacion, nullptr);
        p.SetIntermediario(3);
        EXPECT_EQ(p.GetIntermediario(), 0);
        EXPECT_EQ(p.GetTarifaCliente(), 0);
        EXPECT_EQ(p.GetNacion(), 0);
        EXPECT_EQ(p.GetComunidad(), 0);
        // Read-only reaches the agency box alone.
        p.SetLocked(true);
        EXPECT_TRUE(p.Locked);
        EXPECT_TRUE(p.Agencia->Required);
        EXPECT_TRUE(p.Cliente->Required);
        p.SetReadOnly(true);
        EXPECT_TRUE(p.Agencia->ReadOnly());
        EXPECT_FALSE(p.Cliente->ReadOnly());
        EXPECT_FALSE(p.Empresa->ReadOnly());
    }
    // A second panel is built because the options differ. The country box is asked for by
    // SetConNacion, not by an option.
    TIdentPanel& p = Panel({kIntermediarios, kHistorial});
    p.SetConNacion(true);
    EXPECT_NE(p.Intermediario, nullptr);
    EXPECT_NE(p.Historia, nullptr);
    EXPECT_NE(p.Nacion, nullptr);
}

TEST_F(TIdentPanelTest, StacksTheBoxesFromTheTopOrFromTheBottomWhenTheyDoNotFit)
{
    TIdentPanel& p = Panel({kIntermediarios, kHistorial});
    p.SetConNacion(true);
    const int gap = GapWidth();
    // A lambda and not a stored list, so the box pointers are read from the panel again at each
    // call.
    auto order = [&] { return std::vector<TControl*>{p.Agencia, p.Cliente, p.Historia, p.Empresa, p.Intermediario, p.Nacion}; };
    p.SetBounds(0, 0, 200, 1000);
    for (TControl* b : order()) {
        EXPECT_EQ(b->Width(), p.Cliente->Width());
        EXPECT_EQ(b->Left(), 0);
    }
    EXPECT_GE(p.Width(), p.Cliente->Width());  // widened to the client box
    EXPECT_EQ(p.Agencia->Top(), 1000);
    for (size_t i = 1; i < order().size(); ++i) EXPECT_EQ(order()[i]->Top(), order()[i - 1]->Bottom() - gap) << i;

    p.SetBounds(0, 0, p.Width(), 60);
    EXPECT_EQ(p.Nacion->Bottom(), 0);
    for (size_t i = 1; i < order().size(); ++i) EXPECT_EQ(order()[i - 1]->Bottom(), order()[i]->Top() + gap) << i;
    EXPECT_EQ(p.Height(), p.Agencia->Top());
    // An image that cannot be kept fails the test only when a folder for kept images is set.
    EXPECT_TRUE(KeepImage(p, "masterdata-identpanel") || !KeptImagesFolder());
}

TEST_F(TIdentPanelTest, TheHistoryFollowsTheAcceptedClientAndSuggestsHisTariff)
{
    // Tariff 4 asks for 3 nights within 1 month. The record is cleared first so that fields not
    // set here hold zero and not values left from an earlier use of the table.
    TSyncTable& t = SyncCatalog().Table("TARIFA");
    t.Rec<TtRecord>() = TtRecord{};
    t.Rec<TtRecord>().Estado = ' ';
    t.Rec<TtRecord>().Numero = 4;
    t.Rec<TtRecord>().UmbralNoches = 3;
    t.Rec<TtRecord>().PeriodoMeses = 1;
    ASSERT_EQ(t.Add(), 0);
    // From the 20th to the 23rd are 3 nights, which just reach the threshold for client 11. Client
    // 10 has a single night, from the 1st to the 2nd, so no tariff is suggested for him and the
    // getter gives 0.
    AddStay(1, 11, Day(20, 11, 2026), Day(23, 11, 2026), 1);  // 3 room-nights last month
    AddStay(2, 10, Day(1, 12, 2026), Day(2, 12, 2026), 1);

    TIdentPanel& p = Panel({kHistorial, kTarifaDinamica});
    p.SetCliente(11);  // a preset client has his history too
    EXPECT_EQ(p.GetTarifaCliente(), 4);
    Leave(*p.Cliente->NumeroEdit, "10");  // accepted with a warning: his history replaces it
    EXPECT_EQ(p.Historia->Historia.Estancias, 1);
    EXPECT_EQ(p.Historia->Historia.UltimaLlegada, Day(1, 12, 2026));
    EXPECT_EQ(p.GetTarifaCliente(), 0);
    Leave(*p.Cliente->NumeroEdit, "7");  // refused: the history stays the accepted client's
    EXPECT_EQ(p.Historia->Historia.Cliente, 10);
}

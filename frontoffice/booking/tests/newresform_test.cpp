/*
 * Checks how a new booking is put together and saved. One table-driven test compares the header
 * that BuildNewResHeader makes from plain dialog data with an expected record, byte by byte. The
 * others work the TNewResForm dialog as an operator would: Open creates and shows it, Fill types
 * guest, stay, rooms and prices, the accept button saves, and the stored booking, room and plan
 * records are read back. Message boxes and confirmation questions go through handlers on the
 * global Application, which answer them and keep them for the test to check.
 */
#include "frontoffice/booking/newresform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "frontoffice/booking/newresdatos.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/cupodet.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/controls/dayview.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/masterdata/basepanel.h"
#include "frontoffice/masterdata/conceptbox.h"
#include "frontoffice/masterdata/identag.h"
#include "frontoffice/masterdata/identcl.h"
#include "frontoffice/masterdata/identpanel.h"
#include "frontoffice/masterdata/perspanel.h"
#include "frontoffice/testkit/keepimage.h"
#include "frontoffice/testkit/leavewithedits.h"
#include "frontoffice/testkit/userinput.h"
#include "planningtest.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"
#include "standins.h"

namespace {

constexpr int kOptOperadorNuevaRes = 6;
constexpr int kOptPreAsignacion = 16;
constexpr int kOptPreAsignacionObligatoria = 21;
constexpr int kOptIntroducirSeries = 30;
constexpr int kOptCuposNuevaRes = 54;
constexpr int kOptPreAsignarDiaLlegada = 68;
constexpr int kOptNoSobrepasarCupo = 88;

// ---- the header, byte by byte ----

// The first differing byte of two headers, or -1.
int FirstDifference(const EG_RECORD& a, const EG_RECORD& b)
{
    // Compares raw memory, so any padding between fields counts as well. That is why the expected
    // record has to start from Zero() and not from a plain declaration.
    const auto* x = reinterpret_cast<const unsigned char*>(&a);
    const auto* y = reinterpret_cast<const unsigned char*>(&b);
    for (size_t i = 0; i < sizeof a; ++i)
        if (x[i] != y[i]) return static_cast<int>(i);
    // Otherwise the offset is returned, and a failure message shows where in the record to look
    // for the wrong field.
    return -1;
}

// Clears the whole record with memset, so that bytes no field covers are 0 too and cannot upset
// the byte comparison.
EG_RECORD Zero()
{
    EG_RECORD h;
    std::memset(&h, 0, sizeof h);
    return h;
}

// Each case changes the base data with given and the expected header with changes. A case
// therefore lists just the fields that differ from the base result, and a field written by mistake
// shows up as a differing byte.
TEST(BuildNewResHeader, EveryByteComesFromTheDialogOrIsZero)
{
    // The base is an outside agency with a stay of three nights (100 to 103), services included
    // and no company, allotment, tariff or client number.
    TNewResDatos base;
    base.Agencia = 7;
    base.Nombre = "Núñez Peña";
    base.Llegada = 100;
    base.Salida = 103;
    base.TipoTarifa = 'P';
    base.ExtrasPrincipal = 1;
    base.ServiciosIncluidos = true;
    base.Servicios = 2;
    base.OpcionComida = 1;
    // Builds the header expected before a case's own changes. Agency, name and dates are taken
    // from the data passed in, so a case that alters them gets them here already; the rest are the
    // fixed results of the base.
    auto expected = [](const TNewResDatos& d) {
        EG_RECORD h = Zero();
        h.Agencia = d.Agencia;
        h.Nombre.SetTextCut(d.Nombre);
        h.Llegada = d.Llegada;
        h.Salida = d.Salida;
        h.TipoTarifa = 'P';
        h.ExtrasPrincipal = 1;
        // The dialog's service number 2 ends up in Regimen, and the meal option 1 in
        // ComidaEntradaSalida.
        h.Regimen = 2;
        h.ComidaEntradaSalida = 1;
        h.ServiciosIncluidos = 1;
        // As the cases show, Titular is who gets the bill: 'A' the agency, 'C' the client, 'E' the
        // company. FormaPago is 'R' for credit and 'O' for cash.
        h.Titular = 'A';
        h.FormaPago = 'R';
        return h;
    };
    struct Case {
        const char* name;
        std::function<void(TNewResDatos&)> given;
        std::function<void(EG_RECORD&)> changes;
    };
    const Case cases[] = {
        {"an outside agency bills itself on credit", [](TNewResDatos&) {}, [](EG_RECORD&) {}},
        {"a house agency bills the client in cash", [](TNewResDatos& d) { d.AgenciaPropia = true; },
         [](EG_RECORD& h) {
             h.Titular = 'C';
             h.FormaPago = 'O';
         }},
        {"a house agency with a company bills the company",
         [](TNewResDatos& d) {
             d.AgenciaPropia = true;
             d.Empresa = 44;
         },
         [](EG_RECORD& h) {
             // The company is billed only because the agency is a house agency. With the same
             // company 44 on an outside agency, a later case keeps Titular 'A' and just stores the
             // number.
             h.Titular = 'E';
             h.FormaPago = 'O';
             h.Empresa = 44;
         }},
        {"AGTABLA +65 bills the client on credit", [](TNewResDatos& d) { d.AgenciaTitular = true; },
         [](EG_RECORD& h) { h.Titular = 'C'; }},
        {"an outside agency with a company still bills itself", [](TNewResDatos& d) { d.Empresa = 44; },
         [](EG_RECORD& h) { h.Empresa = 44; }},
        {"cash only", [](TNewResDatos& d) { d.EstadoCuenta = 4; }, [](EG_RECORD& h) { h.FormaPago = 'O'; }},
        {"allotment checked for an agency with allotments",
         [](TNewResDatos& d) {
             // Both flags are needed. The next case checks the box for an agency without
             // allotments and must leave Cupo at 0.
             d.Cupo = true;
             d.AgenciaConCupo = true;
         },
         [](EG_RECORD& h) { h.Cupo = 1; }},
        {"allotment checked for an agency without", [](TNewResDatos& d) { d.Cupo = true; }, [](EG_RECORD&) {}},
        {"a day use has no services included", [](TNewResDatos& d) { d.Salida = d.Llegada; },
         [](EG_RECORD& h) {
             // Arrival and departure are equal, so there is no night for the services to belong
             // to, and the base's flag 1 must become 0.
             h.Salida = h.Llegada;
             h.ServiciosIncluidos = 0;
         }},
        {"a tariff with price mode 0",
         [](TNewResDatos& d) {
             // This case and the next two show the rule for tariff 12: it is stored when the
             // tariffs are enabled and the agency's price mode is 0. A price mode of 2, or tariffs
             // not enabled, leaves Tarifa at 0.
             d.HabilitarTarifas = true;
             d.Tarifa = 12;
         },
         [](EG_RECORD& h) { h.Tarifa = 12; }},
        {"no tariff for an agency with a price mode",
         [](TNewResDatos& d) {
             d.HabilitarTarifas = true;
             d.Tarifa = 12;
             d.PrecioModo = 2;
         },
         [](EG_RECORD&) {}},
        {"no tariff without the option", [](TNewResDatos& d) { d.Tarifa = 12; }, [](EG_RECORD&) {}},
        {"season only with its option",
         [](TNewResDatos& d) {
             d.ModificarTarifa = true;
             d.Temporada = 3;
         },
         [](EG_RECORD& h) { h.Temporada = 3; }},
        {"intermediary only with its option", [](TNewResDatos& d) { d.Intermediario = 9; }, [](EG_RECORD&) {}},
        {"a client typed but not on file keeps the typed name and client 0",
         [](TNewResDatos& d) {
             // Cliente stays 0 here, so the nationality and community come from the panel, 34 and
             // 8.
             d.Nombre = "García Sanz";
             d.Documento = "12345678Z";
             d.NacionPanel = 34;
             d.ComunidadPanel = 8;
         },
         [](EG_RECORD& h) {
             h.Nombre.SetTextCut("García Sanz");
             h.Documento.SetTextCut("12345678Z");
             h.Nacionalidad = 34;
             h.Nacionalidad2 = 8;
         }},
        {"a client with a nationality and a card: no community, no security code",
         [](TNewResDatos& d) {
             d.Cliente = 5;
             d.ClRecord.Numero = 5;
             // The nationality of the client on file wins over the panel's 34, and the panel's
             // community 8 is then dropped as well, leaving Nacionalidad2 at 0.
             d.ClRecord.Nacionalidad = -2;
             d.ClRecord.Tarjeta.Tipo = 3;
             d.ClRecord.Tarjeta.Numero.SetTextCut("4111111111111111");
             // Set in the client's record but absent from the expected header, so the comparison
             // fails if the card is copied whole.
             d.ClRecord.Tarjeta.CodigoSeguridad = 123;
             d.NacionPanel = 34;
             d.ComunidadPanel = 8;
         },
         [](EG_RECORD& h) {
             h.Cliente = 5;
             h.Nacionalidad = -2;
             h.Tarjeta.Tipo = 3;
             h.Tarjeta.Numero.SetTextCut("4111111111111111");
         }},
        {"the option rows",
         [](TNewResDatos& d) {
             d.TipoTarifa = 'G';
             d.Bono = "B-1234567890123";  // cut to 12
             d.LocAgencia = "LOC-77";
             d.Prepago = true;
             d.ImportePrepago = 15000;
             d.ObsRecepcion = "Llega tarde";
             d.ObsCocina = "Sin gluten";
             d.ObsGobernanta = "Cuna";
         },
         [](EG_RECORD& h) {
             // Replaces the 'P' that the common part of the expected header has put there.
             h.TipoTarifa = 'G';
             // The text typed has 15 characters; the 12 that remain are the prefix \"B-\" and ten
             // digits.
             h.Bono.SetTextCut("B-1234567890");
             h.LocalizadorAgencia.SetTextCut("LOC-77");
             h.PrepagoPedido = 1;
             h.Prepago = 15000;
             h.ObsRecepcion.SetTextCut("Llega tarde");
             h.ObsCocina.SetTextCut("Sin gluten");
             // The housekeeper's remarks have a different name in the record: ObsGobernanta is
             // stored as ObsPisos.
             h.ObsPisos.SetTextCut("Cuna");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TNewResDatos d = base;
        c.given(d);
        // The order matters: given has already altered the data, so the expected header follows
        // the new dates and name, and the case's own changes are then laid over it.
        EG_RECORD want = expected(d);
        c.changes(want);
        const EG_RECORD got = BuildNewResHeader(d);
        EXPECT_EQ(FirstDifference(got, want), -1);
    }
}

// ---- the dialog ----

class TNewResFormTest : public PlanningTest {
protected:
    // Texts of the message boxes in the order they appeared. Several tests print them when a save
    // fails, as they usually hold the reason.
    std::vector<std::string> boxes;
    std::vector<std::string> questions;
    // The reply to the next confirmation: true presses \"Si\", false presses \"No\". It is read
    // when the question appears, so it can be changed between saves.
    bool answer = true;
    // How often the dialog asked for an operator, counted by the function that Open installs.
    int identified = 0;

    void SetUp() override
    {
        PlanningTest::SetUp();
        standins::Install();
        ASSERT_NE(Add(Agency(1, "Hotel")), 0);
        // Agency 7 is the outside agency with allotments in these tests; agency 1 is the hotel's
        // own, which the dialog starts with.
        AG_RECORD conCupo = Agency(7, "Viajes Cupo");
        conCupo.Cupo = 1;
        ASSERT_NE(Add(conCupo), 0);
        // Both agencies also get a row in AGTABLA with nothing but its number set.
        for (int16_t n : {int16_t{1}, int16_t{7}}) {
            AT_RECORD at{};
            at.Numero = n;
            StoreTableRecord("AGTABLA", at);
        }
        Application->OnMessageBox = [this](const TMessageBoxInfo& box) {
            boxes.push_back(box.Text);
            return static_cast<int>(mrOk);
        };
        // Answers the confirmation form only; other modal forms are left alone. One entry is added
        // per question, so the size of the list is the number of questions asked. A test that puts
        // its own handler here loses these answers.
        Application->OnModalForm = [this](TForm& f) {
            if (f.Caption() == "Pedir conformidad") {
                questions.push_back(testhelp::Find(f, "Si") ? "asked" : "");
                testhelp::Click(*testhelp::Find(f, answer ? "Si" : "No"));
            }
        };
    }
    void TearDown() override
    {
        // The handlers capture this fixture, so they are removed before it goes. Otherwise a later
        // box would call into a destroyed object.
        Application->OnModalForm = nullptr;
        Application->OnMessageBox = nullptr;
        ClearOperador();
        PlanningTest::TearDown();
    }

    // Opens the dialog for an arrival date and a kind. The caller's booking object is passed by
    // reference and read again after saving, so declare it before the form: locals are destroyed
    // in reverse order, and it then outlives the form.
    std::unique_ptr<TNewResForm> Open(TRedodid& r, uint16_t llegada, int32_t tipo = 0)
    {
        auto f = CreateUnique<TNewResForm>(nullptr);
        // Stands for the operator's sign-in and gives operator 3. A test that needs a refusal
        // replaces it after Open.
        f->IdentificarOperadorFn = [this] {
            ++identified;
            return 3;
        };
        // Everything is set before Show, so the form comes up with its kind, booking and arrival
        // date in place.
        f->SetTipo(tipo);
        f->SetRedodid(r);
        f->SetLlegada(llegada);
        f->Show();
        testhelp::ProcessEvents();
        return f;
    }
    // Types a guest's name, the nights, persons and rooms of type 1 as the operator does.
    void Fill(TNewResForm& f, const std::string& nombre, uint16_t llegada, uint16_t salida, int16_t rooms, int16_t personas = 2)
    {
        // The name, the dates and the persons come before the rooms, which is the order in which
        // an operator meets the fields.
        TypeField(*f.Ident->Cliente->NombreEdit, nombre);
        TPersPanel& estancia = f.Base->Estancia();
        // A date already shown is not typed again (a day use's are fixed).
        if (estancia.Llegada() != llegada) TypeField(*estancia.LlegadaEdit(), ShowDate(llegada));
        if (estancia.Salida() != salida) TypeField(*estancia.SalidaEdit(), ShowDate(salida));
        TypeField(*estancia.PersonasEdit(), std::to_string(personas));
        if (rooms == 0) return;  // a day use: no nights, no rooms shown
        TypeField(*f.Base->Conceptos().CantidadEdit(1), std::to_string(rooms));
        // Also before the persons are typed, the rooms typed stay and their price is open.
        EXPECT_EQ(f.Base->Conceptos().GetCantidad(1), rooms);
        // Typed with a decimal comma and held in hundredths: 90,00 is 9000.
        TypeField(*f.Base->Conceptos().PrecioEdit(1), "90,00");
        EXPECT_EQ(f.Base->Conceptos().GetPrecio(1), 9000);
    }
    // Counts the booking headers in use. Tests that save several times compare the count before
    // and after.
    int Bookings() { return DbCatalog().File("ENGRUPO").UsedRecs(); }
    // Reads a booking back from the database instead of trusting the form. The function returns a
    // value, so a failed load can only be reported with EXPECT, and the record returned then has
    // no meaning for the test.
    EG_RECORD Stored(int32_t loc)
    {
        TRedodid r;
        EXPECT_EQ(r.LoadByLocalizador(loc), 0);
        return r.GetEgRecord();
    }
    // Gives an agency an allotment for one night, as the first entry of the first level. The
    // calling test needs one such record for each night of the stay.
    void Night(int16_t agencia, uint16_t noche, int16_t cupo)
    {
        CQ_RECORD cq = AllotmentNight(agencia, noche, Day(31, 12, 2027));
        cq.Niveles[0].Cupo[0] = cupo;
        ASSERT_NE(Add(cq), 0);
    }
    // The booking shown for a room in the rack, or -1 if the rack has no such room. The state is
    // written only when the room is found, so the caller should set it beforehand.
    int32_t RackLoc(int32_t room, uint8_t* estado = nullptr)
    {
        TSyncTable t;
        SyncCatalog().Table("HABRACK").Clone(t);
        if (!t.Find(room)) return -1;
        if (estado) *estado = t.Rec<HR_RECORD>().HR_ESTADO;
        return t.Rec<HR_RECORD>().HR_LOCALIZADOR;
    }
    // The booking that holds a room in the plan of one day. The slots are filled from the front
    // and the first one with room 0 ends them. A result of 0 means either no stored day or no slot
    // for the room.
    int32_t PlanLoc(uint16_t fecha, int32_t room)
    {
        HP_RECORD day{};
        if (!StoredDay(fecha, day)) return 0;
        for (int i = 0; i < kHabPlanSlots && day.Slots[i].Habitacion != 0; ++i)
            if (day.Slots[i].Habitacion == room) return day.Slots[i].Localizador;
        return 0;
    }
};

// A future arrival is saved, the dialog clears for the next one and stays open.
TEST_F(TNewResFormTest, AFutureArrivalIsSavedAndTheDialogClearsForTheNext)
{
    TRedodid r;
    auto f = Open(r, Day(20, 12, 2026));
    int nuevas = 0;
    // Counts the notifications, which must come once for one save.
    f->OnRedodidNueva = [&](TNewResForm*) { ++nuevas; };
    EXPECT_FALSE(f->ExitBar->Editing());
    Fill(*f, "Núñez Peña", Day(20, 12, 2026), Day(23, 12, 2026), 1);
    ASSERT_TRUE(f->ExitBar->Editing());
    TypeField(*f->Bono, "BN-1");
    testhelp::Click(*f->ExitBar->AcceptButton());
    // A failure prints the message boxes, which tell why the save was refused.
    ASSERT_EQ(f->LastResult(), 0) << testing::PrintToString(boxes);
    const int32_t loc = f->UltimoLocalizador();
    ASSERT_NE(loc, 0);
    EXPECT_EQ(f->UltimoEdit->Caption(), std::to_string(loc));
    EXPECT_EQ(nuevas, 1);
    const EG_RECORD h = Stored(loc);
    EXPECT_EQ(h.Nombre.Text(), "Núñez Peña");
    // The unary plus makes a plain value of the field, so EXPECT_EQ does not bind a reference to a
    // member of the record.
    EXPECT_EQ(+h.Llegada, Day(20, 12, 2026));
    EXPECT_EQ(+h.Salida, Day(23, 12, 2026));
    EXPECT_EQ(+h.Agencia, 1);
    // Agency 1 is a house agency and no company was given, so the client is billed in cash, the
    // same rule the header test checks.
    EXPECT_EQ(+h.Titular, 'C');
    EXPECT_EQ(+h.FormaPago, 'O');
    EXPECT_EQ(h.Bono.Text(), "BN-1");
    // Cleared and open: the name gone, the rows empty, browsing.
    EXPECT_EQ(f->ModalResult(), mrNone);
    EXPECT_TRUE(f->Datos().Nombre.empty());
    EXPECT_EQ(f->Bono->Caption(), "");
    EXPECT_FALSE(f->ExitBar->Editing());
    EXPECT_EQ(f->Datos().Llegada, Day(20, 12, 2026));
    // The cleared dialog keeps the arrival, but the stay typed, 20 to 23, goes back to a single
    // night, 20 to 21.
    EXPECT_EQ(f->Datos().Salida, Day(21, 12, 2026));
}

TEST_F(TNewResFormTest, SerieKeepsEveryFieldAfterASave)
{
    SetOption(kOptIntroducirSeries, true);
    TRedodid r;
    AG_RECORD ag = Agency(7, "Viajes Cupo");
    auto f = Open(r, Day(20, 12, 2026));
    // The series box is shown for an outside agency only, so the hotel's own agency has to be
    // replaced before the box can be clicked.
    f->SetAgRecord(ag);
    ASSERT_TRUE(f->Serie->Visible());
    Fill(*f, "Grupo Coro", Day(20, 12, 2026), Day(22, 12, 2026), 2, 4);
    testhelp::Click(*f->Serie);
    TypeField(*f->ObsCocina, "Menú");
    testhelp::Click(*f->ExitBar->AcceptButton());
    ASSERT_NE(f->UltimoLocalizador(), 0) << testing::PrintToString(boxes);
    EXPECT_EQ(f->ModalResult(), mrNone);
    EXPECT_EQ(f->Datos().Nombre, "Grupo Coro");
    EXPECT_EQ(f->ObsCocina->Caption(), "Menú");
    // With the series box checked the rooms stay as well, unlike an ordinary save, which empties
    // the dialog.
    EXPECT_EQ(f->Base->Conceptos().GetCantidad(1), 2);
    const int32_t first = f->UltimoLocalizador();
    // Browsing after the save, as after any: the next of the series is accepted after a change.
    EXPECT_FALSE(f->ExitBar->AcceptButton()->Visible());
    // Typing a new voucher puts the bar back into editing, and its accept button can then be
    // clicked again.
    TypeField(*f->Bono, "S-2");
    testhelp::Click(*f->ExitBar->AcceptButton());
    // The second save must create a booking of its own and not overwrite the first: the locator
    // differs, while the name is carried over.
    EXPECT_NE(f->UltimoLocalizador(), first);
    EXPECT_EQ(Stored(f->UltimoLocalizador()).Nombre.Text(), "Grupo Coro");
    EXPECT_EQ(Stored(f->UltimoLocalizador()).Bono.Text(), "S-2");
}

// Rooms and prices typed, then the persons changed (typed over, or emptied first and typed): what
// was typed stays, shown and stored.
TEST_F(TNewResFormTest, ChangingThePersonsKeepsTheRoomsAndPricesTyped)
{
    struct Case {
        const char* name;
        bool emptiedFirst;
        int16_t personas;
        char tipoTarifa;
    } const cases[] = {
        {"typed over", false, 3, 'P'},
        {"emptied, then typed", true, 4, 'P'},
        {"a group", false, 40, 'G'},
    };
    {
        TSyncTable t;
        SyncCatalog().Table("GENDAT").Clone(t);
        ASSERT_TRUE(t.Find(1));
        GD_RECORD gd = t.Rec<GD_RECORD>();
        // With the limit at 20, the cases with 3 and 4 persons keep the tariff type 'P', and the
        // one with 40 becomes a group, 'G'. The rest of the stored record is kept, as it is read
        // first and written back whole.
        gd.LimitePrecioPersona = 20;  // more persons are a group
        StoreGendat(gd);
    }
    int bookings = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TRedodid r;
        auto f = Open(r, Day(20, 12, 2026));
        Fill(*f, "Núñez Peña", Day(20, 12, 2026), Day(23, 12, 2026), 2);
        // A second room type with another quantity and price shows that the rows are not mixed up:
        // two rooms at 9000 and one at 12000.
        TypeField(*f->Base->Conceptos().CantidadEdit(2), "1");
        TypeField(*f->Base->Conceptos().PrecioEdit(2), "120,00");
        // An emptied field passes through a moment without persons, and the rooms and prices must
        // survive that too.
        if (c.emptiedFirst) EmptyField(*f->Base->Estancia().PersonasEdit());
        TypeField(*f->Base->Estancia().PersonasEdit(), std::to_string(c.personas));
        EXPECT_EQ(f->Base->Conceptos().GetCantidad(1), 2);
        EXPECT_EQ(f->Base->Conceptos().GetPrecio(1), 9000);
        EXPECT_EQ(f->Base->Conceptos().GetCantidad(2), 1);
        EXPECT_EQ(f->Base->Conceptos().GetPrecio(2), 12000);
        testhelp::Click(*f->ExitBar->AcceptButton());
        // The cases share one database, so the count must grow by exactly one with each pass.
        ASSERT_EQ(Bookings(), ++bookings) << testing::PrintToString(boxes);
        TRedodid stored;
        ASSERT_EQ(stored.LoadByLocalizador(f->UltimoLocalizador()), 0);
        EXPECT_EQ(stored.GetEgRecord().TipoTarifa, c.tipoTarifa);
        // Works out the persons, rooms and prices of the loaded booking; it has to run before
        // Base() is read.
        stored.CalcRedodidBase();
        EXPECT_EQ(stored.Base().personas, c.personas);
        EXPECT_EQ(stored.Base().GetHabitaciones(1), 2);
        EXPECT_EQ(stored.Base().GetPrecio(1), 9000);
        EXPECT_EQ(stored.Base().GetHabitaciones(2), 1);
        EXPECT_EQ(stored.Base().GetPrecio(2), 12000);
    }
}

TEST_F(TNewResFormTest, AnArrivalOnTheBusinessDateOrCerrarAlGuardarCloses)
{
    struct Case {
        uint16_t llegada;
        bool cerrar;
    };
    // 14 December 2026 is the business date and closes the dialog although CerrarAlGuardar is
    // false. The arrival on the 20th is in the future and closes because of the flag alone.
    for (const Case c : {Case{Day(14, 12, 2026), false}, Case{Day(20, 12, 2026), true}}) {
        SCOPED_TRACE(c.cerrar);
        TRedodid r;
        TNewRes run;
        TNewResParams p;
        p.Redodid = &r;
        p.Llegada = c.llegada;
        p.CerrarAlGuardar = c.cerrar;
        int nuevas = 0;
        p.OnRedodidNueva = [&] { ++nuevas; };
        bool closed = false;
        // Execute shows the form itself and does not return until it is done, so the typing and
        // the click have to happen inside this handler. It takes the place of the fixture's
        // handler for the rest of the test.
        Application->OnModalForm = [&](TForm& form) {
            auto* f = dynamic_cast<TNewResForm*>(&form);
            if (!f) return;
            f->IdentificarOperadorFn = [] { return 3; };
            Fill(*f, "Cierra", c.llegada, NextDate(c.llegada), 1);
            testhelp::Click(*f->ExitBar->AcceptButton());
            // Noted here because the form belongs to the run and must not be used after Execute
            // returns.
            closed = f->ModalResult() != mrNone;
        };
        run.Execute(p);
        EXPECT_TRUE(closed);
        EXPECT_EQ(nuevas, 1);
        // The run hands the new booking back through the caller's object, which now has its
        // locator.
        EXPECT_NE(r.GetLocalizador(), 0);
    }
}

TEST_F(TNewResFormTest, TheOperatorIsAskedOncePerRunAndNoOperatorSavesNothing)
{
    SetOption(kOptOperadorNuevaRes, true);
    TRedodid r;
    auto f = Open(r, Day(20, 12, 2026));
    f->IdentificarOperadorFn = [this] {
        ++identified;
        // Operator 0 means that nobody was identified, so the save must stop before anything is
        // written.
        return 0;
    };
    Fill(*f, "Sin operador", Day(20, 12, 2026), Day(21, 12, 2026), 1);
    testhelp::Click(*f->ExitBar->AcceptButton());
    EXPECT_EQ(f->LastResult(), kNuevaSinOperador);
    EXPECT_EQ(Bookings(), 0);
    f->IdentificarOperadorFn = [this] {
        ++identified;
        return 3;
    };
    // Nothing is typed again: the refused save left the dialog filled, and the same data is
    // accepted as soon as there is an operator.
    testhelp::Click(*f->ExitBar->AcceptButton());
    ASSERT_NE(f->UltimoLocalizador(), 0);
    Fill(*f, "Segunda", Day(21, 12, 2026), Day(22, 12, 2026), 1);
    testhelp::Click(*f->ExitBar->AcceptButton());
    EXPECT_EQ(Bookings(), 2);
    // Three clicks but two requests: one refused, one answered for \"Sin operador\", and none for
    // \"Segunda\", because the operator is remembered within the run.
    EXPECT_EQ(identified, 2);  // the refused one and the first save
}

TEST_F(TNewResFormTest, TheAllotmentAndTheLengthOfTheStayAreChecked)
{
    SetOption(kOptCuposNuevaRes, true);
    // Allots one room for each of the nights of the 20th, 21st and 22nd. The 23rd is the departure
    // day and needs none.
    for (uint32_t d = Day(20, 12, 2026); d < Day(23, 12, 2026); ++d) Night(7, static_cast<uint16_t>(d), 1);
    struct Case {
        const char* name;
        bool noSobrepasar;
        bool answer;
        uint16_t salida;
        int16_t rooms;
        std::vector<std::string> boxes;
        size_t questions;
        bool saved;
    };
    // In this order: the first save takes the one allotted room of each night.
    const Case cases[] = {
        {"within the allotment", true, true, Day(23, 12, 2026), 1, {}, 0, true},
        {"closed allotment: refused", true, true, Day(23, 12, 2026), 1, {"No hay cupo"}, 0, false},
        {"asked and refused", false, false, Day(23, 12, 2026), 2, {}, 1, false},
        {"asked and accepted", false, true, Day(23, 12, 2026), 2, {}, 1, true},
        {"a day use passes", true, true, Day(20, 12, 2026), 0, {}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With the option on, a stay beyond the allotment is refused with a message; with it off,
        // the operator is asked and may go ahead.
        SetOption(kOptNoSobrepasarCupo, c.noSobrepasar);
        // Boxes and questions are compared per case, so those of the case before have to go.
        boxes.clear();
        questions.clear();
        answer = c.answer;
        TRedodid r;
        // A day use is opened as one (kind 4): a stay with nights keeps one when its departure is typed.
        auto f = Open(r, Day(20, 12, 2026), c.salida == Day(20, 12, 2026) ? 4 : 0);
        AG_RECORD ag = Agency(7, "Viajes Cupo");
        // The record handed to the form must itself say that the agency has allotments, or the
        // \"Cupo\" box stays hidden.
        ag.Cupo = 1;
        f->SetAgRecord(ag);
        ASSERT_TRUE(f->Cupo->Visible());
        Fill(*f, c.name, Day(20, 12, 2026), c.salida, c.rooms);
        testhelp::Click(*f->Cupo);
        // A day use has no nights: its box does not stay checked, and the check passes anyway.
        ASSERT_EQ(f->Cupo->Checked(), c.salida != Day(20, 12, 2026));
        // Taken after opening and filling, so the comparison below sees the effect of the accept
        // click alone.
        const int before = Bookings();
        testhelp::Click(*f->ExitBar->AcceptButton());
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(questions.size(), c.questions);
        EXPECT_EQ(Bookings(), before + (c.saved ? 1 : 0));
        if (!c.saved) { EXPECT_EQ(f->LastResult(), kNuevaSinCupo); }
    }
    // The length of the stay: 15 nights without a question, 16 asked.
    SetOption(kOptCuposNuevaRes, false);
    // The allotment check is now off, so a question can only come from the length of the stay. The
    // answer is \"No\", so the 15 nights are saved without asking and the 16 are asked about and
    // not saved.
    for (int nights : {15, 16}) {
        SCOPED_TRACE(nights);
        questions.clear();
        answer = false;
        TRedodid r;
        auto f = Open(r, Day(20, 12, 2026));
        // Dates are day numbers, so nights can simply be added, also across the year end: 15
        // nights from 20 December 2026 end on 4 January 2027.
        Fill(*f, "Larga", Day(20, 12, 2026), static_cast<uint16_t>(Day(20, 12, 2026) + nights), 1);
        const int before = Bookings();
        testhelp::Click(*f->ExitBar->AcceptButton());
        EXPECT_EQ(questions.size(), nights == 15 ? 0u : 1u);
        EXPECT_EQ(Bookings(), before + (nights == 15 ? 1 : 0));
    }
}

TEST_F(TNewResFormTest, KindFourOpensADayUseAndVisualizarShowsTheLastSaved)
{
    // Kind 4 leaves on the day of arrival, while kind 1 starts with one night.
    for (int32_t tipo : {4, 1}) {
        TRedodid r;
        auto f = Open(r, Day(20, 12, 2026), tipo);
        EXPECT_EQ(f->Datos().Salida, tipo == 4 ? Day(20, 12, 2026) : Day(21, 12, 2026)) << tipo;
    }
    TRedodid r;
    auto f = Open(r, Day(20, 12, 2026));
    testhelp::Click(*f->VisualizarButton);  // nothing saved yet: nothing opened
    EXPECT_EQ(standins::detail.shown, 0);
    Fill(*f, "Ver", Day(20, 12, 2026), Day(22, 12, 2026), 1);
    testhelp::Click(*f->ExitBar->AcceptButton());
    ASSERT_NE(f->UltimoLocalizador(), 0);
    testhelp::Click(*f->VisualizarButton);
    EXPECT_EQ(standins::detail.shown, 1);
    // The detail form is opened in mode 'R' for the last booking saved, on its arrival date. The
    // saved dialog is already cleared by then, so the locator has to come from UltimoLocalizador.
    EXPECT_EQ(standins::detail.modo, 'R');
    EXPECT_EQ(standins::detail.localizador, f->UltimoLocalizador());
    EXPECT_EQ(standins::detail.fecha, Day(20, 12, 2026));
}

TEST_F(TNewResFormTest, MandatoryPreAssignmentWaitsForTheRoomsAndAssignsThemAll)
{
    SetOption(kOptPreAsignacionObligatoria, true);
    TRedodid r;
    auto f = Open(r, Day(20, 12, 2026));
    ASSERT_NE(f->HabitacionesButton, nullptr);
    Fill(*f, "Dos habitaciones", Day(20, 12, 2026), Day(22, 12, 2026), 2);
    // Two rooms are requested and none is chosen yet, so accepting must wait.
    EXPECT_FALSE(f->ExitBar->AcceptButton()->Enabled());
    testhelp::Click(*f->HabitacionesButton);
    ASSERT_TRUE(f->RoomPageShown());
    EXPECT_EQ(standins::pageRedodids, 1);
    // One room of two is not enough. Leaving the page takes over the choice, and the accept button
    // must still be disabled.
    standins::chosen = {101};
    testhelp::Click(*f->SalirPageButton);
    EXPECT_FALSE(f->RoomPageShown());
    EXPECT_FALSE(f->ExitBar->AcceptButton()->Enabled());
    testhelp::Click(*f->HabitacionesButton);
    // The choice is set while the page is shown and before it is left, because leaving it is what
    // hands the rooms to the dialog.
    standins::chosen = {101, 103};
    testhelp::Click(*f->SalirPageButton);
    ASSERT_TRUE(f->ExitBar->AcceptButton()->Enabled());
    testhelp::Click(*f->ExitBar->AcceptButton());
    const int32_t loc = f->UltimoLocalizador();
    ASSERT_NE(loc, 0) << testing::PrintToString(boxes);
    // The stay from the 20th to the 22nd takes the nights of the 20th and 21st in both rooms. The
    // departure day must stay free, so its locator is 0.
    for (int32_t room : {101, 103}) {
        SCOPED_TRACE(room);
        EXPECT_EQ(StoredLoc(static_cast<int16_t>(room), Day(20, 12, 2026)), loc);
        EXPECT_EQ(StoredLoc(static_cast<int16_t>(room), Day(21, 12, 2026)), loc);
        EXPECT_EQ(StoredLoc(static_cast<int16_t>(room), Day(22, 12, 2026)), 0);
        EXPECT_EQ(PlanLoc(Day(21, 12, 2026), room), loc);
    }
    // The caller's booking object also lists the rooms assigned, in the order in which they were
    // chosen.
    EXPECT_EQ(r.checkInRooms, (std::vector<int32_t>{101, 103}));

    // One preset room and one room requested can be accepted at once.
    standins::chosen.clear();
    TRedodid r2;
    auto g = Open(r2, Day(24, 12, 2026));
    // The preset room counts as chosen. One room is requested, so the button is enabled without a
    // visit to the room page.
    g->SetHabitacion(102);
    Fill(*g, "Una", Day(24, 12, 2026), Day(25, 12, 2026), 1);
    EXPECT_TRUE(g->ExitBar->AcceptButton()->Enabled());
    testhelp::Click(*g->ExitBar->AcceptButton());
    ASSERT_NE(g->UltimoLocalizador(), 0);
    EXPECT_EQ(StoredLoc(102, Day(24, 12, 2026)), g->UltimoLocalizador());
}

TEST_F(TNewResFormTest, AClientOrAnAgencyPickedFillsTheirRowsAndCancelStartsAgain)
{
    // Both options are on from the start, so when \"Serie\" or \"Cupo\" is hidden below, the
    // agency is the reason and not the option.
    SetOption(kOptIntroducirSeries, true);
    SetOption(kOptCuposNuevaRes, true);
    CL_RECORD cl = Client(9, "Gómez", "Eva", "");
    // This account state is the one that makes the dialog check the prepayment box when the client
    // is picked.
    cl.EstadoCuenta = 1;
    cl.Empresa = 0;
    cl.Observaciones.SetTextCut("Paga en efectivo");
    ASSERT_NE(Add(cl), 0);
    TRedodid r;
    auto f = Open(r, Day(20, 12, 2026));
    // The hotel's agency: a client with prepayment asks for it, and his observations go to reception.
    TNEdit& cliente = *f->Ident->Cliente->NumeroEdit;
    // Typing the number is enough: the dialog looks up the client and fills the name, the
    // prepayment and the remarks from the record.
    TypeField(cliente, "9");
    EXPECT_EQ(f->Datos().Cliente, 9);
    EXPECT_EQ(f->Datos().Nombre, GetNombreCliente(cl));
    EXPECT_TRUE(f->Prepago->Checked());
    EXPECT_EQ(f->ObsRecepcion->Caption(), "Paga en efectivo");
    EXPECT_TRUE(f->ExitBar->Editing());
    EXPECT_FALSE(f->Cupo->Visible());
    EXPECT_FALSE(f->Serie->Visible());  // not for the hotel's own agency
    // An agency with allotments shows "Cupo"; an outside agency may enter a series.
    TNEdit& agencia = *f->Ident->Agencia->NumeroEdit;
    TypeField(agencia, "7");
    EXPECT_EQ(f->Datos().Agencia, 7);
    EXPECT_TRUE(f->Cupo->Visible());
    EXPECT_TRUE(f->Serie->Visible());
    EXPECT_FALSE(f->Prepago->Checked());  // the agency's account state
    // Cancel: the hotel's agency again, the name gone, browsing.
    testhelp::Click(*f->ExitBar->CancelButton());
    EXPECT_TRUE(f->Datos().Nombre.empty());
    // Cancelling brings back agency 1, not just an empty agency field.
    EXPECT_EQ(f->Datos().Agencia, 1);
    EXPECT_FALSE(f->ExitBar->Editing());
}

// Pins a save and a room of an arrival on the business date in one group: the day totals (DETDIA)
// written by both were refused as changed elsewhere.
TEST_F(TNewResFormTest, ARoomOnTheBusinessDateIsHeldForTheArrivalOrAssigned)
{
    SetOption(kOptPreAsignacion, true);
    struct Case {
        bool diaLlegada;
        int16_t room;
        uint8_t estado;  // 6 held for the arrival, 3 arrival
    };
    // With the option for the arrival day on, the room is only held and its rack state is 6. With
    // it off, the room is assigned at once, state 3. Each case uses its own room, so the first
    // booking does not block the second.
    for (const Case c : {Case{true, 102, 6}, Case{false, 103, 3}}) {
        SCOPED_TRACE(c.diaLlegada);
        SetOption(kOptPreAsignarDiaLlegada, c.diaLlegada);
        // The room comes from SetHabitacion here, so rooms chosen earlier through the room page
        // must not be left in this shared list.
        standins::chosen.clear();
        boxes.clear();
        TRedodid r;
        auto f = Open(r, Day(14, 12, 2026));
        f->SetHabitacion(c.room);
        Fill(*f, "Hoy", Day(14, 12, 2026), Day(16, 12, 2026), 1);
        testhelp::Click(*f->ExitBar->AcceptButton());
        const int32_t loc = f->UltimoLocalizador();
        ASSERT_NE(loc, 0) << testing::PrintToString(boxes);
        // RackLoc leaves this untouched if the room is not found, so it starts with a value that
        // neither case expects.
        uint8_t estado = 0;
        EXPECT_EQ(RackLoc(c.room, &estado), loc);
        EXPECT_EQ(estado, c.estado);
        // The room must also be taken for the second night, not just in today's rack.
        EXPECT_EQ(StoredLoc(c.room, Day(15, 12, 2026)), loc);
        EXPECT_EQ(PlanLoc(Day(14, 12, 2026), c.room), loc);
    }
}

// Pins the ruling that a room taken meanwhile leaves no booking with only some of its rooms.
TEST_F(TNewResFormTest, ARoomTakenByAnotherWorkstationRollsBackTheWholeAcceptance)
{
    SetOption(kOptPreAsignacion, true);
    // Another booking for the night of the 21st, which lies inside the stay from the 20th to the
    // 23rd typed below. One shared night is enough for a conflict.
    const int32_t other = SaveBooking(Day(21, 12, 2026), Day(22, 12, 2026));
    TRedodid r;
    auto f = Open(r, Day(20, 12, 2026));
    Fill(*f, "Tarde", Day(20, 12, 2026), Day(23, 12, 2026), 2);
    testhelp::Click(*f->HabitacionesButton);
    standins::chosen = {101, 102};
    testhelp::Click(*f->SalirPageButton);
    // The other workstation takes room 102 for its booking while the dialog is open.
    std::thread second([&] {
        // Gives this thread the second workstation's connection while the object lives. A thread
        // of its own keeps the dialog's connection as it is.
        TWorkerConnection as(SecondWorkstationPtr());
        TRedodid o;
        // A failed assertion here leaves just the lambda, not the test. The check of room 102
        // after the join catches that case.
        ASSERT_EQ(o.LoadByLocalizador(other), 0);
        EXPECT_TRUE(o.HabAssign(102, kHabAsignar, 0));
    });
    // Joined at once, so the other booking has the room for certain before the accept button is
    // clicked.
    second.join();
    ASSERT_EQ(StoredLoc(102, Day(21, 12, 2026)), other);
    const int before = Bookings();
    testhelp::Click(*f->ExitBar->AcceptButton());
    EXPECT_EQ(f->LastResult(), kNuevaHabitacionOcupada);
    EXPECT_EQ(f->UltimoLocalizador(), 0);
    ASSERT_EQ(boxes.size(), 1u);
    // The one message must name the room that was lost, so the operator knows which to replace.
    EXPECT_NE(boxes[0].find("102"), std::string::npos) << boxes[0];
    EXPECT_EQ(Bookings(), before);
    EXPECT_EQ(StoredLoc(101, Day(21, 12, 2026)), 0);  // the first room's assignment rolled back too
    EXPECT_EQ(StoredLoc(102, Day(21, 12, 2026)), other);
    EXPECT_EQ(f->Datos().Nombre, "Tarde");  // the dialog keeps its data
    // The caller's object must not keep a locator from the booking that was rolled back.
    EXPECT_EQ(r.GetLocalizador(), 0);
}

}  // namespace

namespace {

// Every visible control at any depth lies inside its parent's client area.
void ExpectNothingCut(TControl& parent)
{
    // Positions are relative to the direct parent, so each level is checked against its own client
    // area before going deeper.
    for (int i = 0; i < parent.ControlCount(); ++i) {
        TControl& c = *parent.Controls(i);
        // A hidden control is skipped together with everything inside it.
        if (!c.Visible()) continue;
        SCOPED_TRACE(c.Name() + " " + c.Caption());
        EXPECT_GE(c.Left(), 0);
        // Vertical positions grow upwards: the bottom edge may not fall below 0, and the top edge
        // may not rise above the client height.
        EXPECT_GE(c.Bottom(), 0);
        EXPECT_LE(c.Left() + c.Width(), parent.ClientWidth());
        EXPECT_LE(c.Top(), parent.ClientHeight());
        ExpectNothingCut(c);
    }
}

}  // namespace

// The stay's "Salida" and "Días" and the concept prices used to lie past the panel's right edge.
// "Aceptar" waits for an agency, a name, persons and the hotel's room types: the line beside it says
// which, and Enter on it says so and saves nothing.
TEST_F(TNewResFormTest, TheExitBarSaysWhatAceptarWaitsFor)
{
    TRedodid r;
    auto f = Open(r, Day(20, 12, 2026));
    struct Case {
        const char* nombre;
        int16_t personas;
        const char* falta;
    } const cases[] = {
        {"", 2, "Falta el nombre"},
        {"Pérez", 0, "Faltan las personas"},
        {"Pérez", 2, ""},
    };
    // The same form is filled again and again, so each pass also shows that the line follows a
    // correction. The third one must clear it and enable the button.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.falta);
        Fill(*f, c.nombre, Day(20, 12, 2026), Day(22, 12, 2026), 1, c.personas);
        EXPECT_EQ(f->FaltaLabel->Caption(), c.falta);
        EXPECT_EQ(f->ExitBar->AcceptButton()->Enabled(), std::string(c.falta).empty());
    }
    // Makes the booking incomplete again, now starting from a form that could have been accepted.
    Fill(*f, "Pérez", Day(20, 12, 2026), Day(22, 12, 2026), 1, 0);
    EXPECT_FALSE(testhelp::CanPress(*f->ExitBar->AcceptButton()));
    EXPECT_TRUE(boxes.empty());
    f->AceptarClick();  // its own guard: no control of the window reaches it while disabled
    EXPECT_EQ(f->LastResult(), kNuevaIncompleta);
    EXPECT_EQ(boxes, std::vector<std::string>{"Faltan las personas"});
    EXPECT_EQ(Bookings(), 0);
    // The first form is closed before the hotel's general data is replaced below.
    f.reset();

    // A new install: no agency of the hotel's own and no room types yet.
    StoreGendat(GD_RECORD{});
    TRedodid r2;
    auto g = Open(r2, Day(20, 12, 2026));
    Fill(*g, "Pérez", Day(20, 12, 2026), Day(22, 12, 2026), 1);
    EXPECT_EQ(g->FaltaLabel->Caption(), "Falta la agencia");
    // The line names one missing thing at a time. With the agency given, the next gap can show.
    TypeField(*g->Ident->Agencia->NumeroEdit, "7");
    // Empties the room types while the form is open. The second Fill makes the form check its data
    // again, and the message changes to the missing types.
    ASSERT_EQ(SyncCatalog().Table("HATIPO").Zap(), 0);
    Fill(*g, "Pérez", Day(20, 12, 2026), Day(22, 12, 2026), 1);
    EXPECT_EQ(g->FaltaLabel->Caption(), "No hay tipos de habitación: se crean en «Tipos» de «Datos fijos»");
    EXPECT_FALSE(g->ExitBar->AcceptButton()->Enabled());
}

TEST_F(TNewResFormTest, ShowsEveryFieldWhole)
{
    TRedodid r;
    auto f = Open(r, Day(20, 12, 2026));
    f->Show();
    testhelp::ProcessEvents();
    // Looks at the inside of the base panel first. The next two checks follow the right edge
    // outwards, the panel in its group and the group in the form.
    ExpectNothingCut(*f->Base);
    EXPECT_LE(f->Base->Left() + f->Base->Width(), f->Grupo2->ClientWidth());
    EXPECT_LE(f->Grupo2->Left() + f->Grupo2->Width(), f->ClientWidth());
    KeepImage(*f, "newresform");
}

// Left by its close box with a booking typed and not yet accepted.
TEST_F(TNewResFormTest, LeftWithAnUnsavedBookingItAsksWhetherToSaveIt)
{
    TRedodid r;
    // Declared outside the lambdas because the one that opens the form and the one that fills it
    // must share it, and it has to live until the helper is finished.
    std::unique_ptr<TNewResForm> f;
    ExpectLeavingAsksToSave({"Nueva redodid",
                             [&]() -> TForm& {
                                 f = Open(r, Day(20, 12, 2026));
                                 return *f;
                             },
                             [&](TForm&) { Fill(*f, "Núñez Peña", Day(20, 12, 2026), Day(23, 12, 2026), 1); },
                             [&] { return std::to_string(Bookings()); }, "0", "1"});
}

// Only the guest's name typed is work too: its close box asks; "Sí" cannot store a booking that
// still lacks its stay and keeps the window with what is missing, "No" drops it, "Cancelar" stays.
TEST_F(TNewResFormTest, LeftWithOnlyTheNameTypedItAsksBeforeDroppingIt)
{
    TRedodid r;
    const struct {
        int answer;
        // Whether the form is gone afterwards. \"Sí\" is expected to leave it open, as the booking
        // cannot be stored yet.
        bool closed;
    } cases[] = {{mrYes, false}, {mrCancel, false}, {mrNo, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        auto f = Open(r, Day(20, 12, 2026));
        TypeField(*f->Ident->Cliente->NombreEdit, "García Núñez");
        // Replaces the fixture's handler, which would answer every box with OK. Only the question
        // about saving gets the case's answer; the message about what is missing is still
        // dismissed with OK.
        Application->OnMessageBox = [&](const TMessageBoxInfo& box) {
            boxes.push_back(box.Text);
            return box.Text == "¿Desea guardar los cambios?" ? c.answer : static_cast<int>(mrOk);
        };
        boxes.clear();
        testhelp::PressCloseBox(*f);
        testhelp::ProcessEvents();
        ASSERT_FALSE(boxes.empty());
        // Just the first box is compared, since the answer \"Sí\" may be followed by another that
        // says what is missing.
        EXPECT_EQ(boxes.front(), "¿Desea guardar los cambios?");
        EXPECT_EQ(f->Visible(), !c.closed);
        if (!c.closed) { EXPECT_EQ(f->Ident->Cliente->NombreEdit->Text(), "García Núñez"); }
        // A name alone is never stored, whichever answer was given.
        EXPECT_EQ(Bookings(), 0);
    }
}

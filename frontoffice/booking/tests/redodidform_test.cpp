#include "frontoffice/booking/redodidform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frontoffice/booking/bookingclasses.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/entra.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/controls/gridcolumns.h"
#include "frontoffice/controls/menuarea.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/helpers/colours.h"
#include "frontoffice/masterdata/rebevel.h"
#include "frontoffice/redodidtion/askfactura.h"
#include "frontoffice/testkit/keepimage.h"
#include "frontoffice/testkit/userinput.h"
#include "frontoffice/testkit/windowchecks.h"
#include "platform/classlib/testhelp.h"
#include "redodidtest.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Option numbers for SetOpciones, which takes the full list of options to be on; one left out of
// the list is off.
constexpr int kOptSenalarVip = 32;
constexpr int kOptUsarCupos = 54;
constexpr int kOptColoresSinConf = 57;
constexpr int kOptNoShow = 69;

// Holds one form at a time and reads its grid by field number instead of by column, since the
// columns shown change with mode and options.
class TRedodidFormTest : public RedodidTest {
protected:
    void TearDown() override
    {
        // The form goes first, while what the base fixture set up is still there for it.
        form_.reset();
        RedodidTest::TearDown();
    }

    TRedodidForm& Form()
    {
        // The new form is made before the previous one is destroyed. References to the earlier
        // form, its grid or its menu are invalid after this call.
        form_.reset(Create<TRedodidForm>(nullptr));
        return *form_;
    }
    // The agency is given before the window is shown, so the list appears already in mode 'A'.
    TRedodidForm& OpenAg(const AG_RECORD& ag)
    {
        Form().SetAgRecord(ag);
        ShowForm();
        return *form_;
    }
    // The list on screen, its page read, for what the user presses.
    void ShowForm()
    {
        form_->Show();
        testhelp::ProcessEvents();
        WaitRead(*form_);
    }
    void Choose(int32_t command) { ChooseCommand(*form_->PopupMenu(), command); }
    // The shown texts of a field (trimmed), one per filled row.
    std::vector<std::string> Field(int32_t field) const
    {
        // Row 0 holds the titles, so reading starts at 1 and ends at the first row without a
        // record. An empty page therefore gives an empty list, not a list of blanks.
        std::vector<std::string> v;
        const int col = Column(field);
        TQPageGrid* g = form_->Grid();
        for (int row = 1; row < g->RowCount() && form_->Pages() && form_->Pages()->GetRecord(row); ++row) {
            // A field that is not shown gives "?" per row, so an expected text fails visibly
            // instead of matching an empty cell.
            std::string t = col < 0 ? std::string("?") : g->InnerGrid().GetCell(col, row);
            const size_t f = t.find_first_not_of(' ');
            // Cuts from the first to the last non-blank: "  AB " has them at 2 and 3, which gives
            // length 2. A text of blanks alone becomes empty.
            v.push_back(f == std::string::npos ? std::string() : t.substr(f, t.find_last_not_of(' ') - f + 1));
        }
        return v;
    }
    // Searches the shown columns for the field's list code. That list counts from 1 and the grid
    // from 0, so a code in third place is column 2; -1 means the field is not shown.
    int Column(int32_t field) const
    {
        TLongIntList& shown = form_->Grid()->ShownColumns();
        const int32_t code = ListKindCode(TRedodidForm::kListKind, field);
        for (int32_t i = 1; i <= shown.Count(); ++i)
            if (shown.Get(i) == code) return i - 1;
        return -1;
    }
    bool Shown(int32_t field) const { return Column(field) >= 0; }
    // Reads the page again on the same form, for a test that has changed options and wants the
    // rows coloured anew.
    void Reread()
    {
        form_->StartReader('R', nullptr);
        WaitRead(*form_);
    }

    std::unique_ptr<TRedodidForm> form_;
};

// Agency 7: two before the business date, three from it; agency 8 one in between.
void AgencyBookings()
{
    for (auto [loc, dia, nombre, ag] :
         std::vector<std::tuple<int32_t, uint16_t, const char*, int16_t>>{{101, Day(1, 12, 2026), "Antes uno", 7},
                                                                          {102, Day(10, 12, 2026), "Antes dos", 7},
                                                                          {103, Day(14, 12, 2026), "Hoy", 7},
                                                                          {104, Day(20, 12, 2026), "Luego", 7},
                                                                          {105, Day(3, 1, 2027), "Enero", 7},
                                                                          {201, Day(15, 12, 2026), "Otra agencia", 8}}) {
        EG_RECORD eg = RedodidTest::Reserva(loc, dia, nombre);
        eg.Agencia = ag;
        // This Add returns 0 on failure, the reverse of the synchronised tables' Add and Update,
        // where 0 is success.
        ASSERT_NE(Add(eg), 0);
    }
}

TEST_F(TRedodidFormTest, EachModeListsItsNumbersBookingsFromTheBusinessDate)
{
    struct Case {
        char modo;
        std::vector<std::string> nombres;
    } cases[] = {{'A', {"Hoy", "Luego", "Enero"}}, {'E', {"Hoy", "Luego", "Enero"}}, {'S', {"Hoy", "Luego", "Enero"}}};
    // The same bookings under agency, company and intermediary 7; number 8 only holds "Otra".
    for (auto [loc, dia, nombre, n] :
         std::vector<std::tuple<int32_t, uint16_t, const char*, int16_t>>{{101, Day(1, 12, 2026), "Antes", 7},
                                                                          {103, Day(14, 12, 2026), "Hoy", 7},
                                                                          {104, Day(20, 12, 2026), "Luego", 7},
                                                                          {105, Day(3, 1, 2027), "Enero", 7},
                                                                          {201, Day(15, 12, 2026), "Otra", 8}}) {
        EG_RECORD eg = Reserva(loc, dia, nombre);
        // One number in the three fields lets the same bookings serve the three modes, each of
        // which must search by its own field.
        eg.Agencia = n;
        eg.Empresa = n;
        eg.Intermediario = n;
        ASSERT_NE(Add(eg), 0);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.modo));
        TRedodidForm& f = Form();
        // The party is handed over through the base class, so the test also covers the overridden
        // setters being reached that way.
        TMenuArea& area = f;  // as the relations window hands the list its party
        switch (c.modo) {
        case 'A': area.SetAgRecord(Agency(7)); break;
        case 'E': {
            EM_RECORD em{};
            em.Numero = 7;
            area.SetEmRecord(em);
            break;
        }
        default: {
            CS_RECORD cs{};
            cs.Numero = 7;
            area.SetCsRecord(cs);
        }
        }
        WaitRead(f);
        EXPECT_EQ(f.Modo(), c.modo);
        // The list starts on the business date itself: "Hoy" of the 14th is in, "Antes" of the 1st
        // is not.
        EXPECT_THAT(Field(3), ::testing::ElementsAreArray(c.nombres));
        EXPECT_THAT(Field(0), ElementsAre("103", "104", "105"));
        EXPECT_THAT(Field(7), ElementsAre("2", "2", "2"));
        EXPECT_THAT(Field(8), ElementsAre("1", "1", "1"));  // concept 55 is not a room type
        // Fields 1 and 2 (agency number and name) only in mode 'S'.
        EXPECT_EQ(Shown(1), c.modo == 'S');
        EXPECT_EQ(Shown(2), c.modo == 'S');
        // The page before starts at the range's start: nothing of number 8 or before it.
        f.StartReader('B', nullptr);
        WaitRead(f);
        // Reading backwards reaches the arrival of 1 December, which the first page left out, and
        // stops at the number's own first booking.
        EXPECT_THAT(Field(3), ElementsAre("Antes", "Hoy", "Luego", "Enero"));
    }
}

TEST_F(TRedodidFormTest, ModeCListsOneRowPerGuestLinkInGuestArrivalOrder)
{
    EG_RECORD a = Reserva(301, Day(15, 12, 2026), "Pareja");
    ASSERT_NE(Add(a), 0);
    EG_RECORD b = Reserva(302, Day(16, 12, 2026), "Sola");
    ASSERT_NE(Add(b), 0);
    // The links are added out of date order and with dates unlike the bookings' own, so the rows
    // can come out right only by following the link's arrival.
    Enlace(kCliente, 301, Day(18, 12, 2026));
    Enlace(kCliente, 302, Day(16, 12, 2026));
    Enlace(kCliente, 301, Day(15, 12, 2026));  // the same booking linked twice
    Enlace(kCliente, 399, Day(17, 12, 2026));  // a link whose header is gone: a zero row
    Enlace(kCliente, 302, Day(1, 12, 2026));   // before the business date
    Enlace(kCliente + 1, 302, Day(16, 12, 2026));
    Form().SetClRecord(Client(kCliente));
    WaitRead(*form_);
    // Link dates 15, 16, 17 and 18 December give 301, 302, 399 and 301. The link of the 1st and
    // the one of the other client stay out, and the missing booking 399 keeps its row with blanks
    // and zeros.
    EXPECT_THAT(Field(3), ElementsAre("Pareja", "Sola", "", "Pareja"));
    EXPECT_THAT(Field(0), ElementsAre("301", "302", "0", "301"));
    EXPECT_THAT(Field(7), ElementsAre("2", "2", "0", "2"));  // the link's header's first day
    // The keys are the browsed index's own (ELCLFE), client then guest arrival.
    TUbp::TKey desde{}, inicio{};
    OwnCursor ix("ELCLFE");
    ix->Clear();
    ix->Rec<EL_RECORD>().Cliente = kCliente;
    // With only the client set the date is zero, so this key stands before the client's dated
    // links; the next key adds the business date, where the first page begins.
    ix->RecKey(desde);
    ix->Rec<EL_RECORD>().Desde = Day(14, 12, 2026);
    ix->RecKey(inicio);
    EXPECT_EQ(form_->DesdeKey(), desde);
    EXPECT_EQ(form_->InicioKey(), inicio);
}

TEST_F(TRedodidFormTest, ModeLStartsAtTheTypedNameAndBuscarMovesByName)
{
    for (auto [loc, nombre] :
         std::vector<std::pair<int32_t, const char*>>{{401, "ALVAREZ"}, {402, "BENITEZ"}, {403, "CASTRO"}, {404, "DIAZ"}}) {
        ASSERT_NE(Add(Reserva(loc, Day(20, 12, 2026), nombre)), 0);
    }
    Form().SetNombre("BE");
    ShowForm();
    // The page begins at the first name not before "BE" and runs on; the text is a starting point
    // and not a filter, so CASTRO and DIAZ are listed too.
    EXPECT_THAT(Field(3), ElementsAre("BENITEZ", "CASTRO", "DIAZ"));
    // In this mode the search is by name, so the name field takes the place of the date field.
    EXPECT_FALSE(form_->FechaEdit->Visible());
    EXPECT_TRUE(form_->NombreEdit->Visible());
    TypeField(*form_->NombreEdit, "D");
    testhelp::Click(*form_->BuscarButton);
    WaitRead(*form_);
    EXPECT_THAT(Field(3), ElementsAre("DIAZ"));
    // An empty name is accepted by the search and goes back to the first booking.
    EmptyField(*form_->NombreEdit);
    testhelp::Click(*form_->BuscarButton);
    WaitRead(*form_);
    EXPECT_THAT(Field(3), ElementsAre("ALVAREZ", "BENITEZ", "CASTRO", "DIAZ"));
}

TEST_F(TRedodidFormTest, BuscarWithADateBeforeTheFirstArrivalShowsTheFirstBooking)
{
    AgencyBookings();
    OpenAg(Agency(7));
    ASSERT_THAT(Field(3), ElementsAre("Hoy", "Luego", "Enero"));
    (void)KeepImage(*form_, "redodids-agencia");
    // The search goes to the first arrival on or after the date: 11 December finds the 14th, 1
    // January 2027 finds the 3rd. It is not held to the business date, so a date in 2020 brings
    // the two earlier bookings back.
    struct Case {
        uint16_t fecha;
        std::vector<std::string> nombres;
    } cases[] = {
        {Day(1, 1, 2020), {"Antes uno", "Antes dos", "Hoy", "Luego", "Enero"}},
        {Day(11, 12, 2026), {"Hoy", "Luego", "Enero"}},
        {Day(1, 1, 2027), {"Enero"}},
        {Day(1, 1, 2030), {}},  // after the last: an empty page, never another agency's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fecha);
        // The date is typed as text in the display format, so the field's own parsing is covered
        // as well.
        TypeField(*form_->FechaEdit, ShowDate(c.fecha));
        testhelp::Click(*form_->BuscarButton);
        WaitRead(*form_);
        EXPECT_THAT(Field(3), ::testing::ElementsAreArray(c.nombres));
    }
}

TEST_F(TRedodidFormTest, AHallBookingRowShowsTheHallsPersonsAndNoRooms)
{
    EG_RECORD eg = Booking(501, Day(18, 12, 2026), Day(19, 12, 2026), "Boda");
    eg.Agencia = 7;
    // Marks the booking as one for a hall, which makes the list take its persons from the SRREFE
    // record.
    eg.Salon = 1;
    ASSERT_NE(Add(eg), 0);
    SR_RECORD sr{};
    sr.Estado = ' ';
    sr.Localizador = 501;
    sr.Fecha = Day(18, 12, 2026);
    sr.Personas = 140;
    sr.Salones[0].Salon = 2;
    AddRec("SRREFE", sr);
    ED_RECORD ed{};  // a stray day of the locator is not the hall's
    ed.Estado = ' ';
    ed.Localizador = 501;
    ed.Fecha = Day(18, 12, 2026);
    ed.Personas = 3;
    ed.Conceptos[0].Codigo = 1;
    ed.Conceptos[0].Cantidad = 2;
    AddRec("EDREFE", ed);
    OpenAg(Agency(7));
    // 140 comes from the hall's record; the stray day would have given 3 persons here and 2 rooms
    // in the next field.
    EXPECT_THAT(Field(7), ElementsAre("140"));
    EXPECT_THAT(Field(8), ElementsAre("0"));
}

// Several cases satisfy more than one rule, so the expected colour shows which wins: no show, then
// no persons, then a prepayment asked and not paid, then unconfirmed, then VIP.
TEST_F(TRedodidFormTest, RowColoursFollowTheFirstRuleThatApplies)
{
    SetOpciones({kOptNoShow, kOptColoresSinConf, kOptSenalarVip});
    const auto rol = [](int r) { return static_cast<TColor>(GetColorRol(r)); };
    // A, without persons and VIP, still takes role 41. B, without persons but with a prepayment
    // asked, takes 19 and not 20. D has paid its prepayment and is confirmed, so no rule is left
    // and the colour is 0.
    struct Case {
        const char* nombre;
        std::function<void(EG_RECORD&)> set;
        int16_t personas;
        TColor color;
    } cases[] = {
        {"A no show",
         [](EG_RECORD& h) {
             h.Marcas = 1;
             h.Vip = 1;
         },
         0, rol(41)},
        {"B anulada", [](EG_RECORD& h) { h.PrepagoPedido = 1; }, 0, rol(19)},
        {"C prepago",
         [](EG_RECORD& h) {
             h.PrepagoPedido = 1;
             h.Vip = 1;
         },
         2, rol(20)},
        {"D prepago pagado",
         [](EG_RECORD& h) {
             h.PrepagoPedido = 1;
             h.Prepago = 100;
             h.Confirmacion = 1;
         },
         2, 0},
        {"E sin confirmar",
         [](EG_RECORD& h) {
             h.Confirmacion = 0;
             h.Vip = 1;
         },
         2, rol(36)},
        {"F vip",
         [](EG_RECORD& h) {
             h.Vip = 1;
             h.Confirmacion = 1;
         },
         2, rol(21)},
        {"G normal", [](EG_RECORD& h) { h.Confirmacion = 1; }, 2, 0},
    };
    int32_t loc = 600;
    for (const Case& c : cases) {
        // The letter at the start of each name makes the list's name order equal to the order of
        // the cases, so row n belongs to case n.
        EG_RECORD eg = Reserva(++loc, Day(20, 12, 2026), c.nombre, c.personas);
        eg.Agencia = 7;
        c.set(eg);
        ASSERT_NE(Add(eg), 0);
    }
    Form().SetNombre("A");
    WaitRead(*form_);
    // Stops here if a row is missing, since the colours below are matched by position.
    ASSERT_EQ(Field(3).size(), std::size(cases));
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(form_->Grid()->CellColor(Column(3), ++row), c.color);
    }
    // Without "No show" the no-show booking is coloured by the remaining rules (0 persons).
    SetOpciones({kOptColoresSinConf, kOptSenalarVip});
    Reread();
    // The booking has no persons, so the next rule in the order applies, ahead of its VIP mark.
    EXPECT_EQ(form_->Grid()->CellColor(Column(3), 1), rol(19));
    // Without "Señalar VIP" and "Colores res. sin conf." those rows keep the default.
    SetOpciones({});
    Reread();
    // Row 5 is unconfirmed and VIP, row 6 is VIP; each would be coloured if either option were
    // still taken from the earlier read.
    EXPECT_EQ(form_->Grid()->CellColor(Column(3), 5), 0u);
    EXPECT_EQ(form_->Grid()->CellColor(Column(3), 6), 0u);
}

TEST_F(TRedodidFormTest, AllotmentAndConfirmationMarksTakeTheirCellColours)
{
    SetOpciones({kOptUsarCupos, kOptSenalarVip});
    const auto rol = [](int r) { return static_cast<TColor>(GetColorRol(r)); };
    EG_RECORD a = Reserva(701, Day(20, 12, 2026), "Normal");
    a.Agencia = 7;
    a.Cupo = 1;
    a.Confirmacion = 1;
    ASSERT_NE(Add(a), 0);
    EG_RECORD b = Reserva(702, Day(21, 12, 2026), "Vip");
    b.Agencia = 7;
    b.Cupo = 1;
    b.Confirmacion = 1;
    b.Vip = 1;
    ASSERT_NE(Add(b), 0);
    AG_RECORD ag = Agency(7);
    // The agency itself has to work with allotments, or the column of field 6 would not be shown.
    ag.Cupo = 1;
    OpenAg(ag);
    ASSERT_TRUE(Shown(6));
    EXPECT_THAT(Field(6), ElementsAre("X", "X"));
    EXPECT_THAT(Field(9), ElementsAre("X", "X"));
    TQPageGrid* g = form_->Grid();
    // Row 1 has no colour of its own, so the marks take their own roles, 39 for the allotment and
    // 40 for the confirmation.
    EXPECT_EQ(g->CellColor(Column(6), 1), rol(39));
    EXPECT_EQ(g->CellColor(Column(9), 1), rol(40));
    const TColor vip = rol(21);
    // With a role colour of 0 the halved value would be 0 too, and the checks below could not tell
    // a coloured cell from a plain one.
    ASSERT_NE(vip, 0u);
    EXPECT_EQ(g->CellColor(Column(3), 2), vip);
    // On a coloured row the marked cells take half the row's colour value, halved as one number
    // and not per colour component.
    EXPECT_EQ(g->CellColor(Column(6), 2), static_cast<TColor>(static_cast<uint32_t>(vip) / 2));
    EXPECT_EQ(g->CellColor(Column(9), 2), static_cast<TColor>(static_cast<uint32_t>(vip) / 2));
    // With "Colores res. sin conf." the confirmation cell keeps the row's colour.
    SetOpciones({kOptUsarCupos, kOptSenalarVip, kOptColoresSinConf});
    Reread();
    // The first row has no colour, so its confirmation cell falls back to 0; the allotment mark is
    // not affected by this option.
    EXPECT_EQ(g->CellColor(Column(9), 1), 0u);
    EXPECT_EQ(g->CellColor(Column(6), 1), rol(39));
}

TEST_F(TRedodidFormTest, TheAllotmentColumnShowsOnlyForAnAllotmentAgencyUnderUsarCupos)
{
    // Each of the last three cases drops one of the three conditions: the option, the agency's own
    // allotment mark, and mode 'A'.
    struct Case {
        bool usarCupos;
        uint8_t cupo;
        char modo;
        bool shown;
    } cases[] = {{true, 1, 'A', true}, {false, 1, 'A', false}, {true, 0, 'A', false}, {true, 1, 'L', false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.usarCupos << int(c.cupo) << c.modo);
        // Set before the form is made, as the columns are chosen for the options in force at that
        // time.
        SetOpciones(c.usarCupos ? std::vector<int>{kOptUsarCupos} : std::vector<int>{});
        AG_RECORD ag = Agency(7);
        ag.Cupo = c.cupo;
        if (c.modo == 'A') Form().SetAgRecord(ag);
        else Form().SetNombre("");
        WaitRead(*form_);
        EXPECT_EQ(Shown(6), c.shown);
    }
}

TEST_F(TRedodidFormTest, IntroducirIsMissingForDebtorsInactivesAndCashOnlyClients)
{
    // States 2 and 3 take the command away from agencies and clients alike; state 4 does so for
    // clients alone.
    struct Case {
        char modo;
        int16_t estado;
        bool introducir;
    } cases[] = {{'A', 0, true}, {'A', 1, true}, {'A', 2, false}, {'A', 3, false}, {'A', 4, true},
                 {'C', 0, true}, {'C', 1, true}, {'C', 2, false}, {'C', 3, false}, {'C', 4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.modo << c.estado);
        if (c.modo == 'A') {
            AG_RECORD ag = Agency(7);
            ag.EstadoCuenta = c.estado;
            Form().SetAgRecord(ag);
        } else {
            CL_RECORD cl = Client(kCliente);
            cl.EstadoCuenta = static_cast<uint16_t>(c.estado);
            Form().SetClRecord(cl);
        }
        WaitRead(*form_);
        // Item gives null for a command the menu does not hold. "~Borrar" is checked next to it,
        // to show that the state removes one command and not the menu.
        EXPECT_EQ(form_->PopupMenu()->Item(TRedodidForm::kIntroducir) != nullptr, c.introducir);
        EXPECT_NE(form_->PopupMenu()->Item(TRedodidForm::kBorrar), nullptr);
    }
}

// Under "Nunca" (mask 0, which CheckRight grants) "~Borrar" is offered and refused with where the
// right is changed: a fresh install never hides a command.
TEST_F(TRedodidFormTest, BorrarUnderNuncaIsOfferedAndRefusedSayingWhereTheRightIsChanged)
{
    EG_RECORD eg = Reserva(801, Day(20, 12, 2026), "Nunca");
    eg.Agencia = 7;
    ASSERT_NE(Add(eg), 0);
    EN_RECORD en{};
    ASSERT_TRUE(ReadEntraRecord(en));
    // Rights are numbered from 1 and stored from index 0.
    en.DerechosOperacion[opBorrarRedodids - 1] = 0;
    TSyncTable& t = SyncCatalog().Table("ENTRA");
    ASSERT_TRUE(t.Find(1));
    // The whole record is overwritten next, so the stamp of the record just found is carried over
    // for the update.
    en.Sello = t.Rec<EN_RECORD>().Sello;
    t.Rec<EN_RECORD>() = en;
    ASSERT_EQ(t.Update(), 0);
    OpenAg(Agency(7));
    // A question would be answered with yes, so the booking can survive only through the refusal
    // itself.
    respuesta_ = true;
    ClickGridRow(*form_->Grid(), 1);
    ASSERT_NE(form_->PopupMenu()->Item(TRedodidForm::kBorrar), nullptr);
    Choose(TRedodidForm::kBorrar);
    EXPECT_THAT(avisos_, ElementsAre("«Borrar redodids» está en «Nunca»; se autoriza en «Autorizaciones» de «Datos fijos»"));
    // The refusal comes before the confirmation: the user is not asked about something that will
    // not be done.
    EXPECT_EQ(preguntas_, 0);
    EXPECT_EQ(DbCatalog().File("ENGRUPO").UsedRecs(), 1);
}

TEST_F(TRedodidFormTest, AnInvoicedBookingIsNotDeleted)
{
    EG_RECORD eg = Reserva(801, Day(20, 12, 2026), "Facturada");
    eg.Agencia = 7;
    ASSERT_NE(Add(eg), 0);
    // The last argument ties the invoice to booking 801, which is what blocks the deletion.
    ASSERT_NE(Add(Invoice(2600001, 'A', Day(14, 12, 2026), 1000, 801)), 0);
    OpenAg(Agency(7));
    respuesta_ = true;
    ClickGridRow(*form_->Grid(), 1);
    Choose(TRedodidForm::kBorrar);
    EXPECT_THAT(avisos_, ElementsAre("Redodid ya está facturada"));
    EXPECT_EQ(preguntas_, 0);
    EXPECT_EQ(DbCatalog().File("ENGRUPO").UsedRecs(), 1);
    // The day record is checked besides the header, so a deletion begun and then refused would
    // show.
    EXPECT_EQ(DbCatalog().File("ENDIA").UsedRecs(), 1);
}

TEST_F(TRedodidFormTest, AGrantedDeleteRemovesTheBookingWithItsDaysLinksAndExtrasAndRereads)
{
    // The second booking gets the same set of records as the first, so the counts of 1 at the end
    // show that its own were left alone.
    for (int32_t loc : {901, 902}) {
        EG_RECORD eg = Reserva(loc, Day(20, 12, 2026), loc == 901 ? "Borrar" : "Queda");
        eg.Agencia = 7;
        ASSERT_NE(Add(eg), 0);
        Enlace(kCliente, loc, Day(20, 12, 2026));
        FX_RECORD fx{};
        fx.Estado = ' ';
        fx.FX_LOCALIZADOR = loc;
        fx.FX_FECHA = Day(20, 12, 2026);
        fx.FX_IMPORTE = 500;
        AddRec("FXREFE", fx);
    }
    OpenAg(Agency(7));
    ASSERT_THAT(Field(3), ElementsAre("Borrar", "Queda"));
    ClickGridRow(*form_->Grid(), 1);
    respuesta_ = false;  // "~No": nothing happens
    // The question is asked and answered with no, so the two headers are still there.
    Choose(TRedodidForm::kBorrar);
    EXPECT_EQ(preguntas_, 1);
    EXPECT_EQ(DbCatalog().File("ENGRUPO").UsedRecs(), 2);
    respuesta_ = true;
    Choose(TRedodidForm::kBorrar);
    WaitRead(*form_);  // the page is read again
    EXPECT_THAT(Field(3), ElementsAre("Queda"));
    // Each of the four files held two records, one per booking, and must now hold one.
    EXPECT_EQ(DbCatalog().File("ENGRUPO").UsedRecs(), 1);
    EXPECT_EQ(DbCatalog().File("ENDIA").UsedRecs(), 1);
    EXPECT_EQ(DbCatalog().File("ENLACE").UsedRecs(), 1);
    EXPECT_EQ(DbCatalog().File("EXTRAS").UsedRecs(), 1);
    EXPECT_THAT(avisos_, IsEmpty());
}

// Pins a failed delete being taken for done: it is told and the booking stays on the page.
TEST_F(TRedodidFormTest, AFailedDeleteIsReportedAndTheBookingStaysListed)
{
    EG_RECORD eg = Reserva(951, Day(20, 12, 2026), "Resiste");
    eg.Agencia = 7;
    ASSERT_NE(Add(eg), 0);
    OpenAg(Agency(7));
    respuesta_ = true;
    ClickGridRow(*form_->Grid(), 1);
    // Makes the next write fail, which falls inside the delete; 0 switches this off again before
    // the page is read.
    FailNthWrite(1);
    Choose(TRedodidForm::kBorrar);
    FailNthWrite(0);
    WaitRead(*form_);
    EXPECT_THAT(Field(3), ElementsAre("Resiste"));
    EXPECT_EQ(DbCatalog().File("ENGRUPO").UsedRecs(), 1);
    // Asserted, because back() on an empty vector is undefined.
    ASSERT_FALSE(avisos_.empty());
    // The last notice is looked at, and only in part, so other notices before it or a reason added
    // to the text do not matter.
    EXPECT_THAT(avisos_.back(), ::testing::HasSubstr("No se ha podido borrar la redodid 951"));
}

TEST_F(TRedodidFormTest, IntroducirPresetsTheAgencyAndOpensTheSavedBookingInModeN)
{
    // Names the windows to be replaced, so that the command runs through without a real dialog
    // waiting for input.
    NeedStandIns({"TNewRes", "TResDetForm"});
    EG_RECORD eg = Reserva(1001, Day(22, 12, 2026), "Nueva");
    eg.Agencia = 7;
    StandIns().newRes = [eg](TNewResParams& p) {
        // Stands for the dialog's save: the booking comes out stored under its locator.
        ASSERT_NE(Add(eg), 0);
        // The form learns which booking was saved from this object, so it has to hold the stored
        // booking when the dialog returns.
        ASSERT_EQ(p.Redodid->LoadByLocalizador(eg.Localizador), 0);
    };
    OpenAg(Agency(7, "Viajes Siete"));
    EXPECT_THAT(Field(3), IsEmpty());
    Choose(TRedodidForm::kIntroducir);
    ASSERT_EQ(StandIns().newResPedidos.size(), 1u);
    // Refers into the list of requests, to which the next dialog adds, so it is not used after the
    // second Choose.
    const TNewResParams& p = StandIns().newResPedidos[0];
    EXPECT_EQ(+p.AgRecord.Numero, 7);  // packed: by value
    EXPECT_EQ(+p.ClRecord.Numero, 0);
    // The arrival is preset with the business date, not with the 22nd of the booking saved later.
    EXPECT_EQ(p.Llegada, Day(14, 12, 2026));
    ASSERT_EQ(StandIns().abiertas.size(), 1u);
    EXPECT_EQ(StandIns().abiertas[0].clase, "TResDetForm");
    EXPECT_EQ(StandIns().abiertas[0].localizador, 1001);
    EXPECT_EQ(StandIns().abiertas[0].modo, 'N');
    // The list is read again after the save, which is how the new booking reaches a page that was
    // empty.
    WaitRead(*form_);
    EXPECT_THAT(Field(3), ElementsAre("Nueva"));
    // A dialog closed without saving opens nothing.
    StandIns().newRes = nullptr;
    // With no save action the dialog returns without a booking, so the count of opened windows
    // must stay at 1.
    Choose(TRedodidForm::kIntroducir);
    EXPECT_EQ(StandIns().abiertas.size(), 1u);
}

TEST_F(TRedodidFormTest, IntroducirInModeCPresetsTheClient)
{
    NeedStandIns({"TNewRes"});
    Form().SetClRecord(Client(kCliente));
    ShowForm();
    Choose(TRedodidForm::kIntroducir);
    ASSERT_EQ(StandIns().newResPedidos.size(), 1u);
    // The mode decides which party is preset: here the client is filled and the agency stays at 0,
    // the reverse of the agency list.
    EXPECT_EQ(+StandIns().newResPedidos[0].ClRecord.Numero, kCliente);
    EXPECT_EQ(+StandIns().newResPedidos[0].AgRecord.Numero, 0);
}

TEST_F(TRedodidFormTest, ADoubleClickOpensTheDetailOrTheHallFormAndRereads)
{
    NeedStandIns({"TResDetForm", "TSalonResForm", "TExtraForm"});
    EG_RECORD a = Reserva(1101, Day(20, 12, 2026), "Habitaciones");
    a.Agencia = 7;
    ASSERT_NE(Add(a), 0);
    EG_RECORD b = Booking(1102, Day(21, 12, 2026), Day(22, 12, 2026), "Salon");
    b.Agencia = 7;
    // The hall mark is what sends the double click to the hall form instead of the booking detail.
    b.Salon = 1;
    ASSERT_NE(Add(b), 0);
    OpenAg(Agency(7));
    ASSERT_THAT(Field(3), ElementsAre("Habitaciones", "Salon"));
    {  // renamed meanwhile: the page shows it only once it is read again
        // Renamed through a separate cursor, so the form is not told and the new name can appear
        // only through a fresh read.
        OwnCursor eg("EGRE");
        eg->Clear();
        eg->Rec<EG_RECORD>().Localizador = 1101;
        ASSERT_TRUE(eg->Find());
        ASSERT_TRUE(eg->Rec<EG_RECORD>().Nombre.SetText("Releida"));
        ASSERT_TRUE(eg->Update());
    }
    TQPageGrid* g = form_->Grid();
    DoubleClickGridRow(*g, 1);
    // The read started by the closed window has to end before the rows are used again.
    WaitRead(*form_);
    EXPECT_THAT(Field(3), ElementsAre("Releida", "Salon"));
    DoubleClickGridRow(*g, 2);
    WaitRead(*form_);
    // The menu commands work on the selected row, so row 1 is chosen again after the double click
    // on row 2.
    ClickGridRow(*g, 1);
    Choose(TRedodidForm::kExtras);
    EXPECT_FALSE(form_->Reading());  // the extras change nothing on the page
    Choose(TRedodidForm::kFacturas);
    // Two double clicks and the extras make three; the invoices command opens no window.
    ASSERT_EQ(StandIns().abiertas.size(), 3u);
    EXPECT_EQ(StandIns().abiertas[0].clase, "TResDetForm");
    EXPECT_EQ(StandIns().abiertas[0].localizador, 1101);
    EXPECT_EQ(StandIns().abiertas[0].modo, 'R');
    EXPECT_EQ(StandIns().abiertas[1].clase, "TSalonResForm");
    EXPECT_EQ(StandIns().abiertas[1].localizador, 1102);
    EXPECT_EQ(StandIns().abiertas[2].clase, "TExtraForm");
    EXPECT_EQ(StandIns().abiertas[2].localizador, 1101);
    EXPECT_EQ(StandIns().abiertas[2].modo, 'R');
    // The booking of the last command stays loaded in the form after that command's window has
    // closed.
    ASSERT_NE(form_->Redodid(), nullptr);
    EXPECT_EQ(form_->Redodid()->GetLocalizador(), 1101);
}

// The invoice-options dialog's stand-in: the origin and booking it was asked for.
struct TAskFacturaStandIn : TAskFacturaDialog {
    // Static because the factory makes a new dialog for each request and the caller destroys it;
    // what was asked has to outlive it. It is shared by the whole run, so a test clears it first.
    static inline std::vector<std::pair<char, int32_t>> pedidos;
    char origen = 0;
    int32_t localizador = 0;
    void SetOrigen(char o) override { origen = o; }
    void SetAgencia(const AG_RECORD&) override {}
    void SetRedodid(const EG_RECORD& cabecera) override { localizador = cabecera.Localizador; }
    void SetHabitacionSalida(int32_t) override {}
    void SetHabitacionFactura(int32_t) override {}
    void SetPrepagos(bool, bool) override {}
    void SetPeriodoCerrado(bool) override {}
    // Records the request at the moment of showing, so whatever the form sets afterwards would be
    // missed.
    void ShowModal() override { pedidos.emplace_back(origen, localizador); }
};

TEST_F(TRedodidFormTest, FacturarInvoicesTheRowsBookingInModeFWithoutRereading)
{
    TAskFacturaStandIn::pedidos.clear();
    struct Devolver {
        TAskFacturaFactory anterior = SetAskFacturaFactory([] { return std::make_unique<TAskFacturaStandIn>(); });
        ~Devolver() { SetAskFacturaFactory(std::move(anterior)); }
    } devolver;
    {  // the invoices' VAT chosen, as "Facturar" asks
        TSyncTable& gendat = SyncCatalog().Table("GENDAT");
        // Decides both the starting record and the call at the end: a record found is changed with
        // Update, otherwise a new one goes in with Add. Either gives 0 on success.
        const bool found = gendat.Find(1);
        GD_RECORD gd = found ? gendat.Rec<GD_RECORD>() : GD_RECORD{};
        gd.Estado = ' ';
        gd.Numero = 1;
        gd.ClaseIvaFactura = 3;
        gd.IvaFacturaElegida = 1;
        gendat.Rec<GD_RECORD>() = gd;
        ASSERT_EQ(found ? gendat.Update() : gendat.Add(), 0);
    }
    for (int32_t loc : {1201, 1202}) {
        EG_RECORD eg = Reserva(loc, Day(20, 12, 2026), "Factura");
        eg.Agencia = 7;
        ASSERT_NE(Add(eg), 0);
    }
    OpenAg(Agency(7));
    // The second row is chosen, so an invoice for 1202 proves that the command follows the
    // selection and not the first row.
    ClickGridRow(*form_->Grid(), 2);
    Choose(TRedodidForm::kFacturar);
    EXPECT_FALSE(form_->Reading());
    Choose(TRedodidForm::kFacturas);  // offered, does nothing
    // A single entry: the first command asked with origin 'F', and the invoices command after it
    // added none.
    EXPECT_THAT(TAskFacturaStandIn::pedidos, ElementsAre(std::make_pair('F', 1202)));
    ASSERT_NE(form_->Redodid(), nullptr);  // held until the next command or the list goes
    EXPECT_EQ(form_->Redodid()->GetLocalizador(), 1202);
}

TEST_F(TRedodidFormTest, TheListAndTheLocateDialogAreRegisteredByName)
{
    standins::RegisterBookingOnce();
    // The registry returns a plain object, which is owned here; the cast shows that the name leads
    // to the list's class.
    std::unique_ptr<TObject> list = ClassRegistry().Create("TRedodidForm");
    EXPECT_NE(dynamic_cast<TRedodidForm*>(list.get()), nullptr);
    EXPECT_TRUE(ClassRegistry().Contains("TLocalizar"));
}

// On a 1280 x 1024 screen the list opens as a work window whose grid rows fill it, every row read;
// a taller window shows more rows at once, a smaller one never fewer than the smallest page.
TEST_F(TRedodidFormTest, TheListOpensLargeAndItsRowsFillTheWindow)
{
    testhelp::TScreenSize screen(1280, 1024);
    for (int32_t i = 0; i < 60; ++i) {
        // Sixty bookings on consecutive days from the business date, up to 11 February 2027, so
        // that each belongs to the list and the page can fill a large window.
        EG_RECORD eg = Reserva(1000 + i, static_cast<uint16_t>(Day(14, 12, 2026) + i), "Huesped");
        eg.Agencia = 7;
        ASSERT_NE(Add(eg), 0);
    }
    AG_RECORD ag{};
    ag.Numero = 7;
    TRedodidForm& f = OpenAg(ag);
    f.Show();
    testhelp::ProcessEvents();
    WaitRead(f);
    ExpectWorkWindowOnScreen(f);
    ExpectInsideParents(f);
    TQPageGrid* g = f.Grid();
    // The title row is left out of the count.
    const int filas = g->RowCount() - 1;
    // 19 is the larger of the two smallest page sizes checked at the end, so the window must
    // really have gained rows from its size.
    EXPECT_GT(filas, 19);
    // The rows fill the group box: less than one more row would fit.
    EXPECT_LT(f.BuscarButton->Bottom() - f.GroupBox->Top(), g->RowHeight(1) + GapWidth());
    // Not only are the rows there, each one has a record read into it.
    EXPECT_EQ(Field(3).size(), static_cast<size_t>(filas));
    KeepImage(f, "redodidform");

    // Ten row heights more have to give at least nine more rows; one may be lost to the space
    // already left over.
    f.SetBounds(f.Left(), f.Bottom(), f.Width(), f.Height() + 10 * g->RowHeight(1));
    testhelp::ProcessEvents();
    WaitRead(f);
    EXPECT_GE(g->RowCount() - 1, filas + 9);
    EXPECT_EQ(Field(3).size(), static_cast<size_t>(g->RowCount() - 1));
    EXPECT_EQ(Field(3).front(), "Huesped");
    // The grown box must stay clear of the search button, which it would otherwise cover.
    EXPECT_LE(f.GroupBox->Top(), f.BuscarButton->Bottom());

    // Too low for the smallest page, so the row count must stop at its minimum, 14 or 19 by screen
    // class, with the controls still inside their parents.
    f.SetBounds(f.Left(), f.Bottom(), f.Width(), 200);
    testhelp::ProcessEvents();
    WaitRead(f);
    EXPECT_EQ(g->RowCount() - 1, ScreenClass() == 1 ? 14 : 19);
    ExpectInsideParents(f);
    EXPECT_EQ(Field(3).size(), static_cast<size_t>(g->RowCount() - 1));
}

}  // namespace

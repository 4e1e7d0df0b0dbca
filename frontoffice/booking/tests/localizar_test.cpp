/*
 * Checks the dialog that finds a booking by its locator, by guest name, or by agency plus the
 * agency's own locator. Tests set the options and store the bookings they need, open the dialog
 * through the fixture, type into its edits and then call Buscar or fire an edit's OnScan handler.
 * The outcome is read from Buscar's return code, the messages in avisos_, the forms recorded in
 * StandIns().abiertas and the dialog's modal result. The name list is a real modal form, so the
 * fixture intercepts it, notes what it was opened with and dismisses it.
 */
#include "frontoffice/booking/localizar.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "frontoffice/booking/redodidform.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/masterdata/identag.h"
#include "frontoffice/testkit/boxlines.h"
#include "frontoffice/testkit/keepimage.h"
#include "platform/classlib/types.h"
#include "redodidtest.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr int kOptLocalizadorDeAgencia = 76;
constexpr int kOptLocalizarPorLocalizador = 92;

class TLocalizarTest : public RedodidTest {
protected:
    // The dialog goes first, so it is never alive while the base fixture takes down what it was
    // opened on.
    void TearDown() override
    {
        dialog_.reset();
        RedodidTest::TearDown();
    }
    // Plays the user at the name list: notes its mode and the name it was given, then answers mrOk
    // so that the modal call can return. Other modal forms keep the base fixture's handling.
    void Modal(TForm& f) override
    {
        if (auto* lista = dynamic_cast<TRedodidForm*>(&f)) {
            listaModo_ = lista->Modo();
            listaNombre_ = lista->NombreEdit->Text();
            f.SetModalResult(mrOk);
            return;
        }
        RedodidTest::Modal(f);
    }
    // Each call replaces the dialog, so a reference from an earlier call must not be used
    // afterwards. The new dialog is built before the old one is destroyed.
    TLocalizar& Open()
    {
        dialog_.reset(Create<TLocalizar>(nullptr));
        return *dialog_;
    }
    // The dialog is not run modally here, so a modal result other than mrNone is the sign that it
    // asked to close. Open must have been called first.
    bool Closed() const { return dialog_->ModalResult() != mrNone; }

    std::unique_ptr<TLocalizar> dialog_;
    // Stays 0 until a name list has been opened, so finding 'L' proves that one was. Open does not
    // reset it.
    char listaModo_ = 0;
    std::string listaNombre_;
};

// Runs the four combinations of the two options. One decides whether the dialog starts on locator
// (0) or name (1), the other whether the third kind is listed.
TEST_F(TLocalizarTest, TheDefaultKindAndTheAgencyControlsFollowTheOptions)
{
    struct Case {
        bool porLocalizador, deAgencia;
        int tipo;
        std::vector<std::string> tipos;
    } cases[] = {
        {true, false, 0, {"Localizador", "Nombre"}},
        {false, false, 1, {"Localizador", "Nombre"}},
        {true, true, 0, {"Localizador", "Nombre", "Agencia / localizador"}},
        {false, true, 1, {"Localizador", "Nombre", "Agencia / localizador"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.porLocalizador << c.deAgencia);
        std::vector<int> opciones;
        if (c.porLocalizador) opciones.push_back(kOptLocalizarPorLocalizador);
        if (c.deAgencia) opciones.push_back(kOptLocalizadorDeAgencia);
        // Set before Open, because the test looks at the state the dialog has right after it is
        // created.
        SetOpciones(opciones);
        TLocalizar& d = Open();
        EXPECT_EQ(d.Caption(), "Localizar redodid");
        EXPECT_EQ(TLocalizar::TipoLocalizarDefecto(), c.tipo);
        EXPECT_EQ(d.TipoBox->ItemIndex(), c.tipo);
        EXPECT_THAT(Lines(*d.TipoBox), ::testing::ElementsAreArray(c.tipos));
        EXPECT_EQ(d.LocalizadorEdit->Visible(), c.tipo == 0);
        EXPECT_EQ(d.NombreEdit->Visible(), c.tipo == 1);
        EXPECT_FALSE(d.AgenciaBox->Visible());
        EXPECT_FALSE(d.LocAgenciaEdit->Visible());
        (void)KeepImage(d, "localizar-" + std::to_string(c.tipo) + (c.deAgencia ? "-agencia" : ""));
        d.TipoBox->SetItemIndex(2);  // without the option there is no third kind
        EXPECT_EQ(d.AgenciaBox->Visible(), c.deAgencia);
        EXPECT_EQ(d.LocAgenciaEdit->Visible(), c.deAgencia);
        // Without the agency option the selection of row 2 has no effect, so the edit of the
        // default kind stays: the name edit for kind 1, hidden as before for kind 0. With the
        // option, kind 2 hides it in both cases.
        EXPECT_EQ(d.NombreEdit->Visible(), !c.deAgencia && c.tipo == 1);
    }
}

TEST_F(TLocalizarTest, AnUnknownLocatorIsToldAndTheDialogStaysOpen)
{
    SetOpciones({kOptLocalizarPorLocalizador});
    // The stored locator is one above the first one typed, so the search must match exactly and
    // not settle for a neighbour.
    ASSERT_NE(Add(Reserva(12346, Day(20, 12, 2026), "Vecina")), 0);
    for (const char* typed : {"12345", "0"}) {
        SCOPED_TRACE(typed);
        // The messages pile up in the fixture, and the check below expects exactly one for this
        // pass.
        avisos_.clear();
        TLocalizar& d = Open();
        d.LocalizadorEdit->SetText(typed);
        EXPECT_EQ(d.Buscar(), kLocalizadorNoExiste);
        EXPECT_THAT(avisos_, ElementsAre(std::string("Localizador ") + typed + " no existe"));
        EXPECT_FALSE(Closed());
        EXPECT_THAT(StandIns().abiertas, IsEmpty());
    }
}

TEST_F(TLocalizarTest, AFoundLocatorOpensTheDetailOrTheHallFormAndCloses)
{
    NeedStandIns({"TResDetForm", "TSalonResForm"});
    SetOpciones({kOptLocalizarPorLocalizador});
    ASSERT_NE(Add(Reserva(2001, Day(20, 12, 2026), "Habitaciones")), 0);
    EG_RECORD salon = Booking(2002, Day(21, 12, 2026), Day(22, 12, 2026), "Congreso");
    // The hall number is what makes this a hall booking and sends it to TSalonResForm instead of
    // the detail form.
    salon.Salon = 1;
    ASSERT_NE(Add(salon), 0);
    struct Case {
        const char* typed;
        const char* clase;
        int32_t localizador;
        char modo;
    } cases[] = {{"2001", "TResDetForm", 2001, 'R'}, {"2002", "TSalonResForm", 2002, 0}};
    // The detail form is expected in mode 'R', while the hall form records mode 0. Locator 2001
    // takes the first path and 2002 the second.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Emptied for each pass, as the size check below wants the one form opened by this search.
        StandIns().abiertas.clear();
        TLocalizar& d = Open();
        d.LocalizadorEdit->SetText(c.typed);
        EXPECT_EQ(d.Buscar(), 0);
        ASSERT_EQ(StandIns().abiertas.size(), 1u);
        EXPECT_EQ(StandIns().abiertas[0].clase, c.clase);
        EXPECT_EQ(StandIns().abiertas[0].localizador, c.localizador);
        EXPECT_EQ(StandIns().abiertas[0].modo, c.modo);
        EXPECT_TRUE(Closed());
    }
}

TEST_F(TLocalizarTest, EnterInTheLocatorEditSearchesAtOnceButNotInTheAgencyLocator)
{
    SetOpciones({kOptLocalizarPorLocalizador, kOptLocalizadorDeAgencia});
    TLocalizar& d = Open();
    d.LocalizadorEdit->SetText("777");
    int key = vk::Return;
    d.LocalizadorEdit->OnScan(d.LocalizadorEdit, key);
    // The handler takes the key by reference and sets it to 0 once it has used it, so nothing else
    // acts on the same Enter.
    EXPECT_EQ(key, 0);
    EXPECT_THAT(avisos_, ElementsAre("Localizador 777 no existe"));
    d.TipoBox->SetItemIndex(2);
    d.LocAgenciaEdit->SetText("X-1");
    EXPECT_FALSE(d.LocAgenciaEdit->OnScan);  // the agency locator has no Enter handler
    avisos_.clear();
    d.TipoBox->SetItemIndex(1);
    d.NombreEdit->SetText("ZZ");
    // The first handler left the key at 0, so it has to be set again before the second call.
    key = vk::Return;
    d.NombreEdit->OnScan(d.NombreEdit, key);
    EXPECT_EQ(listaModo_, 'L');  // the name's Enter opens the list too
}

// No option is set, so the dialog starts on the name kind by itself; the assertion guards that
// before anything is typed. Buscar returns 0 because opening the list counts as success, whatever
// the list holds.
TEST_F(TLocalizarTest, KindOneOpensTheNameListAndCloses)
{
    TLocalizar& d = Open();
    ASSERT_EQ(d.TipoBox->ItemIndex(), TLocalizar::kPorNombre);
    d.NombreEdit->SetText("GARCIA");
    EXPECT_EQ(d.Buscar(), 0);
    EXPECT_EQ(listaModo_, 'L');
    EXPECT_EQ(listaNombre_, "GARCIA");
    EXPECT_TRUE(Closed());
}

TEST_F(TLocalizarTest, KindTwoFindsByAgencyAndAgencyLocator)
{
    NeedStandIns({"TResDetForm"});
    SetOpciones({kOptLocalizadorDeAgencia});
    ASSERT_NE(Add(Agency(7, "Viajes Siete")), 0);
    ASSERT_NE(Add(Agency(8, "Viajes Ocho")), 0);
    // Both bookings carry the same agency locator, TO-5555, and differ by agency. Only the pair
    // can tell them apart: agency 8 must give 3002 and agency 7 must give 3001.
    for (auto [loc, ag] : std::vector<std::pair<int32_t, int16_t>>{{3001, 7}, {3002, 8}}) {
        EG_RECORD eg = Reserva(loc, Day(20, 12, 2026), "Agencia");
        eg.Agencia = ag;
        eg.LocalizadorAgencia.SetTextCut("TO-5555");
        ASSERT_NE(Add(eg), 0);
    }
    struct Case {
        int16_t agencia;
        const char* texto;
        int32_t abierta;  // 0: told it does not exist
    } cases[] = {{8, "TO-5555", 3002}, {7, "TO-5555", 3001}, {7, "TO-5556", 0}};
    // The last case has a known agency and a text one digit off, so it must fail on the text
    // alone, with the message naming the text typed.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.agencia << c.texto);
        StandIns().abiertas.clear();
        avisos_.clear();
        TLocalizar& d = Open();
        d.TipoBox->SetItemIndex(TLocalizar::kPorAgencia);
        ASSERT_TRUE(d.AgenciaBox->SetAgencia(c.agencia));
        d.LocAgenciaEdit->SetText(c.texto);
        const int rc = d.Buscar();
        if (c.abierta != 0) {
            EXPECT_EQ(rc, 0);
            ASSERT_EQ(StandIns().abiertas.size(), 1u);
            EXPECT_EQ(StandIns().abiertas[0].localizador, c.abierta);
            EXPECT_TRUE(Closed());
        } else {
            EXPECT_EQ(rc, kLocalizadorNoExiste);
            EXPECT_THAT(avisos_, ElementsAre(std::string("Localizador ") + c.texto + " no existe"));
            EXPECT_FALSE(Closed());
        }
    }
}

}  // namespace

/*
 * Tests the invoice dialog TAskFactura: which rows, invoice kinds and rooms it offers for a
 * booking, and which values it hands back on acceptance. The fixture stores the business date,
 * general settings, a card and a credit agency, and fixes the clock. A test then adds options and
 * rack rows, builds a stay with Stay and passes it to Dialog, which fills the form in the order it
 * needs. Settings are stored before the dialog is built, because its rows and lists are worked out
 * from them. The last test goes through the abstract TAskFacturaDialog instead.
 */
#include "frontoffice/masterdata/askfactura.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/detdia.h"
#include "frontoffice/client/records/factdef.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/client/records/tarjeta.h"
#include "frontoffice/controls/identificar.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/masterdata/codeboxmembers.h"
#include "frontoffice/masterdata/tests/codeboxtest.h"
#include "frontoffice/redodidtion/askfactura.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/keepimage.h"
#include "platform/classlib/tbutton.h"
#include "platform/classlib/types.h"

namespace {

using ::testing::ElementsAre;

// Every stay made by Stay carries this number, and rack rows holding it supply the rooms offered.
constexpr int32_t kLocalizador = 500;
constexpr int16_t kPropia = 1;           // the hotel's own agency
constexpr int16_t kAgenciaCredito = 20;  // an agency invoiced on credit

class AskFacturaTest : public MasterDataTest {
protected:
    void SetUp() override
    {
        MasterDataTest::SetUp();
        StartHelpers();
        // Clock and business date are both fixed: stays count as begun or not against 14-12-2026,
        // and 10:00 lies before the noon change of the room list.
        SetToday(Day(14, 12, 2026));
        SetTime(10, 0);
        DT_RECORD dt{};
        dt.Numero = 1;
        dt.Fecha = Day(14, 12, 2026);
        Store("DETDIA", dt);
        // The general settings stay in gd_, so that later changes are made to this same record and
        // stored whole again.
        gd_.Numero = 1;
        gd_.AgenciaPropia = kPropia;
        SaveGendat();
        TC_RECORD visa{};
        visa.Numero = 1;
        ASSERT_TRUE(visa.Nombre.SetText("Visa"));
        Store("TARJETA", visa);
        AT_RECORD at{};
        at.Numero = kAgenciaCredito;
        Store("AGTABLA", at);  // price mode 0
    }
    void TearDown() override
    {
        // Test handlers capture local variables by reference, so the handler must not outlive the
        // test body.
        Application->OnModalForm = nullptr;
        // The forms are destroyed while the base fixture's environment still stands.
        dialogs_.clear();
        ClearOperador();
        MasterDataTest::TearDown();
    }

    void SaveGendat() { Store("GENDAT", gd_); }
    // Options add up within a test, since each call sets one more in gd_ and rewrites GENDAT. Call
    // it before Dialog.
    void Option(int n)
    {
        SetOpcion(gd_, n, true);
        SaveGendat();
    }
    // Stores one room with the booking that holds it tonight and the one that held it last night;
    // 0 stands for no booking.
    void Rack(int32_t room, int32_t tonight, int32_t lastNight)
    {
        HR_RECORD hr{};
        hr.HR_NUMERO = room;
        hr.HR_LOCALIZADOR = tonight;
        hr.HR_LOCSALIDA = lastNight;
        Store("HABRACK", hr);
    }

    // A stay of the booking from `llegada` to 18-12-2026, billing letter `letra`.
    static EG_RECORD Stay(uint16_t llegada, int16_t agencia, char letra = 'R')
    {
        // The departure is fixed, so the arrival date alone decides whether the stay has begun by
        // the business date.
        EG_RECORD eg = Booking(kLocalizador, llegada, Day(18, 12, 2026), "Grupo Miño");
        eg.Agencia = agencia;
        eg.FormaPago = letra;
        return eg;
    }

    // The dialog filled as the booking model fills it.
    TAskFactura& Dialog(const EG_RECORD& eg, char origen = 'F', int32_t defecto = 0, int32_t fija = 0, bool abonos = false)
    {
        // The fixture owns the dialogs until TearDown. The returned reference stays valid when the
        // vector grows, because only the unique_ptr moves and not the form.
        dialogs_.push_back(CreateUnique<TAskFactura>(nullptr));
        TAskFactura& d = *dialogs_.back();
        d.SetOrigen(origen);
        d.SetAgencia(Agency(eg.Agencia));
        // All dialogs of a test share this counter.
        d.OnAceptar = [this](TObject*) { ++accepted_; };
        d.HabitacionDefecto = defecto;
        d.HabitacionFija = fija;
        d.SetRedodid(eg);
        d.AbonosPermitidos = abonos ? 1 : 0;
        // Comes last, after origin, agency, rooms, booking and the credit note permission are set,
        // so that the rows and lists are built from the complete input.
        d.Actualizar();
        return d;
    }

    static std::vector<std::string> Kinds(TAskFactura& d)
    {
        std::vector<std::string> v;
        for (int i = 0; i < d.TipoBox->Items().Count(); ++i) v.push_back(d.TipoBox->Items()[i]);
        return v;
    }
    static std::vector<std::string> Rooms(TAskFactura& d)
    {
        std::vector<std::string> v;
        for (int i = 0; i < d.HabitacionBox->Items().Count(); ++i) v.push_back(d.HabitacionBox->Items()[i]);
        return v;
    }
    static void Tick(TCheckBox* box, bool on = true)
    {
        box->SetChecked(on);
        // Runs the click handler explicitly, so the dialog reacts to the new state as it would to
        // a user's click.
        if (box->OnClick) box->OnClick(box);
    }
    // Looks a kind up by its text because its position depends on the list: "Pro Forma" is item 0
    // for a stay not begun but item 2 after "Contado" and "Crédito". An absent kind fails the test
    // without stopping it and gives -1.
    static int Item(TAskFactura& d, const std::string& text)
    {
        const std::vector<std::string> kinds = Kinds(d);
        for (size_t i = 0; i < kinds.size(); ++i)
            if (kinds[i] == text) return static_cast<int>(i);
        ADD_FAILURE() << "no kind " << text;
        return -1;
    }
    // The kind character the dialog gives for the kind item shown as `text`.
    char Accept(TAskFactura& d, const std::string& text)
    {
        d.TipoBox->SetItemIndex(Item(d, text));
        // Calls the accept handler directly, without the button; TipoFactura is only read after it
        // has run.
        d.Aceptar(nullptr);
        return d.TipoFactura;
    }

    GD_RECORD gd_{};
    int accepted_ = 0;
    std::vector<std::unique_ptr<TAskFactura>> dialogs_;
};

TEST_F(AskFacturaTest, AStayNotBegunOffersOnlyProFormaAndHidesThePaymentRows)
{
    Option(2);  // "Permitir factura parcial": row 9 would show for a begun stay from the rack
    TAskFactura& d = Dialog(Stay(Day(15, 12, 2026), kAgenciaCredito), 'R');
    EXPECT_THAT(Kinds(d), ElementsAre("Pro Forma"));
    EXPECT_FALSE(d.FilaVisible(TAskFactura::kFormaPago));
    EXPECT_FALSE(d.FilaVisible(TAskFactura::kEfectivo));
    EXPECT_FALSE(d.FilaVisible(TAskFactura::kParcial));
    EXPECT_FALSE(d.FormaPagoBox->Visible());
    EXPECT_FALSE(d.HabitacionBox->Enabled());  // the business date lies before the stay
    EXPECT_EQ(Accept(d, "Pro Forma"), '0');
    EXPECT_EQ(accepted_, 1);

    // Arrival on the business date itself already counts as begun, so the partial and payment rows
    // appear.
    TAskFactura& begun = Dialog(Stay(Day(14, 12, 2026), kAgenciaCredito), 'R');
    EXPECT_TRUE(begun.FilaVisible(TAskFactura::kParcial));
    EXPECT_TRUE(begun.FilaVisible(TAskFactura::kFormaPago));
}

TEST_F(AskFacturaTest, TheKindListAndTheKindCharacterFollowAgencyLetterAndPrepayment)
{
    Option(37);  // "Facturas de prepagos"
    EG_RECORD eg = Stay(Day(13, 12, 2026), kAgenciaCredito);
    // Together with option 37, a prepaid amount makes the prepayment row visible.
    eg.Prepago = 5000;
    TAskFactura& d = Dialog(eg, 'F', 0, 0, true);
    EXPECT_THAT(Kinds(d), ElementsAre("Contado", "Crédito", "Pro Forma"));
    EXPECT_TRUE(d.FilaVisible(TAskFactura::kPrepago));
    EXPECT_FALSE(d.FilaVisible(TAskFactura::kAbono));  // only once the prepayment box is ticked
    d.TipoBox->SetItemIndex(Item(d, "Crédito"));
    EXPECT_FALSE(d.FilaVisible(TAskFactura::kFormaPago));
    EXPECT_EQ(Accept(d, "Crédito"), '1');

    Tick(d.PrepagoBox);
    // A prepayment invoice has no pro forma form and is not tied to a room, so that kind and the
    // room row disappear.
    EXPECT_THAT(Kinds(d), ElementsAre("Contado", "Crédito"));
    EXPECT_TRUE(d.FilaVisible(TAskFactura::kAbono));
    EXPECT_FALSE(d.FilaVisible(TAskFactura::kHabitacion));
    struct Case {
        const char* kind;
        bool abono;
        char expected;
    };
    // Without a credit note, credit gives '6' and cash '7'; with one, they give '8' and '9'.
    for (const Case& c :
         {Case{"Crédito", true, '8'}, Case{"Crédito", false, '6'}, Case{"Contado", true, '9'}, Case{"Contado", false, '7'}}) {
        SCOPED_TRACE(std::string(c.kind) + (c.abono ? " abono" : ""));
        // The four cases share one dialog, so the box is set explicitly for false as well.
        Tick(d.AbonoBox, c.abono);
        EXPECT_EQ(Accept(d, c.kind), c.expected);
    }

    // An agency with a price mode in AGTABLA, or a booking paid at the desk: no "Crédito".
    AT_RECORD at{};
    at.Numero = 21;
    at.PrecioModo = 1;
    Store("AGTABLA", at);
    // Each of these two lines changes one condition: here the agency has price mode 1, while the
    // next keeps the credit agency and uses billing letter 'O'.
    EXPECT_THAT(Kinds(Dialog(Stay(Day(13, 12, 2026), 21), 'F')), ElementsAre("Contado", "Pro Forma"));
    EXPECT_THAT(Kinds(Dialog(Stay(Day(13, 12, 2026), kAgenciaCredito, 'O'), 'F')), ElementsAre("Contado", "Pro Forma"));
}

TEST_F(AskFacturaTest, CashForTheHotelsOwnAgencyDependsOnTheRoom)
{
    // After noon the list is taken from tonight's bookings; the rows below have none for last
    // night, so at 10:00 they would offer no room.
    SetTime(12, 30);
    Rack(101, kLocalizador, 0);
    Rack(102, kLocalizador, 0);
    TAskFactura& d = Dialog(Stay(Day(13, 12, 2026), kPropia, 'O'), 'F', 101);
    EXPECT_THAT(Kinds(d), ElementsAre("Contado", "Pro Forma"));  // never credit for the own agency
    EXPECT_EQ(d.HabitacionBox->ItemIndex(), 0);
    // Room 101, passed as the default, gives cash kind '3'; choosing the other room, 102, turns
    // the same "Contado" into '4'.
    EXPECT_EQ(Accept(d, "Contado"), '3');
    EXPECT_EQ(d.Habitacion, 101);
    d.HabitacionBox->SetItemIndex(1);
    EXPECT_EQ(Accept(d, "Contado"), '4');
    EXPECT_EQ(d.Habitacion, 102);
}

TEST_F(AskFacturaTest, TheRoomListFollowsTheRackBeforeAndAfterNoonAndAPresetRoomStandsAlone)
{
    Rack(101, kLocalizador, 0);
    Rack(102, kLocalizador, kLocalizador);
    Rack(103, 0, kLocalizador);
    // Belongs to other bookings on both nights, so it must not appear at either hour.
    Rack(104, 777, 778);
    const EG_RECORD eg = Stay(Day(13, 12, 2026), kAgenciaCredito);
    EXPECT_THAT(Rooms(Dialog(eg, 'F', 102)), ElementsAre("102", "103"));  // 10:00: last night's booking
    SetTime(12, 0);
    TAskFactura& afternoon = Dialog(eg, 'F', 102);
    EXPECT_THAT(Rooms(afternoon), ElementsAre("101", "102"));  // from 12:00: tonight's
    EXPECT_EQ(afternoon.HabitacionBox->ItemIndex(), 1);        // the default room chosen
    // The fixed room 305 replaces the list although it has no rack row, and it also wins over the
    // default room 102.
    TAskFactura& preset = Dialog(eg, 'F', 102, 305);
    EXPECT_THAT(Rooms(preset), ElementsAre("305"));
    preset.Aceptar(nullptr);
    EXPECT_EQ(preset.Habitacion, 305);
}

TEST_F(AskFacturaTest, OutputCopiesCardTerminalAndHolder)
{
    FD_RECORD uno{};
    uno.Numero = 1;
    ASSERT_TRUE(uno.Descripcion.SetText("Factura"));
    // The first format has two copies elements, 2 and then 3, so the dialog has to start with 3
    // copies.
    uno.Elementos[0] = {'K', 0, 2};
    uno.Elementos[1] = {'K', 0, 3};  // the last copies element counts
    Store("FACTDEF", uno);
    FD_RECORD dos{};
    dos.Numero = 2;
    ASSERT_TRUE(dos.Descripcion.SetText("Sin copias"));
    dos.Elementos[0] = {'K', 0, 5};
    Store("FACTDEF", dos);
    gd_.FormatoFactura = 1;
    gd_.Intermediario = 2;  // card terminal through PayLink
    Option(43);             // "Conexión datafono"
    Option(14);             // "Múltiples documentos" (with its settings key)
    ASSERT_EQ(SetIniEntry(IniKeyNumber("multiplesdocumentos"), "1"), 0);
    ASSERT_EQ(SetIniEntry(inikey::faxprinter, "Fax"), 0);

    TAskFactura& d = Dialog(Stay(Day(13, 12, 2026), kAgenciaCredito), 'F');
    EXPECT_TRUE(d.FilaVisible(TAskFactura::kDocumento));
    EXPECT_TRUE(d.FilaVisible(TAskFactura::kFax));
    EXPECT_FALSE(d.FilaVisible(TAskFactura::kPdf));
    EXPECT_EQ(d.CopiasEdit->GetELongInt(), 3);
    // Choosing another document reloads the copies from that format, here 5.
    d.DocumentoBox->SetCode(2);
    EXPECT_EQ(d.CopiasEdit->GetELongInt(), 5);
    d.Aceptar(nullptr);
    EXPECT_EQ(d.Copias, 5);
    EXPECT_EQ(d.Documento, 2);
    Tick(d.FaxBox);
    d.Aceptar(nullptr);
    EXPECT_EQ(d.Copias, 1);  // fax: one copy whatever "Copias" says
    EXPECT_TRUE(d.Fax);

    EXPECT_FALSE(d.FilaVisible(TAskFactura::kDatafono));
    // Paying by card 1 brings up the cash and card terminal rows, and the terminal box comes
    // already ticked.
    d.FormaPagoBox->SetCode(1);
    EXPECT_TRUE(d.FilaVisible(TAskFactura::kEfectivo));
    EXPECT_TRUE(d.FilaVisible(TAskFactura::kDatafono));
    EXPECT_TRUE(d.DatafonoBox->Checked());
    EXPECT_TRUE(d.UsarDatafono());
    d.EfectivoEdit->SetValue(int32_t{2000});
    d.Aceptar(nullptr);
    EXPECT_EQ(d.Tarjeta, 1);
    EXPECT_EQ(d.Efectivo, 2000);
    d.FormaPagoBox->SetCode(0);  // "Efectivo" again
    EXPECT_FALSE(d.DatafonoBox->Checked());
    EXPECT_FALSE(d.UsarDatafono());
    // The 2000 entered for the card payment must not be handed back once the payment is in cash
    // again.
    d.Aceptar(nullptr);
    EXPECT_EQ(d.Tarjeta, 0);
    EXPECT_EQ(d.Efectivo, 0);
    EXPECT_EQ(d.Titular, 'C');  // a booking without company
    EXPECT_FALSE(d.FilaVisible(TAskFactura::kTitular));

    EG_RECORD company = Stay(Day(13, 12, 2026), kAgenciaCredito);
    // A booking with a company shows the holder row, whose initial choice gives 'E'; the second
    // item gives 'C'.
    company.Empresa = 42;
    TAskFactura& e = Dialog(company, 'F');
    EXPECT_TRUE(e.FilaVisible(TAskFactura::kTitular));
    e.Aceptar(nullptr);
    EXPECT_EQ(e.Titular, 'E');
    e.TitularBox->SetItemIndex(1);
    e.Aceptar(nullptr);
    EXPECT_EQ(e.Titular, 'C');
    e.Show();
    testhelp::ProcessEvents();
    // A picture that could not be kept is a failure only when a folder for images is set.
    EXPECT_TRUE(KeepImage(e, "masterdata-askfactura") || !KeptImagesFolder());
}

TEST_F(AskFacturaTest, ACancelledOperatorIdentificationKeepsTheDialogOpen)
{
    Option(39);  // "Facturas con operador"
    int shown = 0;
    // Plays the user while the identification dialog is modal. The reference cast throws if
    // another form is shown, so a wrong dialog cannot pass unnoticed.
    Application->OnModalForm = [&](TForm& form) {
        ++shown;
        testhelp::Click(*dynamic_cast<TIdentificar&>(form).CancelButton);
    };
    TAskFactura& d = Dialog(Stay(Day(13, 12, 2026), kAgenciaCredito), 'F');
    // Counted after the dialog is built, so that only messages caused by the click are measured.
    const size_t logged = Application->MessageLog.size();
    testhelp::Click(*d.AcceptButton);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(accepted_, 0);
    // mrNone means that no result has been set that would close the dialog.
    EXPECT_EQ(d.ModalResult(), mrNone);
    // told why nothing happened
    ASSERT_EQ(Application->MessageLog.size(), logged + 1);
    EXPECT_EQ(Application->MessageLog.back().Text, kNoHayOperador);
}

TEST_F(AskFacturaTest, TheBookingModelOpensTheDialogThroughItsRegisteredFactory)
{
    RegisterAskFactura();
    EXPECT_TRUE(HasAskFacturaFactory());
    // With the factory set back to null, NewAskFacturaDialog is still expected to return a dialog.
    SetAskFacturaFactory(nullptr);
    std::unique_ptr<TAskFacturaDialog> dialog = NewAskFacturaDialog();
    ASSERT_NE(dialog, nullptr);
    TAskFacturaOpciones got;
    int facturar = 0;
    dialog->OnFacturar = [&](const TAskFacturaOpciones& o) {
        // The options are copied, because the reference is only given for the duration of the
        // call.
        got = o;
        ++facturar;
    };
    const EG_RECORD eg = Stay(Day(13, 12, 2026), kAgenciaCredito);
    dialog->SetOrigen('F');
    dialog->SetAgencia(Agency(kAgenciaCredito));
    // This test stores no rack row, so the 101 expected at the end comes from here; the 0 below
    // means that no room is fixed.
    dialog->SetHabitacionSalida(101);
    dialog->SetHabitacionFactura(0);
    dialog->SetRedodid(eg);
    dialog->SetPrepagos(false, false);
    // Has to be installed before ShowModal, which does not return until the form is closed; the
    // click on accept is what ends it.
    Application->OnModalForm = [](TForm& form) {
        auto& d = dynamic_cast<TAskFactura&>(form);
        d.TipoBox->SetItemIndex(1);  // "Crédito"
        testhelp::Click(*d.AcceptButton);
    };
    dialog->ShowModal();
    EXPECT_EQ(facturar, 1);
    EXPECT_EQ(got.Tipo, '1');
    EXPECT_EQ(got.Habitacion, 101);
    EXPECT_EQ(got.Titular, 'C');
}

}  // namespace

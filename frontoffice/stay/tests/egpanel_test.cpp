// The General page: the header shown and taken back field by field, the prepayment date, cash or
// credit, the closed period, the client's name and document, the principal room of a stay in
// progress and the read-only operator.
#include "frontoffice/stay/egpanel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "detailtest.h"
#include "frontoffice/client/records/tarifa.h"
#include "frontoffice/client/records/tempora.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/masterdata/paiscomunidad.h"
#include "frontoffice/stay/descpanel.h"
#include "libraries/scanner/geography.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/testhelp.h"

namespace {

// Fixture for the page. A test loads a header into a TRedodid, shows it on a placed page, and then
// looks at the controls or, after ApplyEgRecord, at the record in the TRedodid. hoy is a plain day
// number, so dates are made by adding days to it.
class TEgPanelTest : public DetailTest {
protected:
    uint16_t hoy = Day(14, 12, 2026);

    void SetUp() override
    {
        DetailTest::SetUp();
        // These rows give the keys FullHeader uses, season 2 and rate 4, a record to be found
        // under.
        for (int32_t n : {1, 2}) {
            TM_RECORD tm{};
            tm.Numero = n;
            ASSERT_TRUE(tm.Nombre.SetText(n == 1 ? "Alta" : "Baja"));
            StoreTableRecord("TEMPORA", tm);
        }
        for (int32_t n : {1, 2, 3, 4}) {
            TtRecord tt{};
            tt.Numero = n;
            ASSERT_TRUE(tt.Nombre.SetText("Tarifa " + std::to_string(n)));
            StoreTableRecord("TARIFA", tt);
        }
        for (int option : {9, 19, 32, 36, 69, 76, 85}) SetOption(option, true);  // every field's option on
    }

    // A header with a value in every field of the page.
    EG_RECORD FullHeader()
    {
        // Adding to a uint16_t yields an int, hence the casts back. With hoy on 14 December the
        // stay runs from the 19th to the 23rd.
        EG_RECORD h = Booking(0, static_cast<uint16_t>(hoy + 5), static_cast<uint16_t>(hoy + 9));
        h.Agencia = kAgencia;
        EXPECT_TRUE(h.Documento.SetText("12345678Z"));
        EXPECT_TRUE(h.Bono.SetText("B-77"));
        EXPECT_TRUE(h.LocalizadorAgencia.SetText("AG-123456"));
        h.Nacionalidad = HomeCountryNumber();
        h.Nacionalidad2 = 9;
        // The dates of this header differ from one another (hoy - 10, - 3, - 1, + 5 and + 9), so
        // two dates swapped on the way through the page would show in a comparison.
        h.Confirmacion = static_cast<uint16_t>(hoy - 10);
        h.TipoTarifa = 'G';
        h.Descuento = 15;
        h.PrepagoPedido = 1;
        h.Prepago = 12345;
        h.FechaPrepago = static_cast<uint16_t>(hoy - 3);
        h.FormaPago = 'R';
        h.Temporada = 2;
        h.Cupo = 1;
        EXPECT_TRUE(h.ObsRecepcion.SetText("Cuna en la habitación"));
        EXPECT_TRUE(h.ObsCocina.SetText("Sin gluten"));
        EXPECT_TRUE(h.ObsPisos.SetText("Almohada extra"));
        h.Liberacion = static_cast<uint16_t>(hoy - 1);
        h.ExtrasPrincipal = 1;
        // The value is 65536 + 4 = 65540. A page that wrote back just the chosen key 4 would lose
        // the 65536 and fail the byte comparison.
        h.Tarifa = 4 | (1 << 16);  // the key is the low half; the high half is kept
        h.IntervaloSabanas = 3;
        h.IntervaloToallas = 2;
        h.IntervaloLimpieza = 1;
        h.Vip = 1;
        h.Marcas = 1 | 2;  // no-show and internet
        // Goes with the 'R' in FormaPago: the cash test needs this box checked at the start to see
        // it cleared.
        h.CreditoTotal = 1;
        return h;
    }
    TEgPanel& Shown(TRedodid& r, const EG_RECORD& h, bool cupo = true)
    {
        r.LoadEgRecord(h);
        TEgPanel& p = Place<TEgPanel>();
        // Attached before ShowEgRecord fills the page, so that a report caused by the filling
        // would be counted too.
        p.OnChange = [this](TObject*) { ++changes; };
        ShowEgRecord(p, r, cupo);
        p.Parent()->Show();
        testhelp::ProcessEvents();
        return p;
    }
    // Starts at 0 because googletest builds a new fixture for each test; pages shown within one
    // test add to the same count.
    int changes = 0;
};

// Showing a header and taking it back with nothing changed must give the same record, including
// the parts no control displays.
TEST_F(TEgPanelTest, EveryFieldComesBackAtItsOffset)
{
    TRedodid r;
    const EG_RECORD h = FullHeader();
    TEgPanel& p = Shown(r, h);
    EXPECT_EQ(changes, 0);  // filling reports nothing
    EXPECT_EQ(p.Edit(TEgPanel::kNombre)->Text(), "Núñez Peña");
    EXPECT_EQ(p.Combo(TEgPanel::kContadoCredito)->ItemIndex(), 1);
    EXPECT_TRUE(p.Check(TEgPanel::kNoShow)->Checked());
    EXPECT_EQ(p.Nacion()->GetComunidad(), 9);
    EXPECT_FALSE(p.Check(TEgPanel::kPrepagoSolicitado)->Enabled());  // an amount is there

    // The other tests pass an empty TEgPaginas. Here a description panel is handed over and must
    // end with 'G', the TipoTarifa of the header.
    TDescPanel& paqDesc = Place<TDescPanel>();
    TEgPaginas paginas;
    paginas.PaqDesc = &paqDesc;
    ApplyEgRecord(p, r, paginas);
    const EG_RECORD back = r.GetEgRecord();
    EXPECT_EQ(std::memcmp(&back, &h, sizeof h), 0);
    // memcmp tells only that the records differ; this loop names the offset of each differing
    // byte, which leads to the field.
    for (std::size_t i = 0; i < sizeof h; ++i) {
        if (reinterpret_cast<const uint8_t*>(&back)[i] != reinterpret_cast<const uint8_t*>(&h)[i]) ADD_FAILURE() << "byte +" << i;
    }
    EXPECT_EQ(paqDesc.Tipo(), 'G');
}

TEST_F(TEgPanelTest, ChangedFieldsAreWrittenAndTheTextsCutToTheirFields)
{
    TRedodid r;
    TEgPanel& p = Shown(r, FullHeader());
    p.Edit(TEgPanel::kBono)->SetText("VOUCHER-12345678");  // 16 characters into 12
    // FullHeader has this box checked, so the click clears it: Marcas goes from 1 | 2 = 3 to 2.
    testhelp::Click(*p.Check(TEgPanel::kNoShow));
    testhelp::Click(*p.Check(TEgPanel::kVip));
    p.NumEdit(TEgPanel::kCambioToallas)->SetText("4");
    ApplyEgRecord(p, r, TEgPaginas{});
    const EG_RECORD eg = r.GetEgRecord();
    EXPECT_EQ(eg.Bono.Text(), "VOUCHER-1234");
    EXPECT_FALSE(IsNoShow(eg));
    // The unary plus turns the field into a temporary value, so the macro binds its reference to
    // that and not to the record's member.
    EXPECT_EQ(+eg.Marcas, 2u);  // the internet mark stays
    EXPECT_EQ(+eg.Vip, 0);
    EXPECT_EQ(+eg.IntervaloToallas, 4);
    // Two texts set and two boxes clicked make four reports; ApplyEgRecord adds none.
    EXPECT_EQ(changes, 4);
}

TEST_F(TEgPanelTest, APrepaymentTypedWhileItsDateIsEmptyIsDatedToday)
{
    struct Case {
        const char* name;
        uint16_t fecha;  // prepayment date shown
        uint16_t expected;
    };
    const Case cases[] = {
        {"empty date: the business date", 0, hoy},
        {"a date is kept", static_cast<uint16_t>(hoy - 4), static_cast<uint16_t>(hoy - 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EG_RECORD h = FullHeader();
        // The amount must start at 0: with the 12345 of FullHeader the "requested" box would
        // already be disabled and no first amount could be entered.
        h.Prepago = 0;
        h.FechaPrepago = c.fecha;
        TRedodid r;
        TEgPanel& p = Shown(r, h);
        EXPECT_TRUE(p.Check(TEgPanel::kPrepagoSolicitado)->Enabled());  // no amount yet
        // The date is filled as soon as the amount changes: it is read from the control below
        // without any ApplyEgRecord.
        p.NumEdit(TEgPanel::kImportePrepago)->SetText("50,00");
        EXPECT_EQ(p.DateEdit(TEgPanel::kFechaPrepago)->Date(), c.expected);
        // Each case shows its own page, removed here before the TRedodid it was filled from ends
        // with the loop body.
        delete &p;
    }
}

TEST_F(TEgPanelTest, CashUnchecksAndDisablesFullCreditAndCreditEnablesIt)
{
    TRedodid r;
    TEgPanel& p = Shown(r, FullHeader());
    TQCheckBox& full = *p.Check(TEgPanel::kFullCredit);
    ASSERT_TRUE(full.Checked());
    // Item 0 is cash and item 1 credit. The header starts on credit, so this is a real change of
    // the selection.
    ASSERT_TRUE(testhelp::ChooseItem(*p.Combo(TEgPanel::kContadoCredito), 0));
    EXPECT_FALSE(full.Checked());
    EXPECT_FALSE(full.Enabled());
    ASSERT_TRUE(testhelp::ChooseItem(*p.Combo(TEgPanel::kContadoCredito), 1));
    EXPECT_TRUE(full.Enabled());
    // One report for each of the two choices. The box cleared by the page itself is not reported
    // separately.
    EXPECT_EQ(changes, 2);
}

TEST_F(TEgPanelTest, AnArrivalInAClosedPeriodLocksTheRatesButNotTheRemarks)
{
    // Closed up to 13 December. The arrival on the 11th falls inside that period although the
    // departure, on the 16th, is still to come, so the arrival alone decides the lock.
    CloseUpTo(static_cast<uint16_t>(hoy - 1));
    EG_RECORD h = FullHeader();
    h.Llegada = static_cast<uint16_t>(hoy - 3);
    h.Salida = static_cast<uint16_t>(hoy + 2);
    TRedodid r;
    TEgPanel& p = Shown(r, h);
    EXPECT_TRUE(p.NumEdit(TEgPanel::kDescuento)->ReadOnly());
    EXPECT_FALSE(p.Control(TEgPanel::kTemporada)->Enabled());
    EXPECT_FALSE(p.Control(TEgPanel::kTarifa)->Enabled());
    EXPECT_FALSE(p.Check(TEgPanel::kNoShow)->Enabled());
    // Remarks do not touch the amounts of the closed days, so they stay open to change.
    for (int campo : {TEgPanel::kObsRecepcion, TEgPanel::kObsCocina, TEgPanel::kObsGobernanta})
        EXPECT_FALSE(p.Edit(campo)->ReadOnly());
    EXPECT_FALSE(p.NumEdit(TEgPanel::kImportePrepago)->ReadOnly());  // no prepayment invoice in the closed period
}

TEST_F(TEgPanelTest, AnotherPaymentLetterShowsNoItemAndIsKept)
{
    EG_RECORD h = FullHeader();
    h.FormaPago = 'X';
    TRedodid r;
    TEgPanel& p = Shown(r, h);
    EXPECT_EQ(p.Combo(TEgPanel::kContadoCredito)->ItemIndex(), -1);
    // With no item chosen the page has no letter to offer, and ApplyEgRecord must leave the stored
    // one alone instead of writing cash or credit over it.
    ApplyEgRecord(p, r, TEgPaginas{});
    EXPECT_EQ(r.GetEgRecord().FormaPago, 'X');
}

TEST_F(TEgPanelTest, AHeaderWithAClientShowsNameAndDocumentReadOnly)
{
    for (int32_t cliente : {0, 55}) {
        SCOPED_TRACE(cliente);
        EG_RECORD h = FullHeader();
        h.Cliente = cliente;
        TRedodid r;
        TEgPanel& p = Shown(r, h);
        // The comparison is the expected value itself: client 0 leaves both fields open, client 55
        // locks them.
        EXPECT_EQ(p.Edit(TEgPanel::kNombre)->ReadOnly(), cliente != 0);
        EXPECT_EQ(p.Edit(TEgPanel::kDni)->ReadOnly(), cliente != 0);
        delete &p;
    }
}

TEST_F(TEgPanelTest, FieldsFollowTheirOptionsThePriceModeAndTheStay)
{
    TRedodid r;
    // The false passed for cupo hides the quota field although its option is on and the header has
    // Cupo 1.
    TEgPanel& p = Shown(r, FullHeader(), false);
    EXPECT_FALSE(p.CampoVisible(TEgPanel::kHabitacion));  // not in progress
    EXPECT_FALSE(p.CampoVisible(TEgPanel::kCupo));
    EXPECT_FALSE(p.Label(TEgPanel::kCupo)->Visible());
    EXPECT_TRUE(p.CampoVisible(TEgPanel::kTarifa));
    EXPECT_TRUE(p.Control(TEgPanel::kObsRecepcion)->Left() > p.Control(TEgPanel::kNombre)->Left());

    SetOption(76, false);  // "Localizador de agencia"
    // Placed after the option was switched off and given no header, so the missing field can come
    // from the option alone.
    TEgPanel& q = Place<TEgPanel>();
    EXPECT_FALSE(q.CampoVisible(TEgPanel::kLocAgencia));
    EXPECT_FALSE(q.Control(TEgPanel::kLocAgencia)->Visible());
}

TEST_F(TEgPanelTest, ThePrincipalRoomOfAStayInProgressIsChosenAmongTheRackRooms)
{
    TRedodid r;
    ThreeRoomsCheckedIn(r, hoy);
    TEgPanel& p = Place<TEgPanel>();
    ShowEgRecord(p, r, false);
    // The room list is filled by a separate call after the header is shown; the tests of bookings
    // not yet in progress do without it.
    FillHabitacionBox(p, r);
    p.Parent()->Show();
    testhelp::ProcessEvents();
    EXPECT_TRUE(p.CampoVisible(TEgPanel::kHabitacion));
    TQComboBox& box = *p.Combo(TEgPanel::kHabitacion);
    // The three rooms of the stay and an empty first line, which stands for no principal room.
    ASSERT_EQ(box.Items().Count(), 4);
    EXPECT_EQ(box.Items().Strings(0), "");
    EXPECT_EQ(box.Items().Strings(box.ItemIndex()), "101");

    struct Case {
        const char* item;
        int16_t room;
    };
    // The empty line comes second, so it has to take away the 102 just stored and not merely leave
    // a 0 in place.
    for (const Case& c : {Case{"102", 102}, Case{"", 0}}) {
        SCOPED_TRACE(c.item);
        for (int i = 0; i < box.Items().Count(); ++i)
            if (box.Items().Strings(i) == c.item) { EXPECT_TRUE(testhelp::ChooseItem(box, i)); }
        ApplyEgRecord(p, r, TEgPaginas{});
        // The choice belongs to the whole stay: it must reach the records of 14, 15 and 16
        // December, not just today's.
        for (uint16_t d = hoy; d <= hoy + 2; ++d) EXPECT_EQ(+r.GetEdRecord(d).Habitacion, c.room) << ShowDate(d);
    }
}

TEST_F(TEgPanelTest, AReadOnlyOperatorGetsAReadOnlyPageAndNothingIsTakenBack)
{
    // The operator is set before the page is placed and filled, since the controls are expected to
    // be read-only from then on.
    SetOperadorIdentificado(4, true);
    TRedodid r;
    const EG_RECORD h = FullHeader();
    TEgPanel& p = Shown(r, h);
    for (int campo : {TEgPanel::kNombre, TEgPanel::kObsCocina, TEgPanel::kImportePrepago})
        EXPECT_TRUE(p.Edit(campo)->ReadOnly()) << campo;
    EXPECT_TRUE(p.Check(TEgPanel::kVip)->ReadOnly());
    // The text is set from code, not typed, so the test does not depend on the control refusing
    // keys: the stored remark must survive ApplyEgRecord.
    p.Edit(TEgPanel::kObsCocina)->SetText("Cambiado");
    ApplyEgRecord(p, r, TEgPaginas{});
    EXPECT_EQ(r.GetEgRecord().ObsCocina.Text(), "Sin gluten");
}

}  // namespace

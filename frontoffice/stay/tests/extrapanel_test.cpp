// The extras panel and window: an invoice's new extra takes its number and series and is listed
// once stored, the room's list without invoiced extras under "Factura acumulada", a fixed price
// filled and locked, "Cuenta obligatoria" saying where concepts are made, every field's caption, deleting an invoiced extra asks "Extra ya facturado".
#include "frontoffice/stay/extrapanel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "detailtest.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/cextra.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/masterdata/codeboxmembers.h"
#include "frontoffice/masterdata/usecur.h"
#include "frontoffice/stay/extraform.h"
#include "frontoffice/stay/extramodel.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/userinput.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"

namespace {

using ::testing::ElementsAre;

constexpr int32_t kExtraPanelLoc = 5001;

// Fixture that works the panel as a user would, through menu commands, lists, typed fields and
// buttons. The panel reads and writes in the background, so a test calls Wait before it looks at
// the result. SetUp stores the booking eg_, its room 101 and two accounts, and the extras of the
// tests hang on these.
class TExtraPanelTest : public DetailTest {
protected:
    // The store has to be known when the base is built, so it is a constructor argument; the class
    // that runs on both stores passes its parameter through here.
    explicit TExtraPanelTest(Store store = Store::Embedded) : DetailTest(store) {}
    void SetUp() override
    {
        DetailTest::SetUp();
        // A skip in the base ends just the base function, so it is asked for here before anything
        // is stored.
        if (IsSkipped()) return;
        SetToday(Day(14, 12, 2026));
        ASSERT_EQ(EnsureEntraRecord(), 0);  // operations 1 and 2 require -17: both commands offered
        ClearTempRights();
        eg_ = Booking(kExtraPanelLoc, Day(14, 12, 2026), Day(19, 12, 2026));
        ASSERT_NE(Add(eg_), 0);
        HR_RECORD hr = Rack(101);
        hr.HR_LOCALIZADOR = kExtraPanelLoc;
        StoreTableRecord("HABRACK", hr);
        // Price 0 leaves the price of "Bar" open to typing; the 1200 of "Parking" is a fixed price
        // that the panel fills and locks.
        Cuenta(3, "Bar", 0);
        Cuenta(4, "Parking", 1200);
    }
    void TearDown() override
    {
        // The handler set by a test refers to that test's local variables, which are gone by now,
        // and Application lives on into the next test.
        Application->OnModalForm = nullptr;
        ClearTempRights();
        DetailTest::TearDown();
    }
    void Cuenta(int32_t numero, const char* nombre, int32_t precio)
    {
        CE_RECORD ce{};
        ce.Numero = numero;
        ASSERT_TRUE(ce.Descripcion.SetText(nombre));
        ce.Precio = precio;
        StoreTableRecord("CEXTRA", ce);
    }
    // The panel placed on the test form, shown.
    TExtraPanel& Placed()
    {
        TExtraPanel& panel = Place<TExtraPanel>();
        panel.Parent()->Show();
        testhelp::ProcessEvents();
        return panel;
    }
    // The account chosen in its drop-down list by its name (empty: the line without one).
    static void ChooseCuenta(TExtraPanel& panel, const std::string& nombre)
    {
        TComboBox& box = *panel.Cuenta;
        // Matches part of the line, so the list may show more than the name. The first match is
        // taken, and a name not found fails the test instead of leaving the old choice.
        for (int i = 0; i < box.Items().Count(); ++i)
            if (nombre.empty() ? i == 0 : box.Items().Strings(i).find(nombre) != std::string::npos) {
                EXPECT_TRUE(testhelp::ChooseItem(box, i)) << nombre;
                return;
            }
        ADD_FAILURE() << "sin cuenta " << nombre;
    }
    static void Wait(TExtraPanel& panel)
    {
        // Both flags are watched, so the call returns when the panel is neither reading its list
        // nor saving.
        WaitWhile([&] { return panel.Reading() || panel.Writing(); });
    }
    static std::vector<std::string> Conceptos(TExtraPanel& panel)
    {
        std::vector<std::string> v;
        // Row 0 is the heading and column 3 the concept. Empty rows are passed over, so an empty
        // result means an empty list.
        for (int row = 1; row < panel.Grid()->InnerGrid().RowCount(); ++row) {
            const std::string c = panel.Grid()->InnerGrid().GetCell(3, row);
            if (!c.empty()) v.push_back(c);
        }
        return v;
    }
    // Stores an extra directly, without the panel, and returns it with the stamp it was given.
    // Within these tests this name hides the global Stored template, which is why that one is
    // called with a leading "::".
    FX_RECORD Stored(int32_t habitacion, int32_t factura, char serie, const char* concepto)
    {
        FX_RECORD fx = NuevoExtra('R', eg_, FA_RECORD{}, 0);
        fx.FX_HABITACION = habitacion;
        fx.FX_CUENTA = 3;
        (void)fx.FX_CONCEPTO.SetText(concepto);
        fx.FX_PRECIO = fx.FX_IMPORTE = 500;
        fx.FX_FACTURA = factura;
        fx.FX_SERIE = serie;
        int32_t recNo = 0;
        EXPECT_EQ(GrabarExtra(fx, FX_RECORD{}, recNo, fx.FX_FECHA, 0), 0);
        return fx;
    }
    EG_RECORD eg_{};
};

TEST_F(TExtraPanelTest, ANewExtraOfAnInvoiceTakesItsNumberAndIsListedOnceStored)
{
    FA_RECORD fa = Invoice(2600011, 'N', Day(14, 12, 2026), 0, kExtraPanelLoc);
    fa.Habitacion = 101;
    ASSERT_NE(Add(fa), 0);
    // Same booking and room but another invoice, so the empty list below shows that the invoice
    // number does the filtering.
    Stored(101, 2600012, 'C', "de otra factura");
    TExtraPanel& panel = Placed();
    panel.SetFactura(fa);
    Wait(panel);
    EXPECT_TRUE(Conceptos(panel).empty());
    ChooseCommand(*panel.PopupMenu(), TExtraPanel::kIntroducir);
    ASSERT_TRUE(panel.EditorShown());
    ChooseCuenta(panel, "Bar");
    // Typed with a decimal comma and held in hundredths: 7,50 at quantity 1 gives the amount 750.
    TypeField(*panel.Precio, "7,50");
    EXPECT_TRUE(panel.Editing());
    testhelp::Click(*panel.AcceptButton);
    Wait(panel);
    EXPECT_FALSE(panel.Editing());
    EXPECT_EQ(+panel.Edited().FX_FACTURA, 2600011);
    EXPECT_EQ(+panel.Edited().FX_SERIE, 'N');
    EXPECT_EQ(+panel.Edited().FX_IMPORTE, 750);
    EXPECT_NE(panel.EditedRecNo(), 0);
    // Leaves the editor for the list, where the stored extra must now appear. Its concept was
    // never typed and comes from the account.
    testhelp::Click(*panel.SalirButton);
    Wait(panel);
    EXPECT_THAT(Conceptos(panel), ElementsAre("Bar"));
}

TEST_F(TExtraPanelTest, TheRoomsListUnderFacturaAcumuladaLeavesInvoicedExtrasOut)
{
    // The setting is stored before the window is created, so that title and list both follow it.
    GD_RECORD gd = TableRecord<GD_RECORD>("GENDAT", 1);
    gd.FacturaAcumulada = 1;
    StoreGendat(gd);
    // Of the three extras the first alone should be listed: the second is already invoiced and the
    // third belongs to room 102.
    Stored(101, 0, ' ', "pendiente");
    Stored(101, 2600011, 'C', "facturado");
    Stored(102, 0, ' ', "otra hab");
    auto form = CreateUnique<TExtraForm>(nullptr);
    form->SetModo('H');
    form->SetHabitacion(101);
    // Mode and room are set first, so the booking is shown with both already known.
    form->ShowEgRecord(eg_);
    Wait(*form->Panel);
    EXPECT_EQ(form->Title->Caption(), "Extras de la habitación sin facturar");
    EXPECT_THAT(Conceptos(*form->Panel), ElementsAre("pendiente"));
    EXPECT_NE(form->FacturarButton, nullptr);
    EXPECT_FALSE(form->Imprimir());  // no listing registered in this binary
}

TEST_F(TExtraPanelTest, AFixedPriceIsFilledAndLockedAndAnAccountIsRequired)
{
    TExtraPanel& panel = Placed();
    panel.SetModo('R');
    panel.SetRedodid(eg_);
    Wait(panel);
    ChooseCommand(*panel.PopupMenu(), TExtraPanel::kIntroducir);
    ChooseCuenta(panel, "Parking");
    EXPECT_EQ(panel.Precio->GetELongInt(), 1200);
    EXPECT_TRUE(panel.Precio->ReadOnly());
    EXPECT_EQ(panel.Concepto->Caption(), "Parking");
    // Changing to an account without a fixed price must unlock the field that "Parking" locked.
    ChooseCuenta(panel, "Bar");
    EXPECT_FALSE(panel.Precio->ReadOnly());
    // Back to the line without an account, to make the accept fail on that and on nothing else.
    ChooseCuenta(panel, "");
    testhelp::Click(*panel.AcceptButton);
    Wait(panel);
    EXPECT_THAT(boxes, ElementsAre(kTextoCuentaObligatoria));  // saying where the concepts are made
    EXPECT_NE(std::string(kTextoCuentaObligatoria).find("Cuentas de extras"), std::string::npos);
    // The refused accept leaves the editor open with its contents, and the count below shows that
    // nothing was stored.
    EXPECT_TRUE(panel.Editing());
    EXPECT_EQ(DbCatalog().File("EXTRAS").UsedRecs(), 0);
}

// Every field of the editor has its caption beside it, on its row, shown while the field is.
TEST_F(TExtraPanelTest, EveryFieldOfTheEditorHasItsCaption)
{
    TExtraPanel& panel = Placed();
    panel.SetModo('R');
    panel.SetRedodid(eg_);
    Wait(panel);
    ChooseCommand(*panel.PopupMenu(), TExtraPanel::kIntroducir);
    // Lays the editor out before the positions of captions and fields are compared.
    panel.Resize();
    std::vector<std::string> captions;
    for (const TExtraPanel::Rotulo& r : panel.Rotulos) {
        SCOPED_TRACE(r.Label->Caption());
        captions.push_back(r.Label->Caption());
        EXPECT_EQ(r.Label->Visible(), r.Field->Visible());
        // Captions and fields may differ in height, so a shared row is judged by their lower
        // edges; the next check keeps the caption's right end from running into its field.
        EXPECT_EQ(r.Label->Bottom(), r.Field->Bottom());
        EXPECT_LE(r.Label->Left() + r.Label->Width(), r.Field->Left());
    }
    EXPECT_THAT(captions, ElementsAre("Fecha", "Habitación", "Cuenta", "Concepto", "Cantidad", "Precio", "Importe",
                                      "Forma de pago", "Factura", "Ult. modif"));
    // The loop above covers what is in Rotulos; this one goes the other way and finds a field that
    // was never given a caption.
    for (TControl* field :
         std::initializer_list<TControl*>{panel.Fecha, panel.Habitaciones, panel.Cuenta, panel.Concepto, panel.Cantidad,
                                          panel.Precio, panel.Importe, panel.FormaPago, panel.Facturas})
        EXPECT_TRUE(std::any_of(panel.Rotulos.begin(), panel.Rotulos.end(),
                                [&](const TExtraPanel::Rotulo& r) { return r.Field == field && r.Label->Visible(); }));
}

TEST_F(TExtraPanelTest, DeletingAnInvoicedExtraAsksExtraYaFacturado)
{
    Stored(101, 2600011, 'C', "facturado");
    TExtraPanel& panel = Placed();
    panel.SetModo('R');
    panel.SetRedodid(eg_);
    Wait(panel);
    std::vector<std::string> asked;
    // Captured by reference below, so changing it later changes how the same handler replies.
    int answer = mrNo;
    // Stands in for the user: it collects the texts of the dialog's labels and closes the dialog
    // with the current answer.
    Application->OnModalForm = [&](TForm& form) {
        for (int i = 0; i < form.ControlCount(); ++i)
            if (auto* label = dynamic_cast<TLabel*>(form.Controls(i))) asked.push_back(label->Caption());
        form.SetModalResult(answer);
    };
    ClearTempRights();
    ClickGridRow(*panel.Grid(), 1);
    ASSERT_NE(panel.PopupMenu()->Item(TExtraPanel::kBorrar), nullptr);
    ChooseCommand(*panel.PopupMenu(), TExtraPanel::kBorrar);
    Wait(panel);
    EXPECT_THAT(asked, ElementsAre("Extra ya facturado", "¿Está seguro?"));
    // Answering no keeps the extra; the same command answered with yes then deletes it, with no
    // new click on the row.
    EXPECT_EQ(DbCatalog().File("EXTRAS").UsedRecs(), 1);
    answer = mrYes;
    ChooseCommand(*panel.PopupMenu(), TExtraPanel::kBorrar);
    Wait(panel);
    EXPECT_EQ(DbCatalog().File("EXTRAS").UsedRecs(), 0);
}

// Pins the silent no-op: an accept over an extra the second workstation changed first is reported
// (the record store's 9017 message), writes nothing and leaves the editor editing.
TEST_F(TExtraPanelTest, AnEditOfAnExtraTheSecondWorkstationChangedFirstIsReported)
{
    const FX_RECORD leido = Stored(101, 0, ' ', "bar");
    TExtraPanel& panel = Placed();
    panel.SetModo('R');
    panel.SetRedodid(eg_);
    Wait(panel);
    ClickGridRow(*panel.Grid(), 1);
    // Opens the stored extra in the editor, which from here on holds the version with price 500.
    ChooseCommand(*panel.PopupMenu(), TExtraPanel::kSeleccionar);
    ASSERT_TRUE(panel.EditorShown());
    // Runs after the panel has read the extra and ends before its accept, so what the panel holds
    // is certainly out of date.
    std::thread([&] {
        TWorkerConnection conn(SecondWorkstationPtr());
        FX_RECORD fx = leido;
        fx.FX_PRECIO = fx.FX_IMPORTE = 900;
        // The extra stored above is the first in the table, hence record number 1 here and in the
        // checks below.
        int32_t recNo = 1;
        EXPECT_EQ(GrabarExtra(fx, leido, recNo, fx.FX_FECHA, 0), 0);
    }).join();
    ClearMessages();
    TypeField(*panel.Concepto, "bar y terraza");
    ASSERT_TRUE(panel.Editing());
    testhelp::Click(*panel.AcceptButton);
    Wait(panel);
    EXPECT_THAT(Messages(), ElementsAre(::testing::HasSubstr("Los datos han sido modificado en otro puesto")));
    EXPECT_TRUE(panel.Editing());
    // The stored record must be wholly the other workstation's: the old concept with the new
    // amount, and no mixture of the two edits.
    EXPECT_EQ(::Stored<FX_RECORD>("EXTRAS", 1).FX_CONCEPTO.Text(), "bar");
    EXPECT_EQ(+::Stored<FX_RECORD>("EXTRAS", 1).FX_IMPORTE, 900);
}

class TExtraPanelDosPuestosTest : public TExtraPanelTest, public ::testing::WithParamInterface<FrontOfficeTest::Store> {
protected:
    // GetParam can be used this early because googletest sets the parameter before it builds the
    // fixture.
    TExtraPanelDosPuestosTest() : TExtraPanelTest(GetParam()) {}
};

// Pins that after a save refused as changed at another workstation the editor keeps what was
// typed, "Cancelar" shows the extra as stored now and a save after it works (it used to show the
// copy read before the change, price 500 with 900 stored, and refuse every later save).
TEST_P(TExtraPanelDosPuestosTest, CancelAfterAStaleRefusalShowsTheStoredExtraAndASaveAfterItWorks)
{
    const FX_RECORD leido = Stored(101, 0, ' ', "bar");
    TExtraPanel& panel = Placed();
    panel.SetModo('R');
    panel.SetRedodid(eg_);
    Wait(panel);
    ClickGridRow(*panel.Grid(), 1);
    ChooseCommand(*panel.PopupMenu(), TExtraPanel::kSeleccionar);
    ASSERT_TRUE(panel.EditorShown());
    // Confirms the starting point: the editor shows the price that the other workstation is about
    // to replace.
    ASSERT_EQ(panel.Precio->GetELongInt(), 500);
    std::thread([&] {
        TWorkerConnection conn(SecondWorkstationPtr());
        FX_RECORD fx = leido;
        fx.FX_PRECIO = fx.FX_IMPORTE = 900;
        int32_t recNo = 1;
        EXPECT_EQ(GrabarExtra(fx, leido, recNo, fx.FX_FECHA, 0), 0);
    }).join();
    TypeField(*panel.Concepto, "bar y terraza");
    for (int vez = 0; vez < 2; ++vez) {  // a repeat before "Cancelar" is refused too
        ClearMessages();
        testhelp::Click(*panel.AcceptButton);
        Wait(panel);
        EXPECT_THAT(Messages(), ElementsAre(::testing::HasSubstr("Los datos han sido modificado en otro puesto")));
        EXPECT_TRUE(panel.Editing());
        // The refusal must not cost the user the typed text.
        EXPECT_EQ(panel.Concepto->Caption(), "bar y terraza");
        EXPECT_EQ(::Stored<FX_RECORD>("EXTRAS", 1).FX_CONCEPTO.Text(), "bar");
    }

    // Cancelling drops the typed text and brings in the stored extra: the editor stays open, no
    // longer editing, with the price 900 that was set elsewhere.
    testhelp::Click(*panel.CancelButton);
    Wait(panel);
    EXPECT_FALSE(panel.Editing());
    EXPECT_TRUE(panel.EditorShown());
    EXPECT_EQ(panel.Precio->GetELongInt(), 900);
    EXPECT_EQ(panel.Concepto->Caption(), "bar");
    // The same change again, this time on top of the current version, so the accept goes through.
    TypeField(*panel.Concepto, "bar y terraza");
    ClearMessages();
    testhelp::Click(*panel.AcceptButton);
    Wait(panel);
    EXPECT_THAT(Messages(), ::testing::IsEmpty());
    EXPECT_FALSE(panel.Editing());
    EXPECT_EQ(::Stored<FX_RECORD>("EXTRAS", 1).FX_CONCEPTO.Text(), "bar y terraza");
    // The save that succeeds keeps the other workstation's price, because the editor took it over
    // on cancelling.
    EXPECT_EQ(+::Stored<FX_RECORD>("EXTRAS", 1).FX_PRECIO, 900);
}

// Runs the test once on each store, with the store's name as the suffix of the test name.
INSTANTIATE_TEST_SUITE_P(Stores, TExtraPanelDosPuestosTest,
                         ::testing::Values(FrontOfficeTest::Store::Embedded, FrontOfficeTest::Store::Postgres),
                         [](const auto& info) { return FrontOfficeTest::StoreName(info.param); });

TEST_F(TExtraPanelTest, ContinuarUnderMultiplesExtrasStoresAndOpensANewOne)
{
    // Switched on before the panel is placed, since the button is expected to exist right after
    // that.
    SetOption(35, true);  // "Multiples extras"
    TExtraPanel& panel = Placed();
    ASSERT_NE(panel.ContinuarButton, nullptr);
    panel.SetModo('R');
    panel.SetRedodid(eg_);
    Wait(panel);
    ChooseCommand(*panel.PopupMenu(), TExtraPanel::kIntroducir);
    // Enough for a complete extra: the account supplies its concept and its fixed price.
    ChooseCuenta(panel, "Parking");
    EXPECT_TRUE(panel.ContinuarButton->Visible());
    testhelp::Click(*panel.ContinuarButton);
    Wait(panel);
    EXPECT_EQ(DbCatalog().File("EXTRAS").UsedRecs(), 1);
    EXPECT_TRUE(panel.EditorShown());
    // The new extra counts as untouched until something is entered, although its editor is already
    // open.
    EXPECT_FALSE(panel.Editing());
    EXPECT_EQ(panel.EditedRecNo(), 0);  // a new one, with the same defaults
    EXPECT_EQ(+panel.Edited().FX_CANTIDAD, 1);
    EXPECT_EQ(+panel.Edited().FX_LOCALIZADOR, kExtraPanelLoc);
}

}  // namespace

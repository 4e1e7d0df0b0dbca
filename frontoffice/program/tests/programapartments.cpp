// The multi-property window of the running program, opened by the main window's "~Multi -
// propiedad": an owner given apartment 105 in periods 3 and 4 on the apartments page lets period 4
// to the hotel on his apartments form and finds period 3 blocked by the owners' bookings generated on the
// window's page; then the commission and a fixed charge kind stored through the window's exit bar,
// the settlements of that period generated, the owner's settlement collected from the settlements
// page and an amount on account entered from the owners page; the settlement printed from the
// owner's "Liquidaciones".
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frontoffice/apartments/propietarios.h"
#include "frontoffice/apartments/windows/apartdetalle.h"
#include "frontoffice/apartments/windows/apartpanel.h"
#include "frontoffice/apartments/windows/clapartform.h"
#include "frontoffice/apartments/windows/fppanel.h"
#include "frontoffice/apartments/windows/liqbevel.h"
#include "frontoffice/apartments/windows/lpform.h"
#include "frontoffice/apartments/windows/lpscroll.h"
#include "frontoffice/apartments/windows/lpscrollform.h"
#include "frontoffice/apartments/windows/lqscroll.h"
#include "frontoffice/apartments/windows/mpgenpanel.h"
#include "frontoffice/apartments/windows/mqpanel.h"
#include "frontoffice/apartments/windows/multipropiedadmenu.h"
#include "frontoffice/apartments/windows/qtpanel.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/formpag.h"
#include "frontoffice/client/records/habocu.h"
#include "frontoffice/client/records/liqhab.h"
#include "frontoffice/client/records/liqpago.h"
#include "frontoffice/client/records/liquida.h"
#include "frontoffice/client/records/mpliq.h"
#include "frontoffice/client/records/multipr.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/controls/buttonbox.h"
#include "frontoffice/controls/modbevel.h"
#include "frontoffice/controls/printbar.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/controls/qprintscreen.h"
#include "frontoffice/controls/tablepanel.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/program.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qform.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/foundation/windows/runsummaryform.h"
#include "frontoffice/foundation/windows/threadmanager.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/ubp.h"
#include "frontoffice/main/main.h"
#include "frontoffice/masterdata/clscroll.h"
#include "frontoffice/masterdata/codebox.h"
#include "frontoffice/masterdata/rescroll.h"
#include "frontoffice/masterdata/rescrollform.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/pdftext.h"
#include "frontoffice/testkit/userinput.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/tedit.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/tform.h"
#include "platform/classlib/tmenu.h"
#include "programtest.h"

namespace {

// Handles events until the list has finished reading; its rows mean nothing before that. The
// ASSERT leaves only this helper, so a list that never finishes is reported here and the caller
// goes on.
template <class L> void ProgListRead(L& list)
{
    ASSERT_TRUE(testhelp::ProcessEventsUntil([&] { return !list.Reading(); }));
}

// The owners page's row of the owner selected; false when he is not listed.
bool ProgSelectOwner(TMultiPropiedadMenu& menu, int32_t numero)
{
    TUbp* pages = menu.Propietarios->Pages();
    // Rows count from 1 and end at the first one without a record. A list without pages gives no
    // turn of the loop, and so false.
    for (int32_t row = 1; pages && pages->GetRecord(row); ++row)
        if (pages->Record<CL_RECORD>(row)->Numero == numero) {
            ClickGridRow(*menu.Propietarios->Grid(), row);
            return true;
        }
    return false;
}

// A generation page of the window for period 3 of next year, confirmed and run to its end while
// the window's exit bar waits; the lines of the summary it ends with.
std::vector<std::string> ProgGenerate(TMultiPropiedadMenu& menu, UMultiPropiedad::TGenPanel& page,
                                      const std::function<void(std::function<void(TForm&)>)>& onModal)
{
    // The period and the year are set before the click, since the page builds its question and its
    // run from them.
    TypeField(*page.PeriodoEdit, "3");
    EXPECT_TRUE(testhelp::ChooseItem(*page.AnyoBox, 2));  // next year
    // OnModal is handed in as a parameter because this function is not a member of the test class.
    // The two scripts are registered in the order their windows come up: the question first, then
    // the summary.
    onModal(AnswerYes);
    std::vector<std::string> resumen;
    // The summary comes up while events are handled further down, so its lines are copied into a
    // local of this function, which is still alive then.
    onModal([&](TForm& f) {
        auto& r = dynamic_cast<TRunSummaryForm&>(f);
        resumen = r.Texto->Lines().Items();
        testhelp::Click(*r.AcceptButton);
    });
    testhelp::Click(*page.Generar);
    EXPECT_TRUE(page.Generando());
    // The window must not be left while the run is under way, so its exit bar is off until the run
    // has ended.
    EXPECT_FALSE(menu.ExitBar->Enabled());
    EXPECT_TRUE(testhelp::ProcessEventsUntil([&] { return !page.Generando(); }));
    EXPECT_TRUE(menu.ExitBar->Enabled());
    return resumen;
}

}  // namespace

// Opens the window twice. The first time gives the owner his two periods, and the links are
// checked in between; the second time lets period 4 and generates the bookings of period 3. Then
// the booking and the nights are read from the stored records. OwnerSettlementCollected builds on
// the links left here.
void ProgramTest::OwnersBookings()
{
    // Day takes the day before the month: the stay runs from 1 to 14 February of next year.
    const uint16_t llegada = Day(1, 2, YearNum(TodaysDate()) + 1);
    const uint16_t salida = Day(14, 2, YearNum(TodaysDate()) + 1);
    // Apartment 105's periods 3 and 4 given to the owner on the apartments page: the apartment's
    // row double-clicked, each period's "~Asignar propietario" choosing him in "Localizar".
    OnModal([this](TForm& form) {
        auto& menu = dynamic_cast<TMultiPropiedadMenu&>(form);
        ProgListRead(*menu.Propietarios);
        ChooseMenuButton(*menu.Opciones, "Apartamentos");
        ASSERT_NE(menu.Apartamentos, nullptr);
        TApartPanel& apartamentos = *menu.Apartamentos;
        int fila = 0;
        for (size_t i = 0; i < apartamentos.Lineas().size(); ++i)
            if (apartamentos.Lineas()[i]->TTA_HD_NUMERO == 105) fila = static_cast<int>(i) - apartamentos.Primero() + 1;
        ASSERT_GT(fila, 0);
        OnModal([this](TForm& f) {
            auto& detalle = dynamic_cast<TApartDetalleForm&>(f);
            EXPECT_EQ(detalle.Apartamento(), 105);
            for (int32_t periodo : {3, 4}) {
                // Each period opens "Localizar" anew, so its script is registered once in every
                // turn of the loop, before the menu item is chosen.
                OnModal([this](TForm& buscar) {
                    auto& localizar = dynamic_cast<TReScrollForm&>(buscar);
                    ProgListRead(*localizar.List);
                    TUbp* pages = localizar.List->Pages();
                    int elegida = 0;
                    for (int32_t row = 1; pages && pages->GetRecord(row); ++row)
                        if (pages->Record<CL_RECORD>(row)->Numero == clienteNumero_) elegida = row;
                    // 0 means the owner is not in the list, as rows count from 1.
                    ASSERT_NE(elegida, 0);
                    DoubleClickGridRow(*localizar.List->Grid(), elegida);
                });
                // The rows of the detail window count from 0 and the periods from 1: period 3 is
                // Rows[2].
                TApartDetallePanel& linea = *detalle.Rows[static_cast<size_t>(periodo - 1)];
                ChooseMenuItem(linea.Popup->Item(kCommandAsignarPropietario));
                EXPECT_EQ(linea.NumeroEdit->GetELongInt(), clienteNumero_);
            }
            testhelp::Click(*detalle.ExitBar->ExitButton());
        });
        // The double click opens the detail window scripted above; the outer window is left after
        // that one has closed.
        DoubleClickGridRow(*apartamentos.Grid, fila);
        testhelp::Click(*menu.ExitBar->ExitButton());
    });
    ClickMenu(16);  // "~Multi - propiedad"
    Application->ProcessMessages();
    ExpectScriptDone();
    EXPECT_THAT(TakeMessages(), ::testing::IsEmpty());
    for (int32_t periodo : {3, 4}) {
        // The plus turns the record's field into a plain value before the macro takes it.
        EXPECT_EQ(+LeerEnlace(105, periodo).Propietario, clienteNumero_);
        // Giving a period to an owner does not let it to the hotel: both links start at 0, and
        // only period 4 is changed later.
        EXPECT_EQ(+LeerEnlace(105, periodo).Alquilable, 0);
    }

    OnModal([this, llegada, salida](TForm& form) {
        auto& menu = dynamic_cast<TMultiPropiedadMenu&>(form);
        EXPECT_EQ(menu.Caption(), "Multi - propiedad");
        ProgListRead(*menu.Propietarios);
        ASSERT_TRUE(ProgSelectOwner(menu, clienteNumero_));
        // The owner's apartments: period 4 let to the hotel, accepted.
        OnModal([](TForm& f) {
            auto& apart = dynamic_cast<TClApartForm&>(f);
            // The owner has just the two links given above, period 3 first. Period 4 is therefore
            // index 1 and row 2 of the grid.
            ASSERT_EQ(apart.Enlaces().size(), 2u);
            EXPECT_EQ(apart.Enlaces()[1].Periodo, 4);
            // The double click changes the row's letting in the window only; the accept below
            // stores it, and the link is read back as 1 after the window closes.
            DoubleClickGridRow(*apart.Grid, 2);
            EXPECT_TRUE(apart.ExitBar->Editing());
            testhelp::Click(*apart.ExitBar->AcceptButton());
            EXPECT_EQ(apart.Resultado(), 0);
            EXPECT_FALSE(apart.ExitBar->Editing());
            testhelp::Click(*apart.ExitBar->ExitButton());
        });
        ChooseMenuItem(menu.PopupPropietarios->Item(TMultiPropiedadMenu::kApartamentos));

        // The owners' bookings of period 3 on the window's generation page.
        ChooseMenuButton(*menu.Opciones, "Generar redodids");
        ASSERT_NE(menu.GenerarRedodids, nullptr);
        // The lambda passes each script on to this test's OnModal, which the helper cannot reach
        // by itself.
        const auto resumen =
            ProgGenerate(menu, *menu.GenerarRedodids, [this](std::function<void(TForm&)> h) { OnModal(std::move(h)); });
        // Just these three lines, in this order: the period, the number of bookings and the one
        // booking. A second booking would change the count and add a line.
        EXPECT_THAT(resumen, ::testing::ElementsAre(
                                 ::testing::StartsWith("Periodo 3 de "), "Redodids creadas: 1",
                                 ::testing::EndsWith(": propietario " + std::to_string(clienteNumero_) + ", apartamento 105")));
        EXPECT_EQ(menu.GenerarRedodids->Pregunta(), "Generar redodids desde " + ShowDate(llegada) + " hasta " + ShowDate(salida));
        testhelp::Click(*menu.ExitBar->ExitButton());
    });
    ClickMenu(16);  // "~Multi - propiedad"
    Application->ProcessMessages();
    ExpectScriptDone();
    EXPECT_THAT(TakeMessages(), ::testing::IsEmpty());
    EXPECT_TRUE(MainWindow().Visible());

    // Period 3 keeps its 0, since the accept was for period 4 alone; period 4 is let now and still
    // belongs to the owner.
    EXPECT_EQ(+LeerEnlace(105, 3).Alquilable, 0);
    EXPECT_EQ(+LeerEnlace(105, 4).Alquilable, 1);
    EXPECT_EQ(+LeerEnlace(105, 4).Propietario, clienteNumero_);
    int32_t localizador = 0;
    for (const EG_RECORD& eg : StoredInKeyOrder<EG_RECORD>("EGRE"))
        if (eg.Marcas & 4) {
            // Still 0 at the first match. A second one fails here, and the checks below it then
            // run on that one too.
            EXPECT_EQ(localizador, 0) << "una sola redodid del propietario";
            localizador = eg.Localizador;
            EXPECT_EQ(+eg.Cliente, clienteNumero_);
            EXPECT_EQ(+eg.Llegada, llegada);
            EXPECT_EQ(+eg.Salida, salida);
        }
    ASSERT_NE(localizador, 0);
    int noches = 0;
    for (const HC_RECORD& hc : StoredInKeyOrder<HC_RECORD>("HCNUFE"))
        if (hc.Habitacion == 105)
            for (int d = 0; d < 366; ++d)
                if (hc.Localizador[d] == localizador) ++noches;
    EXPECT_EQ(noches, 13);  // the nights from the 1st to the 13th
}

// Builds on OwnersBookings, which gave apartment 105 to the owner. The steps follow the money: the
// commission and the charge must be stored before the settlements are generated, the settlement
// must exist before it is paid, and the export comes last. The stored records and the file are
// checked after the window has closed.
void ProgramTest::OwnerSettlementCollected()
{
    // The settlement carries the last day of period 3 as its date, so owner and date together pick
    // it out of the list and the tables.
    const uint16_t fin = Day(14, 2, YearNum(TodaysDate()) + 1);
    OnModal([this, fin](TForm& form) {
        auto& menu = dynamic_cast<TMultiPropiedadMenu&>(form);
        ProgListRead(*menu.Propietarios);

        // The commission and a fixed charge kind, each accepted through the window's exit bar.
        ChooseMenuButton(*menu.Opciones, "Configuración");
        TypeField(*menu.Comision->Edit, "15");
        // Typing alone puts the window into editing; the value is stored only by the accept that
        // follows.
        EXPECT_TRUE(menu.ExitBar->Editing());
        testhelp::Click(*menu.ExitBar->AcceptButton());
        EXPECT_FALSE(menu.Editing());
        ChooseMenuButton(*menu.Opciones, "Conceptos de cargos");
        ASSERT_NE(menu.Cargos->PopupMenu->Item(kTableCommandNew), nullptr);
        ChooseMenuItem(menu.Cargos->PopupMenu->Item(kTableCommandNew));
        TypeField(*menu.Cargos->Descripcion, "Limpieza");
        // Amounts are typed with a decimal comma and kept in hundredths: "30,00" comes back as
        // 3000 in the settlement.
        TypeField(*menu.Cargos->Importe, "30,00");
        testhelp::Click(*menu.ExitBar->AcceptButton());
        ASSERT_EQ(menu.Cargos->LastSaveResult(), 0);
        EXPECT_FALSE(menu.Editing());
        SyncCatalog().WaitForNotices();

        // The settlements of period 3 of next year.
        ChooseMenuButton(*menu.Opciones, "Generar liquidaciones");
        const auto resumen =
            ProgGenerate(menu, *menu.GenerarLiquidaciones, [this](std::function<void(TForm&)> h) { OnModal(std::move(h)); });
        // Contains lets the summary have other lines too; only this owner's line and amount
        // matter.
        EXPECT_THAT(resumen, ::testing::Contains("    Propietario " + std::to_string(clienteNumero_) + ": importe 30,00"));

        // The owner pays it from the settlements page: the proposal is the whole total.
        ChooseMenuButton(*menu.Opciones, "Liquidaciones");
        TScrollLqPanel& liquidaciones = *menu.Liquidaciones;
        ProgListRead(liquidaciones);
        int fila = 0;
        for (int32_t row = 1; liquidaciones.Pages()->GetRecord(row); ++row) {
            const LQ_RECORD& lq = *liquidaciones.Pages()->Record<LQ_RECORD>(row);
            // Both fields are compared because an owner may have settlements of other dates and a
            // date settlements of other owners. Without a match fila stays 0, which the ASSERT
            // rejects.
            if (lq.Propietario == clienteNumero_ && lq.Fecha == fin) fila = row;
        }
        ASSERT_NE(fila, 0);
        // Two windows deep: the settlement's payments, and from there the entry of one payment.
        // Each script is registered before the command that opens its window.
        OnModal([this](TForm& f) {
            auto& cobros = dynamic_cast<TScrollLpForm&>(f);
            ProgListRead(*cobros.List);
            OnModal([](TForm& entrada) {
                auto& pago = dynamic_cast<TLpForm&>(entrada);
                // The amount is proposed, not typed: the charge of 30,00 is all there is to pay.
                EXPECT_EQ(pago.Importe->GetELongInt(), 3000);
                testhelp::Click(*testhelp::Find(entrada, "Aceptar"));
                // The entry window is still open after the accept, so it is left with its own
                // button.
                testhelp::Click(*testhelp::Find(entrada, "Salir"));
            });
            ChooseMenuItem(cobros.List->PopupMenu()->Item(TScrollLpPanel::kComandoIntroducir));
            // The list is waited for again after the new payment, so that the pending amount is
            // looked at when it is up to date.
            ProgListRead(*cobros.List);
            EXPECT_EQ(cobros.LqBevel->Pendiente->GetELongInt(), 0);
            testhelp::Click(*cobros.Bar->ExitButton());
        });
        // The row is selected first, since the command works on the selected settlement.
        ClickGridRow(*liquidaciones.Grid(), fila);
        ChooseMenuItem(liquidaciones.PopupMenu()->Item(TScrollLqPanel::kComandoCobros));

        // 500 on account from the owners page's "Cobros - pagos liquidaciones".
        ChooseMenuButton(*menu.Opciones, "Propietarios");
        ASSERT_TRUE(ProgSelectOwner(menu, clienteNumero_));
        OnModal([this](TForm& f) {
            auto& cobros = dynamic_cast<TScrollLpForm&>(f);
            ProgListRead(*cobros.List);
            OnModal([](TForm& entrada) {
                auto& pago = dynamic_cast<TLpForm&>(entrada);
                // Typed over whatever is proposed; "5,00" is the 500 found in the payments below.
                TypeField(*pago.Importe, "5,00");
                testhelp::Click(*testhelp::Find(entrada, "Aceptar"));
                testhelp::Click(*testhelp::Find(entrada, "Salir"));
            });
            ChooseMenuItem(cobros.List->PopupMenu()->Item(TScrollLpPanel::kComandoIntroducir));
            ProgListRead(*cobros.List);
            testhelp::Click(*cobros.Bar->ExitButton());
        });
        ChooseMenuItem(menu.PopupPropietarios->Item(TMultiPropiedadMenu::kCobrosPagos));

        // Both on the collections page.
        ChooseMenuButton(*menu.Opciones, "Cobros - Pagos");
        ProgListRead(*menu.Cobros);
        ASSERT_NE(menu.Cobros->Pages(), nullptr);
        // A second record and no third: the payment of the settlement and the amount on account,
        // and nothing else.
        EXPECT_NE(menu.Cobros->Pages()->GetRecord(2), nullptr);
        EXPECT_EQ(menu.Cobros->Pages()->GetRecord(3), nullptr);

        // The owners and apartments exported for use outside the program; the window stays usable.
        ChooseMenuButton(*menu.Opciones, "Exportar");
        EXPECT_TRUE(menu.Pagina(8)->Visible());
        // The export is written by a thread of its own. The window is left only when no thread is
        // running, because export.csv is read at the end of this method.
        ASSERT_TRUE(testhelp::ProcessEventsUntil([] { return ThreadManager().Count() == 0; }));
        testhelp::Click(*menu.ExitBar->ExitButton());
    });
    ClickMenu(16);  // "~Multi - propiedad"
    Application->ProcessMessages();
    ExpectScriptDone();
    EXPECT_THAT(TakeMessages(), ::testing::IsEmpty());

    TSyncTable& mpliq = SyncCatalog().Table("MPLIQ");
    ASSERT_TRUE(mpliq.Find(1));
    EXPECT_EQ(+mpliq.Rec<MQ_RECORD>().Comision, 15);
    // Starts zeroed, so if no settlement matches, the ASSERT on the owner fails and the amounts
    // are never compared with stale values.
    LQ_RECORD lq{};
    for (const LQ_RECORD& l : StoredInKeyOrder<LQ_RECORD>("LQCLFE"))
        if (l.Propietario == clienteNumero_ && l.Fecha == fin) lq = l;
    ASSERT_EQ(+lq.Propietario, clienteNumero_);
    EXPECT_EQ(+lq.Cargos, 3000);  // the owner's own stay earns nothing
    EXPECT_EQ(+lq.Total, 3000);
    // Only the payment made from the settlement counts here: 3000 - 3000 leaves 0 pending, and the
    // 500 stay apart.
    EXPECT_EQ(+lq.Cobrado, 3000);  // the amount on account is not the settlement's
    EXPECT_EQ(+lq.Pendiente, 0);
    // The settlement's record for the apartment keeps the commission that was stored before the
    // run.
    for (const QH_RECORD& qh : StoredInKeyOrder<QH_RECORD>("QHHDFE"))
        if (qh.Apartamento == 105 && qh.Fecha == fin) { EXPECT_EQ(+qh.PorcentajeComision, 15); }
    std::vector<std::pair<int32_t, int32_t>> pagos;  // amount, settlement date
    for (const LP_RECORD& lp : StoredInKeyOrder<LP_RECORD>("LPCLPR"))
        if (lp.Propietario == clienteNumero_) {
            pagos.emplace_back(+lp.Importe, +lp.FechaLiquidacion);
            // Date 0 marks a payment on account: it belongs to no settlement and so to no period
            // either.
            if (lp.FechaLiquidacion == 0) { EXPECT_EQ(+lp.Periodo, 0); }
        }
    // The order of the two payments in the table is not part of the check.
    EXPECT_THAT(pagos,
                ::testing::UnorderedElementsAre(std::pair<int32_t, int32_t>{3000, fin}, std::pair<int32_t, int32_t>{500, 0}));

    // export.csv in the data folder's local folder: the owner's line and apartment 105 his in periods 3 and 4.
    std::ifstream exportado(DataFolder() / (GetIniEntry(inikey::localdata) + "export.csv"), std::ios::binary);
    ASSERT_TRUE(exportado.good());
    const std::string numero = std::to_string(clienteNumero_);
    bool propietario = false, apartamento = false;
    for (std::string linea; std::getline(exportado, linea);) {
        if (!linea.empty() && linea.back() == '\r') linea.pop_back();
        std::vector<std::string> campos;
        // Cuts the line at each semicolon and keeps empty fields, since the fields are known by
        // their count and position: "a;;b" gives three, and a semicolon at the end gives one more,
        // empty.
        for (size_t desde = 0;;) {
            const size_t hasta = linea.find(';', desde);
            // At the last field there is no further semicolon, so the rest of the line is taken
            // and the loop ends.
            campos.push_back(linea.substr(desde, hasta == std::string::npos ? std::string::npos : hasta - desde));
            if (hasta == std::string::npos) break;
            desde = hasta + 1;
        }
        // The first field tells the kind of line, 1 for an owner and 2 for an apartment, and each
        // kind has its own number of fields.
        if (campos.size() == 15 && campos[0] == "1" && campos[1] == numero) propietario = true;
        if (campos.size() == 27 && campos[0] == "2" && campos[1] == "105") {
            apartamento = true;
            // The owners of the periods stand one after another, period n in field n + 2: period 3
            // in field 5, period 4 in field 6.
            EXPECT_EQ(campos[5], numero);  // period 3
            EXPECT_EQ(campos[6], numero);  // period 4
        }
    }
    EXPECT_TRUE(propietario);
    EXPECT_TRUE(apartamento);
}

// Prints the same settlement twice, once without a layout and once with one made in between, so
// the first turn shows that nothing is printed by accident. It needs the PDF printer chosen and
// the settlement generated earlier. Preview, stored layout and PDF are then compared with what was
// entered.
void ProgramTest::SettlementPrinted()
{
    EXPECT_EQ(GetIniEntry(inikey::listprinter), "PDF");  // chosen on "Impresoras" (ConfigureHotel)
    TDbIndex& clientes = DbCatalog().Index("CLNUMERO");
    // The key record is emptied before the number is set, so nothing of an earlier search is left
    // in it.
    clientes.Clear();
    clientes.Rec<CL_RECORD>().Numero = clienteNumero_;
    ASSERT_TRUE(clientes.Find());
    const std::string nombre = GetNombreCliente(clientes.Rec<CL_RECORD>());
    const auto pdfs = [] {
        std::vector<std::filesystem::path> out;
        std::error_code ec;
        // With the error code a folder that does not exist yet gives an empty list instead of an
        // exception.
        for (const auto& e : std::filesystem::directory_iterator(PdfFolder(), ec))
            if (e.path().extension() == ".pdf") out.push_back(e.path());
        return out;
    };
    // Counted before anything is printed, since earlier steps may have left PDFs in the folder;
    // only the difference is checked.
    const size_t antes = pdfs().size();
    std::vector<std::string> vista;  // the preview's first page

    // The owner's "Liquidaciones" from the owners page: the newest settlement's "~Imprimir", the
    // list then left by its exit button. With a layout the preview shows it and its "Impresora"
    // prints it on the listings' printer.
    const auto imprimir = [this, &vista](TMultiPropiedadMenu& menu, bool conFormato) {
        ChooseMenuButton(*menu.Opciones, "Propietarios");
        ASSERT_TRUE(ProgSelectOwner(menu, clienteNumero_));
        OnModal([this, &vista, conFormato](TForm& f) {
            auto& lista = dynamic_cast<TScrollLqForm&>(f);
            EXPECT_EQ(lista.Caption(), "Liquidaciones");
            ProgListRead(*lista.List);
            ASSERT_NE(lista.List->Pages(), nullptr);
            ASSERT_NE(lista.List->Pages()->GetRecord(1), nullptr);
            // Registered only when a preview is due. Without a layout no preview comes up, and
            // vista stays empty.
            if (conFormato)
                OnModal([&vista](TForm& p) {
                    auto& preview = dynamic_cast<TQPrintScreen&>(p);
                    // The lines are copied while the preview is open, because it is gone by the
                    // time they are compared.
                    for (int i = 0; i < preview.PageView().Lines().Count(); ++i) vista.push_back(preview.PageView().Lines()[i]);
                    TControl* impresora = testhelp::Find(preview.Bar(), "Impresora");
                    ASSERT_NE(impresora, nullptr);
                    testhelp::Click(*impresora);
                });
            ClickGridRow(*lista.List->Grid(), 1);
            ChooseMenuItem(lista.List->PopupMenu()->Item(TScrollLqPanel::kComandoImprimir));
            // The printing is over once no thread is running; only then can the list be left and
            // the PDFs be counted.
            EXPECT_TRUE(testhelp::ProcessEventsUntil([] { return ThreadManager().Count() == 0; }));
            testhelp::Click(*lista.Bar->ExitButton());
        });
        ChooseMenuItem(menu.PopupPropietarios->Item(TMultiPropiedadMenu::kLiquidaciones));
    };

    OnModal([&](TForm& f) {
        auto& menu = dynamic_cast<TMultiPropiedadMenu&>(f);
        ProgListRead(*menu.Propietarios);
        // No settlement layout yet: neither preview nor print.
        imprimir(menu, false);
        EXPECT_TRUE(vista.empty());
        EXPECT_EQ(pdfs().size(), antes);

        // Settlement layout 1 made on "Definir documentos": a settlement of three header lines and
        // twenty detail lines, the owner's name at line 2, column 5.
        ChooseMenuButton(*menu.Opciones, "Definir documentos");
        ASSERT_NE(menu.Documentos, nullptr);
        TFpPanel& documentos = *menu.Documentos;
        TFcPanel& doc = *documentos.Section(TFcPanel::Documento);
        TypeField(*doc.Field(1), "Liquidación");
        // The kind is chosen by its text and stored as a number, read back below as TipoDocumento
        // 1.
        EXPECT_TRUE(ChooseLine(dynamic_cast<TComboBox&>(*doc.Field(2)), "Liquidación"));
        TypeField(*doc.Field(3), "3");
        TypeField(*doc.Field(4), "20");
        // The section is in editing as soon as its fields are typed in, and out of it once its own
        // accept has stored them.
        ASSERT_TRUE(doc.Editing());
        testhelp::Click(*doc.EditBevel->AcceptButton);
        ASSERT_FALSE(doc.Editing());
        SyncCatalog().WaitForNotices();
        // The tabs count from 0 and the sections from 1, hence the minus one.
        EXPECT_TRUE(testhelp::ClickTab(*documentos.SectionTabs, TFcPanel::Cabeceras - 1));
        TFcPanel& cab = *documentos.Section(TFcPanel::Cabeceras);
        EXPECT_TRUE(testhelp::ClickListLine(*cab.ElementList, 2));  // the third header field, the owner's name
        // Choosing an element only shows it; editing begins with the line and column typed next.
        EXPECT_FALSE(cab.Editing());
        TypeField(*cab.Field(2), "2");  // line and column
        TypeField(*cab.Field(3), "5");
        ASSERT_TRUE(cab.Editing());
        testhelp::Click(*cab.EditBevel->AcceptButton);
        ASSERT_FALSE(cab.Editing());
        // The layout has to be known to the program before the settlement is printed with it.
        SyncCatalog().WaitForNotices();

        imprimir(menu, true);
        testhelp::Click(*menu.ExitBar->ExitButton());
    });
    ClickMenu(16);  // "~Multi - propiedad"
    Application->ProcessMessages();
    ExpectScriptDone();
    {
        TSyncTable formatos;
        // Read from a clone, so the search does not touch the catalogue's own table.
        SyncCatalog().Table("FORMPAG").Clone(formatos);
        ASSERT_TRUE(formatos.Find(1));
        const FP_RECORD fp = formatos.Rec<FP_RECORD>();
        EXPECT_EQ(+fp.TipoDocumento, 1u);
        EXPECT_EQ(+fp.LineasCabecera, 3);
        EXPECT_EQ(+fp.LineasDetalle, 20);
        // The owner's name is the only element placed, so it takes the first place.
        EXPECT_EQ(+fp.Colocaciones[0].Codigo, 3);
    }
    ASSERT_GE(vista.size(), 2u);
    EXPECT_EQ(vista[1], "    " + nombre);
    const auto escritos = pdfs();
    // One PDF more than before: the turn without a layout wrote none, and the one with it a single
    // file.
    ASSERT_EQ(escritos.size(), antes + 1);
    bool impreso = false;
    // The name may stand on any page, so every page is searched and one match is enough.
    for (const auto& pdf : escritos)
        for (const std::string& pagina : PdfPages(pdf)) impreso = impreso || pagina.find(nombre) != std::string::npos;
    EXPECT_TRUE(impreso);
    // The listing took every input the list gave it.
    std::ifstream log(DebugFile("DEBUG.FIL"), std::ios::binary);
    // Reads the whole log as one text. A log that does not exist gives an empty text, in which
    // nothing is found, so the check then passes.
    const std::string logged((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_EQ(logged.find("TPrintLiquidacion"), std::string::npos) << logged;
    EXPECT_THAT(TakeMessages(), ::testing::IsEmpty());
}

// The booking detail window on stored bookings: the optional pages, the opening page and day,
// the editing cycle (other pages disabled, cancel writes nothing), the day page's rewrite stored,
// the mandatory operator, and persons 0 on the Base page cancelling the booking.
#include "frontoffice/stay/resdetform.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>

#include "detailtest.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/extras.h"
#include "frontoffice/client/records/logop.h"
#include "frontoffice/client/records/precios.h"
#include "frontoffice/client/records/tarjeta.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/controls/factpanel.h"
#include "frontoffice/controls/identificar.h"
#include "frontoffice/controls/memoform.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messagetexts.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/updowndate.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/masterdata/agcupo.h"
#include "frontoffice/masterdata/basepanel.h"
#include "frontoffice/masterdata/conceptbox.h"
#include "frontoffice/masterdata/identag.h"
#include "frontoffice/masterdata/identcl.h"
#include "frontoffice/masterdata/identem.h"
#include "frontoffice/masterdata/identpanel.h"
#include "frontoffice/masterdata/perspanel.h"
#include "frontoffice/masterdata/resheader.h"
#include "frontoffice/masterdata/servpanel.h"
#include "frontoffice/masterdata/tarjetapanel.h"
#include "frontoffice/redodidtion/redodid.h"
#include "frontoffice/stay/addicionpanel.h"
#include "frontoffice/stay/descpanel.h"
#include "frontoffice/stay/diapanel.h"
#include "frontoffice/stay/egpanel.h"
#include "frontoffice/stay/extrapanel.h"
#include "frontoffice/stay/logpanel.h"
#include "frontoffice/stay/resdetconceptos.h"
#include "frontoffice/stay/roomingpanel.h"
#include "frontoffice/stay/stayclasses.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/identitycases.h"
#include "frontoffice/testkit/keepimage.h"
#include "frontoffice/testkit/leavewithedits.h"
#include "frontoffice/testkit/userinput.h"
#include "frontoffice/testkit/windowchecks.h"
#include "platform/classlib/extctrls.h"
#include "platform/classlib/tedit.h"

namespace {

class ResDetFormTest : public DetailTest {
protected:
    uint16_t hoy = Day(14, 12, 2026);

    void SetUp() override
    {
        DetailTest::SetUp();
        Application->OnModalForm = [this](TForm& f) {
            modals.push_back(f.Caption());
            if (auto* id = dynamic_cast<TIdentificar*>(&f)) testhelp::Click(*id->CancelButton);
        };
    }
    void TearDown() override
    {
        form_.reset();
        Application->OnModalForm = nullptr;
        DetailTest::TearDown();
    }
    // A stored booking of one room and two persons.
    int32_t Guardada(uint16_t llegada, uint16_t salida, uint32_t marcas = 0)
    {
        TRedodid r;
        NewBooking(r, llegada, salida);
        EG_RECORD h = r.GetEgRecord();
        h.Marcas = marcas;
        r.SetEgRecord(h);
        EXPECT_TRUE(r.Save());
        return r.GetLocalizador();
    }
    // The stored booking's days rewritten from its base: uniform, so its Base page is editable.
    static int32_t Uniforme(int32_t loc)
    {
        TRedodid r;
        EXPECT_EQ(r.LoadByLocalizador(loc), 0);
        r.WaitEdThread();
        r.CalcRedodidBase();
        r.Base().regimenCoherente = true;
        EXPECT_TRUE(r.ApplyRedodidBase());
        EXPECT_TRUE(r.Save());
        return loc;
    }
    TResDetForm& Open(int32_t loc)
    {
        form_.reset();  // the window goes before the booking it shows
        redodid_ = std::make_unique<TRedodid>();
        EXPECT_EQ(redodid_->LoadByLocalizador(loc), 0);
        form_ = CreateUnique<TResDetForm>(nullptr);
        form_->SetRedodid(redodid_.get());
        form_->Show();
        testhelp::ProcessEvents();
        return *form_;
    }
    // The page's tab clicked.
    void Tab(int indice)
    {
        EXPECT_TRUE(testhelp::ClickTab(*form_->Notebook, indice)) << indice;
        testhelp::ProcessEvents();
    }
    // A memo's text replaced as the user does it: all selected, deleted, the text typed.
    std::vector<ED_RECORD> Days(int32_t loc)
    {
        std::vector<ED_RECORD> out;
        for (const ED_RECORD& d : StoredDays())
            if (d.Localizador == loc && d.Estado == ' ') out.push_back(d);
        return out;
    }
    std::vector<std::string> Tabs() const { return form_->Notebook->Pages(); }
    // The user clears a short field and types the text into it.
    static void Retype(TControl& edit, const std::string& text)
    {
        testhelp::PressKey(edit, vk::End);
        for (int i = 0; i < 8; ++i) testhelp::PressKey(edit, vk::Back);
        testhelp::TypeText(edit, text);
    }
    // The booking's stored days are byte for byte the ones read before.
    void ExpectStoredDays(int32_t loc, const std::vector<ED_RECORD>& antes)
    {
        const std::vector<ED_RECORD> despues = Days(loc);
        ASSERT_EQ(despues.size(), antes.size());
        for (std::size_t i = 0; i < antes.size(); ++i) EXPECT_EQ(std::memcmp(&antes[i], &despues[i], sizeof(ED_RECORD)), 0);
    }
    // Shows an optional page and returns its panel as T (null when the page is absent or of
    // another class).
    template <typename T> T* ShowPage(PaginaResDet p)
    {
        const int indice = form_->Indice(p);
        if (indice < 0) return nullptr;
        Tab(indice);
        return dynamic_cast<T*>(form_->Panel(p));
    }
    // The real pages made by class name, as main() registers them.
    static void RegisterPages()
    {
        if (!ClassRegistry().Contains("TResDetForm")) RegisterStayClasses();  // once per process
    }
    // A stored card type 1 "Visa" and a booking checked in to 101..103 today with a card.
    int32_t ConTarjeta()
    {
        TC_RECORD visa{};
        visa.Numero = 1;
        EXPECT_TRUE(visa.Nombre.SetText("Visa"));
        StoreTableRecord("TARJETA", visa);
        TRedodid r;
        ThreeRoomsCheckedIn(r, hoy);
        EG_RECORD h = r.GetEgRecord();
        h.Tarjeta.Tipo = 1;
        h.Tarjeta.Anyo = 2028;
        h.Tarjeta.Mes = 4;
        h.Tarjeta.Numero.SetTextCut("4111111111111111");
        h.Tarjeta.Titular.SetTextCut("Ana Pérez");
        r.SetEgRecord(h);
        EXPECT_TRUE(r.Save());
        return r.GetLocalizador();
    }

    std::vector<std::string> modals;
    std::unique_ptr<TRedodid> redodid_;
    std::unique_ptr<TResDetForm> form_;
};

TEST_F(ResDetFormTest, OptionalPagesAreAppendedOnceInTableOrder)
{
    SetOption(61, true);  // "Roominglist"
    struct Caso {
        const char* nombre;
        uint16_t llegada, salida;
        uint32_t marcas;
        bool preAsignacion, ocupacionMultiple;
        std::vector<std::string> opcionales;
    };
    const std::vector<Caso> casos = {
        {"day use: no rooms, no rooming list",
         hoy,
         hoy,
         0,
         false,
         false,
         {"Tarjeta|Tarjeta de crédito", "Facturas|Facturas emitidas", "Extras|Extras de la redodid",
          "Paq / Desc|Paquetes y descuentos"}},
        {"future arrival without pre-assignment",
         static_cast<uint16_t>(hoy + 5),
         static_cast<uint16_t>(hoy + 7),
         0,
         false,
         false,
         {"Tarjeta|Tarjeta de crédito", "Extras|Extras de la redodid", "Paq / Desc|Paquetes y descuentos"}},
        {"future arrival with pre-assignment",
         static_cast<uint16_t>(hoy + 5),
         static_cast<uint16_t>(hoy + 7),
         0,
         true,
         false,
         {"Habitaciones|Distribución de la redodid", "Tarjeta|Tarjeta de crédito", "Extras|Extras de la redodid", "Roominglist",
          "Paq / Desc|Paquetes y descuentos"}},
        {"internet and guests detail",
         hoy,
         static_cast<uint16_t>(hoy + 2),
         2,
         false,
         true,
         {"Habitaciones|Distribución de la redodid", "Internet", "Tarjeta|Tarjeta de crédito", "Facturas|Facturas emitidas",
          "Extras|Extras de la redodid", "Roominglist", "Detalle clientes|Detalle clientes", "Paq / Desc|Paquetes y descuentos"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        SetOption(16, c.preAsignacion);
        SetOption(23, c.ocupacionMultiple);
        TResDetForm& f = Open(Guardada(c.llegada, c.salida, c.marcas));
        std::vector<std::string> esperadas(kTextosPaginasFijas.begin(), kTextosPaginasFijas.end());
        esperadas.insert(esperadas.end(), c.opcionales.begin(), c.opcionales.end());
        EXPECT_EQ(Tabs(), esperadas);
        f.ShowEgRecord();  // shown again: nothing appended twice
        EXPECT_EQ(Tabs(), esperadas);
    }
}

TEST_F(ResDetFormTest, EdRecordAndModeDOpenOnTheBasePageOnTheRecordsDay)
{
    const int32_t loc = Guardada(hoy, hoy + 3);
    redodid_ = std::make_unique<TRedodid>();
    ASSERT_EQ(redodid_->LoadByLocalizador(loc), 0);
    redodid_->WaitEdThread();
    const ED_RECORD ed = redodid_->GetEdRecord(hoy + 2);
    form_ = CreateUnique<TResDetForm>(nullptr);
    form_->SetEdRecord(ed);
    form_->SetModo('D');
    form_->Show();
    EXPECT_EQ(form_->Notebook->PageIndex(), TResDetForm::kBase);
    EXPECT_EQ(form_->DiaMostrado(), hoy + 2);
    EXPECT_EQ(form_->Detalle->Estancia().Fecha(), hoy + 2);
    EXPECT_EQ(form_->Original->Estancia().Fecha(), hoy + 2);
    EXPECT_EQ(+form_->GetEdRecord().Fecha, hoy + 2);
    // Pins a window cut to its header: from the bottom up the exit bar, the notebook and the header,
    // all inside the window.
    EXPECT_GE(form_->Notebook->Bottom(), form_->ExitBar->Top());
    EXPECT_GE(form_->Header->Bottom(), form_->Notebook->Top());
    EXPECT_LE(form_->Header->Top(), form_->ClientHeight());
    KeepImage(*form_, "resdetform");
    form_->Close();
}

TEST_F(ResDetFormTest, EditingDisablesTheOtherPagesAndCancelWritesNothing)
{
    const int32_t loc = Guardada(hoy, hoy + 2);
    TResDetForm& f = Open(loc);
    const std::vector<ED_RECORD> antes = Days(loc);
    Tab(TResDetForm::kDetalle);
    TypeField(*f.Detalle->Servicios().CantidadEdit(51), "7");
    EXPECT_TRUE(f.ExitBar->Editing());
    EXPECT_FALSE(f.Eg->Enabled());
    EXPECT_FALSE(f.Base->Enabled());
    EXPECT_TRUE(f.Detalle->Enabled());
    testhelp::Click(*f.ExitBar->CancelButton());
    EXPECT_FALSE(f.ExitBar->Editing());
    EXPECT_TRUE(f.Eg->Enabled());
    ExpectStoredDays(loc, antes);
}

// Pins the merge: two slots of one code are shown added and stored as one with both quantities.
TEST_F(ResDetFormTest, TwoSlotsOfOneCodeAreShownAddedAndStoredAsOne)
{
    const int32_t loc = Guardada(hoy, hoy + 2);
    {
        TRedodid r;
        ASSERT_EQ(r.LoadByLocalizador(loc), 0);
        r.WaitEdThread();
        ED_RECORD d = r.GetEdRecord(hoy);
        d.Personas = 4;  // the page lowers quantities above the persons
        d.Conceptos[2] = ConceptSlot{52, 1, 1500, 1, 1500};
        d.Conceptos[3] = ConceptSlot{52, 2, 1500, 3, 1500};
        ASSERT_TRUE(r.PutEdRecord(hoy, d));
        ASSERT_TRUE(r.Save());
    }
    TResDetForm& f = Open(loc);
    Tab(TResDetForm::kDetalle);
    EXPECT_EQ(f.Detalle->Servicios().GetCantidad(52), 3);
    TypeField(*f.Detalle->Servicios().CantidadEdit(52), "3");  // the sum retyped: editing
    testhelp::Click(*f.ExitBar->AcceptButton());
    EXPECT_FALSE(f.ExitBar->Editing());
    int slots52 = 0;
    for (const ED_RECORD& d : Days(loc)) {
        if (d.Fecha != hoy) continue;
        for (const ConceptSlot& s : d.Conceptos) {
            if (s.Codigo != 52) continue;
            ++slots52;
            EXPECT_EQ(+s.Cantidad, 3);
            EXPECT_EQ(+s.CantidadReservada, 4);
        }
    }
    EXPECT_EQ(slots52, 1);
}

// Pins the ruling: without an operator nothing is written and the window stays in editing.
TEST_F(ResDetFormTest, MandatoryOperatorNotIdentifiedWritesNothingAndKeepsEditing)
{
    SetOption(6, true);  // "Operador obligatorio"
    const int32_t loc = Guardada(hoy, hoy + 2);
    TResDetForm& f = Open(loc);
    const std::vector<ED_RECORD> antes = Days(loc);
    Tab(TResDetForm::kDetalle);
    TypeField(*f.Detalle->Estancia().PersonasEdit(), "1");
    testhelp::Click(*f.ExitBar->AcceptButton());
    EXPECT_TRUE(f.ExitBar->Editing());
    EXPECT_NE(std::find(boxes.begin(), boxes.end(), "No hay operador identificado"), boxes.end());
    const std::vector<ED_RECORD> despues = Days(loc);
    ASSERT_EQ(despues.size(), antes.size());
    for (std::size_t i = 0; i < antes.size(); ++i) EXPECT_EQ(+despues[i].Personas, +antes[i].Personas);
}

TEST_F(ResDetFormTest, ZeroPersonsOnAUniformBasePageCancelsTheBooking)
{
    const int32_t loc = Uniforme(Guardada(hoy + 3, hoy + 5));
    TResDetForm& f = Open(loc);
    Tab(TResDetForm::kBase);
    ASSERT_TRUE(redodid_->Base().mismosDias);
    TypeField(*f.Base->Estancia().PersonasEdit(), "0");
    testhelp::Click(*f.ExitBar->AcceptButton());
    EXPECT_TRUE(redodid_->Cancelled());
    for (const ED_RECORD& d : Days(loc)) EXPECT_EQ(+d.Personas, 0);
}

TEST_F(ResDetFormTest, AcceptingTheClientPageSetsPartiesHolderPaymentAndTariff)
{
    AG_RECORD fuera = Agency(7, "Viajes Ibéricos");
    AG_RECORD contado = Agency(8, "Solo Contado");
    contado.EstadoCuenta = 4;
    AG_RECORD modo = Agency(9, "Talonario");
    modo.PrecioModo = 1;
    AG_RECORD propia = Agency(kHotel, "Hotel");
    for (const AG_RECORD& ag : {fuera, contado, modo, propia}) {
        AddThrough("AGNUMERO", ag);
        AT_RECORD at{};  // the agencies' replicated table, which the save's payment rule reads
        at.Estado = ' ';
        at.Numero = ag.Numero;
        at.PrecioModo = ag.PrecioModo;
        at.EstadoCuenta = ag.EstadoCuenta;
        StoreTableRecord("AGTABLA", at);
    }
    const CL_RECORD cl = Client(5, "Ortega", "Lucía", "87654321X");
    AddThrough("CLNUMERO", cl);
    EM_RECORD em{};
    em.Estado = ' ';
    em.Numero = 3;
    AddThrough("EMNUMERO", em);
    struct Caso {
        const char* nombre;
        AG_RECORD ag;
        bool empresa;
        char titular, pago;
        int32_t tarifa;
    };
    const std::vector<Caso> casos = {
        {"outside agency", fuera, false, 'A', 'R', 12},           {"cash-only agency", contado, false, 'A', 'O', 12},
        {"agency with a price mode", modo, false, 'A', 'R', 0},   {"house with a company", propia, true, 'E', 'O', 12},
        {"house without a company", propia, false, 'C', 'O', 12},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const int32_t loc = Guardada(hoy, hoy + 2);
        TResDetForm& f = Open(loc);
        EG_RECORD eg = redodid_->GetEgRecord();
        eg.FormaPago = 'R';
        eg.Tarifa = 12;
        redodid_->SetEgRecord(eg);
        Tab(TResDetForm::kCliente);
        TypeField(*f.Ident->Agencia->NumeroEdit, std::to_string(c.ag.Numero));
        TypeField(*f.Ident->Cliente->NumeroEdit, "5");
        if (c.empresa) TypeField(*f.Ident->Empresa->NumeroEdit, "3");
        testhelp::Click(*f.ExitBar->AcceptButton());
        EXPECT_FALSE(f.ExitBar->Editing());
        const EG_RECORD h = redodid_->GetEgRecord();
        EXPECT_EQ(+h.Agencia, +c.ag.Numero);
        EXPECT_EQ(+h.Cliente, 5);
        EXPECT_EQ(h.Nombre.Text(), GetNombreCliente(cl));
        EXPECT_EQ(h.Documento.Text(), "87654321X");
        EXPECT_EQ(+h.Nacionalidad, +cl.Nacionalidad);
        EXPECT_EQ(+h.Empresa, c.empresa ? 3 : 0);
        EXPECT_EQ(h.Titular, c.titular);
        EXPECT_EQ(h.FormaPago, c.pago);
        EXPECT_EQ(+h.Tarifa, c.tarifa);
        TRedodid guardada;  // what was saved
        ASSERT_EQ(guardada.LoadByLocalizador(loc), 0);
        EXPECT_EQ(guardada.GetEgRecord().Titular, c.titular);
    }
}

// Pins the notes: a text is stored as the booking's memo, an empty text leaves no memo at all.
TEST_F(ResDetFormTest, ObservacionesStoreTheNotesAndAnEmptyTextNoMemo)
{
    SetOption(47, true);  // "Memo en redodids"
    const int32_t loc = Guardada(hoy, hoy + 2);
    TResDetForm& f = Open(loc);
    const int indice = f.Indice(PaginaResDet::kObservaciones);
    ASSERT_GE(indice, 0);
    Tab(indice);
    auto* memo = dynamic_cast<TMemoPanel*>(f.Panel(PaginaResDet::kObservaciones));
    ASSERT_NE(memo, nullptr);
    auto escribir = [&](const char* texto) {
        TypeLines(*memo->Memo, {texto});
        testhelp::Click(*f.ExitBar->AcceptButton());
        EXPECT_FALSE(f.ExitBar->Editing());
    };
    auto guardado = [&] {
        TRedodid r;
        EXPECT_EQ(r.LoadByLocalizador(loc), 0);
        return r.GetEgRecord().Memo;
    };
    escribir("Llega tarde");
    EXPECT_NE(guardado(), 0);
    {
        TRedodid r;
        ASSERT_EQ(r.LoadByLocalizador(loc), 0);
        ASSERT_EQ(r.LoadNotas(), 0);
        EXPECT_NE(r.GetNotas().find("Llega tarde"), std::string::npos);
    }
    escribir("");
    EXPECT_EQ(guardado(), 0);
}

// The General page's D.N.I. with a letter that does not correspond is refused at "Aceptar":
// nothing stored, still editing with what was typed; corrected, it is stored.
TEST_F(ResDetFormTest, ADniWithAWrongLetterOnTheGeneralPageIsRefused)
{
    const int32_t loc = Guardada(hoy, hoy + 2);
    TResDetForm& f = Open(loc);
    Tab(TResDetForm::kGeneral);
    auto guardado = [&] {
        TRedodid r;
        EXPECT_EQ(r.LoadByLocalizador(loc), 0);
        return r.GetEgRecord().Documento.Text();
    };
    const std::string antes = guardado();
    TypeField(*f.Eg->Edit(TEgPanel::kDni), "12345678A");
    boxes.clear();
    testhelp::Click(*f.ExitBar->AcceptButton());
    EXPECT_THAT(boxes, ::testing::ElementsAre("La letra del DNI no corresponde; debería ser Z"));
    EXPECT_TRUE(f.ExitBar->Editing());
    EXPECT_EQ(f.Eg->Edit(TEgPanel::kDni)->Text(), "12345678A");
    EXPECT_EQ(guardado(), antes);
    TypeField(*f.Eg->Edit(TEgPanel::kDni), "12345678Z");
    testhelp::Click(*f.ExitBar->AcceptButton());
    EXPECT_FALSE(f.ExitBar->Editing());
    EXPECT_EQ(guardado(), "12345678Z");
}

// The General page's D.N.I. in every spelling typed: a right DNI or NIE stored normalised, any
// other document as typed, a wrong one refused with its reason, nothing stored.
TEST_F(ResDetFormTest, TheGeneralPagesDniIsStoredNormalisedOrRefusedWithItsReason)
{
    const int32_t loc = Guardada(hoy, hoy + 2);
    TResDetForm& f = Open(loc);
    Tab(TResDetForm::kGeneral);
    ExpectIdentityCases(
        kPersonDocuments, boxes, [&](const std::string& typed) { TypeField(*f.Eg->Edit(TEgPanel::kDni), typed); },
        [&] { testhelp::Click(*f.ExitBar->AcceptButton()); },
        [&] {
            TRedodid r;
            EXPECT_EQ(r.LoadByLocalizador(loc), 0);
            return r.GetEgRecord().Documento.Text();
        });
}

// Left by its close box with the D.N.I. typed and not yet accepted: asked; a "Sí" whose save is
// refused (a wrong letter) keeps the window editing with what was typed.
TEST_F(ResDetFormTest, LeftWithAnUnsavedDniItAsksWhetherToSaveIt)
{
    const int32_t loc = Guardada(hoy, hoy + 2);
    auto guardado = [&] {
        TRedodid r;
        EXPECT_EQ(r.LoadByLocalizador(loc), 0);
        return r.GetEgRecord().Documento.Text();
    };
    const std::string antes = guardado();
    ExpectLeavingAsksToSave({"Redodid",
                             [&]() -> TForm& {
                                 TResDetForm& f = Open(loc);
                                 Tab(TResDetForm::kGeneral);
                                 return f;
                             },
                             [&](TForm&) { TypeField(*form_->Eg->Edit(TEgPanel::kDni), "12345678Z"); }, guardado, antes,
                             "12345678Z"});

    TResDetForm& f = Open(loc);
    Tab(TResDetForm::kGeneral);
    TypeField(*f.Eg->Edit(TEgPanel::kDni), "12345678A");
    const auto before = Application->OnMessageBox;
    std::vector<std::string> asked;
    Application->OnMessageBox = [&](const TMessageBoxInfo& box) {
        asked.push_back(box.Text);
        return static_cast<int>(mrYes);
    };
    testhelp::PressCloseBox(f);
    Application->OnMessageBox = before;
    EXPECT_THAT(asked, ::testing::ElementsAre("¿Desea guardar los cambios?", "La letra del DNI no corresponde; debería ser Z"));
    EXPECT_TRUE(f.Visible());
    EXPECT_TRUE(f.ExitBar->Editing());
    EXPECT_EQ(f.Eg->Edit(TEgPanel::kDni)->Text(), "12345678A");
    EXPECT_EQ(guardado(), "12345678Z");
}

TEST_F(ResDetFormTest, AReadOnlyOperatorOpensEveryPageAndChangesNone)
{
    SetOption(47, true);  // "Memo en redodids": one more page to open
    const int32_t loc = Guardada(hoy, hoy + 2);
    SetOperadorIdentificado(3, true);
    TResDetForm& f = Open(loc);
    const std::vector<ED_RECORD> antes = Days(loc);
    for (int i = 0; i < f.Notebook->PageCount(); ++i) {
        SCOPED_TRACE(f.Notebook->Pages().at(static_cast<std::size_t>(i)));
        Tab(i);
        EXPECT_EQ(f.Notebook->PageIndex(), i);
        const std::vector<TQPanel*> fijas = {f.Ident, f.Eg, f.Base, f.Detalle, f.Original};
        if (i < kPaginasFijas) { EXPECT_TRUE(fijas.at(static_cast<std::size_t>(i))->ReadOnly()); }
        f.DatosChange(nullptr);  // no field of a read-only window takes a key: its change event itself
        EXPECT_FALSE(f.ExitBar->Editing());
    }
    for (PaginaResDet p : {PaginaResDet::kPaqDesc, PaginaResDet::kObservaciones}) {
        auto* panel = dynamic_cast<TQPanel*>(f.Panel(p));
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->ReadOnly());
    }
    ExpectStoredDays(loc, antes);
}

// Pins the contract lines: only a period of kind 'A' of the booking's own agency is shown.
TEST_F(ResDetFormTest, ContractNotesShowOnlyTheBookingsAgency)
{
    AddThrough("AGNUMERO", Agency(kAgencia, "Viajes Ibéricos"));
    auto periodo = [](int16_t agencia, uint16_t hasta, const char* linea) {
        PrRecord pr{};
        pr.Estado = ' ';
        pr.Tipo = 'A';
        pr.Numero = agencia;
        pr.Hasta = hasta;
        pr.Observaciones[0].SetTextCut(linea);
        pr.Observaciones[2].SetTextCut("Tercera");
        return pr;
    };
    AddThrough("PRAGFE", periodo(8, hoy + 30, "Otra agencia"));
    struct Caso {
        const char* nombre;
        bool propio;
        std::vector<std::string> lineas;
    };
    for (const Caso& c :
         {Caso{"only another agency's period", false, {}}, Caso{"its own period", true, {"Contrato 2026", "", "Tercera"}}}) {
        SCOPED_TRACE(c.nombre);
        if (c.propio) AddThrough("PRAGFE", periodo(kAgencia, hoy + 20, "Contrato 2026"));
        TRedodid r;
        NewBooking(r, hoy, hoy + 2, kAgencia);
        ASSERT_TRUE(r.Save());
        TResDetForm& f = Open(r.GetLocalizador());
        const int indice = f.Indice(PaginaResDet::kObsContrato);
        ASSERT_GE(indice, 0);
        Tab(indice);
        auto* obs = dynamic_cast<TObservPanel*>(f.Panel(PaginaResDet::kObsContrato));
        ASSERT_NE(obs, nullptr);
        std::vector<std::string> lineas;
        for (int i = 0; i < obs->Texto()->Lines().Count(); ++i) lineas.push_back(obs->Texto()->Lines()[i]);
        EXPECT_EQ(lineas, c.lineas);
    }
}

TEST_F(ResDetFormTest, PaqDescWritesItsKindOnEveryDayAndClearsTheOther)
{
    for (char tipo : {'P', 'G'}) {
        SCOPED_TRACE(tipo);
        TRedodid r;
        NewBooking(r, hoy, hoy + 2);
        EG_RECORD h = r.GetEgRecord();
        h.TipoTarifa = tipo;
        r.SetEgRecord(h);
        for (uint16_t d = hoy; d <= hoy + 2; ++d) {  // the other kind's counts, to be cleared
            ED_RECORD e = r.GetEdRecord(d);
            e.Conceptos[2] = ConceptSlot{static_cast<uint8_t>(tipo == 'P' ? 92 : 56), 1, 0, 0, 0};
            ASSERT_TRUE(r.PutEdRecord(d, e));
        }
        ASSERT_TRUE(r.Save());
        const int32_t loc = r.GetLocalizador();
        TResDetForm& f = Open(loc);
        Tab(f.Indice(PaginaResDet::kPaqDesc));
        auto* desc = dynamic_cast<TDescPanel*>(f.Panel(PaginaResDet::kPaqDesc));
        ASSERT_NE(desc, nullptr);
        ASSERT_EQ(desc->Tipo(), tipo);
        if (tipo == 'P') TypeField(*desc->CantidadEdit(0), "2");  // 56
        else
            for (int i = 0; i < 4; ++i) TypeField(*desc->CantidadEdit(i), std::to_string(i + 1));  // 91..94
        testhelp::Click(*f.ExitBar->AcceptButton());
        EXPECT_FALSE(f.ExitBar->Editing());
        const std::vector<ED_RECORD> dias = Days(loc);
        ASSERT_EQ(dias.size(), 3u);
        for (const ED_RECORD& d : dias) {
            std::map<int, int> cantidades;
            for (const ConceptSlot& slot : d.Conceptos)
                if (slot.Codigo == 56 || (slot.Codigo >= 91 && slot.Codigo <= 94)) cantidades[slot.Codigo] = slot.Cantidad;
            const std::map<int, int> esperadas =
                tipo == 'P' ? std::map<int, int>{{56, 2}} : std::map<int, int>{{91, 1}, {92, 2}, {93, 3}, {94, 4}};
            EXPECT_EQ(cantidades, esperadas) << +d.Fecha;
        }
    }
}

TEST_F(ResDetFormTest, AnAgencyChangeTheBookingRefusesShowsItsReasonAndDoesNotEdit)
{
    SetOption(116, true);  // "Mod. agencia en redodid facturada": the invoiced booking's agency can be typed
    AG_RECORD talonario = Agency(9, "Talonario");
    talonario.PrecioModo = 1;
    const AG_RECORD normal = Agency(kAgencia, "Viajes Ibéricos");
    for (const AG_RECORD& ag : {talonario, normal}) {
        AddThrough("AGNUMERO", ag);
        AT_RECORD at{};
        at.Estado = ' ';
        at.Numero = ag.Numero;
        at.PrecioModo = ag.PrecioModo;
        StoreTableRecord("AGTABLA", at);
    }
    TRedodid r;
    NewBooking(r, hoy, hoy + 2, 9);
    ASSERT_TRUE(r.Save());
    FA_RECORD fa = Invoice(2600001, 'C', hoy, 100, r.GetLocalizador());
    fa.Agencia = 9;
    AddThrough("FARE", fa);
    TResDetForm& f = Open(r.GetLocalizador());
    ASSERT_TRUE(redodid_->Facturas().facturaNormal);
    Tab(TResDetForm::kCliente);
    TypeField(*f.Ident->Agencia->NumeroEdit, std::to_string(kAgencia));
    EXPECT_NE(std::find(boxes.begin(), boxes.end(), "Agencia no es de talonario"), boxes.end());
    EXPECT_FALSE(f.ExitBar->Editing());
    EXPECT_EQ(f.Ident->GetAgencia(), 9);  // the page restored
}

TEST_F(ResDetFormTest, ASavedBookingLoadedAgainShowsWhatThePagesShowed)
{
    const int32_t loc = Guardada(hoy, hoy + 3);
    auto mostrado = [](TResDetForm& f) {
        std::vector<int> v = {f.Detalle->Estancia().Personas(), f.Original->Estancia().Personas()};
        for (int c : {51, 52, 53}) v.push_back(f.Detalle->Servicios().GetCantidad(c));
        v.push_back(f.Detalle->Habitaciones().GetCantidad(1));
        v.push_back(f.Detalle->Habitaciones().GetPrecio(1));
        return v;
    };
    std::vector<int> antes;
    {
        TResDetForm& f = Open(loc);
        Tab(TResDetForm::kDetalle);
        TypeField(*f.Detalle->Estancia().PersonasEdit(), "2");
        TypeField(*f.Detalle->Servicios().CantidadEdit(52), "2");
        TypeField(*f.Detalle->Habitaciones().PrecioEdit(1), "91,00");
        testhelp::Click(*f.ExitBar->AcceptButton());
        ASSERT_FALSE(f.ExitBar->Editing());
        antes = mostrado(f);
    }
    TResDetForm& g = Open(loc);
    EXPECT_EQ(mostrado(g), antes);
    EXPECT_EQ(antes.at(3), 2);     // lunch stored
    EXPECT_EQ(antes.at(6), 9100);  // the room's new price
}

// Pins the pages made by class name: each is given the booking when it is first shown, so none
// stays an empty list.
TEST_F(ResDetFormTest, PagesMadeByNameAreInitialisedWhenFirstShown)
{
    RegisterPages();
    SetOption(61, true);   // "Roominglist"
    SetOption(23, true);   // "Ocupación multiple"
    SetOption(101, true);  // "Logging"
    LO_RECORD lo{};
    lo.Numero = 1;
    lo.Interruptores[0] = 1;
    StoreTableRecord("LOGOP", lo);
    const int32_t loc = ConTarjeta();
    TResDetForm& f = Open(loc);

    auto* tarjeta = ShowPage<TTarjetaPanel>(PaginaResDet::kTarjeta);
    ASSERT_NE(tarjeta, nullptr);
    EXPECT_EQ(tarjeta->Numero->Caption(), "************1111");
    auto* log = ShowPage<TLogPanel>(PaginaResDet::kLog);
    ASSERT_NE(log, nullptr);
    WaitWhile([&] { return log->Reading(); });
    EXPECT_EQ(log->Modo(), 'R');
    EXPECT_EQ(log->Localizador(), loc);
    auto* facturas = ShowPage<TFactPanel>(PaginaResDet::kFacturas);
    ASSERT_NE(facturas, nullptr);
    EXPECT_EQ(facturas->Localizador(), loc);
    auto* extras = ShowPage<TExtraPanel>(PaginaResDet::kExtras);
    ASSERT_NE(extras, nullptr);
    WaitWhile([&] { return extras->Reading(); });
    EXPECT_EQ(extras->Modo(), 'R');
    EXPECT_EQ(extras->Habitacion(), 101);  // today's room of the booking
    auto* rooming = ShowPage<TRoomingPanel>(PaginaResDet::kRoominglist);
    ASSERT_NE(rooming, nullptr);
    EXPECT_EQ(+rooming->Grupo.Localizador, loc);
    EXPECT_EQ(rooming->Entries.size(), 3u);
    auto* huespedes = ShowPage<TAddicionPanel>(PaginaResDet::kDetalleClientes);
    ASSERT_NE(huespedes, nullptr);
    ASSERT_TRUE(huespedes->OnChange);
    // The main guest changed on the page: the General page shows the header again, no editing.
    EG_RECORD h = redodid_->GetEgRecord();
    h.Nombre.SetTextCut("GARCIA LOPEZ");
    redodid_->SetEgRecord(h);
    huespedes->OnChange(huespedes);  // the page's own event, as its save of a main guest raises it
    EXPECT_EQ(f.Eg->Edit(TEgPanel::kNombre)->Text(), "GARCIA LOPEZ");
    EXPECT_FALSE(f.ExitBar->Editing());
    // Shown again: the rooming list follows a header that changed meanwhile.
    h.Nombre.SetTextCut("OTRO GRUPO");
    redodid_->SetEgRecord(h);
    ShowPage<TRoomingPanel>(PaginaResDet::kRoominglist);
    EXPECT_EQ(rooming->Grupo.Nombre.Text(), "OTRO GRUPO");
}

// Pins the card page's cycle: a typed card goes into the saved header, cancel shows the stored one.
TEST_F(ResDetFormTest, TheCardPageIsAcceptedIntoTheHeaderAndCancelled)
{
    RegisterPages();
    const int32_t loc = ConTarjeta();
    TResDetForm& f = Open(loc);
    auto* tarjeta = ShowPage<TTarjetaPanel>(PaginaResDet::kTarjeta);
    ASSERT_NE(tarjeta, nullptr);
    TypeField(*tarjeta->Numero, "5500000000000004");
    EXPECT_TRUE(f.ExitBar->Editing());  // the window's change event
    testhelp::Click(*f.ExitBar->AcceptButton());
    EXPECT_FALSE(f.ExitBar->Editing());
    {
        TRedodid guardada;
        ASSERT_EQ(guardada.LoadByLocalizador(loc), 0);
        const TjRecord tj = guardada.GetEgRecord().Tarjeta;
        EXPECT_EQ(tj.Numero.Text(), "5500000000000004");
        EXPECT_EQ(tj.Titular.Text(), "Ana Pérez");
        EXPECT_EQ(+tj.CodigoSeguridad, 0);
    }
    EXPECT_EQ(tarjeta->Numero->Caption(), "************0004");  // shown again masked
    TypeField(*tarjeta->Titular, "Otro Titular");
    ASSERT_TRUE(f.ExitBar->Editing());
    testhelp::Click(*f.ExitBar->CancelButton());
    EXPECT_FALSE(f.ExitBar->Editing());
    EXPECT_EQ(tarjeta->Titular->Caption(), "Ana Pérez");
    TRedodid guardada;
    ASSERT_EQ(guardada.LoadByLocalizador(loc), 0);
    EXPECT_EQ(guardada.GetEgRecord().Tarjeta.Titular.Text(), "Ana Pérez");
}

TEST_F(ResDetFormTest, AReadOnlyOperatorGetsTheCardLockedAndTheListsAsTheyAre)
{
    RegisterPages();
    const int32_t loc = ConTarjeta();
    SetOperadorIdentificado(3, true);
    Open(loc);
    auto* tarjeta = ShowPage<TTarjetaPanel>(PaginaResDet::kTarjeta);
    ASSERT_NE(tarjeta, nullptr);
    EXPECT_TRUE(tarjeta->ReadOnly());
    auto* facturas = ShowPage<TFactPanel>(PaginaResDet::kFacturas);
    ASSERT_NE(facturas, nullptr);
    EXPECT_FALSE(facturas->ReadOnly());  // a list, left as it is
}

// The allotment window follows an agency with allotments; it shows only with "Mostrar cupos disp.".
TEST_F(ResDetFormTest, TheAllotmentWindowFollowsTheStayOfAnAgencyWithAllotments)
{
    AG_RECORD ag = Agency(kAgencia, "Viajes Ibéricos");
    ag.Cupo = 1;
    AddThrough("AGNUMERO", ag);
    for (uint16_t noche = hoy; noche < hoy + 2; ++noche) {
        CQ_RECORD cq = AllotmentNight(kAgencia, noche, hoy + 30);
        cq.Niveles[0].Cupo[0] = 4;
        ASSERT_NE(Add(cq), 0);
    }
    struct Caso {
        const char* nombre;
        bool usar, mostrar, conCupo;
        bool ventana, disponible, visible;
    };
    const std::vector<Caso> casos = {
        {"without \"Usar cupos\"", false, true, true, false, false, false},
        {"allotted, not shown", true, false, true, true, true, false},
        {"allotted and shown", true, true, true, true, true, true},
        {"an agency without allotments", true, true, false, true, false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        SetOption(54, c.usar);
        SetOption(56, c.mostrar);
        TRedodid r;
        NewBooking(r, hoy, hoy + 2, c.conCupo ? kAgencia : kHotel);
        ASSERT_TRUE(r.Save());
        TResDetForm& f = Open(r.GetLocalizador());
        ASSERT_EQ(f.CupoForm != nullptr, c.ventana);
        EXPECT_EQ(f.CupoDisponible(), c.disponible);
        EXPECT_EQ(f.Eg->CampoVisible(TEgPanel::kCupo), c.disponible);
        if (!f.CupoForm) continue;
        EXPECT_EQ(f.CupoForm->Visible(), c.visible);
        if (c.conCupo) {
            EXPECT_EQ(f.CupoForm->Desde(), hoy);
            EXPECT_EQ(f.CupoForm->Hasta(), hoy + 2);
        }
    }
}

// Pins the Base page's services and fixed dates: shown from the booking, taken back into the
// header (services included, plan and meal option) and stored.
TEST_F(ResDetFormTest, TheBasePageShowsAndStoresTheServicesAndFixesAnInvoicedStay)
{
    const int32_t loc = Guardada(hoy, hoy + 2);
    {
        TResDetForm& f = Open(loc);
        Tab(TResDetForm::kBase);
        TServPanel& servicios = f.Base->Servicios();
        EXPECT_EQ(servicios.Servicios(), redodid_->Base().regimen);
        EXPECT_FALSE(servicios.ServiciosIncluidos());
        EXPECT_FALSE(f.Base->Estancia().LlegadaEdit()->ReadOnly());  // not invoiced
        testhelp::Click(*servicios.Caja(TServPanel::kIncluidos));
        ASSERT_TRUE(servicios.ServiciosIncluidos());
        ASSERT_TRUE(f.ExitBar->Editing());
        testhelp::Click(*f.ExitBar->AcceptButton());
        EXPECT_FALSE(f.ExitBar->Editing());
        TRedodid guardada;
        ASSERT_EQ(guardada.LoadByLocalizador(loc), 0);
        const EG_RECORD h = guardada.GetEgRecord();
        EXPECT_EQ(+h.ServiciosIncluidos, 1);
        EXPECT_EQ(+h.Regimen, redodid_->Base().regimen);
        EXPECT_EQ(+h.ComidaEntradaSalida, redodid_->Base().regla);
    }
    // An invoiced booking under "No mod. fechas después de facturar": its dates are fixed.
    AddThrough("FARE", Invoice(2600001, 'C', hoy, 100, loc));
    SetOption(108, true);
    TResDetForm& g = Open(loc);
    ASSERT_TRUE(redodid_->Facturas().facturaNormal);
    Tab(TResDetForm::kBase);
    EXPECT_TRUE(g.Base->Estancia().LlegadaEdit()->ReadOnly());
    EXPECT_TRUE(g.Base->Servicios().ServiciosIncluidos());  // from the stored header
    EXPECT_EQ(g.Base->Oferta(), redodid_->GetEgRecord().Oferta);
}

// Pins the warning: a booking with extras accepted with 0 persons is told about them, then cancelled.
TEST_F(ResDetFormTest, ZeroPersonsWarnsOfTheBookingsExtras)
{
    for (bool conExtras : {false, true}) {
        SCOPED_TRACE(conExtras ? "with an extra" : "without extras");
        boxes.clear();
        const int32_t loc = Uniforme(Guardada(hoy + 3, hoy + 5));
        if (conExtras) {
            FX_RECORD fx = Extra(loc, hoy + 3, 0);
            AddThrough("FXREFE", fx);
        }
        TResDetForm& f = Open(loc);
        Tab(TResDetForm::kBase);
        TypeField(*f.Base->Estancia().PersonasEdit(), "0");
        testhelp::Click(*f.ExitBar->AcceptButton());
        EXPECT_TRUE(redodid_->Cancelled());
        const bool aviso = std::find(boxes.begin(), boxes.end(), "Cuidado, redodid tiene extras") != boxes.end();
        EXPECT_EQ(aviso, conExtras);
    }
}

// Pins the layout: sizing switches through the fixed pages without taking them for the user's.
TEST_F(ResDetFormTest, TheLayoutKeepsThePageBeingEdited)
{
    const int32_t loc = Guardada(hoy, hoy + 2);
    TResDetForm& f = Open(loc);
    Tab(TResDetForm::kDetalle);
    TypeField(*f.Detalle->Servicios().CantidadEdit(51), "1");
    ASSERT_TRUE(f.ExitBar->Editing());
    f.SetBounds(0, 0, 700, 500);
    f.Resize();
    EXPECT_EQ(f.Notebook->PageIndex(), TResDetForm::kDetalle);
    EXPECT_TRUE(f.ExitBar->Editing());
    EXPECT_FALSE(f.Eg->Enabled());
    EXPECT_EQ(f.Detalle->Servicios().GetCantidad(51), 1);  // nothing shown again over the edit
    for (TControl* panel : std::vector<TControl*>{f.Ident, f.Eg, f.Base, f.Detalle, f.Original}) EXPECT_EQ(panel->Left(), 0);
}

// Pins pages drawn as small panels in a corner of their tab: after a new booking every page's
// panel fills its tab as the screen shows it, the General and rooms pages with all their controls
// inside, and stays so when the window changes size.
TEST_F(ResDetFormTest, EveryPageFillsItsTab)
{
    testhelp::TScreenSize screen(1280, 1024);
    RegisterPages();
    SetOption(61, true);                               // "Roominglist"
    SetOption(23, true);                               // "Ocupación multiple": the guests page
    SetOption(101, true);                              // "Logging": the log page
    TResDetForm& f = Open(Guardada(hoy, hoy + 2, 2));  // an internet booking: its page too
    f.SetModo('N');
    f.Show();
    testhelp::ProcessEvents();
    for (PaginaResDet p : {PaginaResDet::kHabitaciones, PaginaResDet::kInternet, PaginaResDet::kExtras,
                           PaginaResDet::kRoominglist, PaginaResDet::kDetalleClientes})
        ASSERT_GT(f.Indice(p), 0) << static_cast<int>(p);
    const auto expectFilled = [&](int i) {
        TControl* sheet = f.Notebook->Page(i);
        SCOPED_TRACE(f.Notebook->Pages()[static_cast<std::size_t>(i)]);
        ASSERT_EQ(sheet->ControlCount(), 1);
        TControl& panel = *sheet->Controls(0);
        const testhelp::Placement tab = testhelp::WidgetPlacement(*sheet);
        const testhelp::Placement shown = testhelp::WidgetPlacement(panel);
        EXPECT_GT(tab.Width, 900);
        EXPECT_GT(tab.Height, 400);
        EXPECT_EQ(shown.X, 0);
        EXPECT_EQ(shown.Y, 0);
        EXPECT_EQ(shown.Width, tab.Width);
        // Its controls start at the page's top, not in a strip along its bottom.
        int top = 0;
        for (int c = 0; c < panel.ControlCount(); ++c)
            if (panel.Controls(c)->Visible()) top = std::max(top, panel.Controls(c)->Top());
        EXPECT_GE(top, panel.Height() - 2 * CharHeights(1)) << panel.ClassName();
        if (i == TResDetForm::kGeneral || i == f.Indice(PaginaResDet::kHabitaciones)) {
            EXPECT_EQ(shown.Height, tab.Height);
            ExpectInsideParents(panel);
        }
    };
    for (int i = 0; i < f.Notebook->PageCount(); ++i) {
        Tab(i);
        expectFilled(i);
    }
    Tab(f.Indice(PaginaResDet::kHabitaciones));
    KeepImage(f, "resdetform-habitaciones");
    f.SetBounds(f.Left(), f.Bottom(), f.Width() + 80, f.Height() + 60);
    testhelp::ProcessEvents();
    expectFilled(f.Indice(PaginaResDet::kHabitaciones));
    Tab(TResDetForm::kGeneral);
    expectFilled(TResDetForm::kGeneral);
    KeepImage(f, "resdetform-general");
    f.Close();
}

// On a 1280 x 1024 screen the booking detail opens as a work window, on screen, its header, notebook
// and exit bar inside it and apart.
TEST_F(ResDetFormTest, OpensAsAWorkWindowOnScreen)
{
    testhelp::TScreenSize screen(1280, 1024);
    TResDetForm& f = Open(Guardada(hoy, hoy + 2));
    f.Show();
    testhelp::ProcessEvents();
    ExpectWorkWindowOnScreen(f);
    ExpectInsideParents(f);
    EXPECT_GE(f.Notebook->Bottom(), f.ExitBar->Top());
    EXPECT_GE(f.Header->Bottom(), f.Notebook->Top());
    f.Close();
}

// The day pages follow the kind of stay: pass-through meals by their options for a day use, board
// and commission for a stay with nights, no room quantities on the departure day.
TEST_F(ResDetFormTest, TheDayPagesOfferTheConceptsOfTheKindOfStay)
{
    AddThrough("AGNUMERO", Agency(kAgencia, "Viajes Ibéricos"));
    struct Caso {
        const char* nombre;
        uint16_t salida;
        int16_t agencia;
        bool desayunos, cenas;
        std::vector<int> presentes;
    };
    const std::vector<Caso> casos = {
        {"day use", hoy, kHotel, false, false, {62, 63}},
        {"day use with \"Desayunos de paso\"", hoy, kHotel, true, false, {61, 62, 63}},
        {"day use with \"Cenas de paso\"", hoy, kHotel, false, true, {62, 63, 64, 65}},
        {"nights, the house", static_cast<uint16_t>(hoy + 2), kHotel, true, true, {51, 52, 53}},
        {"nights, an agency", static_cast<uint16_t>(hoy + 2), kAgencia, true, true, {51, 52, 53, 57}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        SetOption(58, c.desayunos);
        SetOption(59, c.cenas);
        TRedodid r;
        NewBooking(r, hoy, c.salida, c.agencia);
        ASSERT_TRUE(r.Save());
        TResDetForm& f = Open(r.GetLocalizador());
        for (TDiaPanel* dia : {f.Detalle, f.Original}) {
            std::vector<int> presentes;
            for (int code = 51; code <= 65; ++code)
                if (dia->Servicios().Presente(code)) presentes.push_back(code);
            EXPECT_EQ(presentes, c.presentes);
            EXPECT_EQ(dia->Habitaciones().Presente(1), c.salida != hoy);
        }
    }
    // The departure day of a stay with nights: its rooms are not shown.
    TResDetForm& f = Open(Guardada(hoy, hoy + 2));
    EXPECT_EQ(f.Detalle->Habitaciones().GetCantidad(1), 1);
    Tab(TResDetForm::kDetalle);
    TPersPanel& estancia = f.Detalle->Estancia();
    TypeField(*estancia.FechaEdit()->Field(), EditDate(hoy + 2, "DD-MM-AAAA"));  // the date chosen on the page
    EXPECT_EQ(f.DiaMostrado(), hoy + 2);
    EXPECT_EQ(f.Detalle->Habitaciones().GetCantidad(1), 0);
    EXPECT_EQ(f.Original->Estancia().Fecha(), hoy + 2);
}

// Pins the Base page's dates and free persons: the stay moves through the booking, every day of
// the new stay takes the free persons, and the shown day follows into the new stay.
TEST_F(ResDetFormTest, TheBasePageMovesTheStayAndGivesEveryDayItsFreePersons)
{
    TRedodid r;
    NewBooking(r, hoy + 3, hoy + 5);
    EG_RECORD h = r.GetEgRecord();
    h.TipoTarifa = 'G';
    r.SetEgRecord(h);
    ASSERT_TRUE(r.Save());
    SetOption(24, true);  // "Modificar gratuidades": the free persons are typed on the Base page
    const int32_t loc = Uniforme(r.GetLocalizador());
    TResDetForm& f = Open(loc);
    ASSERT_EQ(f.DiaMostrado(), hoy + 3);
    Tab(TResDetForm::kBase);
    TPersPanel& estancia = f.Base->Estancia();
    TypeField(*estancia.LlegadaEdit(), ShowDate(hoy + 6));  // the nights kept: departure hoy + 8
    EXPECT_EQ(estancia.Salida(), hoy + 8);
    TypeField(*estancia.GratisEdit(), "1");
    testhelp::Click(*f.ExitBar->AcceptButton());
    EXPECT_FALSE(f.ExitBar->Editing());
    EXPECT_EQ(f.DiaMostrado(), hoy + 6);
    EXPECT_EQ(f.Detalle->Estancia().Fecha(), hoy + 6);
    std::vector<uint16_t> fechas;
    for (const ED_RECORD& d : Days(loc)) {
        fechas.push_back(+d.Fecha);
        EXPECT_EQ(+d.PlazasLibres, 1) << +d.Fecha;
    }
    EXPECT_EQ(fechas, (std::vector<uint16_t>{static_cast<uint16_t>(hoy + 6), static_cast<uint16_t>(hoy + 7),
                                             static_cast<uint16_t>(hoy + 8)}));
    TRedodid guardada;
    ASSERT_EQ(guardada.LoadByLocalizador(loc), 0);
    EXPECT_EQ(+guardada.GetEgRecord().Llegada, hoy + 6);
    EXPECT_EQ(+guardada.GetEgRecord().Salida, hoy + 8);
}

// Pins the fixed-size day: a rewrite needing a sixteenth slot is refused with its message, the
// day is left as it was and the page stays in editing.
TEST_F(ResDetFormTest, ASixteenthConceptIsRefusedAndTheDayKept)
{
    const int32_t loc = Guardada(hoy, hoy + 2);
    TResDetForm& f = Open(loc);
    ED_RECORD d = redodid_->GetEdRecord(hoy);
    int n = 0;
    for (int code : {56, 58, 59, 60, 91, 92, 93, 94, 66, 67, 68, 69, 70, 71, 72})  // not on the page: kept
        d.Conceptos[n++] = ConceptSlot{static_cast<uint8_t>(code), 1, 100, 1, 100};
    ASSERT_EQ(n, kConceptosPorDia);
    ASSERT_TRUE(redodid_->PutEdRecord(hoy, d));
    f.ShowDias();
    Tab(TResDetForm::kDetalle);
    TypeField(*f.Detalle->Servicios().CantidadEdit(52), "1");
    testhelp::Click(*f.ExitBar->AcceptButton());
    EXPECT_NE(std::find(boxes.begin(), boxes.end(), TextoDemasiadosConceptos(hoy)), boxes.end());
    EXPECT_TRUE(f.ExitBar->Editing());
    const ED_RECORD despues = redodid_->GetEdRecord(hoy);
    EXPECT_EQ(std::memcmp(&despues.Conceptos, &d.Conceptos, sizeof d.Conceptos), 0);
}

// Pins the change of kind on the Base page: a day use given nights there offers its room lines at
// once, and the accepted stay is stored with its rooms.
TEST_F(ResDetFormTest, ADayUseGivenNightsOnTheBasePageOffersItsRooms)
{
    const int32_t loc = Guardada(hoy + 1, hoy + 1);
    TResDetForm& f = Open(loc);
    Tab(TResDetForm::kBase);
    ASSERT_FALSE(f.Base->Conceptos().Presente(1));
    TPersPanel& estancia = f.Base->Estancia();
    // Set in code: the window's dates keep a stay without nights so (the new booking's alone are independent).
    estancia.SetSalida(hoy + 3);
    ASSERT_TRUE(estancia.OnFechasChange);
    estancia.OnFechasChange(&estancia);
    ASSERT_TRUE(f.Base->Conceptos().Presente(1));
    TypeField(*f.Base->Conceptos().CantidadEdit(1), "1");
    TypeField(*f.Base->Conceptos().PrecioEdit(1), "75,00");
    testhelp::Click(*f.ExitBar->AcceptButton());
    EXPECT_FALSE(f.ExitBar->Editing());
    TRedodid guardada;
    ASSERT_EQ(guardada.LoadByLocalizador(loc), 0);
    EXPECT_EQ(+guardada.GetEgRecord().Salida, hoy + 3);
    guardada.WaitEdThread();
    for (uint16_t d = hoy + 1; d < hoy + 3; ++d) {
        SCOPED_TRACE(d);
        const ED_RECORD e = guardada.GetEdRecord(d);
        int16_t habitaciones = 0;
        int32_t precio = 0;
        for (const ConceptSlot& slot : e.Conceptos)
            if (slot.Codigo == 1) {
                habitaciones = slot.Cantidad;
                precio = slot.Precio;
            }
        EXPECT_EQ(habitaciones, 1);
        EXPECT_EQ(precio, 7500);
    }
}

// A save refused by a rule or by the database wrote nothing; the window threw away what was typed
// (it left editing on the booking as stored). Now it stays in editing with the typed values, the
// booking holds them until "Cancelar" shows, and puts back, what is stored.
TEST_F(ResDetFormTest, ARefusedSaveWritesNothingAndKeepsEditingWithWhatWasTyped)
{
    struct Caso {
        const char* nombre;
        bool cupo;             // the booking takes an allotment of one room a night
        int fallo;             // the nth write of the save fails (0: none)
        int16_t habitaciones;  // typed on the Detalle page
        int16_t personas;
        const char* mensaje;
    };
    const Caso casos[] = {
        {"past the allotment", true, 0, 2, 2, "No hay cupo"},
        {"a write the database refused", false, 1, 1, 1, "Error 9020"},
    };
    SetOption(54, true);  // "Usar cupos"
    SetOption(88, true);  // "No permitir sobrepasar cupo"
    for (uint16_t noche : {hoy, static_cast<uint16_t>(hoy + 1)}) {
        CQ_RECORD cq = AllotmentNight(kAgencia, noche, hoy + 30);
        cq.Niveles[0].Cupo[0] = 1;
        ASSERT_NE(Add(cq), 0);
    }
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        TRedodid r;
        NewBooking(r, hoy, hoy + 2, c.cupo ? kAgencia : kHotel);
        EG_RECORD h = r.GetEgRecord();
        h.Cupo = c.cupo ? 1 : 0;
        r.SetEgRecord(h);
        ASSERT_TRUE(r.Save());
        const int32_t loc = r.GetLocalizador();
        TResDetForm& f = Open(loc);
        const std::vector<ED_RECORD> antes = Days(loc);
        Tab(TResDetForm::kDetalle);
        Retype(*f.Detalle->Habitaciones().CantidadEdit(1), std::to_string(c.habitaciones));
        Retype(*f.Detalle->Estancia().PersonasEdit(), std::to_string(c.personas));
        ASSERT_TRUE(f.ExitBar->Editing());
        ClearMessages();
        FailNthWrite(c.fallo);
        testhelp::Click(*f.ExitBar->AcceptButton());
        FailNthWrite(0);
        EXPECT_THAT(Messages(), ::testing::Contains(::testing::HasSubstr(c.mensaje)));
        ExpectStoredDays(loc, antes);
        EXPECT_TRUE(f.ExitBar->Editing());
        EXPECT_EQ(f.Detalle->Habitaciones().GetCantidad(1), c.habitaciones);
        EXPECT_EQ(f.Detalle->Estancia().Personas(), c.personas);
        EXPECT_EQ(+redodid_->GetEdRecord(hoy).Personas, c.personas);

        testhelp::Click(*f.ExitBar->CancelButton());
        EXPECT_FALSE(f.ExitBar->Editing());
        EXPECT_EQ(f.Detalle->Habitaciones().GetCantidad(1), 1);
        EXPECT_EQ(f.Detalle->Estancia().Personas(), 2);
        EXPECT_EQ(+redodid_->GetEdRecord(hoy).Personas, 2);
        const EG_RECORD held = redodid_->GetEgRecord();
        EXPECT_EQ(std::memcmp(&held, &redodid_->GetLoadedEgRecord(), sizeof held), 0);
        ExpectStoredDays(loc, antes);
    }
}

// The booking saved at another workstation while this window edits one of its pages: the accept
// was refused and the window showed the stored booking, throwing the typing away; with notes, the
// notes' write took the fresh stamp and the save then wrote the old header over the other's change.
// Now every page's accept (the Base page's save and its cancellation at 0 persons, the card, the
// notes) is refused with its message and writes nothing, the window stays in editing on what was
// typed and a repeat is refused again; "Cancelar" shows the booking as stored now, and the same
// change accepted then is stored with the other workstation's change kept.
TEST_F(ResDetFormTest, AStaleAcceptKeepsWhatWasTypedAndASaveAfterCancelKeepsTheOtherWorkstationsChange)
{
    RegisterPages();
    SetOption(47, true);  // "Memo en redodids"
    auto personas = [](TRedodid& r) { return std::to_string(r.GetEdRecord(r.GetEgRecord().Llegada).Personas); };
    auto tarjeta = [this] { return dynamic_cast<TTarjetaPanel*>(form_->Panel(PaginaResDet::kTarjeta)); };
    auto memo = [this] { return dynamic_cast<TMemoPanel*>(form_->Panel(PaginaResDet::kObservaciones)); };
    struct Caso {
        const char* nombre;
        std::function<int32_t()> reserva;
        std::function<void()> pagina;
        std::function<void()> teclear;
        std::function<std::string()> mostrado;           // what the page shows
        std::function<std::string(TRedodid&)> guardado;  // what is stored
        const char* tecleado;
    };
    const Caso casos[] = {
        {"Base page", [&] { return Uniforme(Guardada(hoy + 3, hoy + 5)); }, [&] { Tab(TResDetForm::kBase); },
         [&] { TypeField(*form_->Base->Estancia().PersonasEdit(), "3"); },
         [&] { return std::to_string(form_->Base->Estancia().Personas()); }, personas, "3"},
        {"cancellation at 0 persons", [&] { return Uniforme(Guardada(hoy + 3, hoy + 5)); }, [&] { Tab(TResDetForm::kBase); },
         [&] { TypeField(*form_->Base->Estancia().PersonasEdit(), "0"); },
         [&] { return std::to_string(form_->Base->Estancia().Personas()); }, personas, "0"},
        {"card page", [&] { return ConTarjeta(); }, [&] { ASSERT_NE(ShowPage<TTarjetaPanel>(PaginaResDet::kTarjeta), nullptr); },
         [&] { TypeField(*tarjeta()->Titular, "Otro Titular"); }, [&] { return tarjeta()->Titular->Caption(); },
         [](TRedodid& r) { return r.GetEgRecord().Tarjeta.Titular.Text(); }, "Otro Titular"},
        {"notes", [&] { return Guardada(hoy + 3, hoy + 5); },
         [&] { ASSERT_NE(ShowPage<TMemoPanel>(PaginaResDet::kObservaciones), nullptr); },
         [&] { TypeLines(*memo()->Memo, {"Cuna"}); }, [&] { return memo()->Memo->Caption(); },
         [](TRedodid& r) {
             TRedodid n;
             EXPECT_EQ(n.LoadByLocalizador(r.GetLocalizador()), 0);
             EXPECT_EQ(n.LoadNotas(), 0);
             return n.GetNotas();
         },
         "Cuna"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const int32_t loc = c.reserva();
        auto guardada = [&] {
            auto r = std::make_unique<TRedodid>();
            EXPECT_EQ(r->LoadByLocalizador(loc), 0);
            r->WaitEdThread();
            return r;
        };
        TResDetForm& f = Open(loc);
        c.pagina();
        const std::string antes = c.mostrado();
        const std::string guardadoAntes = c.guardado(*guardada());
        c.teclear();
        ASSERT_TRUE(f.ExitBar->Editing());
        std::thread([&] {
            TWorkerConnection conexion(SecondWorkstationPtr());
            TRedodid r;
            ASSERT_EQ(r.LoadByLocalizador(loc), 0);
            EG_RECORD h = r.GetEgRecord();
            h.ObsRecepcion.SetTextCut("Llega tarde");
            r.SetEgRecord(h);
            EXPECT_TRUE(r.Save());
        }).join();
        const std::vector<ED_RECORD> dias = Days(loc);
        for (int vez = 0; vez < 2; ++vez) {  // a repeat is refused as well
            ClearMessages();
            testhelp::Click(*f.ExitBar->AcceptButton());
            EXPECT_THAT(Messages(),
                        ::testing::ElementsAre(::testing::StartsWith("Los datos han sido modificado en otro puesto\n")));
            EXPECT_TRUE(f.ExitBar->Editing());
            EXPECT_EQ(c.mostrado(), c.tecleado);
            ExpectStoredDays(loc, dias);
            EXPECT_EQ(c.guardado(*guardada()), guardadoAntes);
            EXPECT_EQ(guardada()->GetEgRecord().ObsRecepcion.Text(), "Llega tarde");
        }

        testhelp::Click(*f.ExitBar->CancelButton());
        EXPECT_FALSE(f.ExitBar->Editing());
        EXPECT_EQ(c.mostrado(), antes);
        EXPECT_EQ(redodid_->GetEgRecord().ObsRecepcion.Text(), "Llega tarde");
        ClearMessages();
        c.teclear();
        testhelp::Click(*f.ExitBar->AcceptButton());
        EXPECT_THAT(Messages(), ::testing::IsEmpty());
        EXPECT_FALSE(f.ExitBar->Editing());
        EXPECT_NE(c.guardado(*guardada()).find(c.tecleado), std::string::npos) << c.guardado(*guardada());
        EXPECT_EQ(guardada()->GetEgRecord().ObsRecepcion.Text(), "Llega tarde");
    }
}

// A new booking whose save lost its commit's answer stayed in editing, and accepting it again stored
// it a second time. The repeat now looks for the booking the first save wrote (its locator): stored,
// the window shows it and says so; not stored, or its locator taken meanwhile by another
// workstation's booking, the repeat stores it and says so. One booking either way. A look that
// cannot read says so and leaves the window editing, for a later accept to look again.
TEST_F(ResDetFormTest, ANewBookingWhoseCommitWasLostIsStoredOnceWhenAcceptedAgain)
{
    struct Caso {
        const char* nombre;
        bool guardada;            // the lost commit stored it
        bool ajena;               // its locator went to another workstation's booking
        bool sinLeer;             // the first repeat's look for it fails to read
        bool renombrada = false;  // another workstation renames it before the repeat
    };
    const Caso casos[] = {{"stored", true, false, false},
                          {"not stored", false, false, false},
                          {"its locator another's", false, true, false},
                          {"stored, looked for again", true, false, true},
                          {"stored, renamed at another workstation", true, false, false, true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        form_.reset();
        redodid_ = std::make_unique<TRedodid>();
        NewBooking(*redodid_, hoy + 3, hoy + 5);
        const std::string nombre = redodid_->GetEgRecord().Nombre.Text();
        form_ = CreateUnique<TResDetForm>(nullptr);
        form_->SetRedodid(redodid_.get());
        form_->Show();
        testhelp::ProcessEvents();
        TResDetForm& f = *form_;
        Tab(TResDetForm::kDetalle);
        Retype(*f.Detalle->Estancia().PersonasEdit(), "3");
        ASSERT_TRUE(f.ExitBar->Editing());
        auto nuestras = [&] {  // the stored bookings of this window's name, in locator order
            std::vector<int32_t> locs;
            for (const EG_RECORD& h : Stored<EG_RECORD>("EGRE"))
                if (h.Nombre.Text() == nombre) locs.push_back(int32_t{h.Localizador});
            return locs;
        };
        const std::vector<int32_t> antes = nuestras();
        boxes.clear();
        LoseNextCommit();
        testhelp::Click(*f.ExitBar->AcceptButton());
        FailNthWrite(0);  // the server back
        EXPECT_THAT(boxes, ::testing::ElementsAre(kTextoAltaIncierta));
        EXPECT_TRUE(f.ExitBar->Editing());
        EXPECT_EQ(f.Detalle->Estancia().Personas(), 3);
        const int32_t tomado = redodid_->LocalizadorAlta();
        ASSERT_NE(tomado, 0);
        ASSERT_EQ(nuestras().size(), antes.size() + 1);  // the commit reached the database
        if (!c.guardada) {
            TRedodid r;
            ASSERT_EQ(r.LoadByLocalizador(tomado), 0);
            ASSERT_TRUE(r.Eliminar());
        }
        if (c.ajena) {
            std::thread([&] {
                TWorkerConnection conexion(SecondWorkstationPtr());
                TRedodid r;
                NewBooking(r, hoy, hoy + 1);
                EG_RECORD h = r.GetEgRecord();
                h.Nombre.SetTextCut("Otra Reserva");
                r.SetEgRecord(h);
                ASSERT_TRUE(r.Save());
                EXPECT_EQ(r.GetLocalizador(), tomado);
            }).join();
        }
        if (c.renombrada) {
            std::thread([&] {
                TWorkerConnection conexion(SecondWorkstationPtr());
                TRedodid r;
                ASSERT_EQ(r.LoadByLocalizador(tomado), 0);
                r.WaitEdThread();
                EG_RECORD h = r.GetEgRecord();
                h.Nombre.SetTextCut(nombre + " Bis");
                r.SetEgRecord(h);
                ASSERT_TRUE(r.Save());
            }).join();
        }
        if (c.sinLeer) {
            boxes.clear();
            FailNthRead(1, "ENGRUPO");
            testhelp::Click(*f.ExitBar->AcceptButton());
            FailNthRead(0);
            EXPECT_THAT(boxes, ::testing::ElementsAre(kLecturaGuardadaFallida));
            EXPECT_TRUE(f.ExitBar->Editing());
            EXPECT_EQ(nuestras().size(), antes.size() + 1);
        }
        boxes.clear();
        testhelp::Click(*f.ExitBar->AcceptButton());
        EXPECT_FALSE(f.ExitBar->Editing());
        const int32_t loc = redodid_->GetLocalizador();
        EXPECT_EQ(loc, c.ajena ? tomado + 1 : tomado);
        EXPECT_THAT(boxes, ::testing::ElementsAre(c.guardada ? TextoAltaGrabada(loc) : TextoAltaNoGrabada(loc)));
        std::vector<int32_t> despues = antes;
        if (!c.renombrada) despues.push_back(loc);
        EXPECT_EQ(nuestras(), despues);  // this one booking more
        if (c.renombrada) {
            EXPECT_EQ(redodid_->GetEgRecord().Nombre.Text(), nombre + " Bis");  // shown as stored
        }
        EXPECT_EQ(f.Detalle->Estancia().Personas(), 3);
        const std::vector<ED_RECORD> dias = Days(loc);
        EXPECT_TRUE(std::any_of(dias.begin(), dias.end(), [](const ED_RECORD& d) { return d.Personas == 3; }));
    }
}

// A closed arrival locks the pages that would change it: General, Base and Paq / Desc, and the
// Detalle page on a closed day only.
TEST_F(ResDetFormTest, AClosedArrivalLocksThePagesThatWouldChangeIt)
{
    struct Caso {
        const char* nombre;
        uint16_t cierre;
        bool bloqueada;
    };
    for (const Caso& c :
         {Caso{"open", static_cast<uint16_t>(hoy - 10), false}, Caso{"closed", static_cast<uint16_t>(hoy - 1), true}}) {
        SCOPED_TRACE(c.nombre);
        const int32_t loc = Uniforme(Guardada(hoy - 3, hoy + 2));  // only the closed period can lock its Base page
        CloseUpTo(c.cierre);
        TResDetForm& f = Open(loc);
        Tab(TResDetForm::kGeneral);
        EXPECT_EQ(f.Eg->NumEdit(TEgPanel::kDescuento)->ReadOnly(), c.bloqueada);
        Tab(TResDetForm::kBase);
        EXPECT_EQ(f.Base->Conceptos().CantidadEdit(1)->ReadOnly(), c.bloqueada);
        auto* desc = ShowPage<TDescPanel>(PaginaResDet::kPaqDesc);
        ASSERT_NE(desc, nullptr);
        EXPECT_EQ(desc->CantidadEdit(0)->ReadOnly(), c.bloqueada);
        Tab(TResDetForm::kDetalle);
        EXPECT_EQ(f.Detalle->Servicios().CantidadEdit(51)->ReadOnly(), c.bloqueada);  // the arrival shown
        TPersPanel& estancia = f.Detalle->Estancia();
        TypeField(*estancia.FechaEdit()->Field(), EditDate(hoy, "DD-MM-AAAA"));  // a day after the closed period
        EXPECT_FALSE(f.Detalle->Servicios().CantidadEdit(51)->ReadOnly());
        CloseUpTo(0);
    }
}

}  // namespace

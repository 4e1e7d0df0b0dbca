// Every page of "Datos fijos" that stores a record, with two workstations on one database (the
// embedded one and PostgreSQL): while this workstation edits a page, the other one changes the
// same record; this workstation's accept then never writes over that change. A page that writes
// its whole record is refused as stale; a page that writes only the fields the user changed
// stores them beside the other workstation's change.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "configtest.h"
#include "frontoffice/client/credentials.h"
#include "frontoffice/client/records/defcent.h"
#include "frontoffice/client/records/exthotel.h"
#include "frontoffice/client/records/factdef.h"
#include "frontoffice/client/records/fiesta.h"
#include "frontoffice/client/records/habdef.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/client/records/salones.h"
#include "frontoffice/client/records/tiva.h"
#include "frontoffice/client/records/wizard.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/config/colorpanel.h"
#include "frontoffice/config/dcpanel.h"
#include "frontoffice/config/ehpanel.h"
#include "frontoffice/config/ffpanel.h"
#include "frontoffice/config/fipanel.h"
#include "frontoffice/config/gepanel.h"
#include "frontoffice/config/hdpanel.h"
#include "frontoffice/config/htpanel.h"
#include "frontoffice/config/sapanel.h"
#include "frontoffice/config/tipanel.h"
#include "frontoffice/config/wzpanel.h"
#include "frontoffice/config/xepanel.h"
#include "frontoffice/config/xtpanel.h"
#include "frontoffice/controls/codetablepanel.h"
#include "frontoffice/controls/layouteditor.h"
#include "frontoffice/controls/modbevel.h"
#include "frontoffice/controls/sortlistbox.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/helpers/colours.h"
#include "frontoffice/masterdata/autopanel.h"
#include "frontoffice/testkit/builders.h"
#include "platform/classlib/extctrls.h"
#include "platform/classlib/testhelp.h"

namespace {

using ::testing::Contains;
using ::testing::StartsWith;

// A record of a replicated table stored through this workstation's copy: zeros but its status and
// key, then what `fill` writes.
void StoreBytes(const char* table, int32_t key, const std::function<void(uint8_t*)>& fill = {})
{
    TSyncTable& t = SyncCatalog().Table(table);
    std::vector<uint8_t> rec(static_cast<size_t>(t.RecLen()), 0);
    rec[0] = ' ';
    std::memcpy(rec.data() + t.TableDef().key.offset, &key, 4);
    if (fill) fill(rec.data());
    const bool found = t.Find(key);
    if (found) std::memcpy(rec.data() + 1, t.Buffer() + 1, sizeof(double));
    std::memcpy(t.Buffer(), rec.data(), rec.size());
    ASSERT_EQ(found ? t.Update() : t.Add(), 0) << table;
}

template <typename R> R& As(uint8_t* rec) { return *reinterpret_cast<R*>(rec); }

// The connection page n (0-based) of the connections page, as a click on its line shows it.
TControl* Connection(TControl* page, int n)
{
    auto& xe = dynamic_cast<TXePanel&>(*page);
    testhelp::Click(*xe.Buttons[static_cast<size_t>(n)]);
    testhelp::ProcessEvents();
    return xe.Page(n + 1);
}
TControl& ConnectionField(TControl* page, int n, int row)
{
    return *dynamic_cast<TConnectionPage&>(*Connection(page, n)).Field(row);
}
TControl& CodeField(TControl* page, int row) { return *dynamic_cast<TCodeTablePanel&>(*page).Field(row); }

class FijosDosPuestosTest : public ConfigTest, public ::testing::WithParamInterface<FrontOfficeTest::Store> {
protected:
    FijosDosPuestosTest() : ConfigTest(GetParam()) {}
    void TearDown() override
    {
        fijos_.reset();
        ConfigTest::TearDown();
    }

    // The other workstation changes the record: the last byte of its image (whatever field that
    // is) takes another value. Its record as then stored.
    std::vector<uint8_t> ChangeElsewhere(const char* table, int32_t key)
    {
        TSyncTable& theirs = SecondWorkstation().SyncCatalog().Table(table);
        EXPECT_TRUE(theirs.Find(key)) << table << " " << key;
        theirs.Buffer()[theirs.RecLen() - 1] ^= 0x5A;
        EXPECT_EQ(theirs.Update(), 0) << table;
        return std::vector<uint8_t>(theirs.Buffer(), theirs.Buffer() + theirs.RecLen());
    }
    static std::vector<uint8_t> Stored(const char* table, int32_t key)
    {
        SyncCatalog().WaitForNotices();
        TSyncTable copy;
        SyncCatalog().Table(table).Clone(copy);
        if (!copy.Find(key)) return {};
        return std::vector<uint8_t>(copy.Buffer(), copy.Buffer() + copy.RecLen());
    }
    TFijosForm& Open()
    {
        fijos_ = CreateUnique<TFijosForm>(nullptr);
        fijos_->SetBounds(0, 0, 1000, 700);
        fijos_->Show();
        testhelp::ProcessEvents();
        return *fijos_;
    }
    TControl* Choose(int kind)
    {
        const int tab = fijos_->TabOfKind(kind);
        EXPECT_GE(tab, 0) << kind;
        EXPECT_TRUE(testhelp::ClickTab(*fijos_->Notebook, tab));
        testhelp::ProcessEvents();
        return fijos_->PageAt(tab);
    }
    std::unique_ptr<TFijosForm> fijos_;
};

// One page: what is stored before, this workstation's edit through the page's controls (and its
// own accept where the page has one), the record the other workstation changes meanwhile and,
// for a page that writes only the fields the user changed, this workstation's change as it
// should then lie in the stored record.
struct PaginaCaso {
    const char* nombre;
    int kind;
    const char* tabla;
    int32_t clave;
    std::function<void()> preparar;
    std::function<void(TControl* page)> teclear;
    std::function<void(TControl* page)> aceptar = nullptr;                  // empty: the notebook's "Aceptar"
    std::function<int32_t(TControl* page)> claveMostrada = nullptr;         // empty: clave
    std::function<void(TControl* page, uint8_t* rec)> lonuestro = nullptr;  // empty: refused as stale
    std::function<void(TControl* page)> cancelar = nullptr;                 // empty: the notebook's "Cancelar"
};

void TypeInto(TControl& control, const std::string& text) { testhelp::TypeText(control, text); }

const std::vector<PaginaCaso>& Casos()
{
    static const std::vector<PaginaCaso> casos = {
        {"Tipos", fkTipos, "HATIPO", 1,
         [] {
             StoreBytes("HATIPO", 1, [](uint8_t* r) {
                 (void)As<HT_RECORD>(r).Descripcion.SetText("Doble");
                 As<HT_RECORD>(r).Unidades = 4;
                 As<HT_RECORD>(r).Capacidad = 2;
             });
         },
         [](TControl* page) { TypeInto(*dynamic_cast<THtPanel&>(*page).Descripcion, " superior"); }},
        {"I.V.A", fkIva, "TIVA", 1, [] { StoreBytes("TIVA", 1, [](uint8_t* r) { As<TV_RECORD>(r).UltimoDia = 0xFFFF; }); },
         [](TControl* page) { TypeInto(*dynamic_cast<TTiPanel&>(*page).Rates[0], "4"); }},
        {"General, another field", fkGeneral, "GENDAT", 1, nullptr,
         [](TControl* page) { TypeInto(*dynamic_cast<TGePanel&>(*page).Field(1), "Ana Ruiz"); }, nullptr, nullptr,
         [](TControl*, uint8_t* r) { (void)As<GD_RECORD>(r).Director.SetText("Ana Ruiz"); }},
        {"Centralita de teléfono", fkConexiones, "DEFCENT", 1, nullptr,
         [](TControl* page) { TypeInto(ConnectionField(page, 0, TDcPanel::rPrecio), "7"); }},
        {"Terminal T.P.V.", fkConexiones, "DEFCENT", 1, nullptr,
         [](TControl* page) { testhelp::Click(ConnectionField(page, 1, TXtPanel::rImprimirTicket)); }},
        {"T.V. de pago", fkConexiones, "DEFCENT", 1, nullptr,
         [](TControl* page) { TypeInto(ConnectionField(page, 2, TXvPanel::rPuerto), "2101"); }},
        {"Datáfono", fkConexiones, "GENDAT", 1, nullptr,
         [](TControl* page) {
             EXPECT_TRUE(testhelp::ChooseItem(dynamic_cast<TQComboBox&>(ConnectionField(page, 3, TDfPanel::rIntermediario)), 1));
         },
         nullptr, nullptr, [](TControl*, uint8_t* r) { As<GD_RECORD>(r).Intermediario = 1; }},
        {"Pasarela internet", fkConexiones, "GENDAT", 1, nullptr,
         [](TControl* page) { TypeInto(ConnectionField(page, 4, TPiPanel::rPuerto), "2102"); }, nullptr, nullptr,
         [](TControl*, uint8_t* r) { As<GD_RECORD>(r).PuertoPasarela = 2102; }},
        {"Tarificación", fkConexiones, "LLAMTAR", 1, [] { StoreBytes("LLAMTAR", 1); },
         [](TControl* page) { TypeInto(CodeField(Connection(page, 5), 2), "9"); }},
        {"Calendario", fkCalendario, "FIESTA", 26, [] { StoreBytes("FIESTA", 26); },
         [](TControl* page) {
             auto& fi = dynamic_cast<TFiPanel&>(*page);
             for (TQPanel* cell : fi.Cells)
                 if (cell->Visible()) {
                     testhelp::Click(*cell);
                     return;
                 }
         }},
        {"Habitaciones", fkHabitaciones, "HABDEF", 101,
         [] {
             StoreBytes("HATIPO", 1, [](uint8_t* r) { (void)As<HT_RECORD>(r).Descripcion.SetText("Doble"); });
             StoreBytes("HABDEF", 101, [](uint8_t* r) { As<HD_RECORD>(r).Tipo = 1; });
         },
         [](TControl* page) { TypeInto(*dynamic_cast<THdPanel&>(*page).Extension, "7"); }},
        {"Paquetes", fkPaquetes, "PAQUET", 1, [] { StoreBytes("PAQUET", 1); },
         [](TControl* page) { TypeInto(CodeField(page, 3), "Fin de semana"); }},
        {"Facturas", fkFacturas, "FACTDEF", 1,
         [] { StoreBytes("FACTDEF", 1, [](uint8_t* r) { (void)As<FD_RECORD>(r).Descripcion.SetText("Factura"); }); },
         [](TControl* page) { TypeInto(*dynamic_cast<TFfPanel&>(*page).SectionAt(1)->Field(1), " nueva"); },
         [](TControl* page) { testhelp::Click(*dynamic_cast<TFfPanel&>(*page).SectionAt(1)->EditBevel->AcceptButton); }, nullptr,
         nullptr, [](TControl* page) { testhelp::Click(*dynamic_cast<TFfPanel&>(*page).SectionAt(1)->EditBevel->CancelButton); }},
        {"Descuentos", fkDescuentos, "DESCUENT", 1, [] { StoreBytes("DESCUENT", 1); },
         [](TControl* page) { TypeInto(CodeField(page, 2), "Larga estancia"); }},
        {"Operadores", fkOperadores, "OPERADOR", 1, [] { ASSERT_EQ(SetCredential(CredentialOwner::Operator, 1, "Clave1"), 0); },
         [](TControl* page) { TypeInto(CodeField(page, 2), " María"); }},
        {"Autorizaciones", fkAutorizaciones, "ENTRA", 1, nullptr,
         [](TControl* page) { testhelp::Click(*dynamic_cast<TAutoPanel&>(*page).Lines[0]->Boxes[TAutoLine::Recepcion]); },
         nullptr, nullptr,
         [](TControl* page, uint8_t* r) {
             As<EN_RECORD>(r).DerechosOperacion[0] = dynamic_cast<TAutoPanel&>(*page).Lines[0]->GetMask();
         }},
        {"Extensiones", fkExtensiones, "EXTHOTEL", 200, [] { StoreBytes("EXTHOTEL", 200); },
         [](TControl* page) { TypeInto(*dynamic_cast<TEhPanel&>(*page).Descripcion, "Recepción"); }},
        {"Ubicaciones", fkUbicaciones, "UBICA", 1, [] { StoreBytes("UBICA", 1); },
         [](TControl* page) { TypeInto(CodeField(page, 2), "Sótano"); }},
        {"Técnicos", fkTecnicos, "TECNICO", 1, [] { StoreBytes("TECNICO", 1); },
         [](TControl* page) { TypeInto(CodeField(page, 2), "Luis"); }},
        {"Salones", fkSalones, "SALONES", 1,
         [] { StoreBytes("SALONES", 1, [](uint8_t* r) { (void)As<SA_RECORD>(r).Nombre.SetRaw("Azul"); }); },
         [](TControl* page) { TypeInto(*dynamic_cast<TSaPanel&>(*page).Nombre, " grande"); }},
        {"Colores", fkColores, "COLORES", 0,
         [] {
             for (int32_t role = 1; role <= kColorRoles; ++role) StoreBytes("COLORES", role);
         },
         [](TControl* page) { TypeInto(*dynamic_cast<TColorPanel&>(*page).Edits[0], "9"); }, nullptr,
         [](TControl* page) { return dynamic_cast<TColorPanel&>(*page).List->GetCode(); }},
        {"Procedencia", fkProcedencia, "PROCEDEN", 1, [] { StoreBytes("PROCEDEN", 1); },
         [](TControl* page) { TypeInto(CodeField(page, 2), "Francia"); }},
        {"Tipos de clientes", fkTiposClientes, "TIPOCL", 1, [] { StoreBytes("TIPOCL", 1); },
         [](TControl* page) { TypeInto(CodeField(page, 2), "Empresa"); }},
        {"Listas de correo", fkListasCorreo, "MAILING", 1, [] { StoreBytes("MAILING", 1); },
         [](TControl* page) { TypeInto(CodeField(page, 2), "Clientes"); }},
        {"Características", fkCaracteristicas, "CARHAB", 1, [] { StoreBytes("CARHAB", 1); },
         [](TControl* page) { TypeInto(CodeField(page, 2), "Terraza"); }},
        {"Temporadas", fkTemporadas, "TEMPORA", 1, [] { StoreBytes("TEMPORA", 1); },
         [](TControl* page) { TypeInto(CodeField(page, 2), "Alta"); }},
        {"Asistente", fkAsistente, "WIZARD", 1,
         [] {
             StoreBytes("WIZARD", 1, [](uint8_t* r) {
                 auto& wz = As<WZ_RECORD>(r);
                 (void)wz.Titulo.SetText("Introducir redodid");
                 wz.Preguntas[0].Numero = 4;
                 wz.Preguntas[0].Texto.SetTextCut("D.N.I.");
                 wz.Preguntas[0].Clase = 3;
             });
         },
         [](TControl* page) { TypeInto(*dynamic_cast<TWzPanel&>(*page).Editor->Lines[0]->Answer, "12345678Z"); }},
    };
    return casos;
}

// A page that wrote its fields over the record as stored at the save threw away another
// workstation's change without a word (the room types page, the general data page, the colours,
// the authorisations, the card terminal and the gateway pages).
TEST_P(FijosDosPuestosTest, ASaveFromAPageReadBeforeAnotherWorkstationsChangeKeepsThatChange)
{
    SetToday(Day(14, 12, 2026));
    for (const PaginaCaso& c : Casos()) {
        SCOPED_TRACE(c.nombre);
        // Master rights; halls, origins, client types, mailing lists, characteristics, listing
        // authorisations, the wizard and the card terminal on.
        Operator(-17, 4, false, {18, 43, 49, 50, 64, 67, 72, 102});
        StoreBytes("DEFCENT", 1, [](uint8_t* r) { As<DC_RECORD>(r).PrecioLlamtar = 1; });
        if (c.preparar) c.preparar();
        Settle();
        TFijosForm& form = Open();
        TControl* page = Choose(c.kind);
        ASSERT_NE(page, nullptr);
        c.teclear(page);
        testhelp::ProcessEvents();
        const int32_t clave = c.claveMostrada ? c.claveMostrada(page) : c.clave;
        std::vector<uint8_t> esperado = ChangeElsewhere(c.tabla, clave);
        if (c.lonuestro) c.lonuestro(page, esperado.data());
        ClearMessages();
        if (c.aceptar) c.aceptar(page);
        else testhelp::Click(*form.ExitBar->AcceptButton());
        Settle();
        std::vector<uint8_t> guardado = Stored(c.tabla, clave);
        ASSERT_EQ(guardado.size(), esperado.size());
        std::memset(guardado.data() + 1, 0, sizeof(double));  // the stamps differ
        std::memset(esperado.data() + 1, 0, sizeof(double));
        EXPECT_EQ(guardado, esperado);
        if (c.lonuestro) {
            EXPECT_FALSE(form.Editing());
        } else {
            EXPECT_THAT(Messages(), Contains(StartsWith("Los datos han sido modificado en otro puesto")));
        }
        fijos_.reset();
    }
}

// Pins that after a save refused as changed at another workstation "Cancelar" shows the page as
// stored now, so that a save after it works (every page, the authorisations too with the same row
// changed at both: their "Cancelar" showed the rows as first read, and every later save was
// refused again).
TEST_P(FijosDosPuestosTest, AfterAStaleRefusalCancelShowsTheStoredRecordAndASaveAfterItWorks)
{
    SetToday(Day(14, 12, 2026));
    for (const PaginaCaso& c : Casos()) {
        // A page that writes only the fields the user changed is refused only for a field changed
        // at both: of those, the authorisations.
        if (c.lonuestro && c.kind != fkAutorizaciones) continue;
        SCOPED_TRACE(c.nombre);
        Operator(-17, 4, false, {18, 43, 49, 50, 64, 67, 72, 102});
        StoreBytes("DEFCENT", 1, [](uint8_t* r) { As<DC_RECORD>(r).PrecioLlamtar = 1; });
        if (c.preparar) c.preparar();
        Settle();
        TFijosForm& form = Open();
        TControl* page = Choose(c.kind);
        ASSERT_NE(page, nullptr);
        c.teclear(page);
        testhelp::ProcessEvents();
        const int32_t clave = c.claveMostrada ? c.claveMostrada(page) : c.clave;
        // Stored again there as it is: only its stamp changes, so what "Cancelar" shows can be typed
        // over.
        TSyncTable& theirs = SecondWorkstation().SyncCatalog().Table(c.tabla);
        ASSERT_TRUE(theirs.Find(clave)) << c.tabla;
        ASSERT_EQ(theirs.Update(), 0) << c.tabla;
        std::vector<uint8_t> suyo(theirs.Buffer(), theirs.Buffer() + theirs.RecLen());
        if (c.kind == fkAutorizaciones) {  // the row this workstation changed, changed there too
            ASSERT_TRUE(theirs.Find(1));
            theirs.Rec<EN_RECORD>().DerechosOperacion[0] ^= 0x10;
            ASSERT_EQ(theirs.Update(), 0);
            suyo.assign(theirs.Buffer(), theirs.Buffer() + theirs.RecLen());
        }
        ClearMessages();
        if (c.aceptar) c.aceptar(page);
        else testhelp::Click(*form.ExitBar->AcceptButton());
        Settle();
        ASSERT_THAT(Messages(), Contains(StartsWith("Los datos han sido modificado en otro puesto")));

        if (c.cancelar) c.cancelar(page);
        else testhelp::Click(*form.ExitBar->CancelButton());
        Settle();
        EXPECT_FALSE(form.Editing());
        c.teclear(page);
        testhelp::ProcessEvents();
        ClearMessages();
        if (c.aceptar) c.aceptar(page);
        else testhelp::Click(*form.ExitBar->AcceptButton());
        Settle();
        EXPECT_THAT(Messages(), ::testing::Not(Contains(StartsWith("Los datos han sido modificado en otro puesto"))));
        EXPECT_FALSE(form.Editing());
        std::vector<uint8_t> guardado = Stored(c.tabla, clave);
        ASSERT_EQ(guardado.size(), suyo.size());
        std::memset(guardado.data() + 1, 0, sizeof(double));  // the stamps differ
        std::memset(suyo.data() + 1, 0, sizeof(double));
        EXPECT_NE(guardado, suyo);  // this workstation's edit is stored
        fijos_.reset();
    }
}

// The same field changed at both workstations: the general data page refuses the save, with the
// other workstation's value stored and this one's edit kept on screen.
TEST_P(FijosDosPuestosTest, TheGeneralDataPageRefusesAFieldTheOtherWorkstationChangedToo)
{
    Operator(-17, 16);
    TFijosForm& form = Open();
    auto& page = dynamic_cast<TGePanel&>(*Choose(fkGeneral));
    TypeInto(*page.Field(1), "Ana Ruiz");
    TSyncTable& theirs = SecondWorkstation().SyncCatalog().Table("GENDAT");
    ASSERT_TRUE(theirs.Find(1));
    ASSERT_TRUE(theirs.Rec<GD_RECORD>().Director.SetText("Luis Gil"));
    ASSERT_EQ(theirs.Update(), 0);
    ClearMessages();
    testhelp::Click(*form.ExitBar->AcceptButton());
    Settle();
    EXPECT_THAT(Messages(), Contains(StartsWith("Los datos han sido modificado en otro puesto")));
    EXPECT_TRUE(form.Editing());
    EXPECT_EQ(page.Field(1)->Text(), "Ana Ruiz");
    GD_RECORD gd{};
    ASSERT_TRUE(Replicated("GENDAT", 1, &gd));
    EXPECT_EQ(gd.Director.Text(), "Luis Gil");
    testhelp::Click(*form.ExitBar->CancelButton());
    EXPECT_EQ(page.Field(1)->Text(), "Luis Gil");
}

// A page not being edited shows another workstation's change when its notice arrives: the room
// types page and the general data page showed the old values until they were opened again.
TEST_P(FijosDosPuestosTest, TheRoomTypesAndGeneralPagesShowAnotherWorkstationsChangeWhileNotEdited)
{
    Operator(-17, 16);
    StoreBytes("HATIPO", 1, [](uint8_t* r) { (void)As<HT_RECORD>(r).Descripcion.SetText("Doble"); });
    Open();
    auto& tipos = dynamic_cast<THtPanel&>(*Choose(fkTipos));
    auto& general = dynamic_cast<TGePanel&>(*Choose(fkGeneral));
    TSyncTable& types = SecondWorkstation().SyncCatalog().Table("HATIPO");
    ASSERT_TRUE(types.Find(1));
    ASSERT_TRUE(types.Rec<HT_RECORD>().Descripcion.SetText("Doble superior"));
    ASSERT_EQ(types.Update(), 0);
    TSyncTable& gendat = SecondWorkstation().SyncCatalog().Table("GENDAT");
    ASSERT_TRUE(gendat.Find(1));
    ASSERT_TRUE(gendat.Rec<GD_RECORD>().Director.SetText("Luis Gil"));
    ASSERT_EQ(gendat.Update(), 0);
    EXPECT_TRUE(testhelp::ProcessEventsUntil(
        [&] { return tipos.Descripcion->Text() == "Doble superior" && general.Field(1)->Text() == "Luis Gil"; }));
    EXPECT_FALSE(fijos_->Editing());
}

INSTANTIATE_TEST_SUITE_P(Stores, FijosDosPuestosTest,
                         ::testing::Values(FrontOfficeTest::Store::Embedded, FrontOfficeTest::Store::Postgres),
                         [](const auto& info) { return FrontOfficeTest::StoreName(info.param); });

}  // namespace

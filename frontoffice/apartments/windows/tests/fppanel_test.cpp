// The settlement layout editor on the embedded database: a layout saved on an empty table and the
// next one, the full table, names cut and file names refused, the placements of a field on the
// stored bytes, the sections' lists, cancel and delete, the second workstation deleting and
// changing a layout, and a read-only operator.
#include "frontoffice/apartments/windows/fppanel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "apartwindowstest.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/controls/modbevel.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/controls/tablepanel.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/masterdata/codebox.h"
#include "frontoffice/testkit/boxlines.h"
#include "platform/classlib/tform.h"
#include "platform/classlib/ttabset.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using FpEntrada = std::tuple<int, int, int>;

// Each test gets its own host form and puts at most one panel on it. Layouts go in through the
// catalogue's FORMPAG table and are read back through clones, so the checks look at stored records
// and not at what the panel shows.
class FpPanelTest : public ApartWindowsTest {
protected:
    void SetUp() override
    {
        ApartWindowsTest::SetUp();
        form_ = CreateUnique<TForm>(nullptr);
        form_->SetBounds(0, 0, 900, 600);
    }
    void TearDown() override
    {
        // The form goes before the base fixture is torn down, so no panel outlives what that
        // fixture set up. A test may already have reset form_; a second reset does nothing.
        form_.reset();
        ApartWindowsTest::TearDown();
    }
    // The record starts zeroed and the entries fill its slots from 0 in the order given, so the
    // slots after them stay zero, as FpBytes expects. Nothing sorts the entries or checks their
    // count against the array.
    static FP_RECORD FpLayout(uint32_t n, const std::string& nombre, std::vector<FpEntrada> entradas = {})
    {
        FP_RECORD fp{};
        fp.Estado = ' ';
        fp.Numero = n;
        fp.TipoDocumento = 1;
        fp.Nombre.SetTextCut(nombre);
        int i = 0;
        for (const auto& [c, l, k] : entradas)
            fp.Colocaciones[i++] = {static_cast<uint8_t>(c), static_cast<uint8_t>(l), static_cast<uint8_t>(k)};
        return fp;
    }
    // A failed ASSERT here leaves this helper only and the calling test goes on, so a layout that
    // was not stored also shows up in later checks.
    static void FpStore(const FP_RECORD& fp)
    {
        TSyncTable& t = SyncCatalog().Table("FORMPAG");
        t.Rec<FP_RECORD>() = fp;
        ASSERT_EQ(t.Add(), 0);
    }
    // The panel is created with form_ as its owner, so callers hold a plain pointer, never delete
    // it and must not use it once form_ is reset. Events are processed before returning, so the
    // tests meet a panel already shown.
    TFpPanel* FpPut()
    {
        auto* panel = Create<TFpPanel>(form_.get());
        panel->SetParent(form_.get());
        panel->SetBounds(0, 0, 880, 560);
        form_->Show();
        testhelp::ProcessEvents();
        return panel;
    }
    // Moves a local clone, not the catalogue's own table object. An empty table gives an empty
    // vector because First() is then false.
    static std::vector<uint32_t> FpKeys()
    {
        TSyncTable copy;
        SyncCatalog().Table("FORMPAG").Clone(copy);
        std::vector<uint32_t> keys;
        for (bool more = copy.First(); more; more = copy.Next()) keys.push_back(static_cast<uint32_t>(copy.CurrentKey()));
        return keys;
    }
    // A missing number is a test failure but not a stop: the function must return a record, so it
    // returns whatever the clone's buffer holds.
    static FP_RECORD FpStored(uint32_t n)
    {
        TSyncTable copy;
        SyncCatalog().Table("FORMPAG").Clone(copy);
        EXPECT_TRUE(copy.Find(static_cast<int32_t>(n))) << n;
        return copy.Rec<FP_RECORD>();
    }
    // The used entries read from the record's bytes at 112 + 3n; false when a byte after them is
    // not zero.
    static std::vector<FpEntrada> FpBytes(const FP_RECORD& fp, bool& restoCero)
    {
        // Reading raw bytes checks the stored offsets without relying on the declared members. n
        // starts at 1, so the first entry is at bytes 115 to 117 and the hundredth at 412 to 414.
        unsigned char b[sizeof(FP_RECORD)];
        std::memcpy(b, &fp, sizeof fp);
        std::vector<FpEntrada> v;
        restoCero = true;
        bool fin = false;
        for (int n = 1; n <= 100; ++n) {
            const unsigned char* e = b + 112 + 3 * n;
            // The first zero code ends the used entries for good. That entry and the later ones
            // must then be zero in all three bytes, so a leftover column behind a zero code, or an
            // entry after a gap, clears restoCero.
            fin = fin || e[0] == 0;
            if (!fin) v.emplace_back(e[0], e[1], e[2]);
            else if (e[0] != 0 || e[1] != 0 || e[2] != 0) restoCero = false;
        }
        return v;
    }
    // The cast is to a reference, so a field of another control type throws std::bad_cast instead
    // of letting the test read the wrong control.
    static TQEdit& FpText(TFcPanel& s, int n) { return dynamic_cast<TQEdit&>(*s.Field(n)); }
    static TNEdit& FpNumber(TFcPanel& s, int n) { return dynamic_cast<TNEdit&>(*s.Field(n)); }

    std::unique_ptr<TForm> form_;
};

TEST_F(FpPanelTest, OnAnEmptyTableLayoutOneThenTheNextNumberNamesCutAndPathsRefused)
{
    TFpPanel* p = FpPut();
    EXPECT_THAT(Lines(*p->LayoutList), IsEmpty());
    TFcPanel& doc = *p->Section(TFcPanel::Documento);
    EXPECT_EQ(FpText(doc, 1).Text(), "");
    EXPECT_FALSE(doc.Editing());
    EXPECT_TRUE(p->LayoutList->Enabled());

    TypeField(*doc.Field(1), "Liquidación de propietarios 2026");  // 32 characters
    EXPECT_TRUE(doc.Editing());
    EXPECT_FALSE(p->LayoutList->Enabled());
    TypeField(*doc.Field(4), "20");  // "Detalles"
    auto* tipo = dynamic_cast<TTdBox*>(doc.Field(2));
    ASSERT_NE(tipo, nullptr);
    EXPECT_THAT(Lines(*tipo), ElementsAre("", "Liquidación"));
    ChooseText(*tipo, "Liquidación");
    TypeField(*doc.Field(8), "fondo_liquidacion_grande.bmp");  // 28 characters
    testhelp::Click(*doc.EditBevel->AcceptButton);
    ApartSettle();
    EXPECT_THAT(FpKeys(), ElementsAre(1u));
    const FP_RECORD uno = FpStored(1);
    // Both texts keep 25 characters: the name of 32 loses "os 2026" and the file name of 28 loses
    // "bmp".
    EXPECT_EQ(uno.Nombre.Text(), "Liquidación de propietari");
    EXPECT_EQ(uno.Fondo.Text(), "fondo_liquidacion_grande.");
    // The unary plus turns the member into a plain integer value, so a one-byte number is printed
    // as a number and no reference to the record's member is taken.
    EXPECT_EQ(+uno.LineasDetalle, 20);
    EXPECT_EQ(+uno.TipoDocumento, 1u);
    EXPECT_FALSE(doc.Editing());
    EXPECT_THAT(Lines(*p->LayoutList), ElementsAre("Liquidación de propietari"));

    // A background or logo outside the local data folder is refused; nothing stored.
    for (int fila : {8, 9}) {
        // Each pass expects exactly one box, so the one from the pass before has to go first.
        boxes_.clear();
        TypeField(*doc.Field(fila), "../fondo.bmp");
        testhelp::Click(*doc.EditBevel->AcceptButton);
        EXPECT_THAT(boxes_, ElementsAre("Nombre de fichero no válido")) << fila;
        EXPECT_TRUE(doc.Editing());
        // A refused accept leaves the bad name in its field. Without this cancel the pass for
        // field 9 would still carry the bad name in field 8 and could be refused for that one.
        testhelp::Click(*doc.EditBevel->CancelButton);  // back to the saved layout
        EXPECT_FALSE(doc.Editing());
        EXPECT_EQ(FpText(doc, 8).Text(), "fondo_liquidacion_grande.");
        EXPECT_EQ(FpText(doc, 9).Text(), "");
    }
    ApartSettle();
    EXPECT_EQ(FpStored(1).Fondo.Text(), "fondo_liquidacion_grande.");

    // "~Borrar" on a new layout deletes nothing; the next one gets the last number plus 1.
    FpStore(FpLayout(7, "Siete"));
    ApartSettle();
    ChooseCommand(*p->Popup, kTableCommandNew);
    EXPECT_EQ(FpText(doc, 1).Text(), "");
    ChooseCommand(*p->Popup, kTableCommandDelete);
    ApartSettle();
    EXPECT_THAT(FpKeys(), ElementsAre(1u, 7u));
    // "Nuevo" is not chosen again: the typing relies on the panel still being on an unsaved layout
    // after the delete. Had it moved to a stored one, this would rename layout 1 or 7 instead of
    // adding a key.
    TypeField(*doc.Field(1), "Otra");
    testhelp::Click(*doc.EditBevel->AcceptButton);
    ApartSettle();
    // The gap between 1 and 7 tells the numbering rules apart: the last plus 1 gives 8, while
    // filling the gap would give 2 and counting the rows 3.
    EXPECT_THAT(FpKeys(), ElementsAre(1u, 7u, 8u));
    EXPECT_THAT(Lines(*p->LayoutList), ElementsAre("Liquidación de propietari", "Siete", "Otra"));
    EXPECT_THAT(Messages(), IsEmpty());
}

TEST_F(FpPanelTest, WithAHundredLayoutsANewOneIsRefused)
{
    // A hundred rows is the last count allowed, so the save below would make the 101st. The
    // command and the typing are still accepted; the refusal comes with "Aceptar".
    for (uint32_t n = 1; n <= 100; ++n) FpStore(FpLayout(n, "Documento " + std::to_string(n)));
    ApartSettle();
    TFpPanel* p = FpPut();
    EXPECT_EQ(Lines(*p->LayoutList).size(), 100u);
    ChooseCommand(*p->Popup, kTableCommandNew);
    TFcPanel& doc = *p->Section(TFcPanel::Documento);
    TypeField(*doc.Field(1), "Uno más");
    testhelp::Click(*doc.EditBevel->AcceptButton);
    EXPECT_THAT(boxes_, ElementsAre("No se pueden definir más de 100 documentos"));
    EXPECT_TRUE(doc.Editing());
    ApartSettle();
    EXPECT_EQ(FpKeys().size(), 100u);
    // Layout 1 keeps its name, so the refused one was not written over it either.
    EXPECT_EQ(FpStored(1).Nombre.Text(), "Documento 1");
}

TEST_F(FpPanelTest, TheSectionsListTheirFieldsAndPlaceThemOnTheStoredBytes)
{
    // An entry is code, line, column. Code 1 is the first heading field and 51 the first of the
    // foot, so the detail code 22 placed below has to land between them.
    FpStore(FpLayout(1, "Liquidación", {{1, 2, 5}, {51, 60, 40}}));
    ApartSettle();
    TFpPanel* p = FpPut();
    TFcPanel& cab = *p->Section(TFcPanel::Cabeceras);
    TFcPanel& det = *p->Section(TFcPanel::Detalles);
    TFcPanel& pie = *p->Section(TFcPanel::Pie);
    const auto cabeceras = Lines(*cab.ElementList);
    ASSERT_EQ(cabeceras.size(), 11u);
    EXPECT_EQ(cabeceras.front(), "Fecha");
    EXPECT_EQ(cabeceras.back(), "Hasta fecha");
    EXPECT_THAT(Lines(*det.ElementList),
                ElementsAre("Nº apartamento", "Cargos", "Abonos", "% comisión", "Comisión", "Importe", "Concepto"));
    EXPECT_EQ(Lines(*pie.ElementList).size(), 6u);
    EXPECT_EQ(Lines(*pie.ElementList).back(), "Total pendiente de liquidar");
    // The first field of each section shown, code 1 at (2, 5); nothing is being edited.
    EXPECT_EQ(cab.ElementList->ItemIndex(), 0);
    EXPECT_EQ(FpText(cab, 1).Text(), "Fecha");
    EXPECT_EQ(FpNumber(cab, 2).GetELongInt(), 2);
    EXPECT_EQ(FpNumber(cab, 3).GetELongInt(), 5);
    EXPECT_EQ(FpNumber(pie, 2).GetELongInt(), 60);
    // Loading the stored placements into the fields must not count as typing, or the panel would
    // open in editing with its layout list disabled.
    for (int s = 1; s <= 4; ++s) EXPECT_FALSE(p->Section(s)->Editing()) << s;
    EXPECT_TRUE(p->LayoutList->Enabled());

    struct Paso {
        int columna;
        std::vector<FpEntrada> guardadas;
    };
    // The steps build on each other, so their order matters: 30 inserts code 22 between 1 and 51,
    // 35 rewrites it in place, and 0 removes it and moves 51 back to the second slot. In this
    // section field 2 is the column, so the line stays 0.
    const Paso pasos[] = {
        {30, {{1, 2, 5}, {22, 0, 30}, {51, 60, 40}}},
        {35, {{1, 2, 5}, {22, 0, 35}, {51, 60, 40}}},
        {0, {{1, 2, 5}, {51, 60, 40}}},
    };
    // Sections count from 1 and tabs from 0, hence the minus 1.
    ASSERT_TRUE(testhelp::ClickTab(*p->SectionTabs, TFcPanel::Detalles - 1));
    for (const Paso& paso : pasos) {
        ASSERT_TRUE(testhelp::ClickListLine(*det.ElementList, 1));  // "Cargos"
        EXPECT_FALSE(det.Editing());
        EXPECT_EQ(FpText(det, 1).Text(), "Cargos");
        TypeField(*det.Field(2), std::to_string(paso.columna));
        EXPECT_TRUE(det.Editing());
        testhelp::Click(*det.EditBevel->AcceptButton);
        ApartSettle();
        bool restoCero = false;
        EXPECT_EQ(FpBytes(FpStored(1), restoCero), paso.guardadas) << paso.columna;
        // After the step with 0 this proves that the third slot was cleared and holds no stale
        // copy of code 51.
        EXPECT_TRUE(restoCero) << paso.columna;
    }
    // A change cancelled: the field shows the saved placement again.
    ASSERT_TRUE(testhelp::ClickListLine(*det.ElementList, 0));
    TypeField(*det.Field(2), "12");
    testhelp::Click(*det.EditBevel->CancelButton);
    // The first detail field has no entry in this layout, so its saved column reads as 0.
    EXPECT_EQ(FpNumber(det, 2).GetELongInt(), 0);
    EXPECT_FALSE(det.Editing());
    EXPECT_THAT(Messages(), IsEmpty());
}

TEST_F(FpPanelTest, TheSecondWorkstationsDeleteReachesTheListAndItsChangeIsNotOverwritten)
{
    FpStore(FpLayout(1, "Liquidación"));
    FpStore(FpLayout(2, "Resumen"));
    ApartSettle();
    TFpPanel* p = FpPut();
    EXPECT_THAT(Lines(*p->LayoutList), ElementsAre("Liquidación", "Resumen"));

    // This table object belongs to the second workstation, so it stays usable after form_ is reset
    // near the end. Find comes before each Delete or Update because those act on the current
    // record.
    TSyncTable& theirs = SecondWorkstation().SyncCatalog().Table("FORMPAG");
    ASSERT_TRUE(theirs.Find(2));
    ASSERT_EQ(theirs.Delete(), 0);
    (void)testhelp::ProcessEventsUntil([&] { return Lines(*p->LayoutList).size() == 1; });
    ApartSettle();
    EXPECT_THAT(Lines(*p->LayoutList), ElementsAre("Liquidación"));

    // Layout 1 is shown here; the other workstation renames it; the save here is refused.
    TFcPanel& doc = *p->Section(TFcPanel::Documento);
    ASSERT_EQ(FpText(doc, 1).Text(), "Liquidación");
    ASSERT_TRUE(theirs.Find(1));
    theirs.Rec<FP_RECORD>().Nombre.SetTextCut("Liquidación mensual");
    ASSERT_EQ(theirs.Update(), 0);
    // Waiting here fixes the order: the rename is stored and its notice awaited before the typing
    // starts.
    SyncCatalog().WaitForNotices();
    TypeField(*doc.Field(1), "Liquidación anual");
    testhelp::Click(*doc.EditBevel->AcceptButton);
    ApartSettle();
    EXPECT_EQ(FpStored(1).Nombre.Text(), "Liquidación mensual");
    EXPECT_EQ(FpText(doc, 1).Text(), "Liquidación anual");  // the typing kept, still editing
    EXPECT_TRUE(doc.Editing());
    EXPECT_FALSE(Messages().empty());
    // "Cancelar" shows the other desk's name; a save over it works.
    testhelp::Click(*doc.EditBevel->CancelButton);
    // Cancelling takes up the record as now stored, which is why the same text that was refused
    // above is accepted next.
    EXPECT_EQ(FpText(doc, 1).Text(), "Liquidación mensual");
    TypeField(*doc.Field(1), "Liquidación anual");
    testhelp::Click(*doc.EditBevel->AcceptButton);
    ApartSettle();
    EXPECT_FALSE(doc.Editing());
    EXPECT_EQ(FpStored(1).Nombre.Text(), "Liquidación anual");

    // A notice that comes after the editor is gone refills nothing.
    form_.reset();
    // From here p and doc point to destroyed controls; only the tables may be used.
    ASSERT_TRUE(theirs.Find(1));
    ASSERT_EQ(theirs.Delete(), 0);
    ApartSettle();
    EXPECT_TRUE(FpKeys().empty());
}

TEST_F(FpPanelTest, AReadOnlyOperatorSeesTheLayoutsOnly)
{
    FpStore(FpLayout(1, "Liquidación", {{1, 2, 5}}));
    ApartSettle();
    // The operator is switched before the panel is created, so its menu and sections are built
    // under the read-only rights.
    ApartOperator(true);
    TFpPanel* p = FpPut();
    EXPECT_THAT(Lines(*p->LayoutList), ElementsAre("Liquidación"));
    EXPECT_EQ(p->Popup->Item(kTableCommandNew), nullptr);
    EXPECT_EQ(p->Popup->Item(kTableCommandDelete), nullptr);
    for (int s = 1; s <= 4; ++s) EXPECT_TRUE(p->Section(s)->ReadOnly()) << s;
    EXPECT_TRUE(FpText(*p->Section(TFcPanel::Documento), 1).ReadOnly());
}

}  // namespace

/*
 * Tests what the form shows for an internet request. Each test builds an IR_RECORD with Solicitud,
 * changes the fields it is about, gives it to the form with SetIrRecord and reads the texts of the
 * controls. The request itself is never stored; only the room types come from a table, HATIPO,
 * which the last test refills.
 */
#include "frontoffice/booking/irform.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "irtest.h"
#include "platform/classlib/stdctrls.h"

namespace {

class TIrFormTest : public IrTest {
protected:
    std::unique_ptr<TIrForm> Open(const IR_RECORD& ir)
    {
        auto form = CreateUnique<TIrForm>(nullptr);
        form->SetIrRecord(ir);
        return form;
    }
};

TEST_F(TIrFormTest, TheMealRowShowsOnlyWithHalfOrFullBoard)
{
    struct Case {
        int32_t regimen;
        int32_t comida;
        const char* regimenTexto;
        const char* comidaTexto;
    };
    // The first two requests carry a meal, 3 and 2, and its text must still stay empty: the board
    // decides whether the meal is shown.
    const Case cases[] = {
        {0, 3, "Sólo alojamiento", ""},
        {1, 2, "Alojamiento y desayuno", ""},
        {2, 0, "Media pensión", "Almuerzo de entrada"},
        {3, 3, "Pensión completo", "Cena"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.regimen);
        IR_RECORD ir = Solicitud(Day(10, 12, 2026), 100, "Regimen");
        ir.Regimen = c.regimen;
        ir.ComidaEntradaSalida = c.comida;
        auto form = Open(ir);
        EXPECT_EQ(form->Regimen->Text(), c.regimenTexto);
        EXPECT_EQ(form->Comida->Text(), c.comidaTexto);
    }
}

TEST_F(TIrFormTest, TwoLinesOfOneTypeShowTheLaterAndAnUnknownResultLeavesResultadoEmpty)
{
    IR_RECORD ir = Solicitud(Day(10, 12, 2026), 100, "Lineas", 999);
    // A line is a room type and a quantity. Type 2 comes twice, with 3 and then 5, and the row
    // must show 5, not the sum 8. The unused lines between them are passed over.
    ir.Lineas[0] = {2, 3, {}};
    ir.Lineas[1] = {1, 1, {}};
    ir.Lineas[4] = {2, 5, {}};
    auto form = Open(ir);
    ASSERT_EQ(form->Tipos(), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(form->TipoEdits[0]->GetELongInt(), 1);
    EXPECT_EQ(form->TipoEdits[1]->GetELongInt(), 5);
    // Type 3 has no line in the request, so its field is empty rather than showing a zero.
    EXPECT_TRUE(form->TipoEdits[2]->IsEmpty());
    EXPECT_EQ(form->Resultado->Text(), "");
    // The same form is filled again, so a text left empty by the earlier record must be replaced.
    ir.Resultado = 0;
    form->SetIrRecord(ir);
    EXPECT_EQ(form->Resultado->Text(), "Solicitud correcta");
}

TEST_F(TIrFormTest, QuantitiesStandUnderTheirRoomTypesNamesWhateverTheCodes)
{
    // Pins: a line's quantity went to the row at the position of its code, not to its type's row.
    TSyncTable& t = SyncCatalog().Table("HATIPO");
    // The fixture's own types go first, so that exactly the five added below remain.
    for (int32_t tipo : {1, 2, 3}) {
        ASSERT_TRUE(t.Find(tipo));
        ASSERT_EQ(t.Delete(), 0);
    }
    // The codes have gaps and are added out of order, so neither the code nor the order of adding
    // gives the row.
    for (int32_t tipo : {9, 4, 7, 2, 6}) {
        HT_RECORD ht{};
        ht.Estado = ' ';
        ht.Numero = tipo;
        ht.Descripcion.SetTextCut("Clase " + std::to_string(tipo));
        t.Rec<HT_RECORD>() = ht;
        ASSERT_EQ(t.Add(), 0);
    }
    IR_RECORD ir = Solicitud(Day(10, 12, 2026), 100, "Tipos");
    ir.Lineas[0] = {7, 3, {}};
    ir.Lineas[1] = {2, 1, {}};
    ir.Lineas[2] = {9, 4, {}};
    auto form = Open(ir);
    const std::vector<int32_t> tipos = form->Tipos();
    ASSERT_EQ(tipos.size(), 5u);
    int shown = 0;
    // A row counts only when both its field and its label are visible.
    for (int r = 0; r < TIrForm::kTipos; ++r) shown += form->TipoEdits[r]->Visible() && form->TipoLabels[r]->Visible() ? 1 : 0;
    EXPECT_EQ(shown, 5);  // five rows stay hidden
    for (size_t r = 0; r < tipos.size(); ++r) {
        SCOPED_TRACE(tipos[r]);
        EXPECT_EQ(form->TipoLabels[r]->Caption(), "Clase " + std::to_string(tipos[r]));
        // Types 7, 2 and 9 have lines with 3, 1 and 4 rooms. Types 4 and 6 have none, and their
        // fields read as 0.
        const int want = tipos[r] == 7 ? 3 : tipos[r] == 2 ? 1 : tipos[r] == 9 ? 4 : 0;
        EXPECT_EQ(form->TipoEdits[r]->GetELongInt(), want);
    }
}

}  // namespace

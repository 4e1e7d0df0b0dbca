// The invoice base: the days of the stay, a day outside it, what a save keeps, drops and adds,
// and the save refused when the day would need a 16th concept slot.
#include "frontoffice/billing/baseform.h"

#include <gmock/gmock.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "frontoffice/billing/tests/cobrostest.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/updowndate.h"
#include "frontoffice/masterdata/conceptbox.h"
#include "frontoffice/masterdata/perspanel.h"
#include "frontoffice/redodidtion/fbhandling.h"
#include "frontoffice/testkit/userinput.h"
#include "frontoffice/testkit/windowchecks.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"

using ::testing::ElementsAre;

class BaseFormTest : public CobrosTest {
protected:
    static constexpr int32_t kLoc = 7001;
    struct Slot {
        int code;
        int16_t cantidad;
        int32_t precio;
    };
    void SetUp() override
    {
        CobrosTest::SetUp();
        Application->MessageLog.clear();
        HT_RECORD doble{};
        doble.Estado = ' ';
        doble.Numero = 2;
        (void)doble.Descripcion.SetText("Doble");
        TSyncTable& types = SyncCatalog().Table("HATIPO");
        types.Rec<HT_RECORD>() = doble;
        ASSERT_EQ(types.Add(), 0);
        ASSERT_NE(Add(Booking(kLoc, Day(1, 11, 2026), Day(4, 11, 2026))), 0);
    }
    static void AddDay(uint16_t fecha, int16_t personas, std::initializer_list<Slot> slots)
    {
        TDbIndex& ix = DbCatalog().Index("FBREFE");
        ix.Clear();
        FB_RECORD& fb = ix.Rec<FB_RECORD>();
        fb.Estado = ' ';
        fb.Localizador = kLoc;
        fb.Fecha = fecha;
        fb.Personas = personas;
        int n = 0;
        for (const Slot& s : slots) {
            fb.Conceptos[n].Codigo = static_cast<uint8_t>(s.code);
            fb.Conceptos[n].Cantidad = s.cantidad;
            fb.Conceptos[n].Precio = s.precio;
            fb.Conceptos[n].CantidadReservada = 9;  // carried unchanged through a save
            ++n;
        }
        ASSERT_TRUE(ix.Add());
    }
    static FB_RECORD StoredDay(uint16_t fecha)
    {
        for (const FB_RECORD& fb : All<FB_RECORD>("FBREFE"))
            if (fb.Fecha == fecha) return fb;
        ADD_FAILURE() << "no billing day";
        return {};
    }
    static std::vector<std::vector<int>> Slots(const FB_RECORD& fb)
    {
        std::vector<std::vector<int>> v;
        for (const ConceptSlot& s : fb.Conceptos)
            if (s.Codigo != 0) v.push_back({s.Codigo, s.Cantidad, s.Precio, s.CantidadReservada});
        return v;
    }
    TBaseForm& Open()
    {
        form_ = CreateUnique<TBaseForm>(nullptr);
        form_->SetFaRecord(Invoice(2600001, 'T', Day(4, 11, 2026), 100, kLoc));
        form_->Show();
        testhelp::ProcessEvents();
        return *form_;
    }
    void TearDown() override
    {
        form_.reset();
        CobrosTest::TearDown();
    }
    std::unique_ptr<TBaseForm> form_;
};

TEST_F(BaseFormTest, TheStayOpensOnItsFirstDayAndADayTypedWithoutARecordShowsZeros)
{
    AddDay(Day(1, 11, 2026), 2, {{2, 1, 8000}, {51, 2, 500}});
    AddDay(Day(2, 11, 2026), 3, {{2, 1, 8000}, {53, 3, 900}});
    const testhelp::TScreenSize screen(1280, 1024);
    TBaseForm& f = Open();
    EXPECT_EQ(f.Caption(), "Base de factura");
    ExpectLaidOut(f);                      // every room type and service in its own row, the header's captions whole
    EXPECT_EQ(f.Dia(), Day(1, 11, 2026));  // the stay from the form's own holder
    EXPECT_EQ(f.Stay->Personas(), 2);
    EXPECT_EQ(f.Rooms->GetCantidad(2), 1);
    EXPECT_EQ(f.Services->GetCantidad(51), 2);
    TypeField(*f.Stay->FechaEdit()->Field(), ShowDate(Day(2, 11, 2026)));  // read as the field is left
    EXPECT_EQ(f.Dia(), Day(2, 11, 2026));
    EXPECT_EQ(f.Services->GetCantidad(51), 0);
    EXPECT_EQ(f.Services->GetCantidad(53), 3);
    TypeField(*f.Stay->FechaEdit()->Field(), ShowDate(Day(20, 11, 2026)));  // outside the stay: refused
    EXPECT_EQ(f.Dia(), Day(2, 11, 2026));
    TypeField(*f.Stay->FechaEdit()->Field(), ShowDate(Day(3, 11, 2026)));  // a day without a record
    EXPECT_EQ(f.Dia(), Day(3, 11, 2026));
    EXPECT_EQ(f.Stay->Personas(), 0);
    EXPECT_EQ(f.Rooms->GetCantidad(2), 0);
    EXPECT_EQ(f.Services->GetCantidad(53), 0);
}

TEST_F(BaseFormTest, ASaveKeepsTheOtherCodesDropsThoseWithoutALineAndStoresTheDiscount)
{
    // 5: a room type without a line; 57: a concept without a line in the services; 25 and 80
    // outside both boxes' ranges.
    AddDay(Day(1, 11, 2026), 2, {{2, 1, 8000}, {5, 1, 7000}, {25, 3, 10}, {51, 2, 500}, {57, 1, 12}, {80, 1, 7}});
    TBaseForm& f = Open();
    TypeField(*f.Services->CantidadEdit(51), "4");
    TypeField(*f.Services->CantidadEdit(52), "1");  // a service the day had not: price 0
    testhelp::Click(*f.Bar->AcceptButton());
    EXPECT_TRUE(Application->MessageLog.empty());
    const FB_RECORD fb = StoredDay(Day(1, 11, 2026));
    EXPECT_THAT(Slots(fb), ElementsAre(ElementsAre(2, 1, 8000, 9), ElementsAre(25, 3, 10, 9), ElementsAre(51, 4, 500, 9),
                                       ElementsAre(52, 1, 0, 0), ElementsAre(60, 0, 0, 0), ElementsAre(80, 1, 7, 9)));
}

TEST_F(BaseFormTest, ADayNeedingASixteenthSlotIsRefusedAndNothingIsStored)
{
    // 15 codes outside the boxes, which a save keeps, and the discount that it always adds.
    AddDay(Day(1, 11, 2026), 2,
           {{21, 1, 1},
            {22, 1, 1},
            {23, 1, 1},
            {24, 1, 1},
            {25, 1, 1},
            {26, 1, 1},
            {27, 1, 1},
            {28, 1, 1},
            {29, 1, 1},
            {30, 1, 1},
            {31, 1, 1},
            {32, 1, 1},
            {33, 1, 1},
            {34, 1, 1},
            {35, 1, 1}});
    const FB_RECORD before = StoredDay(Day(1, 11, 2026));
    TBaseForm& f = Open();
    EXPECT_EQ(f.SaveDay(), kDemasiadosConceptos);
    EXPECT_EQ(Application->MessageLog.size(), 1u);
    EXPECT_EQ(Slots(StoredDay(Day(1, 11, 2026))), Slots(before));
    EXPECT_EQ(Slots(f.Holder()->GetFbRecord(Day(1, 11, 2026))), Slots(before));  // the holder untouched too
}

/*
 * Drives the rack form as an operator would and checks both the tiles and the stored records.
 * Changes travel from a catalog, the form's own or that of a second workstation, as notices that
 * Settle brings to the tiles, unless BeginAction holds them back until EndAction. Edits go the
 * other way: a double click unlocks a field, and Exit writes it to the room's record if that
 * record has not changed meanwhile. The remaining tests cover the popups, the keys, the class
 * registry and the placing of the tiles. Records and options must be in place before SetFecha,
 * which loads the page and chooses its popup.
 */
#include "frontoffice/stay/rackform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frontoffice/client/records/carhab.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/masterdata/carhabselect.h"
#include "frontoffice/stay/stayclasses.h"
#include "frontoffice/testkit/keepimage.h"
#include "racktest.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

namespace {

class TRackFormTest : public RackTest {
protected:
    // Counts the form's page fills (OnChange) from now on.
    void CountChanges()
    {
        changes_ = 0;
        Rack().SetOnChange([this](TObject* sender) {
            EXPECT_EQ(sender, rack_);
            ++changes_;
        });
    }
    // Set back to 0 by CountChanges, so the fill done by an earlier SetFecha is not counted.
    int changes_ = 0;
};

TEST_F(TRackFormTest, AChangeAtTheSecondWorkstationReachesTheTileOnTheMainThread)
{
    AddRack({101, 0, ""});
    AddRack({102, 4, "ANTES", 0, 0, 7});
    Rack().SetFecha(today_);
    int rackChanges = 0;
    // The change is made through the other workstation's catalog, yet the handler has to run on
    // the main thread, where the tiles are used. One record update must give one call, although
    // two of its fields change.
    Rack().OnRackChange = [&](TObject*) {
        EXPECT_TRUE(IsMainThread());
        ++rackChanges;
    };
    ASSERT_EQ(ChangeRack(SecondWorkstation().SyncCatalog(), 102,
                         [](HR_RECORD& r) {
                             // A failed ASSERT leaves only this lambda, not the test around it;
                             // the lambda must return void for the macro to compile.
                             ASSERT_TRUE(r.HR_NOMBRE.SetText("DESPUÉS"));
                             r.HR_PERSONAS = 3;
                         }),
              0);
    Settle();
    EXPECT_EQ(Field(102, 5), "DESPUÉS");
    EXPECT_EQ(Field(102, 4), "3");
    EXPECT_EQ(rackChanges, 1);
    // The tile's entry must take over the stamp of the stored record too, not just the visible
    // fields, because stamps decide what is read again after a mass update.
    EXPECT_EQ(TileOf(102)->Entry().Sello, double{StoredRack(SyncCatalog(), 102).Sello});
}

TEST_F(TRackFormTest, ChangesDuringACommandAreShownOnceAtItsEnd)
{
    AddRack({101, 0, ""});
    AddRack({102, 0, ""});
    AddRack({103, 0, ""});
    Rack().SetFecha(today_);
    std::vector<std::string> calls;
    Rack().OnBeforeAction = [&](TObject*) { calls.push_back("before"); };
    Rack().OnAfterAction = [&](TObject*) { calls.push_back("after"); };
    CountChanges();

    // From here the panel is in batch mode: a notice that arrives only marks the rack as changed,
    // and the tiles keep their old contents until EndAction.
    Rack().BeginAction();
    TSyncCatalog& other = SecondWorkstation().SyncCatalog();
    ASSERT_EQ(ChangeRack(other, 101, [](HR_RECORD& r) { r.HR_ESTADO = 1; }), 0);
    ASSERT_EQ(ChangeRack(other, 103, [](HR_RECORD& r) { ASSERT_TRUE(r.HR_NOMBRE.SetText("MIENTRAS")); }), 0);
    // The notices have to arrive while the command is still open; without this wait the checks
    // below could pass just because nothing had come in yet.
    Settle();
    EXPECT_TRUE(Rack().Changed());
    EXPECT_EQ(Field(101, 2), "Libre");  // not shown yet
    EXPECT_EQ(Field(103, 5), "");
    EXPECT_EQ(changes_, 0);

    // Refills the page once if something was marked, clears the mark and ends batch mode. Two
    // changed rooms therefore give one OnChange, not two.
    Rack().EndAction();
    EXPECT_EQ(Field(101, 2), "Bloqu.");
    EXPECT_EQ(Field(103, 5), "MIENTRAS");
    EXPECT_EQ(changes_, 1);  // one page fill for both
    EXPECT_FALSE(Rack().Changed());
    EXPECT_FALSE(Panel().Batch());
    EXPECT_THAT(calls, ElementsAre("before", "after"));

    // Back to normal: the next change shows at once.
    ASSERT_EQ(ChangeRack(other, 102, [](HR_RECORD& r) { r.HR_ESTADO = 1; }), 0);
    Settle();
    EXPECT_EQ(Field(102, 2), "Bloqu.");
}

TEST_F(TRackFormTest, ACommandWithoutChangesLeavesThePageAsItWas)
{
    AddRack({101, 0, ""});
    Rack().SetFecha(today_);
    CountChanges();
    Rack().BeginAction();
    EXPECT_TRUE(Panel().Batch());
    // With nothing marked as changed, ending the command leaves batch mode without a page fill, so
    // the count stays 0.
    Rack().EndAction();
    EXPECT_FALSE(Panel().Batch());
    EXPECT_EQ(changes_, 0);
}

TEST_F(TRackFormTest, AfterAMassUpdateOnlyTheRecordsStampedLaterAreReadAgain)
{
    for (int32_t room = 101; room <= 106; ++room) AddRack({room, 0, ""});
    Rack().SetFecha(today_);
    // The rack remembers the highest stamp it has loaded. After the mass update it is the limit
    // above which a record counts as new.
    const double kept = Rack().Sello();
    EXPECT_EQ(kept, HighestRackStamp());

    TSyncTable& theirs = SecondWorkstation().SyncCatalog().Table("HABRACK");
    ASSERT_EQ(theirs.MassInsert(), 0);
    for (int32_t room : {102, 105})
        ASSERT_EQ(ChangeRack(SecondWorkstation().SyncCatalog(), room, [](HR_RECORD& r) { r.HR_LIMPIA = 0; }), 0);
    ASSERT_EQ(theirs.EndMassInsert(), 0);
    Settle();

    // Six rooms are on the page, but only 102 and 105 were written after the kept stamp, so two
    // records are read and not six. The kept stamp then rises, so that the next pass starts from
    // there.
    EXPECT_EQ(Panel().Reread(), 2);
    EXPECT_GT(Rack().Sello(), kept);
    for (int32_t room = 101; room <= 106; ++room) {
        SCOPED_TRACE(room);
        EXPECT_EQ(TileOf(room)->Entry().Limpia, room == 102 || room == 105 ? 0 : 1);
    }
}

TEST_F(TRackFormTest, ANameTypedInATileIsWrittenCutAndSeenByTheSecondWorkstation)
{
    AddRack({101, 4, "ANTES", 0, 0, 7, 0, 2});
    Rack().SetFecha(today_);
    TRackEntry* tile = TileOf(101);
    ASSERT_NE(tile, nullptr);
    TQEdit& nombre = tile->Campo(5);
    EXPECT_TRUE(nombre.ReadOnly());
    // The field starts read-only, and a double click inside it unlocks that field alone.
    testhelp::DoubleClickAt(nombre, 2, nombre.Height() / 2);
    ASSERT_FALSE(nombre.ReadOnly());
    EXPECT_TRUE(tile->Campo(4).ReadOnly());  // only the field clicked

    const std::string largo = "GONZÁLEZ FERNÁNDEZ DE LA PEÑA Y MARTÍNEZ";  // 40 characters
    nombre.SetText(largo);
    // Leaving the field is what writes the record; SetText alone only changes the edit.
    nombre.Exit();
    const std::string cortado = "GONZÁLEZ FERNÁNDEZ DE LA PEÑA Y MAR";  // its first 35
    // The limit counts code page 850 characters, one byte each. The cut name has 35 of them but
    // takes 38 bytes in UTF-8, because Á, Á and Ñ need two each.
    EXPECT_EQ(StoredRack(SyncCatalog(), 101).HR_NOMBRE.Text(), cortado);
    EXPECT_EQ(StoredRack(SyncCatalog(), 101).HR_PERSONAS, 2);
    TWorkstation& other = SecondWorkstation();
    // The second workstation's copy must hold the new name before its rack is loaded below, or
    // that rack could show the old one.
    other.SyncCatalog().WaitForNotices();
    {
        // The second workstation's own rack, on the main thread acting as that workstation.
        TWorkerConnection asOther(SecondWorkstationPtr());
        // Declared after asOther and so destroyed before it: the form and its rack go away while
        // the thread still acts as the second workstation.
        auto otherForm = CreateUnique<TForm>(nullptr);
        otherForm->SetBounds(0, 0, 780, 560);
        auto* otherRack = Create<TRackForm>(otherForm.get());
        otherRack->SetParent(otherForm.get());
        otherRack->SetBounds(0, 0, 780, 560);
        otherRack->SetFecha(today_);
        const auto& shown = otherRack->Panel().Shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(Cp850ToUtf8(shown.front()->Nombre), cortado);
        // Tiles are numbered from 1, while Shown() is indexed from 0.
        ASSERT_NE(otherRack->Panel().Tile(1), nullptr);
        EXPECT_EQ(otherRack->Panel().Tile(1)->Campo(5).Text(), cortado);
    }
    Settle();
    EXPECT_EQ(Field(101, 5), cortado);
    EXPECT_THAT(Messages(), ::testing::IsEmpty());

    // The persons field is unlocked by a double click on the tile over it.
    TQEdit& personas = tile->Campo(4);
    // The position is relative to the tile here, not to the field, so the field's Left is added to
    // land over it.
    testhelp::DoubleClickAt(*tile, personas.Left() + 1, tile->Height() / 2);
    ASSERT_FALSE(personas.ReadOnly());
    personas.SetText("3");
    personas.Exit();
    EXPECT_EQ(StoredRack(SyncCatalog(), 101).HR_PERSONAS, 3);
    // Over the room number nothing unlocks.
    testhelp::DoubleClickAt(*tile, tile->Campo(1).Left() + 1, tile->Height() / 2);
    EXPECT_TRUE(tile->Campo(1).ReadOnly());
}

// A stale copy must not overwrite another workstation's change to the room (compare-and-set).
TEST_F(TRackFormTest, AnEditOfARoomChangedFirstElsewhereIsRefusedAndShowsTheRoomAsItIs)
{
    AddRack({101, 4, "ORIGINAL", 0, 0, 7, 0, 2});
    Rack().SetFecha(today_);
    TRackEntry* tile = TileOf(101);
    TQEdit& nombre = tile->Campo(5);
    testhelp::DoubleClickAt(nombre, 2, nombre.Height() / 2);
    ASSERT_FALSE(nombre.ReadOnly());
    nombre.SetText("MIO");
    // The other workstation changes the persons while this one edits the name. The edit is still
    // refused, because the whole record is compared and not just the field being written.
    ASSERT_EQ(ChangeRack(SecondWorkstation().SyncCatalog(), 101, [](HR_RECORD& r) { r.HR_PERSONAS = 4; }), 0);
    SyncCatalog().WaitForNotices();  // our copy has it, the tile not yet
    // Drops earlier messages, so that Messages().front() below is the one caused by Exit.
    ClearMessages();
    nombre.Exit();

    const HR_RECORD stored = StoredRack(SyncCatalog(), 101);
    EXPECT_EQ(stored.HR_NOMBRE.Text(), "ORIGINAL");
    EXPECT_EQ(stored.HR_PERSONAS, 4);
    ASSERT_FALSE(Messages().empty());
    EXPECT_THAT(Messages().front(), HasSubstr("Los datos han sido modificado en otro puesto"));
    // Checked before Settle: the refusal itself puts the stored values back on the tile, without
    // waiting for the notice. The check after Settle makes sure the late notice does not bring
    // "MIO" back.
    EXPECT_EQ(Field(101, 5), "ORIGINAL");
    EXPECT_EQ(Field(101, 4), "4");
    Settle();
    EXPECT_EQ(Field(101, 5), "ORIGINAL");
}

TEST_F(TRackFormTest, AReadOnlyOperatorOrAnotherDayCannotUnlockAField)
{
    AddRack({101, 4, "ESTANCIA"});
    AddPlanDay(today_ - 1, {{101, "SALE", "LLEGA"}});
    // The operator right is tested on the business date and the date on an operator who may write,
    // so each of the two conditions is shown to block the edit by itself.
    SetOperadorIdentificado(5, true);
    Rack().SetFecha(today_);
    TRackEntry* tile = TileOf(101);
    for (int campo : {4, 5}) {
        SCOPED_TRACE(campo);
        testhelp::DoubleClickAt(tile->Campo(campo), 2, 2);
        EXPECT_TRUE(tile->Campo(campo).ReadOnly());
    }
    SetOperadorIdentificado(5, false);
    Rack().SetFecha(today_ - 1);
    // Looked up again after each SetFecha, since the page fill decides which tile shows a room.
    tile = TileOf(101);
    testhelp::DoubleClickAt(tile->Campo(5), 2, 2);
    EXPECT_TRUE(tile->Campo(5).ReadOnly());
    // Back on the business date the name can be edited again.
    Rack().SetFecha(today_);
    tile = TileOf(101);
    testhelp::DoubleClickAt(tile->Campo(5), 2, 2);
    EXPECT_FALSE(tile->Campo(5).ReadOnly());
}

std::vector<int32_t> Commands(const TQPopupMenu& popup)
{
    std::vector<int32_t> found;
    // Probes the command numbers upwards, and Item gives null for one the popup lacks. The result
    // is therefore in numeric order, whatever the order in the menu.
    for (int32_t c = 1; c <= kPopupCommandCount; ++c)
        if (popup.Item(c)) found.push_back(c);
    return found;
}

TEST_F(TRackFormTest, ThePopupOfEachDayOffersItsCommands)
{
    AddRack({101, 0, ""});
    AddPlanDay(today_ - 1, {{101, "A", "B"}});
    struct Case {
        std::vector<int> options;
        int dias;  // from the business date
        std::vector<int32_t> commands;
    };
    // On the business date the three options together add 25, 26, 30, 31 and 65. On a past day
    // command 5 needs kRackHistorico, while a future day has it without that option, and there
    // kPreAsignacion and kLimpiaSucia add nothing.
    const Case cases[] = {
        {{}, 0, {1, 4, 5, 11, 12, 15, 16, 17, 20, 45}},  // 15: "~Cambiar estado", their parent
        {{kPreAsignacion, kLimpiaSucia, kOcupacionMultiple}, 0, {1, 4, 5, 11, 12, 15, 16, 17, 20, 25, 26, 30, 31, 45, 65}},
        {{}, -1, {1, 4, 17, 45}},
        {{kRackHistorico}, -1, {1, 4, 5, 17, 45}},
        {{kPreAsignacion, kLimpiaSucia}, 1, {1, 4, 5, 17, 45}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dias);
        SetOptions(c.options);
        // today_ + c.dias is computed as int, hence the cast back to the 16-bit day number. The
        // options are set first, because the popup is read for the day loaded here.
        Rack().SetFecha(static_cast<uint16_t>(today_ + c.dias));
        ASSERT_NE(Rack().Popup(), nullptr);
        EXPECT_EQ(Commands(*Rack().Popup()), c.commands);
        EXPECT_EQ(TileOf(101)->Campo(2).PopupMenu(), Rack().Popup());
    }
}

TEST_F(TRackFormTest, APressOnATileSelectsItsRoomAndTheCharacteristicsPopupShowsThatRoom)
{
    SetOptions({67});  // "Características habitaciones"
    for (auto [numero, nombre] : {std::pair{1, "Terraza"}, std::pair{2, "Vista al mar"}, std::pair{3, "Bañera"}}) {
        TSyncTable& t = SyncCatalog().Table("CARHAB");
        // Clears the record buffer, so that nothing from the previous round ends up in the new
        // record.
        t.Rec<CH_RECORD>() = CH_RECORD{};
        t.Rec<CH_RECORD>().Estado = ' ';
        t.Rec<CH_RECORD>().Numero = numero;
        ASSERT_TRUE(t.Rec<CH_RECORD>().Descripcion.SetText(nombre));
        ASSERT_EQ(t.Add(), 0);
    }
    AddRack({101, 0, ""});
    AddRack({102, 4, "HUÉSPED", 0, 0, 33});
    TSyncTable& rooms = SyncCatalog().Table("HABDEF");
    ASSERT_TRUE(rooms.Find(102));
    // Characteristic n is bit n - 1. The value here is 5, bits 0 and 2, so the popup must leave
    // out number 2, "Vista al mar".
    rooms.Rec<HD_RECORD>().Caracteristicas = (1u << 0) | (1u << 2);  // characteristics 1 and 3
    ASSERT_EQ(rooms.Update(), 0);
    Rack().SetFecha(today_);

    TRackEntry* tile = TileOf(102);
    // The press lands on a field inside the tile and must still select the whole tile.
    testhelp::ClickAt(tile->Campo(5), 2, 2);
    EXPECT_EQ(Panel().SelectedRoom(), 102);
    EXPECT_EQ(Panel().SelectedTile(), 2);
    EXPECT_EQ(Panel().Selected().Localizador, 33);
    // The room number field opens the characteristics popup, field 2 the command popup.
    EXPECT_EQ(tile->Campo(1).PopupMenu(), Rack().CarPopup());
    EXPECT_EQ(tile->Campo(2).PopupMenu(), Rack().Popup());

    TCarShowPopup& car = *Rack().CarPopup();
    // Calls the handler directly, which fills the items for the selected room without opening a
    // menu on the screen.
    car.OnPopup(&car);
    ASSERT_EQ(car.Items().Count(), 2);
    EXPECT_EQ(car.Items().Items(0)->Caption(), "Terraza");
    EXPECT_EQ(car.Items().Items(1)->Caption(), "Bañera");

    testhelp::ClickAt(TileOf(101)->Campo(2), 2, 2);
    EXPECT_EQ(Panel().SelectedRoom(), 101);
}

// Records the commands instead of running them, which shows that keys and menu clicks both end in
// the virtual DoCommand.
class TRecordingRack : public TRackForm {
public:
    using TRackForm::TRackForm;
    void DoCommand(int32_t command) override { commands.push_back(command); }
    std::vector<int32_t> commands;
};

TEST_F(TRackFormTest, KeysAndPopupClicksHandTheCommandToTheForm)
{
    AddRack({101, 0, ""});
    auto form = CreateUnique<TForm>(nullptr);
    form->SetBounds(0, 0, 780, 560);
    auto* rack = Create<TRecordingRack>(form.get());
    rack->SetParent(form.get());
    rack->SetBounds(0, 0, 780, 560);
    form->Show();
    testhelp::ProcessEvents();
    rack->SetFecha(today_);
    // Upper and lower case both work: s gives 1, F gives 5 and x gives 17. The q has no command,
    // so four keys leave three entries before the click adds 11.
    for (char32_t key : {U's', U'F', U'x', U'q'}) rack->DispatchChar(key);
    rack->Popup()->Item(11)->Click();
    EXPECT_THAT(rack->commands, ElementsAre(1, 5, 17, 11));
}

TEST_F(TRackFormTest, TheRackIsRegisteredByItsClassName)
{
    if (!ClassRegistry().Contains("TRackForm")) RegisterStayClasses();  // once per process
    // The registry returns a plain TObject owned by the caller; the cast below proves that the
    // object really is a rack.
    std::unique_ptr<TObject> made = ClassRegistry().Create("TRackForm");
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<TRackForm*>(made.get()), nullptr);
}

TEST_F(TRackFormTest, APageOfTheRackIsKeptAsAnImage)
{
    SetOptions({kEntradaSalidaEnRack, kLimpiaSucia});
    // One room for each state from 0 to 6, so the image shows the seven kinds of tile together.
    AddRack({101, 0, ""});
    AddRack({102, 1, ""});
    AddRack({103, 6, "PRE-ASIGNADA GÓMEZ", today_, Day(13, 12, 2026), 21, 0, 2, 0});
    AddRack({104, 3, "LLEGA MARTÍN", today_, Day(12, 12, 2026), 22, 0, 2, 1});
    AddRack({105, 2, "SALE NÚÑEZ", Day(6, 12, 2026), today_, 0, 23, 1, 0});
    AddRack({106, 4, "ESTANCIA RUIZ", Day(8, 12, 2026), Day(15, 12, 2026), 24, 0, 3, 1});
    AddRack({107, 5, "CAMBIO SOLER", Day(9, 12, 2026), Day(11, 12, 2026), 25, 0, 2, 1});
    Rack().SetFecha(today_);
    for (int32_t room = 101; room <= 107; ++room) ASSERT_NE(TileOf(room), nullptr) << room;
    // Regression: tiles made while a page was filled were left unplaced, on top of each other.
    for (int32_t room = 102; room <= 107; ++room) {
        // Each tile starts exactly where the one before it ends, and the next check keeps them in
        // one column.
        EXPECT_EQ(TileOf(room)->Top(), TileOf(room - 1)->Bottom()) << room;
        EXPECT_EQ(TileOf(room)->Left(), TileOf(101)->Left()) << room;
    }
    EXPECT_EQ(Field(103, 2), "Pre-as");
    EXPECT_EQ(Field(105, 2), "06\\10");
    KeepImage(*form_, "rack");
}

}  // namespace

// The telephone exchange page, checked in DEFCENT and in the settings file on disk; the line
// layout boxes of debug mode; the import of "cent.txt".
#include "frontoffice/config/dcpanel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "conntest.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/habdef.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/client/records/llamadas.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/controls/modbevel.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/helpers/centralita.h"
#include "frontoffice/testkit/builders.h"
#include "platform/classlib/tapplication.h"

namespace {

using ::testing::ContainsRegex;
using ::testing::HasSubstr;
using ::testing::Not;

// Fixture for the page tests. Each test prepares the stored record, the models and the settings
// entries first and calls Open() afterwards, then works on the page's controls and reads back what
// was stored through Defcent(), Model() or SettingsFile().
class DcPanelTest : public ConnTest {
protected:
    // Opens the connections window, keeps it in xe_ and returns its connection number 1 as the
    // exchange page. The layout box tests pass option 13 here and also set the debug entry
    // beforehand.
    TDcPanel& Open(std::vector<int> options = {})
    {
        xe_ = &OpenConnections(false, std::move(options));
        return Connection<TDcPanel>(*xe_, 1);
    }
    // A model with its default serial settings.
    static CT_RECORD SerialModel(int32_t n, const char* name, uint8_t baud, uint8_t bits, uint8_t stop, uint8_t parity)
    {
        // Value-initialised, so the layout positions and lengths start at zero and a test sets
        // just the ones it needs.
        CT_RECORD ct{};
        ct.Numero = n;
        EXPECT_TRUE(ct.Nombre.SetText(name));
        ct.Baudios = baud;
        ct.Datos = bits;
        ct.Parada = stop;
        ct.Paridad = parity;
        return ct;
    }
    // Text a list displays at present, which is empty when the stored value selects no entry.
    static std::string Shown(TDcPanel& page, int row) { return page.Field(row)->Caption(); }

    TXePanel* xe_ = nullptr;
};

TEST_F(DcPanelTest, TheCallFileNameIsKeptOnlyWithThePortArchivo)
{
    TDcPanel& page = Open();
    EXPECT_FALSE(page.RowVisible(TDcPanel::rArchivo));
    Pick(page.Field(TDcPanel::rComport), "Archivo");
    EXPECT_TRUE(page.RowVisible(TDcPanel::rArchivo));
    Type(page.Field(TDcPanel::rArchivo), "/var/centralita/llamadas.txt");
    Accept();
    // "Archivo" is stored as port 8. The unary plus hands the macro a plain arithmetic value
    // instead of the record field itself.
    EXPECT_EQ(+Defcent().Puerto, 8);
    EXPECT_THAT(SettingsFile(), HasSubstr("centralitafile=/var/centralita/llamadas.txt"));

    struct Case {
        const char* name;
        const char* port;
        const char* file;
    };
    const Case cases[] = {
        {"another port, the name still shown", "Com2", nullptr},
        {"the port Archivo with an empty name", "Archivo", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Put back for each round, because the accept of the round before removes the entry from
        // the file.
        ASSERT_EQ(SetIniEntry(inikey::centralitafile, "/var/centralita/llamadas.txt"), 0);
        ASSERT_EQ(WriteSettingsFile(), 0);
        // Cancelling reloads the page, which brings the restored file name into the edit. In the
        // second round the stored port is Com2, and the edit is filled all the same.
        page.Cancel();
        EXPECT_EQ(page.Field(TDcPanel::rArchivo)->Text(), "/var/centralita/llamadas.txt");
        Pick(page.Field(TDcPanel::rComport), c.port);
        if (c.file) Type(page.Field(TDcPanel::rArchivo), c.file);
        Accept();
        // Both rounds must drop the entry: the first because the port is not "Archivo" although a
        // name is still in the edit, the second because the name is empty.
        EXPECT_THAT(SettingsFile(), Not(HasSubstr("centralitafile")));
        EXPECT_EQ(GetIniEntry(inikey::centralitafile), "");
    }
    // The last round accepted "Archivo" without a name, so the port itself is stored even though
    // no file entry is kept.
    EXPECT_EQ(+Defcent().Puerto, 8);
    // Not accepted: picking another port is enough to hide the row.
    Pick(page.Field(TDcPanel::rComport), "Com2");
    EXPECT_FALSE(page.RowVisible(TDcPanel::rArchivo));
}

TEST_F(DcPanelTest, AZeroMinimumPriceDisablesAndUnticksAplicarSiempre)
{
    DC_RECORD dc{};
    dc.PrecioMinimo = 50;
    dc.MinimoSiempre = 1;
    StoreDefcent(dc);
    TDcPanel& page = Open();
    TControl* siempre = page.Field(TDcPanel::rAplicarSiempre);
    EXPECT_TRUE(siempre->Enabled());
    EXPECT_TRUE(Ticked(siempre));
    // The box reacts to the typed text at once, before anything is accepted.
    Type(page.Field(TDcPanel::rPrecioMinimo), "0");
    EXPECT_FALSE(siempre->Enabled());
    EXPECT_FALSE(Ticked(siempre));
    Accept();
    EXPECT_EQ(+Defcent().PrecioMinimo, 0);
    // The stored 1 has become 0, so the untick made by the page reaches the record and is not just
    // a matter of display.
    EXPECT_EQ(+Defcent().MinimoSiempre, 0);
    Type(page.Field(TDcPanel::rPrecioMinimo), "1");
    EXPECT_TRUE(siempre->Enabled());
}

TEST_F(DcPanelTest, ImprimirNumeroIsStoredInverted)
{
    TDcPanel& page = Open();
    // The record's field says "hide" while the box says "print", so a stored 0 shows as ticked,
    // unticking stores 1 and ticking again stores 0.
    EXPECT_TRUE(Ticked(page.Field(TDcPanel::rImprimirNumero)));  // byte 28 at 0
    Toggle(page.Field(TDcPanel::rImprimirNumero));
    Accept();
    EXPECT_EQ(+Defcent().OcultarNumero, 1);
    Toggle(page.Field(TDcPanel::rImprimirNumero));
    Accept();
    EXPECT_EQ(+Defcent().OcultarNumero, 0);
}

TEST_F(DcPanelTest, ConectadoWritesOrRemovesThePresenceKeyAndLeavingItWritesNothing)
{
    // What counts is that the entry exists: it is written here without a value, and the box must
    // still come up ticked.
    ASSERT_EQ(SetIniEntry(inikey::centralita, ""), 0);
    ASSERT_EQ(WriteSettingsFile(), 0);
    TDcPanel& page = Open();
    TControl* conectado = page.Field(TDcPanel::rConectado);
    EXPECT_TRUE(Ticked(conectado));  // present with an empty value counts as set
    Toggle(conectado);
    Accept();
    EXPECT_THAT(SettingsFile(), Not(HasSubstr("centralita")));
    Toggle(conectado);
    Accept();
    // Anchored to a whole line, so that an entry whose name merely begins with the same word
    // cannot satisfy it.
    EXPECT_THAT(SettingsFile(), ContainsRegex("(^|\n)centralita=\r?\n"));
    // An entry without a value reads back as its own name, which lets callers tell it from a
    // missing entry, read as empty text.
    EXPECT_EQ(GetIniEntry(inikey::centralita), "centralita");
    // Unchanged: the settings file is not written at all.
    std::filesystem::remove(dir_.File("VANDORE.INI"));
    // The file has just been deleted, so a write of any kind would make it reappear. Another field
    // is changed to give the accept something to store.
    Type(page.Field(TDcPanel::rPrecio), "3");
    Accept();
    // Prices are stored in hundredths: 3 typed becomes 300.
    EXPECT_EQ(+Defcent().PrecioPaso, 300);
    EXPECT_FALSE(std::filesystem::exists(dir_.File("VANDORE.INI")));
}

TEST_F(DcPanelTest, ChoosingAModelCopiesItsSerialDefaultsIntoTheFourLists)
{
    AddModel(SerialModel(3, "Alcatel", 6, 4, 0, 0));
    AddModel(SerialModel(5, "Siemens", 8, 3, 2, 2));
    DC_RECORD dc{};
    // 255 in these four fields means that nothing is chosen, and the lists then show an empty
    // caption.
    dc.Baudios = dc.Datos = dc.Parada = dc.Paridad = 255;
    StoreDefcent(dc);
    TDcPanel& page = Open();
    EXPECT_EQ(Shown(page, TDcPanel::rBaud), "");
    // Picking the model fills the lists from its record: speed 8 shows as 19200, data bits 3 as 7,
    // stop bits 2 as 2 and parity 2 as "Paridad par".
    Pick(page.Field(TDcPanel::rCentralita), "Siemens");
    EXPECT_EQ(Shown(page, TDcPanel::rBaud), "19200");
    EXPECT_EQ(Shown(page, TDcPanel::rDatabits), "7");
    EXPECT_EQ(Shown(page, TDcPanel::rStopbits), "2");
    EXPECT_EQ(Shown(page, TDcPanel::rParidad), "Paridad par");
    Pick(page.Field(TDcPanel::rStopbits), "");  // the user may change them afterwards
    Accept();
    const DC_RECORD stored = Defcent();
    EXPECT_EQ(+stored.Modelo, 5);
    EXPECT_EQ(+stored.Baudios, 8);
    EXPECT_EQ(+stored.Datos, 3);
    // The empty entry chosen by hand is stored as 255 and wins over the model's 2, so the defaults
    // are copied when the model is picked and not again on accepting.
    EXPECT_EQ(+stored.Parada, 255);
    EXPECT_EQ(+stored.Paridad, 2);
}

TEST_F(DcPanelTest, WithoutDebugModeThereAreNoLayoutBoxesAndNoImport)
{
    TDcPanel& page = Open();
    EXPECT_EQ(page.CallLayout, nullptr);
    EXPECT_EQ(page.StatusLayout, nullptr);
    EXPECT_EQ(page.ImportButton, nullptr);
}

// Pins that accepting the status box keeps the change the call box stored a moment before.
TEST_F(DcPanelTest, EachLayoutBoxStoresOnlyItsOwnFieldsOfTheModel)
{
    ASSERT_EQ(SetIniEntry(inikey::debug, "1"), 0);
    CT_RECORD ct = SerialModel(3, "Alcatel", 6, 4, 0, 0);
    // One starting value for each box: the minimum length belongs to the call box and the position
    // of the status mark to the status box, so an overwrite by the other box would show.
    ct.LongitudMinima = 40;
    ct.MarcaEstadoPos = 2;
    AddModel(ct);
    DC_RECORD dc{};
    dc.Modelo = 3;
    StoreDefcent(dc);
    TDcPanel& page = Open({13});
    ASSERT_NE(page.CallLayout, nullptr);
    EXPECT_TRUE(page.LayoutButton->Visible());
    EXPECT_TRUE(page.CallLayout->Visible());
    EXPECT_FALSE(page.StatusLayout->Visible());
    EXPECT_EQ(page.CallLayout->Field(1)->Text(), "Alcatel");
    Type(page.CallLayout->Field(2), "52");  // "Longitud"
    EXPECT_TRUE(page.CallLayout->ButtonsShown());
    EXPECT_FALSE(fijos_->Editing());  // the boxes store on their own
    ASSERT_EQ(page.CallLayout->Accept(), 0);
    EXPECT_EQ(+Model(3).LongitudMinima, 52);

    // The two boxes take turns in the same place: showing one hides the other.
    page.ToggleLayout(page.LayoutButton);
    EXPECT_TRUE(page.StatusLayout->Visible());
    EXPECT_FALSE(page.CallLayout->Visible());
    EXPECT_EQ(+page.StatusLayout->Record.LongitudMinima, 40);  // its copy is older
    Type(page.StatusLayout->Field(2), "7");                    // "Pos" of the status mark
    ASSERT_EQ(page.StatusLayout->Accept(), 0);
    const CT_RECORD stored = Model(3);
    EXPECT_EQ(+stored.MarcaEstadoPos, 7);
    // The status box still held 40, so writing its whole record would have undone the 52. Just the
    // mark position goes from 2 to 7, and the speed, which neither box edits, stays 6.
    EXPECT_EQ(+stored.LongitudMinima, 52);
    EXPECT_EQ(+stored.Baudios, 6);
}

// Pins that a layout box whose field the other workstation changed too refuses the accept, keeps
// what was typed, and that its "Cancelar" shows the model as stored now so a save after it works
// (it showed the model as first read, and every later save was refused again).
TEST_F(DcPanelTest, ALayoutBoxRefusedAsChangedElsewhereShowsTheStoredModelOnCancel)
{
    ASSERT_EQ(SetIniEntry(inikey::debug, "1"), 0);
    CT_RECORD ct = SerialModel(3, "Alcatel", 6, 4, 0, 0);
    ct.LongitudMinima = 40;
    AddModel(ct);
    DC_RECORD dc{};
    dc.Modelo = 3;
    StoreDefcent(dc);
    TDcPanel& page = Open({13});
    ASSERT_NE(page.CallLayout, nullptr);
    Type(page.CallLayout->Field(2), "52");  // "Longitud"
    // The other workstation changes the same field, from 40 to 60, after this page has read the
    // model and while 52 is typed but not accepted.
    TSyncTable& theirs = SecondWorkstation().SyncCatalog().Table("CENTTEL");
    ASSERT_TRUE(theirs.Find(3));
    theirs.Rec<CT_RECORD>().LongitudMinima = 60;
    ASSERT_EQ(theirs.Update(), 0);
    Settle();
    for (int vez = 0; vez < 2; ++vez) {  // a repeat before "Cancelar" is refused too
        // Emptied in each round, so that the message found below comes from this accept and not
        // from the one before.
        ClearMessages();
        EXPECT_NE(page.CallLayout->Accept(), 0);
        EXPECT_THAT(Messages(), ::testing::Contains(::testing::HasSubstr("modificado en otro puesto")));
        EXPECT_TRUE(page.CallLayout->ButtonsShown());
        EXPECT_EQ(page.CallLayout->Field(2)->Text(), "52");
        // The refusal leaves the other workstation's value in place.
        EXPECT_EQ(+Model(3).LongitudMinima, 60);
    }
    page.CallLayout->CancelEdit();
    EXPECT_FALSE(page.CallLayout->ButtonsShown());
    // Cancelling takes the stored 60 as the new starting point, neither the 40 first read nor the
    // 52 typed. That is why the same edit is accepted below.
    EXPECT_EQ(page.CallLayout->Field(2)->Text(), "60");
    Type(page.CallLayout->Field(2), "52");
    ClearMessages();
    ASSERT_EQ(page.CallLayout->Accept(), 0);
    EXPECT_EQ(+Model(3).LongitudMinima, 52);
}

// The layout boxes store on their own while "Salir" stays shown: leaving with a box's edits not
// yet accepted asks whether to save them, by "Salir" and by the close box.
TEST_F(DcPanelTest, LeavingWithALayoutBoxsEditsAsksWhetherToSaveThem)
{
    ASSERT_EQ(SetIniEntry(inikey::debug, "1"), 0);
    DC_RECORD dc{};
    dc.Modelo = 3;
    StoreDefcent(dc);
    // Each way of leaving is tried with each answer to the question, and every round builds its
    // own window.
    for (const bool closeBox : {false, true}) {
        for (const SaveAnswer& a : kSaveAnswers) {
            SCOPED_TRACE(std::string(closeBox ? "close box, " : "Salir, ") + a.name);
            CT_RECORD ct = SerialModel(3, "Alcatel", 6, 4, 0, 0);
            ct.LongitudMinima = 40;
            // Puts model 3 back to 40, since a round whose answer saves leaves 52 behind.
            AddModel(ct);
            Settle();
            TDcPanel& page = Open({13});
            ASSERT_NE(page.CallLayout, nullptr);
            Type(page.CallLayout->Field(2), "52");  // "Longitud"
            ASSERT_TRUE(page.CallLayout->ButtonsShown());
            ASSERT_TRUE(fijos_->ExitBar->ExitButton()->Visible());
            std::vector<std::string> asked;
            // Records each question and replies with the answer under test. It refers to variables
            // of this round, so it must be replaced before the round ends.
            Application->OnMessageBox = [&](const TMessageBoxInfo& box) {
                asked.push_back(box.Text);
                return a.answer;
            };
            const auto leave = [&] {
                // Cleared for each attempt, so the second one below is judged by its own questions
                // alone.
                asked.clear();
                if (closeBox) testhelp::PressCloseBox(*fijos_);
                else testhelp::Click(*fijos_->ExitBar->ExitButton());
                Settle();
            };
            leave();
            EXPECT_THAT(asked, ::testing::ElementsAre("¿Desea guardar los cambios?"));
            // The edit of 40 to 52 is stored just when the answer says so; the other answers leave
            // 40.
            EXPECT_EQ(+Model(3).LongitudMinima, a.stored ? 52 : 40);
            EXPECT_EQ(fijos_->Visible(), !a.closed);
            // If the window stays open, the edit must still be pending, with its buttons shown.
            EXPECT_EQ(page.CallLayout->ButtonsShown(), !a.closed);
            if (!a.closed) {  // cancelled on the box: left without a question
                // Drops the edit in the box itself, after which there is nothing left to ask about
                // and the window closes with 40 stored.
                testhelp::Click(*page.CallLayout->EditPanel->CancelButton);
                leave();
                EXPECT_THAT(asked, ::testing::IsEmpty());
                EXPECT_FALSE(fijos_->Visible());
                EXPECT_EQ(+Model(3).LongitudMinima, 40);
            }
            // Replaced before the window is destroyed and before the variables the other handler
            // refers to go out of scope.
            Application->OnMessageBox = [this](const TMessageBoxInfo& box) {
                boxes_.push_back(box.Text);
                return static_cast<int>(mrOk);
            };
            fijos_.reset();
        }
    }
}

// --- the import -----------------------------------------------------------------------------

class CallImportTest : public ConnTest {
protected:
    // Prepares a model that describes the line format, two rooms and a local folder for the call
    // file. Each test still has to call Settings() and write its own file before importing.
    void SetUp() override
    {
        ConnTest::SetUp();
        // A fixed day and time, which lie inside the stay booked in the charging test.
        SetToday(Day(14, 12, 2026));
        SetTime(10, 0);
        Operator(-17, 16, false, {13});
        // Call lines "C eee ssss iiiii nnnnnnnnn", status lines "S eee".
        CT_RECORD ct{};
        ct.Numero = 1;
        ASSERT_TRUE(ct.Nombre.SetText("Prueba"));
        // Positions count from 1. In "C 101 0060 00150 912345678" the mark is at 1, the extension
        // at 3 to 5, the duration at 7 to 10, the amount at 12 to 16 and the number at 18 to 26.
        ct.MarcaLlamada = 'C';
        ct.MarcaLlamadaPos = 1;
        ct.ExtensionPos = 3;
        ct.ExtensionLon = 3;
        ct.DuracionPos = 7;
        ct.DuracionLon = 4;
        ct.ImportePos = 12;
        ct.ImporteLon = 5;
        ct.NumeroPos = 18;
        ct.NumeroLon = 9;
        ct.MarcaEstado = 'S';
        ct.MarcaEstadoPos = 1;
        ct.EstadoExtensionPos = 3;
        ct.EstadoExtensionLon = 3;
        // Kept for the tests, which pass it to ImportCallFile() and may change it first.
        model_ = ct;
        AddModel(ct);
        // Both rooms start without the clean flag, so a room found clean later was marked by the
        // import.
        for (int32_t room : {101, 102}) {
            HR_RECORD hr{};
            hr.Estado = ' ';
            hr.HR_NUMERO = room;
            TSyncTable& rack = SyncCatalog().Table("HABRACK");
            rack.Rec<HR_RECORD>() = hr;
            ASSERT_EQ(rack.Add(), 0);
        }
        ASSERT_EQ(SetIniEntry(inikey::localdata, dir_.Path().string()), 0);
    }
    // Stores the exchange settings and loads them into the program. Without the load the import
    // would not see the value just stored.
    void Settings(uint8_t keepWithoutAmount)
    {
        DC_RECORD dc{};
        dc.Modelo = 1;
        dc.GuardarSinImporte = keepWithoutAmount;
        StoreDefcent(dc);
        CargarCentralita();  // as the program takes them at start
    }
    void WriteCallFile(const std::string& text)
    {
        // Binary mode keeps the line ends exactly as the test wrote them on any platform.
        std::ofstream out(CallFilePath(), std::ios::binary);
        out << text;
    }
    static int Calls() { return DbCatalog().File("LLAMADAS").UsedRecs(); }
    // Searches in a clone of the table, leaving the shared one on its own record. A room that is
    // not found also gives false.
    static bool Clean(int32_t room)
    {
        TSyncTable copy;
        SyncCatalog().Table("HABRACK").Clone(copy);
        return copy.Find(room) && copy.Rec<HR_RECORD>().HR_LIMPIA == 1;
    }

    CT_RECORD model_{};
};

TEST_F(CallImportTest, CallsWithAnAmountAreStoredAndARoomStatusLineMarksTheRoomClean)
{
    struct Case {
        const char* name;
        uint8_t keepWithoutAmount;
        int calls;
        int skipped;
    };
    const Case cases[] = {
        {"calls without amount dropped", 0, 1, 2},
        {"calls without amount kept (byte 84)", 1, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings(c.keepWithoutAmount);
        // The import refuses to run while the call table holds records, so the calls of the round
        // before must go.
        ASSERT_TRUE(DbCatalog().File("LLAMADAS").Zap());
        WriteCallFile("C 101 0060 00150 912345678\r\n"
                      "C 101 0030 00000 934567890\r\n"
                      "S 102\r\n"
                      "X basura\r\n");
        const TCallImport r = ImportCallFile(model_, CallFilePath());
        EXPECT_TRUE(r.Done);
        EXPECT_EQ(+r.Result, 0);
        EXPECT_EQ(+r.Lines, 4);
        EXPECT_EQ(+r.Calls, c.calls);
        EXPECT_EQ(+r.States, 1);
        // Every line is counted once: 1 call, 1 status and 2 skipped make 4 when the zero amount
        // is dropped, and 2, 1 and 1 when it is kept. The line starting with X matches neither
        // mark and is skipped both times.
        EXPECT_EQ(+r.Skipped, c.skipped);
        EXPECT_EQ(Calls(), c.calls);
        EXPECT_TRUE(Clean(102));
        EXPECT_FALSE(Clean(101));
        EXPECT_THAT(r.Text, HasSubstr(": 4 líneas leídas, " + std::to_string(c.calls) +
                                      " llamadas grabadas, 1 habitaciones marcadas limpias, " + std::to_string(c.skipped) +
                                      " registros descartados"));
    }
}

TEST_F(CallImportTest, InMultiLineModeLinesAreJoinedAndAnEmptyLineDropsAPartialRecord)
{
    // A minimum length short of the last field's start is what turns joining on.
    model_.LongitudMinima = 10;  // below the furthest field start (18)
    AddModel(model_);
    Settings(0);
    // The first piece is dropped at the empty line. The other two join into one record: "C 102
    // 0030 " has 11 characters, so 00200 lands on position 12 and the number on 18, as the model
    // expects.
    WriteCallFile("C 101 0060 \r\n"
                  "\r\n"
                  "C 102 0030 \r\n"
                  "00200 934567890\r\n");
    const TCallImport r = ImportCallFile(model_, CallFilePath());
    // Four lines are in the file, but the empty one is not counted.
    EXPECT_EQ(+r.Lines, 3);
    EXPECT_EQ(+r.Calls, 1);
    ASSERT_EQ(Calls(), 1);
    OwnCursor ix("LLFECHA");
    ASSERT_TRUE(ix->First());
    const LL_RECORD& ll = ix->Rec<LL_RECORD>();
    EXPECT_EQ(+ll.Extension, 102);
    EXPECT_EQ(+ll.Importe, 200);
    EXPECT_EQ(+ll.Duracion, 30);
    EXPECT_EQ(ll.Numero.Text(), "934567890");
}

TEST_F(CallImportTest, NothingIsImportedWhileTheCallFileHoldsRecordsOrWithoutTheFile)
{
    Settings(1);
    {
        // The cursor lives in its own block, so it is gone before the import looks at the table.
        OwnCursor ix("LLFECHA");
        ix->Clear();
        ix->Rec<LL_RECORD>().Fecha = Day(1, 12, 2026);
        ix->Rec<LL_RECORD>().Extension = 101;
        ASSERT_TRUE(ix->Add());
    }
    WriteCallFile("C 101 0060 00150 912345678\r\nS 102\r\n");
    TCallImport r = ImportCallFile(model_, CallFilePath());
    EXPECT_FALSE(r.Done);
    EXPECT_THAT(r.Text, HasSubstr("ya contiene registros"));
    EXPECT_EQ(Calls(), 1);
    // The refusal comes before any line is handled: the status line for room 102 has had no effect
    // either.
    EXPECT_FALSE(Clean(102));

    // Emptied first, so that the missing file is the one reason left for refusing.
    ASSERT_TRUE(DbCatalog().File("LLAMADAS").Zap());
    std::filesystem::remove(CallFilePath());
    r = ImportCallFile(model_, CallFilePath());
    EXPECT_FALSE(r.Done);
    EXPECT_THAT(r.Text, HasSubstr("No se puede abrir"));
}

// Pins that a charge is never left without its call record: both are one write group.
TEST_F(CallImportTest, ACallIsChargedAndStoredTogetherOrNotAtAll)
{
    Settings(0);
    HD_RECORD hd{};
    hd.Numero = 101;
    Store("HABDEF", hd);
    {
        TSyncTable& rack = SyncCatalog().Table("HABRACK");
        ASSERT_TRUE(rack.Find(101));
        // Room 101 is tied to booking 1001, whose stay from the 13th to the 16th covers the fixed
        // day, so a call from it has a stay to be charged to.
        rack.Rec<HR_RECORD>().HR_LOCALIZADOR = 1001;
        ASSERT_EQ(rack.Update(), 0);
    }
    ASSERT_NE(Add(Booking(1001, Day(13, 12, 2026), Day(16, 12, 2026))), 0);
    WriteCallFile("C 101 0060 00150 912345678\r\nC 101 0030 00250 934567890\r\n");
    // Each call writes its charge first and its call record second, so failing the second write
    // hits the point where a charge exists without its call.
    FailNthWrite(2);  // the call record of the first call
    TCallImport r = ImportCallFile(model_, CallFilePath());
    FailNthWrite(0);
    EXPECT_NE(r.Result, 0);
    EXPECT_EQ(+r.Calls, 0);
    EXPECT_THAT(r.Text, HasSubstr("interrumpida"));
    // The charge already written was taken back with the failed call record, and the second call
    // was not attempted or left no trace.
    EXPECT_EQ(DbCatalog().File("EXTRAS").UsedRecs(), 0);
    EXPECT_EQ(Calls(), 0);

    // With the fault switched off the same file can be imported again from the start, because the
    // failed run left the call table empty: two calls, two charges.
    r = ImportCallFile(model_, CallFilePath());
    EXPECT_EQ(+r.Calls, 2);
    EXPECT_EQ(DbCatalog().File("EXTRAS").UsedRecs(), 2);
    EXPECT_EQ(Calls(), 2);
}

TEST_F(CallImportTest, TheImportButtonReadsCentTxtOfTheLocalFolderAndTellsTheCounts)
{
    ASSERT_EQ(SetIniEntry(inikey::debug, "1"), 0);
    Settings(0);
    // The path follows the local data folder set in SetUp(), with the fixed name "cent.txt".
    EXPECT_EQ(CallFilePath(), (dir_.Path() / "cent.txt").string());
    WriteCallFile("C 101 0060 00150 912345678\r\n");
    // The window is opened after the debug entry is set, since the import button exists only in
    // debug mode.
    TXePanel& xe = Reopen();
    auto& page = Connection<TDcPanel>(xe, 1);
    ASSERT_NE(page.ImportButton, nullptr);
    testhelp::Click(*page.ImportButton);
    EXPECT_EQ(Calls(), 1);
    // Exactly one message box appears, and it carries the counts.
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_THAT(boxes_[0], HasSubstr("1 líneas leídas, 1 llamadas grabadas"));
}

}  // namespace

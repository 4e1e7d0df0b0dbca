/*
 * Runs the main window, TMain, through its whole life: the start-up on its own thread, the button
 * grid and captions, the exchange link, the menu commands with their rights, and the ways to end
 * the program. Tests store records and settings first and then start the window, since start-up is
 * what reads and converts them; tests that look at the time before start-up ends build the window
 * by hand. Areas are replaced by fakes that record their calls, while message boxes and modal
 * forms reach the tests through handlers on Application. Those handlers, the serial port's device
 * table and its scheduler are shared state, so what a test installs there has to outlive its use
 * or be removed again.
 */
#include "frontoffice/main/main.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "frontoffice/client/credentials.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/centtel.h"
#include "frontoffice/client/records/cugrupo.h"
#include "frontoffice/client/records/cupoag.h"
#include "frontoffice/client/records/defcent.h"
#include "frontoffice/client/records/entra.h"
#include "frontoffice/client/records/fiesta.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/client/records/log.h"
#include "frontoffice/client/records/operador.h"
#include "frontoffice/client/records/tarjeta.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/program.h"
#include "frontoffice/foundation/scannerstart.h"
#include "frontoffice/foundation/serialport.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/foundation/tests/pseudoterminal.h"
#include "frontoffice/foundation/windows/iniform.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/redodidstart.h"
#include "frontoffice/helpers/idscan.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/main/conversions.h"
#include "frontoffice/masterdata/autoform.h"
#include "frontoffice/masterdata/usecur.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/keepimage.h"
#include "frontoffice/testkit/windowchecks.h"
#include "libraries/settings/codepage.h"
#include "libraries/testkit/testpaths.h"
#include "maintest.h"
#include "platform/classlib/extctrls.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/types.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Option numbers for SetOptions(). An option left out of the list is off, so each test names the
// full set it wants switched on.
constexpr int kOptOperadorObligatorio = 6;
constexpr int kOptOperadorConClave = 33;
constexpr int kOptControlFactRecibidas = 66;
constexpr int kOptLogging = 101;

// The debug log as it stands.
std::string DebugFil()
{
    // Binary mode keeps the bytes as they are on disk, so a length taken from one reading is a
    // valid offset into a later one. A file that does not exist reads as an empty string.
    std::ifstream in(DebugFile("DEBUG.FIL"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Translates the window's button list back to button numbers, in list order. A button that is
// missing, repeated or out of place therefore shows up in an ElementsAre check.
std::vector<int> Numbers(const TMain& m)
{
    std::vector<int> numbers;
    for (TQButton* b : m.ButtonList())
        for (int n = 1; n <= kMenuButtons; ++n)
            if (m.Button(n) == b) numbers.push_back(n);
    return numbers;
}

// Adds nothing to MainTest; it gives these tests a suite name of their own.
class MainWindowTest : public MainTest {};

TEST_F(MainWindowTest, TheMenuStaysDisabledUntilTheStartUpEndsAndThenPutsTheStartDataRight)
{
    // Start-up is expected to keep the year 5 and to remove 150 and 300.
    for (uint32_t year : {5u, 150u, 300u}) {
        FI_RECORD fi{};
        fi.Anyo = year;
        Store("FIESTA", fi);
    }
    GD_RECORD gd{};
    gd.Numero = 1;
    // A letter in a field that start-up turns into a number: 'G' must come out as 1.
    gd.TituloDirector = 'G';
    Store("GENDAT", gd);
    TC_RECORD visa{}, amex{};
    visa.Numero = 1;
    // The first card has its short name as raw bytes in the reserved area and an empty Nombre;
    // start-up has to move it to Nombre. The second card already has a Nombre, which must survive.
    PStr<10> corto{};
    ASSERT_TRUE(corto.SetText("VISA"));
    std::memcpy(visa.Reservado13, &corto, sizeof(corto));
    amex.Numero = 2;
    ASSERT_TRUE(amex.Nombre.SetText("American Express"));
    Store("TARJETA", visa);
    Store("TARJETA", amex);
    EN_RECORD entra{};
    // The record must not exist yet, or finding it after the start would not prove that start-up
    // created it.
    ASSERT_FALSE(ReadEntraRecord(entra));

    // Built by hand instead of with Start(), because the checks that follow need the window while
    // start-up is still pending.
    main_ = CreateUnique<TMain>(nullptr);
    main_->Show();
    // The end of start-up runs from the message loop: until then nothing can be pressed.
    EXPECT_FALSE(main_->Ready());
    for (int n = 1; n <= kMenuButtons; ++n) EXPECT_FALSE(main_->Button(n)->Enabled()) << n;
    EXPECT_FALSE(main_->ExitButton()->Enabled());
    main_->WaitForStart();
    ASSERT_TRUE(main_->Ready());
    EXPECT_FALSE(main_->Ended());
    EXPECT_TRUE(main_->ExitButton()->Enabled());
    // Goes through the list and not through all the numbers, since a button whose option is off is
    // not in the list.
    for (TQButton* b : main_->ButtonList()) EXPECT_TRUE(b->Enabled());

    std::vector<int32_t> years;
    auto& fiesta = SyncCatalog().Table("FIESTA");
    for (bool f = fiesta.First(); f; f = fiesta.Next()) years.push_back(fiesta.CurrentKey());
    EXPECT_THAT(years, ElementsAre(5));
    auto& gendat = SyncCatalog().Table("GENDAT");
    ASSERT_TRUE(gendat.Find(1));
    EXPECT_EQ(gendat.Rec<GD_RECORD>().TituloDirector, 1);
    auto& tarjeta = SyncCatalog().Table("TARJETA");
    ASSERT_TRUE(tarjeta.Find(1));
    EXPECT_EQ(tarjeta.Rec<TC_RECORD>().Nombre.Text(), "VISA");
    ASSERT_TRUE(tarjeta.Find(2));
    EXPECT_EQ(tarjeta.Rec<TC_RECORD>().Nombre.Text(), "American Express");  // a name stays
    EXPECT_TRUE(ReadEntraRecord(entra));
    EXPECT_EQ(FakeListAutoRuns().load() > 0, true);  // LISTAUTO is empty on a new database
    EXPECT_THAT(main_->Product()->Caption(), HasSubstr("PRAVELDOMO versión "));
    EXPECT_THAT(main_->Product()->Caption(), HasSubstr("2.527"));
    EXPECT_NE(main_->ExternProcesses(), nullptr);
}

TEST_F(MainWindowTest, OldAllotmentsAreConvertedWithAReminderAndASecondStartChangesNothing)
{
    // An allotment of one room for three days against a room type with three units, with every
    // option off. The first start must build the CPAGFE entries, turn the allotment option on and
    // show one reminder.
    HT_RECORD ht{};
    ht.Numero = 1;
    ht.Unidades = 3;
    Store("HATIPO", ht);
    SetOptions({});
    CG_RECORD cg{};
    cg.Estado = ' ';
    cg.Agencia = 2;
    cg.Desde = Day(1, 7, 2027);
    cg.Hasta = Day(2, 7, 2027);
    cg.Entradas[0].Dias = 3, cg.Entradas[0].Habitaciones = 1;
    {
        // The cursor lives in its own block, so it is gone before start-up opens the same table.
        OwnCursor ix("CGAGFE");
        ix->Rec<CG_RECORD>() = cg;
        ASSERT_TRUE(ix->Add());
    }
    std::vector<std::string> texts;
    // Collects the labels placed directly on the form. Labels inside a nested panel would not be
    // seen.
    Application->OnModalForm = [&](TForm& form) {
        for (int i = 0; i < form.ControlCount(); ++i)
            if (auto* l = dynamic_cast<TLabel*>(form.Controls(i))) texts.push_back(l->Caption());
    };
    Start();
    EXPECT_THAT(texts, ElementsAre(kRecalcularCupos));
    EXPECT_TRUE(OptUsarCupos());
    OwnCursor periodos("CPAGFE");
    periodos->Clear();
    EXPECT_TRUE(periodos->First());

    // The first window goes before the second start, so that two windows never work on the same
    // database here.
    main_.reset();
    texts.clear();
    // The count of writes checked at the end starts from this call, which leaves out what the
    // first start wrote.
    FailNthWrite(0);
    Start();
    EXPECT_THAT(texts, IsEmpty());
    EXPECT_THAT(Boxes(), IsEmpty());
    EXPECT_EQ(WritesSinceFailNthWrite(), 0);
}

TEST_F(MainWindowTest, TheRackFileIsWrittenAtStartAndAgainAfterARackNotice)
{
    const std::filesystem::path file = DataDir() / "rack.txt";
    // The path has to be set before Start(), because the first version of the file is written
    // during start-up.
    ASSERT_EQ(SetIniEntry(inikey::tpvrackfile, file.string()), 0);
    DC_RECORD dc{};
    dc.Numero = 1;
    dc.TipoTpv = 2;
    Store("DEFCENT", dc);
    HR_RECORD hr{};
    hr.HR_NUMERO = 101;
    Store("HABRACK", hr);
    // Opens the file anew on each call, so the second check sees the rewritten contents. Binary
    // mode keeps the \r\n visible.
    auto read = [&] {
        std::ifstream in(file, std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    };
    Start();
    // A line is 40 characters plus \r\n: the room number right-aligned in 5, one state letter, and
    // the name padded to 34. With no name that gives 6 + 34 blanks; with "Ruiz" below it gives 10
    // + 30. State 0 is written as L and state 4 as O.
    EXPECT_EQ(read(), "  101L" + std::string(34, ' ') + "\r\n");
    hr.HR_ESTADO = 4;
    ASSERT_TRUE(hr.HR_NOMBRE.SetText("Ruiz"));
    Store("HABRACK", hr);
    SyncCatalog().WaitForNotices();  // the callback has run
    EXPECT_EQ(read(), "  101ORuiz" + std::string(30, ' ') + "\r\n");
}

// Puts a pseudo-terminal in the place of COM7 and takes over the port's polling, so a test plays
// the exchange on one end and decides when the program reads the other. The settings must be
// stored with SetExchange() before Start().
class ExchangeLinkTest : public MainTest {
protected:
    static constexpr int32_t kCom = 7;  // COM7, port index 6, on a pseudo-terminal
    void SetUp() override
    {
        // Comes first because Local() is built on the data folder that the base fixture provides.
        MainTest::SetUp();
        ASSERT_FALSE(pty_.Slave().empty());
        TSerialPort::SetComDevice(kCom, pty_.Slave());
        // Keeps the port's tick instead of running it on a timer; the interval is ignored. The
        // function returned is the port's way to cancel, and it empties poll_. There is room for
        // one tick, so a second port would replace the first.
        TSerialPort::SetDefaultScheduler([this](int32_t, std::function<void()> tick) {
            poll_ = std::move(tick);
            return [this] { poll_ = nullptr; };
        });
        std::filesystem::create_directories(Local());
        ASSERT_EQ(SetIniEntry(inikey::localdata, Local().string() + "/"), 0);
    }
    void TearDown() override
    {
        MainTest::TearDown();  // the window closes its port
        // The scheduler captures this fixture, so it must not stay installed after the test. It is
        // removed after the window has gone, since the window's port still uses its cancel
        // function while closing.
        TSerialPort::SetDefaultScheduler(nullptr);
        TSerialPort::SetComDevice(kCom, "");
    }
    std::filesystem::path Local() const { return DataDir() / "local"; }
    // The exchange settings: a model "Alcatel 4400" with its own line settings, on port index
    // `puerto`.
    void SetExchange(uint8_t puerto, uint8_t bidireccional)
    {
        // An ASSERT that fails in here returns from this helper and not from the test, which
        // carries on with the exchange half set up.
        CT_RECORD ct{};
        ct.Numero = 3;
        ASSERT_TRUE(ct.Nombre.SetText("Alcatel 4400"));
        ct.Baudios = 6;
        ct.Datos = 4;
        ct.Bidireccional = bidireccional;
        Store("CENTTEL", ct);
        DC_RECORD dc{};
        dc.Numero = 1;
        // Must equal the Numero of the CENTTEL record above: this is how the exchange finds its
        // model and the name shown in the window.
        dc.Modelo = 3;
        dc.Puerto = puerto;
        dc.Baudios = dc.Datos = dc.Parada = dc.Paridad = 255;  // not chosen: the model's
        Store("DEFCENT", dc);
    }
    std::string CentTxt() const
    {
        std::ifstream in(Local() / "cent.txt", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Drives the port's polling until `done` holds (a pseudo-terminal delivers a little later).
    template <class Done> bool PollUntil(Done done)
    {
        // A steady clock keeps the 20 seconds right even if the system time is changed meanwhile.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            // Gives up at once when no port is being polled, as no tick could ever make the
            // condition true. The condition is tested before this, so one that already holds
            // succeeds without a port.
            if (std::chrono::steady_clock::now() >= until || !poll_) return false;
            poll_();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    // The exchange's end of the line: tests write call records here and read back the program's
    // answers.
    PseudoTerminal pty_;
    // The tick of the open port, or empty when none is scheduled, which is also how a test can
    // tell that no port was opened.
    std::function<void()> poll_;
};

// A record travels between STX (\x02) and ETX (\x03) and is answered with one ACK (\x06). The text
// file receives the record without its frame and with \r\n added.
TEST_F(ExchangeLinkTest, FramedRecordsReachTheCallHandlerOnceEachAndAreAnsweredWithAck)
{
    ASSERT_EQ(SetIniEntry(12, "debug"), 0);
    SetExchange(kCom - 1, 1);
    Start();
    EXPECT_EQ(main_->CentralitaText()->Caption(), "Centralita Alcatel 4400");
    ASSERT_NE(main_->SerialPort1(), nullptr);
    ASSERT_TRUE(main_->SerialPort1()->IsOpen()) << main_->SerialPort1()->ErrorText();
    EXPECT_TRUE(main_->SerialPort1()->Bidireccional);
    EXPECT_EQ(main_->MultLlamadaTimer(), nullptr);  // records of one line
    // The literal is split after \x02 because a hex escape takes every hex digit that follows:
    // "\x02101" would be read as one oversized character.
    pty_.Write("\x02"
               "101 0034 12\x03");
    ASSERT_TRUE(PollUntil([&] { return CentTxt() == "101 0034 12\r\n"; })) << CentTxt();
    EXPECT_EQ(pty_.Read(1, 20000), "\x06");
    pty_.Write("\x02"
               "101 0034 12\x03"
               "\x02"
               "102 0001 3\x03");  // resent, then another
    // The repeated record must not be written again, yet it must be acknowledged, or the exchange
    // would keep sending it. Hence one new line in the file but two ACKs.
    ASSERT_TRUE(PollUntil([&] { return CentTxt() == "101 0034 12\r\n102 0001 3\r\n"; })) << CentTxt();
    EXPECT_EQ(pty_.Read(2, 20000), "\x06\x06");
    EXPECT_THAT(Boxes(), IsEmpty());
}

TEST_F(ExchangeLinkTest, ACallFileExchangeShowsItsModelAndOpensNoPort)
{
    ASSERT_EQ(SetIniEntry(12, "1"), 0);
    // Port index 8 selects an exchange that delivers its calls in a file. The model name is still
    // shown, but there is no port object, no polling and no cent.txt.
    SetExchange(8, 0);
    Start();
    EXPECT_EQ(main_->CentralitaText()->Caption(), "Centralita Alcatel 4400");
    EXPECT_EQ(main_->SerialPort1(), nullptr);
    EXPECT_FALSE(poll_);
    EXPECT_FALSE(std::filesystem::exists(Local() / "cent.txt"));
}

TEST_F(ExchangeLinkTest, APortThatCannotBeOpenedIsReported)
{
    ASSERT_EQ(SetIniEntry(12, "1"), 0);
    // Replaces the pseudo-terminal that SetUp() assigned to COM7 with a path that does not exist.
    // TearDown() clears the same entry.
    TSerialPort::SetComDevice(kCom, (DataDir() / "no-such-tty").string());
    SetExchange(kCom - 1, 0);
    Start();
    // The port object stays after a failed opening, merely not open, and the user gets exactly one
    // message.
    ASSERT_NE(main_->SerialPort1(), nullptr);
    EXPECT_FALSE(main_->SerialPort1()->IsOpen());
    EXPECT_THAT(Boxes(), ElementsAre(HasSubstr("No se puede abrir el puerto")));
}

TEST_F(MainWindowTest, TheStartUpThreadOpensTheProgramsOwnConnectionAsTheProgramDoes)
{
    // Closes the fixture's connection first; otherwise the checks could pass on that one without
    // start-up having opened its own.
    CloseDatabase();
    SetOpenSteps({});  // the program's own steps on the data folder's settings
    Start();
    ASSERT_TRUE(main_->Ready());
    ASSERT_TRUE(DatabaseOpen());
    // The main thread works on the connection the thread opened.
    EN_RECORD entra{};
    EXPECT_TRUE(ReadEntraRecord(entra));
    EXPECT_TRUE(SyncCatalog().Table("CONTAUX").Synchronized());
}

TEST_F(MainWindowTest, ADatabaseThatCannotBeOpenedEndsTheProgramWithoutEnablingAnyButton)
{
    // An opening step reports success with 0, so 9001 makes the first one fail. The second is left
    // empty because start-up must stop before reaching it.
    SetOpenSteps({[] { return 9001; }, {}});
    Start();
    EXPECT_TRUE(main_->Ended());
    EXPECT_FALSE(main_->Ready());
    for (int n = 1; n <= kMenuButtons; ++n) EXPECT_FALSE(main_->Button(n)->Enabled()) << n;
    EXPECT_FALSE(main_->ExitButton()->Enabled());
}

// A workstation whose server cannot be reached ended before its message was drawn: the start-up
// thread posted the box and its end handler closed the program meanwhile. The message is now
// answered before the program is told to end.
TEST_F(MainWindowTest, AServerThatCannotBeReachedIsSaidAndAnsweredBeforeTheProgramEnds)
{
    // The text of the port setting and a fragment the message must contain. Port 1 on the local
    // machine refuses the connection, so the address is named; "puerto" is not a number and is
    // rejected as a value.
    struct Caso {
        const char* nombre;
        const char* puerto;
        const char* dice;
    };
    for (const Caso& c : {Caso{"refused port", "1", "127.0.0.1"}, Caso{"not a port", "puerto", "no es válido"}}) {
        SCOPED_TRACE(c.nombre);
        CloseDatabase();
        ASSERT_EQ(SetIniEntry(inikey::server, "127.0.0.1"), 0);
        ASSERT_EQ(SetIniEntry(inikey::serverport, c.puerto), 0);
        SetOpenSteps({});  // the program's own steps on these settings
        std::vector<std::string> answered;
        bool endedBeforeAnswer = false;
        Application->OnMessageBox = [&](const TMessageBoxInfo& box) {
            answered.push_back(box.Text);
            // Remembers whether the window had already ended when any box came up. The test on
            // main_ is needed because a box may arrive before the pointer is set.
            endedBeforeAnswer = endedBeforeAnswer || (main_ && main_->Ended());
            return static_cast<int>(mrOk);
        };
        ClearMessages();
        // The debug log may already hold text from before, so its present length marks where this
        // case's lines begin.
        const std::string before = DebugFil();
        Start();
        EXPECT_TRUE(main_->Ended());
        EXPECT_FALSE(endedBeforeAnswer);
        ASSERT_EQ(answered.size(), 1u);
        EXPECT_THAT(answered[0], HasSubstr(c.dice));
        // Logged once (it was three times): the engine's line with its detail, or else the message.
        size_t logged = 0;
        // rfind with position 0 matches at the start of the line and nowhere else, so this counts
        // the lines that begin with the message.
        for (const std::string& line : LogLines()) logged += line.rfind(answered[0], 0) == 0 ? 1 : 0;
        // The debug log is written in code page 850 while messages are UTF-8. Without the
        // conversion "válido" would not be found, its á being two bytes in one and one byte in the
        // other. Taking the tail relies on the log having grown only at its end.
        const std::string added = DebugFil().substr(before.size()), text = Utf8ToCp850(answered[0]);
        for (size_t at = added.find(text); at != std::string::npos; at = added.find(text, at + 1)) ++logged;
        EXPECT_EQ(logged, 1u);
        // Otherwise the next case's message handler could read Ended() from this case's window,
        // which is already true.
        main_.reset();
        ASSERT_EQ(DeleteIniEntry(inikey::server), 0);
        ASSERT_EQ(DeleteIniEntry(inikey::serverport), 0);
        // The handler refers to variables of this loop pass, so it has to be removed before they
        // go out of scope.
        Application->OnMessageBox = nullptr;
    }
}

// A start on a server that accepts the connection and never answers waits its ten seconds with
// every button off: the main window says meanwhile that it is connecting, and stops saying so once
// the start has ended. The embedded database's start says nothing of a server.
TEST_F(MainWindowTest, WhileTheStartConnectsToTheServerTheMainWindowSaysSo)
{
    // With no server configured the embedded database is used, and the connecting label is not
    // even created.
    Start();
    EXPECT_EQ(main_->ConnectingText(), nullptr);
    main_.reset();
    ASSERT_EQ(SetIniEntry(inikey::server, "servidor.hotel"), 0);
    // The promise holds the start-up thread inside its opening step for as long as the test needs
    // to look at the window. A shared_future is used because it can be copied into the step. If an
    // assertion fails early, destroying the promise also ends the wait.
    std::promise<void> answer;
    std::shared_future<void> answered = answer.get_future().share();
    SetOpenSteps({[answered] {
                      answered.wait();  // the server's answer
                      return 0;
                  },
                  [] { return SynchronizeAll(); }});
    // Start() waits for the end of start-up, which cannot come while the step is held, so the
    // window is made and shown by hand.
    main_ = CreateUnique<TMain>(nullptr);
    main_->Show();
    testhelp::ProcessEvents();
    ASSERT_NE(main_->ConnectingText(), nullptr);
    EXPECT_TRUE(main_->ConnectingText()->Showing());
    EXPECT_EQ(main_->ConnectingText()->Caption(), "Conectando con el servidor de base de datos servidor.hotel…");
    // The server's name makes the caption's length vary; the label must be wide enough not to cut
    // it.
    EXPECT_GE(main_->ConnectingText()->Width(), TextWidth(main_->ConnectingText()->Caption()));
    ExpectInsideParents(*main_);
    EXPECT_FALSE(main_->ExitButton()->Enabled());
    (void)KeepImage(*main_, "mainwindow-connecting");
    // Has to come before WaitForStart(), which would otherwise wait for a thread that is itself
    // waiting for this answer.
    answer.set_value();
    main_->WaitForStart();
    ASSERT_TRUE(testhelp::ProcessEventsUntil([&] { return main_->Ready(); }));
    // After a server start the label still exists but is hidden, unlike the embedded start, where
    // the pointer is null.
    EXPECT_FALSE(main_->ConnectingText()->Visible());
    ExpectInsideParents(*main_);
    ASSERT_EQ(DeleteIniEntry(inikey::server), 0);
}

TEST_F(MainWindowTest, ASecondStartOnTheSameDataFolderIsRefusedBeforeAnyWindow)
{
    // The fixture started as the program does and holds the data folder.
    EXPECT_EQ(PrepareRedodid(DataDir(), "/opt/praveldomo/redodid", {}, {}), TStartStatus::AlreadyRunning);
}

// Where the grid puts the list's k-th button, from the margins the window uses.
struct Grid {
    // The horizontal and the vertical gap between buttons, also used between the outer buttons and
    // the bevel.
    int side, row;
};
Grid Margins(size_t count)
{
    // Above 12 buttons both gaps are halved with integer division. With a gap width of 3 on screen
    // class 1 they are 15 and 9, and with 15 buttons 7 and 4.
    Grid g{(ScreenClass() == 1 ? 5 : 6) * GapWidth(), (ScreenClass() == 1 ? 3 : 4) * GapWidth()};
    if (count > 12) g.side /= 2, g.row /= 2;
    return g;
}

// Checks every button of the list in rows of three. Bottom is measured upwards from the lower
// edge, so the first row has the highest value. With 5 rows, k = 0 lies 4 * (h + g.row) above the
// last row, and k = 13 is in row 4, column 1, with Bottom equal to g.row.
void ExpectGrid(const TMain& m, size_t rows, const std::vector<TQButton*>& list)
{
    const Grid g = Margins(list.size());
    // The first button's size is taken for all of them, as the grid has cells of one size.
    const int w = list.front()->Width(), h = list.front()->Height();
    for (size_t k = 0; k < list.size(); ++k) {
        SCOPED_TRACE(list[k]->Caption());
        const int row = static_cast<int>(k / 3), col = static_cast<int>(k % 3);
        EXPECT_EQ(list[k]->Left(), g.side + col * (w + g.side));
        EXPECT_EQ(list[k]->Bottom(), g.row + (static_cast<int>(rows) - 1 - row) * (h + g.row));
    }
    // Three buttons need four side gaps: with w = 100 and side = 10 the bevel is 340 wide. The
    // height likewise has one gap more than it has rows.
    EXPECT_EQ(m.Bevel()->Width(), 3 * (w + g.side) + g.side);
    EXPECT_EQ(m.Bevel()->Height(), static_cast<int>(rows) * (h + g.row) + g.row);
}

TEST_F(MainWindowTest, OptionsThatAreOffHideTheirButtonsAndTheGridFollowsTheList)
{
    SetOptions({kOptLogging});  // "Control fact. recibidas" and "Operador obligatorio" off
    Start();
    EXPECT_THAT(Numbers(*main_), ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 17));
    EXPECT_FALSE(main_->Button(14)->Visible());
    EXPECT_FALSE(main_->Button(15)->Visible());
    ExpectGrid(*main_, 5, main_->ButtonList());
    // Without 14 and 15, button 16 moves up to 14th in the list and stands directly to the right
    // of 13, in the fifth row.
    EXPECT_EQ(main_->Button(16)->Left(), main_->Button(13)->Left() + main_->Button(13)->Width() + Margins(15).side);
    EXPECT_EQ(main_->Button(16)->Bottom(), main_->Button(13)->Bottom());
    EXPECT_EQ(main_->Current(), 6);
    EXPECT_TRUE(main_->Button(6)->Focused());
    (void)KeepImage(*main_, "mainwindow");
}

TEST_F(MainWindowTest, LoggingOffHidesOnlyTheLogButtonAndKeepsTheLayout)
{
    SetOptions({kOptControlFactRecibidas, kOptOperadorObligatorio});
    Start();
    EXPECT_THAT(Numbers(*main_), ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16));
    EXPECT_FALSE(main_->Button(17)->Visible());
    std::vector<TQButton*> all;
    // Taken by number because ButtonList() leaves out button 17. Its place is checked although it
    // is hidden: k = 16 is the second cell of the sixth row.
    for (int n = 1; n <= kMenuButtons; ++n) all.push_back(main_->Button(n));
    ExpectGrid(*main_, 6, all);  // still laid out for 17 buttons
}

// A 24-bit BMP of width x height pixels, all black.
void WriteBmp(const std::filesystem::path& file, int width, int height)
{
    // BMP rows are padded to a multiple of 4 bytes: 40 pixels take 120 bytes and need no padding,
    // while 41 take 123 and are stored in 124.
    const int row = (width * 3 + 3) / 4 * 4;
    // 54 is the 14-byte file header plus the 40-byte info header. A picture of 40 x 30 gives 54 +
    // 3600 = 3654 bytes.
    const int size = 54 + row * height;
    std::vector<unsigned char> b(static_cast<size_t>(size), 0);
    // Writes the value low byte first, as the format demands, whatever the byte order of the
    // machine.
    auto put32 = [&](int at, int v) {
        for (int i = 0; i < 4; ++i) b[static_cast<size_t>(at + i)] = static_cast<unsigned char>(v >> (8 * i));
    };
    b[0] = 'B', b[1] = 'M';
    put32(2, size), put32(10, 54), put32(14, 40), put32(18, width), put32(22, height);
    // One plane and 24 bits per pixel. Both are 16-bit fields whose high byte is already zero, as
    // are the fields not written, among them the one for no compression.
    b[26] = 1, b[28] = 24;
    put32(34, row * height);
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), size);
}

TEST_F(MainWindowTest, ThePictureSitsAboveTheBevelAndTheExchangeLineBelowIt)
{
    const auto picture = DataDir() / "hotel.bmp";
    WriteBmp(picture, 40, 30);
    ASSERT_EQ(IniSetNameEntry(ProgramName(), "image", picture.string()), 0);
    ASSERT_EQ(SetIniEntry(12, "1"), 0);  // an exchange on COM1
    SetOptions({kOptLogging});
    Start();
    const int side = Margins(main_->ButtonList().size()).side;
    EXPECT_EQ(main_->Image()->Width(), 40);
    EXPECT_EQ(main_->Image()->Height(), 30);
    // Vertical positions count upwards, so something standing on another has a Bottom equal to the
    // other's Top plus the gap. From the bottom the order is exit button, exchange line, bevel,
    // picture.
    EXPECT_EQ(main_->Image()->Bottom(), main_->Bevel()->Top() + side);
    EXPECT_EQ(main_->ClientHeight(), main_->Image()->Top() + side);
    EXPECT_EQ(main_->Image()->Left(), (main_->ClientWidth() - 40) / 2);  // the narrower one is centred
    EXPECT_EQ(main_->Bevel()->Left(), side);
    EXPECT_EQ(main_->ClientWidth(), main_->Bevel()->Width() + 2 * side);
    ASSERT_NE(main_->CentralitaText(), nullptr);
    EXPECT_EQ(main_->CentralitaText()->Left(), side);
    EXPECT_EQ(main_->CentralitaText()->Bottom(), main_->ExitButton()->Top() + side);
    EXPECT_EQ(main_->Bevel()->Bottom(), main_->CentralitaText()->Top() + side);
    EXPECT_EQ(main_->ExitButton()->Width(), main_->Bevel()->Width());
    for (TLabel* l : {main_->Product(), main_->Copyright1(), main_->Copyright2()})
        EXPECT_EQ(l->Width(), main_->ClientWidth() - 2 * side);
    (void)DeleteIniEntry(12);
}

TEST_F(MainWindowTest, TheScannerLineSaysWhenNoScannerIsConnectedAndSitsRightOfTheExchange)
{
    const auto folder = DataDir() / "escaner";  // the kit's scanner folder, holding no document
    std::filesystem::create_directories(folder);
    ASSERT_EQ(SetIniEntry(inikey::lectordocumentos, folder.string()), 0);
    // The scanner has to be started before the window, whose caption is made from the library's
    // answers.
    ASSERT_TRUE(StartScanner(TestPath("scankit")));
    ASSERT_EQ(SetIniEntry(12, "1"), 0);
    Start();
    const std::string version = ScannerLibVersion();
    ASSERT_FALSE(version.empty());
    ASSERT_NE(main_->ScannerText(), nullptr);
    ASSERT_NE(main_->CentralitaText(), nullptr);
    const std::string model = ScannerModelName();
    // The version is shown in either case. What comes before it is the model, or "Sin escáner"
    // when the library names none.
    EXPECT_EQ(main_->ScannerText()->Caption(), (model.empty() ? "Sin escáner " : model + " ") + version);
    const int side = Margins(main_->ButtonList().size()).side;
    EXPECT_EQ(main_->CentralitaText()->Left(), side);
    // The line is aligned by its right edge, one side gap from the window's border, so its left
    // edge depends on the length of the text.
    EXPECT_EQ(main_->ScannerText()->Left() + main_->ScannerText()->Width(), main_->ClientWidth() - side);
    EXPECT_EQ(main_->ScannerText()->Bottom(), main_->CentralitaText()->Bottom());
    (void)DeleteIniEntry(12);
    StopScanner();
}

TEST_F(MainWindowTest, AMissingPictureLeavesItEmptyAndNoExchangeNoLine)
{
    ASSERT_EQ(IniSetNameEntry(ProgramName(), "image", (DataDir() / "none.bmp").string()), 0);
    Start();
    EXPECT_EQ(main_->Image()->Width(), 0);
    EXPECT_EQ(main_->CentralitaText(), nullptr);
    // With no exchange line the bevel takes its place, directly above the exit button.
    EXPECT_EQ(main_->Bevel()->Bottom(), main_->ExitButton()->Top() + Margins(main_->ButtonList().size()).side);
}

TEST_F(MainWindowTest, ArrowKeysMoveOverButtonNumbersAndOtherKeysGoBackToButtonOne)
{
    SetOptions({kOptControlFactRecibidas, kOptOperadorObligatorio, kOptLogging});
    Start();
    // The button that has the focus, the key, and the expected position. Up and Down move by 3 and
    // Left and Right by 1, without leaving the row: 5 Up gives 2, while 3 Right stays. From 15, 16
    // or 17 Down would pass the last button and stays too. 17 ends the last row, and Right from
    // there goes to the exit button.
    struct Case {
        int from, key, to;
    };
    const Case cases[] = {
        {17, vk::Right, kExitPosition},
        {15, vk::Down, 15},
        {16, vk::Down, 16},
        {17, vk::Down, 17},
        {1, vk::Left, 1},
        {4, vk::Left, 4},
        {7, vk::Left, 7},
        {5, vk::Up, 2},
        {2, vk::Down, 5},
        {2, vk::Right, 3},
        {3, vk::Right, 3},
        {1, vk::Up, 1},
        {9, vk::Tab, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " key " + std::to_string(c.key));
        main_->Button(c.from)->SetFocus();
        int key = c.key;
        main_->Button(c.from)->DispatchKey(key);
        EXPECT_EQ(main_->Current(), c.to);
        // For Tab just the current number is checked, not which control has the focus.
        if (c.key != vk::Tab) {
            EXPECT_TRUE(c.to == kExitPosition ? main_->ExitButton()->Focused() : main_->Button(c.to)->Focused());
        }
    }
    // Enter runs the focused button as a click.
    main_->Button(11)->SetFocus();
    int enter = vk::Return;
    main_->Button(11)->DispatchKey(enter);
    ASSERT_EQ(AreaCalls().size(), 1u);
    EXPECT_EQ(AreaCalls()[0].className, "TRecoverForm");
}

// The menu commands against the rights: every granting group has a password, so a check that has to ask
// shows the password dialog, which is cancelled; operations 6, 13, 19 and 20 require invoicing.
class MenuCommandTest : public MainTest {
protected:
    void SetUp() override
    {
        MainTest::SetUp();
        // Start-up would create this record too, but the rights must be in it before the window
        // starts.
        ASSERT_EQ(EnsureEntraRecord(), 0);
        EN_RECORD rec{};
        ASSERT_TRUE(ReadEntraRecord(rec));
        // Operations are numbered from 1 and the array from 0, hence the op - 1.
        for (int op : {opVisualizarFacturas, opAccesoEstadisticas, opFacturasRecibidas, opVisualizarLog})
            rec.DerechosOperacion[op - 1] = kDerechoFacturacion;
        Store("ENTRA", rec);
        // Groups 3 to 9 grant nothing, so only the first three need a password.
        for (int g = 0; g < 3; ++g) ASSERT_EQ(SetCredential(CredentialOwner::Group, g, "Grupo-clave"), 0);
        // Records the caption and answers nothing, so a password dialog counts as cancelled unless
        // a test installs another handler.
        Application->OnModalForm = [this](TForm& form) {
            modals_.push_back(form.Caption());
            if (main_) mainShownWhileModal_.push_back(main_->Visible());
        };
    }

    // Clicks each button in turn; the areas opened and whether any dialog was asked, per button.
    void Click(int n, bool mainShownAfter = true)
    {
        // Cleared before the click, so the checks afterwards see what this one command did.
        modals_.clear();
        AreaCalls().clear();
        main_->Button(n)->Click();
        // Rights given by a password hold for a single command; left standing, they would let the
        // next command through without asking.
        EXPECT_EQ(TempRights(), 0) << n;
        EXPECT_EQ(main_->Visible(), mainShownAfter) << n;
    }
    bool Asked() const
    {
        // "Autorizar" is the caption of the group password dialog. Area forms are recorded in the
        // same list, so it has to be searched.
        for (const std::string& c : modals_)
            if (c == "Autorizar") return true;
        return false;
    }

    std::vector<std::string> modals_;
    std::vector<bool> mainShownWhileModal_;
};

TEST_F(MenuCommandTest, WithTheGroupSchemeOnlyTheGuardedCommandsAsk)
{
    SetOptions({kOptControlFactRecibidas, kOptLogging});
    Start();
    // Whether the password is asked, whether the area opens after the dialog is cancelled, and the
    // class and setup text the fake area should record. Where the area does not open, the last two
    // are not compared.
    struct Case {
        int button;
        bool asks, opens;
        const char* area;
        const char* setup;
    };
    const Case cases[] = {
        {1, true, true, "TFijosForm", ""},  // mask 0 opens even when the dialog is cancelled
        {2, false, true, "TReForm", ""},
        {3, false, true, "TLlForm", "Extension 0"},
        {4, true, false, "TFactForm", ""},
        {5, true, false, "TTalForm", ""},
        {7, false, true, "TAveriaForm", ""},
        {8, false, true, "TListMenuForm", "Group 2"},
        {9, true, false, "TContMenuForm", ""},
        {10, true, false, "TFactMenuForm", ""},
        {11, false, true, "TRecoverForm", ""},
        {12, true, false, "TStatMenuForm", ""},
        {13, false, true, "TScrollIrForm", "Tipo F Feeds"},
        {14, true, false, "TLcScroll", ""},
        {17, true, false, "TLogMenuForm", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Click(c.button);
        EXPECT_EQ(Asked(), c.asks);
        // The fake areas are modal forms captioned with their class name, so with no password
        // asked the area must be the one form shown.
        if (!c.asks && c.opens) { EXPECT_THAT(modals_, ElementsAre(c.area)); }
        if (c.opens) {
            ASSERT_EQ(AreaCalls().size(), 1u);
            EXPECT_EQ(AreaCalls()[0].className, c.area);
            EXPECT_EQ(AreaCalls()[0].setup, c.setup);
            EXPECT_FALSE(AreaCalls()[0].mainShown);  // hidden while the area runs
        } else {
            EXPECT_THAT(AreaCalls(), IsEmpty());
        }
    }
}

TEST_F(MenuCommandTest, AnAnsweredPasswordOpensTheAreaWithItsModeAndForgetsTheRights)
{
    // SetUp() gave three groups the same password. A different one for group 1 makes the answer
    // below point to that group alone.
    ASSERT_EQ(SetCredential(CredentialOwner::Group, 1, "Factura-1"), 0);  // group 1: invoicing
    SetOptions({kOptControlFactRecibidas, kOptLogging});
    Start();
    for (int n : {4, 5, 14}) {
        SCOPED_TRACE(n);
        Application->OnModalForm = [this](TForm& form) {
            modals_.push_back(form.Caption());
            // Answers just the password dialog; the area's own form also comes through here and is
            // merely recorded.
            if (auto* dialog = dynamic_cast<TAutoForm*>(&form)) {
                dialog->Password->SetCaption("Factura-1");
                dialog->AcceptButton->Click();
            }
        };
        Click(n);
        ASSERT_EQ(AreaCalls().size(), 1u);
        EXPECT_EQ(AreaCalls()[0].setup, "Modo F");
    }
}

TEST_F(MenuCommandTest, WithTheOperatorSchemeTheReceptionCommandsIdentifyTheOperatorFirst)
{
    SetOptions({kOptOperadorConClave, kOptOperadorObligatorio, kOptControlFactRecibidas, kOptLogging});
    Start();
    // Where checks is true the first form shown must be something other than the area, namely the
    // operator's identification. A null area means that nothing beyond the absence of the group
    // password is checked.
    struct Case {
        int button;
        bool checks;
        const char* area;
    };
    const Case cases[] = {{2, true, "TReForm"},        {3, true, "TLlForm"},        {7, true, "TAveriaForm"},
                          {13, true, "TScrollIrForm"}, {11, false, "TRecoverForm"}, {16, false, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Click(c.button);
        EXPECT_FALSE(Asked());  // never the group password
        if (c.checks) {
            // The operator's identification comes before anything of the area.
            ASSERT_FALSE(modals_.empty());
            EXPECT_NE(modals_.front(), c.area);
        } else if (c.area) {
            EXPECT_THAT(modals_, ElementsAre(c.area));
        }
    }
}

TEST_F(MenuCommandTest, ListingsWithoutAnIdentifiedOperatorAreRefusedWhenOneIsRequired)
{
    SetOptions({kOptOperadorObligatorio, kOptLogging});
    Start();
    // Button 8 opens without asking when no operator is required, so the refusal here comes from
    // the option alone.
    Click(8);
    EXPECT_THAT(AreaCalls(), IsEmpty());
    EXPECT_THAT(Boxes(), Contains(kNoHayOperador));
}

TEST_F(MenuCommandTest, IdentifyingAnotherOperatorLogsThePreviousOnesDisconnectionFirst)
{
    OP_RECORD op{};
    op.Numero = 4;
    ASSERT_TRUE(op.Nombre.SetText("Noche"));
    op.Derechos = -17;
    op.CaducidadClave = 0xFFFF;
    Store("OPERADOR", op);
    SetOptions({kOptOperadorObligatorio, kOptLogging});
    Start();
    // Set after Start(), so the operator is identified when button 15 is pressed and there is a
    // disconnection to log.
    SetOperadorIdentificado(4);
    Click(15);
    EXPECT_EQ(GetOperador(), 0);  // the identification was cancelled
    // The disconnection has to be the first entry of the log, although the new identification is
    // cancelled and leaves operator 0.
    ASSERT_GE(DbCatalog().File("LOG").UsedRecs(), 1);
    const auto entry = Stored<LG_RECORD>("LOG", 1);
    EXPECT_EQ(int32_t{entry.Operador}, 4);
    EXPECT_EQ(int32_t{entry.Operacion}, 2);  // disconnection
}

TEST_F(MenuCommandTest, ACommandWhoseAreaIsMissingOpensNothingAndStaysOnTheMainWindow)
{
    SetOptions({kOptLogging});
    Start();
    // Button 16 has no area registered, so the command ends with a message and Click() finds the
    // main window visible again.
    Click(16);
    EXPECT_THAT(AreaCalls(), IsEmpty());
    EXPECT_THAT(Boxes(), Contains(kAreaNoDisponible));
    EXPECT_THAT(LogLines(), IsEmpty());  // the client reported nothing
}

TEST_F(MenuCommandTest, TheDateMenuStaysOpenWithTheMainWindowHiddenUntilItCloses)
{
    SetOptions({kOptLogging});
    Start();
    Click(6, false);  // the rights are cleared when the command ends, the menu still open
    ASSERT_EQ(AreaCalls().size(), 1u);
    EXPECT_EQ(AreaCalls()[0].className, "TFeMenuForm");
    EXPECT_TRUE(main_->InFechas());
    EXPECT_FALSE(main_->Visible());
    ASSERT_TRUE(FakeFeMenuClosed());
    // The first pair of parentheses fetches the callback the window left with the menu, the second
    // runs it, as closing the menu would.
    FakeFeMenuClosed()();
    EXPECT_FALSE(main_->InFechas());
    EXPECT_TRUE(main_->Visible());
    EXPECT_EQ(main_->NextForm(), nullptr);
}

TEST_F(MainWindowTest, ADoubleClickOnTheRightsLineShowsTheProgramsVersions)
{
    Start();
    std::vector<std::string> texts;
    // Starts as true so that the test fails if the versions form never appears.
    bool mainShown = true;
    Application->OnModalForm = [&](TForm& form) {
        ASSERT_NE(dynamic_cast<TIniForm*>(&form), nullptr);
        mainShown = main_->Visible();
        for (int i = 0; i < form.ControlCount(); ++i)
            if (auto* l = dynamic_cast<TLabel*>(form.Controls(i))) texts.push_back(l->Caption());
    };
    main_->Copyright1()->DblClick();
    EXPECT_FALSE(mainShown);
    EXPECT_TRUE(main_->Visible());
    EXPECT_EQ(main_->IniForm(), nullptr);
    for (const char* version : {"2.527", "2.099", "1.011"}) {
        SCOPED_TRACE(version);
        bool found = false;
        // A version may stand anywhere within a label, so each label is searched for it as part of
        // its text.
        for (const std::string& t : texts) found = found || t.find(version) != std::string::npos;
        EXPECT_TRUE(found);
    }
}

TEST_F(MainWindowTest, SalirWaitsForInternetClientsAndOtherwiseClosesTheDatabaseAndEnds)
{
    Start();
    // The fake returns a reference, so the test can switch the clients on and off while the window
    // is open.
    FakeClientsActive() = true;
    main_->ExitButton()->Click();
    EXPECT_THAT(Boxes(), ElementsAre(kClientesInternetActivos));
    EXPECT_FALSE(main_->Ended());
    EXPECT_TRUE(DatabaseOpen());
    main_->Close();  // the close box asks the same
    EXPECT_THAT(Boxes(), ElementsAre(kClientesInternetActivos, kClientesInternetActivos));
    EXPECT_FALSE(main_->Ended());
    EXPECT_TRUE(main_->Visible());
    FakeClientsActive() = false;
    // With no client active the same button now goes through, which shows that the two refusals
    // left the window usable.
    main_->ExitButton()->Click();
    EXPECT_TRUE(main_->Ended());
    EXPECT_FALSE(main_->Visible());
    EXPECT_FALSE(DatabaseOpen());
}

// Escape on the main window, one press too many after closing the dialogs, does not end the program
// at once: it asks, and only "Si" ends it.
TEST_F(MainWindowTest, EscapeAsksBeforeTheProgramEnds)
{
    Start();
    std::vector<std::string> asked;
    bool yes = false;
    // Kept and put back at the end, because the handler installed here refers to local variables
    // of this test.
    const auto kept = Application->OnModalForm;
    Application->OnModalForm = [&](TForm& f) {
        asked.push_back(f.Caption());
        // The variable yes is read when the question appears, so this one handler answers "No" the
        // first time and "Si" the second.
        if (f.Caption() == "Pedir conformidad") testhelp::Click(*testhelp::Find(f, yes ? "Si" : "No"));
    };
    testhelp::PressKey(*main_, vk::Escape);
    testhelp::ProcessEvents();
    EXPECT_THAT(asked, ElementsAre("Pedir conformidad"));
    EXPECT_FALSE(main_->Ended());
    EXPECT_TRUE(main_->Visible());
    yes = true;
    testhelp::PressKey(*main_, vk::Escape);
    testhelp::ProcessEvents();
    EXPECT_THAT(asked, ElementsAre("Pedir conformidad", "Pedir conformidad"));
    EXPECT_TRUE(main_->Ended());
    EXPECT_FALSE(DatabaseOpen());
    Application->OnModalForm = kept;
}

TEST_F(MainWindowTest, TheCloseBoxEndsThroughSalirAndIsRefusedDuringTheStartUp)
{
    // Made by hand so that the close request arrives before start-up ends. It must be refused, and
    // it must not be remembered: the window has to become ready as usual afterwards.
    main_ = CreateUnique<TMain>(nullptr);
    main_->Show();
    main_->Close();  // the end of start-up has not run yet
    EXPECT_TRUE(main_->Visible());
    main_->WaitForStart();
    ASSERT_TRUE(main_->Ready());
    main_->Close();
    EXPECT_TRUE(main_->Ended());
    EXPECT_FALSE(main_->Visible());
    EXPECT_FALSE(DatabaseOpen());
}

}  // namespace

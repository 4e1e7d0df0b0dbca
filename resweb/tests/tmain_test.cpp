#include "resweb/tmain.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <memory>

#include "fakegateway.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/program.h"
#include "frontoffice/foundation/programprofile.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/windowprofile.h"
#include "frontoffice/testkit/keepimage.h"
#include "libraries/testkit/filetext.h"
#include "libraries/testkit/tempdatafolder.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/tbutton.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/tlistbox.h"

namespace {

using Lines = std::vector<std::string>;

// Generous: a loaded machine may be slow to serve, and only the silent gateway should time out.
constexpr TCPTimeouts kPatient{30000, 30000, 30000};

// The request form on a data folder with three room types, under resweb's profiles, talking
// to a fake gateway.
class TMainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetDataFolder(dir_.Path());
        SetProgramIdentity("/opt/praveldomo/resweb", {});
        ASSERT_EQ(OpenSettingsFile(), 0);
        SetProgramProfile(ResWebProfile());
        SetWindowProfile(ResWebWindowProfile());
        std::ofstream(dir_.File("habtipo.txt"), std::ios::binary) << "Doble Superior\r\nIndividual\r\n\r\nSuite Junior  \r\n";
        ASSERT_NE(gateway_.Port(), 0);
        gateway_.Answer("#begin#resultado=0#end#");
        Application->OnMessageBox = [this](const TMessageBoxInfo& box) {
            messages_.push_back(box.Text);
            return static_cast<int>(mrOk);
        };
        form_ = CreateUnique<TMain>(nullptr);
        Talk(kPatient);
        form_->Show();
        testhelp::ProcessEvents();
    }
    void TearDown() override
    {
        form_.reset();
        Application->OnMessageBox = nullptr;
        SetWindowProfile(FrontOfficeWindowProfile());
        SetProgramProfile(FrontOfficeProfile());
    }

    void Talk(const TCPTimeouts& timeouts, uint16_t port = 0)
    {
        form_->SetGateway({"127.0.0.1", port ? port : gateway_.Port(), timeouts});
    }

    template <class T> T& Field(const std::string& name)
    {
        T* c = dynamic_cast<T*>(testhelp::Find(*form_, name));
        if (!c) throw std::runtime_error("no control " + name);
        return *c;
    }

    // Presses "Enviar petición"; the lines it added to the answer list.
    Lines Send()
    {
        TListBox& list = form_->Answers();
        const int before = list.Items().Count();
        testhelp::Click(Field<TButton>("Enviar petición"));
        testhelp::ProcessEvents();
        Lines added;
        for (int i = before; i < list.Items().Count(); ++i) added.push_back(list.Items()[i]);
        return added;
    }

    std::string LastRequest() const
    {
        const auto requests = gateway_.Requests();
        return requests.empty() ? std::string() : requests.back();
    }

    FakeGateway gateway_;
    TempDataFolder dir_;
    std::unique_ptr<TMain> form_;
    std::vector<std::string> messages_;
};

}  // namespace

TEST_F(TMainTest, AnEmptyFormSendsOnlyTheBoard)
{
    EXPECT_EQ(Send(), (Lines{"begin", "resultado=0, Redodid aceptada", "end"}));
    EXPECT_EQ(LastRequest(), "#begin#servicios=0#end#");
}

TEST_F(TMainTest, EachBoardOffersItsMealOptions)
{
    struct Case {
        int board;
        Lines options;  // empty: the option box is hidden
        const char* request;
    };
    const Case cases[] = {
        {2, Lines{"Almuerzo de entrada", "Almuerzo de salida", "Almuerzo de entrada y salida", "Cena"},
         "#begin#servicios=2#servopt=0#end#"},
        {3, Lines{"Almuerzo de entrada", "Almuerzo de salida", "Almuerzo de entrada y salida"},
         "#begin#servicios=3#servopt=0#end#"},
        {1, Lines{}, "#begin#servicios=1#end#"},
    };
    auto& board = Field<TComboBox>("servicios");
    auto& option = Field<TComboBox>("servopt");
    EXPECT_EQ(board.Items().Count(), 4);
    EXPECT_EQ(board.Items()[3], "Pensión completo");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.board);
        board.SetItemIndex(c.board);
        EXPECT_EQ(option.Visible(), !c.options.empty());
        if (!c.options.empty()) {
            Lines shown;
            for (int i = 0; i < option.Items().Count(); ++i) shown.push_back(option.Items()[i]);
            EXPECT_EQ(shown, c.options);
            EXPECT_EQ(option.ItemIndex(), 0);
        }
        Send();
        EXPECT_EQ(LastRequest(), c.request);
    }
    board.SetItemIndex(2);
    option.SetItemIndex(3);
    Send();
    EXPECT_EQ(LastRequest(), "#begin#servicios=2#servopt=3#end#");
}

TEST_F(TMainTest, TypedFieldsRoomTypesAndProFormaAreSent)
{
    EXPECT_EQ(form_->RoomTypeList(), (Lines{"Doble Superior", "Individual", "Suite Junior  "}));
    Field<TEdit>("apellido1").SetText("Pérez");
    Field<TEdit>("observaciones").SetText("llegada#tarde=sí");
    testhelp::TypeText(Field<TNEdit>("personas"), "3");
    testhelp::PressKey(Field<TNEdit>("personas"), vk::Tab);
    testhelp::TypeText(Field<TNEdit>("habitacion1"), "2");
    testhelp::PressKey(Field<TNEdit>("habitacion1"), vk::Tab);
    testhelp::TypeText(Field<TNEdit>("habitacion2"), "0");
    Field<TCheckBox>("proforma").SetChecked(true);
    testhelp::TypeText(Field<TNEdit>("habitacion3"), "1");  // still in the edit when the button is pressed
    Send();
    EXPECT_EQ(LastRequest(), "#begin#apellido1=Pérez#servicios=0#observaciones=llegadatardesí#personas=3"
                             "#proforma#doble superior=2#suite junior  =1#end#");
}

TEST_F(TMainTest, TheAnswerIsListedLineByLineAndKeptAfterEachSend)
{
    struct Case {
        const char* answer;
        Lines lines;
    };
    const Case cases[] = {
        {"#begin#resultado=400#end#", Lines{"begin", "resultado=400, No hay disponibilidad", "end"}},
        {"#begin#resultado=999#end#", Lines{"begin", "resultado=999", "end"}},
        {"#begin#resultado=x1#end#", Lines{"begin", "resultado=x1", "end"}},
        {"#begin#resultado=0#localizador=7731#end#", Lines{"begin", "resultado=0, Redodid aceptada", "localizador=7731", "end"}},
        {"resultado=0#end#", Lines{}},  // not an answer of the gateway: nothing shown
        // The gateway closes before "end": what came is shown, then why it stopped.
        {"#begin#resultado=0", Lines{"begin", "Error Receive 0, el servidor cerró la conexión antes del final de la respuesta"}},
    };
    int total = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        gateway_.Answer(c.answer);
        EXPECT_EQ(Send(), c.lines);
        total += static_cast<int>(c.lines.size());
        EXPECT_EQ(form_->Answers().Items().Count(), total);
    }
}

TEST_F(TMainTest, NothingListeningGivesOneConnectErrorLine)
{
    // A port held by a socket that does not listen: connections to it are refused.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len), 0);
    Talk(kPatient, ntohs(a.sin_port));
    EXPECT_EQ(Send(), Lines{"Error Connect " + std::to_string(ECONNREFUSED)});
    ::close(fd);
    EXPECT_TRUE(messages_.empty());
}

TEST_F(TMainTest, ASilentGatewayTimesOutAndTheFormAnswersAgain)
{
    gateway_.Silent();
    Talk({10000, 10000, 300});
    EXPECT_EQ(Send(), Lines{"Error Receive " + std::to_string(ETIMEDOUT) + ", Tiempo de espera agotado"});

    gateway_.Answer("#begin#resultado=400#end#");
    Talk(kPatient);
    EXPECT_EQ(Send(), (Lines{"begin", "resultado=400, No hay disponibilidad", "end"}));
}

TEST_F(TMainTest, ARequestBeyondItsBufferIsNotSent)
{
    for (const char* name : {"apellido1", "apellido2", "nombre", "dni", "telefono", "fax", "email", "observaciones"})
        Field<TEdit>(name).SetText(std::string(250, 'a'));
    const Lines lines = Send();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("Petición no enviada: ocupa ", 0), 0u) << lines[0];
    EXPECT_TRUE(gateway_.Requests().empty());
}

TEST_F(TMainTest, AnUnreadableDateIsRefusedAndThePreviousComesBack)
{
    auto& entrada = Field<TDEdit>("entrada");
    const uint16_t day = UnEditDate("20-12-2026", "DD-MM-AAAA");
    entrada.SetDate(day);
    entrada.SetFocus();
    entrada.SetText("");
    testhelp::TypeText(entrada, "31-02-2026");
    testhelp::PressKey(entrada, vk::Tab);
    testhelp::ProcessEvents();
    testhelp::ProcessEvents();
    EXPECT_EQ(messages_, Lines{"No se ha tecleado una fecha válida"});
    EXPECT_EQ(entrada.Date(), day);
    EXPECT_EQ(entrada.Text(), "20-12-2026");
    Send();
    EXPECT_EQ(LastRequest(), "#begin#entrada=20122026#servicios=0#end#");
}

TEST_F(TMainTest, TheLayoutKeepsEveryRowInsideItsBoxAndLogsEachPass)
{
    const int gap = GapWidth();
    EXPECT_EQ(gap, 3);  // the test screen is 800 pixels wide
    auto& general = Field<TGroupBox>("Datos generales");
    auto& rooms = Field<TGroupBox>("Habitaciones");
    auto& answer = Field<TGroupBox>("Respuesta servidor");
    EXPECT_EQ(general.Height(), rooms.Height());
    EXPECT_EQ(rooms.Left(), general.Left() + general.Width() + gap);
    EXPECT_EQ(general.Bottom(), answer.Top() + gap);
    EXPECT_EQ(form_->Answers().Height(), 10 * CharHeights(1));
    EXPECT_EQ(answer.Left() + answer.Width(), form_->ClientWidth() - gap);
    EXPECT_EQ(testhelp::FocusedControl(*form_), &Field<TEdit>("apellido1"));

    for (TGroupBox* box : {&general, &rooms, &answer}) {
        for (int i = 0; i < box->ControlCount(); ++i) {
            const TControl& c = *box->Controls(i);
            if (!c.Visible()) continue;
            SCOPED_TRACE(box->Caption() + ": " + c.Name() + " " + c.Caption());
            EXPECT_GE(c.Left(), gap);
            EXPECT_LE(c.Left() + c.Width(), box->Width() - gap);
            EXPECT_GE(c.Bottom(), gap);
            EXPECT_LE(c.Top(), box->Height() - CharHeights(1));  // below the caption row
        }
    }
    const TControl& suite = Field<TLabel>("Suite Junior  ");
    EXPECT_TRUE(suite.Visible());
    EXPECT_TRUE(Field<TNEdit>("habitacion3").Visible());
    EXPECT_FALSE(Field<TNEdit>("habitacion4").Visible());
    EXPECT_NE(FileText(dir_.File("DEBUG.FIL")).find(" 5\r\n"), std::string::npos);
    KeepImage(*form_, "resweb_solicitud");
}

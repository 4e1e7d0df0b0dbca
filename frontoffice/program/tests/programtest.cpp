// The program started as main() starts it, and the first day's steps through its windows.
#include "programtest.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>

#include "frontoffice/accounting/windows/factcreditpanel.h"
#include "frontoffice/accounting/windows/factmenuform.h"
#include "frontoffice/accounting/windows/textpanel.h"
#include "frontoffice/audit/windows/recoverform.h"
#include "frontoffice/billing/cajaform.h"
#include "frontoffice/billing/cajapanel.h"
#include "frontoffice/billing/cierrepanel.h"
#include "frontoffice/booking/fedetpanel.h"
#include "frontoffice/booking/monthbox.h"
#include "frontoffice/booking/newresform.h"
#include "frontoffice/booking/planning.h"
#include "frontoffice/booking/planningform.h"
#include "frontoffice/booking/reform.h"
#include "frontoffice/booking/salonpanel.h"
#include "frontoffice/booking/salonrespanel.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/cartas.h"
#include "frontoffice/client/records/cextra.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/control.h"
#include "frontoffice/client/records/docdef.h"
#include "frontoffice/client/records/empresa.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/extras.h"
#include "frontoffice/client/records/factdef.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/habdef.h"
#include "frontoffice/client/records/habplan.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/client/records/libcaja.h"
#include "frontoffice/client/records/libcier.h"
#include "frontoffice/client/records/listauto.h"
#include "frontoffice/client/records/operador.h"
#include "frontoffice/client/records/pagos.h"
#include "frontoffice/client/records/salones.h"
#include "frontoffice/client/records/salonres.h"
#include "frontoffice/client/records/tiva.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/config/catalogues.h"
#include "frontoffice/config/fijosform.h"
#include "frontoffice/config/gepanel.h"
#include "frontoffice/config/hdpanel.h"
#include "frontoffice/config/htpanel.h"
#include "frontoffice/config/impanel.h"
#include "frontoffice/config/oppanel.h"
#include "frontoffice/config/sapanel.h"
#include "frontoffice/config/tipanel.h"
#include "frontoffice/controls/aligngrid.h"
#include "frontoffice/controls/buttonbox.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/controls/identificar.h"
#include "frontoffice/controls/pagegrid.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/controls/qprintscreen.h"
#include "frontoffice/controls/sortlistbox.h"
#include "frontoffice/controls/tablepanel.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/program.h"
#include "frontoffice/foundation/scannerstart.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/foundation/windows/runsummaryform.h"
#include "frontoffice/foundation/windows/threadmanager.h"
#include "frontoffice/halls/salonredodid.h"
#include "frontoffice/halls/windows/newsalonform.h"
#include "frontoffice/halls/windows/salondiapanel.h"
#include "frontoffice/halls/windows/salonpanel.h"
#include "frontoffice/halls/windows/salonresform.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/listings/entradadef.h"
#include "frontoffice/listings/lapanel.h"
#include "frontoffice/listings/listmenu.h"
#include "frontoffice/listings/listmenuform.h"
#include "frontoffice/listings/printbutton.h"
#include "frontoffice/main/conversions.h"
#include "frontoffice/main/femenuform.h"
#include "frontoffice/main/main.h"
#include "frontoffice/masterdata/agform.h"
#include "frontoffice/masterdata/agscroll.h"
#include "frontoffice/masterdata/askfactura.h"
#include "frontoffice/masterdata/autopanel.h"
#include "frontoffice/masterdata/basepanel.h"
#include "frontoffice/masterdata/clform.h"
#include "frontoffice/masterdata/codeboxmembers.h"
#include "frontoffice/masterdata/conceptbox.h"
#include "frontoffice/masterdata/emform.h"
#include "frontoffice/masterdata/identcl.h"
#include "frontoffice/masterdata/identpanel.h"
#include "frontoffice/masterdata/perspanel.h"
#include "frontoffice/masterdata/rescroll.h"
#include "frontoffice/masterdata/usecur.h"
#include "frontoffice/program/redodidprogram.h"
#include "frontoffice/redodidtion/printfactdocu.h"
#include "frontoffice/redodidtion/redodid.h"
#include "frontoffice/stay/extraform.h"
#include "frontoffice/stay/extrapanel.h"
#include "frontoffice/stay/habpage.h"
#include "frontoffice/stay/habpagebox.h"
#include "frontoffice/stay/rackentry.h"
#include "frontoffice/stay/rackform.h"
#include "frontoffice/stay/rackpanel.h"
#include "frontoffice/stay/resdetform.h"
#include "frontoffice/stay/resdetpaginas.h"
#include "frontoffice/testkit/boxlines.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/keepimage.h"
#include "frontoffice/testkit/pdftext.h"
#include "frontoffice/testkit/userinput.h"
#include "platform/classlib/extctrls.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/tbutton.h"
#include "platform/classlib/tedit.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/tform.h"
#include "platform/classlib/tlistbox.h"
#include "platform/classlib/tmenu.h"
#include "platform/classlib/tstringlist.h"
#include "platform/qx/qxcommon.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Given to BeginRedodid as the program's file at each start, so a restart comes up under the same
// path as the first one.
constexpr const char* kProgramFile = "/opt/praveldomo/redodid";
// These option numbers are what SwitchOn looks up in OptionCategoryFlags and passes to OptionBox.
// A number has to match the flag that the general data page uses, because nothing here ties the
// two together by name.
constexpr int kOptPreAsignacion = 16;
constexpr int kOptLibroDeCaja = 41;
constexpr int kOptFacturasEnCaja = 48;
constexpr int kOptSalones = 18;
constexpr int kOptCambioFechaManual = 27;
constexpr int kOptEstadoInicialContado = 115;
constexpr int kOptFacturacionCreditoMasiva = 106;
constexpr int kIvaFacturas = 17, kNombreHotel = 37;  // fields of the general data page
// ConfigureHotel types this name, and the settings entry and the listings' headers are checked
// against it. kHotelFiscal is the name expected on the invoices, so the two texts must stay
// different for the checks to tell them apart.
constexpr const char* kHotel = "Hotel Miramar";
constexpr const char* kHotelFiscal = "Hoteles del Mar S.L.";
constexpr const char* kHotelCif = "B12345674";

// Words that give an English text away (whole words, any case).
constexpr const char* kEnglish[] = {"the",  "cannot", "failed", "thread", "without", "not",
                                    "open", "while",  "error:", "could",  "unable",  "invalid"};

// Splits the text at white space and compares each word in lower case with kEnglish. Punctuation
// is cut from the end of a word, but a colon stays, because "error:" is listed with it: "Cannot
// open." gives "cannot" and matches, while the Spanish "error" without a colon does not.
bool HasEnglish(const std::string& text)
{
    std::string lower;
    // The bytes of accented letters can be negative as plain char, and tolower and ispunct are
    // undefined for such values, hence the step through unsigned char.
    for (char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::istringstream words(lower);
    for (std::string w; words >> w;) {
        while (!w.empty() && std::ispunct(static_cast<unsigned char>(w.back())) && w.back() != ':') w.pop_back();
        for (const char* e : kEnglish)
            if (w == e) return true;
    }
    return false;
}

// Goes through FijosTab, so the tab is clicked and shown before its page is used. A page of
// another class throws, because the function returns a reference and has no null to give back.
template <class Page> Page& FijosPage(TFijosForm& fijos, int kind)
{
    auto* page = dynamic_cast<Page*>(&FijosTab(fijos, kind));
    if (!page) throw std::runtime_error("página de otra clase: " + std::to_string(kind));
    return *page;
}

// Reads the workstation's synchronised copy of a table, not the database, so a change that is
// still on its way as a notice may not be in it; LetterTexts and CreditInvoicing call
// WaitForNotices first for that reason. First and Next run on a local clone, and the records come
// back as values.
template <class R> std::vector<R> TableRecords(const char* table)
{
    TSyncTable copy;
    SyncCatalog().Table(table).Clone(copy);
    std::vector<R> out;
    for (bool ok = copy.First(); ok; ok = copy.Next()) out.push_back(copy.Rec<R>());
    return out;
}

}  // namespace

// The general data page's option flags ticked with the mouse, each in its category.
void SwitchOn(TGePanel& general, std::initializer_list<int> opciones)
{
    // A click toggles the box, so each option must still be off when its turn comes; the assertion
    // stops the run of clicks otherwise. The search goes on after a match, which means an option
    // may belong to one category only: in a second one its box would be found already ticked.
    for (int flag : opciones) {
        for (int c = 1; c <= kGeCategories; ++c) {
            const auto flags = OptionCategoryFlags(c);
            if (std::find(flags.begin(), flags.end(), flag) == flags.end()) continue;
            testhelp::Click(*general.CategoryButton(c));
            ASSERT_FALSE(general.OptionBox(flag)->Checked()) << flag;
            testhelp::Click(*general.OptionBox(flag));
            EXPECT_TRUE(general.OptionBox(flag)->Checked()) << flag;
        }
    }
}

TControl& FijosTab(TFijosForm& fijos, int kind)
{
    // The page is asked for after the click and a pass of the events, since showing the tab is
    // what brings it up. The EXPECT checks let the function go on, so a page that did not appear
    // ends in the exception below and not in a null reference.
    const int tab = fijos.TabOfKind(kind);
    EXPECT_GE(tab, 0) << kind;
    EXPECT_TRUE(testhelp::ClickTab(*fijos.Notebook, tab)) << kind;
    testhelp::ProcessEvents();
    TControl* page = fijos.PageOfKind(kind);
    if (!page) throw std::runtime_error("página no creada: " + std::to_string(kind));
    return *page;
}

void ChooseMenuButton(TButtonBox& opciones, const std::string& caption)
{
    // The null check must come before Enabled and Click, which use the pointer. A failed ASSERT
    // leaves this function only; the window handler that called it carries on with its next line.
    TControl* button = testhelp::Find(opciones, caption);
    ASSERT_NE(button, nullptr) << caption;
    ASSERT_TRUE(button->Enabled()) << caption;
    testhelp::Click(*button);
    testhelp::ProcessEvents();
}

// Has the signature of a modal handler, so it can be queued as OnModal(AnswerYes) wherever a step
// asks for confirmation.
void AnswerYes(TForm& form)
{
    EXPECT_EQ(form.Caption(), "Pedir conformidad");
    TControl* si = testhelp::Find(form, "Si");
    ASSERT_NE(si, nullptr);
    testhelp::Click(*si);
}

// A page that refuses its record stays in editing, so the end of editing is taken as the proof of
// saving. The stored values themselves are checked later from the tables.
void AcceptFijos(TFijosForm& fijos)
{
    testhelp::Click(*fijos.ExitBar->AcceptButton());
    EXPECT_FALSE(fijos.Editing()) << "la página no guardó su registro";
}

bool ChooseLine(TComboBox& box, const std::string& text)
{
    // Takes the first line that contains the text, so a part such as "PDF" or "DNI" is enough and
    // the rest of the line may vary. With no such line nothing is chosen and false comes back; the
    // callers wrap the call in EXPECT_TRUE.
    const std::vector<std::string> lines = Lines(box);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find(text) != std::string::npos) return testhelp::ChooseItem(box, static_cast<int>(i));
    }
    return false;
}

// The first day of each run. Dates are day numbers, so Hoy() + 3 is the 17th. Several steps spell
// the day out: column 14 of the planning, "14-12-2026" in the credit invoicing and "15-12-2026" in
// the hall booking, all of which must move along with it.
uint16_t ProgramTest::Hoy() { return Day(14, 12, 2026); }

// The order matters: the clock is set before the program starts, so the start already sees the
// test's day, and the answering handlers are in place before StartProgram, so a box or window
// opened during the start finds them.
void ProgramTest::SetUp()
{
    FrontOfficeTest::SetUp();
    SetToday(Hoy());
    SetTime(8, 0);
    SetUpRedodid();
    hooks_ = RedodidHooks();
    // Application outlives the single test, so its handler is kept here and put back by TearDown.
    savedException_ = Application->OnException;
    // TakeMessages reads this log from index seen_ on; entries left by an earlier test would be
    // counted as messages of this one.
    Application->MessageLog.clear();
    Application->ModalLog.clear();
    // Message boxes are answered at once: one with only an OK button gets mrOk, and one with other
    // buttons gets yes. A step that expects a box therefore checks its text afterwards through
    // TakeMessages.
    Application->OnMessageBox = [](const TMessageBoxInfo& box) {
        return static_cast<int>(box.Buttons == TMsgButtons::Ok ? mrOk : mrYes);
    };
    // Each modal window that opens takes the next handler in the queue. With none left, its
    // caption is noted and the handler returns, so that an unexpected window shows up as a failure
    // in ExpectScriptDone.
    Application->OnModalForm = [this](TForm& form) {
        if (script_.empty()) {
            unanswered_.push_back(form.Caption());
            return;
        }
        // The handler leaves the queue before it runs. It may open further windows, which come
        // back into this same function, and it may queue handlers for them; if it were still at
        // the front, the inner window would be given the outer window's handler.
        std::function<void(TForm&)> handler = std::move(script_.front());
        script_.pop_front();
        handler(form);
    };
    StartProgram();
}

// Used for the first start and for a restart alike. It returns only when the start-up thread has
// finished and the menu answers, so the steps after it can click straight away.
void ProgramTest::StartProgram()
{
    ClearOperador();  // a started program has nobody identified yet
    ASSERT_EQ(BeginRedodid(DataDir(), kProgramFile, {}, hooks_), TStartStatus::Ready);  // the program's own start
    // main_ owns the window while Application is given a plain pointer to it; EndProgram has to
    // take that pointer back before it lets the window go.
    main_ = hooks_.MainForm();
    Application->SetMainForm(main_.get());
    main_->Show();
    // The start-up thread opens and synchronises the database; its end enables the menu.
    ASSERT_TRUE(testhelp::ProcessEventsUntil([this] { return MainWindow().Ready() || MainWindow().Ended(); }));
    // The wait also ends when the program gives up, so readiness is checked on its own; the
    // messages printed here then tell why the start failed.
    ASSERT_TRUE(MainWindow().Ready()) << testing::PrintToString(TakeMessages());
    for (int n : {1, 2, 6}) EXPECT_TRUE(MainWindow().Button(n)->Enabled()) << n;
    EXPECT_THAT(TakeMessages(), IsEmpty());
}

// FinishRedodid runs while the main window still exists. Then Application forgets the window
// before main_ destroys it, and the cached day menu is dropped, so that FeMenu opens a new one
// after a restart instead of using a window of the ended program.
void ProgramTest::EndProgram()
{
    FinishRedodid(hooks_);  // the program's own end
    Application->SetMainForm(nullptr);
    main_.reset();
    feMenu_ = nullptr;
}

// Ends and starts the program within one process, so the run-once mark for this data folder and
// program name has to be released by hand in between. The hotel's data is not set up anew, and the
// queue and the message counters are left as they are.
void ProgramTest::RestartProgram()
{
    EndProgram();
    EndRedodid();
    QxRunOnceRelease(DataFolder(), ProgramName());
    StartProgram();
}

// The language check comes first, while the debug file and the message log still hold the whole
// run. The program is ended with the answering handlers still installed, in case its end opens
// something.
void ProgramTest::TearDown()
{
    ExpectOnlySpanish();
    EndProgram();
    // The modal handler captures this fixture, so it must not stay in Application once the fixture
    // is gone.
    Application->OnModalForm = nullptr;
    Application->OnMessageBox = nullptr;
    Application->OnException = savedException_;
    FrontOfficeTest::TearDown();  // the second workstation, then the program's database
    EndRedodid();
    StopScanner();
    ClearOperador();  // the identified operator lives as long as the process; the next start has none
}

// Goes through the program's own global pointer and not through main_, so it may be used only
// between StartProgram and EndProgram.
TMain& ProgramTest::MainWindow() const { return *Main; }

// The numbers used by the steps are 1 for the fixed data, 2 for "Relaciones", 6 for the day menu,
// 8 for the listings, 10 for invoicing and 11 for recovery. A modal window is answered while the
// click is still running, so its handlers must be queued before this call.
void ProgramTest::ClickMenu(int n)
{
    ASSERT_TRUE(MainWindow().Button(n)->Enabled()) << n;
    testhelp::Click(*MainWindow().Button(n));
}

// One call stands for one window, in the order in which the windows will open. Many handlers
// capture locals of their step by reference, so a step has to call ExpectScriptDone before it
// returns: a handler left over would otherwise run later on dead variables.
void ProgramTest::OnModal(std::function<void(TForm&)> handler) { script_.push_back(std::move(handler)); }

// Checks both directions: handlers whose window did not open, and windows that opened without a
// handler. Both lists are then emptied, so a failure in one step does not upset the next one.
void ProgramTest::ExpectScriptDone()
{
    EXPECT_TRUE(script_.empty()) << script_.size() << " ventanas esperadas no se abrieron";
    EXPECT_THAT(unanswered_, IsEmpty());
    script_.clear();
    unanswered_.clear();
}

// Gives the texts logged since the last call and moves seen_ to the end, so each message is handed
// out once. With five entries in the log and seen_ at 3 it returns the last two. The texts are
// also added to allMessages_ for the language check at the end.
std::vector<std::string> ProgramTest::TakeMessages()
{
    std::vector<std::string> texts;
    const auto& log = Application->MessageLog;
    for (size_t i = seen_; i < log.size(); ++i) {
        texts.push_back(log[i].Text);
        allMessages_.push_back(log[i].Text);
    }
    seen_ = log.size();
    return texts;
}

// Read as binary, so the bytes arrive unchanged. If the file does not exist the result is an empty
// string, which the language check accepts.
std::string ProgramTest::DebugFil()
{
    std::ifstream in(DebugFile("DEBUG.FIL"), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void ProgramTest::ExpectOnlySpanish() const
{
    // Three sources together cover the run without overlap: the messages already taken, the ones
    // logged from seen_ on that no step has taken, and the lines of the debug file. The checks do
    // not stop at the first hit, so all English texts are reported at once.
    std::vector<std::string> texts = allMessages_;
    for (size_t i = seen_; i < Application->MessageLog.size(); ++i) texts.push_back(Application->MessageLog[i].Text);
    std::istringstream debug(DebugFil());
    for (std::string line; std::getline(debug, line);) texts.push_back(line);
    for (const std::string& t : texts) {
        EXPECT_EQ(t.find("without a connection"), std::string::npos) << t;
        EXPECT_FALSE(HasEnglish(t)) << t;
    }
}

// Room types, rooms, an operator, the VAT rates, and the options pre-assignment and cash book.
void ProgramTest::ConfigureHotel()
{
    // Everything is entered in a single opening of the window, page after page, with each record
    // accepted before the next is begun. The room types come before the rooms because the rooms'
    // type box is filled from them.
    OnModal([](TForm& form) {
        auto& fijos = dynamic_cast<TFijosForm&>(form);

        auto& tipos = FijosPage<THtPanel>(fijos, fkTipos);
        struct Tipo {
            const char* nombre;
            const char* corto;
            int16_t cantidad, capacidad;
        };
        for (const Tipo& t : {Tipo{"Doble", "DBL", 10, 2}, Tipo{"Individual", "IND", 5, 1}}) {
            ChooseMenuItem(tipos.PopupMenu->Item(kTableCommandNew));
            TypeField(*tipos.Descripcion, t.nombre);
            TypeField(*tipos.DescCorta, t.corto);
            TypeField(*tipos.Cantidad, std::to_string(t.cantidad));
            TypeField(*tipos.Capacidad, std::to_string(t.capacidad));
            AcceptFijos(fijos);
        }

        auto& habitaciones = FijosPage<THdPanel>(fijos, fkHabitaciones);
        for (int16_t n = 1; n <= 15; ++n) {
            // The first ten numbers become 101 to 110 and the rest 201 to 205: for n = 11 the sum
            // is 200 + 11 - 10 = 201. Ten doubles and five singles also match the quantities typed
            // for the two types.
            const int16_t numero = n <= 10 ? static_cast<int16_t>(100 + n) : static_cast<int16_t>(200 + n - 10);
            ChooseMenuItem(habitaciones.PopupMenu->Item(kTableCommandNew));
            TypeField(*habitaciones.Number, std::to_string(numero));
            EXPECT_TRUE(ChooseLine(*habitaciones.Tipo, n <= 10 ? "Doble" : "Individual")) << Lines(*habitaciones.Tipo).size();
            AcceptFijos(fijos);
        }

        // This operator is the one later chosen by name when closing the cash and when saving a
        // hall booking, so those steps depend on this record.
        auto& operadores = FijosPage<TOpPanel>(fijos, fkOperadores);
        ChooseMenuItem(operadores.PopupMenu->Item(kTableCommandNew));
        TypeField(*operadores.Field(2), "Lucía");
        AcceptFijos(fijos);

        auto& iva = FijosPage<TTiPanel>(fijos, fkIva);
        ChooseMenuItem(iva.PopupMenu->Item(kTableCommandNew));
        // The four rates go in by position and the classes count from one: class 1 is 4 %, class 2
        // is 10 % and class 3 is 21 %.
        const char* tipos4[] = {"4", "10", "21", "21"};
        for (size_t k = 0; k < 4; ++k) TypeField(*iva.Rates[k], tipos4[k]);
        AcceptFijos(fijos);

        // This workstation's PDF printer, also its listings' printer.
        auto& impresoras = FijosPage<TImPanel>(fijos, fkImpresoras);
        EXPECT_TRUE(ChooseLine(*impresoras.Boxes[1], "PDF"));
        EXPECT_TRUE(ChooseLine(*impresoras.Boxes[3], "PDF"));
        AcceptFijos(fijos);

        // The hotel's name for the listings' headers, the invoices' VAT (10 %, "Baja") and the
        // options: pre-assignment, cash book, invoices in the cash book, the manual date change,
        // cash-only new agencies and the batch credit invoicing.
        auto& general = FijosPage<TGePanel>(fijos, fkGeneral);
        EXPECT_EQ(dynamic_cast<TComboBox&>(*general.Field(kIvaFacturas)).ItemIndex(), -1);  // never chosen
        TypeField(*general.Field(kNombreHotel), kHotel);
        EXPECT_TRUE(ChooseLine(dynamic_cast<TComboBox&>(*general.Field(kIvaFacturas)), "Baja"));
        // These ticks unlock later steps: ChangeDate needs the manual date change,
        // RecoverAgencyState the cash-only state of new agencies, and InvoiceAndCollect the
        // invoices in the cash book.
        SwitchOn(general, {kOptPreAsignacion, kOptLibroDeCaja, kOptFacturasEnCaja, kOptCambioFechaManual,
                           kOptEstadoInicialContado, kOptFacturacionCreditoMasiva});
        EXPECT_TRUE(fijos.Editing());
        AcceptFijos(fijos);
    });
    // The handler above runs inside this click, and the click returns when the window has been
    // dealt with. The checks that follow therefore see the finished configuration.
    ClickMenu(1);
    ExpectScriptDone();
    EXPECT_THAT(TakeMessages(), IsEmpty());

    const auto tipos = TableRecords<HT_RECORD>("HATIPO");
    ASSERT_EQ(tipos.size(), 2u);
    EXPECT_EQ(tipos[0].Descripcion.Text(), "Doble");
    EXPECT_EQ(int{tipos[0].Unidades}, 10);
    EXPECT_EQ(tipos[1].Descripcion.Text(), "Individual");
    const auto habitaciones = TableRecords<HD_RECORD>("HABDEF");
    ASSERT_EQ(habitaciones.size(), 15u);
    EXPECT_EQ(int32_t{habitaciones.front().Numero}, 101);
    // A room refers to its type by the type's number, not by its place in the list, so the
    // expected value is read from the stored type.
    EXPECT_EQ(int32_t{habitaciones.front().Tipo}, int32_t{tipos[0].Numero});
    EXPECT_EQ(int32_t{habitaciones.back().Numero}, 205);
    EXPECT_EQ(int32_t{habitaciones.back().Tipo}, int32_t{tipos[1].Numero});
    const auto operadores = TableRecords<OP_RECORD>("OPERADOR");
    ASSERT_EQ(operadores.size(), 1u);
    EXPECT_EQ(operadores[0].Nombre.Text(), "Lucía");
    const auto iva = TableRecords<TV_RECORD>("TIVA");
    ASSERT_FALSE(iva.empty());
    // Porcentaje counts from zero, so index 2 is the third rate, 21 %. The invoices' class, which
    // counts from one, is 2 as well but means 10 %, as the check with GetIvaPorcentaje shows.
    const double normal = iva.back().Porcentaje[2];
    EXPECT_EQ(normal, 21);
    EXPECT_TRUE(OptPreAsignacion());
    EXPECT_TRUE(OptLibroDeCaja());
    EXPECT_TRUE(OptFacturasEnCaja());
    EXPECT_EQ(GetIniEntry(inikey::pdfprinter), "PDF");
    EXPECT_EQ(GetIniEntry(inikey::name), kHotel);
    const GD_RECORD gd = DatosGenerales();
    EXPECT_EQ(+gd.ClaseIvaFactura, 2);
    EXPECT_EQ(GetIvaPorcentaje(Hoy(), gd.ClaseIvaFactura), 10);
    // The first start wrote the default invoice layout and named it.
    EXPECT_NE(+gd.FormatoFactura, 0);
    EXPECT_EQ(TableRecords<FD_RECORD>("FACTDEF").size(), 1u);
}

// The start-up wrote every listing's default rights (the main window's task by class name, on
// the start-up's worker connection): "Facturas" for invoicing, "Accesos" for data protection.
void ProgramTest::ListingRights()
{
    const auto rights = TableRecords<LA_RECORD>("LISTAUTO");
    // One record for each listing with default rights; a listing added to or taken from the
    // start-up's defaults changes this number.
    ASSERT_EQ(rights.size(), 93u);
    // Gives -1 when the listing has no record, which differs from each value expected below. The
    // rights are a bit mask: 16 is a single bit, and -17 is every bit except that one, so listing
    // 1 has all rights but the one that listing 90 asks for.
    const auto mask = [&](int32_t listing) {
        const auto it = std::find_if(rights.begin(), rights.end(), [&](const LA_RECORD& la) { return la.Numero == listing; });
        return it == rights.end() ? -1 : +it->Derechos;
    };
    EXPECT_EQ(mask(12), 1);
    EXPECT_EQ(mask(90), 16);
    EXPECT_EQ(mask(1), -17);
}

// "Listados" from the main menu: the traveller entry form's layout ("Definir parte de entrada
// viajeros") gets a new line for its first element, stored in DOCDEF by "Aceptar".
void ProgramTest::DefineDocumentLayout()
{
    OnModal([](TForm& form) {
        auto& listados = dynamic_cast<TListMenuForm&>(form);
        TListMenu& menu = *listados.Menu;
        // The main menu opens the listings with group 2, the day menu with group 1, and the two
        // offer different listings.
        EXPECT_EQ(menu.Group, 2);
        // Found by its caption because Buttons can hold empty places, which the loop passes over.
        TRadioButton* definir = nullptr;
        for (TRadioButton* b : menu.Buttons)
            if (b && b->Caption() == "Definir parte de entrada viajeros") definir = b;
        ASSERT_NE(definir, nullptr);
        testhelp::Click(*definir);
        // Clicking the listing puts its editor among the parameter controls; the cast proves that
        // the layout editor came up before its fields are used.
        auto* editor = dynamic_cast<TEntradaDef*>(menu.ParamControls[0]);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->Lineas[0]->GetELongInt(), 24);  // the default layout made at start-up
        // The new value must differ from the default 24; otherwise the check in DOCDEF could not
        // tell a saved change from the layout written at start-up.
        TypeField(*editor->Lineas[0], "23");
        testhelp::Click(*listados.ExitBar->AcceptButton());
        testhelp::Click(*listados.ExitBar->ExitButton());
    });
    ClickMenu(8);
    ExpectScriptDone();
    EXPECT_THAT(TakeMessages(), IsEmpty());
    const auto layouts = TableRecords<DD_RECORD>("DOCDEF");
    const auto it = std::find_if(layouts.begin(), layouts.end(), [](const DD_RECORD& dd) { return dd.Numero == 3; });
    ASSERT_NE(it, layouts.end());
    EXPECT_EQ(+it->Elementos[0].Elemento, 1);
    EXPECT_EQ(+it->Elementos[0].Linea, 23);
    // The column was not typed, so finding it here shows that accepting one changed line keeps the
    // rest of the element.
    EXPECT_EQ(+it->Elementos[0].Columna, 31);
}

// "Relaciones" on a new install: the default rights keep "Mant. agencias" and "Mant. empresas" at
// "Nunca", so the new agency is refused saying where that is changed; "Autorizaciones" in "Datos
// fijos" gives them to everyone; then a new agency, a company, and a client whose DNI is first typed
// with a wrong letter.
void ProgramTest::AddAgencyAndClient()
{
    // First the refusal. The command is chosen and no further handler is queued, so an agency
    // window that opened all the same would be reported by ExpectScriptDone.
    OnModal([](TForm& form) {
        auto& relaciones = dynamic_cast<TReForm&>(form);
        ChooseCommand(*relaciones.Popup(TReForm::kAgencias), TReForm::kIntroducir);
    });
    ClickMenu(2);
    ExpectScriptDone();
    EXPECT_THAT(TakeMessages(), ElementsAre(NuncaMessage(opMantAgencias)));

    OnModal([](TForm& form) {
        auto& fijos = dynamic_cast<TFijosForm&>(form);
        auto& autos = FijosPage<TAutoPanel>(fijos, fkAutorizaciones);
        // Operations are numbered from one and the lines from zero, hence op - 1. The third
        // operation covers the agencies' fiscal data, without which the fiscal fields filled in
        // below would be read-only.
        for (int op : {opMantAgencias, opMantEmpresas, opModDatosFiscalesAgencia})
            testhelp::Click(*autos.Lines[static_cast<size_t>(op - 1)]->Boxes[TAutoLine::Siempre]);
        AcceptFijos(fijos);
    });
    ClickMenu(1);
    ExpectScriptDone();
    EXPECT_THAT(TakeMessages(), IsEmpty());
    EXPECT_EQ(RequiredRights(opMantAgencias), kDerechoSiempre);
    EXPECT_EQ(RequiredRights(opModDatosFiscalesAgencia), kDerechoSiempre);

    OnModal([this](TForm& form) {
        auto& relaciones = dynamic_cast<TReForm&>(form);
        // The hotel's identity on its own agency, chosen in the list: its fiscal name, tax id and
        // address ("Siempre" lets them be typed with no operator identified).
        ASSERT_TRUE(testhelp::ProcessEventsUntil([&] { return relaciones.Agencias && !relaciones.Agencias->Reading(); }));
        {
            // Row 0 is the header, so row 1 is the first agency, and the click goes to the middle
            // of its cell. The list has to be read to the end first, or there would be no row to
            // click.
            TAlignGrid& g = relaciones.Agencias->Grid()->InnerGrid();
            const TRect cell = g.CellRect(0, 1);
            testhelp::ClickAt(g, (cell.Left + cell.Right) / 2, (cell.Bottom + cell.Top) / 2);
        }
        // Queued from inside a running handler. The outer one has already left the queue, so this
        // one is next in line for the window that the following command opens. The same pattern
        // repeats for each window below.
        OnModal([](TForm& f) {
            auto& agencia = dynamic_cast<TAgForm&>(f);
            // The constants for Fields count from one and the array from zero, hence the - 1.
            // CamposFiscales is indexed with its constants directly.
            EXPECT_EQ(agencia.Fields[TAgForm::kNombre - 1]->Caption(), kAgenciaPropiaNombre);
            EXPECT_FALSE(agencia.Fiscales->ReadOnly());
            EXPECT_EQ(agencia.Fiscales->Caption(), "Datos fiscales");
            TypeField(*agencia.CamposFiscales[TAgForm::kNombreFiscal], kHotelFiscal);
            TypeField(*agencia.CamposFiscales[TAgForm::kCif], kHotelCif);
            TypeField(*agencia.Fields[TAgForm::kDireccion - 1], "Paseo Marítimo 12");
            TypeField(*agencia.Fields[TAgForm::kCodigoPostal - 1], "29640");
            TypeField(*agencia.Fields[TAgForm::kPoblacion - 1], "Fuengirola");
            (void)KeepImage(agencia, "agencia-del-hotel");
            testhelp::Click(*agencia.ExitBar->AcceptButton());
        });
        // kSeleccionar opens the agency clicked in the grid, while kIntroducir, further down,
        // opens an empty one.
        ChooseCommand(*relaciones.Popup(TReForm::kAgencias), TReForm::kSeleccionar);
        OnModal([](TForm& f) {
            auto& agencia = dynamic_cast<TAgForm&>(f);
            TypeField(*agencia.Fields[TAgForm::kNombre - 1], "Viajes Sol");
            testhelp::Click(*agencia.ExitBar->AcceptButton());
        });
        ChooseCommand(*relaciones.Popup(TReForm::kAgencias), TReForm::kIntroducir);

        // Each kind of relation has its own tab and popup menu, so the tab is shown and the events
        // processed before its command is chosen.
        EXPECT_TRUE(testhelp::ClickTab(*relaciones.RelacionNotebook, TReForm::kEmpresas));
        testhelp::ProcessEvents();
        OnModal([](TForm& f) {
            auto& empresa = dynamic_cast<TEmForm&>(f);
            TypeField(*empresa.Fields[2], "Conservas del Sur");  // "Nombre"
            testhelp::Click(*empresa.ExitBar->AcceptButton());
        });
        ChooseCommand(*relaciones.Popup(TReForm::kEmpresas), TReForm::kIntroducir);

        EXPECT_TRUE(testhelp::ClickTab(*relaciones.RelacionNotebook, TReForm::kParticulares));
        testhelp::ProcessEvents();
        OnModal([this](TForm& f) {
            auto& cliente = dynamic_cast<TClForm&>(f);
            EXPECT_TRUE(ChooseLine(*cliente.TipoDoc, "DNI"));
            TypeField(*cliente.Dni, "12345678A");
            // The letter is checked as soon as the field is typed, before anything is accepted. It
            // follows from the number's remainder by 23: 12345678 leaves 14, which stands for Z.
            // Taking the message here also keeps it out of the empty check after accepting.
            EXPECT_THAT(TakeMessages(), ElementsAre("La letra del DNI no corresponde; debería ser Z"));
            TypeField(*cliente.Dni, "12345678Z");
            TypeField(*cliente.Field(TClForm::kFieldApellido1), "García");
            TypeField(*cliente.Field(TClForm::kFieldApellido2), "Núñez");
            TypeField(*cliente.Field(TClForm::kFieldNombre), "Ana");
            testhelp::Click(*cliente.ExitBar->AcceptButton());
            EXPECT_THAT(TakeMessages(), IsEmpty());
        });
        ChooseCommand(*relaciones.Popup(TReForm::kParticulares), TReForm::kIntroducir);
    });
    ClickMenu(2);
    ExpectScriptDone();
    EXPECT_THAT(TakeMessages(), IsEmpty());

    // Read from the database in order of number. The hotel's own agency was created by the first
    // start and so comes before the one added here, and ElementsAre fixes that order.
    TDbIndex& ag = DbCatalog().Index("AGNUMERO");
    std::vector<std::string> agencias;
    for (bool ok = ag.First(); ok; ok = ag.Next()) agencias.push_back(ag.Rec<AG_RECORD>().Nombre.Text());
    EXPECT_THAT(agencias, ElementsAre(kAgenciaPropiaNombre, "Viajes Sol"));  // the hotel's own from the start
    ASSERT_TRUE(ag.First());
    EXPECT_EQ(ag.Rec<AG_RECORD>().NombreFiscal.Text(), kHotelFiscal);
    EXPECT_EQ(ag.Rec<AG_RECORD>().Cif.Text(), kHotelCif);
    EXPECT_EQ(ag.Rec<AG_RECORD>().Direccion.Text(), "Paseo Marítimo 12");
    TDbIndex& em = DbCatalog().Index("EMNUMERO");
    ASSERT_TRUE(em.First());
    EXPECT_EQ(em.Rec<EM_RECORD>().Nombre.Text(), "Conservas del Sur");
    TDbIndex& cl = DbCatalog().Index("CLNUMERO");
    ASSERT_TRUE(cl.First());
    EXPECT_EQ(cl.Rec<CL_RECORD>().Documento.Text(), "12345678Z");
    EXPECT_EQ(cl.Rec<CL_RECORD>().Nombre.Text(), "Ana");
    // Kept for NewBooking, which types this number to identify the guest; this step must therefore
    // run before it.
    clienteNumero_ = cl.Rec<CL_RECORD>().Numero;
}

int32_t ProgramTest::EnterBooking(const std::function<void(TNewResForm&)>& quien, int noches, const std::string& precio)
{
    // Set by the handler through the reference and returned at the end; it stays 0 if the window
    // did not open, which the callers check for.
    int32_t localizador = 0;
    OnModal([&](TForm& form) {
        auto& nueva = dynamic_cast<TNewResForm&>(form);
        // The caller says who the booking is for; the dates, two persons, one room and the price
        // are the same work for each booking and are done here.
        quien(nueva);
        TPersPanel& estancia = nueva.Base->Estancia();
        TypeField(*estancia.LlegadaEdit(), ShowDate(Hoy()));
        // The departure day is the arrival plus the nights: three nights from the 14th end on the
        // 17th.
        TypeField(*estancia.SalidaEdit(), ShowDate(static_cast<uint16_t>(Hoy() + noches)));
        TypeField(*estancia.PersonasEdit(), "2");
        TypeField(*nueva.Base->Conceptos().CantidadEdit(1), "1");
        TypeField(*nueva.Base->Conceptos().PrecioEdit(1), precio);
        testhelp::Click(*nueva.ExitBar->AcceptButton());
        EXPECT_EQ(nueva.LastResult(), 0);
        localizador = nueva.UltimoLocalizador();
    });
    OnModal([](TForm&) {});  // the booking's detail after an arrival of today: closed as it is
    // Entradas opens the day menu and its arrivals list if needed. The command then opens the
    // booking window and, after it, the detail, in the order the two handlers were queued.
    ChooseCommand(*Entradas().PopupMenu(), TFeDetPanel::kIntroducir);
    ExpectScriptDone();
    EXPECT_THAT(TakeMessages(), IsEmpty());
    return localizador;
}

// "Redodids" opens the day menu; its arrivals list makes a booking of three nights from today for
// the client, one double room.
int32_t ProgramTest::NewBooking()
{
    // Three nights at 90,00. InvoiceAndCollect builds its expected amounts on these figures and on
    // the two persons of EnterBooking, so they must change together.
    const int32_t localizador = EnterBooking(
        [this](TNewResForm& nueva) { TypeField(*nueva.Ident->Cliente->NumeroEdit, std::to_string(clienteNumero_)); }, 3, "90,00");
    EXPECT_NE(localizador, 0);
    TDbIndex& eg = DbCatalog().Index("EGRE");
    eg.Clear();
    // The pattern for a lookup by key: clear the index's record, fill in the key field, then find.
    // Clearing first keeps the fields of an earlier read out of the search.
    eg.Rec<EG_RECORD>().Localizador = localizador;
    EXPECT_TRUE(eg.Find());
    EXPECT_EQ(uint16_t{eg.Rec<EG_RECORD>().Llegada}, Hoy());
    // A walk-in: on the hotel's own agency, which the first start created.
    const auto gendat = TableRecords<GD_RECORD>("GENDAT");
    EXPECT_EQ(gendat.size(), 1u);
    // The function returns a value, so ASSERT cannot be used in it; this condition keeps gendat[0]
    // from being read when the table is empty.
    if (!gendat.empty()) {
        const int16_t propia = gendat[0].AgenciaPropia;
        EXPECT_NE(propia, 0);
        EXPECT_EQ(int16_t{eg.Rec<EG_RECORD>().Agencia}, propia);
    }
    EXPECT_EQ(uint16_t{eg.Rec<EG_RECORD>().Salida}, Hoy() + 3);
    EXPECT_EQ(int32_t{eg.Rec<EG_RECORD>().Cliente}, clienteNumero_);
    return localizador;
}

TFeMenuForm& ProgramTest::FeMenu()
{
    // Opened on first use and kept until the pointer is dropped, so the steps can call this
    // freely. The day menu is not a modal window: it is taken from the main window's NextForm and
    // not from the queue of handlers.
    if (!feMenu_) {
        ClickMenu(6);
        feMenu_ = dynamic_cast<TFeMenuForm*>(MainWindow().NextForm());
        if (!feMenu_) throw std::runtime_error("sin menú diario");
    }
    return *feMenu_;
}

namespace {

// The planning's readers and writer are done.
void WaitPlanning(TPlanningform& planning)
{
    // The planning reads and writes in the background, and so does its month box. All three have
    // to be idle before the lists are counted or a cell is clicked.
    EXPECT_TRUE(testhelp::ProcessEventsUntil(
        [&] { return !planning.Planning->Leyendo() && !planning.Planning->Escribiendo() && !planning.MonthBox->Busy(); }));
}

// A click on the planning's cell of the room and the day of the month shown.
void ClickPlanningCell(TPlanningform& planning, int32_t room, int day)
{
    // Row 0 is the header, and row r shows the room at FirstHab() + r. The column is the day of
    // the month itself, so day 14 is column 14. Only the rows present in the grid are searched,
    // and a room without one is a failure.
    for (int r = 1; r < planning.HabGrid->RowCount(); ++r) {
        if (planning.Planning->GetHab(planning.FirstHab() + r)->HAB_NUMERO != room) continue;
        TAlignGrid& g = planning.HabGrid->InnerGrid();
        const TRect cell = g.CellRect(day, r);
        testhelp::ClickAt(g, (cell.Left + cell.Right) / 2, (cell.Bottom + cell.Top) / 2);
        return;
    }
    ADD_FAILURE() << "habitación " << room << " no está en el planning";
}

HR_RECORD Rack(int32_t room)
{
    TSyncTable copy;
    SyncCatalog().Table("HABRACK").Clone(copy);
    // Looked up by room number in a clone of the synchronised table; a room without a record gives
    // an empty one, so callers can compare its fields without a null check.
    return copy.Find(room) ? copy.Rec<HR_RECORD>() : HR_RECORD{};
}

}  // namespace

void ProgramTest::ClickFeMenu(const std::string& caption)
{
    EXPECT_TRUE(testhelp::ProcessEventsUntil([&] { return !FeMenu().Busy(); }));  // a click while reading is ignored
    // FeMenu is called again after the wait and opens the menu if it is not open yet, so a step
    // can begin here without preparing it. The button is found by caption, and a wrong one throws
    // at once with its name.
    TQButton* button = FeMenu().Button(caption);
    if (!button) throw std::runtime_error("el menú diario no tiene " + caption);
    testhelp::Click(*button);
}

TFeDetPanel& ProgramTest::Entradas()
{
    // The button is clicked only when another view is showing. The list's own reading is waited
    // for as well as the menu's, so the rows are complete when the reference is returned.
    if (FeMenu().Vista() != kVistaEntradas) ClickFeMenu("Entradas");
    auto* entradas = dynamic_cast<TFeDetPanel*>(FeMenu().VistaObject());
    if (!entradas) throw std::runtime_error("sin lista de entradas");
    EXPECT_TRUE(testhelp::ProcessEventsUntil([&] { return !FeMenu().Busy() && !entradas->Reading(); }));
    return *entradas;
}

// The pending booking is given room 101 on the planning, then checked in from the arrivals list.
void ProgramTest::AssignRoomAndCheckIn(int32_t localizador)
{
    // Three handlers are queued, but only the planning window is opened by the menu. The other two
    // windows open from the clicks inside it, so they take their handlers while this first one is
    // still running.
    OnModal([](TForm& form) {
        auto& planning = dynamic_cast<TPlanningform&>(form);
        WaitPlanning(planning);
        ASSERT_EQ(planning.Planning->PendienteCount(), 1);
        {  // the pending booking chosen in its list
            TAlignGrid& g = planning.PendGrid->InnerGrid();
            const TRect cell = g.CellRect(0, 1);
            testhelp::ClickAt(g, (cell.Left + cell.Right) / 2, (cell.Bottom + cell.Top) / 2);
        }
        ASSERT_NE(planning.Seleccionada(), nullptr);
        // Column 14 is the arrival day. The booking must be selected in the pending list
        // beforehand, since the click on the cell assigns whatever is selected there.
        ClickPlanningCell(planning, 101, 14);
        WaitPlanning(planning);
        // The write has ended, and an empty pending list shows that the booking has got its room.
        ASSERT_EQ(planning.Planning->PendienteCount(), 0);
        EXPECT_EQ(planning.Planning->PendienteCount(), 0);
    });
    // A left click on the pending booking chooses it and shows it ("Redodid"), closed as it is.
    OnModal([](TForm& form) { EXPECT_EQ(form.Caption(), "Redodid"); });
    // Intended: the click's cell selection assigns first, then the same left click finds the booking
    // in the cell and shows it ("Redodid"), as a left click on any taken cell does.
    OnModal([](TForm& form) { EXPECT_EQ(form.Caption(), "Redodid"); });
    ClickFeMenu("Planning");
    ExpectScriptDone();
    EXPECT_THAT(TakeMessages(), IsEmpty());
    TDbIndex& hp = DbCatalog().Index("HPFECHA");
    // There is one record for each night, with a slot for each assigned room. The 14th, 15th and
    // 16th must hold the booking in room 101; the departure day is not a night and is left out.
    for (uint16_t d = Hoy(); d < Hoy() + 3; ++d) {
        hp.Clear();
        hp.Rec<HP_RECORD>().Fecha = d;
        ASSERT_TRUE(hp.Find()) << d;
        bool assigned = false;
        for (const HpSlot& slot : hp.Rec<HP_RECORD>().Slots)
            assigned |= slot.Habitacion == 101 && slot.Localizador == localizador;
        EXPECT_TRUE(assigned) << d;
    }

    EXPECT_NE(int32_t{Rack(101).HR_LOCALIZADOR}, localizador);  // pre-assigned only
    // The guest arrives: the booking's room page checks the pre-assigned room in.
    OnModal([](TForm& form) {
        auto& detalle = dynamic_cast<TResDetForm&>(form);
        // Pages are asked for by kind because their tab position can vary; a negative index means
        // that the page is not offered for this booking.
        const int indice = detalle.Indice(PaginaResDet::kHabitaciones);
        ASSERT_GE(indice, 0);
        EXPECT_TRUE(testhelp::ClickTab(*detalle.Notebook, indice));
        testhelp::ProcessEvents();
        auto* habitaciones = dynamic_cast<resdet::THabPanel*>(detalle.Panel(PaginaResDet::kHabitaciones));
        ASSERT_NE(habitaciones, nullptr);
        // Checked before and after the click, so it is the button that is shown to have done the
        // check-in.
        ASSERT_TRUE(habitaciones->CheckInPendiente());
        testhelp::Click(*habitaciones->Box1()->CheckInButton());
        EXPECT_FALSE(habitaciones->CheckInPendiente());
        testhelp::PressCloseBox(detalle);
    });
    ChooseCommand(*Entradas().PopupMenu(), TFeDetPanel::kSeleccionar);
    ExpectScriptDone();
    EXPECT_THAT(TakeMessages(), IsEmpty());
    const HR_RECORD hr = Rack(101);
    EXPECT_EQ(int32_t{hr.HR_LOCALIZADOR}, localizador);
    // ChangeDate finds the same room in state 4 one day later, so the two checks together follow
    // the state over the change of date.
    EXPECT_EQ(int{hr.HR_ESTADO}, 3);  // Entrada: in the room since today
}

// An extra of the bar on the stay. No window keeps the extras' concepts yet: the concept is
// stored through the program's table as the later concepts page will.
void ProgramTest::ChargeExtra(int32_t localizador)
{
    // The bar's concept 3 comes from the accounting pages (KeepAccounts).
    OnModal([](TForm& form) {
        auto& extras = dynamic_cast<TExtraForm&>(form);
        TExtraPanel& panel = *extras.Panel;
        // The panel reads and writes through background work. Waiting before the command means
        // that the editor opens on a finished list, and waiting after the accept means that the
        // extra is stored when the window is left.
        EXPECT_TRUE(testhelp::ProcessEventsUntil([&] { return !panel.Reading() && !panel.Writing(); }));
        ChooseCommand(*panel.PopupMenu(), TExtraPanel::kIntroducir);
        ASSERT_TRUE(panel.EditorShown());
        TypeField(*panel.Cuenta, "Bar");
        EXPECT_TRUE(panel.Precio->ReadOnly());  // the concept's own price, 7,50, not typed
        (void)KeepImage(extras, "extras-editor");
        testhelp::Click(*panel.AcceptButton);
        EXPECT_TRUE(testhelp::ProcessEventsUntil([&] { return !panel.Reading() && !panel.Writing(); }));
        EXPECT_FALSE(panel.Editing());
    });
    ChooseCommand(*Entradas().PopupMenu(), TFeDetPanel::kExtras);
    ExpectScriptDone();
    EXPECT_THAT(TakeMessages(), IsEmpty());
    TDbIndex& fx = DbCatalog().Index("FXREFE");
    // Search goes to the first entry at or after the key, which need not belong to this booking,
    // so the booking number is compared again below.
    auto stored = [&] {
        fx.Clear();
        fx.Rec<FX_RECORD>().FX_LOCALIZADOR = localizador;
        return fx.Search();
    };
    ASSERT_TRUE(stored());  // the program's connection sees the worker's commit at once
    EXPECT_EQ(int32_t{fx.Rec<FX_RECORD>().FX_LOCALIZADOR}, localizador);
    // Amounts are kept in hundredths: the concept's price of 7,50 is stored as 750.
    EXPECT_EQ(int32_t{fx.Rec<FX_RECORD>().FX_IMPORTE}, 750);
}

// "Listados" of the date menu: "Previsión facturación de contado" for the booking's departure day
// started from the menu's "Pantalla"; the preview shows room 101's forecast and the bar hides.
void ProgramTest::ForecastFromTheListings()
{
    // Both handlers fill these, and the checks come after the windows have closed, because the
    // controls are no longer there to be asked by then.
    std::vector<std::string> shown;
    bool ended = false, barHidden = false;
    OnModal([&](TForm& form) {
        auto& listados = dynamic_cast<TListMenuForm&>(form);
        TListMenu& menu = *listados.Menu;
        EXPECT_EQ(menu.Group, 1);
        TRadioButton* prevision = nullptr;
        for (TRadioButton* b : menu.Buttons)
            if (b && b->Caption() == "Previsión facturación de contado") prevision = b;
        ASSERT_NE(prevision, nullptr);
        testhelp::Click(*prevision);
        // The departure day, when the guest is expected to pay; on another date the booking would
        // not be in the forecast.
        menu.SetFecha(static_cast<uint16_t>(Hoy() + 3));
        for (TQButton* b : menu.PrintButton->Buttons)
            if (b && b->Caption() == "Pantalla") testhelp::Click(*b);
        // The run has ended when Running is null again. The preview opens during this wait and
        // takes the second handler from inside the first, so the listing's window must not be left
        // before it.
        ended = testhelp::ProcessEventsUntil([&] { return menu.Running == nullptr; });
        barHidden = !menu.ProgressBar->Visible() && !menu.CancelButton->Visible();
        testhelp::Click(*listados.ExitBar->ExitButton());
    });
    OnModal([&](TForm& form) {
        auto& preview = dynamic_cast<TQPrintScreen&>(form);
        for (int i = 0; i < preview.PageView().Lines().Count(); ++i) shown.push_back(preview.PageView().Lines()[i]);
        testhelp::PressCloseBox(form);
    });
    ClickFeMenu("Listados");
    ExpectScriptDone();
    EXPECT_THAT(TakeMessages(), IsEmpty());
    EXPECT_TRUE(ended);
    EXPECT_TRUE(barHidden);
    EXPECT_THAT(shown, ::testing::Contains(::testing::HasSubstr("101")));
    EXPECT_THAT(shown, ::testing::Contains(::testing::HasSubstr(std::string("* * * ") + kHotel + " * * *")));  // the header
}

namespace {

// Unlike TableRecords this reads the program's database, so it needs no wait for notices. It walks
// the catalogue's own index and not a clone, so a position that a caller held on the same index is
// lost.
template <class R> std::vector<R> IndexRecords(const char* index)
{
    TDbIndex& ix = DbCatalog().Index(index);
    std::vector<R> out;
    for (bool ok = ix.First(); ok; ok = ix.Next()) out.push_back(ix.Rec<R>());
    return out;
}

// The invoice options: cash, the general data's layout, on the screen or to the PDF printer.
void CashInvoice(TForm& form, bool pantalla)
{
    auto& pedir = dynamic_cast<TAskFactura&>(form);
    EXPECT_TRUE(ChooseLine(*pedir.TipoBox, "Contado"));
    EXPECT_EQ(pedir.DocumentoBox->GetCode(), +DatosGenerales().FormatoFactura);  // the default one
    // Screen and PDF are given opposite states. A box is clicked only if it differs from the state
    // wanted, because the window may come up with either of them ticked and a click would turn it
    // off.
    for (auto [box, on] : {std::pair{pedir.PantallaBox, pantalla}, std::pair{pedir.PdfBox, !pantalla}}) {
        ASSERT_TRUE(box->Visible() && box->Enabled());
        if (box->Checked() != on) testhelp::Click(*box);
        EXPECT_EQ(box->Checked(), on);
    }
    (void)KeepImage(pedir, pantalla ? "facturar-por-pantalla" : "facturar-pdf");
    testhelp::Click(*pedir.AcceptButton);
}

// An amount as the invoice prints it, "1.234,56".
std::string Euros(int64_t centimos)
{
    // Dots go in from the right, so the positions still to come are not shifted: 123456 gives
    // "1234", then "1.234", then "1.234,56". The two decimals are written one by one, so 5 becomes
    // "0,05". Amounts must not be negative.
    std::string entero = std::to_string(centimos / 100);
    for (int i = static_cast<int>(entero.size()) - 3; i > 0; i -= 3) entero.insert(static_cast<size_t>(i), ".");
    const int64_t c = centimos % 100;
    return entero + "," + std::to_string(c / 10) + std::to_string(c % 10);
}

// The files the PDF printer wrote into the data folder's "pdf".
std::vector<std::filesystem::path> PdfFiles(const std::filesystem::path& dataDir)
{
    // With the error code a folder that does not exist yet gives an empty list instead of an
    // exception. The order of the files is not defined, so the callers check for a single file
    // before they use the first.
    std::vector<std::filesystem::path> pdfs;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dataDir / "pdf", ec)) pdfs.push_back(e.path());
    return pdfs;
}

}  // namespace

// Fixes the choice to the PDF printer and has a handler's signature, so that the hall's invoice
// can queue it as well.
void CashToThePdf(TForm& form) { CashInvoice(form, false); }

// The stay's invoice: the room's rate is per person, two persons three nights, net, with the
// invoices' VAT of 10 %; and the bar, whose concept is not VAT-included.
constexpr int32_t kNoche = 2 * 9000;
// In hundredths: two persons at 90,00 make 18000 a night, three nights 54000, and with the bar's
// 750 the base is 54750.
constexpr int32_t kBase = 3 * kNoche + 750;
// VAT is taken on the rooms only, 10 % of 54000 = 5400. The bar adds nothing to it, so the total
// is 54750 + 5400 = 60150.
constexpr int32_t kIva = 3 * kNoche / 10;
constexpr int32_t kTotal = kBase + kIva;

void ProgramTest::InvoiceAndCollect(int32_t localizador)
{
    TFeDetPanel& entradas = Entradas();
    // Remembered because the preview hides the windows; afterwards each must be back in the state
    // it had before.
    const bool mainShown = MainWindow().Visible();
    // First on the screen: the preview shows the invoice; closed without printing it stores
    // nothing and every window it hid comes back.
    std::vector<std::string> vista;
    // The options window comes first and the preview second. The lines are copied while the
    // preview is open, since it is closed at the end of its handler.
    OnModal([](TForm& form) { CashInvoice(form, true); });
    OnModal([&](TForm& form) {
        auto& preview = dynamic_cast<TQPrintScreen&>(form);
        EXPECT_FALSE(FeMenu().Visible());
        (void)KeepImage(preview, "factura-vista-previa");
        for (int i = 0; i < preview.PageView().Lines().Count(); ++i) vista.push_back(preview.PageView().Lines()[i]);
        testhelp::PressCloseBox(form);
    });
    ChooseCommand(*entradas.PopupMenu(), TFeDetPanel::kFacturar);
    // Invoicing goes on after the command returns. The list must have finished and no thread may
    // be left before the table is read, or an invoice stored late would be overlooked.
    ASSERT_TRUE(testhelp::ProcessEventsUntil([&] { return !entradas.Facturando() && ThreadManager().Count() == 0; }));
    ExpectScriptDone();
    EXPECT_THAT(TakeMessages(), IsEmpty());
    EXPECT_TRUE(FeMenu().Visible());
    EXPECT_EQ(MainWindow().Visible(), mainShown);
    EXPECT_THAT(vista, ::testing::Contains(::testing::HasSubstr(kHotelFiscal)));
    EXPECT_THAT(IndexRecords<FA_RECORD>("FANUMERO"), IsEmpty());

    // Then to the PDF printer: stored, collected, and the user told where the file went.
    OnModal(CashToThePdf);
    ChooseCommand(*Entradas().PopupMenu(), TFeDetPanel::kFacturar);
    ASSERT_TRUE(testhelp::ProcessEventsUntil([&] { return !Entradas().Facturando() && ThreadManager().Count() == 0; }));
    ExpectScriptDone();
    // Taken here, before the checks, to hold the one notice about the PDF file; its text is
    // compared below once the file's path is known.
    const std::vector<std::string> avisos = TakeMessages();

    const auto facturas = IndexRecords<FA_RECORD>("FANUMERO");
    ASSERT_EQ(facturas.size(), 1u);
    const FA_RECORD& fa = facturas[0];
    EXPECT_EQ(int32_t{fa.Localizador}, localizador);
    EXPECT_EQ(int32_t{fa.Numero}, 2600001);
    EXPECT_EQ(int32_t{fa.Total}, kTotal);
    EXPECT_EQ(int32_t{fa.Pendiente}, 0);
    // Base is indexed by the VAT class itself, so the rooms' 54000 stand at index 2. The sum over
    // the five classes also takes in the bar's 750 and must give 54750.
    EXPECT_EQ(int32_t{fa.Base[2]}, 3 * kNoche);  // the rooms in class 2, "Baja"
    int64_t base = 0;
    for (int c = 0; c < 5; ++c) base += int32_t{fa.Base[c]};
    EXPECT_EQ(base, kBase);
    // A cash invoice is collected in the cash book; PAGOS holds only the collections of voucher agencies.
    EXPECT_THAT(IndexRecords<PA_RECORD>("PAFAFE"), IsEmpty());
    const auto caja = IndexRecords<LC_RECORD>("LCFECHA");
    ASSERT_EQ(caja.size(), 1u);
    EXPECT_EQ(int32_t{caja[0].Factura}, int32_t{fa.Numero});
    EXPECT_EQ(int32_t{caja[0].Cobro}, int32_t{fa.Total});
    EXPECT_EQ(int32_t{caja[0].FormaPago}, 0);  // the till

    // The PDF printer wrote the invoice into a file of its own, named by its number, in the data
    // folder's "pdf", and said so.
    const auto pdfs = PdfFiles(DataDir());
    ASSERT_EQ(pdfs.size(), 1u);
    EXPECT_EQ(pdfs[0].filename(), "2600001C.pdf");
    // The file's name is the invoice number followed by its series letter, and the notice must
    // give the full path. The kind of the box is looked up in the log, because TakeMessages keeps
    // the texts only.
    EXPECT_THAT(avisos, ElementsAre(::testing::HasSubstr("guardada en " + pdfs[0].string())));
    for (const auto& m : Application->MessageLog)  // a notice of what was done, not a warning
        if (m.Text.find("guardada en") != std::string::npos) { EXPECT_EQ(m.Kind, TMsgKind::Information) << m.Text; }
    // The PDF is copied only when a folder for kept images is set. A failed copy stays in ec and
    // does not fail the test.
    if (const auto carpeta = KeptImagesFolder()) {
        std::error_code ec;
        std::filesystem::copy_file(pdfs[0], *carpeta / "factura.pdf", std::filesystem::copy_options::overwrite_existing, ec);
    }
    const std::string texto = PdfText(pdfs[0]);
    for (const std::string& esperado :
         {std::string(kHotelFiscal), std::string(kHotelCif), std::string("Paseo Marítimo 12"), std::string("García"),
          std::string("12345678Z"), GetNumeroFactura(fa), std::string("Bar"), Euros(kNoche), Euros(750), Euros(kBase),
          Euros(kIva), Euros(kTotal), std::string("Pago en efectivo")})
        EXPECT_NE(texto.find(esperado), std::string::npos) << esperado << "\n" << texto;
    // Every line of the invoice whole: date, quantity, concept, price and amount; then the VAT
    // breakdown's rows (base, rate, VAT) beside the base, the VAT and the total.
    const std::vector<std::string> lineas = PdfLines(pdfs[0]);
    // The invoice's detail lies between the rule of "=" signs and the payment line with the total.
    // Both ends are checked first, since the ranges below are built from them.
    const auto desde = std::find_if(lineas.begin(), lineas.end(), [](const std::string& l) { return l.starts_with("====="); });
    ASSERT_NE(desde, lineas.end()) << texto;
    const auto hasta = std::find(desde, lineas.end(), "Pago en efectivo " + Euros(kTotal));
    ASSERT_NE(hasta, lineas.end()) << texto;
    auto linea = [](uint16_t dia, const std::string& resto) { return ShowDate(dia) + " " + resto; };
    // For one night this gives "2 Aloj. en Doble 90,00 180,00": persons, concept, price for each
    // and amount.
    const std::string noche = "2 Aloj. en Doble " + Euros(kNoche / 2) + " " + Euros(kNoche);
    // The whole detail in its printed order: by date, with the bar after the room on the first
    // day. One line more or less fails.
    EXPECT_THAT(std::vector<std::string>(std::next(desde), hasta),
                ElementsAre(linea(Hoy(), noche), linea(Hoy(), "1 Bar " + Euros(750) + " " + Euros(750)),
                            linea(static_cast<uint16_t>(Hoy() + 1), noche), linea(static_cast<uint16_t>(Hoy() + 2), noche)))
        << texto;
    // The VAT rows share their printed lines with the totals beside them. A superset is asked for
    // because other lines follow the payment line too.
    EXPECT_THAT(std::vector<std::string>(hasta, lineas.end()),
                ::testing::IsSupersetOf({Euros(750) + " 0 0,00 Base I.V.A. " + Euros(kBase),
                                         Euros(3 * kNoche) + " 10 " + Euros(kIva) + " I.V.A. " + Euros(kIva),
                                         "TOTAL FACTURA " + Euros(kTotal)}))
        << texto;
}

void ProgramTest::CloseCash()
{
    // The closing stores this time, and it is checked below: 20 hours times 360000 is 7200000.
    SetTime(20, 0);
    OnModal([](TForm& form) {
        auto& caja = dynamic_cast<TCajaForm&>(form);
        // The list of closings, the cash book and the closing itself each work in the background.
        // The same condition is used before the click, so that the button acts on complete lists,
        // and after it, so that the closing is stored before the handler ends.
        auto idle = [&] { return !caja.Cierres()->Reading() && !caja.Caja()->Reading() && !caja.Cerrando(); };
        ASSERT_TRUE(testhelp::ProcessEventsUntil(idle));
        TControl* cierre = testhelp::Find(*caja.Botones(), "Cierre");
        ASSERT_NE(cierre, nullptr);
        testhelp::Click(*cierre);
        ASSERT_TRUE(testhelp::ProcessEventsUntil(idle));
    });
    // The closing asks for the operator first and for confirmation second. Both windows open from
    // the click inside the cash window, so their handlers stand behind it in the queue.
    OnModal([](TForm& form) {
        auto& identificar = dynamic_cast<TIdentificar&>(form);
        EXPECT_TRUE(ChooseLine(*identificar.List, "Lucía"));
        testhelp::Click(*identificar.AcceptButton);
    });
    OnModal(AnswerYes);
    ClickFeMenu("Caja");
    ExpectScriptDone();
    EXPECT_THAT(TakeMessages(), IsEmpty());
    const auto cierres = IndexRecords<LR_RECORD>("LRFECHA");
    ASSERT_EQ(cierres.size(), 1u);
    EXPECT_EQ(uint16_t{cierres[0].Fecha}, Hoy());
    EXPECT_EQ(int32_t{cierres[0].Hora}, 20 * 360000);  // hundredths of a second
    // The closing balance of the till, index 0, is the one invoice collected so far; an earlier
    // cash movement would change it.
    EXPECT_EQ(int32_t{cierres[0].SaldoFinal[0]}, kTotal);
}

// "Cambio de fecha manual" was ticked on the general data page (ConfigureHotel).
void ProgramTest::ChangeDate(int32_t localizador)
{
    // The clock goes on to the next morning before the command is chosen, so the business date is
    // one day behind when the change is asked for.
    SetToday(static_cast<uint16_t>(Hoy() + 1));
    SetTime(9, 0);
    std::string pregunta;
    OnModal([&](TForm& form) {
        pregunta = form.Caption();
        testhelp::Click(*testhelp::Find(form, "Si"));
    });
    ChooseCommand(*Entradas().PopupMenu(), TFeDetPanel::kCambioFecha);
    ExpectScriptDone();
    EXPECT_EQ(pregunta, "Pedir conformidad");
    // The change runs in a thread after the confirmation. The new business date alone is not
    // enough: the thread must have ended too before its records are read.
    ASSERT_TRUE(testhelp::ProcessEventsUntil([] { return BusinessDate() == Hoy() + 1 && ThreadManager().Count() == 0; }));
    // Its end is told, with the new date.
    std::vector<std::string> dichos;
    // The notice may come later than the end of the thread. TakeMessages hands out each text once,
    // so they are gathered over the passes until there is at least one.
    ASSERT_TRUE(testhelp::ProcessEventsUntil([&] {
        for (std::string& m : TakeMessages()) dichos.push_back(std::move(m));
        return !dichos.empty();
    }));
    EXPECT_THAT(dichos, ElementsAre("Cambio de fecha realizado: nueva fecha " + ShowDate(static_cast<uint16_t>(Hoy() + 1))));
    TDbIndex& cn = DbCatalog().Index("CNNUMERO");
    cn.Clear();
    cn.Rec<CN_RECORD>().Numero = 1;
    ASSERT_TRUE(cn.Find());
    EXPECT_EQ(uint16_t{cn.Rec<CN_RECORD>().Fecha}, Hoy() + 1);
    // The control record must be free again, since the change of date is over.
    EXPECT_EQ(int{cn.Rec<CN_RECORD>().Ocupado}, 0);
    // The first change reads the rack from the bookings: the guest slept there and stays.
    const HR_RECORD hr = Rack(101);
    EXPECT_EQ(int32_t{hr.HR_LOCALIZADOR}, localizador);
    EXPECT_EQ(int32_t{hr.HR_LOCSALIDA}, localizador);
    EXPECT_EQ(int{hr.HR_ESTADO}, 4);

    // The rack of the new day shows the two guests in room 101.
    ClickFeMenu("Rack");
    auto* rack = dynamic_cast<TRackForm*>(FeMenu().VistaObject());
    ASSERT_NE(rack, nullptr);
    EXPECT_TRUE(testhelp::ProcessEventsUntil([&] { return !FeMenu().Busy(); }));
    TRackEntry* tile = nullptr;
    // Tiles are counted from one, and Tile returns null after the last, which ends the search if
    // the room is not there.
    for (int n = 1; rack->Panel().Tile(n) && !tile; ++n)
        if (rack->Panel().Tile(n)->Entry().Habitacion == 101) tile = rack->Panel().Tile(n);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->Campo(4).Text(), "2");
    (void)KeepImage(*rack, "rack-tras-cambio-de-fecha");
    EXPECT_THAT(TakeMessages(), IsEmpty());
}

void ProgramTest::LetterTexts()
{
    // "f~Acturación", "Textos de cartas": the claim letters' texts accepted on their page.
    OnModal([](TForm& form) {
        auto& menu = dynamic_cast<TFactMenuForm&>(form);
        ChooseMenuButton(*menu.Opciones, "Textos de cartas");
        TTextPanel& page = *menu.Textos;
        EXPECT_TRUE(page.Visible());
        // The buttons count from zero and the stored texts from one, so button 1 gives the record
        // with number 2 checked below.
        testhelp::Click(*page.KindButtons[1]);  // "Cartas de reclamación"
        testhelp::TypeText(*page.Cabecera, "Les recordamos las facturas pendientes:");
        testhelp::TypeText(*page.Despedida, "Sin otro particular, les saluda.");
        TypeField(*page.Margen, "4");
        // While a text is being edited the other kind is locked, so it cannot be switched away
        // from and lost; saving unlocks it again.
        EXPECT_FALSE(page.KindButtons[0]->Enabled());
        testhelp::Click(*page.AcceptButton);
        EXPECT_EQ(page.LastSaveResult(), 0);
        EXPECT_TRUE(page.KindButtons[0]->Enabled());
        testhelp::Click(*menu.ExitBar->ExitButton());
    });
    ClickMenu(10);  // "f~Acturación"
    ExpectScriptDone();
    // TableRecords reads the synchronised copy, which follows the database by notices; without
    // this wait it could still be without the new text.
    SyncCatalog().WaitForNotices();
    const auto cartas = TableRecords<CA_RECORD>("CARTAS");
    ASSERT_EQ(cartas.size(), 1u);
    EXPECT_EQ(+cartas[0].Numero, 2);
    EXPECT_EQ(cartas[0].Cabecera[0].Text(), "Les recordamos las facturas pendientes:");
    EXPECT_EQ(cartas[0].Cierre[0].Text(), "Sin otro particular, les saluda.");
    EXPECT_EQ(+cartas[0].MargenIzquierdo, 4);
    EXPECT_THAT(TakeMessages(), IsEmpty());
}

// "f~Acturación", "Facturar al crédito": the period typed, the run accepted on the exit bar.
void ProgramTest::CreditInvoicing()
{
    uint16_t hasta = 0;
    OnModal([&](TForm& form) {
        auto& menu = dynamic_cast<TFactMenuForm&>(form);
        TControl* boton = testhelp::Find(*menu.Opciones, "Facturar créditos");
        ASSERT_NE(boton, nullptr);
        testhelp::Click(*boton);
        ASSERT_TRUE(menu.ExitBar->Editing());
        TFactCreditPanel& page = *menu.Credito;
        // Never run before: the from date is typed; the to date is the business date.
        hasta = page.Hasta->Date();
        EXPECT_NE(hasta, 0);
        TypeField(*page.Desde, "14-12-2026");  // the first day
        // Queued in the order in which the run shows its windows: the confirmation, the progress
        // box and the summary. All three open from the click on accept below.
        OnModal(AnswerYes);
        OnModal([&page](TForm& box) {
            EXPECT_EQ(box.Caption(), "Facturando");
            // The progress handler stays in its window until the run is over. It refers to the
            // page of the menu window, which is still open underneath.
            EXPECT_TRUE(testhelp::ProcessEventsUntil([&page] { return !page.Running(); }));
        });
        // The run ends in its summary: nothing to invoice on credit.
        OnModal([](TForm& box) {
            auto& resumen = dynamic_cast<TRunSummaryForm&>(box);
            EXPECT_EQ(resumen.Caption(), "Facturación de créditos");
            EXPECT_EQ(resumen.Texto->Lines().Items().back(), "No hay redodids que facturar en el periodo");
            testhelp::Click(*resumen.AcceptButton);
        });
        testhelp::Click(*menu.ExitBar->AcceptButton());
        EXPECT_TRUE(testhelp::ProcessEventsUntil([&page] { return !page.Running(); }));
        testhelp::Click(*menu.ExitBar->ExitButton());
    });
    ClickMenu(10);
    ExpectScriptDone();
    SyncCatalog().WaitForNotices();
    // The walk-in on the hotel's own agency is never invoiced on credit; the run is recorded.
    for (const FA_RECORD& f : IndexRecords<FA_RECORD>("FANUMERO")) EXPECT_NE(f.Serie, 'T');
    const auto gendat = TableRecords<GD_RECORD>("GENDAT");
    ASSERT_EQ(gendat.size(), 1u);
    EXPECT_EQ(+gendat[0].UltimaFacturacionCredito, hasta);
    EXPECT_THAT(TakeMessages(), IsEmpty());
}

void ProgramTest::RecoverAgencyState()
{
    // The day menu is closed before recovery is opened from the main menu, and the next call of
    // FeMenu or ClickFeMenu needs it open again.
    CloseDayMenu();
    // "Estado inicial agencia contado" was ticked on the general data page (ConfigureHotel).
    OnModal([this](TForm& form) {
        auto& recuperacion = dynamic_cast<TRecoverForm&>(form);
        EXPECT_EQ(recuperacion.Caption(), "Recuperación");
        // Each task asks for its own confirmation, so one answer is queued right before each
        // button is pressed.
        OnModal([](TForm& confirm) { testhelp::Click(*testhelp::Find(confirm, "Si")); });
        testhelp::Click(*recuperacion.TaskButton(33));
        // A task runs on after the click, and the next one must not be started before it ends. The
        // bar at 100 shows that it went through to the end.
        ASSERT_TRUE(testhelp::ProcessEventsUntil([&] { return !recuperacion.Running(); }));
        EXPECT_EQ(recuperacion.ProgressBar()->Position(), 100);
        // The invoices' tax identifiers and links checked again: the day's invoices are in order.
        for (int tarea : {8, 12}) {
            OnModal([](TForm& confirm) { testhelp::Click(*testhelp::Find(confirm, "Si")); });
            testhelp::Click(*recuperacion.TaskButton(tarea));
            ASSERT_TRUE(testhelp::ProcessEventsUntil([&] { return !recuperacion.Running(); }));
            EXPECT_EQ(recuperacion.ProgressBar()->Position(), 100) << tarea;
        }
        testhelp::Click(*recuperacion.Salir());
    });
    ClickMenu(11);
    ExpectScriptDone();
    EXPECT_THAT(TakeMessages(), IsEmpty());
    TDbIndex& ag = DbCatalog().Index("AGNUMERO");
    int normales = 0, contado = 0;
    for (bool ok = ag.First(); ok; ok = ag.Next()) {
        const AG_RECORD& r = ag.Rec<AG_RECORD>();
        if (r.Nombre.Text() != "Viajes Sol") continue;
        // The comparisons count as 0 or 1, so each matching agency adds to one of the two sums:
        // state 4 raises contado, state 0 normales. Together the checks demand a single record
        // with the cash state.
        normales += r.EstadoCuenta == 0;
        contado += r.EstadoCuenta == 4;
    }
    EXPECT_EQ(normales, 0);
    EXPECT_EQ(contado, 1);
}

// The booking's detail open at this workstation while the second one changes the booking: the
// stale save here is refused with its message and the other workstation's change stays.
void ProgramTest::StaleSaveIsRefused(int32_t localizador)
{
    OnModal([&](TForm& form) {
        auto& detalle = dynamic_cast<TResDetForm&>(form);
        EXPECT_TRUE(testhelp::ClickTab(*detalle.Notebook, 2));  // Base
        // The change here is begun first and left unsaved, so that the other workstation's save
        // falls between the loading of this window and its accept.
        TypeField(*detalle.Base->Estancia().PersonasEdit(), "3");
        EXPECT_TRUE(detalle.ExitBar->Editing());

        // Tells what the second workstation got: it stays -1 if the connection or the loading
        // failed, and becomes 1 if the save was refused and 0 if it was stored. It is judged after
        // the join, in the test's own thread.
        int otro = -1;
        std::thread segundo([&] {
            // The second workstation works in a thread of its own, with a connection that lives
            // just as long as the work.
            TWorkerConnection conexion(SecondWorkstationPtr());
            if (conexion.Status() != 0) return;
            TRedodid redodid;
            if (redodid.LoadByLocalizador(localizador) != 0) return;
            EG_RECORD h = redodid.GetEgRecord();
            h.ObsRecepcion.SetTextCut("Llega tarde");
            redodid.SetEgRecord(h);
            otro = redodid.Save() ? 0 : 1;
        });
        // The join makes sure that the other change is stored before accept is clicked here, and
        // that otro can be read without a race.
        segundo.join();
        ASSERT_EQ(otro, 0);

        testhelp::Click(*detalle.ExitBar->AcceptButton());
        const std::vector<std::string> shown = TakeMessages();
        ASSERT_EQ(shown.size(), 1u) << testing::PrintToString(shown);
        // Searching backwards from position 0 finds the text only at the very beginning, so this
        // asks for a message that starts with these words.
        EXPECT_EQ(shown[0].rfind("Los datos han sido modificado en otro puesto", 0), 0u) << shown[0];
        // Refused, not merged: the window keeps what was typed, and "Cancelar" shows the booking as
        // stored now, for the change to be redone.
        EXPECT_TRUE(detalle.ExitBar->Editing());
        EXPECT_EQ(detalle.Base->Estancia().Personas(), 3);
        testhelp::Click(*detalle.ExitBar->CancelButton());
        EXPECT_FALSE(detalle.ExitBar->Editing());
        EXPECT_EQ(detalle.Base->Estancia().Personas(), 2);
    });
    ChooseCommand(*Entradas().PopupMenu(), TFeDetPanel::kSeleccionar);
    ExpectScriptDone();
    TDbIndex& eg = DbCatalog().Index("EGRE");
    eg.Clear();
    eg.Rec<EG_RECORD>().Localizador = localizador;
    ASSERT_TRUE(eg.Find());
    EXPECT_EQ(eg.Rec<EG_RECORD>().ObsRecepcion.Text(), "Llega tarde");
    TDbIndex& ed = DbCatalog().Index("EDREFE");
    ed.Clear();
    ed.Rec<ED_RECORD>().Localizador = localizador;
    int dias = 0;
    // Search goes to the booking's first day and Next follows the index until another booking
    // begins. Three nights give four records, since the departure day has one too. Two persons on
    // each show that the 3 typed here was not stored.
    for (bool ok = ed.Search(); ok && ed.Rec<ED_RECORD>().Localizador == localizador; ok = ed.Next(), ++dias)
        EXPECT_EQ(int{ed.Rec<ED_RECORD>().Personas}, 2) << ed.Rec<ED_RECORD>().Fecha;
    EXPECT_EQ(dias, 4);
}

void ProgramTest::NewHallBooking()
{
    // The option is saved and the window closed before the halls are entered in a second opening,
    // because their page is offered only when the window opens with the option on.
    OnModal([](TForm& form) {
        auto& fijos = dynamic_cast<TFijosForm&>(form);
        auto& general = FijosPage<TGePanel>(fijos, fkGeneral);
        SwitchOn(general, {kOptSalones});
        AcceptFijos(fijos);
    });
    ClickMenu(1);
    ExpectScriptDone();
    // The halls' page is offered once the option is on.
    OnModal([](TForm& form) {
        auto& fijos = dynamic_cast<TFijosForm&>(form);
        auto& salas = FijosPage<TSaPanel>(fijos, fkSalones);
        ChooseMenuItem(salas.PopupMenu->Item(kTableCommandNew));
        TypeField(*salas.Nombre, "Salón Real");
        AcceptFijos(fijos);
    });
    ClickMenu(1);
    ExpectScriptDone();
    EXPECT_THAT(TakeMessages(), IsEmpty());
    const auto salas = TableRecords<SA_RECORD>("SALONES");
    ASSERT_EQ(salas.size(), 1u);
    const int32_t salon = salas[0].Numero;

    int32_t localizador = 0;
    OnModal([&](TForm& form) {
        auto& nueva = dynamic_cast<salones::TNewSalonForm&>(form);
        EXPECT_EQ(nueva.Control->GetFechaDesde(), Hoy());
        TypeField(*nueva.Ident->Cliente->NombreEdit, "Boda Ruiz");
        TypeField(*nueva.Control->Nombre, "Boda Ruiz Martín");
        TypeField(*nueva.Control->Personas, "120");
        // The booking covers today and tomorrow, so two daily records are expected below.
        TypeField(*nueva.Control->Hasta, "15-12-2026");  // tomorrow
        ASSERT_TRUE(nueva.ExitBar->AcceptButton()->Enabled());
        testhelp::Click(*nueva.ExitBar->AcceptButton());
    });
    // Saving asks who the operator is.
    OnModal([](TForm& form) {
        auto& ident = dynamic_cast<TIdentificar&>(form);
        ASSERT_NE(ident.List, nullptr);
        EXPECT_TRUE(ChooseLine(*ident.List, "Lucía"));
        testhelp::Click(*ident.AcceptButton);
    });
    // The saved booking in its window: the hall in the morning at 400,00 on its first day.
    OnModal([&](TForm& form) {
        auto& ventana = dynamic_cast<salones::TSalonResForm&>(form);
        ASSERT_NE(ventana.SalonRedodid(), nullptr);
        localizador = ventana.SalonRedodid()->GetLocalizador();
        EXPECT_EQ(ventana.Tabs->PageIndex(), salones::TSalonResForm::kDetalle);
        // The row is found by the hall's stored number and is null if the booking's window does
        // not offer that hall.
        salones::TSalonElem* fila = ventana.Detalle->Salones()->Row(salon);
        ASSERT_NE(fila, nullptr);
        testhelp::Click(*fila->Sesion(1));
        TypeField(*fila->PrecioEdit(), "400");
        EXPECT_TRUE(ventana.Editing());
        testhelp::Click(*ventana.AcceptButton);
        EXPECT_FALSE(ventana.Editing());
        testhelp::Click(*ventana.ExitButton);
    });
    ClickFeMenu("Oc. Salones");
    auto* vista = dynamic_cast<TSalonPanel*>(FeMenu().VistaObject());
    ASSERT_NE(vista, nullptr);
    EXPECT_TRUE(testhelp::ProcessEventsUntil([&] { return !FeMenu().Busy(); }));
    // One command opens three windows in turn: the new booking, the operator's identification and
    // the saved booking. The handlers above were queued in that order.
    ChooseCommand(*vista->PopupMenu(), TSalonPanel::kIntroducir);
    ExpectScriptDone();
    EXPECT_THAT(TakeMessages(), IsEmpty());

    ASSERT_NE(localizador, 0);
    // Kept for PressInvoiceHall, which looks for this booking in the list of hall bookings.
    salonLocalizador_ = localizador;
    TDbIndex& eg = DbCatalog().Index("EGRE");
    eg.Clear();
    eg.Rec<EG_RECORD>().Localizador = localizador;
    ASSERT_TRUE(eg.Find());
    const EG_RECORD cabecera = eg.Rec<EG_RECORD>();
    EXPECT_EQ(int{cabecera.Salon}, 1);
    EXPECT_EQ(cabecera.Nombre.Text(), "Boda Ruiz Martín");
    EXPECT_EQ(uint16_t{cabecera.Llegada}, Hoy());
    EXPECT_EQ(uint16_t{cabecera.Salida}, Hoy() + 1);
    EXPECT_EQ(int32_t{cabecera.Operador}, int32_t{TableRecords<OP_RECORD>("OPERADOR").at(0).Numero});
    TDbIndex& sr = DbCatalog().Index("SRREFE");
    sr.Clear();
    sr.Rec<SR_RECORD>().Localizador = localizador;
    std::vector<SR_RECORD> dias;
    for (bool ok = sr.Search(); ok && sr.Rec<SR_RECORD>().Localizador == localizador; ok = sr.Next())
        dias.push_back(sr.Rec<SR_RECORD>());
    ASSERT_EQ(dias.size(), 2u);
    EXPECT_EQ(int32_t{dias[0].Personas}, 120);
    EXPECT_EQ(int32_t{dias[0].Salones[0].Salon}, salon);
    EXPECT_EQ(int{dias[0].Salones[0].Sesiones}, 1);
    // The price of 400 is stored in hundredths as 40000. The hall was given to the first day
    // alone, so the second day's record carries hall 0.
    EXPECT_EQ(int32_t{dias[0].Salones[0].Precio}, 40000);
    EXPECT_EQ(int32_t{dias[1].Salones[0].Salon}, 0);
    // The day's hall view shows the booking in the morning.
    EXPECT_TRUE(testhelp::ProcessEventsUntil([&] { return !FeMenu().Busy(); }));
}

// The parameter says whether the invoice options are expected to open. With false no handler is
// queued, so ExpectScriptDone reports the window if it opens after all. NewHallBooking must have
// run before.
void ProgramTest::PressInvoiceHall(bool dialogo)
{
    ASSERT_NE(salonLocalizador_, 0);
    ClickFeMenu("Res. Salones");
    auto* lista = dynamic_cast<TSalonResPanel*>(FeMenu().VistaObject());
    ASSERT_NE(lista, nullptr);
    EXPECT_TRUE(testhelp::ProcessEventsUntil([&] { return !FeMenu().Busy() && !lista->Reading(); }));
    // Row 0 is the header, so 0 can stand for "not found". The booking number is looked for as
    // part of the first column's text, and the search stops at the first row that has it.
    int fila = 0;
    for (int r = 1; r < lista->Grid()->RowCount() && fila == 0; ++r) {
        const std::string celda = lista->Grid()->InnerGrid().GetCell(0, r);
        if (celda.find(std::to_string(salonLocalizador_)) != std::string::npos) fila = r;
    }
    ASSERT_NE(fila, 0);
    ClickGridRow(*lista->Grid(), fila);
    if (dialogo) OnModal(CashToThePdf);
    ChooseCommand(*lista->PopupMenu(), TSalonResPanel::kFacturar);
    ExpectScriptDone();
    // The hall print thread has ended and the booking was let go.
    ASSERT_TRUE(testhelp::ProcessEventsUntil([] { return ThreadManager().Count() == 0; }));
}

void ProgramTest::InvoiceHall()
{
    // The checks below ask for one invoice and one PDF file in all, so no other invoice may have
    // been stored or printed earlier in the same test.
    PressInvoiceHall(true);
    EXPECT_THAT(TakeMessages(), IsEmpty());

    // The hall of the first day, net at the general data's VAT class of the invoice.
    const auto facturas = IndexRecords<FA_RECORD>("FANUMERO");
    ASSERT_EQ(facturas.size(), 1u);
    const FA_RECORD fa = facturas[0];
    EXPECT_EQ(int32_t{fa.Localizador}, salonLocalizador_);
    EXPECT_NE(int32_t{fa.Numero}, 0);
    EXPECT_EQ(fa.Serie, 'C');
    int64_t bases = 0;
    for (int c = 0; c < 5; ++c) bases += int32_t{fa.Base[c]};
    // One hall at 400,00 on the first day and nothing on the second make the whole base, whichever
    // VAT class it falls in.
    EXPECT_EQ(bases, 40000);
    const int16_t clase = DatosGenerales().ClaseIvaFactura;
    const double tipo = GetIvaPorcentaje(Hoy(), clase);
    // The rate is a double, so the VAT is rounded to the nearest hundredth: at 10 % it is 4000 and
    // the total 44000.
    EXPECT_EQ(int32_t{fa.Total}, 40000 + static_cast<int32_t>(std::lround(40000 * tipo / 100)));
    EXPECT_EQ(int{fa.Copias}, 1);

    const auto pdfs = PdfFiles(DataDir());
    ASSERT_EQ(pdfs.size(), 1u);
    const std::string texto = PdfText(pdfs[0]);
    EXPECT_NE(texto.find("Salon Salón Real"), std::string::npos) << texto;
    const int32_t t = fa.Total;
    // 44000 becomes "440,00": the whole part, then the tens and the units of the remainder, so
    // that a zero in front is kept.
    const std::string total = std::to_string(t / 100) + "," + std::to_string(t % 100 / 10) + std::to_string(t % 10);
    EXPECT_NE(texto.find(total), std::string::npos) << texto;
}

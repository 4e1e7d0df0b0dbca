// "Generar apuntes" and "Repetir apuntes": the rows by setting, the dates proposed, the refusals
// before anything starts, a run into the configured folder and one generation at a time.
#include "frontoffice/accounting/windows/genpanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cuentaswintest.h"
#include "frontoffice/accounting/escritoresexportacion.h"
#include "frontoffice/accounting/programascontables.h"
#include "frontoffice/accounting/uapuntes.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/conta.h"
#include "frontoffice/client/records/contaux.h"
#include "frontoffice/client/records/detdia.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/talones.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/controls/modbevel.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/runsummaryform.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/userinput.h"
#include "generaciondatos.h"
#include "libraries/recordstore/engine.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tedit.h"
#include "platform/classlib/testhelp.h"

namespace {

// Puts the entry generation page on a form and works it as an operator would, through its date
// fields and "Generar", checking the dates proposed, the refusals, the confirmation and the
// journal file. Settings comes before Put in each test, because the rows depend on the stored
// setting. Modal forms are answered by the handler in Application->OnModalForm and logged in
// ModalLog, while message boxes collect in boxes_. A started run counts as running until the test
// processes events, so tests wait for its end with ProcessEventsUntil.
class GenPanelTest : public CuentasWinTest {
protected:
    void SetUp() override
    {
        CuentasWinTest::SetUp();
        RegistrarEscritoresExportacion();
        carpeta_ = DataDir() / "conta";
        std::filesystem::create_directories(carpeta_);
        GuardarDatosGeneracion(carpeta_);
        // The base SetUp has already called this once, but before the general data and the
        // business date above were stored.
        StartHelpers();
    }
    void TearDown() override
    {
        if (ContabilidadAbierta()) DescartarContabilidad();
        // Accounting programs are numbered from 1, so the loop includes the last number.
        for (int n = 1; n <= NumContabilidades(); ++n) RegistrarEscritoresContables(n, {});
        CuentasWinTest::TearDown();
    }
    // Writes the whole set of records again over the stored ones; only the day-by-day flag
    // changes. With 1 the page has three rows and with 0 it has four.
    void Settings(uint8_t diarios) { GuardarDatosGeneracion(carpeta_, diarios); }
    // A collection of 123,45 from agency 7, which has an account, so a run can balance it. The
    // tests pass 0 as traspaso for a collection still to be transferred, and a date for one
    // already transferred.
    static void Cheque(uint16_t fecha, uint16_t traspaso, int16_t numero)
    {
        TA_RECORD t{};
        t.Estado = ' ';
        t.Agencia = 7;
        t.Fecha = fecha;
        t.Numero = numero;
        t.Importe = 12345;
        t.Sociedad = 1;
        t.FechaTraspaso = traspaso;
        TDbFile& f = DbCatalog().File("TALONES");
        std::memcpy(f.Buffer(), &t, sizeof t);
        ASSERT_TRUE(f.AddRec());
    }
    // Answers "Pedir conformidad".
    void Confirmar(bool si)
    {
        // Gives the same answer to whichever modal form opens, not only the confirmation, and
        // stays in force until another handler is set. The answer is captured by value because the
        // handler outlives this call.
        Application->OnModalForm = [si](TForm& form) { form.SetModalResult(si ? mrYes : mrNo); };
    }

    std::filesystem::path carpeta_;
};

}  // namespace

TEST_F(GenPanelTest, TheRowsFollowTheSettingAndTheLastTransferIsProposed)
{
    Settings(1);
    auto* diario = Put<contabilidad::TGenPanel>();
    EXPECT_TRUE(diario->Diario());
    EXPECT_EQ(diario->EditPanel->Count, 3);
    EXPECT_EQ(diario->EditPanel->Label(1)->Caption(), "Desde fecha");
    // Day by day, both dates start empty: nothing is proposed.
    EXPECT_EQ(+diario->Fecha(1)->Date(), 0);
    EXPECT_EQ(+diario->Fecha(2)->Date(), 0);

    Settings(0);
    const uint16_t d = Day(1, 12, 2026);
    FA_RECORD fa = Invoice(1, 'C', d, 1000);
    fa.Traspaso = static_cast<int16_t>(d);
    ASSERT_NE(Add(fa), 0);
    // The invoice was transferred on 1-12-2026 and this collection on 4-12-2026 (d + 3). The page
    // must look at both tables and propose the later date.
    Cheque(d, d + 3, 1);
    auto* generar = Put<contabilidad::TGenPanel>();
    generar->SetModo('G');
    EXPECT_EQ(generar->EditPanel->Count, 4);
    EXPECT_EQ(+generar->Fecha(1)->Date(), d + 3);
    EXPECT_TRUE(generar->Fecha(1)->ReadOnly());
    EXPECT_EQ(generar->EditPanel->Label(2)->Caption(), "Traspasar hasta");
    // The limit proposed is the stored business date, not the computer's.
    EXPECT_EQ(+generar->Fecha(2)->Date(), Day(14, 12, 2026));
    auto* repetir = Put<contabilidad::TGenPanel>();
    repetir->SetModo('R');
    repetir->SetModo('X');  // ignored
    EXPECT_EQ(repetir->Modo(), 'R');
    EXPECT_EQ(repetir->EditPanel->Label(2)->Caption(), "Fecha traspaso");
    // When repeating, the second row holds the transfer to repeat, so it proposes the last one,
    // 4-12-2026, instead of the business date.
    EXPECT_EQ(+repetir->Fecha(2)->Date(), d + 3);
}

// "Generar" stands below the rows: it covered "Imprimir listado", the last row of the page; the
// page's only action is "Generar".
TEST_F(GenPanelTest, GenerarCoversNoRowOfItsPage)
{
    // Two rectangles overlap when each starts before the other ends, on both axes. Bottom is
    // measured upwards, so Bottom plus Height is the upper edge. The comparisons are strict, so
    // touching is allowed: a button from 0 to 25 below a row that starts at 25 does not overlap
    // it.
    const auto solapan = [](const TControl& a, const TControl& b) {
        return a.Left() < b.Left() + b.Width() && b.Left() < a.Left() + a.Width() && a.Bottom() < b.Bottom() + b.Height() &&
               b.Bottom() < a.Bottom() + a.Height();
    };
    for (uint8_t diarios : {0, 1}) {
        // The plus turns the uint8_t into an int, so the trace shows a digit and not a control
        // character.
        SCOPED_TRACE(+diarios);
        Settings(diarios);
        auto* page = Put<contabilidad::TGenPanel>(640, 400);
        const TModBevel& rows = *page->EditPanel;
        // Positions are relative to the parent, so comparing them with the rows' needs the button
        // in the same panel.
        ASSERT_EQ(page->Generar->Parent(), &rows);
        for (int32_t n = 1; n <= rows.Count; ++n) {
            SCOPED_TRACE(n);
            // Rows and labels count from 1, the Fields array from 0.
            EXPECT_FALSE(solapan(*page->Generar, *rows.Fields[static_cast<size_t>(n - 1)]));
            EXPECT_FALSE(solapan(*page->Generar, *rows.Label(n)));
        }
        // With the next check, keeps the button wholly inside the panel: moving it clear of the
        // rows must not push it out of sight.
        EXPECT_GE(page->Generar->Bottom(), 0);
        EXPECT_LE(page->Generar->Bottom() + page->Generar->Height(), rows.Height());
        // The dates proposed showed the rows' own "Aceptar" and "Cancelar", which did nothing.
        TypeField(*page->Fecha(2), ShowDate(Day(13, 12, 2026)));
        EXPECT_FALSE(rows.AcceptButton->Visible());
        EXPECT_FALSE(rows.CancelButton->Visible());
    }
}

TEST_F(GenPanelTest, NothingStartsOnNoOrWithAnEmptyDate)
{
    struct Case {
        const char* name;
        uint8_t diarios;
        int vacia;  // the date row left empty, 0 none
        // Null when the dates are complete: the page then gets as far as asking, and the answer is
        // No.
        const char* mensaje;
    };
    const Case cases[] = {
        {"answered No", 0, 0, nullptr},
        {"empty Traspasar hasta", 0, 2, "Falta la fecha \"Traspasar hasta\""},
        {"empty Desde fecha", 1, 1, "Falta la fecha \"Desde fecha\""},
    };
    // Gives a run something to write; without it, a missing journal file would not prove that
    // nothing ran.
    Cheque(Day(12, 12, 2026), 0, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings(c.diarios);
        auto* page = Put<contabilidad::TGenPanel>();
        // Day by day, both dates start empty, so they are filled first and only the one under test
        // is emptied again.
        if (c.diarios) {
            TypeField(*page->Fecha(1), ShowDate(Day(1, 12, 2026)));
            TypeField(*page->Fecha(2), ShowDate(Day(14, 12, 2026)));
        }
        if (c.vacia) EmptyField(*page->Fecha(c.vacia));
        boxes_.clear();
        Application->ModalLog.clear();
        Confirmar(false);
        testhelp::Click(*page->Generar);
        EXPECT_FALSE(page->Running());
        EXPECT_FALSE(contabilidad::GeneracionEnCurso());
        if (c.mensaje) {
            EXPECT_EQ(boxes_, std::vector<std::string>{c.mensaje});
            EXPECT_TRUE(Application->ModalLog.empty());  // not even asked
        } else {
            EXPECT_EQ(Application->ModalLog.size(), 1u);
        }
        // Lets queued events run before looking for the file, so a late start would show too.
        testhelp::ProcessEvents();
        EXPECT_FALSE(std::filesystem::exists(carpeta_ / "XDIARIO.TXT"));
    }
}

TEST_F(GenPanelTest, AConfirmedRunWritesTheFilesAndOnlyOneRunsAtATime)
{
    Settings(0);
    Cheque(Day(12, 12, 2026), 0, 1);
    auto* generar = Put<contabilidad::TGenPanel>();
    generar->SetModo('G');
    // A second page in the other mode: the limit of one generation holds across pages, not for
    // each page.
    auto* repetir = Put<contabilidad::TGenPanel>();
    repetir->SetModo('R');
    Confirmar(true);
    testhelp::Click(*generar->Generar);
    ASSERT_TRUE(generar->Running());
    // While it runs (its end is not handled before the events run): the same page and the other.
    testhelp::Click(*generar->Generar);
    testhelp::Click(*repetir->Generar);
    // One refusal for each of the two clicks; the run already started is not disturbed.
    EXPECT_EQ(boxes_, std::vector<std::string>(2, "Ya se está generando apuntes"));
    ASSERT_TRUE(testhelp::ProcessEventsUntil([&] { return !generar->Running(); }));
    EXPECT_FALSE(contabilidad::GeneracionEnCurso());
    EXPECT_TRUE(std::filesystem::exists(carpeta_ / "XDIARIO.TXT"));

    // An export at another workstation.
    recordstore::Engine& theirs = SecondWorkstation().DbEngine();
    // No generation is under way in this process, as checked above, so the refusal below can only
    // come from this lock. Getting it without waiting also shows that the finished run no longer
    // holds it.
    ASSERT_EQ(theirs.LockFile("EXPCONTA", recordstore::LockWait::NoWait), 0);
    boxes_.clear();
    testhelp::Click(*generar->Generar);
    EXPECT_FALSE(generar->Running());
    EXPECT_EQ(boxes_, std::vector<std::string>{"Ya se está generando apuntes"});
    ASSERT_EQ(theirs.UnlockFile("EXPCONTA"), 0);
}

// What a run tells in its middle (an agency without account, a journal file that cannot be made)
// waits on no box: the run ends in one summary window holding each message once, and no box.
TEST_F(GenPanelTest, ARunsMessagesEndInOneSummaryWindowAndNoBox)
{
    struct Caso {
        const char* nombre;
        int16_t agencia;   // of the collection; 8 has no account
        bool sinCarpeta;   // the journal's folder removed before the run
        const char* dice;  // in the summary's line
    } casos[] = {
        {"agencia sin cuenta", 8, false, "no se ha generado el archivo de apuntes"},
        {"carpeta que no existe", 7, true, "No se puede abrir el fichero "},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Settings(0);
        // Built by hand because Cheque always uses agency 7.
        TA_RECORD t{};
        t.Estado = ' ';
        t.Agencia = c.agencia;
        t.Fecha = Day(12, 12, 2026);
        t.Numero = 1;
        t.Importe = 12345;
        t.Sociedad = 1;
        TDbFile& f = DbCatalog().File("TALONES");
        std::memcpy(f.Buffer(), &t, sizeof t);
        ASSERT_TRUE(f.AddRec());
        // Removed only now, after Settings has stored its path: the setting is valid but the
        // folder is gone when the run opens its file.
        if (c.sinCarpeta) std::filesystem::remove_all(carpeta_);
        auto* generar = Put<contabilidad::TGenPanel>();
        generar->SetModo('G');
        std::vector<std::string> resumen;
        Application->ModalLog.clear();
        Application->OnModalForm = [&](TForm& form) {
            // Two kinds of modal form open during a run. The summary is known by its type, and its
            // lines are copied before its button closes it; any other form is answered Yes.
            if (auto* r = dynamic_cast<TRunSummaryForm*>(&form)) {
                resumen = r->Texto->Lines().Items();
                testhelp::Click(*r->AcceptButton);
            } else {
                form.SetModalResult(mrYes);
            }
        };
        // Emptied just before the click, so that what follows comes from the run alone.
        boxes_.clear();
        ClearMessages();
        testhelp::Click(*generar->Generar);
        ASSERT_TRUE(testhelp::ProcessEventsUntil([&] { return !generar->Running(); }));
        testhelp::ProcessEvents();
        // The exact list fixes the order, confirmation first and summary last, and fails if a
        // further window opens.
        EXPECT_EQ(Application->ModalLog, (std::vector<std::string>{"Pedir conformidad", "Generar apuntes"}));
        // Counting, rather than searching, also catches a message told twice.
        EXPECT_EQ(std::count_if(resumen.begin(), resumen.end(),
                                [&](const std::string& l) { return l.find(c.dice) != std::string::npos; }),
                  1);
        EXPECT_TRUE(boxes_.empty());
        EXPECT_TRUE(Messages().empty());
        EXPECT_FALSE(std::filesystem::exists(carpeta_ / "XDIARIO.TXT"));
        // Both cases use collection number 1 of the same day. Without emptying the table, agency
        // 8's collection would bring its error into the second case.
        ASSERT_TRUE(DbCatalog().File("TALONES").Zap());
        // Needed after the case that removes the folder; for a folder that exists it does nothing.
        std::filesystem::create_directories(carpeta_);
    }
}

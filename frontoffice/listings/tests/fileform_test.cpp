// The output-file dialog headless: the default name, completed names, overwriting, cancelling,
// import and PDF modes, remembered settings, refused names; and the dialog asked from a worker.
#include "frontoffice/listings/fileform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/listings/engine/printlist.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "frontoffice/testkit/keepimage.h"
#include "frontoffice/testkit/windowchecks.h"
#include "libraries/testkit/filetext.h"
#include "platform/classlib/filectrls.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"

namespace fs = std::filesystem;
using testing::ElementsAre;

namespace {

// Scripts the dialog run by ChooseOutputFile: what to type, which button, how to answer the
// questions; records the questions and warnings.
class TFileFormTest : public FrontOfficeTest {
protected:
    // Both hooks answer from inside the modal call. Pressing the dialog's button in Script can
    // open a question form, so OnModalForm is entered again before that click returns.
    void SetUp() override
    {
        FrontOfficeTest::SetUp();
        Application->OnModalForm = [this](TForm& form) {
            if (auto* dialog = dynamic_cast<TFileForm*>(&form)) return Script(*dialog);
            if (form.Caption() == "Pedir conformidad") {
                // A question form without a control showing the overwrite text is recorded as
                // "¿Está seguro?", so that entry means "not the overwrite question".
                questions_.push_back(testhelp::Find(form, kOverwrite) != nullptr ? kOverwrite : "¿Está seguro?");
                testhelp::Click(*testhelp::Find(form, yes_ ? "Si" : "No"));
            }
        };
        Application->OnMessageBox = [this](const TMessageBoxInfo& box) {
            warnings_.push_back(box.Text);
            return static_cast<int>(mrOk);
        };
    }
    void TearDown() override
    {
        // The hooks capture this fixture, so they are cleared before it goes; a later form or
        // message box would otherwise call into a destroyed object.
        Application->OnModalForm = nullptr;
        Application->OnMessageBox = nullptr;
        FrontOfficeTest::TearDown();
    }

    void Script(TFileForm& dialog)
    {
        // Name, mask and button text are read before prepare_ runs, so they show how the dialog
        // opened and not what the test changed in it.
        opened_.push_back(dialog.NameBox->Caption());
        masks_.push_back(dialog.FileList->Mask());
        buttons_.push_back(dialog.FirstButton->Caption());
        if (prepare_) prepare_(dialog);
        // Each name costs one press. The loop does not stop when the dialog closes, so only the
        // last name of a test's list should be accepted.
        for (const std::string& name : typed_) {
            dialog.NameBox->SetCaption(name);
            testhelp::Click(*(cancel_ ? dialog.SecondButton : dialog.FirstButton));
            // mrNone after the press means the dialog did not accept it: a refused name followed
            // by a good one gives {true, false}.
            stillOpen_.push_back(dialog.ModalResult() == mrNone);
        }
    }

    static constexpr const char* kOverwrite = "Archivo ya existe, quiere sobreescribir?";
    std::vector<std::string> typed_;  // one press of the button for each
    bool cancel_ = false;
    bool yes_ = true;
    std::function<void(TFileForm&)> prepare_;
    // These records grow over every ChooseOutputFile call of a test and are not cleared. Exact
    // ElementsAre checks therefore come before a second call, and back() reads the newest entry.
    std::vector<std::string> opened_, masks_, buttons_, questions_, warnings_;
    std::vector<bool> stillOpen_;
};

}  // namespace

TEST_F(TFileFormTest, GenerarWithTheNameItOpensWithCreatesOutInTheRememberedFolder)
{
    const fs::path folder = DataDir() / "salida";
    fs::create_directory(folder);
    // The folder has to be in the settings before the dialog is made, since the opening name is
    // built from it.
    ASSERT_EQ(SetIniEntry(inikey::printfiledirectory, folder.string()), 0);
    typed_ = {(folder / "OUT").string()};
    EXPECT_EQ(ChooseOutputFile({}), (folder / "OUT.CSV").string());
    EXPECT_THAT(opened_, ElementsAre((folder / "OUT").string()));
    EXPECT_THAT(masks_, ElementsAre("*.CSV"));
    EXPECT_THAT(buttons_, ElementsAre("Generar"));
    EXPECT_TRUE(fs::exists(folder / "OUT.CSV"));
    EXPECT_EQ(fs::file_size(folder / "OUT.CSV"), 0u);
    // The settings keep the completed name without its folder: "OUT" was typed, "OUT.CSV" is
    // remembered.
    EXPECT_NE(FileText(DataDir() / "VANDORE.INI").find("printfilename=OUT.CSV"), std::string::npos);
}

TEST_F(TFileFormTest, TheDialogOpensCentredWithEveryControlInside)
{
    prepare_ = [](TFileForm& dialog) {
        ExpectInsideParents(dialog);
        const TRect area = Screen->WorkArea();
        EXPECT_GE(dialog.Left(), area.Left);
        EXPECT_LE(dialog.Left() + dialog.Width(), area.Right);
        // Halving whole numbers drops the remainder, so a centred dialog can be one pixel off: a
        // width of 401 halves to 200.
        EXPECT_NEAR(dialog.Left() + dialog.Width() / 2, (area.Left + area.Right) / 2, 1);
        EXPECT_GT(dialog.FileList->Height(), dialog.FileList->Width());  // twice as high as wide
        EXPECT_EQ(dialog.FolderList->Width(), dialog.FileList->Width());
        EXPECT_EQ(dialog.FilterBox->Left(), dialog.FileList->Left());
        (void)KeepImage(dialog, "fileform");
    };
    cancel_ = true;
    // One entry is needed for Script to press the button at all; with an empty list the dialog
    // would get no press.
    typed_ = {""};
    EXPECT_EQ(ChooseOutputFile({}), "");
}

// A name counts as having an extension when a dot is among its last four characters. "informe.txt"
// ends in ".txt" and stays; "datos.2026" ends in "2026" and becomes "datos.2026.CSV".
TEST_F(TFileFormTest, ANameWithoutADotInItsLastFourCharactersGetsTheFiltersExtension)
{
    struct Case {
        const char* typed;
        const char* file;  // in the data folder
    };
    constexpr Case kCases[] = {
        {"informe", "informe.CSV"},
        {"informe.txt", "informe.txt"},
        {"datos.2026", "datos.2026.CSV"},  // the dot is not among the last four
        {"año.x", "año.x"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.typed);
        typed_ = {c.typed};
        EXPECT_EQ(ChooseOutputFile({}), (DataDir() / c.file).string());
        EXPECT_TRUE(fs::exists(DataDir() / c.file));
    }
}

TEST_F(TFileFormTest, AnExistingFileIsOverwrittenOnlyWhenTheUserSaysSo)
{
    const fs::path file = DataDir() / "LISTA.CSV";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // dialog looks for the file.
    std::ofstream(file) << "antiguo";
    yes_ = false;
    typed_ = {file.string(), (DataDir() / "OTRA.CSV").string()};
    EXPECT_EQ(ChooseOutputFile({}), (DataDir() / "OTRA.CSV").string());
    EXPECT_THAT(stillOpen_, ElementsAre(true, false));  // "No" kept the dialog open for another name
    // One question for two presses: OTRA.CSV did not exist yet, so it was accepted without asking.
    EXPECT_THAT(questions_, ElementsAre(kOverwrite));
    EXPECT_EQ(FileText(file), "antiguo");

    yes_ = true;
    typed_ = {file.string()};
    EXPECT_EQ(ChooseOutputFile({}), file.string());
    // Agreeing empties the file at once: its seven bytes are gone when ChooseOutputFile returns,
    // before anything is written to it.
    EXPECT_EQ(fs::file_size(file), 0u);
}

TEST_F(TFileFormTest, CancelarGivesNoNameAndKeepsTheChangedFolderAndFilter)
{
    const fs::path folder = DataDir() / "listados";
    fs::create_directory(folder);
    prepare_ = [&](TFileForm& dialog) {
        dialog.FolderList->SetDirectory(folder.string());
        ASSERT_TRUE(testhelp::ChooseItem(*dialog.FilterBox, 1));
    };
    cancel_ = true;
    typed_ = {"nada"};
    EXPECT_EQ(ChooseOutputFile({}), "");
    EXPECT_FALSE(fs::exists(DataDir() / "nada.CSV"));
    const std::string ini = FileText(DataDir() / "VANDORE.INI");
    EXPECT_NE(ini.find("printfiledirectory=" + folder.string()), std::string::npos) << ini;
    EXPECT_NE(ini.find("printfilefilter=*.*"), std::string::npos) << ini;
    EXPECT_EQ(ini.find("printfiledrive"), std::string::npos);

    // The next dialog opens on them.
    prepare_ = nullptr;
    // typed_ and cancel_ still hold from the first run, so this dialog is cancelled too. With
    // prepare_ gone, its folder and mask can come only from the settings.
    EXPECT_EQ(ChooseOutputFile({}), "");
    // The name is "OUT" again: the cancelled "nada" was not remembered, unlike the folder and the
    // filter.
    EXPECT_EQ(opened_.back(), (folder / "OUT").string());
    EXPECT_EQ(masks_.back(), "*.*");
}

TEST_F(TFileFormTest, ImportAsksOnlyIfTheUserIsSureAndCreatesNothing)
{
    typed_ = {"entrada.CSV"};
    // The file does not exist, yet the name is accepted after the question; import mode leaves
    // opening it to the caller.
    EXPECT_EQ(ChooseOutputFile({.Import = true}), (DataDir() / "entrada.CSV").string());
    EXPECT_THAT(buttons_, ElementsAre("Importar"));
    EXPECT_THAT(questions_, ElementsAre("¿Está seguro?"));
    EXPECT_FALSE(fs::exists(DataDir() / "entrada.CSV"));

    yes_ = false;
    EXPECT_EQ(ChooseOutputFile({.Import = true}), "");
}

TEST_F(TFileFormTest, PdfModeChoosesAPdfFile)
{
    // PDF mode must neither open with the remembered filter nor replace it, so the mask is checked
    // below and the stored entry is read again at the end.
    ASSERT_EQ(SetIniEntry(inikey::printfilefilter, "*.*"), 0);  // the CSV filter kept: not for PDF
    typed_ = {(DataDir() / "OUT").string()};
    EXPECT_EQ(ChooseOutputFile({.Pdf = true}), (DataDir() / "OUT.PDF").string());
    EXPECT_THAT(masks_, ElementsAre("*.PDF"));
    EXPECT_TRUE(fs::exists(DataDir() / "OUT.PDF"));
    EXPECT_EQ(GetIniEntry(inikey::printfilefilter), "*.*");
}

TEST_F(TFileFormTest, ANameThatCannotBeCreatedIsRefusedAndTheDialogStaysOpen)
{
    prepare_ = [](TFileForm& dialog) { ASSERT_TRUE(testhelp::ChooseItem(*dialog.FilterBox, 1)); };  // "*.*"
    // A wildcard, a path through a folder that does not exist, and a good name. Each of the first
    // two brings one warning and leaves the dialog open for the next.
    typed_ = {"*.*", (DataDir() / "no" / "existe.CSV").string(), "bueno.txt"};
    EXPECT_EQ(ChooseOutputFile({}), (DataDir() / "bueno.txt").string());
    EXPECT_THAT(stillOpen_, ElementsAre(true, true, false));
    EXPECT_THAT(warnings_, ElementsAre("No se puede crear el archivo", "No se puede crear el archivo"));
}

// A listing that switches itself to a file asks from its own thread; the dialog runs on the main
// thread while the listing waits.
TEST_F(TFileFormTest, APrintListOnAWorkerGetsItsFileFromTheDialog)
{
    // The chooser is shared by the whole process, so the previous one is kept and put back for the
    // tests that follow.
    const TFileChooser before = SetFileChooser(ChooseOutputFile);
    typed_ = {"desde_hilo"};
    std::atomic<bool> done = false;
    std::string name;
    std::thread worker([&] {
        TPrintList list;
        list.SetToFile(true);
        list.WriteLine("línea");
        list.Close();
        // The name is stored before done is set, and the main thread reads it only after join, so
        // the plain string needs no lock.
        name = list.FileName();
        done = true;
    });
    // Events must be handled before join: the worker waits for a dialog that this thread has to
    // run, and joining first would block both. EXPECT rather than ASSERT lets a timeout still
    // reach join, because destroying a joinable std::thread ends the program.
    EXPECT_TRUE(testhelp::ProcessEventsUntil([&] { return done.load(); }));
    worker.join();
    SetFileChooser(before);
    EXPECT_EQ(name, (DataDir() / "desde_hilo.CSV").string());
    // The UTF-8 "í" is written as the single Windows code page byte EDh, and the line ends in CR
    // LF.
    EXPECT_EQ(FileText(name), "l\xEDnea\r\n");
}

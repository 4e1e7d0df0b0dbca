// File controls linked as in an output-file dialog.
#include <gtest/gtest.h>

#include <fstream>

#include "libraries/testkit/tempdatafolder.h"
#include "platform/classlib/filectrls.h"
#include "platform/classlib/tedit.h"
#include "platform/classlib/tform.h"

// Checks the matching of file names against masks, then a folder list, a filter box, a file list
// and an edit linked as one set. In the second test a change of folder or filter refills the file
// list, and the line selected there puts its name in the edit. The links are made before the
// filter and the folder are set.
TEST(MatchesMask, FollowsWindowsMasksWithoutRegardToCase)
{
    struct Case {
        const char* name;
        const char* mask;
        bool match;
    };
    const Case cases[] = {
        {"ventas.csv", "*.CSV", true},  {"VENTAS.CSV", "*.csv", true},
        {"ventas.txt", "*.CSV", false}, {"LEEME", "*.*", true},  // every file, extension or not
        {"a.txt", "*.CSV;*.TXT", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.mask);
        EXPECT_EQ(MatchesMask(c.name, c.mask), c.match);
    }
}

TEST(FileControls, TheFolderTheFilterAndTheFileListWorkTogether)
{
    TempDataFolder dir;
    std::filesystem::create_directory(dir.File("OUT"));
    for (const char* f : {"OUT/ventas.CSV", "OUT/notas.txt", "OUT/caja.csv"}) std::ofstream(dir.File(f)) << "x";
    auto form = CreateUnique<TForm>(nullptr);
    auto* dirs = Create<TDirectoryListBox>(form.get());
    auto* files = Create<TFileListBox>(form.get());
    auto* filter = Create<TFilterComboBox>(form.get());
    auto* name = Create<TEdit>(form.get());
    dirs->SetFileList(files);
    filter->SetFileList(files);
    files->SetFileEdit(name);
    // Labels and masks alternate between bars. The first pair applies from the start, so notas.txt
    // is missing until the second is chosen.
    filter->SetFilter("Archivos de Excel (*.CSV)|*.CSV|Todos los archivos (*.*)|*.*");
    dirs->SetDirectory(dir.File("OUT").string());
    EXPECT_EQ(files->Items().Items(), (std::vector<std::string>{"caja.csv", "ventas.CSV"}));
    filter->SetItemIndex(1);
    EXPECT_EQ(files->Items().Count(), 3);
    files->SetItemIndex(files->Items().IndexOf("notas.txt"));
    EXPECT_EQ(name->Text(), "notas.txt");
    EXPECT_EQ(files->FileName(), dir.File("OUT/notas.txt").string());
    // The line of the parent folder opens it.
    const int up = dirs->ItemIndex() - 1;
    // The current folder's line is selected after SetDirectory, and its parent stands just above
    // it.
    dirs->SetItemIndex(up);
    dirs->OpenCurrent();
    // Resolves links in the temporary path, which would otherwise make equal folders compare as
    // different.
    EXPECT_EQ(dirs->Directory(), std::filesystem::weakly_canonical(dir.Path()).string());
}

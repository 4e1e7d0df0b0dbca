// TFileForm: the output-file dialog over the class library's file controls. There are no drives:
// folders use "/", and the drive box is left out.
#include "frontoffice/listings/fileform.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string_view>

#include "frontoffice/foundation/program.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/foundation/windows/editrows.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "platform/classlib/filectrls.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/types.h"

namespace fs = std::filesystem;

namespace {

// Asks the user for an output or import file and returns its full path, or an empty text when
// cancelled. ChooseOutputFile runs the dialog on the main thread; a button press goes through
// ButtonClick, then Accept, which completes and tests the name, and Finish, which saves the
// settings and closes. The folder, filter and name boxes store their changes as settings through
// SettingChanged, except while filling_ marks changes made by the code itself.
constexpr std::string_view kCsvFilter = "Archivos de Excel (*.CSV)|*.CSV|Todos los archivos (*.*)|*.*";
constexpr std::string_view kPdfFilter = "Archivos PDF (*.PDF)|*.PDF";
constexpr int kListCells = 25;
const std::string kCannotCreate = "No se puede crear el archivo";

// A mask's extension: from its first '.' on.
std::string Extension(const std::string& mask)
{
    const size_t dot = mask.find('.');
    return dot == std::string::npos ? std::string() : mask.substr(dot);
}

// The last four characters of a UTF-8 text (all of it when shorter).
std::string_view LastFour(std::string_view text)
{
    size_t at = text.size();
    for (int chars = 0; chars < 4 && at > 0;) {
        --at;
        // Bytes of the form 10xxxxxx continue a character and are not counted, so the cut never
        // falls inside one.
        if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) ++chars;
    }
    return text.substr(at);
}

}  // namespace

TFileForm::TFileForm(TComponent* owner) : TQForm(owner) {}

void TFileForm::SetupComponent()
{
    TQForm::SetupComponent();
    // Covers the whole setup, since DefaultName changes the name box after its handler is attached
    // and would otherwise overwrite the saved name.
    const BusyScope filling(filling_);
    SetCaption("Archivo");
    FirstButton = Create<TQButton>(this);
    FirstButton->SetParent(this);
    FirstButton->SetCaption("Generar");
    FirstButton->OnClick = [this](TObject* sender) { ButtonClick(sender); };
    SecondButton = Create<TQButton>(this);
    SecondButton->SetParent(this);
    SecondButton->SetCaption("Cancelar");
    SecondButton->OnClick = [this](TObject* sender) { ButtonClick(sender); };

    NameBox = Create<TQEdit>(this);
    NameBox->SetParent(this);
    FileList = Create<TFileListBox>(this);
    FileList->SetParent(this);
    // The controls are chained: the folder and filter boxes drive the file list, and the file list
    // drives the name box. Accept relies on this when it finds the bare mask as the name.
    FileList->SetFileEdit(NameBox);
    FileList->SetWidth(CharWidths(kListCells));
    FileList->SetHeight(2 * FileList->Width());
    FolderList = Create<TDirectoryListBox>(this);
    FolderList->SetParent(this);
    FolderList->SetFileList(FileList);
    FolderList->SetWidth(FileList->Width());
    FolderList->SetHeight(FileList->Height());
    const std::string folder = GetIniEntry(inikey::printfiledirectory);
    FolderList->SetDirectory(!folder.empty() ? folder : DataFolder().string());
    FilterBox = Create<TFilterComboBox>(this);
    FilterBox->SetParent(this);
    FilterBox->SetFileList(FileList);
    SetFilter();

    FolderList->OnChange = [this](TObject* sender) { SettingChanged(sender); };
    FilterBox->OnChange = [this](TObject* sender) { SettingChanged(sender); };
    NameBox->OnChange = [this](TObject* sender) { SettingChanged(sender); };
    DefaultName();
    SetActiveControl(NameBox);
    Resize();
}

void TFileForm::SetFilter()
{
    const BusyScope filling(filling_);
    FilterBox->SetFilter(std::string(pdfMode_ ? kPdfFilter : kCsvFilter));
    const std::string kept = pdfMode_ ? std::string() : GetIniEntry(inikey::printfilefilter);
    if (kept.empty()) return;
    // Steps through the filters until the file list shows the saved mask; when none matches, the
    // last filter stays chosen.
    while (FileList->Mask() != kept && FilterBox->ItemIndex() + 1 < FilterBox->Items().Count())
        FilterBox->SetItemIndex(FilterBox->ItemIndex() + 1);
}

void TFileForm::DefaultName()
{
    const BusyScope filling(filling_);
    NameBox->SetCaption((fs::path(FolderList->Directory()) / "OUT").string());
}

void TFileForm::Resize()
{
    // The controls may not exist yet when the first resize comes, and arranging_ keeps the size
    // changes made below from starting the layout again.
    if (!arranging_ && FirstButton && SecondButton && NameBox && FilterBox && FileList && FolderList) {
        arranging_ = true;
        const int gap = GapWidth();
        FirstButton->SetLeft(gap);
        FirstButton->SetBottom(gap);
        FolderList->SetLeft(gap);
        // The layout is built from the bottom up: buttons, lists, filter, name box. The window's
        // width follows from the lists and its height from the name box, so this order must stay.
        FolderList->SetBottom(TopPlusGap(*FirstButton));
        FileList->SetLeft(RightPlusGap(*FolderList));
        FileList->SetBottom(FolderList->Bottom());
        FilterBox->SetLeft(FileList->Left());
        FilterBox->SetWidth(FileList->Width());
        FilterBox->SetBottom(TopPlusGap(*FolderList));
        const int width = FileList->Left() + FileList->Width() + gap;
        SetClientWidth(width);
        NameBox->SetLeft(gap);
        NameBox->SetBottom(TopPlusGap(*FilterBox));
        NameBox->SetWidth(width - 2 * gap);
        SetClientHeight(NameBox->Top() + gap);
        SecondButton->SetBottom(gap);
        SecondButton->SetLeft(width - gap - SecondButton->Width());
        Center();
        arranging_ = false;
    }
    TQForm::Resize();
}

void TFileForm::SetImportMode(bool on)
{
    importMode_ = on;
    FirstButton->SetCaption(on ? "Importar" : "Generar");
}

void TFileForm::SetPdfMode(bool on)
{
    // Without a change of mode nothing is reset, so the saved CSV filter chosen at setup stays.
    if (on == pdfMode_) return;
    pdfMode_ = on;
    SetFilter();
    DefaultName();
}

void TFileForm::SettingChanged(TObject* sender)
{
    if (filling_) return;
    int rc = 0;
    if (sender == FilterBox) {
        // The PDF filter is not stored, so the one kept for CSV files survives a PDF run.
        if (!pdfMode_) rc = SetIniEntry(inikey::printfilefilter, FileList->Mask());
    } else if (sender == FolderList) {
        rc = SetIniEntry(inikey::printfiledirectory, FolderList->Directory());
    } else if (sender == NameBox) {
        const std::string name = NameBox->Caption();
        // Stores the part after the last "/". Without one, rfind gives npos, and npos + 1 is 0, so
        // the whole name is stored.
        rc = SetIniEntry(inikey::printfilename, name.substr(name.rfind('/') + 1));
    }
    if (rc != 0) ShowWarning("Error " + std::to_string(rc) + " guardando la configuración");
}

void TFileForm::ButtonClick(TObject* sender)
{
    const bool first = sender == FirstButton;
    // Refusing the import closes the dialog as cancelled, whereas a name refused by Accept leaves
    // it open for another try.
    if (first && importMode_ && !Confirm("")) {
        fileName_.clear();
        Finish();
        return;
    }
    fileName_ = first ? NameBox->Caption() : std::string();
    if (!fileName_.empty() && !Accept()) {
        fileName_.clear();
        return;
    }
    Finish();
}

bool TFileForm::Accept()
{
    const std::string mask = FileList->Mask();
    // The name box still shows the mask, so no name was given: "*.CSV" becomes "OUT.CSV" in the
    // chosen folder.
    if (fileName_ == mask) {
        fileName_ = (fs::path(FolderList->Directory()) / ("OUT" + Extension(mask))).string();
        NameBox->SetCaption(fileName_);
    } else if (LastFour(fileName_).find('.') == std::string_view::npos && mask != "*.*") {
        fileName_ += Extension(mask);
        NameBox->SetCaption(fileName_);
    }
    const fs::path path = ListingFilePath(fileName_);
    fileName_ = path.string();
    // A file to import must not reach the open below, which would empty it.
    if (importMode_) return true;
    // A wildcard names no single file.
    if (fileName_.find_first_of("*?") != std::string::npos) {
        ShowWarning(kCannotCreate);
        return false;
    }
    std::error_code ec;
    if (fs::exists(path, ec) && !Confirm("Archivo ya existe, quiere sobreescribir?")) return false;
    // Creates or empties the file now, so that a path that cannot be written is reported while the
    // user can still change it. It must stay after the overwrite question.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        ShowWarning(kCannotCreate);
        return false;
    }
    ::close(fd);
    return true;
}

void TFileForm::Finish()
{
    // Settings are written on cancelling too, so a changed folder or filter is kept for the next
    // time.
    if (const int rc = WriteSettingsFile(); rc != 0) ShowWarning("Error " + std::to_string(rc) + " guardando la configuración");
    SetModalResult(fileName_.empty() ? mrCancel : mrOk);
}

std::string ChooseOutputFile(const TFileRequest& request)
{
    std::string name;
    // The name is filled in by reference, so the return below relies on this call coming back
    // after the dialog has closed.
    RunOnMainThread([&] {
        const auto form = CreateUnique<TFileForm>(nullptr);
        form->SetImportMode(request.Import);
        form->SetPdfMode(request.Pdf);
        form->ShowModal();
        name = form->FileName();
    });
    return name;
}

// TFileForm: the output-file dialog, in which the user names the file a listing writes (CSV or,
// with the PDF switch, PDF) or, for the import listings, the file it reads. It remembers the last
// folder, filter and name of the workstation in the settings file. A window of the main thread.
#pragma once
#include <string>

#include "frontoffice/foundation/windows/qform.h"
#include "frontoffice/listings/engine/listingfile.h"

class TQButton;
class TQEdit;
class TDirectoryListBox;
class TFileListBox;
class TFilterComboBox;

class TFileForm : public TQForm {
public:
    explicit TFileForm(TComponent* owner);

    void SetupComponent() override;
    void Resize() override;

    // "Importar": the file is only chosen, after "¿Está seguro?"; nothing is created.
    void SetImportMode(bool on);
    // PDF files: the filter "Archivos PDF (*.PDF)|*.PDF", which is not remembered.
    void SetPdfMode(bool on);
    bool ImportMode() const { return importMode_; }
    bool PdfMode() const { return pdfMode_; }

    // The chosen file, with its folder; empty when cancelled or not chosen yet.
    const std::string& FileName() const { return fileName_; }

    void SettingChanged(TObject* sender);  // the folder, filter and name kept in the settings
    void ButtonClick(TObject* sender);

    TQButton* FirstButton = nullptr;   // "Generar" / "Importar"
    TQButton* SecondButton = nullptr;  // "Cancelar"
    TQEdit* NameBox = nullptr;
    TFilterComboBox* FilterBox = nullptr;
    TFileListBox* FileList = nullptr;
    TDirectoryListBox* FolderList = nullptr;

private:
    void SetFilter();  // by the mode, the remembered filter chosen
    void DefaultName();
    bool Accept();  // the name completed, checked and created; false keeps the dialog open
    void Finish();

    std::string fileName_;
    bool importMode_ = false;
    bool pdfMode_ = false;
    bool filling_ = false;  // the dialog sets its own controls: nothing is remembered
    bool arranging_ = false;
};

// Shows the dialog modally on the main thread (the caller, on any thread, waits) and returns the
// chosen name; the program's file chooser of the print lists.
std::string ChooseOutputFile(const TFileRequest& request);

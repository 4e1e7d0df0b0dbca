// File controls for a program's own output-file dialog: a drive box, a folder list, a file list and
// a filter box, linked drive -> folder -> files <- filter, files -> name edit.
#pragma once
#include <string>

#include "platform/classlib/tlistbox.h"

class TEdit;
class TFileListBox;
class TDirectoryListBox;

// Masks are Windows-style ("*.CSV", several separated by ';') and match without regard to case.
bool MatchesMask(const std::string& fileName, const std::string& mask);

class TFileListBox : public TListBox {
public:
    explicit TFileListBox(TComponent* owner);
    const std::string& Directory() const { return dir_; }
    void SetDirectory(const std::string& dir);
    const std::string& Mask() const { return mask_; }
    void SetMask(const std::string& mask);
    std::string FileName() const;                        // full path of the selected file, empty when none
    void SetFileEdit(TEdit* edit) { fileEdit_ = edit; }  // picking a file puts its name there
    void Update();                                       // reads the folder again
    std::function<void(TObject*)> OnChange;

private:
    std::string dir_ = "/";
    std::string mask_ = "*";
    TEdit* fileEdit_ = nullptr;
};

class TDirectoryListBox : public TListBox {
public:
    explicit TDirectoryListBox(TComponent* owner);
    const std::string& Directory() const { return dir_; }
    void SetDirectory(const std::string& dir);  // lists its ancestors, itself and its subfolders
    void SetFileList(TFileListBox* files) { files_ = files; }
    void OpenCurrent();  // enters the folder on the selected line (a double click does it)
    void DblClick() override;
    std::function<void(TObject*)> OnChange;

private:
    std::string dir_;
    std::vector<std::string> paths_;  // the folder each line stands for
    TFileListBox* files_ = nullptr;
};

// One "drive" on this system: the root folder.
class TDriveComboBox : public TComboBox {
public:
    explicit TDriveComboBox(TComponent* owner);
    std::string Drive() const { return "/"; }
    void SetDirList(TDirectoryListBox* dirs) { dirs_ = dirs; }
    void ItemSelected(int index) override;

private:
    TDirectoryListBox* dirs_ = nullptr;
};

class TFilterComboBox : public TComboBox {
public:
    explicit TFilterComboBox(TComponent* owner);
    const std::string& Filter() const { return filter_; }
    void SetFilter(const std::string& filter);  // "Description|*.EXT|Description|*.*"
    std::string Mask() const;                   // of the chosen line
    void SetFileList(TFileListBox* files) { files_ = files; }
    void ItemSelected(int index) override;

private:
    std::string filter_;
    std::vector<std::string> masks_;
    TFileListBox* files_ = nullptr;
};

// TIniForm: the program-information form. It shows an acknowledgement line, the program name and
// the versions (program, server, database definition, client), and lists the settings keys of a
// program kind, one row per key with its number, name and value; a value can be changed and is
// written to the settings file with "Aceptar" (asked for when the form is left with a change not yet
// accepted). The caller re-reads the look settings afterwards.
#pragma once
#include <cstdint>
#include <string>

#include "frontoffice/foundation/windows/inigrid.h"
#include "frontoffice/foundation/windows/qform.h"

class TExitBar;
class TLabel;
class TQEdit;
class TQListBox;

class TIniForm : public TQForm {
public:
    explicit TIniForm(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;

    void ShowAcknowledgement(int n);
    void SetProgramName(const std::string& name);
    void SetKeySet(int programKind);  // 1 = front office
    void SetProgramVersion(int32_t version);
    void SetServerVersion(int32_t version);
    void SetDefinitionVersion(int32_t version);
    void SetClientVersion(int32_t version);
    // The program's own versions: program, database definition and client.
    void ShowProgramVersions();

    // The settings grid: rows, the chosen row and its value edit.
    const TIniGrid& Grid() const { return grid_; }
    TQListBox* KeyList() const { return keys_; }
    TQEdit* ValueEdit() const { return value_; }
    TExitBar* ExitBar() const { return bar_; }
    void SelectKey(int row);

private:
    TLabel* MakeLabel();
    void FillKeys();
    static std::string RowText(const TIniGridRow& row);
    void SetVersion(TLabel* label, const char* what, int32_t version);

    TIniGrid grid_;
    int keySet_ = 0;
    bool filling_ = false;
    bool layingOut_ = false;
    TLabel* acknowledgement_ = nullptr;
    TLabel* programName_ = nullptr;
    TLabel* versions_[4] = {};
    TQListBox* keys_ = nullptr;
    TQEdit* value_ = nullptr;
    TExitBar* bar_ = nullptr;
};

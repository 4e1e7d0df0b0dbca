// Standard dialogs: open/save a file, pick a colour, pick a printer. Execute may be called from
// any thread; tests answer them through TApplication::OnDialog.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/classlib/tobject.h"
#include "platform/classlib/types.h"

enum class TDialogKind { Open, Save, Color, Print };

// What a dialog shows and what it answers; a test hook reads and fills it.
struct TDialogInfo {
    TDialogKind Kind = TDialogKind::Open;
    std::string Title;
    std::string FileName;  // file dialogs: the chosen path
    std::string Filter;    // "Description|*.EXT|Description|*.*"
    int FilterIndex = 1;   // 1-based, as the filter lists them
    std::string InitialDir;
    TColor Color = clBlack;  // colour dialog
    int PrinterIndex = 0;    // print dialog
    int Copies = 1;
};

class TOpenDialog : public TComponent {
public:
    explicit TOpenDialog(TComponent* owner = nullptr) : TComponent(owner) {}
    bool Execute();  // false when cancelled
    TDialogInfo Info;

protected:
    TOpenDialog(TComponent* owner, TDialogKind kind) : TComponent(owner) { Info.Kind = kind; }
};

class TSaveDialog : public TOpenDialog {
public:
    explicit TSaveDialog(TComponent* owner = nullptr) : TOpenDialog(owner, TDialogKind::Save) {}
};

class TColorDialog : public TOpenDialog {
public:
    explicit TColorDialog(TComponent* owner = nullptr) : TOpenDialog(owner, TDialogKind::Color) {}
};

class TPrintDialog : public TOpenDialog {
public:
    explicit TPrintDialog(TComponent* owner = nullptr) : TOpenDialog(owner, TDialogKind::Print) {}
};

// Turns "Archivos de Excel (*.CSV)|*.CSV|Todos los archivos (*.*)|*.*" into its (description,
// pattern) pairs.
std::vector<std::pair<std::string, std::string>> SplitFilter(const std::string& filter);

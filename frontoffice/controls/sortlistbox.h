// TSortListBox: a sorted list box that remembers a code for every line, and TEmailSelect: the
// combo box of the prepared e-mail messages ("*.eml") of the folder the setting
// emaildirectory names.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "frontoffice/foundation/windows/qlists.h"

class TSortListBox : public TQListBox {
public:
    explicit TSortListBox(TComponent* owner);
    void SetupComponent() override;

    void AddItem(int32_t code, const std::string& text);  // the line goes to its sorted place
    // The code added with the selected line itself (of two lines with one text, the one selected);
    // 0 when nothing is selected. Lines changed behind the box's back fall back to the code of the
    // first line added with the selected line's text, 0 when none.
    int32_t GetCode() const;
    // Selects the line added with the code (the first one added with it); false, nothing
    // selected anew, when no line has it.
    bool SelectCode(int32_t code);
    void Clear();

    std::vector<int32_t> Codes;  // in the order the lines were added
    std::vector<std::string> Texts;

private:
    std::vector<size_t> shown_;  // for each shown line, its place in Codes and Texts
};

class TEmailSelect : public TQComboBox {
public:
    explicit TEmailSelect(TComponent* owner);
    void SetupComponent() override;
    // The selected name; with nothing selected the first file's name; else empty.
    std::string FileName() const;
};

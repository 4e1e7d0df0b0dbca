// TPrintBar: the print preview's bar. Page buttons (first, previous, next, last) with the page
// edit and " de n", the printer choice, the button "Impresora" and the page range to print.
#pragma once
#include <array>
#include <functional>

#include "platform/classlib/stdctrls.h"

class TLabel;
class TNEdit;
class TPrinterSelect;
class TQButton;
class TSpeedButton;

class TPrintBar : public TPanel {
public:
    explicit TPrintBar(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;  // the controls in one row, each as wide as its text

    bool OpenOnLastPage = false;
    int PageCount() const { return pageCount_; }
    void SetPageCount(int n);  // current page 1 (or n), range 1..n
    int CurrentPage() const { return currentPage_; }
    void GoToPage(int page);  // only 1..page count and a different page
    int FromPage() const { return fromPage_; }
    int ToPage() const { return toPage_; }
    void SetPrintCountVisible(bool visible);  // the page range to print
    bool PrintCountVisible() const { return printCountVisible_; }

    TPrinterSelect& Printers() { return *printers_; }
    TNEdit& PageEdit() { return *pageEdit_; }
    TNEdit& FromEdit() { return *fromEdit_; }
    TNEdit& ToEdit() { return *toEdit_; }
    TLabel& CountLabel() { return *countLabel_; }

    std::function<void()> OnPrint;       // "Impresora"
    std::function<void()> OnPageChange;  // the current page changed

private:
    TNEdit* MakePageEdit();
    void PageTyped();
    void RangeTyped(bool from);  // the from page (true) or the to page was typed

    bool inResize_ = false;
    bool printCountVisible_ = true;
    int pageCount_ = 0;
    int currentPage_ = 0;
    int fromPage_ = 0;
    int toPage_ = 0;
    std::array<TSpeedButton*, 4> pageButtons_{};  // first, previous, next, last
    TLabel* pageLabel_ = nullptr;
    TNEdit* pageEdit_ = nullptr;
    TLabel* countLabel_ = nullptr;
    TPrinterSelect* printers_ = nullptr;
    TQButton* printButton_ = nullptr;
    TLabel* fromLabel_ = nullptr;
    TNEdit* fromEdit_ = nullptr;
    TLabel* toLabel_ = nullptr;
    TNEdit* toEdit_ = nullptr;
};

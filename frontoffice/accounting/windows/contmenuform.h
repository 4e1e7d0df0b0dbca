// TContMenuForm: the back-office window "Contabilidad": buttons 22 to 34, each showing its page in
// a frame captioned like the button: the code tables (22 accounts, 23 extra concepts, 30 banks,
// 31 hall concepts, 32 cards, 33 cash-book accounts, 34 companies), 24 the concept accounts, 25
// the accounting settings, 26 and 29 the listing groups 4 and 8, 27 and 28 the entry generation
// and its repetition. Page 2 is made at once, the others at their first choice; every page is
// read-only for a read-only operator. A table page's change puts the exit bar into editing, and
// the other pages cannot be chosen until accept stores the record or cancel shows it as stored;
// a refused save keeps the bar editing. "Nuevo" on the exit bar starts a new record on a table page.
#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "frontoffice/foundation/windows/qform.h"

class TButtonBox;
class TControl;
class TExitBar;
class TQButton;
class TQGroupBox;

class TContMenuForm : public TQForm {
public:
    static constexpr int kPrimera = 2, kUltima = 14;  // pages: the button's number - 20
    static constexpr int kPaginas = kUltima - kPrimera + 1;

    explicit TContMenuForm(TComponent* owner);
    ~TContMenuForm() override;
    void SetupComponent() override;
    void Resize() override;

    void ButtonClick(TObject* sender);
    void AcceptClick(TObject* sender);
    void CancelClick(TObject* sender);
    // The page's panel made on its first call; nothing for a page that is not allowed.
    void CreatePage(int page);
    // Buttons 28, 31, 33 and 34 shown by CONTAUX's "Asientos diarios" and the hotel's options.
    void ShowButtons();
    void SetEditing(bool editing);
    void PageChanged(TObject* sender);

    int CurrentPage() const { return page_; }  // 0 before the first choice
    bool Editing() const { return editing_; }
    TQGroupBox* Frame(int page) const;
    TControl* Page(int page) const;  // null until made

    TButtonBox* Opciones = nullptr;
    TExitBar* ExitBar = nullptr;
    // "Nuevo" at the left of the exit bar: a new record on a code-table page.
    TQButton* NuevoButton = nullptr;

private:
    static bool EsTabla(int page);
    static bool DiariosActivos();  // CONTAUX "Asientos diarios" is 1
    void PlacePage(int page);

    int page_ = 0;
    bool editing_ = false;
    bool arranging_ = false;
    std::array<TQGroupBox*, kPaginas> frames_{};
    std::array<std::unique_ptr<TControl>, kPaginas> pages_{};
};

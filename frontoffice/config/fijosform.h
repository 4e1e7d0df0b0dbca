// TFijosForm: the window "Datos fijos", one notebook of the hotel's fixed data. The tabs follow
// the operator's rights and the option flags (fijostabs.h), read once while the window is built.
// A tab's page is made the first time the tab is chosen, by class name through the page
// registry (FijosPages), which the folders' registration functions fill at program start: a kind
// whose class nobody registered shows an empty tab. A change reported by the page puts the window
// into its editing state: every other tab disabled and "Aceptar"/"Cancelar" shown until the page
// stored its record or showed the stored one again.
#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "frontoffice/config/fijostabs.h"
#include "frontoffice/controls/tablepanel.h"
#include "frontoffice/foundation/factoryregistry.h"
#include "frontoffice/foundation/windows/qform.h"

class TExitBar;
class TQButton;
class TTabbedNotebook;

// The pages by class name; a page comes without owner, set up, and the notebook keeps it.
using TFijosPageRegistry = TFactoryRegistry<TControl>;
TFijosPageRegistry& FijosPages();

// A page that is neither a table page nor an authorisations editor (connections, wizard): the
// notebook gives it its change handler, calls SaveSheet on "Aceptar" (0: stored, or nothing to
// store) and ReloadSheet on "Cancelar".
class TFijosSheet {
public:
    virtual ~TFijosSheet() = default;
    virtual void SetOnSheetChange(std::function<void(TObject*)> fn) = 0;
    [[nodiscard]] virtual int SaveSheet() = 0;
    virtual void ReloadSheet() = 0;
};

// The operators page: how many operators hold master rights, counted when it fills its list.
class TMasterOperatorCount {
public:
    virtual ~TMasterOperatorCount() = default;
    [[nodiscard]] virtual int MasterOperators() const = 0;
};

class TFijosForm : public TQForm {
public:
    explicit TFijosForm(TComponent* owner);
    ~TFijosForm() override;
    void SetupComponent() override;
    void Resize() override;

    void PageChange(TObject* sender);   // makes and attaches the page of the current tab
    void PageChanged(TObject* sender);  // a page's change: SetEditing (true)
    void SetEditing(bool editing);
    void AcceptClick(TObject* sender);
    void CancelClick(TObject* sender);
    // True while operators identify without password, or when the operators page counts an
    // operator with master rights (or cannot count);
    // otherwise "No hay usuario con clave maestra" and false.
    bool HasMasterOperator(TControl* operatorsPage);

    bool Editing() const { return editing_; }
    int TabCount() const { return tabs_; }
    int KindAt(int tab) const;        // 0 outside the tabs
    TControl* PageAt(int tab) const;  // null until the tab was chosen (or without a class)
    TControl* PageOfKind(int kind) const;
    int TabOfKind(int kind) const;   // -1 when not offered
    bool TabEnabled(int tab) const;  // as the editing state left it

    TTabbedNotebook* Notebook = nullptr;
    TExitBar* ExitBar = nullptr;
    // "Nuevo" at the left of the exit bar: a new record on a table page that offers "~Introducir".
    TQButton* NuevoButton = nullptr;

private:
    void ConnectPage(int tab);
    void AfterAcceptOrCancel(int kind);

    bool editing_ = false;
    bool masterMissing_ = false;  // "Salir" stays disabled; an edit still reaches its buttons
    int tabs_ = 0;
    bool laidOut_ = false;
    bool tabsEnabled_ = true;  // the tabs other than the current one
    std::array<int, kFijosKinds> kinds_{};
    std::array<std::unique_ptr<TControl>, kFijosKinds> pages_{};
};

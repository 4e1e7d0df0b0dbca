// TAveriaForm: the window "Averías" of the main menu. The button box shows one of four pages:
// 50 "Averías" every breakdown (TMantenPanel in mode 'M', read at creation and shown first),
// 51 "Ubicaciones" the locations page and 52 "Habitaciones" the rooms page of the configuration
// as read-only pickers in mode 'A', 26 "Listados" the listing menu with group 11. The pickers
// and the menu are made on first use by class name ("TUbPanel", "THdPanel", "TListMenu"), so
// this folder includes none of their folders; a class not registered leaves its page empty.
// Command 49 "~Averías" on a picker opens TMantenForm modally on the location ('U') or room ('H').
#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "frontoffice/controls/menuarea.h"
#include "frontoffice/foundation/windows/qform.h"

class TButtonBox;
class TControl;
class TExitBar;
class TMantenPanel;
class TQGroupBox;

class TAveriaForm : public TQForm, public TMenuArea {
public:
    static constexpr int32_t kBotonAverias = 50, kBotonUbicaciones = 51, kBotonHabitaciones = 52, kBotonListados = 26;
    static constexpr int kGrupoListados = 11;

    explicit TAveriaForm(TComponent* owner);
    ~TAveriaForm() override;
    void SetupComponent() override;
    void Resize() override;

    // The page of a button of the box (one of the four numbers above), made on first use.
    void ShowPage(int32_t button);
    int32_t PageShown() const { return shown_; }
    // The object of a page (null before its first use or when its class is not registered).
    TControl* PageContent(int32_t button) const;
    // Command 49 of a picker: the breakdowns of that room ('H') or location ('U') in their window.
    void OpenManten(char modo, int32_t valor);

    TButtonBox* Opciones = nullptr;
    TExitBar* ExitBar = nullptr;
    TMantenPanel* Panel = nullptr;
    std::array<TQGroupBox*, 4> Pages{};

private:
    static int IndexOf(int32_t button);
    void MakeContent(int index);

    std::array<std::unique_ptr<TControl>, 4> made_{};  // pages 2..4, by index
    int32_t shown_ = 0;
    bool arranging_ = false;
};

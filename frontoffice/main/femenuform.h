// TFeMenuForm: "Menú diario", the reception's window for one date. It shows the free rooms per
// room type, the free allotment rooms, the occupied rooms and the meal counts of the shown date,
// the hotel's season ("Tarifa en vigor"), and one view of the day at a time in its view area
// (day lists, allotments, rack, forecast, halls, each created by class name and driven through
// controls/dayview.h); the cash desk, the listings, the planning, the daily prices and the walk-in
// guest wizard open modally. While it shows the business date it follows DETDIA's date: the
// table's change callback (notice thread) only posts to the main thread. Clicks while a view
// reads its data do nothing.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontoffice/controls/dayview.h"
#include "frontoffice/controls/menuarea.h"
#include "frontoffice/foundation/windows/qform.h"

class TControl;
class TFechaCupoDisponible;
class TForm;
class TLabel;
class TQButton;
class TQEdit;
class TQGroupBox;
class TRedodid;
class TUpDownDate;
class TWizard;

// View kinds of the view area (0: none).
enum TFeVista : int {
    kVistaNinguna = 0,
    kVistaEntradas = 1,
    kVistaEstancias = 2,
    kVistaSalidas = 3,
    kVistaPaso = 4,
    kVistaCupos = 5,
    kVistaRack = 7,
    kVistaPrevision = 8,
    kVistaOcSalones = 9,
    kVistaResSalones = 10,
};

constexpr int kFeContadores = 13;  // 0 "Libre", 1..10 room types, 11 "Cupos", 12 "Ocup"
constexpr int kFeCupos = 11;
constexpr int kFeOcupadas = 12;
constexpr int kFeComidas = 6;
// The meal concepts counted, in the order of their labels.
inline constexpr std::array<int, kFeComidas> kFeComidaCodigo{51, 52, 53, 61, 62, 64};
// Colour roles of the menu.
constexpr int kRolDiasEspeciales = 15;
constexpr int kRolTextosNormales = 16;
constexpr int kRolOverbooking = 17;

// The title of a view kind ("Entradas ", ...); the rack's depends on the date (TituloRack).
std::string TituloVista(int vista);
std::string TituloRack(uint16_t fecha, uint16_t businessDate);

class TFeMenuForm : public TQForm, public TMenuArea {
public:
    explicit TFeMenuForm(TComponent* owner);
    ~TFeMenuForm() override;  // the DETDIA callback removed

    void SetupComponent() override;
    void Resize() override;
    void SetOnClosed(std::function<void()> closed) override { onClosed_ = std::move(closed); }

    void SetFecha(uint16_t fecha);
    void RefreshCounts();
    // Change callback of DETDIA (any thread): the work is posted to the main thread.
    void DetDiaChanged(int32_t key);
    // DETDIA's record 1 from the FECHA record of the business date (or today) when it is missing:
    // 0, or the code of the failed write (reported).
    int EnsureDetDia();

    // A view of kind 1..5, 8, 9, 10 in the view area; the rack (kind 7) by its own rules.
    void OpenVista(int vista);
    void OpenRack();
    // The date control's change (the arrows).
    void DateChange();
    // The modal windows: "Caja", "Listados", "Planning", "Precios diarios" (double-click on the
    // tariff field).
    void CajaClick();
    void ListadosClick();
    void PlanningClick();
    void TarifaDblClick();
    void SalirClick();

    // The view notices.
    void SetBusy();
    void SetIdle();
    void ViewIdle();
    void BeforeModal();
    void AfterModal();
    void VistaClosed();

    // The walk-in guest wizard (the "Asistente" button) and its change handler.
    void WizardClick();
    void WizardItemChange();

    uint16_t Fecha() const { return fecha_; }
    uint16_t Seguida() const { return seguida_; }
    int Vista() const { return vista_; }
    bool Busy() const { return busy_; }
    bool Following() const { return callbackDepth_ == 0; }  // the DETDIA callback installed
    int32_t Contador(int j) const { return contador_.at(static_cast<size_t>(j)); }
    int32_t Comida(int m) const { return comida_.at(static_cast<size_t>(m)); }
    TLabel* ContadorLabel(int j) const { return contadorValor_.at(static_cast<size_t>(j)); }  // null: not shown
    TLabel* ContadorCaption(int j) const { return contadorCaption_.at(static_cast<size_t>(j)); }
    TLabel* ComidaLabel(int m) const { return comidaValor_.at(static_cast<size_t>(m)); }  // null: not shown
    TLabel* ComidaCaption(int m) const { return comidaCaption_.at(static_cast<size_t>(m)); }
    TUpDownDate* DateControl() const { return date_; }
    TLabel* DiaLabel() const { return dia_; }
    TLabel* TituloLabel() const { return titulo_; }
    TQEdit* TarifaField() const { return tarifa_; }  // null without "Visualizar tarifa"
    TQGroupBox* TarifaGroup() const { return tarifaGroup_; }
    // The menu's buttons by caption ("Entradas", ..., "Salir"); null when not created.
    TQButton* Button(const std::string& caption) const;
    TObject* VistaObject() const { return vistaObject_.get(); }
    TRedodid* Redodid() const { return redodid_.get(); }
    TWizard* Wizard() const { return wizard_; }  // during a wizard run

private:
    TQButton* AddButton(const std::string& caption, const std::string& name, std::function<void()> click);
    void BuildCounters();
    void ShowTitle();
    void PlaceVista(TControl& control);
    void CloseVista();
    TDayViewNotices Notices();
    void InstallCallback();
    void RemoveCallback();
    void DetDiaOnMain();
    void UpdateDateWritable();
    bool RackDateLocked() const;
    // Runs a window of that class modally, between BeforeModal and AfterModal; setup is given the
    // object first. False when the class is not registered.
    bool RunModal(const char* className, const std::function<void(TObject&)>& setup);
    void RunWizard();

    uint16_t fecha_ = 0;
    uint16_t seguida_ = 0;
    int vista_ = kVistaNinguna;
    bool busy_ = false;
    bool settingDate_ = false;
    bool layingOut_ = false;
    bool missingLogged_ = false;
    bool inPrecios_ = false;
    int callbackDepth_ = 1;  // 0: installed; each BeforeModal adds one
    std::function<void()> onClosed_;

    std::array<int32_t, kFeContadores> contador_{};
    std::array<int32_t, kFeComidas> comida_{};
    std::array<TLabel*, kFeContadores> contadorCaption_{};
    std::array<TLabel*, kFeContadores> contadorValor_{};
    std::array<TLabel*, kFeComidas> comidaCaption_{};
    std::array<TLabel*, kFeComidas> comidaValor_{};

    std::vector<TQButton*> buttons_;
    TQGroupBox* buttonGroup_ = nullptr;
    TQGroupBox* dateGroup_ = nullptr;
    TQGroupBox* counterGroup_ = nullptr;
    TQGroupBox* tarifaGroup_ = nullptr;
    TLabel* dia_ = nullptr;
    TUpDownDate* date_ = nullptr;
    TLabel* titulo_ = nullptr;
    TLabel* tarifaLabel_ = nullptr;
    TQEdit* tarifa_ = nullptr;

    std::unique_ptr<TObject> vistaObject_;  // the open view
    TDayView* vistaDay_ = nullptr;
    std::unique_ptr<TFechaCupoDisponible> cupos_;  // with "Usar cupos" only
    std::unique_ptr<TRedodid> redodid_;            // the walk-in's booking, kept until the menu goes
    TWizard* wizard_ = nullptr;
    bool wizardFormaPago_ = false;  // the wizard's item 8 is asked
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

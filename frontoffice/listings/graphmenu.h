// The statistics graph menu (TGraphMenu): the graph choice "Ocupación", "Producción",
// "Facturación", its period ("Tipo" "Mensual" with "Mes", or "Anual" with "Desde año" and "Hasta
// año") and "Generar", which puts a graph panel (TOcupPanel: the bar chart and "Salir") in place of
// the controls and starts the graph's thread (TOcGraph, TProdGraph, TFactGraph). The thread
// computes the engine's plain model and hands it to the main thread, which draws it only while its
// panel still exists.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "frontoffice/controls/menuarea.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "frontoffice/listings/engine/graficos.h"
#include "platform/classlib/tthread.h"

class TBarChart;
class TLabel;
class TQButton;
class TRadioButton;
class TRadioGroup;

namespace UGraphics {

// The months of FECHA, from its first to its last date ("Enero 2004"); the business date's month
// chosen when it is among them.
class TMonthBox : public TQComboBox {
public:
    explicit TMonthBox(TComponent* owner);
    void SetupComponent() override;
    // First day of the chosen month; nothing chosen: the business date's month.
    uint16_t GetMonth() const;

private:
    uint16_t first_ = 0;
};

}  // namespace UGraphics

// The years of FECHA; the business date's year chosen when it is among them.
class TYearBox : public TQComboBox {
public:
    explicit TYearBox(TComponent* owner);
    void SetupComponent() override;
    // 1 January of the chosen year; nothing chosen: the business date's year.
    uint16_t GetYear() const;

private:
    uint16_t first_ = 0;
};

// The graph panel: the chart over the panel's width and "Salir" below it.
class TOcupPanel : public TQPanel {
public:
    explicit TOcupPanel(TComponent* owner);
    ~TOcupPanel() override;
    void SetupComponent() override;
    void Resize() override;
    // Calls OnClose, hides the panel and frees it from the main thread's queue.
    void SalirClick(TObject* sender);
    // Fills the chart with the model and shows it (main thread).
    void Show(const TGraficoModelo& modelo);
    // False once the panel has been left or freed; read on the main thread only.
    std::shared_ptr<const bool> Alive() const { return alive_; }

    std::function<void()> OnClose;
    TBarChart* Chart = nullptr;
    TQButton* Salir = nullptr;

private:
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// A graph's thread: computes its figures through cursors of its own and hands them to the main
// thread, which draws them when the panel still exists. Created suspended; the thread manager
// starts and frees it.
class TGraphThread : public TThread {
public:
    TGraphThread(int32_t kind, TOcupPanel* panel, const TGraficoPeriodo& periodo);

protected:
    void Execute() override;

private:
    int32_t kind_;
    TOcupPanel* panel_;  // never touched on this thread
    std::shared_ptr<const bool> alive_;
    TGraficoPeriodo periodo_;
};

class TOcGraph : public TGraphThread {
public:
    TOcGraph(TOcupPanel* panel, const TGraficoPeriodo& p) : TGraphThread(kGraficoOcupacion, panel, p) {}
};
class TProdGraph : public TGraphThread {
public:
    TProdGraph(TOcupPanel* panel, const TGraficoPeriodo& p) : TGraphThread(kGraficoProduccion, panel, p) {}
};
class TFactGraph : public TGraphThread {
public:
    TFactGraph(TOcupPanel* panel, const TGraficoPeriodo& p) : TGraphThread(kGraficoFacturacion, panel, p) {}
};

class TGraphMenu : public TQPanel, public TMenuArea {
public:
    static constexpr int kBotones = 10;
    static constexpr int kParametros = 8;

    explicit TGraphMenu(TComponent* owner);
    ~TGraphMenu() override;
    void SetupComponent() override;
    void Resize() override;
    void ShowGroup(int group) override { SetGroup(group); }

    void SetGroup(int32_t group);  // only group 1
    void GraphClick(TObject* sender);
    void SetGraph(int32_t kind);
    void UpdateShown(int32_t kind);
    void ParamChange(TObject* sender);
    void GenerarClick(TObject* sender);
    void PanelClosed();

    int32_t Kind() const { return kind_; }
    TOcupPanel* Panel() const { return panel_; }
    TQComboBox* Tipo() const;
    UGraphics::TMonthBox* Mes() const;
    TYearBox* DesdeAnyo() const;
    TYearBox* HastaAnyo() const;

    TRadioGroup* Choice = nullptr;
    std::array<TRadioButton*, kBotones> Buttons{};
    TQGroupBox* Params = nullptr;
    std::array<TLabel*, kParametros> Captions{};
    std::array<TControl*, kParametros> Controls{};
    TQButton* Generar = nullptr;

private:
    bool busy_ = false;
    int32_t group_ = 0;
    int32_t kind_ = 0;
    std::array<bool, kParametros> shown_{};
    TOcupPanel* panel_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Registers "TGraphMenu" in the class registry.
void RegisterGraphMenu();

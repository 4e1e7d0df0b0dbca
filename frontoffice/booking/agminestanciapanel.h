// TAgMinEstanciaPanel: the month calendar of an agency's minimum stays per arrival day (AGTEMP,
// one record per agency and year, whose season bytes it keeps as read). Weeks run from Sunday;
// each day is a TDayItem holding the day of the month and an edit with the minimum nights.
#pragma once
#include <array>
#include <cstdint>
#include <functional>

#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/agtemp.h"
#include "frontoffice/foundation/windows/qpanel.h"

class TAgBevel;
class TExitBar;
class TLabel;
class TNEdit;
class TQButton;

class TDayItem : public TQPanel {
public:
    explicit TDayItem(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;

    void SetDia(int dia);          // the day of the month shown
    void SetValor(int32_t valor);  // raises no change
    int32_t GetValor() const;      // the typed value
    void SetEditable(bool flag);

    uint16_t Fecha = 0;  // the cell's day number
    std::function<void(TDayItem*)> OnChange;
    TLabel* Dia = nullptr;
    TNEdit* Edit = nullptr;

private:
    bool filling_ = false;
};

class TAgMinEstanciaPanel : public TQPanel {
public:
    static constexpr int kCeldas = 42;

    explicit TAgMinEstanciaPanel(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;

    // The agency: this month of the clock's date, the agency's record of its year.
    void SetAgRecord(const AG_RECORD& ag);
    void SetExitBar(TExitBar* bar) { exitBar_ = bar; }
    // Writes the calendar: 0, or the record store's refusal (reported by the cursor layer; the
    // panel then stays in editing with its values).
    [[nodiscard]] int Save();
    void Cancel();  // the shown year read again, browsing
    void MesClick(TObject* sender);

    bool Editing() const { return editing_; }
    uint16_t Mes() const { return mes_; }
    const AP_RECORD& Calendario() const { return calendario_; }
    // The cell showing day number fecha; null when the shown month lacks it.
    TDayItem* Celda(uint16_t fecha) const;

    TAgBevel* AgBevel = nullptr;
    TQButton* Anterior = nullptr;
    TQButton* Siguiente = nullptr;
    TLabel* Titulo = nullptr;
    std::array<TLabel*, 7> DiasSemana{};
    std::array<TDayItem*, kCeldas> Celdas{};

private:
    void ReadAgTemp(uint16_t fecha);
    void ShowMes();
    void DiaChange(TDayItem* celda);
    void SetEditing(bool flag);
    static int Indice(uint16_t fecha);  // the day's place in its year's record

    bool soloLectura_ = false;
    bool painting_ = false;
    bool editing_ = false;
    bool arranging_ = false;
    uint16_t mes_ = 0;
    TExitBar* exitBar_ = nullptr;
    AP_RECORD calendario_{};
    AG_RECORD ag_{};
};

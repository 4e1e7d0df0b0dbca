// TCuposDetPanel: the allotment availability list, one row per allotment night (CUPODET) with the
// reserved and free rooms and the four release levels. Mode 'A': the nights of one agency from a
// date on (CQAGFE); mode 'F': every agency of one night (CQFECHA) with its name. TCqThread reads.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "frontoffice/booking/daylistpanel.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/cupodet.h"
#include "frontoffice/controls/dayview.h"
#include "frontoffice/controls/listreadthread.h"

class TCqThread : public TListReadThread {
public:
    char Modo = 'A';
    int16_t Agencia = 0;
    uint16_t Fecha = 0;

protected:
    void NewSelection(TUbp& pages) override;
};

// Also the date menu's allotment view (TDayView): created by class name, SetModo('F'), SetFecha.
class TCuposDetPanel : public TDayListPanel {
public:
    static constexpr int kFilas = 16;  // with the title row
    static constexpr int32_t kRolOverbooking = 17;
    static constexpr int32_t kRolCuposActivos = 35;
    static constexpr int32_t kComandoRedodids = 10;
    static constexpr int32_t kComandoDetalle = 43;

    explicit TCuposDetPanel(TComponent* owner);
    void SetupComponent() override;

    // 'A' or 'F': the columns of the mode, then a new selection.
    void SetModo(char modo) override;
    void SetFecha(uint16_t fecha) override;  // a new selection in either mode
    void Refresh() override;                 // the shown page again
    void SetAgRecord(const AG_RECORD& ag) { ag_ = ag; }

    void StartReader(char command, const TUbp::TKey* startKey) override;
    void ShowRecord(int row) override;
    void AfterRead() override;
    // Double click and command 10 "~Redodids": the bookings charged to the row's night; command
    // 43 "~Detalle": its day-by-day detail. Each shown modally, then the list is read again.
    void GridDblClick(TObject* sender) override;
    void PopupMenuOnClick(TObject* sender) override;
    void VerRedodids();
    void Detalle();

    char Modo() const { return modo_; }
    uint16_t Fecha() const { return fecha_; }

private:
    bool RowNight(CQ_RECORD& cq, AG_RECORD& ag) const;  // the selected row's night and agency
    void BeforeWindow();
    void AfterWindow();
    int FirstLevelColumn() const { return modo_ == 'F' ? 4 : 3; }

    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    char modo_ = 0;
    AG_RECORD ag_{};
    uint16_t fecha_ = 0;
};

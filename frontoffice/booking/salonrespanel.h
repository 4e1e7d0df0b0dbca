// TSalonResPanel: the hall bookings of one day (SALONRES by SRFECHA, each with its header) for the
// date menu's "Res. Salones", list kind 11, read a page at a time by TSrThread. Its commands open,
// enter, delete, cancel and invoice hall bookings (the halls' classes, made by class name), locate
// bookings ("TLocalizar"), open their extras ("TExtraForm") and log ("TLogForm"), and lend or take
// back a telephone extension under point-of-sale type 2.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "frontoffice/booking/daylistpanel.h"
#include "frontoffice/booking/salonclasses.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/controls/dayview.h"
#include "frontoffice/controls/listreadthread.h"

class TSrThread : public TListReadThread {
public:
    uint16_t Fecha = 0;

protected:
    void NewSelection(TUbp& pages) override;
};

class TSalonResPanel : public TDayListPanel {
public:
    static constexpr int kFilas = 16;  // with the title row
    static constexpr int32_t kListKind = 11;
    static constexpr int32_t kColumnaTpv = 49;  // "Ident. T.P.V."
    static constexpr int32_t kCampoPersonas = 4;
    static constexpr int32_t kCampoTpv = 6;
    static constexpr int kSeleccionar = 1, kIntroducir = 2, kBorrar = 3, kFacturar = 5, kLocalizar = 13, kExtras = 17,
                         kAnular = 22, kAsignarExtension = 39, kDesasignarExtension = 40, kLog = 61;
    static constexpr int32_t kRolAnuladas = 19, kRolPrepago = 20, kRolNoShow = 41;

    explicit TSalonResPanel(TComponent* owner);
    ~TSalonResPanel() override;
    void SetupComponent() override;

    // A new selection of the date's bookings, also for the date already shown.
    void SetFecha(uint16_t fecha) override;
    void Refresh() override;  // the shown page again

    void StartReader(char command, const TUbp::TKey* startKey) override;
    void ShowRecord(int row) override;
    void AfterRead() override;
    void GridDblClick(TObject* sender) override;
    void PopupMenuOnClick(TObject* sender) override;
    // A popup command on the selected row (the double click is 1); ignored while reading.
    void RunCommand(int command);

    uint16_t Fecha() const { return fecha_; }
    bool ConExtension() const { return tpv_; }
    TSalonRedodidModel* HeldRedodid() const { return held_.Use; }

private:
    bool RowHeader(EG_RECORD& eg) const;  // the selected row's header; false for a row without one
    bool LoadSalonRedodid();
    void OpenDetail();
    void Introducir();
    void Borrar();
    void Anular();
    void Facturar();
    void Localizar();
    void Extras();
    void Log();
    void Extension(bool asignar);
    void ShowModalBy(const std::function<void(TObject&)>& setUp, const char* className, bool hidePanel);
    // A stay window on the row's booking header ("TExtraForm", "TLogForm").
    void ShowStayWindow(const std::function<void(TRedodidWindow&)>& setUp, const char* className, bool hidePanel);
    void Fire(const std::function<void()>& notice) const
    {
        if (notice) notice();
    }

    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    uint16_t fecha_ = 0;
    bool tpv_ = false;
    TMadeByName<TSalonRedodidModel> held_;
};

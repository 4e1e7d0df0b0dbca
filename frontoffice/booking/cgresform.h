// TCgResForm: the window "Redodids de cupo", the bookings that occupy one agency's allotment on one
// night: every booking day of that night (arrival and stay days, not departures) whose booking is
// an allotment booking of the agency. A row opens the booking's detail window ("TResDetForm" by
// class name, mode 'D'); the list is read again afterwards. TCrThread is its reader.
#pragma once
#include <cstdint>

#include "frontoffice/client/records/agencia.h"
#include "frontoffice/controls/listreadthread.h"
#include "frontoffice/controls/scrollpanel.h"

class TAgBevel;
class TLabel;

class TCrThread : public TListReadThread {
public:
    int16_t Agencia = 0;
    uint16_t Fecha = 0;

protected:
    void NewSelection(TUbp& pages) override;
};

class TCgResForm : public TScrollForm {
public:
    static constexpr int kFilas = 16;  // with the title row
    static constexpr int32_t kListKind = 5;
    static constexpr int32_t kSeleccionar = 1;
    static constexpr int32_t kRolAnuladas = 19;
    static constexpr int32_t kRolPrepago = 20;
    static constexpr int32_t kRolVip = 21;

    explicit TCgResForm(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;

    // Each starts the reader ('S') once both the night and the agency are set and one changed.
    void SetFecha(uint16_t fecha);
    void SetAgencia(int16_t agencia);
    uint16_t Fecha() const { return fecha_; }
    int16_t Agencia() const { return agencia_; }

    void StartReader(char command, const TUbp::TKey* startKey) override;
    void ShowRecord(int row) override;
    void GridDblClick(TObject* sender) override;
    void PopupMenuOnClick(TObject* sender) override;
    // The selected row's booking in its detail window, then the list again ('R').
    void OpenRow();

    TLabel* Titulo = nullptr;
    TAgBevel* AgBevel = nullptr;

private:
    uint16_t fecha_ = 0;
    int16_t agencia_ = 0;
    AG_RECORD ag_{};
    bool inResize_ = false;
};

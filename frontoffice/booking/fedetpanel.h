// TFeDetPanel: the day detail, one date's booking days of one kind (1 arrivals ordered by agency,
// 2 stays and 3 departures ordered by room, 4 passing services by agency), each row a room-day
// record (ENDIA, index EDFETI) with its booking's header (ENGRUPO) as second record, read a page
// at a time by UFeDet::TEdThread. Its popup runs the reception's commands on the row's booking and
// the manual change of the business date. The date menu makes it by class name ("TFeDetPanel")
// as a TDayView: SetTipo, then SetFecha at every date change.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "frontoffice/booking/daylistpanel.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/controls/dayview.h"
#include "frontoffice/controls/listreadthread.h"

class TDbIndex;
class TRedodid;

namespace UFeDet {

// The reader of one request. Every row of the range is listed: no operator filter.
class TEdThread : public TListReadThread {
public:
    int32_t Tipo = 0;
    uint16_t Fecha = 0;
    bool Anuladas = false;  // departures: the cancelled bookings too (last)

    // The header of the room-day record `main` into `buffer` (the row's second record) through
    // the EGRE cursor `c`; recNo its record number. Nothing when the header is gone.
    static void READEG(TDbIndex& c, const uint8_t* main, uint8_t* buffer, int32_t& recNo);

protected:
    void NewSelection(TUbp& pages) override;
};

// The upper key word of a kind's range (EDFETI +19): the model's marker of a day without persons
// when cancelled bookings are listed, one below it when they are left out.
uint16_t UltimaLista(int32_t tipo, bool anuladas);

}  // namespace UFeDet

class TFeDetPanel : public TDayListPanel {
public:
    static constexpr int kFilas = 16;  // with the title row
    // Commands of the shared popup table.
    enum : int32_t {
        kSeleccionar = 1,
        kIntroducir = 2,
        kBorrar = 3,
        kFacturar = 5,
        kLocalizar = 13,
        kOperador = 14,
        kExtras = 17,
        kAnular = 22,
        kImprimir = 29,
        kDetalleClientes = 30,
        kCambioFecha = 32,
        kParteEntrada = 36,
        kDividir = 38,
        kAsignarExtension = 39,
        kDesasignarExtension = 40,
        kRoominglist = 45,
        kDocAdmision = 47,
        kLog = 61,
        kLeerDni = 62,
        kLeerPasaporte = 63,
        kCheckIn = 65,
    };
    // Colour roles.
    enum : int32_t {
        kRolAnuladas = 19,
        kRolPrepago = 20,
        kRolVip = 21,
        kRolDescuadre = 22,
        kRolSinConfirmar = 36,
        kRolMarcaCupo = 39,
        kRolMarcaConfirmacion = 40,
        kRolNoShow = 41,
    };
    // CheckBorrar's answers.
    enum : int { kBorrable = 0, kFacturada = 1, kConExtras = 2, kPeriodoCerrado = 3, kSinRedodid = 4 };

    explicit TFeDetPanel(TComponent* owner);
    ~TFeDetPanel() override;
    void SetupComponent() override;
    void Resize() override;
    void ScanEvent(int& key, int repeat) override;  // keys while busy are dropped; Enter, Escape

    // TDayView: the kind (columns, extension and scanner commands), the date (a new selection and
    // the date's commands), the current page again.
    void SetTipo(int tipo) override;
    void SetFecha(uint16_t fecha) override;
    void Refresh() override;

    void StartReader(char command, const TUbp::TKey* startKey) override;
    void ShowRecord(int row) override;
    void AfterRead() override;
    void GridDblClick(TObject* sender) override;
    void PopupMenuOnClick(TObject* sender) override;
    // Runs popup command `command` on the selected row.
    void RunCommand(int32_t command);

    // The selected row's booking into the held object (none when the row is empty): true when loaded.
    bool LoadRedodid();
    TRedodid* Redodid() const { return redodid_.get(); }
    // 0 the booking may be deleted or cancelled, 1 invoiced (cancel may go on), 2 has extras,
    // 3 arrival in the closed period, 4 no booking; the refusals are shown.
    int CheckBorrar();
    void OpenDetail();
    // The grid's keys: Enter opens the detail, Escape closes the holding window, Alt the popup.
    void GridScan(int& key);

    int Tipo() const { return tipo_; }
    uint16_t Fecha() const { return fecha_; }
    bool Facturando() const { return facturando_; }

private:
    void BeforeWindow();
    void AfterWindow();
    void DateCommands();
    // The row's records; false for an empty row or while reading.
    bool RowRecords(ED_RECORD& ed, EG_RECORD& eg) const;
    void Introducir();
    void Borrar();
    void Anular();
    void Facturar();
    void FacturaDone();
    void CambioFecha();
    void Documentos(int32_t command);
    void Extension(bool asignar);
    void LeerDocumento(bool pasaporte);
    void CheckIn();
    // A stay window by class name on the held booking; true when it ran.
    bool StayWindow(const char* className, char modo);
    void ShowHolder(bool visible);
    int Columna(int id) const;  // the grid column showing column id, -1 when none

    std::vector<int> columnas_;  // column ids in grid order
    bool facturaDone_ = true;

    int32_t tipo_ = 0;
    uint16_t fecha_ = 0;
    bool firstFill_ = true;
    bool facturando_ = false;
    bool compacto_ = false;
    int extensionCol_ = -1;
    std::unique_ptr<TRedodid> redodid_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

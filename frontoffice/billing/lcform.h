// TLcForm ("Movimiento caja"): the editor of one cash movement of LIBCAJA (concept, payment form,
// amount taken in and paid out). It stays open after a save so the saved values stay in view; a
// save re-finds the movement by its record number, never by its date and time alone (two
// movements may share them).
#pragma once
#include <array>
#include <cstdint>

#include "frontoffice/client/records/libcaja.h"
#include "frontoffice/foundation/windows/altaincierta.h"
#include "frontoffice/foundation/windows/qform.h"

class TDEdit;
class TExitBar;
class TLabel;
class TNEdit;
class TQEdit;
class TQGroupBox;
class TTarjetaBox;

class TLcForm : public TQForm {
public:
    explicit TLcForm(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;

    // 'C' the cash book; 'F' and 'P' (invoice lists): date, time and "Cobro" read-only.
    void SetModo(char modo);
    // A copy of the movement read at `recno` (0: never stored). In mode 'C' a movement without
    // date is dated now; callers set the mode first.
    void SetLcRecord(const LC_RECORD& rec, int32_t recno = 0);
    // A read-only operator: every control; any other: payment form and amounts only.
    void SetReadOnly(bool flag) override;
    void ShowRecord();

    // The accept: reads the window into the movement and stores it (added the first time, then
    // updated at its record number). 0 or the store's code (reported; the stored version is then
    // the held one). A new movement whose add a lost server cut off stays in editing with what was
    // typed; the next accept first looks for it (found: taken as stored, not added again).
    [[nodiscard]] int Guardar();
    void Cancelar();

    const LC_RECORD& Record() const { return rec_; }
    int32_t RecNo() const { return recno_; }
    char Modo() const { return modo_; }

    TDEdit* Fecha = nullptr;
    TQEdit* Hora = nullptr;
    TQEdit* Concepto = nullptr;
    TTarjetaBox* FormaPago = nullptr;
    TNEdit* Cobro = nullptr;
    TNEdit* Pago = nullptr;
    TNEdit* Saldo = nullptr;
    TExitBar* Bar = nullptr;

private:
    void Changed();

    char modo_ = 'C';
    bool arranging_ = false;
    bool loading_ = false;
    LC_RECORD rec_{};
    int32_t recno_ = 0;
    TAltaIncierta alta_{"LIBCAJA"};
    TQGroupBox* group_ = nullptr;
    std::array<TLabel*, 7> labels_{};
};

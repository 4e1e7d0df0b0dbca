// salones::TSalonExtraElem and salones::TSalonExtraPanel: the hall extras served in one hall and
// session on one day of a hall booking, one row per EXSALON concept after a heading row (check
// box, description, quantity, unit price, amount). The rows show the day's SALEXTRA record of
// the chosen hall and session, and Store writes it back through the booking.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "frontoffice/client/records/salextra.h"
#include "frontoffice/foundation/windows/qpanel.h"

class TLabel;
class TLongIntList;
class TNEdit;
class TQCheckBox;
class TScrollBox;

namespace salones {

class TSalonDia;
class TSalonRedodid;

class TSalonExtraElem : public TQPanel {
public:
    explicit TSalonExtraElem(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;

    void SetCabecera(bool flag);
    // The concept's description and fixed price (a fixed price cannot be typed).
    void SetExtra(int32_t codigo);
    void SetCantidad(int32_t cantidad);
    void SetPrecio(int32_t precio);
    void Clear();
    // Ticked, and quantity, price and amount shown, exactly when the quantity is not 0.
    void ShowState();
    void Store();
    void Restore();

    int32_t Codigo() const { return codigo_; }
    int32_t Cantidad() const { return cantidad_; }
    int32_t Precio() const { return precio_; }
    int32_t Importe() const { return importe_; }
    // What the edits show now.
    int32_t CantidadMostrada() const;
    int32_t PrecioMostrado() const;

    TQCheckBox* Check() const { return check_; }
    TLabel* Descripcion() const { return descripcion_; }
    TNEdit* CantidadEdit() const { return cantidadEdit_; }
    TNEdit* PrecioEdit() const { return precioEdit_; }
    TNEdit* ImporteEdit() const { return importeEdit_; }

    std::function<void(TSalonExtraElem*)> OnChange;

private:
    void CheckClick();
    // Leaving the quantity or the price: the amount follows; a product beyond a stored amount is
    // refused and the edit left shows its previous value again.
    void EditExit(TNEdit* edit);
    // 0, or kImporteFueraDeRango (told) with nothing changed.
    int ShowImporte(int32_t cantidad, int32_t precio);
    void Changed();

    int32_t precioGuardado_ = 0, precio_ = 0;
    int32_t cantidadGuardada_ = 0, cantidad_ = 0;
    int32_t importe_ = 0;
    int32_t codigo_ = 0;
    int32_t precioFijo_ = 0;
    bool updating_ = false;
    TLabel* titulos_[5] = {};
    TQCheckBox* check_ = nullptr;
    TLabel* descripcion_ = nullptr;
    TNEdit* cantidadEdit_ = nullptr;
    TNEdit* precioEdit_ = nullptr;
    TNEdit* importeEdit_ = nullptr;
};

class TSalonExtraPanel : public TQGroupBox {
public:
    explicit TSalonExtraPanel(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;
    // Every extra row read-only.
    void SetReadOnly(bool flag) override;

    void SetSalonRedodid(TSalonRedodid* redodid);
    void SetSalonDia(TSalonDia* dia);
    // The hall-session codes (hall × 100 + session) of the chooser, in the order of its items.
    void SetCodigos(TLongIntList* codigos) { codigos_ = codigos; }
    // Another date: the rows are cleared until a hall and session of that date is chosen.
    void SetFecha(uint16_t fecha);
    // Entry 1.. of the code list (0: none): another entry, or one that names another hall and
    // session since it was loaded, clears the rows and loads its record.
    void SetSelected(int32_t entry);
    int32_t Selected() const { return selected_; }
    void Load();
    // Writes the record of the chosen day, hall and session: 0 (also with none chosen: nothing
    // written), or the failure (told), the rows keeping what was typed, also when the record was
    // changed meanwhile elsewhere. With `conReserva` the booking is saved with it in one group
    // (alone when none is chosen).
    int Store(bool conReserva = false);
    // The chosen record as stored now.
    void Restore();

    // Item 0 the heading row, then one row per EXSALON concept in table order.
    const std::vector<TSalonExtraElem*>& Rows() const { return rows_; }
    TSalonExtraElem* Row(int32_t codigo) const;
    // The record as last loaded or stored.
    const SX_RECORD& Registro() const { return registro_; }

    std::function<void(TSalonExtraPanel*)> OnChange;

private:
    void RowChange();
    bool Elegido() const;
    void Habilitar();

    bool loading_ = false;
    int32_t selected_ = -1;
    bool layingOut_ = false;
    TScrollBox* scroll_ = nullptr;
    TQPanel* inner_ = nullptr;
    TSalonRedodid* redodid_ = nullptr;
    bool busy_ = false;
    std::vector<TSalonExtraElem*> rows_;
    TSalonDia* dia_ = nullptr;
    TLongIntList* codigos_ = nullptr;
    SX_RECORD registro_{};
    uint16_t fecha_ = 0;
    int32_t codigoCargado_ = 0;  // the hall-session code the rows were loaded for
};

}  // namespace salones

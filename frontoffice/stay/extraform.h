// TExtraForm: the window "Extras" around a TExtraPanel: the booking's header strip (or the
// invoice's box in mode 'F'), the title of the mode, "Facturar" (mode 'H' with a booking object:
// the room's invoicing) and "Imprimir" (the listing "TExtraList" made by class name, so this
// folder includes nothing of the listings), and the exit button the panel makes inactive while it
// reads or writes.
#pragma once
#include <cstdint>

#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/foundation/windows/qform.h"

struct AG_RECORD;
class TExitButton;
class TExtraPanel;
class TFhBevel;
class TLabel;
class TQButton;
class TQGroupBox;
class TRedodid;
class TResHeader;

class TExtraForm : public TQForm {
public:
    explicit TExtraForm(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;

    // Called right after creation: mode 'H' adds "Facturar".
    void SetModo(char modo);
    void ShowRedodid(TRedodid* redodid);
    void ShowEgRecord(const EG_RECORD& eg);
    void SetAgRecord(const AG_RECORD& agencia);
    void ShowFactura(const FA_RECORD& fa);
    void SetHabitacion(int32_t habitacion);

    // "Imprimir": the stay's extras listing; false when no listing is registered.
    bool Imprimir();
    void Facturar();
    void FacturaTerminada();

    TExtraPanel* Panel = nullptr;
    TQGroupBox* Box = nullptr;
    TLabel* Title = nullptr;
    TResHeader* Header = nullptr;
    TFhBevel* FacturaBox = nullptr;
    TQButton* FacturarButton = nullptr;
    TQButton* ImprimirButton = nullptr;
    TExitButton* ExitButton = nullptr;

private:
    void ShowTitle();
    void EnsureHeader();

    char modo_ = 'R';
    TRedodid* redodid_ = nullptr;
    EG_RECORD eg_{};
    int32_t habitacion_ = 0;
    bool arranging_ = false;
};

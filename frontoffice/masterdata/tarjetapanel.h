// TTarjetaPanel: the group box "Tarjeta de crédito" in which a payment card is entered (type,
// expiry month and year, number, holder) for a TjRecord. No security code is asked or kept: the
// record read back always holds 0 there. A stored number is shown masked to its last four digits
// and read back as stored unless the operator types a new one.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "frontoffice/client/records/tjrecord.h"
#include "frontoffice/controls/resdetpage.h"
#include "frontoffice/foundation/windows/qpanel.h"

class TLabel;
class TQComboBox;
class TQEdit;
class TTarjetaBox;

// The number as shown: every character but the last four replaced by '*'.
std::string MaskedCardNumber(std::string_view number);

class TTarjetaPanel : public TQGroupBox, public TResDetPage {
public:
    explicit TTarjetaPanel(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;

    // Shows the record and keeps it. Year: the business year's neighbourhood (-10..+10) selects
    // its item; year 0 selects the business year; another year leaves the list as it was.
    void SetTarjeta(const TjRecord& tarjeta);
    // The kept record updated from the controls, copied to the caller's record and returned.
    // Month and year stay the kept ones while nothing is selected.
    TjRecord& GetTarjeta(TjRecord& tarjeta);
    // The booking detail's card page: the header's card and the window's change event, first showing.
    void ShowPagina(const TResDetVista& vista) override;

    std::function<void(TObject*)> OnChange;  // after a user change of any control

    bool Busy = false;
    bool Arranging = false;
    bool NumeroTecleado = false;  // the operator typed the number since the last SetTarjeta
    TjRecord Tarjeta{};           // the kept record
    TLabel* Labels[5] = {};
    TTarjetaBox* Tipo = nullptr;
    TQComboBox* Mes = nullptr;
    TQComboBox* Anyo = nullptr;
    TQEdit* Numero = nullptr;
    TQEdit* Titular = nullptr;

private:
    void Changed(TObject* sender);
    int BusinessYear() const;
    // The year list: from the business year, or the earlier year anyo, to ten years on or anyo.
    void ListaAnyos(int anyo);
    int primerAnyo_ = 0;
};

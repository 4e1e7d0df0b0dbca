// TLocalizar: the dialog "Localizar redodid", which finds a booking by its locator, lists the
// bookings by name from a typed name (TRedodidForm in mode 'L'), or finds one by its agency and
// the agency's own locator (option "Localizador de agencia"), and opens what it finds: the
// booking's detail ("TResDetForm" by class name, mode 'R') or a hall booking's form
// ("TSalonResForm"). It closes itself after showing a result; an unknown locator keeps it open.
#pragma once
#include <cstdint>
#include <string>

#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/foundation/windows/qform.h"

class TAcceptButton;
class TCancelButton;
class TIdentAg;
class TNEdit;
class TQComboBox;
class TQEdit;

// The locator (kind 0) or the agency's locator (kind 2) matches no booking.
constexpr int kLocalizadorNoExiste = 9724;

class TLocalizar : public TQForm {
public:
    static constexpr int kPorLocalizador = 0;
    static constexpr int kPorNombre = 1;
    static constexpr int kPorAgencia = 2;

    explicit TLocalizar(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;

    // Shows only the controls of the kind (0..2) and gives the first of them the focus.
    void SetTipo(int tipo);
    // The chosen kind's search: 0, or kLocalizadorNoExiste (told; the dialog stays open).
    [[nodiscard]] int Buscar();
    // The default kind of the last set-up: 0 with "Localizar por localizador", else 1.
    static int TipoLocalizarDefecto();

    TQComboBox* TipoBox = nullptr;
    TNEdit* LocalizadorEdit = nullptr;
    TQEdit* NombreEdit = nullptr;
    TIdentAg* AgenciaBox = nullptr;
    TQEdit* LocAgenciaEdit = nullptr;
    TAcceptButton* AceptarButton = nullptr;
    TCancelButton* CancelarButton = nullptr;

private:
    void EditKey(TObject* sender, int& key);
    // The found header's booking (detail or hall form), then the dialog closes.
    void ShowRedodid(const EG_RECORD& eg);
    void CloseDialog();

    bool conAgencia_ = false;
    bool inResize_ = false;
};

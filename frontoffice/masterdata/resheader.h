// TResHeader: the read-only strip at the top of a window that names the booking it works on: the
// agency (number and name), the group or guest name, arrival and departure, and the locator.
#pragma once

#include "frontoffice/foundation/windows/qpanel.h"

struct AG_RECORD;
struct EG_RECORD;
class TDEdit;
class TLabel;
class TQEdit;

class TResHeader : public TQPanel {
public:
    explicit TResHeader(TComponent* owner);
    void SetupComponent() override;
    // Rows from the top: agency number and name, group, arrival and departure, locator; the
    // strip's height ends one gap above the top row and its width fits the widest row.
    void Resize() override;

    // Name, arrival, departure and locator of the header.
    void SetRedodid(const EG_RECORD& eg);
    // Agency number and name; a strip never given an agency, or given an empty record (number 0),
    // shows them empty.
    void SetAgencia(const AG_RECORD& ag);

    bool Arranging = false;
    TLabel* AgenciaLabel = nullptr;
    TLabel* NombreAgenciaLabel = nullptr;  // hidden: the name stands right of the number
    TLabel* GrupoLabel = nullptr;
    TLabel* LlegadaLabel = nullptr;
    TLabel* SalidaLabel = nullptr;
    TLabel* LocalizadorLabel = nullptr;
    TQEdit* Agencia = nullptr;
    TQEdit* NombreAgencia = nullptr;
    TQEdit* Grupo = nullptr;
    TDEdit* Llegada = nullptr;
    TDEdit* Salida = nullptr;
    TQEdit* Localizador = nullptr;
};

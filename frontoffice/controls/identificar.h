// The identification forms: TIdentificar asks who the operator is (list of names or password),
// TnIdentificar a technician's password. Both drive the helpers' identification models and are
// created, shown modally and freed by IdentificarOperador and IdentificarTecnico.
#pragma once
#include <cstdint>

#include "frontoffice/foundation/windows/qform.h"
#include "frontoffice/helpers/identificacion.h"

class TButton;
class TComboBox;
class TEdit;
class TLabel;

class TIdentificar : public TQForm {
public:
    explicit TIdentificar(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;

    void Accept(TObject* sender);
    void Cancel(TObject* sender);
    void SetObligatorio(bool obligatorio);  // list mode: the empty first item comes or goes

    IdentificacionOperador Model;
    bool Arranging = false;
    TButton* AcceptButton = nullptr;
    TButton* CancelButton = nullptr;
    TLabel* Label = nullptr;
    TComboBox* List = nullptr;  // list mode
    TEdit* Password = nullptr;  // password mode
};

class TnIdentificar : public TQForm {
public:
    explicit TnIdentificar(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;

    void Accept(TObject* sender);
    void Cancel(TObject* sender);

    IdentificacionTecnico Model;
    bool Arranging = false;
    TButton* AcceptButton = nullptr;
    TButton* CancelButton = nullptr;
    TLabel* Label = nullptr;
    TEdit* Password = nullptr;
};

// Asks for the operator when due (modal TIdentificar) and logs a change; the identified operator.
int32_t IdentificarOperador();
// As IdentificarOperador; when nobody is identified the user is told so and the result is 0.
int32_t IdentificarOperadorOAvisar();
// 0 without technicians; else the technician the modal TnIdentificar identified (0 none).
int32_t IdentificarTecnico();

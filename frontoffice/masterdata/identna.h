// TIdentNa: the nationality box: "Nacionalidad" and a TNacionComunidad (country and, for the home
// country, autonomous community). The owner sets and reads the codes; a choice that changes
// either raises OnChange (sender the box); ShowNacion and Restore raise nothing.
#pragma once
#include <cstdint>
#include <functional>

#include "frontoffice/foundation/windows/qpanel.h"

class TLabel;
class TNacionComunidad;

class TIdentNa : public TQGroupBox {
public:
    explicit TIdentNa(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;

    void ShowNacion();
    void Store();
    void Restore();  // shown, no event
    void BoxChange(TObject* sender);

    int32_t Nacion = 0;
    int32_t Comunidad = 0;
    bool Filling = false;
    std::function<void(TObject*)> OnChange;
    TLabel* Label = nullptr;
    TNacionComunidad* Control = nullptr;

private:
    int32_t storedNacion_ = 0;
    int32_t storedComunidad_ = 0;
    bool arranging_ = false;
};

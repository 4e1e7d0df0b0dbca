// TNacionComunidad: a country box and, while the home country is chosen, an autonomous-community
// box beside it. Choosing another country hides the community box and clears the community.
#pragma once
#include <cstdint>
#include <functional>

#include "frontoffice/foundation/windows/qpanel.h"

class TNacionBox;
class TComunidadBox;

class TNacionComunidad : public TQPanel {
public:
    explicit TNacionComunidad(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;  // the community box one gap right of the country box, fitted

    void SetNacion(int32_t code);
    void SetComunidad(int32_t code);
    int32_t GetNacion();
    int32_t GetComunidad();

    // Every selection of either box, also one made by SetCode. A country change that clears the
    // community therefore reports twice: the community first, then the country.
    void Changed(TObject* sender, int index);

    std::function<void(TObject*, int index)> OnChange;
    TNacionBox* Nacion = nullptr;
    TComunidadBox* Comunidad = nullptr;

private:
    bool arranging_ = false;
};

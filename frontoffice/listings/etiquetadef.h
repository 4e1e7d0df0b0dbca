// TEtiquetaDef: the editor of the workstation's label-sheet layout (settings key `etiquetadef`),
// the only input of listing 48 "Definir etiquetas". Every effective change is written to the
// settings file at once.
#pragma once
#include <array>
#include <cstdint>

#include "frontoffice/foundation/windows/qpanel.h"
#include "frontoffice/listings/engine/etiquetakey.h"

class TLabel;
class TNEdit;

class TEtiquetaDef : public TQPanel {
public:
    explicit TEtiquetaDef(TComponent* owner);
    void SetupComponent() override;  // reads the key and shows its six values
    void Resize() override;          // six rows, the first at the top; the panel fits them

    // A changed value rewrites the key and the settings file; the same value writes nothing.
    void ValueChange(TObject* sender);

    const TEtiquetaValores& Values() const { return values_; }

    std::array<TLabel*, kEtiquetaValores> Captions{};
    std::array<TNEdit*, kEtiquetaValores> Edits{};

private:
    TEtiquetaValores values_{};
};

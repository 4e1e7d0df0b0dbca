// TPrintButton: the row of output buttons under a listing menu: "Impresora", "Pantalla",
// "Fichero", "Enviar", "Generar", "Fax" and "PDF", offered by the listing's output mask. A press
// records where the listing goes (ToFile, Preview, PrinterName) and fires the row's OnClick.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "frontoffice/foundation/windows/qpanel.h"

class TQButton;

class TPrintButton : public TQPanel {
public:
    static constexpr int kButtons = 7;

    explicit TPrintButton(TComponent* owner);
    void SetupComponent() override;  // the seven buttons, none shown; the row one button high
    void Resize() override;          // the shown buttons share the row's width

    // Bit i-1 offers button i; "Fax" and "PDF" only while their printers are configured.
    void SetButtons(int32_t mask);
    void ButtonClick(TObject* sender);

    std::array<TQButton*, kButtons> Buttons{};
    std::array<bool, kButtons> Shown{};
    bool ToFile = false;
    bool Preview = false;
    std::string PrinterName;  // of "Fax" or "PDF"; empty after the others
    bool Pdf = false;         // "PDF": the listing's PDF file is asked for
};

// TFpPanel: the settlement document layouts of FORMPAG ("Definir documentos"). The list of the
// layouts at the left (popup "~Introducir", "~Borrar") and, to its right, the tabs "Documento",
// "Cabeceras", "Detalles", "Pie", each a TFcPanel editing the panel's working layout; an accept
// stores the whole layout at once, over the layout as it was shown.
#pragma once
#include <cstdint>
#include <string>

#include "frontoffice/client/records/formpag.h"
#include "frontoffice/controls/layouteditor.h"

class TSyncTable;

constexpr int kFpTablaLlena = 9891;       // "No se pueden definir más de 100 documentos"
constexpr int kFpFicheroNoValido = 9892;  // a background or logo that is no plain file name

// The editor of one section of a layout: the document's own values (kind 1) or the placements of
// the header, detail or footer fields (kinds 2 to 4).
class TFcPanel : public TLayoutSection {
public:
    enum Tipo { Documento = 1, Cabeceras = 2, Detalles = 3, Pie = 4 };

    explicit TFcPanel(TComponent* owner);

    // The section's field list (kinds 2 to 4) and its rows.
    void SetTipo(int tipo);
    // The document rows (kind 1), or the selected field's placement (the first when none is).
    void ShowSection() override;
    void ShowDocument();
    void ShowElement(int index) override;
    // The rows into the layout; a background or logo that is no plain file name is refused with
    // a message and the layout is left as it was.
    [[nodiscard]] int StoreDocument();
    void StorePlacement(int index);
    [[nodiscard]] int StoreSection() override;

    // The first field code of the section (1, 21, 51; 0 for the document).
    int Base() const;

    FP_RECORD* Layout = nullptr;  // the editor's working layout

private:
    int shown_ = 0;
};

class TFpPanel : public TLayoutBook {
public:
    explicit TFpPanel(TComponent* owner);
    void SetupComponent() override;

    // Stores the working layout: a new one as the last number + 1 (refused when the table is
    // full), a shown one over the record as it was shown (changed elsewhere: the stored one shown).
    [[nodiscard]] int SectionAccept(TObject* sender);
    TFcPanel* Section(int kind) const;  // 1..4

    FP_RECORD Work{};   // the layout shown and edited
    FP_RECORD Saved{};  // as last shown or stored

protected:
    int32_t WorkNumber() const override { return static_cast<int32_t>(Work.Numero); }
    std::string LayoutName(TSyncTable& t) const override;
    void TakeLayout(TSyncTable& t) override;
    void ClearLayout() override { Work = FP_RECORD{}; }
    void KeepLayout() override { Saved = Work; }
    void RestoreLayout() override { Work = Saved; }
};

// TFfPanel: the page "Facturas" of the notebook, the invoice document layouts of FACTDEF. A list
// of the layouts at the left (popup "~Introducir", "~Borrar", "Duplicar") and, to its right, one
// tab per section of the layout shown: "Documento", "Cabeceras", "Detalles", "Pie" and, when the
// card-payment service is configured, "Tarjeta crédito". Each section is a TFtPanel editing the
// page's working record with accept and cancel buttons of its own; an accept stores the layout at
// once (the page takes no part in the notebook's editing state). Every layout the page stores is
// marked as being in the new element numbering (kFdNumeracionNueva), so the start-up conversion
// never touches it.
#pragma once
#include <cstdint>
#include <string>

#include "frontoffice/client/records/factdef.h"
#include "frontoffice/controls/layouteditor.h"

class TSyncTable;

constexpr int32_t kFfCommandDuplicate = 67;  // "Duplicar"
constexpr int kFfTablaLlena = 9883;          // no layout number left

// The editor of one section of a layout.
class TFtPanel : public TLayoutSection {
public:
    enum Section { Documento = 1, Cabeceras = 2, Detalles = 3, Pie = 4, Tarjeta = 5 };

    explicit TFtPanel(TComponent* owner);

    // Creates the section's element list (sections 2 to 5) and its fields.
    void SetupSection(int section);
    // The document fields (section 1), or the selected element (the first when none is).
    void ShowSection() override;
    void ShowDocument();
    // The fields into the record; refused (nothing changed, a message) for a background name
    // with a folder or "..", or a setting that does not fit into a full element list.
    [[nodiscard]] int SaveDocument();
    void ShowElement(int index) override;
    [[nodiscard]] int SaveElement(int index);
    [[nodiscard]] int StoreSection() override;
    // SetLayoutElement on the record, with the message of a refusal.
    [[nodiscard]] int SetElement(int code, int line, int position);

    // The section's first element code (21, 1, 51, 91; 71 for the document settings).
    static int FirstCode(int section);
    int SelectedElement() const;  // the index shown in sections 2 to 5

    FD_RECORD* Record = nullptr;  // the layout page's working record

private:
    int shown_ = 0;  // element index shown
};

class TFfPanel : public TLayoutBook {
public:
    explicit TFfPanel(TComponent* owner);
    void SetupComponent() override;

    [[nodiscard]] int SectionAccept(TObject* sender);
    TFtPanel* Section(int section) const;  // 1..5, null when that tab is not offered

    FD_RECORD Work{};   // the layout shown and edited
    FD_RECORD Saved{};  // as last shown or stored

protected:
    int32_t WorkNumber() const override { return Work.Numero; }
    std::string LayoutName(TSyncTable& t) const override;
    void TakeLayout(TSyncTable& t) override;
    void ClearLayout() override { Work = FD_RECORD{}; }
    void KeepLayout() override { Saved = Work; }
    void RestoreLayout() override { Work = Saved; }
    void OtherCommand(int32_t command) override;

private:
    void Duplicate();
};

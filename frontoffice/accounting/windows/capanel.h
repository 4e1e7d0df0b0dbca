// TCaPanel: the page "Contabilidad externa": the accounting settings of CONTAUX record 1 (made on
// the first showing when missing) and the manual closing date of GENDAT. "Aceptar" writes both in
// one write group, each over the record as it was read: a change saved meanwhile at another
// workstation refuses the save, nothing is written and the stored values are shown again.
// "Insertar dígito" and its position are edited alone: once another row changed, "Insertar
// dígito" stays read-only; once a digit was typed, every other row does (until the page is made
// again). Its window left with edits not yet accepted asks whether to save them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "frontoffice/client/records/contaux.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/foundation/windows/qform.h"
#include "frontoffice/foundation/windows/qpanel.h"

class TControl;
class TModBevel;

class TCaPanel : public TQPanel, public TPendingEdits {
public:
    // The rows, 1-based.
    enum Fila {
        kPrograma = 1,
        kDiario,
        kCarpeta,
        kPorAgencia,
        kAcumulado,
        kCobros,
        kDetallados,
        kDiarios,
        kLetraCredito,
        kLetraContado,
        kLetraCobros,
        kDigitos,
        kPagos,
        kUsuario,
        kFechaCierre,
        kPrefijoAgencias,
        kPrefijoEmpresas,
        kInsertarDigito,
        kPosicion,
        kIdentClientes,
        kIdentIngresos,
        kIdentIva
    };

    explicit TCaPanel(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;

    void LoadContaux();
    void AcceptClick(TObject* sender);
    void CancelClick(TObject* sender);
    void FieldChanged(TObject* sender);
    void SetEditing(bool editing);

    TControl* Field(int row) const;
    bool Editing() const { return editing_; }
    int LastSaveResult() const { return result_; }  // 0 stored, else the failing write's code

    bool HasPendingEdits() const override { return editing_; }
    bool SavePendingEdits() override;
    void DropPendingEdits() override { CancelClick(nullptr); }

    CX_RECORD Copia{};    // CONTAUX as read
    GD_RECORD General{};  // GENDAT as read
    TModBevel* EditPanel = nullptr;

private:
    void TakeRows();
    int Store();

    bool filling_ = false;
    bool editing_ = false;
    int result_ = 0;
    const char* failedTable_ = "CONTAUX";  // the table Store wrote last
    bool failureReported_ = false;         // that table reported its failure itself
    std::vector<std::string> captions_;
    std::vector<int32_t> kinds_, lengths_;
    std::vector<TControl*> fields_;
};

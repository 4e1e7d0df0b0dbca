// salones::TEgPanel: the "General" tab of a hall booking: the header's name, document, voucher,
// agency reference, nationality, confirmation, prepayment, cash or credit, the three remark
// lines, the last change, the creation and the release date, in two columns. It works on its own
// copy of the header; Store reads the controls back into it (texts cut to their fields).
#pragma once
#include <array>
#include <cstdint>
#include <functional>

#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/foundation/windows/qpanel.h"

class TDEdit;
class TLabel;
class TNacionBox;
class TNEdit;
class TQCheckBox;
class TQComboBox;
class TQEdit;

namespace salones {

class TEgPanel : public TQPanel {
public:
    static constexpr int kFilas = 16;
    enum Fila {
        kNombre = 1,
        kDni,
        kBono,
        kLocAgencia,
        kNacionalidad,
        kConfirmacion,
        kPrepagoSolicitado,
        kImportePrepago,
        kFechaPrepago,
        kContadoCredito,
        kObs1,
        kObs2,
        kObs3,
        kUltimaModificacion,
        kCreacion,
        kFechaRelease,
    };

    explicit TEgPanel(TComponent* owner);
    void SetupComponent() override;
    // Rows 1..10 on the left, 11..16 on the right, labels as wide as the column's widest.
    void Resize() override;
    // A read-only operator: every control read-only. Otherwise the flag is not applied:
    // "Prepago solicitado" enabled while the prepayment is 0, "Cont. / Cred." fixed for the
    // hotel's own agency.
    void SetReadOnly(bool flag) override;

    void SetEgRecord(const EG_RECORD& eg);
    void Refresh();
    void Store();
    void Accept() { Store(); }
    void Restore() { Refresh(); }
    const EG_RECORD& EgRecord() const { return eg_; }

    TLabel* Label(int fila) const { return labels_.at(static_cast<std::size_t>(fila)); }
    TControl* Control(int fila) const { return controls_.at(static_cast<std::size_t>(fila)); }
    TQEdit* Edit(int fila) const;
    TNEdit* NumEdit(int fila) const;
    TDEdit* DateEdit(int fila) const;
    TQCheckBox* Check(int fila) const;
    TQComboBox* Combo(int fila) const;
    TNacionBox* Nacion() const;

    std::function<void(TObject*)> OnChange;

private:
    void EditChange(TObject* sender);
    void BoxChange(TObject* sender);

    EG_RECORD eg_{};
    bool propia_ = false;
    bool layingOut_ = false;
    bool updating_ = false;
    std::array<TLabel*, kFilas + 1> labels_{};
    std::array<TControl*, kFilas + 1> controls_{};
};

}  // namespace salones

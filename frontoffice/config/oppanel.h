// TOpPanel: the page "Operadores" of the notebook, the operators of OPERADOR with their name,
// password, read-only flag, last identification, password expiry and rights groups. What the
// page offers follows the options "Operador con clave" and "Caducar claves" and the rights of the
// operator using it, read when the page is built. Passwords live only as salted hashes in the
// credential file (the record's bytes stay blank, the edit is masked and never filled): a typed
// text replaces the password, an empty edit keeps it.
#pragma once
#include <cstdint>
#include <string>

#include "frontoffice/config/codetablepages.h"

class TDEdit;
class TQCheckBox;

constexpr int kClaveObligatoria = 9876;  // with passwords, an operator without one
constexpr int kClaveRepetida = 9877;     // another operator has the password typed

class TOpPanel : public TCodeTablePanel, public TMasterOperatorCount {
public:
    using TCodeTablePanel::TCodeTablePanel;
    void SetupComponent() override;
    void ShowRecord(int32_t recNo) override;

    // Counted over the table's current records.
    int MasterOperators() const override;
    int ProtDatosOperators() const;
    // True when an operator other than the one shown has exactly this password (hash check).
    bool ClaveRepetida(const std::string& clave) const;

    bool WithPasswords() const { return withPasswords_; }
    TEdit* ClaveEdit() const { return PasswordEdit(); }
    TDEdit* CaducaEdit() const;
    TQCheckBox* SoloLecturaBox() const;
    // The six group boxes: 0 "Facturación", 1 "Contabilidad", 2 "Recepción", 3 "Servicio técnico",
    // 4 "Maestra", 5 "Prot. datos"; null without passwords.
    TQCheckBox* GroupBox(int i) const;

protected:
    int Store(int32_t keptNo, int32_t number) override;

private:
    bool withPasswords_ = false;
    bool expire_ = false;
};

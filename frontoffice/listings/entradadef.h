// TEntradaDef: the editor of one document layout of DOCDEF: the traveller entry form (type 3) or
// the admission document (type 4): line and column of each element and the two file names. The
// only input of listings 57 and 70; it borrows the listings form's exit bar ("Aceptar" stores the
// record, "Cancelar" shows it again).
#pragma once
#include <array>
#include <cstdint>

#include "frontoffice/client/records/docdef.h"
#include "frontoffice/foundation/windows/qpanel.h"

class TExitBar;
class TLabel;
class TNEdit;
class TQEdit;

class TEntradaDef : public TQPanel {
public:
    static constexpr int kFilas = 34;  // 32 elements, then the background and the logo file
    static constexpr int kElementos = 32;

    explicit TEntradaDef(TComponent* owner);
    ~TEntradaDef() override;  // puts a borrowed exit bar back into browse mode and unhooks it
    void SetupComponent() override;
    void Resize() override;

    // 3 or 4: the captions of that document, then Load.
    void SetDocType(int32_t docType);
    // The exit bar whose "Aceptar" and "Cancelar" the editor uses (not owned; null for none).
    void SetExitBar(TExitBar* bar) { exitBar_ = bar; }
    void Load();
    // Writes the shown layout over the record as it was loaded (compare-and-set): one changed at
    // another workstation meanwhile is refused (9017, reported). A value that does not fit its
    // byte is refused with the number edit's message. 0, or the refusal's or failure's result.
    int Save();
    void ValueChange(TObject* sender);
    void SetEditing(bool on);
    void AcceptClick(TObject* sender);
    void CancelClick(TObject* sender);

    int32_t DocType() const { return docType_; }
    bool Editing() const { return editing_; }

    std::array<TLabel*, kFilas> Captions{};
    std::array<TNEdit*, kElementos> Lineas{};    // first values
    std::array<TNEdit*, kElementos> Columnas{};  // second values
    TQEdit* Fondo = nullptr;                     // background file (row 33)
    TQEdit* Logo = nullptr;                      // logo file (row 34)

private:
    bool loading_ = false;
    TExitBar* exitBar_ = nullptr;
    int32_t docType_ = 0;
    bool editing_ = false;
    DD_RECORD record_{};  // as loaded (stamp 0: none stored)
};

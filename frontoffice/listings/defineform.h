// TDefineForm: the dialog "Configuración listados": the columns a listing prints ("Seleccionado",
// in print order) and the others it offers ("Disponible"). A double-click moves a column across,
// "~Subir" and "~Bajar" reorder, "Aceptar" hands the order to the listing's column choice for its
// next run, "Guardar como predeterminado" stores it in LISTDEF as the hotel's choice (deleted
// when nothing is selected), compare-and-set over the record as the dialog read it.
#pragma once
#include <cstdint>

#include "frontoffice/client/records/listdef.h"
#include "frontoffice/foundation/longintlist.h"
#include "frontoffice/foundation/windows/qform.h"

class TDefineLine;
class TExitBar;
class TLabel;
class TQButton;
class TQListBox;
class TQPopupMenu;

inline constexpr int32_t kComandoSubir = 41;
inline constexpr int32_t kComandoBajar = 42;

class TDefineForm : public TQForm {
public:
    explicit TDefineForm(TComponent* owner);
    ~TDefineForm() override;
    void SetupComponent() override;
    void Resize() override;

    // The listing's column choice (not owned); fills the lists and reads its LISTDEF record.
    void SetDefineLine(TDefineLine* defineLine);
    void Fill();
    void ListDblClick(TObject* sender);
    void MoveClick(TObject* menu);
    void AcceptClick(TObject* sender);
    void CancelClick(TObject* sender);
    // 0, or the refused or failed write's result (reported); nothing for a read-only operator.
    int SaveDefaultClick(TObject* sender);
    void SetEditing(bool on);

    const TLongIntList& SelectedIds() const { return selected_; }
    const TLongIntList& AvailableIds() const { return available_; }

    TQPopupMenu* PopupMenu = nullptr;
    TLabel* SelectedLabel = nullptr;
    TLabel* AvailableLabel = nullptr;
    TQListBox* SelectedList = nullptr;
    TQListBox* AvailableList = nullptr;
    TExitBar* ExitBar = nullptr;
    TQButton* SaveButton = nullptr;

private:
    void RebuildAvailable();
    void ReadListDef();

    TLongIntList selected_;
    TLongIntList available_;
    TDefineLine* defineLine_ = nullptr;
    LF_RECORD listdef_{};  // the listing's LISTDEF record as read (stamp 0: none)
    bool listdefFound_ = false;
};

// TCuposForm: the window "Cupos" of one agency's allotment contracts: the contract list (newest
// page first), the period panel that replaces it while a contract's nights are edited, and the
// release panel of the selected contract. TCgThread is its reader (CGAGFE).
#pragma once
#include <cstdint>

#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/cugrupo.h"
#include "frontoffice/controls/listreadthread.h"
#include "frontoffice/controls/scrollpanel.h"

class TAgBevel;
class TCuposFechaPanel;
class TQButton;
class TQGroupBox;
namespace UCupos {
class TCuposPanel;
}

class TCgThread : public TListReadThread {
public:
    int16_t Agencia = 0;

protected:
    void NewSelection(TUbp& pages) override;
};

class TCuposForm : public TScrollForm {
public:
    static constexpr int kFilas = 16;  // with the title row
    static constexpr int32_t kListKindCupos = 4;
    static constexpr int32_t kSeleccionar = 1;
    static constexpr int32_t kIntroducir = 2;
    static constexpr int32_t kBorrar = 3;
    static constexpr int32_t kDetalle = 43;

    explicit TCuposForm(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;

    // Mode 'A': the agency shown in the bevel, its contracts read ('S').
    void SetAgRecord(const AG_RECORD& ag);

    void StartReader(char command, const TUbp::TKey* startKey) override;
    void ShowRecord(int row) override;
    void PopupMenuOnClick(TObject* sender) override;
    void AfterRead() override;

    // A popup command on the selected row, as a click on it does.
    void RunCommand(int32_t command);
    void RowSelect(int row);
    void NuevoReleaseClick();
    void AcceptClick();
    void CancelClick();
    void SetEditing(bool editing);
    bool Editing() const { return editing_; }
    bool PeriodoShown() const;

    char Modo() const { return modo_; }
    const AG_RECORD& AgRecord() const { return ag_; }

    TQButton* NuevoButton = nullptr;
    TAgBevel* AgBevel = nullptr;
    TQGroupBox* ListBox = nullptr;
    TQGroupBox* ReleaseBox = nullptr;
    UCupos::TCuposPanel* Releases = nullptr;
    TCuposFechaPanel* Periodo = nullptr;

private:
    void Command(int32_t command);
    void ShowPeriodo(bool show);
    bool SelectedContract(CG_RECORD& cg) const;

    char modo_ = 'A';
    AG_RECORD ag_{};
    bool editing_ = false;
    bool inResize_ = false;
};

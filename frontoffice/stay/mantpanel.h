// TMantPanel: the detail of one breakdown, in the list's place: date, time, room or location,
// description, operator, technician, solution, and the free text beside them. Any change shows
// accept and cancel instead of "Salir"; accept identifies the operator and writes the breakdown
// and its text as one group (a failure is reported and the detail stays in editing); cancel shows
// the stored breakdown again; "Salir" calls OnClose.
#pragma once
#include <array>
#include <cstdint>
#include <functional>

#include "frontoffice/client/records/manten.h"
#include "frontoffice/controls/memoform.h"
#include "frontoffice/foundation/windows/qform.h"
#include "frontoffice/foundation/windows/qpanel.h"

class TAcceptButton;
class TCancelButton;
class TDEdit;
class TLabel;
class TQButton;
class TQEdit;
class TTecnicoBox;
class TUbicGroup;

class TMantPanel : public TQPanel, public TPendingEdits {
public:
    explicit TMantPanel(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;

    // Shows the breakdown (recNo 0 and a zeroed record: a new one, dated on the business date
    // and the current time) with its free text.
    void ShowAveria(int32_t recNo, const MT_RECORD& mt);
    // 0 when written (or nothing to write); else the failure, the panel still editing.
    [[nodiscard]] int Aceptar();
    void Cancelar();
    bool Editing() const { return editing_; }
    // Its window left while editing asks whether to save.
    bool HasPendingEdits() const override { return editing_; }
    bool SavePendingEdits() override { return Aceptar() == 0 && !editing_; }
    void DropPendingEdits() override { Cancelar(); }
    int32_t RecNo() const { return recNo_; }
    const MT_RECORD& Averia() const { return mt_; }

    std::function<void()> OnClose;
    // The operator's identification (the modal form); tests put another in its place.
    std::function<int32_t()> IdentificarOperadorFn;

    std::array<TLabel*, 7> Captions{};
    TDEdit* Fecha = nullptr;
    TQEdit* Hora = nullptr;
    TUbicGroup* HabUbic = nullptr;
    TQEdit* Descripcion = nullptr;
    TQEdit* Operador = nullptr;
    TTecnicoBox* Tecnico = nullptr;
    TQEdit* Solucion = nullptr;
    TMemoPanel* Memo = nullptr;
    TQButton* SalirButton = nullptr;
    TAcceptButton* AcceptButton = nullptr;
    TCancelButton* CancelButton = nullptr;

private:
    void Fill();
    void Changed();
    void SetEditing(bool editing);

    int32_t recNo_ = 0;
    MT_RECORD mt_{};
    TMemoBlock memo_;
    bool memoChanged_ = false;
    bool filling_ = false;
    bool editing_ = false;
    bool arranging_ = false;
};

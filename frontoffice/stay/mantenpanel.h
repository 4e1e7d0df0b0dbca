// TMantenPanel: the breakdowns list (data file MANTEN, list kind 24) with its reader TMtThread,
// over every breakdown (mode 'M'), one room ('H') or one location ('U'), all or pending only,
// newest page first; "s~Olucionado" and "Pendiente" solve and reopen the current breakdown,
// "~Borrar" (right 17) deletes it, "~Seleccionar" / a double click and "~Introducir" show the
// detail panel TMantPanel in the list's place. The writes are the free functions below, so that
// any thread runs them on its own connection.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "frontoffice/client/records/manten.h"
#include "frontoffice/controls/listreadthread.h"
#include "frontoffice/controls/memoform.h"
#include "frontoffice/controls/scrollpanel.h"
#include "frontoffice/helpers/horaresolucion.h"

class TDEdit;
class TLabel;
class TMantPanel;
class TQButton;

// The resolution time is minutes since midnight (hh x 60 + mm), shown as hh:mm (HoraResolucionText).
int16_t HoraResolucion(int32_t hundredths);

// Sets pages on the index of the mode and state (MTFECHA, MTPEND, MTHABUB, MTHPEND) with the
// range of the room (mode 'H') or location ('U'), dates 0..0x7FFF, and selects from the end.
void SelectMantenRange(TUbp& pages, char modo, int32_t valor, int32_t estado);

// Writes a breakdown, and with `memo` its free text, as one write group: a never-stored one
// (stamp 0) is added (recNo := its number), otherwise record recNo is updated over the record as
// read; a memo is added, updated, or deleted when empty. The stored record (stamp, memo number)
// comes back into mt. 0, or the failed write's code (reported; nothing stays written).
[[nodiscard]] int GrabarAveria(MT_RECORD& mt, int32_t& recNo, const TMemoBlock* memo = nullptr);
// The free text of a breakdown (empty block when it has none).
TMemoBlock LeerMemoAveria(const MT_RECORD& mt, int32_t recNo);
// The breakdown stored now as record recNo, with its free text: 0, recordstore's not-found code
// when it is gone, or the read's failure (nothing said).
[[nodiscard]] int LeerAveria(int32_t recNo, MT_RECORD& mt, TMemoBlock& memo);

// Solving and reopening on a copy: an empty text when the change was made, else the refusal.
// tecnico: the identified technician (0 none; then the breakdown keeps its own).
std::string SolucionarAveria(MT_RECORD& mt, int32_t tecnico);
std::string ReabrirAveria(MT_RECORD& mt, int32_t tecnico, bool tecnicoObligatorio);

class TMtThread : public TListReadThread {
public:
    char Modo = 'M';
    int32_t Valor = 0;
    int32_t Estado = 0;  // 0 all, 1 pending only

protected:
    void NewSelection(TUbp& pages) override;
};

class TMantenPanel : public TScrollPanel {
public:
    static constexpr int kFilas = 15;
    static constexpr int32_t kSeleccionar = 1, kIntroducir = 2, kBorrar = 3, kSolucionado = 27, kPendiente = 28;

    explicit TMantenPanel(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;

    void SetModo(char modo);
    void SetValor(int32_t valor);
    // The toggle button: "Pendientes" shows the pending ones only, "Todas" all again.
    void ToggleEstado();
    char Modo() const { return modo_; }
    int32_t Valor() const { return valor_; }
    int32_t Estado() const { return estado_; }

    void StartReader(char command, const TUbp::TKey* startKey) override;
    void ShowRecord(int row) override;
    void GridDblClick(TObject* sender) override;
    void PopupMenuOnClick(TObject* sender) override;
    // MTFECHA (all) or MTPEND (pending) key of the date edit's date; a page from it.
    void SearchButtonOnClick(TObject* sender) override;

    // The technician's identification (the modal form); tests put another in its place.
    std::function<int32_t()> IdentificarTecnicoFn;

    TMantPanel* Detail = nullptr;
    TQButton* ToggleButton = nullptr;
    TQButton* SearchButton = nullptr;
    TDEdit* FechaEdit = nullptr;
    TLabel* Title = nullptr;

private:
    void ShowTitle();
    void CambiarEstado(int32_t command);
    void Borrar();
    void ShowDetail(bool detail);

    char modo_ = 'M';
    int32_t valor_ = 0;
    int32_t estado_ = 0;
    bool arranging_ = false;
};

// TLlForm: the window "Llamadas" of the interface events (data file LLAMADAS, list kind 18): every
// event in date order (mode 'F', optionally of one origin) or the events of one extension (mode
// 'E'), newest page first. "~Cargar" charges a pending event to the room of its extension;
// "~Borrar" (debug mode only) deletes one. TLlThread is its reader; CargarEvento the charge.
#pragma once
#include <cstdint>
#include <string>

#include "frontoffice/client/records/llamadas.h"
#include "frontoffice/controls/listreadthread.h"
#include "frontoffice/controls/scrollpanel.h"

class TDEdit;
class TGroupBox;
class TLabel;
class TOrigenLLamadaBox;
class TQButton;

// "Duración": hh:mm:ss with leading zeros and colons dropped while more than 4 characters remain,
// blanks on the left to 8 characters ("    1:05" for 65 seconds); a negative duration reads 0,
// one of 100 hours or more 99:59:59.
std::string DuracionLlamada(int32_t segundos);

// The outcome of "~Cargar" on an event as the page read it, found again in LLFECHA by its key and
// record number.
enum class TCargaLlamada {
    Cargada,       // posted (or a booth event cleared) and the event rewritten
    YaCargada,     // not pending any more, or charged meanwhile at another workstation
    SinCargo,      // nothing applied (no room, booking or amount): stays pending
    NoEncontrada,  // the record vanished or moved since it was read
    Error,         // a read or write failed (reported by the client); nothing stays written
};
// Posting the extra and rewriting the event's flag are one write group; the event is updated
// only over the record as it was read, so a second workstation charging the same event fails and
// its extra is rolled back. Runs on the calling thread's connection.
TCargaLlamada CargarEvento(const LL_RECORD& shown, int32_t recNo);

class TLlThread : public TListReadThread {
public:
    char Modo = 'F';
    int32_t Extension = 0;
    int32_t Procedencia = 0;  // 0 all, else origin + 1

protected:
    void NewSelection(TUbp& pages) override;
};

class TLlForm : public TScrollForm {
public:
    static constexpr int kFilas = 15;
    static constexpr int32_t kComandoBorrar = 3;
    static constexpr int32_t kComandoCargar = 24;

    explicit TLlForm(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;

    // 0: mode 'F' (every event); else mode 'E' for that extension, with its title box. Then 'S'.
    void SetExtension(int32_t extension);
    char Modo() const { return modo_; }
    int32_t Extension() const { return extension_; }
    int32_t Procedencia() const { return procedencia_; }

    void StartReader(char command, const TUbp::TKey* startKey) override;
    void ShowRecord(int row) override;
    void GridDblClick(TObject*) override {}
    void PopupMenuOnClick(TObject* sender) override;
    // A page from the key of the index browsed: LLFECHA (date, time 0), LLEXTENS (extension,
    // date) or LLPROCED (origin, date), the date taken from the date edit.
    void SearchButtonOnClick(TObject* sender) override;

    TOrigenLLamadaBox* OrigenBox = nullptr;
    TQButton* SearchButton = nullptr;
    TDEdit* FechaEdit = nullptr;
    TGroupBox* TitleBox = nullptr;
    TLabel* TitleLabel = nullptr;

private:
    void Cargar();
    void Borrar();

    char modo_ = 'F';
    int32_t extension_ = 0;
    int32_t procedencia_ = 0;
    bool inResize_ = false;
};

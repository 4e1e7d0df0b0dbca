// TIdentAg: the agency box "Agencia": number "ZZZZ9" (agencies 1..32767, AGNUMERO), name found
// by its beginning (AGNOMBRE), tax id "C.I.F." shown only, and "Buscar". The owner's setters raise
// no event; an unknown number stays in the box with the empty record, without a message or an
// event; a name that no agency name begins with is refused ("Agencia no existe").
#pragma once
#include <cstdint>
#include <string>

#include "frontoffice/client/records/agencia.h"
#include "frontoffice/masterdata/identbox.h"

class TIdentAg : public TIdentBox {
public:
    explicit TIdentAg(TComponent* owner);

    // Another number is looked up (the empty record when none, also outside 1..32767); always
    // shown; no event. False when a number other than the current one was not found.
    bool SetAgencia(int32_t numero);
    void SetAgRecord(const AG_RECORD& record);  // shown, no event
    void ShowAgencia();
    // The first agency whose name is not below the typed name (upper case): taken when its name
    // begins with it, else "Agencia no existe"; nothing when no name follows.
    void BuscarNombre();
    // The number edit marked required.
    void SetRequired(bool flag);
    void Store();
    void Restore();  // shown, no event

    AG_RECORD Record{};

protected:
    void NumberExit() override;
    void NameExit() override;
    void ButtonClick(int index) override;
    void AddCommands(TQPopupMenu& menu) override;
    void NewFromList(TReScroll& list) override;

private:
    AG_RECORD storedRecord_{};
    int32_t storedNumero_ = 0;
    std::string storedNombre_;
    std::string storedCif_;
};

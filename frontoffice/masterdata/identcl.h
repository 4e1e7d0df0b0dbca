// TIdentCl: the client box "Cliente" ("Propietario" in owner mode): number "ZZZZZ9" (CLNUMERO),
// name, identity document "D.N.I." (CLDNI), "Buscar", "Nuevo" and, while the document scanner is
// ready, "Leer carné" and "Leer pasaporte". A document no client has leaves a walk-in client:
// number 0 with the typed name and document. A document lookup that found a client swallows the
// button click that left the document edit.
#pragma once
#include <cstdint>
#include <string>

#include "frontoffice/client/records/cliente.h"
#include "frontoffice/masterdata/identbox.h"

class TClForm;

class TIdentCl : public TIdentBox {
public:
    explicit TIdentCl(TComponent* owner);
    void SetupComponent() override;

    // Another number (or any while the current one is 0) is looked up (the empty record when
    // none), shown, and raises OnChange. False when a number was looked up and not found.
    bool SetCliente(int32_t numero);
    void SetClRecord(const CL_RECORD& record);  // shown, no event
    void ShowCliente();
    // A document text other than the kept one: the client holding exactly that document is
    // taken (and the next button click swallowed); OnChange in every case.
    void SetDni(const std::string& text);
    // The document typed and not taken yet (its exit not run, or refused there) judged now: true
    // when taken, false when refused (said, the focus on it).
    bool TakeDni();
    void SetPropietario(bool flag);
    void SetRequired(bool flag);  // the name edit marked required
    void Store();
    void Restore();  // shown, typed name and document included; no event
    // Reads an identity card (or a passport), stores it as a client, lets the operator complete
    // missing traveller data in the client form, then OnChange. A failed reading changes nothing.
    void LeerDocumento(bool pasaporte);

    CL_RECORD Record{};
    bool Propietario = false;
    TQButton* BuscarButton = nullptr;
    TQButton* CarneButton = nullptr;      // null without a ready scanner
    TQButton* PasaporteButton = nullptr;  // null without a ready scanner
    TQButton* NuevoButton = nullptr;

protected:
    void NumberExit() override;
    void NameExit() override;
    void TaxExit() override;
    void ButtonClick(int index) override;
    void NewFromList(TReScroll& list) override;
    void PlaceButtons() override;

private:
    void Buscar();
    void Nuevo();
    static int32_t NextNumero();

    CL_RECORD storedRecord_{};
    int32_t storedNumero_ = 0;
    std::string storedNombre_;
    std::string storedCif_;
};

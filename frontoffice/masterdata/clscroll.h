// TClScroll: the client list (CLIENTE by CLNOMBRE, CLDNI, CLNUMERO; list kind 14) and its reader
// TClThread. Besides the partner list: name searches split into two surnames, owner lists
// (Propietario: only clients whose owner flag is set, through CLPRNO and CLPRNU, and filtered in
// every order) and mode 'M', the clients of one company through CLEMNO with the order buttons
// hidden. A double click opens the client form.
#pragma once
#include <cstdint>
#include <string>

#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/empresa.h"
#include "frontoffice/masterdata/rescroll.h"

// The two surnames a name search looks for.
struct TApellidos {
    std::string Apellido1;
    std::string Apellido2;
    bool operator==(const TApellidos&) const = default;
};

// BuscarNombre's split: at the first "+", or at the first blank when exactly one blank stands
// before the last character; the parts keep their blanks.
TApellidos SplitNombreBuscado(const std::string& text);
// The search box's split: at the first "+", else at the first blank; the first part without its
// trailing blanks, the second without its leading ones.
TApellidos SplitNombreCaja(const std::string& text);

class TClThread : public TReScrollThread {
public:
    TClThread(char order, bool propietario, char mode, int32_t empresa);

protected:
    void NewSelection(TUbp& pages) override;

private:
    bool propietario_;
    char mode_;
    int32_t empresa_;
};

class TClScroll : public TReScroll {
public:
    explicit TClScroll(TComponent* owner);

    void BuscarNombre(const std::string& text) override;
    void Buscar() override;
    // The clients of a company: the host's caption "Clientes de empresa", mode 'M', then 'S'.
    void SetEmRecord(const EM_RECORD& em);
    void AfterRead() override;

    bool Propietario = false;  // set by the host before the first command
    CL_RECORD Copia{};         // the record of the row last opened
    EM_RECORD Empresa{};       // the company of mode 'M'

protected:
    TListReadThread* NewReader(char order) override;
    void ShowRow(int row) override;
    void SetKeyField(TDbIndex& ix, char order, const std::string& text, int32_t numero) override;
    void OpenForm(uint8_t* record) override;

private:
    // The index the list reads in the order (owner and company lists included).
    const char* ReadIndex(char order) const;
};

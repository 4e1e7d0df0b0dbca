// The accounting code-table pages, each a TCodeTablePanel of one replicated table: TCcPanel
// (CCONT ledger accounts), TCxPanel (CEXTRA extra concepts), TXsPanel (EXSALON hall concepts),
// TBaPanel (BANCOS banks, "c~Obros" lists the bank's cheques), TTjPanel (TARJETA cards),
// TGcPanel (GCUENTAS cash-book accounts), TSoPanel (SOCIEDAD companies).
// A record in use (TCuentasPanel::CuentaEnUso) is neither deleted nor renumbered: "Cuenta en uso,
// no se puede borrar". A save over a record changed meanwhile at another workstation is refused
// and the stored record shown.
#pragma once
#include <cstdint>

#include "frontoffice/controls/codetablepanel.h"

constexpr int kCuentaEnUso = 9891;     // "Cuenta en uso, no se puede borrar"
constexpr int32_t kCommandCobros = 7;  // "c~Obros"

class TCuentasPanel : public TCodeTablePanel {
public:
    using TCodeTablePanel::TCodeTablePanel;
    void ShowRecord(int32_t recNo) override;
    void PopupMenuOnClick(TObject* sender) override;

    // True when records elsewhere name this number; false for 0 and on the pages without a test.
    virtual bool CuentaEnUso(int32_t /*numero*/) { return false; }

protected:
    int Store(int32_t keptNo, int32_t number) override;
    // Rows frozen while the record is in use, besides the number; the test runs at each showing
    // unless the page tests only on a deletion or renumbering.
    virtual void Congelar(bool /*enUso*/) {}
    bool PruebaAlMostrar = true;
};

class TCcPanel : public TCuentasPanel {
public:
    using TCuentasPanel::TCuentasPanel;
    void SetupComponent() override;
    // An extra concept, a hall concept or a CONTA place names the account.
    bool CuentaEnUso(int32_t numero) override;
};

class TCxPanel : public TCuentasPanel {
public:
    using TCuentasPanel::TCuentasPanel;
    void SetupComponent() override;
    // EXTRAS holds a charge of the concept (index FXACFE).
    bool CuentaEnUso(int32_t numero) override;

protected:
    void Congelar(bool enUso) override;  // "Tarifa I.V.A.", "I.V.A. incluido", "Comisión", "Fact. restaurante"
};

// Tests its use only on a deletion or a renumbering: SALEXTRA has no index by concept.
class TXsPanel : public TCuentasPanel {
public:
    using TCuentasPanel::TCuentasPanel;
    void SetupComponent() override;
    // A SALEXTRA item names the concept.
    bool CuentaEnUso(int32_t numero) override;
};

class TBaPanel : public TCuentasPanel {
public:
    using TCuentasPanel::TCuentasPanel;
    void SetupComponent() override;
    void PopupMenuOnClick(TObject* sender) override;  // 7: the bank's cheques, shown modally
    // TALONES holds a collection of the bank (index TABANCO).
    bool CuentaEnUso(int32_t numero) override;
};

class TTjPanel : public TCuentasPanel {
public:
    using TCuentasPanel::TCuentasPanel;
    void SetupComponent() override;
};

class TGcPanel : public TCuentasPanel {
public:
    using TCuentasPanel::TCuentasPanel;
    void SetupComponent() override;
};

class TSoPanel : public TCuentasPanel {
public:
    using TCuentasPanel::TCuentasPanel;
    void SetupComponent() override;
};

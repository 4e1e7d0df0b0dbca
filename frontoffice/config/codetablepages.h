// The eight code-table pages of the notebook on the controls' TCodeTablePanel: TMlPanel (MAILING),
// TTnPanel (TECNICO), TUbPanel (UBICA), TChPanel (CARHAB), TNtPanel (TEMPORA), TPoPanel
// (PROCEDEN), TTlPanel (TIPOCL), TDePanel (DESCUENT).
#pragma once
#include <cstdint>

#include "frontoffice/config/fijosform.h"
#include "frontoffice/controls/codetablepanel.h"
#include "frontoffice/controls/menuarea.h"

class TMlPanel : public TCodeTablePanel {
public:
    using TCodeTablePanel::TCodeTablePanel;
    void SetupComponent() override;
};

// Technicians: the password is stored only as a salted hash in the credential file; the record
// keeps its bytes blank and the masked "Clave" edit never shows a stored password. A typed text
// replaces it, an empty edit keeps it; deleting a technician removes his password too.
class TTnPanel : public TCodeTablePanel {
public:
    using TCodeTablePanel::TCodeTablePanel;
    void SetupComponent() override;
};

// Locations; the breakdowns form embeds it in mode 'A' as a read-only picker with command 49,
// which calls OnAverias; a folder below this one reaches it through TAveriasPicker (or
// TMenuArea::SetModo) and TTablePanel.
class TUbPanel : public TCodeTablePanel, public TAveriasPicker, public TMenuArea {
public:
    using TCodeTablePanel::TCodeTablePanel;
    void SetupComponent() override;
    void PopupMenuOnClick(TObject* sender) override;
    int32_t GetNumero() const override { return CurrentRecNo; }
    void SetModo(char modo) override;
    char Modo() const { return modo_; }

private:
    char modo_ = ' ';
};

class TChPanel : public TCodeTablePanel {
public:
    using TCodeTablePanel::TCodeTablePanel;
    void SetupComponent() override;
};

// Seasons: the short name is not shown and stays as stored.
class TNtPanel : public TCodeTablePanel {
public:
    using TCodeTablePanel::TCodeTablePanel;
    void SetupComponent() override;
};

class TPoPanel : public TCodeTablePanel {
public:
    using TCodeTablePanel::TCodeTablePanel;
    void SetupComponent() override;
};

class TTlPanel : public TCodeTablePanel {
public:
    using TCodeTablePanel::TCodeTablePanel;
    void SetupComponent() override;
};

class TDePanel : public TCodeTablePanel {
public:
    using TCodeTablePanel::TCodeTablePanel;
    void SetupComponent() override;
};

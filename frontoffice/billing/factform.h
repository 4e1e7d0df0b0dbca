// TFactForm ("Facturas"): the issued invoices of FACTURAS a page at a time (list kind 8), in one
// of five modes: 'F' all by date, 'A' one agency's (all, or only the pending ones from the oldest),
// 'C' one client's, 'E' one company's, 'S' one intermediary's; newest page first. A search finds
// the page of a date or opens the invoice of a typed number; a row opens the invoice's detail
// TFactDetForm, its booking or its extras. TFaThread is its reader.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/central.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/empresa.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/controls/listreadthread.h"
#include "frontoffice/controls/menuarea.h"
#include "frontoffice/controls/scrollpanel.h"

class TDEdit;
class TFactDetForm;
class TQButton;
class TQEdit;
class TRadioButton;
class TRadioGroup;
class TReBevel;

// What a selection of the invoice list reads: the mode, the pending filter of mode 'A' ('T' all,
// 'P' pending only) and the holder's number (agency, client, company or intermediary).
struct TFacturaFiltro {
    char Modo = 'F';
    char Pendientes = 'T';
    int32_t Titular = 0;
};

// The index of the filter's list (FAFECHA, FAAGFE, FAPEAG, FATIPA, FACSFE).
const char* FacturaIndex(const TFacturaFiltro& filtro);
// The key of the filter's first invoice on or after `fecha`, on its index.
TUbp::TKey FacturaKey(TDbIndex& cursor, const TFacturaFiltro& filtro, uint16_t fecha);
// A new selection of the filter on the page buffer: its range, from the end except for the pending
// invoices of an agency, and each row's booking header (EGRE by locator; zeros when there is none).
void SelectFacturas(TUbp& pages, const TFacturaFiltro& filtro);

class TFaThread : public TListReadThread {
public:
    TFacturaFiltro Filtro;  // copied from the form before the start

protected:
    void NewSelection(TUbp& pages) override;
};

class TFactForm : public TScrollForm, public TMenuArea {
public:
    static constexpr int kFilas = 16;  // the title row and 15 invoices
    static constexpr int32_t kComandoSeleccionar = 1;
    static constexpr int32_t kComandoRedodid = 18;
    static constexpr int32_t kComandoExtras = 19;

    explicit TFactForm(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;

    // The mode and a new selection; the columns and the holder box are made at the first call.
    void SetModo(char modo) override;
    void SetAgRecord(const AG_RECORD& agencia) override;
    void SetClRecord(const CL_RECORD& cliente) override;
    void SetEmRecord(const EM_RECORD& empresa) override;
    void SetCsRecord(const CS_RECORD& intermediario) override;

    char Modo() const { return modo_; }  // 0 before the first SetModo
    char Pendientes() const { return filtro_.Pendientes; }
    TReBevel* HolderBox() const { return holder_; }

    void StartReader(char command, const TUbp::TKey* startKey) override;
    void ShowRecord(int row) override;
    void GridDblClick(TObject* sender) override;
    void PopupMenuOnClick(TObject* sender) override;
    void SearchButtonOnClick(TObject* sender) override;
    void PendientesClick(TObject* sender);
    void SearchFieldChange(TObject* sender);
    // The detail's invoice into the selected row's page record, and the row drawn again.
    void FactDetFormClose(TObject* sender);

    TQButton* SearchButton = nullptr;
    TQButton* PendientesButton = nullptr;
    TDEdit* FechaEdit = nullptr;
    TRadioGroup* SearchGroup = nullptr;
    TRadioButton* FechaRadio = nullptr;
    TRadioButton* FacturaRadio = nullptr;
    TQEdit* NumeroEdit = nullptr;

private:
    void OpenDetail();
    void SearchNumero();
    void UpdateHolder();

    char modo_ = 0;
    TFacturaFiltro filtro_;
    AG_RECORD agencia_{};
    CL_RECORD cliente_{};
    EM_RECORD empresa_{};
    CS_RECORD intermediario_{};
    TReBevel* holder_ = nullptr;
    TFactDetForm* detail_ = nullptr;  // while shown
    bool changing_ = false;           // a search edit cleared by the other's change
    bool inResize_ = false;
};

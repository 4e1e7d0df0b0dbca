// TFactPanel: the list of the invoices of one booking (list kind 20), read through FARE by the
// reader its factory makes (SetFactReadFactory). Invoices still pending show in the colour of role 52 "Facturas
// pendiente"; a double click does nothing.
#pragma once
#include <cstdint>
#include <functional>

#include "frontoffice/controls/resdetpage.h"
#include "frontoffice/controls/scrollpanel.h"

// Sets pages on FARE and selects the invoices of one booking (numbers 0 .. 7FFFFFFF).
void SelectBookingInvoices(TUbp& pages, int32_t localizador);

// Makes the reader of a panel's booking (a new, suspended thread); the folder that holds the
// reader registers it at start. Without one the panel reads nothing.
using TFactReadFactory = std::function<TListReadThread*(int32_t localizador)>;
void SetFactReadFactory(TFactReadFactory factory);

class TFactPanel : public TScrollPanel, public TResDetPage {
public:
    explicit TFactPanel(TComponent* owner);
    void SetupComponent() override;  // a title row and 6 data rows

    int32_t Localizador() const { return localizador_; }
    // Lists that booking's invoices; while a page is being read only the number changes.
    void SetLocalizador(int32_t localizador);
    // The booking detail's Facturas page: the booking's invoices, first showing.
    void ShowPagina(const TResDetVista& vista) override;

    void StartReader(char command, const TUbp::TKey* startKey) override;
    void ShowRecord(int row) override;
    void GridDblClick(TObject*) override {}
    // The grid grows by whole rows into the space above it; the panel never gets smaller than it.
    void Resize() override;

private:
    int32_t localizador_ = 0;
    bool resizing_ = false;
};

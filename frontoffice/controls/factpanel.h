// TFactPanel: the list of the invoices of one booking (list kind 20), read through FARE by its
// reader TFactReadThread. Invoices still pending show in the colour of role 52 "Facturas
// pendiente"; a double click does nothing.
#pragma once
#include <cstdint>

#include "frontoffice/controls/scrollpanel.h"

// Sets pages on FARE and selects the invoices of one booking (numbers 0 .. 7FFFFFFF).
void SelectBookingInvoices(TUbp& pages, int32_t localizador);

class TFactReadThread : public TListReadThread {
public:
    int32_t Localizador = 0;

protected:
    void NewSelection(TUbp& pages) override { SelectBookingInvoices(pages, Localizador); }
};

class TFactPanel : public TScrollPanel {
public:
    explicit TFactPanel(TComponent* owner);
    void SetupComponent() override;  // a title row and 6 data rows

    int32_t Localizador() const { return localizador_; }
    // Lists that booking's invoices; while a page is being read only the number changes.
    void SetLocalizador(int32_t localizador);

    void StartReader(char command, const TUbp::TKey* startKey) override;
    void ShowRecord(int row) override;
    void GridDblClick(TObject*) override {}
    // The grid grows by whole rows into the space above it; the panel never gets smaller than it.
    void Resize() override;

private:
    int32_t localizador_ = 0;
    bool resizing_ = false;
};

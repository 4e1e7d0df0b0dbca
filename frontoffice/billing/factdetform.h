// TFactDetForm ("Factura"): one issued invoice in full, opened by the invoice list.
#pragma once
#include <cstdint>

#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/foundation/windows/qform.h"

class TFactDetForm : public TQForm {
public:
    explicit TFactDetForm(TComponent* owner);
    void SetupComponent() override;

    void SetFaRecord(const FA_RECORD& factura);
    void SetAgRecord(const AG_RECORD& agencia);
    // The invoice as stored (or as last taken back from a child window).
    const FA_RECORD& Factura() const { return factura_; }
    // A child window's invoice (the payments' after a collection) becomes the form's and is shown.
    void TomarFactura(const FA_RECORD& factura);

private:
    FA_RECORD factura_{};
    AG_RECORD agencia_{};
};

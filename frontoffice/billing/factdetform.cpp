#include "frontoffice/billing/factdetform.h"

TFactDetForm::TFactDetForm(TComponent* owner) : TQForm(owner) {}

void TFactDetForm::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Factura");
}

void TFactDetForm::SetFaRecord(const FA_RECORD& factura) { factura_ = factura; }

void TFactDetForm::SetAgRecord(const AG_RECORD& agencia) { agencia_ = agencia; }

void TFactDetForm::TomarFactura(const FA_RECORD& factura) { factura_ = factura; }

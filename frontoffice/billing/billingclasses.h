// The billing windows that other areas open by class name (the main window's invoicing menu and
// the relations window open the invoice list "TFactForm" and the cheque list "TTalForm", the main
// window "Facturas recibidas" "TLcScroll", the date menu the cash desk "TCajaForm"), registered once
// at program start.
#pragma once

// Registers this folder's window classes in the controls' class registry, the extras window of an
// invoice ("TExtraForm") among the invoice windows' (FacturaVentanas) and the rooming list's
// balance check (RegisterSaldosPendientesGrupo); a second call is a
// programming error (the registry refuses a repeated name).
void RegisterBillingClasses();

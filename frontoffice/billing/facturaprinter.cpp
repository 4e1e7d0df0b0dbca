/*
 * Builds the invoice printer that carries its own print engine.
 */
#include "frontoffice/billing/facturaprinter.h"

std::unique_ptr<FacturaPrinter> CrearFacturaPrinter() { return std::make_unique<TQPRinterFactura>(); }

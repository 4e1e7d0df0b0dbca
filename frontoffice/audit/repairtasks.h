// The repair tasks of copied and derived fields: tax identifiers, extra charges, price periods and
// the links of invoices. Each runs on the calling thread's connection, one record (with what must
// change with it) per write group; 0 or the first failure (reported by the cursor layer), which
// stops the walk with the records before it written.
#pragma once
#include <cstdint>
#include <string>

class TRecoverProgress;

// The identifier in capitals with everything but 0-9 and A-Z removed.
std::string LimpiarCif(const std::string& cif);

// Identifiers of agencies (with their AGTABLA entry), clients, companies and booking headers
// cleaned; AGTABLA's remaining entries cleaned in one mass change; every collection of an agency
// given the agency's identifier; every invoice given its holder's. A rewritten invoice keeps its
// previous record in the invoice history.
[[nodiscard]] int AdjudicarCifs(TRecoverProgress& progress);

// Extras whose booking is gone deleted; an extra with an amount but no price gets quantity 1 and
// the amount as price.
[[nodiscard]] int ReconstruirExtras(TRecoverProgress& progress);

// Price details without their period deleted; each agency's or tariff's periods made to start the
// day after the one before ends.
[[nodiscard]] int ComprobarPrecios(TRecoverProgress& progress);

// The deduction split by the commission VAT rate (`tipo`, percent): base = d * 100 / (100 + tipo)
// truncated toward zero, VAT the rest.
struct TSplit {
    int32_t base;
    int32_t iva;
};
TSplit RepartirDeduccion(int32_t d, double tipo);

// Every invoice in date order: its room (0 when HABDEF lacks it), the booking's intermediary, the
// company by "Multiples sociedades" and the split of its deduction set, with the previous record
// in the invoice history; repaired splits and credit invoices paid before their date logged.
[[nodiscard]] int ConectarIntermediarios(TRecoverProgress& progress);

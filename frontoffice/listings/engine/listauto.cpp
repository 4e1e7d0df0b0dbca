// The listing rights: default classes, the rights test and SetListAutoDefaults.
#include "frontoffice/listings/engine/listauto.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/listauto.h"
#include "frontoffice/helpers/identificacion.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/listings/engine/columncatalogue.h"
#include "libraries/recordstore/resultcodes.h"
#include "libraries/recordstore/writegroup.h"

namespace {

// Judges whether an operator may run a listing, and fills the LISTAUTO table with the built-in
// rights. The rights mask comes from the listing's own record or, without one, from the default
// classes below; the rights test and the writing of defaults both get the latter from
// ListAutoDefault. The one-argument test gathers the live record, options and operator and hands
// them to the other overload, which decides on those values alone.
struct TDefaultClass {
    int32_t Mask;
    std::array<int8_t, 64> Listings;  // 0 ends the row
};

// Listings not named here are "Siempre".
constexpr TDefaultClass kDefaults[] = {
    {1, {12, 13, 15, 18, 22, 24, 25, 27, 28, 29, 30, 35, 43, 45, 53, 56, 58, 59, 61, 62, 69, 78, 80, 81, 91, 92}},
    {2, {16, 44, 72, 76, 77, 83, 85}},
    {3, {32, 33}},
    {4, {82, 84, 86, 87, 88, 89, 93}},
    {16, {90}},
};

// A failure the table did not report itself.
int Fallo(int rc, DbWrite op, bool reported)
{
    if (!reported) ReportWriteFailure(rc, op, "LISTAUTO");
    return rc;
}

}  // namespace

int32_t ListAutoDefault(int32_t listing)
{
    // The range test must come first: the unused tail of a row holds zeros, so listing 0 would
    // otherwise match the first row and get mask 1.
    if (listing < 1 || listing > kListingNumbers) return 0;
    for (const TDefaultClass& c : kDefaults)
        if (std::find(c.Listings.begin(), c.Listings.end(), listing) != c.Listings.end()) return c.Mask;
    return kListAutoSiempre;
}

bool IsListAutoSiempre(int32_t mask) { return (mask & ~16) == kListAutoSiempre; }

bool ListadoPermitido(int32_t listing, const LA_RECORD* record, int32_t derechos, int32_t operador, bool conClave,
                      bool porOperador)
{
    if (!conClave) return true;
    const int32_t mask = record ? record->Derechos : ListAutoDefault(listing);
    // An always-allowed mask passes even an operator with no group bits, for whom the bitwise test
    // alone gives 0.
    if ((derechos & mask) != 0 || IsListAutoSiempre(mask)) return true;
    if (!porOperador || !record || operador < 0 || operador >= 8 * static_cast<int32_t>(std::size(record->Operadores)))
        return false;
    // One bit per operator, lowest bit first: operator 10 is bit 2 of byte 1.
    return (record->Operadores[operador / 8] >> (operador % 8) & 1) != 0;
}

bool ListadoPermitido(int32_t listing)
{
    if (!OptListadosConClave()) return true;
    OwnTable t("LISTAUTO");
    const bool found = t->Find(listing);
    const LA_RECORD rec = t->Rec<LA_RECORD>();
    return ListadoPermitido(listing, found ? &rec : nullptr, GetDerechosOperador(), GetOperadorId(), true,
                            OptListadosPorOperador());
}

int SetListAutoDefaults(bool onlyMissing)
{
    OwnTable t("LISTAUTO");
    {
        recordstore::WriteGroup group(DbEngine());
        if (group.Status() != 0) return group.Status();
        for (int32_t listing = 1; listing <= kListingNumbers; ++listing) {
            const bool found = t->Find(listing);
            if (found && onlyMissing) continue;
            LA_RECORD& r = t->Rec<LA_RECORD>();
            // A new record starts out empty, so nothing left in the buffer gets written; an
            // existing one keeps the fields not set below.
            if (!found) {
                r = LA_RECORD{};
                r.Estado = ' ';
            }
            r.Numero = listing;
            r.Derechos = ListAutoDefault(listing);
            // Grants to single operators are cleared in existing records too.
            std::fill(std::begin(r.Operadores), std::end(r.Operadores), uint8_t{0});
            if (const int rc = found ? t->Update() : t->Add(); rc != 0)
                return Fallo(rc, found ? DbWrite::Update : DbWrite::Add, t->FailureReported());
        }
        if (const int rc = group.Commit(); rc != 0) return Fallo(rc, DbWrite::Add, false);
    }
    // Runs after the block has ended the write group, so that the in-memory table is up to date on
    // return.
    SyncCatalog().WaitForNotices();
    return 0;
}

// Reads the recovery tasks share.
#include "frontoffice/audit/recoveryreads.h"

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/facturas.h"

// Two existence checks on a booking: each searches an index for the locator, compares the record
// it lands on, and treats running out of records as a plain no, not as an error.
int HayFacturaDe(int32_t localizador, bool& hay)
{
    OwnCursor fa("FARE");
    fa->Clear();
    fa->Rec<FA_RECORD>().Localizador = localizador;
    hay = fa->Search() && fa->Rec<FA_RECORD>().Localizador == localizador;
    return hay || fa->OK() || IsNoRecord(fa->Result) ? 0 : fa->Result;
}

int HayDiaDe(int32_t localizador, bool& hay)
{
    OwnCursor ed("EDREFE");
    ed->Clear();
    ed->Rec<ED_RECORD>().Localizador = localizador;
    // Only the first record reached is tested.
    hay = ed->Search() && ed->Rec<ED_RECORD>().Localizador == localizador && ed->Rec<ED_RECORD>().Fecha < 0x8000;
    return hay || ed->OK() || IsNoRecord(ed->Result) ? 0 : ed->Result;
}

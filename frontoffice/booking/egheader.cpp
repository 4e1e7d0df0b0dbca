/*
 * Clears the cursor before setting the locator and zeroes the header on a miss, leaving no stale
 * fields.
 */
#include "frontoffice/booking/egheader.h"

bool ReadEgHeader(TDbIndex& egre, int32_t localizador, EG_RECORD& header, int32_t& recNo)
{
    egre.Clear();
    egre.Rec<EG_RECORD>().Localizador = localizador;
    const bool found = egre.Find();
    header = found ? egre.Rec<EG_RECORD>() : EG_RECORD{};
    recNo = egre.RecNo;
    return found;
}

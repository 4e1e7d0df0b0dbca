#include "frontoffice/redodidtion/localizador.h"

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/engrupo.h"

int SiguienteLocalizador(int32_t& localizador)
{
    localizador = 0;
    OwnCursor eg("EGRE");
    eg->Clear();
    if (!eg->Last() && !IsNoRecord(eg->Result)) return eg->Result;
    // An empty index leaves the buffer all zero.
    localizador = eg->Rec<EG_RECORD>().Localizador + 1;
    return 0;
}

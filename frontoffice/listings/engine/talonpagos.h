// The payment lines (PAGOS) of one collection, walked on the caller's PAAGFE cursor.
#pragma once
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/records/pagos.h"
#include "frontoffice/client/records/talones.h"

// Calls f with each payment line of the collection (its agency, date and number), in key order.
template <typename F> void ForEachPagoDeTalon(TDbIndex& paagfe, const TA_RECORD& ta, F f)
{
    paagfe.Clear();
    PA_RECORD& clave = paagfe.Rec<PA_RECORD>();
    clave.Agencia = ta.Agencia;
    clave.Fecha = ta.Fecha;
    clave.Numero = ta.Numero;
    for (bool ok = paagfe.Search(); ok; ok = paagfe.Next()) {
        const PA_RECORD pa = paagfe.Rec<PA_RECORD>();
        if (pa.Agencia != ta.Agencia || pa.Fecha != ta.Fecha || pa.Numero != ta.Numero) break;
        f(pa);
    }
}

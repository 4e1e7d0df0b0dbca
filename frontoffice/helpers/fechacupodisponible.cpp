// TFechaCupoDisponible: the allotment nights of one date (see fechacupodisponible.h).
#include "frontoffice/helpers/fechacupodisponible.h"

#include <limits>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/helpers/calcdisponible.h"
#include "frontoffice/helpers/workingdate.h"

TFechaCupoDisponible::TFechaCupoDisponible() { DbCatalog().Index("CQFECHA").Clone(cursor_); }

TFechaCupoDisponible::~TFechaCupoDisponible()
{
    Clear();
    cursor_.Done();
}

void TFechaCupoDisponible::SetAgencia(int32_t agencia)
{
    agencia_ = agencia;
    cursor_.Done();
    DbCatalog().Index(agencia == 0 ? "CQFECHA" : "CQAGFE").Clone(cursor_);
}

void TFechaCupoDisponible::Clear() { records_.clear(); }

int TFechaCupoDisponible::LoadFecha(uint16_t fecha)
{
    Clear();
    fecha_ = fecha;
    // An agency that no signed 16-bit record number can hold has no allotment.
    if (agencia_ < std::numeric_limits<int16_t>::min() || agencia_ > std::numeric_limits<int16_t>::max()) return 0;
    const bool todas = agencia_ == 0;
    // From the date's lowest agency (or the agency's night) up to the date's highest agency (or the
    // same night): the read-ahead block stops at the bound.
    cursor_.Clear();
    CQ_RECORD& desde = cursor_.Rec<CQ_RECORD>();
    desde.Noche = fecha;
    desde.Agencia = todas ? std::numeric_limits<int16_t>::min() : static_cast<int16_t>(agencia_);
    CQ_RECORD& hasta = cursor_.Rec2<CQ_RECORD>();
    hasta = desde;
    if (todas) hasta.Agencia = std::numeric_limits<int16_t>::max();
    cursor_.ReadAhead = true;
    bool ok = cursor_.Search();
    while (ok) {
        const CQ_RECORD& rec = cursor_.Rec<CQ_RECORD>();
        if (rec.Noche != fecha || (!todas && rec.Agencia != agencia_)) break;
        records_.emplace_back(&rec, sizeof rec);
        ok = cursor_.Next();
    }
    const int rc = cursor_.Result;
    cursor_.ReadAhead = false;
    return ok || IsNoRecord(rc) ? 0 : rc;
}

int32_t TFechaCupoDisponible::GetDisponible(int tipo) const
{
    tcalcdisponible calc;
    const uint16_t fechaTrabajo = BusinessDate();
    int32_t suma = 0;
    for (const helpers::CountedBlock& block : records_) {
        calc.Calcular(*reinterpret_cast<const CQ_RECORD*>(block.Data()), fechaTrabajo);
        const int32_t libres = tipo == 0 ? calc.GetLibresTotal() : calc.GetLibres(tipo);
        if (libres > 0) suma += libres;
    }
    return suma;
}

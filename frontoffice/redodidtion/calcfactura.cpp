#include "frontoffice/redodidtion/calcfactura.h"

#include <mutex>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/redodidtion/redodid.h"

namespace {

std::mutex factoryMutex;
FacturaPrinterFactory& Factory()
{
    static FacturaPrinterFactory factory;
    return factory;
}

}  // namespace

void SetFacturaPrinterFactory(FacturaPrinterFactory factory)
{
    const std::lock_guard lock(factoryMutex);
    Factory() = std::move(factory);
}

FacturaPrinterFactory GetFacturaPrinterFactory()
{
    const std::lock_guard lock(factoryMutex);
    return Factory();
}

TCalcFactura::TCalcFactura() = default;
TCalcFactura::~TCalcFactura() = default;

void TCalcFactura::SetRedodid(TRedodid& redodid)
{
    Redodid = &redodid;
    const EG_RECORD h = redodid.GetEgRecord();
    FDIAS = static_cast<int16_t>(h.Salida - h.Llegada + 1);
    FAG_RECORD = redodid.GetAgRecord();
    if (IsAgenciaPropia(h.Agencia)) {
        FAG_HOTEL = FAG_RECORD;
    } else {
        OwnCursor ag("AGNUMERO");
        ag->Clear();
        ag->Rec<AG_RECORD>().Numero = DatosGenerales().AgenciaPropia;
        FAG_HOTEL = ag->Find() ? ag->Rec<AG_RECORD>() : AG_RECORD{};
    }
    FEM_RECORD = redodid.GetEmRecord();
    FCL_RECORD = redodid.GetClRecord();
    FEG_RECORD = h;
    FFA_RECORD = redodid.GetFaRecord();
    const auto dias = static_cast<std::size_t>(FDIAS > 0 ? FDIAS : 0);  // a header without dates gives none
    for (auto& dia : FCOMISIONABLE) dia.assign(dias, 0);
    FCOMISION_DIA.assign(dias, 0);
}

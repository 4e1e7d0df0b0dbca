/*
 * Supplies what surrounds an invoice's arithmetic: the process-wide print engine factory, an
 * engine set up for one document, the layout read from FACTDEF and the booking's data copied into
 * the document. The factory is shared state, reached under a mutex. NuevaFacturaPrinter must run
 * before AplicarFactDef, because the layout may then replace the copies and font offset on that
 * engine.
 */
#include "frontoffice/redodidtion/calcfactura.h"

#include <mutex>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/factdef.h"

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
    // Returned by value, so the caller runs its own copy after the lock is released.
    return Factory();
}

std::unique_ptr<FacturaPrinter> NuevaFacturaPrinter(const TPrintFactDocu& doc, const FacturaPrinterFactory& propia,
                                                    const std::function<void()>& reprint, int32_t printerIndex)
{
    if (doc.FIMPRIMIR == 0) return nullptr;
    const FacturaPrinterFactory crear = propia ? propia : GetFacturaPrinterFactory();
    std::unique_ptr<FacturaPrinter> printer = crear ? crear() : nullptr;
    if (!printer) return nullptr;
    printer->SetPreview(doc.FPANTALLA != 0);
    printer->SetReprint(reprint);
    if (printerIndex >= 0) printer->SetPrinterIndex(printerIndex);
    printer->SetCopies(doc.FCOPIAS != 0 ? doc.FCOPIAS : 1);
    return printer;
}

bool ExisteFactDef(int32_t formato)
{
    OwnTable t("FACTDEF");
    return formato != 0 && t->Find(formato);
}

void AplicarFactDef(TPrintFactDocu& doc, int32_t formato, FacturaPrinter* printer)
{
    {
        OwnTable t("FACTDEF");
        doc.FFD_RECORD = t->Find(formato) ? t->Rec<FD_RECORD>() : FD_RECORD{};
    }
    doc.AplicarFormato();
    for (const FdElemento& e : doc.FFD_RECORD.Elementos) {
        if (e.Codigo >= 57 && e.Codigo <= 61) doc.FTOTALES = 1;
        // Replaces the single copy set by NuevaFacturaPrinter, provided the request named no
        // number of copies.
        if (e.Codigo == 75 && e.Posicion > 1 && doc.FTIPO != '0' && doc.FCOPIAS == 0 && printer) printer->SetCopies(e.Posicion);
        // The cast makes the offset signed: a stored 254 becomes -2.
        if (e.Codigo == 76 && printer) printer->SetFontSizeOffset(static_cast<int8_t>(e.Posicion));
    }
}

TCalcFactura::TCalcFactura() = default;
TCalcFactura::~TCalcFactura() = default;

void TCalcFactura::SetRedodid(TRedodid& redodid)
{
    Redodid = &redodid;
    const EG_RECORD h = redodid.GetEgRecord();
    // Both end days count: arrival 100 and departure 103 give 4.
    FDIAS = static_cast<int16_t>(h.Salida - h.Llegada + 1);
    SetAgencias(redodid.GetAgRecord(), h.Agencia);
    FEM_RECORD = redodid.GetEmRecord();
    FCL_RECORD = redodid.GetClRecord();
    FEG_RECORD = h;
    FFA_RECORD = redodid.GetFaRecord();
    SetDias(FDIAS);
}

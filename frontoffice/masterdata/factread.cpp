/*
 * Selects one booking's invoices; the registered factory sets the booking number before it hands
 * the thread over.
 */
#include "frontoffice/masterdata/factread.h"

#include "frontoffice/controls/factpanel.h"

void TFactReadThread::NewSelection(TUbp& pages) { SelectBookingInvoices(pages, Localizador); }

void RegisterFactRead()
{
    SetFactReadFactory([](int32_t localizador) -> TListReadThread* {
        auto* thread = new TFactReadThread();
        thread->Localizador = localizador;
        return thread;
    });
}

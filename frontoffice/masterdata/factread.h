// TFactReadThread: the reader of one booking's invoice list (TFactPanel): one command per start on
// the panel's page buffer, the selection being the booking's invoices through FARE (numbers
// 0 .. 2147483647 of its locator). RegisterFactRead puts it behind the panel (main() calls it).
#pragma once
#include <cstdint>

#include "frontoffice/controls/listreadthread.h"

class TFactReadThread : public TListReadThread {
public:
    int32_t Localizador = 0;  // the panel's booking when the thread was made

protected:
    void NewSelection(TUbp& pages) override;
};

void RegisterFactRead();

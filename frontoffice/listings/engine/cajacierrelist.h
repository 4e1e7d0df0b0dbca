// TCajaCierreList: one closing of the cash desk, provisional or definitive: the cash-book
// movements of its period with the running balance from the opening cash, the period's totals,
// and a summary per payment form and per bank (columns of listing number 63). Started by class
// name from the cash desk with the closing record; reads only.
#pragma once
#include <cstdint>

#include "frontoffice/client/records/libcier.h"
#include "frontoffice/listings/engine/listthread.h"

inline constexpr int32_t kListadoCierreCaja = 63;

class TCajaCierreList : public TListThread {
public:
    TCajaCierreList();
    ~TCajaCierreList() override;

    uint8_t Provisional = 0;  // 1 a provisional closing, 0 a stored one
    LR_RECORD Cierre{};       // the closing, copied whole by the creator

protected:
    void Execute() override;
};

// Listings 82 "Redodids por internet" and 83 "Cobros por internet": the internet-booking requests
// (INTRES) of a period, request date by request date, through one walk that asks its subclass
// which request to print, how, and what to do around each date.
#pragma once
#include <cstdint>

#include "frontoffice/listings/engine/listthread.h"

inline constexpr int32_t kListadoRedodidsInternet = 82;
inline constexpr int32_t kListadoCobrosInternet = 83;

struct IR_RECORD;

class TInetList : public TListThread {
public:
    ~TInetList() override;

    uint16_t DesdeFecha = 0;
    uint16_t HastaFecha = 0;

protected:
    TInetList();
    void Execute() final;
    virtual bool Filter(const IR_RECORD& ir) = 0;
    virtual void PrintRecord(const IR_RECORD& ir) = 0;
    virtual void BeginGroup() = 0;
    virtual void EndGroup() = 0;
    virtual void SetTitle() = 0;
    virtual void PrintTotals() = 0;
};

// Every request (or only those that became a booking) with its result's text.
class TInetRedodidsList : public TInetList {
public:
    uint8_t SoloCorrectas = 0;

protected:
    bool Filter(const IR_RECORD& ir) override;
    void PrintRecord(const IR_RECORD& ir) override;
    void BeginGroup() override {}
    void EndGroup() override {}
    void SetTitle() override;
    void PrintTotals() override {}
};

// The requests with a card authorisation, their amounts and the grand total.
class TInetCobrosList : public TInetList {
protected:
    bool Filter(const IR_RECORD& ir) override;
    void PrintRecord(const IR_RECORD& ir) override;
    void BeginGroup() override { totalDia_ = 0; }
    void EndGroup() override { total_ += totalDia_; }
    void SetTitle() override;
    void PrintTotals() override;

private:
    int64_t total_ = 0;
    int64_t totalDia_ = 0;
};

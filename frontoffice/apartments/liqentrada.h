// The record updaters of an owner's collections, payments and charges. Each entry carries through:
// a collection or payment (LIQPAGO) to its settlement's collected total and pending flag (LIQUIDA);
// a charge (LIQCARGO) to its apartment line (LIQHAB) and the settlement's charges and total.
// Save is one operation: the LIQUIDA file lock (shared with TGenLiquidacion), one write group for
// the whole chain, commit, unlock; the messages are shown after the lock is given back. On failure
// nothing is written and the fields hold the records as stored (or as handed in, when not stored).
#pragma once
#include <cstdint>

#include "frontoffice/client/records/liqcargo.h"
#include "frontoffice/client/records/liqhab.h"
#include "frontoffice/client/records/liqpago.h"
#include "frontoffice/client/records/liquida.h"

// One settlement rewritten with its collected total recomputed from LIQPAGO.
class TUpdateLq {
public:
    LQ_RECORD Old{};  // as last read
    LQ_RECORD New{};  // to be stored; after saving as stored

    int Save();
    // Inside the caller's group: an unchanged settlement is not written.
    int Write();
    // New's collected total (64-bit sum, checked into its field) and pending flag.
    int SumPayments();
};

// One collection or payment added, changed or (amount 0) deleted, and its settlement recomputed.
class TUpdateLp {
public:
    LP_RECORD Old{};          // as shown; stamp 0 when new
    LP_RECORD New{};          // to be stored; after saving as stored
    int32_t RecNo = 0;        // Old's record number (0: the first of its key); after saving New's
    LQ_RECORD Liquidacion{};  // its settlement; stamp 0 when not read yet

    int Save();
    int Write();
    // The records as stored again (after a failure).
    void Releer();
};

// One apartment line rewritten and its change of charges, income and total carried to the
// settlement.
class TUpdateQh {
public:
    QH_RECORD Old{};
    QH_RECORD New{};
    LQ_RECORD Liquidacion{};  // stamp 0 when not read yet

    int Save();
    int Write();
};

// One charge added or changed (Save) or deleted (Delete), its change of amount carried to the
// apartment line and the settlement.
class TUpdateQc {
public:
    QC_RECORD Old{};          // as shown; stamp 0 when new
    QC_RECORD New{};          // to be stored; after saving as stored
    QH_RECORD LiqHab{};       // stamp 0 when not read yet
    LQ_RECORD Liquidacion{};  // stamp 0 when not read yet

    int Save();
    int Delete();
    void Releer();

private:
    int Write(bool borrar);
    int Run(bool borrar);
};

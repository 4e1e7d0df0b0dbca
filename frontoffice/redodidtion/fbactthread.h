// TFbActThread: writes a booking's working billing records back to FBBASE. Execute opens a
// connection of its own on its thread (so its writes never join a group the starter holds open),
// walks its own FBREFE clone and writes in one group of its own: the locator's stored days before
// `first` and after `last` deleted, every day first..last added or rewritten. On success the
// records as stored (their new stamps) go back into the working array; on a failure nothing is
// written and the handling's write result holds the code.
#pragma once
#include <cstdint>
#include <vector>

#include "frontoffice/redodidtion/fbhandlingdata.h"

class TDbIndex;

class TFbActThread {
public:
    TFbActThread(FbHandlingData& data, uint16_t first, uint16_t last) : data_(data), first_(first), last_(last) {}

    void Execute();

private:
    int WriteBack(TDbIndex& ix);
    FbHandlingData& data_;
    uint16_t first_, last_;
};

// Adds the record, or rewrites the stored one of its key over the stored stamp (the rebuilt record
// replaces it); rec then holds the record as stored. 0 or the cursor's code.
[[nodiscard]] int WriteFbRecord(TDbIndex& ix, FB_RECORD& rec);

// The write-back of the locator's billing days: in one group (inside the caller's open group, a
// nested one) on the caller's connection, the stored days before `first` and after `last` deleted,
// every day first..last of `registros` (index = date - primera) added or rewritten; on success
// `registros` holds the records as stored. 0 or the code of the failure (nothing of it written).
[[nodiscard]] int WriteFbDays(TDbIndex& ix, int32_t loc, uint16_t primera, std::vector<FB_RECORD>& registros, uint16_t first,
                              uint16_t last);

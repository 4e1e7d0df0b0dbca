// TPageGridView: a page grid as the page view of a TUpt (the helpers' paged in-memory list).
#pragma once
#include <cstdint>

#include "frontoffice/controls/pagegrid.h"
#include "frontoffice/helpers/upt.h"

class TPageGridView final : public TPageView {
public:
    explicit TPageGridView(TPageGrid& grid) : grid_(grid) {}
    void BeginUpdate() override { grid_.BeginUpdate(); }
    void EndUpdate() override { grid_.EndUpdate(); }
    void ClearFrom(int32_t row) override { grid_.ClearFrom(row); }

private:
    TPageGrid& grid_;
};

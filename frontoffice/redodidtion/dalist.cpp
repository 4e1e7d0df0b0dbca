#include "frontoffice/redodidtion/dalist.h"

namespace {

int CompareEntries(const void* a, const void* b)
{
    const auto& x = *static_cast<const DaEntry*>(a);
    const auto& y = *static_cast<const DaEntry*>(b);
    const uint16_t dx = x.Enlace.Desde, dy = y.Enlace.Desde;
    if (dx != dy) return dx < dy ? -1 : 1;
    const int32_t cx = x.Enlace.Cliente, cy = y.Enlace.Cliente;
    if (cx != cy) return cx < cy ? -1 : 1;
    const int32_t rx = x.EnlaceRecNo, ry = y.EnlaceRecNo;
    return rx < ry ? -1 : (rx > ry ? 1 : 0);
}

}  // namespace

TDaList::TDaList() : TSortList(sizeof(DaEntry), CompareEntries) {}

void TDaList::Add(const DaEntry& entry)
{
    AddCopy(&entry);
    Sort();
}

int32_t TDaList::IndexOfEnlace(int32_t recno) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (Entry(i)->EnlaceRecNo == recno) return i;
    return -1;
}

bool TDaList::Replace(const DaEntry& entry)
{
    int32_t at = entry.EnlaceRecNo != 0 ? IndexOfEnlace(entry.EnlaceRecNo) : -1;
    for (int32_t i = 0; at < 0 && i < Count(); ++i) {
        const DaEntry& e = *Entry(i);
        if (e.Enlace.Cliente == entry.Enlace.Cliente && e.Enlace.Desde == entry.Enlace.Desde) at = i;
    }
    if (at < 0) return false;
    Delete(at);
    Add(entry);
    return true;
}

/*
 * Holds a booking's link records, each paired with its client's record, ordered by client name or
 * by room and start day. Load fills the list from the tables without calling Sort, while Add and
 * Replace sort after each change. Compare supplies the order and reads Orden at every call, so a
 * new mode shows only after the next sort.
 */
#include "frontoffice/redodidtion/dalist.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/helpers/texts.h"
#include "libraries/settings/codepage.h"

namespace {

template <class T> int Order(T a, T b) { return a < b ? -1 : (a > b ? 1 : 0); }

}  // namespace

TDaList::TDaList()
    : TSortList(sizeof(DaEntry), [this](const void* a, const void* b) {
          return Compare(*static_cast<const DaEntry*>(a), *static_cast<const DaEntry*>(b));
      })
{}

// Entries equal on the mode's keys are ordered by client and link record, so that the unstable
// sort gives one order. Day numbers run 1..65534 and compare unsigned.
int TDaList::Compare(const DaEntry& a, const DaEntry& b) const
{
    int c = 0;
    if (Orden == kPorNombre) {
        // The stored code-page-850 bytes decide, as the records hold them.
        const std::string x = Utf8ToCp850(GetNombreClienteRec(a.Cliente));
        const std::string y = Utf8ToCp850(GetNombreClienteRec(b.Cliente));
        const int r = std::memcmp(x.data(), y.data(), std::min(x.size(), y.size()));
        // When one name is the beginning of the other, the shorter comes first.
        c = r != 0 ? (r < 0 ? -1 : 1) : Order(x.size(), y.size());
    } else {
        c = Order<int32_t>(a.Enlace.Habitacion, b.Enlace.Habitacion);
        if (c == 0) c = Order<uint16_t>(a.Enlace.Desde, b.Enlace.Desde);
    }
    if (c == 0) c = Order<int32_t>(a.Enlace.Cliente, b.Enlace.Cliente);
    if (c == 0) c = Order<int32_t>(a.EnlaceRecNo, b.EnlaceRecNo);
    return c;
}

void TDaList::Load(int32_t localizador)
{
    Localizador = localizador;
    OwnCursor el("ELREFE");
    OwnCursor cl("CLNUMERO");
    el->Clear();
    el->Rec<EL_RECORD>().Localizador = localizador;
    // A successful Search does not prove a match, so the key is compared as well; the walk ends at
    // the first record of another booking.
    for (bool ok = el->Search(); ok && el->Rec<EL_RECORD>().Localizador == localizador; ok = el->Next()) {
        // Zeroed for each link, so a link whose client is not found is still listed, with an empty
        // client and record number 0.
        DaEntry e{};
        e.Enlace = el->Rec<EL_RECORD>();
        e.EnlaceRecNo = el->RecNo;
        cl->Clear();
        cl->Rec<CL_RECORD>().Numero = e.Enlace.Cliente;
        if (cl->Find()) {
            e.Cliente = cl->Rec<CL_RECORD>();
            e.ClienteRecNo = cl->RecNo;
        }
        AddCopy(&e);
    }
}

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
    // The record number decides when it is set and listed; otherwise the first entry with the same
    // client and start day is taken.
    int32_t at = entry.EnlaceRecNo != 0 ? IndexOfEnlace(entry.EnlaceRecNo) : -1;
    for (int32_t i = 0; at < 0 && i < Count(); ++i) {
        const DaEntry& e = *Entry(i);
        if (e.Enlace.Cliente == entry.Enlace.Cliente && e.Enlace.Desde == entry.Enlace.Desde) at = i;
    }
    if (at < 0) return false;
    // Deleted and added again because the new values may belong at another position. The entry is
    // read after the deletion, so it must not refer to an element of this list.
    Delete(at);
    Add(entry);
    return true;
}

// What the generation's files share: walks in read-ahead blocks, replicated table reads, text fields.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/foundation/recfields.h"

namespace genapuntes {

constexpr int32_t kBloqueLectura = 500;  // rows per read-ahead block of the passes

// Walks `indice` from the key of `desde` to the key of `hasta` in read-ahead blocks; `f(record,
// recno)` returns false to stop. 0, or the failure of a read.
template <typename R, typename F> int Recorrer(const char* indice, const R& desde, const R& hasta, F&& f)
{
    OwnCursor ix(indice);
    ix->Clear();
    ix->ReadAhead = true;
    ix->BlockSize = kBloqueLectura;
    ix->Rec<R>() = desde;
    ix->Rec2<R>() = hasta;
    for (bool mas = ix->Search(); mas; mas = ix->Next())
        if (!f(ix->Rec<R>(), ix->RecNo)) return 0;
    return IsNoRecord(ix->Result) ? 0 : ix->Result;
}

// The record of a replicated table; false when there is none.
template <typename R> bool LeerTabla(const char* tabla, int32_t numero, R& rec)
{
    OwnTable t(tabla);
    if (!t->Find(numero)) return false;
    rec = t->Rec<R>();
    return true;
}

// A text (UTF-8) / a code page 850 text (accounts as stored) into a field, cut to its width.
template <std::size_t N> void Poner(PStr<N>& campo, std::string_view texto) { campo.SetTextCut(texto); }
template <std::size_t N> void PonerRaw(PStr<N>& campo, std::string_view cp850) { (void)campo.SetRaw(cp850.substr(0, N)); }

}  // namespace genapuntes

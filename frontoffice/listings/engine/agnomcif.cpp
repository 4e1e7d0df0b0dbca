// TAgNomCIF: the tax-id grouping of the agencies in name order.
#include "frontoffice/listings/engine/agnomcif.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>
#include <utility>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agnombre.h"

namespace {

const AT_RECORD& At(const helpers::CountedBlock& b) { return *reinterpret_cast<const AT_RECORD*>(b.Data()); }

// Tax ids compare byte for byte, upper and lower case distinct.
std::string_view Cif(const helpers::CountedBlock& b)
{
    return {At(b).Cif.Chars, strnlen(At(b).Cif.Chars, sizeof At(b).Cif.Chars)};
}

// Moves entry `from` to place `to`, the entries between shifting by one.
void Move(std::vector<helpers::CountedBlock>& v, size_t from, size_t to)
{
    if (from > to)
        std::rotate(v.begin() + static_cast<std::ptrdiff_t>(to), v.begin() + static_cast<std::ptrdiff_t>(from),
                    v.begin() + static_cast<std::ptrdiff_t>(from) + 1);
}

}  // namespace

TAgNomCIF::TAgNomCIF()
{
    OwnTable nombres("AGNOMBRE");
    OwnTable agencias("AGTABLA");
    for (bool found = nombres->First(); found; found = nombres->Next()) {
        (void)agencias->Find(nombres->Rec<AN_RECORD>().Agencia);  // a miss leaves the record zero
        lista_.emplace_back(agencias->Buffer(), sizeof(AT_RECORD));
    }
    // Each group of one non-empty tax id moves up to its first member in name order; the first
    // member with a price mode goes behind the others of its group.
    for (size_t i = 0; i < lista_.size(); ++i) {
        if (Cif(lista_[i]).empty()) continue;
        for (size_t j = i + 1; j < lista_.size(); ++j) {
            if (Cif(lista_[j]) != Cif(lista_[i])) continue;
            if (j > i + 1) Move(lista_, j, i + 1);
            if (At(lista_[i]).PrecioModo != 0) std::swap(lista_[i], lista_[i + 1]);
            ++i;
        }
    }
    DbCatalog().Index("AGNUMERO").Clone(ixAgencia_);
}

TAgNomCIF::~TAgNomCIF() { ixAgencia_.Done(); }

const AT_RECORD& TAgNomCIF::Entry(int32_t i) const { return At(lista_.at(static_cast<size_t>(i))); }

void TAgNomCIF::First()
{
    posicion_ = 0;
    Load();
}

void TAgNomCIF::Next()
{
    ++posicion_;
    Load();
}

void TAgNomCIF::Load()
{
    AgRecord = AG_RECORD{};
    if (!Valid()) return;
    ixAgencia_.Clear();
    ixAgencia_.Rec<AG_RECORD>().Numero = static_cast<int16_t>(Entry(posicion_).Numero);
    if (ixAgencia_.Find()) AgRecord = ixAgencia_.Rec<AG_RECORD>();
}

void NombresLimite(int32_t desde, int32_t hasta, std::string& nombreDesde, std::string& nombreHasta)
{
    nombreDesde.clear();
    nombreHasta.clear();
    OwnTable nombres("AGNOMBRE");
    for (bool found = nombres->First(); found; found = nombres->Next()) {
        const AN_RECORD& an = nombres->Rec<AN_RECORD>();
        if (an.Agencia == desde) nombreDesde = an.Nombre.Raw();
        if (an.Agencia == hasta) nombreHasta = an.Nombre.Raw();
    }
}

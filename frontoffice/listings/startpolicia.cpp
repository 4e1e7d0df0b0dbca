// The start entry of the police traveller listing (39).
#include <cstdint>
#include <memory>

#include "frontoffice/listings/liststart.h"
#include "frontoffice/listings/policialist.h"

namespace {

enum : int32_t {
    kParFechaStartpolicia = 1,
    kParDesdeStartpolicia = 2,
    kParHastaStartpolicia = 3,
    kParAcumuladoStartpolicia = 17,
    kParCrearArchivo = 40,
    kParEnviarArchivo = 80,
};

// "Acumulado": the range's table, nothing else; else the day with its file switches and "Apaisado".
std::unique_ptr<TListThread> StartPoliciaList(const TListStartValues& v)
{
    auto l = std::make_unique<TPoliciaList>();
    if (v.Checked(kParAcumuladoStartpolicia)) {
        l->DesdeFecha = static_cast<uint16_t>(v.Value(kParDesdeStartpolicia));
        l->HastaFecha = static_cast<uint16_t>(v.Value(kParHastaStartpolicia));
        return l;
    }
    l->Fecha = static_cast<uint16_t>(v.Value(kParFechaStartpolicia));
    l->CrearArchivo = v.Checked(kParCrearArchivo);
    l->EnviarArchivo = v.Checked(kParEnviarArchivo);
    SetApaisado(*l, v);
    return l;
}

}  // namespace

void RegisterPoliciaStarts() { AddListStart(kListadoPolicia, StartPoliciaList); }

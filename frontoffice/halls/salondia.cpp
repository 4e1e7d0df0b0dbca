/*
 * Loads one day's hall bookings and answers who holds which hall in which session. SetFecha reads
 * the day records and the halls and passes them to SetDia, which stores them and has Marcar spread
 * each booking's locator over a table of halls by sessions. GetSesiones and GetLocalizador answer
 * from that table, while the prices are read and changed in the held day records. Changes made
 * through the setters stay in memory, and Marcar rebuilds the table from the day records, dropping
 * locators set by hand.
 */
#include "frontoffice/halls/salondia.h"

#include <utility>

#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"

namespace salones {

std::string NombreSesion(int sesion)
{
    switch (sesion) {
    case 1: return "Mañana";
    case 2: return "Tarde";
    case 3: return "Noche";
    default: return {};
    }
}

int LeerDiasSalon(uint16_t fecha, std::vector<SR_RECORD>& dias)
{
    OwnCursor sr("SRFECHA");
    sr->Clear();
    sr->Rec<SR_RECORD>().Fecha = fecha;
    bool ok = sr->Search();
    for (; ok && sr->Rec<SR_RECORD>().Fecha == fecha; ok = sr->Next()) dias.push_back(sr->Rec<SR_RECORD>());
    // If ok is still true the loop stopped at another date. Running out of records also counts as
    // success, and any other result is returned.
    return ok || IsNoRecord(sr->Result) ? 0 : int{sr->Result};
}

std::vector<SA_RECORD> LeerSalones()
{
    std::vector<SA_RECORD> salas;
    OwnTable sa("SALONES");
    for (bool ok = sa->First(); ok; ok = sa->Next()) salas.push_back(sa->Rec<SA_RECORD>());
    return salas;
}

int TSalonDia::SetFecha(uint16_t fecha)
{
    if (fecha == fecha_) return 0;
    std::vector<SR_RECORD> dias;
    const int rc = LeerDiasSalon(fecha, dias);
    if (rc != 0) DbReport(DbReportKind::DebugLog, "Error " + std::to_string(rc) + " leyendo SALONRES");
    // The date is stored even after a failed read, so asking for it again returns 0 without
    // reading. Releer reads it again.
    SetDia(fecha, std::move(dias), LeerSalones());
    return rc;
}

int TSalonDia::Releer()
{
    const uint16_t fecha = fecha_;
    // Clearing the held date gets past SetFecha's check for an unchanged date.
    fecha_ = 0;
    return SetFecha(fecha);
}

void TSalonDia::SetDia(uint16_t fecha, std::vector<SR_RECORD> dias, std::vector<SA_RECORD> salas)
{
    fecha_ = fecha;
    dias_ = std::move(dias);
    salas_.clear();
    for (const SA_RECORD& sa : salas) salas_.push_back({sa, {}});
    Marcar();
}

void TSalonDia::Marcar()
{
    for (Sala& s : salas_)
        for (int32_t& l : s.localizador) l = 0;
    for (const SR_RECORD& dia : dias_)
        for (const SrSalon& e : dia.Salones) {
            if (e.Salon == 0) continue;
            // Sesiones 5 is binary 101, so the booking marks sessions 1 and 3. SetLocalizador
            // ignores a hall that is not in the list.
            for (int sesion = 1; sesion <= kSesiones; ++sesion)
                if (e.Sesiones & (1u << (sesion - 1))) SetLocalizador(e.Salon, sesion, dia.Localizador);
        }
}

template <class Self> auto* TSalonDia::FindSala(Self& self, int32_t salon)
{
    // The typed null gives both returns the same type, const or not as Self is. The pointer is
    // valid until SetDia rebuilds the list.
    decltype(&self.salas_[0]) found = nullptr;
    for (auto& s : self.salas_)
        if (s.sa.Numero == salon) return &s;
    return found;
}

template <class Self> auto* TSalonDia::FindEntrada(Self& self, int32_t salon, int32_t localizador)
{
    decltype(&self.dias_[0].Salones[0]) found = nullptr;
    for (auto& dia : self.dias_) {
        if (dia.Localizador != localizador) continue;
        // Hall 0 marks an unused entry and must not match. The search ends with the booking's
        // first record even if the hall is not in it.
        for (auto& e : dia.Salones)
            if (e.Salon == salon && salon != 0) return &e;
        break;
    }
    return found;
}

uint32_t TSalonDia::GetSesiones(int32_t salon, int32_t localizador) const
{
    if (!FindSala(*this, salon)) return 0;
    // Hall n's sharing byte for hall m is Bloqueos[m - 1].
    const bool compartible = salon >= 1 && salon <= static_cast<int32_t>(sizeof(SA_RECORD::Bloqueos));
    uint32_t mascara = 0;
    for (const Sala& s : salas_)
        for (int sesion = 1; sesion <= kSesiones; ++sesion) {
            const int32_t l = s.localizador[sesion - 1];
            // For example, for hall 2 with localizador 0, if hall 1 is held in session 3 and its
            // Bloqueos[1] is not 0, bit 2 is set and the mask gains 4. With a locator given,
            // sharing plays no part.
            bool marca = false;
            if (localizador != 0) marca = s.sa.Numero == salon && l == localizador;
            else if (l != 0) marca = s.sa.Numero == salon || (compartible && s.sa.Bloqueos[salon - 1] != 0);
            if (marca) mascara |= 1u << (sesion - 1);
        }
    return mascara;
}

int32_t TSalonDia::GetLocalizador(int32_t salon, int sesion) const
{
    const Sala* s = FindSala(*this, salon);
    return s && sesion >= 1 && sesion <= kSesiones ? s->localizador[sesion - 1] : 0;
}

void TSalonDia::SetLocalizador(int32_t salon, int sesion, int32_t localizador)
{
    Sala* s = FindSala(*this, salon);
    if (s && sesion >= 1 && sesion <= kSesiones) s->localizador[sesion - 1] = localizador;
}

int32_t TSalonDia::GetPrecio(int32_t salon, int32_t localizador) const
{
    const SrSalon* e = FindEntrada(*this, salon, localizador);
    return e ? e->Precio : 0;
}

void TSalonDia::SetPrecio(int32_t salon, int32_t localizador, int32_t precio)
{
    if (SrSalon* e = FindEntrada(*this, salon, localizador)) e->Precio = precio;
}

}  // namespace salones

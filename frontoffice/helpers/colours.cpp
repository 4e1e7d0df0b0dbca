/*
 * Resolves display colours through numbered roles kept in the COLORES table. Rooms and tariff
 * seasons do not carry a colour themselves: they lead to a role number, and GetColorRol turns that
 * into the colour. SetColoresDefecto fills the table from the built-in list and then passes the
 * mandatory-field colours to the installed handler, so the handler has to be set beforehand to
 * receive them.
 */
#include "frontoffice/helpers/colours.h"

#include <array>
#include <mutex>

#include "frontoffice/client/records/colores.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/habdef.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/helpers/calendars.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/tablerecords_p.h"

namespace {

// In role order: role 1 is at index 0, so an inserted or removed value shifts the roles after it.
constexpr std::array<uint32_t, kColorRoles> kDefaults = {
    0xFF0000, 0xFFFFFF, 0x008000, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FF00, 0x808080, 0x808000, 0xC6C6C6,  // 1..10
    0xFFFFFF, 0xA0FFA0, 0xA0FFFF, 0xFFFFA0, 0xFF0000, 0x000000, 0xFF0000, 0xFFFF00, 0x00C0C0, 0xFFFF00,  // 11..20
    0x00C000, 0xFF00FF, 0x808080, 0x88FFFF, 0xFF88FF, 0x808080, 0xCCCCCC, 0xFFFF00, 0xFFFFFF, 0xFFFFFF,  // 21..30
    0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0x80FF80, 0xC0C000, 0xC0C000, 0xE0E000, 0x80FF80, 0xD0E000,  // 31..40
    0x88FFFF, 0xCCCCCC, 0x000000, 0xFFFF80, 0xFFC0C0, 0xFFFFC0, 0xFFFF80, 0xFFFF00, 0xFFFFC0, 0xA0FFA0,  // 41..50
    0xFFFFFF, 0xA0F0F0, 0xA0F0F0};                                                                       // 51..53

// Guards mandatoryHandler, which is set and read by different functions.
std::mutex handlerMutex;
std::function<void(uint32_t, uint32_t)> mandatoryHandler;

}  // namespace

uint32_t ColorRolDefecto(int32_t rol)
{
    return rol >= 1 && rol <= kColorRoles ? kDefaults[static_cast<std::size_t>(rol - 1)] : kClEntryField;
}

uint32_t GetColorRol(int32_t rol)
{
    bool found = false;
    const KL_RECORD kl = helpers_p::TableRecord<KL_RECORD>("COLORES", rol, &found);
    // The field is signed; the cast restores the bit pattern of system colours such as 0x8000001A,
    // whose top bit is set.
    return found ? static_cast<uint32_t>(kl.Color) : kClEntryField;
}

int SetColoresDefecto(bool onlyMissing)
{
    TSyncTable& colores = SyncCatalog().Table("COLORES");
    int result = colores.MassInsert();
    if (result == 0) {
        TSyncTable t;
        colores.Clone(t);
        for (int32_t rol = 1; rol <= kColorRoles; ++rol) {
            const bool found = t.Find(rol);
            if (found && onlyMissing) continue;
            KL_RECORD& kl = t.Rec<KL_RECORD>();
            kl.Numero = static_cast<uint32_t>(rol);
            kl.Color = static_cast<int32_t>(ColorRolDefecto(rol));
            const int rc = found ? t.Update() : t.Add();
            // The first failure is remembered, but the remaining roles are still written.
            if (rc != 0 && result == 0) result = rc;
        }
        // Runs even when a role failed, so that a started mass insert is closed.
        const int rc = colores.EndMassInsert();
        if (result == 0) result = rc;
    }
    // Copied under the lock and called outside it: a handler that installs another one would
    // otherwise block on the mutex.
    std::function<void(uint32_t, uint32_t)> handler;
    {
        std::lock_guard lock(handlerMutex);
        handler = mandatoryHandler;
    }
    // Read back from the table, since with onlyMissing the stored colours may differ from the
    // defaults.
    if (handler) handler(GetColorRol(46), GetColorRol(47));
    return result;
}

void SetMandatoryColoursHandler(std::function<void(uint32_t filled, uint32_t empty)> handler)
{
    std::lock_guard lock(handlerMutex);
    mandatoryHandler = std::move(handler);
}

uint32_t GetColorHabitacion(int32_t habitacion)
{
    const HD_RECORD hd = helpers_p::TableRecord<HD_RECORD>("HABDEF", habitacion);
    if (OptColoresPorHabitacion()) return GetColorRol(hd.Color);
    return GetColorRol(helpers_p::TableRecord<HT_RECORD>("HATIPO", hd.Tipo).Color);
}

// Seasons 1 to 4 follow role 10: season 3 takes role 13, by default 0xA0FFFF.
uint32_t GetColorTemporada(int32_t agencia, uint16_t date) { return GetColorRol(10 + GetTemporada(agencia, date)); }

uint32_t GetColorTemporadaHotel(uint16_t date)
{
    return GetColorTemporada(helpers_p::TableRecord<GD_RECORD>("GENDAT", 1).AgenciaPropia, date);
}

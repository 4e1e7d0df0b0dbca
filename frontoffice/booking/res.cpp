// TRes::SetRedodid: a booking of the month from its header and room-day records.
#include "frontoffice/booking/res.h"

#include <algorithm>

#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/redodidtion/redodid.h"

namespace {

// The first n characters of a UTF-8 text (whole characters).
std::string CutUtf8(const std::string& s, size_t n)
{
    size_t i = 0, chars = 0;
    while (i < s.size() && chars < n) {
        // Steps over one lead byte and then its continuation bytes (10xxxxxx), so a cut never
        // splits a character: "ñ" moves i by 2 and chars by 1.
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
        ++chars;
    }
    return s.substr(0, i);
}

}  // namespace

bool TRes::SetHeader(const EG_RECORD& h)
{
    Localizador = h.Localizador;
    Nombre = CutUtf8(h.Nombre.Text(), 25);
    Llegada = h.Llegada;
    Salida = h.Salida;
    SinConfirmar = h.Confirmacion == 0 ? 1 : 0;
    if (OptNoShow() && IsNoShow(h)) {
        Skip = 1;
        return false;
    }
    return true;
}

void TRes::AddDia(const ED_RECORD& ed)
{
    // Fecha must lie in the month of MesInicio, which SetRecords ensures; the 3rd gives index 2.
    // Counts add to what Dias already holds.
    TResDia& dia = Dias[ed.Fecha - MesInicio];
    for (const ConceptSlot& c : ed.Conceptos) {
        // The first code outside 1..20 ends the list, so slots after it are not counted.
        if (c.Codigo < 1 || c.Codigo > kResTipos) break;
        if (c.Cantidad == 0) continue;
        dia.Pedidas[c.Codigo - 1] += c.Cantidad;
        dia.TotalPedidas += c.Cantidad;
    }
}

void TRes::SetRedodid(TRedodid& r)
{
    const EG_RECORD h = r.GetEgRecord();
    std::vector<ED_RECORD> dias;
    // The 32-bit counter lets the loop end even if Salida is 65535; an arrival of 0 reads nothing.
    for (uint32_t d = h.Llegada; d != 0 && d <= h.Salida; ++d) {
        ED_RECORD ed = r.GetEdRecord(static_cast<uint16_t>(d));
        // Dates the record even if it came back without one, since SetRecords places records by
        // Fecha.
        ed.Fecha = static_cast<uint16_t>(d);
        dias.push_back(ed);
    }
    SetRecords(h, dias);
}

void TRes::SetRecords(const EG_RECORD& h, const std::vector<ED_RECORD>& dias)
{
    if (!SetHeader(h)) return;
    // Clips the stay to the month: arriving on the 28th of the month before and leaving on the 3rd
    // gives days 1 to 3. A stay outside the month leaves desde after hasta, and no record passes.
    const uint16_t desde = std::max(Llegada, MesInicio), hasta = std::min(Salida, LastDayOfMonth(MesInicio));
    std::vector<const ED_RECORD*> porDia(kResDias, nullptr);
    for (const ED_RECORD& ed : dias)
        if (ed.Fecha >= desde && ed.Fecha <= hasta) porDia[ed.Fecha - MesInicio] = &ed;
    for (const ED_RECORD* ed : porDia)
        if (ed) AddDia(*ed);
}

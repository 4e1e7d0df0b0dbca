// Building the request text of resweb.
#include "resweb/bookingrequest.h"

#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/texthelpers.h"
#include "libraries/settings/codepage.h"

// Same order as the tokens in RequestText, which spells the keys out itself: a key changed here
// must be changed there too.
const std::array<TRequestField, kRequestFieldCount> kRequestFields = {{
    {"apellido1", "Apellido 1"},
    {"apellido2", "Apellido 2"},
    {"nombre", "Nombre"},
    {"dni", "D.N.I."},
    {"entrada", "Fecha entrada"},
    {"salida", "Fecha salida"},
    {"telefono", "Teléfono"},
    {"fax", "Fax"},
    {"servicios", "Régimen"},
    {"servopt", ""},
    {"email", "e-mail"},
    {"observaciones", "Observaciones"},
    {"personas", "Nº de personas"},
    {"ninos", "Nº de niños"},
    {"proforma", "Pro Forma"},
}};

namespace {

// Drops the two characters without a replacement: "a#b=c" becomes "abc".
std::string WithoutSeparators(std::string_view value)
{
    std::string clean;
    for (char c : value)
        if (c != '#' && c != '=') clean += c;
    return clean;
}

class TRequestWriter {
public:
    // The limit covers the whole token: "#nombre=" takes 8 of the 255 characters and leaves 247
    // for the value.
    void Append(std::string token) { text_ += Utf8Prefix(token, kMaxTokenChars); }
    // "#key=value" when the value is not empty.
    void Value(std::string_view key, std::string_view value)
    {
        // Cleaned before the test for emptiness, so a value of "##" sends no token.
        const std::string clean = WithoutSeparators(value);
        if (!clean.empty()) Append("#" + std::string(key) + "=" + clean);
    }
    // Writes 0 as well; callers that want it left out test for it first.
    void Number(std::string_view key, int64_t value) { Append("#" + std::string(key) + "=" + std::to_string(value)); }
    void Date(std::string_view key, uint16_t day)
    {
        if (day != 0) Value(key, EditDate(day, "DDMMAAAA"));
    }
    // Moves the text out, so it is the writer's last call.
    std::string Take() { return std::move(text_); }

private:
    std::string text_;
};

}  // namespace

// With only Nombre "Ana" filled the result is "#begin#nombre=Ana#servicios=0#end#": the board is
// sent even when 0.
std::string RequestText(const TBookingRequest& r)
{
    TRequestWriter w;
    w.Append("#begin");
    w.Value("apellido1", r.Apellido1);
    w.Value("apellido2", r.Apellido2);
    w.Value("nombre", r.Nombre);
    w.Value("dni", r.Dni);
    w.Date("entrada", r.Entrada);
    w.Date("salida", r.Salida);
    w.Value("telefono", r.Telefono);
    w.Value("fax", r.Fax);
    w.Number("servicios", r.Servicios);
    if (r.Servicios >= 2) w.Number("servopt", r.Servopt);
    w.Value("email", r.Email);
    w.Value("observaciones", r.Observaciones);
    if (r.Personas != 0) w.Number("personas", r.Personas);
    if (r.Ninos != 0) w.Number("ninos", r.Ninos);
    if (r.Proforma) w.Append("#proforma");
    for (const auto& [name, quantity] : r.Rooms)
        if (quantity != 0) w.Number(LowerCase(name), quantity);
    w.Append("#end#");
    return w.Take();
}

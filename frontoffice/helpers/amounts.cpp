/*
 * Writes cent amounts as text and narrows 64-bit sums to 32 bits; a refused sum and the limit are
 * both shown through that same text.
 */
#include "frontoffice/helpers/amounts.h"

#include <limits>

#include "frontoffice/client/dbreport.h"

std::string TextoImporte(int64_t cents)
{
    const bool negative = cents < 0;
    // Magnitude in unsigned arithmetic: the lowest 64-bit value has no positive counterpart.
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(cents) : static_cast<uint64_t>(cents);
    std::string units = std::to_string(magnitude / 100);
    // Dots go in from the right so that the positions still to come do not shift: 1234567 gets one
    // at 4, then one at 1, giving 1.234.567.
    for (int at = static_cast<int>(units.size()) - 3; at > 0; at -= 3) units.insert(static_cast<std::size_t>(at), ".");
    const unsigned hundredths = static_cast<unsigned>(magnitude % 100);
    return (negative ? "-" : "") + units + "," + (hundredths < 10 ? "0" : "") + std::to_string(hundredths);
}

int ImporteDe(int64_t suma, int32_t& importe, std::string_view what)
{
    // A sum of 2147483648 is refused and shown as 21.474.836,48; importe then keeps its old value.
    if (suma < std::numeric_limits<int32_t>::min() || suma > std::numeric_limits<int32_t>::max()) {
        DbReport(DbReportKind::Message, std::string(what) + ": " + TextoImporte(suma) + " no cabe en un importe (máximo ±" +
                                            TextoImporte(std::numeric_limits<int32_t>::max()) + ")");
        return kImporteFueraDeRango;
    }
    importe = static_cast<int32_t>(suma);
    return 0;
}

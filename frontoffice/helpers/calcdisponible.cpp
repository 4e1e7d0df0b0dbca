// tcalcdisponible: the free and reserved rooms of one agency-night (see calcdisponible.h).
#include "frontoffice/helpers/calcdisponible.h"

#include <algorithm>
#include <iterator>
#include <numeric>

#include "frontoffice/helpers/workingdate.h"

void tcalcdisponible::Calcular(const CQ_RECORD& rec) { Calcular(rec, BusinessDate()); }

void tcalcdisponible::Calcular(const CQ_RECORD& rec, uint16_t fechaTrabajo)
{
    record_ = rec;
    std::fill(std::begin(libres_), std::end(libres_), 0);
    std::fill(std::begin(reservadas_), std::end(reservadas_), 0);

    // Working copies (levels 0..3, types 0..9); the record itself is not changed.
    int32_t a[kNiveles][kTipos], r[kNiveles][kTipos];
    for (int c = 0; c < kNiveles; ++c)
        for (int t = 0; t < kTipos; ++t) {
            a[c][t] = rec.Niveles[c].Cupo[t];
            r[c][t] = rec.Niveles[c].Reservadas[t];
        }

    // Overbookings, level by level in increasing order, so an excess moved on to the next level is
    // looked at again when that level comes.
    for (int c = 0; c < kNiveles; ++c) {
        for (int t = 0; t < kTipos; ++t) {
            if (r[c][t] <= a[c][t]) continue;
            int32_t exceso = r[c][t] - a[c][t];
            r[c][t] = a[c][t];
            // Later levels of the same type, up to the third (the fourth is reached only from the
            // third); a later level's own overbooking (a negative room) joins the excess.
            for (int d = c + 1; d <= 2 && exceso > 0; ++d) {
                const int32_t hueco = a[d][t] - r[d][t];
                if (exceso > hueco) {
                    exceso -= hueco;
                    r[d][t] = a[d][t];
                } else {
                    r[d][t] += exceso;
                    exceso = 0;
                }
            }
            // Whether the other types of this level (1..9; type 10 never takes another's excess)
            // could take it: a test only, nothing is moved. An overbooked type has no room to give
            // and does not add to the excess.
            const int32_t pendiente = exceso;
            for (int e = 0; e < kTipos - 1 && exceso > 0; ++e) {
                if (e == t) continue;
                const int32_t hueco = std::max(a[c][e] - r[c][e], 0);
                exceso = exceso > hueco ? exceso - hueco : 0;
            }
            if (pendiente > 0) {
                if (c + 1 < kNiveles && rec.Niveles[c + 1].Liberacion != 0) {
                    r[c][t] += pendiente - exceso;  // what the other types could take stays here
                    r[c + 1][t] += exceso;          // the rest goes on to the next level
                } else {
                    r[c][t] += pendiente;  // nowhere to go: all of it stays on this level
                }
            }
        }
    }

    // A level not yet released (release date on or after the working date) gives free rooms; a
    // released or unused level (release date 0) only its reserved rooms.
    for (int c = 0; c < kNiveles; ++c) {
        const uint16_t liberacion = rec.Niveles[c].Liberacion;
        const bool abierto = liberacion != 0 && liberacion >= fechaTrabajo;
        for (int t = 0; t < kTipos; ++t) {
            reservadas_[t] += r[c][t];
            if (abierto) libres_[t] += a[c][t] - r[c][t];
        }
    }
}

int32_t tcalcdisponible::GetLibres(int tipo) const { return tipo >= 1 && tipo <= kTipos ? libres_[tipo - 1] : 0; }

int32_t tcalcdisponible::GetLibresTotal() const { return std::accumulate(std::begin(libres_), std::end(libres_), 0); }

int32_t tcalcdisponible::GetRedodiddas(int tipo) const { return tipo >= 1 && tipo <= kTipos ? reservadas_[tipo - 1] : 0; }

int32_t tcalcdisponible::GetRedodiddasTotal() const { return std::accumulate(std::begin(reservadas_), std::end(reservadas_), 0); }

bool HasCupoHabitaciones(const CP_RECORD& cupoAg)
{
    // Indexed by value: the packed record's counts may sit at any address.
    for (int t = 0; t < tcalcdisponible::kTipos; ++t)
        if (cupoAg.Habitaciones[t] != 0) return true;
    return false;
}

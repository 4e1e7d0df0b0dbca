/*
 * Settles whether a new record was stored when the server was lost during its save. Tras keeps the
 * number of the record that save added; before the next save Antes looks that number up and
 * reports it as stored, not stored or unreadable. Hecha then tells the user if the record had to
 * be stored again, and Olvidar drops the matter.
 */
#include "frontoffice/foundation/windows/altaincierta.h"

#include <utility>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/messagetexts.h"

TAltaIncierta::TAntes TAltaIncierta::Antes()
{
    registro_.clear();
    grabada_ = 0;
    lectura_ = 0;
    if (recno_ == 0) return TAntes::Grabar;
    std::vector<uint8_t> rec;
    const int rc = ReadRecordAt(file_, recno_, rec);
    // Any failure but "no such record" leaves the question open, so recno_ is kept and the next
    // accept looks again.
    if (rc != 0 && !IsNoRecord(rc)) {
        lectura_ = rc;
        ShowWarning(kLecturaGuardadaFallida);
        return TAntes::SinLeer;
    }
    if (rc != 0) {
        recno_ = 0;
        repetida_ = true;
        return TAntes::Grabar;
    }
    repetida_ = false;
    // The number moves from pending to found, so Pendiente answers false from here on.
    grabada_ = std::exchange(recno_, 0);
    registro_ = std::move(rec);
    return TAntes::Grabada;
}

bool TAltaIncierta::Tras(const TGuardia& guardia, int rc)
{
    return Tras(guardia.altas.First(file_), SaveFailureOf(rc, guardia.corte) == TSaveFailure::OutcomeUnknown);
}

bool TAltaIncierta::Tras(int32_t anadido, bool cortada)
{
    // Without an added record there is nothing to look for, and without a cut the failure is a
    // definite one.
    if (anadido == 0 || !cortada) return false;
    recno_ = anadido;
    ShowWarning(kAltaIncierta);
    return true;
}

void TAltaIncierta::Hecha()
{
    if (std::exchange(repetida_, false)) ShowWarning(kAltaNoGrabada);
}

void TAltaIncierta::Olvidar()
{
    recno_ = 0;
    repetida_ = false;
    registro_.clear();
}

// export.csv: the apartment owners (lines "1", 15 fields) and every linked apartment with its owner
// in each of the 24 half-month periods (lines "2", 27 fields); ";"-separated, CR LF, texts as the
// records hold them (code page 850), unquoted: a ";", CR or LF inside one becomes a blank, and one a
// spreadsheet would take for a formula goes behind a "'" (CsvSafeText).
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "frontoffice/client/records/cliente.h"

// localdata + "export.csv".
std::string RutaExportacion();

// One owner's line, CR LF included.
std::string LineaPropietario(const CL_RECORD& cl);
// One apartment's line, CR LF included; an owner 0 leaves its period's field empty.
std::string LineaApartamento(int32_t apartamento, int32_t tipo, const std::array<int32_t, 24>& propietarios);

// Writes the whole file under a temporary name and gives it `ruta` (empty: RutaExportacion())
// only when complete; a failure leaves the previous file as it was. Reads through cursors and a
// table copy of its own, so any thread may call it. 0 or the failing result (-errno for the file).
int EscribirExportacion(const std::string& ruta);

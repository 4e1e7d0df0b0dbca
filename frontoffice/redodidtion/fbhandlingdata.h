// FbHandlingData: what a billing handling holds and its reader and write-back threads fill. A
// thread works on it only while its starter waits for it.
#pragma once
#include <cstdint>
#include <vector>

#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/fbbase.h"
#include "frontoffice/client/records/prdetall.h"

struct FbHandlingData {
    int32_t filterMode = 0;  // FbFiltro
    int32_t localizador = 0;
    int32_t dias = 0;                  // last - first + 1, 0 before the stay is known
    std::vector<FB_RECORD> guardados;  // saved copy
    std::vector<FB_RECORD> registros;  // working records; index = date - first
    uint16_t primera = 0, ultima = 0;  // arrival and departure
    bool grupo = false;                // rate type 'G'
    std::vector<PdRecord> precios;     // merged prices per day
    std::vector<uint8_t> ivaIncluido;  // VAT-included mark per day
    std::vector<uint8_t> temporadas;   // season per day
    uint16_t ultimoCambio = 0;         // last day whose working record changed
    EG_RECORD cabecera{};
    int writeResult = 0;     // of the last write-back
    bool writeSaid = false;  // its failure told already (its connection's opening)
    int readResult = 0;      // of the last read of the stored records: 0, or the code of a failed read
};

// The journal writers of the own accounting program (1), KS-CONTA (2), ContaWin 32 and 2000 (4,
// 5) and Director (6): one record per journal line, built from the line alone. Each writer writes
// line EstadoContable().LineaActual through EscribirApunte; the record builders give its bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "frontoffice/foundation/recfields.h"

struct APUNTE_RECORD;

#pragma pack(push, 1)
// A record of the own accounting's APUNTES.DAT: zero-filled, little-endian, texts with a length byte.
struct APUNTE_PROPIO_RECORD {
    PStr<6> Fecha;       // "yymmdd"
    PStr<10> Cuenta;     // the first 10 characters of the account
    uint16_t Asiento;    //
    PStr<25> Concepto;   //
    int32_t Debe;        // cents
    int32_t Haber;       // cents
    uint16_t Redodiddo;  //
};
#pragma pack(pop)

static_assert(sizeof(APUNTE_PROPIO_RECORD) == 56 && std::is_trivially_copyable_v<APUNTE_PROPIO_RECORD>);
static_assert(offsetof(APUNTE_PROPIO_RECORD, Cuenta) == 7);
static_assert(offsetof(APUNTE_PROPIO_RECORD, Asiento) == 18);
static_assert(offsetof(APUNTE_PROPIO_RECORD, Concepto) == 20);
static_assert(offsetof(APUNTE_PROPIO_RECORD, Debe) == 46);
static_assert(offsetof(APUNTE_PROPIO_RECORD, Haber) == 50);
static_assert(offsetof(APUNTE_PROPIO_RECORD, Redodiddo) == 54);

// Program 1: the 56-byte binary record of the line.
APUNTE_PROPIO_RECORD ApuntePropio(const APUNTE_RECORD& linea);
// Program 2: date, code, entry, account, "000", concept quoted (double quotes inside made blanks;
// LF, FF, CR and 1Ah removed), "D" or "H" and the balance's digits; at most 90 characters, CR LF.
std::string LineaKsConta(const APUNTE_RECORD& linea);
// Programs 4 and 5: ";"-separated trimmed fields (a ";", CR or LF inside a text made a blank);
// program 5 adds six empty fields; at most 255 characters, CR LF. `diario`: DiarioConta.
std::string LineaContaWin(const APUNTE_RECORD& linea, int programa, int32_t diario);
// Program 6: fixed-width fields; the account padded to `digitosCuenta`; `ultima` marks the last
// line of the entry ("-2"); CR LF.
std::string LineaDirector(const APUNTE_RECORD& linea, int32_t digitosCuenta, bool ultima);

// The writers of ExportarAsiento for line LineaActual.
void EscribirApuntePropio();
void EscribirApunteKsConta();
void EscribirApunteContaWin(int tipo);  // 4 or 5
void EscribirApunteDirector();

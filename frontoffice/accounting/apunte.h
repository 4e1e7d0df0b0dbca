// APUNTE_RECORD, one journal line, and TTablaApuntes, the journal table of the entry being
// exported: lines numbered 1..Count, compacted (sorted and merged) before the writers read them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
// Amounts in cents; a line is normally one-sided (Debe or Haber is 0).
struct APUNTE_RECORD {
    uint16_t Fecha;      // date of the line
    PStr<12> Cuenta;     // ledger account
    uint16_t Asiento;    // entry number
    PStr<3> Codigo;      // line code (codigosapunte.h)
    PStr<25> Concepto;   // line text
    int32_t Debe;        //
    int32_t Haber;       //
    uint16_t Redodiddo;  // not set by the entry generation
    int32_t Base;        // VAT base of a VAT line
    int16_t PorcIva;     // VAT percentage, rounded to an integer
    int32_t Numero;      // invoice sequence number or register index
    PStr<12> Documento;  // second account or document
    PStr<1> Serie;       // series letter of invoice lines
    PStr<1> Orden;       // sort class, set by compaction for program 16
};
#pragma pack(pop)

static_assert(sizeof(APUNTE_RECORD) == 84 && std::is_trivially_copyable_v<APUNTE_RECORD>);
static_assert(offsetof(APUNTE_RECORD, Cuenta) == 2);
static_assert(offsetof(APUNTE_RECORD, Codigo) == 17);
static_assert(offsetof(APUNTE_RECORD, Debe) == 47);
static_assert(offsetof(APUNTE_RECORD, Documento) == 67);
static_assert(offsetof(APUNTE_RECORD, Orden) == 82);

class TTablaApuntes {
public:
    // Room for this many lines is kept from the start; the table grows beyond it as needed.
    static constexpr int kLineasIniciales = 1005;
    // The most lines the table holds; a full table is compacted before it refuses a line.
    static constexpr int kMaxLineas = 32767;

    TTablaApuntes();

    int Count() const { return static_cast<int>(lineas_.size()); }
    // Line i, 1 <= i <= Count (std::out_of_range otherwise).
    APUNTE_RECORD& Linea(int i);
    const APUNTE_RECORD& Linea(int i) const;

    // Empties the table (BorrarApuntes).
    void Borrar() { lineas_.clear(); }
    // Appends a line as line Count + 1. A full table is compacted first (for `programa`); 0, or
    // kTablaApuntesLlena when even then there is no room, or a failure of the compaction.
    [[nodiscard]] int Anadir(const APUNTE_RECORD& linea, int programa);

    // Sorts the lines by key, stably (equal keys keep their order), merges neighbours that share
    // account, code and document and a side (program 7: also the percentage), and removes the
    // lines with nothing on either side. 0, or kContableFueraDeRango when a merged sum does not fit
    // 32 bits (that pair is left unmerged).
    [[nodiscard]] int Compactar(int programa);

private:
    std::vector<APUNTE_RECORD> lineas_;
};

// Defaults and conversions the end of start-up runs on every start (main thread), after the
// replicated tables are synchronised. Each finds by itself whether it has work to do, so on data
// already up to date it reads and changes nothing. Each is one write group: a failure rolls the
// step back, writes one debug-log line and answers the failing code; start-up goes on.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "frontoffice/helpers/filelock.h"

// The conversions' lock over the whole database (file BLOQCONV), on the calling thread's
// connection: taken (waiting until granted) before the first conversion's group and released
// after the last, on every path. Once granted, the notices of the changes another workstation
// made before releasing it have been applied, so every conversion's check of its trigger sees
// them: two workstations starting together convert once.
class ConversionLock {
public:
    ConversionLock();
    bool Locked() const { return lock_.Locked(); }
    int Result() const { return lock_.Result(); }

private:
    FileLock lock_;
};

// DOCDEF documents 1 and 2 of the old layout become documents 3 and 4: the old bytes 13..87 are
// the elements, the old strings at 88 and 114 the background and the logo; the old record goes.
[[nodiscard]] int ConvertDocDef();
// FACTDEF layouts of the older numbering get the present one, once each (ConvertInvoiceLayouts).
[[nodiscard]] int ConvertFactDef();
// TEMPORA empty: the four seasons "Normal", "Baja", "Alta" and "Promoción" with their short names.
[[nodiscard]] int CrearTemporadasDefecto();
// WIZARD record 1 with the built-in items 1 to 9: created when missing; when present, an item
// whose number is 0 or whose kind differs is reset, and every built-in caption and default of the
// asked flag is put back. Item 10 and the title are never touched.
[[nodiscard]] int EnsureWizardRecord();
// The hotel's own agency when the general data names none (a new install): the first free agency
// number, named kAgenciaPropiaNombre and marked as the house's, written with the general data that
// names it, so that a walk-in guest can be booked at once.
[[nodiscard]] int EnsureAgenciaPropia();
inline constexpr const char* kAgenciaPropiaNombre = "Clientes directos";
// A new install (FACTDEF empty, the general data naming no "Documento de factura"): the default
// invoice layout (DefaultInvoiceLayout) as number 1, named by the general data in the same group,
// so the first invoice prints in full. Nothing without the general data record.
[[nodiscard]] int EnsureFacturaPorDefecto();
// General data of an older version that name the invoices' VAT class (1 to 4) without the mark
// that it was chosen get the mark (IvaFacturaElegida), so the hotel goes on invoicing. Data that
// name none (a new install, or class 0) are left to choose it on the general data page.
[[nodiscard]] int MarcarIvaFacturaElegida();
// OPERADOR: when no operator with a limited rights mask (neither -17 nor -1) holds "Recepción"
// (4), every such operator gets it.
[[nodiscard]] int ConvertOperadorDerecho4();
// "usali.csv" in the local data folder, read byte by byte (";" separates fields, CR ends a line,
// LF is skipped; Windows-1252 text): a line whose first four fields are empty and whose fifth
// (code) and sixth (name) are not adds a CEXTRA account after the last one, VAT class 2, not
// offered. The last line is imported also without CR. The file is deleted after a successful
// import only; an unreadable file or a failed import keeps it and leaves a debug-log line.
[[nodiscard]] int ImportUsali();
// CUGRUPO holding records and CUPOAG none: option "Usar cupos" on, and each old allotment's
// blocks (release days not 0), largest release first, become CUPOAG periods with sequences from 1
// (blocks with rooms only), the rooms under the room type with the most rooms, and a CUPODET slot
// on every night of the period. A night whose four slots are taken keeps them and is logged.
// *converted (when given) becomes true when the periods were written.
[[nodiscard]] int ConvertCupos(bool* converted = nullptr);
// The reminder shown after the allotments were converted.
inline constexpr const char* kRecalcularCupos =
    "No olvida ejecutar la opción\r\n\"Recalcular cupos\" en el menú de \"Recuperar\",";
// NACION holding records: a map of the old nationality codes 1..1000 to country numbers (a
// Spanish community or province name gives "ESPAÑA"; a name found nowhere maps to 0 and is
// logged, as is a code outside 1..1000); clients and booking headers get the mapped numbers,
// clients their province number from a five-digit postal code or the province text; then NACION
// is emptied. One group: NACION empty afterwards is the mark that it ran.
[[nodiscard]] int ConvertNacionalidades();
// The document number reduced to its characters 0..9 and A..Z; with a DNI (document type 1) of
// exactly 8 characters left, their check letter appended.
std::string NormalizeDocumento(std::string_view documento, int32_t tipoDocumento);
// ENLACE empty: every client's document number normalised; for each booking header, its old
// guest data (DATADIC) with at least two of document, first surname and name become clients
// (found by their document number, else added with the next client number) linked to the booking,
// and the header's main client is linked too (with the room of his arrival day when he has
// arrived by the business date). New clients are numbered under the CLIENTE file lock, taken
// before the group.
[[nodiscard]] int BuildEnlace();
// FIESTA holding records and AGTEMP none: each old season map of the years 0..99 becomes an
// AGTEMP calendar of the hotel agency (GENDAT) for that year (`BuildAgTemp`).
[[nodiscard]] int ConvertTemporadas();

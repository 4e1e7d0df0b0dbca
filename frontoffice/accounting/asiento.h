// ASIENTO_RECORD: one accounting entry as the export writers read it (VAT register by class and by
// register line, holder, payments); the register entries an invoice entry collects; the short
// document codes; the register lines of an issued-invoice entry.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "frontoffice/foundation/recfields.h"

constexpr int kLineasRegistro = 25;  // register lines of an entry, 1..25 (array index 0..24)
constexpr int kClasesIva = 5;        // VAT classes 0 (exempt) .. 4
constexpr int kClaseSinIva = 5;      // a register line whose percentage no class has

#pragma pack(push, 1)
// Zero-filled before any field is set (ASIENTO_RECORD a{}): what a builder leaves is 0, an empty
// text, a credit side. Amounts are cents. The register arrays hold line i at index i - 1.
struct ASIENTO_RECORD {
    char Tipo;                            // 'E' issued invoice, 'C' payment or collection, 0 none
    uint16_t Fecha;                       // document date (day number)
    PStr<6> Clave;                        // short document code
    char Letra;                           // export series letter of an invoice
    PStr<13> NumFactura;                  // invoice number text
    PStr<10> Nif;                         // holder's tax id
    PStr<30> Descripcion;                 //
    int32_t Base[kClasesIva];             // bases by VAT class
    double Porcentaje[kClasesIva];        // VAT percentage of each class at the document date
    int32_t Cuota[kClasesIva];            // VAT quota by class; class 0 stays 0
    int32_t LinClase[kLineasRegistro];    // VAT class 0..4, or kClaseSinIva
    int32_t LinBase[kLineasRegistro];     //
    int32_t LinPorc[kLineasRegistro];     // percentage rounded to an integer
    int32_t LinCuota[kLineasRegistro];    //
    PStr<10> LinCuenta[kLineasRegistro];  // ledger account
    uint8_t LinDebe[kLineasRegistro];     // 0 credit, 1 debit
    PStr<10> PagoCuenta[2];               // payment lines 1..2
    int32_t PagoImporte[2];               //
    PStr<10> CuentaTitular;               // holder's ledger account
    PStr<40> Nombre;                      // holder
    PStr<40> Direccion;                   //
    PStr<6> CodPostal;                    //
    PStr<30> Poblacion;                   //
};

// One register entry of an invoice entry: a base with its percentage, account and side.
struct REGISTRO_ENTRY {
    int32_t Importe;     // base
    int32_t Porcentaje;  // VAT percentage rounded to the nearest integer
    PStr<10> Cuenta;     // set when the entry is not accumulated
    uint8_t Debe;        // 1 = debit side
};
#pragma pack(pop)

static_assert(sizeof(ASIENTO_RECORD) == 1008 && std::is_trivially_copyable_v<ASIENTO_RECORD>);
static_assert(offsetof(ASIENTO_RECORD, Fecha) == 1);
static_assert(offsetof(ASIENTO_RECORD, Clave) == 3);
static_assert(offsetof(ASIENTO_RECORD, Letra) == 10);
static_assert(offsetof(ASIENTO_RECORD, NumFactura) == 11);
static_assert(offsetof(ASIENTO_RECORD, Nif) == 25);
static_assert(offsetof(ASIENTO_RECORD, Descripcion) == 36);
static_assert(offsetof(ASIENTO_RECORD, Base) == 67);
static_assert(offsetof(ASIENTO_RECORD, Porcentaje) == 87);
static_assert(offsetof(ASIENTO_RECORD, Cuota) == 127);
static_assert(offsetof(ASIENTO_RECORD, LinClase) == 147);
static_assert(offsetof(ASIENTO_RECORD, LinCuenta) == 547);
static_assert(offsetof(ASIENTO_RECORD, LinDebe) == 822);
static_assert(offsetof(ASIENTO_RECORD, PagoCuenta) == 847);
static_assert(offsetof(ASIENTO_RECORD, PagoImporte) == 869);
static_assert(offsetof(ASIENTO_RECORD, CuentaTitular) == 877);
static_assert(offsetof(ASIENTO_RECORD, Poblacion) == 977);
static_assert(sizeof(REGISTRO_ENTRY) == 20 && std::is_trivially_copyable_v<REGISTRO_ENTRY>);

// The register entries of one invoice entry. Contador counts every entry offered; an entry is
// kept while the count is at most 5 (any count for program 9), never beyond the 25th.
struct TRegistrosFactura {
    REGISTRO_ENTRY Entradas[kLineasRegistro] = {};
    int Contador = 0;

    void Anotar(const REGISTRO_ENTRY& entrada, int programa);
};

// Four upper-case hexadecimal digits of the low 16 bits of n, most significant first.
std::string HexCode4(int32_t n);
// One hexadecimal digit of (number div 100000) mod 16, then HexCode4(number mod 100000).
std::string FacturaCode5(int32_t numero);
// The short code of an invoice: FacturaCode5 and a blank (6 characters).
std::string ClaveFactura(int32_t numero);
// The short code of a collection: the first character of its date as "yymmdd", HexCode4 of the
// collection number, then the collections letter (6 characters).
std::string ClaveCobro(uint16_t fecha, int32_t numeroCobro, char letraCobros);

// What the writers call the entry's document and code: NumFactura and Clave as the record holds
// them (code page 850); empty for an entry without record.
std::string DocumentoAsiento(const ASIENTO_RECORD* asiento);
std::string CodigoAsiento(const ASIENTO_RECORD* asiento);

// The register lines (LinClase .. LinDebe) of an issued-invoice entry whose Base, Porcentaje and
// Cuota are set. Programs 7 and 12, and an invoice of more than 5 register entries outside
// program 9, get one credit line per class with a base, on cuentaVentas (the generic sales
// account); otherwise one line per kept register entry up to the first zero amount, its class
// the first whose percentage is the entry's. 0, or kContableFueraDeRango (resultadoscontables.h)
// when a quota does not fit 32 bits.
[[nodiscard]] int LineasRegistro(ASIENTO_RECORD& asiento, const TRegistrosFactura& registros, int programa,
                                 std::string_view cuentaVentas);

// round(importe * porcentaje / 100), halves away from zero, in 64 bits.
int64_t CuotaRedondeada(int64_t importe, int64_t porcentaje);
// The net of an amount that includes VAT at `porcentaje` %: round(importe * 100 / (100 + %)),
// halves away from zero.
int64_t NetoRedondeado(int64_t importe, double porcentaje);

// Makes the register lines of each class with a percentage add up to the class's Cuota: the signed
// sum (credit lines positive, debit lines negative) of the lines whose LinPorc equals the class's
// Porcentaje is corrected on the first line with the largest absolute quota. A class no line
// carries is left alone. 0, or kContableFueraDeRango when the corrected quota does not fit 32 bits
// (nothing changed for that class).
[[nodiscard]] int RedondearIva(ASIENTO_RECORD& asiento);

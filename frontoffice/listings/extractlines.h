// The lines of the accounting program's invoice files: cf.csv (an invoice's header line and its
// commission's) and lf.csv (the invoice's detail lines). Fields are separated by ";" and nothing
// is quoted, so a ";", CR or LF inside a text becomes a blank, and a text a spreadsheet would take
// for a formula goes behind a "'" (CsvSafeText; numbers, negative ones too, stay numbers); texts
// are code page 850 bytes and lines end with CR LF. Sums are written whole (64 bits). No
// controls: the invoice extract (factextractlist.h) fills them.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "frontoffice/client/records/facturas.h"

// One line being built, field by field, in a buffer of its own or at the end of a caller's.
class TExtractCampos {
public:
    TExtractCampos() : out_(own_) { own_.reserve(512); }
    explicit TExtractCampos(std::string& out) : out_(out) {}
    TExtractCampos(const TExtractCampos&) = delete;
    TExtractCampos& operator=(const TExtractCampos&) = delete;

    void Raw(std::string_view text);   // the text as it stands (separators blanked, formula guard)
    void Trim(std::string_view text);  // leading and trailing blanks taken off
    void Importe(int64_t cents);       // "M12", trimmed
    void Numero(int64_t value);        // decimal, no padding
    int32_t Count() const { return count_; }
    // Ends the line: the last ";" dropped, CR LF appended.
    void Fin();
    // Fin, then the line of the builder's own buffer, which is left empty.
    std::string Linea();

private:
    std::string own_;
    std::string& out_;
    int32_t count_ = 0;
};

// A tax slot of a header line.
struct TExtractTramo {
    int32_t Porcentaje = 0;
    int32_t Base = 0;
    int32_t Cuota = 0;
};

// What a cf.csv line carries (60 fields).
struct TExtractCabecera {
    char Tipo = 'V';     // 'V' invoice, 'C' its commission
    std::string Serie;   // the series letter, "C" after it for the commission
    int32_t Numero = 0;  // as stored
    uint16_t Fecha = 0;
    std::string NumeroTexto;                                              // GetNumeroFactura, code page 850
    std::string Cuenta, Nombre, Direccion, CodigoPostal, Poblacion, Cif;  // the holder, code page 850
    std::array<TExtractTramo, 4> Tramos{};
    int64_t Total = 0;
    std::string Campo58;  // "03" credit, "0" other, empty for the commission
    int32_t Prepago = 0;  // the commission line's deducted prepayment; 0 writes "0,00"
};
std::string LineaCabeceraExtracto(const TExtractCabecera& c);
void LineaCabeceraExtracto(const TExtractCabecera& c, std::string& out);  // appended to out

// One lf.csv line before it is written (37 fields).
struct TExtractLinea {
    char Tipo = 'V';           // 'V', or 'C' for the commission
    std::string Desc1, Desc2;  // code page 850
    int32_t Descuento = 0;     // percent
    int64_t Cantidad = 0;      // merged quantities: a sum
    int64_t Neto = 0;
    int32_t Iva = 0;  // percent
    int64_t Bruto = 0;
};
// A net without gross gets gross = (VAT + 100) × net / 100, a gross without net net = gross × 100 /
// (VAT + 100), in 64 bits rounded half away from zero.
void CompletarLineaExtracto(TExtractLinea& linea);
// serie: the letter, "C" after it for the commission; numero as stored; orden counts from 1.
std::string LineaDetalleExtracto(const TExtractLinea& l, std::string_view serie, int32_t numero, int32_t orden);
void LineaDetalleExtracto(const TExtractLinea& l, std::string_view serie, int32_t numero, int32_t orden, std::string& out);

// a × b / c rounded half away from zero (c > 0).
int64_t DivisionRedondeada(int64_t a, int64_t b, int64_t c);
// A percentage rounded half away from zero to a whole one.
int32_t PorcentajeEntero(double porcentaje);

// The header's tax slots: class 0 (percent 0, no VAT) and classes 1..4 with their percentages
// (porcentajes[k] for class k); the slots with a base first in class order, the rest zero.
std::array<TExtractTramo, 4> TramosExtracto(const FA_RECORD& fa, const std::array<int32_t, 5>& porcentajes);
// The five bases plus the four VAT amounts.
int64_t TotalExtracto(const FA_RECORD& fa);

// A billing concept of one day: code, quantity, unit price and the day's VAT-included flag.
struct TExtractConcepto {
    uint8_t Codigo = 0;
    int64_t Cantidad = 0;
    int32_t Precio = 0;
    uint8_t IvaIncluido = 0;
};
// Room types 1..20, board 51..55 and 61..66 go to the file; the rest does not.
bool ConceptoDeExtracto(int32_t codigo);
// Sorted by code, unit price (unsigned) and flag; equal ones merged, their quantities added.
std::vector<TExtractConcepto> AgruparConceptosExtracto(std::vector<TExtractConcepto> conceptos);

// An invoiced extra charge.
struct TExtractExtra {
    int32_t Concepto = 0;     // CEXTRA account
    std::string Descripcion;  // code page 850
    int64_t Cantidad = 0;
    int32_t Precio = 0;
};
// Sorted by account and unit price (signed); equal ones merged, their quantities added; merged
// extras of different descriptions take the account's name (nombre, at most 30 characters).
std::vector<TExtractExtra> AgruparExtrasExtracto(std::vector<TExtractExtra> extras,
                                                 const std::function<std::string(int32_t)>& nombre);

// TCalcIva: the VAT of one invoice split over the hotel's five VAT classes. Amounts come in with
// VAT included (AddTotal) or net (AddBase), each tagged with a concept type 1..20 and a class
// 0..4; after every addition the bases, quotas and totals per class and a per-type breakdown of
// the net amounts are worked out again, the breakdown summing exactly to the bases (plus the
// prepayment's base). All sums are made in 64 bits; money is a count of cents.
#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

// x to the nearest whole unit, halves away from zero (2.5 gives 3, -2.5 gives -3).
inline int64_t Nearest(long double x) { return std::llround(x); }
// The net of an amount that includes VAT at `porcentaje` %: amount x 100 / (100 + %), nearest.
inline int64_t NetoDe(int64_t importe, double porcentaje)
{
    return Nearest(static_cast<long double>(importe) * 100 / (100 + static_cast<long double>(porcentaje)));
}

#pragma pack(push, 1)
// One entry of the per-type breakdown (as FA_RECORD.Tipos stores it).
struct TipoImporte {
    uint8_t Tipo;     // 0 = no entry
    int32_t Importe;  // net amount
};
#pragma pack(pop)
static_assert(sizeof(TipoImporte) == 5 && std::is_trivially_copyable_v<TipoImporte>);

// `importe` narrowed to the 32 bits an invoice stores it in; `noCabe` set when it does not fit.
inline int32_t Estrechar(int64_t importe, bool& noCabe)
{
    if (importe < std::numeric_limits<int32_t>::min() || importe > std::numeric_limits<int32_t>::max()) noCabe = true;
    return static_cast<int32_t>(importe);
}

class TCalcIva {
public:
    static constexpr int kClases = 5;
    static constexpr int kTipos = 20;

    // Every net base folded into class 0 and no VAT shown (the agency invoices so).
    void SetUnaClase(bool on) { unaClase_ = on; }
    // Keeps the date and the percentage of every class at that date. Before any amount.
    void SetFecha(uint16_t fecha);
    uint16_t GetFecha() const { return fecha_; }
    double GetPorcentaje(int clase) const { return InClase(clase) ? rates_[clase] : 0; }
    // An amount that includes VAT, and a net amount. A type outside 1..20 is booked under type 1;
    // a class outside 0..4 (a damaged table) under class 0, so the amount is never lost.
    void AddTotal(int tipo, int clase, int32_t importe);
    void AddBase(int tipo, int clase, int32_t importe);
    // A prepayment (VAT included) and its base at the accommodation class's percentage; added to
    // that class when the add flag is set, else subtracted (option "Facturas de prepagos").
    void SetAnticipo(int32_t importe);
    void SetSumarAnticipo(bool on) { sumar_ = on; }
    bool SumarAnticipo() const { return sumar_; }
    int32_t GetAnticipo() const { return anticipo_; }
    int32_t GetBaseAnticipo() const { return baseAnticipo_; }

    int32_t GetBase(int clase) const { return InClase(clase) ? bases_[clase] : 0; }
    int32_t GetCuota(int clase) const { return InClase(clase) ? cuotas_[clase] : 0; }
    int32_t GetTotal(int clase) const { return InClase(clase) ? totales_[clase] : 0; }
    // Entry 1..20 of the breakdown (ascending types, then zero entries); zero outside.
    TipoImporte GetTipoImporte(int indice) const;
    void Calcular();
    // A sum or a computed amount left the 32 bits it is given in.
    bool NoCabe() const { return noCabe_; }

private:
    static bool InClase(int clase) { return static_cast<unsigned>(clase) < kClases; }
    void Add(int64_t (&sums)[kTipos + 1][kClases], int tipo, int clase, int32_t importe);
    // The general data's accommodation class and option "Facturas de prepagos", read by SetFecha
    // (or the first computation without it) rather than by every addition.
    void ReadGeneral();
    int16_t alojamiento_ = 0;
    bool conPrepagos_ = false;
    bool general_ = false;

    bool unaClase_ = false;
    double rates_[kClases] = {};
    uint16_t fecha_ = 0;
    int64_t incluido_[kTipos + 1][kClases] = {};  // [type][class], type 0 unused
    int64_t neto_[kTipos + 1][kClases] = {};
    int32_t bases_[kClases] = {}, cuotas_[kClases] = {}, totales_[kClases] = {};
    TipoImporte tipos_[kTipos] = {};
    int32_t anticipo_ = 0, baseAnticipo_ = 0;
    bool sumar_ = false;
    bool noCabe_ = false;
    int32_t Cabe(int64_t importe) { return Estrechar(importe, noCabe_); }
};

// TFacturacionList: listing 22 "Facturación": what was invoiced in a period (or a range of invoice
// numbers) per accounting concept, per extra code and for prepayments, day by day, month by month
// or accumulated for the day, the month and the year to date. Run silently it adds the daily totals
// to the caller's counter (the period closing check).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/records/extras.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/helpers/countedblock.h"
#include "frontoffice/listings/engine/linedef.h"
#include "frontoffice/listings/engine/listthread.h"

inline constexpr int32_t kListadoFacturacion = 22;

class TFacturacionList : public TListThread {
public:
    // Rows: 1..20 accounting concepts (CCONT), 21..270 extra codes 1..250 (code + 20, CEXTRA),
    // 271 prepayments.
    static constexpr int kSlots = 271;
    static constexpr int kSlotPrepagos = 271;

    TFacturacionList();
    ~TFacturacionList() override;

    int32_t Emisor = 0;        // 0 every series, 1 the hotel's (C, N, T), 2 the restaurant's (R, S)
    int32_t Seleccion = 0;     // 0 a period of dates, 1 a range of invoice numbers
    int32_t DesdeFactura = 0;  // by number
    int32_t HastaFactura = 0;
    // The caller's counter: grows by every daily (or monthly) total of a completed run. Not owned;
    // null for none.
    int64_t* Resultado = nullptr;
    uint16_t DesdeFecha = 0;  // by date; 0 from the oldest invoice
    uint16_t HastaFecha = 0;
    uint16_t Fecha = 0;     // the day of the accumulated kind
    int32_t Tipo = 0;       // 0 daily, 1 monthly, 2 accumulated
    uint8_t Acumulado = 0;  // monthly: each column from the start of the period
    uint8_t Agrupado = 0;   // extras stay in their accounting concept (EXTRAS is not read)

protected:
    void Execute() override;

private:
    using Slots = int64_t[kSlots + 1];  // [slot], 0 unused

    void Normalize();
    void WalkFacturas();
    void AddFactura(const FA_RECORD& fa);
    void AddExtra(const FX_RECORD& fx, Slots& dia);
    void NetExtras(uint16_t fecha, Slots& dia);
    double Porcentaje(uint16_t fecha, int clase);
    bool Pasa(char serie) const;

    Slots& Dia(int32_t indice) { return *reinterpret_cast<Slots*>(bloques_[static_cast<size_t>(indice)].Data()); }
    int32_t Dias() const { return static_cast<int32_t>(bloques_.size()); }
    // The sum of a slot over the days [desde, hasta] of the period (dates clipped to it).
    int64_t Suma(int slot, uint16_t desde, uint16_t hasta);
    bool HayImporte(int slot, uint16_t desde, uint16_t hasta);  // an amount on one of those days
    std::string TextoFila(int slot);

    void PrintAcumulado();
    void PrintDiario();
    void PrintBloqueDias(uint16_t d1, uint16_t d2);
    void PrintMensual();
    void PrintBloqueMeses(uint16_t d1, uint16_t d2);
    void Begin(TLineDef& line);
    void SetImporte(TLineDef& line, int32_t column, int64_t value);
    void PrintTotal(TLineDef& line);
    void AddResultado(int64_t value) { resultado_ += value; }

    std::vector<helpers::CountedBlock> bloques_;  // one per day (by number: one), kSlots + 1 amounts each
    // Extras of one invoice with VAT included, [slot][class][taken out of the concept, put in the code].
    int64_t extras_[kSlots + 1][5][2] = {};
    std::vector<int> tocados_;  // (slot * 5 + class) * 2 + side of the entries of extras_ set
    int64_t resultado_ = 0;
    int16_t claseAnticipo_ = 0;  // GENDAT's VAT class of prepayments
    uint16_t fechaIva_ = 0;
    double iva_[5] = {};
    TDbIndex ixFactura_;  // FAFECHA or FANUMERO
    TDbIndex ixExtra_;    // FXREFE
    TSyncTable cextra_;
    TSyncTable ccont_;
};

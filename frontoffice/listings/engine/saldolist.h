// TSaldoList: listings 23 "Saldos pendientes" and 24 "Dif. Producción - Facturación" and 53
// "Producción por redodid": booking by booking, what the production calculator says it produced
// against what was invoiced for it. Run silently it hands its grand total to the period closing
// check.
#pragma once
#include <cstdint>

#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/listings/engine/listthread.h"

inline constexpr int32_t kListadoSaldos = 23;
inline constexpr int32_t kListadoDifProduccion = 24;
inline constexpr int32_t kListadoProduccionRedodid = 53;

class TLongIntList;
class TRedodidProdu;

class TSaldoList : public TListThread {
public:
    // 0 pending at Fecha with room lines, 1 differences of bookings leaving in the period,
    // 2 pending at Fecha, 3 production of each booking inside the period
    enum : int32_t { kPendiente = 0, kDiferencias = 1, kAcumulado = 2, kProduccion = 3 };

    TSaldoList();
    ~TSaldoList() override;

    int32_t Agencia = 0;     // 0 every agency
    int32_t Tolerancia = 0;  // mode 1: listed when the absolute balance is above it
    // Receives the grand produced total (mode 1: produced minus invoiced) when that total is not
    // 0. Not owned; null for none.
    int64_t* Resultado = nullptr;
    uint16_t Fecha = 0;  // modes 0 and 2
    uint16_t DesdeFecha = 0;
    uint16_t HastaFecha = 0;  // modes 0 and 2 take Fecha
    int32_t Modo = 0;
    uint8_t SoloDescuento = 0;  // only headers with a discount percentage

protected:
    void Execute() override;

private:
    struct Totales {
        int64_t Producido = 0, Facturado = 0, EnPeriodo = 0, OtroPeriodo = 0, Directo = 0;
    };

    void WalkDias(uint16_t desde, uint16_t hasta, TLongIntList& hechas);
    void WalkSalones(uint16_t desde, uint16_t hasta, TLongIntList& hechas);
    void Linea(int32_t localizador);
    void LineasHabitacion(TRedodidProdu& produ);
    void PrintTotales();

    Totales total_;
    EG_RECORD cabecera_{};
    TDbIndex ixSalon_;     // SRFECHA
    TDbIndex ixDia_;       // EDFETI
    TDbIndex ixCabecera_;  // EGRE
    TDbIndex ixAgencia_;   // AGNUMERO
};

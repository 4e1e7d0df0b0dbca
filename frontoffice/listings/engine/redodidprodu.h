// TRedodidProdu: what one booking produced (room nights, board, meals, extras, hall bookings) and
// what was invoiced for it, by production group, by extra account and by day. It reads only: the
// booking is its own in-memory copy, and nothing is ever saved.
#pragma once
#include <cstdint>
#include <vector>

#include "frontoffice/client/records/conta.h"
#include "frontoffice/client/records/descuent.h"
#include "frontoffice/client/records/fbbase.h"
#include "frontoffice/redodidtion/redodid.h"

class TDbIndex;

class TRedodidProdu {
public:
    static constexpr int kGrupos = 20;
    static constexpr int kCuentas = 250;

    TRedodidProdu() = default;
    TRedodidProdu(const TRedodidProdu&) = delete;
    TRedodidProdu& operator=(const TRedodidProdu&) = delete;

    // Loads the booking into the calculator's own copy: 0, or the load's code.
    int SetRedodid(int32_t localizador);
    // Replaces every result by the values of the period and options set: 0, or the code of a read
    // that failed (its walk cut short) or kImporteFueraDeRango for a value too large for its field
    // (the operator told which); the results are then not to be used.
    [[nodiscard]] int Calculate();

    // Daily values of the last Calculate; 0 outside the period and before any Calculate.
    int32_t TotalDia(uint16_t fecha) const { return Dia(FDiaTotal, fecha); }
    int32_t HabitacionesDia(uint16_t fecha) const { return Dia(FDiaHabitaciones, fecha); }
    int32_t ServiciosDia(uint16_t fecha) const { return Dia(FDiaServicios, fecha); }
    int32_t DesayunosDia(uint16_t fecha) const { return Dia(FDiaDesayunos, fecha); }

    TRedodid FRedodid;
    int32_t FLocalizador = 0;
    uint16_t FDesde = 0, FHasta = 0;  // 0: the arrival, the departure
    int32_t FHabitacion = 0;          // 0: the whole booking
    bool FIncluirExtras = true;
    bool FSinFacturado = false;
    bool FDesdeFacturas = false;
    bool FExtrasPorConcepto = false;
    bool FDesayunosAparte = false;
    bool FGratuidadesHabitacion = false;

    CO_RECORD FConta{};
    int32_t FClaveConta = 0;
    DS_RECORD FDescuento{};
    int16_t FAgencia = 0;
    int32_t FTipoHabitacion = 0, FPersonas = 0, FOrdenHabitacion = 0;

    // Index 1..20 and 1..250; index 0 unused.
    int32_t FProducidoConcepto[kGrupos + 1] = {};
    int32_t FProducidoCuenta[kCuentas + 1] = {};
    int32_t FFacturadoConcepto[kGrupos + 1] = {};
    int32_t FFacturadoCuenta[kCuentas + 1] = {};
    int32_t FProducido = 0, FFacturado = 0;

    int32_t FDias = 0;
    std::vector<int32_t> FDiaTotal, FDiaHabitaciones, FDiaServicios, FDiaDesayunos;  // index = date - FDesde

private:
    struct Acumulado;
    enum class Destino { Produccion, Facturado };

    int32_t Dia(const std::vector<int32_t>& v, uint16_t fecha) const;
    int32_t Ajustar(int64_t v, const char* campo);
    void Leido(const TDbIndex& ix);
    int Grupo(int concepto) const;
    bool Oferta() const { return FDescuento.Noches != 0 && FDescuento.NochesFacturadas != 0; }
    void Estancia(Acumulado& a);
    void Salones(Acumulado& a);
    void Extras(Acumulado& a);
    void Facturas(Acumulado& a);
    void RepartoHabitacion();
    void RestringirHabitacion();
    void Valorar(const FB_RECORD& r, Destino destino, Acumulado& a);
    void Reservar(int64_t v, int c, const FB_RECORD& r, int64_t v81, Destino destino, Acumulado& a);

    int fallo_ = 0;  // of the calculation under way
    EG_RECORD cabecera_{};
    bool modoOferta_ = false;
    int precioModo_ = 0;
    int16_t claseIva_ = 0;
    std::vector<std::vector<int64_t>> buffers_;  // offer mode: per day of the stay, per concept 1..100
};

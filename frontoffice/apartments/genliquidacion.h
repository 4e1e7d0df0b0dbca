// TGenLiquidacion: the owners' settlements of one half-month period, for all owners or for one.
// Per apartment linked in the period it writes the apartment line (LIQHAB) and the automatic
// charge lines (LIQCARGO); per owner the settlement (LIQUIDA) as the sum of its lines; then the
// owner's unassigned collections and payments (LIQPAGO) are assigned while a settlement is pending.
// One run is one operation: under the LIQUIDA file lock, one write group, every result checked.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "frontoffice/client/records/liqhab.h"
#include "frontoffice/client/records/liquida.h"

class TGenLiquidacion {
public:
    // periodo 1..24, yearOffset -1, 0 or +1 (from today's year), propietario 0 = every owner.
    TGenLiquidacion(int32_t periodo, int32_t yearOffset, int32_t propietario);
    ~TGenLiquidacion();
    TGenLiquidacion(const TGenLiquidacion&) = delete;
    TGenLiquidacion& operator=(const TGenLiquidacion&) = delete;

    // Called on the running thread: the maximum (the rooms of HABDEF) first with position 0, then
    // once per link of the period walked.
    std::function<void(int posicion, int maximo)> OnProgreso;

    // Runs the computation: 0, or the failing code. On failure nothing is written (rolled back),
    // the lock is given back, and then one message is reported ("No se han podido generar ...").
    int Generar();

    // After a run that ended well, the period's settlements it computed, each as stored (an
    // unchanged one too), by owner; empty after a failure.
    const std::vector<LQ_RECORD>& Liquidaciones() const { return hechas_; }
    uint16_t PrimerDia() const { return primero_; }
    uint16_t UltimoDia() const { return ultimo_; }

private:
    struct Cursores;
    struct Liquidacion;

    int Run();
    int Reset();
    int Apartamentos();
    int LineasHuerfanas();
    int Pagos();
    int CreateQh(int32_t propietario, int32_t apartamento, QH_RECORD& linea);
    int Produccion(int32_t localizador, int32_t apartamento, int32_t propietario, const int32_t* noches, int64_t& resultado);
    int AddQhToLq(const QH_RECORD& linea);
    int AssignLp(LQ_RECORD& liq);
    int Cargos(int32_t apartamento, int32_t tipo, int64_t& suma);
    int Ingresos(int32_t apartamento, int32_t propietario, int64_t& ingresos);
    Liquidacion* Cargar(int32_t propietario, int& rc);

    int32_t periodo_, yearOffset_, propietario_;
    uint16_t primero_ = 0, ultimo_ = 0;
    int32_t comision_ = 0;
    std::unique_ptr<Cursores> c_;
    std::map<int32_t, Liquidacion> liquidaciones_;  // by owner: the settlements the run writes
    std::set<int32_t> reiniciados_;                 // owners whose settlement the run resets
    std::set<int32_t> recalcular_;                  // former owners whose lines the run took over
    std::set<int32_t> hechos_;                      // apartments whose line the run computed
    std::vector<LQ_RECORD> hechas_;                 // the settlements the run left
};

// TCobrosList: listing 15 "Cobros": the agencies' collections of a period by agency (number or
// name), by date or by bank, with subtotals per group and a grand total; optionally each followed
// by its payment lines, the invoices it paid.
#pragma once
#include <cstdint>

#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/records/talones.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/listings/engine/linedef.h"
#include "frontoffice/listings/engine/listthread.h"

inline constexpr int32_t kListadoCobros = 15;

class TCobrosList : public TListThread {
public:
    TCobrosList();
    ~TCobrosList() override;

    uint16_t DesdeFecha = 0;
    uint16_t HastaFecha = 0;
    int16_t Agencia = 0;       // one agency; 0 all (agency orders)
    int32_t Banco = 0;         // one bank; 0 all (bank order)
    int32_t Orden = 0;         // 0 by agency number, 1 by agency name, 2 by date, 3 by bank
    uint8_t Detallado = 0;     // each collection's payment lines
    uint8_t Descuadrados = 0;  // only collections not fully assigned
    int32_t FormaCobro = 0;    // only this payment form; 0 all

protected:
    void Execute() override;

private:
    struct Sumas {
        int64_t Importe = 0;
        int64_t Asignado = 0;
    };

    void Columns();
    void PorAgencia();
    void PorFecha();
    void PorBanco();
    // The collections of one group from the cursor's position while `enGrupo` holds; the subtotal
    // when more than one passed.
    template <typename F> void Grupo(TDbIndex& talones, F enGrupo);
    bool Pasa(const TA_RECORD& ta) const;
    void PrintTalon(const TA_RECORD& ta);
    void PrintPagos(const TA_RECORD& ta);
    void PrintSumas(const Sumas& s);

    Sumas grupo_, total_;
    TLineDef lineaPago_;  // the payment lines
    TDbIndex ixAgencia_;  // AGNUMERO
    TDbIndex ixPago_;     // PAAGFE
    TDbIndex ixFactura_;  // FANUMERO
    TSyncTable bancos_;   // BANCOS
    TSyncTable agTabla_;  // AGTABLA
};

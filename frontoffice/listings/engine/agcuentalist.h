// TAgCuentaList: listing 32 "Extracto de cuenta de agencia": for each agency of a range, its
// invoices and collections of a period merged by date with the running balance, after the balance
// carried from before the period, and a totals line. Agencies by number, by name (optionally the
// agencies of one tax id as one account) or by tax id.
#pragma once
#include <cstdint>
#include <string>

#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/talones.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/listings/engine/listthread.h"

inline constexpr int32_t kListadoCuentaAgencia = 32;

class TAgCuentaList : public TListThread {
public:
    TAgCuentaList();
    ~TAgCuentaList() override;

    int32_t Orden = 0;         // 0 by number, 1 by name, 2 by tax id
    uint16_t DesdeFecha = 0;   // first day of the period
    uint16_t HastaFecha = 0;   // last day; nothing later enters an account
    int32_t DesdeAgencia = 0;  // 0 from the first agency
    int32_t HastaAgencia = 0;  // 0 to the last
    uint8_t AgrupadoCIF = 0;   // by name only: one account per tax id
    std::string CIF;           // by tax id: only this one; empty all

protected:
    void Execute() override;

private:
    void Columns();
    void PorIndice();
    void PorCif();
    void PrintCuenta(const AG_RECORD& ag);
    void SaldoAnterior(const AG_RECORD& ag, TDbIndex& talones);
    bool EnCuenta(uint16_t fecha, int16_t agencia, const ZStr<15>& cif, const AG_RECORD& ag) const;
    bool FacturaEnCuenta(TDbIndex& ix, const AG_RECORD& ag) const;
    bool TalonEnCuenta(TDbIndex& ix, const AG_RECORD& ag) const;
    void Factura(const FA_RECORD& fa, int precioModo);
    void Talon(const TA_RECORD& ta);
    void SaldoInicial();
    void SetImporte(int32_t column, int64_t value);

    std::string nombreDesde_, nombreHasta_;  // code-page-850 names of the agency bounds
    std::string cif_;                        // CIF as stored (code page 850)
    // The account being printed.
    int64_t facturas_ = 0, comisiones_ = 0, cobros_ = 0, saldo_ = 0;
    int32_t lineas_ = 0;
    TDbIndex ixNumero_;   // FANUMERO
    TDbIndex ixPago_;     // PAAGFE
    TSyncTable agTabla_;  // AGTABLA
};

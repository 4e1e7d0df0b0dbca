// TSaldoPeriodo: the balances of one period of the cash book (LIBCAJA) by payment form, and the
// running cash of its cash movements, as a cash closing (LIBCIER) records them.
#pragma once
#include <array>
#include <cstdint>
#include <map>

#include "frontoffice/client/records/libcier.h"

struct LC_RECORD;

class TSaldoPeriodo {
public:
    static constexpr int kFormasPago = 26;  // payment form 0 cash, 1..25 the card kinds

    // The period after the closing `anterior` (an all-zero record: no closing before) up to, not
    // including, (hastaFecha, hastaHora): the movements stamped at or after the previous closing's
    // date and time and before the end. Balance 0 starts from the previous closing's final cash,
    // balances 1..25 from 0. Left out: movements with date 0 (received invoices not yet paid),
    // movements through a bank (bank not 0), and a payment form outside 0..25 (one debug-log line
    // each). With escribirCaja the running cash of each counted cash movement becomes the new
    // balance 0, written where it differs, in one write group (nested in the caller's when open).
    // Sums are made in 64 bits: a balance that does not fit an amount is refused
    // (kImporteFueraDeRango, reported) and nothing is written. 0 or the failed step's code.
    [[nodiscard]] int Calcular(const LR_RECORD& anterior, uint16_t hastaFecha, int32_t hastaHora, bool escribirCaja);

    int32_t SaldoInicial(int forma) const { return inicial_.at(static_cast<std::size_t>(forma)); }
    int32_t SaldoFinal(int forma) const { return final_.at(static_cast<std::size_t>(forma)); }
    int32_t Movimientos() const { return movimientos_; }  // counted in the balances
    // The running cash after each counted cash movement, by record number.
    const std::map<int32_t, int32_t>& CajaPorMovimiento() const { return caja_; }

    // The closing of the period: its opening and final balances and the previous closing's date
    // and time; the closing's own date, time and operator are the caller's.
    void LlenarCierre(LR_RECORD& cierre) const;

private:
    std::array<int32_t, kFormasPago> inicial_{};
    std::array<int32_t, kFormasPago> final_{};
    uint16_t fechaAnterior_ = 0;
    int32_t horaAnterior_ = 0;
    int32_t movimientos_ = 0;
    std::map<int32_t, int32_t> caja_;
};

// The running cash ("Saldo") of the cash book's movements as the lists and the movement window
// show it. A cash movement (payment form 0, no bank) of a closed period shows what its closing
// wrote; one of the open period (at or after the last closing), whose stored running cash is not
// written before the next closing, shows the last closing's final cash plus every counted cash
// movement up to and including it, as that closing will write it. Movements by card or through a
// bank and undated ones have none. The open period is read once, at its first movement asked for.
class TCajaCorriente {
public:
    // True with `caja` set for a movement that has a running cash; false for one that has none
    // or whose open period could not be read (Resultado() then holds why).
    bool Caja(const LC_RECORD& mov, int32_t recno, int32_t& caja);
    int Resultado() const { return rc_; }

private:
    bool cierreLeido_ = false, abiertoLeido_ = false, avisado_ = false;
    int rc_ = 0;
    LR_RECORD ultimo_{};
    TSaldoPeriodo abierto_;
};

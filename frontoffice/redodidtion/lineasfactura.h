// TLineasFactura: the invoice lines made from one item each (an extra charge, the prepayment, and
// the last step of every room or board line), with the VAT accumulator, the per-day commissionable
// amounts and the agency-price-mode total they feed. Amounts stored with VAT included are booked
// as VAT-included totals and printed net; amounts stored net are booked as bases and printed as
// they are. The invoice document fills the fields below from its own and hands each line on
// through `printLinea`.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/conta.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/extras.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/redodidtion/calciva.h"
#include "frontoffice/redodidtion/lineafactura.h"

// A share of a line's amount booked under another concept's type: a combined line's board, or
// a meal of board made of separate meals.
struct ParteLinea {
    int concepto = 0;
    int64_t importe = 0;
};

class TLineasFactura {
public:
    TCalcIva* calcIva = nullptr;  // the invoice's VAT accumulator; must be set
    char tipo = '1';              // document kind '0'..'9'
    int32_t habitacion = 0;       // room of the invoice, 0 = none
    bool restaurante = false;
    EG_RECORD cabecera{};
    FA_RECORD factura{};         // the invoice being issued
    FA_RECORD facturaReserva{};  // the booking's current invoice (its date and partial mark)
    FA_RECORD prepagoReserva{};  // the booking's prepayment invoice
    AG_RECORD agencia{};         // the booking's agency (its price mode)
    CO_RECORD conta{};           // the accounting configuration of the invoice
    int32_t importeAgencia = 0;  // amounts scaled under the agency's price mode
    // Commissionable amounts per day: [class 1..4] include that class's VAT, [0] carry none.
    std::array<std::vector<int32_t>, 5> comisionable;
    std::function<void(const LINEA_RECORD&)> printLinea;
    bool noCabe = false;  // an amount left the 32 bits it is stored in

    // Sizes the per-day arrays to the stay (days = departure - arrival + 1), zero-filled.
    void SetDias(int32_t dias);
    // One line of an extra charge.
    void PrintExtra(const FX_RECORD& extra);
    // The prepayment line: the prepayment itself (kinds '6', '7'), its credit note ('8', '9'), or
    // its deduction on the booking's invoice (the other kinds; none on a restaurant invoice).
    void PrintPrepago();
    // The last step of a room (1..20) or board line: scaled by `unidades` under an agency price
    // mode, booked, converted to net when it includes VAT, printed. Changes the caller's line.
    // `partes` are shares of the line's amount booked under their own concepts' types (the rest is
    // the concept's); the line's net is that of its whole amount, converted once.
    void PrintLineaConcepto(int concepto, LINEA_RECORD& linea, int32_t unidades, const std::vector<ParteLinea>& partes = {});

    // The date whose VAT percentages the lines take: the departure on a pro forma, else the
    // booking invoice's date or the working date.
    uint16_t FechaIva() const;
    // The VAT-breakdown type of a concept in the accounting configuration, 0 when none.
    int TipoConcepto(int concepto) const;

private:
    void Print(const LINEA_RECORD& linea) const;
    int32_t Cabe(int64_t importe) { return Estrechar(importe, noCabe); }
};

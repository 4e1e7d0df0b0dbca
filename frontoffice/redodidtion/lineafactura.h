// LINEA_RECORD: one line of an invoice document, in memory only. Every line producer starts from
// a zero-filled line and sets what it needs; the document lays it out as one detail line.
#pragma once
#include <cstdint>
#include <string>

struct LINEA_RECORD {
    uint16_t Fecha = 0;       // date of the line; 0 = none
    int32_t Dias = 0;         // accumulated days
    int32_t Cantidad = 0;     // units
    std::string Concepto;     // line text (UTF-8, at most 255 characters)
    int32_t Precio = 0;       // unit price
    int32_t Importe = 0;      // amount of the line
    int32_t Saldo = 0;        // running balance
    int32_t Abonos = 0;       // credit amount
    int32_t Cargos = 0;       // debit amount
    uint8_t Acumulado = 0;    // the quantity column shows days x quantity
    uint8_t IvaIncluido = 0;  // price and amount include VAT
};

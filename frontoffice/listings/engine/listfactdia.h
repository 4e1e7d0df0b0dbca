// TListFactDia: listings 6 and 69 "Detalle facturación": the invoices of a date, a period or a
// range of numbers, each with its total split into how it was settled (prepayment, credit, cash,
// payment form, vouchers, commission), optionally the agencies' collections of the same dates,
// a totals line and the totals per settlement kind, payment form and bank. Reads only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/talones.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/listings/engine/listthread.h"

class TSortList;

inline constexpr int32_t kListadoDetalleFacturacion = 6;
inline constexpr int32_t kListadoDetalleFacturacionPeriodo = 69;

class TListFactDia : public TListThread {
public:
    TListFactDia();
    ~TListFactDia() override;

    int32_t Emisor = 0;            // 0 every series, 1 hotel (C N T), 2 restaurant (R S)
    uint8_t DetallarTarjetas = 0;  // the payment form's name instead of the client's
    uint16_t Desde = 0;            // first and last day ("Por fecha")
    uint16_t Hasta = 0;
    int32_t Orden = 0;      // 0 by invoice number, else by room
    int32_t Seleccion = 0;  // 0 by date, 1 by invoice number
    int32_t DesdeFactura = 0;
    int32_t HastaFactura = 0;   // 0 to the end of the numbers
    uint16_t FechaCobros = 0;   // the collections' date ("Por factura")
    uint8_t IncluirCobros = 0;  // list the collections

protected:
    void Execute() override;

private:
    // How one invoice or collection was settled.
    struct Partes {
        int64_t Prepago = 0, Tarjeta = 0, Credito = 0, Efectivo = 0, Talones = 0, Comision = 0, Total = 0;
    };
    // Column numbers of the line, 0 for a column the layout lacks.
    struct Columnas {
        int32_t Numero = 0, Hab = 0, Cliente = 0, Entrada = 0, Importe = 0, TotFactura = 0, Prepago = 0, Credito = 0,
                Efectivo = 0, ImpTarjeta = 0, Tarjeta = 0, Talones = 0, Comision = 0, Concepto = 0;
    };

    int32_t AddColumn(const char* title, const char* picture);  // its column number
    void Columns();
    void Facturas(TSortList& lista);
    Partes Liquidar(const FA_RECORD& fa);
    void PrintFactura(const FA_RECORD& fa, const Partes& p);
    void Cobros();
    void PrintCobro(const TA_RECORD& ta);
    void Totales();
    void Resumen();
    std::string NombreForma(int32_t forma);
    std::string NombreBanco(int32_t banco);
    void AddForma(int32_t forma, int64_t importe, const std::string& de);
    void AddBanco(int32_t banco, int64_t importe, const std::string& de);
    void Write();

    bool porFactura_ = false;
    bool prepagoAparte_ = false;  // "Facturas de prepagos": prepayments not deducted
    Columnas col_;
    Partes total_;
    std::vector<int64_t> formas_;  // per payment form 0..capacity of TARJETA
    std::vector<int64_t> bancos_;  // per bank 0..capacity of BANCOS
    int32_t lineas_ = 0;           // lines written
    TDbIndex ixGrupo_;             // EGRE
    TSyncTable tarjetas_;          // TARJETA
    TSyncTable bancosT_;           // BANCOS
    TSyncTable agTabla_;           // AGTABLA
};

// TFactCIFList: the "Por N.I.F." form of listing 13 "Total facturado": the gross total of the
// hotel's invoices (series C, N, T) of a period per tax id written on them, one line per tax id
// above the threshold with its holder's name, city and province, or in the detailed form a section
// per tax id with its invoices and a subtotal (the invoices without tax id under "Facturas sin NIF").
#pragma once
#include <cstdint>
#include <string>

#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/listings/engine/listthread.h"

class TFactCIFList : public TListThread {
public:
    TFactCIFList();
    ~TFactCIFList() override;

    uint16_t DesdeFecha = 0;
    uint16_t HastaFecha = 0;
    int32_t Limite = 0;     // a tax id is listed when its total is greater
    uint8_t Detallado = 0;  // a section per tax id with its invoices

protected:
    void Execute() override;

private:
    struct Grupo {
        std::string Cif;  // code page 850; empty for the invoices without tax id ("" and "-")
        int64_t Bruto = 0;
        char Tipo = ' ';  // the holder's kind: 'A' agency, 'C' client, 'E' company
        int32_t Pagador = 0;
        int32_t Localizador = 0;
    };

    void Title();
    // The invoices of the key from `desde`, added to the group; false when none.
    bool Sumar(Grupo& g, const std::string& clave);
    void PrintGrupo(Grupo& g);
    void Titular(const Grupo& g);
    void Detalle(const Grupo& g);
    void DetalleDe(const std::string& clave, int64_t& base, int64_t& iva);

    TDbIndex ixFactura_;  // FACIF
};

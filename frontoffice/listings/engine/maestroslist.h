// The business partners' master-data lists: TAgList the agencies (listings 8, 9, 31), TClList the
// clients and the apartment owners (46, 86), TEmList the companies (50), TPvList the suppliers
// (89). Each walks one file in the order its letter names ("U" number, "O" name, "D" tax id; any
// other letter prints nothing), filters the records and writes a line each through the column
// choice of the listing.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/listings/engine/listthread.h"

inline constexpr int32_t kListadoAgenciasNumero = 8;
inline constexpr int32_t kListadoAgenciasNombre = 9;
inline constexpr int32_t kListadoAgenciasCif = 31;
inline constexpr int32_t kListadoClientes = 46;
inline constexpr int32_t kListadoEmpresas = 50;
inline constexpr int32_t kListadoPropietarios = 86;
inline constexpr int32_t kListadoProveedores = 89;

// The index of an order letter ("U", "O", "D"), null for any other letter.
inline const char* IndiceDeOrden(char orden, const char* numero, const char* nombre, const char* cif)
{
    return orden == 'U' ? numero : orden == 'O' ? nombre : orden == 'D' ? cif : nullptr;
}
// Mailing list n (1..32) selects the masks with bit n - 1 set; any other number every mask.
inline bool EnListaCorreo(uint32_t mask, int32_t lista) { return lista < 1 || lista > 32 || ((mask >> (lista - 1)) & 1u); }

class TAgList : public TListThread {
public:
    char Orden = 'U';
    int16_t DesdeAgencia = 0;  // "U" only; 0 from the first
    int16_t HastaAgencia = 0;  // "U" only; 0 to the last
    uint8_t AgrupadoCIF = 0;   // "O" only: the agencies of one tax id together
    int32_t Estado = 0;        // 0 all, 1..4 the account state + 1
    uint8_t DatosFiscales = 0;
    int32_t Mailing = 0;      // 0 all, 1..32 the mailing list
    int32_t TipoAgencia = 0;  // 0 all, 1 internal agencies only

protected:
    void Execute() override;

private:
    bool Pasa(const AG_RECORD& ag) const;
    void Print(const AG_RECORD& ag);
};

class TClList : public TListThread {
public:
    TClList();
    ~TClList() override;

    char Orden = 'U';
    int32_t Estado = 0;
    int32_t TipoCliente = 0;  // 0 all, else TIPOCL's code
    int32_t Procedencia = 0;  // 0 all, else PROCEDEN's code
    int32_t Mailing = 0;
    uint8_t SoloPropietarios = 0;
    uint8_t Propiedades = 0;  // owners: each owner above his apartments

protected:
    void Execute() override;

private:
    bool Pasa(const CL_RECORD& cl) const;
    void Print(const CL_RECORD& cl);
    void PrintPropiedades(int32_t propietario);

    std::unique_ptr<TLineDef> propiedades_;  // the apartments' layout while Propiedades
    std::string linea_;                      // each client's line, built in the same room
};

class TEmList : public TListThread {
public:
    int32_t Mailing = 0;
    char Orden = 'U';

protected:
    void Execute() override;
};

class TPvList : public TListThread {
public:
    char Orden = 'U';

protected:
    void Execute() override;
};

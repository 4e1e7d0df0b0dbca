// TResolucionCuentas: how the entry generation finds the ledger account of a journal line (the
// "Otras cuentas" roles, the agency table, the agency and company records), brings it to the
// length and identification digit the accounting program expects, and hands new holders to the
// export as account masters. Its state is a copy of the accounting settings (CONTAUX), a copy of
// the "Otras cuentas" record (CONTA 4) and the error list: a missing account gives an empty
// account and one text in Errores, never a stop.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frontoffice/accounting/cuenta.h"
#include "frontoffice/client/records/conta.h"
#include "frontoffice/client/records/contaux.h"

struct AG_RECORD;
struct EM_RECORD;

// Codes of the "Otras cuentas" roles the generation uses.
constexpr int kCuentaIvaReducida = 201;  // output VAT of classes 1..4: 201..204
constexpr int kCuentaComision = 205;
constexpr int kCuentaIvaComision = 206;
constexpr int kCuentaCredito = 207;  // single credit account of all agencies
constexpr int kCuentaContado = 208;  // cash; own agencies without account
constexpr int kCuentaCobros = 209;
constexpr int kCuentaPrepagos = 211;
constexpr int kCuentaIvaSoportada = 212;  // input VAT of classes 1..4: 212..215
constexpr int kCuentaVentasGenerica = 216;
constexpr int kCuentaSalones = 221;  // in CONTA record 5, never in the copy of record 4

constexpr int32_t kRegistroOtrasCuentas = 4;  // the CONTA record of the "Otras cuentas" roles
constexpr int32_t kDigitosMaximos = 12;       // an account never grows past a journal line's width

// The settings record (CONTAUX 1) and the "Otras cuentas" record (CONTA 4) as the replicated
// tables hold them now; zero-filled when absent.
CX_RECORD CopiaContaux();
CO_RECORD CopiaOtrasCuentas();

// The account master of a company / an agency (each billing field of an agency when not empty,
// else its main one). Texts stay code page 850; longer ones are cut to the record's fields.
CUENTA_RECORD CuentaDeEmpresa(const EM_RECORD& em);
CUENTA_RECORD CuentaDeAgencia(const AG_RECORD& ag);

class TResolucionCuentas {
public:
    TResolucionCuentas(const CX_RECORD& aux, const CO_RECORD& otrasCuentas);

    CX_RECORD Aux;
    CO_RECORD OtrasCuentas;
    bool CuentaUnica = false;          // "Asientos por agencia" off: code 207 for every agency
    std::vector<std::string> Errores;  // UTF-8 texts of the accounts found missing

    // The account brought to "Número de digitos" N (6..12; below 6 unchanged): the group (first
    // four characters) kept, the subaccount padded with zeros or cut after it; with `sustituir`,
    // the "Insertar dígito" text written over it from its position (1..N).
    std::string FormatCuenta(std::string_view cuenta, bool sustituir) const;
    // The formatted account of an "Otras cuentas" code (the identification digit of incomes for
    // 216 and 221, of VAT for 201..204); empty when the code has no slot or no account. No error.
    std::string GetCuentaConta(int codigo) const;
    // The account of an agency: an own agency's from the agency table, else code 208; another's
    // code 207 when CuentaUnica, else its own. `texto` (an invoice number, may be empty) goes
    // into the error text when there is none.
    std::string GetCuentaAgencia(std::string_view texto, int16_t agencia);
    // The agency's prepayment account, else code 211.
    std::string GetCuentaPrepagoAgencia(int16_t agencia);
    // The company's account, else the hotel agency's (GENDAT); when neither, two error texts.
    std::string GetCuentaEmpresa(int32_t empresa);
    // Hand the holder's account master to the open export (ExportCuenta) when the holder has a
    // ledger account and the program takes account masters.
    void ExportCuentaEmpresa(const EM_RECORD& em);
    void ExportCuentaAgencia(const AG_RECORD& ag);

private:
    std::string CuentaPlaza(int codigo) const;  // the account of a code as stored, unformatted
};

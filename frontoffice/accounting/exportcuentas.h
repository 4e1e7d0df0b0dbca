// The account masters of an export: the holders' accounts handed over during the run are collected
// by the current company's writer, each account once, and written at closing in the layout of the
// accounting program (eleven programs have one). The official-files exports use the same calls in
// the account-masters-only mode (TParametrosContables::SoloCuentas).
//
//     if (AceptaCuentas() && !CuentaExportada(cuenta)) ExportCuenta(CuentaDeAgencia(agencia));
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "frontoffice/accounting/cuenta.h"

class TAf;

// Program n has an account master layout: 3, 7, 8, 9, 11, 12, 13, 14, 15, 16, 18.
bool AceptaCuentas(int programa);
// The same for the open export's program; false when no export is open.
bool AceptaCuentas();

// The current company's writer (EstadoContable().SociedadActual) collected the account, compared
// as handed over; true when no export is open or no writer has that company, so callers do not retry.
bool CuentaExportada(std::string_view cuenta);
// Hands one account master to the current company's writer; ignored without writer, and when the
// account is empty or already collected (the first hand-over's data stay).
void ExportCuenta(const CUENTA_RECORD& rec);

// The account with `texto` written over it from the 1-based position on (as many characters
// replaced as the text has; appended when the position lies past the end); unchanged for an empty
// text or a position below 1.
std::string InsertarDigito(std::string_view cuenta, std::string_view texto, int32_t posicion);
// The account as the writer writes it: with the writer's insert digit (Digito at PosDigito, a
// replace of as many characters) when it has one, else unchanged.
std::string AjustaCuenta(const TAf& af, std::string_view cuenta);

// The layouts, one per program family, for the programs' writers to call (TAf::ExportarCuentas
// chooses by the export's program). Each writes the writer's collected accounts, nothing when
// there are none; 0 or the failure of a file (reported, the run is then in error).
[[nodiscard]] int EscribirCuentasRavada(TAf& af);                   // 3: cuentas.exp
[[nodiscard]] int EscribirCuentasInfocon(TAf& af);                  // 7: infoiva.fm
[[nodiscard]] int EscribirCuentasContaPlus(TAf& af, int programa);  // 8, 13, 14, 18: xsubcta.txt
[[nodiscard]] int EscribirCuentasA3(TAf& af);                       // 9: appended to SUENLACE.DAT
[[nodiscard]] int EscribirCuentasContAG(TAf& af);                   // 11, 12: cuentas.csv
[[nodiscard]] int EscribirCuentasLogoConta(TAf& af);                // 15: cuentas.lcx
[[nodiscard]] int EscribirCuentasCoivaWin(TAf& af);                 // 16: CODATOXX.TXT, COCUENXX.TXT
// The layout of program n; 0 and nothing written for a program without one.
[[nodiscard]] int EscribirCuentasPrograma(TAf& af, int programa);

// TAf: the export writer of one company: its folder, the paths of its files and the files
// themselves, written under temporary names until the export is kept.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frontoffice/accounting/cuenta.h"
#include "frontoffice/foundation/ficheroexportacion.h"

class TAf {
public:
    // Sociedad: the company number (1 for the default writer); Carpeta: its export folder.
    TAf(int32_t sociedad, std::string carpeta);
    TAf(const TAf&) = delete;
    TAf& operator=(const TAf&) = delete;

    int32_t Sociedad = 0;
    std::string Carpeta;
    std::string FicheroApuntes;  // full paths; empty when the program has no such file
    std::string FicheroExtra;
    std::string FicheroTesoreria;
    std::string FicheroCuentas;
    std::string FicheroCuentas2;
    bool Abierto = false;   // the journal file was made and no write of this writer has failed
    int32_t PosDigito = 0;  // the insert-digit rule (default writer only)
    std::string Digito;

    // The path of `nombre` inside Carpeta with one separator between them.
    std::string Ruta(const std::string& nombre) const;

    // The account master files (FicheroCuentas, FicheroCuentas2), made when the account masters
    // are written at closing; 0, or the failure after its message (the run is then in error).
    [[nodiscard]] int CrearFicherosCuentas();
    // Writes to account master file 1 or 2; false when the file failed (reported once, run in
    // error; the file gets nothing more).
    bool EscribirCuentas(int fichero, const void* datos, std::size_t len);

    // The account masters collected during the export, in order of arrival, one per account.
    std::vector<CUENTA_RECORD> ListaCuentas;
    // An account of that exact text (as handed over, before the insert digit) was collected.
    bool CuentaEscrita(std::string_view cuenta) const;
    // Collects a copy of the record unless its account was collected already.
    void AddCuenta(const CUENTA_RECORD& rec);
    // Writes the collected accounts in the layout of the export's program (exportcuentas.cpp):
    // nothing when none was collected; 0, or the failure of a file (reported, run in error).
    [[nodiscard]] int ExportarCuentas();

    // The writer's files; the export (uapuntes.cpp) makes, keeps and discards them.
    TFicheroExportacion Apuntes, Extra, Tesoreria, Cuentas, Cuentas2;
};

// The ledger accounts of the hotel's customers for outside accounting software: TExportAg
// (listing 56 "Exportar agencias") writes the agency accounts file AGCUENTA.DAT into the local
// data folder; TExportCuentas (listing 77 "Exportar cuentas contables") hands the accounts of
// agencies and companies to the accounting export, which writes the configured program's
// accounts files. Neither prints.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "frontoffice/listings/engine/listthread.h"

struct AG_RECORD;
struct EM_RECORD;
struct TParametrosContables;

inline constexpr int32_t kListadoExportarAgencias = 56;
inline constexpr int32_t kListadoExportarCuentas = 77;

class TExportAg : public TListThread {
public:
    // The line of one agency: ten quoted fields, each followed by ";", then CR LF.
    static std::string LineaAgencia(const AG_RECORD& ag);
    // Appends one quoted field and its ";"; a double quote, CR or LF in the value becomes a blank,
    // and a value a spreadsheet would take for a formula goes behind a "'" (CsvNeedsMark).
    static void AddField(std::string& linea, std::string_view valor);

protected:
    void Execute() override;
};

class TExportCuentas : public TListThread {
public:
    uint16_t FechaActividad = 0;  // 0: every account; else only holders invoiced from that day on

    // The programs whose account masters go into a file of their own.
    static bool ExportaCuentas(int32_t programa);

protected:
    void Execute() override;

private:
    static void CreateSociedades(TParametrosContables& p);
    bool Facturado(char tipo, int32_t numero);
    void ExportAgencia(const AG_RECORD& ag);
    void ExportEmpresa(const EM_RECORD& em);
};

// TExportClientes: listing 61 "Exportar clientes": every client of CLIENTE in number order, one line
// of the listing's columns each; to a file, the CSV form that the client import reads back.
#pragma once
#include <cstdint>

#include "frontoffice/listings/engine/listthread.h"

inline constexpr int32_t kListadoExportarClientes = 61;

class TExportClientes : public TListThread {
protected:
    void Execute() override;
};

// TDatosAdicionalList: "Detalle clientes", the guests of one booking with their room, stay and
// identity data in the columns of listing 52; started by the guests panel to the preview or a file.
#pragma once
#include <cstdint>

#include "frontoffice/listings/engine/listthread.h"

inline constexpr int32_t kListadoDetalleClientes = 52;

class TDatosAdicionalList : public TListThread {
public:
    TDatosAdicionalList();
    ~TDatosAdicionalList() override;

    int32_t Localizador = 0;

protected:
    void Execute() override;
};

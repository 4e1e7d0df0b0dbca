// TExtraList: the extra charges of one booking, or of one of its rooms, with base, VAT and total
// each, the totals of all of them and of those not yet invoiced (the extras window's "Imprimir",
// always previewed, columns of listing number 84).
#pragma once
#include <cstdint>
#include <string>

#include "frontoffice/listings/engine/listthread.h"

inline constexpr int32_t kListadoExtras = 84;

class TExtraList : public TListThread {
public:
    TExtraList();
    ~TExtraList() override;

    int32_t Habitacion = 0;   // 0 every room of the booking
    int32_t Localizador = 0;  // the booking
    std::string Nombre;       // the end of the title

protected:
    void Execute() override;

private:
    struct Sumas {
        int64_t Base = 0, Iva = 0, Total = 0;
    };
    void Totales(const char* texto, const Sumas& s);
};

// TFactCartaList: listings 26 "Cartas de reclamación" and 27 "Cartas de pago": one letter per
// agency about its pending invoices, with the letter head (address, salutation, place and date,
// opening paragraph), the table of invoices with a totals line, the closing paragraph and the
// signature. Texts, blank lines above the head and the left margin come from CARTAS.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/cartas.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/listings/engine/listthread.h"

inline constexpr int32_t kListadoCartasReclamacion = 26;
inline constexpr int32_t kListadoCartasPago = 27;
inline constexpr int32_t kCartaPago = 1;         // CARTAS key of the payment letters
inline constexpr int32_t kCartaReclamacion = 2;  // and of the claim letters

// The words of the six stored lines flowing into lines of at most width characters; the first
// starts after ten blanks. No words, no lines.
std::vector<std::string> WrapParrafo(const ZStr<60> (&lineas)[6], int32_t width);

class TFactCartaList : public TListThread {
public:
    TFactCartaList();
    ~TFactCartaList() override;

    int32_t Tipo = 0;    // kCartaPago or kCartaReclamacion
    int32_t Emisor = 0;  // 0 every series, 1 only "T", 2 only "R"
    uint16_t Fecha = 0;  // kept only: a letter is dated with the business date
    uint16_t DesdeFecha = 0;
    uint16_t HastaFecha = 0;
    int32_t Agencia = 0;      // 0 every agency
    uint8_t AgrupadoCIF = 0;  // one letter for the agencies of one tax id, to the lowest number

protected:
    void Execute() override;

private:
    void LoadTextos();
    void LoadCifs();
    void PrintCarta(const AG_RECORD& ag, const GD_RECORD& gd);
    bool FacturaValida(const FA_RECORD& fa, const AG_RECORD& ag) const;
    void PrintFactura(const FA_RECORD& fa);
    void PrintCabecera();
    void PrintDespedida(const GD_RECORD& gd);
    void SetImporte(int32_t column, int64_t value);

    CA_RECORD textos_{};
    int32_t margen_ = 0;
    int32_t salto_ = 0;
    std::vector<std::string> cabecera_;
    std::vector<std::string> despedida_;
    std::string ciudad_;                                   // of the hotel's own agency
    std::unordered_map<std::string, int32_t> primeroCif_;  // tax id: its lowest agency in AGTABLA
    TDbIndex ixRedodid_;                                   // EGRE
    AG_RECORD agencia_{};                                  // the letter's addressee
    bool primeraPagina_ = false;
    int64_t importe_ = 0;
    int64_t pendiente_ = 0;
};

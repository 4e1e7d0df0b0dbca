// TPoliciaList: listing 39 "Listado de policía - guardia civil". For one day it prints and checks
// the travellers who entered, and on request writes the police traveller file into the police
// folder and opens the police web page; for a range of days it prints a table only. Both end with
// the bookings whose travellers lack their data, which the file's messages name too.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "frontoffice/listings/engine/listthread.h"
#include "frontoffice/listings/engine/policiafile.h"

inline constexpr int32_t kListadoPolicia = 39;

class TPoliciaList : public TListThread {
public:
    TPoliciaList();
    ~TPoliciaList() override;

    uint16_t Fecha = 0;
    uint16_t DesdeFecha = 0;  // 0: one day, Fecha
    uint16_t HastaFecha = 0;
    uint8_t CrearArchivo = 0;
    uint8_t EnviarArchivo = 0;

    // The file written by the last run; empty when none was.
    const std::string& Fichero() const { return fichero_; }

protected:
    void Execute() override;

private:
    struct ErrorEntry {
        int32_t Localizador;
        int32_t Cliente;
        std::string Nombre;
        std::string Texto;
    };

    void CheckTraveller(PoliceGuestRecord& g, TLineDef* detalle);
    void PrintTravellerLine(const PoliceGuestRecord& g);
    void StartSection(const std::string& titulo, std::initializer_list<std::pair<const char*, const char*>> columnas,
                      TLineDef& l);
    void PrintErrorList();
    void PrintMissingList();
    std::string MissingText() const;  // "" when none
    void WriteFile();
    void OpenPoliceWebPage();

    bool rango_ = false;
    bool errores_ = false;
    std::vector<ErrorEntry> errorList_;
    std::vector<PoliceGuestRecord> fileList_;
    std::vector<PoliceMissingGuests> missing_;
    PoliceHotel hotel_;
    std::string fichero_;
};

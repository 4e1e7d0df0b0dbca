// TEntradaViajero: the traveller entry sheet (DOCDEF layout 3) and the admission document (layout
// 4) of one guest, every text at the line and column of its layout, over a preprinted form or a
// background image; started by class name from the guests window and the day detail.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/docdef.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/enlace.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/listings/engine/listthread.h"

class TWorkstation;

inline constexpr int32_t kDocEntradaViajero = 3;
inline constexpr int32_t kDocAdmision = 4;

class TEntradaViajero : public TListThread {
public:
    uint8_t PrintAdmission = 0;  // the admission document
    uint8_t PrintEntry = 0;      // the entry sheet
    CL_RECORD Guest{};           // zero when the guest has no client record
    EG_RECORD Redodidtion{};
    EL_RECORD GuestLink{};  // zero when none was found
    int32_t Room = 0;       // printed on the admission document; 0 = none
    // The workstation whose connection gives the entry-sheet number; null for the program's.
    std::shared_ptr<TWorkstation> Puesto;

protected:
    void Execute() override;

private:
    // The guest's personal data, from the client record or else from the booking's header.
    struct Persona {
        std::string Documento, Apellido1, Apellido2, Nombre;
        int32_t TipoDocumento = 0, Sexo = 0, Nacionalidad = 0;
        uint16_t Expedicion = 0, Nacimiento = 0, Llegada = 0, Salida = 0;
    };

    void Datos();
    bool Layout(int32_t numero);  // the DOCDEF record into layout_; false (zeroed) when missing
    void Fondo();
    void PrintEntrada();
    void PrintAdmision();
    std::string TextoEntrada(int elemento);
    std::string TextoAdmision(int elemento) const;
    std::string Categoria() const;
    int32_t NumeroHoja();
    void DatosEstancia();  // persons, board and price text of the admission document
    int32_t Capacidad(int32_t tipo) const;
    int AsignarNumero(int32_t& numero);
    void Print(const std::string& text, const DdElemento& e);

    Persona persona_;
    AG_RECORD hotel_{};
    GD_RECORD gd_{};
    DD_RECORD layout_{};
    uint16_t hoy_ = 0;
    int copias_ = 0;
    int salto_ = 0;
    bool entradaImpresa_ = false;
    bool numeroFallido_ = false;
    std::string personas_, regimen_, precio_;  // the number could not be given: none is printed
};

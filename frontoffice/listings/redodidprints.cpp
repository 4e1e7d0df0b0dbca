// RegisterRedodidPrints.
#include "frontoffice/listings/redodidprints.h"

#include <memory>
#include <string>
#include <utility>

#include "frontoffice/listings/datosadicionallist.h"
#include "frontoffice/listings/listingrun.h"
#include "frontoffice/listings/redodidlist.h"
#include "frontoffice/listings/roominglist.h"
#include "frontoffice/listings/salonhoja.h"

// Registers four printouts under their class names, each as a factory plus a TListInputs that ties
// an input name to the member receiving it. The rooming list also takes numbered inputs, whose
// setters go through Row. The inputs are moved into the registration, so each block builds a set
// of its own.
void RegisterRedodidPrints()
{
    {
        TListInputs inputs;
        inputs.Field("localizador", &TDatosAdicionalList::Localizador);
        RegisterListing(
            "TDatosAdicionalList", [] { return std::make_unique<TDatosAdicionalList>(); }, std::move(inputs));
    }
    {
        // The group's header, the row count and each row's room and name, in panel order.
        TListInputs inputs;
        inputs.Field("redodid", &TRoomingList::Grupo).Field("habitaciones", &TRoomingList::Habitaciones);
        for (int32_t i = 1; i <= kMaxRoomingRows; ++i) {
            // The setter runs after this pass of the loop has ended, so i is captured by value.
            // "numero3" writes to Row(3), which grows Filas to three rows if it is shorter, so the
            // inputs may arrive in any order.
            inputs.Value("numero" + std::to_string(i), [i](TListThread& l, int64_t v) {
                static_cast<TRoomingList&>(l).Row(i).Numero = static_cast<int32_t>(v);
            });
            // The text is copied into the row, which therefore does not depend on the caller's
            // buffer.
            inputs.Text("nombre" + std::to_string(i), [i](TListThread& l, std::string_view t) {
                static_cast<TRoomingList&>(l).Row(i).Nombre = std::string(t);
            });
        }
        RegisterListing(
            "TRoomingList", [] { return std::make_unique<TRoomingList>(); }, std::move(inputs));
    }
    {
        TListInputs inputs;
        inputs.Field("Salon", &TSalonHoja::Salon)
            .Field("Localizador", &TSalonHoja::Localizador)
            .Field("Sesion", &TSalonHoja::Sesion)
            .Field("Fecha", &TSalonHoja::Fecha);
        RegisterListing(
            "TSalonHoja", [] { return std::make_unique<TSalonHoja>(); }, std::move(inputs));
    }
    {
        TListInputs inputs;
        inputs.Field("redodid", &TRedodidList::Cabecera).Field("localizador", &TRedodidList::Localizador);
        RegisterListing(
            "TRedodidList", [] { return std::make_unique<TRedodidList>(); }, std::move(inputs));
    }
}

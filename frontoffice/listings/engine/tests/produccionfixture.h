// The production tests' fixture: the listings' fixture with room types (a double, a triple and
// one without beds), three accounting lines, extra accounts (VAT included at 10 %, VAT included
// without class, a restaurant account, one without accounting line), the accounts of the stay
// kinds (rooms on line 1, board on line 2, pass-through meals on line 3), VAT-inclusive day prices
// of class 2 (10 %), and stored bookings with their room days, extras, prices and package offers.
#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/ccont.h"
#include "frontoffice/client/records/cextra.h"
#include "frontoffice/client/records/conta.h"
#include "frontoffice/client/records/descuent.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/extras.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/client/records/prdetall.h"
#include "frontoffice/client/records/precios.h"
#include "frontoffice/listings/engine/tests/listingtest.h"

class ProduccionTest : public ListingTest {
protected:
    static constexpr int32_t kExtraIva10 = 5, kExtraSinClase = 6, kExtraRestaurante = 7, kExtraSinLinea = 8;

    struct PrecioDia {
        uint8_t concepto, temporada;
        int32_t precio;
    };

    void SetUp() override
    {
        ListingTest::SetUp();
        if (IsSkipped()) return;
        Tipo(1, "Doble", 2);
        Tipo(2, "Triple", 3);
        Tipo(3, "Suite", 0);
        Linea(1, "Alojamiento", "ROOM");
        Linea(2, "Pension", "FOOD");
        Linea(3, "Varios", "OTH");
        Cuenta(kExtraIva10, "Minibar", 1, 2, 3, 0, "MISC");
        Cuenta(kExtraSinClase, "Lavanderia", 1, 0, 3, 0, "MISC");
        Cuenta(kExtraRestaurante, "Cafeteria", 0, 0, 2, 1, "REST");
        Cuenta(kExtraSinLinea, "Propinas", 0, 0, 0, 0, "");
        for (int32_t kind = 1; kind <= 3; ++kind) {
            CO_RECORD co{};
            co.Numero = kind;
            int n = 0;
            for (uint8_t c : {1, 2, 3}) co.Plazas[n++] = CoPlaza{c, 1, {}};
            for (uint8_t c : {51, 52, 53, 54, 55}) co.Plazas[n++] = CoPlaza{c, 2, {}};
            for (uint8_t c : {61, 62, 63, 64, 65}) co.Plazas[n++] = CoPlaza{c, 3, {}};
            StoreTableRecord("CONTA", co);
        }
        SetUsali(false);
    }

    void Tipo(int32_t numero, const char* nombre, int16_t camas)
    {
        HT_RECORD ht{};
        ht.Numero = numero;
        (void)ht.Descripcion.SetText(nombre);
        ht.Capacidad = camas;
        StoreTableRecord("HATIPO", ht);
    }
    void Linea(int32_t numero, const char* nombre, const char* usali)
    {
        CC_RECORD cc{};
        cc.Numero = numero;
        (void)cc.Descripcion.SetText(nombre);
        (void)cc.Usali.SetText(usali);
        StoreTableRecord("CCONT", cc);
    }
    void Cuenta(int32_t numero, const char* nombre, uint8_t ivaIncluido, int16_t clase, int32_t linea, uint8_t restaurante,
                const char* usali)
    {
        CE_RECORD ce{};
        ce.Numero = numero;
        (void)ce.Descripcion.SetText(nombre);
        ce.IvaIncluido = ivaIncluido;
        ce.ClaseIva = clase;
        ce.Cuenta = linea;
        ce.Restaurante = restaurante;
        (void)ce.Usali.SetText(usali);
        StoreTableRecord("CEXTRA", ce);
    }
    // The general data: VAT class 2 for VAT-inclusive day prices, "Sistema USALI" as asked.
    void SetUsali(bool on)
    {
        GD_RECORD gd{};
        gd.Numero = 1;
        gd.AgenciaPropia = kAgenciaPropia;
        gd.ClaseIvaFactura = 2;
        gd.IvaFacturaElegida = 1;
        SetOpcion(gd, 95, on);
        StoreTableRecord("GENDAT", gd);
    }
    void AddOferta(int32_t numero, int16_t noches, int16_t facturadas)
    {
        DS_RECORD ds{};
        ds.Numero = numero;
        ds.Noches = noches;
        ds.NochesFacturadas = facturadas;
        StoreTableRecord("DESCUENT", ds);
    }

    // A stored booking from arrival to departure with one room day per date (`dia(i, day)` fills
    // the i-th), its header changed by `cabecera`.
    void Reserva(int32_t loc, uint16_t llegada, uint16_t salida, const std::function<void(int, ED_RECORD&)>& dia,
                 const std::function<void(EG_RECORD&)>& cabecera = {})
    {
        EG_RECORD h = Booking(loc, llegada, salida);
        if (cabecera) cabecera(h);
        ASSERT_NE(Add(h), 0);
        const int n = salida - llegada;
        OwnCursor ix("EDFETI");
        for (int i = 0; i <= n; ++i) {
            ED_RECORD& e = ix->Rec<ED_RECORD>();
            e = ED_RECORD{};
            e.Estado = ' ';
            e.Localizador = loc;
            e.Fecha = static_cast<uint16_t>(llegada + i);
            e.TipoDia = n == 0 ? 4 : i == 0 ? 1 : i == n ? 3 : 2;
            dia(i, e);
            ASSERT_TRUE(ix->Add());
        }
    }
    static void Slots(ED_RECORD& d, int16_t personas, std::initializer_list<ConceptSlot> slots)
    {
        d.Personas = personas;
        int n = 0;
        for (const ConceptSlot& s : slots) d.Conceptos[n++] = s;
    }
    // The booking's header and room days deleted.
    void BorrarReserva(int32_t loc)
    {
        OwnCursor ed("EDFETI");
        ed->Clear();
        for (bool ok = ed->First(); ok;) {
            if (ed->Rec<ED_RECORD>().Localizador == loc) {
                ASSERT_TRUE(ed->Delete());
                ed->Clear();
                ok = ed->First();
            } else {
                ok = ed->Next();
            }
        }
        OwnCursor eg("EGRE");
        eg->Clear();
        eg->Rec<EG_RECORD>().Localizador = loc;
        if (eg->Find()) { ASSERT_TRUE(eg->Delete()); }
    }
    void Extra(int32_t loc, uint16_t fecha, int32_t cuenta, int32_t importe, int32_t habitacion = 101)
    {
        OwnCursor fx("FXREFE");
        fx->Clear();
        FX_RECORD& x = fx->Rec<FX_RECORD>();
        x.Estado = ' ';
        x.FX_LOCALIZADOR = loc;
        x.FX_FECHA = fecha;
        x.FX_CUENTA = cuenta;
        (void)x.FX_CONCEPTO.SetText("Cargo");
        x.FX_HABITACION = habitacion;
        x.FX_IMPORTE = importe;
        x.FX_CANTIDAD = 1;
        ASSERT_TRUE(fx->Add());
    }
    // A price period of an agency over 2000..2030 with its detail in one segment.
    void Precios(int16_t agencia, uint8_t ivaIncluido, char segmento, const std::vector<PrecioDia>& precios)
    {
        PrRecord pr{};
        pr.Estado = ' ';
        pr.Tipo = 'A';
        pr.Numero = agencia;
        pr.Desde = Day(1, 1, 2000);
        pr.Hasta = Day(31, 12, 2030);
        pr.IvaIncluido = ivaIncluido;
        {
            OwnCursor ix("PRAGFE");
            ix->Rec<PrRecord>() = pr;
            ASSERT_TRUE(ix->Add());
        }
        PdRecord pd{};
        pd.Estado = ' ';
        pd.Tipo = 'A';
        pd.Numero = agencia;
        pd.Hasta = pr.Hasta;
        pd.Segmento = segmento;
        for (const PrecioDia& p : precios) pd.Precios[pd.Entradas++] = PdEntrada{p.concepto, p.temporada, p.precio};
        OwnCursor ix("PDAGFE");
        ix->Rec<PdRecord>() = pd;
        ASSERT_TRUE(ix->Add());
    }
};

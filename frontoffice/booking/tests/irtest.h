// The internet window's fixture: the allotment fixture (three room types, a business date, modal
// questions answered) with internet requests stored as the gateway writes them, the house agency
// and the general options.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "cupostest.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/intres.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/helpers/options.h"
#include "platform/classlib/testhelp.h"

class IrTest : public CuposTest {
protected:
    // GENDAT with the house agency and the options given.
    static void SetGendat(int16_t agenciaPropia, const std::vector<int>& options)
    {
        GD_RECORD gd{};
        gd.Estado = ' ';
        gd.Numero = 1;
        gd.AgenciaPropia = agenciaPropia;
        for (int n : options) SetOpcion(gd, n, true);
        TSyncTable& t = SyncCatalog().Table("GENDAT");
        const bool found = t.Find(1);
        if (found) gd.Sello = t.Rec<GD_RECORD>().Sello;
        t.Rec<GD_RECORD>() = gd;
        ASSERT_EQ(found ? t.Update() : t.Add(), 0);
    }

    static IR_RECORD Solicitud(uint16_t fecha, int32_t hora, const std::string& apellido, int32_t resultado = 0,
                               int32_t localizador = 0, const std::string& autorizacion = "", int32_t cliente = 0)
    {
        IR_RECORD ir{};
        ir.Estado = ' ';
        ir.Fecha = fecha;
        ir.Hora = hora;
        ir.Apellido1.SetTextCut(apellido);
        ir.Llegada = static_cast<uint16_t>(fecha + 10);
        ir.Salida = static_cast<uint16_t>(fecha + 12);
        ir.Personas = 2;
        ir.Resultado = resultado;
        ir.Localizador = localizador;
        ir.Autorizacion.SetTextCut(autorizacion);
        ir.Cliente = cliente;
        return ir;
    }
    static void Guardar(const IR_RECORD& ir)
    {
        OwnCursor ix("IRFECHA");
        ix->Rec<IR_RECORD>() = ir;
        ASSERT_TRUE(ix->Add());
    }

    // Runs the event loop until done() or a minute has passed.
    static void WaitFor(const std::function<bool()>& done)
    {
        (void)testhelp::ProcessEventsUntil(done);
        ASSERT_TRUE(done());
    }
};

// The police traveller file's fixture: hotel "Hotel Peña" (agency 1), police code "28A0001" and
// its web address in the general data, the clock at 14-03-2026 09:05, the police folder in the
// setting policiadirectory; room-day rows, guest links and clients written straight.
#pragma once
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/enlace.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/listings/engine/tests/listingtest.h"
#include "frontoffice/testkit/builders.h"
#include "libraries/scanner/geography.h"

// Fits the record's 40 bytes.
inline constexpr char kPoliciaWeb[] = "https://policia.example/v?h=1&x=a b";

// A day number of any date, 1980's and earlier ones as the signed days the client record holds.
inline uint16_t PoliciaDia(int d, int m, int y)
{
    using namespace std::chrono;
    const auto dias = sys_days(year(y) / month(static_cast<unsigned>(m)) / day(static_cast<unsigned>(d))) -
                      sys_days(year(2000) / January / day(1));
    return static_cast<uint16_t>(Day(1, 1, 2000) + dias.count());
}

class PoliciaTest : public ListingTest {
protected:
    const uint16_t dia_ = Day(14, 3, 2026);

    void SetUp() override
    {
        ListingTest::SetUp();
        SetToday(dia_);
        SetTime(9, 5);
        SetGendat(true);
        AddAgencia(kAgenciaPropia, "Hotel Peña");
        folder_ = DataDir() / "policia";
        std::filesystem::create_directories(folder_);
        ASSERT_EQ(SetIniEntry(inikey::policiadirectory, folder_.string() + "/"), 0);
    }

    void SetGendat(bool guardiaCivil, bool ocupacionMultiple = false)
    {
        GD_RECORD gd{};
        gd.Numero = 1;
        gd.AgenciaPropia = kAgenciaPropia;
        (void)gd.CodigoPolicia.SetText("28A0001");
        (void)gd.WebPolicia.SetText(kPoliciaWeb);
        gd.GuardiaCivil = guardiaCivil ? 1 : 0;
        SetOpcion(gd, 23, ocupacionMultiple);
        StoreTableRecord("GENDAT", gd);
    }

    // A room-day row with one concept slot per quantity (code 1).
    static void AddPoliciaDia(int32_t localizador, uint16_t fecha, uint8_t tipo, std::vector<int16_t> cantidades = {1})
    {
        TDbIndex& ix = DbCatalog().Index("EDFETI");
        ix.Clear();
        ED_RECORD& ed = ix.Rec<ED_RECORD>();
        ed.Estado = ' ';
        ed.Localizador = localizador;
        ed.Fecha = fecha;
        ed.TipoDia = tipo;
        for (size_t i = 0; i < cantidades.size(); ++i) {
            ed.Conceptos[i].Codigo = 1;
            ed.Conceptos[i].Cantidad = cantidades[i];
        }
        ASSERT_TRUE(ix.Add());
    }
    static void AddPoliciaEnlace(int32_t localizador, int32_t cliente, uint16_t desde)
    {
        TDbIndex& ix = DbCatalog().Index("ELREFE");
        ix.Clear();
        EL_RECORD& el = ix.Rec<EL_RECORD>();
        el.Estado = ' ';
        el.Cliente = cliente;
        el.Localizador = localizador;
        el.Desde = desde;
        el.Hasta = desde + 2;
        ASSERT_TRUE(ix.Add());
    }
    static CL_RECORD PoliciaCliente(int32_t numero, std::string_view ap1, std::string_view ap2, std::string_view nombre,
                                    int32_t tipo, std::string_view doc, int32_t sexo, uint16_t nacido, uint16_t expedido,
                                    std::string_view pais)
    {
        CL_RECORD cl = Client(numero, ap1, nombre, doc);
        (void)cl.Apellido2.SetText(ap2);
        cl.TipoDocumento = tipo;
        cl.Sexo = sexo;
        cl.FechaNacimiento = nacido;
        cl.FechaExpedicion = expedido;
        cl.Nacionalidad = static_cast<int16_t>(pais.empty() ? 0 : CountryNumber(pais));
        return cl;
    }

    // The names in the police folder, sorted.
    std::vector<std::string> Nombres() const
    {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(folder_)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    std::filesystem::path folder_;
};

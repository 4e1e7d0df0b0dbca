// The printout of one booking: its data, parties and card, the day table with rooms, board and
// production, the observations and notes; and the printout started by class name as the day
// detail starts it.
#include "frontoffice/listings/redodidlist.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "frontoffice/client/records/tarjeta.h"
#include "frontoffice/foundation/windows/listingruns.h"
#include "frontoffice/listings/engine/redodidprodu.h"
#include "frontoffice/listings/engine/tests/produccionfixture.h"
#include "frontoffice/listings/listingclasses.h"
#include "frontoffice/listings/listingrun.h"
#include "frontoffice/redodidtion/redodid.h"
#include "platform/qx/maskedit.h"

using testing::Contains;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::Not;

namespace {

// Room types Doble, Triple, Suite (no short names) and 4 "Apartamento" shortened "APT"; card
// type 2 "VISA". Booking 9001 for one night from 14-12-2026: a Doble and two APT with breakfast
// and lunch and a packed dinner, breakfast on the departure day.
class RedodidListTest : public ProduccionTest {
protected:
    void SetUp() override
    {
        ProduccionTest::SetUp();
        HT_RECORD ht{};
        ht.Numero = 4;
        (void)ht.Descripcion.SetText("Apartamento");
        (void)ht.DescCorta.SetText("APT");
        ht.Capacidad = 4;
        StoreTableRecord("HATIPO", ht);
        TC_RECORD tc{};
        tc.Numero = 2;
        (void)tc.Nombre.SetText("VISA");
        StoreTableRecord("TARJETA", tc);
    }
    void Guardar(const std::function<void(EG_RECORD&)>& cabecera, const std::string& notas = "")
    {
        Reserva(
            kRedodidLoc, llegada_, llegada_ + 1,
            [](int i, ED_RECORD& d) {
                if (i == 0)
                    Slots(d, 5,
                          {{1, 1, 8000, 0, 0}, {4, 2, 12000, 0, 0}, {51, 5, 900, 0, 0}, {52, 5, 1500, 0, 0}, {61, 5, 700, 0, 0}});
                else Slots(d, 5, {{51, 5, 900, 0, 0}});
            },
            cabecera);
        if (!notas.empty()) {
            TRedodid r;
            ASSERT_EQ(r.LoadByLocalizador(kRedodidLoc), 0);
            r.SetNotas(notas);
            ASSERT_EQ(r.SaveNotas(), 0);
        }
    }
    std::vector<std::string> Imprimir(TListThread& l)
    {
        std::vector<std::string> out;
        for (const std::string& s : RunPrinted(l)) out.push_back(s.substr(0, s.find_last_not_of(' ') + 1));
        return out;
    }
    std::vector<std::string> Imprimir()
    {
        TRedodidList l;
        l.Localizador = kRedodidLoc;
        return Imprimir(l);
    }
    // The calculator's production of a day, as the "Importe" column shows it.
    std::string Importe(uint16_t fecha, bool total = false)
    {
        TRedodidProdu p;
        EXPECT_EQ(p.SetRedodid(kRedodidLoc), 0);
        p.FDesde = llegada_;
        p.FHasta = llegada_ + 1;
        p.FDesdeFacturas = p.FSinFacturado = p.FExtrasPorConcepto = true;
        EXPECT_EQ(p.Calculate(), 0);
        const std::string s = MaskEdit(total ? p.FProducido : p.TotalDia(fecha), "M12");
        return s.substr(s.find_first_not_of(' '));
    }

    static constexpr int32_t kRedodidLoc = 9001;
    const uint16_t llegada_ = Day(14, 12, 2026);
};

}  // namespace

// A house booking of one night with a voucher "-", a kitchen observation, a card, VIP, and notes
// with a line of 100 characters and a last line without line feed.
TEST_F(RedodidListTest, TheBookingPrintsItsDataDaysObservationsAndNotes)
{
    const std::string largo = std::string(70, 'a') + " " + std::string(15, 'b') + " " + std::string(13, 'c');
    Guardar(
        [](EG_RECORD& h) {
            h.Agencia = kAgenciaPropia;
            (void)h.Nombre.SetText("Familia Ruiz");
            (void)h.Bono.SetText("-");
            (void)h.ObsCocina.SetText("Sin gluten");
            h.Tarjeta.Tipo = 2;
            h.Tarjeta.Mes = 3;
            h.Tarjeta.Anyo = 2028;
            (void)h.Tarjeta.Numero.SetText("4111111111111111");
            (void)h.Tarjeta.Titular.SetText("Luis Ruiz");
            h.Vip = 1;
        },
        "Cuna en la habitacion\n" + largo + "\nfinal sin salto");
    const std::vector<std::string> lines = Imprimir();
    auto at = std::find(lines.begin(), lines.end(), "Localizador             : 9001");
    ASSERT_NE(at, lines.end());
    std::vector<std::string> body(at, lines.end());
    std::erase_if(body, [](const std::string& s) { return s.find("-----") != std::string::npos; });
    // Fecha, Doble, Triple, Suite, APT and Servicios take 45 columns, "Importe" 12 after them.
    auto dia = [](std::string izquierda, const std::string& importe) {
        izquierda.resize(45, ' ');
        return izquierda + std::string(12 - importe.size(), ' ') + importe;
    };
    EXPECT_THAT(body, ElementsAreArray(std::vector<std::string>{
                          "Localizador             : 9001",
                          "Nombre                  : Familia Ruiz",
                          "Periodo                 : 14-12-26 hasta 15-12-26",
                          "Noches                  : 1",
                          "Personas                : 5",
                          "Habitaciones            : 3",
                          "Forma de pago           : Contado",
                          "",
                          "Procedencia             : Cliente directo",
                          "",
                          "Tarjeta                 : VISA ************1111",
                          "Caducidad               : 03/2028",
                          "Titular                 : Luis Ruiz",
                          "",
                          "* * * V I P * * *       :",
                          "",
                          // each section title between the page's blank header lines
                          "",
                          "",
                          "Detalle de la redodid",
                          "",
                          "Fecha      Doble Triple Suite APT Servicios       Importe",
                          dia("14-12-2026     1                2 DADp", Importe(llegada_)),
                          dia("", Importe(llegada_ + 1)),
                          dia("", Importe(0, true)),
                          "",
                          "Obs. cocina             : Sin gluten",
                          "",
                          "",
                          "",
                          "Observaciones",
                          "",
                          "Cuna en la habitacion",
                          std::string(70, 'a'),
                          std::string(15, 'b') + " " + std::string(13, 'c'),
                          "final sin salto",
                      }));
}

// Another agency with its address; a voucher; no VIP, card or observations.
TEST_F(RedodidListTest, AnAgencyBookingPrintsTheAgencyAndTheVoucher)
{
    AG_RECORD ag = Agency(7, "Viajes Sol");
    (void)ag.Direccion.SetText("Gran Via 2");
    (void)ag.CodigoPostal.SetText("28013");
    (void)ag.Poblacion.SetText("Madrid");
    (void)ag.Telefono.SetText("910000000");
    ASSERT_NE(Add(ag), 0);
    Guardar([](EG_RECORD& h) {
        h.Agencia = 7;
        (void)h.Bono.SetText("B-77");
    });
    const std::vector<std::string> lines = Imprimir();
    EXPECT_THAT(lines, Contains("Bono                    : B-77"));
    auto at = std::find(lines.begin(), lines.end(), "Agencia                 : 7 Viajes Sol");
    ASSERT_NE(at, lines.end());
    EXPECT_THAT(std::vector<std::string>(at + 1, at + 4),
                ElementsAreArray({"                        : Gran Via 2", "                        : 28013 Madrid",
                                  "Teléfono                : 910000000"}));
    EXPECT_THAT(lines, Not(Contains(HasSubstr("V I P"))));
    EXPECT_THAT(lines, Not(Contains(HasSubstr("Tarjeta"))));
    EXPECT_THAT(lines, Not(Contains(HasSubstr("Obs."))));
}

// By class name with the day detail's inputs: previewed without a preview call.
TEST_F(RedodidListTest, StartedByNameAsTheDayDetailStartsIt)
{
    Guardar([](EG_RECORD& h) { h.Agencia = kAgenciaPropia; });
    RegisterListingClasses();
    std::unique_ptr<TListingRun> run = CreateListing("TRedodidList");
    ASSERT_NE(run, nullptr);
    TRedodid r;
    ASSERT_EQ(r.LoadByLocalizador(kRedodidLoc), 0);
    const EG_RECORD h = r.GetEgRecord();
    run->SetRecord("redodid", &h, sizeof h);
    run->SetValue("localizador", h.Localizador);
    auto* byName = dynamic_cast<TListThreadRun*>(run.get());
    ASSERT_NE(byName, nullptr);
    const std::vector<std::string> lines = Imprimir(byName->Listing());
    EXPECT_TRUE(byName->Listing().Preview());
    EXPECT_THAT(lines, Contains("Localizador             : 9001"));
}

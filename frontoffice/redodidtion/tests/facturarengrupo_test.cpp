// "Facturar" at the desk writes in its invoice's one group: the departing room's name in the rack
// and the rebuilt billing days are stored with the invoice, after its re-check, or not at all.
#include <gtest/gtest.h>

#include <barrier>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/client/records/libcaja.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/redodidtion/askfactura.h"
#include "frontoffice/redodidtion/printthread.h"
#include "frontoffice/redodidtion/tests/calcfacturatest.h"

namespace {

template <typename R> bool MismoRegistro(const R& a, const R& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class FacturarEnGrupoTest : public FacturaTest, public ::testing::WithParamInterface<FrontOfficeTest::Store> {
protected:
    FacturarEnGrupoTest() : FacturaTest(GetParam()) {}

    void SetUp() override
    {
        FacturaTest::SetUp();
        if (IsSkipped()) return;
        SetOption(48, true);  // "Facturas en caja"
        // Every document printed, at either desk, is kept.
        SetFacturaPrinterFactory([this] {
            const std::lock_guard lock(mutex_);
            impresos_.push_back(std::make_shared<Impreso>());
            return std::make_unique<ImpresoraPrueba>(impresos_.back());
        });
    }
    void TearDown() override
    {
        SetFacturaPrinterFactory(nullptr);
        FacturaTest::TearDown();
    }

    // A stored two-night cash booking whose billing days were stored at other prices than its
    // days give (the invoice rebuilds them), departing from room 101, whose rack entry still
    // shows its guest; its locator.
    int32_t Salida()
    {
        TRedodid r;
        Reserva(r, kHotel, 'O', {11600, 11600});
        EXPECT_EQ(r.SaveFbRecords(), 0);
        HR_RECORD hr = Rack(101);
        hr.HR_ESTADO = 2;
        hr.HR_LOCSALIDA = r.GetLocalizador();
        EXPECT_TRUE(hr.HR_NOMBRE.SetRaw("GARCIA ANA"));
        StoreTableRecord("HABRACK", hr);
        return r.GetLocalizador();
    }
    // "Facturar" pressed on the booking as loaded: a cash invoice of room 101.
    static int Facturar(TRedodid& r)
    {
        TAskFacturaOpciones d;
        d.Tipo = '2';
        d.Habitacion = 101;
        d.Copias = 1;
        r.AceptarFactura(d);
        return r.FirstRequest() != nullptr ? r.FirstRequest()->Resultado : -1;
    }
    static void Cargar(TRedodid& r, int32_t loc)
    {
        ASSERT_EQ(r.LoadByLocalizador(loc), 0);
        r.WaitEdThread();
    }

    // What the invoice writes beside its own records, as stored (stamps included).
    struct Lado {
        HR_RECORD rack{};
        std::vector<FB_RECORD> dias;
        bool operator==(const Lado& o) const
        {
            if (!MismoRegistro(rack, o.rack) || dias.size() != o.dias.size()) return false;
            for (std::size_t i = 0; i < dias.size(); ++i)
                if (!MismoRegistro(dias[i], o.dias[i])) return false;
            return true;
        }
    };
    Lado Guardado(int32_t loc)
    {
        Lado l;
        std::vector<std::vector<uint8_t>> filas;
        EXPECT_EQ(DbEngine().LoadTable("HABRACK", filas), 0);
        for (const auto& f : filas) {
            HR_RECORD hr{};
            std::memcpy(&hr, f.data(), std::min(f.size(), sizeof hr));
            if (hr.HR_NUMERO == 101) l.rack = hr;
        }
        for (const FB_RECORD& fb : Stored<FB_RECORD>("FBREFE"))
            if (fb.Localizador == loc) l.dias.push_back(fb);
        return l;
    }
    // The rebuilt billing days are stored: the nights at the days' own price, not the old one.
    static bool Reconstruidos(const Lado& l)
    {
        if (l.dias.size() != 3) return false;
        for (std::size_t i = 0; i < 2; ++i)
            if (l.dias[i].Conceptos[0].Codigo != 1 || l.dias[i].Conceptos[0].Precio != 8000) return false;
        return true;
    }
    std::vector<FA_RECORD> Facturas(int32_t loc)
    {
        std::vector<FA_RECORD> suyas;
        for (const FA_RECORD& f : Stored<FA_RECORD>("FANUMERO"))
            if (f.Localizador == loc) suyas.push_back(f);
        return suyas;
    }
    int Documentos()
    {
        const std::lock_guard lock(mutex_);
        int n = 0;
        for (const auto& i : impresos_) n += i->Documentos;
        return n;
    }

    std::mutex mutex_;
    std::vector<std::shared_ptr<Impreso>> impresos_;
};

// Two desks press "Facturar" on one booking: at the same moment, or one after the other desk's
// invoice is stored on a copy loaded before it. One invoice, printed once with one copy, one cash
// line; the other desk is told which invoice the booking has, prints nothing and writes neither
// the rack nor the billing days.
TEST_P(FacturarEnGrupoTest, TheDeskThatLosesTheRaceWritesNothingAndPrintsNothing)
{
    for (const bool juntas : {true, false}) {
        SCOPED_TRACE(juntas ? "pressed together" : "pressed after the other desk stored its invoice");
        const int32_t loc = Salida();
        impresos_.clear();
        ClearMessages();
        std::barrier cargadas(2), guardada(2);
        int suyo = -1;
        std::thread segundo([&, second = SecondWorkstationPtr()] {
            TWorkerConnection conn(second);
            TRedodid r;
            Cargar(r, loc);
            cargadas.arrive_and_wait();
            if (!juntas) guardada.arrive_and_wait();
            suyo = Facturar(r);
        });
        TRedodid r;
        Cargar(r, loc);
        cargadas.arrive_and_wait();
        const int mio = Facturar(r);
        Lado tras{};
        if (!juntas) {
            EXPECT_EQ(mio, 0);
            tras = Guardado(loc);
            SetTime(10, 5);  // the other desk's writes would carry stamps of their own
            guardada.arrive_and_wait();
        }
        segundo.join();

        const auto facturas = Facturas(loc);
        ASSERT_EQ(facturas.size(), 1u);
        EXPECT_EQ(+facturas[0].Copias, 1);
        EXPECT_EQ(mio == 0 ? suyo : mio, kFacturadaEnOtroPuesto);
        EXPECT_EQ(mio == 0 || suyo == 0, true);
        EXPECT_EQ(Documentos(), 1);
        EXPECT_EQ(Count(Messages(), "La redodid ya se ha facturado en otro puesto: factura " + GetNumeroFactura(facturas[0])), 1);
        EXPECT_EQ(Count(Messages(), "Los datos han sido modificado en otro puesto"), 0);
        int lineas = 0;
        for (const LC_RECORD& e : Stored<LC_RECORD>("LCFACT")) lineas += e.Factura == facturas[0].Numero ? 1 : 0;
        EXPECT_EQ(lineas, 1);
        const Lado fin = Guardado(loc);
        EXPECT_EQ(fin.rack.HR_NOMBRE.Raw(), "");
        EXPECT_TRUE(Reconstruidos(fin));
        if (!juntas) { EXPECT_TRUE(fin == tras) << "the losing desk wrote the rack or the billing days"; }
    }
}

// An invoice refused at its lock bound, or cut at any write of its group, or whose commit answer
// was lost: the rack and the billing days are stored with the invoice or are left as they were.
TEST_P(FacturarEnGrupoTest, ARefusedOrCutInvoiceLeavesTheRackAndTheBillingDaysAsTheyWere)
{
    {
        SCOPED_TRACE("lock bound");
        const int32_t loc = Salida();
        const Lado antes = Guardado(loc);
        ShortenLockBound(300);
        TDbFile& facturas = SecondWorkstation().DbCatalog().File("FACTURAS");
        ASSERT_TRUE(facturas.LockFile());
        TRedodid r;
        Cargar(r, loc);
        EXPECT_NE(Facturar(r), 0);
        ASSERT_TRUE(facturas.UnlockFile());
        EXPECT_TRUE(Facturas(loc).empty());
        EXPECT_TRUE(Guardado(loc) == antes);
        EXPECT_EQ(Documentos(), 0);
    }
    // The nth write of the press fails (and every later one), until a press stores undisturbed.
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        const int32_t loc = Salida();
        const Lado antes = Guardado(loc);
        TRedodid r;
        Cargar(r, loc);
        FailNthWrite(n);
        const int resultado = Facturar(r);
        const bool entera = WritesSinceFailNthWrite() < n;
        FailNthWrite(0);
        const Lado fin = Guardado(loc);
        if (resultado == 0) {
            EXPECT_TRUE(entera);
            ASSERT_EQ(Facturas(loc).size(), 1u);
            EXPECT_EQ(fin.rack.HR_NOMBRE.Raw(), "");
            EXPECT_TRUE(Reconstruidos(fin));
            break;
        }
        EXPECT_TRUE(Facturas(loc).empty());
        EXPECT_TRUE(fin == antes);
        ASSERT_LT(n, 100);
    }
    {
        SCOPED_TRACE("commit answer lost");
        const int32_t loc = Salida();
        const Lado antes = Guardado(loc);
        TRedodid r;
        Cargar(r, loc);
        LoseNextCommit();
        (void)Facturar(r);
        FailNthWrite(0);
        const Lado fin = Guardado(loc);
        if (Facturas(loc).empty()) {
            EXPECT_TRUE(fin == antes);
        } else {
            EXPECT_EQ(fin.rack.HR_NOMBRE.Raw(), "");
            EXPECT_TRUE(Reconstruidos(fin));
        }
    }
}

// With "Pedir bono para facturar", the voucher typed at the invoice options is stored with the
// invoice: a refused invoice leaves the stored booking's voucher as it was, a stored one stores it,
// and the booking is saved afterwards over its own write.
TEST_P(FacturarEnGrupoTest, AVoucherTypedAtTheOptionsIsStoredWithTheInvoiceOnly)
{
    SetOption(105, true);  // "Pedir bono para facturar"
    const int32_t loc = Salida();
    const auto bono = [&] {
        TRedodid leida;
        EXPECT_EQ(leida.LoadByLocalizador(loc), 0);
        return leida.GetEgRecord().Bono.Text();
    };
    TRedodid r;
    Cargar(r, loc);
    TAskFacturaOpciones d;
    d.Tipo = '2';
    d.Habitacion = 101;
    d.Copias = 1;
    d.Bono = "V-123";
    {
        SCOPED_TRACE("refused at its lock bound");
        ShortenLockBound(300);
        TDbFile& facturas = SecondWorkstation().DbCatalog().File("FACTURAS");
        ASSERT_TRUE(facturas.LockFile());
        r.AceptarFactura(d);
        ASSERT_TRUE(facturas.UnlockFile());
        EXPECT_NE(r.FirstRequest()->Resultado, 0);
        EXPECT_EQ(bono(), "");
    }
    r.AceptarFactura(d);
    EXPECT_EQ(r.FirstRequest()->Resultado, 0);
    EXPECT_EQ(bono(), "V-123");
    ASSERT_EQ(Facturas(loc).size(), 1u);
    EG_RECORD h = r.GetEgRecord();
    ASSERT_TRUE(h.ObsRecepcion.SetText("Llega tarde"));
    r.SetEgRecord(h);
    EXPECT_TRUE(r.Save()) << r.LastResult();
    EXPECT_EQ(bono(), "V-123");
}

INSTANTIATE_TEST_SUITE_P(Stores, FacturarEnGrupoTest,
                         ::testing::Values(FrontOfficeTest::Store::Embedded, FrontOfficeTest::Store::Postgres),
                         [](const auto& info) { return FrontOfficeTest::StoreName(info.param); });

}  // namespace

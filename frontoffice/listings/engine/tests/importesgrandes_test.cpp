// Totals of every size: the invoice listing, the VAT register, the invoicing listing, the
// balances, the closing check and the totals per agency run on invoices and bookings whose sums
// pass 2^31 cents several times over, and every figure they print or write is compared with the
// sums this test makes of its own data.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <numeric>
#include <regex>
#include <string>
#include <vector>

#include "frontoffice/client/records/facturas.h"
#include "frontoffice/listings/engine/agfactlist.h"
#include "frontoffice/listings/engine/cierrelist.h"
#include "frontoffice/listings/engine/factlist.h"
#include "frontoffice/listings/engine/facturacionlist.h"
#include "frontoffice/listings/engine/ivalist.h"
#include "frontoffice/listings/engine/saldolist.h"
#include "frontoffice/listings/engine/tests/produccionfixture.h"
#include "libraries/settings/codepage.h"

namespace {

// One invoice of the data, and the figures the listings take from it.
struct GrFactura {
    int32_t numero;
    char serie;
    int16_t agencia;
    uint16_t fecha;
    int32_t base0, base2, cuota2;  // class 0, and class 2 at 10 %
    int32_t pendiente;
    int32_t localizador;
    int64_t Neto() const { return int64_t{base0} + base2 + cuota2; }
};

// A figure as the money pictures write it: "-1.234.567,89".
std::string GrCifra(int64_t cents)
{
    const bool negativo = cents < 0;
    const uint64_t m = negativo ? 0 - static_cast<uint64_t>(cents) : static_cast<uint64_t>(cents);
    std::string unidades = std::to_string(m / 100);
    for (int at = static_cast<int>(unidades.size()) - 3; at > 0; at -= 3) unidades.insert(static_cast<size_t>(at), ".");
    const std::string centimos = std::to_string(100 + m % 100).substr(1);
    return (negativo ? "-" : "") + unidades + "," + centimos;
}

// Every figure of the lines, in reading order.
std::vector<std::string> GrCifras(const std::vector<std::string>& lines)
{
    static const std::regex cifra("-?[0-9]{1,3}(\\.[0-9]{3})*,[0-9]{2}");
    std::vector<std::string> out;
    for (const std::string& line : lines)
        for (auto it = std::sregex_iterator(line.begin(), line.end(), cifra); it != std::sregex_iterator(); ++it)
            out.push_back(it->str());
    return out;
}

class ImportesGrandesTest : public ProduccionTest {
protected:
    const uint16_t f_ = Day(10, 10, 2026), t_ = Day(12, 10, 2026);
    static constexpr int kReservas = 6;
    static constexpr int32_t kPrecioNoche = 700000000;  // three nights make a booking's 2.100.000.000

    // Agencies 5 and 6; bookings 71..76 of agencies 5 and 6 in turn, from the 10th to the 13th
    // (three nights in the period, none on the departure day); their invoices, two a day, of
    // nearly 21.200.000,00 each, the last two of series T with half of them pending.
    void SetUp() override
    {
        ProduccionTest::SetUp();
        AddAgencia(5, "Alfa");
        AddAgencia(6, "Beta");
        for (int k = 1; k <= kReservas; ++k) {
            const int16_t agencia = k % 2 == 1 ? 5 : 6;
            Reserva(
                70 + k, f_, t_ + 1,
                [k](int i, ED_RECORD& e) {
                    if (i < 3) Slots(e, 2, {{1, 1, PrecioNoche(k), 0, 0}});
                },
                [agencia](EG_RECORD& h) { h.Agencia = agencia; });
            GrFactura f{2600000 + k,
                        k <= 4 ? 'C' : 'T',
                        agencia,
                        static_cast<uint16_t>(f_ + (k - 1) / 2),
                        1900000000 + k * 1111,
                        200000000 + k * 77,
                        20000000 + k * 7,
                        0,
                        70 + k};
            if (f.serie == 'T') f.pendiente = static_cast<int32_t>(f.Neto() / 2);
            FA_RECORD fa = Invoice(f.numero, f.serie, f.fecha, static_cast<int32_t>(f.Neto()), f.localizador);
            fa.Agencia = f.agencia;
            fa.TipoPagador = 'A';
            fa.Base[0] = f.base0;
            fa.Base[2] = f.base2;
            fa.Cuota[1] = f.cuota2;
            fa.Pendiente = f.pendiente;
            fa.ConPendiente = f.pendiente != 0;
            fa.Tipos[0] = FaTipo{1, f.base0};
            fa.Tipos[1] = FaTipo{2, f.base2};
            ASSERT_NE(Add(fa), 0);
            facturas_.push_back(f);
        }
    }
    static int32_t PrecioNoche(int k) { return kPrecioNoche + k * 13; }

    std::vector<GrFactura> facturas_;
};

// A listing, and the figures it prints and writes (the file's, when they differ: an invoicing
// file has no totals line).
struct GrCaso {
    const char* name;
    std::function<std::unique_ptr<TListThread>()> listado;
    std::vector<int64_t> impreso;
    std::vector<int64_t> archivo;
};

std::vector<std::string> GrTextos(const std::vector<int64_t>& cifras)
{
    std::vector<std::string> out;
    for (const int64_t c : cifras) out.push_back(GrCifra(c));
    return out;
}

}  // namespace

// Every line, subtotal and total of the six listings, on paper and in the file, against this
// test's own sums; the grand totals pass 2^31 cents between two and six times (they used to print
// as empty cells in listings that ended as done).
TEST_F(ImportesGrandesTest, EveryTotalAndSubtotalPrintsWholeOnPaperAndInTheFile)
{
    const auto& fs = facturas_;
    const auto suma = [&fs](const std::function<int64_t(const GrFactura&)>& de, const std::function<bool(const GrFactura&)>& si) {
        int64_t s = 0;
        for (const GrFactura& f : fs)
            if (si(f)) s += de(f);
        return s;
    };
    const auto todas = [](const GrFactura&) { return true; };
    const auto neto = [](const GrFactura& f) { return f.Neto(); };
    const auto pagado = [](const GrFactura& f) { return f.Neto() - f.pendiente; };
    const auto pendiente = [](const GrFactura& f) { return int64_t{f.pendiente}; };
    const auto base0 = [](const GrFactura& f) { return int64_t{f.base0}; };
    const auto base2 = [](const GrFactura& f) { return int64_t{f.base2}; };
    const auto cuota2 = [](const GrFactura& f) { return int64_t{f.cuota2}; };
    const auto bases = [](const GrFactura& f) { return int64_t{f.base0} + f.base2; };
    const auto deAgencia = [](int16_t a) { return [a](const GrFactura& f) { return f.agencia == a; }; };
    const auto delDia = [](uint16_t d) { return [d](const GrFactura& f) { return f.fecha == d; }; };
    std::vector<int64_t> producido;
    for (int k = 1; k <= kReservas; ++k) producido.push_back(3 * int64_t{PrecioNoche(k)});
    const int64_t totalProducido = std::accumulate(producido.begin(), producido.end(), int64_t{0});
    const int64_t totalFacturado = suma(bases, todas);
    const int64_t kDosAla31 = int64_t{1} << 31;
    ASSERT_GT(totalProducido, 5 * kDosAla31);
    ASSERT_GT(suma(neto, deAgencia(5)), 2 * kDosAla31);
    ASSERT_GT(suma(bases, delDia(f_)), kDosAla31);

    // The invoice listing by agency: each invoice's amount, paid and pending, the agency's
    // subtotal, the grand total.
    std::vector<int64_t> facturas;
    for (const int16_t a : {5, 6}) {
        for (const GrFactura& f : fs)
            if (f.agencia == a) facturas.insert(facturas.end(), {f.Neto(), f.Neto() - f.pendiente, f.pendiente});
        facturas.insert(facturas.end(), {suma(neto, deAgencia(a)), suma(pagado, deAgencia(a)), suma(pendiente, deAgencia(a))});
    }
    facturas.insert(facturas.end(), {suma(neto, todas), suma(pagado, todas), suma(pendiente, todas)});
    // The VAT register: class 0 (base and amount), class 2 (base, VAT, amount), the invoice's sum;
    // the totals of class 0, of class 2 and of both.
    std::vector<int64_t> iva;
    for (const GrFactura& f : fs)
        iva.insert(iva.end(), {f.base0, f.base0, f.base2, f.cuota2, int64_t{f.base2} + f.cuota2, int64_t{f.base0} + f.base2,
                               f.cuota2, f.Neto()});
    iva.insert(iva.end(), {suma(base0, todas), suma(base0, todas), suma(base2, todas), suma(cuota2, todas),
                           suma(base2, todas) + suma(cuota2, todas), suma(bases, todas), suma(cuota2, todas), suma(neto, todas)});
    // The invoicing listing day by day: accounting line 1 (the class 0 bases), line 2 (the class 2
    // bases), the days' totals (on paper only).
    std::vector<int64_t> facturacion;
    for (const auto& de : {std::function<int64_t(const GrFactura&)>(base0), std::function<int64_t(const GrFactura&)>(base2)})
        for (uint16_t d = f_; d <= t_; ++d) facturacion.push_back(suma(de, delDia(d)));
    std::vector<int64_t> facturacionImpresa = facturacion;
    for (uint16_t d = f_; d <= t_; ++d) facturacionImpresa.push_back(suma(bases, delDia(d)));
    // The balances at the 12th: each booking's three nights, nothing invoiced through its billing
    // days, its balance; the totals.
    std::vector<int64_t> saldos;
    for (const int64_t p : producido) saldos.insert(saldos.end(), {p, 0, p});
    saldos.insert(saldos.end(), {totalProducido, 0, totalProducido});
    // The production per booking: produced, invoiced in the period (its invoice's bases), in
    // another one, directly; the totals.
    std::vector<int64_t> porReserva;
    for (int k = 0; k < kReservas; ++k)
        porReserva.insert(porReserva.end(), {producido[static_cast<size_t>(k)], bases(fs[static_cast<size_t>(k)]), 0, 0});
    porReserva.insert(porReserva.end(), {totalProducido, totalFacturado, 0, 0});
    // The closing check: nothing before the period, the period's production and invoicing, the
    // invoices of bookings leaving after it, no production invoiced elsewhere, no difference.
    const std::vector<int64_t> cierre = {0,
                                         totalProducido,
                                         totalProducido,
                                         totalFacturado,
                                         totalProducido - totalFacturado,
                                         totalFacturado,
                                         totalProducido,
                                         0,
                                         totalProducido,
                                         0,
                                         totalProducido,
                                         totalProducido};
    // The totals per agency: each agency's gross total, the grand total.
    const std::vector<int64_t> agencias = {suma(neto, deAgencia(5)), suma(neto, deAgencia(6)), suma(neto, todas)};

    const GrCaso casos[] = {
        {"invoice listing",
         [this] {
             auto l = std::make_unique<TFactList>();
             l->Tipo = 5;
             l->DesdeFecha = f_;
             l->HastaFecha = t_;
             l->Fecha = t_;
             l->SetListing(kListadoFacturas);
             return l;
         },
         facturas, facturas},
        {"VAT register",
         [this] {
             auto l = std::make_unique<TIvaList>();
             l->Tipo = 5;
             l->DesdeFecha = f_;
             l->HastaFecha = t_;
             l->SetListing(kListadoIva);
             return l;
         },
         iva, iva},
        {"invoicing",
         [this] {
             auto l = std::make_unique<TFacturacionList>();
             l->DesdeFecha = f_;
             l->HastaFecha = t_;
             l->SetListing(kListadoFacturacion);
             return l;
         },
         facturacionImpresa, facturacion},
        {"balances",
         [this] {
             auto l = std::make_unique<TSaldoList>();
             l->Modo = TSaldoList::kPendiente;
             l->Fecha = t_;
             l->SetListing(kListadoSaldos);
             return l;
         },
         saldos, saldos},
        {"production per booking",
         [this] {
             auto l = std::make_unique<TSaldoList>();
             l->Modo = TSaldoList::kProduccion;
             l->DesdeFecha = f_;
             l->HastaFecha = t_;
             l->SetListing(kListadoProduccionRedodid);
             return l;
         },
         porReserva, porReserva},
        {"closing check",
         [this] {
             auto l = std::make_unique<TCierreList>();
             l->DesdeFecha = f_;
             l->HastaFecha = t_;
             return l;
         },
         cierre, cierre},
        {"totals per agency",
         [this] {
             auto l = std::make_unique<TAgFactList>();
             l->DesdeFecha = f_;
             l->HastaFecha = t_;
             l->SetListing(kListadoTotalFacturado);
             return l;
         },
         agencias, agencias},
    };
    for (const GrCaso& c : casos) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<TListThread> papel = c.listado();
        EXPECT_THAT(GrCifras(RunPrinted(*papel)), testing::ElementsAreArray(GrTextos(c.impreso)));
        EXPECT_TRUE(papel->Completed());
        const std::unique_ptr<TListThread> archivo = c.listado();
        EXPECT_THAT(GrCifras(ListingCsvTextLines(Cp1252ToUtf8(RunToFile(*archivo)))),
                    testing::ElementsAreArray(GrTextos(c.archivo)));
        EXPECT_TRUE(archivo->Completed());
        EXPECT_THAT(Messages(), testing::Each(testing::StartsWith("Fichero generado: ")));  // where the file went
    }
}

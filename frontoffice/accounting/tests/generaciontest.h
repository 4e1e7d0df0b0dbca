// The generation's fixture: a hotel with accounting settings, accounts, an agency, a card type and
// a bank; records added through the file cursors; a run's listing, errors and messages recorded;
// the entry records the writer of program 3 receives captured (the other programs write files).
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "frontoffice/accounting/asiento.h"
#include "frontoffice/accounting/escritoresexportacion.h"
#include "frontoffice/accounting/genapuntes.h"
#include "frontoffice/accounting/programascontables.h"
#include "frontoffice/accounting/tests/exporttest.h"
#include "frontoffice/accounting/uapuntes.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/bancos.h"
#include "frontoffice/client/records/conta.h"
#include "frontoffice/client/records/contaux.h"
#include "frontoffice/client/records/detdia.h"
#include "frontoffice/client/records/gcuentas.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/libdet.h"
#include "frontoffice/client/records/pagos.h"
#include "frontoffice/client/records/prove.h"
#include "frontoffice/client/records/tarjeta.h"
#include "frontoffice/client/records/tiva.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/testkit/builders.h"
#include "libraries/recordstore/resultcodes.h"
#include "libraries/testkit/filetext.h"

// What a run printed.
class TSalidaGrabada : public TSalidaApuntes {
public:
    // Holds one entry as handed to the listing: its lines and the two totals passed with them, so
    // a test can compare the totals with the sums of the lines.
    struct TAsientoListado {
        std::vector<APUNTE_RECORD> lineas;
        int64_t debe = 0, haber = 0;
    };
    std::vector<TAsientoListado> asientos;
    std::vector<std::string> errores;
    std::vector<std::string> mensajes;

    void Asiento(const std::vector<APUNTE_RECORD>& lineas, int64_t debe, int64_t haber) override
    {
        // The lines are copied, so the recorded entry stays intact when the journal is cleared for
        // the next one.
        asientos.push_back({lineas, debe, haber});
    }
    // Replaces the list, so just the last call's errors remain, while entries and messages pile up
    // in call order.
    void Errores(const std::vector<std::string>& textos) override { errores = textos; }
    void Mensaje(const std::string& texto) override { mensajes.push_back(texto); }
};

// One journal line as a test reads it: account, Debe, Haber, concept.
struct TLineaVista {
    std::string cuenta;
    int32_t debe = 0, haber = 0;
    std::string concepto;
    // Compares the four fields exactly, which lets whole vectors of lines be checked with one
    // EXPECT_EQ.
    bool operator==(const TLineaVista&) const = default;
};
// GoogleTest finds this overload through the argument's type and uses it to show the line in
// failure messages.
inline void PrintTo(const TLineaVista& l, std::ostream* os)
{
    *os << "{" << l.cuenta << ", " << l.debe << ", " << l.haber << ", \"" << l.concepto << "\"}";
}
// Keeps the order of the lines and drops the other fields, so a comparison of views says nothing
// about those.
inline std::vector<TLineaVista> Vista(const std::vector<APUNTE_RECORD>& lineas)
{
    std::vector<TLineaVista> v;
    for (const APUNTE_RECORD& l : lineas) v.push_back({l.Cuenta.Text(), l.Debe, l.Haber, l.Concepto.Text()});
    return v;
}

class GeneracionTest : public ExportTest {
protected:
    static constexpr int16_t kAgencia = 7;
    static constexpr int32_t kTarjeta = 3;
    static constexpr int32_t kBanco = 4;

    void SetUp() override
    {
        ExportTest::SetUp();
        RegistrarEscritoresExportacion();
        SetToday(Day(15, 12, 2026));
        GD_RECORD gd{};
        gd.Numero = 1;
        gd.AgenciaPropia = 1;
        gd.ClaseIvaFactura = 2;
        gd.IvaFacturaElegida = 1;
        // The copy kept here is the base Opcion works on, so a changed option is saved along with
        // these settings.
        gd_ = gd;
        GuardarTabla("GENDAT", gd);
        DT_RECORD dt{};
        dt.Numero = 1;
        dt.Fecha = Day(14, 12, 2026);
        GuardarTabla("DETDIA", dt);
        TV_RECORD tv{};
        tv.Numero = 1;
        // 65535 is the highest value a uint16_t date can hold, so no date a test passes falls
        // after this set of rates.
        tv.UltimoDia = 65535;
        tv.Porcentaje[0] = 4;
        tv.Porcentaje[1] = 10;
        tv.Porcentaje[2] = 21;
        GuardarTabla("TIVA", tv);
        // Tests start on program 8. The capture below is tied to program 3, so a test that reads
        // registros_ has to select that program with Contaux(3).
        Contaux(8);
        OtrasCuentas({{208, "57000000"}, {209, "57200000"}, {213, "47200010"}, {214, "47200021"}});
        GuardarAgtabla(kAgencia, "43000007");
        ASSERT_NE(Add(Agency(kAgencia)), 0);
        TC_RECORD tc{};
        tc.Numero = kTarjeta;
        ASSERT_TRUE(tc.Cuenta.SetText("57300003"));
        ASSERT_TRUE(tc.Nombre.SetText("VISA"));
        GuardarTabla("TARJETA", tc);
        BaRecord ba{};
        ba.Numero = kBanco;
        ASSERT_TRUE(ba.Banco.SetText("Banco Norte"));
        ASSERT_TRUE(ba.Cuenta.SetText("57200004"));
        GuardarTabla("BANCOS", ba);
        // The writer of program 3 keeps a copy of every entry record it is handed.
        TEscritoresContables captura;
        captura.Asiento = [this](const ASIENTO_RECORD* a) {
            // A null record is stored as an empty one and marked false in conRegistro_, so both
            // vectors grow together and the same index refers to the same call.
            registros_.push_back(a ? *a : ASIENTO_RECORD{});
            conRegistro_.push_back(a != nullptr);
        };
        // Comes after RegistrarEscritoresExportacion so that that registration cannot displace the
        // capture.
        RegistrarEscritoresContables(3, captura);
    }

    // Inserts or updates by Numero, so a test can save the same record repeatedly. An ASSERT that
    // fails here leaves this helper but not its caller.
    template <typename R> void GuardarTabla(const char* tabla, R rec)
    {
        rec.Estado = ' ';
        TSyncTable& t = SyncCatalog().Table(tabla);
        t.Rec<R>() = rec;
        if (t.Find(rec.Numero)) {
            // The stamp is read after Find and put back once the test's record has overwritten the
            // row, so the update carries the stored stamp and not the caller's.
            const double sello = t.Rec<R>().Sello;
            t.Rec<R>() = rec;
            t.Rec<R>().Sello = sello;
            ASSERT_EQ(t.Update(), 0) << tabla;
        } else {
            t.Rec<R>() = rec;
            ASSERT_EQ(t.Add(), 0) << tabla;
        }
    }
    // Unlike GuardarTabla this adds a record on each call, without looking for an existing one. It
    // uses EXPECT because ASSERT cannot be used in a function that returns a value.
    template <typename R> int32_t GuardarFichero(const char* fichero, R rec)
    {
        rec.Estado = ' ';
        TDbFile& f = DbCatalog().File(fichero);
        // A raw byte copy: R must be the record type of the named file, as the compiler cannot
        // check that the two match.
        std::memcpy(f.Buffer(), &rec, sizeof rec);
        EXPECT_TRUE(f.AddRec()) << fichero;
        return f.RecNo;
    }
    void GuardarAgtabla(int16_t agencia, const char* cuenta)
    {
        AT_RECORD at{};
        at.Numero = agencia;
        ASSERT_TRUE(at.Cuenta.SetText(cuenta));
        GuardarTabla("AGTABLA", at);
    }
    // The accounting settings: program, export folder, the run's options.
    CX_RECORD& Contaux(int programa)
    {
        // Starts from an empty record, so changes made to cx_ before this call are lost.
        cx_ = CX_RECORD{};
        cx_.Numero = 1;
        cx_.Programa = static_cast<int16_t>(programa);
        cx_.AsientosPorAgencia = 0;
        cx_.AsientosCobros = 1;
        cx_.LetraCaja = 'C';
        cx_.LetraCredito = 'T';
        cx_.LetraCobros = 'P';
        EXPECT_TRUE(cx_.Carpeta.SetText(carpeta_.string()));
        GuardarContaux();
        // Changes made through this reference stay in memory until GuardarContaux writes them.
        return cx_;
    }
    void GuardarContaux() { GuardarTabla("CONTAUX", cx_); }
    void OtrasCuentas(const std::map<int, const char*>& cuentas) { GuardarTabla("CONTA", OtrasCuentasRecord(cuentas)); }
    void Opcion(int n, bool on)
    {
        // Options add up in gd_: setting a second one keeps the first.
        SetOpcion(gd_, n, on);
        GuardarTabla("GENDAT", gd_);
    }

    // Builds the record without storing it.
    TA_RECORD Cobro(uint16_t fecha, int16_t numero, int32_t importe)
    {
        TA_RECORD t{};
        t.Agencia = kAgencia;
        t.Fecha = fecha;
        t.Numero = numero;
        t.Importe = importe;
        t.Sociedad = 1;
        return t;
    }
    // Agency, date and number are copied from the collection and tie the payment to it. The amount
    // is separate, so a collection of 10000 can be split into payments of 6000 and 4000.
    PA_RECORD Pago(const TA_RECORD& t, int32_t factura, int32_t importe)
    {
        PA_RECORD p{};
        p.Factura = factura;
        p.Serie = 'T';
        p.Agencia = t.Agencia;
        p.Fecha = t.Fecha;
        p.Numero = t.Numero;
        p.Importe = importe;
        return p;
    }
    FA_RECORD Factura(int32_t numero, char serie, uint16_t fecha, int32_t total)
    {
        FA_RECORD f = Invoice(numero, serie, fecha, total);
        f.Agencia = kAgencia;
        f.Sociedad = 1;
        return f;
    }

    // A run with the stand-in invoice entry (it records the invoices and appends two balanced
    // lines), or with the real one; every entry listed.
    int Generar(uint16_t hasta, bool repetir = false, uint16_t desde = 0, bool suplente = true)
    {
        // salida_ outlives the run, so a second call in the same test appends its entries after
        // those of the first.
        TGenApuntes gen(salida_);
        gen.Hasta = hasta;
        gen.Desde = desde;
        gen.Repetir = repetir;
        gen.ImprimirTodo = true;
        if (suplente) gen.EntradaFactura = [this](TGenApuntes& g, const FA_RECORD& f) { EntradaSuplente(g, f); };
        const int rc = gen.Generar();
        // Results are copied out because gen is destroyed on return.
        numAsiento_ = gen.NumAsiento;
        letras_ = {gen.LetraCredito, gen.LetraContado, gen.LetraCobros};
        return rc;
    }
    virtual void EntradaSuplente(TGenApuntes& g, const FA_RECORD& f)
    {
        facturasVistas_.push_back(int32_t{f.Numero});
        EstadoContable().SociedadActual = f.Sociedad;
        // When not accumulating, each invoice starts from an empty journal and is dispatched by
        // itself below. When accumulating, lines are left in the journal and no dispatch happens
        // here.
        if (!g.Acumulado) BorrarApuntes();
        APUNTE_RECORD l = g.LineaFactura(f);
        EXPECT_TRUE(l.Cuenta.SetText("43000007"));
        l.Debe = f.Total;
        g.Anadir(l);
        // A fresh line keeps the first one's Debe out of the second. A total of 12100 gives 12100
        // in Debe on 43000007 and 12100 in Haber on 70000000.
        l = g.LineaFactura(f);
        EXPECT_TRUE(l.Cuenta.SetText("70000000"));
        l.Haber = f.Total;
        g.Anadir(l);
        (void)CompactarApuntes();
        if (!g.Acumulado) g.Despachar(nullptr, true);
    }

    std::string Diario() const { return FileText(carpeta_ / "XDIARIO.TXT"); }
    // Tells a journal that was not written from an empty one; check it before reading with Diario.
    bool HayDiario() const { return std::filesystem::exists(carpeta_ / "XDIARIO.TXT"); }

    TSalidaGrabada salida_;
    CX_RECORD cx_{};
    GD_RECORD gd_{};
    std::vector<int32_t> facturasVistas_;
    std::vector<ASIENTO_RECORD> registros_;
    std::vector<bool> conRegistro_;
    std::vector<char> letras_;
    int32_t numAsiento_ = 0;
};

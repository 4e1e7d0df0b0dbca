// A fixture for the whole-entry writers: an export opened in a folder of the test's data folder,
// entries put into the journal table and exported, the files read back after closing.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frontoffice/accounting/asiento.h"
#include "frontoffice/accounting/programascontables.h"
#include "frontoffice/accounting/tests/exporttest.h"
#include "frontoffice/accounting/uapuntes.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "libraries/testkit/filetext.h"
#include "libraries/testkit/testpaths.h"

// A journal line: date, account, entry number, concept and its two sides in cents.
inline APUNTE_RECORD Apunte(uint16_t fecha, const char* cuenta, uint16_t asiento, const char* concepto, int32_t debe,
                            int32_t haber)
{
    APUNTE_RECORD a{};
    a.Fecha = fecha;
    EXPECT_TRUE(a.Cuenta.SetText(cuenta));
    a.Asiento = asiento;
    a.Concepto.SetTextCut(concepto);
    a.Debe = debe;
    a.Haber = haber;
    return a;
}

// Fields of a record split at a separator ("a;b" -> {"a", "b"}); the CR LF end is cut first.
inline std::vector<std::string> Campos(std::string linea, char separador = ';')
{
    if (linea.size() >= 2 && linea.ends_with("\r\n")) linea.resize(linea.size() - 2);
    std::vector<std::string> out;
    std::size_t inicio = 0;
    for (std::size_t i = 0; i <= linea.size(); ++i)
        if (i == linea.size() || linea[i] == separador) {
            out.push_back(linea.substr(inicio, i - inicio));
            inicio = i + 1;
        }
    return out;
}

// The records of a file, each with its CR LF.
inline std::vector<std::string> Registros(const std::string& texto)
{
    std::vector<std::string> out;
    std::size_t inicio = 0;
    for (std::size_t fin; (fin = texto.find("\r\n", inicio)) != std::string::npos; inicio = fin + 2)
        out.push_back(texto.substr(inicio, fin + 2 - inicio));
    if (inicio < texto.size()) out.push_back(texto.substr(inicio));
    return out;
}

// The entries of the small fixture every program's golden files are made from.
struct EntradasPatron {
    ASIENTO_RECORD factura{};   // an issued invoice with bases in register lines 1 and 3
    ASIENTO_RECORD cobro{};     // an agency collection
    ASIENTO_RECORD recibida{};  // the all-zero record of a received invoice
    std::vector<APUNTE_RECORD> lineasFactura, lineasCobro, lineasRecibida;

    EntradasPatron()
    {
        const uint16_t dia = Day(14, 12, 2026);
        factura.Tipo = 'E';
        factura.Fecha = dia;
        EXPECT_TRUE(factura.Clave.SetText(ClaveFactura(42)));
        factura.Letra = 'C';
        EXPECT_TRUE(factura.NumFactura.SetText("C2600042"));
        EXPECT_TRUE(factura.Nif.SetText("B12345678"));
        EXPECT_TRUE(factura.Descripcion.SetText("Factura C2600042"));
        factura.Base[3] = 10000;
        factura.Porcentaje[3] = 21;
        factura.Cuota[3] = 2100;
        factura.Base[2] = 5000;
        factura.Porcentaje[2] = 10;
        factura.Cuota[2] = 500;
        const struct {
            int i, clase;
            int32_t base, porc, cuota;
            const char* cuenta;
        } lineas[] = {{0, 3, 10000, 21, 2100, "7000000001"}, {2, 2, 5000, 10, 500, "7000000002"}};
        for (const auto& l : lineas) {
            factura.LinClase[l.i] = l.clase;
            factura.LinBase[l.i] = l.base;
            factura.LinPorc[l.i] = l.porc;
            factura.LinCuota[l.i] = l.cuota;
            EXPECT_TRUE(factura.LinCuenta[l.i].SetText(l.cuenta));
        }
        EXPECT_TRUE(factura.CuentaTitular.SetText("4300000001"));
        EXPECT_TRUE(factura.Nombre.SetText("Viajes \"Peña\"; S.L."));  // typed freely: a quote and a ";"
        EXPECT_TRUE(factura.Direccion.SetText("Calle Mayor, 1"));
        EXPECT_TRUE(factura.CodPostal.SetText("28001"));
        EXPECT_TRUE(factura.Poblacion.SetText("Madrid"));
        lineasFactura = {
            Apunte(dia, "7000000001", 1, "Factura C2600042", 0, 10000),
            Apunte(dia, "4300000001", 1, "Factura C2600042", 17600, 0),
            Apunte(dia, "7000000002", 1, "Factura C2600042", 0, 5000),
            Apunte(dia, "4770000021", 1, "IVA 21%", 0, 2100),
            Apunte(dia, "4770000010", 1, "IVA 10%", 0, 500),
        };

        const uint16_t diaCobro = Day(15, 12, 2026);
        cobro.Tipo = 'C';
        cobro.Fecha = diaCobro;
        EXPECT_TRUE(cobro.Clave.SetText(ClaveCobro(diaCobro, 7, 'K')));
        EXPECT_TRUE(cobro.Descripcion.SetText("COBRO AGENCIA 12"));
        EXPECT_TRUE(cobro.CuentaTitular.SetText("4300000012"));
        EXPECT_TRUE(cobro.PagoCuenta[0].SetText("5720000001"));
        cobro.PagoImporte[0] = 125050;
        lineasCobro = {
            Apunte(diaCobro, "5720000001", 2, "Cobro; talón 7", 125050, 0),  // a ";" typed in a cash-book text
            Apunte(diaCobro, "4300000012", 2, "Cobro; talón 7", 0, 125050),
        };

        const uint16_t diaRecibida = Day(16, 12, 2026);
        lineasRecibida = {
            Apunte(diaRecibida, "6000000001", 3, "Compra, cafe", 3000, 0),
            Apunte(diaRecibida, "4000000001", 3, "Compra, cafe", 0, 3000),
            Apunte(diaRecibida, "6590000001", 3, "Abono|ajuste", -123456, 0),  // a negative amount
        };
    }
};

class EscritoresTest : public ExportTest {
protected:
    void SetUp() override
    {
        ExportTest::SetUp();
        SetToday(Day(14, 12, 2026));
        SetTime(9, 5, 3);
    }

    void Abrir(int programa)
    {
        TParametrosContables p;
        p.TipoContabilidad = programa;
        p.DirContabilidad = carpeta_.string();
        ASSERT_EQ(AbrirContabilidad(std::move(p)), 0);
    }

    // One entry: its lines into the table (compacted as the entry generation does), then exported.
    void Exportar(const std::vector<APUNTE_RECORD>& lineas, ASIENTO_RECORD* asiento)
    {
        BorrarApuntes();
        for (const APUNTE_RECORD& l : lineas) ASSERT_EQ(TablaApuntes().Anadir(l, EstadoContable().TipoContabilidad), 0);
        ASSERT_EQ(CompactarApuntes(), 0);
        EXPECT_EQ(ExportarAsiento(asiento), 0);
    }

    void Cerrar() { ASSERT_EQ(CerrarContabilidad(), 0); }

    // The run of the small fixture: an invoice, a collection, a received invoice and the same
    // lines as an accumulated entry (no record), then closed.
    void ExportarPatron()
    {
        EntradasPatron e;
        Exportar(e.lineasFactura, &e.factura);
        Exportar(e.lineasCobro, &e.cobro);
        Exportar(e.lineasRecibida, &e.recibida);
        Exportar(e.lineasRecibida, nullptr);
        Cerrar();
    }

    std::string Fichero(const char* nombre) const { return FileText(carpeta_ / nombre); }

    // The file of the run compared byte for byte with the committed one of golden/<grupo>/.
    void IgualAlPatron(const char* grupo, const char* nombre) const
    {
        SCOPED_TRACE(std::string(grupo) + "/" + nombre);
        const std::string patron = FileText(std::filesystem::path(TestPath("accounting-golden")) / grupo / nombre);
        ASSERT_FALSE(patron.empty());
        EXPECT_EQ(Fichero(nombre), patron);
    }
};

// What the tests of the programs' writers share: an export into a folder of the test's data
// folder with the built-in writers, journal lines, and the fixed-length records it wrote.
#pragma once
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "frontoffice/accounting/apunte.h"
#include "frontoffice/accounting/escritoresexportacion.h"
#include "frontoffice/accounting/programascontables.h"
#include "frontoffice/accounting/tests/exporttest.h"
#include "frontoffice/accounting/uapuntes.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "libraries/testkit/filetext.h"
#include "libraries/testkit/testpaths.h"

// The fixed-length records of a file.
inline std::vector<std::string> Registros(const std::string& texto, std::size_t largo)
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i + largo <= texto.size(); i += largo) out.push_back(texto.substr(i, largo));
    EXPECT_EQ(texto.size() % largo, 0u) << "a record of another length";
    return out;
}

// n characters from the 1-based column.
inline std::string Col(const std::string& r, std::size_t columna, std::size_t n) { return r.substr(columna - 1, n); }

// The file a run wrote equals the committed golden file, written by hand from the field tables.
inline void ExpectGolden(const std::string& escrito, const char* nombre)
{
    const std::filesystem::path golden = std::filesystem::path(TestPath("accounting-golden")) / nombre;
    EXPECT_EQ(escrito, FileText(golden)) << nombre;
}

// A journal line.
inline APUNTE_RECORD Apunte(uint16_t fecha, const char* cuenta, int32_t debe, int32_t haber, const char* concepto = "",
                            uint16_t asiento = 1, const char* codigo = "")
{
    APUNTE_RECORD l{};
    l.Fecha = fecha;
    EXPECT_TRUE(l.Cuenta.SetText(cuenta));
    EXPECT_TRUE(l.Concepto.SetText(concepto));
    EXPECT_TRUE(l.Codigo.SetText(codigo));
    l.Debe = debe;
    l.Haber = haber;
    l.Asiento = asiento;
    return l;
}

class EscritorTest : public ExportTest {
protected:
    void SetUp() override
    {
        ExportTest::SetUp();
        RegistrarEscritoresExportacion();
    }
    // An export of the program into carpeta_, journal 3, run of 14-12-2026.
    void Abrir(int programa)
    {
        TParametrosContables p;
        p.TipoContabilidad = programa;
        p.DirContabilidad = carpeta_.string();
        p.DiarioConta = 3;
        p.FechaExportacion = Day(14, 12, 2026);
        ASSERT_EQ(AbrirContabilidad(std::move(p)), 0);
    }
    // One entry of these lines, in this order, with or without record.
    int Exportar(std::initializer_list<APUNTE_RECORD> lineas, ASIENTO_RECORD* asiento)
    {
        BorrarApuntes();
        for (const APUNTE_RECORD& l : lineas) EXPECT_EQ(TablaApuntes().Anadir(l, EstadoContable().TipoContabilidad), 0);
        return ExportarAsiento(asiento);
    }
    std::string Texto(const char* fichero) const { return FileText(carpeta_ / fichero); }
};

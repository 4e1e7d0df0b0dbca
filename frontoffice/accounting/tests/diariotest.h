// The fixture of the journal writers' tests: a run of the export for one program into a folder of
// the test's data folder, its entries dispatched through ExportarAsiento, the journal file read
// back; and the expected records built from their column rules.
#pragma once
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "frontoffice/accounting/apunte.h"
#include "frontoffice/accounting/asiento.h"
#include "frontoffice/accounting/escritoresdiario.h"
#include "frontoffice/accounting/programascontables.h"
#include "frontoffice/accounting/tests/exporttest.h"
#include "frontoffice/accounting/uapuntes.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "libraries/testkit/filetext.h"

// A journal line with the fields the writers read (texts in UTF-8, stored in code page 850).
struct ApunteDiario {
    uint16_t Fecha = 0;
    const char* Cuenta = "";
    uint16_t Asiento = 0;
    const char* Codigo = "";
    const char* Concepto = "";
    int32_t Debe = 0;
    int32_t Haber = 0;
    int32_t Base = 0;
    int16_t PorcIva = 0;
    int32_t Numero = 0;
    const char* Documento = "";
    const char* Serie = "";
    uint16_t Redodiddo = 0;
};

inline APUNTE_RECORD Linea(const ApunteDiario& a)
{
    APUNTE_RECORD l{};
    l.Fecha = a.Fecha;
    l.Cuenta.SetTextCut(a.Cuenta);
    l.Asiento = a.Asiento;
    l.Codigo.SetTextCut(a.Codigo);
    l.Concepto.SetTextCut(a.Concepto);
    l.Debe = a.Debe;
    l.Haber = a.Haber;
    l.Base = a.Base;
    l.PorcIva = a.PorcIva;
    l.Numero = a.Numero;
    l.Documento.SetTextCut(a.Documento);
    l.Serie.SetTextCut(a.Serie);
    l.Redodiddo = a.Redodiddo;
    return l;
}

// One entry: its lines and its entry record (none for an accumulated entry).
struct EntradaDiario {
    std::vector<ApunteDiario> Lineas;
    const ASIENTO_RECORD* Registro = nullptr;
};

// `longitud` blanks with each text written from its 1-based column, in order, then CR LF at
// column longitud - 1: the expected record, built by hand from a layout's column table.
using Textos = std::vector<std::pair<std::size_t, std::string>>;
inline std::string Columnas(std::size_t longitud, const Textos& textos)
{
    std::string r(longitud, ' ');
    for (const auto& [columna, texto] : textos) r.replace(columna - 1, texto.size(), texto);
    r.replace(longitud - 2, 2, "\r\n");
    return r;
}

class DiarioTest : public ExportTest {
protected:
    void SetUp() override
    {
        ExportTest::SetUp();
        RegistrarEscritoresDiario();
    }

    // Runs an export of program `programa` with these entries, each compacted and dispatched
    // through ExportarAsiento, keeps it and gives the journal file's bytes.
    std::string Exportar(int programa, const std::vector<EntradaDiario>& entradas)
    {
        TParametrosContables p;
        p.TipoContabilidad = programa;
        p.DirContabilidad = carpeta_.string();
        p.UsuarioConta = usuario_;
        p.DiarioConta = diario_;
        p.DigitosCuenta = digitosCuenta_;
        if (AbrirContabilidad(std::move(p)) != 0) {
            ADD_FAILURE() << "la exportación no se abre";
            return {};
        }
        for (const EntradaDiario& e : entradas) {
            BorrarApuntes();
            for (const ApunteDiario& a : e.Lineas) EXPECT_EQ(TablaApuntes().Anadir(Linea(a), programa), 0);
            EXPECT_EQ(CompactarApuntes(), 0);
            ASIENTO_RECORD copia{};
            if (e.Registro) copia = *e.Registro;
            EXPECT_EQ(ExportarAsiento(e.Registro ? &copia : nullptr), 0);
        }
        EXPECT_EQ(CerrarContabilidad(), 0);
        return FileText(carpeta_ / FicheroApuntesPrograma(programa));
    }

    std::string usuario_ = "HOTEL";
    int32_t diario_ = 1;
    int32_t digitosCuenta_ = 10;
};

// What a small generation of agency collections needs: the general data, the business date
// 14-12-2026, CONTAUX for program 8 into a folder (day by day when asked), the collections' account
// of "Otras cuentas" and agency 7's account. Each record added, or written over the stored one.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include "frontoffice/client/database.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/conta.h"
#include "frontoffice/client/records/contaux.h"
#include "frontoffice/client/records/detdia.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/testkit/builders.h"

template <typename R> void GuardarRegistroGeneracion(const char* tabla, R rec)
{
    rec.Estado = ' ';
    TSyncTable& t = SyncCatalog().Table(tabla);
    const bool found = t.Find(static_cast<int32_t>(rec.Numero));
    if (found) rec.Sello = t.Rec<R>().Sello;
    t.Rec<R>() = rec;
    ASSERT_EQ(found ? t.Update() : t.Add(), 0) << tabla;
    SyncCatalog().WaitForNotices();
}

inline void GuardarDatosGeneracion(const std::filesystem::path& carpeta, uint8_t diarios = 0)
{
    GD_RECORD gd{};
    gd.Numero = 1;
    gd.AgenciaPropia = 1;
    GuardarRegistroGeneracion("GENDAT", gd);
    DT_RECORD dt{};
    dt.Numero = 1;
    dt.Fecha = Day(14, 12, 2026);
    GuardarRegistroGeneracion("DETDIA", dt);
    CX_RECORD cx{};
    cx.Numero = 1;
    cx.Programa = 8;
    cx.AsientosCobros = 1;
    cx.AsientosDiarios = diarios;
    ASSERT_TRUE(cx.Carpeta.SetText(carpeta.string()));
    GuardarRegistroGeneracion("CONTAUX", cx);
    CO_RECORD co{};
    co.Numero = 4;
    co.Plazas[0].Codigo = 209;
    ASSERT_TRUE(co.Plazas[0].CuentaPropia.SetText("57200000"));
    GuardarRegistroGeneracion("CONTA", co);
    AT_RECORD at{};
    at.Numero = 7;
    ASSERT_TRUE(at.Cuenta.SetText("43000007"));
    GuardarRegistroGeneracion("AGTABLA", at);
}

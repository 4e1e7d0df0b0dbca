// The base of the export writers' fixtures: the test kit's database, an export folder "conta" in
// the data folder, and no export left open nor writer left registered after each test.
#pragma once
#include <filesystem>
#include <map>

#include <gtest/gtest.h>

#include "frontoffice/accounting/programascontables.h"
#include "frontoffice/accounting/uapuntes.h"
#include "frontoffice/client/records/conta.h"
#include "frontoffice/testkit/frontofficetest.h"

// The "Otras cuentas" record (CONTA 4) with the given accounts by code, in slot order.
inline CO_RECORD OtrasCuentasRecord(const std::map<int, const char*>& cuentas)
{
    CO_RECORD co{};
    co.Numero = 4;
    int i = 0;
    for (const auto& [codigo, cuenta] : cuentas) {
        co.Plazas[i].Codigo = static_cast<uint8_t>(codigo);
        EXPECT_TRUE(co.Plazas[i].CuentaPropia.SetText(cuenta));
        ++i;
    }
    return co;
}

class ExportTest : public FrontOfficeTest {
protected:
    void SetUp() override
    {
        FrontOfficeTest::SetUp();
        carpeta_ = DataDir() / "conta";
        std::filesystem::create_directories(carpeta_);
    }
    void TearDown() override
    {
        if (ContabilidadAbierta()) DescartarContabilidad();
        for (int n = 1; n <= NumContabilidades(); ++n) RegistrarEscritoresContables(n, {});
        FrontOfficeTest::TearDown();
    }

    std::filesystem::path carpeta_;
};

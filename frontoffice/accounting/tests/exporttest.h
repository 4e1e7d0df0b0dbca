// The base of the export writers' fixtures: the test kit's database, an export folder "conta" in
// the data folder, and no export left open nor writer left registered after each test.
#pragma once
#include <filesystem>

#include "frontoffice/accounting/programascontables.h"
#include "frontoffice/accounting/uapuntes.h"
#include "frontoffice/testkit/frontofficetest.h"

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

// Fixture for foundation tests: a fresh data folder with its own settings file, program "redodid".
#pragma once
#include <gtest/gtest.h>
#include <string>

#include "frontoffice/foundation/program.h"
#include "frontoffice/foundation/settingskeys.h"
#include "libraries/testkit/filetext.h"
#include "libraries/testkit/tempdatafolder.h"

class FoundationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetDataFolder(dir_.Path());
        SetProgramIdentity("/opt/praveldomo/redodid", {});
        ASSERT_EQ(OpenSettingsFile(), 0);
    }

    std::string Slurp(const std::string& name) const { return FileText(dir_.File(name)); }

    TempDataFolder dir_;
};

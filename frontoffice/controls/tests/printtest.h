// Fixture of the printing tests: the ports LPT1 and LPT2 are empty files in the data folder,
// named by the settings "lpt1" and "lpt2".
#pragma once
#include <fstream>
#include <string>

#include "frontoffice/controls/qprinter.h"
#include "frontoffice/foundation/program.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "libraries/testkit/filetext.h"

class TPrintTest : public FrontOfficeTest {
protected:
    void SetUp() override
    {
        FrontOfficeTest::SetUp();
        for (int port = 1; port <= 2; ++port) {
            ClearPort(port);
            ASSERT_EQ(IniSetNameEntry(ProgramName(), PortSettingName(port), Port(port)), 0);
        }
    }
    std::string Port(int port) const { return (DataDir() / (port == 1 ? "lp0" : "lp1")).string(); }
    void ClearPort(int port) const { std::ofstream(Port(port), std::ios::binary | std::ios::trunc).flush(); }
    std::string Sent(int port) const { return FileText(Port(port)); }
};

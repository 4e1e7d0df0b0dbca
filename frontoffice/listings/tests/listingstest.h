// The fixture of the listings' window tests: a hotel named "Hotel Sol", the clock at 14-12-2026
// 09:30, the listings' output on the windows (RegisterListingOutput), every hook and modal script
// put back afterwards.
#pragma once
#include <gtest/gtest.h>

#include "frontoffice/controls/qprinter.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/listings/engine/listingfile.h"
#include "frontoffice/listings/engine/listthread.h"
#include "frontoffice/listings/engine/pageoutput.h"
#include "frontoffice/listings/listingoutput.h"
#include "frontoffice/listings/tests/keptoutput.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "platform/classlib/tapplication.h"

class TListingsTest : public FrontOfficeTest {
protected:
    void SetUp() override
    {
        FrontOfficeTest::SetUp();
        SetToday(Day(14, 12, 2026));
        SetTime(9, 30);
        ASSERT_EQ(SetIniEntry(inikey::name, "Hotel Sol"), 0);
        RegisterListingOutput();
    }
    TKeptListingOutput kept_;  // made before SetUp
    void TearDown() override
    {
        Application->OnModalForm = nullptr;
        kept_.Restore();
        FrontOfficeTest::TearDown();
    }
};

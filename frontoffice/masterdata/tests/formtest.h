// The base of the master-data fixtures: the front-office test kit with a form of the given size to
// place controls on, and the message boxes answered and their texts recorded.
#pragma once
#include "frontoffice/testkit/formpagetest.h"

class MasterDataFormTest : public FormPageTest {
protected:
    MasterDataFormTest(int width, int height, FrontOfficeTest::Store store = FrontOfficeTest::Store::Embedded)
        : FormPageTest(width, height, store)
    {}
};

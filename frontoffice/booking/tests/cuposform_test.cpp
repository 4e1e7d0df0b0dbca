#include "frontoffice/booking/cuposform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "cupostest.h"
#include "frontoffice/booking/cuposdetform.h"
#include "frontoffice/booking/cuposdetpanel.h"
#include "frontoffice/booking/cuposfechapanel.h"
#include "frontoffice/booking/cupospanel.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "platform/classlib/testhelp.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class TCuposFormTest : public CuposTest {
protected:
    void TearDown() override
    {
        form_.reset();
        CuposTest::TearDown();
    }
    TCuposForm& Open(int16_t agencia)
    {
        form_.reset(Create<TCuposForm>(nullptr));
        form_->SetAgRecord(Agency(agencia));
        WaitRead();
        return *form_;
    }
    void WaitRead()
    {
        (void)testhelp::ProcessEventsUntil([&] { return !form_->Reading(); });
        ASSERT_FALSE(form_->Reading());
    }
    std::vector<std::string> Desde() const
    {
        std::vector<std::string> v;
        TQPageGrid* g = form_->Grid();
        for (int row = 1; row < g->RowCount() && !g->InnerGrid().GetCell(0, row).empty(); ++row)
            v.push_back(g->InnerGrid().GetCell(0, row));
        return v;
    }
    // Contracts of one month each from January 2027 on.
    void Meses(int16_t agencia, int n)
    {
        for (int m = 0; m < n; ++m) {
            const uint16_t desde = Day(1, 1 + m % 12, 2027 + m / 12);
            Guardar(Contrato(agencia, desde, static_cast<uint16_t>(desde + 9)));
        }
    }

    std::unique_ptr<TCuposForm> form_;
};

TEST_F(TCuposFormTest, TheListShowsTheAgencysContractsAndTheSelectedOnesEntries)
{
    Meses(kAgencia, 3);
    Meses(kAgencia + 1, 1);
    Open(kAgencia);
    EXPECT_THAT(Desde(), ElementsAre("01-01-2027", "01-02-2027", "01-03-2027"));
    EXPECT_TRUE(form_->NuevoButton->Visible());
    EXPECT_EQ(form_->Releases->Count(), 1);  // a contract without entries: an empty level 1
}

TEST_F(TCuposFormTest, AnAgencyWithoutContractsListsNothingAndProposesEmptyDates)
{
    Meses(kAgencia + 1, 2);
    Open(kAgencia);
    EXPECT_THAT(Desde(), IsEmpty());
    EXPECT_FALSE(form_->NuevoButton->Visible());
    form_->RunCommand(TCuposForm::kIntroducir);
    EXPECT_TRUE(form_->PeriodoShown());
    EXPECT_EQ(form_->Periodo->DesdeEdit->Date(), 0);
    EXPECT_EQ(form_->Periodo->HastaEdit->Date(), 0);
}

TEST_F(TCuposFormTest, BorrarActsOnlyOnTheLastContractShownWithAFreeRow)
{
    struct Case {
        const char* name;
        int contratos;
        int fila;  // 0: the last row holding a contract
        bool borra;
    };
    const Case cases[] = {
        {"not the last", 3, 1, false},
        {"the last", 3, 0, true},
        // a page from the end leaves five rows free: the last contract's page has room after 15
        {"the last of fifteen", TCuposForm::kFilas - 1, 0, true},
    };
    int16_t agencia = kAgencia;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++agencia;
        Meses(agencia, c.contratos);
        Open(agencia);
        const int filas = static_cast<int>(Desde().size());
        const std::string ultima = Desde().back();
        form_->Grid()->SetRow(c.fila == 0 ? filas : c.fila);
        preguntas_ = 0;
        form_->RunCommand(TCuposForm::kBorrar);
        WaitRead();
        EXPECT_EQ(preguntas_, c.borra ? 1 : 0);
        EXPECT_EQ(static_cast<int>(Periodos(agencia).size()), c.contratos - (c.borra ? 1 : 0));
        if (c.borra) {  // the list read again without it
            EXPECT_FALSE(Desde().empty());
            EXPECT_THAT(Desde(), ::testing::Not(::testing::Contains(ultima)));
        }
    }
}

TEST_F(TCuposFormTest, ANewContractIsWrittenOnAcceptAndTheListReadAgain)
{
    Meses(kAgencia, 1);  // 01-01-27 .. 10-01-27
    Open(kAgencia);
    form_->RunCommand(TCuposForm::kIntroducir);
    EXPECT_EQ(form_->Periodo->DesdeEdit->Date(), Day(11, 1, 2027));
    form_->Periodo->HastaEdit->SetText("20-01-2027");
    ASSERT_TRUE(form_->Periodo->HastaEdit->Validate());
    EXPECT_TRUE(form_->Editing());
    form_->AcceptClick();
    WaitRead();
    EXPECT_FALSE(form_->Editing());
    EXPECT_FALSE(form_->PeriodoShown());
    EXPECT_THAT(Periodos(kAgencia), ElementsAre(std::make_pair(Day(1, 1, 2027), Day(10, 1, 2027)),
                                                std::make_pair(Day(11, 1, 2027), Day(20, 1, 2027))));
    EXPECT_THAT(Desde(), ElementsAre("01-01-2027", "11-01-2027"));
}

}  // namespace

namespace {

TEST_F(TCuposFormTest, DetalleOpensTheAvailabilityFromTheBusinessDateInsideTheContract)
{
    Guardar(Contrato(kAgencia, Day(1, 12, 2026), Day(31, 12, 2026)));  // covers the 14th
    Guardar(Contrato(kAgencia, Day(1, 2, 2027), Day(10, 2, 2027)));
    Open(kAgencia);
    std::vector<uint16_t> desde;
    Application->OnModalForm = [&desde](TForm& f) {
        if (auto* d = dynamic_cast<TCuposDetForm*>(&f)) desde.push_back(d->Panel->Fecha());
        f.SetModalResult(mrOk);
    };
    for (int row : {1, 2}) {
        form_->Grid()->SetRow(row);
        form_->RunCommand(TCuposForm::kDetalle);
    }
    EXPECT_THAT(desde, ElementsAre(Day(14, 12, 2026), Day(1, 2, 2027)));
}

}  // namespace

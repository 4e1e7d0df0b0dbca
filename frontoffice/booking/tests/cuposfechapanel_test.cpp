/*
 * Tests the panel that edits the first and last night of an agency's contract. Contracts are
 * stored with Guardar and one is handed to SetCgRecord, where an empty record stands for a new
 * contract; the panel then proposes dates, limits them by the agency's neighbouring contracts and
 * writes the period on Save. The agency has to be set before the contract, since those neighbours
 * are looked up for it. OnChange and OnVolver are counted by the fixture, and the stored result is
 * read back through Periodos.
 */
#include "frontoffice/booking/cuposfechapanel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cupostest.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qform.h"
#include "platform/classlib/stdctrls.h"

namespace {

class TCuposFechaPanelTest : public CuposTest {
protected:
    void SetUp() override
    {
        CuposTest::SetUp();
        form_ = CreateUnique<TQForm>(nullptr);
        panel_ = Create<TCuposFechaPanel>(form_.get());
        panel_->SetParent(form_.get());
        // Kept as a member so that a test can change the number and hand the record over again.
        ag_ = Agency(kAgencia);
        panel_->SetAgRecord(ag_);
        panel_->OnVolver = [this](TObject*) { ++volver_; };
        panel_->OnChange = [this](TObject*) { ++cambios_; };
    }
    void TearDown() override
    {
        form_.reset();
        CuposTest::TearDown();
    }

    std::unique_ptr<TQForm> form_;
    TCuposFechaPanel* panel_ = nullptr;
    AG_RECORD ag_{};
    int volver_ = 0;
    int cambios_ = 0;
};

TEST_F(TCuposFechaPanelTest, ANewContractFollowsTheAgencysLastOne)
{
    // The neighbour of another agency (kAgencia + 1) is ignored.
    Guardar(Contrato(kAgencia, Day(1, 1, 2027), Day(31, 1, 2027)));
    Guardar(Contrato(kAgencia, Day(1, 3, 2027), Day(31, 3, 2027)));
    Guardar(Contrato(kAgencia + 1, Day(1, 5, 2027), Day(31, 5, 2027)));
    panel_->SetCgRecord(CG_RECORD{});
    // The agency's last contract ends on 31-03, so both dates start at the day after, 01-04.
    // Counting the other agency's contract would have given 01-06.
    EXPECT_EQ(panel_->DesdeEdit->Date(), Day(1, 4, 2027));
    EXPECT_EQ(panel_->HastaEdit->Date(), Day(1, 4, 2027));
    // The upper limit when no later contract of the agency exists.
    EXPECT_EQ(panel_->Limites().MaxHasta, 0x7FFF);
    EXPECT_EQ(cambios_, 0);  // filling the dates is no change
}

TEST_F(TCuposFechaPanelTest, AnAgencyWithoutContractsProposesNoDates)
{
    // A search backwards from this agency's number would land on this contract, so the dates stay
    // 0 only if its agency is compared.
    Guardar(Contrato(kAgencia - 1, Day(1, 3, 2027), Day(31, 3, 2027)));
    panel_->SetCgRecord(CG_RECORD{});
    EXPECT_EQ(panel_->DesdeEdit->Date(), 0);
    EXPECT_EQ(panel_->HastaEdit->Date(), 0);
}

TEST_F(TCuposFechaPanelTest, AContractIsBoundedByItsNeighboursOfTheSameAgency)
{
    struct Case {
        const char* name;
        int contrato;  // index of the contract edited
        uint16_t minDesde, maxHasta;
    };
    const std::vector<CG_RECORD> contratos = {
        Guardar(Contrato(kAgencia, Day(1, 1, 2027), Day(31, 1, 2027))),
        Guardar(Contrato(kAgencia, Day(10, 2, 2027), Day(20, 2, 2027))),
        Guardar(Contrato(kAgencia, Day(1, 3, 2027), Day(31, 3, 2027))),
    };
    // Both foreign periods would narrow a limit if they were taken for neighbours: the second
    // would cap the last contract at 31-03.
    Guardar(Contrato(kAgencia - 1, Day(1, 12, 2026), Day(28, 2, 2027)));
    Guardar(Contrato(kAgencia + 1, Day(1, 4, 2027), Day(30, 4, 2027)));
    // The limits are the day after the previous contract's end and the day before the next one's
    // start. For the middle one: 31-01 plus a day is 01-02, and 01-03 less a day is 28-02. Without
    // a neighbour they are 0 and 0x7FFF.
    const Case cases[] = {
        {"first", 0, 0, Day(9, 2, 2027)},
        {"between", 1, Day(1, 2, 2027), Day(28, 2, 2027)},
        {"last", 2, Day(21, 2, 2027), 0x7FFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        panel_->SetCgRecord(contratos[c.contrato]);
        EXPECT_EQ(panel_->Limites().MinDesde, c.minDesde);
        EXPECT_EQ(panel_->Limites().MaxHasta, c.maxHasta);
        EXPECT_EQ(panel_->DesdeEdit->Date(), uint16_t{contratos[c.contrato].Desde});
        EXPECT_EQ(panel_->HastaEdit->Date(), uint16_t{contratos[c.contrato].Hasta});
        EXPECT_EQ(panel_->DesdeEdit->MinDate(), c.minDesde);
        EXPECT_EQ(panel_->HastaEdit->MaxDate(), c.maxHasta);
    }
}

TEST_F(TCuposFechaPanelTest, APeriodOfHalfAYearOrMoreAsksFirst)
{
    struct Case {
        int dias;
        bool respuesta;
        int preguntas;
        bool guardado;
    };
    // The length is last night minus first: 179 saves without a question, 180 asks once and saves
    // only on yes.
    const Case cases[] = {{179, false, 0, true}, {180, false, 1, false}, {180, true, 1, true}};
    int16_t agencia = kAgencia;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dias) + (c.respuesta ? " yes" : " no"));
        preguntas_ = 0;
        respuesta_ = c.respuesta;
        // A new agency for each case, so a contract saved by an earlier one cannot limit or shift
        // this one.
        ag_.Numero = ++agencia;
        panel_->SetAgRecord(ag_);
        panel_->SetCgRecord(CG_RECORD{});
        panel_->DesdeEdit->SetDate(Day(1, 1, 2027));
        panel_->HastaEdit->SetDate(static_cast<uint16_t>(Day(1, 1, 2027) + c.dias));
        EXPECT_EQ(panel_->Save(), c.guardado);
        EXPECT_EQ(preguntas_, c.preguntas);
        EXPECT_EQ(Periodos(agencia).size(), c.guardado ? 1u : 0u);
    }
}

TEST_F(TCuposFechaPanelTest, ADeclinedWarningShowsTheStoredDatesAgain)
{
    const CG_RECORD cg = Guardar(Contrato(kAgencia, Day(1, 3, 2027), Day(31, 3, 2027)));
    panel_->SetCgRecord(cg);
    // From 01-03 to 30-12 is 304 days, well over the 180 that bring up the question.
    panel_->HastaEdit->SetText("30-12-2027");
    ASSERT_TRUE(panel_->HastaEdit->Validate());
    EXPECT_EQ(cambios_, 1);
    EXPECT_FALSE(panel_->VolverButton->Visible());
    respuesta_ = false;
    EXPECT_FALSE(panel_->Save());
    // A declined Save writes nothing and leaves the panel in editing; Revert is what brings the
    // stored dates back and shows the back button again.
    panel_->Revert();  // as "Cancelar" does after the declined save
    EXPECT_EQ(panel_->DesdeEdit->Date(), Day(1, 3, 2027));
    EXPECT_EQ(panel_->HastaEdit->Date(), Day(31, 3, 2027));
    EXPECT_TRUE(panel_->VolverButton->Visible());
    EXPECT_EQ(volver_, 0);  // the panel stays open
    EXPECT_THAT(Periodos(kAgencia), ::testing::ElementsAre(std::make_pair(Day(1, 3, 2027), Day(31, 3, 2027))));
}

TEST_F(TCuposFechaPanelTest, ASavedPeriodRewritesTheContractAndGoesBack)
{
    const CG_RECORD cg = Guardar(Contrato(kAgencia, Day(1, 3, 2027), Day(31, 3, 2027)));
    panel_->SetCgRecord(cg);
    panel_->DesdeEdit->SetText("05-03-2027");
    ASSERT_TRUE(panel_->DesdeEdit->Validate());
    EXPECT_TRUE(panel_->Save());
    EXPECT_EQ(volver_, 1);
    EXPECT_EQ(preguntas_, 0);
    // One period, not two: the stored contract was rewritten although its first night changed.
    EXPECT_THAT(Periodos(kAgencia), ::testing::ElementsAre(std::make_pair(Day(5, 3, 2027), Day(31, 3, 2027))));
}

TEST_F(TCuposFechaPanelTest, APeriodWithoutDatesIsRefused)
{
    // Pins: a new contract of an agency without contracts was written with nights 0.
    panel_->SetCgRecord(CG_RECORD{});
    // Both dates are still 0 here, as no contract exists to propose them from; Save gives one
    // notice and writes nothing.
    EXPECT_FALSE(panel_->Save());
    EXPECT_EQ(avisos_.size(), 1u);
    EXPECT_TRUE(Periodos(kAgencia).empty());
}

}  // namespace

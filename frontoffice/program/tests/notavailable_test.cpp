// Buttons whose listing is not in the program yet say so instead of doing nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "frontoffice/billing/cajaform.h"
#include "frontoffice/booking/reform.h"
#include "frontoffice/controls/buttonbox.h"
#include "frontoffice/foundation/windows/listingruns.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/stay/extraform.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"

namespace {

class NotAvailableTest : public FrontOfficeTest {};

std::vector<std::string> Boxes()
{
    std::vector<std::string> texts;
    for (const auto& box : Application->MessageLog) texts.push_back(box.Text);
    return texts;
}

TEST_F(NotAvailableTest, AListingButtonWithoutItsListingSaysSo)
{
    struct Case {
        const char* boton;
        const char* listado;  // taken away while the button is pressed: the program's may be registered
        std::function<void()> pulsar;
    };
    const std::vector<Case> cases = {
        {"Caja: Cierre provisional", "TCajaCierreList",
         [] {
             auto f = CreateUnique<TCajaForm>(nullptr);
             Application->OnModalForm = [](TForm& confirmar) { testhelp::Click(*testhelp::Find(confirmar, "Si")); };
             f->Show();
             TControl* boton = testhelp::Find(*f->Botones(), "Cierre provisional");
             ASSERT_NE(boton, nullptr);
             testhelp::Click(*boton);  // its worker posts the box
             Application->OnModalForm = nullptr;
             EXPECT_TRUE(testhelp::ProcessEventsUntil([&] { return !f->Cerrando() && !Application->MessageLog.empty(); }));
         }},
        {"Relaciones: Fact. pendientes", "TFactList", [] { EXPECT_FALSE(StartFacturasPendientes(1)); }},
        {"Extras: Imprimir", "TExtraList",
         [] {
             auto f = CreateUnique<TExtraForm>(nullptr);
             f->Show();
             testhelp::Click(*f->ImprimirButton);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boton);
        const TScopedFactory<TListingFactories> sinListado(ListingFactories(), c.listado, {});
        Application->MessageLog.clear();
        c.pulsar();
        EXPECT_THAT(Boxes(), ::testing::ElementsAre(kOpcionNoDisponible));
    }
}

}  // namespace

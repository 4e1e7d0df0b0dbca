// The owners' bookings of a period generated on the multi-property generation page of the running
// program: an owner keeps an apartment in period 3 of next year and finds it blocked. The window
// that will host the page is not built, so the step shows it on a form of its own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "frontoffice/apartments/propietarios.h"
#include "frontoffice/apartments/windows/mpgenpanel.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/habocu.h"
#include "frontoffice/client/records/multipr.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qform.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/testkit/builders.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/tform.h"
#include "programtest.h"

void ProgramTest::OwnersBookings()
{
    const uint16_t llegada = Day(1, 2, YearNum(TodaysDate()) + 1);
    const uint16_t salida = Day(14, 2, YearNum(TodaysDate()) + 1);
    const MP_RECORD antes = LeerEnlace(105, 3);
    MP_RECORD enlace = antes;
    enlace.Apartamento = 105;
    enlace.Periodo = 3;
    enlace.Propietario = clienteNumero_;
    enlace.Alquilable = 0;
    ASSERT_EQ(GrabarEnlace(enlace, antes), 0);

    auto form = CreateUnique<TQForm>(nullptr);
    form->SetBounds(0, 0, 600, 400);
    auto* salir = Create<TExitBar>(form.get());
    salir->SetParent(form.get());
    auto* page = Create<UMultiPropiedad::TGenPanel>(form.get());
    page->SetParent(form.get());
    page->SetBounds(0, 60, 500, 300);
    page->SetTipo('R');
    page->ControlToDisable = salir;
    form->Show();
    testhelp::ProcessEvents();
    page->PeriodoEdit->SetValue(int32_t{3});
    page->AnyoBox->ItemSelect(2);  // next year
    OnModal([](TForm& confirm) {
        EXPECT_EQ(confirm.Caption(), "Pedir conformidad");
        testhelp::Click(*testhelp::Find(confirm, "Si"));
    });
    testhelp::Click(*page->Generar);
    ASSERT_TRUE(page->Generando());
    EXPECT_FALSE(salir->Enabled());
    ASSERT_TRUE(testhelp::ProcessEventsUntil([&] { return !page->Generando(); }));
    EXPECT_TRUE(salir->Enabled());
    EXPECT_EQ(page->Pregunta(), "Generar redodids desde " + ShowDate(llegada) + " hasta " + ShowDate(salida));
    form.reset();
    Application->ProcessMessages();
    ExpectScriptDone();
    EXPECT_THAT(TakeMessages(), ::testing::IsEmpty());

    int32_t localizador = 0;
    for (const EG_RECORD& eg : StoredInKeyOrder<EG_RECORD>("EGRE"))
        if (eg.Marcas & 4) {
            EXPECT_EQ(localizador, 0) << "una sola redodid del propietario";
            localizador = eg.Localizador;
            EXPECT_EQ(+eg.Cliente, clienteNumero_);
            EXPECT_EQ(+eg.Llegada, llegada);
            EXPECT_EQ(+eg.Salida, salida);
        }
    ASSERT_NE(localizador, 0);
    int noches = 0;
    for (const HC_RECORD& hc : StoredInKeyOrder<HC_RECORD>("HCNUFE"))
        if (hc.Habitacion == 105)
            for (int d = 0; d < 366; ++d)
                if (hc.Localizador[d] == localizador) ++noches;
    EXPECT_EQ(noches, 13);  // the nights from the 1st to the 13th
}

// A hall booking invoiced from the day menu's "Res. Salones" while "I.V.A. sobre facturas" was
// never chosen on "General": refused, saying where to choose it, and nothing stored; with
// "Sin I.V.A." chosen there, invoiced without VAT.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/config/fijosform.h"
#include "frontoffice/config/fijostabs.h"
#include "frontoffice/config/gepanel.h"
#include "frontoffice/config/impanel.h"
#include "frontoffice/config/oppanel.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/controls/tablepanel.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/redodidtion/printfactdocu.h"
#include "frontoffice/testkit/faultsweep.h"
#include "frontoffice/testkit/userinput.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/tlistbox.h"
#include "programtest.h"

namespace {

constexpr int kCampoIvaFacturas = 17;  // "I.V.A. sobre facturas" on the general data page

// One run of the test; nombre becomes the last part of the test's name.
struct HallVatCase {
    const char* nombre;
    const char* iva;  // the line chosen on "General"; none: never chosen
};

class HallVatTest : public ProgramTest, public ::testing::WithParamInterface<HallVatCase> {
protected:
    // "Datos fijos": the operator who saves the hall booking, this workstation's PDF printer and,
    // when the case has one, the invoices' VAT.
    void Configure()
    {
        // The script is set before the menu click below, because the click opens the modal form
        // that the script then works on.
        OnModal([](TForm& form) {
            auto& fijos = dynamic_cast<TFijosForm&>(form);
            auto& operadores = dynamic_cast<TOpPanel&>(FijosTab(fijos, fkOperadores));
            // A new operator is created first, so that the name typed next goes into a fresh
            // record.
            ChooseMenuItem(operadores.PopupMenu->Item(kTableCommandNew));
            TypeField(*operadores.Field(2), "Lucía");
            AcceptFijos(fijos);
            auto& impresoras = dynamic_cast<TImPanel&>(FijosTab(fijos, fkImpresoras));
            for (size_t fila : {1u, 3u}) EXPECT_TRUE(ChooseLine(*impresoras.Boxes[fila], "PDF"));
            AcceptFijos(fijos);
            // The case without a VAT line stops here, after the operator and printers are
            // accepted, so the two cases differ only in the VAT setting.
            if (!GetParam().iva) return;
            auto& general = dynamic_cast<TGePanel&>(FijosTab(fijos, fkGeneral));
            EXPECT_TRUE(ChooseLine(dynamic_cast<TComboBox&>(*general.Field(kCampoIvaFacturas)), GetParam().iva));
            AcceptFijos(fijos);
        });
        ClickMenu(1);
        // Without this check, a form that never opened would skip the expectations inside the
        // script unnoticed.
        ExpectScriptDone();
        // Takes the messages of the configuration step, so that those read after invoicing belong
        // to the invoicing.
        EXPECT_THAT(TakeMessages(), ::testing::IsEmpty());
    }
};

TEST_P(HallVatTest, AHallIsInvoicedFromTheDaysHallBookingsOnlyOnceTheInvoicesVatIsChosen)
{
    Configure();
    NewHallBooking();
    const bool elegido = GetParam().iva != nullptr;
    // Read after the hall booking is stored and before the invoice is requested, so a difference
    // found later comes from the invoicing attempt alone.
    const TDbState antes = ReadDbState(DbEngine());
    PressInvoiceHall(elegido);
    // Only the refused case waits: events are processed until the log grows past the messages
    // already seen. With VAT chosen the condition holds at once.
    EXPECT_TRUE(testhelp::ProcessEventsUntil([&] { return elegido || Application->MessageLog.size() > seen_; }));
    const std::vector<std::string> dicho = TakeMessages();
    TDbIndex& facturas = DbCatalog().Index("FANUMERO");
    std::vector<FA_RECORD> guardadas;
    // Each record is copied out, since the index moves its current record on with every Next.
    for (bool ok = facturas.First(); ok; ok = facturas.Next()) guardadas.push_back(facturas.Rec<FA_RECORD>());
    if (!elegido) {
        EXPECT_THAT(dicho, ::testing::Contains(::testing::HasSubstr(kTextoIvaSinElegir)));
        EXPECT_THAT(guardadas, ::testing::IsEmpty());
        const TDbState despues = ReadDbState(DbEngine());
        // Compares the database state and not just the invoice list, so a refusal that left
        // something else behind would fail too, with the difference printed.
        EXPECT_TRUE(despues == antes) << DbStateDifference(antes, despues);
        return;
    }
    EXPECT_THAT(dicho, ::testing::IsEmpty());
    ASSERT_EQ(guardadas.size(), 1u);
    // Ties the invoice to the hall booking made above; the check after it requires that a number
    // other than 0 was assigned.
    EXPECT_EQ(int32_t{guardadas[0].Localizador}, salonLocalizador_);
    EXPECT_NE(int32_t{guardadas[0].Numero}, 0);
    // The four VAT amounts are added in 64 bits, so the sum cannot overflow; "Sin I.V.A." must
    // leave it at 0.
    int64_t cuotas = 0;
    for (int c = 0; c < 4; ++c) cuotas += guardadas[0].Cuota[c];
    EXPECT_EQ(cuotas, 0);
    EXPECT_EQ(int32_t{guardadas[0].Total}, 40000);
}

// The generator names each run after its case, giving suffixes such as NuncaElegido. GoogleTest
// accepts only letters, digits and underscores there and requires the names to be unique, so a new
// case needs a plain name of its own.
INSTANTIATE_TEST_SUITE_P(IvaFactura, HallVatTest,
                         ::testing::Values(HallVatCase{"NuncaElegido", nullptr}, HallVatCase{"SinIva", "Sin I.V.A."}),
                         [](const ::testing::TestParamInfo<HallVatCase>& info) { return std::string(info.param.nombre); });

}  // namespace

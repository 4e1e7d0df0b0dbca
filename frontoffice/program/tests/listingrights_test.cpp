// A hotel whose operators identify with a password and whose listings go by rights: the options
// turned on in "General", the operators made after the master code, then an operator with master
// rights gives a listing to "Recepción" only on "Autorizaciones de listados", and the rights test
// follows the stored record.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/listauto.h"
#include "frontoffice/client/records/operador.h"
#include "frontoffice/config/catalogues.h"
#include "frontoffice/config/fijosform.h"
#include "frontoffice/config/gepanel.h"
#include "frontoffice/config/oppanel.h"
#include "frontoffice/controls/identificar.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/controls/sortlistbox.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/helpers/identificacion.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/listings/engine/listauto.h"
#include "frontoffice/listings/lapanel.h"
#include "frontoffice/masterdata/usecur.h"
#include "frontoffice/testkit/userinput.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tedit.h"
#include "platform/classlib/testhelp.h"
#include "programtest.h"

namespace {

constexpr int kOptLogging = 101;                // "Logging" on "General"
constexpr const char* kClaveMarta = "marta-7";  // master rights
constexpr const char* kClavePedro = "pedro-2";  // "Facturación" only

class PasswordHotelTest : public ProgramTest {
protected:
    // The next window that asks who works is answered with `clave`.
    void IdentifyAs(const std::string& clave)
    {
        OnModal([clave](TForm& form) {
            auto& identificar = dynamic_cast<TIdentificar&>(form);
            ASSERT_NE(identificar.Password, nullptr) << "sin modo clave";
            TypeField(*identificar.Password, clave);
            testhelp::Click(*identificar.AcceptButton);
        });
    }
    // The next "Datos fijos" asks who works: answered with `clave`, then `fijos` runs on the window.
    void OpenFijosAs(const std::string& clave, std::function<void(TFijosForm&)> fijos)
    {
        IdentifyAs(clave);
        OnModal([fijos = std::move(fijos)](TForm& form) { fijos(dynamic_cast<TFijosForm&>(form)); });
        ClickMenu(1);
        ExpectScriptDone();
        EXPECT_THAT(TakeMessages(), ::testing::IsEmpty());
    }

    // "Operador obligatorio", "Operador con clave" and "Listados con clave", each ticked as the one
    // before it enables it.
    void TurnOnPasswords()
    {
        OnModal([](TForm& form) {
            auto& fijos = dynamic_cast<TFijosForm&>(form);
            EXPECT_EQ(fijos.TabOfKind(fkAutorizacionesListados), -1);
            auto& general = dynamic_cast<TGePanel&>(FijosTab(fijos, fkGeneral));
            for (int c = 1; c <= kGeCategories; ++c) {
                const auto flags = OptionCategoryFlags(c);
                if (std::find(flags.begin(), flags.end(), 72) != flags.end()) testhelp::Click(*general.CategoryButton(c));
            }
            for (int flag : {6, 33, 72}) {
                ASSERT_TRUE(general.OptionBox(flag)->Enabled()) << flag;
                testhelp::Click(*general.OptionBox(flag));
            }
            AcceptFijos(fijos);
        });
        ClickMenu(1);
        ExpectScriptDone();
        EXPECT_THAT(TakeMessages(), ::testing::IsEmpty());
        ASSERT_TRUE(OptOperadorConClave());
        ASSERT_TRUE(OptListadosConClave());
    }

    // With passwords on nobody holds rights yet: the master code opens "Datos fijos" for the first
    // operators.
    void AddOperators()
    {
        OpenFijosAs(kClaveMaestraDefecto, [](TFijosForm& fijos) {
            EXPECT_GE(fijos.TabOfKind(fkAutorizacionesListados), 0);
            auto& operadores = dynamic_cast<TOpPanel&>(FijosTab(fijos, fkOperadores));
            ASSERT_TRUE(operadores.WithPasswords());
            struct Alta {
                const char* nombre;
                const char* clave;
                int grupo;
            };
            for (const Alta& a : {Alta{"Marta", kClaveMarta, 4}, Alta{"Pedro", kClavePedro, 0}}) {
                ChooseMenuItem(operadores.PopupMenu->Item(kTableCommandNew));
                TypeField(*operadores.Field(2), a.nombre);
                TypeField(*operadores.ClaveEdit(), a.clave);
                if (!operadores.GroupBox(a.grupo)->Checked()) testhelp::Click(*operadores.GroupBox(a.grupo));
                ASSERT_TRUE(operadores.GroupBox(a.grupo)->Checked());
                AcceptFijos(fijos);
            }
        });
        OwnTable operadores("OPERADOR");
        std::vector<std::pair<std::string, int32_t>> stored;
        for (bool ok = operadores->First(); ok; ok = operadores->Next())
            stored.emplace_back(operadores->Rec<OP_RECORD>().Nombre.Text(), int32_t{operadores->Rec<OP_RECORD>().Derechos});
        EXPECT_THAT(stored, ::testing::ElementsAre(std::pair<std::string, int32_t>{"Marta", kDerechoSiempre},
                                                   std::pair<std::string, int32_t>{"Pedro", kDerechoFacturacion}));
    }
};

// The classes checked on the page.
std::vector<std::string> CheckedClasses(const TLaPanel& page)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < page.ClassBoxes.size(); ++i)
        if (page.ClassBoxes[i]->Checked()) out.push_back(page.ClassLabels[i]->Caption());
    return out;
}

void ClickClass(TLaPanel& page, const std::string& clase)
{
    for (size_t i = 0; i < page.ClassLabels.size(); ++i)
        if (page.ClassLabels[i]->Caption() == clase) return testhelp::Click(*page.ClassBoxes[i]);
    ADD_FAILURE() << clase;
}

TEST_F(PasswordHotelTest, AMasterOperatorGivesAListingToReceptionOnlyAndTheRightsTestFollows)
{
    TurnOnPasswords();
    AddOperators();

    // "Facturas" (12) is of the class "Facturación" by default: Pedro may run it, and the rights
    // page is not his.
    OpenFijosAs(kClavePedro, [](TFijosForm& fijos) { EXPECT_EQ(fijos.TabOfKind(fkAutorizacionesListados), -1); });
    EXPECT_TRUE(ListadoPermitido(12));

    OpenFijosAs(kClaveMarta, [](TFijosForm& fijos) {
        auto& derechos = dynamic_cast<TLaPanel&>(FijosTab(fijos, fkAutorizacionesListados));
        for (int line = 0; line < derechos.List->Items().Count() && derechos.List->GetCode() != 12; ++line)
            EXPECT_TRUE(testhelp::ClickListLine(*derechos.List, line));
        ASSERT_EQ(derechos.NameEdit->Caption(), "Facturas");
        EXPECT_THAT(CheckedClasses(derechos), ::testing::ElementsAre("Facturación"));
        ClickClass(derechos, "Facturación");
        ClickClass(derechos, "Recepción");
        EXPECT_THAT(CheckedClasses(derechos), ::testing::ElementsAre("Recepción"));
        EXPECT_TRUE(fijos.Editing());
        AcceptFijos(fijos);
        EXPECT_EQ(derechos.LastSaveResult(), 0);
    });
    OwnTable listauto("LISTAUTO");
    EXPECT_EQ(listauto->Count(), 93);
    ASSERT_TRUE(listauto->Find(12));
    EXPECT_EQ(+listauto->Rec<LA_RECORD>().Derechos, kDerechoRecepcion);
    ASSERT_TRUE(listauto->Find(13));
    EXPECT_EQ(+listauto->Rec<LA_RECORD>().Derechos, kDerechoFacturacion);  // the other listings as they were
    EXPECT_TRUE(ListadoPermitido(12));                                     // Marta's groups hold "Recepción"

    OpenFijosAs(kClavePedro, [](TFijosForm&) {});
    EXPECT_FALSE(ListadoPermitido(12));
    EXPECT_TRUE(ListadoPermitido(13));
}

// "Logging" asks for operators with passwords: switched on by the master operator, the main
// window offers "lo~G" from the next start, where a logging switch is stored.
TEST_F(PasswordHotelTest, LoggingSwitchedOnIsOfferedFromTheNextStart)
{
    TurnOnPasswords();
    AddOperators();
    OpenFijosAs(kClaveMarta, [](TFijosForm& fijos) {
        auto& general = dynamic_cast<TGePanel&>(FijosTab(fijos, fkGeneral));
        SwitchOn(general, {kOptLogging});
        AcceptFijos(fijos);
    });
    RestartProgram();
    IdentifyAs(kClaveMarta);  // "lo~G" asks who works
    OpenLogging();
}

}  // namespace

// The client export and import started from the listing menu's "Fichero" as the user starts them:
// the output-file dialog (in import mode for the import) on the main thread, the listing on a
// worker of the thread manager, its writes on a connection of its own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/threadmanager.h"
#include "frontoffice/listings/fileform.h"
#include "frontoffice/listings/listmenu.h"
#include "frontoffice/listings/printbutton.h"
#include "frontoffice/listings/tests/listmenutest.h"
#include "frontoffice/testkit/builders.h"
#include "libraries/testkit/filetext.h"
#include "platform/classlib/testhelp.h"

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

class TImportMenuTest : public TListMenuTestBase {
protected:
    void SetUp() override
    {
        TListMenuTestBase::SetUp();
        SetFileChooser(ChooseOutputFile);  // the output-file dialog, scripted; put back by the fixture
        Application->OnModalForm = [this](TForm& form) {
            if (auto* dialog = dynamic_cast<TFileForm*>(&form)) {
                dialogos_.push_back(dialog->ImportMode() ? "importar" : "generar");
                dialog->NameBox->SetCaption(nombre_);
                testhelp::Click(*dialog->FirstButton);
            } else if (form.Caption() == "Pedir conformidad") {
                testhelp::Click(*testhelp::Find(form, "Si"));
            }
        };
        hilos_ = ThreadManager().Count();
    }
    void Iniciar(const std::string& listado)
    {
        TListMenu& menu = Menu(6);
        Choose(menu, listado);
        for (TQButton* b : menu.PrintButton->Buttons)
            if (b && b->Caption() == "Fichero") testhelp::Click(*b);
        EXPECT_TRUE(testhelp::ProcessEventsUntil([&] { return menu.Running == nullptr && ThreadManager().Count() == hilos_; }));
    }

    std::vector<std::string> dialogos_;
    std::string nombre_ = "clientes.csv";
    int hilos_ = 0;
};

}  // namespace

TEST_F(TImportMenuTest, ClientsExportedAndImportedBackFromTheMenu)
{
    CL_RECORD cl = Client(7, "Núñez", "José");
    (void)cl.Provincia.SetText("Madrid");
    ASSERT_NE(Add(cl), 0);
    Iniciar("Exportar clientes");
    const std::string fichero = FileText((DataDir() / nombre_).string());
    EXPECT_THAT(fichero, HasSubstr("N\xFA\xF1"
                                   "ez"));
    TDbIndex& ix = DbCatalog().Index("CLNUMERO");
    while (ix.First()) ASSERT_TRUE(ix.Delete());

    ClearMessages();
    Iniciar("Importar clientes");
    EXPECT_THAT(dialogos_, ElementsAre("generar", "importar"));
    EXPECT_THAT(Messages(), ElementsAre("Importación terminada: 2 líneas, 1 altas, 0 modificaciones"));
    const auto clientes = StoredInKeyOrder<CL_RECORD>("CLNUMERO");
    ASSERT_EQ(clientes.size(), 1u);
    EXPECT_EQ(+clientes[0].Numero, 7);
    EXPECT_THAT(clientes[0].Apellido1.Text(), HasSubstr("Núñez"));
}

// The running hand on a worker thread with more concept accounts than a printed line holds: the
// notice and then the file dialog on the main thread; a cancelled dialog leaves no file and no
// print, and a listing sent to a file is never told.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "frontoffice/client/records/ccont.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/threadmanager.h"
#include "frontoffice/listings/engine/manocorriente.h"
#include "frontoffice/listings/fileform.h"
#include "frontoffice/listings/listrunthread.h"
#include "frontoffice/listings/tests/listingstest.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"

using testing::IsEmpty;

namespace {

class TManoCorrienteRunTest : public TListingsTest {
protected:
    void SetUp() override
    {
        TListingsTest::SetUp();
        for (int32_t n = 1; n <= 20; ++n) {
            CC_RECORD cc{};
            cc.Estado = ' ';
            cc.Numero = n;
            (void)cc.Descripcion.SetText("Cuenta " + std::to_string(n));
            TSyncTable& t = SyncCatalog().Table("CCONT");
            t.Rec<CC_RECORD>() = cc;
            ASSERT_EQ(t.Add(), 0);
        }
        TQPRinter::SetPreviewShower([this](TQPRinter&) {
            ++previews_;
            return 0;
        });
    }
    int previews_ = 0;
};

TEST_F(TManoCorrienteRunTest, TheTooLargeNoticeAndTheFileDialogComeOnTheMainThread)
{
    struct Caso {
        const char* name;
        bool aArchivo;
        std::string file;  // typed in the dialog; empty: "Cancelar"
        std::vector<std::string> avisos;
        std::vector<std::string> enPrincipal;  // where the boxes and the dialog came
        bool completed;
    };
    // No room in the rack: a run that ends says "No hay datos", one cancelled says nothing more.
    const Caso casos[] = {
        {"file chosen", false, "MANO.CSV", {kListadoDemasiadoGrande, kNoHayDatos}, {"aviso", "archivo", "aviso"}, true},
        {"file dialog cancelled", false, "", {kListadoDemasiadoGrande}, {"aviso", "archivo"}, false},
        {"sent to a file", true, "MANO2.CSV", {kNoHayDatos}, {"archivo", "aviso"}, true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> boxes;
        std::vector<std::string> onMain;
        Application->OnMessageBox = [&](const TMessageBoxInfo& box) {
            boxes.push_back(box.Text);
            onMain.push_back(IsMainThread() ? "aviso" : "aviso fuera");
            return static_cast<int>(mrOk);
        };
        Application->OnModalForm = [&](TForm& form) {
            auto* dialog = dynamic_cast<TFileForm*>(&form);
            if (!dialog) return;
            onMain.push_back(IsMainThread() ? "archivo" : "archivo fuera");
            if (c.file.empty()) return testhelp::Click(*dialog->SecondButton);
            dialog->NameBox->SetCaption(c.file);
            testhelp::Click(*dialog->FirstButton);
        };
        auto listing = std::make_unique<TManoCorriente>();
        listing->FFecha = Day(14, 12, 2026);
        listing->FSinCargos = true;
        listing->SetPreview(true);
        if (c.aArchivo) listing->SetToFile(true);
        bool ended = false, completed = false;
        ASSERT_NE(StartListThread(std::move(listing), "Mano corriente",
                                  [&](TListThread& l) {
                                      ended = true;
                                      completed = l.Completed();
                                  }),
                  nullptr);
        ASSERT_TRUE(testhelp::ProcessEventsUntil([&] { return ended; }));
        Application->OnMessageBox = nullptr;
        EXPECT_EQ(boxes, c.avisos);
        EXPECT_EQ(onMain, c.enPrincipal);
        EXPECT_EQ(completed, c.completed);
        if (!c.file.empty()) { EXPECT_TRUE(std::filesystem::exists(ListingFilePath(c.file))); }
        EXPECT_EQ(previews_, 0);  // never printed
    }
}

}  // namespace

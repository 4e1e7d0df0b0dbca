// Fixture of the configuration tests: the test kit's database, a form to hold pages, the message
// boxes answered and recorded, replicated records stored in one line, the option flags and the
// operator whose rights the notebook reads. The folder's classes are registered once per run.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "frontoffice/client/database.h"
#include "frontoffice/client/records/entra.h"
#include "frontoffice/client/records/extens.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/operador.h"
#include "frontoffice/client/records/tempora.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/config/configclasses.h"
#include "frontoffice/config/fijosform.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/masterdata/codeboxfields.h"
#include "frontoffice/masterdata/usecur.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/tform.h"

// The listing authorisations page of a folder above this one, as the notebook meets it.
class TLaStandIn : public TQPanel {
public:
    using TQPanel::TQPanel;
};

class ConfigTest : public FrontOfficeTest {
protected:
    void SetUp() override
    {
        FrontOfficeTest::SetUp();
        static std::once_flag once;
        std::call_once(once, [] {
            RegisterMasterDataFieldBoxes();
            RegisterConfigClasses();
        });
        StartHelpers();
        ClearTempRights();
        Application->OnMessageBox = [this](const TMessageBoxInfo& box) {
            boxes_.push_back(box.Text);
            return static_cast<int>(mrOk);
        };
        form_ = CreateUnique<TForm>(nullptr);
        form_->SetBounds(0, 0, 900, 600);
    }
    void TearDown() override
    {
        form_.reset();
        Application->OnMessageBox = nullptr;
        ClearTempRights();
        ClearOperador();
        FrontOfficeTest::TearDown();
    }

    // The stand-in of the listing authorisations page registered, once per run: until then its tab
    // is the one a notebook shows empty.
    static void RegisterLaStandIn()
    {
        static std::once_flag once;
        std::call_once(once, [] {
            FijosPages().Register("TLaPanel", [] { return std::unique_ptr<TControl>(Create<TLaStandIn>(nullptr)); });
        });
    }

    // A page of class T on the form, shown.
    template <class T> T* Put(int width = 880, int height = 560)
    {
        auto* page = Create<T>(form_.get());
        page->SetParent(form_.get());
        page->SetBounds(0, 0, width, height);
        form_->Show();
        testhelp::ProcessEvents();
        return page;
    }

    // Stores a replicated record (Estado set live) through the program's table.
    template <class R> void Store(const char* table, R record)
    {
        record.Estado = ' ';
        auto& t = SyncCatalog().Table(table);
        if (t.Find(record.Numero)) record.Sello = t.Rec<R>().Sello;
        const bool found = t.Found();
        t.Rec<R>() = record;
        ASSERT_EQ(found ? t.Update() : t.Add(), 0) << table;
    }

    // TEMPORA records 1, 2, … with these season names.
    void StoreSeasonNames(std::initializer_list<const char*> names)
    {
        int32_t n = 0;
        for (const char* name : names) {
            TM_RECORD tm{};
            tm.Numero = ++n;
            ASSERT_TRUE(tm.Nombre.SetText(name));
            Store("TEMPORA", tm);
        }
    }

    // GENDAT with exactly these option flags on.
    void SetOptions(const std::vector<int>& on)
    {
        GD_RECORD gd{};
        gd.Numero = 1;
        for (int n : on) SetOpcion(gd, n, true);
        Store("GENDAT", gd);
    }

    // The operator scheme (options 33 and 6 and those given) with operator 1 identified, holding
    // these rights; operation 9 ("Modificar calendario") requiring calendarMask.
    void Operator(int32_t rights, int32_t calendarMask, bool soloLectura = false, std::vector<int> options = {})
    {
        options.push_back(33);
        options.push_back(6);
        SetOptions(options);
        OP_RECORD op{};
        op.Numero = 1;
        ASSERT_TRUE(op.Nombre.SetText("Ana"));
        op.Derechos = rights;
        op.SoloLectura = soloLectura ? 1 : 0;
        op.CaducidadClave = 0xFFFF;
        Store("OPERADOR", op);
        EN_RECORD en = DefaultEntraRecord();
        en.DerechosOperacion[opModificarCalendario - 1] = calendarMask;
        Store("ENTRA", en);
        SetOperadorIdentificado(1, soloLectura);
    }

    // This workstation's extension entry (room, or hall when room is 0).
    static void AddExtensEntry(int32_t extension, int32_t habitacion, int32_t salon)
    {
        auto& t = SyncCatalog().Table("EXTENS");
        EX_RECORD& r = t.Rec<EX_RECORD>();
        r = EX_RECORD{};
        r.Estado = ' ';
        r.Extension = extension;
        r.Habitacion = habitacion;
        r.Salon = salon;
        ASSERT_EQ(t.Add(), 0);
    }

    // The stored record of a replicated table under key, read through a copy of the table.
    template <class R> static bool Find(const char* table, int32_t key, R* out = nullptr)
    {
        TSyncTable copy;
        SyncCatalog().Table(table).Clone(copy);
        if (!copy.Find(key)) return false;
        if (out) *out = copy.Rec<R>();
        return true;
    }

    // The notices applied and the refills they posted run.
    static void Settle()
    {
        SyncCatalog().WaitForNotices();
        Application->ProcessMessages();
    }

    std::unique_ptr<TForm> form_;
    std::vector<std::string> boxes_;  // texts of the message boxes shown
};

// Fixture of the configuration tests: a form to hold pages (the test kit's), the option flags and
// the operator whose rights the notebook reads. The folder's classes are registered once per run.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <vector>

#include "frontoffice/client/records/entra.h"
#include "frontoffice/client/records/extens.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/operador.h"
#include "frontoffice/client/records/tempora.h"
#include "frontoffice/config/configclasses.h"
#include "frontoffice/config/fijosform.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/masterdata/codeboxfields.h"
#include "frontoffice/masterdata/usecur.h"
#include "frontoffice/testkit/formpagetest.h"

// The listing authorisations page of a folder above this one, as the notebook meets it.
class TLaStandIn : public TQPanel {
public:
    using TQPanel::TQPanel;
};

class ConfigTest : public FormPageTest {
protected:
    explicit ConfigTest(FrontOfficeTest::Store store = FrontOfficeTest::Store::Embedded) : FormPageTest(900, 600, store) {}

    void SetUp() override
    {
        FormPageTest::SetUp();
        if (IsSkipped()) return;
        static std::once_flag once;
        std::call_once(once, [] {
            RegisterMasterDataFieldBoxes();
            RegisterConfigClasses();
        });
        StartHelpers();
        ClearTempRights();
    }
    void TearDown() override
    {
        ClearTempRights();
        ClearOperador();
        FormPageTest::TearDown();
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
};

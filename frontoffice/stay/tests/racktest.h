// The fixture of the rack tests: the front-office test kit with a form holding one rack, the
// hotel's options in GENDAT, the business date in DETDIA, rooms in HABDEF and HATIPO, colour roles
// of their own per role (so that every role tested is told apart), and helpers that store live
// rack records and plan days and let the notices reach the tiles.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/records/colores.h"
#include "frontoffice/client/records/detdia.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/habdef.h"
#include "frontoffice/client/records/habplan.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/helpers/colours.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/stay/rackform.h"
#include "frontoffice/stay/rackpanel.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "libraries/settings/codepage.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/tform.h"

// Option flags the rack reads.
constexpr int kLimpiaSucia = 13, kRackHistorico = 15, kPreAsignacion = 16, kOcupacionMultiple = 23;
constexpr int kEntradaSalidaEnRack = 45;

// A room of the live rack as a test writes it.
struct RackRoom {
    int32_t numero;
    int16_t estado;
    std::string nombre;
    uint16_t llegada = 0;
    uint16_t salida = 0;
    int32_t localizador = 0;
    int32_t locSalida = 0;
    int16_t personas = 0;
    uint8_t limpia = 1;
};

class RackTest : public FrontOfficeTest {
protected:
    void SetUp() override
    {
        FrontOfficeTest::SetUp();
        StartHelpers();
        SetToday(today_);
        SetBusinessDate(today_);
        AddRoomType(1, 1);
        AddRoomType(2, 2);
        for (int32_t rol = 1; rol <= kColorRoles; ++rol) SetColour(rol, RoleColour(rol));
    }
    void TearDown() override
    {
        rack_ = nullptr;
        form_.reset();
        Settle();  // notices still queued find no form
        ClearOperador();
        FrontOfficeTest::TearDown();
    }

    // A colour of its own for every role: the roles the rack paints with are told apart.
    static uint32_t RoleColour(int32_t rol)
    {
        switch (rol) {
        case 24: return 0xB0F0B0;  // clean
        case 25: return 0xF0B0B0;  // dirty
        case 30: return 0x80C0FF;  // arrivals
        case 31: return 0xFFE080;  // stays
        case 32: return 0xFF9060;  // departures
        case 42: return 0xA0A0A0;  // blocked
        case 48: return 0xE0A0FF;  // room change
        case 49: return 0xA0FFE0;  // pre-assigned
        case 51: return 0xD8FFD8;  // free
        default: return 0xB0B0B0 + static_cast<uint32_t>(rol) * 0x010101;
        }
    }
    static void SetColour(int32_t rol, uint32_t colour)
    {
        TSyncTable& t = SyncCatalog().Table("COLORES");
        t.Rec<KL_RECORD>() = KL_RECORD{};
        t.Rec<KL_RECORD>().Estado = ' ';
        t.Rec<KL_RECORD>().Numero = static_cast<uint32_t>(rol);
        t.Rec<KL_RECORD>().Color = static_cast<int32_t>(colour);
        ASSERT_EQ(t.Add(), 0);
    }

    static void SetBusinessDate(uint16_t day)
    {
        DT_RECORD dt{};
        dt.Estado = ' ';
        dt.Numero = 1;
        dt.Fecha = day;
        TSyncTable& t = SyncCatalog().Table("DETDIA");
        t.Rec<DT_RECORD>() = dt;
        ASSERT_EQ(t.Add(), 0);
    }
    // GENDAT with exactly these option flags on.
    static void SetOptions(const std::vector<int>& options)
    {
        GD_RECORD gd{};
        gd.Estado = ' ';
        gd.Numero = 1;
        for (int n : options) SetOpcion(gd, n, true);
        TSyncTable& t = SyncCatalog().Table("GENDAT");
        t.Rec<GD_RECORD>() = gd;
        ASSERT_EQ(t.Add(), 0);
    }
    // Room type `tipo` painted with colour role `rol`.
    static void AddRoomType(int32_t tipo, int32_t rol)
    {
        TSyncTable& t = SyncCatalog().Table("HATIPO");
        t.Rec<HT_RECORD>() = HT_RECORD{};
        t.Rec<HT_RECORD>().Estado = ' ';
        t.Rec<HT_RECORD>().Numero = tipo;
        t.Rec<HT_RECORD>().Color = rol;
        ASSERT_TRUE(t.Rec<HT_RECORD>().Descripcion.SetText("Tipo " + std::to_string(tipo)));
        ASSERT_EQ(t.Add(), 0);
    }
    static void AddRoom(int32_t numero, int32_t tipo = 1)
    {
        TSyncTable& t = SyncCatalog().Table("HABDEF");
        t.Rec<HD_RECORD>() = HD_RECORD{};
        t.Rec<HD_RECORD>().Estado = ' ';
        t.Rec<HD_RECORD>().Numero = numero;
        t.Rec<HD_RECORD>().Tipo = tipo;
        ASSERT_EQ(t.Add(), 0);
    }
    // The room in HABDEF and its live rack record.
    static void AddRack(const RackRoom& r)
    {
        AddRoom(r.numero);
        TSyncTable& t = SyncCatalog().Table("HABRACK");
        HR_RECORD& hr = t.Rec<HR_RECORD>();
        hr = HR_RECORD{};
        hr.Estado = ' ';
        hr.HR_NUMERO = r.numero;
        hr.HR_ESTADO = r.estado;
        hr.HR_TIPO = 1;
        hr.HR_LOCALIZADOR = r.localizador;
        hr.HR_LOCSALIDA = r.locSalida;
        hr.HR_LLEGADA = r.llegada;
        hr.HR_SALIDA = r.salida;
        hr.HR_PERSONAS = r.personas;
        hr.HR_LIMPIA = r.limpia;
        ASSERT_TRUE(hr.HR_NOMBRE.SetText(r.nombre));
        ASSERT_EQ(t.Add(), 0);
    }
    // Changes a room's live record through the table of `station` (an update over its copy).
    template <typename Fn> static int ChangeRack(TSyncCatalog& station, int32_t numero, Fn&& change)
    {
        TSyncTable mine;
        station.Table("HABRACK").Clone(mine);
        EXPECT_TRUE(mine.Find(numero)) << numero;
        change(mine.Rec<HR_RECORD>());
        const int rc = mine.Update();
        mine.FreeRecord();
        return rc;
    }
    static HR_RECORD StoredRack(TSyncCatalog& station, int32_t numero)
    {
        TSyncTable mine;
        station.Table("HABRACK").Clone(mine);
        EXPECT_TRUE(mine.Find(numero)) << numero;
        const HR_RECORD rec = mine.Rec<HR_RECORD>();
        mine.FreeRecord();
        return rec;
    }
    // A plan day: per slot the room and its departures (last night) and arrivals (tonight) names.
    struct PlanSlot {
        int16_t habitacion;
        std::string salida;   // departures half
        std::string llegada;  // arrivals half
    };
    static void AddPlanDay(uint16_t day, const std::vector<PlanSlot>& slots)
    {
        TDbIndex ix;
        DbCatalog().Index("HPFECHA").Clone(ix);
        ix.Clear();
        HP_RECORD& hp = ix.Rec<HP_RECORD>();
        hp.Estado = ' ';
        hp.Fecha = day;
        for (size_t i = 0; i < slots.size(); ++i) {
            HpSlot& s = hp.Slots[i];
            s.Habitacion = slots[i].habitacion;
            s.TipoHabitacion = 1;
            s.EstadoAnterior = 2;
            s.Estado = 3;
            s.LocalizadorAnterior = 100 + static_cast<int32_t>(i);
            s.Localizador = 200 + static_cast<int32_t>(i);
            ASSERT_TRUE(s.NombreAnterior.SetText(slots[i].salida));
            ASSERT_TRUE(s.Nombre.SetText(slots[i].llegada));
        }
        ASSERT_TRUE(ix.Add());
        ix.Done();
    }

    // The form with its rack, shown, sized to hold one column of tiles.
    TRackForm& Rack()
    {
        if (!rack_) {
            form_ = CreateUnique<TForm>(nullptr);
            form_->SetBounds(0, 0, 780, 560);
            rack_ = Create<TRackForm>(form_.get());
            rack_->SetParent(form_.get());
            rack_->SetBounds(0, 0, form_->ClientWidth(), form_->ClientHeight());
            form_->Show();
            testhelp::ProcessEvents();
        }
        return *rack_;
    }
    TRackPanel& Panel() { return Rack().Panel(); }

    // Every notice received so far applied and its posted work done on the main thread.
    static void Settle()
    {
        SyncCatalog().WaitForNotices();
        testhelp::ProcessEvents();
    }

    // The tile showing the room on the page, or null.
    TRackEntry* TileOf(int32_t numero)
    {
        for (int n = 1; n <= Panel().TilesPerPage(); ++n) {
            TRackEntry* tile = Panel().Tile(n);
            if (tile && tile->Visible() && tile->Entry().Habitacion == numero) return tile;
        }
        return nullptr;
    }
    std::string Field(int32_t numero, int campo)
    {
        TRackEntry* tile = TileOf(numero);
        return tile ? tile->Campo(campo).Text() : "<sin ficha " + std::to_string(numero) + ">";
    }
    // Names of the entries of the list shown, in its order (UTF-8).
    std::vector<std::string> ShownNames() const;
    std::vector<int32_t> ShownRooms() const
    {
        std::vector<int32_t> rooms;
        for (const RackItem* item : rack_->Panel().Shown()) rooms.push_back(item->Habitacion);
        return rooms;
    }

    const uint16_t today_ = Day(10, 12, 2026);
    std::unique_ptr<TForm> form_;
    TRackForm* rack_ = nullptr;
};

inline std::vector<std::string> RackTest::ShownNames() const
{
    std::vector<std::string> names;
    for (const RackItem* item : rack_->Panel().Shown()) names.push_back(Cp850ToUtf8(item->Nombre));
    return names;
}

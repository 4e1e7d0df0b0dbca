// The halls' fixture: the embedded database with the general data (the hotel's own agency 5) and
// three halls, hall 2 sharing its space with hall 1 (its byte for hall 1 set, not the reverse);
// day records, hall extras and extras stored as the panels store them, and what is stored read
// back whole.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/extras.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/salextra.h"
#include "frontoffice/client/records/salones.h"
#include "frontoffice/client/records/salonres.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/frontofficetest.h"

struct HallUse {
    int32_t salon;
    uint16_t sesiones;
    int32_t precio = 0;
};

class HallsTest : public FrontOfficeTest {
public:
    static constexpr int16_t kAgenciaPropia = 5;
    static constexpr int32_t kAzul = 1, kRojo = 2, kVerde = 3;  // Rojo shares its space with Azul

protected:
    explicit HallsTest(Store store = Store::Embedded) : FrontOfficeTest(Opener::Kit, store) {}

    void SetUp() override
    {
        FrontOfficeTest::SetUp();
        if (IsSkipped()) return;  // no PostgreSQL cluster
        SetToday(Day(14, 12, 2026));
        GD_RECORD gd{};
        gd.Numero = 1;
        gd.AgenciaPropia = kAgenciaPropia;
        gd.IvaFacturaElegida = 1;  // "Sin I.V.A." chosen: the hotel invoices
        StoreTable("GENDAT", gd);
        Hall(kAzul, "Salón Azul");
        Hall(kRojo, "Salón Rojo", {kAzul});
        Hall(kVerde, "Salón Verde");
    }

    template <typename R> static void StoreTable(const char* table, R rec)
    {
        rec.Estado = ' ';
        TSyncTable& t = SyncCatalog().Table(table);
        t.Rec<R>() = rec;
        ASSERT_EQ(t.Add(), 0) << table;
    }
    static void Hall(int32_t numero, const char* nombre, std::initializer_list<int32_t> comparte = {})
    {
        SA_RECORD sa{};
        sa.Numero = numero;
        EXPECT_TRUE(sa.Nombre.SetText(nombre));
        for (int32_t n : comparte) sa.Bloqueos[n - 1] = 1;
        StoreTable("SALONES", sa);
    }

    // A day record as the hall panels fill it: entries from the first one, no gaps.
    static SR_RECORD Dia(int32_t localizador, uint16_t fecha, std::initializer_list<HallUse> usos = {}, int32_t personas = 10)
    {
        SR_RECORD sr{};
        sr.Estado = ' ';
        sr.Localizador = localizador;
        sr.Fecha = fecha;
        sr.Personas = personas;
        int k = 0;
        for (const HallUse& u : usos) sr.Salones[k++] = SrSalon{u.salon, u.sesiones, {}, u.precio};
        return sr;
    }
    // A hall booking's header from `llegada` for `noches` days.
    static EG_RECORD SalonHeader(int32_t localizador, uint16_t llegada, int noches = 1, std::string_view nombre = "Boda Núñez")
    {
        EG_RECORD eg = Booking(localizador, llegada, static_cast<uint16_t>(llegada + noches), nombre);
        eg.Salon = 1;
        return eg;
    }

    template <typename R> static int32_t AddTo(const char* file, R rec, TDbCatalog& cursors = DbCatalog())
    {
        rec.Estado = ' ';
        TDbFile& f = cursors.File(file);
        std::memcpy(f.Buffer(), &rec, sizeof rec);
        EXPECT_TRUE(f.AddRec()) << file;
        return f.RecNo;
    }
    static SX_RECORD SalExtra(int32_t localizador, uint16_t fecha, int32_t salon, int16_t sesion)
    {
        SX_RECORD sx{};
        sx.Localizador = localizador;
        sx.Fecha = fecha;
        sx.Salon = salon;
        sx.Sesion = sesion;
        sx.Items[0] = SxItem{7, 2, 350, 700, {}};
        return sx;
    }
    static FX_RECORD Extra(int32_t localizador, uint16_t fecha, int32_t importe)
    {
        FX_RECORD fx{};
        fx.FX_LOCALIZADOR = localizador;
        fx.FX_FECHA = fecha;
        fx.FX_IMPORTE = importe;
        return fx;
    }

    // Every record of an index, in its order.
    template <typename R> static std::vector<R> All(const char* index)
    {
        std::vector<R> v;
        OwnCursor ix(index);
        ix->Clear();
        for (bool ok = ix->First(); ok; ok = ix->Next()) v.push_back(ix->template Rec<R>());
        return v;
    }
};

// Whole records compared byte for byte, stamps included.
template <typename R> bool SameBytes(const R& a, const R& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
template <typename R> bool SameBytes(const std::vector<R>& a, const std::vector<R>& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!SameBytes(a[i], b[i])) return false;
    return true;
}

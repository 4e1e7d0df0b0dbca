// The fixture of the collection tests: an agency, its invoices, collections stored through the
// collection writer, the general-data options and the cash book's closings.
#pragma once
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "frontoffice/billing/talonwriter.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/facttarj.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/libcaja.h"
#include "frontoffice/client/records/libcier.h"
#include "frontoffice/client/records/pagos.h"
#include "frontoffice/client/records/talones.h"
#include "frontoffice/client/records/tarjeta.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/frontofficetest.h"

// The helpers write in two ways whose results read oppositely: Add() on a SyncCatalog table
// returns 0 on success, while Add() on a DbCatalog index returns true. The Add(record) function
// gives a record number, where 0 means failure.
class CobrosTest : public FrontOfficeTest {
protected:
    using FrontOfficeTest::FrontOfficeTest;
    static constexpr int16_t kAgencia = 5;
    // Hundredths of a second since midnight: 10:30 is 10 * 360000 + 30 * 6000 = 3780000.
    static constexpr int32_t Hora(int h, int m) { return h * 360000 + m * 6000; }

    // Reads record 1, changes one option and writes the whole record back, so options set by
    // earlier calls are kept.
    void SetOption(int n, bool on)
    {
        TSyncTable t;
        SyncCatalog().Table("GENDAT").Clone(t);
        // Without a record 1 yet, it starts from a zeroed one. The value is copied out, so gd does
        // not depend on the record released next.
        GD_RECORD gd = t.Find(1) ? t.Rec<GD_RECORD>() : GD_RECORD{};
        t.FreeRecord();
        SetOpcion(gd, n, on);
        gd.Estado = ' ';
        gd.Numero = 1;
        TSyncTable& table = SyncCatalog().Table("GENDAT");
        table.Rec<GD_RECORD>() = gd;
        ASSERT_EQ(table.Add(), 0);
    }
    // A card type of TARJETA, offered by the payment-form boxes.
    static void AddTarjeta(int32_t numero, const char* nombre)
    {
        TC_RECORD tc{};
        tc.Estado = ' ';
        tc.Numero = numero;
        (void)tc.Nombre.SetText(nombre);
        TSyncTable& tarjeta = SyncCatalog().Table("TARJETA");
        tarjeta.Rec<TC_RECORD>() = tc;
        // When this fails only the helper returns, so callers that need the card type wrap the
        // call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(tarjeta.Add(), 0);
    }
    // The agency kAgencia (no tax id) in AGENCIA and in its replicated summary AGTABLA, which the
    // windows look agencies up in; its record.
    static AG_RECORD AddAgenciaConTabla()
    {
        AG_RECORD ag = Agency(kAgencia, "Viajes Ibéricos", "");
        // EXPECT, because the ASSERT macros return without a value and cannot be used in a
        // function that returns a record.
        EXPECT_NE(Add(ag), 0);
        AT_RECORD at{};
        at.Estado = ' ';
        // Number and name must match the AGENCIA record above, or the two tables would describe
        // different agencies.
        at.Numero = kAgencia;
        (void)at.Nombre.SetText("Viajes Ibéricos");
        TSyncTable& agtabla = SyncCatalog().Table("AGTABLA");
        agtabla.Rec<AT_RECORD>() = at;
        EXPECT_EQ(agtabla.Add(), 0);
        return ag;
    }
    // An invoice of the agency, all of it pending; its record number.
    static int32_t AddFactura(int32_t numero, uint16_t fecha, int32_t total, int16_t agencia = kAgencia)
    {
        // The series is fixed at 'T' while AddOperacion writes 'C', so the same number passed to
        // both does not name the same invoice.
        FA_RECORD fa = Invoice(numero, 'T', fecha, total);
        fa.Agencia = agencia;
        return Add(fa);
    }
    // A collection stored through the collection writer; the stored record.
    static TA_RECORD NuevoTalon(uint16_t fecha, int32_t importe, bool recepcion = false)
    {
        TA_RECORD ta{};
        ta.Estado = ' ';
        ta.Agencia = kAgencia;
        ta.Fecha = fecha;
        ta.Importe = importe;
        ta.EnRecepcion = recepcion ? 1 : 0;
        // Numero is still zero here: numbering is the writer's work, unlike AddTalon in the reader
        // tests, which stores the number it is given.
        EXPECT_EQ(WriteTalon(ta, TA_RECORD{}), 0);
        return ta;
    }
    static void AddCierre(uint16_t fecha, int32_t hora)
    {
        TDbIndex& ix = DbCatalog().Index("LRFECHA");
        // The index and its record are shared through the catalogue, so the record is cleared
        // before its fields are set.
        ix.Clear();
        ix.Rec<LR_RECORD>().Fecha = fecha;
        ix.Rec<LR_RECORD>().Hora = hora;
        ASSERT_TRUE(ix.Add());
    }
    // A card operation of invoice `factura` (series 'C') at 10:00.
    static void AddOperacion(int32_t factura, uint16_t fecha, int32_t importe, char operacion = 'V', const char* codigo = "000")
    {
        TDbIndex& ix = DbCatalog().Index("FJFE");
        ix.Clear();
        FJ_RECORD& r = ix.Rec<FJ_RECORD>();
        r.Estado = ' ';
        r.Factura = factura;
        r.Serie = 'C';
        r.Fecha = fecha;
        // The same unit as Hora: this equals Hora(10, 0).
        r.Hora = 10 * 360000;
        // Stored as given, for a refund ('D') too; ImporteOperacionTarjeta applies the minus sign
        // on reading.
        r.Importe = importe;
        r.Operacion = operacion;
        // A code the field refuses ends the helper before Add, so no row is stored without its
        // code.
        ASSERT_TRUE(r.CodigoRespuesta.SetRaw(codigo));
        ASSERT_TRUE(ix.Add());
    }
    // Copies every record out in the order of the index, so the result outlives the cursor. R has
    // to be the record type of that index; an empty index gives an empty vector.
    template <typename R> static std::vector<R> All(const char* index)
    {
        std::vector<R> out;
        OwnCursor ix(index);
        ix->Clear();
        for (bool more = ix->First(); more; more = ix->Next()) out.push_back(ix->Rec<R>());
        return out;
    }
    static FA_RECORD StoredFactura(int32_t numero)
    {
        // Compares the number but not the series: if two series share a number, the first in index
        // order is returned.
        for (const FA_RECORD& f : All<FA_RECORD>("FANUMERO"))
            if (f.Numero == numero) return f;
        // Marks the test as failed but does not stop it; the caller goes on with a zeroed record.
        ADD_FAILURE() << "no invoice " << numero;
        return {};
    }
    static TA_RECORD StoredTalon(uint16_t fecha, int16_t numero)
    {
        // The agency is not compared, so date and number must be unique among the test's
        // collections.
        for (const TA_RECORD& t : All<TA_RECORD>("TAFECHA"))
            if (t.Fecha == fecha && t.Numero == numero) return t;
        ADD_FAILURE() << "no collection " << numero;
        return {};
    }
};

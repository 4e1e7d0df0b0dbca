// The fixture of the listings' tests: the front-office test kit with the hotel's general data (its
// own agency 1), the business date 14-12-2026 (DETDIA) on the clock's day, one open VAT period
// (TIVA), agencies added to AGENCIA and AGTABLA with AGNOMBRE rebuilt, and a listing's Execute run
// on the test's thread onto the recording page output or into a CSV file read back.
#pragma once
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/cextra.h"
#include "frontoffice/client/records/detdia.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/habdef.h"
#include "frontoffice/client/records/habplan.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/client/records/operador.h"
#include "frontoffice/client/records/pagos.h"
#include "frontoffice/client/records/talones.h"
#include "frontoffice/client/records/tiva.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/tablesetup.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/listings/engine/listingfile.h"
#include "frontoffice/listings/engine/listthread.h"
#include "frontoffice/listings/engine/pageoutput.h"
#include "frontoffice/redodidtion/redodid.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "libraries/testkit/filetext.h"

// One CSV line's fields, quotes and padding taken off.
inline std::vector<std::string> ListingCsvFields(const std::string& line)
{
    std::vector<std::string> fields;
    size_t at = 0;
    while (at < line.size()) {
        const size_t end = line.find("\";\"", at);
        std::string field = line.substr(at, end == std::string::npos ? std::string::npos : end - at + 1);
        if (!field.empty() && field.front() == '"') field.erase(0, 1);
        if (!field.empty() && field.back() == '"') field.pop_back();
        const auto first = field.find_first_not_of(' ');
        const auto last = field.find_last_not_of(' ');
        fields.push_back(first == std::string::npos ? "" : field.substr(first, last - first + 1));
        if (end == std::string::npos) break;
        at = end + 2;
    }
    return fields;
}

// The lines of a listing file, CR LF taken off.
inline std::vector<std::string> ListingCsvTextLines(const std::string& file)
{
    std::vector<std::string> lines;
    for (size_t at = 0; at < file.size();) {
        const size_t end = file.find("\r\n", at);
        lines.push_back(file.substr(at, end - at));
        at = end == std::string::npos ? file.size() : end + 2;
    }
    return lines;
}

// The lines of a listing file as their fields.
inline std::vector<std::vector<std::string>> ListingCsvLines(const std::string& file)
{
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line : ListingCsvTextLines(file)) rows.push_back(ListingCsvFields(line));
    return rows;
}

// The rows of a listing file by its column titles (the first line).
inline std::vector<std::map<std::string, std::string>> ListingCsvRows(const std::string& file)
{
    const std::vector<std::string> lines = ListingCsvTextLines(file);
    std::vector<std::map<std::string, std::string>> rows;
    if (lines.empty()) return rows;
    const std::vector<std::string> titles = ListingCsvFields(lines[0]);
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> f = ListingCsvFields(lines[i]);
        std::map<std::string, std::string> row;
        for (size_t k = 0; k < titles.size() && k < f.size(); ++k) row[titles[k]] = f[k];
        rows.push_back(row);
    }
    return rows;
}

// Each line of a listing file, its fields joined by "|"; the first line (titles) included.
inline std::vector<std::string> ListingCsvJoined(const std::string& file)
{
    std::vector<std::string> out;
    for (const std::string& line : ListingCsvTextLines(file)) {
        std::string joined;
        for (const std::string& f : ListingCsvFields(line)) joined += f + "|";
        if (!joined.empty()) joined.pop_back();
        out.push_back(joined);
    }
    return out;
}

// The bar's calls; at CancelAt it presses "Cancelar" on the listing.
class ListingBar : public TListProgress {
public:
    void Show() override { Steps.push_back("show"); }
    void Hide() override { Steps.push_back("hide"); }
    void SetMax(int32_t max) override { Steps.push_back("max " + std::to_string(max)); }
    void SetPosition(int32_t position) override
    {
        Positions.push_back(position);
        if (Listing && position == CancelAt) Listing->Cancel();
    }

    std::vector<std::string> Steps;
    std::vector<int32_t> Positions;
    TListThread* Listing = nullptr;
    int32_t CancelAt = -1;
};

class ListingTest : public FrontOfficeTest {
protected:
    explicit ListingTest(Store store = Store::Embedded) : FrontOfficeTest(Opener::Kit, store) {}

    static constexpr int16_t kAgenciaPropia = 1;

    void SetUp() override
    {
        FrontOfficeTest::SetUp();
        if (IsSkipped()) return;  // no PostgreSQL cluster here
        StartHelpers();
        SetToday(Day(14, 12, 2026));
        SetTime(9, 30);
        ASSERT_EQ(SetIniEntry(inikey::name, "Hotel Sol"), 0);
        GD_RECORD gd{};
        gd.Numero = 1;
        gd.AgenciaPropia = kAgenciaPropia;
        StoreTableRecord("GENDAT", gd);
        DT_RECORD dt{};
        dt.Numero = 1;
        dt.Fecha = Day(14, 12, 2026);
        StoreTableRecord("DETDIA", dt);
        TV_RECORD tv{};
        tv.Numero = 1;
        tv.UltimoDia = 65535;
        tv.Porcentaje[0] = 4;
        tv.Porcentaje[1] = 10;
        tv.Porcentaje[2] = 21;
        StoreTableRecord("TIVA", tv);
        previousChooser_ = SetFileChooser([this](const TFileRequest&) {
            std::ofstream(ListingFilePath(outputFile_)).flush();
            return outputFile_;
        });
    }
    void TearDown() override
    {
        SetFileChooser(previousChooser_);
        ClearOperador();  // the identified operator lives as long as the process
        FrontOfficeTest::TearDown();
    }

    // Stores rec as one record of a replicated table and waits until it is in the table.
    template <typename R> void StoreTableRecord(const char* table, R rec)
    {
        rec.Estado = ' ';
        TSyncTable& t = SyncCatalog().Table(table);
        t.Rec<R>() = rec;
        ASSERT_EQ(t.Add(), 0) << table;
    }

    // The VAT period's percentage of class 1 (the others 0).
    void SetIvaClase1(double porcentaje)
    {
        TV_RECORD tv{};
        tv.Numero = 1;
        tv.UltimoDia = 65535;
        tv.Porcentaje[0] = porcentaje;
        StoreTableRecord("TIVA", tv);
    }

    // An agency in AGENCIA and in AGTABLA (name, price mode, tax id copied as the agency form
    // copies them); AGNOMBRE is rebuilt. Its record.
    AG_RECORD AddAgencia(int16_t numero, std::string_view nombre, std::string_view cif = "", uint8_t precioModo = 0,
                         std::string_view poblacion = "", std::string_view telefono = "")
    {
        AG_RECORD ag = Agency(numero, nombre, cif);
        ag.PrecioModo = precioModo;
        (void)ag.Poblacion.SetText(poblacion);
        (void)ag.Telefono.SetText(telefono);
        EXPECT_NE(Add(ag), 0);
        AT_RECORD at{};
        at.Numero = numero;
        (void)at.Nombre.SetText(nombre);
        at.PrecioModo = precioModo;
        (void)at.Cif.SetText(cif);
        StoreTableRecord("AGTABLA", at);
        EXPECT_EQ(RebuildAgNombre(), 0);
        return ag;
    }

    // A collection (TALONES) and a payment line (PAGOS) of December 2026, stored live.
    static TA_RECORD Talon(int16_t agencia, int day, int16_t numero, int32_t importe)
    {
        TA_RECORD ta{};
        ta.Estado = ' ';
        ta.Agencia = agencia;
        ta.Fecha = Day(day, 12, 2026);
        ta.Numero = numero;
        ta.Importe = importe;
        return ta;
    }
    static void AddTalon(const TA_RECORD& ta)
    {
        TDbIndex& ix = DbCatalog().Index("TAFECHA");
        ix.Rec<TA_RECORD>() = ta;
        ASSERT_TRUE(ix.Add());
    }
    static void AddPago(int16_t agencia, int day, int16_t numero, int32_t factura, char serie, int32_t importe)
    {
        TDbIndex& ix = DbCatalog().Index("PAAGFE");
        ix.Clear();
        PA_RECORD& pa = ix.Rec<PA_RECORD>();
        pa.Estado = ' ';
        pa.Agencia = agencia;
        pa.Fecha = Day(day, 12, 2026);
        pa.Numero = numero;
        pa.Factura = factura;
        pa.Serie = serie;
        pa.Importe = importe;
        ASSERT_TRUE(ix.Add());
    }

    // The general data with exactly these option flags on (the own agency kept).
    void SetOpciones(std::initializer_list<int> on)
    {
        GD_RECORD gd{};
        gd.Numero = 1;
        gd.AgenciaPropia = kAgenciaPropia;
        for (int n : on) SetOpcion(gd, n, true);
        StoreTableRecord("GENDAT", gd);
    }
    // An extra-charge account (CEXTRA) with its accounting line.
    void AddCuentaExtra(int32_t numero, std::string_view nombre, int32_t cuenta)
    {
        CE_RECORD ce{};
        ce.Numero = numero;
        (void)ce.Descripcion.SetText(nombre);
        ce.Cuenta = cuenta;
        StoreTableRecord("CEXTRA", ce);
    }
    // An operator (OPERADOR) with his rights mask.
    void AddOperador(int32_t numero, int32_t derechos, bool soloLectura = false)
    {
        OP_RECORD op{};
        op.Numero = numero;
        (void)op.Nombre.SetText("Operador " + std::to_string(numero));
        op.Derechos = derechos;
        op.SoloLectura = soloLectura;
        StoreTableRecord("OPERADOR", op);
    }

    // The room side: a room type (HATIPO) of a capacity and its names, and a room of a type in HABDEF and the rack.
    void AddTipoHabitacion(int32_t tipo, int16_t capacidad, std::string_view nombre = "", std::string_view corto = "")
    {
        HT_RECORD ht{};
        ht.Numero = tipo;
        ht.Capacidad = capacidad;
        (void)ht.Descripcion.SetText(nombre);
        (void)ht.DescCorta.SetText(corto);
        StoreTableRecord("HATIPO", ht);
    }
    void AddHabitacion(int32_t numero, int32_t tipo)
    {
        HD_RECORD hd{};
        hd.Numero = numero;
        hd.Tipo = tipo;
        StoreTableRecord("HABDEF", hd);
        HR_RECORD hr{};
        hr.HR_NUMERO = numero;
        hr.HR_TIPO = tipo;
        StoreTableRecord("HABRACK", hr);
    }
    // The room's rack entry replaced by hr (its room, HR_NUMERO, added before).
    static void SetRackEntry(HR_RECORD hr)
    {
        TSyncTable& t = SyncCatalog().Table("HABRACK");
        ASSERT_TRUE(t.Find(hr.HR_NUMERO)) << +hr.HR_NUMERO;
        hr.Estado = ' ';
        hr.Sello = t.Rec<HR_RECORD>().Sello;  // the stored record's stamp: an update, not a conflict
        t.Rec<HR_RECORD>() = hr;
        ASSERT_EQ(t.Update(), 0) << +hr.HR_NUMERO;
    }
    // A planning day (HABPLAN) as the slots give it, the rest of its 300 slots empty.
    static void AddPlanDay(uint16_t fecha, const std::vector<HpSlot>& slots)
    {
        TDbIndex& ix = DbCatalog().Index("HPFECHA");
        ix.Clear();
        HP_RECORD& hp = ix.Rec<HP_RECORD>();
        hp.Estado = ' ';
        hp.Fecha = fecha;
        for (size_t i = 0; i < slots.size(); ++i) hp.Slots[i] = slots[i];
        ASSERT_TRUE(ix.Add());
    }
    // A booking saved as reception saves it: the header (locator 0: a new one) and its room-day
    // records, one per date from arrival to departure. Its locator, 0 when the save failed.
    int32_t SaveBooking(const EG_RECORD& h, const std::vector<ED_RECORD>& dias)
    {
        TRedodid r;
        r.LoadEgRecord(h);
        for (const ED_RECORD& d : dias) EXPECT_TRUE(r.PutEdRecord(d.Fecha, d)) << d.Fecha;
        EXPECT_TRUE(r.Save());
        return r.GetLocalizador();
    }

    // A booking whose every day, arrival to departure, has these persons, slots and room.
    int32_t SaveBookingDays(const EG_RECORD& h, int16_t personas, const std::vector<ConceptSlot>& slots, int16_t habitacion = 0)
    {
        std::vector<ED_RECORD> dias;
        for (uint16_t f = h.Llegada; f <= h.Salida; ++f) {
            ED_RECORD d{};
            d.Fecha = f;
            d.Personas = personas;
            d.Habitacion = habitacion;
            for (size_t i = 0; i < slots.size() && i < 15; ++i) d.Conceptos[i] = slots[i];
            dias.push_back(d);
        }
        return SaveBooking(h, dias);
    }

    // Runs the listing here onto a page recorder: every printed line, pages one after the other.
    std::vector<std::string> RunPrinted(TListThread& listing, int linesPerPage = 60)
    {
        TPageRecorder recorder(linesPerPage);
        listing.PrintList().SetOutputMaker(recorder.Maker());
        listing.Run();
        pages_ = recorder.PageCount();
        std::vector<std::string> lines;
        for (const auto& page : recorder.Pages()) lines.insert(lines.end(), page.begin(), page.end());
        return lines;
    }
    // Runs the listing here into a CSV file: the file's bytes.
    std::string RunToFile(TListThread& listing)
    {
        listing.SetToFile(true);
        EXPECT_EQ(listing.FileName(), outputFile_);
        listing.Run();
        return FileText(ListingFilePath(outputFile_));
    }

    std::string outputFile_ = "LISTADO.CSV";
    int pages_ = 0;

private:
    TFileChooser previousChooser_;
};

// The fixture of the invoice computation's tests: the VAT fixture with a named room type, a saved
// booking whose billing days are set night by night, and readers of the computed lines.
#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/extras.h"
#include "frontoffice/client/records/fbbase.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/helpers/conceptos.h"
#include "frontoffice/redodidtion/calcfactura.h"
#include "frontoffice/redodidtion/fbhandling.h"
#include "frontoffice/redodidtion/tests/ivatest.h"

// What a document sent to the print engine: its title, begun documents, printed lines and cells.
struct Impreso {
    std::string Titulo;
    int Documentos = 0;
    std::vector<std::string> Textos;
    bool Vacio() const { return Documentos == 0 && Textos.empty(); }
};

// A print engine that keeps what it was given in an Impreso the test holds.
class ImpresoraPrueba : public FacturaPrinter {
public:
    explicit ImpresoraPrueba(std::shared_ptr<Impreso> out) : out_(std::move(out)) {}
    void SetPrinterName(const std::string&) override {}
    void SetTitle(const std::string& title) override { out_->Titulo = title; }
    void SetMargins(bool) override {}
    void SetFontSizeOffset(int) override {}
    int SetBackgroundImage(const std::string&) override { return 0; }
    int BeginDoc() override
    {
        ++out_->Documentos;
        return 0;
    }
    int PrintAt(int, int, std::string_view text) override
    {
        out_->Textos.emplace_back(text);
        return 0;
    }
    int PrintLine(std::string_view text) override
    {
        out_->Textos.emplace_back(text);
        ++line_;
        return 0;
    }
    int NewPage() override { return 0; }
    int Line() const override { return line_; }
    void SetLine(int line) override { line_ = line; }
    void SetColumn(int) override {}
    void SetPreview(bool) override {}
    void SetReprint(std::function<void()>) override {}
    void SetPrinterIndex(int32_t) override {}
    int32_t PrinterIndex() const override { return -1; }
    void SetCopies(int32_t) override {}
    void ClosePreview() override {}
    int EndDoc() override { return 0; }

private:
    std::shared_ptr<Impreso> out_;
    int line_ = 0;
};

class FacturaTest : public IvaTest {
protected:
    const uint16_t llegada = Day(14, 12, 2026);  // the business date

    using IvaTest::IvaTest;

    void SetUp() override
    {
        IvaTest::SetUp();
        if (IsSkipped()) return;
        HT_RECORD ht = TableRecord<HT_RECORD>("HATIPO", 1);
        ht.Numero = 1;
        ht.Capacidad = 2;
        ASSERT_TRUE(ht.Descripcion.SetText("Doble"));
        StoreTableRecord("HATIPO", ht);
        GD_RECORD gd = TableRecord<GD_RECORD>("GENDAT", 1);
        gd.ClaseIvaComision = 3;
        StoreGendat(gd);
    }

    // A saved booking from `desde` (default `llegada`), one night per price (one double room, 2 persons, VAT
    // included), with the agency's commission percentage on every night and, when asked, a
    // breakfast without price on the arrival day.
    void Reserva(TRedodid& r, int16_t agencia, char formaPago, const std::vector<int32_t>& precios, int32_t comision = 0,
                 bool desayunoSinPrecio = false, uint16_t desde = 0)
    {
        const uint16_t a = desde != 0 ? desde : llegada;
        const auto salida = static_cast<uint16_t>(a + precios.size());
        NewBooking(r, a, salida, agencia);
        EG_RECORD h = r.GetEgRecord();
        h.FormaPago = formaPago;
        r.SetEgRecord(h);
        if (agencia != kHotel) { ASSERT_EQ(r.SetAgencia(agencia), 0); }
        ASSERT_TRUE(r.Save());
        r.CreateFbHandling();
        TFbHandling& fb = r.GetFbHandling();
        fb.WaitThreads();
        fb.ClearFbRecords();
        for (std::size_t i = 0; i <= precios.size(); ++i) {
            const auto d = static_cast<uint16_t>(a + i);
            FB_RECORD rec = fb.GetFbRecord(d);
            rec.IvaIncluido = 1;
            if (i < precios.size()) {
                rec.Personas = 2;
                int n = 0;
                rec.Conceptos[n++] = ConceptSlot{1, 1, precios[i], 0, 0};
                if (comision != 0) rec.Conceptos[n++] = ConceptSlot{57, 0, comision, 0, 0};
                if (desayunoSinPrecio && i == 0) rec.Conceptos[n++] = ConceptSlot{51, 2, 0, 0, 0};
            }
            fb.PutFbRecord(d, rec);
        }
        fb.KeepCopy();
    }

    // A saved booking of rate type `tarifa` ('P' priced per room, 'G' a group) from `llegada` to
    // `salida`, its billing days cleared for the test to set.
    void ReservaSinFacturacion(TRedodid& r, char tarifa, uint16_t salida)
    {
        NewBooking(r, llegada, salida);
        EG_RECORD h = r.GetEgRecord();
        h.TipoTarifa = tarifa;
        r.SetEgRecord(h);
        ASSERT_TRUE(r.Save());
        r.CreateFbHandling();
        r.GetFbHandling().WaitThreads();
        r.GetFbHandling().ClearFbRecords();
    }

    // Changes one billing day through its slots by concept code (`cambiar(record, slots)`).
    template <typename F> static void CambiarDia(TFbHandling& fb, uint16_t d, F cambiar)
    {
        FB_RECORD rec = fb.GetFbRecord(d);
        ConceptSlot s[101];
        TCalcFactura::DesempaquetarFb(rec, s);
        cambiar(rec, s);
        TCalcFactura::EmpaquetarFb(s, rec);
        fb.PutFbRecord(d, rec);
    }

    // A document of the booking printed for real; what it prints goes to `impreso` when given.
    void Preparar(TCalcFactura& doc, TRedodid& r, char tipo, std::shared_ptr<Impreso> impreso = nullptr)
    {
        doc.SetRedodid(r);
        doc.FTIPO = tipo;
        doc.FIMPRIMIR = 1;
        doc.FHABITACION = 101;
        if (impreso) doc.CrearPrinter = [impreso] { return std::make_unique<ImpresoraPrueba>(impreso); };
    }

    void Extra(int32_t loc, uint16_t fecha, int32_t importe, char pagador, int32_t habitacion = 101, int32_t cuenta = 9)
    {
        OwnCursor fx("FXREFE");
        fx->Clear();
        FX_RECORD& x = fx->Rec<FX_RECORD>();
        x.Estado = ' ';
        x.FX_LOCALIZADOR = loc;
        x.FX_FECHA = fecha;
        x.FX_CUENTA = cuenta;
        ASSERT_TRUE(x.FX_CONCEPTO.SetText("Bar"));
        x.FX_HABITACION = habitacion;
        x.FX_IMPORTE = importe;
        x.FX_FORMAPAGO = pagador;
        x.FX_CANTIDAD = 1;
        ASSERT_TRUE(fx->Add());
    }

    // A saved cash booking of the hotel's agency from `desde` to `hasta`, every day in `habitacion`
    // for two persons without a price; its locator.
    int32_t ReservaSinPrecios(std::string_view nombre, uint16_t desde, uint16_t hasta, int16_t habitacion)
    {
        TRedodid r;
        EG_RECORD h = Booking(0, desde, hasta, nombre);
        h.Agencia = kHotel;
        h.FormaPago = 'O';
        r.LoadEgRecord(h);
        for (uint32_t d = desde; d <= hasta; ++d) {
            ED_RECORD day{};
            day.Fecha = static_cast<uint16_t>(d);
            day.Personas = 2;
            day.Habitacion = habitacion;
            day.Conceptos[0] = ConceptSlot{1, 1, 0, 0, 0};
            EXPECT_TRUE(r.PutEdRecord(0, day));
        }
        EXPECT_TRUE(r.Save());
        return r.GetLocalizador();
    }

    static std::vector<std::string> Textos(const TCalcFactura& doc)
    {
        std::vector<std::string> out;
        for (const LINEA_RECORD& l : doc.Lineas()) {
            std::string t = l.Concepto.Text();
            t.erase(t.find_last_not_of(' ') + 1);
            out.push_back(t);
        }
        return out;
    }
    // The amount of the first line whose text (trailing blanks cut) is `texto`; -1 when none.
    static int32_t Importe(const TCalcFactura& doc, const std::string& texto)
    {
        const auto t = Textos(doc);
        const auto it = std::find(t.begin(), t.end(), texto);
        return it == t.end() ? -1 : doc.Lineas()[static_cast<std::size_t>(it - t.begin())].Importe;
    }
    static int Count(const std::vector<std::string>& v, const std::string& s)
    {
        return static_cast<int>(std::count(v.begin(), v.end(), s));
    }
};

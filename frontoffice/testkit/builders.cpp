// Record builders of the test kit and adding them through the file cursors.
#include "frontoffice/testkit/builders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <stdexcept>
#include <string>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/foundation/fechas.h"
#include "libraries/dates/calendar.h"

namespace {

// Clears every byte, padding included, so that no stray memory reaches a stored record. Estado is
// then set to a space, the one field here that does not start at zero.
template <typename R> R Blank()
{
    R r;
    std::memset(&r, 0, sizeof r);
    r.Estado = ' ';
    return r;
}

// A text that does not fit marks the test as failed, but the builder goes on and still returns its
// record.
template <typename Field> void Put(Field& field, std::string_view text)
{
    EXPECT_TRUE(field.SetText(text)) << "el texto no cabe en el campo: " << text;
}

// Returns the number of the new record, or 0 when it was not added.
template <typename R> int32_t AddThrough(TDbCatalog& cursors, std::string_view file, const R& record)
{
    TDbFile& f = cursors.File(file);
    // Checked before the copy: with a different length the copy would overrun the buffer or leave
    // part of it with old contents.
    if (f.RecLen() != static_cast<int32_t>(sizeof record)) throw std::logic_error("record size differs from the catalogue's");
    std::memcpy(f.Buffer(), &record, sizeof record);
    return f.AddRec() ? f.RecNo : 0;
}

}  // namespace

// Takes the day first, while DayNumber wants the year first. A date that does not exist, such as
// Day(30, 2, 2026), throws instead of giving some other day.
uint16_t Day(int day, int month, int year)
{
    const auto number = dates::DayNumber(year, month, day);
    if (!number)
        throw std::invalid_argument("no such day: " + std::to_string(day) + "-" + std::to_string(month) + "-" +
                                    std::to_string(year));
    return *number;
}

EG_RECORD Booking(int32_t localizador, uint16_t llegada, uint16_t salida, std::string_view nombre)
{
    auto eg = Blank<EG_RECORD>();
    eg.Localizador = localizador;
    Put(eg.Nombre, nombre);
    eg.Llegada = llegada;
    // A departure of 0 means one night: the booking leaves the day after it arrives.
    eg.Salida = salida ? salida : NextDate(llegada);
    eg.TipoTarifa = 'P';
    eg.FormaPago = 'O';
    eg.Titular = 'C';
    eg.Creacion = TodaysDate();
    eg.HoraCreacion = TimeOfDay();
    return eg;
}

CL_RECORD Client(int32_t numero, std::string_view apellido1, std::string_view nombre, std::string_view documento)
{
    auto cl = Blank<CL_RECORD>();
    cl.Numero = numero;
    Put(cl.Apellido1, apellido1);
    Put(cl.Nombre, nombre);
    Put(cl.Documento, documento);
    cl.TipoDocumento = 1;  // DNI
    return cl;
}

AG_RECORD Agency(int16_t numero, std::string_view nombre, std::string_view cif)
{
    auto ag = Blank<AG_RECORD>();
    ag.Numero = numero;
    Put(ag.Nombre, nombre);
    Put(ag.Cif, cif);
    return ag;
}

CQ_RECORD AllotmentNight(int16_t agencia, uint16_t noche, uint16_t liberacion)
{
    auto cq = Blank<CQ_RECORD>();
    cq.Agencia = agencia;
    cq.Noche = noche;
    // Only the first level gets a release; the others stay at zero.
    cq.Niveles[0].Liberacion = liberacion;
    return cq;
}

MP_RECORD OwnerLink(int32_t propietario, int32_t apartamento, int32_t periodo)
{
    auto mp = Blank<MP_RECORD>();
    mp.Propietario = propietario;
    mp.Apartamento = apartamento;
    mp.Periodo = periodo;
    return mp;
}

FA_RECORD Invoice(int32_t numero, char serie, uint16_t fecha, int32_t total, int32_t localizador)
{
    auto fa = Blank<FA_RECORD>();
    fa.Numero = numero;
    fa.Serie = serie;
    fa.Fecha = fecha;
    fa.Localizador = localizador;
    fa.Total = total;
    fa.Neto = total;  // no commission
    // Nothing is paid yet, so the whole total is pending. A total of 0 gives an invoice with
    // nothing pending and the flag off.
    fa.Pendiente = total;
    fa.ConPendiente = total != 0;
    fa.TipoPagador = 'C';
    return fa;
}

PrRecord AgencyPricePeriod(int16_t agencia, uint16_t desde, uint16_t hasta)
{
    auto pr = Blank<PrRecord>();
    pr.Tipo = 'A';
    pr.Numero = agencia;
    pr.Desde = desde;
    pr.Hasta = hasta;
    return pr;
}

// Uses the same Tipo, Numero and Hasta that AgencyPricePeriod gives for the same agency and last
// day, so the two records agree in those fields.
PdRecord AgencyPrices(int16_t agencia, uint16_t hasta, std::initializer_list<PdEntrada> precios)
{
    auto pd = Blank<PdRecord>();
    pd.Tipo = 'A';
    pd.Numero = agencia;
    pd.Hasta = hasta;
    pd.Segmento = 'P';
    for (const PdEntrada& e : precios) {
        // Entradas starts at 0 and is both the count and the next free place. It is checked before
        // each write, so one price too many throws instead of writing past the array.
        if (pd.Entradas == std::ssize(pd.Precios)) throw std::invalid_argument("more prices than a period holds");
        pd.Precios[pd.Entradas++] = e;
    }
    return pd;
}

// The type of the record picks the overload and with it the file, so a test cannot add a record to
// the wrong one through Add.
int32_t Add(const EG_RECORD& booking, TDbCatalog& cursors) { return AddThrough(cursors, "ENGRUPO", booking); }
int32_t Add(const CL_RECORD& client, TDbCatalog& cursors) { return AddThrough(cursors, "CLIENTE", client); }
int32_t Add(const AG_RECORD& agency, TDbCatalog& cursors) { return AddThrough(cursors, "AGENCIA", agency); }
int32_t Add(const FA_RECORD& invoice, TDbCatalog& cursors) { return AddThrough(cursors, "FACTURAS", invoice); }
int32_t Add(const CQ_RECORD& night, TDbCatalog& cursors) { return AddThrough(cursors, "CUPODET", night); }
int32_t Add(const MP_RECORD& link, TDbCatalog& cursors) { return AddThrough(cursors, "MULTIPR", link); }
int32_t Add(const PrRecord& period, TDbCatalog& cursors) { return AddThrough(cursors, "PRECIOS", period); }
int32_t Add(const PdRecord& prices, TDbCatalog& cursors) { return AddThrough(cursors, "PRDETALL", prices); }

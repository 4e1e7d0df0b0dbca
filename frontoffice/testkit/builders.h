// Builders of the records most tests need, with the fields a test usually looks at filled in (the
// rest zero), and Add, which stores one through a file cursor as the program does. Change a field
// of the returned record before adding it when a test needs more.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/recordaccess.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/cupodet.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/multipr.h"
#include "frontoffice/client/records/prdetall.h"
#include "frontoffice/client/records/precios.h"

class TDbCatalog;

// The day number of a calendar date, for reading tests: Day(14, 12, 2026). A date that does not
// exist (or lies outside 1980..2159) is a programming error: std::invalid_argument.
uint16_t Day(int day, int month, int year);

// A booking header (ENGRUPO): individual rate, paid at the desk, created today by the clock;
// departure 0 means one night.
EG_RECORD Booking(int32_t localizador, uint16_t llegada, uint16_t salida = 0, std::string_view nombre = "Núñez Peña");
// A client (CLIENTE) with a Spanish identity document.
CL_RECORD Client(int32_t numero, std::string_view apellido1 = "Núñez", std::string_view nombre = "José",
                 std::string_view documento = "12345678Z");
// An agency (AGENCIA).
AG_RECORD Agency(int16_t numero, std::string_view nombre = "Viajes Ibéricos", std::string_view cif = "B12345678");
// An invoice (FACTURAS) of a booking, all of it still to collect; numero is as stored
// ((year mod 100) * 100000 + sequence).
FA_RECORD Invoice(int32_t numero, char serie, uint16_t fecha, int32_t total, int32_t localizador = 0);
// An agency's allotment night (CUPODET) with release level 1 used from `liberacion` and no rooms.
CQ_RECORD AllotmentNight(int16_t agencia, uint16_t noche, uint16_t liberacion);
// An owner's link (MULTIPR) of an apartment and half-month period, kept by the owner.
MP_RECORD OwnerLink(int32_t propietario, int32_t apartamento, int32_t periodo);
// An agency's price period (PRECIOS) from `desde` to `hasta`, its prices without VAT.
PrRecord AgencyPricePeriod(int16_t agencia, uint16_t desde, uint16_t hasta);
// The individual bookings' prices (PRDETALL, segment 'P') of the agency's period ending `hasta`:
// concept, season and price of each.
PdRecord AgencyPrices(int16_t agencia, uint16_t hasta, std::initializer_list<PdEntrada> precios);

// Adds the record through the file cursor of `cursors` (the program's connection by default):
// the new record number, or 0 when the add failed, reported as the cursor reports it.
int32_t Add(const EG_RECORD& booking, TDbCatalog& cursors = DbCatalog());
int32_t Add(const CL_RECORD& client, TDbCatalog& cursors = DbCatalog());
int32_t Add(const AG_RECORD& agency, TDbCatalog& cursors = DbCatalog());
int32_t Add(const FA_RECORD& invoice, TDbCatalog& cursors = DbCatalog());
int32_t Add(const CQ_RECORD& night, TDbCatalog& cursors = DbCatalog());
int32_t Add(const MP_RECORD& link, TDbCatalog& cursors = DbCatalog());
int32_t Add(const PrRecord& period, TDbCatalog& cursors = DbCatalog());
int32_t Add(const PdRecord& prices, TDbCatalog& cursors = DbCatalog());

// Record `recno` of `file` as the database holds it; a read that fails is a test failure.
template <typename R> R Stored(const char* file, int32_t recno)
{
    R rec{};
    EXPECT_EQ(DbEngine().GetRec(file, recno, RecordBytes(rec)), 0) << file << " " << recno;
    return rec;
}

// Every record of the index's file in the index's key order, read through a clone of its cursor.
template <typename R> std::vector<R> StoredInKeyOrder(const char* index)
{
    TDbIndex ix;
    DbCatalog().Index(index).Clone(ix);
    std::vector<R> out;
    ix.Clear();
    for (bool ok = ix.First(); ok; ok = ix.Next()) out.push_back(ix.Rec<R>());
    ix.Done();
    return out;
}

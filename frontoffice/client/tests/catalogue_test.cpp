/*
 * Holds the catalogue, the schema of files, indexes and tables, against rules that follow from its
 * use and against literal values written out here. The first tests walk the whole schema and check
 * key bounds, validity and uniqueness, so new entries are covered without a change. The later ones
 * look entries up by name and compare numbers, sizes, capacities and flags with fixed lists, so an
 * accidental change in the catalogue or in a record struct fails here. The tests share no state
 * and need no database.
 */
#include "frontoffice/client/catalogue.h"

#include <gtest/gtest.h>

#include <set>

#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/agtemp.h"
#include "frontoffice/client/records/bloqconv.h"
#include "frontoffice/client/records/claves.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/control.h"
#include "frontoffice/client/records/cudetail.h"
#include "frontoffice/client/records/cugrupo.h"
#include "frontoffice/client/records/cupoag.h"
#include "frontoffice/client/records/cupodet.h"
#include "frontoffice/client/records/datadic.h"
#include "frontoffice/client/records/empresa.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/enlace.h"
#include "frontoffice/client/records/entregas.h"
#include "frontoffice/client/records/expconta.h"
#include "frontoffice/client/records/extras.h"
#include "frontoffice/client/records/facttarj.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/fahist.h"
#include "frontoffice/client/records/fbbase.h"
#include "frontoffice/client/records/fecha.h"
#include "frontoffice/client/records/habocu.h"
#include "frontoffice/client/records/habplan.h"
#include "frontoffice/client/records/intres.h"
#include "frontoffice/client/records/libcaja.h"
#include "frontoffice/client/records/libcier.h"
#include "frontoffice/client/records/libdet.h"
#include "frontoffice/client/records/liqcargo.h"
#include "frontoffice/client/records/liqhab.h"
#include "frontoffice/client/records/liqpago.h"
#include "frontoffice/client/records/liquida.h"
#include "frontoffice/client/records/llamadas.h"
#include "frontoffice/client/records/log.h"
#include "frontoffice/client/records/manten.h"
#include "frontoffice/client/records/multipr.h"
#include "frontoffice/client/records/pagos.h"
#include "frontoffice/client/records/prdetall.h"
#include "frontoffice/client/records/precios.h"
#include "frontoffice/client/records/prodstat.h"
#include "frontoffice/client/records/prove.h"
#include "frontoffice/client/records/salextra.h"
#include "frontoffice/client/records/salonres.h"
#include "frontoffice/client/records/servlog.h"
#include "frontoffice/client/records/talones.h"
#include "frontoffice/client/records/tttemp.h"

namespace {

TEST(Catalogue, EveryKeyFieldLiesInsideItsRecordAndFitsTheKeyBuffer)
{
    for (const auto& f : CatalogueSchema().files)
        for (const auto& i : f.indexes) {
            // The loops check many entries with the same lines; the trace adds the entry's name to
            // a failure message.
            SCOPED_TRACE(i.name);
            EXPECT_FALSE(i.fields.empty());
            // A composite key is built from all its fields, so their total length has to fit the
            // buffer, not just each field alone.
            EXPECT_LE(i.KeyLength(), recordstore::kKeySize);
            for (const auto& k : i.fields) {
                // Index fields must start after the prefix that precedes the data of a file
                // record. The cast gives both sides the same unsigned type for the comparison.
                EXPECT_GE(k.offset, static_cast<uint32_t>(recordstore::kRecordPrefix));
                // Offset plus length is the first byte after the field, so it may equal the record
                // size: a field of 4 bytes at 53 just fits a record of 57.
                EXPECT_LE(k.offset + k.length, f.recordSize);
            }
        }
    for (const auto& t : CatalogueSchema().tables) {
        SCOPED_TRACE(t.name);
        EXPECT_LE(t.key.offset + t.key.length, t.recordSize);
        // With a capacity of 0, TSyncTable::PutLocal would refuse every new key, since an empty
        // table already holds as many records as allowed.
        EXPECT_GT(t.capacity, 0u);
    }
}

TEST(Catalogue, IsASchemaTheRecordStoreAccepts)
{
    std::string message;
    // The validator's message is printed on failure and is the quickest way to the entry it
    // rejects.
    EXPECT_EQ(recordstore::ValidateSchema(CatalogueSchema(), message), 0) << message;
    // Pinned as a literal, so a change of the schema version has to be made here as well.
    EXPECT_EQ(CatalogueSchema().version, 2099);
}

TEST(Catalogue, NamesNumbersAndPrefixesAreUnique)
{
    // Files and indexes share one set of names, so an index may not be called like a file. Their
    // numbers go into separate sets, so a file and an index may have the same number. An insert
    // returns false in second when the value was already there.
    std::set<std::string> names, prefixes;
    std::set<int> files, indexes, tables;
    for (const auto& f : CatalogueSchema().files) {
        SCOPED_TRACE(f.name);
        EXPECT_TRUE(names.insert(f.name).second);
        EXPECT_TRUE(prefixes.insert(f.prefix).second);
        EXPECT_EQ(f.prefix.size(), 2u);
        EXPECT_TRUE(files.insert(f.number).second);
        for (const auto& i : f.indexes) {
            SCOPED_TRACE(i.name);
            EXPECT_TRUE(names.insert(i.name).second);
            // The set is declared outside the file loop, so index numbers are unique across the
            // whole catalogue and not just within one file.
            EXPECT_TRUE(indexes.insert(i.number).second);
            // Ties each index name to its file: FAFECHA is accepted only under a file whose prefix
            // is FA.
            EXPECT_EQ(i.name.substr(0, 2), f.prefix);
        }
    }
    // AGNOMBRE is both an index of AGENCIA and a local table: tables have their own name space.
    std::set<std::string> tableNames;
    for (const auto& t : CatalogueSchema().tables) {
        SCOPED_TRACE(t.name);
        // TSyncCatalog finds its tables by name and by number, and a repeated number would make
        // one table receive the other's notices.
        EXPECT_TRUE(tableNames.insert(t.name).second);
        EXPECT_TRUE(tables.insert(t.number).second);
    }
}

// The numbers are written out instead of being taken from the catalogue, so inserting or
// reordering entries cannot shift them unnoticed.
TEST(Catalogue, KeepsTheNumbersTheSystemIsKnownBy)
{
    struct Case {
        const char* name;
        int number;
    };
    const Case files[] = {{"AGENCIA", 1},  {"FACTURAS", 6},  {"EXTRAS", 9},   {"ENGRUPO", 10}, {"ENDIA", 13},  {"LIBDET", 27},
                          {"MULTIPR", 35}, {"PRODSTAT", 38}, {"DATADIC", 39}, {"LOG", 40},     {"LIQPAGO", 41}};
    for (const auto& c : files) {
        SCOPED_TRACE(c.name);
        // ASSERT and not EXPECT: a missing name has to end the test here, because the next line
        // dereferences the result.
        ASSERT_NE(FindFileDef(c.name), nullptr);
        EXPECT_EQ(FindFileDef(c.name)->number, c.number);
    }
    const Case indexes[] = {{"FAFECHA", 15}, {"FACSFE", 24}, {"LDFECHA", 79}, {"LDGCFE", 81}, {"MPCLHD", 96}, {"MPPEHD", 98}};
    for (const auto& c : indexes) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(FindIndexDef(c.name), nullptr);
        EXPECT_EQ(FindIndexDef(c.name)->number, c.number);
    }
    const Case ours[] = {{"CLAVES", 42},   {"FAHIST", 43},   {"SERVLOG", 44},
                         {"EXPCONTA", 45}, {"BLOQCONV", 46}, {"ENTREGAS", 47}};  // fixed once, never reused
    for (const auto& c : ours) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(FindFileDef(c.name), nullptr);
        EXPECT_EQ(FindFileDef(c.name)->number, c.number);
    }
    EXPECT_EQ(FindIndexDef("CVTINU")->number, 114);
    // The number alone would not show an index that began to accept duplicate keys.
    EXPECT_TRUE(FindIndexDef("CVTINU")->unique);
    EXPECT_EQ(FindIndexDef("FHFANU")->number, 115);
    EXPECT_EQ(FindIndexDef("SLFECHA")->number, 116);
    EXPECT_EQ(FindIndexDef("XCNUMERO")->number, 117);
    EXPECT_EQ(FindIndexDef("BQNUMERO")->number, 118);
    EXPECT_EQ(FindIndexDef("ETCLAVE")->number, 119);
    EXPECT_EQ(FindIndexDef("DIREFE")->number, 106);
    EXPECT_EQ(FindIndexDef("PSNUMERO")->number, 104);
    const Case tables[] = {{"HATIPO", 1}, {"EXTENS", 11}, {"AGNOMBRE", 18}, {"CONTAUX", 23}, {"WIZARD", 55}};
    for (const auto& c : tables) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(FindTableDef(c.name), nullptr);
        EXPECT_EQ(FindTableDef(c.name)->number, c.number);
    }
    // The flag decides where TSyncTable writes: to the table's local file at once, or to the
    // database with a notice back. Both settings are checked, since a table that flipped would
    // keep its records in another place.
    EXPECT_TRUE(FindTableDef("EXTENS")->localOnly);
    EXPECT_TRUE(FindTableDef("AGNOMBRE")->localOnly);
    EXPECT_FALSE(FindTableDef("HABDEF")->localOnly);
    EXPECT_EQ(CatalogueSchema().program, "PRAVELDOMO");
}

TEST(Catalogue, RecordStructsHaveTheCatalogueSizes)
{
    struct Case {
        const char* file;
        size_t size;
    };
    // The sizes come from the compiler through sizeof, so a changed field or a different packing
    // of a struct shows up against the size in the catalogue.
    const Case cases[] = {
        {"AGENCIA", sizeof(AG_RECORD)},  {"CLIENTE", sizeof(CL_RECORD)},  {"EMPRESA", sizeof(EM_RECORD)},
        {"PROVE", sizeof(PV_RECORD)},    {"FACTURAS", sizeof(FA_RECORD)}, {"FACTTARJ", sizeof(FJ_RECORD)},
        {"LOG", sizeof(LG_RECORD)},      {"TALONES", sizeof(TA_RECORD)},  {"PAGOS", sizeof(PA_RECORD)},
        {"ENGRUPO", sizeof(EG_RECORD)},  {"ENDIA", sizeof(ED_RECORD)},    {"HABOCU", sizeof(HC_RECORD)},
        {"HABPLAN", sizeof(HP_RECORD)},  {"FECHA", sizeof(FE_RECORD)},    {"ENLACE", sizeof(EL_RECORD)},
        {"FBBASE", sizeof(FB_RECORD)},   {"EXTRAS", sizeof(FX_RECORD)},   {"CUGRUPO", sizeof(CG_RECORD)},
        {"CUPOAG", sizeof(CP_RECORD)},   {"CUPODET", sizeof(CQ_RECORD)},  {"CUDETAIL", sizeof(CD_RECORD)},
        {"MANTEN", sizeof(MT_RECORD)},   {"SALONRES", sizeof(SR_RECORD)}, {"SALEXTRA", sizeof(SX_RECORD)},
        {"INTRES", sizeof(IR_RECORD)},   {"AGTEMP", sizeof(AP_RECORD)},   {"TTTEMP", sizeof(TeRecord)},
        {"LLAMADAS", sizeof(LL_RECORD)}, {"PRECIOS", sizeof(PrRecord)},   {"PRDETALL", sizeof(PdRecord)},
        {"LIBCAJA", sizeof(LC_RECORD)},  {"LIBCIER", sizeof(LR_RECORD)},  {"LIBDET", sizeof(LD_RECORD)},
        {"CONTROL", sizeof(CN_RECORD)},  {"MULTIPR", sizeof(MP_RECORD)},  {"LIQUIDA", sizeof(LQ_RECORD)},
        {"LIQHAB", sizeof(QH_RECORD)},   {"LIQCARGO", sizeof(QC_RECORD)}, {"LIQPAGO", sizeof(LP_RECORD)},
        {"CLAVES", sizeof(CV_RECORD)},   {"FAHIST", sizeof(FH_RECORD)},   {"SERVLOG", sizeof(SL_RECORD)},
        {"EXPCONTA", sizeof(XC_RECORD)}, {"BLOQCONV", sizeof(BQ_RECORD)}, {"ENTREGAS", sizeof(ET_RECORD)},
        {"DATADIC", sizeof(DI_RECORD)},  {"PRODSTAT", sizeof(PS_RECORD)},
    };
    // Makes a file added to the catalogue fail until it has a row here; the loop alone would pass
    // over it.
    EXPECT_EQ(std::size(cases), CatalogueSchema().files.size());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_NE(FindFileDef(c.file), nullptr);
        EXPECT_EQ(FindFileDef(c.file)->recordSize, c.size);
    }
}

// The record structs of the tables against the sizes, capacities and numbers the tables are known
// by: the catalogue takes each table's size and key from its struct, so a struct that grew,
// shrank or moved its key shows here.
TEST(Catalogue, TablesHaveTheStatedSizesCapacitiesAndKeyAt9)
{
    struct Case {
        const char* name;
        int number;
        uint32_t size;
        uint32_t capacity;
    };
    // Name, number, record size in bytes and capacity in records. The numbers run to 55 with 40,
    // 48 and 52 absent, which gives 52 rows.
    const Case cases[] = {
        {"HATIPO", 1, 57, 10},     {"CCONT", 2, 56, 20},       {"CEXTRA", 3, 60, 250},     {"TIVA", 4, 47, 20},
        {"FIESTA", 5, 197, 50},    {"CENTTEL", 6, 129, 25},    {"DEFCENT", 7, 92, 1},      {"HABDEF", 8, 54, 500},
        {"SALRACK", 9, 51, 500},   {"TARJETA", 10, 57, 25},    {"EXTENS", 11, 21, 500},    {"DETDIA", 12, 75, 1},
        {"GENDAT", 13, 406, 1},    {"PAQUET", 14, 105, 20},    {"AGTABLA", 15, 104, 9999}, {"FACTDEF", 16, 244, 20},
        {"HABRACK", 17, 70, 500},  {"AGNOMBRE", 18, 69, 9999}, {"CONTA", 19, 573, 5},      {"DESCUENT", 20, 33, 50},
        {"ENTRA", 21, 263, 1},     {"OPERADOR", 22, 65, 50},   {"CONTAUX", 23, 108, 1},    {"TARIFA", 24, 47, 100},
        {"EXTHOTEL", 25, 44, 250}, {"CARTAS", 26, 753, 4},     {"CENTRAL", 27, 207, 100},  {"UBICA", 28, 34, 100},
        {"TECNICO", 29, 50, 50},   {"SALONES", 30, 79, 25},    {"EXSALON", 31, 49, 25},    {"BANCOS", 32, 98, 50},
        {"GCUENTAS", 33, 53, 200}, {"DOCDEF", 34, 215, 10},    {"NACION", 35, 45, 1000},   {"COLORES", 36, 17, 200},
        {"PROCEDEN", 37, 39, 25},  {"TIPOCL", 38, 43, 10},     {"PROVTAB", 39, 66, 9999},  {"MAILING", 41, 39, 32},
        {"LISTDEF", 42, 113, 100}, {"CARHAB", 43, 39, 32},     {"AGINET", 44, 143, 9999},  {"LISTAUTO", 45, 38, 250},
        {"LLAMTAR", 46, 28, 100},  {"SOCIEDAD", 47, 192, 10},  {"TEMPORA", 49, 30, 4},     {"MPCARGOS", 50, 47, 50},
        {"MPLIQ", 51, 17, 1},      {"FORMPAG", 53, 415, 100},  {"LOGOP", 54, 38, 10},      {"WIZARD", 55, 659, 10},
    };
    // Both counts are needed: the next line catches a table added only to the catalogue, while
    // this one catches a table taken out of both lists together.
    EXPECT_EQ(std::size(cases), 52u);
    EXPECT_EQ(std::size(cases), CatalogueSchema().tables.size());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto* t = FindTableDef(c.name);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->number, c.number);
        // TSyncTable sizes its buffer from recordSize, and Rec asserts that the struct laid over
        // it has exactly that size.
        EXPECT_EQ(t->recordSize, c.size);
        EXPECT_EQ(t->capacity, c.capacity);
        // With these three values RecordKey takes its four-byte branch and reads bytes 9 to 12 as
        // a signed number. Even the smallest records here, of 17 bytes, hold the key whole, as it
        // ends before byte 13.
        EXPECT_EQ(t->key.offset, 9u);
        EXPECT_EQ(t->key.length, 4u);
        EXPECT_EQ(t->key.type, recordstore::KeyType::Signed);
    }
}

}  // namespace

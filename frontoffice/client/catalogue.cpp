// CatalogueSchema: the data files, indexes and replicated tables of the front office.
// Numbers are fixed once and never reused. File, index and table numbers that are reserved
// for entries still without a layout are listed where they fall.
#include "frontoffice/client/catalogue.h"

#include <algorithm>

namespace {

using recordstore::FileDef;
using recordstore::IndexDef;
using recordstore::KeyField;
using recordstore::KeyType;
using recordstore::TableDef;

KeyField I16(uint32_t off) { return {off, 2, KeyType::Signed}; }
KeyField I32(uint32_t off) { return {off, 4, KeyType::Signed}; }
KeyField U16(uint32_t off) { return {off, 2, KeyType::Unsigned}; }  // day numbers
KeyField U32(uint32_t off) { return {off, 4, KeyType::Unsigned}; }
KeyField Ch(uint32_t off) { return {off, 1, KeyType::Bytes}; }  // letters and flags
// Zero-terminated text of at most n characters (n + 1 bytes).
KeyField Z(uint32_t off, uint16_t n) { return {off, static_cast<uint16_t>(n + 1), KeyType::Text}; }
// Length-prefixed text of at most n characters (n + 1 bytes).
KeyField P(uint32_t off, uint16_t n) { return {off, static_cast<uint16_t>(n + 1), KeyType::PString}; }

IndexDef Ix(const char* name, int number, std::vector<KeyField> fields, bool unique = false)
{
    return IndexDef{name, number, std::move(fields), unique};
}

std::vector<FileDef> Files()
{
    // Reserved index numbers: 41 EGREREL, 69 MTRESOLV, 80 LDFAGC, 90 IRAGFE, 91 IRCSFE,
    // 104..105 PRODSTAT, 106 DATADIC, 108 LGOPFE, 109 LGTINUFE.
    // Reserved file numbers: 38 PRODSTAT, 39 DATADIC.
    return {
        {"AGENCIA",
         "AG",
         1,
         552,
         true,
         {Ix("AGNUMERO", 1, {I16(13)}), Ix("AGNOMBRE", 2, {Z(15, 30)}), Ix("AGCIF", 3, {Z(242, 15)})}},
        {"CLIENTE",
         "CL",
         2,
         421,
         true,
         {Ix("CLNUMERO", 4, {I32(13)}), Ix("CLNOMBRE", 5, {Z(17, 30), Z(48, 30)}), Ix("CLDNI", 6, {Z(215, 15)}),
          Ix("CLEMNO", 7, {I32(239), Z(17, 30), Z(48, 30)}), Ix("CLPRNU", 8, {Ch(420), I32(13)}),
          Ix("CLPRNO", 9, {Ch(420), Z(17, 30), Z(48, 30)})}},
        {"EMPRESA",
         "EM",
         3,
         407,
         true,
         {Ix("EMNUMERO", 10, {I32(13)}), Ix("EMNOMBRE", 11, {Z(17, 40)}), Ix("EMCIF", 12, {Z(147, 15)})}},
        {"PRECIOS", "PR", 4, 145, false, {Ix("PRAGFE", 13, {Ch(9), I16(10), U16(14)})}},
        {"PRDETALL", "PD", 5, 467, false, {Ix("PDAGFE", 14, {Ch(9), I16(10), U16(12), Ch(14)})}},
        {"FACTURAS",
         "FA",
         6,
         235,
         false,
         {Ix("FAFECHA", 15, {U16(20), I32(9)}), Ix("FAAGFE", 16, {I16(14), U16(20)}), Ix("FANUMERO", 17, {I32(9), Ch(13)}),
          Ix("FARE", 18, {I32(16), I32(9)}), Ix("FATRAS", 19, {I16(91)}), Ix("FAPEAG", 20, {Ch(78), I16(14), U16(20)}),
          Ix("FAPECIF", 21, {Ch(78), Z(101, 15), U16(20)}), Ix("FATIPA", 22, {Ch(117), I32(118), U16(20)}),
          Ix("FACIF", 23, {Z(101, 15), U16(20)}), Ix("FACSFE", 24, {I32(122), U16(20)})}},
        {"FACTTARJ", "FJ", 7, 169, false, {Ix("FJFA", 25, {I32(9), Ch(13), U16(14)}), Ix("FJFE", 26, {U16(14)})}},
        {"PROVE",
         "PV",
         8,
         380,
         false,
         {Ix("PVNUMERO", 27, {I32(9)}), Ix("PVNOMBRE", 28, {Z(13, 30)}), Ix("PVCIF", 29, {Z(250, 15)})}},
        {"EXTRAS",
         "FX",
         9,
         79,
         false,
         {Ix("FXREFE", 30, {I32(9), U16(13)}), Ix("FXFEAC", 31, {U16(13), I32(19)}), Ix("FXACFE", 32, {I32(19), U16(13)})}},
        {"ENGRUPO",
         "EG",
         10,
         366,
         true,
         {Ix("EGRE", 33, {I32(13)}, true), Ix("EGAGFE", 34, {I16(17), U16(59)}), Ix("EGCLFE", 35, {I32(96), U16(59)}),
          Ix("EGEMFE", 36, {I32(253), U16(59)}), Ix("EGCSFE", 37, {I32(257), U16(59)}), Ix("EGNOMBRE", 38, {P(23, 35)}),
          Ix("EGAGLOC", 39, {I16(17), P(333, 15)}), Ix("EGAGREL", 40, {I16(17), U16(63), U16(117)})}},
        {"FBBASE", "FB", 11, 221, false, {Ix("FBREFE", 42, {I32(13), U16(17)})}},
        {"HABOCU", "HC", 12, 1477, false, {Ix("HCNUFE", 43, {I16(9), U16(11)}), Ix("HCFECHA", 44, {U16(11), I16(9)})}},
        {"ENDIA", "ED", 13, 226, false, {Ix("EDREFE", 45, {I32(9), U16(13)}), Ix("EDFETI", 46, {U16(13), Ch(15), U16(19)})}},
        {"HABPLAN", "HP", 14, 24611, false, {Ix("HPFECHA", 47, {U16(9)})}},
        {"FECHA", "FE", 15, 73, false, {Ix("FEFE", 48, {U16(9)})}},
        {"ENLACE", "EL", 16, 25, false, {Ix("ELREFE", 49, {I32(13), U16(17)}), Ix("ELCLFE", 50, {I32(9), U16(17)})}},
        {"TALONES",
         "TA",
         17,
         90,
         false,
         {Ix("TAFECHA", 51, {U16(11), I16(13)}, true), Ix("TAAGFE", 52, {I16(9), U16(11), I16(13)}), Ix("TATRAS", 53, {U16(25)}),
          Ix("TACIF", 54, {Z(27, 15), U16(11)}), Ix("TABANCO", 55, {I32(43), U16(11)})}},
        {"PAGOS",
         "PA",
         18,
         24,
         false,
         {Ix("PAFAFE", 56, {I32(9), Ch(13), U16(16)}), Ix("PAAGFE", 57, {I16(14), U16(16), I16(18), I32(9), Ch(13)}, true)}},
        {"CUGRUPO", "CG", 19, 87, false, {Ix("CGAGFE", 58, {I16(9), U16(13)}), Ix("CGFECHA", 59, {U16(13)})}},
        {"CUPOAG", "CP", 20, 46, false, {Ix("CPAGFE", 60, {I16(9), U16(13), I16(17)})}},
        {"CUPODET", "CQ", 21, 181, false, {Ix("CQAGFE", 61, {I16(9), U16(11)}), Ix("CQFECHA", 62, {U16(11), I16(9)})}},
        {"CUDETAIL", "CD", 22, 5869, false, {Ix("CDAGFE", 63, {I16(9), U16(11)}), Ix("CDFE", 64, {U16(11)})}},
        {"MANTEN",
         "MT",
         23,
         81,
         true,
         {Ix("MTFECHA", 65, {U16(13)}), Ix("MTPEND", 66, {Ch(68), U16(13)}), Ix("MTHABUB", 67, {I32(19), I32(69), U16(13)}),
          Ix("MTHPEND", 68, {Ch(68), I32(19), I32(69), U16(13)})}},
        {"AGTEMP", "AP", 24, 1845, false, {Ix("APAGFE", 70, {I32(9), U16(13)})}},
        {"SALONRES", "SR", 25, 469, false, {Ix("SRREFE", 71, {I32(9), U16(13)}), Ix("SRFECHA", 72, {U16(13)})}},
        {"LIBCAJA",
         "LC",
         26,
         174,
         false,
         {Ix("LCFECHA", 73, {U16(9), I32(11)}), Ix("LCPVFE", 74, {I32(15), U16(122)}), Ix("LCFACT", 75, {I32(32), Ch(36)}),
          Ix("LCFAFE", 76, {U16(122)}), Ix("LCCREA", 77, {U16(126), I32(128)}), Ix("LCTAFE", 78, {U16(148), I32(150)})}},
        {"LIBDET", "LD", 27, 39, false, {Ix("LDFECHA", 79, {U16(9), U32(11), I16(23)}), Ix("LDGCFE", 81, {I32(15), U16(29)})}},
        {"LIBCIER", "LR", 28, 233, false, {Ix("LRFECHA", 82, {U16(9), I32(11)})}},
        {"TTTEMP", "TE", 29, 381, false, {Ix("TETTFE", 83, {I32(9), U16(13)})}},
        {"LLAMADAS",
         "LL",
         30,
         58,
         false,
         {Ix("LLFECHA", 84, {U16(9), I32(11)}), Ix("LLEXTENS", 85, {U16(15), U16(9)}), Ix("LLPROCED", 86, {U16(56), U16(9)})}},
        {"INTRES",
         "IR",
         31,
         617,
         false,
         {Ix("IRFECHA", 87, {U16(9), I32(11)}), Ix("IRRE", 88, {I32(250)}), Ix("IRCLFE", 89, {I32(318), U16(9)})}},
        {"SALEXTRA", "SX", 32, 521, false, {Ix("SXREFE", 92, {I32(9), U16(13), I32(17), I16(15)})}},
        {"CONTROL", "CN", 33, 19, false, {Ix("CNNUMERO", 93, {I16(9)})}},
        {"LIQHAB", "QH", 34, 39, false, {Ix("QHHDFE", 94, {I32(11), U16(9)}), Ix("QHCLFE", 95, {I32(15), U16(9), I32(11)})}},
        {"MULTIPR",
         "MP",
         35,
         22,
         false,
         {Ix("MPCLHD", 96, {I32(9), I32(13), I32(17)}), Ix("MPHDPE", 97, {I32(13), I32(17)}),
          Ix("MPPEHD", 98, {I32(17), I32(13)})}},
        {"LIQUIDA",
         "LQ",
         36,
         40,
         false,
         {Ix("LQFECHA", 99, {U16(9)}), Ix("LQCLFE", 100, {I32(19), U16(9)}), Ix("LQPEFE", 101, {Ch(39), U16(9)}),
          Ix("LQPECL", 102, {Ch(39), I32(19)})}},
        {"LIQCARGO", "QC", 37, 49, false, {Ix("QCHDFE", 103, {I32(11), U16(9), I32(15)})}},
        {"LOG", "LG", 40, 57, false, {Ix("LGFECHA", 107, {U16(9)}), Ix("LGREFE", 110, {I32(23), U16(9)})}},
        {"LIQPAGO",
         "LP",
         41,
         27,
         false,
         {Ix("LPCLPR", 111, {I32(11), U32(15), I32(19), U16(9)}), Ix("LPCLFE", 112, {I32(11), U16(9)}),
          Ix("LPFECL", 113, {U16(9), I32(11)})}},
    };
}

TableDef T(const char* name, int number, uint32_t size, uint32_t capacity, bool localOnly = false)
{
    TableDef t;
    t.name = name;
    t.number = number;
    t.recordSize = size;
    t.capacity = capacity;
    t.localOnly = localOnly;
    return t;
}

std::vector<TableDef> Tables()
{
    // Unnamed and reserved table numbers: 40, 48, 52.
    return {
        T("HATIPO", 1, 57, 10),     T("CCONT", 2, 56, 20),          T("CEXTRA", 3, 60, 250),
        T("TIVA", 4, 47, 20),       T("FIESTA", 5, 197, 50),        T("CENTTEL", 6, 129, 25),
        T("DEFCENT", 7, 92, 1),     T("HABDEF", 8, 54, 500),        T("SALRACK", 9, 51, 500),
        T("TARJETA", 10, 57, 25),   T("EXTENS", 11, 21, 500, true), T("DETDIA", 12, 75, 1),
        T("GENDAT", 13, 406, 1),    T("PAQUET", 14, 105, 20),       T("AGTABLA", 15, 104, 9999),
        T("FACTDEF", 16, 244, 20),  T("HABRACK", 17, 70, 500),      T("AGNOMBRE", 18, 69, 9999, true),
        T("CONTA", 19, 573, 5),     T("DESCUENT", 20, 33, 50),      T("ENTRA", 21, 263, 1),
        T("OPERADOR", 22, 65, 50),  T("CONTAUX", 23, 108, 1),       T("TARIFA", 24, 47, 100),
        T("EXTHOTEL", 25, 44, 250), T("CARTAS", 26, 753, 4),        T("CENTRAL", 27, 207, 100),
        T("UBICA", 28, 34, 100),    T("TECNICO", 29, 50, 50),       T("SALONES", 30, 79, 25),
        T("EXSALON", 31, 49, 25),   T("BANCOS", 32, 98, 50),        T("GCUENTAS", 33, 53, 200),
        T("DOCDEF", 34, 215, 10),   T("NACION", 35, 45, 1000),      T("COLORES", 36, 17, 200),
        T("PROCEDEN", 37, 39, 25),  T("TIPOCL", 38, 43, 10),        T("PROVTAB", 39, 66, 9999),
        T("MAILING", 41, 39, 32),   T("LISTDEF", 42, 113, 100),     T("CARHAB", 43, 39, 32),
        T("AGINET", 44, 143, 9999), T("LISTAUTO", 45, 38, 250),     T("LLAMTAR", 46, 28, 100),
        T("SOCIEDAD", 47, 192, 10), T("TEMPORA", 49, 30, 4),        T("MPCARGOS", 50, 47, 50),
        T("MPLIQ", 51, 17, 1),      T("FORMPAG", 53, 415, 100),     T("LOGOP", 54, 38, 10),
        T("WIZARD", 55, 659, 10),
    };
}

recordstore::Schema Build()
{
    recordstore::Schema s;
    s.program = kProgramName;
    s.version = kDefinitionVersion;
    s.files = Files();
    s.tables = Tables();
    return s;
}

}  // namespace

const recordstore::Schema& CatalogueSchema()
{
    static const recordstore::Schema schema = Build();
    return schema;
}

const recordstore::FileDef* FindFileDef(std::string_view name)
{
    for (const auto& f : CatalogueSchema().files)
        if (f.name == name) return &f;
    return nullptr;
}

const recordstore::FileDef* FindFileDef(int number)
{
    for (const auto& f : CatalogueSchema().files)
        if (f.number == number) return &f;
    return nullptr;
}

namespace {
template <typename Match> const recordstore::IndexDef* FindIndexWhere(Match match, const recordstore::FileDef** owner)
{
    for (const auto& f : CatalogueSchema().files)
        for (const auto& i : f.indexes)
            if (match(i)) {
                if (owner) *owner = &f;
                return &i;
            }
    if (owner) *owner = nullptr;
    return nullptr;
}
}  // namespace

const recordstore::IndexDef* FindIndexDef(std::string_view name, const recordstore::FileDef** owner)
{
    return FindIndexWhere([&](const recordstore::IndexDef& i) { return i.name == name; }, owner);
}

const recordstore::IndexDef* FindIndexDef(int number, const recordstore::FileDef** owner)
{
    return FindIndexWhere([&](const recordstore::IndexDef& i) { return i.number == number; }, owner);
}

const recordstore::TableDef* FindTableDef(std::string_view name)
{
    for (const auto& t : CatalogueSchema().tables)
        if (t.name == name) return &t;
    return nullptr;
}

const recordstore::TableDef* FindTableDef(int number)
{
    for (const auto& t : CatalogueSchema().tables)
        if (t.number == number) return &t;
    return nullptr;
}

namespace {
// The security code of the card block (its +49, 2 bytes) inside client, company and booking
// records, and the one an internet request carries.
constexpr ByteRange kClienteCard[] = {{276 + 49, 2}};
constexpr ByteRange kEmpresaCard[] = {{307 + 49, 2}};
constexpr ByteRange kEngrupoCard[] = {{270 + 49, 2}};
constexpr ByteRange kIntresCard[] = {{433, 5}};
}  // namespace

std::span<const ByteRange> NeverStoredRanges(std::string_view file)
{
    if (file == "CLIENTE") return kClienteCard;
    if (file == "EMPRESA") return kEmpresaCard;
    if (file == "ENGRUPO") return kEngrupoCard;
    if (file == "INTRES") return kIntresCard;
    return {};
}

void BlankNeverStored(std::string_view file, std::vector<uint8_t>& record)
{
    for (const auto& r : NeverStoredRanges(file))
        if (r.offset + r.length <= record.size()) std::fill_n(record.begin() + r.offset, r.length, uint8_t{0});
}

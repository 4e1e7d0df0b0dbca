// CatalogueSchema: the data files, indexes and replicated tables of the front office.
// Numbers are fixed once and never reused. File, index and table numbers that are reserved
// for entries still without a layout are listed where they fall.
#include "frontoffice/client/catalogue.h"

#include <algorithm>
#include <cstddef>

#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/aginet.h"
#include "frontoffice/client/records/agnombre.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/agtemp.h"
#include "frontoffice/client/records/bancos.h"
#include "frontoffice/client/records/bloqconv.h"
#include "frontoffice/client/records/carhab.h"
#include "frontoffice/client/records/cartas.h"
#include "frontoffice/client/records/ccont.h"
#include "frontoffice/client/records/central.h"
#include "frontoffice/client/records/centtel.h"
#include "frontoffice/client/records/cextra.h"
#include "frontoffice/client/records/claves.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/colores.h"
#include "frontoffice/client/records/conceptslot.h"
#include "frontoffice/client/records/conta.h"
#include "frontoffice/client/records/contaux.h"
#include "frontoffice/client/records/control.h"
#include "frontoffice/client/records/cudetail.h"
#include "frontoffice/client/records/cugrupo.h"
#include "frontoffice/client/records/cupoag.h"
#include "frontoffice/client/records/cupodet.h"
#include "frontoffice/client/records/datadic.h"
#include "frontoffice/client/records/defcent.h"
#include "frontoffice/client/records/descuent.h"
#include "frontoffice/client/records/detdia.h"
#include "frontoffice/client/records/docdef.h"
#include "frontoffice/client/records/empresa.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/enlace.h"
#include "frontoffice/client/records/entra.h"
#include "frontoffice/client/records/entregas.h"
#include "frontoffice/client/records/expconta.h"
#include "frontoffice/client/records/exsalon.h"
#include "frontoffice/client/records/extens.h"
#include "frontoffice/client/records/exthotel.h"
#include "frontoffice/client/records/extras.h"
#include "frontoffice/client/records/factdef.h"
#include "frontoffice/client/records/facttarj.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/fahist.h"
#include "frontoffice/client/records/fbbase.h"
#include "frontoffice/client/records/fecha.h"
#include "frontoffice/client/records/fiesta.h"
#include "frontoffice/client/records/formpag.h"
#include "frontoffice/client/records/gcuentas.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/habdef.h"
#include "frontoffice/client/records/habocu.h"
#include "frontoffice/client/records/habplan.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/client/records/intres.h"
#include "frontoffice/client/records/libcaja.h"
#include "frontoffice/client/records/libcier.h"
#include "frontoffice/client/records/libdet.h"
#include "frontoffice/client/records/liqcargo.h"
#include "frontoffice/client/records/liqhab.h"
#include "frontoffice/client/records/liqpago.h"
#include "frontoffice/client/records/liquida.h"
#include "frontoffice/client/records/listauto.h"
#include "frontoffice/client/records/listdef.h"
#include "frontoffice/client/records/llamadas.h"
#include "frontoffice/client/records/llamtar.h"
#include "frontoffice/client/records/log.h"
#include "frontoffice/client/records/logop.h"
#include "frontoffice/client/records/mailing.h"
#include "frontoffice/client/records/manten.h"
#include "frontoffice/client/records/mpcargos.h"
#include "frontoffice/client/records/mpliq.h"
#include "frontoffice/client/records/multipr.h"
#include "frontoffice/client/records/nacion.h"
#include "frontoffice/client/records/operador.h"
#include "frontoffice/client/records/pagos.h"
#include "frontoffice/client/records/paquet.h"
#include "frontoffice/client/records/prdetall.h"
#include "frontoffice/client/records/precios.h"
#include "frontoffice/client/records/proceden.h"
#include "frontoffice/client/records/prodstat.h"
#include "frontoffice/client/records/prove.h"
#include "frontoffice/client/records/provtab.h"
#include "frontoffice/client/records/salextra.h"
#include "frontoffice/client/records/salones.h"
#include "frontoffice/client/records/salonres.h"
#include "frontoffice/client/records/salrack.h"
#include "frontoffice/client/records/servlog.h"
#include "frontoffice/client/records/sociedad.h"
#include "frontoffice/client/records/talones.h"
#include "frontoffice/client/records/tarifa.h"
#include "frontoffice/client/records/tarjeta.h"
#include "frontoffice/client/records/tecnico.h"
#include "frontoffice/client/records/tempora.h"
#include "frontoffice/client/records/tipocl.h"
#include "frontoffice/client/records/tiva.h"
#include "frontoffice/client/records/tjrecord.h"
#include "frontoffice/client/records/tttemp.h"
#include "frontoffice/client/records/ubica.h"
#include "frontoffice/client/records/wizard.h"

namespace {

using recordstore::FileDef;
using recordstore::IndexDef;
using recordstore::KeyField;
using recordstore::KeyType;
using recordstore::TableDef;

// A key field is named by its record member, F(STRUCT, Member): the offset comes from the struct and
// the kind must fit the member's type, so a moved or retyped field cannot leave the catalogue behind.
template <typename T> struct FieldOf {
    // The template argument T is never stored: it is a compile-time tag, and this offset is all an
    // object holds. FieldOf<int16_t> and FieldOf<uint16_t> are unrelated types with no conversion
    // between them, so overload resolution on the helpers below does the type checking.
    uint32_t offset;
};
// decltype reads the declared type of the member and offsetof its position, so one member name
// supplies both halves of a FieldOf. A member of a type that has no matching helper, such as a
// plain char array, still forms a FieldOf but is then refused by every helper. The macro is
// undefined again after Tables(), so the short name does not reach the rest of the source.
#define F(Record, member) (FieldOf<decltype(Record::member)>{static_cast<uint32_t>(offsetof(Record, member))})

// The result is offset, width in bytes and kind of comparison. Because the function is consteval,
// the whole key field is worked out during compilation, and handing it a member of another type is
// a compile error and not a wrong key at run time. Signed matters for negative values: -1 is held
// as the bytes FF FF, which sorts below 0 when compared signed and above 32767 when compared
// unsigned.
consteval KeyField I16(FieldOf<int16_t> f) { return {f.offset, 2, KeyType::Signed}; }
consteval KeyField I32(FieldOf<int32_t> f) { return {f.offset, 4, KeyType::Signed}; }
// Unsigned keeps values above 32767 in rising order. The number 40000 would read as -25536 in a
// signed 16-bit comparison and sort before every smaller positive day.
consteval KeyField U16(FieldOf<uint16_t> f) { return {f.offset, 2, KeyType::Unsigned}; }  // day numbers
// The type of the member, not its name, decides which helper fits: Hora is keyed with U32 in
// LIBDET and with I32 in LIBCAJA, because the two records declare it differently.
consteval KeyField U32(FieldOf<uint32_t> f) { return {f.offset, 4, KeyType::Unsigned}; }
// char and uint8_t are distinct types in C++, so each needs its own overload even though both give
// the same one-byte key. A member declared bool or signed char matches neither and does not
// compile.
consteval KeyField Ch(FieldOf<char> f) { return {f.offset, 1, KeyType::Bytes}; }     // letters
consteval KeyField Ch(FieldOf<uint8_t> f) { return {f.offset, 1, KeyType::Bytes}; }  // flags
// Zero-terminated text of at most n characters (n + 1 bytes).
template <std::size_t N> consteval KeyField Z(FieldOf<ZStr<N>> f) { return {f.offset, N + 1, KeyType::Text}; }
// Length-prefixed text of at most n characters (n + 1 bytes).
template <std::size_t N> consteval KeyField P(FieldOf<PStr<N>> f) { return {f.offset, N + 1, KeyType::PString}; }
// The key of a replicated table, compared signed; the Parts that type it u32 use positive keys only.
consteval KeyField Key32(FieldOf<int32_t> f) { return {f.offset, 4, KeyType::Signed}; }
// The width and the signed comparison are the same as in the int32_t overload, so the table layer
// sees one kind of key whichever way the record declares it. That holds up to 2147483647; the next
// value, 2147483648, would be read as -2147483648 and sort first, hence the rule of positive keys.
consteval KeyField Key32(FieldOf<uint32_t> f) { return {f.offset, 4, KeyType::Signed}; }

// The order of the fields is the order of comparison: a later field counts only where the earlier
// ones are equal. FAFECHA leads with Fecha, so the invoices of one day lie together, while FAAGFE
// leads with Agencia, so those of one agency lie together and run by date inside it. Swapping two
// fields therefore changes which searches an index can serve. An index allows repeated keys unless
// unique is passed as true.
IndexDef Ix(const char* name, int number, std::vector<KeyField> fields, bool unique = false)
{
    // The list arrives by value and is not used again here, so it is moved into the result without
    // a second copy. The braces fill the definition by position, so this line depends on the order
    // of the members of IndexDef.
    return IndexDef{name, number, std::move(fields), unique};
}

// Each entry gives the name, a two-letter code, the file number, the record size, a flag and the
// indexes, all by position. The index names start with their file's two-letter code, which keeps
// them distinct across files. Index numbers run on through the whole list and do not restart per
// file, so a new index takes the next free number after 119 wherever its file stands. In a unique
// index the whole key must differ: PAAGFE accepts two payments with the same agency, date and
// number as long as the invoice or its series differs.
std::vector<FileDef> Files()
{
    // Reserved index numbers: 41 EGREREL, 69 MTRESOLV, 80 LDFAGC, 90 IRAGFE, 91 IRCSFE,
    // 105 PRODSTAT, 108 LGOPFE, 109 LGTINUFE.
    return {
        {"AGENCIA",
         "AG",
         1,
         sizeof(AG_RECORD),
         true,
         {Ix("AGNUMERO", 1, {I16(F(AG_RECORD, Numero))}), Ix("AGNOMBRE", 2, {Z(F(AG_RECORD, Nombre))}),
          Ix("AGCIF", 3, {Z(F(AG_RECORD, Cif))})}},
        {"CLIENTE",
         "CL",
         2,
         sizeof(CL_RECORD),
         true,
         {Ix("CLNUMERO", 4, {I32(F(CL_RECORD, Numero))}),
          Ix("CLNOMBRE", 5, {Z(F(CL_RECORD, Apellido1)), Z(F(CL_RECORD, Apellido2))}),
          Ix("CLDNI", 6, {Z(F(CL_RECORD, Documento))}),
          Ix("CLEMNO", 7, {I32(F(CL_RECORD, Empresa)), Z(F(CL_RECORD, Apellido1)), Z(F(CL_RECORD, Apellido2))}),
          Ix("CLPRNU", 8, {Ch(F(CL_RECORD, Propietario)), I32(F(CL_RECORD, Numero))}),
          Ix("CLPRNO", 9, {Ch(F(CL_RECORD, Propietario)), Z(F(CL_RECORD, Apellido1)), Z(F(CL_RECORD, Apellido2))})}},
        {"EMPRESA",
         "EM",
         3,
         sizeof(EM_RECORD),
         true,
         {Ix("EMNUMERO", 10, {I32(F(EM_RECORD, Numero))}), Ix("EMNOMBRE", 11, {Z(F(EM_RECORD, Nombre))}),
          Ix("EMCIF", 12, {Z(F(EM_RECORD, Cif))})}},
        {"PRECIOS",
         "PR",
         4,
         sizeof(PrRecord),
         false,
         {Ix("PRAGFE", 13, {Ch(F(PrRecord, Tipo)), I16(F(PrRecord, Numero)), U16(F(PrRecord, Hasta))})}},
        {"PRDETALL",
         "PD",
         5,
         sizeof(PdRecord),
         false,
         {Ix("PDAGFE", 14,
             {Ch(F(PdRecord, Tipo)), I16(F(PdRecord, Numero)), U16(F(PdRecord, Hasta)), Ch(F(PdRecord, Segmento))})}},
        {"FACTURAS",
         "FA",
         6,
         sizeof(FA_RECORD),
         false,
         {Ix("FAFECHA", 15, {U16(F(FA_RECORD, Fecha)), I32(F(FA_RECORD, Numero))}),
          Ix("FAAGFE", 16, {I16(F(FA_RECORD, Agencia)), U16(F(FA_RECORD, Fecha))}),
          Ix("FANUMERO", 17, {I32(F(FA_RECORD, Numero)), Ch(F(FA_RECORD, Serie))}),
          Ix("FARE", 18, {I32(F(FA_RECORD, Localizador)), I32(F(FA_RECORD, Numero))}),
          Ix("FATRAS", 19, {I16(F(FA_RECORD, Traspaso))}),
          Ix("FAPEAG", 20, {Ch(F(FA_RECORD, ConPendiente)), I16(F(FA_RECORD, Agencia)), U16(F(FA_RECORD, Fecha))}),
          Ix("FAPECIF", 21, {Ch(F(FA_RECORD, ConPendiente)), Z(F(FA_RECORD, Cif)), U16(F(FA_RECORD, Fecha))}),
          Ix("FATIPA", 22, {Ch(F(FA_RECORD, TipoPagador)), I32(F(FA_RECORD, Pagador)), U16(F(FA_RECORD, Fecha))}),
          Ix("FACIF", 23, {Z(F(FA_RECORD, Cif)), U16(F(FA_RECORD, Fecha))}),
          Ix("FACSFE", 24, {I32(F(FA_RECORD, Intermediario)), U16(F(FA_RECORD, Fecha))})}},
        {"FACTTARJ",
         "FJ",
         7,
         sizeof(FJ_RECORD),
         false,
         {Ix("FJFA", 25, {I32(F(FJ_RECORD, Factura)), Ch(F(FJ_RECORD, Serie)), U16(F(FJ_RECORD, Fecha))}),
          Ix("FJFE", 26, {U16(F(FJ_RECORD, Fecha))})}},
        {"PROVE",
         "PV",
         8,
         sizeof(PV_RECORD),
         false,
         {Ix("PVNUMERO", 27, {I32(F(PV_RECORD, Numero))}), Ix("PVNOMBRE", 28, {Z(F(PV_RECORD, Nombre))}),
          Ix("PVCIF", 29, {Z(F(PV_RECORD, Cif))})}},
        {"EXTRAS",
         "FX",
         9,
         sizeof(FX_RECORD),
         false,
         {Ix("FXREFE", 30, {I32(F(FX_RECORD, FX_LOCALIZADOR)), U16(F(FX_RECORD, FX_FECHA))}),
          Ix("FXFEAC", 31, {U16(F(FX_RECORD, FX_FECHA)), I32(F(FX_RECORD, FX_CUENTA))}),
          Ix("FXACFE", 32, {I32(F(FX_RECORD, FX_CUENTA)), U16(F(FX_RECORD, FX_FECHA))})}},
        {"ENGRUPO",
         "EG",
         10,
         sizeof(EG_RECORD),
         true,
         {Ix("EGRE", 33, {I32(F(EG_RECORD, Localizador))}, true),
          Ix("EGAGFE", 34, {I16(F(EG_RECORD, Agencia)), U16(F(EG_RECORD, Llegada))}),
          Ix("EGCLFE", 35, {I32(F(EG_RECORD, Cliente)), U16(F(EG_RECORD, Llegada))}),
          Ix("EGEMFE", 36, {I32(F(EG_RECORD, Empresa)), U16(F(EG_RECORD, Llegada))}),
          Ix("EGCSFE", 37, {I32(F(EG_RECORD, Intermediario)), U16(F(EG_RECORD, Llegada))}),
          Ix("EGNOMBRE", 38, {P(F(EG_RECORD, Nombre))}),
          Ix("EGAGLOC", 39, {I16(F(EG_RECORD, Agencia)), P(F(EG_RECORD, LocalizadorAgencia))}),
          Ix("EGAGREL", 40, {I16(F(EG_RECORD, Agencia)), U16(F(EG_RECORD, Confirmacion)), U16(F(EG_RECORD, Liberacion))})}},
        {"FBBASE",
         "FB",
         11,
         sizeof(FB_RECORD),
         false,
         {Ix("FBREFE", 42, {I32(F(FB_RECORD, Localizador)), U16(F(FB_RECORD, Fecha))})}},
        {"HABOCU",
         "HC",
         12,
         sizeof(HC_RECORD),
         false,
         {Ix("HCNUFE", 43, {I16(F(HC_RECORD, Habitacion)), U16(F(HC_RECORD, Anyo))}),
          Ix("HCFECHA", 44, {U16(F(HC_RECORD, Anyo)), I16(F(HC_RECORD, Habitacion))})}},
        {"ENDIA",
         "ED",
         13,
         sizeof(ED_RECORD),
         false,
         {Ix("EDREFE", 45, {I32(F(ED_RECORD, Localizador)), U16(F(ED_RECORD, Fecha))}),
          Ix("EDFETI", 46, {U16(F(ED_RECORD, Fecha)), Ch(F(ED_RECORD, TipoDia)), U16(F(ED_RECORD, Lista))})}},
        {"HABPLAN", "HP", 14, sizeof(HP_RECORD), false, {Ix("HPFECHA", 47, {U16(F(HP_RECORD, Fecha))})}},
        {"FECHA", "FE", 15, sizeof(FE_RECORD), false, {Ix("FEFE", 48, {U16(F(FE_RECORD, Fecha))})}},
        {"ENLACE",
         "EL",
         16,
         sizeof(EL_RECORD),
         false,
         {Ix("ELREFE", 49, {I32(F(EL_RECORD, Localizador)), U16(F(EL_RECORD, Desde))}),
          Ix("ELCLFE", 50, {I32(F(EL_RECORD, Cliente)), U16(F(EL_RECORD, Desde))})}},
        {"TALONES",
         "TA",
         17,
         sizeof(TA_RECORD),
         false,
         {Ix("TAFECHA", 51, {U16(F(TA_RECORD, Fecha)), I16(F(TA_RECORD, Numero))}, true),
          Ix("TAAGFE", 52, {I16(F(TA_RECORD, Agencia)), U16(F(TA_RECORD, Fecha)), I16(F(TA_RECORD, Numero))}),
          Ix("TATRAS", 53, {U16(F(TA_RECORD, FechaTraspaso))}), Ix("TACIF", 54, {Z(F(TA_RECORD, Cif)), U16(F(TA_RECORD, Fecha))}),
          Ix("TABANCO", 55, {I32(F(TA_RECORD, Banco)), U16(F(TA_RECORD, Fecha))})}},
        {"PAGOS",
         "PA",
         18,
         sizeof(PA_RECORD),
         false,
         {Ix("PAFAFE", 56, {I32(F(PA_RECORD, Factura)), Ch(F(PA_RECORD, Serie)), U16(F(PA_RECORD, Fecha))}),
          Ix("PAAGFE", 57,
             {I16(F(PA_RECORD, Agencia)), U16(F(PA_RECORD, Fecha)), I16(F(PA_RECORD, Numero)), I32(F(PA_RECORD, Factura)),
              Ch(F(PA_RECORD, Serie))},
             true)}},
        {"CUGRUPO",
         "CG",
         19,
         sizeof(CG_RECORD),
         false,
         {Ix("CGAGFE", 58, {I16(F(CG_RECORD, Agencia)), U16(F(CG_RECORD, Hasta))}),
          Ix("CGFECHA", 59, {U16(F(CG_RECORD, Hasta))})}},
        {"CUPOAG",
         "CP",
         20,
         sizeof(CP_RECORD),
         false,
         {Ix("CPAGFE", 60, {I16(F(CP_RECORD, Agencia)), U16(F(CP_RECORD, Hasta)), I16(F(CP_RECORD, Nivel))})}},
        {"CUPODET",
         "CQ",
         21,
         sizeof(CQ_RECORD),
         false,
         {Ix("CQAGFE", 61, {I16(F(CQ_RECORD, Agencia)), U16(F(CQ_RECORD, Noche))}),
          Ix("CQFECHA", 62, {U16(F(CQ_RECORD, Noche)), I16(F(CQ_RECORD, Agencia))})}},
        {"CUDETAIL",
         "CD",
         22,
         sizeof(CD_RECORD),
         false,
         {Ix("CDAGFE", 63, {I16(F(CD_RECORD, Agencia)), U16(F(CD_RECORD, FinAnyo))}),
          Ix("CDFE", 64, {U16(F(CD_RECORD, FinAnyo))})}},
        {"MANTEN",
         "MT",
         23,
         sizeof(MT_RECORD),
         true,
         {Ix("MTFECHA", 65, {U16(F(MT_RECORD, Fecha))}),
          Ix("MTPEND", 66, {Ch(F(MT_RECORD, Pendiente)), U16(F(MT_RECORD, Fecha))}),
          Ix("MTHABUB", 67, {I32(F(MT_RECORD, Habitacion)), I32(F(MT_RECORD, Ubicacion)), U16(F(MT_RECORD, Fecha))}),
          Ix("MTHPEND", 68,
             {Ch(F(MT_RECORD, Pendiente)), I32(F(MT_RECORD, Habitacion)), I32(F(MT_RECORD, Ubicacion)),
              U16(F(MT_RECORD, Fecha))})}},
        {"AGTEMP", "AP", 24, sizeof(AP_RECORD), false, {Ix("APAGFE", 70, {I32(F(AP_RECORD, Agencia)), U16(F(AP_RECORD, Anyo))})}},
        {"SALONRES",
         "SR",
         25,
         sizeof(SR_RECORD),
         false,
         {Ix("SRREFE", 71, {I32(F(SR_RECORD, Localizador)), U16(F(SR_RECORD, Fecha))}),
          Ix("SRFECHA", 72, {U16(F(SR_RECORD, Fecha))})}},
        {"LIBCAJA",
         "LC",
         26,
         sizeof(LC_RECORD),
         false,
         {Ix("LCFECHA", 73, {U16(F(LC_RECORD, Fecha)), I32(F(LC_RECORD, Hora))}),
          Ix("LCPVFE", 74, {I32(F(LC_RECORD, Proveedor)), U16(F(LC_RECORD, FechaFactura))}),
          Ix("LCFACT", 75, {I32(F(LC_RECORD, Factura)), Ch(F(LC_RECORD, Serie))}),
          Ix("LCFAFE", 76, {U16(F(LC_RECORD, FechaFactura))}),
          Ix("LCCREA", 77, {U16(F(LC_RECORD, FechaCreacion)), I32(F(LC_RECORD, HoraCreacion))}),
          Ix("LCTAFE", 78, {U16(F(LC_RECORD, FechaTalon)), I32(F(LC_RECORD, NumeroTalon))})}},
        {"LIBDET",
         "LD",
         27,
         sizeof(LD_RECORD),
         false,
         {Ix("LDFECHA", 79, {U16(F(LD_RECORD, Fecha)), U32(F(LD_RECORD, Hora)), I16(F(LD_RECORD, Linea))}),
          Ix("LDGCFE", 81, {I32(F(LD_RECORD, Cuenta)), U16(F(LD_RECORD, FechaFactura))})}},
        {"LIBCIER", "LR", 28, sizeof(LR_RECORD), false, {Ix("LRFECHA", 82, {U16(F(LR_RECORD, Fecha)), I32(F(LR_RECORD, Hora))})}},
        {"TTTEMP", "TE", 29, sizeof(TeRecord), false, {Ix("TETTFE", 83, {I32(F(TeRecord, Tarifa)), U16(F(TeRecord, Anyo))})}},
        {"LLAMADAS",
         "LL",
         30,
         sizeof(LL_RECORD),
         false,
         {Ix("LLFECHA", 84, {U16(F(LL_RECORD, Fecha)), I32(F(LL_RECORD, Hora))}),
          Ix("LLEXTENS", 85, {U16(F(LL_RECORD, Extension)), U16(F(LL_RECORD, Fecha))}),
          Ix("LLPROCED", 86, {U16(F(LL_RECORD, Origen)), U16(F(LL_RECORD, Fecha))})}},
        {"INTRES",
         "IR",
         31,
         sizeof(IR_RECORD),
         false,
         {Ix("IRFECHA", 87, {U16(F(IR_RECORD, Fecha)), I32(F(IR_RECORD, Hora))}),
          Ix("IRRE", 88, {I32(F(IR_RECORD, Localizador))}),
          Ix("IRCLFE", 89, {I32(F(IR_RECORD, Cliente)), U16(F(IR_RECORD, Fecha))})}},
        {"SALEXTRA",
         "SX",
         32,
         sizeof(SX_RECORD),
         false,
         {Ix("SXREFE", 92,
             {I32(F(SX_RECORD, Localizador)), U16(F(SX_RECORD, Fecha)), I32(F(SX_RECORD, Salon)), I16(F(SX_RECORD, Sesion))})}},
        {"CONTROL", "CN", 33, sizeof(CN_RECORD), false, {Ix("CNNUMERO", 93, {I16(F(CN_RECORD, Numero))})}},
        {"LIQHAB",
         "QH",
         34,
         sizeof(QH_RECORD),
         false,
         {Ix("QHHDFE", 94, {I32(F(QH_RECORD, Apartamento)), U16(F(QH_RECORD, Fecha))}, true),
          Ix("QHCLFE", 95, {I32(F(QH_RECORD, Propietario)), U16(F(QH_RECORD, Fecha)), I32(F(QH_RECORD, Apartamento))})}},
        {"MULTIPR",
         "MP",
         35,
         sizeof(MP_RECORD),
         false,
         {Ix("MPCLHD", 96, {I32(F(MP_RECORD, Propietario)), I32(F(MP_RECORD, Apartamento)), I32(F(MP_RECORD, Periodo))}),
          Ix("MPHDPE", 97, {I32(F(MP_RECORD, Apartamento)), I32(F(MP_RECORD, Periodo))}, true),
          Ix("MPPEHD", 98, {I32(F(MP_RECORD, Periodo)), I32(F(MP_RECORD, Apartamento))})}},
        {"LIQUIDA",
         "LQ",
         36,
         sizeof(LQ_RECORD),
         false,
         {Ix("LQFECHA", 99, {U16(F(LQ_RECORD, Fecha))}),
          Ix("LQCLFE", 100, {I32(F(LQ_RECORD, Propietario)), U16(F(LQ_RECORD, Fecha))}, true),
          Ix("LQPEFE", 101, {Ch(F(LQ_RECORD, Pendiente)), U16(F(LQ_RECORD, Fecha))}),
          Ix("LQPECL", 102, {Ch(F(LQ_RECORD, Pendiente)), I32(F(LQ_RECORD, Propietario))})}},
        {"LIQCARGO",
         "QC",
         37,
         sizeof(QC_RECORD),
         false,
         {Ix("QCHDFE", 103, {I32(F(QC_RECORD, Apartamento)), U16(F(QC_RECORD, Fecha)), I32(F(QC_RECORD, TipoCargo))}, true)}},
        // The production statistics: only ever emptied, so a key is all its record holds.
        {"PRODSTAT", "PS", 38, sizeof(PS_RECORD), false, {Ix("PSNUMERO", 104, {I32(F(PS_RECORD, Numero))})}},
        // The old guest data of the bookings, read by the start-up conversion only.
        {"DATADIC", "DI", 39, sizeof(DI_RECORD), false, {Ix("DIREFE", 106, {I32(F(DI_RECORD, Localizador))})}},
        {"LOG",
         "LG",
         40,
         sizeof(LG_RECORD),
         false,
         {Ix("LGFECHA", 107, {U16(F(LG_RECORD, Fecha))}),
          Ix("LGREFE", 110, {I32(F(LG_RECORD, Localizador)), U16(F(LG_RECORD, Fecha))})}},
        {"LIQPAGO",
         "LP",
         41,
         sizeof(LP_RECORD),
         false,
         {Ix("LPCLPR", 111,
             {I32(F(LP_RECORD, Propietario)), U32(F(LP_RECORD, FechaLiquidacion)), I32(F(LP_RECORD, Periodo)),
              U16(F(LP_RECORD, Fecha))}),
          Ix("LPCLFE", 112, {I32(F(LP_RECORD, Propietario)), U16(F(LP_RECORD, Fecha))}),
          Ix("LPFECL", 113, {U16(F(LP_RECORD, Fecha)), I32(F(LP_RECORD, Propietario))})}},
        // Files of our own, numbered after the given ones.
        // The operators', technicians' and groups' password hashes: a data file, so that no hash
        // travels in the change notices every workstation receives.
        {"CLAVES",
         "CV",
         42,
         sizeof(CV_RECORD),
         false,
         {Ix("CVTINU", 114, {I32(F(CV_RECORD, Tipo)), I32(F(CV_RECORD, Numero))}, true)}},
        // The previous records of issued invoices, appended before an invoice is rewritten or deleted;
        // equal keys keep the order they were appended in.
        {"FAHIST", "FH", 43, sizeof(FH_RECORD), false, {Ix("FHFANU", 115, {I32(F(FH_RECORD, Numero)), Ch(F(FH_RECORD, Serie))})}},
        // The server's log, shared by every workstation.
        {"SERVLOG",
         "SL",
         44,
         sizeof(SL_RECORD),
         false,
         {Ix("SLFECHA", 116, {U16(F(SL_RECORD, Fecha)), I32(F(SL_RECORD, Hora))})}},
        // The lock of the accounting export, one export at a time over the whole database; no
        // record is ever written.
        {"EXPCONTA", "XC", 45, sizeof(XC_RECORD), false, {Ix("XCNUMERO", 117, {I32(F(XC_RECORD, Numero))})}},
        // The lock of the start-up conversions, one workstation converting at a time; no record is
        // ever written.
        {"BLOQCONV", "BQ", 46, sizeof(BQ_RECORD), false, {Ix("BQNUMERO", 118, {I32(F(BQ_RECORD, Numero))})}},
        // What the feeds stored of each handed-over work file, written with the lines' charges.
        {"ENTREGAS",
         "ET",
         47,
         sizeof(ET_RECORD),
         false,
         {Ix("ETCLAVE", 119, {I32(F(ET_RECORD, Origen)), U32(F(ET_RECORD, ClaveAlta)), U32(F(ET_RECORD, ClaveBaja))}, true)}},
    };
}

// size and capacity are neighbouring parameters of the same type, so exchanging them in a call
// compiles without complaint; the record size comes first. A table has exactly one key field,
// whereas a file may have several indexes of several fields each. localOnly stays false unless the
// call says otherwise, which EXTENS and AGNOMBRE do.
TableDef T(const char* name, int number, uint32_t size, uint32_t capacity, KeyField key, bool localOnly = false)
{
    // The members are assigned by name, so a change in the order of TableDef's members cannot
    // shift a value into the wrong place, as it could with a braced list. A member not assigned
    // below keeps whatever default TableDef gives it.
    TableDef t;
    t.name = name;
    t.number = number;
    // Each call passes sizeof of its record struct, so adding a member to a record can change the
    // stored size without any edit in the list. Such a change alters the layout of the table and
    // not just the code.
    t.recordSize = size;
    t.capacity = capacity;
    t.localOnly = localOnly;
    // Key32 accepts int32_t and uint32_t members alone, so each table built below is keyed on four
    // bytes and a record with a 16-bit number cannot be listed without changing its type.
    t.key = key;
    return t;
}

// Table numbers are a series of their own: file 1 is AGENCIA and table 1 is HATIPO. They follow
// the position in the list up to 39 and then part from it, MAILING being the fortieth entry but
// number 41, so a number must never be used as an index into the vector. The key is mostly Numero,
// but not everywhere: FIESTA is keyed by Anyo, SALRACK, EXTENS and EXTHOTEL by Extension, AGNOMBRE
// by Posicion and AGINET by Agencia.
std::vector<TableDef> Tables()
{
    // Unnamed and reserved table numbers: 40, 48, 52.
    return {
        T("HATIPO", 1, sizeof(HT_RECORD), 10, Key32(F(HT_RECORD, Numero))),
        T("CCONT", 2, sizeof(CC_RECORD), 20, Key32(F(CC_RECORD, Numero))),
        T("CEXTRA", 3, sizeof(CE_RECORD), 250, Key32(F(CE_RECORD, Numero))),
        T("TIVA", 4, sizeof(TV_RECORD), 20, Key32(F(TV_RECORD, Numero))),
        T("FIESTA", 5, sizeof(FI_RECORD), 50, Key32(F(FI_RECORD, Anyo))),
        T("CENTTEL", 6, sizeof(CT_RECORD), 25, Key32(F(CT_RECORD, Numero))),
        T("DEFCENT", 7, sizeof(DC_RECORD), 1, Key32(F(DC_RECORD, Numero))),
        T("HABDEF", 8, sizeof(HD_RECORD), 500, Key32(F(HD_RECORD, Numero))),
        T("SALRACK", 9, sizeof(SK_RECORD), 500, Key32(F(SK_RECORD, Extension))),
        T("TARJETA", 10, sizeof(TC_RECORD), 25, Key32(F(TC_RECORD, Numero))),
        T("EXTENS", 11, sizeof(EX_RECORD), 500, Key32(F(EX_RECORD, Extension)), true),
        T("DETDIA", 12, sizeof(DT_RECORD), 1, Key32(F(DT_RECORD, Numero))),
        T("GENDAT", 13, sizeof(GD_RECORD), 1, Key32(F(GD_RECORD, Numero))),
        T("PAQUET", 14, sizeof(PQ_RECORD), 20, Key32(F(PQ_RECORD, Numero))),
        T("AGTABLA", 15, sizeof(AT_RECORD), 9999, Key32(F(AT_RECORD, Numero))),
        T("FACTDEF", 16, sizeof(FD_RECORD), 20, Key32(F(FD_RECORD, Numero))),
        T("HABRACK", 17, sizeof(HR_RECORD), 500, Key32(F(HR_RECORD, HR_NUMERO))),
        T("AGNOMBRE", 18, sizeof(AN_RECORD), 9999, Key32(F(AN_RECORD, Posicion)), true),
        T("CONTA", 19, sizeof(CO_RECORD), 5, Key32(F(CO_RECORD, Numero))),
        T("DESCUENT", 20, sizeof(DS_RECORD), 50, Key32(F(DS_RECORD, Numero))),
        T("ENTRA", 21, sizeof(EN_RECORD), 1, Key32(F(EN_RECORD, Numero))),
        T("OPERADOR", 22, sizeof(OP_RECORD), 50, Key32(F(OP_RECORD, Numero))),
        T("CONTAUX", 23, sizeof(CX_RECORD), 1, Key32(F(CX_RECORD, Numero))),
        T("TARIFA", 24, sizeof(TtRecord), 100, Key32(F(TtRecord, Numero))),
        T("EXTHOTEL", 25, sizeof(EH_RECORD), 250, Key32(F(EH_RECORD, Extension))),
        T("CARTAS", 26, sizeof(CA_RECORD), 4, Key32(F(CA_RECORD, Numero))),
        T("CENTRAL", 27, sizeof(CS_RECORD), 100, Key32(F(CS_RECORD, Numero))),
        T("UBICA", 28, sizeof(UB_RECORD), 100, Key32(F(UB_RECORD, Numero))),
        T("TECNICO", 29, sizeof(TN_RECORD), 50, Key32(F(TN_RECORD, Numero))),
        T("SALONES", 30, sizeof(SA_RECORD), 25, Key32(F(SA_RECORD, Numero))),
        T("EXSALON", 31, sizeof(ES_RECORD), 25, Key32(F(ES_RECORD, Numero))),
        T("BANCOS", 32, sizeof(BaRecord), 50, Key32(F(BaRecord, Numero))),
        T("GCUENTAS", 33, sizeof(GU_RECORD), 200, Key32(F(GU_RECORD, Numero))),
        T("DOCDEF", 34, sizeof(DD_RECORD), 10, Key32(F(DD_RECORD, Numero))),
        T("NACION", 35, sizeof(NA_RECORD), 1000, Key32(F(NA_RECORD, Numero))),
        T("COLORES", 36, sizeof(KL_RECORD), 200, Key32(F(KL_RECORD, Numero))),
        T("PROCEDEN", 37, sizeof(PC_RECORD), 25, Key32(F(PC_RECORD, Numero))),
        T("TIPOCL", 38, sizeof(TP_RECORD), 10, Key32(F(TP_RECORD, Numero))),
        T("PROVTAB", 39, sizeof(PT_RECORD), 9999, Key32(F(PT_RECORD, Numero))),
        T("MAILING", 41, sizeof(ML_RECORD), 32, Key32(F(ML_RECORD, Numero))),
        T("LISTDEF", 42, sizeof(LF_RECORD), 100, Key32(F(LF_RECORD, Numero))),
        T("CARHAB", 43, sizeof(CH_RECORD), 32, Key32(F(CH_RECORD, Numero))),
        T("AGINET", 44, sizeof(AgInetRecord), 9999, Key32(F(AgInetRecord, Agencia))),
        T("LISTAUTO", 45, sizeof(LA_RECORD), 250, Key32(F(LA_RECORD, Numero))),
        T("LLAMTAR", 46, sizeof(LT_RECORD), 100, Key32(F(LT_RECORD, Numero))),
        T("SOCIEDAD", 47, sizeof(SO_RECORD), 10, Key32(F(SO_RECORD, Numero))),
        T("TEMPORA", 49, sizeof(TM_RECORD), 4, Key32(F(TM_RECORD, Numero))),
        T("MPCARGOS", 50, sizeof(QT_RECORD), 50, Key32(F(QT_RECORD, Numero))),
        T("MPLIQ", 51, sizeof(MQ_RECORD), 1, Key32(F(MQ_RECORD, Numero))),
        T("FORMPAG", 53, sizeof(FP_RECORD), 100, Key32(F(FP_RECORD, Numero))),
        T("LOGOP", 54, sizeof(LO_RECORD), 10, Key32(F(LO_RECORD, Numero))),
        T("WIZARD", 55, sizeof(WZ_RECORD), 10, Key32(F(WZ_RECORD, Numero))),
    };
}

#undef F

// Puts the name, the definition version and both lists together in one value. Nothing here
// compares the entries with each other, so keeping names and numbers distinct rests with whoever
// edits the lists; the look-ups below stop at the first match, and a repeated number would hide
// the later entry.
recordstore::Schema Build()
{
    recordstore::Schema s;
    s.program = kProgramName;
    s.version = kDefinitionVersion;
    // Files() and Tables() return temporaries, so the vectors are moved into the schema. No
    // pointer into them may be taken before the schema has reached its final place in
    // CatalogueSchema().
    s.files = Files();
    s.tables = Tables();
    return s;
}

}  // namespace

// Everything else in this source that needs the catalogue comes through here, so all look-ups see
// the same object. The pointers they return lead into it and stay valid until the static objects
// are destroyed at program exit; callers must not delete them.
const recordstore::Schema& CatalogueSchema()
{
    // A local static is built when control first reaches this line, and the language makes other
    // threads arriving meanwhile wait until it is complete. It can thus be used from the
    // initialisers of other sources, whatever order those run in. If building throws, the next
    // call tries again.
    static const recordstore::Schema schema = Build();
    return schema;
}

// A linear walk that compares the full catalogue name, letter case included. "CLIENTE" finds file
// 2, whereas "cliente" or the short code "CL" finds nothing and gives nullptr, which the caller
// must test before using the result.
const recordstore::FileDef* FindFileDef(std::string_view name)
{
    // The loop variable has to be a reference. With a copy, the address returned would be that of
    // a local object that is gone once the function ends.
    for (const auto& f : CatalogueSchema().files)
        if (f.name == name) return &f;
    return nullptr;
}

// The number is matched against the entry and not used as a position: AGENCIA is number 1 but
// stands at position 0. For example 43 gives FAHIST, while 0 or 48 matches no entry and gives
// nullptr.
const recordstore::FileDef* FindFileDef(int number)
{
    for (const auto& f : CatalogueSchema().files)
        if (f.number == number) return &f;
    return nullptr;
}

namespace {
// The shared walk behind both forms of FindIndexDef: the files in catalogue order and, inside
// each, its indexes, until match accepts one. The file has to be reported separately because the
// result points at the index alone. owner may be null when the caller does not want the file.
template <typename Match> const recordstore::IndexDef* FindIndexWhere(Match match, const recordstore::FileDef** owner)
{
    for (const auto& f : CatalogueSchema().files)
        for (const auto& i : f.indexes)
            if (match(i)) {
                // f refers to the entry inside the static schema, so the address handed out here
                // outlives the loop and the call.
                if (owner) *owner = &f;
                return &i;
            }
    // On a miss the caller's pointer is cleared as well, so a variable reused over several
    // searches cannot keep the file of an earlier hit.
    if (owner) *owner = nullptr;
    return nullptr;
}
}  // namespace

// Index names are searched over all files, so no file name is needed. "FAPECIF" passes the first
// five files, matches in FACTURAS and returns index 21 with owner set to file 6. The lambda
// captures name by reference, which is sound because it is called and dropped before this function
// returns.
const recordstore::IndexDef* FindIndexDef(std::string_view name, const recordstore::FileDef** owner)
{
    return FindIndexWhere([&](const recordstore::IndexDef& i) { return i.name == name; }, owner);
}

// Works without a file number because index numbers are unique over the whole catalogue. 84 gives
// LLFECHA with LLAMADAS as its owner; 41 is a reserved number with no entry, so it gives nullptr
// and a null owner.
const recordstore::IndexDef* FindIndexDef(int number, const recordstore::FileDef** owner)
{
    return FindIndexWhere([&](const recordstore::IndexDef& i) { return i.number == number; }, owner);
}

// Tables are searched apart from files and indexes, and a name may occur in more than one of these
// groups. "AGNOMBRE" is table 18 here, but FindIndexDef knows the same name as index 2 of the file
// AGENCIA, so the caller must choose the look-up that fits.
const recordstore::TableDef* FindTableDef(std::string_view name)
{
    for (const auto& t : CatalogueSchema().tables)
        if (t.name == name) return &t;
    return nullptr;
}

// A table number means nothing to the file look-up and the reverse: 22 is OPERADOR here and
// CUDETAIL in FindFileDef. The reserved numbers 40, 48 and 52 give nullptr.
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
// The card block starts at byte 307 of the company record, so the range covers bytes 356 and 357.
// These card offsets are plain numbers and do not follow the struct as the F() keys do: if a
// member is added or resized ahead of the block, they have to be corrected by hand.
constexpr ByteRange kEmpresaCard[] = {{307 + 49, 2}};
// The same block starts at 270 in the booking record, which puts the two bytes at 319 and 320.
constexpr ByteRange kEngrupoCard[] = {{270 + 49, 2}};
// The request record has no block to count from: the offset is given directly and the range is
// five bytes long, 433 to 437.
constexpr ByteRange kIntresCard[] = {{433, 5}};
// Passwords live hashed in the credential file CLAVES; the bytes that held them stay blank.
constexpr ByteRange kOperadorClave[] = {{offsetof(OP_RECORD, Clave), sizeof(OP_RECORD::Clave)}};
// Offset and length both come from the struct, so the range follows the member if it moves or
// grows. The braces also refuse a narrowing conversion, so a member longer than the 65535 bytes a
// uint16_t can count would stop the compilation and not be cut short.
constexpr ByteRange kTecnicoClave[] = {{offsetof(TN_RECORD, Clave), sizeof(TN_RECORD::Clave)}};
constexpr ByteRange kEntraClaves[] = {{offsetof(EN_RECORD, ClavesGrupo), sizeof(EN_RECORD::ClavesGrupo)}};
}  // namespace

// Takes table names as well as file names, in spite of the parameter's name: the last three
// entries are replicated tables. The span points at the constant arrays above, which exist for the
// whole run, so a caller may keep it. A record type with more than one range needs just a longer
// array, because callers loop over the span.
std::span<const ByteRange> NeverStoredRanges(std::string_view file)
{
    if (file == "CLIENTE") return kClienteCard;
    if (file == "EMPRESA") return kEmpresaCard;
    if (file == "ENGRUPO") return kEngrupoCard;
    if (file == "INTRES") return kIntresCard;
    // From here on the names are tables: OPERADOR is number 22, TECNICO 29 and ENTRA 21.
    if (file == "OPERADOR") return kOperadorClave;
    if (file == "TECNICO") return kTecnicoClave;
    if (file == "ENTRA") return kEntraClaves;
    // An empty span means there is nothing to blank, and a loop over it does no work. A misspelt
    // name gives the same answer as a name without ranges, so a new entry must match the catalogue
    // name exactly.
    return {};
}

// Overwrites the caller's own buffer and leaves its length alone, so it has to run before the
// record is written, and the caller cannot read the blanked bytes from that buffer afterwards.
// Running it twice does no harm, and for a name without ranges the record stays as it was.
void BlankNeverStored(std::string_view file, std::vector<uint8_t>& record)
{
    // The test keeps fill_n inside the vector, and a range is blanked whole or left alone. For
    // EMPRESA the end is 356 + 2 = 358, so a record of 358 bytes or more has bytes 356 and 357 set
    // to zero, while a shorter one is not touched by this range.
    for (const auto& r : NeverStoredRanges(file))
        if (r.offset + r.length <= record.size()) std::fill_n(record.begin() + r.offset, r.length, uint8_t{0});
}

// Answers the question and enforces nothing itself: code that updates or deletes records has to
// ask first. FAHIST holds the earlier states of invoices, so changing a record there would lose
// the history it is kept for. Another file of this kind has to be added to this comparison, since
// FileDef entries carry no such mark in the list above.
bool AppendOnlyFile(std::string_view file) { return file == "FAHIST"; }

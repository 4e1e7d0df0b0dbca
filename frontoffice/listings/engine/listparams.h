// The parameters of the listing menu's listings: the catalogue of 103 parameters (caption,
// control kind, width), the 60 control kinds with their option texts, the slots of each listing
// and the rules that hide rows and fix values as the chosen values change. Fixed data and pure
// functions: no control is touched, so the rules are tested without a window.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

inline constexpr int32_t kListParams = 103;  // parameters 1..103
inline constexpr int32_t kParamKinds = 60;   // control kinds 1..60
inline constexpr int kParamSlots = 12;       // rows of one listing

// The control a kind is made of.
enum class TParamControl {
    Fecha,         // date edit
    Numero,        // number edit, 32-bit integer
    Importe,       // number edit, money
    Opciones,      // option list of fixed texts
    TiposFactura,  // option list of invoice kinds (kind 5)
    Meses,         // option list of nine months from the business date's (kind 19)
    Casilla,       // check box without caption
    Texto,         // text edit, 15 characters
    Agencia,       // agency number and name
    Cliente,       // client box
    Propietario,   // client box in owner mode
    Empresa,       // company box
    Proveedor,     // supplier box
    TablaCodigos,  // code-table box (Box names its class)
    Ubicacion,     // room or location chooser
    Correo,        // message files of the e-mail folder
    Etiquetas,     // label-sheet layout editor
    Documento,     // document layout editor (DocType 3 or 4)
};

struct TParamKind {
    TParamControl Control;
    std::span<const std::string_view> Items;  // option lists with fixed texts
    int Selected = 0;                         // the item selected when the box is built
    std::string_view Box;                     // class of a code-table box
    int32_t DocType = 0;                      // document layout editors
};

struct TListParam {
    std::string_view Caption;  // empty for 44 and 73
    int32_t Kind;
    int32_t Width;  // character cells of a kind-2 number edit; 0 none
};

// Parameter 1..103; a parameter with kind 0 outside.
const TListParam& ListParam(int32_t param);
// Kind 1..60; Kind(1) for others is not asked.
const TParamKind& ParamKind(int32_t kind);
// The parameters of listing 1..93 in slot order (empty for none and outside 1..93).
std::span<const int32_t> ListingParams(int32_t listing);
// The widest caption's characters among the 103 and the largest catalogue width.
int32_t WidestParamCaption();
int32_t LargestParamWidth();
// The picture of a number parameter's edit ("" for none).
std::string_view NumberPicture(int32_t param);

// Kind 19: nine months from the business date's month on, like "Enero 2004"; the item's first day.
std::vector<std::pair<std::string, uint16_t>> MonthItems(uint16_t businessDate);
// Kind 5, the invoice kinds: every item always ("Prepagos" only with "Facturas de prepagos").
std::vector<std::string> InvoiceKindItems(bool facturasDePrepagos);
// The kind of invoice (0 every series but the alternative numbering, 1 cash, 2 credit,
// 3 prepayments, 4 alternative numbering, 5 every series) of an item index of kind 5; -1 stays.
int32_t InvoiceKindOfItem(int32_t item, bool facturasDePrepagos);

// What the rules read besides the values.
struct TParamFlags {
    bool RestauranteSeparado = false;
    bool NoShow = false;
    bool ListasDeCorreo = false;
    bool RackHistorico = false;
    bool UsarAgenciasUsoInterno = false;
    bool ActTipoCliente = false;
    bool ActProcedencia = false;
    bool NumeracionUnica = false;  // GENDAT +67
    uint16_t BusinessDate = 0;
};
// The flags as the live tables hold them.
TParamFlags CurrentParamFlags();

// One row of a listing's panel. Value: option lists the item index (-1 none), check boxes 0 or
// 1, code-table boxes the code, dates the day number, agencies and identification boxes the number.
struct TParamRow {
    int32_t Param = 0;  // 0: empty slot
    int32_t Value = 0;
    bool Shown = false;
    uint16_t MinDate = 0;  // a date's lower bound (0: none)
};
using TParamRows = std::array<TParamRow, kParamSlots>;

// The rows of a listing with their parameters (values 0).
TParamRows ListingRows(int32_t listing);
// Slot 0..11 of the parameter in the rows, or -1.
int FindParamSlot(const TParamRows& rows, int32_t param);
// Shows the rows that apply to the values and fixes the values the listing's rules fix.
void ApplyParamRules(int32_t listing, TParamRows& rows, const TParamFlags& flags);
// The value changes one change brings with it (listing 39: "Enviar archivo" follows
// "Crear archivo"). Slot of the changed row.
void ApplyParamChange(int32_t listing, int slot, TParamRows& rows);
// The slot of the first shown date the listing needs and the user left empty, -1 when none: a
// "Fecha", "Desde fecha", "Hasta fecha" or "Fecha cobros"; "Desde fecha" may stay empty where the
// listing then starts from the first record (12, 13, 18, 22), "Fecha" where it then takes the
// business date (5, 11), "Fecha actividad" always.
int EmptyDateSlot(int32_t listing, const TParamRows& rows);
// Listing 40's period after a change of "Desde fecha" (fromChanged) or "Hasta fecha": never
// reversed, never more than twelve calendar months.
std::pair<uint16_t, uint16_t> AdjustPeriodo(uint16_t desde, uint16_t hasta, bool fromChanged);

// The check of "Agrupado por cuenta contable": one text per extra-charge account (CEXTRA, from
// its first record) whose accounting line is not 1..20, as the user is told of it.
std::vector<std::string> CuentasExtraSinContable();

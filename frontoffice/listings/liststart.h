// The listing menu's start table: for each listing number, the function that makes its listing
// from the values of the menu's parameter box. The menu knows no listing's internals; a number
// without an entry starts nothing. Each family of listings adds its entries in its own
// Register…Starts function, called from RegisterListStarts.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "frontoffice/listings/engine/listparams.h"

class TListThread;

// What a start function reads: the chosen listing, its rows with the values read from the
// controls (dates 0 when empty, option lists -1 when nothing is chosen), the texts of its text
// rows and the business date.
struct TListStartValues {
    int32_t Listing = 0;
    TParamRows Rows{};
    std::array<std::string, kParamSlots> Texts{};  // text edits and the "Carta" file name
    uint16_t BusinessDate = 0;
    bool FacturasDePrepagos = false;  // the hotel's option: the invoice kinds offer "Prepagos"
    int32_t Ubicacion = 0;            // the location of a "Ubic / Habit" row, whose value is the room

    // The parameter's row is one of the listing's.
    bool Has(int32_t param) const;
    // The value of parameter 1..103 in the rows; absent when the listing has no such row.
    int32_t Value(int32_t param, int32_t absent = 0) const;
    bool Checked(int32_t param) const { return Value(param) != 0; }
    const std::string& Text(int32_t param) const;
    // The first row whose parameter has this caption ("Desde fecha", "Orden" …), as Value does.
    int32_t ValueOf(std::string_view caption, int32_t absent = 0) const;
    bool CheckedOf(std::string_view caption) const { return ValueOf(caption) != 0; }
    // The order letter of a kind-9 "Orden": item 1 'O', item 2 'D', others 'U'.
    char OrderLetter() const;
    // An invoice-kind "Tipo" (kind 5) as the invoice listings' kind 0..5; -1 stays.
    int32_t InvoiceKind(int32_t param) const;
};

// "Apaisado" checked: wide pages.
void SetApaisado(TListThread& listing, const TListStartValues& values);

// The mailing's message file: the letter chosen in "Carta" inside the folder, with a separator
// between them when the folder ends without one. Empty, so that nothing starts, when the folder
// is empty or the letter is no plain file name (empty, a separator or "..").
std::string EmailLetterFile(std::string_view folder, std::string_view letter);
// The same in the folder of the setting emaildirectory.
std::string EmailLetterFile(std::string_view letter);

// Makes the listing configured from the values; null starts nothing.
using TListStartFn = std::function<std::unique_ptr<TListThread>(const TListStartValues&)>;

// Adds or replaces the entry of listing 1..93.
void AddListStart(int32_t listing, TListStartFn start);
// The entry of a listing, null when it has none.
const TListStartFn* FindListStart(int32_t listing);
// The listing a number starts with these values (null without an entry).
std::unique_ptr<TListThread> MakeListStart(const TListStartValues& values);

// The table as the program fills it (a later call does nothing).
void RegisterListStarts();
void RegisterCajaStarts();  // 5, 6, 69
// The invoice and financial listings' entries.
void RegisterFacturaStarts();
void RegisterRecepcionStarts();  // listings 1, 4 and 25
// Listings 23, 24, 28, 29 and 53 (startcierre.cpp).
void RegisterCierreStarts();
// Listings 7, 10, 37, 54 and 59 ("Contado").
void RegisterCargoStarts();
void RegisterStatStarts();    // 19, 20, 21
void RegisterDiarioStarts();  // the day and period lists (startdiarios.cpp)
void RegisterParteStarts();   // listings 17, 33, 42, 60, 75, 82 and 83 (startpartes.cpp)
void RegisterPisosStarts();   // listings 2, 3, 14, 36 and 38
void RegisterImportStarts();  // listings 56, 61, 62, 77 and 78 (startimport.cpp)
// Listing 39 (startpolicia.cpp).
void RegisterPoliciaStarts();
void RegisterExtractStarts();  // listings 35, 45 and 85 (startextract.cpp)
void RegisterCuentaStarts();   // listings 30, 44, 71, 73, 74, 87, 88 and 92 (startcuentas.cpp)
// Listings 34, 40, 58, 72 and 79 (startstats.cpp).
void RegisterStatVentaStarts();
// Listing 59 with "Tipo" "Crédito": the collection forecast over its history months.
std::unique_ptr<TListThread> StartPrevisionCredito(const TListStartValues& values);
// The partners' lists, labels, prices and the mailing (startmaestros.cpp).
void RegisterMaestroStarts();

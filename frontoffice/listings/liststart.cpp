// The listing menu's start table.
#include "frontoffice/listings/liststart.h"

#include <map>
#include <mutex>
#include <utility>

#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/foundation/texthelpers.h"
#include "frontoffice/listings/engine/listthread.h"

namespace {

// Keeps the table from listing number to start function and gives start functions their access to
// the parameter values. RegisterListStarts fills the table once through the family functions,
// which has to happen before MakeListStart can find anything. MakeListStart then looks up the
// chosen number and calls its function with the values. A mutex guards each lookup and insertion,
// but is not held while a start function runs.
std::map<int32_t, TListStartFn>& StartTable()
{
    static std::map<int32_t, TListStartFn> table;
    return table;
}

std::mutex& StartTableMutex()
{
    static std::mutex m;
    return m;
}

}  // namespace

bool TListStartValues::Has(int32_t param) const { return FindParamSlot(Rows, param) >= 0; }

int32_t TListStartValues::Value(int32_t param, int32_t absent) const
{
    const int slot = FindParamSlot(Rows, param);
    return slot < 0 ? absent : Rows[static_cast<size_t>(slot)].Value;
}

// Returns a reference, either into Texts, valid as long as these values live, or to a static empty
// string when the row is absent.
const std::string& TListStartValues::Text(int32_t param) const
{
    static const std::string none;
    const int slot = FindParamSlot(Rows, param);
    return slot < 0 ? none : Texts[static_cast<size_t>(slot)];
}

int32_t TListStartValues::ValueOf(std::string_view caption, int32_t absent) const
{
    for (const TParamRow& row : Rows)
        if (row.Param != 0 && ListParam(row.Param).Caption == caption) return row.Value;
    return absent;
}

char TListStartValues::OrderLetter() const
{
    // A missing row and a list with nothing chosen both give -1 and so 'U'.
    switch (ValueOf("Orden", -1)) {
    case 1: return 'O';
    case 2: return 'D';
    default: return 'U';
    }
}

int32_t TListStartValues::InvoiceKind(int32_t param) const { return InvoiceKindOfItem(Value(param, -1), FacturasDePrepagos); }

void SetApaisado(TListThread& listing, const TListStartValues& values)
{
    if (values.Checked(50)) listing.SetOrientation(1);
}

std::string EmailLetterFile(std::string_view folder, std::string_view letter)
{
    // The test for ".." looks anywhere in the name, so "a..b.txt" is refused too, as is a name
    // with an embedded null character.
    const bool plain = !letter.empty() && letter.find_first_of("/\\") == std::string_view::npos &&
                       letter.find("..") == std::string_view::npos && letter.find('\0') == std::string_view::npos;
    if (folder.empty() || !plain) return {};
    return FolderFile(folder, letter);
}

std::string EmailLetterFile(std::string_view letter) { return EmailLetterFile(GetIniEntry(inikey::emaildirectory), letter); }

void AddListStart(int32_t listing, TListStartFn start)
{
    std::lock_guard lock(StartTableMutex());
    StartTable()[listing] = std::move(start);
}

const TListStartFn* FindListStart(int32_t listing)
{
    std::lock_guard lock(StartTableMutex());
    const auto it = StartTable().find(listing);
    // A std::map does not move its entries, so the pointer stays valid after the lock is released,
    // even when other listings are added.
    return it == StartTable().end() ? nullptr : &it->second;
}

std::unique_ptr<TListThread> MakeListStart(const TListStartValues& values)
{
    const TListStartFn* start = FindListStart(values.Listing);
    // An entry may hold an empty function, and calling that would throw.
    return start && *start ? (*start)(values) : nullptr;
}

void RegisterListStarts()
{
    static std::once_flag once;
    // A second thread arriving during the first call waits until the table is complete.
    std::call_once(once, [] {
        // Each family of listings adds its entries here.
        RegisterCajaStarts();
        RegisterFacturaStarts();
        RegisterRecepcionStarts();
        RegisterCierreStarts();
        RegisterCargoStarts();
        RegisterStatStarts();
        RegisterDiarioStarts();
        RegisterParteStarts();
        RegisterPisosStarts();
        RegisterImportStarts();
        RegisterPoliciaStarts();
        RegisterExtractStarts();
        RegisterCuentaStarts();
        RegisterStatVentaStarts();
        RegisterMaestroStarts();
    });
}

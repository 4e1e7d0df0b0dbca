// UPr.
#include "frontoffice/controls/upr.h"

#include <algorithm>
#include <cctype>

#include "frontoffice/client/database.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/controls/pagegrid.h"
#include "frontoffice/foundation/texthelpers.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/helpers/calendars.h"
#include "frontoffice/helpers/texts.h"
#include "libraries/settings/codepage.h"

namespace {
constexpr int kGridRows = 13;  // the title row and 12 concept rows
}

// The grid belongs to the owner and can outlive this object, which keeps only a pointer to it.
// Five columns are the caption plus one for each season, so the count must follow kPriceSeasons.
UPr::UPr(TControl* owner)
{
    Grid = Create<TPageGrid>(owner);
    Grid->SetParent(owner);
    Grid->SetColCount(5);
    Grid->AddColumn("", "X30");
    for (int season = 1; season <= kPriceSeasons; ++season) Grid->AddColumn(GetNombreTemporada(season), "M8");
    Grid->SetRowCount(kGridRows);
    Grid->OnButtonClick = [this](TObject* sender, int button) { PageButtonClick(sender, button); };
    Grid->OnSelectGridCell = [this](TObject*, int col, int row) { CellClick(col, row); };
}

UPr::~UPr()
{
    // Both handlers capture this object, so they are detached from the grid that stays behind. The
    // open edit was created without an owner and is deleted here.
    if (Grid) {
        Grid->OnButtonClick = nullptr;
        Grid->OnSelectGridCell = nullptr;
    }
    delete Editor;
}

// The first valid letter is final, since Kind then no longer is ' '. It fixes the concept of each
// row, and codes beyond kPriceRows are dropped.
void UPr::SetTipo(char letter)
{
    if (Kind != ' ' || (letter != 'A' && letter != 'G' && letter != 'P' && letter != 'T')) return;
    Kind = letter;
    const auto codes = FilasSegmento(letter);
    NumRows = static_cast<int16_t>(std::min<size_t>(codes.size(), kPriceRows));
    Rows = {};
    for (int16_t i = 0; i < NumRows; ++i) Rows[static_cast<size_t>(i)].Concepto = codes[static_cast<size_t>(i)];
    Reload();
}

void UPr::SetAgencia(int16_t number)
{
    if (number == Agency) return;
    Agency = number;
    Reload();
}

void UPr::SetFecha(uint16_t day)
{
    if (day == Date) return;
    Date = day;
    Reload();
}

// Clears the prices but keeps the concepts, and leaves Detail holding at least the key, which
// Save() needs for a record not stored yet. The setters can come in any order, because nothing is
// read until agency, day and letter are all set. The grid is not redrawn.
void UPr::Reload()
{
    for (TPriceRow& row : Rows) row.Precio = {};
    Found = false;
    Detail = PriceDetailKey(static_cast<char>(OwnerKind), Agency, Date, Kind);
    if (!Keyed()) return;
    Found = ReadPriceDetail(Detail, Detail);
    LoadPriceRows(Detail, std::span<TPriceRow>(Rows.data(), static_cast<size_t>(NumRows)));
}

std::string UPr::RowCaption(int row) const
{
    if (row < 1 || row > NumRows) return {};
    const int32_t code = Rows[static_cast<size_t>(row - 1)].Concepto;
    // Codes 1 to 20 are room types and get a composed caption. Code 2, named DOBLE with Clase 1,
    // reads "Alojamiento en doble" for 'G' and "Apartamento doble" for 'P'.
    if (code < 1 || code > 20) return GetNombreConcepto(code);
    // LowerCase() works on code page 850 text, hence the conversion there and back.
    const std::string name = Cp850ToUtf8(LowerCase(Utf8ToCp850(GetNombreConcepto(code))));
    if (Kind == 'G') return "Alojamiento en " + name;
    TSyncTable types;
    // Searching a clone leaves the catalog table on its current record.
    SyncCatalog().Table("HATIPO").Clone(types);
    const int unit = types.Find(code) ? types.Rec<HT_RECORD>().Clase : 0;
    return GetTipoUnidad(unit) + " " + name;
}

void UPr::Paint()
{
    Grid->BeginUpdate();
    int r = 1;
    // Grid row r shows row FirstRow + r. With FirstRow 24 and 25 rows only r = 1 is drawn, and
    // ClearFrom(2) wipes what the previous page left below.
    for (; r < Grid->RowCount() && FirstRow + r <= NumRows; ++r) {
        const int row = FirstRow + r;
        const TPriceRow& prices = Rows[static_cast<size_t>(row - 1)];
        Grid->SetValue(0, r, RowCaption(row));
        const char* picture = PriceKind(prices.Concepto, Kind).DisplayPicture;
        for (int season = 1; season <= kPriceSeasons; ++season)
            Grid->SetCellPicture(season, r, prices.Precio[static_cast<size_t>(season - 1)], picture);
    }
    Grid->ClearFrom(r);
    Grid->EndUpdate();
}

void UPr::Refresh()
{
    FirstRow = 0;
    // The title row doesn't count, so 12 rows fit without buttons: 11 rows get none, 25 do.
    const bool pages = NumRows > Grid->RowCount() - 1;
    Grid->SetPageButtons(pages);
    if (pages) Grid->OnButtonClick = [this](TObject* sender, int button) { PageButtonClick(sender, button); };
    else Grid->OnButtonClick = nullptr;
    Paint();
}

void UPr::PageButtonClick(TObject*, int button)
{
    if (Changed) return;
    const int perPage = Grid->RowCount() - 1;
    // Button 0 goes back and stops at row 0; any other goes forward, unless the next page would
    // start at or past NumRows.
    if (button == 0) {
        if (FirstRow <= 0) return;
        FirstRow = static_cast<int16_t>(std::max(0, FirstRow - perPage));
    } else {
        if (FirstRow + perPage >= NumRows) return;
        FirstRow = static_cast<int16_t>(FirstRow + perPage);
    }
    Paint();
}

void UPr::CellClick(int col, int row)
{
    if (!Editable) return;
    // The open cell is committed before EditRow and EditCol change, because EndEdit() uses them to
    // find the price. Committing later would put the value in the wrong cell.
    if (Editor) EndEdit();
    // Counted through the whole segment, not the page, so the commit finds its row without
    // FirstRow.
    EditRow = FirstRow + row;
    if (EditRow > NumRows || EditRow < 1 || col <= 0 || col > kPriceSeasons) return;
    EditCol = col;
    const TPriceRow& prices = Rows[static_cast<size_t>(EditRow - 1)];
    const TPriceKind kind = PriceKind(prices.Concepto, Kind);
    Editor = Create<TNEdit>(nullptr);
    Editor->SetParent(Grid);
    Editor->SetEType(kind.EditType);
    Editor->SetEMask(kind.EditPicture);
    Editor->SetBounds(Grid->CellLeft(), Grid->CellBottom(), Grid->CellWidth(), Grid->CellHeight());
    // Loading the price must not count as typing: Assigning silences EditorChange(), and the
    // handler is attached only afterwards.
    Assigning = true;
    Editor->SetValue(prices.Precio[static_cast<size_t>(col - 1)]);
    Assigning = false;
    Editor->OnChange = [this](TObject*) { EditorChange(); };
    Editor->Show();
    if (Editor->CanFocus()) Editor->SetFocus();
}

// Runs on each change of the text and marks only Changed; Modified waits until EndEdit() finds a
// different value.
void UPr::EditorChange()
{
    if (Assigning) return;
    Changed = true;
    if (OnChange) OnChange(this);
}

void UPr::EndEdit()
{
    if (!Editor) return;
    TNEdit* editor = Editor;
    // Cleared before the rest, so a nested call during Paint() or the deletion finds no editor and
    // returns instead of committing or deleting twice.
    Editor = nullptr;
    if (EditRow >= 1 && EditRow <= NumRows && EditCol >= 1 && EditCol <= kPriceSeasons) {
        int32_t& price = Rows[static_cast<size_t>(EditRow - 1)].Precio[static_cast<size_t>(EditCol - 1)];
        const int32_t value = editor->GetELongInt();
        // Retyping the same price leaves Modified alone, and so causes no write.
        if (value != price) {
            price = value;
            Modified = true;
            Paint();
        }
    }
    delete editor;
}

int UPr::Save()
{
    // Commits the open cell first, so that a value still being typed is saved too and can set
    // Modified.
    EndEdit();
    if (!Modified || !Keyed()) {
        Modified = false;
        return 0;
    }
    // Not one entry per cell: prices of 1500, 1500, 1700 and 0 give two.
    const auto entries = PriceEntries(std::span<const TPriceRow>(Rows.data(), static_cast<size_t>(NumRows)));
    if (entries.size() > static_cast<size_t>(kPriceEntries)) {
        ShowWarning(kTextoDemasiadosPrecios);
        return -1;  // the prices stay typed and modified
    }
    const int result = SavePriceDetail(Detail, Found, entries);
    if (result == 0) {
        // Saving with no entries left deletes the record, so Found follows the count. On an error
        // the flags stay set and Save() can be tried again.
        Found = Detail.Entradas > 0;
        Changed = false;
        Modified = false;
    }
    return result;
}

// Deletes the edit directly, as EndEdit() would commit its value, then reads the stored prices
// again and redraws them.
void UPr::Cancel()
{
    if (Editor) {
        delete Editor;
        Editor = nullptr;
    }
    Reload();
    Paint();
    Changed = false;
    Modified = false;
}

// This object has no window of its own, so enabling, parent and size are passed on to the grid.
void UPr::SetEnabled(bool enabled) { Grid->SetEnabled(enabled); }
void UPr::SetParent(TControl* parent) { Grid->SetParent(parent); }
int UPr::GetWidth() const { return Grid->Width(); }
int UPr::GetHeight() const { return Grid->Height(); }

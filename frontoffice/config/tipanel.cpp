// TTiPanel: VAT periods.
#include "frontoffice/config/tipanel.h"

#include <cstring>

#include "frontoffice/client/database.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/controls/modbevel.h"
#include "frontoffice/controls/pagegrid.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/nedit.h"

namespace {
// Lists the periods in a grid and edits one of them, working out start dates on the way because
// the table stores end dates alone. ShowRecord loads a period into Record and the fields;
// SaveRecord lays the fields over that same Record and stores the result, so what ShowRecord left
// there decides whether a save replaces a period or adds one. Listing, showing and start dates are
// read through clones of the table, while deleting works on Table itself.
constexpr int kGridRowsTipanel = 11;  // the titles and ten periods
const char* const kTitlesTipanel[6] = {"Desde fecha", "Hasta fecha", "Reducida", "Baja", "Normal", "Alta"};
const char* const kPicturesTipanel[6] = {"J", "J", "DZ9,99%", "DZ9,99%", "DZ9,99%", "DZ9,99%"};
}  // namespace

void TTiPanel::SetupComponent()
{
    TPageGridTablePanel::SetupComponent();
    Table = &SyncCatalog().Table("TIVA");
    PopupMenu->AddCommand(kTableCommandNew);
    PopupMenu->AddCommand(kTableCommandDelete);
    PageGrid->SetColCount(6);
    PageGrid->SetRowCount(kGridRowsTipanel);
    for (int col = 0; col < 6; ++col) PageGrid->AddColumn(kTitlesTipanel[col], kPicturesTipanel[col]);
    EditPanel->CaptionArray = captions_;
    EditPanel->Kinds = kinds_;
    EditPanel->Fields = fields_;
    // The arrays go in first, and the casts below depend on this call having put the controls into
    // fields_.
    EditPanel->CreateFields(6);
    Desde = dynamic_cast<TDEdit*>(fields_[0]);
    Desde->SetReadOnly(true);  // a period has no stored start: it shows the day after the one before
    Hasta = dynamic_cast<TDEdit*>(fields_[1]);
    for (size_t k = 0; k < Rates.size(); ++k) {
        Rates[k] = dynamic_cast<TNEdit*>(fields_[k + 2]);
        Rates[k]->SetEType('D');
        Rates[k]->SetEMask("Z9,99%");
    }
    FillPage(0);
    WatchTable([this] { FillPage(0); });
    if (Table->Count() > 0) RowClick(PageGrid, 1);
    else ShowRecord(0);  // typing on an empty page enters the first period
}

void TTiPanel::FillPage(int32_t)
{
    if (!Table || !PageGrid) return;
    // The former value is put back at the end, so a fill inside another one does not end the outer
    // one's filling state.
    const bool was = Filling;
    Filling = true;
    PageGrid->BeginUpdate();
    PageGrid->ClearFrom(1);
    TSyncTable walk;
    Table->Clone(walk);
    uint16_t start = 0;  // none before the first period
    // The record just before the page supplies the start of its first row: with Offset 10 the rows
    // show positions 11 onwards, and position 10 ends the day before row 1 begins.
    if (Offset > 0 && walk.Select(Offset)) {
        const uint16_t end = walk.Rec<TV_RECORD>().UltimoDia;
        if (end != kIvaSinFin) start = static_cast<uint16_t>(end + 1);
    }
    for (int row = 1, pos = Offset + 1; row < PageGrid->RowCount() && walk.Select(pos); ++row, ++pos) {
        const TV_RECORD& tv = walk.Rec<TV_RECORD>();
        if (start != 0) PageGrid->SetValue(0, row, start);
        if (tv.UltimoDia != kIvaSinFin) PageGrid->SetValue(1, row, uint16_t{tv.UltimoDia});
        for (int k = 0; k < 4; ++k) PageGrid->SetValue(2 + k, row, double{tv.Porcentaje[k]});
        if (tv.UltimoDia != kIvaSinFin) start = static_cast<uint16_t>(tv.UltimoDia + 1);
    }
    PageGrid->EndUpdate();
    Filling = was;
}

void TTiPanel::ShowRecord(int32_t recNo)
{
    Record = TV_RECORD{};
    TSyncTable copy;
    Table->Clone(copy);
    if (recNo != 0) {
        // A record that is gone leaves Record zeroed, and SaveRecord takes Numero 0 as a new
        // period.
        if (copy.Find(recNo)) Record = copy.Rec<TV_RECORD>();
    } else {
        // A new period after the last one, with its rates and no end date.
        if (copy.Last()) Record = copy.Rec<TV_RECORD>();
        // After a last period 3 this gives 4; in an empty table Record is still zero, which gives
        // period 1 with rates of 0.
        Record.Numero = Record.Numero + 1;
        Record.Sello = 0.0;
        Record.UltimoDia = kIvaSinFin;
    }
    Desde->SetDate(StartOf(Record.Numero));
    Hasta->SetDate(Record.UltimoDia == kIvaSinFin ? 0 : Record.UltimoDia);
    for (size_t k = 0; k < Rates.size(); ++k) Rates[k]->SetValue(double{Record.Porcentaje[k]});
    CurrentRecNo = recNo;
}

uint16_t TTiPanel::StartOf(int32_t number) const
{
    TSyncTable walk;
    Table->Clone(walk);
    uint16_t start = 0;
    // Stops at the first number not below the one asked for, so it needs the table in ascending
    // order. With periods ending on days 100 and 200, number 3 starts on 201; number 1 ends the
    // loop at once and gets 0.
    for (bool more = walk.First(); more && walk.Rec<TV_RECORD>().Numero < number; more = walk.Next()) {
        const uint16_t end = walk.Rec<TV_RECORD>().UltimoDia;
        start = end == kIvaSinFin ? 0 : static_cast<uint16_t>(end + 1);
    }
    return start;
}

void TTiPanel::SaveRecord()
{
    result_ = 0;
    TSyncTable copy;
    Table->Clone(copy);
    // Nothing shown (its period deleted meanwhile): what was typed is a new period after the last one.
    if (Record.Numero == 0) Record.Numero = copy.Last() ? copy.Rec<TV_RECORD>().Numero + 1 : 1;
    const bool found = copy.Find(Record.Numero);
    // The range is checked for new numbers alone. If the last period has the number Capacity(),
    // the next is one too high and is refused here, before StoreRecord is called.
    if (!found && (Record.Numero < 1 || Record.Numero > Table->Capacity())) {
        result_ = kIvaTablaCompleta;
        BeepMessage("No caben más periodos de I.V.A.: borre alguno antes de introducir otro");
        return;
    }
    TV_RECORD rec = Record;
    rec.Estado = ' ';
    rec.UltimoDia = Hasta->Date() == 0 ? kIvaSinFin : Hasta->Date();
    for (size_t k = 0; k < Rates.size(); ++k) rec.Porcentaje[k] = Rates[k]->GetEDouble();
    const int32_t number = rec.Numero;
    result_ = StoreRecord(found ? number : 0, reinterpret_cast<const uint8_t*>(&rec));
    if (result_ == 0) ShowFilling(number);  // the stored period, with its new stamp
}

void TTiPanel::PopupMenuOnClick(TObject*)
{
    Command = PopupMenu->Command();
    if (Command == kTableCommandNew) {
        // Not filling: the new period counts as a change, so the notebook starts editing.
        ShowRecord(0);
        Changed(this);
    } else if (Command == kTableCommandDelete) {
        // Find puts Table itself on the record, because Delete takes no key. CurrentRecNo 0 is a
        // new period not yet stored, with nothing to delete.
        if (CurrentRecNo != 0 && Table->Find(CurrentRecNo)) (void)Table->Delete();  // reported by the table
    }
}

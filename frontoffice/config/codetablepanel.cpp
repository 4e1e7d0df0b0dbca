// TCodeTablePanel and the eight code-table pages.
#include "frontoffice/config/codetablepanel.h"

#include <algorithm>
#include <cstring>

#include "frontoffice/client/credentials.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/controls/modbevel.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/masterdata/codebox.h"
#include "libraries/recordstore/writegroup.h"
#include "libraries/settings/codepage.h"

namespace {

// Every code table keeps its record number as four bytes at offset 9, so the first data byte is
// 13, the offset most pages pass to Build.
constexpr int kNumberOffset = 9;
constexpr int32_t kAveriasCommand = 49;  // "~Averías"

// Reads code page 850 text up to the first zero byte, but at most width + 1 bytes, so that a field
// without a terminator cannot run on through the rest of the record.
std::string TextAt(const uint8_t* rec, int offset, int width)
{
    const auto* p = reinterpret_cast<const char*>(rec + offset);
    return Cp850ToUtf8(std::string_view(p, strnlen(p, static_cast<size_t>(width) + 1)));
}

void PutTextAt(uint8_t* rec, int offset, int width, const std::string& utf8)
{
    // The cut comes after the conversion because width counts stored bytes: "Averías" has 8 bytes
    // in UTF-8 but 7 in code page 850. Cutting first could split a letter in two.
    const std::string cp850 = Utf8ToCp850(utf8).substr(0, static_cast<size_t>(width));
    // Clearing width + 1 bytes removes the tail of a longer earlier text and leaves the closing
    // zero that TextAt looks for.
    std::memset(rec + offset, 0, static_cast<size_t>(width) + 1);
    std::memcpy(rec + offset, cp850.data(), cp850.size());
}

}  // namespace

// --- the family --------------------------------------------------------------------------------

void TCodeTablePanel::Build(std::string_view table, int listCells, int listOffset, std::vector<TCodeRow> rows)
{
    // Each page calls this once, after the base SetupComponent. The first row has to describe the
    // text at listOffset, because AddItem reads the list text with that row's width.
    Table = &SyncCatalog().Table(std::string(table));
    PopupMenu->AddCommand(kTableCommandNew);
    PopupMenu->AddCommand(kTableCommandDelete);
    ListBox->SetWidth(CharWidths(listCells));
    listOffset_ = listOffset;
    rows_ = std::move(rows);
    // The number box is made by hand and takes slot 0 with its own kind. The other slots start as
    // null, so rows_[i] belongs to fields_[i + 1] throughout the class.
    Number = Create<TQComboBox>(EditPanel);
    Number->SetParent(EditPanel);
    Number->OnItemSelect = [this](TObject* sender, int index) { EditPanel->ComboChange(sender, index); };
    captions_ = {"Número"};
    kinds_ = {kFieldKindOwn};
    lengths_ = {0};
    fields_ = {Number};
    for (const TCodeRow& row : rows_) {
        captions_.push_back(row.Caption);
        kinds_.push_back(row.Kind);
        lengths_.push_back(row.MaxLength);
        fields_.push_back(nullptr);
    }
    EditPanel->CaptionArray = captions_;
    EditPanel->Kinds = kinds_;
    EditPanel->MaxLengths = lengths_;
    EditPanel->Fields = fields_;
    // The loop below reads the created controls out of fields_, so the arrays must be handed over
    // and the fields created before it runs.
    EditPanel->CreateFields(static_cast<int32_t>(fields_.size()));
    for (size_t i = 0; i < rows_.size(); ++i) {
        TControl* field = fields_[i + 1];
        if (auto* edit = dynamic_cast<TNEdit*>(field)) {
            edit->SetEType(rows_[i].NumberType);
            edit->SetEMask(rows_[i].Picture);
        }
        // Kinds 18 and 4 keep the width they were created with; Cells applies to the others only.
        if (rows_[i].Kind != 18 && rows_[i].Kind != 4) field->SetWidth(CharWidths(rows_[i].Cells));
    }
    // ShowRecord copies Record.size() bytes out of the table buffer, so this length has to be the
    // table's record length before a record is shown.
    Record.assign(static_cast<size_t>(Table->RecLen()), 0);
    // selecting_ is set while the code itself moves the selection, so that only a choice by the
    // user loads a record into the fields.
    ListBox->OnItemFocus = [this](TObject* sender) {
        if (!selecting_) ListClick(sender);
    };
    FillList();
    WatchTable([this] { Refill(); });
    // Selecting the first line is left to the end, when the fields, the record buffer and the
    // focus handler are all in place.
    if (ListBox->Items().Count() > 0) ListBox->SetItemIndex(0);
}

void TCodeTablePanel::Refill()
{
    // The record shown, and what the user typed into it, stay: only the list follows the table.
    selecting_ = true;
    FillList();
    // FindRecNo counts from 1 and the list from 0, hence the - 1. A new record (number 0) has no
    // line and leaves nothing selected.
    ListBox->SetItemIndex(CurrentRecNo != 0 ? Table->FindRecNo(CurrentRecNo) - 1 : -1);
    selecting_ = false;
}

TControl* TCodeTablePanel::Field(int row) const
{
    // Rows count from 1 with the number box as row 1, so the first entry of rows_ is row 2 and the
    // second is row 3. A row out of range gives null.
    return row >= 1 && row <= static_cast<int>(fields_.size()) ? fields_[static_cast<size_t>(row - 1)] : nullptr;
}

// Takes the text from whatever record is in the table's buffer, so the table must already stand on
// the record to be listed.
void TCodeTablePanel::AddItem() { ListBox->Items().Add(TextAt(Table->Buffer(), listOffset_, rows_.front().Width)); }

void TCodeTablePanel::PutFields()
{
    // The class of the control, not the row's kind, decides how many bytes are read. They are
    // copied with memcpy because offsets such as 13 and 15 are not aligned. A row with a negative
    // offset has no place in the record and shows zero or empty text.
    for (size_t i = 0; i < rows_.size(); ++i) {
        const TCodeRow& row = rows_[i];
        TControl* field = fields_[i + 1];
        if (auto* box = dynamic_cast<TTdBox*>(field)) {
            int32_t code = 0;
            if (row.Offset >= 0) std::memcpy(&code, Record.data() + row.Offset, 4);
            box->SetCode(code);
        } else if (auto* number = dynamic_cast<TNEdit*>(field)) {
            if (row.NumberType == 'I') {
                int16_t value = 0;
                if (row.Offset >= 0) std::memcpy(&value, Record.data() + row.Offset, 2);
                number->SetValue(value);
            } else {
                int32_t value = 0;
                if (row.Offset >= 0) std::memcpy(&value, Record.data() + row.Offset, 4);
                number->SetValue(value);
            }
        } else if (auto* edit = dynamic_cast<TEdit*>(field)) {
            edit->SetText(row.Offset >= 0 ? TextAt(Record.data(), row.Offset, row.Width) : std::string());
        }
    }
}

void TCodeTablePanel::TakeFields()
{
    // The reverse of PutFields, with the same widths: 2 bytes for number type 'I', 4 for other
    // numbers and for codes.
    for (size_t i = 0; i < rows_.size(); ++i) {
        const TCodeRow& row = rows_[i];
        // A field without a place in the record is left out here; this is how a typed password
        // stays out of the table record and goes through StoreWithPassword instead.
        if (row.Offset < 0) continue;
        TControl* field = fields_[i + 1];
        if (auto* box = dynamic_cast<TTdBox*>(field)) {
            const int32_t code = box->GetCode();
            std::memcpy(Record.data() + row.Offset, &code, 4);
        } else if (auto* number = dynamic_cast<TNEdit*>(field)) {
            if (row.NumberType == 'I') {
                const auto value = static_cast<int16_t>(number->GetELongInt());
                std::memcpy(Record.data() + row.Offset, &value, 2);
            } else {
                const int32_t value = number->GetELongInt();
                std::memcpy(Record.data() + row.Offset, &value, 4);
            }
        } else if (auto* edit = dynamic_cast<TEdit*>(field)) {
            PutTextAt(Record.data(), row.Offset, row.Width, edit->Text());
        }
    }
}

void TCodeTablePanel::ShowRecord(int32_t recNo)
{
    // Shows record recNo, or an empty form for 0 or a number that is gone. The buffer is zeroed
    // first, so a record not found leaves nothing of the one shown before.
    FillFreeNumbers(*Number, recNo);
    std::fill(Record.begin(), Record.end(), 0);
    // The search runs on a clone with its own buffer, from which the record is then copied.
    TSyncTable copy;
    Table->Clone(copy);
    const bool found = recNo != 0 && copy.Find(recNo);
    if (found) std::memcpy(Record.data(), copy.Buffer(), Record.size());
    PutFields();
    const int line = found ? Table->FindRecNo(recNo) - 1 : -1;
    // Brings the list into line when the record was not chosen there. During a selection made by
    // code, the list is left alone, and the flag keeps this call from loading the record again.
    if (ListBox->ItemIndex() != line && !selecting_) {
        selecting_ = true;
        ListBox->SetItemIndex(line);
        selecting_ = false;
    }
    // Zero marks a record that is not stored yet; SaveRecord and StoreWithPassword tell new
    // records from renumbered ones by it.
    CurrentRecNo = found ? recNo : 0;
}

void TCodeTablePanel::Refuse(int code, const std::string& text)
{
    // The save methods report through result_, so a refusal must leave its code there as well as
    // tell the user.
    result_ = code;
    BeepMessage(text);
}

void TCodeTablePanel::SaveRecord()
{
    result_ = 0;
    if (!Table) return;
    if (Number->ItemIndex() < 0) return Refuse(kSinNumeroLibre, "No queda ningún número libre: la tabla está completa");
    const int32_t number = std::stoi(Number->Items()[Number->ItemIndex()]);
    // Only a changed number is checked. Record 4 saved as 4 would find itself, while 4 saved as 7,
    // or a new record as 7, is refused if 7 exists.
    if (number != CurrentRecNo) {
        TSyncTable copy;
        Table->Clone(copy);
        if (copy.Find(number))
            return Refuse(kNumeroOcupado, "El número " + std::to_string(number) + " ya está ocupado: elija otro");
    }
    // The old number goes along with the new one, so that the store can tell a change of number
    // from a new record (0).
    const int32_t kept = CurrentRecNo;
    result_ = Store(kept, number);
    if (result_ == 0) ShowFilling(number);  // the stored record, with its new stamp
}

int TCodeTablePanel::Store(int32_t keptNo, int32_t number)
{
    if (passwordRow_ != 0) {
        const TEdit* clave = PasswordEdit();
        return StoreWithPassword(keptNo, number, clave ? clave->Text() : std::string());
    }
    return StoreFields(keptNo, number);
}

int TCodeTablePanel::StoreFields(int32_t keptNo, int32_t number)
{
    TakeFields();
    // The number has no entry in rows_, so TakeFields does not write it; it is put into its fixed
    // place here.
    std::memcpy(Record.data() + kNumberOffset, &number, 4);
    return StoreCopy(keptNo);
}

int TCodeTablePanel::StoreCopy(int32_t keptNo)
{
    Record[0] = ' ';
    return StoreRecord(keptNo, Record.data());
}

void TCodeTablePanel::PopupMenuOnClick(TObject* sender)
{
    Command = PopupMenu->Command();
    if (Command == kTableCommandNew) {
        // Not filling: the empty record counts as a change, so the notebook starts editing.
        ShowRecord(0);
        Changed(this);
        return;
    }
    // The key is read before the base class handles the command, since after a deletion the line
    // no longer leads to the record.
    const int index = ListBox->ItemIndex();
    int32_t deleted = 0;
    if (passwordRow_ != 0 && Command == kTableCommandDelete && index >= 0 && Table->Select(index + 1))
        deleted = Table->CurrentKey();
    TListBoxTablePanel::PopupMenuOnClick(sender);
    if (deleted == 0) return;
    // The table is asked again because the base handler may have left the record in place; the
    // password goes only when the record has really gone.
    TSyncTable copy;
    Table->Clone(copy);
    // A number given to a later record must not come with this one's password.
    if (!copy.Find(deleted)) (void)ClearCredential(passwordOwner_, deleted);
}

void TCodeTablePanel::UsePasswordRow(int row, CredentialOwner owner)
{
    passwordRow_ = row;
    passwordOwner_ = owner;
    // Needs the field to exist, so a page calls this after Build. The row counts as in Field.
    if (TEdit* clave = PasswordEdit()) clave->SetPassword(true);
}

TEdit* TCodeTablePanel::PasswordEdit() const { return passwordRow_ != 0 ? dynamic_cast<TEdit*>(Field(passwordRow_)) : nullptr; }

int TCodeTablePanel::StoreWithPassword(int32_t keptNo, int32_t number, const std::string& typed)
{
    // Old 4 and new 7 is a move; old 0 is a new record and old 4 with new 4 a plain edit, neither
    // of which is a move.
    const bool moved = keptNo != 0 && keptNo != number;
    // A stored password is not carried over to another number, so it has to be typed again; this
    // is settled before anything is written.
    if (moved && typed.empty() && HasCredential(passwordOwner_, keptNo)) {
        const char* who = passwordOwner_ == CredentialOwner::Operator ? "operador" : "técnico";
        Refuse(kClaveNecesaria, std::string("Al cambiar el número de un ") + who + " con clave, teclee su clave de nuevo");
        return kClaveNecesaria;
    }
    // The record and its password are written in one group, so that neither is stored without the
    // other.
    recordstore::WriteGroup group(DbEngine());
    if (group.Status() != 0) return group.Status();
    // Moving 4 to 7 with a typed password stores the record, clears the password of 4 and sets
    // that of 7. A new 7 with none typed clears any left at 7. An unchanged number with an empty
    // field touches no password, so the old one stays.
    int result = StoreFields(keptNo, number);
    if (result == 0 && moved) result = ClearCredential(passwordOwner_, keptNo);
    // A number new to this record never comes with a password left from an earlier one.
    if (result == 0 && keptNo != number && typed.empty()) result = ClearCredential(passwordOwner_, number);
    if (result == 0 && !typed.empty()) result = SetCredential(passwordOwner_, number, typed);
    if (result != 0) return result;  // the group rolls back: record and password unchanged
    result = group.Commit();
    // SaveRecord reads the record back from the synchronised table right after this, so the change
    // notices are awaited first.
    if (result == 0) SyncCatalog().WaitForNotices();
    // An empty field means "keep the password", so the typed one is removed once stored and the
    // next save does not set it again.
    if (TEdit* clave = PasswordEdit(); result == 0 && clave) clave->SetText("");
    return result;
}

// --- the pages ---------------------------------------------------------------------------------

void TMlPanel::SetupComponent()
{
    TCodeTablePanel::SetupComponent();
    Build("MAILING", 25, 13, {{"Nombre", 2, 25, 0, 13, 25}});
}

void TTnPanel::SetupComponent()
{
    TCodeTablePanel::SetupComponent();
    // The -1 offset keeps "Clave" out of the record. It is the second entry here and so row 3, as
    // passed to UsePasswordRow.
    Build("TECNICO", 25, 13, {{"Nombre", 2, 25, 25, 13, 25}, {"Clave", 2, 10, 10, -1, 10}});
    UsePasswordRow(3, CredentialOwner::Technician);
}

void TUbPanel::SetupComponent()
{
    TCodeTablePanel::SetupComponent();
    Build("UBICA", 25, 13, {{"Descripción", 2, 25, 0, 13, 20}});
}

void TUbPanel::SetModo(char modo)
{
    modo_ = modo;
    // The check for an existing item lets the mode be set repeatedly without a second "~Averías"
    // entry.
    if (modo == 'A' && !PopupMenu->Item(kAveriasCommand)) PopupMenu->AddCommand(kAveriasCommand);
}

void TUbPanel::PopupMenuOnClick(TObject* sender)
{
    if (PopupMenu->Command() == kAveriasCommand) {
        // This command bypasses the base handler, which otherwise sets Command, so it is set here
        // before the callback runs.
        Command = kAveriasCommand;
        if (OnAverias) OnAverias(this);
        return;
    }
    TCodeTablePanel::PopupMenuOnClick(sender);
}

void TChPanel::SetupComponent()
{
    TCodeTablePanel::SetupComponent();
    Build("CARHAB", 25, 13, {{"Descripción", 2, 25, 0, 13, 25}});
}

void TNtPanel::SetupComponent()
{
    TCodeTablePanel::SetupComponent();
    Build("TEMPORA", 12, 13, {{"Descripción", 2, 12, 0, 13, 10}});
}

void TPoPanel::SetupComponent()
{
    TCodeTablePanel::SetupComponent();
    Build("PROCEDEN", 25, 13, {{"Descripción", 2, 25, 0, 13, 25}});
}

void TTlPanel::SetupComponent()
{
    TCodeTablePanel::SetupComponent();
    // The description starts at 17 because the tariff code takes the four bytes 13 to 16 before
    // it.
    Build("TIPOCL", 25, 17, {{"Descripción", 2, 25, 0, 17, 25}, {"Tarifa", 18, 25, 0, 13, 4}});
}

void TDePanel::SetupComponent()
{
    TCodeTablePanel::SetupComponent();
    // Two 2-byte numbers at 13 and 15 come before the text at 17, though the text is the first
    // row, since the list shows it.
    Build("DESCUENT", 25, 17,
          {{"Descripción", 2, 25, 0, 17, 15}, {"Noches estancia", 3, 5, 0, 13, 2}, {"Noches factura", 3, 5, 0, 15, 2}});
}

// TCodeTablePanel: the family of the code-table pages.
#include "frontoffice/controls/codetablepanel.h"

#include <algorithm>
#include <cstring>

#include "frontoffice/client/credentials.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/controls/codefield.h"
#include "frontoffice/controls/modbevel.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/helpers/identidad.h"
#include "frontoffice/helpers/texts.h"
#include "libraries/recordstore/resultcodes.h"
#include "libraries/recordstore/writegroup.h"
#include "libraries/settings/codepage.h"

namespace {

// Byte 0 is the leading space written by StoreCopy and bytes 1 to 8 hold the stamp as a double, so
// the 4-byte number takes bytes 9 to 12.
constexpr int kNumberOffset = 9;

// A text of width characters in width + 1 bytes: ended by a zero byte, or after a length byte.
std::string TextAt(const uint8_t* rec, int offset, int width, bool prefixed)
{
    const auto* p = reinterpret_cast<const char*>(rec + offset);
    // The length byte is capped at width, so a record holding 200 there for a 25-character text
    // still yields 25 characters.
    if (prefixed) return Cp850ToUtf8(std::string_view(p + 1, std::min<size_t>(rec[offset], static_cast<size_t>(width))));
    return Cp850ToUtf8(std::string_view(p, strnlen(p, static_cast<size_t>(width) + 1)));
}

void PutTextAt(uint8_t* rec, int offset, int width, bool prefixed, const std::string& utf8)
{
    // Cut after the conversion, so width counts CP850 bytes, one per character: "Número" takes 6
    // here but 7 in UTF-8.
    const std::string cp850 = Utf8ToCp850(utf8).substr(0, static_cast<size_t>(width));
    // Zeroing all width + 1 bytes removes the tail of a longer earlier text and leaves the ending
    // zero, since at most width bytes are copied. With a length byte, offset moves on by one and
    // the text fills the rest.
    std::memset(rec + offset, 0, static_cast<size_t>(width) + 1);
    if (prefixed) rec[offset++] = static_cast<uint8_t>(cp850.size());
    std::memcpy(rec + offset, cp850.data(), cp850.size());
}

}  // namespace

// --- the family --------------------------------------------------------------------------------

void TCodeTablePanel::Build(std::string_view table, int listCells, int listOffset, std::vector<TCodeRow> rows)
{
    Table = &SyncCatalog().Table(std::string(table));
    PopupMenu->AddCommand(kTableCommandNew);
    PopupMenu->AddCommand(kTableCommandDelete);
    if (listCells > 0) ListBox->SetWidth(CharWidths(listCells));  // 0: the list box's own width
    listOffset_ = listOffset;
    rows_ = std::move(rows);
    Number = Create<TQComboBox>(EditPanel);
    Number->SetParent(EditPanel);
    Number->OnItemSelect = [this](TObject* sender, int index) { EditPanel->ComboChange(sender, index); };
    // Four parallel arrays whose entry 0 is the number box, so rows_[i] belongs to fields_[i + 1]
    // and to Field(i + 2). Keep them the same length.
    captions_ = {"Número"};
    kinds_ = {kFieldKindOwn};
    lengths_ = {0};
    fields_ = {Number};
    for (const TCodeRow& row : rows_) {
        captions_.push_back(row.Caption);
        kinds_.push_back(row.Kind);
        // A text row takes no more than its place in the record holds.
        const bool text = (row.Kind == 2 || row.Kind == 16) && row.Offset >= 0 && row.Width > 0;
        // With Width 25, a MaxLength of 0 or 40 becomes 25 while 10 stays 10; rows that are not
        // stored texts keep their own MaxLength.
        lengths_.push_back(text && (row.MaxLength <= 0 || row.MaxLength > row.Width) ? row.Width : row.MaxLength);
        fields_.push_back(nullptr);
    }
    EditPanel->CaptionArray = captions_;
    EditPanel->Kinds = kinds_;
    EditPanel->MaxLengths = lengths_;
    EditPanel->Fields = fields_;
    // The null entries of fields_ are used as controls in the loop below, so the fields must be
    // created first.
    EditPanel->CreateFields(static_cast<int32_t>(fields_.size()));
    for (size_t i = 0; i < rows_.size(); ++i) {
        TControl* field = fields_[i + 1];
        if (auto* edit = dynamic_cast<TNEdit*>(field)) {
            edit->SetEType(rows_[i].NumberType);
            edit->SetEMask(rows_[i].Picture);
        }
        if (rows_[i].Kind != 18 && rows_[i].Kind != 4) field->SetWidth(CharWidths(rows_[i].Cells));
        if (rows_[i].Form == 'S')
            if (auto* edit = dynamic_cast<TQEdit*>(field)) edit->SetReadOnly(true);
    }
    // Sized before a line can be selected: ShowRecord copies Record.size() bytes, and PutFields
    // reads at the rows' offsets.
    Record.assign(static_cast<size_t>(Table->RecLen()), 0);
    // selecting_ marks selections made by the code itself, which must not load a record over the
    // one being edited.
    ListBox->OnItemFocus = [this](TObject* sender) {
        if (!selecting_) ListClick(sender);
    };
    FillList();
    WatchTable([this] { Refill(); });
    if (ListBox->Items().Count() > 0) ListBox->SetItemIndex(0);
}

void TCodeTablePanel::Refill()
{
    // The record shown, and what the user typed into it, stay: only the list follows the table.
    selecting_ = true;
    FillList();
    // Table positions count from 1 and list lines from 0, hence the - 1. With no stored record
    // shown (CurrentRecNo 0) no line is selected.
    ListBox->SetItemIndex(CurrentRecNo != 0 ? Table->FindRecNo(CurrentRecNo) - 1 : -1);
    selecting_ = false;
}

TControl* TCodeTablePanel::Field(int row) const
{
    return row >= 1 && row <= static_cast<int>(fields_.size()) ? fields_[static_cast<size_t>(row - 1)] : nullptr;
}

void TCodeTablePanel::AddItem()
{
    // Reads the table's current buffer, not Record. Width and form come from the first row but the
    // place from listOffset_, so the two must describe the same text.
    ListBox->Items().Add(TextAt(Table->Buffer(), listOffset_, rows_.front().Width, rows_.front().Form == 'P'));
}

void TCodeTablePanel::PutFields()
{
    // The casts go from the special controls to the plain TEdit, so a control matching several
    // gets its own conversion. A row without a place in the record shows code 0, value 0 or an
    // empty text, and its check box is left alone.
    for (size_t i = 0; i < rows_.size(); ++i) {
        const TCodeRow& row = rows_[i];
        TControl* field = fields_[i + 1];
        if (row.Form == 'S') {
            double stamp = 0;
            // The stamp's place is fixed, whatever the row's Offset. It is copied bytewise because
            // offset 1 is not aligned for a double.
            std::memcpy(&stamp, Record.data() + 1, sizeof stamp);
            if (auto* edit = dynamic_cast<TEdit*>(field)) edit->SetText(TimeStampText(stamp));
        } else if (auto* box = dynamic_cast<TCodeField*>(field)) {
            int32_t code = 0;
            if (row.Offset >= 0 && row.Width == 2) {
                // Read through int16_t to keep the sign: bytes FF FF give -1, not 65535.
                int16_t shortCode = 0;
                std::memcpy(&shortCode, Record.data() + row.Offset, 2);
                code = shortCode;
            } else if (row.Offset >= 0) {
                std::memcpy(&code, Record.data() + row.Offset, 4);
            }
            box->SetCode(code);
        } else if (auto* check = dynamic_cast<TCheckBox*>(field)) {
            const bool set = row.Offset >= 0 && Record[static_cast<size_t>(row.Offset)] != 0;
            if (row.Offset >= 0) check->SetChecked(row.Form == '!' ? !set : set);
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
            if (row.Form == 'L') {
                const auto letter = static_cast<char>(Record[static_cast<size_t>(row.Offset)]);
                edit->SetText(letter == 0 ? std::string() : Cp850ToUtf8(std::string(1, letter)));
            } else {
                edit->SetText(row.Offset >= 0 ? TextAt(Record.data(), row.Offset, row.Width, row.Form == 'P') : std::string());
            }
        }
    }
}

// Overwrites only the bytes the rows describe, so the rest of Record stays as ShowRecord loaded it
// and goes back to the table unchanged.
void TCodeTablePanel::TakeFields()
{
    for (size_t i = 0; i < rows_.size(); ++i) {
        const TCodeRow& row = rows_[i];
        if (row.Offset < 0 || row.Form == 'S') continue;
        TControl* field = fields_[i + 1];
        if (auto* box = dynamic_cast<TCodeField*>(field)) {
            const int32_t code = box->GetCode();
            if (row.Width == 2) {
                // Only 16 bits are stored, so a two-byte code must lie within -32768 to 32767.
                const auto shortCode = static_cast<int16_t>(code);
                std::memcpy(Record.data() + row.Offset, &shortCode, 2);
            } else {
                std::memcpy(Record.data() + row.Offset, &code, 4);
            }
        } else if (auto* check = dynamic_cast<TCheckBox*>(field)) {
            const bool ticked = check->Checked();
            Record[static_cast<size_t>(row.Offset)] = (row.Form == '!' ? !ticked : ticked) ? 1 : 0;
        } else if (auto* number = dynamic_cast<TNEdit*>(field)) {
            if (row.NumberType == 'I') {
                const auto value = static_cast<int16_t>(number->GetELongInt());
                std::memcpy(Record.data() + row.Offset, &value, 2);
            } else {
                const int32_t value = number->GetELongInt();
                std::memcpy(Record.data() + row.Offset, &value, 4);
            }
        } else if (auto* edit = dynamic_cast<TEdit*>(field)) {
            if (row.Form == 'L') {
                const std::string letter = Utf8ToCp850(edit->Text());
                // Only the first character counts. A letter stored as 0 is shown empty and
                // therefore becomes a space at the next save.
                Record[static_cast<size_t>(row.Offset)] = letter.empty() ? ' ' : static_cast<uint8_t>(letter[0]);
            } else {
                PutTextAt(Record.data(), row.Offset, row.Width, row.Form == 'P', edit->Text());
            }
        }
    }
}

// Loads a record into Record and the controls. Number 0, or one no longer in the table, leaves
// Record all zero and CurrentRecNo 0, which a later save treats as a new record.
void TCodeTablePanel::ShowRecord(int32_t recNo)
{
    FillFreeNumbers(*Number, recNo);
    std::fill(Record.begin(), Record.end(), 0);
    TSyncTable copy;
    // The search runs on a clone, so the position of Table itself does not move.
    Table->Clone(copy);
    const bool found = recNo != 0 && copy.Find(recNo);
    if (found) std::memcpy(Record.data(), copy.Buffer(), Record.size());
    PutFields();
    const int line = found ? Table->FindRecNo(recNo) - 1 : -1;
    // Skipped when the line is already right or a selection is under way; the flag keeps the focus
    // handler from calling ListClick for this change.
    if (ListBox->ItemIndex() != line && !selecting_) {
        selecting_ = true;
        ListBox->SetItemIndex(line);
        selecting_ = false;
    }
    CurrentRecNo = found ? recNo : 0;
}

std::string SoloCifrasError(const std::string& caption, const std::string& text)
{
    // An empty text passes; a space, sign or point does not, so "430 1" is refused.
    if (text.find_first_not_of("0123456789") == std::string::npos) return {};
    return caption + " sólo admite cifras: " + text;
}

void TCodeTablePanel::Refuse(int code, const std::string& text)
{
    result_ = code;
    BeepMessage(text);
}

void TCodeTablePanel::SaveRecord()
{
    // Cleared first so that LastSaveResult does not report an earlier refusal; without a table it
    // stays 0.
    result_ = 0;
    if (!Table) return;
    // Also guards the lookup of the chosen entry further down, which needs a valid index.
    if (Number->ItemIndex() < 0) return Refuse(kSinNumeroLibre, "No queda ningún número libre: la tabla está completa");
    // All checks come before Store, so a refusal leaves Record and the table untouched. The first
    // failing row gets the focus and ends the save.
    for (size_t i = 0; i < rows_.size(); ++i) {
        const TCodeRow& row = rows_[i];
        TControl& field = *fields_[i + 1];
        const std::string text = row.Checked == TCodeRow::Check::None ? std::string() : field.Caption();
        int code = 0;
        std::string error;
        if (row.Checked == TCodeRow::Check::Digits) {
            error = SoloCifrasError(row.Caption, text);
            code = kSoloCifras;
        } else if (row.Checked == TCodeRow::Check::IdFiscal && row.Offset >= 0 &&
                   text != TextAt(Record.data(), row.Offset, row.Width, row.Form == 'P')) {
            // Reached only if the text differs from Record, which still holds the values as loaded
            // because TakeFields has not run yet. An old id that would fail thus does not block a
            // change to another row.
            const TIdentidad id = JuzgarIdentidad(text, TipoIdentidad::Fiscal);
            error = id.Error;
            code = kIdFiscalNoValido;
            if (error.empty() && id.Texto != text) field.SetCaption(id.Texto);  // stored normalised
        }
        if (error.empty()) continue;
        if (field.CanFocus()) field.SetFocus();
        return Refuse(code, error);
    }
    const int32_t number = std::stoi(Number->Items()[Number->ItemIndex()]);
    // A record keeping its own number needs no search; a new one has CurrentRecNo 0 and is always
    // checked.
    if (number != CurrentRecNo) {
        TSyncTable copy;
        Table->Clone(copy);
        if (copy.Find(number))
            return Refuse(kNumeroOcupado, "El número " + std::to_string(number) + " ya está ocupado: elija otro");
    }
    // CurrentRecNo is still the old number here: renumbering 5 to 8 calls Store(5, 8), a new
    // record 8 calls Store(0, 8).
    result_ = Store(CurrentRecNo, number);
    // Stored: the record with its new stamp. A refusal (changed elsewhere too) keeps the edits;
    // RefreshRecord then shows what is stored.
    if (result_ == 0) ShowFilling(number);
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
    // The number box is not among rows_, so TakeFields does not write it.
    std::memcpy(Record.data() + kNumberOffset, &number, 4);
    return StoreCopy(keptNo);
}

int TCodeTablePanel::StoreCopy(int32_t keptNo)
{
    // A new record is all zeros, so this byte has to be set before each store.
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
    // The number is read before the base class handles the command, because afterwards the
    // selected line may stand for another record. It stays 0 on pages without a password row.
    const int index = ListBox->ItemIndex();
    int32_t deleted = 0;
    if (passwordRow_ != 0 && Command == kTableCommandDelete && index >= 0 && Table->Select(index + 1))
        deleted = Table->CurrentKey();
    TListBoxTablePanel::PopupMenuOnClick(sender);
    if (deleted == 0) return;
    TSyncTable copy;
    // The base class may return with the record still there; the password is cleared only once the
    // number is really gone.
    Table->Clone(copy);
    // A number given to a later record must not come with this one's password.
    if (!copy.Find(deleted)) (void)ClearCredential(passwordOwner_, deleted);
}

void TCodeTablePanel::UsePasswordRow(int row, CredentialOwner owner)
{
    // The row counts as in Field, with 1 the number box. Call this after Build: before it there is
    // no edit to mask.
    passwordRow_ = row;
    passwordOwner_ = owner;
    if (TEdit* clave = PasswordEdit()) clave->SetPassword(true);
}

TEdit* TCodeTablePanel::PasswordEdit() const { return passwordRow_ != 0 ? dynamic_cast<TEdit*>(Field(passwordRow_)) : nullptr; }

int TCodeTablePanel::StoreWithPassword(int32_t keptNo, int32_t number, const std::string& typed)
{
    // True for 5 to 8; false for 5 kept as 5 and for a new record (keptNo 0).
    const bool moved = keptNo != 0 && keptNo != number;
    if (moved && typed.empty() && HasCredential(passwordOwner_, keptNo)) {
        const char* who = passwordOwner_ == CredentialOwner::Operator ? "operador" : "técnico";
        Refuse(kClaveNecesaria, std::string("Al cambiar el número de un ") + who + " con clave, teclee su clave de nuevo");
        // Returned as well as set by Refuse, since SaveRecord overwrites result_ with what Store
        // returns.
        return kClaveNecesaria;
    }
    recordstore::WriteGroup group(DbEngine());
    if (group.Status() != 0) return group.Status();
    // Each step runs only if the one before gave 0. Renumbering 5 to 8 with a typed password
    // stores the record, clears the password of 5 and sets that of 8; a new 8 with nothing typed
    // clears whatever 8 had.
    int result = StoreFields(keptNo, number);
    if (result == 0 && moved) result = ClearCredential(passwordOwner_, keptNo);
    // A number new to this record never comes with a password left from an earlier one.
    if (result == 0 && keptNo != number && typed.empty()) result = ClearCredential(passwordOwner_, number);
    if (result == 0 && !typed.empty()) result = SetCredential(passwordOwner_, number, typed);
    if (result != 0) return result;  // the group rolls back: record and password unchanged
    result = group.Commit();
    // Waits before returning because SaveRecord next shows the record from the table.
    if (result == 0) SyncCatalog().WaitForNotices();
    // Emptied only on success: a refused save keeps the typed password for another try, and a
    // later save does not set it again.
    if (TEdit* clave = PasswordEdit(); result == 0 && clave) clave->SetText("");
    return result;
}

// TCodeTablePanel: the pages that keep a small table of numbered codes, a list of the records at
// the left and the record shown at the right. Row 1 is always the number box (the free numbers
// and the record's own); the other rows are described by TCodeRow and copied between the record
// and the controls here, so each page only names its table and rows (the configuration's code
// tables, the accounting's code tables).
// A save is refused, with a message, when no number is left or the number chosen was taken
// meanwhile (at this workstation's copy or, at the write, by another one); the page then keeps
// its edited values. A text row takes no more characters than its field holds. An update is written over
// the record as shown: one changed meanwhile at another workstation is refused (9017) and shown
// again as stored.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frontoffice/client/credentials.h"
#include "frontoffice/controls/tablepanel.h"

class TEdit;
class TQComboBox;

// Refusals of a save (with the message shown).
constexpr int kSinNumeroLibre = 9871;    // "No queda ningún número libre"
constexpr int kNumeroOcupado = 9872;     // "El número n ya está ocupado"
constexpr int kSoloCifras = 9875;        // a row of digits only holds something else
constexpr int kIdFiscalNoValido = 9879;  // a tax id row holds a Spanish one with a wrong check character
constexpr int kClaveNecesaria = 9873;    // a technician or operator with a password renumbered without typing it

// A text that must hold digits only (a ledger account) holding anything else: "<caption> sólo
// admite cifras: <text>". Empty otherwise.
std::string SoloCifrasError(const std::string& caption, const std::string& text);

// One row of the edit panel after the number box.
struct TCodeRow {
    std::string Caption;
    int32_t Kind = 2;       // 2 text edit, 3 numeric edit (16-bit), 4 check box, 6 date edit, 9 account box,
                            // 17 VAT class box, 18 tariff box
    int Cells = 25;         // width of the control in character cells
    int32_t MaxLength = 0;  // what may be typed (0: a text row its Width, anything else no limit)
    int Offset = -1;        // place in the record; -1: not in the record
    int Width = 0;          // a text's characters; a box's code: 2 bytes (int16), otherwise 4
    char NumberType = 'I';  // a numeric edit's value: 'I' 16 bits, 'L' or 'M' (money) 32 bits
    const char* Picture = "Z9";
    // ' ' as the kind says (a text ended by a zero byte); 'P' a text after its length byte; 'L' a
    // letter (one character, a space when empty); '!' a check box stored inverted (0 ticked, 1
    // not); 'S' the change stamp, shown read-only, never stored.
    char Form = ' ';
    // What a save refuses in a text row: Digits anything but digits (a ledger account); IdFiscal a
    // Spanish tax id whose check character does not correspond (IdFiscalError), unless stored so.
    enum class Check { None, Digits, IdFiscal } Checked = Check::None;
};

class TCodeTablePanel : public TListBoxTablePanel, public TStoredResult {
public:
    using TListBoxTablePanel::TListBoxTablePanel;

    void ShowRecord(int32_t recNo) override;
    void SaveRecord() override;
    void AddItem() override;
    void PopupMenuOnClick(TObject* sender) override;
    int LastSaveResult() const override { return result_; }

    // The list rebuilt after a change notice, the line of the record shown selected; the edit
    // panel is left as it is.
    void Refill();
    TControl* Field(int row) const;  // row 1 is the number box
    TQComboBox* Number = nullptr;
    std::vector<uint8_t> Record;  // the record shown, in the table's format (all 0 for a new one)

protected:
    // Table, list width and rows; then the list filled, the table watched, the first line shown.
    void Build(std::string_view table, int listCells, int listOffset, std::vector<TCodeRow> rows);
    // Writes the rows into Record and stores it under number (keptNo: the number it was shown
    // under); a page with more to store wraps it. 0 or the failure (reported).
    virtual int Store(int32_t keptNo, int32_t number);
    void TakeFields();
    void PutFields();
    int StoreFields(int32_t keptNo, int32_t number);  // the rows and the number into Record, stored
    int StoreCopy(int32_t keptNo);                    // TTablePanel::StoreRecord of Record
    void Refuse(int code, const std::string& text);
    // A page whose row PasswordRow is a masked password edit: the password lives only as a salted
    // hash in the credential file under PasswordOwner, the record keeps its bytes blank and the
    // edit is never filled. Store then goes through StoreWithPassword with the edit's text, and a
    // deleted record loses its password.
    void UsePasswordRow(int row, CredentialOwner owner);
    TEdit* PasswordEdit() const;
    // The record and the password in one write group: a typed text replaces the password, an
    // empty one keeps it; a renumbered record with a password must have it typed again
    // (kClaveNecesaria); a number new to the record never inherits a password.
    int StoreWithPassword(int32_t keptNo, int32_t number, const std::string& typed);

    std::vector<TCodeRow> rows_;

private:
    int listOffset_ = 13;
    std::vector<TControl*> fields_;
    std::vector<int32_t> kinds_, lengths_;
    std::vector<std::string> captions_;
    bool selecting_ = false;
    int result_ = 0;
    int passwordRow_ = 0;
    CredentialOwner passwordOwner_ = CredentialOwner::Technician;
};

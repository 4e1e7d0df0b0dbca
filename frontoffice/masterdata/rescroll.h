// TReScroll: the paged partner lists (agencies, companies, suppliers; clients later) on the
// scrolling panel base: one page of one file in one of three orders (name 'O', tax id 'C',
// number 'U'), read by a reader thread; order buttons, column titles, a search box or number box,
// F3/F4 and the page buttons; a double click opens the member's maintenance form, or in choosing
// mode ('E') copies the row to ChoiceTarget and closes the host form; mode 'M' belongs to the
// client list (the clients of one company).
//
// Windows are touched on the main thread only: the reader reads pages and nothing else, and the
// order buttons' captions, the boxes' visibility and the emptied search text follow in the end
// handler (AfterRead). A command, a title or order click, or a double click while a reader runs is
// ignored; a list destroyed during a read waits for its reader (TScrollBase).
#pragma once
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "frontoffice/controls/scrollpanel.h"
#include "frontoffice/foundation/windows/closeandrefocus.h"

class TDbIndex;
class TForm;
class TNEdit;
class TQButton;
class TQEdit;

// What a member differs in, besides its record and form.
struct TReKind {
    char TaxOrder;  // 'C' ('D' for clients)
    const char* NameIndex;
    const char* TaxIndex;
    const char* NumberIndex;
    int SearchCells;  // width of the search box
    int SearchGaps;   // gaps between the search button and the boxes
    char NumberType;  // TNEdit type letter: 'I' 16-bit, 'L' 32-bit
    const char* NumberPicture;
    int NumberCells;
    int32_t ListKind;
    int32_t HiddenColumn;  // a column code of the kind not shown, 0 for none
    int32_t RecLen;
    bool BoxesBeforeRead;  // Browse shows the box of the order first (agencies)
};

// The reader of a partner list: a new selection ('S') on the index of its order, the whole index
// (a member may bound the number order), starting at StartKey in the name order.
class TReScrollThread : public TListReadThread {
public:
    TReScrollThread(const TReKind& kind, char order) : kind_(kind), Order(order) {}

protected:
    void NewSelection(TUbp& pages) override;
    // The key range of the number order; base: the whole index.
    virtual void NumberRange(TUbp& pages, TUbp::TKey& from, TUbp::TKey& to);

private:
    const TReKind& kind_;

public:
    const char Order;
};

class TReScroll : public TScrollPanel {
public:
    TReScroll(TComponent* owner, const TReKind& kind);
    void SetupComponent() override;
    void Resize() override;
    void ScanEvent(int& key, int repeat) override;

    // Lineas rows in the grid, the title row included.
    void SetLineas(int32_t count);
    void SetPopupMenu(TQPopupMenu* menu);

    // Starts the reader with a command ('S', 'F', 'B', 'R', 'U'); dropped while one runs.
    void Browse(const TUbp::TKey* key, char letter);
    // A key from the visible box in the current order, then 'U'.
    virtual void Buscar();
    // Choosing mode, name order, starting at the first name not below text.
    virtual void BuscarNombre(const std::string& text);
    // Shows PendingForm modally, frees it and applies the re-read rule of a row's form.
    void ShowPendingForm();
    // The maintenance form's OnButton: Chosen := its Button, then OnSelect.
    void Selected(TObject* sender);
    void NumeroChanged(TObject*) { NumeroCambiado = true; }
    void NombreChanged(TObject*) { NombreCambiado = true; }
    void CifChanged(TObject*) { CifCambiado = true; }
    void OrderButtonClick(TObject* sender);
    // A click on the title of column col (of the grid's columns).
    void TitleClick(int col);

    const TReKind& Kind() const { return kind_; }

    int32_t Lineas = 0;
    char Order = 'O';
    char Mode = 0;                 // 0 browsing, 'E' choosing
    void* ChoiceTarget = nullptr;  // Kind().RecLen bytes
    bool Choosing = false;         // handed to the forms opened
    int32_t Chosen = 0;
    std::function<void(TObject*)> OnSelect;
    bool NumeroCambiado = false, NombreCambiado = false, CifCambiado = false;  // never cleared
    std::string TextoBuscado;                                                  // the last name search
    std::unique_ptr<TForm> PendingForm;  // a form a host opened for a popup command on the list

    TQButton* SearchButton = nullptr;
    TQButton* OrderButton1 = nullptr;
    TQButton* OrderButton2 = nullptr;
    TQEdit* SearchBox = nullptr;
    TNEdit* NumberBox = nullptr;

    void StartReader(char command, const TUbp::TKey* startKey) override;
    void ShowRecord(int row) override { ShowRow(row); }
    void GridDblClick(TObject* sender) override;
    void AfterRead() override;

protected:
    virtual TListReadThread* NewReader(char order) = 0;
    // Row from MainRecord.
    virtual void ShowRow(int row) = 0;
    // Puts the search value into the cleared record buffer of the order's index.
    virtual void SetKeyField(TDbIndex& ix, char order, const std::string& text, int32_t numero) = 0;
    // Opens the member's form on the record (a page record: a save updates it in place).
    virtual void OpenForm(uint8_t* record) = 0;
    // After a form: whether the page must be read again.
    virtual bool NeedsReread() const;
    void ShowBoxes(char order);
    // The member's form on a copy of the page record, its saves going to the page record itself;
    // shown modally and freed with the list switched off meanwhile.
    template <class Form, class Rec>
    void OpenMemberForm(uint8_t* record, Rec& copy, void (Form::*load)(const Rec&), bool cifEvent)
    {
        std::memcpy(&copy, record, sizeof copy);
        auto form = CreateUnique<Form>(this);
        (form.get()->*load)(copy);
        form->RecordTarget = reinterpret_cast<Rec*>(record);
        form->OnButton = [this](TObject* s) { Selected(s); };
        form->Choosing = Choosing;
        form->OnNumeroChanged = [this](TObject* s) { NumeroChanged(s); };
        form->OnNombreChanged = [this](TObject* s) { NombreChanged(s); };
        if (cifEvent) form->OnCifChanged = [this](TObject* s) { CifChanged(s); };
        form->ShowModal();
        CloseAndRefocus(*this, form);
    }
    // The captions of the order buttons of order.
    void ShowCaptions(char order);

private:
    const char* IndexOf(char order) const;
    void SearchKey(TObject* sender, int& key);

    const TReKind& kind_;
    char readOrder_ = 'O';  // the order of the reader under way or last run
    char readCommand_ = 0;
    bool arranging_ = false;
};

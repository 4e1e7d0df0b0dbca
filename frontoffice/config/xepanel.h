// The connections page "Conexiones" of the configuration notebook: TXePanel lists the hotel's
// connections to outside systems (telephone exchange, point of sale, pay television, card
// terminal, booking gateway, call tariffs) and shows the page of the one chosen at its right.
// TConnectionPage is the shape of the five group-box pages: an edit panel of rows, a filling
// flag, the stored values loaded each time the page is shown, Save and Cancel.
// Hotel-wide values live in the one record of DEFCENT (LoadDefcent, SaveDefcent) and in GENDAT;
// the roles of this workstation in its settings keys, written to disk at once.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "frontoffice/client/records/defcent.h"
#include "frontoffice/config/fijosform.h"
#include "frontoffice/controls/modbevel.h"
#include "frontoffice/foundation/windows/qpanel.h"

class TLabel;
class TRadioButton;
class TRadioGroup;

// The stored DEFCENT record; all zeros (never stored) when the table holds none.
DC_RECORD LoadDefcent();
// Stores copy as the record with key 1: added when the table holds none, otherwise updated over
// the stored record (a copy older than it gets 9017 and is not written). Bytes the caller did
// not set stay as they were loaded. 0 or the table's result (reported by the table).
[[nodiscard]] int SaveDefcent(DC_RECORD& copy);

// A settings key that marks a role of this workstation: set when it reads non-empty (a key
// stored empty reads back as its own name).
bool PresenceKey(int key);
// Writes the key empty (present) or deletes it (absent) when that differs from now; changed
// tells whether the in-memory settings changed. 0 or the settings library's result.
[[nodiscard]] int SetPresenceKey(int key, bool present, bool& changed);

// The edit panel of a connection page: one row per line, caption column then control column;
// hidden rows take no room, so the visible ones close up.
class TRowsBevel : public TModBevel {
public:
    using TModBevel::TModBevel;
    void Resize() override;
};

// A connection page built on a group box: rows of an edit panel, stored values shown each time
// the page becomes visible (ShowRecord, then Resize), Save and Cancel called by TXePanel.
class TConnectionPage : public TQGroupBox {
public:
    using TQGroupBox::TQGroupBox;
    void Resize() override;
    void DoShow() override;

    virtual void ShowRecord() = 0;
    // 0 when everything was stored; otherwise the first failure (already reported).
    [[nodiscard]] virtual int Save() = 0;
    virtual void Cancel() { ShowRecord(); }
    // The edit panel's change handler: nothing while filling, else the page's own step and then
    // the change event.
    void FieldChange(TObject* sender);

    TControl* Field(int row) const;  // rows are 1-based; null outside
    TLabel* Caption(int row) const;
    // Shows or hides a row's caption and control.
    void SetRowVisible(int row, bool visible);
    bool RowVisible(int row) const;

    std::function<void(TObject*)> OnChange;
    TModBevel* EditPanel = nullptr;
    bool Filling = false;

protected:
    // The group box captioned, the edit panel made with these rows (kinds of TModBevel).
    void Build(const std::string& caption, std::vector<std::string> captions, std::vector<int32_t> kinds,
               std::vector<int32_t> lengths = {});
    virtual void PageFieldChange(TObject*) {}

private:
    std::vector<std::string> captions_;
    std::vector<int32_t> kinds_, lengths_;
    std::vector<TControl*> fields_;
};

class TXePanel : public TQPanel, public TStoredResult, public TFijosSheet {
public:
    static constexpr int kConnections = 6;
    static const std::array<const char*, kConnections> kCaptions;

    using TQPanel::TQPanel;
    void SetupComponent() override;
    void Resize() override;
    void SetReadOnly(bool flag) override;

    // Click of connection n's radio button: its page made on the first choice, shown, the others
    // hidden.
    void ConnectionClick(TObject* sender);
    void Choose(int n);  // as a click on connection n (1..6); an unavailable one is ignored
    // A page reported a change: the notebook told, the list locked until accept or cancel.
    void PageChanged(TObject* page);

    // The current page's Save or Cancel (nothing before a choice), then the list unlocked; a
    // refused or failed save keeps the list locked.
    [[nodiscard]] int SaveSheet() override;
    void ReloadSheet() override;
    void SetOnSheetChange(std::function<void(TObject*)> fn) override { OnChange = std::move(fn); }
    int LastSaveResult() const override { return result_; }

    bool Available(int n) const;  // n 1..6
    int Current() const { return current_; }
    TControl* Page(int n) const;  // null until first chosen

    std::function<void(TObject*)> OnChange;
    TRadioGroup* Group = nullptr;
    std::array<TRadioButton*, kConnections> Buttons{};

private:
    std::array<bool, kConnections> available_{};
    std::array<TControl*, kConnections> pages_{};  // owned as children of this panel
    int current_ = 0;
    int result_ = 0;
    bool readOnly_ = false;
};

// TWzPanel: the page "Asistente" of the notebook, the questions of the walk-in wizards (WIZARD).
// The list of the wizards at the left, and the editor TWiPanel of the wizard chosen with one line
// TWiItem per question: a switch (only for questions that are not always asked), the caption and,
// for text questions, the default answer. The notebook's "Aceptar" stores the lines into slots
// 1, 2, 3 … of the record the editor loaded (its key, not the list position), the slots after
// the last line emptied; "Cancelar" shows every line as loaded again.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "frontoffice/client/records/wizard.h"
#include "frontoffice/config/fijosform.h"
#include "frontoffice/foundation/windows/qpanel.h"

class TLabel;
class TQCheckBox;
class TQEdit;
class TQListBox;

class TWiItem : public TQPanel {
public:
    explicit TWiItem(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;

    void SetItem(const WzPregunta& item);
    void ShowItem();
    // The item image with the switch's state at byte 60 and the typed default answer (at most 25
    // characters).
    const WzPregunta& GetItem();
    void Reload() { ShowItem(); }
    void Change(TObject* sender);

    TQCheckBox* Switch = nullptr;
    TLabel* Caption = nullptr;
    TQEdit* Answer = nullptr;
    WzPregunta Item{};
    std::function<void(TObject*)> OnChange;

private:
    bool filling_ = false;
};

class TWiPanel : public TQPanel {
public:
    explicit TWiPanel(TComponent* owner);
    void Resize() override;

    void SetRecord(const WZ_RECORD& record);
    // The lines into slots 1, 2, 3 … of the image; the slots after the last line emptied.
    void StoreItems();
    void ReloadItems();
    // The record as stored: the lines keep their places when it has the same questions.
    void ShowStored(const WZ_RECORD& record);
    void ItemChange(TObject* sender);

    WZ_RECORD Image{};
    std::vector<TWiItem*> Lines;
    std::function<void(TObject*)> OnChange;
};

class TWzPanel : public TQPanel, public TFijosSheet {
public:
    explicit TWzPanel(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;

    void ListClick(int index);
    void SetOnSheetChange(std::function<void(TObject*)> fn) override;
    // Stores the editor's record over the stored one (only over it as it was loaded: a stale copy
    // is refused by the table and reported); nothing when no wizard is loaded or its record is
    // gone. 0 or the table's failure.
    [[nodiscard]] int SaveSheet() override;
    void ReloadSheet() override;

    int32_t LoadedKey() const { return loaded_; }

    TQListBox* List = nullptr;
    TWiPanel* Editor = nullptr;
    std::vector<int32_t> Keys;  // the record key of each list line

private:
    int32_t loaded_ = 0;
    bool filling_ = false;
};

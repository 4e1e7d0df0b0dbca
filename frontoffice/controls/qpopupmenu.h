// TQPopupMenu: the front office's context menu. Its items are chosen by number from one
// program-wide table of 67 commands (PopupCommands): a screen adds the numbers that make sense for
// it, each item is created once with the shared caption, and a click tells the screen's handler
// the number of the chosen command (Command()). The 28 modifying commands are never offered to an
// operator who may only read, and a menu switched to read-only drops them.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/classlib/tmenu.h"

constexpr int32_t kPopupCommandCount = 67;

struct TPopupCommand {
    const char* Caption;  // "~" marks the access letter
    int32_t Parent;       // 0: top level
};

// Commands 1..67 (index 0 unused).
extern const std::array<TPopupCommand, kPopupCommandCount + 1> PopupCommands;
// The modifying commands, in the table's order.
extern const std::array<int32_t, 28> RestrictedCommands;
// The caption of a command; empty outside 1..67.
std::string PopupCaption(int32_t command);
bool IsRestrictedCommand(int32_t command);

// The column captions of the client-history box, stored with the command captions.
extern const std::array<const char*, 5> HistoriaClienteCaptions;

class TQPopupMenu : public TPopupMenu {
public:
    explicit TQPopupMenu(TComponent* owner);

    // Numbers outside 1..67, a command already in the menu, or a modifying command while the
    // identified operator may only read (IsSoloLectura) are ignored. A sub-item's parent is added
    // first when missing. Items appear in the order they were added.
    void AddCommand(int32_t command);
    // Frees the command's item with its sub-items; nothing when it is not in the menu.
    void RemoveCommand(int32_t command);
    // Read-only removes every modifying command; setting it back restores nothing.
    void SetReadOnly(bool readOnly);
    bool ReadOnly() const { return readOnly_; }

    // The command's item, or null while it is not in the menu.
    TMenuItem* Item(int32_t command) const;
    // The number of the command last clicked (0 before the first click).
    int32_t Command() const { return command_; }

    // Called with the menu as sender after an item's click; read Command() there.
    std::function<void(TObject* sender)> OnClick;
    // An item of this menu was clicked.
    void ItemClick(TObject* sender);

private:
    std::array<TMenuItem*, kPopupCommandCount + 1> items_{};
    int32_t command_ = 0;
    bool readOnly_ = false;
};

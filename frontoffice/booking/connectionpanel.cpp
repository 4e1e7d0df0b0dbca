#include "frontoffice/booking/connectionpanel.h"

#include <cstddef>
#include <string>
#include <vector>

#include "frontoffice/controls/menuarea.h"
#include "frontoffice/foundation/windows/look.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/tlistbox.h"

namespace {
constexpr int kAnchoLista = 50;  // character cells
constexpr int kAltoLista = 20;   // lines
}  // namespace

TConnectionPanel::TConnectionPanel(TComponent* owner) : TQPanel(owner) {}

TConnectionPanel::~TConnectionPanel()
{
    *alive_ = false;  // a notice already posted finds the panel gone
    Follow(nullptr);
}

void TConnectionPanel::SetupComponent()
{
    TQPanel::SetupComponent();
    Lista = Create<TListBox>(this);
    Lista->SetParent(this);
    Resize();
}

void TConnectionPanel::Resize()
{
    if (Lista) {
        Lista->SetBounds(0, 0, CharWidths(kAnchoLista), CharHeights(kAltoLista));
        SetBounds(Left(), Bottom(), Lista->Width(), Lista->Height());
    }
    TQPanel::Resize();
}

void TConnectionPanel::Follow(TConnectionList* log)
{
    if (log_) log_->SetOnChange(nullptr);
    log_ = log;
    if (!log_) return;
    // Raised on the feed's thread: only a post to the main thread, guarded by the panel's life.
    log_->SetOnChange([alive = std::weak_ptr<bool>(alive_), this] {
        PostToMainThread([alive, this] {
            if (auto a = alive.lock(); a && *a) Refresh();
        });
    });
}

void TConnectionPanel::SetList(TObject* feeds)
{
    auto* source = dynamic_cast<TExternLog*>(feeds);
    Follow(source ? source->ConnectionList() : nullptr);
    Refresh();
}

void TConnectionPanel::Refresh()
{
    if (!log_ || !Lista) return;
    const std::vector<std::string> lines = log_->Lines();
    TStringList& items = Lista->Items();
    std::size_t start = 0;
    if (items.Count() > 0) {
        const std::string& last = items[items.Count() - 1];
        std::size_t i = 0;
        while (i < lines.size() && lines[i] != last) ++i;
        if (i < lines.size()) {
            start = i + 1;
        } else {
            items.Clear();  // the log rotated past the shown lines: follow it again from its start
        }
    }
    if (start >= lines.size()) return;
    Lista->BeginUpdate();
    for (std::size_t i = start; i < lines.size(); ++i) items.Add(lines[i]);
    Lista->EndUpdate();
    Lista->SetItemIndex(items.Count() - 1);
}

// TConnectionPanel: the internet gateway's connection log mirrored in a list box. The feed side
// raises the log's change event on its own thread; the panel posts the refresh to the main thread
// and touches the list box only there.
#pragma once
#include <memory>

#include "frontoffice/foundation/windows/qpanel.h"

class TConnectionList;
class TListBox;

class TConnectionPanel : public TQPanel {
public:
    explicit TConnectionPanel(TComponent* owner);
    ~TConnectionPanel() override;  // stops following the log
    void SetupComponent() override;
    void Resize() override;

    // The external feeds (a TExternLog): refresh, then follow every change of the connection log.
    // Another object, or null, follows nothing.
    void SetList(TObject* feeds);
    // Appends the log lines after the one equal to the list box's last line (the first such line
    // from the top); when none is equal (the log rotated) the list box is filled from the log.
    void Refresh();

    TListBox* Lista = nullptr;

private:
    void Follow(TConnectionList* log);

    TConnectionList* log_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

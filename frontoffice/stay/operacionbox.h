// TOperacionBox: the operation filter of the log viewer: item 0 empty (no filter), items 1..15
// the operation names, so that the item index is the operation code (the code box's fixed-list
// mode). As wide as the widest name plus four character cells.
#pragma once
#include "frontoffice/masterdata/codebox.h"

class TOperacionBox : public TTdBox {
public:
    explicit TOperacionBox(TComponent* owner);
    void Fill() override;
};

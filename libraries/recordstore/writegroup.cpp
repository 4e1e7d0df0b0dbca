// WriteGroup: BeginWork in the constructor, Rollback in the destructor unless committed.
#include "libraries/recordstore/writegroup.h"

namespace recordstore {

WriteGroup::WriteGroup(Engine& engine) : engine_(engine)
{
    status_ = engine_.BeginWork();
    open_ = status_ == kOk;
    depth_ = engine_.WorkDepth();
}

WriteGroup::~WriteGroup()
{
    if (open_) (void)engine_.Rollback();
}

int WriteGroup::Commit()
{
    if (!open_) return status_ != kOk ? status_ : kNoWriteGroup;
    open_ = false;
    const int rc = engine_.Commit();
    // A failed commit leaves the engine's group open: undo it so nothing half-written stays.
    if (rc != kOk && engine_.WorkDepth() >= depth_) (void)engine_.Rollback();
    return rc;
}

int WriteGroup::Rollback()
{
    if (!open_) return kNoWriteGroup;
    open_ = false;
    return engine_.Rollback();
}

}  // namespace recordstore

// WriteGroup: one user operation's writes as one group, rolled back unless committed.
#pragma once
#include "libraries/recordstore/engine.h"

namespace recordstore {

class WriteGroup {
public:
    explicit WriteGroup(Engine& engine);  // BeginWork; Status() tells whether it opened
    ~WriteGroup();                        // Rollback when still open
    WriteGroup(const WriteGroup&) = delete;
    WriteGroup& operator=(const WriteGroup&) = delete;

    int Status() const { return status_; }  // result of BeginWork
    [[nodiscard]] int Commit();             // the group's result; closes the group either way
    [[nodiscard]] int Rollback();

private:
    Engine& engine_;
    int status_ = 0;
    bool open_ = false;
    int depth_ = 0;  // the engine's depth with this group open
};

}  // namespace recordstore

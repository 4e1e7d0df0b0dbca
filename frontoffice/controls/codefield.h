// TCodeField: a field whose value is a number code (the master data's code-table boxes), so a
// page below the master data copies it to and from a record without knowing the box.
#pragma once
#include <cstdint>

class TCodeField {
public:
    virtual ~TCodeField() = default;
    virtual int32_t GetCode() = 0;
    virtual void SetCode(int32_t code) = 0;
};

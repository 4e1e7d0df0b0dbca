// FaultEngine: the engine the test kit opens the database over, a recordstore::FailingEngine that
// owns the real engine beneath it and fails no write until FailAt(n) arms it.
#pragma once
#include <memory>

#include "libraries/recordstore/failingengine.h"

class FaultEngine : public recordstore::FailingEngine {
public:
    // The base refers to the real engine, which stays where it is when real_ takes it over.
    explicit FaultEngine(std::unique_ptr<recordstore::Engine> real) : FailingEngine(*real, 0), real_(std::move(real)) {}

private:
    std::unique_ptr<recordstore::Engine> real_;
};

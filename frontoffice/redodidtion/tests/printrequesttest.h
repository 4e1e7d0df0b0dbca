// The fixture of the invoice requests' tests: the invoice computation's fixture with a print-thread
// runner that keeps the requests handed to it, so that a test ends their threads when it chooses.
#pragma once
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "frontoffice/redodidtion/printthread.h"
#include "frontoffice/redodidtion/tests/calcfacturatest.h"

class PrintRequestTest : public FacturaTest {
protected:
    void TearDown() override
    {
        SetPrintFacturaRunner(nullptr);
        FacturaTest::TearDown();
    }
    void KeepRequests()
    {
        SetPrintFacturaRunner([this](std::shared_ptr<TPrintFactura> request, const TPrintFacturaDatos& datos) {
            started.emplace_back(std::move(request), datos);
            return true;
        });
    }
    // The thread of the i-th request handed over ends (with the computation's result).
    void End(std::size_t i, int resultado = 0) { started.at(i).first->ThreadDone(resultado); }

    std::vector<std::pair<std::shared_ptr<TPrintFactura>, TPrintFacturaDatos>> started;
};

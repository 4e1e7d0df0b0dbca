// RegisterCierreRuns: a sub-listing's run as a thread of the thread manager.
#include "frontoffice/listings/cierrerun.h"

#include <functional>
#include <future>
#include <memory>
#include <string>

#include "frontoffice/foundation/windows/threadmanager.h"
#include "frontoffice/listings/engine/cierrelist.h"
#include "frontoffice/listings/engine/listthread.h"
#include "platform/classlib/tthread.h"

namespace {

// Runs a listing it does not own; tells when it has left it (the thread then frees itself).
class TCierreRunThread : public TThread {
public:
    explicit TCierreRunThread(TListThread& listing) : TThread(true), listing_(listing) {}
    std::shared_future<void> Left() { return left_.get_future().share(); }

protected:
    void Execute() override
    {
        listing_.Run();
        left_.set_value();
    }

private:
    TListThread& listing_;
    std::promise<void> left_;
};

}  // namespace

void RegisterCierreRuns()
{
    (void)SetSubListStart([](TListThread& listing, const std::string& caption) -> std::function<void()> {
        auto* thread = new TCierreRunThread(listing);
        std::shared_future<void> left = thread->Left();
        (void)ThreadManager().AddThread(thread, caption);
        return [left] { left.wait(); };
    });
}

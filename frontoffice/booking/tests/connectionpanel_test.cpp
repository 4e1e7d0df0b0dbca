#include "frontoffice/booking/connectionpanel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "connectionlogstub.h"
#include "frontoffice/foundation/windows/qform.h"
#include "frontoffice/testkit/boxlines.h"
#include "irtest.h"
#include "platform/classlib/tlistbox.h"

namespace {

class TConnectionPanelTest : public IrTest {
protected:
    void SetUp() override
    {
        IrTest::SetUp();
        form_ = CreateUnique<TQForm>(nullptr);
        panel_ = Create<TConnectionPanel>(form_.get());
        panel_->SetParent(form_.get());
    }
    void TearDown() override
    {
        form_.reset();
        IrTest::TearDown();
    }
    static std::vector<std::string> Numbered(int from, int to)
    {
        std::vector<std::string> v;
        for (int i = from; i < to; ++i) v.push_back("Conexión " + std::to_string(i));
        return v;
    }
    // Feeds lines on a thread of its own, then waits until the list box shows want.
    void Feed(const std::vector<std::string>& lines, std::size_t keep, const std::vector<std::string>& want)
    {
        std::thread feed([&] {
            for (const std::string& l : lines) log_.Append(l, keep);
        });
        feed.join();
        WaitFor([&] { return Lines(*panel_->Lista) == want; });
    }

    TConnectionLogStub log_;
    std::unique_ptr<TQForm> form_;
    TConnectionPanel* panel_ = nullptr;
};

TEST_F(TConnectionPanelTest, ALogFedFromAnotherThreadShowsEachNewLineOnce)
{
    log_.Append("Inicio");
    panel_->SetList(&log_);
    EXPECT_EQ(Lines(*panel_->Lista), std::vector<std::string>{"Inicio"});
    std::vector<std::string> want{"Inicio"};
    const std::vector<std::string> nuevas = Numbered(0, 50);
    want.insert(want.end(), nuevas.begin(), nuevas.end());
    Feed(nuevas, 1000, want);
    EXPECT_EQ(log_.ForeignNotices(), 50);  // every notice came from the feed's thread
    panel_->Refresh();                     // a late notice appends nothing twice
    EXPECT_EQ(Lines(*panel_->Lista), want);
}

TEST_F(TConnectionPanelTest, AfterTheLogRotatesTheListFollowsItAgain)
{
    // Pins: with no line equal to the list's last one nothing was appended, for good.
    for (const std::string& l : Numbered(0, 5)) log_.Append(l);
    panel_->SetList(&log_);
    ASSERT_EQ(Lines(*panel_->Lista), Numbered(0, 5));
    panel_->Lista->Items().Add("Una línea que el log ya no tiene");
    // The log keeps its last four lines: the list box is filled from it.
    Feed(Numbered(5, 12), 3, Numbered(8, 12));
    Feed(Numbered(12, 14), 3, Numbered(8, 14));  // and follows it from there
}

TEST_F(TConnectionPanelTest, ThePanelGoingStopsFollowingTheLog)
{
    panel_->SetList(&log_);
    EXPECT_TRUE(log_.Followed());
    form_.reset();
    EXPECT_FALSE(log_.Followed());
    log_.Append("tras cerrar");  // nothing left to reach
}

}  // namespace

// Fixture of the client tests: the catalogue's database opened in a fresh data folder, with
// the client's reports captured.
#pragma once
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbreport.h"
#include "libraries/testkit/tempdatafolder.h"

class ClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before OpenDatabase so that reports made while opening are captured too; the lock is
        // there because reports can come from other threads.
        SetDbReporter([this](DbReportKind kind, const std::string& text) {
            std::lock_guard lock(mutex_);
            (kind == DbReportKind::Message ? messages_ : logLines_).push_back(text);
        });
        ASSERT_EQ(OpenDatabase(dir_.Path()), 0);
        ASSERT_EQ(SynchronizeAll(), 0);
    }
    void TearDown() override
    {
        // Closed first, so that reports made while closing still find the vectors; then the
        // reporter, which points to this fixture, is dropped.
        CloseDatabase();
        SetDbReporter({});
    }
    std::vector<std::string> Messages()
    {
        // Hands out a copy, so the caller reads it without the lock.
        std::lock_guard lock(mutex_);
        return messages_;
    }
    std::vector<std::string> LogLines()
    {
        std::lock_guard lock(mutex_);
        return logLines_;
    }

    TempDataFolder dir_;

private:
    std::mutex mutex_;
    std::vector<std::string> messages_, logLines_;
};

// The program profile: what the foundation's core does differently for each program that links
// it. The front office's behaviour is the default; resweb selects its own at start.
#pragma once
#include <mutex>

#include "frontoffice/foundation/settingskeys.h"

struct TProgramProfile {
    int KeySet = kKeySetFrontOffice;  // the key table GetIniEntry, SetIniEntry and DeleteIniEntry number by
    bool KeepBadDates = false;        // UnEditDate gives 65535 for digits that make no date, instead of 0
    bool ServerLogsInData = false;    // a program file named SERVER(.EXE) keeps its debug log in the folder of `data`
};

TProgramProfile FrontOfficeProfile();
TProgramProfile ResWebProfile();

// Set once at start, before any thread reads it; the front office's until then.
void SetProgramProfile(const TProgramProfile& profile);
TProgramProfile ProgramProfile();

// A profile held for the whole program: set at start, read from any thread.
template <class Profile> class TSharedProfile {
public:
    void Set(const Profile& profile)
    {
        std::lock_guard lock(mutex_);
        profile_ = profile;
    }
    Profile Get() const
    {
        std::lock_guard lock(mutex_);
        return profile_;
    }

private:
    mutable std::mutex mutex_;
    Profile profile_{};
};

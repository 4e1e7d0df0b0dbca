// The rounds of a test of a window's new record whose commit answer was lost (LoseNextCommit): the
// commit stored it or not, and another workstation changed the stored record before the repeat.
#pragma once

struct LostCommitRound {
    const char* name;
    bool stored;            // the lost commit reached the database
    bool changedElsewhere;  // another workstation changes (renames) the stored record before the repeat
};

inline constexpr LostCommitRound kLostCommitRounds[] = {
    {"stored", true, false}, {"stored, changed elsewhere", true, true}, {"not stored", false, false}};

/*
 * Checks that StartProgram launches a program directly, without a shell, returns before it ends,
 * collects it afterwards and hands it none of the caller's descriptors. As the started programs
 * run on their own, the cases watch for their effects, such as a file appearing or the child count
 * in /proc falling to 0, through Eventually.
 */
#include "frontoffice/foundation/startprogram.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "foundationtest.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Polls until cond holds or ten seconds pass.
template <class Cond> bool Eventually(Cond cond)
{
    for (int i = 0; i < 1000; ++i) {
        if (cond()) return true;
        std::this_thread::sleep_for(10ms);
    }
    // One last try, for a condition that came true during the final sleep.
    return cond();
}

// Children of this process, ended or not, from /proc (a zombie keeps its entry).
int Children()
{
    int n = 0;
    const std::string me = std::to_string(::getpid());
    // With an error code, a /proc that cannot be opened gives an empty loop instead of an
    // exception.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        // Skips entries that are no process, and processes that ended since the folder was listed.
        if (!std::getline(stat, line)) continue;
        // pid (comm) state ppid …: comm may hold blanks, so read after the last ')'.
        const auto close = line.rfind(')');
        if (close == std::string::npos) continue;
        // For "812 (a b) S 700 1" the rest is " S 700 1", giving state S and parent 700.
        std::istringstream rest(line.substr(close + 1));
        std::string state, ppid;
        rest >> state >> ppid;
        if (ppid == me) ++n;
    }
    return n;
}

class StartProgramTest : public FoundationTest {};

}  // namespace

TEST_F(StartProgramTest, PassesEachArgumentAsItIsWithoutAShell)
{
    // A shell would split this name at the blanks and run "touch hecho" after the semicolon;
    // passed as one argument it names a single file.
    const std::string odd = dir_.File("a b; touch hecho 'c'").string();
    ASSERT_TRUE(StartProgram("touch", {odd}));  // found in PATH
    EXPECT_TRUE(Eventually([&] { return fs::exists(odd); }));
    EXPECT_FALSE(fs::exists("hecho"));
    EXPECT_FALSE(fs::exists(dir_.File("hecho")));
}

TEST_F(StartProgramTest, DoesNotWaitAndLeavesNoZombie)
{
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(StartProgram("/bin/sleep", {"3"}));
    // The program sleeps three seconds, so returning within half of that shows the call did not
    // wait for it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms);
    // The sleeper is still running as a direct child, which also proves that Children can see one
    // before 0 is expected below.
    EXPECT_EQ(Children(), 1);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(StartProgram("true", {}));
    // Pins children left as zombies until the program ends.
    EXPECT_TRUE(Eventually([] { return Children() == 0; }));
}

TEST_F(StartProgramTest, TheProgramGetsNoDescriptorOfOurs)
{
    const fs::path held = dir_.File("held.txt");
    const int fd = ::open(held.c_str(), O_WRONLY | O_CREAT, 0644);  // deliberately inheritable
    // 0 to 2 must be taken already, or the held file would pass for a standard stream in the
    // listing.
    ASSERT_GE(fd, 3);
    const fs::path listing = dir_.File("fds.txt");
    // "sh" fills $0 and the path $1. The listing is written under another name and then renamed,
    // so once the file exists it is complete.
    ASSERT_TRUE(StartProgram("/bin/sh", {"-c", "ls /proc/self/fd > \"$1.tmp\" && mv \"$1.tmp\" \"$1\"", "sh", listing.string()}));
    ASSERT_TRUE(Eventually([&] { return fs::exists(listing); }));
    ::close(fd);
    std::ifstream in(listing);
    std::set<std::string> fds;
    for (std::string n; in >> n;) fds.insert(n);
    // A leak shows even if the held file was 3 itself: the folder ls reads would then move to 4.
    EXPECT_EQ(fds, (std::set<std::string>{"0", "1", "2", "3"}));  // 3: the folder ls reads
}

TEST_F(StartProgramTest, AProgramThatCannotStartAnswersFalse)
{
    const fs::path plain = dir_.File("plain.txt");
    std::ofstream(plain) << "no program\n";
    const struct {
        const char* name;
        std::string program;
    } cases[] = {
        {"empty name", ""},
        {"missing file", dir_.File("no-such-program").string()},
        {"not in PATH", "praveldomo-no-such-program"},
        {"a folder", dir_.Path().string()},
        {"not executable", plain.string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(StartProgram(c.program, {"x"}));
    }
    // Asked once, without Eventually: a failed start must leave no child by the time it returns.
    EXPECT_EQ(Children(), 0);
}

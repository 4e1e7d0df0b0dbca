// PdfText: runs pdftotext as a child process with an argument list (no shell), reading its output.
#include "frontoffice/testkit/pdftext.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace {

// Reads both pipes until the child closes them, so that neither can fill up and stall it.
void Drain(int outFd, int errFd, std::string& out, std::string& err)
{
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* into[2] = {&out, &err};
    int open = 2;
    char buf[8192];
    while (open > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) into[i]->append(buf, static_cast<size_t>(n));
            else if (n == 0 || errno != EINTR) {
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

// Runs args[0] with the arguments, returning its standard output; false with the reason (its
// standard error among it) when it could not start or did not end with exit code 0.
bool Run(const std::vector<std::string>& args, std::string& out, std::string& why)
{
    int outPipe[2], errPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0) {
        why = std::strerror(errno);
        return false;
    }
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        why = std::strerror(errno);
        close(outPipe[0]);
        close(outPipe[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(outPipe[1]);
    close(errPipe[1]);
    std::string err;
    if (started == 0) Drain(outPipe[0], errPipe[0], out, err);
    close(outPipe[0]);
    close(errPipe[0]);
    if (started != 0) {
        why = args[0] + " no se pudo ejecutar: " + std::strerror(started);
        return false;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    why = args[0] + " terminó con el código " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ": " + err;
    return false;
}

}  // namespace

std::string PdfText(const std::filesystem::path& pdf)
{
    std::string text, why;
    if (!Run({"pdftotext", "-layout", "-enc", "UTF-8", std::filesystem::absolute(pdf).string(), "-"}, text, why)) {
        ADD_FAILURE() << "PdfText(" << pdf << "): " << why;
        return {};
    }
    return text;
}

std::vector<std::string> PdfPages(const std::filesystem::path& pdf)
{
    const std::string text = PdfText(pdf);
    std::vector<std::string> pages;
    size_t from = 0;
    // pdftotext ends every page, the last one too, with a form feed.
    for (size_t ff; (ff = text.find('\f', from)) != std::string::npos; from = ff + 1)
        pages.push_back(text.substr(from, ff - from));
    if (from < text.size()) pages.push_back(text.substr(from));
    return pages;
}

std::vector<std::string> PdfLines(const std::filesystem::path& pdf)
{
    std::vector<std::string> lines;
    std::string line;
    bool blank = false;
    auto end = [&] {
        if (!line.empty()) lines.push_back(line);
        line.clear();
        blank = false;
    };
    for (const char c : PdfText(pdf)) {
        if (c == '\n' || c == '\f') end();
        else if (c == ' ' || c == '\t' || c == '\r') blank = !line.empty();
        else {
            if (blank) line += ' ';
            blank = false;
            line += c;
        }
    }
    end();
    return lines;
}

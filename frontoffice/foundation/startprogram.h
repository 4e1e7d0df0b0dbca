// Starting another program (the card-terminal program, the mail client, the browser) with its
// arguments as a list, without a shell and without waiting for it.
#pragma once
#include <string>
#include <vector>

// Starts program with args as its arguments after its own name. A name without '/' is looked
// for in PATH. The program gets no descriptor of ours but standard input, output and error,
// and starts with an empty signal mask and the default handling of the usual signals; a
// thread of ours collects it when it ends, so it never stays behind as a zombie. Callers
// report nothing when it cannot start (a line goes to the debug log in debug mode); the answer
// (false: not started) is for tests.
bool StartProgram(const std::string& program, const std::vector<std::string>& args);

// The front office as it is started: its registrations, where the database client's messages go,
// what an exception escaping a user's action does, and the start-up hooks. main() and the program
// test share them, so the test runs what the program runs.
#pragma once
#include <string>

struct TRedodidHooks;

// Registers every area's classes, tasks and listings (once per process) and installs the
// database client's reporter: a message on the main thread outside a write group is an error box;
// from another thread, or inside the main thread's group, it goes to the debug log at once and its
// box is posted to the main thread, so nobody waits for the operator while holding a group.
void SetUpRedodid();
// TMain as the first window (its start-up thread opens the database); at start the page-button
// bitmaps, the card reader and the internal-error handler; at the end the card reader stops.
TRedodidHooks RedodidHooks();
// What follows the message loop: the page-button bitmaps freed, the database closed.
void EndRedodid();
// main(): the set-up, the run and the end; the exit code.
int RunRedodidProgram(int argc, char** argv);

// An exception that escaped a user's action: written to the debug log with its text, any write
// group left open on the main thread rolled back, and kInternalError shown. The program goes on.
void HandleInternalError(const std::string& what);
inline constexpr char kInternalError[] = "Error interno: la operación no se ha completado";

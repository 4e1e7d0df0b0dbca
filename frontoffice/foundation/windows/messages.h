// The program's message boxes. Every routine may be called from any thread: a worker waits
// until the box is closed on the main thread.
#pragma once
#include <string>
#include <string_view>

class TQForm;
class TComponent;

// Beep of 1000 Hz for 200 ms, then a modal warning with an OK button.
void ShowWarning(const std::string& text);
// Beep, then an information message with an OK button; waits for it.
void ShowMessageBeep(const std::string& text);
// Beep, then the program's modal message with one button.
void BeepMessage(const std::string& text);

// Message box of a kind (0 warning, 1 error, 2 information, 3 confirmation) with buttons as
// bits (1 yes, 2 no, 4 OK, 8 cancel); kind 2 with buttons 4 is the OK prompt. Returns the
// modal result of the button pressed.
int ShowMessageBox(const std::string& text, int kind, int buttons);

// The text (with the maker hint when asked) goes to the debug log and to an error box with a
// beep; the program goes on.
void ErrorMessage(const std::string& text, bool addMakerHint);
// ErrorMessage's box and beep for a text already in the debug log.
void ShowLoggedError(const std::string& text);

// What a button or menu item says whose area or listing is not in the program yet.
inline constexpr char kOpcionNoDisponible[] = "Esta opción todavía no está disponible";
// Beeps and shows kOpcionNoDisponible, with one debug-log line naming the missing class. From a
// worker thread the box is posted to the main thread: the worker does not wait for it.
void ShowNotAvailable(std::string_view className);

// While the main thread waits for a lost database server (a save retrying its connection every
// few seconds), a notice says so instead of a frozen window, and goes when the server answers;
// so while a worker waits (drawn by the main thread), until no thread waits any more. The program
// and the test kit install it once. Its button "Salir"
// ends the program there and then (EndWithServerLost): what was not committed is lost with the
// connection, as the server rolls back an open write group.
inline constexpr char kReintentandoServidor[] = "Reintentando la conexión con el servidor…";
inline constexpr char kSalirSinServidor[] = "Salir";
void FollowServerWaits();

// While the main thread waits past a second for a record or file lock another workstation holds
// (a save), a notice says "Otro puesto está grabando en <fichero>…" (LockWaitNoticeText) and goes
// when the lock is granted or the wait gives up at its bound (the save then says why); so while a
// worker waits (an invoice on its print thread), drawn by the main thread until its wait ends; a
// notice of a lost server stays as it is. Installed with FollowServerWaits.
std::string LockWaitNoticeText(const std::string& file);

// A message form with the text and an OK button, which the caller shows modally and frees.
TQForm* CreateMessageForm(TComponent* owner, const std::string& text, int kind, int buttons);

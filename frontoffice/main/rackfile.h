// The rack file for the point-of-sale program: the rooms of the live rack (HABRACK) and the
// extensions lent to bookings without a room (SALRACK), with their state and guest, in the
// fixed-width layout the point-of-sale type of DEFCENT asks for. Callable from the notice
// dispatcher thread: it reads clones of the tables only and touches no window.
#pragma once
#include <filesystem>
#include <string>

class TSyncTable;

// Layout A (point-of-sale types 2 and 4), 42 bytes a line: the number right-aligned in five
// columns ("LZZZZ9"), the state letter in column 6 ("L" free or state 6, "B" blocked, "O" any
// other state and every extension), the name (none in state 6) cut or padded to column 40, CR LF.
// Rooms first, in table order, then extensions.
std::string RackFileTpvA(TSyncTable& habrack, TSyncTable& salrack);
// Layout B (type 3), 184 bytes a line, rooms in states above 1 and every extension: the number
// left-aligned in columns 1-15, the persons in 16-21 (blank for extensions), "S" in 22, the name
// in 23-182, CR LF.
std::string RackFileTpvB(TSyncTable& habrack, TSyncTable& salrack);

// Writes the file for DEFCENT's point-of-sale type (types other than 2, 3 and 4 write nothing).
// The file is written beside its final name and renamed over it, so a reader never sees half a
// file; an empty rack gives an empty file. False (one debug-log line, the old file kept) when it
// could not be written.
[[nodiscard]] bool CreateRackFile(const std::filesystem::path& file);

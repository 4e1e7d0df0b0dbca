// Baud rates that termios has no constant for (14400, 56000, 128000, 256000).
#pragma once

#include <cstdint>

// Sets both speeds of an open tty to `baud`; false when the driver refuses it.
bool SetCustomBaud(int fd, uint32_t baud);

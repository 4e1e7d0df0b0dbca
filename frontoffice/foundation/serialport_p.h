// Character frame of the serial port, apart so that it can be checked without hardware
// (a pseudo-terminal always reports 8 bits without parity).
#pragma once

#include <termios.h>

#include <cstdint>

// Raw mode with the frame given by the port's indexes, which the caller has checked.
void SetCharacterFrame(termios& t, int32_t dataBits, int32_t stopBits, int32_t parityType);

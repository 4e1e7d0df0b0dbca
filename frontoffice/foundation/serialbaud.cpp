// Arbitrary baud rates through the kernel's termios2 (BOTHER). Kept apart from
// serialport.cpp because <asm/termbits.h> and glibc's <termios.h> cannot meet.
#include "frontoffice/foundation/serialbaud_p.h"

#include <asm/ioctls.h>
#include <asm/termbits.h>

extern "C" int ioctl(int fd, unsigned long request, ...);

bool SetCustomBaud(int fd, uint32_t baud)
{
    termios2 t{};
    if (ioctl(fd, TCGETS2, &t) != 0) return false;
    t.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
    t.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    t.c_ispeed = baud;
    t.c_ospeed = baud;
    return ioctl(fd, TCSETS2, &t) == 0;
}

// Polls serial ports from window timers on the main thread.
#pragma once

// Makes every TSerialPort without a scheduler of its own poll through a TTimer and sends its
// log line to the debug log. Called once at program start, on the main thread.
void InstallSerialPortTimers();

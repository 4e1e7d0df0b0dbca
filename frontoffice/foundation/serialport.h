// Serial port over termios, read by polling on the main thread: lines or raw characters.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Arranges `tick` to run every `intervalMs` milliseconds on the main thread and returns
// the call that stops it. A window timer provides it once the program has one. The stop
// call may come from inside `tick` (an event handler closing the port): stop the timer
// there and free it later.
using TPollScheduler = std::function<std::function<void()>(int32_t intervalMs, std::function<void()> tick)>;

// A serial port component, created without owner. COMn is the device configured for n
// (SetComDevice), by default /dev/ttyS(n-1). Received bytes are handed over as they came
// (no code-page conversion).
class TSerialPort {
public:
    TSerialPort();
    ~TSerialPort();
    TSerialPort(const TSerialPort&) = delete;
    TSerialPort& operator=(const TSerialPort&) = delete;

    // Process-wide configuration: device of COM<com> (empty restores the default), the
    // scheduler used by ports without one of their own, and the sink of the one line an
    // unopenable port writes (the debug log).
    static void SetComDevice(int32_t com, std::string device);
    static std::string ComDevice(int32_t com);
    static void SetDefaultScheduler(TPollScheduler scheduler);
    static void SetLog(std::function<void(const std::string&)> log);

    // 0 = COM1. Changing it on an open port closes and reopens it.
    int32_t CommPort() const { return commPort_; }
    void SetCommPort(int32_t port);

    // Read by Open; indexes as the settings store them.
    int32_t BaudRate = 6;    // 0..12 = 110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000, 128000, 256000
    int32_t DataBits = 4;    // 0..4 = 4..8 bits
    int32_t StopBits = 0;    // 0..2 = 1, 1.5, 2
    int32_t ParityType = 0;  // 0..4 = none, odd, even, mark, space
    int32_t DataType = 1;    // 1 line mode, 0 character mode
    // STX starts a record, ETX ends it; a framed record is answered ACK and raised, an
    // unframed one NAK. With EnviarNakContinuo, NAK is also sent on every idle poll.
    bool Bidireccional = false;
    bool EnviarNakContinuo = false;
    int32_t PollInterval = 50;  // ms
    std::string CaptureFolder;  // "CENT.DEBUG" is appended directly to it

    // Line mode: one call per completed non-empty line; ReadString gives that line.
    std::function<void(TSerialPort* sender)> OnStringRead;
    // Character mode: one call per poll that brought characters; read them with ReadChars.
    std::function<void(TSerialPort* sender)> OnCharsRead;

    // Opens the port, applies the settings and starts polling. False when the port cannot
    // be opened or a setting is out of range; ErrorText says why, in Spanish.
    bool Open();
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    const std::string& ErrorText() const { return error_; }

    int32_t InQueCount() const { return static_cast<int32_t>(queue_.size()); }
    // Up to count characters from the queue; count := the number read.
    void ReadChars(char* buffer, int32_t& count);
    // The last completed line, without CR, LF, STX or ETX.
    const std::string& ReadString() const { return lastLine_; }
    // Remembered and applied on Open when the port is closed; false when the device refuses it.
    bool SetDTR(bool flag);
    void SetDebugCapture(bool flag) { capture_ = flag; }

    // One polling step: reads what arrived and raises the events. Called by the scheduler,
    // or directly by a caller that polls by itself.
    void Poll();

    void SetScheduler(TPollScheduler scheduler) { scheduler_ = std::move(scheduler); }

private:
    bool Fail(std::string text);
    bool ApplySettings();
    void Capture(const std::string& bytes) const;
    void TakeLineByte(char c, std::vector<std::string>& completed);
    void Send(char c) const;

    int32_t commPort_ = 0;
    int fd_ = -1;
    std::string error_;
    std::string queue_;
    std::string line_;
    std::string lastLine_;
    bool inRecord_ = false;
    bool capture_ = false;
    int dtr_ = -1;  // -1 untouched, else the flag to apply
    TPollScheduler scheduler_;
    std::function<void()> stopPolling_;
    std::shared_ptr<bool> alive_;  // lets Poll notice a handler that destroyed the port
};

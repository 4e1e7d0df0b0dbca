// TSerialPort: termios set-up, polling, line assembly and the STX/ETX record check.
#include "frontoffice/foundation/serialport.h"

#include "frontoffice/foundation/serialbaud_p.h"
#include "frontoffice/foundation/serialport_p.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <map>
#include <mutex>

namespace {

// Opens a serial device, reads it in polling steps and hands over raw characters or completed
// lines. Open checks the setting indexes, applies them through termios and starts the scheduler,
// whose ticks call Poll. Poll drains the device and either fills the queue or passes each byte to
// TakeLineByte, which keeps an unfinished line for the next poll. Device names, the default
// scheduler and the log are shared by the ports and guarded by one mutex.
constexpr char kStx = 0x02;
constexpr char kEtx = 0x03;
constexpr char kAck = 0x06;
constexpr char kNak = 0x15;
// A line longer than this keeps its first bytes; the rest is dropped up to its end.
constexpr size_t kMaxLine = 4096;

// The position in the table is the BaudRate index: 6 gives 9600 with its constant, 7 gives 14400
// with B0 and so goes through SetCustomBaud.
struct BaudEntry {
    uint32_t baud;
    speed_t constant;  // B0 when termios has none
};
constexpr std::array<BaudEntry, 13> kBauds = {{
    {110, B110},
    {300, B300},
    {600, B600},
    {1200, B1200},
    {2400, B2400},
    {4800, B4800},
    {9600, B9600},
    {14400, B0},
    {19200, B19200},
    {38400, B38400},
    {56000, B0},
    {128000, B0},
    {256000, B0},
}};

struct Config {
    std::mutex mutex;
    std::map<int32_t, std::string> devices;
    TPollScheduler scheduler;
    std::function<void(const std::string&)> log;
};

// Built on first use, so a port or a static setter can use it however early it runs.
Config& Conf()
{
    static Config c;
    return c;
}

std::string OpenErrorText(int err)
{
    switch (err) {
    case ENOENT:
    case ENODEV: return "no existe el dispositivo";
    case EACCES:
    case EPERM: return "permiso denegado";
    case EBUSY: return "el dispositivo está ocupado";
    case ENOTTY: return "no es un puerto serie";
    case ENXIO:
    case EIO: return "el dispositivo no responde";
    default: return "error " + std::to_string(err);
    }
}

}  // namespace

void SetCharacterFrame(termios& t, int32_t dataBits, int32_t stopBits, int32_t parityType)
{
    ::cfmakeraw(&t);
    // CLOCAL ignores the modem status lines, so a device that raises no carrier can still be read;
    // CREAD turns the receiver on.
    t.c_cflag |= CLOCAL | CREAD;
    // The structure still holds the device's earlier settings, so the frame bits are cleared
    // before the new ones are added.
    t.c_cflag &= ~(CSIZE | CSTOPB | PARENB | PARODD | CMSPAR | CRTSCTS);
    static constexpr tcflag_t kSizes[] = {CS5, CS5, CS6, CS7, CS8};  // termios has no 4 bits
    // The index is not checked here; the caller must pass 0 to 4. Open admits only 1 to 4, and 4
    // selects CS8.
    t.c_cflag |= kSizes[dataBits];
    if (stopBits != 0) t.c_cflag |= CSTOPB;  // 1.5 and 2 both take the long stop
    switch (parityType) {
    case 1: t.c_cflag |= PARENB | PARODD; break;
    case 2: t.c_cflag |= PARENB; break;
    case 3: t.c_cflag |= PARENB | PARODD | CMSPAR; break;  // mark
    case 4: t.c_cflag |= PARENB | CMSPAR; break;           // space
    default: break;
    }
    t.c_iflag &= ~(IXON | IXOFF | IXANY);
    // With both values at zero a read returns at once even when nothing has arrived, which Poll
    // needs on the main thread.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
}

TSerialPort::TSerialPort() : alive_(std::make_shared<bool>(true)) {}

TSerialPort::~TSerialPort() { Close(); }

void TSerialPort::SetComDevice(int32_t com, std::string device)
{
    Config& c = Conf();
    std::lock_guard lock(c.mutex);
    if (device.empty()) c.devices.erase(com);
    else c.devices[com] = std::move(device);
}

std::string TSerialPort::ComDevice(int32_t com)
{
    Config& c = Conf();
    std::lock_guard lock(c.mutex);
    auto it = c.devices.find(com);
    // COM numbers start at 1 and ttyS numbers at 0, so COM3 becomes /dev/ttyS2 unless a device was
    // set for it.
    return it != c.devices.end() ? it->second : "/dev/ttyS" + std::to_string(com - 1);
}

// Takes effect at the next Open; a port that is already polling keeps the scheduler it started
// with.
void TSerialPort::SetDefaultScheduler(TPollScheduler scheduler)
{
    Config& c = Conf();
    std::lock_guard lock(c.mutex);
    c.scheduler = std::move(scheduler);
}

void TSerialPort::SetLog(std::function<void(const std::string&)> log)
{
    Config& c = Conf();
    std::lock_guard lock(c.mutex);
    c.log = std::move(log);
}

void TSerialPort::SetCommPort(int32_t port)
{
    if (port == commPort_) return;
    commPort_ = port;
    // The outcome of the reopening is not returned; IsOpen and ErrorText tell it.
    if (IsOpen()) {
        Close();
        Open();
    }
}

bool TSerialPort::Fail(std::string text)
{
    error_ = std::move(text);
    std::function<void(const std::string&)> log;
    {
        Config& c = Conf();
        std::lock_guard lock(c.mutex);
        // The sink is copied under the lock and called after it is released, so a sink that calls
        // SetLog or ComDevice does not deadlock on the mutex.
        log = c.log;
    }
    if (log) log(error_);
    return false;
}

bool TSerialPort::Open()
{
    Close();
    error_.clear();
    const std::string com = "COM" + std::to_string(commPort_ + 1);
    if (commPort_ < 0) return Fail("Puerto serie no válido: " + com);
    // These checks come before the device is touched, and they are what keeps the table lookups in
    // ApplySettings and SetCharacterFrame within bounds.
    if (BaudRate < 0 || BaudRate >= static_cast<int32_t>(kBauds.size())) return Fail("Velocidad no válida en el puerto " + com);
    if (DataBits < 1 || DataBits > 4) return Fail("Bits de datos no válidos en el puerto " + com);
    if (StopBits < 0 || StopBits > 2) return Fail("Bits de parada no válidos en el puerto " + com);
    if (ParityType < 0 || ParityType > 4) return Fail("Paridad no válida en el puerto " + com);

    const std::string device = ComDevice(commPort_ + 1);
    // O_NONBLOCK keeps the open from waiting for a carrier and lets Poll's read loop end when the
    // input is used up; O_NOCTTY keeps the device from becoming the controlling terminal.
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return Fail("No se puede abrir el puerto " + com + " (" + device + "): " + OpenErrorText(errno));
    fd_ = fd;
    if (!ApplySettings()) {
        // Saved first because close may overwrite errno, which ApplySettings uses to tell the
        // reason.
        const int err = errno;
        ::close(fd_);
        fd_ = -1;
        return Fail("No se puede abrir el puerto " + com + " (" + device + "): " + OpenErrorText(err));
    }
    ::tcflush(fd_, TCIFLUSH);
    if (dtr_ >= 0) SetDTR(dtr_ != 0);
    // Characters and half-built lines of an earlier session must not run into the new one.
    queue_.clear();
    line_.clear();
    inRecord_ = false;

    TPollScheduler scheduler = scheduler_;
    if (!scheduler) {
        Config& c = Conf();
        std::lock_guard lock(c.mutex);
        scheduler = c.scheduler;
    }
    // The tick holds a bare pointer to the port; Close, which the destructor also calls, stops it.
    // Without a scheduler the port still opens and the owner calls Poll.
    if (scheduler) stopPolling_ = scheduler(PollInterval, [this] { Poll(); });
    return true;
}

bool TSerialPort::ApplySettings()
{
    termios t{};
    if (!::isatty(fd_)) {
        errno = ENOTTY;
        return false;
    }
    if (::tcgetattr(fd_, &t) != 0) return false;
    SetCharacterFrame(t, DataBits, StopBits, ParityType);
    const BaudEntry& b = kBauds[static_cast<size_t>(BaudRate)];
    ::cfsetspeed(&t, b.constant != B0 ? b.constant : B9600);
    // A rate without a constant is set in two steps: the frame goes in at 9600 first, then
    // SetCustomBaud changes the speeds alone. Index 11 thus passes through 9600 on its way to
    // 128000.
    if (::tcsetattr(fd_, TCSANOW, &t) != 0) return false;
    return b.constant != B0 || SetCustomBaud(fd_, b.baud);
}

void TSerialPort::Close()
{
    if (stopPolling_) {
        // The stop call is moved out before it runs, so a Close made from within it finds nothing
        // left to stop.
        const auto stop = std::move(stopPolling_);
        stopPolling_ = nullptr;
        stop();
    }
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

void TSerialPort::ReadChars(char* buffer, int32_t& count)
{
    // With 10 characters queued, a count of 4 takes 4 and leaves 6, and a following count of 8
    // returns 6. Zero or a negative count reads nothing.
    const size_t n = count <= 0 ? 0 : std::min(static_cast<size_t>(count), queue_.size());
    queue_.copy(buffer, n);
    queue_.erase(0, n);
    count = static_cast<int32_t>(n);
}

bool TSerialPort::SetDTR(bool flag)
{
    dtr_ = flag ? 1 : 0;
    if (!IsOpen()) return true;
    int bits = TIOCM_DTR;
    return ::ioctl(fd_, flag ? TIOCMBIS : TIOCMBIC, &bits) == 0;
}

void TSerialPort::Send(char c) const { [[maybe_unused]] const auto n = ::write(fd_, &c, 1); }

void TSerialPort::Capture(const std::string& bytes) const
{
    const std::string path = CaptureFolder + "CENT.DEBUG";
    if (std::FILE* f = std::fopen(path.c_str(), "ab")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

// Line mode splits at CR or LF and ignores empty lines: "AB", CR, LF, "CD", CR gives AB and CD, as
// the LF meets an empty line. Framed mode collects only between STX and ETX.
void TSerialPort::TakeLineByte(char c, std::vector<std::string>& completed)
{
    if (Bidireccional) {
        if (c == kStx) {
            inRecord_ = true;
            // A second STX before an ETX drops the unfinished record and starts afresh.
            line_.clear();
        } else if (c == kEtx) {
            // The answer goes out before the line's handler runs. An empty record is acknowledged
            // too, but not raised.
            Send(inRecord_ ? kAck : kNak);
            if (inRecord_ && !line_.empty()) completed.push_back(line_);
            inRecord_ = false;
            line_.clear();
        } else if (inRecord_ && c != '\r' && c != '\n' && line_.size() < kMaxLine) {
            line_ += c;
        }
        return;
    }
    if (c == '\r' || c == '\n') {
        if (!line_.empty()) completed.push_back(line_);
        line_.clear();
    } else if (line_.size() < kMaxLine) {
        line_ += c;
    }
}

void TSerialPort::Poll()
{
    if (!IsOpen()) return;
    std::string arrived;
    char buffer[512];
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n > 0) {
            arrived.append(buffer, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break;  // nothing more for now, or a device error that the next poll meets again
    }
    if (capture_ && !arrived.empty()) Capture(arrived);
    if (arrived.empty()) {
        if (Bidireccional && EnviarNakContinuo && !inRecord_) Send(kNak);
        return;
    }
    if (DataType == 0) {
        queue_ += arrived;
        if (OnCharsRead) OnCharsRead(this);
        return;
    }
    std::vector<std::string> completed;
    for (const char c : arrived) TakeLineByte(c, completed);
    // Taken before the first handler runs. The lines are in a local vector, so they outlive a port
    // that a handler destroys.
    const std::weak_ptr<bool> alive = alive_;
    for (auto& line : completed) {
        lastLine_ = std::move(line);
        if (OnStringRead) OnStringRead(this);
        // The alive test must stand first: IsOpen reads a member, which is gone once the port has
        // been destroyed. The remaining lines are then dropped.
        if (alive.expired() || !IsOpen()) return;  // the handler closed or freed the port
    }
}

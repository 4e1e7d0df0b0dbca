// InstallSerialPortTimers: TSerialPort's scheduler over TTimer.
#include "frontoffice/foundation/windows/serialtimer.h"

#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/serialport.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/ttimer.h"

void InstallSerialPortTimers()
{
    TSerialPort::SetDefaultScheduler([](int32_t ms, std::function<void()> tick) -> std::function<void()> {
        auto* timer = new TTimer(nullptr);
        timer->SetInterval(ms);
        timer->OnTimer = [tick = std::move(tick)](TObject*) { tick(); };
        timer->Start();
        // The stop may come from inside the tick (a handler closing its port): the timer
        // stops at once and is freed once the tick has returned.
        return [timer] {
            timer->Stop();
            PostToMainThread([timer] { delete timer; });
        };
    });
    TSerialPort::SetLog([](const std::string& line) { DebugLog(line); });
}

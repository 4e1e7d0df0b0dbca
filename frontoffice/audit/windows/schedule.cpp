// TScheduleProcess: when the automatic date change is due, and the thread that runs it.
#include "frontoffice/audit/windows/schedule.h"

#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "frontoffice/audit/rackdatechange.h"
#include "frontoffice/audit/windows/bookingthreads.h"
#include "frontoffice/audit/windows/cobrosthreads.h"
#include "frontoffice/audit/windows/consistencythreads.h"
#include "frontoffice/audit/windows/housekeepingthreads.h"
#include "frontoffice/audit/windows/maintenancethreads.h"
#include "frontoffice/audit/windows/planningthreads.h"
#include "frontoffice/audit/windows/rackthreads.h"
#include "frontoffice/audit/windows/recoverform.h"
#include "frontoffice/audit/windows/repairthreads.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/control.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/threadmanager.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/workingdate.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/tthread.h"

namespace {

constexpr int32_t kDia = 8640000;      // hundredths in a day
constexpr int32_t kSinHora = 8641000;  // 24:00:10, when the general data set no time
constexpr int32_t kHora = 360000, kMinuto = 6000;

// The time of the change set in the general data, 0 when none.
int32_t HoraCambio()
{
    OwnTable gendat("GENDAT");
    if (!gendat->First()) return 0;
    const GD_RECORD& gd = gendat->Rec<GD_RECORD>();
    return gd.HoraCambioFecha * kHora + gd.MinutoCambioFecha * kMinuto;
}

// The change's thread: its own connection, the change's messages to the logs only; its end is
// told to the operator once it has ended (EndText, on the main thread).
class TDateChangeThread : public TThread {
public:
    explicit TDateChangeThread(uint16_t fecha) : TThread(true), fecha_(fecha) {}

    std::string EndText() const
    {
        const std::string fin = DateChangeEndText(end_, fecha_, BusinessDate(), skipped_);
        return apertura_.empty() ? fin : apertura_ + "\r\n" + fin;
    }
    bool Done() const { return end_ == TDateChangeEnd::Done; }

protected:
    void Execute() override
    {
        try {
            // A failed opening's message is told in the end's one box.
            std::optional<TThreadDbReporter> redirect;
            redirect.emplace([this, &redirect](DbReportKind kind, const std::string& text) {
                if (kind == DbReportKind::Message) apertura_ = text;
                else redirect->ReportPast(kind, text);
            });
            TWorkerConnection connection;
            redirect.reset();
            if (connection.Status() != 0) return;
            TRackDateChange change(fecha_);
            end_ = change.Execute();
            skipped_ = change.Skipped();
        } catch (const std::exception& e) {
            DebugLog(std::string("Cambio de fecha: ") + e.what());
        }
    }

private:
    uint16_t fecha_;
    TDateChangeEnd end_ = TDateChangeEnd::Failed;
    std::string apertura_;  // the failed opening's message
    std::vector<int32_t> skipped_;
};

}  // namespace

TSchedule::~TSchedule() { Stop(); }

void TSchedule::SetTime(int32_t time)
{
    const int32_t now = TimeOfDay();
    SetInterval((now > time ? time + kDia - now : time - now) * 10);
    Start();
}

TScheduleProcess::TScheduleProcess(TComponent* owner) : TComponent(owner) {}

TScheduleProcess::~TScheduleProcess() { *alive_ = false; }

void TScheduleProcess::SetupComponent()
{
    TComponent::SetupComponent();
    if (OptCambioDeFechaManual()) return;
    schedule_ = Create<TSchedule>(this);
    schedule_->OnTimer = [this](TObject* sender) { OnScheduleTimer(sender); };
    OnScheduleTimer(schedule_);
}

void TScheduleProcess::StartDateChange()
{
    if (running_) return;
    auto* thread = new TDateChangeThread(fechaDestino_);
    // Runs on the main thread, where the component is freed too: a freed one is not touched, but
    // the operator is told how the change ended whoever started it (the box after this handler).
    thread->OnTerminate = [this, alive = std::weak_ptr<bool>(alive_)](TObject* sender) {
        const auto* ended = static_cast<TDateChangeThread*>(sender);
        PostToMainThread([text = ended->EndText(), done = ended->Done()] {
            if (done) (void)ShowMessageBox(text, 2, 4);
            else ErrorMessage(text, false);
        });
        if (auto a = alive.lock(); a && *a) DateChangeTerminated(sender);
    };
    running_ = true;
    (void)ThreadManager().AddThread(thread, "");
}

void TScheduleProcess::DateChangeTerminated(TObject*) { running_ = false; }

void TScheduleProcess::OnScheduleTimer(TObject*)
{
    if (schedule_) schedule_->Stop();
    CN_RECORD control{};  // not found nor added: date 0, which no change follows
    {
        OwnCursor cn("CNNUMERO");
        if (EnsureControlRecord(*cn)) control = cn->Rec<CN_RECORD>();
    }
    if (control.Ocupado != 0) return;
    if (!OptCambioDeFechaManual()) {
        const uint16_t hoy = TodaysDate(), ayer = PrevDate(hoy), negocio = BusinessDate();
        const bool due = (negocio == ayer && TimeOfDay() > HoraCambio()) || negocio < ayer;
        if (due && control.Fecha != hoy && NextDate(control.Fecha) == hoy) {
            fechaDestino_ = hoy;
            StartDateChange();
        }
    }
    ScheduleNext();
}

void TScheduleProcess::ScheduleNext()
{
    if (!schedule_) return;
    const int32_t hora = HoraCambio();
    schedule_->SetTime(hora != 0 ? hora : kSinHora);
}

void RegisterAuditClasses()
{
    ClassRegistry().Register("TScheduleProcess",
                             [] { return std::unique_ptr<TObject>(CreateUnique<TScheduleProcess>(nullptr)); });
    ClassRegistry().Register("TRecoverForm", [] { return std::unique_ptr<TObject>(CreateUnique<TRecoverForm>(nullptr)); });
    RegisterHousekeepingTasks();
    RegisterRackTasks();
    RegisterBookingRepairTasks();
    RegisterPlanningTasks();
    RegisterCobrosTasks();
    RegisterRepairTasks();
    RegisterMaintenanceTasks();
    RegisterConsistencyTasks();
}

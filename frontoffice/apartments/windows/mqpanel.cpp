/*
 * Shows and edits one percentage held in a single record of a shared table, and keeps it in step
 * with changes made elsewhere. ReadStored copies the record into mq_ and ShowValue puts it in the
 * edit. Typing sets editing_ and tells the host, which must then end the edit with SaveRecord or
 * Cancel. While editing_ is set, changes arriving from the table are not shown, so the typed value
 * is not overwritten. busy_ separates the panel's own writes to the edit from the user's typing.
 */
#include "frontoffice/apartments/windows/mqpanel.h"

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/foundation/windows/editrows.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/messagetexts.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/helpers/operador.h"
#include "libraries/recordstore/resultcodes.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tapplication.h"

namespace {

constexpr int32_t kClave = 1;

TSyncTable& Mpliq() { return SyncCatalog().Table("MPLIQ"); }

}  // namespace

TMqPanel::TMqPanel(TComponent* owner) : TQPanel(owner) {}

TMqPanel::~TMqPanel()
{
    *alive_ = false;
    // The table belongs to the catalog and outlives the panel, so the handler holding this panel's
    // pointer is taken out. Calls already posted are stopped by the flag cleared above.
    Mpliq().SetOnChange({});
}

void TMqPanel::SetupComponent()
{
    TQPanel::SetupComponent();
    // Setting up the edit and its first value must not count as typing.
    BusyScope busy(busy_);
    Label = Create<TLabel>(this);
    Label->SetParent(this);
    Label->SetCaption("Porcentaje de comisión");
    Label->SetWidth(TextWidth(Label->Caption()));
    Edit = Create<TNEdit>(this);
    Edit->SetParent(this);
    Edit->SetEType('L');
    Edit->SetEMask("Z9%");
    Edit->SetWidth(CharWidths(5));
    Edit->OnChange = [this](TObject*) { EditChange(); };
    if (IsSoloLectura()) SetReadOnly(true);
    ReadStored();
    // Another workstation's change, shown while the value is not being edited.
    Mpliq().SetOnChange([this, alive = std::weak_ptr<bool>(alive_)](int32_t) {
        // The refresh is posted to the main thread, as it touches controls. The panel may be gone,
        // or an edit begun, by the time it runs, so both are tested inside the posted call and not
        // before it.
        PostToMainThread([this, alive] {
            const auto living = alive.lock();
            if (living && *living && !editing_) ReadStored();
        });
    });
    Resize();
}

void TMqPanel::Resize()
{
    TQPanel::Resize();
    if (!Label || !Edit) return;
    const int gap = GapWidth();
    const int fila = Height() - gap - Edit->Height();
    Label->SetLeft(gap);
    Label->SetBottom(fila);
    Edit->SetLeft(RightPlusGap(*Label));
    Edit->SetBottom(fila);
}

void TMqPanel::ReadStored()
{
    TSyncTable& t = Mpliq();
    mq_ = t.Find(kClave) ? t.Rec<MQ_RECORD>() : MQ_RECORD{};
    ShowValue();
}

void TMqPanel::ShowValue()
{
    // SetValue may fire the edit's OnChange; with busy_ set, EditChange ignores it and no edit is
    // started.
    BusyScope busy(busy_);
    Edit->SetValue(int32_t{mq_.Comision});
}

void TMqPanel::EditChange()
{
    if (busy_) return;
    editing_ = true;
    if (OnChange) OnChange(this);
}

int TMqPanel::SaveRecord()
{
    if (IsSoloLectura()) return 0;
    if (!Edit->Validate()) return 0;  // refused with the edit's message, still editing
    // Starts from the copy that was read, so fields this panel does not show keep their values.
    MQ_RECORD nuevo = mq_;
    nuevo.Estado = ' ';
    nuevo.Numero = kClave;
    nuevo.Comision = Edit->GetELongInt();
    TSyncTable& t = Mpliq();
    const bool existe = t.Find(kClave);
    t.Rec<MQ_RECORD>() = nuevo;  // over the stored one, with the stamp this panel read
    // Created before the write, because its state is used afterwards to tell an uncertain outcome
    // from a plain failure.
    const TServerCutWatch corte;
    const int rc = existe ? t.Update() : t.Add();
    const TSaveFailure fin = SaveFailureOf(rc, corte);
    // Nothing stored (changed elsewhere too): the typed value stays, editing; Cancel reads the stored one.
    if (rc != 0 && fin != TSaveFailure::OutcomeUnknown) {
        if (!t.FailureReported()) ReportWriteFailure(rc, existe ? DbWrite::Update : DbWrite::Add, "MPLIQ");
        return rc;
    }
    editing_ = false;
    if (rc == 0) {
        mq_ = t.Rec<MQ_RECORD>();
        ShowValue();
    } else {
        // It is not known whether the write arrived, so the edit ends with what the table now
        // holds. The result is still not 0: a caller must ask Editing(), not the result, whether
        // the edit goes on.
        ReadStored();
        ShowWarning(kGrabacionIncierta);
    }
    return rc;
}

void TMqPanel::Cancel()
{
    editing_ = false;
    ReadStored();
}

// The day tabs of a hall booking.
#include "frontoffice/halls/windows/salondiapanel.h"

#include <algorithm>
#include <string>

#include "frontoffice/foundation/longintlist.h"
#include "frontoffice/foundation/windows/editrows.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/foundation/windows/updowndate.h"
#include "frontoffice/halls/salondia.h"
#include "frontoffice/halls/salonredodid.h"
#include "frontoffice/halls/windows/salonextrapanel.h"
#include "frontoffice/halls/windows/salonpanel.h"
#include "frontoffice/helpers/workingdate.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tstringlist.h"

namespace salones {

namespace {

// The captions of persons and hall share one place, since SetModo shows just one of the two.
constexpr const char* kTitulosDia[3] = {"Fecha", "Personas", "Salón"};

}  // namespace

// Both ends of the stay count. For a stay from 100 to 105, business date 103 shows 103, while 99
// or 106 shows 100.
uint16_t FechaMostrada(const TSalonRedodid& redodid)
{
    const EG_RECORD& eg = redodid.GetEgRecord();
    const uint16_t hoy = BusinessDate();
    return hoy >= eg.Llegada && hoy <= eg.Salida ? hoy : eg.Llegada;
}

TPersPanel::TPersPanel(TComponent* owner) : TQGroupBox(owner) {}

void TPersPanel::SetupComponent()
{
    TQGroupBox::SetupComponent();
    for (int i = 0; i < 3; ++i) {
        labels_[i] = Create<TLabel>(this);
        labels_[i]->SetParent(this);
        labels_[i]->SetCaption(kTitulosDia[i]);
        labels_[i]->SetHeight(EditHeight());
        labels_[i]->SetWidth(TextWidth(kTitulosDia[i]) + GapWidth());
    }
    fechaEdit_ = Create<TUpDownDate>(this);
    fechaEdit_->SetParent(this);
    // The held date is updated before the event, so a listener calling GetFecha gets the new day.
    // While busy_ is set the change came from code, and the setter itself updates fecha_.
    fechaEdit_->OnChange = [this](TObject*) {
        if (busy_) return;
        fecha_ = fechaEdit_->Date();
        if (OnFechaChange) OnFechaChange(this);
    };
    personasEdit_ = Create<TNEdit>(this);
    personasEdit_->SetParent(this);
    personasEdit_->SetEType('L');
    personasEdit_->SetEMask("ZZZZ9");
    personasEdit_->SetWidth(CharWidths(6));
    personasEdit_->SetHeight(EditHeight());
    personasEdit_->OnChange = [this](TObject*) {
        if (busy_) return;
        personas_ = personasEdit_->GetELongInt();
        if (OnPersonasChange) OnPersonasChange(this);
    };
    salonBox_ = Create<TQComboBox>(this);
    salonBox_->SetParent(this);
    salonBox_->SetWidth(CharWidths(20));
    salonBox_->SetHeight(EditHeight());
    // Nothing is stored here: GetSalon reads the choice straight from the box.
    salonBox_->OnChange = [this](TObject*) {
        if (!busy_ && OnSalonChange) OnSalonChange(this);
    };
    // Comes last because it touches the labels and both edits and ends in a layout. Build sets the
    // mode the owning panel really wants.
    SetModo('R');
}

void TPersPanel::Resize()
{
    TQGroupBox::Resize();
    // The box is the last control created, so before it exists there is nothing complete to place.
    if (!salonBox_) return;
    const int gap = GapWidth();
    const int h = EditHeight();
    SetHeight(h + 2 * gap + CharHeights(1) / 2);
    labels_[0]->SetBounds(gap, gap, labels_[0]->Width(), h);
    fechaEdit_->SetBounds(RightPlusGap(*labels_[0]), gap, std::max(fechaEdit_->Width(), CharWidths(14)), h);
    const int left = fechaEdit_->Left() + fechaEdit_->Width() + 5 * gap;
    // Persons and hall start at the same left edge, as only one of the pairs is visible at a time.
    for (int i : {1, 2}) labels_[i]->SetBounds(left, gap, labels_[i]->Width(), h);
    personasEdit_->SetBounds(RightPlusGap(*labels_[1]), gap, personasEdit_->Width(), h);
    salonBox_->SetBounds(RightPlusGap(*labels_[2]), gap, salonBox_->Width(), h);
}

void TPersPanel::SetReadOnly(bool flag) { personasEdit_->SetReadOnly(flag); }

void TPersPanel::SetModo(char modo)
{
    modo_ = modo;
    const bool personas = modo == 'R';
    labels_[1]->SetVisible(personas);
    personasEdit_->SetVisible(personas);
    labels_[2]->SetVisible(!personas);
    salonBox_->SetVisible(!personas);
    Resize();
}

// The date is read back from the edit instead of copied from the argument, so fecha_ matches what
// is shown even if the edit's limits changed it. Callers should likewise go on with GetFecha.
void TPersPanel::SetFecha(uint16_t fecha)
{
    if (fecha == fecha_) return;
    BusyScope busy(busy_);
    fechaEdit_->SetDate(fecha);
    fecha_ = fechaEdit_->Date();
}

// A new limit can move the date shown, so it is read back here as well, without raising
// OnFechaChange.
void TPersPanel::SetMinDate(uint16_t fecha)
{
    BusyScope busy(busy_);
    fechaEdit_->SetMinDate(fecha);
    fecha_ = fechaEdit_->Date();
}

void TPersPanel::SetMaxDate(uint16_t fecha)
{
    BusyScope busy(busy_);
    fechaEdit_->SetMaxDate(fecha);
    fecha_ = fechaEdit_->Date();
}

void TPersPanel::SetPersonas(int32_t personas)
{
    if (personas != personas_) ShowPersonas(personas);
}

void TPersPanel::ShowPersonas(int32_t personas)
{
    BusyScope busy(busy_);
    personas_ = personas;
    personasEdit_->SetValue(personas);
}

// Both day panels call this first in Accept, so the persons held are those in the edit at that
// moment.
void TPersPanel::Store() { personas_ = personasEdit_->GetELongInt(); }

// Empties only the box. The code list has to be cleared along with it, as RefreshSalones does, or
// items and codes no longer line up.
void TPersPanel::ClearSalones()
{
    BusyScope busy(busy_);
    salonBox_->Items().Clear();
    salonBox_->ItemSelect(-1);
}

// An empty mask adds nothing, so halls the booking does not use can be passed without a check. A
// number not found among the halls leaves the name part of the item empty.
void TPersPanel::AddSalon(int32_t salon, uint32_t mask)
{
    if (mask == 0) return;
    std::string nombre;
    for (const SA_RECORD& sa : LeerSalones())
        if (sa.Numero == salon) nombre = sa.Nombre.Text();
    BusyScope busy(busy_);
    for (int s = 1; s <= kSesiones; ++s) {
        // Session s is bit s - 1, so mask 5 stands for sessions 1 and 3.
        if ((mask & (1u << (s - 1))) == 0) continue;
        const std::string item = nombre + " - " + NombreSesion(s);
        // Hall and session share one number: hall 12 in session 3 becomes 1203. It is added
        // together with its item, which keeps both lists in step.
        if (codigos_) codigos_->Add(salon * 100 + s);
        salonBox_->Items().Add(item);
        const int width = CharWidths(static_cast<int>(item.size()) + 7) + 5 * GapWidth();
        if (salonBox_->Width() < width) salonBox_->SetWidth(width);
    }
    // Only the first item ever added is chosen, and later calls keep that choice. As busy_ is set
    // no OnSalonChange is raised, so the caller must pass the choice on itself.
    if (salonBox_->ItemIndex() < 0 && salonBox_->Items().Count() > 0) salonBox_->ItemSelect(0);
    Resize();
}

// With no choice the index is -1, which gives 0; the first item gives 1.
int32_t TPersPanel::GetSalon() const { return salonBox_->ItemIndex() + 1; }

TDiaBase::TDiaBase(TComponent* owner) : TQPanel(owner) {}

// To be called at the end of a panel's setup, when pers_ and the body exist. The panel takes its
// first size from the two of them; until cuerpo_ is set, Resize lays nothing out.
void TDiaBase::Build(char modo, TControl* cuerpo)
{
    cuerpo_ = cuerpo;
    pers_->SetModo(modo);
    pers_->OnPersonasChange = [this](TPersPanel*) { Changed(); };
    pers_->OnFechaChange = [this](TPersPanel*) {
        if (!busy_) FechaChange();
    };
    SetWidth(cuerpo->Width() + 2 * GapWidth());
    SetHeight(pers_->Height() + cuerpo->Height() + 3 * GapWidth());
    Resize();
}

// Positions count from the bottom. With height 300, gap 4 and a persons panel 30 high, that panel
// sits at 266 and the body runs from 4 to 262, leaving one gap between them. The max calls keep a
// very small panel from getting negative sizes.
void TDiaBase::Resize()
{
    TQPanel::Resize();
    if (!cuerpo_) return;
    const int gap = GapWidth();
    const int width = std::max(Width() - 2 * gap, 0);
    pers_->SetBounds(gap, std::max(Height() - gap - pers_->Height(), 0), width, pers_->Height());
    cuerpo_->SetBounds(gap, gap, width, std::max(pers_->Bottom() - 2 * gap, 0));
}

void TDiaBase::SetReadOnly(bool flag)
{
    pers_->SetReadOnly(flag);
    // A body that is not a group box is left as it is.
    if (auto* box = dynamic_cast<TQGroupBox*>(cuerpo_)) box->SetReadOnly(flag);
}

uint16_t TDiaBase::GetFecha() const { return pers_->GetFecha(); }

// The limits go in before the date, so that the date is set against this booking's stay and not
// the previous one's. The persons are then looked up for the day the edit really holds, which is
// also the result.
uint16_t TDiaBase::Mostrar(TSalonRedodid* redodid)
{
    redodid_ = redodid;
    const EG_RECORD& eg = redodid->GetEgRecord();
    BusyScope busy(busy_);
    pers_->SetMinDate(eg.Llegada);
    pers_->SetMaxDate(eg.Salida);
    pers_->SetFecha(FechaMostrada(*redodid));
    pers_->ShowPersonas(redodid->GetPersonas(pers_->GetFecha()));
    return pers_->GetFecha();
}

void TDiaBase::Changed()
{
    if (busy_) return;
    // Held while the listener runs, so values it sets on this panel do not come back as further
    // changes.
    BusyScope busy(busy_);
    RaiseChange();
}

TDiaPanel::TDiaPanel(TComponent* owner) : TDiaBase(owner) {}

void TDiaPanel::SetupComponent()
{
    TQPanel::SetupComponent();
    pers_ = Create<TPersPanel>(this);
    pers_->SetParent(this);
    salones_ = Create<TSalonPanel>(this);
    salones_->SetParent(this);
    salones_->OnChange = [this](TSalonPanel*) { Changed(); };
    Build('R', salones_);
}

void TDiaPanel::RaiseChange()
{
    if (OnChange) OnChange(this);
}

void TDiaPanel::SetSalonDia(TSalonDia* dia)
{
    dia_ = dia;
    salones_->SetSalonDia(dia);
}

// The halls panel gets the locator and the booking before the day, so the day is set with this
// booking already in place.
void TDiaPanel::SetSalonRedodid(TSalonRedodid* redodid)
{
    const uint16_t fecha = Mostrar(redodid);
    BusyScope busy(busy_);
    salones_->SetLocalizador(redodid->GetLocalizador());
    salones_->SetSalonRedodid(redodid);
    salones_->SetFecha(fecha);
}

void TDiaPanel::SetFecha(uint16_t fecha)
{
    BusyScope busy(busy_);
    pers_->SetFecha(fecha);
    // Also usable before a booking is given: then only the date moves.
    if (redodid_) pers_->ShowPersonas(redodid_->GetPersonas(pers_->GetFecha()));
    salones_->SetFecha(pers_->GetFecha());
}

// Sending the user's new day through SetFecha reloads persons and halls before the listener hears
// of it.
void TDiaPanel::FechaChange()
{
    SetFecha(pers_->GetFecha());
    if (OnFechaChange) OnFechaChange(this);
}

// The persons go into the booking first because storing the halls saves it. If that fails they are
// put back: with 40 in the booking and 60 typed, the booking returns to 40 while the edit keeps 60
// for another try.
int TDiaPanel::Accept()
{
    if (!redodid_) return 0;
    pers_->Store();
    const uint16_t fecha = pers_->GetFecha();
    const int32_t antes = redodid_->GetPersonas(fecha);
    redodid_->SetPersonas(pers_->GetPersonas(), fecha);
    const int rc = salones_->Store();
    if (rc != 0) redodid_->SetPersonas(antes, fecha);
    return rc;
}

void TDiaPanel::Restore()
{
    BusyScope busy(busy_);
    salones_->Restore();
    if (redodid_) pers_->ShowPersonas(redodid_->GetPersonas(pers_->GetFecha()));
}

TDiaExtraPanel::TDiaExtraPanel(TComponent* owner) : TDiaBase(owner) {}
// Defined here, where TLongIntList is a complete type, as the unique_ptr to it requires.
TDiaExtraPanel::~TDiaExtraPanel() = default;

void TDiaExtraPanel::SetupComponent()
{
    TQPanel::SetupComponent();
    // In the order of the choice's items, whatever the halls' numbers.
    codigos_ = std::make_unique<TLongIntList>();
    codigos_->SetSorted(false);
    pers_ = Create<TPersPanel>(this);
    pers_->SetParent(this);
    // extras_ is created only below, which is fine because the handler reads the member when the
    // user chooses, not now.
    pers_->OnSalonChange = [this](TPersPanel* p) { extras_->SetSelected(p->GetSalon()); };
    pers_->SetCodigos(codigos_.get());
    extras_ = Create<TSalonExtraPanel>(this);
    extras_->SetParent(this);
    extras_->OnChange = [this](TSalonExtraPanel*) { Changed(); };
    // One list serves both: the persons panel fills it and the extras panel finds the chosen
    // position in it. This panel owns it.
    extras_->SetCodigos(codigos_.get());
    Build('E', extras_);
}

void TDiaExtraPanel::RaiseChange()
{
    if (OnChange) OnChange(this);
}

void TDiaExtraPanel::SetSalonDia(TSalonDia* dia)
{
    dia_ = dia;
    extras_->SetSalonDia(dia);
}

void TDiaExtraPanel::SetSalonRedodid(TSalonRedodid* redodid)
{
    const uint16_t fecha = Mostrar(redodid);
    BusyScope busy(busy_);
    // Booking and occupancy reach the extras before MostrarDia fills the choice and selects an
    // entry.
    extras_->SetSalonRedodid(redodid);
    extras_->SetSalonDia(dia_);
    MostrarDia(fecha);
}

void TDiaExtraPanel::SetFecha(uint16_t fecha)
{
    BusyScope busy(busy_);
    pers_->SetFecha(fecha);
    MostrarDia(pers_->GetFecha());
}

// The order matters: the occupancy moves to the day first, because RefreshSalones reads the booked
// sessions from it, and the selection comes last, once the extras are on that day.
void TDiaExtraPanel::MostrarDia(uint16_t fecha)
{
    if (dia_) (void)dia_->SetFecha(fecha);
    extras_->SetFecha(fecha);
    RefreshSalones();
}

// Box and code list are emptied together and refilled with the sessions held under this booking's
// locator. Without occupancy or booking both stay empty.
void TDiaExtraPanel::RefreshSalones()
{
    pers_->ClearSalones();
    codigos_->Clear();
    if (dia_ && redodid_)
        for (const SA_RECORD& sa : LeerSalones())
            pers_->AddSalon(sa.Numero, dia_->GetSesiones(sa.Numero, redodid_->GetLocalizador()));
    // Filling the box raises no event, so the extras are told here; an empty choice passes 0.
    extras_->SetSelected(pers_->GetSalon());
}

void TDiaExtraPanel::FechaChange()
{
    SetFecha(pers_->GetFecha());
    if (OnFechaChange) OnFechaChange(this);
}

int TDiaExtraPanel::Accept()
{
    pers_->Store();
    return extras_->Store(true);  // the charges and the booking in one group
}

// Date and choice stay where they are; only the extras go back.
void TDiaExtraPanel::Restore() { extras_->Restore(); }

}  // namespace salones

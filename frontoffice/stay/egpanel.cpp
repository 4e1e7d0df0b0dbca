// General page of the booking detail.
#include "frontoffice/stay/egpanel.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "frontoffice/client/database.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/editrows.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/masterdata/codeboxmembers.h"
#include "frontoffice/masterdata/paiscomunidad.h"
#include "frontoffice/masterdata/resheader.h"
#include "frontoffice/masterdata/servpanel.h"
#include "frontoffice/masterdata/tarjetapanel.h"
#include "frontoffice/redodidtion/redodid.h"
#include "frontoffice/stay/descpanel.h"
#include "platform/classlib/stdctrls.h"

namespace {

// Kinds of control; 10 to 15 create none.
enum Kind {
    kEdit = 1,
    kFecha = 2,
    kLista = 3,
    kNumero = 4,
    kCasilla = 5,
    kNacion = 6,
    kTarifaBox = 7,
    kTemporadaBox = 8,
    kTipoBox = 9,
    kDniEdit = 16
};

// The position in kFields is the field's number, which also indexes labels_, controls_ and
// visibles_; inserting an entry shifts all the later numbers.
struct Field {
    const char* caption;
    int kind;
};

// Fields 1..29 (index 0 unused).
constexpr Field kFields[TEgPanel::kCampos + 1] = {
    {"", 0},
    {"Nombre", kEdit},
    {"D.N.I.", kDniEdit},
    {"Bono", kEdit},
    {"Loc. agencia", kEdit},
    {"Nacionalidad", kNacion},
    {"Fecha confirmación", kFecha},
    {"Tipo tarifa", kTipoBox},
    {"Descuento", kNumero},
    {"Habitación", kLista},
    {"Prepago solicitado", kCasilla},
    {"Importe prepago", kNumero},
    {"Fecha prepago", kFecha},
    {"Cont. / Cred.", kLista},
    {"Temporada", kTemporadaBox},
    {"Cupo", kCasilla},
    {"Obs. recepción", kEdit},
    {"Obs. cocina", kEdit},
    {"Obs. gobernanta", kEdit},
    {"Ult. Mod", kEdit},
    {"Creación", kEdit},
    {"Fecha release", kFecha},
    {"Extras al principal", kCasilla},
    {"Tarifa", kTarifaBox},
    {"Cambio sábanas", kNumero},
    {"Cambio toallas", kNumero},
    {"Freq. limpieza", kNumero},
    {"V.I.P", kCasilla},
    {"No show", kCasilla},
    {"Full credit", kCasilla},
};

// Maximum length and width in cells of the text fields.
struct TextSize {
    // A length of 0 sets no limit; it is used for the two stamps, which the user cannot edit.
    int campo, length, cells;
};
constexpr TextSize kTextSizes[] = {
    {TEgPanel::kNombre, 35, 35},        {TEgPanel::kDni, 15, 16},
    {TEgPanel::kBono, 12, 13},          {TEgPanel::kLocAgencia, 15, 16},
    {TEgPanel::kObsRecepcion, 35, 35},  {TEgPanel::kObsCocina, 35, 35},
    {TEgPanel::kObsGobernanta, 35, 35}, {TEgPanel::kUltimaModificacion, 0, 40},
    {TEgPanel::kCreacion, 0, 40},
};

}  // namespace

// The panel holds numbered fields: kFields says which control each gets, CreateField makes it and
// Resize arranges the visible ones in two columns. It knows nothing of the booking itself;
// ShowEgRecord and FillHabitacionBox fill it, and ApplyEgRecord reads it back into the booking.
TEgPanel::TEgPanel(TComponent* owner) : TQPanel(owner) {}

// Makes the label and the control of one field, 1 to kCampos, and files both under its number. The
// typed accessors below find the control there by a cast, so the kind in kFields must agree with
// the accessor used for that field.
void TEgPanel::CreateField(int campo)
{
    const auto at = static_cast<std::size_t>(campo);
    auto* label = Create<TLabel>(this);
    label->SetParent(this);
    label->SetCaption(kFields[at].caption);
    label->SetHeight(EditHeight());
    labels_[at] = label;
    TControl* control = nullptr;
    // Two routes for changes: typed fields go to EditChange, which may propose the prepayment
    // date, and lists, boxes and ticks go to BoxChange, which keeps full credit in step with the
    // form of payment.
    auto editChange = [this](TObject* sender) { EditChange(sender); };
    auto boxChange = [this](TObject* sender) { BoxChange(sender); };
    switch (kFields[at].kind) {
    case kEdit: {
        auto* edit = Create<TQEdit>(this);
        edit->OnChange = editChange;
        control = edit;
        break;
    }
    case kDniEdit: {
        auto* edit = Create<TDNIEdit>(this);
        edit->OnChange = editChange;
        control = edit;
        break;
    }
    case kFecha: {
        auto* edit = Create<TDEdit>(this);
        edit->SetWidth(CharWidths(11));
        edit->OnChange = editChange;
        control = edit;
        break;
    }
    case kNumero: {
        auto* edit = Create<TNEdit>(this);
        // Of the numeric fields, only the prepayment amount is edited as money and gets the wider
        // editor; the discount differs from the rest by the percent sign in its mask.
        const bool money = campo == kImportePrepago;
        edit->SetEType(money ? 'M' : 'I');
        edit->SetEMask(money ? "10" : campo == kDescuento ? "ZZ9%" : "ZZ9");
        edit->SetWidth(CharWidths(money ? 11 : 5));
        edit->OnChange = editChange;
        control = edit;
        break;
    }
    case kLista: {
        auto* box = Create<TQComboBox>(this);
        box->SetWidth(CharWidths(12));
        box->OnChange = boxChange;
        control = box;
        break;
    }
    case kCasilla: {
        auto* check = Create<TQCheckBox>(this);
        check->SetWidth(CharWidths(2));
        check->OnClick = boxChange;
        control = check;
        break;
    }
    case kNacion: {
        auto* nacion = Create<TNacionComunidad>(this);
        // This event carries an extra int, which is dropped so that the field can share BoxChange.
        nacion->OnChange = [this](TObject* sender, int) { BoxChange(sender); };
        control = nacion;
        break;
    }
    case kTarifaBox:
    case kTemporadaBox: {
        // The casts give both branches the common base type, without which the conditional
        // expression would not compile.
        TTdBox* box = kFields[at].kind == kTarifaBox ? static_cast<TTdBox*>(Create<TTarifaBox>(this))
                                                     : static_cast<TTdBox*>(Create<TTemporadaBox>(this));
        box->OnChange = boxChange;
        control = box;
        break;
    }
    case kTipoBox: {
        auto* box = Create<TPartGrupoBox>(this);
        box->OnChange = boxChange;
        control = box;
        break;
    }
    default: break;
    }
    // A kind without a control leaves the label alone and a null entry in controls_, which Resize
    // allows for.
    if (!control) return;
    control->SetParent(this);
    // The nationality control keeps its own height; Resize makes its row as high as the control.
    if (kFields[at].kind != kNacion) control->SetHeight(EditHeight());
    controls_[at] = control;
}

void TEgPanel::SetupComponent()
{
    TQPanel::SetupComponent();
    {
        // Covers the filling of the controls, so that OnChange is not called for changes made
        // during creation.
        BusyScope busy(Busy);
        for (int campo = 1; campo <= kCampos; ++campo) CreateField(campo);
        for (const TextSize& size : kTextSizes) {
            // Used without a null test, so each entry of kTextSizes must name a field that is a
            // text editor.
            TQEdit* edit = Edit(size.campo);
            if (size.length > 0) edit->SetMaxLength(size.length);
            edit->SetWidth(CharWidths(size.cells));
        }
        for (int campo : {kUltimaModificacion, kCreacion}) {
            Edit(campo)->SetReadOnly(true);
            Edit(campo)->SetTabStop(false);
        }
        // The order is fixed: item 0 is cash, stored as 'O', and item 1 credit, stored as 'R'.
        // BoxChange, ShowEgRecord and ApplyEgRecord work with these indexes.
        Combo(kContadoCredito)->Items().Add("Contado");
        Combo(kContadoCredito)->Items().Add("Crédito");
    }
    // Fields start visible and the hotel's options then take some away. For the discount, rate,
    // room, season and quota, ShowEgRecord decides again with each booking.
    visibles_.fill(true);
    visibles_[kLocAgencia] = OptLocalizadorDeAgencia();
    visibles_[kTemporada] = OptModificarTarifa();
    visibles_[kTarifa] = OptHabilitarTarifas();
    visibles_[kCambioSabanas] = visibles_[kCambioToallas] = OptCambioLenceria();
    visibles_[kFrecuenciaLimpieza] = OptControlLimpieza();
    visibles_[kVip] = OptSenalarVIP();
    visibles_[kNoShow] = OptNoShow();
    visibles_[kFullCredit] = OptPermitirFullCredit();
    Resize();
}

// The accessors give null when the field has no control or one of another type, so a caller that
// uses the result directly must pass a field of the matching kind.
TQEdit* TEgPanel::Edit(int campo) const { return dynamic_cast<TQEdit*>(Control(campo)); }
TNEdit* TEgPanel::NumEdit(int campo) const { return dynamic_cast<TNEdit*>(Control(campo)); }
TDEdit* TEgPanel::DateEdit(int campo) const { return dynamic_cast<TDEdit*>(Control(campo)); }
TQCheckBox* TEgPanel::Check(int campo) const { return dynamic_cast<TQCheckBox*>(Control(campo)); }
TQComboBox* TEgPanel::Combo(int campo) const { return dynamic_cast<TQComboBox*>(Control(campo)); }
TNacionComunidad* TEgPanel::Nacion() const { return dynamic_cast<TNacionComunidad*>(Control(kNacionalidad)); }
TPartGrupoBox* TEgPanel::TipoTarifa() const { return dynamic_cast<TPartGrupoBox*>(Control(kTipoTarifa)); }
TTemporadaBox* TEgPanel::Temporada() const { return dynamic_cast<TTemporadaBox*>(Control(kTemporada)); }
TTarifaBox* TEgPanel::Tarifa() const { return dynamic_cast<TTarifaBox*>(Control(kTarifa)); }

// The flag governs the discount, the season and the rate. The prepayment request depends on the
// amount shown and the form of payment on CashLock, so CashLock must be set before the call; name,
// document and prepayment fields are locked by ShowEgRecord.
void TEgPanel::SetReadOnly(bool flag)
{
    if (IsSoloLectura()) {
        TQPanel::SetReadOnly(true);
        return;
    }
    NumEdit(kDescuento)->SetReadOnly(flag);
    Temporada()->SetEnabled(!flag);
    Tarifa()->SetEnabled(!flag);
    // Reads the amount on the screen at this moment. ShowEgRecord calls this before it shows the
    // new amount and therefore sets the tick box again afterwards.
    Check(kPrepagoSolicitado)->SetEnabled(NumEdit(kImportePrepago)->GetELongInt() == 0);
    Combo(kContadoCredito)->SetEnabled(!CashLock);
}

void TEgPanel::EditChange(TObject* sender)
{
    if (Busy) return;
    // Entering an amount other than 0 while the date is empty proposes the business date; a date
    // already there is kept.
    if (sender == Control(kImportePrepago) && DateEdit(kFechaPrepago)->Date() == 0 &&
        NumEdit(kImportePrepago)->GetELongInt() != 0) {
        // The proposed date must not be reported as a change of its own; the owner gets one call,
        // below, with the amount as sender.
        BusyScope busy(Busy);
        DateEdit(kFechaPrepago)->SetDate(BusinessDate());
    }
    if (OnChange) OnChange(sender);
}

void TEgPanel::BoxChange(TObject* sender)
{
    if (sender == Control(kContadoCredito)) {
        // No selection (-1) counts as not credit, the same as item 0.
        const bool credito = Combo(kContadoCredito)->ItemIndex() == 1;
        Check(kFullCredit)->SetEnabled(credito);
        // Full credit makes sense just for credit bookings, so leaving credit removes the tick
        // too. ShowEgRecord sets the form of payment before the tick, so clearing it here does not
        // overwrite the value loaded afterwards.
        if (!credito) Check(kFullCredit)->SetChecked(false);
    }
    // Busy silences the notification alone; the rule above also runs while a record is being
    // shown, so the tick box is enabled to suit the booking loaded.
    if (!Busy && OnChange) OnChange(sender);
}

void TEgPanel::Resize()
{
    // There is nothing to place before the first field exists, and the flag stops the nested call
    // that SetHeight can cause.
    if (!controls_[kNombre] || layingOut_) return;
    layingOut_ = true;
    const int gap = GapWidth();
    // First and last field of each column. The loops run through all numbers between them, so the
    // order of kFields is the order on the screen.
    const int columns[2][2] = {{kNombre, kCupo}, {kObsRecepcion, kFullCredit}};
    auto rowHeight = [](TControl* control) { return std::max(EditHeight(), control ? control->Height() : 0); };
    int needed = 0;
    for (const auto& column : columns) {
        int height = gap;
        for (int campo = column[0]; campo <= column[1]; ++campo)
            if (visibles_[static_cast<std::size_t>(campo)]) height += rowHeight(controls_[static_cast<std::size_t>(campo)]) + gap;
        // The taller column decides the height the panel needs.
        needed = std::max(needed, height);
    }
    // The panel grows when needed but is not made smaller when fields disappear.
    if (Height() < needed) SetHeight(needed);
    int left = gap;
    for (const auto& column : columns) {
        // Only visible fields count, so hiding one with a long caption lets the controls of its
        // column move to the left.
        int width = 0;
        for (int campo = column[0]; campo <= column[1]; ++campo)
            if (visibles_[static_cast<std::size_t>(campo)]) width = std::max(width, TextWidth(kFields[campo].caption));
        int top = Height() - gap;
        int right = left;
        for (int campo = column[0]; campo <= column[1]; ++campo) {
            const auto at = static_cast<std::size_t>(campo);
            const bool shown = visibles_[at];
            labels_[at]->SetVisible(shown);
            TControl* control = controls_[at];
            if (control) control->SetVisible(shown);
            // A hidden field leaves top as it is, and the next visible one takes its place.
            if (!shown) continue;
            const int height = rowHeight(control);
            const int bottom = top - height;
            // The label is aligned with the top of the row and the control fills it from the
            // bottom. With top at 200, an editor height of 20 and a control 44 high, the control
            // lies at 156 and the label at 180.
            labels_[at]->SetBounds(left, top - EditHeight(), width, EditHeight());
            if (control) {
                control->SetLeft(left + width + gap);
                control->SetBottom(bottom);
                right = std::max(right, control->Left() + control->Width());
            }
            top = bottom - gap;
        }
        // The next column starts two gaps to the right of the widest control of this one.
        left = right + 2 * gap;
    }
    layingOut_ = false;
}

namespace {

constexpr int kPrecioModoPropio = 0;      // prices per room type in money
constexpr int16_t kSoloContado = 4;       // agency account state "Sólo contado"
// Masks the low 16 bits. A stored 0x00020005 is shown as rate 5; while 5 stays chosen the accept
// leaves the whole value alone, and choosing 7 stores plain 7.
constexpr int32_t kClaveTarifa = 0xFFFF;  // the rate's key in the header's rate field

bool EstanciaEnCurso(const EG_RECORD& eg)
{
    const uint16_t hoy = BusinessDate();
    // The arrival day counts and the departure day does not: a stay from day 100 to day 103 is in
    // course on 100, 101 and 102. A day use, with both dates equal, is not in course on any day.
    return eg.Llegada <= hoy && hoy < eg.Salida;
}

// The room number of an item of the principal-room box; 0 for the empty item.
int32_t RoomOfItem(const std::string& text)
{
    // from_chars leaves the variable untouched when the text has no number at its start, so the
    // empty item gives this 0.
    int32_t room = 0;
    std::from_chars(text.data(), text.data() + text.size(), room);
    return room;
}

// Tells whether the rack has a room of that number, whichever booking holds it. The result is
// taken before the record is freed.
bool IsRackRoom(int32_t room)
{
    TSyncTable rack;
    SyncCatalog().Table("HABRACK").Clone(rack);
    const bool found = rack.Find(room);
    rack.FreeRecord();
    return found;
}

}  // namespace

// Shows the header of the booking in the panel and derives what is locked and hidden from the
// closed period, the agency, the operator and the hotel's options. Busy is held to the end, so
// that OnChange is not called for any of the values written. The list of rooms is filled apart, by
// FillHabitacionBox.
void ShowEgRecord(TEgPanel& panel, TRedodid& redodid, bool cupoDisponible)
{
    BusyScope busy(panel.Busy);
    const EG_RECORD eg = redodid.GetEgRecord();
    const AG_RECORD& ag = redodid.GetAgRecord();
    // The period is judged by the arrival date, even when the departure falls in a later one.
    const bool cerrado = IsPeriodoCerrado(eg.Llegada, false);
    const bool soloLectura = IsSoloLectura();
    // The form of payment is locked for the hotel's own agency and for one restricted to cash. The
    // numbers are compared so that the account state of another agency's record is not applied to
    // this booking. Must precede SetReadOnly, which reads CashLock.
    panel.CashLock = IsAgenciaPropia(eg.Agencia) || (ag.Numero == eg.Agencia && ag.EstadoCuenta == kSoloContado);
    panel.SetReadOnly(cerrado);

    panel.Edit(TEgPanel::kNombre)->SetText(eg.Nombre.Text());
    panel.Edit(TEgPanel::kDni)->SetText(eg.Documento.Text());
    // Once the booking is linked to a client (Cliente other than 0), name and document cannot be
    // typed here.
    for (int campo : {TEgPanel::kNombre, TEgPanel::kDni}) panel.Edit(campo)->SetReadOnly(eg.Cliente != 0 || soloLectura);
    panel.Edit(TEgPanel::kBono)->SetText(eg.Bono.Text());
    panel.Edit(TEgPanel::kLocAgencia)->SetText(eg.LocalizadorAgencia.Text());
    panel.Nacion()->SetNacion(eg.Nacionalidad);
    panel.Nacion()->SetComunidad(eg.Nacionalidad2);
    panel.DateEdit(TEgPanel::kConfirmacion)->SetDate(eg.Confirmacion);
    panel.TipoTarifa()->SetTipo(eg.TipoTarifa);
    // Values of the packed header are copied before SetValue takes them by reference.
    panel.NumEdit(TEgPanel::kDescuento)->SetValue(int16_t{eg.Descuento});
    panel.Check(TEgPanel::kPrepagoSolicitado)->SetChecked(eg.PrepagoPedido != 0);
    panel.NumEdit(TEgPanel::kImportePrepago)->SetValue(int32_t{eg.Prepago});
    panel.DateEdit(TEgPanel::kFechaPrepago)->SetDate(eg.FechaPrepago);
    // Follows the amount just shown, not the one shown before.
    panel.Check(TEgPanel::kPrepagoSolicitado)->SetEnabled(eg.Prepago == 0);
    // Another letter than 'O' or 'R' shows no item, and is kept by the accept.
    panel.Combo(TEgPanel::kContadoCredito)->SetItemIndex(eg.FormaPago == 'O' ? 0 : eg.FormaPago == 'R' ? 1 : -1);
    panel.Temporada()->SetCode(eg.Temporada);
    panel.Check(TEgPanel::kCupo)->SetChecked(eg.Cupo != 0);
    panel.Edit(TEgPanel::kObsRecepcion)->SetText(eg.ObsRecepcion.Text());
    panel.Edit(TEgPanel::kObsCocina)->SetText(eg.ObsCocina.Text());
    panel.Edit(TEgPanel::kObsGobernanta)->SetText(eg.ObsPisos.Text());
    panel.DateEdit(TEgPanel::kFechaRelease)->SetDate(eg.Liberacion);
    panel.Check(TEgPanel::kExtrasPrincipal)->SetChecked(eg.ExtrasPrincipal != 0);
    panel.Tarifa()->SetCode(eg.Tarifa & kClaveTarifa);
    panel.NumEdit(TEgPanel::kCambioSabanas)->SetValue(int16_t{eg.IntervaloSabanas});
    panel.NumEdit(TEgPanel::kCambioToallas)->SetValue(int16_t{eg.IntervaloToallas});
    panel.NumEdit(TEgPanel::kFrecuenciaLimpieza)->SetValue(int16_t{eg.IntervaloLimpieza});
    panel.Check(TEgPanel::kVip)->SetChecked(eg.Vip != 0);
    panel.Check(TEgPanel::kNoShow)->SetChecked(IsNoShow(eg));
    // Set here because SetReadOnly does not touch this box.
    panel.Check(TEgPanel::kNoShow)->SetEnabled(!cerrado);
    panel.Check(TEgPanel::kFullCredit)->SetChecked(eg.CreditoTotal != 0);

    panel.Edit(TEgPanel::kUltimaModificacion)->SetText(TimeStampText(eg.Sello) + " " + GetNombreOperador(eg.Operador));
    panel.Edit(TEgPanel::kCreacion)
        ->SetText(ShowDate(eg.Creacion) + " " + TimeStr(eg.HoraCreacion).substr(0, 5) + " " +
                  GetNombreOperador(eg.OperadorCreacion));

    // Discount and rate apply to agencies priced per room type in money; in the other price modes
    // both fields are hidden.
    const bool precioPropio = GetPrecioModo(ag) == kPrecioModoPropio;
    panel.SetCampoVisible(TEgPanel::kDescuento, precioPropio);
    // The rates stay hidden while the hotel does not use them.
    panel.SetCampoVisible(TEgPanel::kTarifa, precioPropio && OptHabilitarTarifas());
    // The same condition under which FillHabitacionBox offers rooms, so the field is not shown
    // with an empty list.
    panel.SetCampoVisible(TEgPanel::kHabitacion, EstanciaEnCurso(eg));
    panel.SetCampoVisible(TEgPanel::kTemporada, OptModificarTarifa());
    panel.SetCampoVisible(TEgPanel::kCupo, cupoDisponible);

    // The prepayment is locked when the arrival and the prepayment's own date both lie in closed
    // periods. With a closed arrival and a prepayment dated in an open period, amount and date can
    // still be edited.
    const bool prepagoCerrado = cerrado && IsPeriodoCerrado(redodid.GetPrepago().Fecha, false);
    // One field is a numeric editor and the other a date editor; the cast reaches the text editor
    // both build on.
    for (int campo : {TEgPanel::kImportePrepago, TEgPanel::kFechaPrepago})
        dynamic_cast<TQEdit*>(panel.Control(campo))->SetReadOnly(prepagoCerrado || soloLectura);
    // Arranges the columns again for the fields now visible.
    panel.Resize();
}

// Offers an empty item and the rack rooms held by this booking, and selects the principal room of
// the business date. Each item's text is the room number, which ApplyHabitacion reads back.
void FillHabitacionBox(TEgPanel& panel, TRedodid& redodid)
{
    BusyScope busy(panel.Busy);
    TQComboBox& box = *panel.Combo(TEgPanel::kHabitacion);
    // Emptied before the stay is tested, so that the rooms of the booking shown before do not
    // remain. A stay not in course ends with no items and index -1, which ApplyHabitacion takes as
    // nothing to write.
    box.Items().Clear();
    box.SetItemIndex(-1);
    const EG_RECORD eg = redodid.GetEgRecord();
    if (!EstanciaEnCurso(eg)) return;
    const int32_t principal = redodid.GetEdRecord(BusinessDate()).Habitacion;
    box.Items().Add("");
    // Without a principal room the empty item 0 is chosen. A principal room that is not among the
    // booking's rack rooms stays at -1, so that accepting does not erase it.
    int chosen = principal == 0 ? 0 : -1;
    TSyncTable rack;
    SyncCatalog().Table("HABRACK").Clone(rack);
    for (bool ok = rack.First(); ok; ok = rack.Next()) {
        const HR_RECORD& hr = rack.Rec<HR_RECORD>();
        // A booking whose number is still 0 would otherwise match the rack rooms that carry 0.
        if (hr.HR_LOCALIZADOR != eg.Localizador || eg.Localizador == 0) continue;
        // The count before adding is the index the new item will get: after the empty item and one
        // room it is 2, and the next room becomes item 2.
        if (hr.HR_NUMERO == principal) chosen = box.Items().Count();
        box.Items().Add(std::to_string(hr.HR_NUMERO));
    }
    rack.FreeRecord();
    box.SetItemIndex(chosen);
}

namespace {

// Field 9: every day of the stay from the business date to the departure gets the chosen room,
// when it is none or a room of the rack.
void ApplyHabitacion(TEgPanel& panel, TRedodid& redodid, const EG_RECORD& eg)
{
    TQComboBox& box = *panel.Combo(TEgPanel::kHabitacion);
    const int index = box.ItemIndex();
    // No selection leaves the days as they are, unlike the empty item, which goes on and clears
    // their room.
    if (index < 0 || index >= box.Items().Count()) return;
    const int32_t room = RoomOfItem(box.Items().Strings(index));
    // Room 0 skips the rack test because it means no principal room; any other number unknown to
    // the rack writes nothing.
    if (room != 0 && !IsRackRoom(room)) return;
    // Days before the business date keep the room they had. The braces copy the packed field,
    // since std::max takes its arguments by reference.
    const uint16_t desde = std::max(BusinessDate(), uint16_t{eg.Llegada});
    // The departure day is included: with business date 102 and a stay from 100 to 105, days 102
    // to 105 are written. The counter is wider than the dates so that it can pass 65535 and end
    // the loop.
    for (uint32_t day = desde; day <= eg.Salida; ++day) {
        ED_RECORD ed = redodid.GetEdRecord(static_cast<uint16_t>(day));
        if (ed.Fecha != day) continue;  // a day the booking has no record of
        ed.Habitacion = static_cast<int16_t>(room);
        (void)redodid.PutEdRecord(static_cast<uint16_t>(day), ed);
    }
}

}  // namespace

// Reads the panel into a copy of the stored header and puts that copy back with one SetEgRecord,
// so header fields without a control keep their values. The other pages are optional: a null
// pointer skips the exchange with that page.
void ApplyEgRecord(TEgPanel& panel, TRedodid& redodid, const TEgPaginas& paginas)
{
    if (IsSoloLectura()) return;  // nothing could be changed
    EG_RECORD eg = redodid.GetEgRecord();
    eg.Nombre.SetTextCut(panel.Edit(TEgPanel::kNombre)->Text());
    eg.Documento.SetTextCut(panel.Edit(TEgPanel::kDni)->Text());
    eg.Bono.SetTextCut(panel.Edit(TEgPanel::kBono)->Text());
    eg.LocalizadorAgencia.SetTextCut(panel.Edit(TEgPanel::kLocAgencia)->Text());
    eg.ObsRecepcion.SetTextCut(panel.Edit(TEgPanel::kObsRecepcion)->Text());
    eg.ObsCocina.SetTextCut(panel.Edit(TEgPanel::kObsCocina)->Text());
    eg.ObsPisos.SetTextCut(panel.Edit(TEgPanel::kObsGobernanta)->Text());
    eg.Nacionalidad = panel.Nacion()->GetNacion();
    eg.Nacionalidad2 = panel.Nacion()->GetComunidad();
    eg.Confirmacion = panel.DateEdit(TEgPanel::kConfirmacion)->Date();
    eg.TipoTarifa = panel.TipoTarifa()->GetTipo();
    // A day use is treated as an individual booking whatever its rate type. The discount page
    // clears its counts only if this changes its letter.
    if (paginas.PaqDesc) paginas.PaqDesc->SetTipo(eg.Llegada == eg.Salida ? 'P' : eg.TipoTarifa);
    eg.Descuento = static_cast<int16_t>(panel.NumEdit(TEgPanel::kDescuento)->GetELongInt());
    // Writes straight into the day records of the booking, not into eg; it needs just the stay's
    // dates from the copy.
    ApplyHabitacion(panel, redodid, eg);
    eg.PrepagoPedido = panel.Check(TEgPanel::kPrepagoSolicitado)->Checked() ? 1 : 0;
    eg.Prepago = panel.NumEdit(TEgPanel::kImportePrepago)->GetELongInt();
    eg.FechaPrepago = panel.DateEdit(TEgPanel::kFechaPrepago)->Date();
    // With no item selected (-1) neither branch applies and the stored letter survives.
    const int forma = panel.Combo(TEgPanel::kContadoCredito)->ItemIndex();
    if (forma == 0) eg.FormaPago = 'O';
    else if (forma == 1) eg.FormaPago = 'R';
    eg.Temporada = static_cast<uint8_t>(panel.Temporada()->GetCode());
    eg.Cupo = panel.Check(TEgPanel::kCupo)->Checked() ? 1 : 0;
    eg.Liberacion = panel.DateEdit(TEgPanel::kFechaRelease)->Date();
    eg.ExtrasPrincipal = panel.Check(TEgPanel::kExtrasPrincipal)->Checked() ? 1 : 0;
    // The rate's key is the low half; the header keeps its high half while the rate stays.
    if (const int32_t tarifa = panel.Tarifa()->GetCode(); tarifa != (eg.Tarifa & kClaveTarifa)) eg.Tarifa = tarifa;
    eg.IntervaloSabanas = static_cast<int16_t>(panel.NumEdit(TEgPanel::kCambioSabanas)->GetELongInt());
    eg.IntervaloToallas = static_cast<int16_t>(panel.NumEdit(TEgPanel::kCambioToallas)->GetELongInt());
    eg.IntervaloLimpieza = static_cast<int16_t>(panel.NumEdit(TEgPanel::kFrecuenciaLimpieza)->GetELongInt());
    eg.Vip = panel.Check(TEgPanel::kVip)->Checked() ? 1 : 0;
    const bool noShow = panel.Check(TEgPanel::kNoShow)->Checked();
    SetNoShow(eg, noShow);
    eg.CreditoTotal = panel.Check(TEgPanel::kFullCredit)->Checked() ? 1 : 0;
    // A booking marked as no-show cannot have its rooms page used; removing the mark enables the
    // page again.
    if (paginas.Habitaciones) paginas.Habitaciones->SetEnabled(!noShow);
    // The card page writes into the local copy, so this has to come before SetEgRecord, as does
    // the services flag.
    if (paginas.Tarjeta) paginas.Tarjeta->GetTarjeta(eg.Tarjeta);
    if (paginas.Servicios) eg.ServiciosIncluidos = paginas.Servicios->ServiciosIncluidos() ? 1 : 0;
    // Everything gathered above reaches the booking here; a header change made after this line
    // would be lost.
    redodid.SetEgRecord(eg);
    if (paginas.Cabecera) {
        // The agency is read after the header has been put back, so that the heading is refreshed
        // from the booking as it now stands.
        paginas.Cabecera->SetAgencia(redodid.GetAgRecord());
        paginas.Cabecera->SetRedodid(eg);
    }
}

/*
 * Shows a bounded, filtered list of extra charges and swaps in an editor for one record at the
 * same place. The panel copies its selection into a reader thread, whose pages come back through
 * ShowRecord. Opening a row or starting a new extra fills edited_, read_ and recNo_, and
 * ShowFields puts them into the controls. An accept collects the controls into edited_, hands
 * copies to a write thread, and WriteDone takes the result back on the panel. The flags filling_,
 * editing_ and writing_ decide which events count as typing, when the editor may be left and
 * whether another write may start.
 */
#include "frontoffice/stay/extrapanel.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/cextra.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/messagetexts.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "frontoffice/foundation/windows/threadmanager.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/masterdata/codeboxmembers.h"
#include "frontoffice/masterdata/usecur.h"
#include "frontoffice/redodidtion/redodid.h"
#include "frontoffice/stay/extramodel.h"
#include "libraries/recordstore/resultcodes.h"
#include "platform/classlib/stdctrls.h"

namespace {

// A caption shows while its field does.
void SyncRotulos(const std::vector<TExtraPanel::Rotulo>& rotulos)
{
    // Reads the visibility at the moment of the call, so it has to run again after a field is
    // shown or hidden, as ShowFields, WriteDone and Resize do.
    for (const TExtraPanel::Rotulo& r : rotulos) r.Label->SetVisible(r.Field->Visible());
}

constexpr int32_t kListKindExtras = 10;
constexpr int32_t kColumnaHab = 39;
// Upper end for dates: it closes the key range of the list and stands in as the editor's latest
// date when RangoFechasExtra gives no Hasta.
constexpr uint16_t kUltimoDia = 0x7FFF;

// Copies the bytes rather than casting the pointer, so alignment does not matter and the result
// stays valid when the page buffer moves on. The caller must pass a whole, non-null FX_RECORD.
FX_RECORD AsFx(const uint8_t* record)
{
    FX_RECORD fx;
    std::memcpy(&fx, record, sizeof fx);
    return fx;
}

// A code without an account gives an empty record instead of a failure, so callers can use the
// result without testing it.
CE_RECORD CuentaExtra(int32_t codigo)
{
    OwnTable t("CEXTRA");
    return t->Find(codigo) ? t->Rec<CE_RECORD>() : CE_RECORD{};
}

// The split between credit and cash invoices, matched in the payment list by item 2 and item 1.
bool SerieCreditoExtrapanel(char serie) { return serie == 'R' || serie == 'T'; }

}  // namespace

void TFxThread::NewSelection(TUbp& pages)
{
    // The range holds one locator: from its cleared date up to kUltimoDia. Both keys are built in
    // the same cursor record, so the locator set for the first carries over to the second.
    pages.SetIndex(DbCatalog().Index("FXREFE"));
    TUbp::TKey from{}, to{};
    pages.Cursor.Clear();
    pages.Cursor.Rec<FX_RECORD>().FX_LOCALIZADOR = Localizador;
    pages.Cursor.RecKey(from);
    pages.Cursor.Rec<FX_RECORD>().FX_FECHA = kUltimoDia;
    pages.Cursor.RecKey(to);
    // Local copies make the lambda below capture values. Naming the members inside it would
    // capture the thread object's pointer instead.
    const char modo = Modo;
    const FA_RECORD factura = Factura;
    const int32_t habitacion = Habitacion;
    const bool acumulada = Acumulada;
    pages.OnValidate = [=](const uint8_t* main, const uint8_t*) {
        return ExtraVisible(modo, AsFx(main), factura, habitacion, acumulada);
    };
    pages.Select(from, to);
}

void TFxUpdateThread::Execute()
{
    TWorkerReports reports;  // a failed write is shown once the group has ended
    // Declared after reports and therefore destroyed before it, so the connection is closed by the
    // time the collected reports come to their end.
    std::optional<TWorkerConnection> conn;
    if (Station) conn.emplace(Station);
    else conn.emplace();
    if ((Result = conn->Status()) != 0) return;  // reported already; nothing stored
    // GrabarExtra changes FFX_RECORD and FFXDBKEY in place. WriteDone reads both from the thread
    // to learn the stored stamp and the record number.
    Result = GrabarExtra(FFX_RECORD, OFX_RECORD, FFXDBKEY, FHASTA, Operador);
}

TExtraPanel::TExtraPanel(TComponent* owner) : TScrollPanel(owner) {}

// The terminate handler of a running write holds a weak reference to this flag. Clearing it keeps
// WriteDone from being called on a destroyed panel.
TExtraPanel::~TExtraPanel() { *alive_ = false; }

void TExtraPanel::SetupComponent()
{
    TScrollPanel::SetupComponent();
    Grid()->SetRowCount(15);
    Grid()->SetListKind(kListKindExtras);
    Grid()->SetupColumns();
    Grid()->RecalcSize();
    // Commands whose operation is at "Nunca" are offered too: running them says so.
    for (int32_t c : {kSeleccionar, kIntroducir, kBorrar}) PopupMenu()->AddCommand(c);

    Editor = Create<TQPanel>(this);
    Editor->SetParent(this);
    Editor->SetVisible(false);
    const auto change = [this](TObject* sender) { FieldChange(sender); };
    // Puts a control on the editor panel and hands it back with its own type, so creation and
    // assignment to the member fit on one line.
    const auto make = [this]<typename T>(T* control) {
        control->SetParent(Editor);
        return control;
    };
    const auto number = [&](char type, const char* mask) {
        TNEdit* e = make(Create<TNEdit>(Editor));
        e->SetEType(type);
        e->SetEMask(mask);
        e->OnChange = change;
        return e;
    };
    const auto list = [&] {
        TQComboBox* box = make(Create<TQComboBox>(Editor));
        box->OnChange = change;
        return box;
    };
    // Serves actions without parameters only. Aceptar takes a bool, so its two buttons are wired
    // by hand with the value each one passes.
    const auto button = [&](const char* caption, void (TExtraPanel::*action)()) {
        TQButton* b = make(Create<TQButton>(Editor));
        b->SetCaption(caption);
        b->OnClick = [this, action](TObject*) { (this->*action)(); };
        return b;
    };
    Fecha = make(Create<TDEdit>(Editor));
    Fecha->OnDateChange = change;
    Habitaciones = list();
    Cuenta = make(Create<TCuentaExtraBox>(Editor));
    Cuenta->OnChange = [this](TObject*) { CuentaChange(); };
    IvaLabel = make(Create<TLabel>(Editor));
    IvaIncluidoLabel = make(Create<TLabel>(Editor));
    Concepto = make(Create<TQEdit>(Editor));
    Concepto->SetMaxLength(30);
    Concepto->OnChange = change;
    Cantidad = number('I', "ZZ9-");
    Precio = number('M', "11-");
    Importe = number('M', "11-");
    // The amount is an output computed from quantity and price. Without this, showing a computed
    // value would itself count as typing in FieldChange.
    Importe->OnChange = nullptr;
    Importe->SetReadOnly(true);
    FormaPago = list();
    Facturas = list();
    TodosLosDias = make(Create<TQCheckBox>(Editor));
    TodosLosDias->SetCaption("Todos los días");
    UltModif = make(Create<TQEdit>(Editor));
    UltModif->SetReadOnly(true);
    UltModif->SetVisible(false);
    AcceptButton = make(Create<TQButton>(Editor));
    AcceptButton->SetCaption("Aceptar");
    AcceptButton->OnClick = [this](TObject*) { Aceptar(false); };
    // ContinuarButton stays null without this option, so every use of it tests the pointer first.
    if (OptMultiplesExtras()) {
        ContinuarButton = make(Create<TQButton>(Editor));
        ContinuarButton->SetCaption("Continuar");
        ContinuarButton->OnClick = [this](TObject*) { Aceptar(true); };
    }
    CancelButton = button("Cancelar", &TExtraPanel::Cancelar);
    SalirButton = button("Salir", &TExtraPanel::SalirEditor);
    const std::pair<const char*, TControl*> rotulos[] = {
        {"Fecha", Fecha},       {"Habitación", Habitaciones}, {"Cuenta", Cuenta},   {"Concepto", Concepto},
        {"Cantidad", Cantidad}, {"Precio", Precio},           {"Importe", Importe}, {"Forma de pago", FormaPago},
        {"Factura", Facturas},  {"Ult. modif", UltModif},
    };
    for (const auto& [caption, field] : rotulos) {
        TLabel* label = make(Create<TLabel>(Editor));
        label->SetCaption(caption);
        Rotulos.push_back({label, field});
    }
    // Needs the accept, cancel and exit buttons, so it comes after they are created.
    SetEditing(false);
}

void TExtraPanel::SetModo(char modo)
{
    modo_ = modo;
    TQPageGrid* grid = Grid();
    grid->ShownColumns().Clear();
    grid->SetListKind(kListKindExtras);
    // The room column is dropped in mode 'S' and for a header with Salon set. This looks at the
    // eg_ held now, which is why SetFactura loads the header before it calls here.
    if (modo_ == 'S' || eg_.Salon != 0) grid->HideColumn(kColumnaHab);
    grid->SetupColumns();
    grid->RecalcSize();
    Resize();
}

void TExtraPanel::ShowRedodid(TRedodid* redodid)
{
    // The pointer is kept and dereferenced later by SetFactura and CuentaChange, so the booking
    // object must stay alive as long as the panel can reach them.
    redodid_ = redodid;
    SetRedodid(redodid->GetEgRecord());
}

void TExtraPanel::SetRedodid(const EG_RECORD& eg)
{
    eg_ = eg;
    StartReader('S', nullptr);
}

void TExtraPanel::SetFactura(const FA_RECORD& fa)
{
    fa_ = fa;
    // With a booking object at hand its header is used and nothing is read. Otherwise the header
    // is looked up by the invoice's locator, and one not found leaves eg_ empty while the list can
    // still be read through fa_.
    if (!redodid_) {
        OwnCursor ix("EGRE");
        ix->Clear();
        ix->Rec<EG_RECORD>().Localizador = fa.Localizador;
        eg_ = ix->Find() ? ix->Rec<EG_RECORD>() : EG_RECORD{};
    } else {
        eg_ = redodid_->GetEgRecord();
    }
    SetModo('F');
    StartReader('S', nullptr);
}

void TExtraPanel::StartReader(char command, const TUbp::TKey* startKey)
{
    // A request during a running read is dropped, not queued. Without a locator in either the
    // header or the invoice there is nothing to select.
    if (ReaderThread() || (eg_.Localizador == 0 && fa_.Localizador == 0)) return;
    auto* thread = new TFxThread();
    // The thread gets copies of the whole selection before it starts, so later changes to the
    // panel do not reach a read under way. Mode, room and invoice must therefore be set before
    // this call.
    thread->Localizador = modo_ == 'F' ? fa_.Localizador : eg_.Localizador;
    thread->Modo = modo_;
    thread->Factura = fa_;
    thread->Habitacion = habitacion_;
    thread->Acumulada = FacturaAcumulada();
    StartThread(thread, command, startKey);
}

void TExtraPanel::ShowRecord(int row)
{
    if (!MainRecord) return;
    const FX_RECORD fx = AsFx(MainRecord);
    const CE_RECORD ce = CuentaExtra(fx.FX_CUENTA);
    TQPageGrid* grid = Grid();
    grid->SetFieldValue(0, row, fx.FX_FECHA);
    grid->SetFieldValue(1, row, fx.FX_HABITACION);
    grid->SetFieldValue(2, row, ce.Descripcion.Text());
    grid->SetFieldValue(3, row, fx.FX_CONCEPTO.Text());
    grid->SetFieldValue(4, row, fx.FX_CANTIDAD);
    // The price goes into column 5 or 6 depending on whether the account's price includes the tax.
    // The other column is cleared so that a reused row keeps no old figure.
    if (ce.IvaIncluido == 0) {
        grid->SetFieldValue(5, row, fx.FX_PRECIO);
        grid->ClearField(6, row);
    } else {
        grid->ClearField(5, row);
        grid->SetFieldValue(6, row, fx.FX_PRECIO);
    }
    grid->SetFieldValue(7, row, fx.FX_IMPORTE);
    grid->SetFieldValue(8, row, GetFacturaExtra(fx));
    grid->SetFieldValue(9, row, fx.FX_FORMAPAGO == 'T' ? "Crédito" : fx.FX_FORMAPAGO == 'C' ? "Contado" : "");
}

void TExtraPanel::GridDblClick(TObject*) { EditRow(); }

void TExtraPanel::PopupMenuOnClick(TObject*)
{
    const int32_t command = PopupMenu()->Command();
    // A new extra is judged by the departure date, the other commands by the date of the current
    // row. Without a row or a departure the date is 0 and the command ends here.
    const uint16_t fecha = command == kIntroducir ? eg_.Salida : MainRecord ? AsFx(MainRecord).FX_FECHA : uint16_t{0};
    if (fecha == 0 || IsPeriodoCerrado(fecha, true)) return;
    switch (command) {
    case kSeleccionar: EditRow(); return;
    case kIntroducir: NewExtra(); return;
    case kBorrar:
        if (!RefusedAsNunca(opBorrarExtras) && CheckRight(opBorrarExtras, false)) DeleteExtra();
        return;
    default: return;
    }
}

void TExtraPanel::EditRow()
{
    if (!Pages()) return;
    // On an empty list, opening a row starts a new extra instead, provided the period of the
    // departure is open.
    if (!MainRecord) {
        if (!IsPeriodoCerrado(eg_.Salida, true)) NewExtra();
        return;
    }
    if (RefusedAsNunca(opModificarExtras)) return;
    const FX_RECORD fx = AsFx(MainRecord);
    if (IsPeriodoCerrado(fx.FX_FECHA, true)) return;
    edited_ = fx;
    read_ = fx;
    // The record number is taken from the grid's current row and must belong to the same extra as
    // MainRecord, since the write finds the record by both its key and this number.
    recNo_ = Pages()->GetRecNo(Grid()->Row());
    ShowList(false);
    ShowFields();
}

void TExtraPanel::NewExtra()
{
    edited_ = NuevoExtra(modo_, eg_, fa_, habitacion_);
    read_ = FX_RECORD{};
    // Number 0 together with an empty read_ makes GrabarExtra add a record instead of rewriting
    // one.
    recNo_ = 0;
    ShowList(false);
    ShowFields();
}

bool TExtraPanel::EditorShown() const { return Editor && Editor->Visible(); }

void TExtraPanel::ShowList(bool list)
{
    Editor->SetVisible(!list);
    Grid()->SetVisible(list);
    if (OnSetVisible) OnSetVisible(list);
}

void TExtraPanel::FillFacturas()
{
    Facturas->Items().Clear();
    // series_ and numeros_ run parallel to the list items, with item 0 meaning no invoice. An item
    // added to the list needs an entry in both, because the selected index is used directly on
    // them.
    series_.assign(1, ' ');
    numeros_.assign(1, 0);
    Facturas->Items().Add("");
    int selected = 0;
    const CE_RECORD cuenta = CuentaExtra(edited_.FX_CUENTA);
    OwnCursor ix("FARE");
    ix->Clear();
    ix->Rec<FA_RECORD>().Localizador = edited_.FX_LOCALIZADOR;
    for (bool ok = ix->Search(); ok && ix->Rec<FA_RECORD>().Localizador == edited_.FX_LOCALIZADOR; ok = ix->Next()) {
        const FA_RECORD& fa = ix->Rec<FA_RECORD>();
        const bool propia = fa.Numero == edited_.FX_FACTURA && fa.Serie == edited_.FX_SERIE;
        if (!SerieAdmiteCuenta(cuenta, fa.Serie)) continue;
        // The extra's own invoice stays on offer in a closed period: with item 0 selected instead,
        // GetFields would clear the invoice number and series.
        if (IsPeriodoCerrado(fa.Fecha, false) && !propia) continue;
        Facturas->Items().Add(GetNumeroFactura(fa));
        series_.push_back(fa.Serie);
        numeros_.push_back(int32_t{fa.Numero});
        // Taken after the push, so the last index is the item just added: with "none" and two
        // invoices the size is 3 and the second invoice gives 2.
        if (propia) selected = static_cast<int>(series_.size()) - 1;
    }
    Facturas->SetItemIndex(selected);
}

void TExtraPanel::ShowFields()
{
    // Filling the controls can fire their change events. While this is set FieldChange ignores
    // them, so showing a record does not count as typing.
    filling_ = true;
    FormaPago->Items().Clear();
    FormaPago->Items().Add("");
    FormaPago->Items().Add("Contado");
    const bool credito = !IsAgenciaPropia(eg_.Agencia) && eg_.FormaPago == 'R';
    // Item 2 exists only for these bookings. The other methods therefore test for more than two
    // items before they select it.
    if (credito) FormaPago->Items().Add("Crédito");
    const TRangoFechas rango = RangoFechasExtra(eg_, edited_.FX_FECHA);
    Fecha->SetMinDate(rango.Desde);
    Fecha->SetMaxDate(rango.Hasta != 0 ? rango.Hasta : kUltimoDia);
    Fecha->SetDate(edited_.FX_FECHA);
    Habitaciones->Items().Clear();
    int room = -1;
    if (modo_ != 'S' && eg_.Salon == 0) {
        OwnTable hr("HABRACK");
        for (bool ok = hr->First(); ok; ok = hr->Next()) {
            const HR_RECORD& r = hr->Rec<HR_RECORD>();
            if (r.HR_LOCALIZADOR != edited_.FX_LOCALIZADOR && r.HR_LOCSALIDA != edited_.FX_LOCALIZADOR) continue;
            // The count before the add is the index the room is about to get: with one room
            // already listed, a match here gives 1. No match leaves -1, and GetFields then keeps
            // the room the extra has.
            if (r.HR_NUMERO == edited_.FX_HABITACION) room = Habitaciones->Items().Count();
            Habitaciones->Items().Add(std::to_string(r.HR_NUMERO));
        }
        if (Habitaciones->Items().Count() == 1) room = 0;
    }
    Habitaciones->SetItemIndex(room);
    // CuentaChange does not stop on filling_. Setting the account before the concept, price and
    // payment kind lets the record's own values overwrite any defaults it would put there.
    Cuenta->SetCode(edited_.FX_CUENTA);
    const CE_RECORD ce = CuentaExtra(edited_.FX_CUENTA);
    IvaLabel->SetCaption(edited_.FX_CUENTA != 0 ? TextoIvaExtra(ce, edited_.FX_FECHA) : "");
    IvaIncluidoLabel->SetCaption(edited_.FX_CUENTA != 0 ? TextoIvaIncluido(ce) : "");
    Concepto->SetCaption(edited_.FX_CONCEPTO.Text());
    Cantidad->SetValue(int16_t{edited_.FX_CANTIDAD});
    Precio->SetValue(int32_t{edited_.FX_PRECIO});
    Precio->SetReadOnly(ce.Precio != 0);
    Importe->SetValue(int32_t{edited_.FX_IMPORTE});
    if (edited_.FX_FORMAPAGO == 'C') FormaPago->SetItemIndex(1);
    else if (edited_.FX_FORMAPAGO == 'T' && credito) FormaPago->SetItemIndex(2);
    else FormaPago->SetItemIndex(0);
    FillFacturas();
    const bool stored = edited_.Sello != 0;
    const bool locked =
        IsSoloLectura() || (stored && (IsPeriodoCerrado(edited_.FX_FECHA, false) || RequiredRights(opModificarExtras) == 0));
    // The fixed price of the account is tested again here, because an unlocked editor would
    // otherwise undo the read-only state just given to Precio.
    for (TControl* c : std::initializer_list<TControl*>{Fecha, Concepto, Cantidad, Precio})
        if (auto* e = dynamic_cast<TEdit*>(c)) e->SetReadOnly(locked || (c == Precio && ce.Precio != 0));
    Fecha->SetEnabled(!locked);
    TodosLosDias->SetChecked(false);
    // Repeating over the days is offered only while the extra is not yet stored, and not for
    // halls.
    TodosLosDias->SetVisible(!stored && recNo_ == 0 && modo_ != 'S');
    UltModif->SetCaption(TimeStampText(edited_.Sello));
    UltModif->SetVisible(stored && DebugMode());
    SyncRotulos(Rotulos);
    filling_ = false;
    SetEditing(false);
}

void TExtraPanel::FieldChange(TObject* sender)
{
    // The invoice and payment lists set each other below. The flag stops the second event from
    // coming back and undoing the first choice.
    if (filling_) return;
    if (sender == Cantidad || sender == Precio) {
        int32_t importe = 0;
        // A product that does not fit 32 bits leaves the amount shown as it was, and the refusal
        // waits for the accept. Quantity 3 at price 1250 shows 3750.
        if (CalcularImporteExtra(static_cast<int16_t>(Cantidad->GetELongInt()), Precio->GetELongInt(), importe))
            Importe->SetValue(importe);
    } else if (sender == Facturas) {
        const int i = Facturas->ItemIndex();
        if (i > 0 && i < static_cast<int>(series_.size())) {
            filling_ = true;
            // The payment kind follows the invoice: series 'R' or 'T' selects credit when that
            // item exists, any other series selects cash. Choosing no invoice leaves the payment
            // kind alone.
            FormaPago->SetItemIndex(
                SerieCreditoExtrapanel(series_[static_cast<size_t>(i)]) && FormaPago->Items().Count() > 2 ? 2 : 1);
            filling_ = false;
        }
    } else if (sender == FormaPago) {
        const int kind = FormaPago->ItemIndex();
        filling_ = true;
        if (kind <= 0) {
            Facturas->SetItemIndex(0);
        } else if (edited_.FX_FACTURA != 0) {
            int pick = 0;
            for (size_t i = 1; i < series_.size() && pick == 0; ++i)
                if (SerieCreditoExtrapanel(series_[i]) == (kind == 2)) pick = static_cast<int>(i);
            Facturas->SetItemIndex(pick);
        }
        filling_ = false;
    }
    SetEditing(true);
}

void TExtraPanel::CuentaChange()
{
    const int32_t codigo = Cuenta->GetCode();
    if (codigo == 0) {
        Concepto->SetCaption("");
        IvaLabel->SetCaption("");
        IvaIncluidoLabel->SetCaption("");
        return;
    }
    const CE_RECORD ce = CuentaExtra(codigo);
    // The earlier state is restored at the end, so a call made from within another filling does
    // not switch the events back on too soon.
    const bool wasFilling = filling_;
    filling_ = true;
    bool credito = false;
    if (redodid_) {
        const EG_RECORD eg = redodid_->GetEgRecord();
        OwnTable at("AGTABLA");
        const bool agenciaCredito = at->Find(eg.Agencia) && at->Rec<AT_RECORD>().ExtrasCredito != 0;
        // Credit needs payment kind 'R' in the header, and then either full credit on the booking
        // or both the account and the agency allowing extras on credit. Without a booking object
        // it stays cash.
        credito = eg.FormaPago == 'R' && (eg.CreditoTotal != 0 || (ce.CreditoAgencia != 0 && agenciaCredito));
    }
    FormaPago->SetItemIndex(credito && FormaPago->Items().Count() > 2 ? 2 : 1);
    Concepto->SetCaption(ce.Descripcion.Text());
    IvaLabel->SetCaption(TextoIvaExtra(ce, Fecha->Date()));
    IvaIncluidoLabel->SetCaption(TextoIvaIncluido(ce));
    // An account with a price of its own imposes it and locks the field. With price 0 the typed
    // price is kept and stays editable.
    if (ce.Precio != 0) Precio->SetValue(int32_t{ce.Precio});
    Precio->SetReadOnly(ce.Precio != 0);
    int32_t importe = 0;
    if (CalcularImporteExtra(static_cast<int16_t>(Cantidad->GetELongInt()), Precio->GetELongInt(), importe))
        Importe->SetValue(importe);
    filling_ = wasFilling;
    if (!filling_) SetEditing(true);
}

bool TExtraPanel::GetFields()
{
    read_ = edited_;
    FX_RECORD fx = edited_;
    const auto cantidad = static_cast<int16_t>(Cantidad->GetELongInt());
    const int32_t precio = Precio->GetELongInt();
    // Only quantity and price count here. Changing other fields of a stored extra does not ask for
    // the modification right at this point.
    const bool same = edited_.Sello != 0 && cantidad == edited_.FX_CANTIDAD && precio == edited_.FX_PRECIO;
    if (edited_.Sello != 0 && !same && !CheckRight(opModificarExtras, false)) return true;  // written back as read
    fx.FX_FECHA = Fecha->Date();
    (void)fx.FX_CONCEPTO.SetText(Concepto->Caption());
    if (modo_ != 'S' && Habitaciones->ItemIndex() >= 0) {
        // The items were filled with plain room numbers, so the text converts back. The room is
        // taken over only if it is still in HABRACK.
        const int32_t room = std::stoi(Habitaciones->Items()[Habitaciones->ItemIndex()]);
        OwnTable hr("HABRACK");
        if (hr->Find(room)) fx.FX_HABITACION = room;
    }
    fx.FX_CUENTA = Cuenta->GetCode();
    fx.FX_CANTIDAD = cantidad;
    fx.FX_PRECIO = precio;
    int32_t importe = 0;  // not a reference into the packed record
    if (ImporteExtra(cantidad, precio, importe) != 0) return false;
    fx.FX_IMPORTE = importe;
    const int i = Facturas->ItemIndex();
    if (i > 0 && i < static_cast<int>(series_.size())) {
        fx.FX_FACTURA = numeros_[static_cast<size_t>(i)];
        fx.FX_SERIE = series_[static_cast<size_t>(i)];
    } else {
        fx.FX_FACTURA = 0;
        fx.FX_SERIE = ' ';
    }
    const int kind = FormaPago->ItemIndex();
    fx.FX_FORMAPAGO = kind == 1 ? 'C' : kind == 2 ? 'T' : ' ';
    // Assigned last, so an amount refused above leaves edited_ untouched.
    edited_ = fx;
    return true;
}

void TExtraPanel::Aceptar(bool continuar)
{
    if (writing_) return;  // while a write runs, a further one is not started
    continuar_ = continuar && ContinuarButton != nullptr;
    if (!GetFields()) return;
    if (edited_.FX_CUENTA == 0) {
        ErrorMessage(kTextoCuentaObligatoria, false);
        Cuenta->SetFocus();
        return;
    }
    auto* thread = new TFxUpdateThread();
    thread->FFX_RECORD = edited_;
    thread->OFX_RECORD = read_;
    thread->FFXDBKEY = recNo_;
    // Unticked, the last date equals the extra's own and no repeat follows. Ticked, it is the day
    // before departure: an extra of day 100 with departure 104 gets 103 and is stored for 100,
    // 101, 102 and 103.
    thread->FHASTA = TodosLosDias->Visible() && TodosLosDias->Checked() && eg_.Salida != 0 ? static_cast<uint16_t>(eg_.Salida - 1)
                                                                                           : edited_.FX_FECHA;
    thread->Operador = GetOperador();
    thread->Station = WriteStation;
    // Set, and the exit button disabled, before the thread is handed over, so neither a second
    // accept nor leaving the editor can slip in while it runs.
    writing_ = true;
    if (ExitButton) ExitButton->SetInactive(true);
    std::weak_ptr<bool> alive = alive_;
    thread->OnTerminate = [this, alive](TObject* sender) {
        if (alive.expired() || !*alive.lock()) return;
        WriteDone(*static_cast<TFxUpdateThread*>(sender));
    };
    (void)ThreadManager().AddThread(thread, "");
}

void TExtraPanel::WriteDone(const TFxUpdateThread& thread)
{
    writing_ = false;
    SetExitActive();
    if (thread.Result != 0) {
        // Reported already; the editor stays editing what was typed, over the extra as read, so a
        // repeat is refused again until "Cancelar" shows it as stored now. The list is read again.
        if (thread.Result == recordstore::kChanged) StartReader('R', nullptr);
        // The next accept takes edited_ as the base it compares and rewrites, so the refused
        // values must not stay in it. The controls still hold what was typed.
        edited_ = read_;
        return;
    }
    // With the new stamp and number taken over, another accept rewrites this record instead of
    // adding a second one.
    edited_ = thread.FFX_RECORD;
    recNo_ = thread.FFXDBKEY;
    read_ = edited_;
    TodosLosDias->SetVisible(false);
    UltModif->SetCaption(TimeStampText(edited_.Sello));
    UltModif->SetVisible(DebugMode());
    SyncRotulos(Rotulos);
    SetEditing(false);
    if (continuar_) NewExtra();
}

void TExtraPanel::SetExitActive()
{
    // A write and a read can overlap, so the button becomes active again only when both have
    // ended.
    if (ExitButton) ExitButton->SetInactive(writing_ || Reading());
}

void TExtraPanel::Cancelar()
{
    if (writing_) return;
    if (recNo_ != 0) {
        // A stored extra as it is stored now (also after a save refused as changed at another
        // workstation), so that a save after it works; one deleted meanwhile leaves the editor.
        FX_RECORD stored{};
        const int rc = LeerExtra(recNo_, stored);
        if (IsNoRecord(rc)) {
            // SalirEditor refuses to leave while editing_ is set, so it is cleared first.
            SetEditing(false);
            SalirEditor();
            return;
        }
        // On a failed read the editor keeps the typed values and goes on editing, so cancelling
        // can be tried again.
        if (rc != 0) {
            ErrorMessage(kLecturaGuardadaFallida, false);
            return;
        }
        edited_ = read_ = stored;
    }
    ShowFields();
    SetEditing(false);
}

void TExtraPanel::SalirEditor()
{
    // Unsaved typing must be accepted or cancelled first. The list is read again on leaving
    // because the extra may have been stored or changed meanwhile.
    if (editing_ || writing_) return;
    ShowList(true);
    StartReader('R', nullptr);
}

void TExtraPanel::SetEditing(bool editing)
{
    editing_ = editing;
    AcceptButton->SetVisible(editing);
    if (ContinuarButton) ContinuarButton->SetVisible(editing);
    CancelButton->SetVisible(editing);
    SalirButton->SetEnabled(!editing);
}

void TExtraPanel::DeleteExtra()
{
    if (!MainRecord || !Pages()) return;
    const FX_RECORD fx = AsFx(MainRecord);
    const int32_t recNo = Pages()->GetRecNo(Grid()->Row());
    // Checked before the question is put, so the operator is not asked to confirm the deletion of
    // an extra that is gone.
    if (!ExtraGuardado(fx, recNo)) return;  // deleted at another workstation: nothing happens
    if (IsPeriodoCerrado(fx.FX_FECHA, true)) return;
    if (!Confirm(fx.FX_FACTURA != 0 ? "Extra ya facturado" : "")) return;
    if (BorrarExtra(fx, recNo, GetOperador()) == 0) StartReader('R', nullptr);
}

void TExtraPanel::Resize()
{
    TScrollPanel::Resize();
    TQPageGrid* grid = Grid();
    // SetWidth and SetHeight below can lead back into Resize, which arranging_ cuts short. The
    // grid or the editor may also not exist yet while the panel is being set up.
    if (arranging_ || !grid || !Editor) return;
    arranging_ = true;
    const int gap = GapWidth();
    const int h = Fecha->Height() + gap;
    if (Width() < grid->Width() + 2 * gap) SetWidth(grid->Width() + 2 * gap);
    if (Height() < grid->Height() + 2 * gap) SetHeight(grid->Height() + 2 * gap);
    // The list, or the editor in its place, hangs from the top of a larger panel (a notebook page).
    const int bottom = Height() - gap - grid->Height();
    grid->SetBounds(gap, bottom, grid->Width(), grid->Height());
    Editor->SetBounds(gap, bottom, grid->Width(), grid->Height());
    // y-up: the buttons at the bottom, the rows above them from the top down.
    const int labelCells = CharWidths(16);
    // The lower edge of the top row. With a field height of 20 and a gap of 5 in a grid of 300,
    // the rows start at 275, 250, 225 and so on.
    int y = grid->Height() - h;
    const auto row = [&](TControl* c, int cells) {
        c->SetBounds(labelCells, y, CharWidths(cells), Fecha->Height());
        y -= h;
    };
    row(Fecha, 10);
    row(Habitaciones, 8);
    Cuenta->SetBounds(labelCells, y, CharWidths(25), Fecha->Height());
    IvaLabel->SetBounds(RightPlusGap(*Cuenta), y, CharWidths(28), Fecha->Height());
    IvaIncluidoLabel->SetBounds(RightPlusGap(*IvaLabel), y, CharWidths(16), Fecha->Height());
    y -= h;
    row(Concepto, 31);
    row(Cantidad, 5);
    row(Precio, 12);
    row(Importe, 12);
    FormaPago->SetBounds(labelCells, y, CharWidths(10), Fecha->Height());
    // The ten characters left free after the payment list hold the "Factura" caption, which the
    // loop at the end places there.
    Facturas->SetBounds(RightPlusGap(*FormaPago) + CharWidths(10), y, CharWidths(10), Fecha->Height());
    y -= h;
    row(TodosLosDias, 16);
    row(UltModif, 14);
    AcceptButton->SetBounds(gap, gap, CharWidths(10), Fecha->Height());
    TControl* left = AcceptButton;
    if (ContinuarButton) {
        ContinuarButton->SetBounds(RightPlusGap(*AcceptButton), gap, CharWidths(10), Fecha->Height());
        left = ContinuarButton;
    }
    CancelButton->SetBounds(RightPlusGap(*left), gap, CharWidths(10), Fecha->Height());
    SalirButton->SetBounds(RightPlusGap(*CancelButton), gap, CharWidths(10), Fecha->Height());
    for (const Rotulo& r : Rotulos) {  // left of its field, on its row
        const int right = r.Field == Facturas ? Facturas->Left() : labelCells;
        const int left = r.Field == Facturas ? RightPlusGap(*FormaPago) : gap;
        // The width never falls below the gap, so a narrow label column cannot produce a negative
        // one.
        r.Label->SetBounds(left, r.Field->Bottom(), std::max(gap, right - gap - left), r.Field->Height());
    }
    SyncRotulos(Rotulos);
    arranging_ = false;
}

void TExtraPanel::ShowPagina(const TResDetVista& vista)
{
    if (!vista.Primera) return;
    SetModo('R');
    const uint16_t llegada = vista.Cabecera.Llegada, salida = vista.Cabecera.Salida;  // copies: the record is packed
    // std::clamp needs its lower bound not above the upper, hence the max. For a stay from 100 to
    // 104, day 98 becomes 100 and day 110 becomes 104.
    const uint16_t dia = std::clamp(vista.Hoy, llegada, std::max(llegada, salida));
    // Mode and room come before ShowRedodid, because that call starts the reader, which copies
    // both.
    SetHabitacion(vista.Redodid.GetEdRecord(dia).Habitacion);
    ShowRedodid(&vista.Redodid);
}

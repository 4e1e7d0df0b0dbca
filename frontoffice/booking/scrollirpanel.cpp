/*
 * Reads the gateway's requests on a background thread, shows them in the grid, and opens the
 * detail or the booking behind the selected row. Setting a kind or a client, choosing a filter and
 * searching a date all end in StartReader, which copies the kind, client number and filter into a
 * new TIrThread. The thread picks the index and key range and drops rows through ValidateIr;
 * ShowRecord then formats each record left. While a read runs, StartReader, CurrentRequest and the
 * search return at once, and StartReader also needs a kind set first.
 */
#include "frontoffice/booking/scrollirpanel.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "frontoffice/booking/irform.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/controls/dayview.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/closeandrefocus.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/helpers/colours.h"
#include "frontoffice/helpers/gatewayresults.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/redodidtion/redodid.h"
#include "platform/classlib/tform.h"

namespace {
// Upper day of one client's key range: 0x7FFF is day number 32767.
constexpr uint16_t kUltimoDiaScrollirpanel = 0x7FFF;
// Request lines of types 1 to 10 count as rooms; other types are left out of the room total.
constexpr int32_t kMaxTipoHabitacionScrollirpanel = 10;
// The position is the filter number: the box's item index goes unchanged into filtro_ and on to
// ValidateIr, so a new entry or another order needs the same change in its cases.
constexpr const char* kFiltros[] = {"Todos", "Errores", "Acceptados"};

const char* IndexOf(char tipo) { return tipo == 'C' ? "IRCLFE" : "IRFECHA"; }
}  // namespace

bool TIrThread::ValidateIr(int32_t filtro, const IR_RECORD& ir)
{
    switch (filtro) {
    case 1: return ir.Resultado != 0;
    case 2: return ir.Localizador != 0;
    default: return true;
    }
}

void TIrThread::Execute()
{
    // A page buffer kept from an earlier read still holds that thread's filter, so it is replaced
    // before the command runs. The filter number is captured by value, which leaves the callback
    // independent of this thread object's lifetime.
    if (Run->pages) {
        Run->pages->OnValidate = [filtro = Filtro](const uint8_t* main, const uint8_t*) {
            IR_RECORD ir;
            std::memcpy(&ir, main, sizeof ir);
            return ValidateIr(filtro, ir);
        };
    }
    TListReadThread::Execute();
}

void TIrThread::NewSelection(TUbp& pages)
{
    pages.ReadFromEnd = true;  // the newest requests first
    pages.OnValidate = [filtro = Filtro](const uint8_t* main, const uint8_t*) {
        IR_RECORD ir;
        std::memcpy(&ir, main, sizeof ir);
        return ValidateIr(filtro, ir);
    };
    pages.SetIndex(DbCatalog().Index(IndexOf(Tipo)));
    TUbp::TKey from{}, to{};
    pages.Cursor.Clear();
    // For a client both keys come from the same cursor: client 12 gives (12, day 0) to (12, day
    // 32767), and no other client's request falls between them. Clearing the cursor beforehand
    // keeps values of an earlier record out of the lower key.
    if (Tipo == 'C') {
        pages.Cursor.Rec<IR_RECORD>().Cliente = Cliente;
        pages.Cursor.RecKey(from);
        pages.Cursor.Rec<IR_RECORD>().Fecha = kUltimoDiaScrollirpanel;
        pages.Cursor.RecKey(to);
    } else {
        pages.Cursor.RecKey(from);
        to.fill(0xFF);  // open end
    }
    pages.Select(from, to);  // from the end: the range's last page
}

TScrollIrPanel::TScrollIrPanel(TComponent* owner) : TScrollPanel(owner) {}

TScrollIrPanel::~TScrollIrPanel() = default;

void TScrollIrPanel::SetupComponent()
{
    TScrollPanel::SetupComponent();
    Grid()->SetParent(this);
    Grid()->SetListKind(kListKind);
    Grid()->SetRowCount(kFilas);
    Grid()->SetupColumns();
    Grid()->RecalcSize();
    PopupMenu()->AddCommand(kComandoRedodid);
    PopupMenu()->AddCommand(kComandoDetalle);
    BuscarButton = Create<TQButton>(this);
    BuscarButton->SetParent(this);
    BuscarButton->SetCaption("Buscar");
    BuscarButton->SetWidth(TextWidth("Buscar") + 2 * GapWidth());
    BuscarButton->SetHeight(TExitBar::ButtonHeight());
    BuscarButton->OnClick = [this](TObject* s) { SearchButtonOnClick(s); };
    FechaBusqueda = Create<TDEdit>(this);
    FechaBusqueda->SetParent(this);
    FechaBusqueda->OnScan = [this](TObject* s, int& key) { EnterKey(s, key); };
    FiltroBox = Create<TQComboBox>(this);
    FiltroBox->SetParent(this);
    // The box takes the widest caption plus four character widths, so a longer filter text widens
    // it by itself.
    int ancho = 0;
    for (const char* f : kFiltros) {
        FiltroBox->Items().Add(f);
        ancho = std::max(ancho, TextWidth(f));
    }
    FiltroBox->SetWidth(ancho + CharWidths(4));
    // Selected before OnChange is assigned, so the setup cannot run FiltroChange; item 0 agrees
    // with the initial filtro_.
    FiltroBox->SetItemIndex(0);
    FiltroBox->OnChange = [this](TObject*) { FiltroChange(); };
    Resize();
}

void TScrollIrPanel::Resize()
{
    // Until FiltroBox exists the other controls may be missing too, so early calls go straight to
    // the base class. arranging_ stops the SetBounds below from starting the layout again from
    // inside itself.
    if (arranging_ || !FiltroBox) return TScrollPanel::Resize();
    arranging_ = true;
    const int gap = GapWidth();
    TQPageGrid* grid = Grid();
    grid->SetBounds(0, 0, grid->Width(), grid->Height());
    const int top = TopPlusGap(*grid);
    BuscarButton->SetBounds(0, top, BuscarButton->Width(), BuscarButton->Height());
    FechaBusqueda->SetLeft(RightPlusGap(*BuscarButton));
    FechaBusqueda->SetBottom(top);
    // Right-aligned with the grid unless that would cover the date field. With a grid of 600 and a
    // box of 100 it stands at 500; if the date field plus gap ends at 550 it stands there, and the
    // panel grows to 650.
    FiltroBox->SetLeft(std::max(RightPlusGap(*FechaBusqueda), grid->Width() - FiltroBox->Width()));
    FiltroBox->SetBottom(top);
    const int alto = std::max({BuscarButton->Height(), FechaBusqueda->Height(), FiltroBox->Height()});
    SetBounds(Left(), Bottom(), std::max(grid->Width(), FiltroBox->Left() + FiltroBox->Width()), top + alto + gap);
    arranging_ = false;
    TScrollPanel::Resize();
}

void TScrollIrPanel::SetTipo(char tipo)
{
    tipo_ = tipo;
    StartReader('S', nullptr);
}

void TScrollIrPanel::SetClRecord(const CL_RECORD& cliente)
{
    // Stored before SetTipo, because SetTipo starts the reader and that copies the client's
    // number.
    cliente_ = cliente;
    SetTipo('C');
}

// Moves the box only; filtro_ itself changes in FiltroChange, through the box's OnChange.
void TScrollIrPanel::SetFiltro(int32_t filtro) { FiltroBox->SetItemIndex(filtro); }

void TScrollIrPanel::FiltroChange()
{
    const int i = FiltroBox->ItemIndex();
    // A negative index means no item is selected; the filter in force stays.
    if (i < 0) return;
    filtro_ = i;
    StartReader('R', nullptr);
}

void TScrollIrPanel::StartReader(char command, const TUbp::TKey* startKey)
{
    if (Reading() || tipo_ == 0) return;
    auto* thread = new TIrThread();
    thread->Tipo = tipo_;
    thread->Cliente = cliente_.Numero;
    thread->Filtro = filtro_;
    StartThread(thread, command, startKey);
}

void TScrollIrPanel::ShowRecord(int row)
{
    if (!MainRecord) return;
    TQPageGrid* grid = Grid();
    IR_RECORD ir;
    std::memcpy(&ir, MainRecord, sizeof ir);
    // Lines of type 2 with 1 room, type 10 with 2 and type 55 with 2 add up to 3 rooms.
    int32_t habitaciones = 0;
    for (const IrLinea& l : ir.Lineas)
        if (l.Tipo >= 1 && l.Tipo <= kMaxTipoHabitacionScrollirpanel) habitaciones += l.Habitaciones;
    grid->SetFieldValue(0, row, ir.Fecha);
    grid->SetFieldValue(1, row, TimeStr(ir.Hora).substr(0, 5));
    grid->SetFieldValue(2, row, GetNombreSolicitud(ir));
    grid->SetFieldValue(3, row, ir.Llegada);
    grid->SetFieldValue(4, row, ir.Salida);
    grid->SetFieldValue(5, row, ir.Personas);
    grid->SetFieldValue(6, row, habitaciones);
    grid->SetFieldValue(7, row, ir.Localizador);
    grid->SetFieldValue(8, row, ir.Resultado);
    grid->SetFieldValue(9, row, ir.Resultado != 0 ? GatewayResultText(ir.Resultado) : std::string());
    grid->SetFieldValue(10, row, ir.FacturaPrepago != 0 ? GetFacturaSolicitud(ir) : std::string());
    // The first condition that holds decides the colour: an error outranks a missing booking, and
    // that outranks a missing authorisation. A refused request without a booking is therefore
    // coloured as an error, not as a price request.
    int32_t rol = kRolRedodid;
    if (ir.Resultado != 0) rol = kRolError;
    else if (ir.Localizador == 0) rol = kRolPrecio;
    else if (ir.Autorizacion.Text().empty()) rol = kRolSinAutorizacion;
    grid->SetRowColor(row, static_cast<TColor>(GetColorRol(rol)));
}

bool TScrollIrPanel::CurrentRequest(IR_RECORD& ir) const
{
    if (Reading() || !Pages()) return false;
    const uint8_t* rec = Pages()->GetRecord(Grid()->Row());
    if (!rec) return false;
    // Copied out of the page buffer, so the caller's record does not depend on the buffer while a
    // window is open.
    std::memcpy(&ir, rec, sizeof ir);
    return true;
}

void TScrollIrPanel::GridDblClick(TObject*) { Detalle(); }

void TScrollIrPanel::PopupMenuOnClick(TObject* sender)
{
    if (PopupMenu()->Command() == kComandoRedodid) AbrirRedodid();
    else if (PopupMenu()->Command() == kComandoDetalle) Detalle();
    else TScrollPanel::PopupMenuOnClick(sender);
}

void TScrollIrPanel::Detalle()
{
    if (!CurrentRequest(actual_)) return;
    std::unique_ptr<TIrForm> form = CreateUnique<TIrForm>(nullptr);
    form->SetIrRecord(actual_);
    form->ShowModal();
    CloseAndRefocus(*this, form);
}

void TScrollIrPanel::AbrirRedodid()
{
    if (!CurrentRequest(actual_)) {
        redodid_.reset();
        return;
    }
    if (actual_.Localizador == 0) return;  // a price request: no booking
    redodid_ = std::make_unique<TRedodid>();
    if (redodid_->LoadByLocalizador(actual_.Localizador) != 0) {
        redodid_.reset();
        return;
    }
    // The window opens on the arrival day, so the booking's record of that day goes with it.
    const uint16_t llegada = redodid_->GetEgRecord().Llegada;
    const ED_RECORD ed = redodid_->GetEdRecord(llegada);
    // Created by its registered name, so this panel needs no header of the window. Both casts
    // point into the one object that made owns.
    std::unique_ptr<TObject> made = ClassRegistry().Create("TResDetForm");
    auto* form = dynamic_cast<TForm*>(made.get());
    auto* detalle = dynamic_cast<TResDetOpen*>(made.get());
    if (!form || !detalle) return;  // no detail window in this program
    detalle->SetFecha(llegada);
    detalle->SetEdRecord(ed);
    detalle->SetModo('R');
    form->ShowModal();
    CloseAndRefocus(*this, made);
    // The booking may have changed in the window, so the list is read again.
    StartReader('R', nullptr);
}

void TScrollIrPanel::SearchButtonOnClick(TObject*)
{
    if (Reading() || !Pages()) return;
    OwnCursor ix(IndexOf(tipo_));
    // Cleared first, so the fields not set here bring no old values into the search key.
    ix->Clear();
    ix->Rec<IR_RECORD>().Fecha = FechaBusqueda->Date();
    // Kind 'C': the client's number too, so the search stays within the client's requests.
    if (tipo_ == 'C') ix->Rec<IR_RECORD>().Cliente = cliente_.Numero;
    TUbp::TKey key{};
    ix->RecKey(key);
    StartReader('U', &key);
}

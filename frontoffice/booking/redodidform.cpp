/*
 * Lists bookings page by page, either those of one master record or all by name, and runs the
 * menu's actions on the current row. One of the five setters is called once; it fixes modo_, which
 * picks the index, the columns and the strip above the list. SelectRange then builds the key
 * range, and StartReader hands copies of it to a TEgThread, whose NewSelection ties the header and
 * arrival-day records to the browsed record. ShowRecord paints a row from them. The actions do
 * nothing while a read runs; those on a room booking load it into redodid_ first.
 */
#include "frontoffice/booking/redodidform.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "frontoffice/booking/newres.h"
#include "frontoffice/booking/readeg.h"
#include "frontoffice/booking/resventanas.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/enlace.h"
#include "frontoffice/client/records/salonres.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/controls/dayview.h"
#include "frontoffice/controls/gridcolumns.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "frontoffice/helpers/colours.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/masterdata/rebevel.h"
#include "frontoffice/masterdata/usecur.h"
#include "frontoffice/redodidtion/redodid.h"
#include "platform/classlib/tform.h"
#include "platform/classlib/types.h"

namespace {

constexpr int kMaxTipoHabitacionRedodidform = 10;  // concept codes up to 10 are room types
constexpr int kLongitudNombre = 25;                // characters of the search name
constexpr uint16_t kUltimoDia = 0x7FFF;
// Account states that lose "~Introducir": agencies 2 "Moroso" and 3 "Inactiva"; clients above 1.
constexpr int16_t kAgMoroso = 2;
constexpr int16_t kAgInactiva = 3;
constexpr uint16_t kClNormalOPrepago = 1;

template <class R> R Copy(const uint8_t* p)
{
    // Starts from a zero record, so a missing source gives empty fields; with the byte copy, p
    // need not be aligned for R.
    R r{};
    if (p) std::memcpy(&r, p, sizeof r);
    return r;
}

int32_t Habitaciones(const ED_RECORD& ed)
{
    // Adds the quantities of the room-type slots: (2, 3), (51, 6) and an empty slot give 3 rooms.
    int32_t n = 0;
    for (const ConceptSlot& c : ed.Conceptos)
        if (c.Codigo != 0 && c.Codigo <= kMaxTipoHabitacionRedodidform) n += c.Cantidad;
    return n;
}

std::string NombreAgenciaRedodidform(int16_t agencia)
{
    OwnTable t("AGTABLA");
    return t->Find(agencia) ? t->Rec<AT_RECORD>().Nombre.Text() : std::string();
}

// The key that index builds from a record of type R filled by set.
template <class R, class Set> void KeyOf(const char* index, Set set, TUbp::TKey& key)
{
    // A cursor of its own keeps the key building away from the one being browsed; Clear empties
    // the fields that set doesn't fill, so no old values get into the key.
    OwnCursor ix(index);
    ix->Clear();
    set(ix->Rec<R>());
    ix->RecKey(key);
}

// The key of the mode's index for a number and a day ('A', 'E', 'S' on the header, 'C' on the
// guest link: the index browsed builds its own key).
void NumberKey(char modo, int32_t numero, uint16_t dia, TUbp::TKey& key)
{
    // A mode without a number index, such as 'L', gets the zero key.
    key.fill(0);
    if (modo == 'C') {
        KeyOf<EL_RECORD>(
            "ELCLFE",
            [&](EL_RECORD& el) {
                el.Cliente = numero;
                el.Desde = dia;
            },
            key);
        return;
    }
    const char* index = modo == 'A' ? "EGAGFE" : modo == 'E' ? "EGEMFE" : modo == 'S' ? "EGCSFE" : nullptr;
    if (!index) return;
    KeyOf<EG_RECORD>(
        index,
        [&](EG_RECORD& eg) {
            if (modo == 'A') eg.Agencia = static_cast<int16_t>(numero);
            else if (modo == 'E') eg.Empresa = numero;
            else eg.Intermediario = numero;
            eg.Llegada = dia;
        },
        key);
}

void NameKey(const std::string& nombre, TUbp::TKey& key)
{
    KeyOf<EG_RECORD>(
        "EGNOMBRE", [&](EG_RECORD& eg) { eg.Nombre.SetTextCut(nombre); }, key);
}

const char* IndexOfMode(char modo)
{
    // Must name the same index as NumberKey and NameKey use for the mode, or the range keys would
    // not fit the index being browsed.
    switch (modo) {
    case 'A': return "EGAGFE";
    case 'C': return "ELCLFE";
    case 'E': return "EGEMFE";
    case 'S': return "EGCSFE";
    default: return "EGNOMBRE";
    }
}

}  // namespace

// ---- TEgThread ----

void TEgThread::READED(TDbIndex& edrefe, TDbIndex& salon, const uint8_t* main, uint8_t* buffer, int32_t& recNo)
{
    const EG_RECORD eg = Copy<EG_RECORD>(main);
    // A hall booking has its persons in the hall day record, so a day record is made up with just
    // that figure; its slots stay zero and the list shows 0 rooms.
    if (eg.Salon == 1) {
        salon.Clear();
        salon.Rec<SR_RECORD>().Localizador = eg.Localizador;
        salon.Rec<SR_RECORD>().Fecha = eg.Llegada;
        ED_RECORD ed{};
        if (salon.Find()) ed.Personas = static_cast<int16_t>(salon.Rec<SR_RECORD>().Personas);
        std::memcpy(buffer, &ed, sizeof ed);
        recNo = salon.RecNo;
        return;
    }
    edrefe.Clear();
    edrefe.Rec<ED_RECORD>().Localizador = eg.Localizador;
    // The arrival day stands for the whole stay: the list shows the persons and rooms of that day.
    edrefe.Rec<ED_RECORD>().Fecha = eg.Llegada;
    if (edrefe.Find()) std::memcpy(buffer, &edrefe.Rec<ED_RECORD>(), sizeof(ED_RECORD));
    recNo = edrefe.RecNo;
}

void TEgThread::READEG(TDbIndex& egre, const uint8_t* main, uint8_t* buffer, int32_t& recNo)
{
    const EL_RECORD el = Copy<EL_RECORD>(main);
    EG_RECORD eg{};  // a missing header is a zero row without record number
    // The buffer is overwritten even when no header is found, so no data of an earlier row can
    // show through.
    recNo = ReadEgPorLocalizador(egre, el.Localizador, eg) ? egre.RecNo : 0;
    std::memcpy(buffer, &eg, sizeof eg);
}

void TEgThread::READSECED(TDbIndex& edrefe, TDbIndex& salon, const uint8_t* second, uint8_t* buffer, int32_t& recNo)
{
    // In mode 'C' the header is the second record, and the day is looked up from it just as from a
    // main record.
    READED(edrefe, salon, second, buffer, recNo);
}

void TEgThread::NewSelection(TUbp& pages)
{
    // The hall days' cursor is the buffer's too: a clone of this thread's, released with it.
    auto salon = std::make_shared<OwnCursor>("SRREFE");
    pages.SetIndex(DbCatalog().Index(IndexOfMode(Modo)));
    // Mode 'C' browses guest links, so header and day come second and third; the other modes
    // browse headers, and the day comes second. ShowRecord and RowHeader rely on this order.
    if (Modo == 'C') {
        pages.SetIndex2(DbCatalog().Index("EGRE"));
        pages.SetIndex3(DbCatalog().Index("EDREFE"));
        pages.OnRead2 = [](TDbIndex& c, const uint8_t* main, uint8_t* buffer, int32_t& recNo) { READEG(c, main, buffer, recNo); };
        pages.OnRead3 = [salon](TDbIndex& c, const uint8_t*, const uint8_t* second, uint8_t* buffer, int32_t& recNo) {
            READSECED(c, **salon, second, buffer, recNo);
        };
    } else {
        pages.SetIndex2(DbCatalog().Index("EDREFE"));
        pages.OnRead2 = [salon](TDbIndex& c, const uint8_t* main, uint8_t* buffer, int32_t& recNo) {
            READED(c, **salon, main, buffer, recNo);
        };
    }
    pages.Select(Desde, Hasta, &Inicio);
}

// ---- TRedodidForm ----

TRedodidForm::TRedodidForm(TComponent* owner) : TScrollForm(owner) {}

TRedodidForm::~TRedodidForm() = default;

void TRedodidForm::SetupComponent()
{
    TScrollForm::SetupComponent();
    SetCaption("Redodids");
    SetWorkWindow();
    TQPopupMenu* menu = PopupMenu();
    menu->AddCommand(kSeleccionar);
    menu->AddCommand(kIntroducir);
    menu->AddCommand(kBorrar);
    menu->AddCommand(kExtras);
    menu->AddCommand(kFacturar);
    menu->AddCommand(kFacturas);
    BuscarButton = Create<TQButton>(this);
    BuscarButton->SetParent(this);
    BuscarButton->SetCaption("Buscar");
    BuscarButton->OnClick = [this](TObject* sender) { BuscarClick(sender); };
    FechaEdit = Create<TDEdit>(this);
    FechaEdit->SetParent(this);
    FechaEdit->SetDate(BusinessDate());
    FechaEdit->OnScan = [this](TObject* sender, int& key) { EnterKey(sender, key); };
    NombreEdit = Create<TQEdit>(this);
    NombreEdit->SetParent(this);
    NombreEdit->SetMaxLength(kLongitudNombre);
    NombreEdit->SetVisible(false);
    NombreEdit->OnScan = [this](TObject* sender, int& key) { EnterKey(sender, key); };
    GroupBox = Create<TQGroupBox>(this);
    GroupBox->SetParent(this);
    GroupBox->SetCaption("Redodids");
    Grid()->SetParent(GroupBox);
    ExitBar->OnExitClick = [this](TObject*) { Close(); };
    // Until GroupBox exists Resize does nothing of its own, so the first layout is asked for here.
    Resize();
}

void TRedodidForm::Resize()
{
    // Setting the client size below can bring another Resize; the flag sends that one straight to
    // the base class.
    if (inResize_ || !GroupBox) return TScrollForm::Resize();
    inResize_ = true;
    const int gap = GapWidth();
    const int alto = CharHeights(1) + gap;
    const int marco = 3 * gap + CharHeights(1);  // the group box's caption and borders
    TQPageGrid* grid = Grid();
    ExitBar->Resize();
    // The window is at least as wide as the grid and as high as the smallest page needs.
    SetClientWidth(std::max(ClientWidth(), grid->Width() + 4 * gap));
    const int arriba = gap + alto + (Bevel ? Bevel->Height() + gap : 0);
    // At least 1, since the free height is divided by it below.
    const int filaAlta = std::max(grid->RowHeight(grid->RowCount() > 1 ? 1 : 0), 1);
    const int minimo = TopPlusGap(*ExitBar) + marco + grid->RowHeight(0) + FilasMinimas() * filaAlta + arriba + gap;
    if (ClientHeight() < minimo) SetClientHeight(minimo);
    // y down from the top: the identity strip and the search row; the grid's rows fill the rest.
    int top = ClientHeight() - gap;
    if (Bevel) {
        Bevel->SetBounds(gap, top - Bevel->Height(), grid->Width() + 2 * gap, Bevel->Height());
        top = Bevel->Bottom() - gap;
    }
    BuscarButton->SetBounds(gap, top - alto, CharWidths(10), alto);
    FechaEdit->SetBounds(RightPlusGap(*BuscarButton), BuscarButton->Bottom(), CharWidths(11), alto);
    NombreEdit->SetBounds(RightPlusGap(*BuscarButton), BuscarButton->Bottom(), CharWidths(kLongitudNombre), alto);
    // Height left for data rows. With 400 free, rows 18 high and a minimum of 19, 400 / 18 gives
    // 22 rows; with 300 the minimum of 19 holds.
    const int hueco = BuscarButton->Bottom() - gap - TopPlusGap(*ExitBar) - marco - grid->RowHeight(0);
    const int filas = std::max(FilasMinimas(), hueco / filaAlta);
    const bool otrasFilas = filas != grid->RowCount() - 1;
    if (otrasFilas) {
        grid->SetRowCount(filas + 1);
        grid->RecalcSize();
    }
    grid->SetBounds(gap, gap, grid->Width(), grid->Height());
    GroupBox->SetBounds(gap, TopPlusGap(*ExitBar), grid->Width() + 2 * gap, grid->Height() + marco);
    inResize_ = false;
    TScrollForm::Resize();
    // Called last, with the flag down and the new row count and bounds in place.
    if (otrasFilas) RowsChanged();
}

int TRedodidForm::FilasMinimas() const { return ScreenClass() == 1 ? 14 : 19; }

void TRedodidForm::SetAgRecord(const AG_RECORD& ag)
{
    // The record is stored first because PonerModo reads ag_.Cupo; the cast below holds because
    // PonerModo has just created the TAgBevel.
    ag_ = ag;
    PonerModo('A');
    static_cast<TAgBevel*>(Bevel)->SetAgRecord(ag_);
    if (ag_.EstadoCuenta == kAgMoroso || ag_.EstadoCuenta == kAgInactiva) PopupMenu()->RemoveCommand(kIntroducir);
    SelectRange();
}

void TRedodidForm::SetClRecord(const CL_RECORD& cl)
{
    cl_ = cl;
    PonerModo('C');
    static_cast<TClBevel*>(Bevel)->SetClRecord(cl_);
    if (cl_.EstadoCuenta > kClNormalOPrepago) PopupMenu()->RemoveCommand(kIntroducir);
    SelectRange();
}

void TRedodidForm::SetEmRecord(const EM_RECORD& em)
{
    em_ = em;
    PonerModo('E');
    static_cast<TEmBevel*>(Bevel)->SetEmRecord(em_);
    SelectRange();
}

void TRedodidForm::SetCsRecord(const CS_RECORD& cs)
{
    cs_ = cs;
    PonerModo('S');
    static_cast<TCsBevel*>(Bevel)->SetCsRecord(cs_);
    SelectRange();
}

void TRedodidForm::SetNombre(const std::string& nombre)
{
    nombre_ = nombre;
    PonerModo('L');
    NombreEdit->SetText(nombre_.substr(0, kLongitudNombre));
    SelectRange();
}

void TRedodidForm::PonerModo(char modo)
{
    // A second call would create another strip and hide columns on top of the first mode's, so it
    // is refused.
    if (modo_ != 0) throw std::logic_error("TRedodidForm: the list's mode is set once");
    modo_ = modo;
    TQPageGrid* grid = Grid();
    grid->SetRowCount(FilasMinimas() + 1);
    grid->SetListKind(kListKind);
    // Columns 1 and 2 hold the booking's agency, which ShowRecord fills in mode 'S' alone.
    if (modo_ != 'S') {
        grid->HideColumn(ListKindCode(kListKind, 1));
        grid->HideColumn(ListKindCode(kListKind, 2));
    }
    // The allotment column needs both the option and an ag_ with Cupo 1.
    if (!(OptUsarCupos() && ag_.Cupo == 1)) grid->HideColumn(ListKindCode(kListKind, 6));
    grid->SetupColumns();
    grid->RecalcSize();
    switch (modo_) {
    case 'A': Bevel = Create<TAgBevel>(this); break;
    case 'C': Bevel = Create<TClBevel>(this); break;
    case 'E': Bevel = Create<TEmBevel>(this); break;
    case 'S': Bevel = Create<TCsBevel>(this); break;
    default: break;
    }
    if (Bevel) Bevel->SetParent(this);
    FechaEdit->SetVisible(modo_ != 'L');
    NombreEdit->SetVisible(modo_ == 'L');
    Resize();
}

void TRedodidForm::SelectRange()
{
    // A name list covers the whole index, from all 0x00 to all 0xFF, and merely starts at the
    // name, so paging can go on from there in both directions.
    if (modo_ == 'L') {
        desde_.fill(0);
        hasta_.fill(0xFF);
        NameKey(nombre_, inicio_);
    } else {
        const int32_t numero = Numero();
        // For agency 12 the limits are 12 with day 0 and 12 with day 32767, so bookings of agency
        // 13 stay out; the list starts at the business date.
        NumberKey(modo_, numero, 0, desde_);
        NumberKey(modo_, numero, kUltimoDia, hasta_);
        NumberKey(modo_, numero, BusinessDate(), inicio_);
    }
    StartReader('S', nullptr);
}

int32_t TRedodidForm::Numero() const
{
    switch (modo_) {
    case 'A': return ag_.Numero;
    case 'C': return cl_.Numero;
    case 'E': return em_.Numero;
    case 'S': return cs_.Numero;
    default: return 0;
    }
}

void TRedodidForm::StartReader(char command, const TUbp::TKey* startKey)
{
    // A request made during a read is dropped, not queued.
    if (ReaderThread() || modo_ == 0) return;  // one reader at a time
    auto* thread = new TEgThread();
    // The thread works on copies, so later changes to the form's keys don't reach a running read.
    thread->Modo = modo_;
    thread->Desde = desde_;
    thread->Hasta = hasta_;
    thread->Inicio = inicio_;
    StartThread(thread, command, startKey);
}

void TRedodidForm::ShowRecord(int row)
{
    if (!MainRecord) return;
    const bool porEnlace = modo_ == 'C';
    // The records shift by one in mode 'C', where the link comes first; a missing record becomes
    // zeros through Copy.
    const EG_RECORD h = Copy<EG_RECORD>(porEnlace ? SecondRecord : MainRecord);
    const ED_RECORD d = Copy<ED_RECORD>(porEnlace ? ThirdRecord : SecondRecord);
    TQPageGrid* grid = Grid();
    grid->SetFieldValue(0, row, h.Localizador);
    if (modo_ == 'S') {
        grid->SetFieldValue(1, row, h.Agencia);
        grid->SetFieldValue(2, row, NombreAgenciaRedodidform(h.Agencia));
    }
    grid->SetFieldValue(3, row, h.Nombre.Text());
    grid->SetFieldValue(4, row, h.Llegada);
    grid->SetFieldValue(5, row, h.Salida);
    grid->SetFieldValue(6, row, std::string(h.Cupo != 0 ? "X" : ""));
    grid->SetFieldValue(7, row, d.Personas);
    grid->SetFieldValue(8, row, Habitaciones(d));
    grid->SetFieldValue(9, row, std::string(h.Confirmacion != 0 ? "X" : ""));
    const bool sinConf = OptColoresResSinConf();
    int32_t rol = 0;
    // The first matching case wins: with the option on, a no-show without persons gets the no-show
    // colour, not the one for no persons.
    if (OptNoShow() && IsNoShow(h)) rol = kRolNoShow;
    else if (d.Personas == 0) rol = kRolAnuladas;
    else if (h.PrepagoPedido != 0 && h.Prepago == 0 && h.FechaPrepago == 0) rol = kRolPrepago;
    else if (sinConf && h.Confirmacion == 0) rol = kRolSinConfirmar;
    else if (OptSenalarVIP() && h.Vip != 0) rol = kRolVip;
    const auto color = rol != 0 ? static_cast<TColor>(GetColorRol(rol)) : TColor{0};
    grid->SetRowColor(row, color);
    // A marked cell on a coloured row takes half the row colour's value instead of its role.
    const auto marca = [color](int32_t rolMarca) {
        // For example, a row colour of 0x8080FF gives 0x40407F, a darker shade of the row itself.
        return color != 0 ? static_cast<TColor>(static_cast<uint32_t>(color) / 2) : static_cast<TColor>(GetColorRol(rolMarca));
    };
    if (h.Cupo != 0) grid->SetCellColor(ListField{6}, row, marca(kRolMarcaCupo));
    // When unconfirmed rows are coloured, the mark for confirmed ones is left out.
    if (h.Confirmacion != 0 && !sinConf) grid->SetCellColor(ListField{9}, row, marca(kRolMarcaConfirmacion));
}

bool TRedodidForm::RowHeader(EG_RECORD& eg) const
{
    // The header must come from the same record that ShowRecord uses. A link without a header
    // carries locator 0 and counts as no booking, so no action runs on it.
    const uint8_t* rec = modo_ == 'C' ? SecondRecord : MainRecord;
    if (!MainRecord || !rec) return false;
    eg = Copy<EG_RECORD>(rec);
    return eg.Localizador != 0;
}

int TRedodidForm::LoadRedodid()
{
    // Dropped first, so a failed load leaves no earlier booking behind for an action to work on.
    redodid_.reset();
    EG_RECORD eg{};
    if (!RowHeader(eg)) return kRedodidNoCargada;
    eg_ = eg;
    auto r = std::make_unique<TRedodid>();
    // The row may be older than the table: another workstation can have deleted the booking since
    // the page was read.
    if (r->LoadByLocalizador(eg_.Localizador) != 0) {
        ShowWarning("La redodid " + std::to_string(eg_.Localizador) + " ya no existe");
        return kRedodidNoCargada;
    }
    redodid_ = std::move(r);
    return 0;
}

void TRedodidForm::Reread()
{
    StartReader('R', nullptr);
    if (CanFocus()) SetFocus();
}

void TRedodidForm::GridDblClick(TObject*) { (void)Seleccionar(); }

int TRedodidForm::Seleccionar()
{
    if (Reading()) return 0;
    EG_RECORD eg{};
    if (!RowHeader(eg)) return 0;
    int rc = 0;
    // Hall bookings open by their locator alone and don't use redodid_.
    if (eg.Salon == 0) {
        rc = LoadRedodid();
        if (rc != 0) return rc;
        (void)ShowResDet(*this, *redodid_, 'R', true);
    } else {
        (void)ShowSalonRes(*this, eg.Localizador, true);
    }
    // The window may have changed the booking, so the page is read again.
    Reread();
    return rc;
}

int TRedodidForm::Introducir()
{
    if (Reading()) return 0;
    redodid_.reset();
    std::unique_ptr<TObject> made = ClassRegistry().Create("TNewRes");
    auto* dialog = dynamic_cast<TNewResDialog*>(made.get());
    // If the object made is no TNewResDialog, the case is logged and nothing opens.
    if (!dialog) {
        DebugLog("Clase no registrada: TNewRes");
        return 0;
    }
    redodid_ = std::make_unique<TRedodid>();
    TNewResParams p;
    // The dialog fills the form's own object through this pointer, so redodid_ has to outlive it.
    p.Redodid = redodid_.get();
    p.Llegada = BusinessDate();
    // Agency and client lists preset their record; the other modes open the dialog without one.
    if (modo_ == 'A') p.AgRecord = ag_;
    if (modo_ == 'C') p.ClRecord = cl_;
    p.CerrarAlGuardar = true;
    const bool shown = Visible();
    if (shown) Hide();
    dialog->Execute(p);
    made.reset();
    // A locator other than 0 tells that the booking was saved; after a cancel there is nothing to
    // show or read again.
    if (redodid_->GetEgRecord().Localizador != 0) {
        (void)ShowResDet(*this, *redodid_, 'N', false);
        StartReader('R', nullptr);
    }
    if (shown) Show();
    if (CanFocus()) SetFocus();
    return 0;
}

int TRedodidForm::Borrar()
{
    if (Reading()) return 0;
    EG_RECORD eg{};
    if (!RowHeader(eg)) return 0;
    if (RefusedAsNunca(opBorrarRedodids) || !CheckRight(opBorrarRedodids, false)) return 0;
    const int rc = LoadRedodid();
    if (rc != 0) return rc;
    // An invoiced booking is refused before the question is asked; Eliminar can still report the
    // same state below.
    if (redodid_->Facturas().tieneFacturas) {
        ShowWarning("Redodid ya está facturada");
        return kRedodidYaFacturada;
    }
    if (!Confirm("")) return 0;
    int result = 0;
    if (!redodid_->Eliminar() && redodid_->LastResult() == kRedodidFacturada) {
        result = kRedodidYaFacturada;                             // invoiced meanwhile at another workstation: the model said so
    } else if (redodid_->GetLoadedEgRecord().Localizador != 0) {  // still there: not deleted
        ShowWarning("No se ha podido borrar la redodid " + std::to_string(eg_.Localizador) + " (error " +
                    std::to_string(redodid_->LastResult()) + ")");
        result = kRedodidNoBorrada;
    }
    // Done after a failure too, since the row may be out of date.
    Reread();
    return result;
}

int TRedodidForm::Facturar()
{
    if (Reading()) return 0;
    const int rc = LoadRedodid();
    if (rc != 0) return rc;
    redodid_->Facturar('F');
    return 0;
}

int TRedodidForm::Extras()
{
    if (Reading()) return 0;
    const int rc = LoadRedodid();
    if (rc != 0) return rc;
    std::unique_ptr<TObject> made = ClassRegistry().Create("TExtraForm");
    auto* extras = dynamic_cast<TRedodidWindow*>(made.get());
    if (!extras) {
        DebugLog("Clase no registrada: TExtraForm");
        return 0;
    }
    extras->SetModo('R');
    // The window works on the form's booking, so it is destroyed below while redodid_ still
    // exists.
    extras->SetRedodid(*redodid_);
    const bool shown = Visible();
    if (shown) Hide();
    (void)extras->Execute();
    made.reset();
    if (shown) Show();
    if (CanFocus()) SetFocus();
    return 0;
}

void TRedodidForm::PopupMenuOnClick(TObject*)
{
    switch (PopupMenu()->Command()) {
    case kSeleccionar: (void)Seleccionar(); break;
    case kIntroducir: (void)Introducir(); break;
    case kBorrar: (void)Borrar(); break;
    case kFacturar: (void)Facturar(); break;
    case kExtras: (void)Extras(); break;
    default: break;  // 6 "fac~Turas" is offered and does nothing
    }
}

void TRedodidForm::BuscarClick(TObject*)
{
    if (Reading() || modo_ == 0) return;
    TUbp::TKey key{};
    // The key is built like the range's, but desde_ and hasta_ stay as they are: the search moves
    // the starting place and doesn't narrow the list.
    if (modo_ == 'L') NameKey(NombreEdit->Text(), key);
    else NumberKey(modo_, Numero(), FechaEdit->Date(), key);
    StartReader('U', &key);
}

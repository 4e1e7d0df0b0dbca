/*
 * Shows one day's bookings of one kind as a paged grid and runs the popup commands on the selected
 * row. SetTipo and SetFecha each start a read once the other value is present; StartReader hands
 * the selection to a TEdThread, ShowRecord paints a row, and AfterRead ends the busy state or lets
 * a kept request follow. Commands go through RunCommand, which works on copies of the row's
 * records; many then load the full booking into redodid_. Invoicing outlives its command:
 * facturando_ holds back other commands and the end of the busy state until FacturaDone.
 */
#include "frontoffice/booking/fedetpanel.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frontoffice/booking/newres.h"
#include "frontoffice/booking/readeg.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/central.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/enlace.h"
#include "frontoffice/client/records/extras.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/controls/identificar.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/scannerstart.h"
#include "frontoffice/foundation/windows/closeandrefocus.h"
#include "frontoffice/foundation/windows/listingruns.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/helpers/centralita.h"
#include "frontoffice/helpers/clientdoc.h"
#include "frontoffice/helpers/colours.h"
#include "frontoffice/helpers/habplanday.h"
#include "frontoffice/helpers/idscan.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/masterdata/clform.h"
#include "frontoffice/masterdata/usecur.h"
#include "frontoffice/redodidtion/redodid.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/tform.h"
#include "platform/classlib/tstringlist.h"
#include "platform/classlib/types.h"

namespace {

// The rooms the booking occupies in tonight's rack (arrived or staying), in room order.
std::vector<int32_t> HabitacionesOcupadas(int32_t localizador)
{
    std::vector<int32_t> rooms;
    OwnTable rack("HABRACK");
    // The whole rack is walked and filtered by locator, so the rooms come in the table's order
    // until the sort below.
    for (bool ok = rack->First(); ok; ok = rack->Next()) {
        const HR_RECORD& r = rack->Rec<HR_RECORD>();
        if (r.HR_LOCALIZADOR == localizador && (r.HR_ESTADO == 3 || r.HR_ESTADO == 4)) rooms.push_back(int32_t{r.HR_NUMERO});
    }
    std::sort(rooms.begin(), rooms.end());
    return rooms;
}

// What a check-in stored, told where it was started: the rooms, or why there was none.
std::string TextoCheckIn(const std::vector<int32_t>& rooms)
{
    if (rooms.empty()) return "No hay habitaciones pre-asignadas para hoy: no se ha hecho el check-in";
    std::string text = rooms.size() == 1 ? "Check-in hecho: habitación " : "Check-in hecho: habitaciones ";
    // Rooms 101 and 102 give "Check-in hecho: habitaciones 101, 102"; the first room takes no
    // separator.
    for (std::size_t i = 0; i < rooms.size(); ++i) text += (i == 0 ? "" : ", ") + std::to_string(rooms[i]);
    return text;
}

constexpr int kOpBorrar = 3;  // "Borrar redodids" in the authorisation record
// Concept codes from 1 up to this one count as rooms in ShowRecord; code 0 is an empty slot.
constexpr int kMaxTipoHabitacionFedetpanel = 10;
// Must stay in ascending order, because BuscarComida only moves forward through the slots.
constexpr uint8_t kDesayunoPaso = 61, kAlmuerzoPaso = 62, kCenaPaso = 64;
constexpr int32_t kDocAdmisionLayout = 4;

// The columns a kind may show, in the order of the grid.
enum Columna : int {
    // These are ids, not grid positions: a kind leaves some out, and TFeDetPanel::Columna turns an
    // id into its present position.
    cLocalizador,
    cNombre,
    cNumero,
    cTitular,
    cIntermediario,
    cHab,
    cEntrada,
    cSalida,
    cPersonas,
    cHabitaciones,
    cCupo,
    cConf,
    cDesayuno,
    cAlmuerzo,
    cCena,
    cExtension,
};

std::string Marca(bool on) { return on ? "X" : " "; }

std::string NombreIntermediario(int32_t numero)
{
    // Zero means no intermediary, so the table is not even opened; a number that is not found
    // gives an empty name as well.
    if (numero == 0) return {};
    OwnTable t("CENTRAL");
    return t->Find(numero) ? t->Rec<CS_RECORD>().Nombre.Text() : std::string{};
}

std::string NombreAgencia(int16_t agencia)
{
    OwnTable t("AGTABLA");
    return t->Find(agencia) ? t->Rec<AT_RECORD>().Nombre.Text() : std::string{};
}

// The quantity of a passing meal found by the one forward scan over the ascending slots: from
// `slot` on, the first code of `codigo` or more (or 0) ends the search; -1 when it is not exactly
// that code.
int32_t BuscarComida(const ED_RECORD& ed, int& slot, uint8_t codigo)
{
    // `slot` belongs to the caller and survives between calls, so successive searches need
    // ascending codes. With slots 2, 62, 64, the search for 61 stops at the second slot and
    // returns -1, 62 is then found in that same slot, and 64 in the next.
    constexpr int kSlots = static_cast<int>(sizeof ed.Conceptos / sizeof ed.Conceptos[0]);
    while (slot < kSlots && ed.Conceptos[slot].Codigo != 0 && ed.Conceptos[slot].Codigo < codigo) ++slot;
    if (slot < kSlots && ed.Conceptos[slot].Codigo == codigo) return ed.Conceptos[slot].Cantidad;
    return -1;
}

bool TieneTabla(const char* table, int32_t key)
{
    OwnTable t(table);
    // Key 0 asks only whether the table holds a record at all; another key must exist itself.
    return key == 0 ? t->First() : t->Find(key);
}

}  // namespace

namespace UFeDet {

uint16_t UltimaLista(int32_t tipo, bool anuladas)
{
    // This is the upper end of the Lista range. Kind 3 without cancelled departures stops one
    // below the marker, which leaves out the rows filed under the marker itself.
    const auto marca = static_cast<uint16_t>(kHabitacionSinPersonas);
    return tipo == 3 && !anuladas ? static_cast<uint16_t>(marca - 1) : marca;
}

// The leading :: reaches the free function; without it the method would call itself.
void TEdThread::READEG(TDbIndex& c, const uint8_t* main, uint8_t* buffer, int32_t& recNo) { ::READEG(c, main, buffer, recNo); }

void TEdThread::NewSelection(TUbp& pages)
{
    pages.SetIndex(DbCatalog().Index("EDFETI"));
    TUbp::TKey from{}, to{};
    // Both keys are built in the same cursor record. The lower one is taken while Lista is still
    // as Clear left it, the upper one after Lista is set, so they share date and day type and
    // differ only in Lista.
    pages.Cursor.Clear();
    pages.Cursor.Rec<ED_RECORD>().Fecha = Fecha;
    pages.Cursor.Rec<ED_RECORD>().TipoDia = static_cast<uint8_t>(Tipo);
    pages.Cursor.RecKey(from);
    pages.Cursor.Rec<ED_RECORD>().Lista = UltimaLista(Tipo, Anuladas);
    pages.Cursor.RecKey(to);
    // The second index and its read function bring in the booking header that ShowRecord later
    // finds in SecondRecord; both are set before Select.
    pages.SetIndex2(DbCatalog().Index("EGRE"));
    pages.OnRead2 = &TEdThread::READEG;
    pages.Select(from, to);
}

}  // namespace UFeDet

TFeDetPanel::TFeDetPanel(TComponent* owner) : TDayListPanel(owner) {}

TFeDetPanel::~TFeDetPanel()
{
    *alive_ = false;
    // An invoicing still running keeps its requests; they must not call back into a freed booking.
    if (redodid_) redodid_->OnFactura = nullptr;
}

void TFeDetPanel::SetupComponent()
{
    TScrollPanel::SetupComponent();
    // The options and tables tested below are read once, at setup; only the commands handled by
    // DateCommands are looked at again later.
    Grid()->SetParent(this);
    Grid()->SetRowCount(kFilas);
    Grid()->OnScan = [this](TObject*, int& key) { GridScan(key); };
    TQPopupMenu* menu = PopupMenu();
    menu->AddCommand(kSeleccionar);
    menu->AddCommand(kIntroducir);
    menu->AddCommand(kBorrar);
    menu->AddCommand(kExtras);
    menu->AddCommand(kFacturar);
    menu->AddCommand(kLocalizar);
    if (TieneTabla("OPERADOR", 0)) menu->AddCommand(kOperador);
    menu->AddCommand(kAnular);
    menu->AddCommand(kImprimir);
    if (OptOcupacionMultiple()) menu->AddCommand(kDetalleClientes);
    menu->AddCommand(kParteEntrada);
    if (TieneTabla("DOCDEF", kDocAdmisionLayout) && !OptCombAdmisionEntrada()) menu->AddCommand(kDocAdmision);
    menu->AddCommand(kDividir);
    if (OptLogging()) menu->AddCommand(kLog);
    DateCommands();
    // The clock may pass midnight while the list shows: the date's commands as the menu opens.
    menu->OnPopup = [this](TObject*) { DateCommands(); };
}

void TFeDetPanel::Resize()
{
    if (TQPageGrid* grid = Grid()) {
        const int gap = GapWidth();
        // A view narrower than the grid takes the difference off the name, holder and intermediary.
        grid->SetWidthLimit(Width() - 2 * gap, {Columna(cNombre), Columna(cTitular), Columna(cIntermediario)});
        grid->SetBounds(gap, gap, grid->Width(), grid->Height());
    }
    TScrollPanel::Resize();
}

void TFeDetPanel::SetTipo(int tipo)
{
    tipo_ = tipo;
    TQPageGrid* grid = Grid();
    // Everything from the former kind goes before the new columns are added, since columnas_ must
    // match the grid's columns one for one.
    grid->ClearFrom(1);
    const TStringList none;  // a kind set again starts from no columns
    grid->SetHeaders(none);
    grid->SetMasks(none);
    grid->SetRowCount(kFilas);
    const bool inter = OptVisualizarIntermediario();
    // Narrow columns are used on screen class 1 when the intermediary shows, or when the T.P.V.
    // option adds its column to kinds 1 to 3. The name then takes picture X21 in place of X30.
    compacto_ = (ScreenClass() == 1 && inter) || (OptConexionTPVRedodid() && tipo != 4);
    std::vector<std::pair<std::string, std::string>> cols;
    columnas_.clear();
    // Each call records the id and its title and picture together, so an id's index in columnas_
    // is also its grid column.
    auto add = [&](int id, const std::string& title, const std::string& picture) {
        columnas_.push_back(id);
        cols.emplace_back(title, picture);
    };
    const std::string date = compacto_ ? "J" : "JDD-MM-AA";
    if (tipo >= 1 && tipo <= 3) {
        add(cLocalizador, compacto_ ? "Local." : "Localizador", "LZZZZZZZZZ9");
        add(cNombre, "Nombre", compacto_ ? "X21" : "X30");
        add(cNumero, "", "IZZZ9");
        add(cTitular, "Agencia - Empresa", compacto_ ? "X21" : "X25");
        if (inter) add(cIntermediario, "Intermediario", compacto_ ? "X14" : "X15");
        add(cHab, "Hab", "IZZZ9");  // a last 9: no room shows as 0
        add(cEntrada, "Entrada", date);
        add(cSalida, "Salida", date);
        add(cPersonas, "Pers.", "IZZZ9");
        add(cHabitaciones, "Habs.", "IZZZ9");
        add(cCupo, "Cupo ", "X1");
        add(cConf, "Conf", "X1");
        if (OptConexionTPVRedodid()) add(cExtension, "Ident. T.P.V.", "LZZZZ9");
    } else if (tipo == 4) {
        add(cLocalizador, "Localizador", "LZZZZZZZZZ9");
        add(cNombre, "Nombre", "X35");
        add(cNumero, "", "IZZZ9");
        add(cTitular, "Agencia - Empresa", "X25");
        if (inter) add(cIntermediario, "Intermediario", ScreenClass() == 1 ? "X14" : "X15");
        add(cPersonas, "Pers.", "IZZZ9");
        if (OptDesayunosDePaso()) add(cDesayuno, "Des", "IZZZ9");
        add(cAlmuerzo, "Alm", "IZZZ9");
        if (OptCenasDePaso()) add(cCena, "Cena", "IZZZ9");
        add(cConf, "Conf.", "X1");
        if (OptConexionTPVPaso()) add(cExtension, "Ident. T.P.V.", "LZZZZ9");
    }
    for (const auto& [title, picture] : cols) grid->AddColumn(title, picture);
    grid->SetColCount(static_cast<int>(cols.size()));
    grid->RecalcSize();
    // The same conditions that added the cExtension column above; the two must change together, or
    // the commands would appear without their column.
    const bool extension = (tipo >= 1 && tipo <= 3 && OptConexionTPVRedodid()) || (tipo == 4 && OptConexionTPVPaso());
    if (extension) {
        PopupMenu()->AddCommand(kAsignarExtension);
        PopupMenu()->AddCommand(kDesasignarExtension);
    }
    // The scanner is asked when the kind is set, so one that becomes ready later brings its
    // commands only at the next SetTipo.
    if (tipo >= 1 && tipo <= 3 && OptConexionTPVRedodid() && IsScannerReady()) {
        PopupMenu()->AddCommand(kLeerDni);
        PopupMenu()->AddCommand(kLeerPasaporte);
    }
    Resize();
    // Without a date there is nothing to select yet; the first SetFecha then starts the read.
    if (fecha_ != 0) StartReader('S', nullptr);
}

int TFeDetPanel::Columna(int id) const
{
    // -1 means that the present kind does not show the column, and callers use it to skip the
    // cell.
    for (size_t i = 0; i < columnas_.size(); ++i)
        if (columnas_[i] == id) return static_cast<int>(i);
    return -1;
}

void TFeDetPanel::SetFecha(uint16_t fecha)
{
    // The same date again causes no read; Refresh is the way to reload it.
    if (fecha == fecha_) return;
    fecha_ = fecha;
    // With no valid kind yet the date is only stored, and SetTipo starts the read.
    if (tipo_ >= 1 && tipo_ <= 4) StartReader('S', nullptr);
    DateCommands();
}

void TFeDetPanel::DateCommands()
{
    TQPopupMenu* menu = PopupMenu();
    const uint16_t hoy = BusinessDate();
    if (OptPreAsignacion()) {
        // Check-in is offered for kind 1 on the business date alone, so moving to another date has
        // to take the command away again.
        if (tipo_ == 1 && fecha_ == hoy) menu->AddCommand(kCheckIn);
        else menu->RemoveCommand(kCheckIn);
    }
    const bool lista = tipo_ >= 1 && tipo_ <= 3;
    // For kinds 1 to 3 the commands are put back as well as removed, because a change of date can
    // make the rooming list valid again: it is left out only for dates after the business date.
    for (int32_t c : {kDetalleClientes, kParteEntrada, kDividir, kRoominglist}) {
        // "~Detalle clientes" stays an "Ocupación multiple" command on every date.
        if (!lista || (c == kRoominglist && fecha_ > hoy) || (c == kDetalleClientes && !OptOcupacionMultiple()))
            menu->RemoveCommand(c);
        else menu->AddCommand(c);
    }
    // The manual change is offered only while the business date lags behind the clock.
    if (OptCambioDeFechaManual() && hoy != 0 && hoy < TodaysDate()) menu->AddCommand(kCambioFecha);
    else menu->RemoveCommand(kCambioFecha);
}

void TFeDetPanel::Refresh() { StartReader('R', nullptr); }

void TFeDetPanel::StartReader(char command, const TUbp::TKey* startKey)
{
    // Busy starts before the check for a running reader; when the list is already busy this does
    // nothing. A request that is kept therefore leaves the state busy until the read that follows
    // it ends.
    BeginBusy();
    if (KeepWhileReading(command)) return;
    if (tipo_ < 1 || tipo_ > 4) {
        // No reader starts for an unknown kind, so no AfterRead would end the busy state; it ends
        // here, unless an invoicing still needs it.
        if (!facturando_) EndBusy();
        return;
    }
    auto* thread = new UFeDet::TEdThread();
    // The thread gets its own copies of kind, date and option before it starts, so a later SetTipo
    // or SetFecha does not alter the selection under way.
    thread->Tipo = tipo_;
    thread->Fecha = fecha_;
    thread->Anuladas = OptMostrarSalidasAnuladas();
    StartThread(thread, command, startKey);
}

void TFeDetPanel::AfterRead()
{
    firstFill_ = false;
    // When a kept request follows, the list stays busy and sends no read-done notice; the
    // AfterRead of that next read does both.
    if (RunKept()) return;
    if (!facturando_) EndBusy();  // the busy flag ends with the read shown, not only after invoicing
    if (OnReadDone) OnReadDone(this);
    if (notices_.ReadDone) notices_.ReadDone();
}

void TFeDetPanel::ShowRecord(int row)
{
    if (!MainRecord) return;
    TQPageGrid* grid = Grid();
    ED_RECORD ed;
    // The page holds raw bytes, so the records are copied into typed ones. A row without a second
    // record works with a zero header.
    std::memcpy(&ed, MainRecord, sizeof ed);
    EG_RECORD eg{};
    if (SecondRecord) std::memcpy(&eg, SecondRecord, sizeof eg);

    // The first matching case wins, so the order is the priority: no-show, no persons left,
    // prepayment asked for but not received, unconfirmed, VIP. An unconfirmed VIP booking takes
    // the unconfirmed colour when that option is on.
    int32_t rol = 0;
    if (OptNoShow() && IsNoShow(eg)) rol = kRolNoShow;
    else if (ed.Personas == 0) rol = kRolAnuladas;
    else if (eg.PrepagoPedido != 0 && eg.Prepago == 0 && eg.FechaPrepago == 0) rol = kRolPrepago;
    else if (OptColoresResSinConf() && eg.Confirmacion == 0) rol = kRolSinConfirmar;
    else if (OptSenalarVIP() && eg.Vip != 0) rol = kRolVip;
    // Zero stands for a row without a colour of its own, and the marks below test for it.
    const TColor color = rol != 0 ? static_cast<TColor>(GetColorRol(rol)) : 0;

    // Columns that the kind lacks are passed over silently, which lets the same code fill all four
    // kinds.
    auto set = [&](int id, const MaskValue& value) {
        if (const int c = Columna(id); c >= 0) grid->SetValue(c, row, value);
    };
    auto clear = [&](int id) {
        if (const int c = Columna(id); c >= 0) grid->ClearCell(c, row);
    };
    set(cLocalizador, ed.Localizador);
    set(cNombre, eg.Nombre.Text());
    // The agency is shown unless it is the house's own and the option asks for more; then the
    // company comes first, after it the client, and last the booking's name with no number.
    if (!IsAgenciaPropia(eg.Agencia) || !OptVisualizarEmpresaEnEntradas()) {
        set(cNumero, static_cast<int32_t>(eg.Agencia));
        set(cTitular, NombreAgencia(eg.Agencia));
    } else if (eg.Empresa != 0) {
        set(cNumero, eg.Empresa);
        set(cTitular, GetNombreEmpresa(eg.Empresa));
    } else if (eg.Cliente != 0) {
        set(cNumero, eg.Cliente);
        set(cTitular, GetNombreClienteNum(eg.Cliente));
    } else {
        clear(cNumero);
        set(cTitular, eg.Nombre.Text());
    }
    set(cIntermediario, NombreIntermediario(eg.Intermediario));
    // The model's marker of a day without persons is no room.
    const int32_t hab = ed.Habitacion == kHabitacionSinPersonas || ed.Habitacion < 0 ? 0 : ed.Habitacion;
    set(cHab, hab);
    set(cEntrada, eg.Llegada);
    set(cSalida, eg.Salida);
    set(cPersonas, static_cast<int32_t>(ed.Personas));
    int32_t habitaciones = 0;
    // Adds up the quantities of the room codes only. Slots with code 2 and quantity 3, code 5 and
    // quantity 1, and code 61 and quantity 4 give 4 rooms, since 61 is a meal.
    for (const ConceptSlot& c : ed.Conceptos)
        if (c.Codigo != 0 && c.Codigo <= kMaxTipoHabitacionFedetpanel) habitaciones += c.Cantidad;
    set(cHabitaciones, habitaciones);
    set(cCupo, Marca(eg.Cupo != 0));
    set(cConf, Marca(eg.Confirmacion != 0));
    // One position serves the three searches, which run in ascending code order as BuscarComida
    // needs.
    int slot = 0;
    for (auto [id, codigo] : {std::pair{cDesayuno, kDesayunoPaso}, {cAlmuerzo, kAlmuerzoPaso}, {cCena, kCenaPaso}}) {
        const bool shown = Columna(id) >= 0;
        if (!shown && id != cAlmuerzo) continue;  // an absent column's search is skipped too
        const int32_t cantidad = BuscarComida(ed, slot, codigo);
        if (cantidad >= 0) set(id, cantidad);
        else clear(id);
    }
    // The column is tested first, so kinds and options without it cost no extension lookup for
    // each row.
    if (Columna(cExtension) >= 0) {
        if (const int32_t ext = GetExtensionRedodid(ed.Localizador); ext != 0) set(cExtension, ext);
        else clear(cExtension);
    }

    grid->SetRowColor(row, color);
    if (tipo_ >= 1 && tipo_ <= 3) {
        // A mark on a coloured row is half of the row's colour value, so that it stands out from
        // that row; 0x00FF0000 gives 0x007F8000. On a plain row the role's own colour is used. The
        // cast makes the division unsigned.
        auto marca = [&](int id, bool on, int32_t marcaRol) {
            const int c = Columna(id);
            if (c < 0 || !on) return;
            const TColor mark =
                color != 0 ? static_cast<TColor>(static_cast<uint32_t>(color) / 2) : static_cast<TColor>(GetColorRol(marcaRol));
            grid->SetCellColor(c, row, mark);
        };
        marca(cCupo, eg.Cupo != 0, kRolMarcaCupo);
        // Confirmed bookings are marked only when the unconfirmed ones are not already told apart
        // by the row colour.
        marca(cConf, eg.Confirmacion != 0 && !OptColoresResSinConf(), kRolMarcaConfirmacion);
    }
    const uint16_t hoy = BusinessDate();
    // Compares the rooms assigned with the rooms booked, for today and, with pre-assignment, for
    // later days. Three booked and two assigned marks the cell.
    if ((tipo_ == 1 || tipo_ == 2) && OptIndicarDescuadreAsignacion() &&
        (ed.Fecha == hoy || (OptPreAsignacion() && ed.Fecha > hoy))) {
        if (CountHabitacionesRedodid(ed.Localizador, ed.Fecha) != habitaciones) {
            const TColor mark = color != 0 ? static_cast<TColor>(static_cast<uint32_t>(color) / 2)
                                           : static_cast<TColor>(GetColorRol(kRolDescuadre));
            // Kinds 1 and 2 always have this column, so its position needs no test.
            grid->SetCellColor(Columna(cHabitaciones), row, mark);
        }
    }
}

bool TFeDetPanel::RowRecords(ED_RECORD& ed, EG_RECORD& eg) const
{
    // No record is handed out during a read or before the first pages exist. On false the caller
    // must not use `ed` or `eg`; on true both are copies, and `eg` is zero when the row has no
    // header.
    if (Reading() || !Pages()) return false;
    const uint8_t* rec = Pages()->GetRecord(Grid()->Row());
    if (!rec) return false;
    std::memcpy(&ed, rec, sizeof ed);
    eg = EG_RECORD{};
    if (const uint8_t* second = Pages()->GetRecord2(Grid()->Row())) std::memcpy(&eg, second, sizeof eg);
    return true;
}

bool TFeDetPanel::LoadRedodid()
{
    // The former booking is dropped first, so after a failure redodid_ is null and no command can
    // act on the previous row's booking.
    redodid_.reset();
    ED_RECORD ed;
    EG_RECORD eg;
    if (!RowRecords(ed, eg)) return false;
    auto redodid = std::make_unique<TRedodid>();
    if (redodid->LoadByLocalizador(ed.Localizador) != 0) return false;
    // The booking is put into redodid_ only once its thread has ended, so the commands never meet
    // a half-loaded one.
    redodid->WaitEdThread();
    redodid_ = std::move(redodid);
    return true;
}

void TFeDetPanel::ScanEvent(int& key, int repeat)
{
    if (Busy()) {
        key = 0;  // a read or an invoicing is under way
        return;
    }
    // GridScan sets the key to zero when it has used it; only what is left goes on to the base
    // class.
    GridScan(key);
    if (key != 0) TScrollPanel::ScanEvent(key, repeat);
}

void TFeDetPanel::GridScan(int& key)
{
    // Also reached through the grid's OnScan, so Return and Escape act the same whether the grid
    // or the panel gets the key.
    switch (key & vk::CodeMask) {
    case vk::Return:
        key = 0;
        OpenDetail();
        return;
    case vk::Escape:
        key = 0;
        if (TForm* form = ParentForm()) form->Close();
        return;
    default: Grid()->ScanKey(key);  // Alt: the popup at the selected row
    }
}

void TFeDetPanel::BeforeWindow()
{
    // Each call must be matched by one AfterWindow, or the owner is left waiting for the end of a
    // window; the invoicing sends its own from FacturaDone.
    if (OnBeforeWindow) OnBeforeWindow(this);
    if (notices_.BeforeModal) notices_.BeforeModal();
}

void TFeDetPanel::AfterWindow()
{
    if (OnAfterWindow) OnAfterWindow(this);
    if (notices_.AfterModal) notices_.AfterModal();
    if (Grid()->CanFocus()) Grid()->SetFocus();
}

void TFeDetPanel::GridDblClick(TObject*) { OpenDetail(); }

void TFeDetPanel::PopupMenuOnClick(TObject*) { RunCommand(PopupMenu()->Command()); }

void TFeDetPanel::RunCommand(int32_t command)
{
    if (facturando_ || Reading()) return;  // the held booking is the invoicing's until it ends
    // Commands in this table are framed by BeforeWindow and AfterWindow; a new command that opens
    // a window belongs here too.
    static constexpr int32_t kConVentana[] = {kSeleccionar, kIntroducir,      kFacturar,    kLocalizar, kOperador,   kExtras,
                                              kImprimir,    kDetalleClientes, kCambioFecha, kDividir,   kRoominglist};
    const bool ventana = std::find(std::begin(kConVentana), std::end(kConVentana), command) != std::end(kConVentana);
    ED_RECORD ed;
    EG_RECORD eg;
    const bool fila = RowRecords(ed, eg);
    // A new booking, the search, the operator and the change of date need no selected row; the
    // other commands stop here without one.
    if (!fila && command != kIntroducir && command != kLocalizar && command != kOperador && command != kCambioFecha) return;
    if (ventana && command != kSeleccionar) BeforeWindow();
    switch (command) {
    case kSeleccionar: OpenDetail(); return;  // fires its own window events
    case kIntroducir: Introducir(); break;
    case kBorrar: Borrar(); break;
    case kFacturar: Facturar(); return;  // FacturaDone ends it
    case kLocalizar: {
        // Windows are created by class name, so a program that has not registered the class simply
        // does nothing here and still reaches AfterWindow.
        std::unique_ptr<TObject> made = ClassRegistry().Contains("TLocalizar") ? ClassRegistry().Create("TLocalizar") : nullptr;
        if (auto* form = dynamic_cast<TForm*>(made.get())) form->ShowModal();
        break;
    }
    case kOperador:
        // The present operator is cleared first, so that the identification starts from none.
        ClearOperador();
        (void)IdentificarOperador();
        break;
    case kExtras:
        if (LoadRedodid()) StayWindow("TExtraForm", 'R');
        break;
    case kAnular: Anular(); break;
    case kImprimir:
        if (LoadRedodid()) {
            if (auto run = CreateListingOrSay("TRedodidList")) {
                const EG_RECORD h = redodid_->GetEgRecord();
                run->SetRecord("redodid", &h, sizeof h);
                run->SetValue("localizador", h.Localizador);
                StartListing(std::move(run), "Imprimir redodid");
            }
        }
        break;
    case kDetalleClientes:
        // The list is read again only if the window really opened.
        if (LoadRedodid() && StayWindow("TAddicionForm", 0)) StartReader('R', nullptr);
        break;
    case kCambioFecha: CambioFecha(); break;
    case kParteEntrada:
    case kDocAdmision: Documentos(command); break;
    case kDividir:
        // The closed-period test uses the row's departure date and comes first, so a refused split
        // does not load the booking.
        if (!IsPeriodoCerrado(eg.Salida, true) && LoadRedodid()) {
            StayWindow("SplitRedodid", 0);
            StartReader('R', nullptr);
        }
        break;
    case kAsignarExtension: Extension(true); break;
    case kDesasignarExtension: Extension(false); break;
    case kRoominglist:
        if (LoadRedodid()) StayWindow("TRoomingForm", 0);
        break;
    case kLog:
        if (LoadRedodid()) StayWindow("TLogForm", 0);
        break;
    case kLeerDni: LeerDocumento(false); break;
    case kLeerPasaporte: LeerDocumento(true); break;
    case kCheckIn: CheckIn(); break;
    default: break;
    }
    // These commands may change what the row shows without a change of page, so the one row is
    // painted again. If the command started a read, that read repaints it and this is skipped.
    const bool redibujar = command == kLocalizar || command == kOperador || command == kExtras || command == kDetalleClientes ||
                           command == kRoominglist;
    if (redibujar && !Reading() && Pages() && Pages()->GetRecord(Grid()->Row())) {
        // ShowRecord paints from MainRecord and SecondRecord, so the selected row's records must
        // be taken first.
        TakeSelectedRecords();
        ShowRecord(Grid()->Row());
    }
    if (ventana) AfterWindow();
}

bool TFeDetPanel::StayWindow(const char* className, char modo)
{
    // False means that no window was shown: no booking loaded, the class not registered, or a
    // class that is not a TRedodidWindow. The result of Execute is not passed on.
    if (!redodid_ || !ClassRegistry().Contains(className)) return false;
    std::unique_ptr<TObject> made = ClassRegistry().Create(className);
    auto* window = dynamic_cast<TRedodidWindow*>(made.get());
    if (!window) return false;
    if (modo != 0) window->SetModo(modo);
    window->SetRedodid(*redodid_);
    (void)window->Execute();
    // The window was given a reference to the booking in redodid_, so it is destroyed before a
    // caller can load another one.
    made.reset();
    return true;
}

void TFeDetPanel::ShowHolder(bool visible)
{
    TForm* form = ParentForm();
    if (!form) return;
    if (visible) form->Show();
    else form->Hide();
}

void TFeDetPanel::OpenDetail()
{
    ED_RECORD ed;
    EG_RECORD eg;
    // All the reasons to give up come before BeforeWindow, so an early return leaves no notice
    // without its pair.
    if (!RowRecords(ed, eg) || !ClassRegistry().Contains("TResDetForm")) return;
    std::unique_ptr<TObject> made = ClassRegistry().Create("TResDetForm");
    // The window must be both a form, to be shown, and a TResDetOpen, to receive the day and the
    // mode.
    auto* form = dynamic_cast<TForm*>(made.get());
    auto* detalle = dynamic_cast<TResDetOpen*>(made.get());
    if (!form || !detalle) return;
    detalle->SetFecha(fecha_);
    BeforeWindow();
    detalle->SetEdRecord(ed);
    detalle->SetModo('D');
    // Remembers whether the panel was showing, so that one already hidden is not brought up
    // afterwards.
    const bool shown = Visible();
    if (shown) Hide();
    form->ShowModal();
    CloseAndRefocus(*this, made);
    if (shown) Show();
    // The window may have changed the booking's days: the page as stored now.
    StartReader('R', nullptr);
    AfterWindow();
}

void TFeDetPanel::Introducir()
{
    // Starts from an empty booking, which the dialog receives by pointer; redodid_ must stay in
    // place until the dialog is gone.
    redodid_ = std::make_unique<TRedodid>();
    std::unique_ptr<TObject> made = ClassRegistry().Contains("TNewRes") ? ClassRegistry().Create("TNewRes") : nullptr;
    auto* dialog = dynamic_cast<TNewResDialog*>(made.get());
    if (!dialog) return;
    TNewResParams params;
    params.Redodid = redodid_.get();
    params.Tipo = tipo_;
    // A date in a closed period is replaced by the first open day: with day 200 as the last closed
    // one, a list on day 195 proposes 201.
    params.Llegada = IsPeriodoCerrado(fecha_, false) ? static_cast<uint16_t>(GetUltimoDiaCerrado() + 1) : fecha_;
    const bool shown = Visible();
    if (shown) Hide();
    dialog->Execute(params);
    made.reset();
    const EG_RECORD h = redodid_->GetEgRecord();
    // A locator other than zero shows that a booking was made. If it arrives today or earlier, its
    // detail opens at once in mode 'N'; later arrivals only show up in the list.
    if (h.Localizador != 0 && h.Llegada <= BusinessDate() && ClassRegistry().Contains("TResDetForm")) {
        std::unique_ptr<TObject> det = ClassRegistry().Create("TResDetForm");
        auto* form = dynamic_cast<TForm*>(det.get());
        auto* detalle = dynamic_cast<TResDetOpen*>(det.get());
        if (form && detalle) {
            // The booking's thread must have ended before the arrival day's record is taken from
            // it.
            redodid_->WaitEdThread();
            detalle->SetFecha(h.Llegada);
            detalle->SetEdRecord(redodid_->GetEdRecord(h.Llegada));
            detalle->SetModo('N');
            form->ShowModal();
        }
        CloseAndRefocus(*this, det);
    }
    if (shown) Show();
    StartReader('R', nullptr);
}

int TFeDetPanel::CheckBorrar()
{
    // On every result but kSinRedodid the booking stays loaded in redodid_, and Borrar and Anular
    // go on with it. The first obstacle found is returned, so kFacturada also means that the
    // period is open and that no extras stand in the way.
    if (!LoadRedodid()) return kSinRedodid;
    const EG_RECORD h = redodid_->GetEgRecord();
    if (IsPeriodoCerrado(h.Llegada, true)) return kPeriodoCerrado;
    if (!OptBorrarRedodidsConExtras()) {
        OwnCursor fx("FXREFE");
        fx->Clear();
        fx->Rec<FX_RECORD>().FX_LOCALIZADOR = h.Localizador;
        // Search places the cursor and Next walks on; the locator is compared at every step
        // because the index continues with other bookings.
        for (bool ok = fx->Search(); ok && fx->Rec<FX_RECORD>().FX_LOCALIZADOR == h.Localizador; ok = fx->Next()) {
            if (fx->Rec<FX_RECORD>().FX_IMPORTE == 0) continue;  // an annulled extra
            ErrorMessage("Redodid tiene extras", false);
            return kConExtras;
        }
    }
    if (redodid_->Facturas().tieneFacturas) {
        ErrorMessage("Redodid ya está facturada", false);
        return kFacturada;
    }
    return kBorrable;
}

void TFeDetPanel::Borrar()
{
    // The state of the booking is checked before the operator's rights, and the question comes
    // last, so nobody confirms a deletion that would then be refused.
    if (CheckBorrar() != kBorrable) return;
    if (RefusedAsNunca(kOpBorrar) || !CheckRight(kOpBorrar, false)) return;
    if (!Confirm("")) return;
    (void)redodid_->Eliminar();
    // Read again whatever Eliminar returned, so the list shows what is stored.
    StartReader('R', nullptr);
}

void TFeDetPanel::Anular()
{
    const int check = CheckBorrar();
    // An invoiced booking may still be cancelled, though not deleted; a closed period or live
    // extras stop both.
    if (check != kBorrable && check != kFacturada) return;
    if (OptOperadorObligatorio() && IdentificarOperador() == 0) {
        BeepMessage(kNoHayOperador);
        return;
    }
    if (!Confirm("")) return;
    // Busy begins before the cancellation so that the owner's controls are locked during it; the
    // read started below carries the state on, and AfterRead ends it.
    BeginBusy();
    (void)redodid_->Anular();
    StartReader('R', nullptr);
}

void TFeDetPanel::Facturar()
{
    if (!LoadRedodid()) {
        // RunCommand has already sent BeforeWindow and returns straight after this method, so the
        // closing notice must come from here.
        AfterWindow();
        return;
    }
    BeginBusy();
    // Both flags are set before the invoicing starts, because the callback may come while Facturar
    // is still running.
    facturando_ = true;
    facturaDone_ = false;
    redodid_->OnFactura = [this, alive = std::weak_ptr<bool>(alive_)](TRedodid*) {
        // Called on the main thread by the invoicing's last request.
        if (auto a = alive.lock(); a && *a) FacturaDone();
    };
    ShowHolder(false);
    redodid_->Facturar('F');
    // A dialog cancelled (or none registered) started no invoicing: nothing calls back then.
    if (!facturaDone_ && !redodid_->FirstRequest()) FacturaDone();
}

void TFeDetPanel::FacturaDone()
{
    // The callback and the direct call in Facturar can both arrive here; only the first one has an
    // effect, so the notices go out once.
    if (facturaDone_) return;
    facturaDone_ = true;
    // Released before the notices, so that a handler which starts a command or a read is no longer
    // held back by the invoicing.
    facturando_ = false;
    if (redodid_) redodid_->OnFactura = nullptr;
    AfterWindow();
    EndBusy();
    ShowHolder(true);
    // With a read under way the row is left alone, since that read paints it.
    if (!Reading() && Pages() && Pages()->GetRecord(Grid()->Row())) {
        TakeSelectedRecords();
        ShowRecord(Grid()->Row());
    }
}

void TFeDetPanel::CambioFecha()
{
    const uint16_t hoy = BusinessDate();
    // Tested again because the business date may have moved since the menu was opened.
    if (hoy == 0 || hoy >= TodaysDate()) return;
    // Moves one day at a time: with the business date at day 500 and the clock at 503, the target
    // is 501.
    const auto siguiente = static_cast<uint16_t>(hoy + 1);
    if (!Confirm("Cambiar fecha a " + ShowDate(siguiente))) return;
    std::unique_ptr<TObject> made =
        ClassRegistry().Contains("TScheduleProcess") ? ClassRegistry().Create("TScheduleProcess") : nullptr;
    if (auto* proceso = dynamic_cast<TDateChangeProcess*>(made.get())) {
        proceso->SetFechaDestino(siguiente);
        proceso->StartDateChange();
    }
    // DateCommands puts the command back at the next opening of the menu if the business date is
    // still behind.
    PopupMenu()->RemoveCommand(kCambioFecha);
}

void TFeDetPanel::Documentos(int32_t command)
{
    ED_RECORD ed;
    EG_RECORD eg;
    if (!RowRecords(ed, eg) || !LoadRedodid()) return;
    auto run = CreateListingOrSay("TEntradaViajero");
    if (!run) return;
    const EG_RECORD h = redodid_->GetEgRecord();
    const CL_RECORD cl = redodid_->GetClRecord();
    const bool parte = command == kParteEntrada;
    // The two flags choose the document: admission alone gives 1 and 0, the entry form alone 0 and
    // 1, and the entry form with the combined option 1 and 1.
    run->SetValue("admision", command == kDocAdmision || (parte && OptCombAdmisionEntrada()) ? 1 : 0);
    run->SetValue("entrada", parte ? 1 : 0);
    run->SetRecord("cliente", &cl, sizeof cl);
    run->SetRecord("redodid", &h, sizeof h);
    EL_RECORD enlace{};
    // The room of the day's row is the starting value; a link found below replaces it. The marker
    // and negative numbers become 0.
    int32_t habitacion = ed.Habitacion == kHabitacionSinPersonas || ed.Habitacion < 0 ? 0 : ed.Habitacion;
    if (h.Cliente != 0) {
        OwnCursor el("ELCLFE");
        el->Clear();
        el->Rec<EL_RECORD>().Cliente = h.Cliente;
        el->Rec<EL_RECORD>().Desde = h.Llegada;
        // Walks the client's links from the arrival date on and takes the first one of this
        // booking, passing over the client's other stays. If there is none, the link record stays
        // zero.
        for (bool ok = el->Search(); ok && el->Rec<EL_RECORD>().Cliente == h.Cliente; ok = el->Next()) {
            if (el->Rec<EL_RECORD>().Localizador != h.Localizador) continue;
            enlace = el->Rec<EL_RECORD>();
            habitacion = enlace.Habitacion;
            break;
        }
    }
    run->SetRecord("enlace", &enlace, sizeof enlace);
    run->SetValue("habitacion", habitacion);
    run->SetPreview(true);
    StartListing(std::move(run));
}

void TFeDetPanel::Extension(bool asignar)
{
    ED_RECORD ed;
    EG_RECORD eg;
    if (!RowRecords(ed, eg)) return;
    // Zero means that no extension is assigned; assigning needs zero and removing needs another
    // value, and each refusal is told to the user.
    const int32_t actual = GetExtensionRedodid(ed.Localizador);
    if (asignar) {
        if (actual != 0) {
            ErrorMessage("Extensión ya asignada", false);
            return;
        }
        int32_t extension = 0;
        if (AsignarExtensionRedodid(eg, extension) != 0) return;  // reported by the table
    } else {
        if (actual == 0) {
            ErrorMessage("No hay extensión asignada", false);
            return;
        }
        if (QuitarExtensionRedodid(ed.Localizador) != 0) return;
    }
    // No new read is needed: ShowRecord looks the extension up again for this row.
    TakeSelectedRecords();
    ShowRecord(Grid()->Row());
}

void TFeDetPanel::LeerDocumento(bool pasaporte)
{
    if (!LoadRedodid()) return;
    SCAN_RECORD scan{};
    const int leido = pasaporte ? LeerPasaporte(scan) : LeerCarnet(scan, false);
    // A scan or a save that fails ends the command before the booking is touched.
    if (leido != 0) return;
    CL_RECORD cliente{};
    if (SaveClienteDocumento(scan, cliente) != 0) return;
    if (!IsClienteCompleto(cliente) && cliente.Numero != 0) {
        std::unique_ptr<TClForm> form = CreateUnique<TClForm>(nullptr);
        form->SetClRecord(cliente);
        // The form writes its result into the local `cliente`, so it has to be closed before this
        // block ends; the number is used below.
        form->RecordTarget = &cliente;
        form->ShowModal();
        CloseAndRefocus(*this, form);
        Repaint();
    }
    // The header is a copy: it is changed, set back into the booking and only then saved.
    EG_RECORD h = redodid_->GetEgRecord();
    h.Cliente = cliente.Numero;
    redodid_->SetEgRecord(h);
    (void)redodid_->Save();
}

void TFeDetPanel::CheckIn()
{
    if (!LoadRedodid()) return;
    TRoomOperationReport report;
    // After a successful check-in the rooms are read from the rack, not taken from the call, so
    // the message names what is stored; an empty list gives the text about missing pre-assigned
    // rooms.
    if (redodid_->CheckIn(0)) (void)ShowMessageBox(TextoCheckIn(HabitacionesOcupadas(redodid_->GetLocalizador())), 2, 4);
    else ErrorMessage(report.Text(*redodid_, "no se ha hecho el check-in", "No se ha podido hacer el check-in"), false);
    // Read again after a failure too, since the list should show the stored state in either case.
    StartReader('R', nullptr);
}

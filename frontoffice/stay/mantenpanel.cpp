/*
 * Pages through breakdowns in a grid and lets the user solve, reopen, delete or open one. The
 * panel's mode, value and state are copied into a reader thread, whose selection picks the index
 * and key range; each record read then becomes one grid row. A change of state is made on a copy
 * of the current record, written as one write group, and copied back into the page only once the
 * write has succeeded. The detail panel takes the grid's place, and closing it starts a new read
 * of the list.
 */
#include "frontoffice/stay/mantenpanel.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/tecnico.h"
#include "frontoffice/client/records/ubica.h"
#include "frontoffice/controls/identificar.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/masterdata/usecur.h"
#include "frontoffice/stay/mantpanel.h"
#include "libraries/recordstore/writegroup.h"
#include "platform/classlib/stdctrls.h"

namespace {

constexpr int32_t kListKindManten = 24;
constexpr int32_t kColumnaHabUbic = 81;
constexpr uint16_t kUltimoDiaMantenpanel = 0x7FFF;

MT_RECORD AsMt(const uint8_t* record)
{
    // The page holds raw bytes, so the record is copied out rather than cast; callers may then
    // change their copy without touching the page.
    MT_RECORD mt;
    std::memcpy(&mt, record, sizeof mt);
    return mt;
}

}  // namespace

// Integer division drops the seconds: 13:45:30 is 4953000 hundredths, 4953000 / 6000 = 825, which
// is 13 x 60 + 45. A negative input gives 0 and a full day, 1440 minutes, wraps to 0, so the
// result stays within 0..1439.
int16_t HoraResolucion(int32_t hundredths)
{
    const int32_t minutes = hundredths / 6000;
    return static_cast<int16_t>(minutes < 0 ? 0 : minutes % (24 * 60));
}

void SelectMantenRange(TUbp& pages, char modo, int32_t valor, int32_t estado)
{
    const bool uno = modo == 'H' || modo == 'U';
    const char* index = uno ? (estado == 1 ? "MTHPEND" : "MTHABUB") : (estado == 1 ? "MTPEND" : "MTFECHA");
    // The index is set before any RecKey call, because the keys below are laid out for the index
    // the cursor stands on.
    pages.SetIndex(DbCatalog().Index(index));
    pages.ReadFromEnd = true;  // the newest page first
    TUbp::TKey from{}, to{};
    if (!uno && estado != 1) {
        // With no room, location or pending filter the whole index is wanted, so the bounds are
        // simply all zero bytes and all 0xFF bytes.
        to.fill(0xFF);
    } else {
        // Both bounds come from one cleared record and differ only in the date. Mode 'H' with room
        // 204 and state 1 gives pending 1, room 204, date 0 up to pending 1, room 204, date
        // 0x7FFF. The lower key must be taken before the date is raised.
        pages.Cursor.Clear();
        MT_RECORD& mt = pages.Cursor.Rec<MT_RECORD>();
        if (estado == 1) mt.Pendiente = 1;
        if (modo == 'H') mt.Habitacion = valor;
        if (modo == 'U') mt.Ubicacion = valor;
        pages.Cursor.RecKey(from);
        mt.Fecha = kUltimoDiaMantenpanel;
        pages.Cursor.RecKey(to);
    }
    pages.Select(from, to, nullptr);
}

// Every return before the commit leaves the group uncommitted. By then mt and recNo may already
// hold the values of the write that did succeed, so callers pass copies and take them over only
// when the result is 0.
int GrabarAveria(MT_RECORD& mt, int32_t& recNo, const TMemoBlock* memo)
{
    recordstore::WriteGroup group(DbEngine());
    if (group.Status() != 0) return group.Status();
    OwnCursor ix("MTFECHA");
    ix->Clear();
    ix->Rec<MT_RECORD>() = mt;
    if (mt.Sello == 0) {
        ix->Rec<MT_RECORD>().Estado = ' ';
        if (!ix->Add()) return ix->Result;
    } else {
        // By its record number: the report date alone does not tell two breakdowns apart.
        ix->RecNo = recNo;
        if (!ix->Update()) return ix->Result;
    }
    // The stored record is read back before the memo step, which needs its record number and the
    // memo number it now carries.
    mt = ix->Rec<MT_RECORD>();
    recNo = ix->RecNo;
    if (memo) {
        // The memo belongs to the data file, not to the index cursor, so the record just written
        // and its number are handed to the file first.
        TDbFile& file = DbCatalog().File("MANTEN");
        file.Rec<MT_RECORD>() = mt;
        file.RecNo = recNo;
        file.Memo = *memo;
        bool ok = true;
        // The stored memo number decides the call: text with number 0 is added, text with a number
        // is updated, and an empty block with a number is deleted. An empty block without a number
        // needs no write, and ok stays true.
        if (!memo->empty()) ok = mt.Memo == 0 ? file.AddMemo() : file.UpdateMemo();
        else if (mt.Memo != 0) ok = file.DeleteMemo();
        // The code is taken before FreeMemo, so that releasing the buffer cannot replace it.
        const int rc = file.Result;
        file.FreeMemo();
        if (!ok) return rc;
        mt = file.Rec<MT_RECORD>();
    }
    return group.Commit();
}

// Works through the catalog's shared MANTEN file object, so the memo is copied out before it is
// freed. A failed read gives an empty block just as a breakdown without text does; LeerAveria is
// the one that reports a code.
TMemoBlock LeerMemoAveria(const MT_RECORD& mt, int32_t recNo)
{
    if (mt.Memo == 0) return {};
    TDbFile& file = DbCatalog().File("MANTEN");
    file.Rec<MT_RECORD>() = mt;
    file.RecNo = recNo;
    TMemoBlock block;
    if (file.GetMemo()) block = file.Memo;
    file.FreeMemo();
    return block;
}

int LeerAveria(int32_t recNo, MT_RECORD& mt, TMemoBlock& memo)
{
    TDbFile& file = DbCatalog().File("MANTEN");
    file.RecNo = recNo;
    if (!file.ReadRec()) return file.Result;
    TMemoBlock block;
    if (file.Rec<MT_RECORD>().Memo != 0) {
        const bool ok = file.GetMemo();
        block = file.Memo;
        file.FreeMemo();
        if (!ok) return file.Result;
    }
    // The outputs are assigned only here, after the record and any memo have been read, so an
    // early return leaves the caller's values as they were.
    mt = file.Rec<MT_RECORD>();
    memo = std::move(block);
    return 0;
}

// A resolution date other than 0 is what marks a breakdown as solved. Pendiente is changed
// together with it, because the pending lists select on that field. A refusal returns before
// anything is changed.
std::string SolucionarAveria(MT_RECORD& mt, int32_t tecnico)
{
    if (mt.FechaResolucion != 0) return "Avería ya solucionada";
    mt.FechaResolucion = BusinessDate();
    mt.HoraResolucion = HoraResolucion(TimeOfDay());
    mt.Pendiente = 0;
    if (tecnico > 0) mt.Tecnico = tecnico;
    return "";
}

std::string ReabrirAveria(MT_RECORD& mt, int32_t tecnico, bool tecnicoObligatorio)
{
    if (mt.FechaResolucion == 0) return "Avería pendiente";
    // With identification compulsory only the technician stored in the breakdown may reopen it:
    // stored 5 and identified 7 is refused. Without it, tecnico is 0 and the stored one remains.
    if (tecnicoObligatorio && tecnico != mt.Tecnico) return "Sólo permitido a técnico asociado";
    mt.FechaResolucion = 0;
    mt.HoraResolucion = 0;
    mt.Pendiente = 1;
    if (tecnico > 0) mt.Tecnico = tecnico;
    return "";
}

// Works from the values StartReader put into the thread, so a filter changed on the panel during a
// read does not alter this selection.
void TMtThread::NewSelection(TUbp& pages) { SelectMantenRange(pages, Modo, Valor, Estado); }

TMantenPanel::TMantenPanel(TComponent* owner) : TScrollPanel(owner), IdentificarTecnicoFn([] { return IdentificarTecnico(); }) {}

void TMantenPanel::SetupComponent()
{
    TScrollPanel::SetupComponent();
    Grid()->SetRowCount(kFilas);
    Grid()->SetListKind(kListKindManten);
    Grid()->SetupColumns();
    Grid()->RecalcSize();
    for (int32_t c : {kSeleccionar, kIntroducir, kBorrar, kSolucionado, kPendiente}) PopupMenu()->AddCommand(c);
    ToggleButton = Create<TQButton>(this);
    ToggleButton->SetParent(this);
    ToggleButton->SetCaption("Pendientes");
    ToggleButton->OnClick = [this](TObject*) { ToggleEstado(); };
    SearchButton = Create<TQButton>(this);
    SearchButton->SetParent(this);
    SearchButton->SetCaption("Buscar");
    SearchButton->OnClick = [this](TObject* sender) { SearchButtonOnClick(sender); };
    FechaEdit = Create<TDEdit>(this);
    FechaEdit->SetParent(this);
    FechaEdit->SetDate(BusinessDate());
    FechaEdit->OnScan = [this](TObject* sender, int& key) { EnterKey(sender, key); };
    Title = Create<TLabel>(this);
    Title->SetParent(this);
    Title->SetVisible(false);
    Detail = Create<TMantPanel>(this);
    Detail->SetParent(this);
    Detail->SetVisible(false);
    // A breakdown may have been added or changed in the detail, so the list is read again when it
    // closes.
    Detail->OnClose = [this] {
        ShowDetail(false);
        StartReader('R', nullptr);
    };
}

void TMantenPanel::SetModo(char modo)
{
    modo_ = modo;
    ShowTitle();
    TQPageGrid* grid = Grid();
    grid->ShownColumns().Clear();
    grid->SetListKind(kListKindManten);
    // In a list of one room or one location this column would show the same place on each row.
    if (modo_ != 'M') grid->HideColumn(kColumnaHabUbic);
    grid->SetupColumns();
    grid->RecalcSize();
    Resize();
    // Modes 'H' and 'U' have nothing to read until a value is known; SetValor starts the reader
    // then.
    if (modo_ == 'M' || valor_ != 0) StartReader('S', nullptr);
}

void TMantenPanel::SetValor(int32_t valor)
{
    valor_ = valor;
    ShowTitle();
    if (valor_ != 0 && (modo_ == 'H' || modo_ == 'U')) StartReader('S', nullptr);
}

void TMantenPanel::ShowTitle()
{
    // The mode or value may be set before SetupComponent has created the label.
    if (!Title) return;
    const bool shown = (modo_ == 'H' || modo_ == 'U') && valor_ != 0;
    if (shown) {
        std::string what = "habitación " + std::to_string(valor_);
        if (modo_ == 'U') {
            OwnTable ub("UBICA");
            what = ub->Find(valor_) ? ub->Rec<UB_RECORD>().Descripcion.Text() : std::string();
        }
        Title->SetCaption("Averías " + what);
    }
    Title->SetVisible(shown);
}

void TMantenPanel::ToggleEstado()
{
    estado_ = estado_ == 1 ? 0 : 1;
    // The caption names the list that the next click brings, not the one being shown.
    ToggleButton->SetCaption(estado_ == 1 ? "Todas" : "Pendientes");
    StartReader('S', nullptr);
}

void TMantenPanel::StartReader(char command, const TUbp::TKey* startKey)
{
    if (ReaderThread()) return;  // one reader at a time
    // The filter is copied in before the thread is started, since NewSelection reads it from
    // there.
    auto* thread = new TMtThread();
    thread->Modo = modo_;
    thread->Valor = valor_;
    thread->Estado = estado_;
    StartThread(thread, command, startKey);
}

void TMantenPanel::ShowRecord(int row)
{
    if (!MainRecord) return;
    const MT_RECORD mt = AsMt(MainRecord);
    TQPageGrid* grid = Grid();
    grid->SetFieldValue(0, row, mt.Fecha);
    grid->SetFieldValue(1, row, TimeStr(mt.Hora).substr(0, 5));
    std::string donde = "Hab " + std::to_string(mt.Habitacion);
    // Room 0 means the breakdown belongs to a location, whose description is looked up; an unknown
    // code leaves the cell empty.
    if (mt.Habitacion == 0) {
        OwnTable ub("UBICA");
        donde = ub->Find(mt.Ubicacion) ? ub->Rec<UB_RECORD>().Descripcion.Text() : std::string();
    }
    grid->SetFieldValue(2, row, donde);
    grid->SetFieldValue(3, row, mt.Descripcion.Text());
    grid->SetFieldValue(4, row, GetNombreOperador(mt.Operador));
    OwnTable tn("TECNICO");
    grid->SetFieldValue(5, row, tn->Find(mt.Tecnico) ? tn->Rec<TN_RECORD>().Nombre.Text() : std::string());
    if (mt.FechaResolucion != 0) grid->SetFieldValue(6, row, mt.FechaResolucion);
    else grid->ClearField(6, row);
}

void TMantenPanel::GridDblClick(TObject* sender)
{
    // The record number is taken by grid row and the data from MainRecord, so both have to refer
    // to the same current row.
    if (MainRecord && Pages()) {
        Detail->ShowAveria(Pages()->GetRecNo(Grid()->Row()), AsMt(MainRecord));
        ShowDetail(true);
        return;
    }
    TScrollPanel::GridDblClick(sender);
}

void TMantenPanel::PopupMenuOnClick(TObject* sender)
{
    switch (PopupMenu()->Command()) {
    case kSeleccionar: GridDblClick(sender); return;
    case kIntroducir:
        // Record number 0 with a zeroed record stands for a new breakdown: its stamp is 0, so
        // GrabarAveria will add it.
        Detail->ShowAveria(0, MT_RECORD{});
        ShowDetail(true);
        return;
    case kBorrar: Borrar(); return;
    case kSolucionado:
    case kPendiente: CambiarEstado(PopupMenu()->Command()); return;
    default: TScrollPanel::PopupMenuOnClick(sender);
    }
}

void TMantenPanel::CambiarEstado(int32_t command)
{
    if (!MainRecord || !Pages()) return;
    const bool obligatorio = OptTecnicoObligatorio();
    int32_t tecnico = 0;
    if (obligatorio) {
        // No technician identified, or the form cancelled, ends the command without a message.
        tecnico = IdentificarTecnicoFn ? IdentificarTecnicoFn() : 0;
        if (tecnico <= 0) return;
    }
    // The change is made on a copy, so a refusal or a failed write leaves the page showing what is
    // stored. After a successful write the page also gets the new stamp, which the next change to
    // the same row relies on.
    MT_RECORD mt = AsMt(MainRecord);
    const std::string refusal = command == kSolucionado ? SolucionarAveria(mt, tecnico) : ReabrirAveria(mt, tecnico, obligatorio);
    if (!refusal.empty()) {
        ShowWarning(refusal);
        return;
    }
    int32_t recNo = Pages()->GetRecNo(Grid()->Row());
    if (GrabarAveria(mt, recNo) != 0) return;  // reported by the client
    std::memcpy(MainRecord, &mt, sizeof mt);   // the record as stored replaces the page's
    RefreshCurrent();
}

void TMantenPanel::Borrar()
{
    if (!MainRecord || !Pages() || RefusedAsNunca(opBorrarAverias) || !CheckRight(opBorrarAverias, false)) return;
    const MT_RECORD mt = AsMt(MainRecord);
    const int32_t recNo = Pages()->GetRecNo(Grid()->Row());
    OwnCursor ix("MTFECHA");
    ix->Clear();
    ix->Rec<MT_RECORD>() = mt;
    // Several breakdowns can share a date, so the key alone could reach the wrong one. Key and
    // record number are both set, and the delete goes ahead only if the search ends on that same
    // number.
    ix->RecKey(ix->Key);
    ix->RecNo = recNo;
    if (!ix->SearchRecRef() || ix->RecNo != recNo) return;
    if (ix->Delete()) StartReader('R', nullptr);
}

void TMantenPanel::SearchButtonOnClick(TObject*)
{
    // The key is built in the cursor the reader uses, so this waits for a read to be over and for
    // the cursor to be bound to an index.
    if (Reading() || !Pages() || !Pages()->Cursor.Bound()) return;
    // The key of the index browsed, so that the read stays inside the list shown.
    TDbIndex& c = Pages()->Cursor;
    c.Clear();
    MT_RECORD& mt = c.Rec<MT_RECORD>();
    mt.Fecha = FechaEdit->Date();
    // These fields must match those set in SelectMantenRange: for room 204 with pending only, the
    // key is pending 1, room 204 and the date typed.
    mt.Pendiente = estado_ == 1 ? 1 : 0;
    if (modo_ == 'H') mt.Habitacion = valor_;
    if (modo_ == 'U') mt.Ubicacion = valor_;
    TUbp::TKey key{};
    c.RecKey(key);
    StartReader('U', &key);
}

// The title is left alone, so the room or location stays named above the detail.
void TMantenPanel::ShowDetail(bool detail)
{
    Detail->SetVisible(detail);
    Grid()->SetVisible(!detail);
    ToggleButton->SetVisible(!detail);
    SearchButton->SetVisible(!detail);
    FechaEdit->SetVisible(!detail);
}

void TMantenPanel::Resize()
{
    TScrollPanel::Resize();
    TQPageGrid* grid = Grid();
    // SetWidth and SetHeight below can call Resize again, which arranging_ cuts short. The pointer
    // tests cover a resize that comes before SetupComponent has created the controls.
    if (arranging_ || !grid || !ToggleButton || !Detail) return;
    arranging_ = true;
    const int gap = GapWidth();
    // y-up: the buttons at the bottom, the grid above them, the title on top.
    ToggleButton->SetBounds(gap, gap, CharWidths(12), ToggleButton->Height());
    SearchButton->SetBounds(RightPlusGap(*ToggleButton), gap, CharWidths(10), ToggleButton->Height());
    FechaEdit->SetBounds(RightPlusGap(*SearchButton), gap, CharWidths(10), ToggleButton->Height());
    grid->SetBounds(gap, TopPlusGap(*ToggleButton), grid->Width(), grid->Height());
    Title->SetBounds(gap, TopPlusGap(*grid), grid->Width(), ToggleButton->Height());
    // Starting at the bottom gap with this height, the detail ends level with the grid's top edge
    // and covers the button row as well.
    Detail->SetBounds(gap, gap, grid->Width(), grid->Top() - gap);
    // The panel only grows here: a grid 600 wide with a gap of 8 needs at least 616, and a wider
    // panel keeps its width.
    if (Width() < grid->Width() + 2 * gap) SetWidth(grid->Width() + 2 * gap);
    if (Height() < Title->Top() + gap) SetHeight(Title->Top() + gap);
    arranging_ = false;
}

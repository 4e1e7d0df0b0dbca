/*
 * Lists the stored calls page by page, newest first, for the whole house or for one extension, and
 * lets the user charge a call that is still pending. The form holds the selection (mode,
 * extension, origin); StartReader copies it into a TLlThread, whose NewSelection turns it into an
 * index and a key range. ShowRecord then paints each row from MainRecord. Charging and deleting
 * work from a copy of the shown record but look the stored one up again first, since it may have
 * changed after the page was read. After a successful change the list is read again.
 */
#include "frontoffice/stay/llform.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/exthotel.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/helpers/centralita.h"
#include "frontoffice/helpers/colours.h"
#include "frontoffice/masterdata/codeboxmembers.h"
#include "libraries/recordstore/writegroup.h"
#include "platform/classlib/stdctrls.h"

namespace {

// This 18 and the next are independent: one selects the grid's list kind, the other a colour role.
// Changing one does not call for changing the other.
constexpr int32_t kListKindLlamadas = 18;
constexpr int32_t kRolLlamadaCabina = 18;
constexpr uint16_t kUltimoDiaLlform = 0x7FFF;

// An extension without an EXTHOTEL record does not count as a booth. The table is opened and
// searched on each call.
bool EsCabina(uint16_t extension)
{
    OwnTable eh("EXTHOTEL");
    return eh->Find(extension) && eh->Rec<EH_RECORD>().Cabina != 0;
}

const char* TextoOrigen(uint16_t origen)
{
    switch (origen) {
    case kOrigenCentralita: return "Teléfono";
    case kOrigenTpv: return "T.P.V.";
    case kOrigenPayTv: return "T.V.";
    case kOrigenEstado: return "Cambio de estado";
    default: return "";
    }
}

}  // namespace

std::string DuracionLlamada(int32_t segundos)
{
    // Kept within 99:59:59 so that the hours fit in two digits and the text in eight characters,
    // which the padding below relies on.
    const int32_t s = std::clamp<int32_t>(segundos, 0, 99 * 3600 + 59 * 60 + 59);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
    std::string text = buf;
    while (text.size() > 4 && (text[0] == ' ' || text[0] == '0' || text[0] == ':')) text.erase(0, 1);
    // Leading zeros and colons are cut down to at least four characters, then the text is padded
    // to eight so the column lines up: 75 seconds goes from "00:01:15" to "1:15" with four spaces
    // before it, and 5 seconds gives "0:05".
    return std::string(8 - text.size(), ' ') + text;
}

// Charges one pending call as a single unit: the posting and the cleared flag are committed
// together or not at all. Any return before Commit leaves the call pending and nothing posted.
TCargaLlamada CargarEvento(const LL_RECORD& shown, int32_t recNo)
{
    OwnCursor ix("LLFECHA");
    ix->Clear();
    ix->Rec<LL_RECORD>() = shown;
    ix->RecKey(ix->Key);
    ix->RecNo = recNo;
    // Key and record number must both match, so that another call with the same key is not charged
    // in place of the chosen one.
    if (!ix->SearchRecRef() || ix->RecNo != recNo) return TCargaLlamada::NoEncontrada;
    LL_RECORD ll = ix->Rec<LL_RECORD>();  // the pending flag as stored now, not as shown
    if (ll.NoCargada != 1) return TCargaLlamada::YaCargada;
    recordstore::WriteGroup group(DbEngine());
    if (group.Status() != 0) return TCargaLlamada::Error;
    if (EsCabina(ll.Extension)) {
        ll.NoCargada = 0;  // paid at the booth: nothing is posted
    } else if (CargarLlamada(ll) != 0) {
        return TCargaLlamada::Error;  // the group rolls back what was posted
    }
    // The flag is still set although the posting reported no error, so nothing was charged;
    // leaving here stores nothing.
    if (ll.NoCargada == 1) return TCargaLlamada::SinCargo;
    // Only the flag goes into the cursor's record; other fields of ll that differ are not stored.
    ix->Rec<LL_RECORD>().NoCargada = ll.NoCargada;
    if (!ix->Update()) {
        // Changed meanwhile (charged at another workstation): the extra goes with the group.
        return ix->Result == recordstore::kChanged ? TCargaLlamada::YaCargada : TCargaLlamada::Error;
    }
    return group.Commit() == 0 ? TCargaLlamada::Cargada : TCargaLlamada::Error;
}

void TLlThread::NewSelection(TUbp& pages)
{
    // The filter below captures this copy rather than the thread object, so it does not depend on
    // the thread's lifetime.
    const int32_t procedencia = Procedencia;
    pages.ReadFromEnd = true;  // the newest page first
    pages.OnValidate = [procedencia](const uint8_t* main, const uint8_t*) {
        LL_RECORD ll;
        std::memcpy(&ll, main, sizeof ll);
        // Procedencia is the origin plus one, because 0 stands for every origin: 3 lets through
        // calls with Origen 2. In mode 'E' this is the only test of the origin, as the key range
        // covers just the extension.
        return procedencia == 0 || procedencia == ll.Origen + 1;
    };
    TUbp::TKey from{}, to{};
    if (Modo == 'E') {
        pages.SetIndex(DbCatalog().Index("LLEXTENS"));
        pages.Cursor.Clear();
        pages.Cursor.Rec<LL_RECORD>().Extension = static_cast<uint16_t>(Extension);
        pages.Cursor.RecKey(from);
        // The range runs from the cleared date to the highest one within the same extension, so it
        // takes in all of that extension's calls.
        pages.Cursor.Rec<LL_RECORD>().Fecha = 0xFFFF;
        pages.Cursor.RecKey(to);
    } else if (Procedencia != 0) {
        pages.SetIndex(DbCatalog().Index("LLPROCED"));
        pages.Cursor.Clear();
        pages.Cursor.Rec<LL_RECORD>().Origen = static_cast<uint16_t>(Procedencia - 1);
        pages.Cursor.RecKey(from);
        pages.Cursor.Rec<LL_RECORD>().Fecha = kUltimoDiaLlform;
        pages.Cursor.RecKey(to);
    } else {
        pages.SetIndex(DbCatalog().Index("LLFECHA"));
        // The from key stays all zeros and the to key is all 0xFF, which spans the whole index.
        to.fill(0xFF);
    }
    pages.Select(from, to, nullptr);
}

TLlForm::TLlForm(TComponent* owner) : TScrollForm(owner) {}

void TLlForm::SetupComponent()
{
    TScrollForm::SetupComponent();
    SetCaption("Llamadas");
    Grid()->SetRowCount(kFilas);
    Grid()->SetListKind(kListKindLlamadas);
    Grid()->SetupColumns();
    Grid()->RecalcSize();
    // Deleting is offered only in debug mode.
    if (DebugMode()) PopupMenu()->AddCommand(kComandoBorrar);
    PopupMenu()->AddCommand(kComandoCargar);
    // The exit bar the list form made: a second one would lie over it.
    ExitBar->OnExitClick = [this](TObject*) { Close(); };
    SearchButton = Create<TQButton>(this);
    SearchButton->SetParent(this);
    SearchButton->SetCaption("Buscar");
    SearchButton->OnClick = [this](TObject* sender) { SearchButtonOnClick(sender); };
    FechaEdit = Create<TDEdit>(this);
    FechaEdit->SetParent(this);
    FechaEdit->SetDate(TodaysDate());
    FechaEdit->OnScan = [this](TObject* sender, int& key) { EnterKey(sender, key); };
    OrigenBox = Create<TOrigenLLamadaBox>(this);
    OrigenBox->SetParent(this);
    // The first entry is chosen before OnChange is assigned, so this cannot start a reader in the
    // middle of the setup.
    OrigenBox->SetItemIndex(0);
    OrigenBox->SetVisible(OrigenBox->Items().Count() > 2);
    OrigenBox->OnChange = [this](TObject*) {
        procedencia_ = OrigenBox->GetOrigen();
        StartReader('S', nullptr);
    };
    TitleBox = Create<TGroupBox>(this);
    TitleBox->SetParent(this);
    TitleBox->SetVisible(false);
    TitleLabel = Create<TLabel>(TitleBox);
    TitleLabel->SetParent(TitleBox);
    Resize();
}

// Extension 0 means the calls of every extension. Call it after SetupComponent, because it writes
// to the title controls; the layout comes before the reading since the title box changes the
// form's height.
void TLlForm::SetExtension(int32_t extension)
{
    extension_ = extension;
    modo_ = extension == 0 ? 'F' : 'E';
    if (modo_ == 'E') TitleLabel->SetCaption("LLamadas de extensión " + std::to_string(extension));
    TitleBox->SetVisible(modo_ == 'E');
    Resize();
    StartReader('S', nullptr);
}

void TLlForm::StartReader(char command, const TUbp::TKey* startKey)
{
    // A request made while a reader exists is dropped, not queued.
    if (ReaderThread()) return;  // one reader at a time
    auto* thread = new TLlThread();
    thread->Modo = modo_;
    thread->Extension = extension_;
    thread->Procedencia = procedencia_;
    StartThread(thread, command, startKey);
}

void TLlForm::ShowRecord(int row)
{
    TQPageGrid* grid = Grid();
    if (!MainRecord) return;
    LL_RECORD ll;
    std::memcpy(&ll, MainRecord, sizeof ll);
    // Booths are looked up only for pending calls, which spares the table search for rows already
    // charged.
    const bool cabina = ll.NoCargada == 1 && EsCabina(ll.Extension);
    // Rows are reused from page to page, so a plain row has to reset the colour to 0.
    grid->SetRowColor(row, cabina ? static_cast<TColor>(GetColorRol(kRolLlamadaCabina)) : 0);
    grid->SetFieldValue(0, row, ll.Fecha);
    grid->SetFieldValue(1, row, TimeStr(ll.Hora).substr(0, 5));
    grid->SetFieldValue(2, row, TextoOrigen(ll.Origen));
    grid->SetFieldValue(3, row, ll.Extension);
    grid->SetFieldValue(4, row, ll.Linea);
    grid->SetFieldValue(5, row, ll.Numero.Text());
    if (ll.Origen == kOrigenCentralita) {
        grid->SetFieldValue(6, row, DuracionLlamada(ll.Duracion));
        grid->SetFieldValue(7, row, ll.Pasos);
    } else {
        // Duration and units belong to telephone calls only; clearing them removes what an earlier
        // record left in this row.
        grid->ClearField(6, row);
        grid->ClearField(7, row);
    }
    grid->SetFieldValue(8, row, ll.Importe);
    // The star marks a call still to be charged. A pending booth call has its colour instead.
    grid->SetFieldValue(9, row, ll.NoCargada == 1 && !cabina ? "*" : "");
}

void TLlForm::PopupMenuOnClick(TObject* sender)
{
    // Cargar and Borrar copy from MainRecord without testing it, so this check has to stay in
    // front of them.
    if (MainRecord) {
        if (PopupMenu()->Command() == kComandoCargar) Cargar();
        else if (PopupMenu()->Command() == kComandoBorrar) Borrar();
    }
    TScrollForm::PopupMenuOnClick(sender);
}

void TLlForm::Cargar()
{
    LL_RECORD shown;
    std::memcpy(&shown, MainRecord, sizeof shown);
    const int32_t recNo = Pages() ? Pages()->GetRecNo(Grid()->Row()) : 0;
    // A quick answer from the shown copy; CargarEvento tests the stored flag again, because
    // another workstation may have charged the call meanwhile.
    if (shown.NoCargada != 1) {
        ShowWarning("Llamada ya cargada");
        return;
    }
    switch (CargarEvento(shown, recNo)) {
    case TCargaLlamada::YaCargada: ShowWarning("Llamada ya cargada"); break;
    case TCargaLlamada::Cargada: StartReader('R', nullptr); break;
    default: break;  // nothing applied, vanished, or reported by the client
    }
}

void TLlForm::Borrar()
{
    LL_RECORD shown;
    std::memcpy(&shown, MainRecord, sizeof shown);
    OwnCursor ix("LLFECHA");
    ix->Clear();
    ix->Rec<LL_RECORD>() = shown;
    // The whole record is compared, not just its key: if the call was changed after it was shown,
    // or the search finds another one with the same key, nothing is deleted.
    if (!ix->Search() || std::memcmp(&ix->Rec<LL_RECORD>(), &shown, sizeof shown) != 0) return;
    if (ix->Delete()) StartReader('R', nullptr);
}

void TLlForm::SearchButtonOnClick(TObject*)
{
    // The key is built in the page reader's own cursor, so this must wait until no reading is in
    // progress and the cursor is bound to an index.
    if (Reading() || !Pages() || !Pages()->Cursor.Bound()) return;
    TDbIndex& c = Pages()->Cursor;
    c.Clear();
    LL_RECORD& ll = c.Rec<LL_RECORD>();
    // All three fields are filled because the cursor may be on any of the three indexes; RecKey
    // then builds the key for the current one. The origin is shifted back by one, so 3 becomes 2.
    ll.Fecha = FechaEdit->Date();
    ll.Extension = static_cast<uint16_t>(extension_);
    ll.Origen = static_cast<uint16_t>(procedencia_ > 0 ? procedencia_ - 1 : 0);
    TUbp::TKey key{};
    c.RecKey(key);
    StartReader('U', &key);
}

void TLlForm::Resize()
{
    TQPageGrid* grid = Grid();
    // Resize can run before SetupComponent has created all the controls; until then only the base
    // class lays out.
    if (!grid || !ExitBar || !SearchButton || !FechaEdit || !OrigenBox || !TitleBox) return TScrollForm::Resize();
    // Setting the width and fitting the height can call Resize again; the flag stops that from
    // recursing.
    if (!inResize_) {
        inResize_ = true;
        const int gap = GapWidth();
        // The width comes first, as the origin box is placed from the right edge.
        SetClientWidth(grid->Width() + 2 * gap);
        ExitBar->Resize();
        // y-up: exit bar, then "Buscar" with the date at its right and the origin box at the
        // right edge, the grid, and in mode 'E' the title box on top.
        SearchButton->SetBounds(gap, TopPlusGap(*ExitBar), CharWidths(10), ExitBar->ButtonHeight());
        FechaEdit->SetBounds(RightPlusGap(*SearchButton), SearchButton->Bottom(), CharWidths(10), SearchButton->Height());
        OrigenBox->SetBounds(ClientWidth() - gap - OrigenBox->Width(), SearchButton->Bottom(), OrigenBox->Width(),
                             OrigenBox->Height());
        grid->SetBounds(gap, TopPlusGap(*SearchButton), grid->Width(), grid->Height());
        if (TitleBox->Visible() || modo_ == 'E') {
            TitleBox->SetBounds(gap, TopPlusGap(*grid), grid->Width(), 2 * SearchButton->Height());
            TitleLabel->SetBounds(gap, gap, grid->Width() - 2 * gap, SearchButton->Height());
            FitHeight(*TitleBox);
        } else {
            FitHeight(*grid);
        }
        // The form's height is final only now, so the exit bar is laid out a second time.
        ExitBar->Resize();
        Center();
        inResize_ = false;
    }
    TScrollForm::Resize();
}

/*
 * Shows issued invoices in a paged grid, for all dates or one holder, and leads from a row to its
 * detail, booking or extras. The mode, pending filter and holder number sit in one filter, from
 * which index, key range and reading direction are all derived. A holder setter stores the record
 * and its number, then SetModo builds what is missing and starts a reader thread with a copy of
 * that filter. Rows reach the grid through ShowRecord, which draws from MainRecord and
 * SecondRecord. A date search moves within the current list, while a number search looks through
 * FACTURAS whatever the mode.
 */
#include "frontoffice/billing/factform.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "frontoffice/billing/factdetform.h"
#include "frontoffice/billing/facturaventanas.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/controls/gridcolumns.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/helpers/colours.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/masterdata/rebevel.h"
#include "frontoffice/redodidtion/redodid.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tbutton.h"

namespace {

constexpr int32_t kListKindFacturas = 8;
// Grid column numbers: SetModo hides columns by them and ShowRecord fills cells by them, so both
// must keep agreeing with the columns of list kind 8.
constexpr int32_t kCampoNumeroTitular = 2;
constexpr int32_t kCampoTitular = 3;
constexpr int32_t kCampoUltMod = 8;
constexpr int32_t kRolFacturaPendiente = 52;
// Date put into the upper key of a holder's range, so the range runs over that holder's dates and
// stops before the next holder.
constexpr uint16_t kUltimoDiaFactform = 0x7FFF;

// An unknown agency gives an empty name, so the row is still drawn.
std::string NombreAgencia(int32_t agencia)
{
    OwnTable at("AGTABLA");
    return at->Find(agencia) ? at->Rec<AT_RECORD>().Nombre.Text() : std::string();
}

// Without record 1 all settings read as zero; SearchNumero then takes NumeracionUnica as off and
// asks for eight characters.
GD_RECORD GendatFactform()
{
    OwnTable gd("GENDAT");
    return gd->Find(1) ? gd->Rec<GD_RECORD>() : GD_RECORD{};
}

// The booking header of an invoice row; zeros when it is missing, so the row shows no name.
void ReadCabecera(TDbIndex& cursor, const uint8_t* main, uint8_t* buffer, int32_t& recNo)
{
    FA_RECORD fa;
    std::memcpy(&fa, main, sizeof fa);
    cursor.Clear();
    cursor.Rec<EG_RECORD>().Localizador = fa.Localizador;
    // Locator 0 means no booking and is never looked up.
    if (fa.Localizador != 0 && cursor.Find()) {
        std::memcpy(buffer, &cursor.Rec<EG_RECORD>(), sizeof(EG_RECORD));
        recNo = cursor.RecNo;
    } else {
        // The buffer is cleared on a miss so that it cannot keep the header of another row.
        std::memset(buffer, 0, sizeof(EG_RECORD));
        recNo = 0;
    }
}

}  // namespace

// The index must suit the fields FacturaKey fills for the same filter. Modes 'C' and 'E' share
// FATIPA because the payer type is part of what their key sets. The pending filter counts in mode
// 'A' only.
const char* FacturaIndex(const TFacturaFiltro& filtro)
{
    switch (filtro.Modo) {
    case 'A': return filtro.Pendientes == 'P' ? "FAPEAG" : "FAAGFE";
    case 'C':
    case 'E': return "FATIPA";
    case 'S': return "FACSFE";
    default: return "FAFECHA";
    }
}

// The cursor must already be on FacturaIndex(filtro), since RecKey builds the key from the
// cursor's record; whatever that record held is lost. Fields not set here stay cleared. For mode
// 'C', holder 120, the record carries TipoPagador 'C', Pagador 120 and the date.
TUbp::TKey FacturaKey(TDbIndex& cursor, const TFacturaFiltro& filtro, uint16_t fecha)
{
    cursor.Clear();
    FA_RECORD& fa = cursor.Rec<FA_RECORD>();
    fa.Fecha = fecha;
    switch (filtro.Modo) {
    case 'A':
        fa.Agencia = static_cast<int16_t>(filtro.Titular);
        if (filtro.Pendientes == 'P') fa.ConPendiente = 1;
        break;
    case 'C':
    case 'E':
        // The mode letters 'C' and 'E' are also the payer types stored in the invoice, so the mode
        // is written straight into the key.
        fa.TipoPagador = filtro.Modo;
        fa.Pagador = filtro.Titular;
        break;
    case 'S': fa.Intermediario = filtro.Titular; break;
    default: break;
    }
    TUbp::TKey key{};
    cursor.RecKey(key);
    return key;
}

void SelectFacturas(TUbp& pages, const TFacturaFiltro& filtro)
{
    // The index comes first: FacturaKey below builds both ends of the range with this buffer's
    // cursor.
    pages.SetIndex(DbCatalog().Index(FacturaIndex(filtro)));
    pages.SetIndex2(DbCatalog().Index("EGRE"));
    pages.OnRead2 = ReadCabecera;
    pages.OnValidate = nullptr;  // every invoice is listed, series 'N' too, for every operator
    // The pending invoices of an agency open on the oldest; every other list on the newest.
    pages.ReadFromEnd = !(filtro.Modo == 'A' && filtro.Pendientes == 'P');
    const TUbp::TKey from = FacturaKey(pages.Cursor, filtro, 0);
    TUbp::TKey to;
    // Mode 'F' has no holder to stay within, so its upper end is the highest possible key; the
    // other modes end at the same holder's last date.
    if (filtro.Modo == 'F') to.fill(0xFF);
    else to = FacturaKey(pages.Cursor, filtro, kUltimoDiaFactform);
    pages.Select(from, to, nullptr);
}

// Works on the thread's own copy of the filter, so the form may change its filter while the reader
// runs.
void TFaThread::NewSelection(TUbp& pages) { SelectFacturas(pages, Filtro); }

TFactForm::TFactForm(TComponent* owner) : TScrollForm(owner) {}

// Makes the controls but starts no reader: the mode is still 0, and the list is first read by
// SetModo.
void TFactForm::SetupComponent()
{
    TScrollForm::SetupComponent();
    SetCaption("Facturas");
    PopupMenu()->AddCommand(kComandoSeleccionar);
    PopupMenu()->AddCommand(kComandoExtras);
    PopupMenu()->AddCommand(kComandoRedodid);
    Grid()->SetRowCount(kFilas);
    // The exit bar the list form made: a second one would lie over it.
    ExitBar->OnExitClick = [this](TObject*) { Close(); };
    SearchButton = Create<TQButton>(this);
    SearchButton->SetParent(this);
    SearchButton->SetCaption("Buscar");
    SearchButton->OnClick = [this](TObject* sender) { SearchButtonOnClick(sender); };
    PendientesButton = Create<TQButton>(this);
    PendientesButton->SetParent(this);
    PendientesButton->SetCaption("Pendientes");
    PendientesButton->OnClick = [this](TObject* sender) { PendientesClick(sender); };
    // Stays hidden until SetModo('A'), the one mode in which the pending filter has an effect.
    PendientesButton->SetVisible(false);
    filtro_.Pendientes = 'T';
    SearchGroup = Create<TRadioGroup>(this);
    SearchGroup->SetParent(this);
    FechaRadio = Create<TRadioButton>(SearchGroup);
    FechaRadio->SetParent(SearchGroup);
    FechaRadio->SetCaption("Fecha");
    FechaRadio->SetChecked(true);
    FacturaRadio = Create<TRadioButton>(SearchGroup);
    FacturaRadio->SetParent(SearchGroup);
    FacturaRadio->SetCaption("Factura");
    FechaEdit = Create<TDEdit>(SearchGroup);
    FechaEdit->SetParent(SearchGroup);
    NumeroEdit = Create<TQEdit>(SearchGroup);
    NumeroEdit->SetParent(SearchGroup);
    NumeroEdit->SetMaxLength(8);
    // The cast gives both list elements one type, which the braced list needs. Both edits share
    // the handlers, and SearchFieldChange tells them apart by sender.
    for (TQEdit* edit : {static_cast<TQEdit*>(FechaEdit), NumeroEdit}) {
        edit->OnChange = [this](TObject* sender) { SearchFieldChange(sender); };
        edit->OnScan = [this](TObject* sender, int& key) { EnterKey(sender, key); };
    }
    FechaEdit->OnDateChange = [this](TObject* sender) { SearchFieldChange(sender); };
    Resize();
}

// Callers with a holder must have set its record and filtro_.Titular before, because the reader
// starts at the end of this method. Calling it again with the same mode skips the building but
// still shows the new holder and starts a new selection.
void TFactForm::SetModo(char modo)
{
    if (modo != modo_) {
        modo_ = modo;
        TQPageGrid* grid = Grid();
        // Columns are set up once; a later change of mode finds them present and leaves them as
        // they are.
        if (grid->ShownColumns().Count() == 0) {
            grid->SetListKind(kListKindFacturas);
            // In these lists the box above the grid already names the holder, so the number and
            // name columns are left out.
            if (modo == 'A' || modo == 'C' || modo == 'E') {
                grid->HideColumn(ListKindCode(kListKindFacturas, kCampoNumeroTitular));
                grid->HideColumn(ListKindCode(kListKindFacturas, kCampoTitular));
            }
            if (!DebugMode()) grid->HideColumn(ListKindCode(kListKindFacturas, kCampoUltMod));
            grid->SetupColumns();
            grid->RecalcSize();
        }
        if (!holder_) {
            switch (modo) {
            case 'A': holder_ = Create<TAgBevel>(this); break;
            case 'C': holder_ = Create<TClBevel>(this); break;
            case 'E': holder_ = Create<TEmBevel>(this); break;
            case 'S': holder_ = Create<TCsBevel>(this); break;
            default: break;
            }
            if (holder_) holder_->SetParent(this);
        }
        PendientesButton->SetVisible(modo == 'A');
    }
    // The filter must hold the new mode before StartReader, which copies it into the thread.
    filtro_.Modo = modo;
    UpdateHolder();
    Resize();
    StartReader('S', nullptr);
}

// The type of the box decides which record it gets. In mode 'F' there is no box: the cast of a
// null pointer gives null each time and nothing happens.
void TFactForm::UpdateHolder()
{
    if (auto* ag = dynamic_cast<TAgBevel*>(holder_)) ag->SetAgRecord(agencia_);
    else if (auto* cl = dynamic_cast<TClBevel*>(holder_)) cl->SetClRecord(cliente_);
    else if (auto* em = dynamic_cast<TEmBevel*>(holder_)) em->SetEmRecord(empresa_);
    else if (auto* cs = dynamic_cast<TCsBevel*>(holder_)) cs->SetCsRecord(intermediario_);
}

void TFactForm::SetAgRecord(const AG_RECORD& agencia)
{
    agencia_ = agencia;
    // The number goes into the filter before SetModo, which reads the list with it.
    filtro_.Titular = agencia.Numero;
    SetModo('A');
}

void TFactForm::SetClRecord(const CL_RECORD& cliente)
{
    cliente_ = cliente;
    filtro_.Titular = cliente.Numero;
    SetModo('C');
}

void TFactForm::SetEmRecord(const EM_RECORD& empresa)
{
    empresa_ = empresa;
    filtro_.Titular = empresa.Numero;
    SetModo('E');
}

void TFactForm::SetCsRecord(const CS_RECORD& intermediario)
{
    intermediario_ = intermediario;
    filtro_.Titular = intermediario.Numero;
    SetModo('S');
}

// A request made while a reader exists is dropped, not queued. Before the first SetModo there is
// no list to read, so nothing starts either.
void TFactForm::StartReader(char command, const TUbp::TKey* startKey)
{
    if (ReaderThread() || modo_ == 0) return;  // one reader at a time
    auto* thread = new TFaThread();
    thread->Filtro = filtro_;
    StartThread(thread, command, startKey);
}

// Draws one row from MainRecord and SecondRecord, which the caller must have pointed at that row's
// records. Without an invoice the row is left alone; without a booking header the name is blank.
void TFactForm::ShowRecord(int row)
{
    if (!MainRecord) return;
    FA_RECORD fa;
    std::memcpy(&fa, MainRecord, sizeof fa);
    EG_RECORD eg{};
    if (SecondRecord) std::memcpy(&eg, SecondRecord, sizeof eg);
    TQPageGrid* grid = Grid();
    // Any pending amount other than zero colours the row, a negative one included; 0 sets no
    // colour of its own.
    grid->SetRowColor(row, fa.Pendiente != 0 ? static_cast<TColor>(GetColorRol(kRolFacturaPendiente)) : 0);
    grid->SetFieldValue(0, row, GetNumeroFactura(fa));
    grid->SetFieldValue(1, row, fa.Fecha);
    if (modo_ != 'A') {
        int32_t numero = fa.Agencia;
        std::string nombre;
        // With the option off the row names the agency. With it on, it names the payer:
        // TipoPagador 'C' and Pagador 350 show 350 and the name of client 350. A payer type other
        // than 'A', 'C' or 'E' shows its number with an empty name.
        if (!OptVisualizarEmpresaEnEntradas()) {
            nombre = NombreAgencia(fa.Agencia);
        } else {
            numero = fa.Pagador;
            if (fa.TipoPagador == 'A') nombre = NombreAgencia(fa.Agencia);
            else if (fa.TipoPagador == 'C') nombre = GetNombreClienteNum(fa.Pagador);
            else if (fa.TipoPagador == 'E') nombre = GetNombreEmpresa(fa.Pagador);
        }
        grid->SetFieldValue(kCampoNumeroTitular, row, numero);
        grid->SetFieldValue(kCampoTitular, row, nombre);
    }
    grid->SetFieldValue(4, row, eg.Nombre.Text());
    grid->SetFieldValue(5, row, fa.Neto);
    grid->SetFieldValue(6, row, fa.Pendiente);
    grid->SetFieldValue(7, row, fa.Copias);
    if (DebugMode()) grid->SetFieldValue(kCampoUltMod, row, TimeStampText(fa.Sello));
}

void TFactForm::GridDblClick(TObject* sender)
{
    // Nothing is opened while a reader is at work on the page; the base class still gets the
    // click.
    if (!Reading()) {
        TakeSelectedRecords();
        if (MainRecord) OpenDetail();
    }
    TScrollForm::GridDblClick(sender);
}

// Needs MainRecord set by the caller. The invoice is copied out first, so the detail does not
// depend on the page buffer.
void TFactForm::OpenDetail()
{
    FA_RECORD fa;
    std::memcpy(&fa, MainRecord, sizeof fa);
    auto detail = CreateUnique<TFactDetForm>(this);
    if (modo_ == 'A') detail->SetAgRecord(agencia_);
    detail->SetFaRecord(fa);
    // The close handler runs while the detail still exists, so its invoice can be taken back into
    // the row.
    detail->OnClose = [this](TObject* sender, TCloseAction&) { FactDetFormClose(sender); };
    detail_ = detail.get();
    ShowModalOver(*this, detail);
    detail_ = nullptr;
    // In debug mode the detail can delete the invoice, so the page is read again instead of
    // trusting the row written back.
    if (DebugMode()) StartReader('R', nullptr);
}

// Brings changes made in the detail into the list without reading the database. It relies on the
// selected row still being the one that was opened, which holds while the detail is modal.
void TFactForm::FactDetFormClose(TObject* sender)
{
    auto* detail = dynamic_cast<TFactDetForm*>(sender);
    if (!detail || !Pages()) return;
    const int row = Grid()->Row();
    uint8_t* record = Pages()->GetRecord(row);
    // The length check keeps the copy from running over a page record of another size.
    if (!record || Pages()->RecLen() != static_cast<int32_t>(sizeof(FA_RECORD))) return;
    const FA_RECORD fa = detail->Factura();
    std::memcpy(record, &fa, sizeof fa);
    // ShowRecord draws from these two pointers, so they are set to this row before the call.
    MainRecord = record;
    SecondRecord = Pages()->GetRecord2(row);
    ShowRecord(row);
}

void TFactForm::PopupMenuOnClick(TObject* sender)
{
    if (!Reading()) {
        TakeSelectedRecords();
        if (MainRecord) {
            FA_RECORD fa;
            std::memcpy(&fa, MainRecord, sizeof fa);
            switch (PopupMenu()->Command()) {
            case kComandoSeleccionar: OpenDetail(); break;
            case kComandoRedodid: {
                // The booking lives on this stack frame and the window gets only a pointer to it,
                // so it must not be used once ShowVentanaFactura has returned.
                TRedodid redodid;
                redodid.LoadByLocalizador(fa.Localizador);
                TVentanaFactura datos;
                datos.Redodid = &redodid;
                datos.Factura = fa;
                (void)ShowVentanaFactura("TResDetForm", *this, datos);
                break;
            }
            case kComandoExtras: {
                TVentanaFactura datos;
                datos.Factura = fa;
                (void)ShowVentanaFactura("TExtraForm", *this, datos);
                break;
            }
            default: break;
            }
        }
    }
    TScrollForm::PopupMenuOnClick(sender);
}

// The caption names the list the next click brings: while 'P' is shown it reads "Todas". Switching
// also changes the index and the end from which the list opens, hence a new selection and not just
// a reread.
void TFactForm::PendientesClick(TObject*)
{
    if (filtro_.Pendientes == 'P') {
        filtro_.Pendientes = 'T';
        PendientesButton->SetCaption("Pendientes");
    } else {
        filtro_.Pendientes = 'P';
        PendientesButton->SetCaption("Todas");
    }
    StartReader('S', nullptr);
}

// Typing in one search edit clears the other and moves the radio choice, so that
// SearchButtonOnClick knows which search is meant.
void TFactForm::SearchFieldChange(TObject* sender)
{
    // Clearing the other edit can fire its own change event; without this flag that nested call
    // would clear the edit being typed in and flip the radios back.
    if (changing_) return;
    changing_ = true;
    if (sender == NumeroEdit) {
        if (FechaEdit->Date() != 0) FechaEdit->SetDate(0);
        FacturaRadio->SetChecked(true);
        FechaRadio->SetChecked(false);
    } else if (sender == FechaEdit) {
        if (!NumeroEdit->Caption().empty()) NumeroEdit->SetCaption("");
        FechaRadio->SetChecked(true);
        FacturaRadio->SetChecked(false);
    }
    changing_ = false;
}

void TFactForm::SearchButtonOnClick(TObject*)
{
    if (Reading() || modo_ == 0) return;
    if (FacturaRadio->Checked()) {
        SearchNumero();
        return;
    }
    // The key has to be built on the index the list is using, pending filter included, or it would
    // not fit the page buffer. A date of 0 gives the same key as the start of the selection.
    OwnCursor ix(FacturaIndex(filtro_));
    const TUbp::TKey key = FacturaKey(*ix, filtro_, FechaEdit->Date());
    StartReader('U', &key);
}

// The typed text is seven digits, plus a letter unless numbering is shared and the restaurant is
// not separate. Normally the letter is the series: "0001234c" looks for number 1234, series 'C'.
// With a separate restaurant it is 'H' or 'R' and stands for a group of series.
void TFactForm::SearchNumero()
{
    const std::string text = NumeroEdit->Caption();
    const bool separado = OptRestauranteSeparado();
    const size_t longitud = GendatFactform().NumeracionUnica != 0 && !separado ? 7 : 8;
    // The length is tested first, so the digit check never runs past the end of a short text.
    if (text.size() != longitud ||
        !std::all_of(text.begin(), text.begin() + 7, [](unsigned char c) { return std::isdigit(c) != 0; })) {
        ShowWarning("Número de factura erróneo");
        return;
    }
    const int32_t numero = std::stoi(text.substr(0, 7));
    const char letra = text.size() == 8 ? static_cast<char>(std::toupper(static_cast<unsigned char>(text[7]))) : 0;
    OwnCursor ix("FANUMERO");
    ix->Clear();
    ix->Rec<FA_RECORD>().Numero = numero;
    // With a separate restaurant the letter is no series, so the series stays cleared and the
    // search goes by number alone.
    if (text.size() == 8 && !separado) ix->Rec<FA_RECORD>().Serie = letra;
    bool found = ix->Search();
    if (found && separado) {
        const char serie = ix->Rec<FA_RECORD>().Serie;
        const bool hotel = serie == 'C' || serie == 'N' || serie == 'T';
        const bool restaurante = serie == 'R' || serie == 'S';
        // The entry found may belong to the other side: "0001234R" landing on series 'C' moves one
        // entry on.
        if ((letra == 'H' && !hotel) || (letra == 'R' && !restaurante)) found = ix->Next();
    }
    const FA_RECORD& fa = ix->Rec<FA_RECORD>();
    // The search or the step on can stop at a different invoice, so the number is compared again,
    // and the series too where the letter means one.
    found = found && fa.Numero == numero && (separado || text.size() == 7 || fa.Serie == letra);
    if (!found) {
        ShowWarning("Factura " + text + " no existe");
        return;
    }
    // No close handler here: the invoice found need not be on the page shown, so there is no row
    // to write it back to.
    auto detail = CreateUnique<TFactDetForm>(this);
    detail->SetFaRecord(fa);
    ShowModalOver(*this, detail);
}

void TFactForm::Resize()
{
    TQPageGrid* grid = Grid();
    // NumeroEdit is the last control SetupComponent makes; until it exists, only the base class
    // lays out.
    if (!grid || !ExitBar || !SearchButton || !SearchGroup || !NumeroEdit) return TScrollForm::Resize();
    // Changing the form's size below can call Resize again; the flag stops that from recursing.
    if (!inResize_) {
        inResize_ = true;
        const int gap = GapWidth();
        const int height = ExitBar->ButtonHeight();
        SetClientWidth(grid->Width() + 2 * gap);
        ExitBar->Resize();
        // y-up: the exit bar; above it "Buscar", the search group (the two radio buttons with their
        // edits, stacked) and the pending button at the right edge; the grid; the holder box.
        const int radio = CharWidths(10), edit = CharWidths(11);
        // These four positions are inside the search group: the number row at the bottom, the date
        // row above it.
        FacturaRadio->SetBounds(gap, gap, radio, height);
        NumeroEdit->SetBounds(RightPlusGap(*FacturaRadio), gap, edit, height);
        FechaRadio->SetBounds(gap, TopPlusGap(*FacturaRadio), radio, height);
        FechaEdit->SetBounds(RightPlusGap(*FechaRadio), FechaRadio->Bottom(), edit, height);
        SearchButton->SetBounds(gap, TopPlusGap(*ExitBar), CharWidths(10), height);
        // Width is the radio and edit with a gap before, between and after; height is two rows
        // with three gaps.
        SearchGroup->SetBounds(RightPlusGap(*SearchButton), SearchButton->Bottom(), radio + edit + 3 * gap, 2 * height + 3 * gap);
        PendientesButton->SetBounds(ClientWidth() - gap - CharWidths(12), SearchButton->Bottom(), CharWidths(12), height);
        grid->SetBounds(gap, TopPlusGap(*SearchGroup), grid->Width(), grid->Height());
        // The topmost control settles the form's height: the holder box if there is one, otherwise
        // the grid.
        if (holder_) {
            holder_->SetBounds(gap, TopPlusGap(*grid), grid->Width(), holder_->Height());
            FitHeight(*holder_);
        } else {
            FitHeight(*grid);
        }
        ExitBar->Resize();
        Center();
        inResize_ = false;
    }
    TScrollForm::Resize();
}

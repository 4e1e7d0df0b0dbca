/*
 * Edits one booking page by page. SetRedodid or SetEdRecord binds the booking object the pages are
 * filled from; a change on a page starts editing, which locks the other tabs. Accepting applies
 * the current page to the booking in memory and then saves it, and cancelling refills the page,
 * from the stored booking after a refused save. Optional pages get their tab when the header calls
 * for them and their panel on the first visit. filling_ and layingOut_ silence events the window
 * causes itself, and both day pages share diaMostrado_.
 */
#include "frontoffice/stay/resdetform.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/extras.h"
#include "frontoffice/client/records/precios.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/controls/identificar.h"
#include "frontoffice/controls/memoform.h"
#include "frontoffice/controls/resdetpage.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/messagetexts.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/masterdata/agcupo.h"
#include "frontoffice/masterdata/basepanel.h"
#include "frontoffice/masterdata/conceptbox.h"
#include "frontoffice/masterdata/identpanel.h"
#include "frontoffice/masterdata/perspanel.h"
#include "frontoffice/masterdata/resheader.h"
#include "frontoffice/masterdata/servpanel.h"
#include "frontoffice/masterdata/tarjetapanel.h"
#include "frontoffice/masterdata/usecur.h"
#include "frontoffice/redodidtion/redodid.h"
#include "frontoffice/stay/descpanel.h"
#include "frontoffice/stay/diapanel.h"
#include "frontoffice/stay/egpanel.h"
#include "frontoffice/stay/habpage.h"
#include "frontoffice/stay/inetpanel.h"
#include "frontoffice/stay/resdetconceptos.h"
#include "platform/classlib/extctrls.h"

// Indexed by PaginaResDet, so the order must follow that enumeration. A null entry is a page that
// CrearPanel builds in a case of its own; the others are created by this name through the class
// registry.
const std::array<const char*, kPaginasOpcionales> kClasesPaginas = {
    nullptr,           // Habitaciones: resdet::THabPanel
    nullptr,           // Internet: TInetPanel
    "TTarjetaPanel",   // Tarjeta
    "TLogPanel",       // Log
    nullptr,           // Obs. contr.: TObservPanel
    "TFactPanel",      // Facturas
    "TExtraPanel",     // Extras
    nullptr,           // Observaciones: TMemoPanel
    "TRoomingPanel",   // Roominglist
    "TAddicionPanel",  // Detalle clientes
    nullptr,           // Paq / Desc: TDescPanel
};

namespace {

constexpr int16_t kSoloContadoResdetform = 4;    // agency account state "Solo contado"
constexpr int kDerechoModAgenciaFacturada = 21;  // "Mod. agencia facturada"

// The booking's notes (code page 850 text) as a memo block (a 32-bit total length counting its own
// four bytes, then the text), and back; an empty text is no block.
TMemoBlock BloqueDeNotas(const std::string& texto)
{
    if (texto.empty()) return {};
    // The text "HOLA" gives a total of 8: four bytes of length and four of text.
    const uint32_t total = static_cast<uint32_t>(texto.size() + 4);
    TMemoBlock b(total);
    std::memcpy(b.data(), &total, 4);
    std::memcpy(b.data() + 4, texto.data(), texto.size());
    return b;
}

std::string NotasDeBloque(const TMemoBlock& b)
{
    // A block of four bytes or fewer has no text, and the test also keeps the subtraction below
    // from wrapping. The text's length comes from the block's size, not from the stored total.
    if (b.size() <= 4) return {};
    return std::string(reinterpret_cast<const char*>(b.data()) + 4, b.size() - 4);
}

std::size_t At(PaginaResDet p) { return static_cast<std::size_t>(p); }

// Both ends count, so the departure day belongs to the stay; day 0, no day chosen, never does.
bool EnEstancia(uint16_t dia, const EG_RECORD& eg) { return dia != 0 && dia >= eg.Llegada && dia <= eg.Salida; }

// Whether an extra of the booking is stored.
bool TieneExtras(int32_t localizador)
{
    if (localizador == 0) return false;
    OwnCursor fx("FXREFE");
    fx->Clear();
    fx->Rec<FX_RECORD>().FX_LOCALIZADOR = localizador;
    // A successful search isn't enough: the record it stops at must carry this booking's number.
    return fx->Search() && fx->Rec<FX_RECORD>().FX_LOCALIZADOR == localizador;
}

struct TExtent {
    int width = 0;
    int height = 0;
};

// The room a page's panel needs: how far its visible children reach right and down from its
// top-left corner. A child stretched to the panel's right edge counts by its own children.
TExtent Extent(const TControl& panel)
{
    TExtent e;
    for (int i = 0; i < panel.ControlCount(); ++i) {
        const TControl& c = *panel.Controls(i);
        if (!c.Visible()) continue;
        // A child that merely fills a panel 600 wide would report 600 as its need. If its own
        // children reach only 340, then 340 counts; one without children counts at its full width.
        const bool stretched = c.Left() + c.Width() + GapWidth() >= panel.Width() && c.ControlCount() > 0;
        e.width = std::max(e.width, c.Left() + (stretched ? Extent(c).width : c.Width()));
        // Bottom is measured up from the panel's lower edge: in a panel 400 high a child with its
        // bottom at 150 reaches 250 down.
        e.height = std::max(e.height, panel.Height() - c.Bottom());
    }
    return e;
}

// Panels and group boxes alike.
void SoloLectura(TControl* control)
{
    if (auto* panel = dynamic_cast<TQPanel*>(control)) panel->SetReadOnly(true);
    if (auto* caja = dynamic_cast<TQGroupBox*>(control)) caja->SetReadOnly(true);
}

}  // namespace

TResDetForm::TResDetForm(TComponent* owner) : TQForm(owner) {}

TResDetForm::~TResDetForm()
{
    // The sheets' handlers capture this window and would run FitPage on panels being deleted, so
    // they are cut off first.
    for (int i = 0; Notebook && i < Notebook->PageCount(); ++i)
        if (TControl* sheet = Notebook->Page(i)) sheet->OnResize = nullptr;
    // The panels made by class name go before the pages they sit on.
    for (TControl*& panel : paneles_) {
        // A panel without an owner came from the class registry and is deleted here; the others
        // belong to the window and are freed with its components.
        if (panel && panel->Owner() == nullptr) delete panel;
        panel = nullptr;
    }
}

void TResDetForm::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Redodid");
    SetWorkWindow();
    ExitBar = Create<TExitBar>(this);
    ExitBar->SetAskToSave(true);
    ExitBar->SetParent(this);
    ExitBar->OnAccept = [this](TObject* sender) { AceptarClick(sender); };
    ExitBar->OnCancel = [this](TObject* sender) { CancelarClick(sender); };
    ExitBar->OnExitClick = [this](TObject*) { Close(); };
    Notebook = Create<TTabbedNotebook>(this);
    Notebook->SetParent(this);
    for (const char* texto : kTextosPaginasFijas) Notebook->AddPage(texto);
    Notebook->OnChange = [this](TObject* sender) { NotebookPageChange(sender); };
    Header = Create<TResHeader>(this);
    Header->SetParent(this);
    auto datos = [this](TObject* sender) { DatosChange(sender); };
    Ident = Create<TIdentPanel>(this);
    Ident->SetParent(Notebook->Page(kCliente));
    Ident->OnChange = [this](TObject* sender) {
        // After AgenciaChange has refused an agency, one OnChange is swallowed. Otherwise the
        // restored page would go straight back into editing.
        if (!std::exchange(agenciaRechazada_, false)) DatosChange(sender);
    };
    Ident->OnClienteChange = datos;
    Ident->OnEmpresaChange = datos;
    Ident->OnIntermediarioChange = datos;
    Ident->OnAgenciaChange = [this](TObject* sender) { AgenciaChange(sender); };
    Eg = Create<TEgPanel>(this);
    Eg->SetParent(Notebook->Page(kGeneral));
    Eg->OnChange = datos;
    Base = Create<TBasePanel>(this);
    Base->SetParent(Notebook->Page(kBase));
    Base->SetLlenarPadre(true);
    Base->OnChange = datos;
    Base->OnFechasChange = [this](TObject*) {
        // New dates can turn a stay with nights into one without. ShowEgRecord reaches
        // PrepararDias, which adds or removes the room lines by the Base page's own dates.
        ShowEgRecord();
        Base->Layout();
    };
    Detalle = Create<TDiaPanel>(this);
    Detalle->SetParent(Notebook->Page(kDetalle));
    Detalle->OnChange = datos;
    Detalle->SetOnFechaChange([this](TObject*) {
        // Detalle and Original share one day, so moving either to another date refills both.
        diaMostrado_ = Detalle->Estancia().Fecha();
        ShowDias();
    });
    Original = Create<TDiaPanel>(this);
    Original->SetParent(Notebook->Page(kOriginal));
    Original->OnChange = datos;
    Original->SetOnFechaChange([this](TObject*) {
        diaMostrado_ = Original->Estancia().Fecha();
        ShowDias();
    });
    lastPage_ = -1;
    // Index -1 means the optional page has no tab yet; a null panel means it hasn't been visited.
    indices_.fill(-1);
    paneles_.fill(nullptr);
    if (OptUsarCupos()) {
        // Made only with the option; otherwise ShowCupo finds no form and reports no allotment.
        CupoForm = Create<TAgCupoDisponible>(this);
        CupoForm->SetVisible(false);
    }
    SetEditing(false);
}

void TResDetForm::Resize()
{
    // Setting the client size below can cause another Resize; while layingOut_ is set it goes no
    // further than the base class.
    if (!ExitBar || !Notebook || layingOut_) return TQForm::Resize();
    // Page changes made here are not the user's: NotebookPageChange ignores them.
    layingOut_ = true;
    const int gap = GapWidth();
    // The notebook takes what its pages need, and the rest of a larger window.
    int needWidth = 600, needHeight = 400;
    // Only the five fixed pages are measured; an optional page takes whatever size results.
    for (int i = kCliente; i <= kOriginal; ++i) {
        const TExtent e = Extent(*PanelDePagina(i));
        needWidth = std::max(needWidth, e.width + gap);
        needHeight = std::max(needHeight, e.height + gap);
    }
    // The window widens when the pages need it but is never narrowed here. With a gap of 8, a need
    // of 600 and a client width of 700 the notebook gets 684, and both margins bring that back to
    // 700.
    const int width = std::max(needWidth + 4 * gap, ClientWidth() - 2 * gap);
    if (ClientWidth() < width + 2 * gap) SetClientWidth(width + 2 * gap);
    // From the bottom up: the exit bar, the notebook, the header.
    ExitBar->Resize();
    Header->Resize();
    // What remains between the exit bar and the header; the notebook takes it unless its pages
    // need more.
    const int rest = ClientHeight() - TopPlusGap(*ExitBar) - Header->Height() - 2 * gap;
    const int height = std::max(needHeight + 6 * gap, rest);
    Notebook->SetBounds(gap, TopPlusGap(*ExitBar), width, height);
    // Each page shown once so that it takes its size, its panel filling it; then the current page again.
    const int actual = Notebook->PageIndex();
    for (int i = 0; i < Notebook->PageCount(); ++i) {
        if (i <= kOriginal) Notebook->SetPageIndex(i);
        FitPage(i);
    }
    if (actual >= 0) Notebook->SetPageIndex(actual);
    Header->SetBounds(gap, TopPlusGap(*Notebook), width, Header->Height());
    // The header sits on top of the notebook, so the client height ends up exactly one gap above
    // it.
    if (ClientHeight() != TopPlusGap(*Header)) SetClientHeight(TopPlusGap(*Header));
    layingOut_ = false;
    TQForm::Resize();
    Center();
}

void TResDetForm::FitPage(int indice)
{
    TControl* sheet = Notebook ? Notebook->Page(indice) : nullptr;
    TControl* panel = PanelDePagina(indice);
    if (!sheet || !panel || panel->Parent() != sheet) return;
    // Set once per sheet. The captured index stays right because AddPagina puts new pages at the
    // end.
    if (sheet->OnResize == nullptr) sheet->OnResize = [this, indice](TObject*) { FitPage(indice); };
    panel->SetBounds(0, 0, sheet->ClientWidth(), sheet->ClientHeight());
    // A panel that keeps its own size hangs from the page's top-left corner.
    if (panel->Height() != sheet->ClientHeight()) panel->SetBottom(sheet->ClientHeight() - panel->Height());
}

void TResDetForm::Show()
{
    // Still -1 when neither SetModo nor an earlier visit chose a page.
    if (lastPage_ == -1) lastPage_ = kGeneral;
    Notebook->SetPageIndex(lastPage_);
    TQForm::Show();
}

// Refills the header strip and the client page from the booking and passes the agency's price mode
// to the three pages with prices. It runs again after whatever may change the agency.
void TResDetForm::ShowCabecera()
{
    const EG_RECORD eg = redodid_->GetEgRecord();
    Header->SetAgencia(redodid_->GetAgRecord());
    Header->SetRedodid(eg);
    Ident->SetAgRecord(redodid_->GetAgRecord());
    Ident->SetClRecord(redodid_->GetClRecord());
    Ident->SetEmRecord(redodid_->GetEmRecord());
    Ident->SetIntermediario(eg.Intermediario);
    const int32_t modo = redodid_->GetAgRecord().PrecioModo;
    Base->SetPrecioModo(modo);
    Detalle->SetPrecioModo(modo);
    Original->SetPrecioModo(modo);
}

void TResDetForm::SetRedodid(TRedodid* redodid)
{
    // Only the address is kept: the caller still owns the booking and must keep it alive as long
    // as the window uses it.
    redodid_ = redodid;
    ShowCabecera();
    const EG_RECORD eg = redodid_->GetEgRecord();
    // A day set beforehand by SetFecha is kept if it lies within the stay; otherwise the arrival
    // is shown.
    if (!EnEstancia(diaMostrado_, eg)) diaMostrado_ = eg.Llegada;
    diaEntrada_ = diaMostrado_;
    ShowEgRecord();
    ShowDias();
    redodid_->WaitEdThread();
    AddPagina(PaginaResDet::kPaqDesc);
    ShowBase();
}

// Draws nothing by itself; the day counts when SetRedodid fills the window afterwards.
void TResDetForm::SetFecha(uint16_t fecha) { diaMostrado_ = fecha; }

void TResDetForm::SetEdRecord(const ED_RECORD& ed)
{
    if (!redodid_) {
        // Without a booking from a caller the window makes one of its own, owned by propio_, to
        // hold the single day.
        propio_ = std::make_unique<TRedodid>();
        redodid_ = propio_.get();
    }
    (void)redodid_->PutEdRecord(ed.Fecha, ed);
    ShowCabecera();
    diaMostrado_ = diaEntrada_ = ed.Fecha;
    ShowDias();
    ShowEgRecord();
    AddPagina(PaginaResDet::kPaqDesc);
    ShowBase();
}

void TResDetForm::SetModo(char modo)
{
    // The letter only chooses the page that Show opens; any other letter leaves the choice as it
    // was.
    if (modo == 'N') lastPage_ = kGeneral;
    if (modo == 'D' || modo == 'F' || modo == 'R') lastPage_ = kBase;
}

EG_RECORD TResDetForm::GetEgRecord() const { return redodid_->GetEgRecord(); }

// Returns the day the window was opened on, not the one the user has since moved to.
ED_RECORD TResDetForm::GetEdRecord() { return redodid_->GetEdRecord(diaEntrada_); }

void TResDetForm::AddPagina(PaginaResDet pagina)
{
    int& indice = indices_.at(At(pagina));
    // A second call for the same page does nothing, so ShowEgRecord can ask for the pages each
    // time.
    if (indice != -1) return;
    Notebook->AddPage(kTextosPaginasOpcionales.at(At(pagina)));
    indice = Notebook->PageCount() - 1;
    // A tab added during editing starts locked like the others, until SetEditing(false) frees it.
    Notebook->SetTabEnabled(indice, !editing_);
}

TControl* TResDetForm::PanelDePagina(int indice) const
{
    switch (indice) {
    case kCliente: return Ident;
    case kGeneral: return Eg;
    case kBase: return Base;
    case kDetalle: return Detalle;
    case kOriginal: return Original;
    default: break;
    }
    // An optional page with a tab but no panel yet gives null as well, so callers must test the
    // result.
    for (std::size_t p = 0; p < indices_.size(); ++p) {
        if (indices_[p] == indice) return paneles_[p];
    }
    return nullptr;
}

TDescPanel* TResDetForm::Desc() const { return dynamic_cast<TDescPanel*>(Panel(PaginaResDet::kPaqDesc)); }

void TResDetForm::ShowEgRecord()
{
    if (!redodid_) return;
    // Filling the controls raises their change events; with this set DatosChange does not take
    // them for typing.
    filling_ = true;
    const EG_RECORD eg = redodid_->GetEgRecord();
    // Comes first because the General page is filled with the cupoDisponible_ it works out.
    ShowCupo(eg);
    ::ShowEgRecord(*Eg, *redodid_, cupoDisponible_);
    SetIdentReadOnly();
    // Pages are only ever added: when the header no longer calls for one, its tab stays.
    const auto debidas = PaginasDebidas(CondicionesDe(eg));
    for (int p = 0; p < kPaginasOpcionales; ++p) {
        // Paq / Desc comes after the day pages were first shown (SetRedodid, SetEdRecord).
        if (p != static_cast<int>(PaginaResDet::kPaqDesc) && debidas.at(static_cast<std::size_t>(p)))
            AddPagina(static_cast<PaginaResDet>(p));
    }
    if (TControl* hab = Panel(PaginaResDet::kHabitaciones)) hab->SetEnabled(!IsNoShow(eg) && !editing_);
    PrepararDias();
    if (auto* tarjeta = dynamic_cast<TTarjetaPanel*>(Panel(PaginaResDet::kTarjeta))) tarjeta->SetTarjeta(eg.Tarjeta);
    // A stay without nights is treated as 'P' whatever its tariff, the same rule by which
    // ApplyPaqDesc picks the individual counts.
    if (TDescPanel* desc = Desc()) desc->SetTipo(eg.Llegada == eg.Salida ? 'P' : eg.TipoTarifa);
    filling_ = false;
}

void TResDetForm::ShowCupo(const EG_RECORD& eg)
{
    cupoDisponible_ = false;
    if (!CupoForm) return;
    const AG_RECORD& agencia = redodid_->GetAgRecord();
    // Both tests are needed: the agency must have an allotment, and it must be the one the
    // booking's header names.
    if (agencia.Cupo != 0 && agencia.Numero == eg.Agencia) {
        CupoForm->SetAgRecord(agencia);
        CupoForm->SetDesde(eg.Llegada);
        CupoForm->SetHasta(eg.Salida);
        cupoDisponible_ = CupoForm->HayCupo();
    }
    // The option hides only the small window; cupoDisponible_ keeps its value and still reaches
    // the General page.
    CupoForm->SetVisible(cupoDisponible_ && OptMostrarCuposDisp());
}

void TResDetForm::DetalleClientesChange(TObject*)
{
    if (!redodid_) return;
    // Guest details can change the header record, so the General page and the header strip are
    // filled again at once, without starting to edit.
    ShowEgRecord();
    Header->SetAgencia(redodid_->GetAgRecord());
    Header->SetRedodid(redodid_->GetEgRecord());
}

// Gives the Base page and both day pages the lines that suit the stay, before quantities are put
// in. ShowDias fills just the service lines present, so a line missing here would not be shown,
// nor would Lineas collect it.
void TResDetForm::PrepararDias()
{
    const EG_RECORD eg = redodid_->GetEgRecord();
    const bool noches = eg.Llegada != eg.Salida;
    // The Base page by its own dates: a stay whose kind the user changed there gets its room lines
    // before it is accepted.
    if (Base->ConNoches()) Base->Conceptos().AddHabTipos();
    else Base->Conceptos().RemoveHabTipos();
    Base->Layout();
    for (TDiaPanel* dia : {Detalle, Original}) {
        TConceptBox& servicios = dia->Servicios();
        if (noches) {
            dia->Habitaciones().AddHabTipos();
            // With nights the day has services 51 to 53 and, for an agency other than the house's
            // own, the commission; without nights these give way to 61 to 65, of which 61, 64 and
            // 65 depend on options.
            for (int32_t c = 61; c <= 65; ++c) servicios.RemoveConcepto(c);
            for (int32_t c : {51, 52, 53}) servicios.AddConcepto(c);
            if (IsAgenciaPropia(eg.Agencia)) servicios.RemoveConcepto(kConceptoComision);
            else servicios.AddConcepto(kConceptoComision);
        } else {
            dia->Habitaciones().RemoveHabTipos();
            for (int32_t c : {51, 52, 53, 57}) servicios.RemoveConcepto(c);
            if (OptDesayunosDePaso()) servicios.AddConcepto(61);
            servicios.AddConcepto(62);
            servicios.AddConcepto(63);
            if (OptCenasDePaso()) {
                servicios.AddConcepto(64);
                servicios.AddConcepto(65);
            }
        }
        dia->SetLlegada(eg.Llegada);
        dia->SetSalida(eg.Salida);
        dia->Resize();
    }
}

void TResDetForm::ShowObsContrato(TObservPanel& panel)
{
    const EG_RECORD eg = redodid_->GetEgRecord();
    OwnCursor pr("PRAGFE");
    pr->Clear();
    pr->Rec<PrRecord>().Tipo = 'A';
    pr->Rec<PrRecord>().Numero = eg.Agencia;
    pr->Rec<PrRecord>().Hasta = eg.Llegada;
    if (!pr->Search()) return;
    const PrRecord periodo = pr->Rec<PrRecord>();
    // Only the booking's agency's contract: another agency's lines are never shown.
    if (periodo.Tipo != 'A' || periodo.Numero != eg.Agencia) return;
    for (const auto& linea : periodo.Observaciones) panel.AddLinea(linea.Text());
}

void TResDetForm::SetIdentReadOnly()
{
    const EG_RECORD eg = redodid_->GetEgRecord();
    const bool modAgencia = OptModAgenciaEnRedodidFacturada();
    const bool facturada = redodid_->Facturas().facturaNormal;
    // A closed departure locks the agency outright, a closed arrival only without the option. Once
    // invoiced, changing it takes an open invoice period, the option and the operator's right
    // together. For example, an arrival in a closed month with the option on and no invoice leaves
    // it open.
    const bool bloqueada =
        IsSoloLectura() || IsPeriodoCerrado(eg.Salida, false) || (IsPeriodoCerrado(eg.Llegada, false) && !modAgencia) ||
        (facturada &&
         (IsPeriodoCerrado(redodid_->GetFaRecord().Fecha, false) || !modAgencia || !HasRight(kDerechoModAgenciaFacturada)));
    // The panel's own lock is its agency box; a read-only operator gets every box locked.
    if (IsSoloLectura()) Ident->TQPanel::SetReadOnly(true);
    else Ident->SetReadOnly(bloqueada);
}

// Fills both day pages from one day record: Detalle from the current quantities and prices,
// Original from the reserved ones. The wait comes first because the booking's days are read here.
void TResDetForm::ShowDias()
{
    if (!redodid_) return;
    redodid_->WaitEdThread();
    PrepararDias();
    const EG_RECORD eg = redodid_->GetEgRecord();
    const ED_RECORD r = redodid_->GetEdRecord(diaMostrado_);
    const bool cerrado = IsPeriodoCerrado(diaMostrado_, false);
    const bool noches = eg.Llegada != eg.Salida;
    Detalle->SetLocalizador(eg.Localizador);
    for (TDiaPanel* dia : {Detalle, Original}) {
        const bool original = dia == Original;
        dia->SetReadOnly(cerrado);
        TPersPanel& pers = dia->Estancia();
        pers.SetFecha(diaMostrado_);
        pers.SetPersonas(original ? r.PersonasReservadas : r.Personas);
        // Free places and the change stamp belong to the day as it stands, so only Detalle shows
        // them.
        if (!original) {
            pers.SetGratis(r.PlazasLibres);
            pers.SetUltimaModificacion(r.Sello);
        }
        // Sized 101 so that a concept code is its own index; index 0 is not used.
        std::array<int16_t, 101> cantidad{};
        std::array<int32_t, 101> precio{};
        for (const ConceptSlot& s : r.Conceptos) {
            const int c = s.Codigo;
            const bool hab = c >= 1 && c <= 20;
            // Other codes, such as the discount counts 91 to 94, have their own page and are not
            // shown here.
            if (!hab && (c < 51 || c > 65)) continue;
            const int16_t q = original ? s.CantidadReservada : s.Cantidad;
            // Service slots of the same code add up, 2 and 3 giving 5, while for a room code the
            // last slot counts. The price is the last slot's in either case.
            cantidad.at(static_cast<std::size_t>(c)) =
                hab ? q : static_cast<int16_t>(cantidad.at(static_cast<std::size_t>(c)) + q);
            precio.at(static_cast<std::size_t>(c)) = original ? s.PrecioReservado : s.Precio;
        }
        TConceptBox& habs = dia->Habitaciones();
        if (original) habs.Clear();
        // The departure day has no night to sell, so its room lines are cleared instead of filled.
        if (noches && diaMostrado_ < eg.Salida) {
            for (int t = 1; t <= 10; ++t) {
                habs.SetCantidad(t, cantidad.at(static_cast<std::size_t>(t)));
                habs.SetPrecio(t, precio.at(static_cast<std::size_t>(t)));
            }
        } else if (noches) {
            habs.Clear();
        }
        TConceptBox& servicios = dia->Servicios();
        if (original) servicios.Clear();
        for (int c = 51; c <= 65; ++c) {
            if (!servicios.Presente(c)) continue;
            servicios.SetCantidad(c, cantidad.at(static_cast<std::size_t>(c)));
            servicios.SetPrecio(c, precio.at(static_cast<std::size_t>(c)));
        }
    }
}

// Fills the Base page from the booking's summary. Callers that changed days run CalcRedodidBase
// first, because this method only shows the summary as it stands.
void TResDetForm::ShowBase()
{
    if (!redodid_) return;
    redodid_->WaitEdThread();
    const EG_RECORD eg = redodid_->GetEgRecord();
    TRedodidBase& base = redodid_->Base();
    Base->SetLocalizador(eg.Localizador);
    // Dates of an invoiced booking are fixed once its invoice is closed, or always with the option.
    const bool facturada = redodid_->Facturas().facturaNormal;
    Base->SetFechasFijas(facturada &&
                         (IsPeriodoCerrado(redodid_->GetFaRecord().Fecha, false) || OptNoModFechasDespuesDeFacturar()));
    Base->SetOferta(eg.Oferta);
    Base->SetLlegada(eg.Llegada);
    Base->SetSalida(eg.Salida);
    // Must follow the two dates, which decide ConNoches, and come before the quantities, which
    // need their lines.
    if (Base->ConNoches()) Base->Conceptos().AddHabTipos();
    else Base->Conceptos().RemoveHabTipos();
    TPersPanel& pers = Base->Estancia();
    pers.SetLlegada(eg.Llegada);
    pers.SetSalida(eg.Salida);
    pers.SetPersonas(static_cast<int16_t>(base.personas));
    pers.SetGratis(static_cast<int16_t>(base.plazasLibres));
    pers.SetGrupo(eg.TipoTarifa == 'G');
    if (eg.Llegada != eg.Salida) {
        for (int t = 1; t <= 10; ++t) {
            Base->Conceptos().SetCantidad(t, static_cast<int16_t>(base.GetHabitaciones(t)));
            Base->Conceptos().SetPrecio(t, base.GetPrecio(t));
        }
    }
    TServPanel& servicios = Base->Servicios();
    servicios.SetConNoches(eg.Llegada != eg.Salida);
    servicios.SetServiciosIncluidos(eg.ServiciosIncluidos != 0);
    // The plan first: it decides which meal options are offered.
    servicios.SetServicios(static_cast<int16_t>(base.regimen));
    servicios.SetOpcionComida(static_cast<int16_t>(base.regla));
    // A stay whose days differ is edited day by day.
    const bool uniforme = base.mismosDias && base.regimenCoherente;
    // Also fixed when the arrival falls in a closed period or the operator may only read.
    const bool fija = !uniforme || IsPeriodoCerrado(eg.Llegada, false) || IsSoloLectura();
    Base->SetReadOnly(fija);
    pers.SetPersonasBloqueadas(fija);
    for (TDiaPanel* dia : {Detalle, Original}) {
        dia->Estancia().SetLlegada(eg.Llegada);
        dia->Estancia().SetSalida(eg.Salida);
    }
    Detalle->SetLocalizador(eg.Localizador);
}

void TResDetForm::ShowPaqDesc()
{
    TDescPanel* desc = Desc();
    if (!desc) return;
    const EG_RECORD eg = redodid_->GetEgRecord();
    desc->SetReadOnly(IsPeriodoCerrado(eg.Llegada, false));
    desc->SetTipo(eg.Llegada == eg.Salida ? 'P' : eg.TipoTarifa);
    desc->SetPaquete(eg.Paquete);
    desc->SetNoches(static_cast<int32_t>(eg.Salida) - static_cast<int32_t>(eg.Llegada));
    desc->SetOferta(eg.Oferta);
    // The arrival day stands for the whole stay, because ApplyPaqDesc writes the same counts into
    // every day.
    const ED_RECORD r = redodid_->GetEdRecord(eg.Llegada);
    for (const ConceptSlot& s : r.Conceptos) {
        if (s.Codigo == kConceptoNinos || (s.Codigo >= 91 && s.Codigo <= 94)) desc->SetCantidad(s.Cantidad, s.Codigo);
    }
}

namespace {

std::vector<LineaDia> Lineas(const TDiaPanel& dia)
{
    std::vector<LineaDia> lineas;
    for (TConceptBox* box : {&dia.Habitaciones(), &dia.Servicios()}) {
        for (int c : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65}) {
            // Lines the page doesn't offer are left out. On Detalle that matters: AplicarDia
            // zeroes rooms and most services that no line brings.
            if (box->Presente(c)) lineas.push_back({c, box->GetCantidad(c), box->GetPrecio(c)});
        }
    }
    return lineas;
}

}  // namespace

int TResDetForm::ApplyDia(bool original)
{
    const TDiaPanel& pagina = original ? *Original : *Detalle;
    // Works on a copy of the day and puts it back only after AplicarDia succeeds. The error is
    // shown here, so callers need only look at the result.
    ED_RECORD r = redodid_->GetEdRecord(diaMostrado_);
    const std::vector<LineaDia> lineas = Lineas(pagina);
    if (const int rc = AplicarDia(r, original, pagina.Estancia().Personas(), lineas); rc != 0) {
        ErrorMessage(TextoDemasiadosConceptos(diaMostrado_), false);
        return rc;
    }
    (void)redodid_->PutEdRecord(diaMostrado_, r);
    return 0;
}

int TResDetForm::ApplyDetalle() { return ApplyDia(false); }

int TResDetForm::ApplyOriginal() { return ApplyDia(true); }

int TResDetForm::ApplyPaqDesc()
{
    TDescPanel* desc = Desc();
    // A page never visited has no panel, and so nothing to apply.
    if (!desc) return 0;
    EG_RECORD eg = redodid_->GetEgRecord();
    // Individual stays carry one count under code 56, groups four under 91 to 94;
    // AplicarDescuentos clears the codes of the other kind.
    const bool individual = eg.TipoTarifa == 'P' || eg.Llegada == eg.Salida;
    std::array<int32_t, 4> cantidades{};
    if (individual) {
        cantidades[0] = desc->GetCantidad(kConceptoNinos);
    } else {
        for (int i = 0; i < 4; ++i) cantidades.at(static_cast<std::size_t>(i)) = desc->GetCantidad(kConceptoDescuento1 + i);
    }
    // Every day is rewritten first, so that a refused day leaves the booking as it was.
    std::vector<std::pair<uint16_t, ED_RECORD>> dias;
    // The departure day is included. The test on 0 keeps a booking without an arrival date from
    // running through the calendar.
    for (uint16_t d = eg.Llegada; d <= eg.Salida && d != 0; ++d) {
        ED_RECORD r = redodid_->GetEdRecord(d);
        if (AplicarDescuentos(r, individual, cantidades) != 0) {
            ErrorMessage(TextoDemasiadosConceptos(d), false);
            return kDemasiadosConceptos;
        }
        dias.emplace_back(d, r);
        // The day counter has 16 bits and would wrap to 0 after 0xFFFF, so the loop ends before
        // the increment.
        if (d == 0xFFFF) break;
    }
    // The header changes only after every day has been accepted, for the same reason.
    eg.Paquete = desc->GetPaquete();
    eg.Oferta = desc->GetOferta();
    redodid_->SetEgRecord(eg);
    for (const auto& [d, r] : dias) (void)redodid_->PutEdRecord(d, r);
    return 0;
}

void TResDetForm::ApplyBase()
{
    EG_RECORD eg = redodid_->GetEgRecord();
    TPersPanel& pers = Base->Estancia();
    // New dates go into the booking before anything else, since the loops below run over the stay
    // as it will be.
    if (pers.Llegada() != eg.Llegada || pers.Salida() != eg.Salida) {
        Base->SetLlegada(pers.Llegada());
        Base->SetSalida(pers.Salida());
        redodid_->SetFechas(pers.Llegada(), pers.Salida());
        // Read again after SetFechas; with the older copy the SetEgRecord below would put the
        // former dates back.
        eg = redodid_->GetEgRecord();
        if (!EnEstancia(diaMostrado_, eg)) diaMostrado_ = eg.Llegada;
        Header->SetRedodid(eg);
    }
    TRedodidBase& base = redodid_->Base();
    base.personas = pers.Personas();
    base.plazasLibres = pers.Gratis();
    // Only a warning: accepting 0 persons cancels the booking, its extras stay.
    if (base.personas == 0 && TieneExtras(eg.Localizador)) ShowWarning("Cuidado, redodid tiene extras");
    // Without nights the page has no room lines, so the summary's room figures are left alone.
    if (Base->ConNoches()) {
        for (int t = 1; t <= 10; ++t) {
            base.SetHabitaciones(t, Base->Conceptos().GetCantidad(t));
            base.SetPrecio(t, Base->Conceptos().GetPrecio(t));
        }
    }
    const TServPanel& servicios = Base->Servicios();
    base.regla = servicios.OpcionComida();
    base.regimen = servicios.Servicios();
    eg.ServiciosIncluidos = servicios.ServiciosIncluidos() ? 1 : 0;
    // The header takes a single meal plan only when services are included and the days are alike;
    // otherwise its previous plan stays.
    if (servicios.ServiciosIncluidos() && base.mismosDias) {
        eg.Regimen = static_cast<int16_t>(base.regimen);
        eg.ComidaEntradaSalida = static_cast<int16_t>(base.regla);
    }
    redodid_->SetEgRecord(eg);
    // Free places are stored per day, so the one figure from the page goes into each day, the
    // departure included.
    for (uint16_t d = eg.Llegada; d <= eg.Salida && d != 0; ++d) {
        ED_RECORD r = redodid_->GetEdRecord(d);
        r.PlazasLibres = static_cast<int16_t>(base.plazasLibres);
        (void)redodid_->PutEdRecord(d, r);
        if (d == 0xFFFF) break;
    }
}

// Locks the window to the current page while it has changes not yet accepted, and frees the other
// tabs afterwards. Since only one page can be dirty, accepting or cancelling need deal with that
// one alone.
void TResDetForm::SetEditing(bool flag)
{
    ExitBar->SetEditing(flag);
    // The exit bar is told even when the state is the same; the tabs and panels need no second
    // pass.
    if (flag == editing_) return;
    editing_ = flag;
    // The agency lock depends on invoices and closed periods, which a save may have changed, so it
    // is worked out anew.
    if (!flag) SetIdentReadOnly();
    const int actual = Notebook->PageIndex();
    for (int i = 0; i < Notebook->PageCount(); ++i) {
        if (i == actual) continue;
        Notebook->SetTabEnabled(i, !flag);
        // Optional pages not yet visited have no panel; locking their tab is enough.
        if (TControl* panel = PanelDePagina(i)) panel->SetEnabled(!flag);
    }
}

void TResDetForm::DatosChange(TObject*)
{
    // A read-only operator's pages change nothing, so nothing is ever to accept.
    if (filling_ || layingOut_ || IsSoloLectura()) return;
    SetEditing(true);
}

// Applies the current page to the booking in memory, then checks the operator, then a new booking
// whose earlier save is in doubt, and only then saves. Each early return leaves the window in
// editing with the typed values, so the user can accept again or cancel.
void TResDetForm::AceptarClick(TObject*)
{
    const int pagina = Notebook->PageIndex();
    int rc = 0;
    switch (pagina) {
    case kCliente: AceptarCliente(); break;
    case kGeneral:
        // A D.N.I. whose letter does not correspond is refused, nothing applied.
        if (const std::string error = DniLetraError(Eg->Edit(TEgPanel::kDni)->Text()); !error.empty()) {
            BeepMessage(error);
            if (Eg->Edit(TEgPanel::kDni)->CanFocus()) Eg->Edit(TEgPanel::kDni)->SetFocus();
            return;
        }
        ApplyEgRecord(*Eg, *redodid_, TEgPaginas{Desc(), Panel(PaginaResDet::kHabitaciones), nullptr, nullptr, Header});
        break;
    case kBase: {
        (void)Base->Aceptar();
        ApplyBase();
        TRedodidBase& base = redodid_->Base();
        // With days that differ, one set of values for the whole stay would overwrite them, so the
        // summary is spread only over uniform days.
        if (base.mismosDias && base.regimenCoherente) (void)redodid_->ApplyRedodidBase();
        const EG_RECORD eg = redodid_->GetEgRecord();
        // The shown day may have dropped out of the stay with the new dates.
        if (!EnEstancia(diaMostrado_, eg)) diaMostrado_ = eg.Llegada;
        ShowDias();
        break;
    }
    case kDetalle:
        if (!Detalle->Aceptar()) return;
        rc = ApplyDetalle();
        if (rc == 0) {
            // A changed day can make the stay uniform or stop it being so, and the Base page's
            // lock depends on that.
            redodid_->CalcRedodidBase();
            ShowBase();
        }
        break;
    case kOriginal:
        if (!Original->Aceptar()) return;
        rc = ApplyOriginal();
        break;
    default: break;
    }
    auto* tarjeta = dynamic_cast<TTarjetaPanel*>(Panel(PaginaResDet::kTarjeta));
    // Indice gives -1 for a page without a tab, which no current page index matches.
    if (pagina == Indice(PaginaResDet::kTarjeta) && tarjeta) {
        // The General page shows the header as it is, so only the card data change.
        ApplyEgRecord(*Eg, *redodid_, TEgPaginas{Desc(), Panel(PaginaResDet::kHabitaciones), tarjeta, nullptr, Header});
    }
    if (pagina == Indice(PaginaResDet::kPaqDesc) && Desc()) {
        Desc()->Store();
        rc = ApplyPaqDesc();
    }
    // Null unless the notes page is the current one, and so it also serves below as the test for
    // saving notes.
    auto* memo =
        pagina == Indice(PaginaResDet::kObservaciones) ? dynamic_cast<TMemoPanel*>(Panel(PaginaResDet::kObservaciones)) : nullptr;
    // A refused rewrite leaves the page in editing: nothing was applied.
    if (rc != 0) return;
    if (OptOperadorObligatorio() && IdentificarOperador() == 0) {
        // Nothing written; the page stays in editing to identify and accept again, or cancel.
        ErrorMessage(kNoHayOperador, false);
        return;
    }
    // A new booking whose last save may have been stored is looked for before it is saved again.
    const bool repetida = altaIncierta_;
    if (altaIncierta_ && !AltaSinGrabar()) return;
    // The notes go with the save, in its group, over the header as this window read it; a header
    // changed elsewhere refuses both and the window keeps what was typed.
    if (memo) redodid_->SetNotas(NotasDeBloque(memo->GetMemo()));
    const TRedodidBase& base = redodid_->Base();
    // Created before the save so that it covers it; TrasGuardarFallido uses it to tell a refusal
    // from a lost server.
    const TServerCutWatch corte;
    // Holds for this save alone and is cleared right after it, ahead of any return.
    redodid_->keepOnStale = true;
    redodid_->derechoAgenciaFacturada = HasRight(kDerechoModAgenciaFacturada);  // for an invoice found in the save
    // No persons in a uniform stay means cancelling the booking; with differing days 0 persons
    // doesn't cancel it and an ordinary save runs.
    const bool guardada = base.mismosDias && base.personas == 0 ? redodid_->Anular() : redodid_->Save();
    redodid_->keepOnStale = false;
    bool incierta = false;
    // A failure goes on from here only when the outcome is unknown and the stored booking could be
    // read back. Editing then ends as after a save, with a warning in place of silence.
    if (!guardada && !TrasGuardarFallido(corte, incierta)) return;
    // The memo takes the notes back from the booking, so the page and a later Reload start from
    // the text that was saved.
    if (guardada && memo) memo->SetMemo(BloqueDeNotas(redodid_->GetNotas()));
    ShowEgRecord();
    SetEditing(false);
    if (incierta) ShowWarning(kGrabacionIncierta);  // said once the window shows what is stored
    if (guardada && repetida) ShowWarning(TextoAltaNoGrabada(redodid_->GetLocalizador()));
}

std::string TextoAltaGrabada(int32_t localizador)
{
    return "La redodid ya estaba grabada (localizador " + std::to_string(localizador) + "): se muestra lo que está guardado";
}

std::string TextoAltaNoGrabada(int32_t localizador)
{
    return "La redodid no estaba grabada: se ha grabado ahora (localizador " + std::to_string(localizador) + ")";
}

// Settles whether a new booking with an uncertain save is in the database. True means it is not
// there and the save may go on. False means stop, either because the check or the read failed, or
// because the booking was found and is now shown as stored.
bool TResDetForm::AltaSinGrabar()
{
    bool grabada = false;
    if (redodid_->AltaGrabada(grabada) != 0) {
        ShowWarning(kLecturaGuardadaFallida);
        return false;
    }
    if (!grabada) {
        // The doubt is settled, so the next accept won't search again; after a failed check it
        // stays set and the search is repeated.
        altaIncierta_ = false;
        return true;
    }
    const int32_t localizador = redodid_->LocalizadorAlta();
    if (!LeerGuardada(localizador)) return false;
    altaIncierta_ = false;
    ShowEgRecord();
    SetEditing(false);
    ShowWarning(TextoAltaGrabada(localizador));
    return false;
}

// Sorts out a save that did not succeed. It returns true only when the stored booking has been
// read back into the window, and incierta then tells the caller to warn. After a refusal, or for a
// new booking, it returns false and editing goes on.
bool TResDetForm::TrasGuardarFallido(const TServerCutWatch& corte, bool& incierta)
{
    if (redodid_->LastResult() == kHabitacionTomada)
        ErrorMessage("La habitación " + std::to_string(redodid_->TakenRoom()) + " ya está ocupada", false);
    // A refusal, also a header changed at another workstation (said by the save), wrote nothing:
    // the pages keep what was typed, the booking holds it, and what it was read as, until it is
    // stored or cancelled.
    const bool incierto =
        !redodid_->HeaderChanged() && SaveFailureOf(redodid_->LastResult(), corte) == TSaveFailure::OutcomeUnknown;
    if (!incierto) {
        // Marks that the booking in memory holds values that aren't stored, so that CancelarClick
        // reads it again instead of just restoring the page.
        sinGuardar_ = true;
        return false;
    }
    // A new booking has nothing stored to show: whether the save took is found out before its repeat.
    if (redodid_->GetLoadedEgRecord().Localizador == 0) {
        sinGuardar_ = true;
        // Only with a number already given to the new booking can AltaSinGrabar look for it; with
        // 0 there is nothing to search by and the next accept is a plain save.
        altaIncierta_ = redodid_->LocalizadorAlta() != 0;
        if (altaIncierta_) ShowWarning(kTextoAltaIncierta);
        return false;
    }
    // The save may or may not have been stored (a lost server): the window shows what is stored.
    incierta = LeerGuardada(redodid_->GetLoadedEgRecord().Localizador);
    return incierta;
}

bool TResDetForm::LeerGuardada(int32_t localizador)
{
    // Read first into a booking of its own: a read that fails leaves the window's booking as it was.
    TRedodid prueba;
    // The second load runs only after the trial one has succeeded, so a server out of reach is
    // noticed before the window's booking is touched.
    if (prueba.LoadByLocalizador(localizador) != 0 || redodid_->LoadByLocalizador(localizador) != 0) {
        ShowWarning(kLecturaGuardadaFallida);
        return false;
    }
    MostrarReserva();
    return true;
}

// Puts the booking as just read on the pages and clears the mark of unsaved values. The General
// page is not filled here: each path that leads here calls ShowEgRecord afterwards.
void TResDetForm::MostrarReserva()
{
    sinGuardar_ = false;
    const EG_RECORD eg = redodid_->GetEgRecord();
    if (!EnEstancia(diaMostrado_, eg)) diaMostrado_ = eg.Llegada;
    ShowCabecera();
    ShowDias();
    // The summary is worked out from the days just read, before ShowBase puts it on the page.
    redodid_->CalcRedodidBase();
    ShowBase();
    if (auto* memo = dynamic_cast<TMemoPanel*>(Panel(PaginaResDet::kObservaciones))) {
        if (redodid_->LoadNotas() == 0) memo->SetMemo(BloqueDeNotas(redodid_->GetNotas()));
        else ShowWarning(kLecturaGuardadaFallida);
    }
}

void TResDetForm::AgenciaChange(TObject* sender)
{
    if (filling_ || !redodid_) return;
    // The booking itself judges the change; 0 allows it, and any other result is the number of the
    // message shown.
    const int motivo = redodid_->CheckCambioAgencia(static_cast<int16_t>(Ident->GetAgencia()));
    if (motivo == 0) {
        DatosChange(sender);
        return;
    }
    ShowWarning(TRedodid::GetMensaje(motivo));
    Ident->Restore();
    Ident->SetAgRecord(redodid_->GetAgRecord());  // the booking's agency again, however it was chosen
    SetEditing(false);                            // the page shows the stored booking again
    // Set last, for the OnChange of the panel that follows this event; the handler in
    // SetupComponent uses it up.
    agenciaRechazada_ = true;
}

// Moves the chosen agency, client and company into the booking and derives the header fields that
// follow from them. The panel's records are copied first, and the header is read after the three
// setters so that their changes to it aren't lost.
void TResDetForm::AceptarCliente()
{
    const AG_RECORD ag = Ident->GetAgRecord();
    const CL_RECORD cl = Ident->GetClRecord();
    const EM_RECORD em = Ident->GetEmRecord();
    (void)redodid_->SetAgencia(ag.Numero);
    (void)redodid_->SetCliente(cl.Numero);
    (void)redodid_->SetEmpresa(em.Numero);
    // The agency as the booking now holds it (read from its file by SetAgencia).
    const AG_RECORD& agencia = redodid_->GetAgRecord().Numero == ag.Numero ? redodid_->GetAgRecord() : ag;
    EG_RECORD eg = redodid_->GetEgRecord();
    eg.Agencia = ag.Numero;
    eg.Cliente = cl.Numero;
    // Without a client on file the name and document already in the header stay.
    if (cl.Numero != 0) {
        eg.Nombre.SetTextCut(GetNombreCliente(cl));
        eg.Documento.SetTextCut(cl.Documento.Text());
        eg.Nacionalidad = cl.Nacionalidad;
    }
    eg.Empresa = em.Numero;
    // An agency with a price mode of its own leaves no room for a tariff number in the header.
    if (GetPrecioModo(agencia) != 0) eg.Tarifa = 0;
    const bool propia = IsAgenciaPropia(ag.Numero);
    // Another agency gives 'A'. With the house's own agency a company gives 'E', and without one
    // it is 'C'.
    eg.Titular = !propia ? 'A' : (em.Numero != 0 ? 'E' : 'C');
    eg.Intermediario = Ident->GetIntermediario();
    // Bookings of the house's own agency and of agencies limited to cash always get 'O'.
    if (propia || agencia.EstadoCuenta == kSoloContadoResdetform) eg.FormaPago = 'O';
    redodid_->SetEgRecord(eg);
    ShowCabecera();
    ShowEgRecord();
}

void TResDetForm::CancelarClick(TObject*)
{
    // A refused save left the typed values in the booking: it goes back to what is stored (a read
    // that fails is said, and the window stays in editing as it was).
    const bool releer = sinGuardar_ && redodid_->GetLoadedEgRecord().Localizador != 0;
    if (releer && !LeerGuardada(redodid_->GetLoadedEgRecord().Localizador)) return;
    const int pagina = Notebook->PageIndex();
    switch (pagina) {
    case kCliente: Ident->Restore(); break;
    case kGeneral: ShowEgRecord(); break;
    case kBase: Base->Restore(); break;
    case kDetalle: Detalle->Cancelar(); break;
    case kOriginal: Original->Cancelar(); break;
    default: break;
    }
    if (pagina == Indice(PaginaResDet::kPaqDesc) && Desc()) Desc()->Restore();
    if (auto* tarjeta = dynamic_cast<TTarjetaPanel*>(Panel(PaginaResDet::kTarjeta));
        tarjeta && pagina == Indice(PaginaResDet::kTarjeta))
        tarjeta->SetTarjeta(redodid_->GetEgRecord().Tarjeta);
    if (pagina == Indice(PaginaResDet::kObservaciones)) {
        if (auto* memo = dynamic_cast<TMemoPanel*>(Panel(PaginaResDet::kObservaciones))) memo->Reload();
    }
    if (releer) {  // every page as the booking is stored
        // Needed a second time, because the page's own Restore or Cancelar above may have brought
        // back values from before the read.
        MostrarReserva();
        ShowEgRecord();
    }
    SetEditing(false);
}

// Builds the panel of an optional page on its first visit, records it in paneles_ and fits it to
// its sheet. Pages with special needs have their own case; the rest are made by class name.
void TResDetForm::CrearPanel(PaginaResDet pagina)
{
    TControl* panel = nullptr;
    switch (pagina) {
    case PaginaResDet::kHabitaciones: {
        auto* hab = Create<resdet::THabPanel>(this);
        // Recorded and placed on its page before it is filled, so it already has its parent when
        // the booking arrives. The common lines at the end then only repeat this.
        paneles_.at(At(pagina)) = hab;
        hab->SetParent(Notebook->Page(Indice(pagina)));
        hab->SetRedodid(redodid_);
        panel = hab;
        break;
    }
    case PaginaResDet::kInternet: panel = Create<TInetPanel>(this); break;
    case PaginaResDet::kObsContrato: {
        auto* obs = Create<TObservPanel>(this);
        paneles_.at(At(pagina)) = obs;
        obs->SetParent(Notebook->Page(Indice(pagina)));
        ShowObsContrato(*obs);
        panel = obs;
        break;
    }
    case PaginaResDet::kObservaciones: {
        auto* memo = Create<TMemoPanel>(this);
        memo->OnChange = [this](TObject* sender) { DatosChange(sender); };
        (void)redodid_->LoadNotas();
        memo->SetMemo(BloqueDeNotas(redodid_->GetNotas()));
        panel = memo;
        break;
    }
    case PaginaResDet::kPaqDesc: {
        auto* desc = Create<TDescPanel>(this);
        desc->OnChange = [this](TObject* sender) { DatosChange(sender); };
        panel = desc;
        break;
    }
    default: {
        std::unique_ptr<TObject> made = ClassRegistry().Create(kClasesPaginas.at(At(pagina)));
        // The unique_ptr holds the object until the cast proves it is a control, so one of another
        // kind is freed on return. After the release the panel has no owner, and the window's
        // destructor deletes it.
        panel = dynamic_cast<TControl*>(made.get());
        if (!panel) {
            DebugLog(std::string("Redodid: clase no disponible ") + kClasesPaginas.at(At(pagina)));
            // The page stays empty with no panel recorded, so the next visit tries again.
            return;
        }
        (void)made.release();
        break;
    }
    }
    paneles_.at(At(pagina)) = panel;
    panel->SetParent(Notebook->Page(Indice(pagina)));
    FitPage(Indice(pagina));
}

void TResDetForm::ShowPagina(PaginaResDet pagina, bool primera)
{
    auto* page = dynamic_cast<TResDetPage*>(Panel(pagina));
    // Panels that aren't a TResDetPage were already filled by CrearPanel or by NotebookPageChange.
    if (!page) return;
    const EG_RECORD eg = redodid_->GetEgRecord();
    TResDetVista vista{*redodid_, eg, BusinessDate(), primera, nullptr};
    // The handler is passed only with the first showing; on later visits the page gets the booking
    // with no handler.
    if (primera) {
        // A change among the guests refreshes the header at once; on the other pages a change
        // starts editing.
        if (pagina == PaginaResDet::kDetalleClientes) vista.OnChange = [this](TObject* s) { DetalleClientesChange(s); };
        else vista.OnChange = [this](TObject* s) { DatosChange(s); };
    }
    page->ShowPagina(vista);
}

// Prepares the page just opened, after finishing with the one left behind. Page changes made while
// the window is filling, laying itself out or still without a booking are ignored.
void TResDetForm::NotebookPageChange(TObject*)
{
    if (filling_ || layingOut_ || !redodid_) return;
    const int nueva = Notebook->PageIndex();
    if (TQPanel* fija = nueva < kPaginasFijas ? dynamic_cast<TQPanel*>(PanelDePagina(nueva)) : nullptr; fija && IsSoloLectura())
        fija->SetReadOnly(true);
    // Assigning rooms can change the booking's room counts, so leaving that page recounts them and
    // refills Base and the days. It has to happen before lastPage_ is overwritten below.
    if (lastPage_ != -1 && lastPage_ == Indice(PaginaResDet::kHabitaciones)) {
        redodid_->CountPlanningRooms();
        ShowBase();
        ShowDias();
        if (OptNoShow()) ShowEgRecord();
    }
    lastPage_ = nueva;
    const EG_RECORD eg = redodid_->GetEgRecord();
    switch (nueva) {
    case kCliente: Ident->Resize(); return;
    case kGeneral:
        FillHabitacionBox(*Eg, *redodid_);
        Eg->SetReadOnly(IsPeriodoCerrado(eg.Llegada, false) || IsSoloLectura());
        return;
    case kBase:
        // Days may have been edited since the last visit, so the summary is recalculated each time
        // the page opens.
        redodid_->CalcRedodidBase();
        ShowBase();
        return;
    case kDetalle:
    // ShowDias keeps both day pages filled, so opening one needs no further work.
    case kOriginal: return;
    default: break;
    }
    for (int p = 0; p < kPaginasOpcionales; ++p) {
        const auto pagina = static_cast<PaginaResDet>(p);
        if (Indice(pagina) != nueva) continue;
        // Tested before CrearPanel, since afterwards the panel exists and the first visit could no
        // longer be told apart.
        const bool primera = Panel(pagina) == nullptr;
        if (primera) CrearPanel(pagina);
        TControl* panel = Panel(pagina);
        // Null when the page's class could not be created; the tab then simply stays empty.
        if (!panel) return;
        // The cast needs no check, because CrearPanel makes a TInetPanel for this page and nothing
        // else.
        if (pagina == PaginaResDet::kInternet) static_cast<TInetPanel*>(panel)->SetLocalizador(eg.Localizador);
        if (pagina == PaginaResDet::kPaqDesc) ShowPaqDesc();
        ShowPagina(pagina, primera);
        // Done on each visit and after the page was filled, so the lock is the last thing set. The
        // log and the invoices are not locked this way.
        if (IsSoloLectura() && pagina != PaginaResDet::kLog && pagina != PaginaResDet::kFacturas) SoloLectura(panel);
        return;
    }
}

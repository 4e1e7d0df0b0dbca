/*
 * Runs the new-booking window, from typing to saving, and can take several bookings in a row. The
 * controls' handlers copy what changes into datos_, BuildEgRecord turns that and the stay panel
 * into the booking object's base and header, and AceptarClick checks, rebuilds and saves. The flag
 * ocupado_ is set while code fills controls, so that the handlers don't take those changes for
 * typing. SetRedodid must come before anything that saves or opens the room page, because the
 * object belongs to the caller and is kept as a pointer.
 */
#include "frontoffice/booking/newresform.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/tipocl.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/controls/dayview.h"
#include "frontoffice/controls/identificar.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/editrows.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/masterdata/agcupo.h"
#include "frontoffice/masterdata/basepanel.h"
#include "frontoffice/masterdata/codeboxmembers.h"
#include "frontoffice/masterdata/conceptbox.h"
#include "frontoffice/masterdata/identpanel.h"
#include "frontoffice/masterdata/perspanel.h"
#include "frontoffice/masterdata/servpanel.h"
#include "frontoffice/redodidtion/redodid.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tapplication.h"

namespace {

// In row order, the same as filas_ and construida_ in BuildFilas. A leading '-' is not part of the
// text: it puts the row on the same line as the row shown before it.
constexpr const char* kCaptions[kNuevaFilas] = {"Tipo tarifa",    "Tarifa",       "Temporada",          "Cupo",
                                                "Bono",           "Loc. agencia", "Prepago solicitado", "-Importe prepago",
                                                "Obs. recepción", "Obs. cocina",  "Obs. gobernanta",    "Serie"};

// Gives a copy of record 1, or an empty record when it isn't found, so callers can read the fields
// without a check.
GD_RECORD Gendat()
{
    OwnTable gendat("GENDAT");
    return gendat->Find(1) ? gendat->Rec<GD_RECORD>() : GD_RECORD{};
}

// Agency 0 is not looked up; it gets the same empty record as an agency without an entry.
AT_RECORD AgTabla(int16_t agencia)
{
    OwnTable agtabla("AGTABLA");
    return agencia != 0 && agtabla->Find(agencia) ? agtabla->Rec<AT_RECORD>() : AT_RECORD{};
}

// The caller still has to set the parent. A maxLength of 0 leaves the edit's own limit as it is.
TQEdit* MakeEdit(TComponent* owner, int width, int maxLength)
{
    auto* e = Create<TQEdit>(owner);
    e->SetWidth(CharWidths(width) + 8);
    e->SetHeight(EditHeight());
    if (maxLength > 0) e->SetMaxLength(maxLength);
    return e;
}

}  // namespace

TNewResForm::TNewResForm(TComponent* owner) : TQForm(owner) {}

TNewResForm::~TNewResForm()
{
    // Both pointers lead into the object held by pageObject_, so they are dropped first. The
    // object itself goes here, while the panel it sits on still exists.
    page_ = nullptr;
    pageControl_ = nullptr;
    pageObject_.reset();
}

void TNewResForm::SetupComponent()
{
    TQForm::SetupComponent();
    // A replacement for this function has to be assigned after set-up, which would otherwise
    // overwrite it.
    IdentificarOperadorFn = [] { return IdentificarOperador(); };
    // Holds for the whole set-up, so events raised by filling the controls don't rebuild a header
    // or mark the window as edited.
    BusyScope busy(ocupado_);
    SetCaption("Nueva redodid");
    Grupo1 = Create<TQGroupBox>(this);
    Grupo1->SetParent(this);
    Grupo2 = Create<TQGroupBox>(this);
    Grupo2->SetParent(this);
    Ident = Create<TIdentPanel>(this);
    Ident->SetParent(Grupo1);
    Ident->SetConNacion(true);
    Ident->SetLocked(true);
    Ident->OnChange = [this](TObject*) { IdentChange(); };
    Ident->OnClienteChange = [this](TObject*) { ClienteChange(); };
    Ident->OnAgenciaChange = [this](TObject*) { AgenciaChange(); };
    Ident->OnEmpresaChange = [this](TObject*) { EmpresaChange(); };
    // Without the option the button stays null, which the layout checks for.
    if (OptPreAsignacion()) {
        HabitacionesButton = Create<TQButton>(this);
        HabitacionesButton->SetParent(Grupo1);
        HabitacionesButton->SetCaption("Habitaciones");
        HabitacionesButton->OnClick = [this](TObject*) { HabitacionesClick(); };
    }
    VisualizarButton = Create<TQButton>(this);
    VisualizarButton->SetParent(Grupo1);
    VisualizarButton->SetCaption("Visualizar");
    VisualizarButton->OnClick = [this](TObject*) { VisualizarClick(); };
    UltimoLabel = Create<TLabel>(this);
    UltimoLabel->SetParent(Grupo1);
    UltimoLabel->SetCaption("Localizador última redodid");
    UltimoEdit = MakeEdit(this, 12, 12);
    UltimoEdit->SetParent(Grupo1);
    UltimoEdit->SetReadOnly(true);

    Base = Create<TBasePanel>(this);
    Base->SetParent(Grupo2);
    // Set before the panel's handlers are attached.
    Base->Servicios().SetOpcionComida(0);
    Base->Servicios().SetServicios(0);
    Base->OnChange = [this](TObject* s) { DatosChange(s); };
    Base->OnFechasChange = [this](TObject* s) { DatosChange(s); };
    Filas = Create<TQPanel>(this);
    Filas->SetParent(Grupo2);
    Filas->SetBevelWidth(0);
    BuildFilas();

    ExitBar = Create<TExitBar>(this);
    ExitBar->SetAskToSave(true);
    ExitBar->SetParent(this);
    ExitBar->OnAccept = [this](TObject*) { AceptarClick(); };
    ExitBar->OnCancel = [this](TObject*) { CancelarClick(); };
    ExitBar->OnExitClick = [this](TObject*) { Close(); };
    FaltaLabel = Create<TLabel>(this);
    // A child of the bar, so the layout gives it coordinates relative to the bar.
    FaltaLabel->SetParent(ExitBar);

    if (OptUsarCupos()) {
        Cupos = Create<TAgCupoDisponible>(this);
        Cupos->Show();
        Cupos->Hide();
    }
    // The allotment row starts hidden; it appears when an agency with an allotment is set.
    ShowFila(kCupo, false);
    ImportePrepago->SetReadOnly(true);
    Resize();
    CheckAceptar();
}

void TNewResForm::BuildFilas()
{
    TipoTarifa = Create<TPartGrupoBox>(this);
    Tarifa = Create<TTarifaBox>(this);
    Temporada = Create<TTemporadaBox>(this);
    Cupo = Create<TQCheckBox>(this);
    Bono = MakeEdit(this, 12, 12);
    LocAgencia = MakeEdit(this, 15, 15);
    Prepago = Create<TQCheckBox>(this);
    ImportePrepago = Create<TNEdit>(this);
    ImportePrepago->SetEType('M');
    ImportePrepago->SetEMask("12");
    ImportePrepago->SetWidth(CharWidths(12) + 8);
    ImportePrepago->SetHeight(EditHeight());
    ObsRecepcion = MakeEdit(this, 35, 35);
    ObsCocina = MakeEdit(this, 35, 35);
    ObsGobernanta = MakeEdit(this, 35, 35);
    Serie = Create<TQCheckBox>(this);
    // The position in this array is the row number less one, and ShowFila and the captions rely on
    // it. A new row needs its place here, in construida_ and in kCaptions alike.
    filas_ = {TipoTarifa, Tarifa,         Temporada,    Cupo,      Bono,          LocAgencia,
              Prepago,    ImportePrepago, ObsRecepcion, ObsCocina, ObsGobernanta, Serie};
    // Which rows the options allow at all. The controls of the others are created too, only
    // hidden, so the rest of the code can read and clear them without null checks.
    construida_ = {
        true, OptHabilitarTarifas(), OptModificarTarifa(), true, true, OptLocalizadorDeAgencia(), true, true, true, true,
        true, OptIntroducirSeries()};
    for (int i = 0; i < kNuevaFilas; ++i) {
        const std::string caption = kCaptions[i];
        auto* label = Create<TLabel>(this);
        label->SetParent(Filas);
        label->SetCaption(caption[0] == '-' ? caption.substr(1) : caption);
        etiquetas_[static_cast<size_t>(i)] = label;
        TControl* c = filas_[static_cast<size_t>(i)];
        c->SetParent(Filas);
        // A control lower than an edit is raised to that height, so the lines of the panel stay
        // even.
        if (c->Height() < EditHeight()) c->SetHeight(EditHeight());
        mostrada_[static_cast<size_t>(i)] = construida_[static_cast<size_t>(i)];
        c->SetVisible(mostrada_[static_cast<size_t>(i)]);
        label->SetVisible(mostrada_[static_cast<size_t>(i)]);
    }
    // Comes before its handler is attached, so this first value doesn't count as a change.
    TipoTarifa->SetTipo('P');
    TipoTarifa->OnChange = [this](TObject*) { BoxChange(); };
    Tarifa->OnChange = [this](TObject*) { BoxChange(); };
    Temporada->OnChange = [this](TObject*) { BoxChange(); };
    for (TQCheckBox* box : {Cupo, Prepago, Serie}) box->OnClick = [this](TObject* s) { DatosChange(s); };
    // These text fields do both: DatosChange rebuilds the header, and IdentChange then reads the
    // name again and updates the editing state or the line of what is missing.
    for (TQEdit* e : {Bono, LocAgencia, ObsRecepcion, ObsCocina, ObsGobernanta})
        e->OnChange = [this](TObject* s) {
            DatosChange(s);
            IdentChange();
        };
    ImportePrepago->OnChange = [this](TObject* s) {
        DatosChange(s);
        IdentChange();
    };
}

void TNewResForm::ShowFila(int fila, bool shown)
{
    // Rows are numbered from 1, arrays from 0. A row the options left out stays hidden even when
    // shown is true, so callers needn't ask the option again.
    const auto i = static_cast<size_t>(fila - 1);
    mostrada_[i] = shown && construida_[i];
    filas_[i]->SetVisible(mostrada_[i]);
    etiquetas_[i]->SetVisible(mostrada_[i]);
    // During set-up the bar doesn't exist yet, and during a layout the change is picked up by that
    // layout or the next one.
    if (!layingOut_ && ExitBar) Resize();
}

void TNewResForm::LayoutFilas()
{
    // Offsets from the panel's top edge first (the frame is y-up), then the bounds.
    const int gap = GapWidth();
    // The label column is as wide as the widest caption shown, so hiding a row can narrow the
    // panel.
    int labelWidth = 0;
    for (size_t i = 0; i < kNuevaFilas; ++i)
        if (mostrada_[i]) labelWidth = std::max(labelWidth, TextWidth(etiquetas_[i]->Caption()));
    struct Place {
        size_t fila;
        int x, top;
    };
    std::vector<Place> places;
    int y = 0, right = 0, height = 0, previousRight = 0, previousTop = 0;
    bool any = false;
    for (size_t i = 0; i < kNuevaFilas; ++i) {
        if (!mostrada_[i]) continue;
        TControl* c = filas_[i];
        int x = labelWidth + gap;
        // Same line, to the right of the row before. With that row ending at 100, a gap of 8 and a
        // caption 60 wide, the control starts at 100 + 8 + 60 + 8 = 176. If no row is shown before
        // it, it gets a normal line of its own.
        if (kCaptions[i][0] == '-' && any) {
            x = previousRight + gap + TextWidth(etiquetas_[i]->Caption()) + gap;
            y = previousTop;
        } else if (any) {
            y = height + gap / 2;
        }
        places.push_back({i, x, y});
        previousRight = x + c->Width();
        previousTop = y;
        right = std::max(right, previousRight);
        height = std::max(height, y + c->Height());
        any = true;
    }
    // The total height must be known before the second pass, which turns offsets from the top into
    // bottoms.
    Filas->SetBounds(Filas->Left(), Filas->Bottom(), right, height);
    for (const Place& p : places) {
        TControl* c = filas_[p.fila];
        TLabel* label = etiquetas_[p.fila];
        // The '-' alone doesn't decide: a row placed in the normal column, because it was the
        // first shown, has its label there as well.
        const bool inLine = kCaptions[p.fila][0] == '-' && p.x != labelWidth + gap;
        const int labelLeft = inLine ? p.x - gap - TextWidth(label->Caption()) : 0;
        const int labelWidthHere = inLine ? TextWidth(label->Caption()) : labelWidth;
        // For a panel 100 high, a control 20 high at offset 30 gets its bottom at 100 - 30 - 20 =
        // 50.
        c->SetBounds(p.x, height - p.top - c->Height(), c->Width(), c->Height());
        label->SetBounds(labelLeft, height - p.top - CharHeights(1) - 2, labelWidthHere, CharHeights(1));
    }
}

void TNewResForm::Resize()
{
    TQForm::Resize();
    // The size changes below can lead back here, and the early calls come before the bar exists;
    // in both cases just the base class's part runs.
    if (layingOut_ || !ExitBar) return;
    layingOut_ = true;
    const int gap = GapWidth();
    const int caption = CharHeights(1) + gap;  // the group box's caption line
    const int button = TExitBar::ButtonHeight();
    // Heights first: the taller group gives both their height.
    LayoutFilas();
    // From the top: caption line, identification panel, the room button if there is one, and the
    // button row at the bottom with its gaps.
    const int h1 = caption + Ident->Height() + gap + (HabitacionesButton ? button + gap : 0) + button + 2 * gap;
    const int h2 = caption + Base->Height() + gap + Filas->Height() + gap;
    const int height = std::max(h1, h2);
    // The first group must hold the wider of the panel and the bottom line, which is the view
    // button, the label and the locator edit side by side.
    const int w1 = std::max(Ident->Width(), CharWidths(11) + TextWidth(UltimoLabel->Caption()) + UltimoEdit->Width() + 2 * gap);
    const int w2 = std::max(Base->Width(), Filas->Width());
    // The bar is laid out twice: now for its top edge, on which the groups stand, and again below
    // when the client width is final.
    ExitBar->Resize();
    const int groupsBottom = TopPlusGap(*ExitBar);
    Grupo1->SetBounds(gap, groupsBottom, w1 + 2 * gap, height);
    Grupo2->SetBounds(RightPlusGap(*Grupo1), groupsBottom, w2 + 2 * gap, height);
    // First group: the identification panel on top, "Habitaciones" under it, the locator's line at the bottom.
    Ident->SetBounds(gap, height - caption - Ident->Height(), Ident->Width(), Ident->Height());
    if (HabitacionesButton)
        HabitacionesButton->SetBounds(gap, Ident->Bottom() - gap - button, std::max(HabitacionesButton->Width(), CharWidths(14)),
                                      button);
    VisualizarButton->SetBounds(gap, gap, std::max(VisualizarButton->Width(), CharWidths(11)), button);
    UltimoLabel->SetBounds(RightPlusGap(*VisualizarButton), gap + 2, TextWidth(UltimoLabel->Caption()), CharHeights(1));
    // Aligned to the group's right inner edge, so it keeps its place whatever the label's width.
    UltimoEdit->SetBounds(w1 + gap - UltimoEdit->Width(), gap, UltimoEdit->Width(), UltimoEdit->Height());
    // Second group: the stay panel on top, the rows under it.
    Base->SetBounds(gap, height - caption - Base->Height(), Base->Width(), Base->Height());
    Filas->SetBounds(gap, Base->Bottom() - gap - Filas->Height(), Filas->Width(), Filas->Height());
    SetClientWidth(Grupo2->Left() + Grupo2->Width() + gap);
    ExitBar->Resize();
    // Uses the space to the left of the accept button; the width is kept at 1 or more when there
    // is none.
    FaltaLabel->SetBounds(0, (TExitBar::ButtonHeight() - CharHeights(1)) / 2, std::max(1, ExitBar->AcceptButton()->Left() - gap),
                          CharHeights(1));
    SetClientHeight(Grupo1->Top() + gap);
    // The room page covers the whole client area. Its holder is made on first use, so before that
    // there is nothing to place.
    if (PageHolder) {
        PageHolder->SetBounds(0, 0, ClientWidth(), ClientHeight());
        SalirPageButton->SetBounds(gap, gap, std::max(SalirPageButton->Width(), CharWidths(8)), button);
        if (pageControl_)
            pageControl_->SetBounds(gap, TopPlusGap(*SalirPageButton), std::max(1, ClientWidth() - 2 * gap),
                                    std::max(1, ClientHeight() - TopPlusGap(*SalirPageButton) - gap));
    }
    PlaceCupos(Cupos && OptMostrarCuposDisp());
    layingOut_ = false;
}

// The dialog at the bottom of the screen with the allotment window right above it, or centred.
void TNewResForm::PlaceCupos(bool abajo)
{
    // Centring comes first because it also gives the horizontal position, which is kept when the
    // window then moves to the bottom edge.
    Center();
    if (!abajo) return;
    SetBottom(0);
    if (Cupos) {
        Cupos->SetLeft(Left());
        Cupos->SetBottom(Top());
    }
}

void TNewResForm::SetRedodid(TRedodid& redodid)
{
    // Just the address is kept, so the caller's object must outlive this form's use of it.
    redodid_ = &redodid;
    const int16_t propia = Gendat().AgenciaPropia;
    // The house's agency is the starting choice and also the default to which Clear returns.
    datos_.Agencia = propia;
    agenciaDefecto_ = propia;
    AgenciaRecord(propia);
    BusyScope busy(ocupado_);
    Ident->SetAgencia(propia);
    ShowSerie();
}

void TNewResForm::AgenciaRecord(int16_t numero)
{
    // An unknown number leaves an empty agency record, while datos_.Agencia still takes the
    // number. Code that needs the record therefore tests agRecord_.Numero, not datos_.Agencia.
    agRecord_ = {};
    if (numero != 0) {
        OwnCursor ag("AGNUMERO");
        ag->Clear();
        ag->Rec<AG_RECORD>().Numero = numero;
        if (ag->Find()) agRecord_ = ag->Rec<AG_RECORD>();
    }
    datos_.Agencia = numero;
}

void TNewResForm::SetLlegada(uint16_t fecha)
{
    BusyScope busy(ocupado_);
    // Resets the whole stay, persons and rooms included, not just the dates. With 0 it ends there:
    // arrival today, one night, and no preset for Clear to use again.
    ClearEstancia();
    llegadaPreset_ = fecha;
    if (fecha == 0) return;
    datos_.Llegada = fecha;
    // Kind 4 gives a stay without a night; the other kinds start with one night. tipo_ must
    // therefore be set before this method is called.
    datos_.Salida = tipo_ == 4 ? fecha : NextDate(fecha);
    Base->SetLlegada(datos_.Llegada);
    Base->SetSalida(datos_.Salida);
    // Read back, so that datos_ holds the departure the panel really took.
    datos_.Salida = Base->Salida();
}

void TNewResForm::SetSalida(uint16_t fecha)
{
    // No date, or one before the arrival, changes nothing. The same day as the arrival is
    // accepted.
    if (fecha == 0 || fecha < datos_.Llegada) return;
    BusyScope busy(ocupado_);
    Base->SetSalida(fecha);
    datos_.Salida = Base->Salida();
}

void TNewResForm::SetAgRecord(const AG_RECORD& ag)
{
    {
        // The defaults are set inside this block before Clear runs, because Clear fills the panel
        // and the prepayment box from them.
        BusyScope busy(ocupado_);
        agRecord_ = ag;
        datos_.Agencia = ag.Numero;
        agenciaDefecto_ = ag.Numero;
        prepagoDefecto_ = ag.EstadoCuenta == 1;
        Base->SetPrecioModo(GetPrecioModo(ag));
        ShowFila(kCupo, ag.Cupo != 0);
    }
    Clear();
}

void TNewResForm::SetClRecord(const CL_RECORD& cl)
{
    // Must come first: it would otherwise wipe the client record, name and company set below.
    Clear();
    BusyScope busy(ocupado_);
    clRecord_ = cl;
    datos_.Cliente = cl.Numero;
    datos_.Empresa = cl.Empresa;
    datos_.Nombre = GetNombreCliente(cl);
    const int16_t propia = Gendat().AgenciaPropia;
    AgenciaRecord(propia);
    agenciaDefecto_ = propia;
    // These defaults let Clear bring the same client back for the next booking of this window.
    clienteDefecto_ = cl.Numero;
    empresaDefecto_ = cl.Empresa;
    prepagoDefecto_ = cl.EstadoCuenta == 1;
    Ident->SetAgencia(propia);
    Ident->SetClRecord(cl);
    Ident->SetIntermediario(0);
    ShowSerie();
}

std::string TNewResForm::Falta() const
{
    // Returns the first thing missing, in the order checked, and an empty text when the booking
    // may be saved. The accept button's state and the warning in AceptarClick both come from here.
    if (datos_.Agencia == 0) return "Falta la agencia";
    if (datos_.Nombre.empty()) return "Falta el nombre";
    if (datos_.Llegada == 0 || datos_.Salida == 0) return "Faltan las fechas";
    // A booking for nobody, or where no room can be asked for, would be saved empty.
    if (SyncCatalog().Table("HATIPO").Count() == 0) return "No hay tipos de habitación: se crean en «Tipos» de «Datos fijos»";
    if (Base->Estancia().Personas() == 0) return "Faltan las personas";
    if (OptPreAsignacionObligatoria()) {
        // The rooms asked for are read from the booking object's base, so they are as recent as
        // the last BuildEgRecord. Without a room page the chosen count is -1, which matches no
        // number asked; one room asked with a preset room passes without opening the page.
        int32_t pedidas = 0;
        for (int tipo = 1; tipo <= 10; ++tipo) pedidas += redodid_ ? redodid_->Base().GetHabitaciones(tipo) : 0;
        const auto elegidas = page_ ? static_cast<int32_t>(page_->GetHabitaciones().size()) : -1;
        if (!((page_ && elegidas == pedidas) || (habitacion_ != 0 && pedidas == 1)))
            return "Faltan las habitaciones en «Habitaciones»";
    }
    return {};
}

void TNewResForm::CheckAceptar()
{
    if (!ExitBar) return;
    const std::string falta = Falta();
    ExitBar->SetAcceptEnabled(falta.empty());
    // The text appears only while something is being edited, so a window just opened or emptied
    // doesn't complain; the button is disabled all the same.
    FaltaLabel->SetCaption(ExitBar->Editing() ? falta : std::string());
}

void TNewResForm::SetEditing(bool editing)
{
    ExitBar->SetEditing(editing);
    CheckAceptar();  // also empties the line of what is missing
}

// Copies the stay panel's persons, free places, rooms, prices and board into the booking object's
// base. It is emptied first, so nothing remains from an earlier build. Room types run from 1 to
// 10.
void TNewResForm::StoreRedodidBase()
{
    TRedodidBase& b = redodid_->Base();
    b.Clear();
    b.personas = Base->Estancia().Personas();
    b.plazasLibres = Base->Estancia().Gratis();
    for (int tipo = 1; tipo <= 10; ++tipo) {
        b.SetHabitaciones(tipo, Base->Conceptos().GetCantidad(tipo));
        b.SetPrecio(tipo, Base->Conceptos().GetPrecio(tipo));
    }
    b.regla = Base->Servicios().OpcionComida();
    b.regimen = Base->Servicios().Servicios();
}

void TNewResForm::BuildEgRecord()
{
    // Without a booking object there is nowhere to build, and datos_ stays as it was.
    if (!redodid_) return;
    TNewResDatos& d = datos_;
    // Everything is gathered anew on each call, so the header follows the controls even where a
    // handler stored nothing itself.
    const AT_RECORD at = AgTabla(d.Agencia);
    d.AgenciaPropia = IsAgenciaPropia(d.Agencia);
    d.AgenciaTitular = at.PrecioModo != 0;
    d.EstadoCuenta = agRecord_.EstadoCuenta;
    d.AgenciaConCupo = agRecord_.Cupo != 0;
    // The price mode is asked only of an agency record that was really found; otherwise it is 0.
    d.PrecioModo = agRecord_.Numero != 0 ? GetPrecioModo(agRecord_) : 0;
    d.Documento = Ident->GetDniCliente();
    d.ClRecord = clRecord_;
    d.Intermediario = Ident->GetIntermediario();
    d.NacionPanel = Ident->GetNacion();
    d.ComunidadPanel = Ident->GetComunidad();
    d.TipoTarifa = TipoTarifa->GetTipo() == 'G' ? 'G' : 'P';
    d.Tarifa = Tarifa->GetCode();
    d.Temporada = Temporada->GetCode();
    d.Cupo = Cupo->Checked();
    d.Bono = Bono->Caption();
    // A row left out by the options gives an empty text.
    d.LocAgencia = construida_[kLocAgencia - 1] ? LocAgencia->Caption() : "";
    d.Prepago = Prepago->Checked();
    d.ImportePrepago = ImportePrepago->GetELongInt();
    d.ObsRecepcion = ObsRecepcion->Caption();
    d.ObsCocina = ObsCocina->Caption();
    d.ObsGobernanta = ObsGobernanta->Caption();
    const GD_RECORD gd = Gendat();
    d.ExtrasPrincipal = gd.Opciones4;
    d.Intermediarios = OptIntermediarios();
    d.HabilitarTarifas = OptHabilitarTarifas();
    d.ModificarTarifa = OptModificarTarifa();
    // Without persons (also the field emptied to type others) the stay panel's accept would set every
    // room and price typed to 0; the dialog's accept refuses a booking without persons anyway.
    if (Base->Estancia().Personas() != 0) {
        // Accepting can raise the panel's change events, and DatosChange would call this method
        // again; the flag stops that.
        BusyScope busy(ocupado_);
        (void)Base->Aceptar();  // a refusal was shown and the stored values put back
    }
    // The dates and the base are read after the panel's accept, since a refusal there may have put
    // back other values than those typed.
    d.Llegada = Base->Llegada();
    d.Salida = Base->Salida();
    StoreRedodidBase();
    d.ServiciosIncluidos = Base->Servicios().ServiciosIncluidos();
    // A negative choice is written as 0, here and for the meal option.
    d.Servicios = Base->Servicios().Servicios() < 0 ? int16_t{0} : Base->Servicios().Servicios();
    d.OpcionComida = Base->Servicios().OpcionComida() < 0 ? int16_t{0} : Base->Servicios().OpcionComida();
    // The new header's empty days must not recompute the base just stored.
    const bool keep = redodid_->keepBase;
    redodid_->keepBase = true;
    redodid_->LoadEgRecord(BuildNewResHeader(d));
    // The caller's setting is put back before the stored base is applied to the booking with its
    // new header.
    redodid_->keepBase = keep;
    (void)redodid_->ApplyRedodidBase();
}

void TNewResForm::DatosChange(TObject* sender)
{
    // Without a prepayment the amount is locked and set to 0. The flag is needed because the
    // amount has a handler that leads back to this method.
    if (sender == Prepago) {
        ImportePrepago->SetReadOnly(!Prepago->Checked());
        if (!Prepago->Checked()) {
            BusyScope busy(ocupado_);
            ImportePrepago->SetValue(int32_t{0});
        }
    }
    // Placed before the busy test, so the allotment is checked on changes made by code as well.
    // The box is unchecked when the agency has nothing for the dates.
    if (Cupos && Cupo->Checked()) {
        Cupos->SetAgRecord(Ident->GetAgRecord());
        Cupos->SetDesde(Base->Estancia().Llegada());
        Cupos->SetHasta(Base->Estancia().Salida());
        if (!Cupos->HayCupo()) Cupo->SetChecked(false);
    }
    if (Cupos && OptMostrarCuposDisp()) Cupos->SetVisible(Cupo->Checked());
    if (ocupado_) return;
    if (sender == Base) {
        const int32_t personas = Base->Estancia().Personas();
        // The tariff kind is set only when the number of persons changes, so a kind chosen by hand
        // survives a change of dates or rooms. With a limit of 20, 21 persons give 'G' and 20 give
        // 'P'.
        if (personas != personasVistas_) {
            personasVistas_ = personas;
            BusyScope busy(ocupado_);
            TipoTarifa->SetTipo(personas > Gendat().LimitePrecioPersona ? 'G' : 'P');
        }
        datos_.Llegada = Base->Estancia().Llegada();
        datos_.Salida = Base->Estancia().Salida();
    }
    // The rebuild comes before SetEditing, whose check of the rooms asked reads the base stored
    // here.
    BuildEgRecord();
    SetEditing(true);
}

void TNewResForm::IdentChange()
{
    if (ocupado_) return;
    // A name emptied again doesn't end the editing state; it just updates the accept button and
    // the message.
    datos_.Nombre = Ident->GetNombreCliente();
    if (!datos_.Nombre.empty()) SetEditing(true);  // a name typed is work the close box asks about
    else CheckAceptar();
}

void TNewResForm::BoxChange()
{
    // Nothing is rebuilt here. The box's new value reaches the header with the next BuildEgRecord,
    // at the latest on accepting.
    if (ocupado_) return;
    SetEditing(true);
}

void TNewResForm::EmpresaChange()
{
    if (ocupado_) return;
    datos_.Empresa = Ident->GetEmpresa();
    SetEditing(true);
}

void TNewResForm::ClienteChange()
{
    if (ocupado_) return;
    // The same client chosen again changes nothing, so remarks and tariff edited since are kept.
    // Client 0 passes each time, since its typed name may differ.
    if (Ident->GetCliente() == datos_.Cliente && datos_.Cliente != 0) return;
    datos_.Cliente = Ident->GetCliente();
    clRecord_ = Ident->GetClRecord();
    datos_.Nombre = datos_.Cliente == 0 ? Ident->GetNombreCliente() : GetNombreCliente(clRecord_);
    datos_.Empresa = clRecord_.Empresa;
    BusyScope busy(ocupado_);
    // The client's account state decides the prepayment only under an agency of the house; under
    // another agency, AgenciaChange has set it from that agency.
    if (IsAgenciaPropia(static_cast<int16_t>(Ident->GetAgencia()))) Prepago->SetChecked(clRecord_.EstadoCuenta == 1);
    // Replaces the reception remarks typed so far, but only when the client has some.
    if (!clRecord_.Observaciones.Raw().empty()) ObsRecepcion->SetCaption(clRecord_.Observaciones.Text());
    // The client type's tariff comes first, if that option is on and the type is found. The
    // client's own tariff is used only when the code is still 0 after that.
    if (OptHabilitarTarifas()) {
        if (OptActTipoCliente() && clRecord_.TipoCliente != 0) {
            OwnTable tipocl("TIPOCL");
            if (tipocl->Find(clRecord_.TipoCliente)) Tarifa->SetCode(tipocl->Rec<TP_RECORD>().Tarifa);
        }
        if (Tarifa->GetCode() == 0) Tarifa->SetCode(Ident->GetTarifaCliente());
    }
    ocupado_ = false;
    SetEditing(true);
}

void TNewResForm::AgenciaChange()
{
    // Must be tested before the record is read, because AgenciaRecord stores the new number and
    // the two would then be equal.
    if (ocupado_ || Ident->GetAgencia() == datos_.Agencia) return;
    AgenciaRecord(static_cast<int16_t>(Ident->GetAgencia()));
    {
        BusyScope busy(ocupado_);
        Prepago->SetChecked(agRecord_.EstadoCuenta == 1);
        ImportePrepago->SetReadOnly(!Prepago->Checked());
        const int modo = agRecord_.Numero != 0 ? GetPrecioModo(agRecord_) : 0;
        Base->SetPrecioModo(modo);
        if (datos_.Agencia != 0) {
            // Follows the rule of the header, which takes a tariff only in price mode 0.
            ShowFila(kTarifa, modo == 0);
            ShowFila(kCupo, agRecord_.Cupo != 0);
        }
        ShowSerie();
    }
    SetEditing(true);
}

// "Serie" only for an agency that is neither 0 nor of the house.
void TNewResForm::ShowSerie()
{
    const bool shown = datos_.Agencia != 0 && !IsAgenciaPropia(datos_.Agencia);
    // A check left on a hidden row would make Clear keep the old booking's data without the user
    // seeing why.
    if (!shown) Serie->SetChecked(false);
    ShowFila(kSerie, shown);
}

void TNewResForm::Clear()
{
    // With "Serie" checked, the data typed stays for the next booking of the series and just the
    // editing state ends.
    if (!Serie->Checked()) {
        BusyScope busy(ocupado_);
        datos_.Nombre.clear();
        datos_.Cliente = 0;
        datos_.Empresa = 0;
        clRecord_ = {};
        personasVistas_ = 0;
        TipoTarifa->SetTipo('P');
        Tarifa->SetCode(0);
        Temporada->SetCode(0);
        Cupo->SetChecked(false);
        for (TQEdit* e : {Bono, LocAgencia, ObsRecepcion, ObsCocina, ObsGobernanta}) e->SetCaption("");
        ImportePrepago->SetValue(int32_t{0});
        ImportePrepago->SetReadOnly(true);
        // Sets today's dates along with the empty stay; the preset arrival goes in afterwards, or
        // it would be lost.
        ClearEstancia();
        datos_.Llegada = llegadaPreset_ != 0 ? llegadaPreset_ : BusinessDate();
        // Kind 4 keeps arrival and departure on one day only when an arrival was preset; without
        // one, the stay is one night from the business date.
        datos_.Salida = tipo_ == 4 && llegadaPreset_ != 0 ? datos_.Llegada : NextDate(datos_.Llegada);
        Base->SetLlegada(datos_.Llegada);
        Base->SetSalida(datos_.Salida);
        Ident->SetEmpresa(empresaDefecto_);
        Ident->SetCliente(clienteDefecto_);
        Ident->SetAgencia(agenciaDefecto_);
        Ident->SetIntermediario(0);
        // Reads the default agency's record again, which the price mode below needs.
        AgenciaRecord(agenciaDefecto_);
        Prepago->SetChecked(prepagoDefecto_);
        ImportePrepago->SetReadOnly(!prepagoDefecto_);
        Base->SetPrecioModo(agRecord_.Numero != 0 ? GetPrecioModo(agRecord_) : 0);
        ShowSerie();
    }
    SetEditing(false);
}

// Brings the stay panel to its starting state: one night from the business date, nobody, no rooms
// or prices of types 1 to 10, and the board the options give. The flag keeps these calls from
// building a header each.
void TNewResForm::ClearEstancia()
{
    BusyScope busy(ocupado_);
    const uint16_t hoy = BusinessDate();
    datos_.Llegada = hoy;
    datos_.Salida = NextDate(hoy);
    Base->SetLlegada(datos_.Llegada);
    Base->SetSalida(datos_.Salida);
    Base->Estancia().SetPersonas(0);
    for (int tipo = 1; tipo <= 10; ++tipo) {
        Base->Conceptos().SetCantidad(tipo, 0);
        Base->Conceptos().SetPrecio(tipo, 0);
    }
    Base->Servicios().SetOpcionComida(0);
    Base->Servicios().SetServicios(OptAlojYDesayuno() ? 1 : 0);
    Base->Servicios().SetServiciosIncluidos(OptServIncluidos());
}

bool TNewResForm::CheckCupo()
{
    // True means the save may go on. Nothing is checked when the allotment window isn't in use or
    // the booking doesn't draw on the allotment.
    if (!Cupos || !Cupo->Checked()) return true;
    const uint16_t llegada = Base->Estancia().Llegada(), salida = Base->Estancia().Salida();
    if (salida <= llegada) return true;  // a day use passes
    Cupos->SetAgRecord(Ident->GetAgRecord());
    Cupos->SetDesde(llegada);
    Cupos->SetHasta(salida);
    bool cabe = true;
    for (int tipo = 1; tipo <= 10; ++tipo) {
        // One type short is enough to fail: 3 rooms asked where GetMinLibres gives 2 don't fit,
        // even if the other types have plenty. Types without rooms asked are passed over.
        const int16_t pedidas = Base->Conceptos().GetCantidad(tipo);
        if (pedidas > 0 && pedidas > Cupos->GetMinLibres(tipo)) cabe = false;
    }
    if (cabe) return true;
    // The figures are put on the screen before the question, so the user can see them while
    // answering.
    PlaceCupos(true);
    Cupos->Show();
    // Stays false when the option forbids going over the allotment; otherwise the user's answer
    // decides.
    bool seguir = false;
    if (OptNoPermitirSobrepasarCupo()) ShowWarning("No hay cupo");
    else seguir = Confirm("Cupo insuficiente, quiere aceptar de todos modos");
    if (!OptMostrarCuposDisp()) {
        Cupos->Hide();
        Center();
    }
    return seguir;
}

bool TNewResForm::MakeRoomPage()
{
    // The page is made once. If its class wasn't registered, the holder exists without a page and
    // later calls return false without trying again.
    if (PageHolder) return page_ != nullptr;
    PageHolder = Create<TQPanel>(this);
    PageHolder->SetParent(this);
    PageHolder->SetVisible(false);
    SalirPageButton = Create<TQButton>(this);
    SalirPageButton->SetParent(PageHolder);
    SalirPageButton->SetCaption("Salir");
    SalirPageButton->OnClick = [this](TObject*) { SalirHabitacionesClick(); };
    pageObject_ = ClassRegistry().Create("THabPanel");
    // One object seen in two ways: as the room page for its data and as a control for its place in
    // the window. It is dropped unless it is both.
    page_ = dynamic_cast<TRoomAssignPage*>(pageObject_.get());
    pageControl_ = dynamic_cast<TControl*>(pageObject_.get());
    if (!page_ || !pageControl_) {
        DebugLog("Clase no registrada: THabPanel");
        page_ = nullptr;
        pageControl_ = nullptr;
        pageObject_.reset();
        return false;
    }
    pageControl_->SetParent(PageHolder);
    // The holder and the page have no bounds until the layout runs with them in place.
    Resize();
    return true;
}

void TNewResForm::ShowMain(bool shown)
{
    Grupo1->SetVisible(shown);
    Grupo2->SetVisible(shown);
    ExitBar->SetVisible(shown);
    if (PageHolder) PageHolder->SetVisible(!shown);
    pageShown_ = !shown;
}

void TNewResForm::HabitacionesClick()
{
    // The booking is rebuilt before the page opens, so that the page works on the dates and rooms
    // now typed.
    if (!MakeRoomPage()) return;
    BuildEgRecord();
    // Rooms already chosen are kept: only a page without rooms is given the booking again, and
    // with it the caller's preset room.
    if (page_->GetHabitaciones().empty()) {
        page_->SetRedodid(*redodid_);
        if (habitacion_ != 0) page_->AddHabitacion(habitacion_);
    }
    ShowMain(false);
}

void TNewResForm::SalirHabitacionesClick()
{
    CheckAceptar();
    ShowMain(true);
    const bool elegidas = page_ && !page_->GetHabitaciones().empty();
    // Chosen rooms belong to these dates and counts, so the stay panel is locked while there are
    // any. Removing them all on the page unlocks it.
    Base->SetReadOnly(elegidas);
    Base->SetFechasFijas(elegidas);
}

bool TNewResForm::Guardar()
{
    std::vector<int32_t> rooms;
    if (OptPreAsignacion() && page_) rooms = page_->GetHabitaciones();
    const EG_RECORD h = redodid_->GetEgRecord();
    // Arriving today with that option on, the rooms are reserved; in the other cases they are
    // assigned.
    const int mode = h.Llegada == BusinessDate() && OptPreAsignarDiaLlegada() ? kHabReservar : kHabAsignar;
    // The save and the rooms are one operation of the booking object: one write group.
    const bool ok = rooms.empty() ? redodid_->Save() : redodid_->SaveAndAssign(rooms, mode);
    lastResult_ = ok ? 0 : redodid_->LastResult();
    if (ok) return true;
    // The message here covers just the taken room. Other failures are left in lastResult_ for
    // whoever reads it.
    if (lastResult_ == kHabitacionTomada)
        ShowWarning("La habitación " + std::to_string(redodid_->TakenRoom()) + " ya está ocupada, no se ha grabado la redodid");
    return false;
}

void TNewResForm::AceptarClick()
{
    // The checks run in a fixed order, each leaving its own code in lastResult_ and the typed data
    // as it is: missing data, allotment, length of stay, operator. The save comes after all of
    // them.
    lastResult_ = 0;
    if (const std::string falta = Falta(); !falta.empty()) {  // reached with the button disabled: Enter
        ShowWarning(falta);
        lastResult_ = kNuevaIncompleta;
        return;
    }
    if (!CheckCupo()) {
        lastResult_ = kNuevaSinCupo;
        return;
    }
    // A stay of exactly kNuevaMaxNoches nights passes without a question; one more asks.
    if (Base->Estancia().Salida() - Base->Estancia().Llegada() > kNuevaMaxNoches &&
        !Confirm("Estancia de más de " + std::to_string(kNuevaMaxNoches) + " días")) {
        lastResult_ = kNuevaEstanciaLarga;
        return;
    }
    // Picks up what changed without a rebuild, such as the tariff boxes, before anything is
    // written.
    BuildEgRecord();
    // The operator is asked for until a first booking has been saved in this window, and not for
    // those that follow.
    if (OptOperadorObligatorio() && guardadas_ == 0 && IdentificarOperadorFn() == 0) {
        BeepMessage(kNoHayOperador);
        lastResult_ = kNuevaSinOperador;
        return;
    }
    // A preset room is added here when the page was never opened, since Guardar takes its rooms
    // from the page.
    if (!page_ && habitacion_ != 0 && OptPreAsignacion() && MakeRoomPage()) {
        page_->SetRedodid(*redodid_);
        page_->AddHabitacion(habitacion_);
    }
    if (!Guardar()) return;
    ++guardadas_;
    ultimo_ = redodid_->GetLocalizador();
    {
        BusyScope busy(ocupado_);
        UltimoEdit->SetCaption(std::to_string(ultimo_));
    }
    // Called while the booking object still holds the saved booking, before the form is emptied or
    // closed.
    if (OnRedodidNueva) OnRedodidNueva(this);
    // After a future arrival the window stays open for another booking, with the agency just used
    // as the new default. An arrival today or earlier, or a caller that asked for it, closes the
    // window.
    if (redodid_->GetEgRecord().Llegada > BusinessDate() && !cerrarAlGuardar_) {
        agenciaDefecto_ = static_cast<int16_t>(Ident->GetAgencia());
        prepagoDefecto_ = Ident->GetAgRecord().EstadoCuenta == 1;
        Ident->Store();
        Clear();
        return;
    }
    SetEditing(false);  // stored: nothing left to ask about on closing
    Close();
}

void TNewResForm::CancelarClick()
{
    {
        // Covers the restore as well, so the panel's events don't store its values as new input.
        // Clear, which sets the flag itself, follows outside the block and ends the editing state.
        BusyScope busy(ocupado_);
        AgenciaRecord(Gendat().AgenciaPropia);
        datos_.Nombre.clear();
        Ident->Restore();
    }
    Clear();
}

void TNewResForm::VisualizarClick()
{
    if (ultimo_ == 0) return;
    // The last booking is loaded into an object of its own, so the one being typed in redodid_
    // isn't touched. If it can't be loaded, nothing opens.
    TRedodid r;
    if (r.LoadByLocalizador(ultimo_) != 0) return;
    // Waits for the loading thread before the day record is taken from the object below.
    r.WaitEdThread();
    std::unique_ptr<TObject> made = ClassRegistry().Create("TResDetForm");
    // The form is made by class name, so both its sides are checked: the window to show and the
    // interface that takes the booking.
    auto* form = dynamic_cast<TForm*>(made.get());
    auto* detalle = dynamic_cast<TResDetOpen*>(made.get());
    if (!form || !detalle) {
        DebugLog("Clase no registrada: TResDetForm");
        return;
    }
    const EG_RECORD h = r.GetEgRecord();
    detalle->SetFecha(h.Llegada);
    detalle->SetEdRecord(r.GetEdRecord(h.Llegada));
    detalle->SetModo('R');
    Hide();
    form->ShowModal();
    // The detail form is destroyed before this window comes back.
    made.reset();
    Show();
}

void TNewRes::Execute(TNewResParams& p)
{
    // The booking object is required, because accepting works on it without a further check.
    if (p.Redodid == nullptr) throw std::logic_error("TNewRes: sin redodid");
    auto form = CreateUnique<TNewResForm>(nullptr);
    Form = form.get();
    // The kind goes first, since SetLlegada uses it to work out the departure; the departure
    // follows the arrival, as it is compared with it.
    form->SetTipo(p.Tipo);
    form->SetRedodid(*p.Redodid);
    form->SetLlegada(p.Llegada);
    if (p.Salida != 0) form->SetSalida(p.Salida);
    form->SetHabitacion(p.Habitacion);
    form->SetCerrarAlGuardar(p.CerrarAlGuardar);
    if (p.AgRecord.Numero != 0) form->SetAgRecord(p.AgRecord);
    if (p.ClRecord.Numero != 0) form->SetClRecord(p.ClRecord);
    // Keeping p by reference is fine because the form doesn't outlive this call.
    if (p.OnRedodidNueva) form->OnRedodidNueva = [&p](TNewResForm*) { p.OnRedodidNueva(); };
    form->CheckAceptar();
    form->ShowModal();
    // Read before the form is destroyed. It is the client the form holds on closing, with number 0
    // if there is none.
    p.ClRecord = form->GetClRecord();
    Form = nullptr;
}

/*
 * Shows a group's rooms with editable guest names, prints them and checks the group out.
 * SetEgRecord loads the rows from the rooming model; leaving a changed name writes it at once, and
 * a conflict or an unknown outcome reloads the rows. The check-out runs through ButtonClick,
 * Salida and DarSalida, and asks a registered runner for outstanding balances before the
 * confirmation and again after it. The same panel serves as a page through ShowPagina and as the
 * body of TRoomingForm, where Modo 'R' lets it choose its own size.
 */
#include "frontoffice/stay/roomingpanel.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/listingruns.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/messagetexts.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/masterdata/resheader.h"
#include "frontoffice/stay/roomingmodel.h"
#include "frontoffice/stay/stripform.h"
#include "platform/classlib/extctrls.h"
#include "platform/classlib/stdctrls.h"

namespace {

constexpr const char* kBotonesRoomingpanel[4] = {"Imprimir", "Listado de cargos", "Dar salida", "Liberar hab."};

// Held inside a function so that it exists at its first use, even if a runner is registered during
// another unit's static initialisation. Until one is registered it is empty and ButtonClick
// refuses the check-out.
TSaldosPendientes& Runner()
{
    static TSaldosPendientes runner;
    return runner;
}

}  // namespace

void RegisterSaldosPendientes(TSaldosPendientes runner) { Runner() = std::move(runner); }
const TSaldosPendientes& SaldosPendientes() { return Runner(); }

TRoomingEntry::TRoomingEntry(TComponent* owner) : TQPanel(owner) {}

void TRoomingEntry::SetupComponent()
{
    TQPanel::SetupComponent();
    HabLabel = Create<TLabel>(this);
    HabLabel->SetParent(this);
    NombreEdit = Create<TQEdit>(this);
    NombreEdit->SetParent(this);
    NombreEdit->SetMaxLength(25);
    NombreEdit->OnExit = [this](TObject*) { NameExit(); };
    SetHeight(NombreEdit->Height());
    SetWidth(CharWidths(5) + GapWidth() + CharWidths(25));
}

void TRoomingEntry::SetHabitacion(int32_t habitacion)
{
    Habitacion = habitacion;
    HabLabel->SetCaption(std::to_string(habitacion));
}

// Nombre is the accepted name, the edit what is typed; setting both together makes the next exit
// see no change.
void TRoomingEntry::SetNombre(const std::string& nombre)
{
    Nombre = nombre;
    NombreEdit->SetText(nombre);
}

std::string TRoomingEntry::GetNombre() const { return NombreEdit->Text(); }

void TRoomingEntry::NameExit()
{
    const std::string texto = GetNombre();
    if (texto == Nombre) return;
    if (IsSoloLectura()) {
        NombreEdit->SetText(Nombre);
        return;
    }
    EG_RECORD g{};
    // Only these three fields are filled, since GrabarNombreRooming reads nothing else of the
    // record.
    g.Localizador = Localizador;
    g.Llegada = Llegada;
    g.Salida = Salida;
    std::vector<int32_t> rehusadas;
    const TServerCutWatch corte;
    TWriteReport report;  // the cursors' report of a failure goes into the one message below
    // Sello goes in as the stamp the row was read with and, after a rack write, comes back
    // renewed, so a second change of the same name does not collide with the first.
    const int rc = GrabarNombreRooming(g, Habitacion, texto, &rehusadas, &Sello);
    if (rc == 0) {
        Nombre = texto;
        return;
    }
    const TSaveFailure fin = SaveFailureOf(rc, corte);
    if (fin == TSaveFailure::Refused && rc != kHabitacionesCambiadas) {
        // Nothing stored: the typed name stays in the edit and is written again when it is left.
        ErrorMessage(report.Text("No se ha podido grabar el nombre de la habitación " + std::to_string(Habitacion) + " (error " +
                                 std::to_string(rc) + ")"),
                     false);
        return;
    }
    // Changed elsewhere, or its outcome unknown: the rows as they are stored.
    ErrorMessage(report.Text(fin == TSaveFailure::OutcomeUnknown ? std::string(kGrabacionIncierta)
                                                                 : TextoHabitacionesCambiadas(rehusadas)),
                 false);
    // Must stay last: the handler set by AddRow reloads the panel, which may hide this very row
    // and put it among the spares.
    if (OnRefused) OnRefused();
}

void TRoomingEntry::Resize()
{
    TQPanel::Resize();
    // A resize may come before SetupComponent has made the edit.
    if (NombreEdit == nullptr) return;
    HabLabel->SetBounds(0, 0, CharWidths(5), NombreEdit->Height());
    NombreEdit->SetBounds(CharWidths(5) + GapWidth(), 0, CharWidths(25), NombreEdit->Height());
}

TRoomingPanel::TRoomingPanel(TComponent* owner) : TQPanel(owner) {}

void TRoomingPanel::SetupComponent()
{
    TQPanel::SetupComponent();
    Scroll = Create<TScrollBox>(this);
    Scroll->SetParent(this);
    Inner = Create<TQPanel>(Scroll);
    Inner->SetParent(Scroll);
    for (int i = 0; i < 4; ++i) {
        Buttons[i] = Create<TQButton>(this);
        Buttons[i]->SetParent(this);
        Buttons[i]->SetCaption(kBotonesRoomingpanel[i]);
        Buttons[i]->OnClick = [this, i](TObject*) { ButtonClick(i + 1); };
    }
}

// AddRow sets Visto on the row of each room still in the list, and the rows left unmarked move to
// spare_. Rooms that remain keep their controls, so a reload does not rebuild the row being left.
void TRoomingPanel::SetEgRecord(const EG_RECORD& grupo)
{
    Grupo = grupo;
    for (TRoomingEntry* e : Entries) e->Visto = false;
    for (const RoomingFila& f : FilasRooming(Grupo)) AddRow(f.habitacion, f.nombre, f.sello);
    // A row that leaves is hidden and kept for reuse: it may be leaving inside its own exit handler.
    std::erase_if(Entries, [this](TRoomingEntry* e) {
        if (e->Visto) return false;
        e->SetVisible(false);
        spare_.push_back(e);
        return true;
    });
    Resize();
}

void TRoomingPanel::AddRow(int32_t habitacion, const std::string& nombre, double sello)
{
    auto it = std::find_if(Entries.begin(), Entries.end(), [&](TRoomingEntry* e) { return e->Habitacion >= habitacion; });
    TRoomingEntry* row = nullptr;
    if (it != Entries.end() && (*it)->Habitacion == habitacion) {
        row = *it;
    } else {
        if (spare_.empty()) {
            row = Create<TRoomingEntry>(Inner);
            row->SetParent(Inner);
        } else {
            row = spare_.back();
            spare_.pop_back();
            row->SetVisible(true);
        }
        row->SetHabitacion(habitacion);
        row->Localizador = Grupo.Localizador;
        row->Llegada = Grupo.Llegada;
        row->Salida = Grupo.Salida;
        row->OnRefused = [this] { SetEgRecord(Grupo); };
        Entries.insert(it, row);
    }
    // Done for kept rows too: a typed name that was not stored gives way to the one just read, and
    // the stamp is renewed with it.
    row->SetNombre(nombre);
    row->Sello = sello;
    row->NombreEdit->SetReadOnly(IsSoloLectura());
    row->Visto = true;
}

// Takes Nombre and not the edit's text, so a name whose write failed is not printed.
std::vector<THabEntry> TRoomingPanel::HabEntries() const
{
    std::vector<THabEntry> out;
    for (const TRoomingEntry* e : Entries) out.push_back(THabEntry{e->Habitacion, e->Nombre});
    return out;
}

void TRoomingPanel::ButtonClick(int button)
{
    // DarSalida reads this, possibly after a late answer about the balances, to tell Liberar hab.
    // from Dar salida.
    UltimoBoton = button;
    if (button == kImprimir) {
        auto run = CreateListingOrSay("TRoomingList");
        if (!run) return;
        run->SetRecord("redodid", &Grupo, sizeof Grupo);
        const std::vector<THabEntry> habs = HabEntries();
        run->SetValue("habitaciones", static_cast<int64_t>(habs.size()));
        for (size_t i = 0; i < habs.size(); ++i) {
            run->SetValue("numero" + std::to_string(i + 1), habs[i].NUMERO);
            run->SetText("nombre" + std::to_string(i + 1), habs[i].NOMBRE);
        }
        run->SetPreview(true);
        StartListing(std::move(run), "Imprimir roominglist");
    } else if (button == kCargos) {
        auto run = CreateListingOrSay("TPreFactList");
        if (!run) return;
        run->SetValue("localizador", Grupo.Localizador);
        run->SetValue("listado", 11);
        run->SetPreview(true);
        StartListing(std::move(run), "Saldos pendientes");
    } else if (button == kDarSalida || button == kLiberar) {
        // Returns without a message on any day but the departure: CambiosSalidaGrupo would find
        // nothing to change, so the balances need not be asked.
        if (Grupo.Salida != BusinessDate() || Grupo.Localizador == 0 || IsSoloLectura()) return;
        const TSaldosPendientes& runner = SaldosPendientes();
        if (!runner) {
            ErrorMessage("No se pueden comprobar los saldos pendientes", false);
            return;
        }
        // The answer may come later (a listing's end): it acts only while the panel still exists.
        runner(Grupo.Localizador, [this, alive = std::weak_ptr<bool>(alive_)](bool pendiente) {
            if (!alive.expired()) Salida(pendiente);
        });
    }
}

void TRoomingPanel::Salida(bool pendiente)
{
    if (pendiente) {
        ErrorMessage(kTextoCargosPendientes, false);
        return;
    }
    if (!ConfirmDialog("")) return;
    // A charge made or an invoice changed at another workstation while the question was up: the
    // balances are asked again right before the check-out is written.
    SaldosPendientes()(Grupo.Localizador, [this, alive = std::weak_ptr<bool>(alive_)](bool otra) {
        if (!alive.expired()) DarSalida(otra);
    });
}

void TRoomingPanel::DarSalida(bool pendiente)
{
    if (pendiente) {
        ErrorMessage(kTextoCargosPendientes, false);
        return;
    }
    std::vector<int32_t> rehusadas;
    TOperationReport report;
    if (SalidaGrupo(Grupo, UltimoBoton == kLiberar, &rehusadas) != 0)
        ErrorMessage(report.Text(rehusadas.empty() ? "No se ha podido dar salida al grupo"
                                                   : TextoHabitacionesCambiadas(rehusadas) + "; no se ha dado salida al grupo"),
                     false);
    // Reloaded after a failure as well as a success. As Salida is today, FilasRooming takes the
    // rows from the planning and not from the rack, so the names emptied on the rack do not go
    // blank here.
    SetEgRecord(Grupo);
}

void TRoomingPanel::Resize()
{
    TQPanel::Resize();
    // Setting the width or height below can enter Resize again, which the flag stops. Before
    // SetupComponent there are no buttons to measure.
    if (arranging_ || Buttons[0] == nullptr) return;
    arranging_ = true;
    const int gap = GapWidth();
    const int rowHeight = (Entries.empty() ? Buttons[0]->Height() : Entries.front()->Height()) + gap;
    const int rowWidth = CharWidths(5) + gap + CharWidths(25);
    const int buttonWidth = CharWidths(20);
    // y-up: the buttons at the bottom, the scroll box of the rows above them.
    for (int i = 0; i < 4; ++i) Buttons[i]->SetBounds(gap + i * (buttonWidth + gap), gap, buttonWidth, TExitBar::ButtonHeight());
    const int rowsBottom = TopPlusGap(*Buttons[0]);
    const int count = static_cast<int>(Entries.size());
    const int all = count * rowHeight + gap;
    // Here the panel sizes itself, with at most kFilasVisibles rows in view and the rest reached
    // by scrolling. In any other Modo it keeps the size its container gave it.
    if (Modo == 'R') {
        const int shown = std::min(count, kFilasVisibles) * rowHeight + gap;
        SetWidth(std::max(4 * (buttonWidth + gap) + gap, rowWidth + 2 * gap + CharWidths(3)));
        SetHeight(rowsBottom + shown + gap);
    }
    const int scrollHeight = std::max(Height() - rowsBottom - gap, 0);
    Scroll->SetBounds(gap, rowsBottom, std::max(Width() - 2 * gap, 0), scrollHeight);
    // At least as high as the scroll box: y grows upwards, so in a lower panel a short list would
    // not start at the top of the box.
    Inner->SetBounds(0, 0, rowWidth + 2 * gap, std::max(all, scrollHeight));
    int top = Inner->Height() - gap;
    // With Inner 200 high, a gap of 4 and rows 20 high, the first row lies at 176 and the next at
    // 152.
    for (TRoomingEntry* e : Entries) {
        e->SetBounds(gap, top - e->Height(), e->Width(), e->Height());
        top -= rowHeight;
    }
    Scroll->Realign();
    arranging_ = false;
}

TRoomingForm::TRoomingForm(TComponent* owner) : TQForm(owner) {}

void TRoomingForm::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Roominglist");
    CreateStripParts(*this, ExitBar, Header);
    Panel = Create<TRoomingPanel>(this);
    Panel->SetParent(this);
    Panel->Modo = 'R';
    Resize();
}

void TRoomingForm::SetEgRecord(const EG_RECORD& grupo)
{
    Panel->SetEgRecord(grupo);
    Header->SetRedodid(grupo);
    OwnCursor ag("AGNUMERO");
    ag->Clear();
    ag->Rec<AG_RECORD>().Numero = grupo.Agencia;
    // An agency not found gives an empty record, so the header does not keep the agency of a group
    // shown before.
    Header->SetAgencia(ag->Find() ? ag->Rec<AG_RECORD>() : AG_RECORD{});
    Resize();
}

void TRoomingForm::Resize()
{
    if (!ExitBar || !Header || !Panel) return TQForm::Resize();
    if (!arranging_) {
        arranging_ = true;
        // The panel measures itself first because ArrangeStripForm is given its width and height.
        // The flag keeps a resize caused by that arrangement from starting another.
        Panel->Resize();
        ArrangeStripForm(*this, *ExitBar, *Header, *Panel, Panel->Width(), Panel->Height());
        arranging_ = false;
    }
    TQForm::Resize();
}

// Uses only the header of the vista. Each call reads the rows again and so picks up names changed
// elsewhere since the last one.
void TRoomingPanel::ShowPagina(const TResDetVista& vista) { SetEgRecord(vista.Cabecera); }

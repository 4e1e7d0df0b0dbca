/*
 * Fills a grid with one day's halls, one row per hall, and runs the popup commands on the selected
 * cell. A date reaches the grid through SetFecha, Refresh and ShowPage: the day object turns hall
 * and session into a booking locator, and the EGRE cursor turns the locator into the header whose
 * name is shown. ShowPage also keeps salones_ in step with the grid rows, and the commands go back
 * along it from row to hall number to locator. SetupComponent has to run first, because it makes
 * the grid, the popup and the day object.
 */
#include "frontoffice/booking/salonpanel.h"

#include <algorithm>
#include <string>

#include "frontoffice/booking/readeg.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/defcent.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/salones.h"
#include "frontoffice/controls/pagegrid.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/windows/closeandrefocus.h"
#include "frontoffice/foundation/windows/listingruns.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/helpers/centralita.h"
#include "frontoffice/helpers/colours.h"
#include "platform/classlib/tform.h"
#include "platform/classlib/types.h"

namespace {
constexpr int kSesiones = 3;
constexpr int kMaxFilasSalonpanel = 26;  // 25 halls and the title row
constexpr int32_t kTpvZorvel = 2;
const char* const kTituloSesion[kSesiones] = {"Mañana", "Tarde", "Noche"};
}  // namespace

int32_t TipoTpv()
{
    OwnTable defcent("DEFCENT");
    return defcent->First() ? defcent->Rec<DC_RECORD>().TipoTpv : 0;
}

// An unknown code gives an empty string, not null, so the result can be handed straight to
// ShowWarning.
const char* SalonResultText(int code)
{
    switch (code) {
    case kExtensionYaAsignada: return "Extensión ya asignada";
    case kNoHayExtension: return "No hay extensión asignada";
    default: return "";
    }
}

TSalonPanel::TSalonPanel(TComponent* owner) : TQPanel(owner) {}

TSalonPanel::~TSalonPanel() = default;

void TSalonPanel::SetupComponent()
{
    TQPanel::SetupComponent();
    // Stays hidden until ShowPage has filled the grid.
    SetVisible(false);
    // May come back empty when the class cannot be made; the uses of dia_ test it, and the
    // sessions then show as free.
    dia_ = MakeByName<TSalonDiaModel>("TSalonDia");
    popup_ = Create<TQPopupMenu>(this);
    for (int command : {kSeleccionar, kIntroducir, kAsignarExtension, kDesasignarExtension, kImprimirHoja})
        popup_->AddCommand(command);
    popup_->OnClick = [this](TObject*) { RunCommand(popup_->Command()); };
    grid_ = Create<TPageGrid>(this);
    grid_->SetParent(this);
    grid_->SetPageButtons(false);
    grid_->SetPopupMenu(popup_);
    grid_->OnDblClick = [this](TObject*) { RunCommand(kSeleccionar); };
    // Must be known before the columns are added. ShowPage and SesionDeColumna count columns by
    // the same flag, so the three have to change together.
    tpv_ = TipoTpv() == kTpvZorvel;
    grid_->AddColumn("", "LZZ9");
    grid_->AddColumn("Salón", "X20");
    for (const char* titulo : kTituloSesion) {
        grid_->AddColumn(titulo, "X25");
        if (tpv_) grid_->AddColumn("T.P.V.", "LZZZZ9");
    }
    // Number and name plus three sessions make 5 columns; an extension column after each session
    // makes 2 + 3 * 2 = 8.
    grid_->SetColCount(tpv_ ? 8 : 5);
    grid_->SetRowCount(2);
    grid_->RecalcSize();
}

void TSalonPanel::Resize()
{
    // A resize can arrive before SetupComponent has made the grid; then only the base class acts.
    if (grid_) {
        int halls = 0;
        {
            OwnTable sa("SALONES");
            for (bool ok = sa->First(); ok; ok = sa->Next()) ++halls;
        }
        // The title row counts as a row: 10 halls give 11 rows, no halls still give 2, and 40
        // halls are cut to 26, so 25 of them are listed.
        grid_->SetRowCount(std::clamp(halls + 1, 2, kMaxFilasSalonpanel));
        grid_->RecalcSize();
        firstHall_ = 0;
        // The second value is the distance from the bottom edge, so the grid hangs from the top of
        // the panel: height 400 and grid 300 give 100. A grid taller than the panel stands at 0.
        grid_->SetBounds(GapWidth(), std::max(0, Height() - grid_->Height()), grid_->Width(), grid_->Height());
    }
    TQPanel::Resize();
}

void TSalonPanel::SetFecha(uint16_t fecha)
{
    // fecha_ starts at 0, so the first real date gets through. To read the same day again, call
    // Refresh.
    if (fecha == fecha_) return;
    fecha_ = fecha;
    Refresh();
}

void TSalonPanel::Refresh()
{
    // The day object must hold the new date before ShowPage asks it for locators and blocked
    // sessions.
    if (dia_) dia_.Use->SetFecha(fecha_);
    ShowPage();
    Fire(notices_.ReadDone);
}

void TSalonPanel::ShowPage()
{
    Fire(notices_.Busy);
    // Sets the row count that bounds the loop below, so it has to come before the filling.
    Resize();
    const auto prepago = static_cast<TColor>(GetColorRol(kRolPrepago));
    const auto deshabilitada = static_cast<TColor>(GetColorRol(kRolDeshabilitada));
    salones_.clear();
    grid_->BeginUpdate();
    OwnTable sa("SALONES");
    OwnCursor egre("EGRE");
    bool ok = sa->First();
    for (int32_t skip = 0; ok && skip < firstHall_; ++skip) ok = sa->Next();
    int row = 1;
    // Row 0 holds the titles. salones_ gets one entry per pass, so the hall of row r is at index r
    // - 1.
    for (; ok && row < grid_->RowCount(); ok = sa->Next(), ++row) {
        const SA_RECORD& hall = sa->Rec<SA_RECORD>();
        salones_.push_back(int32_t{hall.Numero});
        grid_->SetValue(0, row, hall.Numero);
        grid_->SetValue(1, row, hall.Nombre.Text());
        const uint32_t mascara = dia_ ? dia_.Use->GetSesiones(hall.Numero, 0) : 0;
        for (int sesion = 1; sesion <= kSesiones; ++sesion) {
            // Sessions 1, 2, 3 go to columns 2, 4, 6 with extensions and to 2, 3, 4 without.
            // SesionDeColumna is the reverse of this.
            const int col = tpv_ ? 2 * sesion : sesion + 1;
            const int32_t localizador = dia_ ? dia_.Use->GetLocalizador(hall.Numero, sesion) : 0;
            EG_RECORD eg{};
            // A locator whose header cannot be read falls through and the cell is drawn like one
            // without a booking.
            if (localizador != 0 && ReadEgPorLocalizador(*egre, localizador, eg)) {
                grid_->SetValue(col, row, eg.Nombre.Text());
                // A prepayment that was asked for and has neither an amount nor a date yet gets
                // its own colour.
                const bool pedido = eg.PrepagoPedido != 0 && eg.Prepago == 0 && eg.FechaPrepago == 0;
                // Colour 0 is written too, so a cell does not keep the colour of the booking it
                // showed before.
                grid_->SetCellColor(col, row, pedido ? prepago : 0);
                if (!tpv_) continue;
                // No extension lent: an empty cell rather than a 0.
                if (const int32_t ext = GetExtensionRedodid(localizador); ext != 0) grid_->SetValue(col + 1, row, ext);
                else grid_->ClearCell(col + 1, row);
                continue;
            }
            grid_->ClearCell(col, row);
            // Bit 0 stands for session 1: a mask of 5 (binary 101) blocks the first and third
            // sessions and leaves the second open.
            const bool bloqueada = (mascara & (1u << (sesion - 1))) != 0;
            grid_->SetCellColor(col, row, bloqueada ? deshabilitada : 0);
            if (tpv_) grid_->ClearCell(col + 1, row);
        }
    }
    // row is now one past the last hall written, so rows left over from a longer list are emptied.
    grid_->ClearFrom(row);
    grid_->EndUpdate();
    SetVisible(true);
    Fire(notices_.Idle);
}

int TSalonPanel::SesionDeColumna(int col) const
{
    // The whole division maps a session and its extension column to the same session: 4 and 5 both
    // give 2, 6 and 7 give 3.
    if (tpv_) return col >= 2 && col <= 7 ? col / 2 : 0;
    return col >= 2 && col <= 4 ? col - 1 : 0;
}

int32_t TSalonPanel::SelectedSalon() const
{
    const int row = grid_->Row();
    // Rows below the last hall have no entry, such as the blank row kept when there are no halls.
    if (row < 1 || row > static_cast<int>(salones_.size())) return 0;
    return salones_[static_cast<std::size_t>(row - 1)];
}

int TSalonPanel::SelectedSesion() const { return SesionDeColumna(grid_->Col()); }

int32_t TSalonPanel::SelectedLocalizador() const
{
    const int32_t salon = SelectedSalon();
    const int sesion = SelectedSesion();
    // The commands that need a booking take 0 as nothing selected and return quietly.
    if (salon == 0 || sesion == 0 || !dia_) return 0;
    return dia_.Use->GetLocalizador(salon, sesion);
}

void TSalonPanel::RunCommand(int command)
{
    switch (command) {
    case kSeleccionar: OpenDetail(); break;
    case kIntroducir: Introducir(); break;
    case kImprimirHoja: ImprimirHoja(); break;
    case kAsignarExtension: Extension(true); break;
    case kDesasignarExtension: Extension(false); break;
    default: break;
    }
}

void TSalonPanel::OpenDetail()
{
    const int32_t localizador = SelectedLocalizador();
    if (localizador == 0) return;
    auto window = MakeByName<TSalonResWindow>("TSalonResForm");
    auto redodid = MakeByName<TSalonRedodidModel>("TSalonRedodid");
    auto* form = dynamic_cast<TForm*>(window.Object.get());
    if (!form || !redodid) return;
    // Everything that can fail comes before BeforeModal, so that notice is not sent without
    // AfterModal following.
    if (!redodid.Use->LoadByLocalizador(localizador)) return;
    window.Use->SetSalonRedodid(*redodid.Use);
    Fire(notices_.BeforeModal);
    form->ShowModal();
    // The window goes before the model it was given, and both are gone when AfterModal is sent.
    window.Object.reset();
    redodid.Object.reset();
    Fire(notices_.AfterModal);
}

void TSalonPanel::Introducir()
{
    auto window = MakeByName<TNewSalonWindow>("TNewSalonForm");
    auto* form = dynamic_cast<TForm*>(window.Object.get());
    if (!form) return;
    window.Use->SetFecha(fecha_);
    SetVisible(false);
    form->ShowModal();
    SetVisible(true);
    CloseAndRefocus(*this, window.Object);
}

void TSalonPanel::ImprimirHoja()
{
    const int32_t localizador = SelectedLocalizador();
    if (localizador == 0) return;
    std::unique_ptr<TListingRun> run = CreateListingOrSay("TSalonHoja");
    if (!run) return;
    run->SetValue("Salon", SelectedSalon());
    run->SetValue("Localizador", localizador);
    run->SetValue("Sesion", SelectedSesion());
    run->SetValue("Fecha", fecha_);
    run->SetPreview(true);
    // Ownership of the run passes on here, so its values have to be set before this call.
    StartListing(std::move(run), "Imprimir hoja de trabajo");
}

void TSalonPanel::Extension(bool asignar)
{
    const int32_t localizador = SelectedLocalizador();
    if (localizador == 0) return;
    EG_RECORD eg{};
    {
        // The inner block closes the cursor before the extension is looked up and written; eg
        // keeps the header.
        OwnCursor egre("EGRE");
        if (!ReadEgPorLocalizador(*egre, localizador, eg)) return;
    }
    const int32_t actual = GetExtensionRedodid(localizador);
    // Lending needs a booking without an extension and taking back needs one that has it, so both
    // refusals come before any write.
    if (asignar && actual != 0) {
        ShowWarning(SalonResultText(kExtensionYaAsignada));
        return;
    }
    if (!asignar && actual == 0) {
        ShowWarning(SalonResultText(kNoHayExtension));
        return;
    }
    int32_t extension = 0;
    // A failed write was reported by the helper; the grid shows what is stored either way.
    if (asignar) (void)AsignarExtensionRedodid(eg, extension);
    else (void)QuitarExtensionRedodid(localizador);
    // ShowPage is enough without Refresh: it looks up each extension again, while the day's
    // bookings have not changed.
    ShowPage();
}

/*
 * Lists a booking's guests and carries out the commands on them. The list belongs to the booking;
 * the panel keeps pointers to the entries that pass the room filter, plus an offset for the page
 * on view, so a change to the list is followed by BuildShown and then FillGrid. A command works on
 * a copy of the selected entry, and an edit goes through the detail panel, whose accept comes back
 * into SaveEntry. There the link is written first, then the main guest, then the rack and planning
 * names.
 */
#include "frontoffice/stay/addicionpanel.h"

#include <algorithm>
#include <memory>
#include <string>

#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/windows/listingruns.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/messagetexts.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qform.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/masterdata/clform.h"
#include "frontoffice/redodidtion/redodid.h"
#include "frontoffice/stay/adddetpanel.h"
#include "frontoffice/stay/addicionmodel.h"
#include "frontoffice/stay/roomingmodel.h"
#include "libraries/recordstore/resultcodes.h"
#include "platform/classlib/tbutton.h"
#include "platform/classlib/tlistbox.h"

namespace {

// The count includes row 0, which takes no guest, so 15 rows show 14 guests.
constexpr int kFilas = 15;

// The report of a refused link write; the list is read again after it.
std::string TextoHuespedNoGrabado(int rc, const char* accion)
{
    if (rc == recordstore::kChanged) return "El huésped ha sido modificado en otro puesto; se muestra como está ahora";
    if (rc == recordstore::kNotFound) return "El huésped ya no existe; se muestra la lista actual";
    return std::string("No se ha podido ") + accion + " el huésped (" + std::to_string(rc) + ")";
}

bool HayDocumentoAdmision()
{
    OwnTable docs("DOCDEF");
    return docs->Find(4);
}

}  // namespace

TAddicionPanel::TAddicionPanel(TComponent* owner) : TQPanel(owner)
{
    AbrirCliente = [this](const CL_RECORD& cliente) {
        auto form = CreateUnique<TClForm>(this);
        form->SetClRecord(cliente);
        form->ShowModal();
    };
}

void TAddicionPanel::SetupComponent()
{
    TQPanel::SetupComponent();
    Grid = Create<TQPageGrid>(this);
    Grid->SetParent(this);
    Grid->SetRowCount(kFilas);
    Grid->SetListKind(17);
    Grid->SetupColumns();
    Grid->RecalcSize();
    Grid->OnButtonClick = [this](TObject*, int button) { button == 0 ? PageUp() : PageDown(); };
    Grid->OnDblClick = [this](TObject*) {
        if (Selected() != nullptr) DoCommand(kSeleccionar);
    };
    Popup = Create<TQPopupMenu>(this);
    for (int32_t c : {kSeleccionar, kIntroducir, kBorrar, kPrincipal, kParteEntrada}) Popup->AddCommand(c);
    // When the option combines both documents, the kParteEntrada command already asks for the
    // admission document, so the separate command is left out.
    if (HayDocumentoAdmision() && !OptCombAdmisionEntrada()) Popup->AddCommand(kDocumentoAdmision);
    Popup->AddCommand(kDatosCliente);
    Popup->OnClick = [this](TObject*) { DoCommand(Popup->Command()); };
    Grid->SetGridPopupMenu(Popup);
    ImprimirButton = Create<TQButton>(this);
    ImprimirButton->SetParent(this);
    ImprimirButton->SetCaption("Imprimir");
    ImprimirButton->OnClick = [this](TObject*) { DatosAdicionales(false); };
    FicheroButton = Create<TQButton>(this);
    FicheroButton->SetParent(this);
    FicheroButton->SetCaption("Fichero");
    FicheroButton->OnClick = [this](TObject*) { DatosAdicionales(true); };
    Detail = Create<TAddDetPanel>(this);
    Detail->SetParent(this);
    // The return value tells the editor whether the entry is settled; false leaves it open with
    // what was typed.
    Detail->OnAccept = [this](DaEntry& entry, const DaEntry& antes) { return SaveEntry(entry, antes); };
    Detail->OnClose = [this] { ShowDetail(false); };
    // Comes last because it touches the grid, both buttons and the detail panel, which must all
    // exist.
    ShowDetail(false);
}

// The list is borrowed from the booking, which must outlive its use here. A null booking leaves no
// list, and the grid is emptied.
void TAddicionPanel::SetRedodid(TRedodid* redodid)
{
    redodid_ = redodid;
    lista_ = redodid_ != nullptr ? &redodid_->GetHuespedes() : nullptr;
    if (lista_ != nullptr) lista_->Sort();
    offset_ = 0;
    BuildShown();
    FillGrid();
}

// Rebuilds the filter without drawing; the grid follows with the next FillGrid, which SetRedodid
// calls itself.
void TAddicionPanel::SetHabitacion(int32_t habitacion)
{
    habitacion_ = habitacion;
    BuildShown();
}

// The pointers refer to entries inside the booking's list, so they have to be taken anew after an
// add, delete, sort or reload, before anything reads them.
void TAddicionPanel::BuildShown()
{
    shown_.clear();
    if (lista_ == nullptr) return;
    for (int32_t i = 0; i < lista_->Count(); ++i) {
        const DaEntry* e = lista_->Entry(i);
        if (habitacion_ == 0 || e->Enlace.Habitacion == habitacion_) shown_.push_back(e);
    }
    if (offset_ > ShownCount()) offset_ = 0;
}

void TAddicionPanel::FillGrid()
{
    Grid->BeginUpdate();
    int row = 1;
    // Row 1 holds the entry at the offset: with offset 14, row 1 shows index 14 and row 3 index
    // 16.
    for (; row < Grid->RowCount() && offset_ + row - 1 < ShownCount(); ++row) {
        const DaEntry& e = *shown_[static_cast<size_t>(offset_ + row - 1)];
        Grid->SetFieldValue(0, row, e.Enlace.Habitacion);
        Grid->SetFieldValue(1, row, GetNombreClienteRec(e.Cliente));
        Grid->SetFieldValue(2, row, e.Enlace.Desde);
        Grid->SetFieldValue(3, row, e.Enlace.Hasta);
        Grid->SetFieldValue(4, row, e.Cliente.Documento.Text());
        Grid->SetFieldValue(5, row, e.Cliente.FechaNacimiento);
    }
    // The rows after the last guest are cleared, or a short page would keep names from the page
    // before.
    Grid->ClearFrom(row);
    Grid->EndUpdate();
}

void TAddicionPanel::PageUp()
{
    if (offset_ <= 0) return;
    // With 15 rows a page is 14 guests, so offset 28 goes to 14 and then to 0, never below.
    offset_ = std::max(0, offset_ - (Grid->RowCount() - 1));
    FillGrid();
}

void TAddicionPanel::PageDown()
{
    const int32_t page = Grid->RowCount() - 1;
    if (offset_ + page > ShownCount()) return;
    offset_ += page;
    FillGrid();
}

const DaEntry* TAddicionPanel::Selected() const
{
    // The reverse of FillGrid's numbering: row 3 with offset 14 gives index 16. Row 0 and rows
    // past the last guest give null.
    const int32_t i = Grid->Row() + offset_ - 1;
    return Grid->Row() >= 1 && i >= 0 && i < ShownCount() ? shown_[static_cast<size_t>(i)] : nullptr;
}

void TAddicionPanel::DoCommand(int32_t command)
{
    if (redodid_ == nullptr) return;
    if (IsSoloLectura() && IsRestrictedCommand(command)) return;  // a read-only operator changes nothing
    if (command == kIntroducir) {
        DaEntry nuevo{};
        nuevo.Enlace.Localizador = redodid_->GetLocalizador();
        EditEntry(nuevo);
        return;
    }
    const DaEntry* selected = Selected();
    if (selected == nullptr) return;
    // A copy, because the commands below can change or reload the list the pointer leads into.
    DaEntry entry = *selected;
    switch (command) {
    case kSeleccionar: EditEntry(entry); break;
    case kBorrar: Borrar(entry); break;
    case kPrincipal:
        if (!IsPrincipal(entry)) {
            // HacerPrincipal ignores an entry without the mark, so it is set on the copy first.
            entry.Marca = 1;
            Principal(entry);
        }
        break;
    case kParteEntrada: Documentos(entry, true, OptCombAdmisionEntrada()); break;
    case kDocumentoAdmision: Documentos(entry, false, true); break;
    case kDatosCliente:
        if (AbrirCliente) AbrirCliente(entry.Cliente);
        break;
    default: break;
    }
}

bool TAddicionPanel::IsPrincipal(const DaEntry& entry) const
{
    return redodid_ != nullptr && EsPrincipal(redodid_->GetEgRecord(), entry.Cliente);
}

// Writes nothing by itself: the entry is stored only when the detail panel accepts and SaveEntry
// runs.
void TAddicionPanel::EditEntry(const DaEntry& entry)
{
    Detail->SetRedodid(redodid_);
    Detail->SetHabitacion(habitacion_);
    Detail->SetEntry(entry);
    ShowDetail(true);
}

void TAddicionPanel::ShowDetail(bool detail)
{
    Grid->SetVisible(!detail);
    ImprimirButton->SetVisible(!detail);
    FicheroButton->SetVisible(!detail);
    Detail->SetVisible(detail);
}

// Needs a booking and its list. The marks are set again after loading by comparing each entry with
// the header, and the shown pointers are rebuilt because Clear dropped the old entries.
void TAddicionPanel::Reload()
{
    lista_->Clear();
    lista_->Load(redodid_->GetLocalizador());
    lista_->Sort();
    MarcarPrincipales(*redodid_, *lista_);
    BuildShown();
    FillGrid();
}

void TAddicionPanel::Borrar(const DaEntry& entry)
{
    if (IsPrincipal(entry)) return;  // the main guest stays, without a word
    if (!ConfirmDialog("")) return;
    {
        TWriteReport report;  // the cursor's report of a failure goes into the one message below
        if (int rc = BorrarHuesped(entry); rc != 0) {
            ErrorMessage(report.Text(TextoHuespedNoGrabado(rc, "borrar")), false);
            Reload();
            return;
        }
    }
    const int32_t i = lista_->IndexOfEnlace(entry.EnlaceRecNo);
    if (i >= 0) lista_->Delete(i);
    std::vector<int32_t> rehusadas;
    // The empty entry stands for "no new guest": the room that showed the deleted name gets the
    // header's name instead.
    if (ActualizarNombres(*redodid_, DaEntry{}, entry, &rehusadas) != 0)
        ErrorMessage(TextoHabitacionesCambiadas(rehusadas), false);
    BuildShown();
    FillGrid();
}

void TAddicionPanel::Principal(DaEntry& entry)
{
    TOperationReport report;
    if (!HacerPrincipal(*redodid_, entry, *lista_)) ErrorMessage(report.Text("No se ha podido grabar la redodid"), false);
    BuildShown();
    FillGrid();
    // Runs after a failed save too, since the booking's header may already hold the new guest.
    if (OnChange) OnChange(this);
}

bool TAddicionPanel::SaveEntry(DaEntry& entry, const DaEntry& antes)
{
    // Nothing is written for a read-only operator, and true still lets the editor finish.
    if (redodid_ == nullptr || IsSoloLectura()) return true;
    {
        // The watch starts before the write, so that a server lost during it can be told from a
        // plain refusal.
        const TServerCutWatch corte;
        TWriteReport report;  // the cursor's report of a failure goes into the one message below
        if (int rc = GrabarHuesped(redodid_->GetLocalizador(), entry, antes); rc != 0) {
            const TSaveFailure fin = SaveFailureOf(rc, corte);
            // Whether the write arrived is not known here, so the list is read back and the editor
            // finishes instead of inviting a second save.
            if (fin == TSaveFailure::OutcomeUnknown) {
                Reload();
                ShowWarning(report.Text(kGrabacionIncierta));
                return true;
            }
            ErrorMessage(report.Text(TextoHuespedNoGrabado(rc, "grabar")), false);
            // Only a refusal of a link that still exists returns to the editor; in the other cases
            // the typed entry no longer matches what is stored.
            if (fin == TSaveFailure::Refused && rc != recordstore::kNotFound) return false;
            Reload();  // changed or gone elsewhere: the list as it is now
            return true;
        }
    }
    // The mark chosen in the editor is held across Add and Replace, because the next step depends
    // on it.
    const uint8_t marca = entry.Marca;
    if (antes.EnlaceRecNo == 0) lista_->Add(entry);
    else if (!lista_->Replace(entry)) lista_->Add(entry);
    entry.Marca = marca;
    // Must precede ActualizarNombres, which takes the header's name as the one to put in place of
    // the old guest's.
    if (entry.Marca != 0 && !IsPrincipal(entry)) Principal(entry);
    std::vector<int32_t> rehusadas;
    if (ActualizarNombres(*redodid_, entry, antes, &rehusadas) != 0) ErrorMessage(TextoHabitacionesCambiadas(rehusadas), false);
    lista_->Orden = TDaList::kPorNombre;
    lista_->Sort();
    // Marks follow the header, not the editor: if the header changed, the former main guest loses
    // its mark here.
    MarcarPrincipales(*redodid_, *lista_);
    BuildShown();
    FillGrid();
    return true;
}

// One listing serves both documents, and the two flags choose which are printed: parte alone,
// admision alone, or both when the option combines them.
void TAddicionPanel::Documentos(const DaEntry& entry, bool parte, bool admision)
{
    auto run = CreateListingOrSay("TEntradaViajero");
    if (!run) return;
    const EG_RECORD h = redodid_->GetEgRecord();
    run->SetValue("admision", admision ? 1 : 0);
    run->SetValue("entrada", parte ? 1 : 0);
    run->SetRecord("cliente", &entry.Cliente, sizeof entry.Cliente);
    run->SetRecord("redodid", &h, sizeof h);
    run->SetRecord("enlace", &entry.Enlace, sizeof entry.Enlace);
    run->SetValue("habitacion", entry.Enlace.Habitacion);
    run->SetPreview(true);
    StartListing(std::move(run));
}

void TAddicionPanel::DatosAdicionales(bool toFile)
{
    if (redodid_ == nullptr) return;
    auto run = CreateListingOrSay("TDatosAdicionalList");
    if (!run) return;
    run->SetValue("localizador", redodid_->GetLocalizador());
    run->SetPreview(!toFile);
    run->SetToFile(toFile);
    StartListing(std::move(run));
}

void TAddicionPanel::Resize()
{
    TQPanel::Resize();
    // Setting bounds or row counts below can lead back into Resize, so the flag stops a nested
    // pass.
    if (arranging_ || Grid == nullptr) return;
    arranging_ = true;
    const int gap = GapWidth();
    ImprimirButton->SetBounds(gap, gap, CharWidths(10), ImprimirButton->Height());
    FicheroButton->SetBounds(RightPlusGap(*ImprimirButton), gap, CharWidths(10), FicheroButton->Height());
    // 15 rows at creation, then as many as the panel's height holds above the buttons.
    if (const int rowHeight = Grid->RowHeight(1); rowHeight > 0) {
        // With height 600, the grid starting at 40, a gap of 10 and rows 20 high, 550 / 20 gives
        // 27 rows; a low panel still keeps 15.
        const int rows = std::max(kFilas, (Height() - TopPlusGap(*ImprimirButton) - gap) / rowHeight);
        if (rows != Grid->RowCount()) {
            Grid->SetRowCount(rows);
            Grid->RecalcSize();
            // More rows change the page size, and an offset past the last guest would show an
            // empty page.
            if (offset_ > 0 && offset_ >= ShownCount()) offset_ = 0;
            FillGrid();
        }
    }
    Grid->SetBounds(gap, TopPlusGap(*ImprimirButton), std::max(Grid->Width(), Width() - 2 * gap), Grid->Height());
    Detail->SetBounds(0, 0, Width(), Height());
    arranging_ = false;
}

void TAddicionPanel::ShowPagina(const TResDetVista& vista)
{
    // Later visits only redraw, so the page offset survives switching between pages.
    if (!vista.Primera) {
        FillGrid();
        return;
    }
    OnChange = vista.OnChange;
    SetRedodid(&vista.Redodid);
}

/*
 * Shows a tabbed window of party lists, with pages for tariffs, intermediaries and suppliers where
 * the options allow them, and opens the windows that belong to a chosen record. A page's list is
 * built on its first visit together with its popup, and both live in members that the rest of the
 * code tests for null. A popup command goes to RunCommand, which copies the selected record and
 * opens the next window modally while this one is hidden. A button pressed in a record's form
 * comes back through the list's OnSelect to an action method, which reads the list's Chosen and
 * takes the record from the form. Tariff edits are instead kept pending by the exit bar until they
 * are accepted or cancelled.
 */
#include "frontoffice/booking/reform.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "frontoffice/booking/cuposform.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/controls/menuarea.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/windows/closeandrefocus.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/listingruns.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/helpers/filelock.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/masterdata/agform.h"
#include "frontoffice/masterdata/aginternet.h"
#include "frontoffice/masterdata/agscroll.h"
#include "frontoffice/masterdata/calendario.h"
#include "frontoffice/masterdata/clform.h"
#include "frontoffice/masterdata/clscroll.h"
#include "frontoffice/masterdata/csform.h"
#include "frontoffice/masterdata/csscroll.h"
#include "frontoffice/masterdata/emform.h"
#include "frontoffice/masterdata/emscroll.h"
#include "frontoffice/masterdata/prform.h"
#include "frontoffice/masterdata/pvform.h"
#include "frontoffice/masterdata/pvscroll.h"
#include "frontoffice/masterdata/rebevel.h"
#include "frontoffice/masterdata/rescrollform.h"
#include "frontoffice/masterdata/ttpanel.h"
#include "frontoffice/masterdata/usecur.h"
#include "libraries/recordstore/writegroup.h"
#include "platform/classlib/extctrls.h"

namespace {

constexpr int32_t kListadoFacturas = 12;
constexpr int kFilasIntermediarios = 16;  // the title row and 15 intermediaries
inline constexpr char kTextoSinBloqueo[] = "Redodids en uso en otro puesto,\r\nno se puede borrar";

// The last number of a numbering index plus 1; 1 when the file is empty.
template <class R> int32_t SiguienteNumero(const char* index)
{
    // Reads the entry at the end of the index and reserves nothing: a last number of 41 proposes
    // 42, and a second caller gets 42 too until a record with it is stored.
    OwnCursor ix(index);
    ix->Clear();
    if (!ix->Last()) return 1;
    return ix->Rec<R>().Numero + 1;
}

bool NombraIntermediario(int32_t numero)
{
    // A successful Search alone is not taken as a hit; the number found must also equal the one
    // asked for, otherwise a neighbouring entry would count as a booking of this intermediary.
    OwnCursor ix("EGCSFE");
    ix->Clear();
    ix->Rec<EG_RECORD>().Intermediario = numero;
    return ix->Search() && ix->Rec<EG_RECORD>().Intermediario == numero;
}

// The party set-up call of TMenuArea for each kind of record.
void SetParty(TMenuArea& a, const AG_RECORD& r) { a.SetAgRecord(r); }
void SetParty(TMenuArea& a, const CL_RECORD& r) { a.SetClRecord(r); }
void SetParty(TMenuArea& a, const EM_RECORD& r) { a.SetEmRecord(r); }
void SetParty(TMenuArea& a, const CS_RECORD& r) { a.SetCsRecord(r); }
void SetParty(TMenuArea& a, const PV_RECORD& r) { a.SetPvRecord(r); }

}  // namespace

// Deletes one intermediary unless a booking header names it, and returns 0 or the code of the
// first step that failed. The headers stay locked from the check to the deletion, so no booking
// can start naming the number in between. Each early return leaves the group uncommitted.
int BorrarIntermediario(int32_t numero)
{
    // Lock, group, commit, unlock: the check and the deletion see the same booking headers.
    FileLock lock("ENGRUPO");
    // A lock that was not obtained but reports result 0 is turned into the module's own code,
    // because 0 would tell the caller that the deletion succeeded.
    if (!lock.Locked()) return lock.Result() != 0 ? lock.Result() : kIntermediarioSinBloqueo;
    {
        // The inner block ends the write group before the wait for notices below, while the lock
        // object lives on until the function returns.
        recordstore::WriteGroup group(DbEngine());
        if (group.Status() != 0) return group.Status();
        if (NombraIntermediario(numero)) return kIntermediarioConRedodids;
        // Find both proves that the record still exists and positions the table on it for Delete;
        // another workstation may have removed it since the list was painted.
        OwnTable t("CENTRAL");
        if (!t->Find(numero)) return kIntermediarioDesaparecido;
        if (const int rc = t->Delete(); rc != 0) return rc;
        if (const int rc = group.Commit(); rc != 0) return rc;
    }
    SyncCatalog().WaitForNotices();  // the list repaints from a copy that no longer holds it
    return 0;
}

// Starts the preview of one agency's pending invoices as of the business date. False means that
// the listing could not be created; true means only that it was handed over to run, not that it
// has finished.
bool StartFacturasPendientes(int16_t agencia)
{
    auto run = CreateListingOrSay("TFactList");
    if (!run) return false;
    run->SetValue("listado", kListadoFacturas);
    run->SetValue("tipo", 5);        // every series, the alternative numbering too
    run->SetValue("pendientes", 1);  // pending at the date
    run->SetValue("fecha", BusinessDate());
    // The listing takes a range of agencies, so the same number at both ends narrows it to one:
    // agency 12 gives 12 to 12.
    run->SetValue("agenciadesde", agencia);
    run->SetValue("agenciahasta", agencia);
    run->SetValue("opcion", 0);
    run->SetValue("ultimapagina", 1);  // the preview opens on its last page
    run->SetPreview(true);
    StartListing(std::move(run));
    return true;
}

TReForm::TReForm(TComponent* owner) : TQForm(owner) {}

TReForm::~TReForm() = default;  // the lists wait for their readers as the window frees them

// Builds the notebook and the exit bar but none of the lists, which wait for the first visit to
// their page. The first three pages have fixed indexes 0, 1 and 2, and
// RelacionNotebookOnPageChanged relies on that order.
void TReForm::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Relaciones");
    RelacionNotebook = Create<TTabbedNotebook>(this);
    RelacionNotebook->SetParent(this);
    RelacionNotebook->Clear();
    RelacionNotebook->AddPage("Agencias");
    RelacionNotebook->AddPage("Particulares");
    RelacionNotebook->AddPage("Empresas");
    // Returns the index of the page just added, or -1 when the option is off, which matches no
    // page. With tariffs off and intermediaries on, tarifasPage_ is -1 and intermediariosPage_ is
    // 3; with both on they are 3 and 4.
    auto optional = [this](bool on, const char* caption) {
        if (!on) return -1;
        RelacionNotebook->AddPage(caption);
        return RelacionNotebook->PageCount() - 1;
    };
    tarifasPage_ = optional(OptHabilitarTarifas(), "Tarifas");
    intermediariosPage_ = optional(OptIntermediarios(), "Intermediarios");
    proveedoresPage_ = optional(OptControlFactRecibidas(), "Proveedores");
    RelacionNotebook->OnChange = [this](TObject* s) { RelacionNotebookOnPageChanged(s); };
    ExitBar = Create<TExitBar>(this);
    ExitBar->SetAskToSave(true);
    ExitBar->SetParent(this);
    ExitBar->OnExitClick = [this](TObject*) { Close(); };
    ExitBar->OnAccept = [this](TObject* s) { AceptarClick(s); };
    ExitBar->OnCancel = [this](TObject* s) { CancelarClick(s); };
    // Comes last because a page change raised here builds a list and calls Resize, which does
    // nothing until both the notebook and the exit bar exist.
    RelacionNotebook->SetPageIndex(0);
}

// Builds the popup of one page and keeps it in popups_ under its party, where the click handlers
// find it again. The caller still has to attach it to the list.
TQPopupMenu* TReForm::MakePopup(Party party)
{
    auto* menu = Create<TQPopupMenu>(this);
    // Commands whose operation is at "Nunca" are offered too: running them says so.
    switch (party) {
    case kAgencias:
        for (int32_t c : {kRedodids, kSeleccionar, kIntroducir, kFacturas, kCobros, kPrecios}) menu->AddCommand(c);
        if (OptUsarCupos()) menu->AddCommand(kCupos);
        menu->AddCommand(kRedodidsInternet);
        menu->AddCommand(kCalendario);
        break;
    case kParticulares:
        for (int32_t c : {kRedodids, kSeleccionar, kIntroducir, kFacturas, kRedodidsInternet}) menu->AddCommand(c);
        break;
    case kEmpresas:
        for (int32_t c : {kRedodids, kSeleccionar, kIntroducir, kFacturas, kClientes}) menu->AddCommand(c);
        break;
    case kIntermediarios:
        for (int32_t c : {kSeleccionar, kIntroducir, kBorrar, kFacturas, kRedodids}) menu->AddCommand(c);
        break;
    case kProveedores:
        for (int32_t c : {kSeleccionar, kIntroducir, kFacturas}) menu->AddCommand(c);
        break;
    }
    // The command is read when the click arrives, so one handler serves the whole menu; the
    // captured party tells RunCommand which list's row is meant.
    menu->OnClick = [this, party](TObject*) { RunCommand(party, popups_[party]->Command()); };
    popups_[party] = menu;
    return menu;
}

void TReForm::ShowPartyList(TReScroll& list)
{
    list.Order = 'O';
    list.Browse(nullptr, 'S');
}

// Builds the page's control on the first visit. Agencies, clients, companies and suppliers are
// browsed again on each later visit, while the tariff and intermediary pages are left as they
// were.
void TReForm::RelacionNotebookOnPageChanged(TObject*)
{
    const int p = RelacionNotebook->PageIndex();
    auto place = [this, p](auto* list) {
        list->SetParent(RelacionNotebook->Page(p));
        list->SetLeft(GapWidth());
        list->SetBottom(GapWidth());
        return list;
    };
    // The list comes in as a reference to the member pointer, so the assignment fills the member
    // itself. That must happen before Resize, which walks the members to measure the window and
    // would otherwise miss the new list.
    auto makeList = [&]<class List>(List*& list, Party party, void (TReForm::*action)(TObject*)) {
        if (!list) {
            TQPopupMenu* menu = MakePopup(party);
            list = place(Create<List>(this));
            list->SetPopupMenu(menu);
            list->OnSelect = [this, action](TObject* s) { (this->*action)(s); };
            Resize();
        }
        ShowPartyList(*list);
    };
    if (p == 0) {
        makeList(Agencias, kAgencias, &TReForm::AgenciaAction);
    } else if (p == 1) {
        makeList(Clientes, kParticulares, &TReForm::ClienteAction);
    } else if (p == 2) {
        makeList(Empresas, kEmpresas, &TReForm::EmpresaAction);
    } else if (p == tarifasPage_) {
        // A second visit must not touch the panel, which may hold a tariff edit that has not been
        // accepted yet.
        if (Tarifas) return;
        Tarifas = place(Create<TTtPanel>(this));
        Tarifas->OnChange = [this](TObject* s) { TarifasChange(s); };
        if (IsSoloLectura()) Tarifas->SetReadOnly(true);
        Resize();
    } else if (p == intermediariosPage_) {
        if (Intermediarios) return;
        TQPopupMenu* menu = MakePopup(kIntermediarios);
        Intermediarios = place(Create<TCsScroll>(this));
        // The panel's height decides its rows: a page as long as the other lists'.
        TQPageGrid* grid = Intermediarios->Grid;
        Intermediarios->SetWidth(grid->Width() + 2 * GapWidth());
        // Grows the panel by the rows the grid lacks: with 11 rows of 20 pixels it adds (16 - 11)
        // * 20 = 100 to the grid's height and the two margins. A grid with more than 16 rows would
        // shrink it instead.
        Intermediarios->SetHeight(grid->Height() + 2 * GapWidth() +
                                  (kFilasIntermediarios - grid->RowCount()) * grid->RowHeight(0));
        Intermediarios->SetPopupMenu(menu);
        Intermediarios->OnSelect = [this](TObject* s) { IntermediarioAction(s); };
        Resize();
    } else if (p == proveedoresPage_) {
        makeList(Proveedores, kProveedores, &TReForm::ProveedorAction);
    }
}

// Gives the selected row's bytes inside the list's page buffer, or null while a reader is still
// filling it or before there is one. Callers copy the record at once, since the buffer belongs to
// the list and changes when it reads again.
const uint8_t* TReForm::RowRecord(const TReScroll& list)
{
    if (list.Reading() || !list.Pages()) return nullptr;
    return list.Pages()->GetRecord(list.Grid()->Row());
}

// Fetches the selected intermediary from the table by its position, not from a page buffer as
// RowRecord does. On false, rec is left unchanged.
bool TReForm::IntermediarioRow(CS_RECORD& rec) const
{
    if (!Intermediarios) return false;
    const int row = Intermediarios->Grid->Row();
    OwnTable t("CENTRAL");
    // Row 0 is the title, so data rows count from 1 and Offset is added to reach the table
    // position: row 4 with Offset 30 is record 34. With only 33 records stored the row is empty
    // and the answer is false.
    if (row < 1 || row + Intermediarios->Offset > t->Count() || !t->Select(row + Intermediarios->Offset)) return false;
    rec = t->Rec<CS_RECORD>();
    return true;
}

// Runs a form modally and owns it until it closes. The window hidden meanwhile is the one given in
// over, or this one when over is null; it is shown again only if it was visible before, so a
// window that was already hidden stays hidden.
void TReForm::ShowOver(std::unique_ptr<TForm> form, TForm* over)
{
    TForm& hidden = over ? *over : *this;
    const bool shown = hidden.Visible();
    if (shown) hidden.Hide();
    form->ShowModal();
    // The closed form is destroyed before the window beneath it comes back, so its destructor has
    // finished by the time the user can act there.
    form.reset();
    if (shown) {
        hidden.Show();
        hidden.BringToFront();
    }
}

// Opens a window known here only by its registered class name, which spares this code its header.
// The object must be both a form and a TMenuArea; an unknown name or another kind of object leaves
// a debug line and opens nothing.
template <class Setup> void TReForm::OpenByName(const char* className, Setup setup, TForm* over)
{
    std::unique_ptr<TObject> made = ClassRegistry().Create(className);
    // Both pointers refer to the object that made still owns, so a failed cast or an exception in
    // setup frees it. Ownership passes to ShowOver only after setup has run.
    auto* form = dynamic_cast<TForm*>(made.get());
    auto* area = dynamic_cast<TMenuArea*>(made.get());
    if (!form || !area) {
        DebugLog(std::string("Relaciones: ventana no disponible ") + className);
        return;
    }
    // Must precede showing: the booking window, for one, takes its mode from this call and starts
    // reading its first page in it, and it expects exactly one such call.
    setup(*area);
    (void)made.release();
    ShowOver(std::unique_ptr<TForm>(form), over);
}

// The type of rec selects the SetParty overload, so one template serves agency, client, company,
// intermediary and supplier. Holding rec by reference is enough because setup runs before
// OpenByName returns.
template <class Rec> void TReForm::OpenParty(const char* className, const Rec& rec, TForm* over)
{
    OpenByName(
        className, [&rec](TMenuArea& a) { SetParty(a, rec); }, over);
}

// The counterpart of OpenByName for forms whose class is included here: the compiler checks the
// form and its setter, so no cast can fail at run time.
template <class Form, class Rec> void TReForm::OpenDirect(void (Form::*set)(const Rec&), const Rec& rec, TForm* over)
{
    auto form = CreateUnique<Form>(nullptr);
    (form.get()->*set)(rec);
    ShowOver(std::move(form), over);
}

// Opens an entry form on behalf of a list, which becomes its owner through PendingForm. The events
// are wired before the move because the local pointer is empty afterwards, and the handlers may
// hold the list by reference since the list outlives the form. Hiding is repeated here because
// ShowOver would take ownership itself.
template <class Form> void TReForm::ShowNewForm(TReScroll& list, std::unique_ptr<Form> form)
{
    form->OnButton = [&list](TObject* s) { list.Selected(s); };
    form->OnNumeroChanged = [&list](TObject* s) { list.NumeroChanged(s); };
    form->OnNombreChanged = [&list](TObject* s) { list.NombreChanged(s); };
    form->OnCifChanged = [&list](TObject* s) { list.CifChanged(s); };
    list.PendingForm = std::move(form);
    const bool shown = Visible();
    if (shown) Hide();
    list.ShowPendingForm();
    if (shown) {
        Show();
        BringToFront();
    }
}

template <class Rec> void TReForm::FacturasDe(const Rec& rec, TForm* over)
{
    // The right is checked here once for the popup and the form buttons alike, before any window
    // is created.
    if (!CheckRight(opVisualizarFacturas, false)) return;
    OpenParty("TFactForm", rec, over);
}

// Carries out a popup command for one page. Entering a new record comes before the test for a row,
// so it also works on an empty list; the other commands need a selected row and silently do
// nothing without one. An unknown command ends in default.
void TReForm::RunCommand(Party party, int32_t command)
{
    // Forms a list opens itself hide this window too.
    auto hidden = [this](auto fn) {
        const bool shown = Visible();
        if (shown) Hide();
        fn();
        if (shown) {
            Show();
            BringToFront();
        }
    };
    switch (party) {
    case kAgencias: {
        if (!Agencias) return;
        const uint8_t* row = RowRecord(*Agencias);
        if (command == kIntroducir) {
            if (RefusedAsNunca(opMantAgencias) || !CheckRight(opMantAgencias, false)) return;
            AG_RECORD ag{};
            // Only the starting value of the new record; the option does not touch agencies
            // already stored.
            if (OptEstadoInicialAgenciaContado()) ag.EstadoCuenta = 4;  // "Sólo contado"
            auto form = CreateUnique<TAgForm>(nullptr);
            form->SetAgRecord(ag);
            ShowNewForm(*Agencias, std::move(form));
            return;
        }
        // Also null while the list is still reading, so a command given too early is dropped
        // instead of acting on a half-filled page.
        if (!row) return;
        AG_RECORD ag;
        std::memcpy(&ag, row, sizeof ag);
        switch (command) {
        case kRedodids: OpenParty("TRedodidForm", ag, nullptr); return;
        case kFacturas: FacturasDe(ag, nullptr); return;
        case kCobros:
            if (!CheckRight(opGestionCobros, false)) return;
            OpenParty("TTalForm", ag, nullptr);
            return;
        // Opens the row just as a double click does. The list creates that form itself, outside
        // ShowOver, hence the wrapper that hides this window.
        case kSeleccionar: hidden([this] { Agencias->DblClickRow(nullptr); }); return;
        case kPrecios:
            if (RefusedAsNunca(opMantPrecios) || !CheckRight(opMantPrecios, false)) return;
            OpenDirect(&TPrForm::SetAgRecord, ag, nullptr);
            return;
        case kCupos:
            // An agency without the allotment flag gets the warning from the popup and no window
            // is opened.
            if (ag.Cupo == 0) return ShowWarning(kSinCupos);
            OpenDirect(&TCuposForm::SetAgRecord, ag, nullptr);
            return;
        case kRedodidsInternet: OpenDirect(&TAgInternetForm::SetAgRecord, ag, nullptr); return;
        case kCalendario:
            if (ag.Numero == 0) return ShowWarning(kAgenciaCeroSinCalendario);
            OpenDirect(&TAgCalendarioForm::SetAgRecord, ag, nullptr);
            return;
        default: return;
        }
    }
    case kParticulares: {
        if (!Clientes) return;
        const uint8_t* row = RowRecord(*Clientes);
        if (command == kIntroducir) {
            CL_RECORD cl{};
            cl.Numero = SiguienteNumero<CL_RECORD>("CLNUMERO");  // a proposal: the form numbers under its lock
            Clientes->Copia = cl;
            auto form = CreateUnique<TClForm>(nullptr);
            form->SetClRecord(cl);
            // The form receives the address of the list's own copy, which stays valid because the
            // list owns the form and outlives it. The copy is first set to the new record, so
            // nothing of an earlier client remains in it.
            form->RecordTarget = &Clientes->Copia;
            ShowNewForm(*Clientes, std::move(form));
            return;
        }
        if (!row) return;
        CL_RECORD cl;
        std::memcpy(&cl, row, sizeof cl);
        switch (command) {
        case kRedodids: OpenParty("TRedodidForm", cl, nullptr); return;
        case kFacturas: FacturasDe(cl, nullptr); return;
        case kSeleccionar: hidden([this] { Clientes->DblClickRow(nullptr); }); return;
        case kRedodidsInternet: OpenParty("TScrollIrForm", cl, nullptr); return;
        default: return;
        }
    }
    case kEmpresas: {
        if (!Empresas) return;
        const uint8_t* row = RowRecord(*Empresas);
        if (command == kIntroducir) {
            if (RefusedAsNunca(opMantEmpresas) || !CheckRight(opMantEmpresas, false)) return;
            // Unlike a new client, a new company starts with number 0 and no proposal; the list's
            // copy is emptied for the same reason as there.
            Empresas->Copia = EM_RECORD{};
            auto form = CreateUnique<TEmForm>(nullptr);
            form->SetEmRecord(EM_RECORD{});
            form->RecordTarget = &Empresas->Copia;
            ShowNewForm(*Empresas, std::move(form));
            return;
        }
        if (!row) return;
        EM_RECORD em;
        std::memcpy(&em, row, sizeof em);
        switch (command) {
        case kRedodids: OpenParty("TRedodidForm", em, nullptr); return;
        case kFacturas: FacturasDe(em, nullptr); return;
        case kSeleccionar: hidden([this] { Empresas->DblClickRow(nullptr); }); return;
        case kClientes: {
            auto form = CreateUnique<TReScrollForm>(nullptr);
            // Must come before List is used: the cast below is unchecked and holds only if the
            // form has built a client list for this type.
            form->SetTipo('C');
            auto* bevel = Create<TEmBevel>(form.get());
            bevel->SetParent(form.get());
            bevel->SetEmRecord(em);
            form->SideControl = bevel;
            static_cast<TClScroll*>(form->List)->SetEmRecord(em);
            // Repeated once the side panel and the company are in place, so that the layout takes
            // both into account.
            form->Resize();
            ShowOver(std::move(form), nullptr);
            return;
        }
        default: return;
        }
    }
    case kIntermediarios: {
        if (!Intermediarios) return;
        if (command == kIntroducir) {
            auto form = CreateUnique<TCsForm>(nullptr);
            form->SetCsRecord(CS_RECORD{});  // number 0: the form makes the number editable
            // Its buttons, once it is saved, act on it like those of a stored one.
            form->OnButton = [this](TObject* s) { Intermediarios->Selected(s); };
            ShowOver(std::move(form), nullptr);
            // Repaints after the form closes whether or not anything was stored, since ShowOver
            // does not report the outcome.
            Intermediarios->ShowPage();
            return;
        }
        CS_RECORD cs;
        // The record is read at this moment, so the command works on what the table now holds at
        // that position.
        if (!IntermediarioRow(cs)) return;
        switch (command) {
        case kSeleccionar: hidden([this] { Intermediarios->RowDblClick(nullptr); }); return;
        case kBorrar: {
            // The two refusals with a text of their own are shown here. The page is repainted
            // after any result, so a record that had already disappeared also leaves the list.
            const int rc = BorrarIntermediario(cs.Numero);
            if (rc == kIntermediarioConRedodids) ShowWarning(kTextoIntermediarioConRedodids);
            else if (rc == kIntermediarioSinBloqueo) ShowWarning(kTextoSinBloqueo);
            Intermediarios->ShowPage();
            return;
        }
        case kFacturas: FacturasDe(cs, nullptr); return;
        case kRedodids: OpenParty("TRedodidForm", cs, nullptr); return;
        default: return;
        }
    }
    case kProveedores: {
        if (!Proveedores) return;
        const uint8_t* row = RowRecord(*Proveedores);
        if (command == kIntroducir) {
            if (!CheckRight(opMantProveedores, false)) return;
            // The form takes the record as new (number 0) and the proposal as the typed number,
            // which it checks under the file lock when it stores the supplier.
            auto form = CreateUnique<TPvForm>(nullptr);
            form->SetPvRecord(PV_RECORD{});
            // Raised only around this one assignment and lowered before ShowOver, which does not
            // return until the user closes the form.
            form->Loading = true;
            form->NumeroEdit->SetValue(SiguienteNumero<PV_RECORD>("PVNUMERO"));
            form->Loading = false;
            ShowOver(std::move(form), nullptr);
            Proveedores->Browse(nullptr, 'R');
            return;
        }
        if (!row) return;
        PV_RECORD pv;
        std::memcpy(&pv, row, sizeof pv);
        switch (command) {
        case kSeleccionar: hidden([this] { Proveedores->DblClickRow(nullptr); }); return;
        case kFacturas:
            // Checked here because supplier invoices open in a different window from the one
            // FacturasDe uses, under the same right.
            if (!CheckRight(opVisualizarFacturas, false)) return;
            OpenParty("TLcScroll", pv, nullptr);
            return;
        default: return;
        }
    }
    }
}

// Before the first visit to a page neither its popup nor its list exists; RunCommand then returns
// at its test of the list, so the 0 passed here has no effect. The same holds for the four
// handlers below.
void TReForm::AgenciasPopupClick(TObject*) { RunCommand(kAgencias, popups_[kAgencias] ? popups_[kAgencias]->Command() : 0); }
void TReForm::ParticularesPopupClick(TObject*)
{
    RunCommand(kParticulares, popups_[kParticulares] ? popups_[kParticulares]->Command() : 0);
}
void TReForm::EmpresasPopupClick(TObject*) { RunCommand(kEmpresas, popups_[kEmpresas] ? popups_[kEmpresas]->Command() : 0); }
void TReForm::IntermediariosPopupClick(TObject*)
{
    RunCommand(kIntermediarios, popups_[kIntermediarios] ? popups_[kIntermediarios]->Command() : 0);
}
void TReForm::ProveedoresPopupClick(TObject*)
{
    RunCommand(kProveedores, popups_[kProveedores] ? popups_[kProveedores]->Command() : 0);
}

// Runs the button pressed in an agency's form. That form stays alive and hidden beneath the window
// opened over it, and returns when that one closes.
void TReForm::AgenciaAction(TObject* sender)
{
    // The agency the reporting form shows: one just entered there is in no row of the list.
    auto* over = dynamic_cast<TAgForm*>(sender);
    if (!Agencias || !over) return;
    const AG_RECORD ag = over->Record;
    switch (Agencias->Chosen) {
    case kBotonPrecios:
        if (!CheckRight(opMantPrecios, false)) return;
        OpenDirect(&TPrForm::SetAgRecord, ag, over);
        return;
    case kBotonCalendario: OpenDirect(&TAgCalendarioForm::SetAgRecord, ag, over); return;
    case kBotonFacturas: FacturasDe(ag, over); return;
    case kBotonRedodids: OpenParty("TRedodidForm", ag, over); return;
    case kBotonCobros:
        if (!CheckRight(opGestionCobros, false)) return;
        OpenParty("TTalForm", ag, over);
        return;
    case kBotonCupos: OpenDirect(&TCuposForm::SetAgRecord, ag, over); return;  // whatever its allotment flag
    case kBotonFactPendientes:
        // The preview is started and left to run, so the agency's form stays visible, and the
        // result is not needed here.
        if (!CheckRight(opVisualizarFacturas, false)) return;
        (void)StartFacturasPendientes(ag.Numero);
        return;
    case kBotonConexionInternet: OpenDirect(&TAgInternetForm::SetAgRecord, ag, over); return;
    default: return;
    }
}

// Shared by the client, company and intermediary forms, which offer two follow-up windows. Any
// other choice does nothing, and the sending form is the one hidden meanwhile.
template <class Rec> void TReForm::FollowUp(int32_t chosen, const Rec& rec, TObject* sender)
{
    auto* over = dynamic_cast<TForm*>(sender);
    if (chosen == kBotonFacturas) {
        FacturasDe(rec, over);
    } else if (chosen == kBotonRedodids) {
        OpenParty("TRedodidForm", rec, over);
    }
}

void TReForm::ClienteAction(TObject* sender)
{
    // Takes the record from the form and not from the selected row, so a client just entered is
    // handled too; a sender of another class is ignored.
    if (auto* form = dynamic_cast<TClForm*>(sender); Clientes && form) FollowUp(Clientes->Chosen, form->Record, sender);
}

void TReForm::EmpresaAction(TObject* sender)
{
    if (auto* form = dynamic_cast<TEmForm*>(sender); Empresas && form) FollowUp(Empresas->Chosen, form->Record, sender);
}

void TReForm::IntermediarioAction(TObject* sender)
{
    if (auto* form = dynamic_cast<TCsForm*>(sender); Intermediarios && form)
        FollowUp(Intermediarios->Chosen, form->Record, sender);
}

void TReForm::ProveedorAction(TObject*) {}

// The first change to a tariff puts the exit bar in editing state, which lasts until AceptarClick
// or CancelarClick ends it.
void TReForm::TarifasChange(TObject*) { SetEditing(true); }

void TReForm::AceptarClick(TObject*)
{
    // A failed write is reported by the table and the panel shows the stored tariff again.
    if (Tarifas) Tarifas->SaveRecord();
    // Comes after the save so that a change event raised while the panel shows its record again
    // cannot leave the bar in editing state. CancelarClick keeps the same order.
    SetEditing(false);
}

void TReForm::CancelarClick(TObject*)
{
    if (Tarifas) Tarifas->RefreshRecord();
    SetEditing(false);
}

void TReForm::SetEditing(bool flag)
{
    if (ExitBar) ExitBar->SetEditing(flag);
}

// Fits the window to the largest control built so far, so it may grow when a new page is visited.
// Controls still null are skipped, and with none built the notebook keeps room for 40 characters
// by 10 lines.
void TReForm::Resize()
{
    TQForm::Resize();
    // Setting the client size below can call Resize again; FinResize stops that nested call from
    // measuring and sizing a second time. The null tests cover calls that arrive before
    // SetupComponent has built the controls.
    if (FinResize || !RelacionNotebook || !ExitBar) return;
    FinResize = true;
    const int gap = GapWidth();
    int width = CharWidths(40);
    int height = CharHeights(10);
    for (TControl* c : std::initializer_list<TControl*>{Agencias, Clientes, Empresas, Tarifas, Intermediarios, Proveedores}) {
        if (!c) continue;
        // Each control settles its own size first, because its width and height are measured a few
        // lines further on.
        c->Resize();
        c->SetLeft(gap);
        c->SetBottom(gap);
        width = std::max(width, c->Width());
        height = std::max(height, c->Height());
    }
    // With a gap of 8 and a widest list of 600, the notebook is 616 wide and the client area 8 +
    // 616 + 8 = 632. The two extra character heights leave room beyond the list itself.
    RelacionNotebook->SetBounds(gap, TopPlusGap(*ExitBar), width + 2 * gap, height + CharHeights(2) + 2 * gap);
    SetClientWidth(RelacionNotebook->Left() + RelacionNotebook->Width() + gap);
    SetClientHeight(TopPlusGap(*RelacionNotebook));
    ExitBar->Resize();
    FinResize = false;
    Center();
}

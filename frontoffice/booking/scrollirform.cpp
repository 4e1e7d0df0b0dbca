/*
 * Runs a window of pages chosen by a box of buttons, all sharing one exit bar for accepting and
 * cancelling. SetupComponent builds the pages and the panels for requests, allotment nights and
 * connections; ShowPagina makes the remaining panels on the first visit and then has Resize fit
 * the window round the largest. Pages are numbered from 1 in pagina_ and ShowPagina, but from 0 in
 * Paginas and kBotones. Accept and cancel act by pagina_, and pages 2 and 5 work on the agency
 * that BuscarAgencia leaves in ag_.
 */
#include "frontoffice/booking/scrollirform.h"

#include <algorithm>
#include <string>

#include "frontoffice/booking/agminestanciapanel.h"
#include "frontoffice/booking/connectionpanel.h"
#include "frontoffice/booking/ircupospanel.h"
#include "frontoffice/booking/scrollirpanel.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/aginet.h"
#include "frontoffice/client/records/cupodet.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/controls/buttonbox.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/masterdata/ttpanel.h"

namespace {
// Any text in the settings entry counts as yes; its content is not looked at here.
bool PasarelaEnPuesto() { return !GetIniEntry(inikey::pasarelainternet).empty(); }
}  // namespace

TScrollIrForm::TScrollIrForm(TComponent* owner) : TQForm(owner) {}

TScrollIrForm::~TScrollIrForm() = default;

void TScrollIrForm::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Redodids por internet");
    ExitBar = Create<TExitBar>(this);
    ExitBar->SetParent(this);
    ExitBar->SetAskToSave(true);
    ExitBar->OnExitClick = [this](TObject*) { Close(); };
    ExitBar->OnAccept = [this](TObject*) { AceptarClick(); };
    ExitBar->OnCancel = [this](TObject*) { CancelarClick(); };
    Opciones = Create<TButtonBox>(this);
    Opciones->SetParent(this);
    // Button i opens page i + 1, so the order of kBotones fixes the page numbers used throughout
    // this class.
    for (int i = 0; i < kPaginas; ++i) {
        Paginas[i] = Create<TQGroupBox>(this);
        Paginas[i]->SetParent(this);
        Paginas[i]->SetCaption(TButtonBox::ButtonCaption(kBotones[i]));
        Paginas[i]->SetVisible(i == 0);
        Opciones->AddButton(kBotones[i]);
    }
    // Only the buttons are hidden. The pages behind them, 5 and 6, still exist, so the numbering
    // does not shift.
    Opciones->ShowButton(kBotones[4], OptUsarEstanciaMinimaEnPasarela());
    Opciones->ShowButton(kBotones[5], PasarelaEnPuesto());
    Opciones->OnClick = [this](TObject* s) { OpcionesClick(s); };
    Solicitudes = Create<TScrollIrPanel>(this);
    Solicitudes->SetParent(Paginas[0]);
    Solicitudes->ExitBar = ExitBar;
    Cupos = Create<URedodids::TCuposPanel>(this);
    Cupos->SetParent(Paginas[1]);
    Cupos->SetOnEditing([this](bool editing) { CuposEditing(editing); });
    Cupos->SetExitBar(ExitBar);
    // Made even when its button is hidden: Resize takes this pointer as the sign that the setup is
    // complete.
    Conexiones = Create<TConnectionPanel>(this);
    Conexiones->SetParent(Paginas[5]);
    // Has to agree with the loop above, which leaves only the first page visible.
    pagina_ = 1;
    Resize();
}

void TScrollIrForm::Resize()
{
    // Setting the client size below can call Resize again; the flag sends such nested calls to the
    // base class and stops an endless loop.
    if (arranging_ || !Conexiones) return TQForm::Resize();
    arranging_ = true;
    const int gap = GapWidth();
    const int exitSpace = TExitBar::ButtonHeight() + 2 * gap;
    // Every page at page 1's place and size, fitted to the request list.
    int ancho = Solicitudes->Width();
    int alto = Solicitudes->Height();
    for (TControl* c : {static_cast<TControl*>(Cupos), static_cast<TControl*>(Conexiones),
                        static_cast<TControl*>(EstanciasMinimas), Listados}) {
        // Panels of pages not visited yet are still null and do not count towards the size.
        if (!c) continue;
        ancho = std::max(ancho, c->Width());
        alto = std::max(alto, c->Height());
    }
    // With a gap of 8, a caption line of 16 and the largest panel 600 by 400, a page becomes 616
    // by 424.
    const int pageWidth = ancho + 2 * gap;
    const int pageHeight = alto + gap + CharHeights(1);
    // y counts up from the bottom: the exit bar keeps its own place one gap above the bottom edge
    // (TExitBar::Resize), the page buttons and the pages stand above it.
    const int base = exitSpace;
    Opciones->SetBounds(gap, base, Opciones->Width(), pageHeight);
    for (TQGroupBox* p : Paginas) p->SetBounds(RightPlusGap(*Opciones), base, pageWidth, pageHeight);
    for (TControl* c : {static_cast<TControl*>(Solicitudes), static_cast<TControl*>(Cupos), static_cast<TControl*>(Conexiones),
                        static_cast<TControl*>(EstanciasMinimas)}) {
        if (!c) continue;
        c->SetLeft(gap);
        // Lines the panels up at the top, under the caption: in a page of 424 with a line of 16, a
        // panel 300 high gets bottom 108 and ends at 408. The tallest, 400, gets 8, which is one
        // gap.
        c->SetBottom(pageHeight - CharHeights(1) - c->Height());
    }
    // Fills the page instead of keeping its own size. Its new width equals ancho and its height is
    // one gap less than alto, so repeated calls do not make the window grow.
    if (Listados) Listados->SetBounds(gap, gap, pageWidth - 2 * gap, pageHeight - 2 * gap - CharHeights(1));
    if (Tarifas) Tarifas->SetBounds(gap, gap, pageWidth - 2 * gap, pageHeight - 2 * gap - CharHeights(1));
    SetClientWidth(Paginas[0]->Left() + pageWidth + gap);
    SetClientHeight(base + pageHeight + gap);
    // The bar places itself by the bottom edge, so it follows the new client size.
    ExitBar->Resize();
    Center();
    arranging_ = false;
    TQForm::Resize();
}

void TScrollIrForm::SetTipo(char tipo) { Solicitudes->SetTipo(tipo); }

void TScrollIrForm::SetClRecord(const CL_RECORD& cliente) { Solicitudes->SetClRecord(cliente); }

void TScrollIrForm::SetConnectionList(TObject* feeds)
{
    feeds_ = feeds;
    // The list is remembered either way, but shown only where the gateway is set up.
    if (PasarelaEnPuesto()) Conexiones->SetList(feeds);
}

void TScrollIrForm::BuscarAgencia()
{
    // Looked up once: a found agency stays for the life of the form, while a failed search is
    // tried again on the next visit.
    if (ag_.Numero != 0) return;
    // The first allowed internet peer that is one of the house's own agencies.
    OwnTable t("AGINET");
    int16_t agencia = 0;
    for (bool ok = t->First(); ok; ok = t->Next()) {
        const auto numero = static_cast<int16_t>(t->Rec<AgInetRecord>().Agencia);
        if (IsAgenciaPropia(numero)) {
            agencia = numero;
            break;
        }
    }
    if (agencia == 0) return;
    OwnCursor ix("AGNUMERO");
    ix->Clear();
    ix->Rec<AG_RECORD>().Numero = agencia;
    // ag_ changes only when the agency's own record exists; otherwise its number stays 0, which
    // MostrarCupos refuses.
    if (ix->Find()) ag_ = ix->Rec<AG_RECORD>();
}

bool TScrollIrForm::MostrarCupos()
{
    Cupos->SetAgRecord(ag_);
    OwnCursor ix("CQAGFE");
    ix->Clear();
    ix->Rec<CQ_RECORD>().Agencia = ag_.Numero;
    ix->Rec<CQ_RECORD>().Noche = BusinessDate();
    // The search stops at the first night on or after the business date, which may belong to the
    // next agency: asking for agency 12 can land on 13. Hence the comparison after it.
    if (ag_.Numero == 0 || !ix->Search() || ix->Rec<CQ_RECORD>().Agencia != ag_.Numero) return false;
    Cupos->SetCqRecord(ix->Rec<CQ_RECORD>());
    return true;
}

void TScrollIrForm::OpcionesClick(TObject*)
{
    const auto* found = std::find(kBotones.begin(), kBotones.end(), Opciones->Button);
    // A button that is not in kBotones opens no page.
    if (found == kBotones.end()) return;
    ShowPagina(static_cast<int>(found - kBotones.begin()) + 1);
}

void TScrollIrForm::ShowPagina(int pagina)
{
    // The checks that can refuse a page come before pagina_ changes, so a refusal leaves the old
    // page in view and accept and cancel still act on it.
    if (pagina < 1 || pagina > kPaginas || pagina == pagina_) return;
    if (pagina == 2 || pagina == 5) BuscarAgencia();
    if (pagina == 2 && !MostrarCupos()) return;  // no night from the business date on: stay
    if (pagina == 3 && !listMenu_) {
        // The listing menu lives above this folder: made by name, on group 9.
        listMenu_ = ClassRegistry().Create("TListMenu");
        if (auto* control = dynamic_cast<TControl*>(listMenu_.get())) {
            control->SetParent(Paginas[2]);
            if (auto* area = dynamic_cast<TMenuArea*>(listMenu_.get())) area->ShowGroup(kGrupoListados);
            // Listados points to the same object that listMenu_ owns, seen as a control.
            Listados = control;
        }
        if (!Listados) return ShowNotAvailable("TListMenu");  // the page stays as it was
    }
    // Made on the first visit and kept, so coming back finds the panel as it was left.
    if (pagina == 4 && !Tarifas) {
        Tarifas = Create<TTtPanel>(this);
        Tarifas->SetParent(Paginas[3]);
    }
    if (pagina == 5 && !EstanciasMinimas) {
        EstanciasMinimas = Create<TAgMinEstanciaPanel>(this);
        EstanciasMinimas->SetParent(Paginas[4]);
        EstanciasMinimas->SetAgRecord(ag_);
        EstanciasMinimas->SetExitBar(ExitBar);
    }
    pagina_ = pagina;
    for (int i = 0; i < kPaginas; ++i) Paginas[i]->SetVisible(i + 1 == pagina);
    // A panel made just now may be larger than the others and has to be placed.
    Resize();
}

void TScrollIrForm::AceptarClick()
{
    if (pagina_ == 2) {
        (void)Cupos->Aceptar();  // a refusal was reported and the stored night shown
    } else if (pagina_ == 5 && EstanciasMinimas) {
        // A refused save keeps the page editing with its values.
        if (EstanciasMinimas->Save() != 0) return;
    }
    // Page 2 gets here whatever Aceptar returned, and page 5 only after a save that returned 0.
    // The other pages have nothing to store here.
    ExitBar->SetEditing(false);
}

void TScrollIrForm::CancelarClick()
{
    if (pagina_ == 2) Cupos->Cancelar();
    else if (pagina_ == 5 && EstanciasMinimas) EstanciasMinimas->Cancel();
    // Cancelling cannot be refused, so editing ends on any page.
    ExitBar->SetEditing(false);
}

// The page buttons are locked while a night is being edited, so the user must accept or cancel
// before changing page.
void TScrollIrForm::CuposEditing(bool editing) { Opciones->SetEnabled(!editing); }

/*
 * Lists the rooms of HABDEF with their owners in one period and opens the owners' form for the
 * selected room. SetupComponent builds lineas_ once; SetPeriodo then refills the owners in those
 * lines from the links and client records. Paging and drawing work from lineas_ alone, with
 * primero_ as the index of the first line on the page. The arrows change the period through
 * SetPeriodo, which ends by redrawing the page.
 */
#include "frontoffice/apartments/windows/apartpanel.h"

#include <algorithm>
#include <string>

#include "frontoffice/apartments/propietarios.h"
#include "frontoffice/apartments/windows/apartdetalle.h"
#include "frontoffice/apartments/windows/ownerlists.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/habdef.h"
#include "frontoffice/client/records/multipr.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/windows/closeandrefocus.h"
#include "frontoffice/foundation/windows/editrows.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/helpers/calendars.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"
#include "platform/classlib/stdctrls.h"

namespace {
constexpr int32_t kListaApartamentos = 25;
constexpr int32_t kComandoSeleccionar = 1;
}  // namespace

TApartPanel::TApartPanel(TComponent* owner) : TQPanel(owner) {}

TApartPanel::~TApartPanel() = default;

void TApartPanel::SetupComponent()
{
    TQPanel::SetupComponent();
    Popup = Create<TQPopupMenu>(this);
    Popup->AddCommand(kComandoSeleccionar);
    Popup->OnClick = [this](TObject* sender) { PopupClick(sender); };
    Grid = Create<TQPageGrid>(this);
    Grid->SetParent(this);
    Grid->SetListKind(kListaApartamentos);
    Grid->SetupColumns();
    Grid->RecalcSize();
    Grid->OnButtonClick = [this](TObject*, int button) { PageButtonClick(button == 1); };
    Grid->OnDblClick = [this](TObject*) { OpenApartment(); };
    Grid->SetGridPopupMenu(Popup);

    {
        // The lines must exist before SetPeriodo runs below, because it fills in owners but adds
        // no lines. They keep the table's order.
        OwnTable habdef("HABDEF");
        for (bool mas = habdef->First(); mas; mas = habdef->Next()) {
            auto ta = std::make_unique<TTa>();
            ta->TTA_HD_NUMERO = habdef->Rec<HD_RECORD>().Numero;
            lineas_.push_back(std::move(ta));
        }
    }

    PeriodoLabel = Create<TLabel>(this);
    PeriodoLabel->SetParent(this);
    PeriodoLabel->SetCaption("Periodo");
    PeriodoLabel->SetWidth(TextWidth("Periodo"));
    PeriodoLabel->SetHeight(EditHeight());
    PeriodoEdit = Create<TNEdit>(this);
    PeriodoEdit->SetParent(this);
    PeriodoEdit->SetEType('L');
    PeriodoEdit->SetEMask("Z9");
    PeriodoEdit->SetWidth(CharWidths(5));
    PeriodoEdit->SetReadOnly(true);  // chosen with the arrows only
    TextoEdit = Create<TQEdit>(this);
    TextoEdit->SetParent(this);
    TextoEdit->SetWidth(CharWidths(25));
    TextoEdit->SetReadOnly(true);
    UpDown = Create<TUpDown>(this);
    UpDown->SetParent(this);
    UpDown->SetWidth(CharWidths(2));
    // The position says nothing about the period. It rests in the middle of 0..2 so that either
    // arrow has room to move.
    UpDown->SetMin(0);
    UpDown->SetMax(2);
    UpDown->SetPosition(1);
    UpDown->OnClick = [this](TObject*, TUDBtnType button) { PeriodoClick(button); };

    // Comes last, as it writes to the edits and draws the grid. periodo_ is still 0, so a period
    // of 1 or more is not taken for the one already shown.
    SetPeriodo(GetPeriodoFecha(BusinessDate()));
}

void TApartPanel::SetPeriodo(int32_t periodo)
{
    // A period outside 1..kPeriodosAno is ignored and the page stays as it is.
    if (periodo == periodo_ || periodo < 1 || periodo > kPeriodosAno) return;
    periodo_ = periodo;
    PeriodoEdit->SetValue(int32_t{periodo});
    TextoEdit->SetText(GetTextoPeriodo(periodo));
    // The scan below touches only rooms that have a link in the period; without this the others
    // would keep the previous period's owner.
    for (auto& ta : lineas_) {
        ta->TTA_CL_NUMERO = 0;
        ta->TTA_CL_RECORD = CL_RECORD{};
    }
    OwnCursor ix("MPPEHD");
    OwnCursor cl("CLNUMERO");
    ix->Clear();
    ix->Rec<MP_RECORD>().Periodo = periodo;
    // The key holds just the period, so the search starts at its first link and the scan ends at
    // the first link of another period: for 5, it stops when a 6 turns up.
    for (bool ok = ix->Search(); ok && ix->Rec<MP_RECORD>().Periodo == periodo; ok = ix->Next()) {
        const MP_RECORD mp = ix->Rec<MP_RECORD>();
        auto it = std::find_if(lineas_.begin(), lineas_.end(),
                               [&mp](const std::unique_ptr<TTa>& ta) { return ta->TTA_HD_NUMERO == mp.Apartamento; });
        if (it == lineas_.end()) continue;  // not a room of HABDEF
        TTa& ta = **it;
        // The number is kept even if no client record is found; the record then stays zeroed.
        ta.TTA_CL_NUMERO = mp.Propietario;
        cl->Clear();
        cl->Rec<CL_RECORD>().Numero = mp.Propietario;
        if (cl->Find()) ta.TTA_CL_RECORD = cl->Rec<CL_RECORD>();
    }
    ShowPage();
}

void TApartPanel::ShowPage()
{
    if (!Grid) return;
    ShowListPage(*Grid, primero_, static_cast<int>(lineas_.size()), [this](int row) { ShowRow(row); });
}

void TApartPanel::ShowRow(int32_t row)
{
    // Row 0 is the title, so row 1 shows line primero_: with primero_ at 15, row 3 shows index 17.
    // Rows past the last line are left alone.
    const int i = primero_ + row - 1;
    if (i < 0 || i >= static_cast<int>(lineas_.size())) return;
    const TTa& ta = *lineas_[static_cast<size_t>(i)];
    Grid->SetFieldValue(0, row, int32_t{ta.TTA_HD_NUMERO});
    // Cleared rather than skipped, since the row may still show an owner from another page or
    // period.
    if (ta.TTA_CL_NUMERO == 0) {
        Grid->ClearField(1, row);
        Grid->ClearField(2, row);
    } else {
        Grid->SetFieldValue(1, row, int32_t{ta.TTA_CL_NUMERO});
        Grid->SetFieldValue(2, row, GetNombreCliente(ta.TTA_CL_RECORD));
    }
}

void TApartPanel::PageButtonClick(bool next)
{
    // Redrawn only when StepListPage reports a step.
    if (StepListPage(*Grid, primero_, static_cast<int>(lineas_.size()), next)) ShowPage();
}

void TApartPanel::PeriodoClick(TUDBtnType button)
{
    const int32_t p = periodo_ < 1 ? 1 : periodo_;
    // Adding 23 instead of subtracting 1 keeps the remainder from going negative: up from 1 gives
    // 23 % 24 + 1 = 24, and down from 24 gives 24 % 24 + 1 = 1. The 23 is kPeriodosAno - 1 and
    // must change with it.
    const int32_t nuevo = button == TUDBtnType::Up ? (p - 1 + 23) % kPeriodosAno + 1 : (p - 1 + 1) % kPeriodosAno + 1;
    SetPeriodo(nuevo);
    // Back to the middle, or the next click the same way would meet the limit.
    UpDown->SetPosition(1);
}

void TApartPanel::PopupClick(TObject*)
{
    if (Popup->Command() == kComandoSeleccionar) OpenApartment();
}

void TApartPanel::OpenApartment()
{
    const int row = Grid->Row();
    const int i = primero_ + row - 1;
    // Rules out the title row and the empty rows below the last line; a double click can land on
    // either.
    if (row < 1 || i >= static_cast<int>(lineas_.size())) return;
    auto form = CreateUnique<TApartDetalleForm>(this);
    form->SetApartamento(lineas_[static_cast<size_t>(i)]->TTA_HD_NUMERO);
    form->ShowModal();
    CloseAndRefocus(*this, form);
}

void TApartPanel::Resize()
{
    TQPanel::Resize();
    // UpDown is the last control made in SetupComponent, so the label and edits used below exist
    // too. The flag stops nested calls.
    if (resizing_ || !Grid || !UpDown) return;
    resizing_ = true;
    const int gap = GapWidth();
    const int alto = PeriodoEdit->Height();
    const int linea = Height() - gap - alto;  // the bottom of the period line
    PeriodoLabel->SetBounds(gap, linea, PeriodoLabel->Width(), alto);
    PeriodoEdit->SetBounds(PeriodoLabel->Left() + PeriodoLabel->Width() + gap, linea, PeriodoEdit->Width(), alto);
    UpDown->SetBounds(PeriodoEdit->Left() + PeriodoEdit->Width(), linea, UpDown->Width(), alto);
    TextoEdit->SetBounds(UpDown->Left() + UpDown->Width() + gap, linea, TextoEdit->Width(), alto);
    Grid->SetLeft(gap);
    Grid->SetBottom(gap);
    // The title's height stands for every row's, and a height of 0 would divide by zero below.
    const int titulo = Grid->RowHeight(0);
    // With 10 rows of 20 and 65 free above the grid, 65 / 20 adds 3 rows. The minimum of 2 leaves
    // the title and one line.
    if (titulo > 0) {
        // As many rows as fit between the panel's bottom and the period line.
        const int filas = std::max(2, Grid->RowCount() + (linea - gap - Grid->Top()) / titulo);
        if (filas != Grid->RowCount()) {
            Grid->SetRowCount(filas);
            Grid->RecalcSize();
            // Set again because the grid's height has just changed; the page is then redrawn for
            // the new number of rows.
            Grid->SetBottom(gap);
            ShowPage();
        }
    }
    resizing_ = false;
}

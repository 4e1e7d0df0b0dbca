/*
 * Reads allotment nights on a thread and paints them row by row. SetModo, SetFecha and Refresh go
 * through StartReader, which gives a new TCqThread copies of mode, agency and date; the thread's
 * NewSelection turns them into an index and a key range. ShowRecord then fills a grid row from the
 * record read, and AfterRead ends the busy state and tells the listeners. The columns laid down in
 * SetModo and the cells written in ShowRecord must keep the same order.
 */
#include "frontoffice/booking/cuposdetpanel.h"

#include <cstring>
#include <memory>

#include "frontoffice/booking/cgresform.h"
#include "frontoffice/booking/cuposagdiaform.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/helpers/calcdisponible.h"
#include "frontoffice/helpers/colours.h"
#include "frontoffice/helpers/workingdate.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/types.h"

namespace {
constexpr int16_t kUltimo = 0x7FFF;
}

void TCqThread::NewSelection(TUbp& pages)
{
    TUbp::TKey from{}, to{}, start{};
    if (Modo == 'F') {
        pages.SetIndex(DbCatalog().Index("CQFECHA"));
        // One night, with the agency running from its cleared value up to kUltimo.
        pages.Cursor.Clear();
        pages.Cursor.Rec<CQ_RECORD>().Noche = Fecha;
        pages.Cursor.RecKey(from);
        pages.Cursor.Rec<CQ_RECORD>().Agencia = kUltimo;
        pages.Cursor.RecKey(to);
        pages.SetIndex2(DbCatalog().Index("AGNUMERO"));
        // Joins the agency to each night: the key comes from the main record, and the AG_RECORD
        // found is copied into the second buffer, where ShowRecord and RowNight pick it up.
        pages.OnRead2 = [](TDbIndex& c, const uint8_t* main, uint8_t* buffer, int32_t& recNo) {
            CQ_RECORD cq;
            std::memcpy(&cq, main, sizeof cq);
            c.Clear();
            c.Rec<AG_RECORD>().Numero = cq.Agencia;
            if (!c.Find()) return;  // an agency no longer stored: an empty name
            std::memcpy(buffer, &c.Rec<AG_RECORD>(), sizeof(AG_RECORD));
            recNo = c.RecNo;
        };
        pages.Select(from, to);
        return;
    }
    pages.SetIndex(DbCatalog().Index("CQAGFE"));
    // Three keys: from and to span the agency's nights, and start is where reading begins. For
    // agency 12 and Fecha 200 the range ends at (12, 32767) and opens at (12, 200); earlier nights
    // still lie inside the selection.
    pages.Cursor.Clear();
    pages.Cursor.Rec<CQ_RECORD>().Agencia = Agencia;
    pages.Cursor.RecKey(from);
    pages.Cursor.Rec<CQ_RECORD>().Noche = Fecha;
    pages.Cursor.RecKey(start);
    pages.Cursor.Rec<CQ_RECORD>().Noche = static_cast<uint16_t>(kUltimo);
    pages.Cursor.RecKey(to);
    pages.Select(from, to, &start);
}

TCuposDetPanel::TCuposDetPanel(TComponent* owner) : TDayListPanel(owner) {}

void TCuposDetPanel::SetupComponent()
{
    TScrollPanel::SetupComponent();
    Grid()->SetParent(this);
    PopupMenu()->AddCommand(kComandoRedodids);
    PopupMenu()->AddCommand(kComandoDetalle);
}

bool TCuposDetPanel::RowNight(CQ_RECORD& cq, AG_RECORD& ag) const
{
    // Refuses while a read or a window is under way, when the pages may not match the row. The
    // records are copied out, so the caller can go on using them after the pages change.
    if (Busy() || Reading() || !Pages()) return false;
    const uint8_t* rec = Pages()->GetRecord(Grid()->Row());
    if (!rec) return false;
    std::memcpy(&cq, rec, sizeof cq);
    ag = ag_;
    if (modo_ == 'F') {
        // In mode 'F' the agency belongs to the row, not to the panel; without a second record it
        // stays all zeros.
        ag = AG_RECORD{};
        if (const uint8_t* second = Pages()->GetRecord2(Grid()->Row())) std::memcpy(&ag, second, sizeof ag);
    }
    return true;
}

void TCuposDetPanel::BeforeWindow()
{
    // AfterWindow does not end this busy state. The callers read the list again once the window
    // has closed, and AfterRead ends it.
    BeginBusy();
    if (OnBeforeWindow) OnBeforeWindow(this);
    if (notices_.BeforeModal) notices_.BeforeModal();
}

void TCuposDetPanel::AfterWindow()
{
    if (OnAfterWindow) OnAfterWindow(this);
    if (notices_.AfterModal) notices_.AfterModal();
}

void TCuposDetPanel::GridDblClick(TObject*) { VerRedodids(); }

void TCuposDetPanel::PopupMenuOnClick(TObject* sender)
{
    if (PopupMenu()->Command() == kComandoRedodids) VerRedodids();
    else if (PopupMenu()->Command() == kComandoDetalle) Detalle();
    else TScrollPanel::PopupMenuOnClick(sender);
}

void TCuposDetPanel::VerRedodids()
{
    CQ_RECORD cq;
    AG_RECORD ag;
    if (!RowNight(cq, ag)) return;
    BeforeWindow();
    {
        // The form has no owner, so the unique_ptr destroys it at the end of this block, before
        // the list is read again.
        std::unique_ptr<TCgResForm> form = CreateUnique<TCgResForm>(nullptr);
        form->SetFecha(cq.Noche);
        form->SetAgencia(cq.Agencia);
        form->ShowModal();
    }
    StartReader('R', nullptr);
    AfterWindow();
}

void TCuposDetPanel::Detalle()
{
    CQ_RECORD cq;
    AG_RECORD ag;
    if (!RowNight(cq, ag)) return;
    BeforeWindow();
    {
        std::unique_ptr<TCuposAgDiaForm> form = CreateUnique<TCuposAgDiaForm>(nullptr);
        form->SetAgRecord(ag);
        form->SetCqRecord(cq);
        form->ShowModal();
    }
    AfterWindow();
    StartReader('R', nullptr);
}

void TCuposDetPanel::SetModo(char modo)
{
    modo_ = modo;
    TQPageGrid* grid = Grid();
    // A grid that already has 10 rows or more keeps its count.
    if (grid->RowCount() < 10) grid->SetRowCount(kFilas);
    if (modo == 'F') {
        grid->AddColumn("", "IZZZZ9");
        grid->AddColumn("Agencia", "X25");
    } else {
        grid->AddColumn("Fecha", "J");
    }
    grid->AddColumn("Redodiddo", "LZZ9");
    grid->AddColumn("Disponible", "L-ZZ9");
    for (int l = 0; l < tcalcdisponible::kNiveles; ++l) {
        grid->AddColumn("Release", "J");
        grid->AddColumn("Cant.", "IZZ9");
    }
    // FirstLevelColumn counts the columns added before the levels: 4 in mode 'F' (number, name,
    // reserved, free) and 3 in mode 'A' (date, reserved, free). Four levels of two columns make 12
    // and 11.
    grid->SetColCount(FirstLevelColumn() + 2 * tcalcdisponible::kNiveles);
    grid->RecalcSize();
    Resize();
    StartReader('S', nullptr);
}

void TCuposDetPanel::SetFecha(uint16_t fecha)
{
    fecha_ = fecha;
    // Before SetModo the mode is 0, so the date is just stored and the first read picks it up.
    if (modo_ == 'A' || modo_ == 'F') StartReader('S', nullptr);
}

void TCuposDetPanel::Refresh() { StartReader('R', nullptr); }

void TCuposDetPanel::StartReader(char command, const TUbp::TKey* startKey)
{
    BeginBusy();
    // When KeepWhileReading takes the command no thread is made here; AfterRead turns to RunKept
    // before it ends the busy state.
    if (KeepWhileReading(command)) return;
    auto* thread = new TCqThread();
    thread->Modo = modo_;
    thread->Agencia = ag_.Numero;
    thread->Fecha = fecha_;
    StartThread(thread, command, startKey);
}

void TCuposDetPanel::ShowRecord(int row)
{
    if (!MainRecord) return;
    TQPageGrid* grid = Grid();
    CQ_RECORD cq;
    std::memcpy(&cq, MainRecord, sizeof cq);
    if (modo_ == 'F') {
        grid->SetValue(0, row, cq.Agencia);
        AG_RECORD ag{};
        if (SecondRecord) std::memcpy(&ag, SecondRecord, sizeof ag);
        grid->SetValue(1, row, ag.Nombre.Text());
    } else {
        grid->SetValue(0, row, cq.Noche);
    }
    // The two totals stand just before the levels: columns 2 and 3 in mode 'F', 1 and 2 in mode
    // 'A'.
    const int c = FirstLevelColumn() - 2;
    tcalcdisponible calc;
    const uint16_t hoy = BusinessDate();
    calc.Calcular(cq, hoy);
    grid->SetValue(c, row, calc.GetRedodiddasTotal());
    grid->SetValue(c + 1, row, calc.GetLibresTotal());
    // The 0 matters: grid cells are reused for other records and would otherwise keep an earlier
    // row's colour.
    grid->SetCellColor(c + 1, row, calc.GetLibresTotal() < 0 ? static_cast<TColor>(GetColorRol(kRolOverbooking)) : 0);
    const auto activo = static_cast<TColor>(GetColorRol(kRolCuposActivos));
    for (int l = 0; l < tcalcdisponible::kNiveles; ++l) {
        const CqNivel& n = cq.Niveles[l];
        int32_t suma = 0;
        for (int t = 0; t < tcalcdisponible::kTipos; ++t) suma += n.Cupo[t];
        const int col = FirstLevelColumn() + 2 * l;
        // A level whose counts add up to zero is shown blank, release date included, and loses its
        // colours too.
        if (suma == 0) {
            grid->ClearCell(col, row);
            grid->ClearCell(col + 1, row);
            grid->SetCellColor(col, row, 0);
            grid->SetCellColor(col + 1, row, 0);
            continue;
        }
        grid->SetValue(col, row, n.Liberacion);
        grid->SetValue(col + 1, row, suma);
        // The release day itself still counts as active: with hoy 200, a Liberacion of 200 is
        // coloured and 199 is not.
        const TColor color = n.Liberacion >= hoy ? activo : 0;
        grid->SetCellColor(col, row, color);
        grid->SetCellColor(col + 1, row, color);
    }
}

void TCuposDetPanel::AfterRead()
{
    // If a kept command was run, its own AfterRead will follow, so busy goes on and the listeners
    // are not told yet.
    if (RunKept()) return;
    EndBusy();
    if (OnReadDone) OnReadDone(this);
    if (notices_.ReadDone) notices_.ReadDone();
}

/*
 * Lists the bookings that use one agency's allotment on one night and opens a chosen one in its
 * detail window. SetFecha and SetAgencia store the selection and start a reader thread, whose
 * NewSelection sets the key range, joins each booking day to its booking header and filters by
 * agency. ShowRecord then turns each pair of records into a grid row. OpenRow shows the detail
 * window modally and reads the list again.
 */
#include "frontoffice/booking/cgresform.h"

#include <cstring>
#include <memory>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/controls/dayview.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/helpers/colours.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/masterdata/rebevel.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tform.h"
#include "platform/classlib/types.h"

namespace {
constexpr uint8_t kUltimoTipoListado = 2;  // departure days (3) are not listed
// Concept codes from 1 to this value are counted as rooms in ShowRecord.
constexpr int kMaxTipoHabitacion = 10;
}  // namespace

// The range, the join and the filter must all be in place before Select, which comes last.
void TCrThread::NewSelection(TUbp& pages)
{
    pages.SetIndex(DbCatalog().Index("EDFETI"));
    TUbp::TKey from{}, to{};
    pages.Cursor.Clear();
    pages.Cursor.Rec<ED_RECORD>().Fecha = Fecha;
    pages.Cursor.RecKey(from);
    // The buffer still holds the night from the lower key, so only the type and list number
    // change. 0x7FFF is the largest 16-bit signed value, which keeps every list number of the last
    // type inside the range.
    pages.Cursor.Rec<ED_RECORD>().TipoDia = kUltimoTipoListado;
    pages.Cursor.Rec<ED_RECORD>().Lista = 0x7FFF;
    pages.Cursor.RecKey(to);
    // The filter finds the booking's header once; the row's second record is that header.
    pages.SetIndex2(DbCatalog().Index("EGRE"));
    pages.ValidateAfterRead = true;
    pages.OnRead2 = [](TDbIndex& c, const uint8_t* main, uint8_t* buffer, int32_t& recNo) {
        ED_RECORD ed;
        std::memcpy(&ed, main, sizeof ed);
        c.Clear();
        c.Rec<EG_RECORD>().Localizador = ed.Localizador;
        if (!c.Find()) return;  // no header: the filter refuses the row
        std::memcpy(buffer, &c.Rec<EG_RECORD>(), sizeof(EG_RECORD));
        recNo = c.RecNo;
    };
    // A local copy lets the filter capture the number by value instead of reaching back into the
    // thread object.
    const int16_t agencia = Agencia;
    pages.OnValidate = [agencia](const uint8_t*, const uint8_t* second) {
        if (!second) return false;
        EG_RECORD eg;
        std::memcpy(&eg, second, sizeof eg);
        // Keeps a row only if its header is filled, is booked against an allotment and belongs to
        // the agency.
        return eg.Localizador != 0 && eg.Cupo != 0 && eg.Agencia == agencia;
    };
    pages.Select(from, to);
}

TCgResForm::TCgResForm(TComponent* owner) : TScrollForm(owner) {}

void TCgResForm::SetupComponent()
{
    TScrollForm::SetupComponent();
    SetCaption("Redodids de cupo");
    Titulo = Create<TLabel>(this);
    Titulo->SetParent(this);
    AgBevel = Create<TAgBevel>(this);
    AgBevel->SetParent(this);
    Grid()->SetRowCount(kFilas);
    Grid()->SetListKind(kListKind);
    Grid()->SetupColumns();
    Grid()->RecalcSize();
    PopupMenu()->AddCommand(kSeleccionar);
    ExitBar->OnExitClick = [this](TObject*) { Close(); };
    // Comes last because the window takes its width from the grid, whose columns and rows are
    // settled above.
    Resize();
}

void TCgResForm::Resize()
{
    if (!Titulo || !AgBevel || inResize_) return TScrollForm::Resize();
    inResize_ = true;
    const int gap = GapWidth();
    TQPageGrid* grid = Grid();
    SetClientWidth(grid->Width() + 2 * gap);
    // The bar is laid out first for the new width, since everything else is stacked upwards from
    // its top. It is laid out again below, once the height has been fitted to the title.
    ExitBar->Resize();
    grid->SetBounds(gap, TopPlusGap(*ExitBar), grid->Width(), grid->Height());
    AgBevel->SetBounds(gap, TopPlusGap(*grid), grid->Width(), AgBevel->Height());
    Titulo->SetBounds(gap, TopPlusGap(*AgBevel), grid->Width(), CharHeights(1) + gap);
    FitHeight(*Titulo);
    ExitBar->Resize();
    Center();
    inResize_ = false;
    TScrollForm::Resize();
}

void TCgResForm::SetFecha(uint16_t fecha)
{
    // 0 means not yet set. Whichever of the night and the agency is given first is only stored;
    // the second one starts the reader.
    if (fecha == fecha_) return;
    fecha_ = fecha;
    Titulo->SetCaption("Redodids de cupos " + WeekDayName(fecha) + " " + ShowDate(fecha));
    if (agencia_ != 0) StartReader('S', nullptr);
}

void TCgResForm::SetAgencia(int16_t agencia)
{
    if (agencia == agencia_) return;
    agencia_ = agencia;
    OwnCursor ix("AGNUMERO");
    ix->Clear();
    ix->Rec<AG_RECORD>().Numero = agencia;
    // An unknown agency shows a blank record in the strip, but its number still drives the list.
    ag_ = ix->Find() ? ix->Rec<AG_RECORD>() : AG_RECORD{};
    AgBevel->SetAgRecord(ag_);
    if (fecha_ != 0) StartReader('S', nullptr);
}

void TCgResForm::StartReader(char command, const TUbp::TKey* startKey)
{
    if (ReaderThread() || fecha_ == 0 || agencia_ == 0) return;
    auto* thread = new TCrThread();
    // The thread gets its own copies before it starts, so it does not read the window's fields
    // while running.
    thread->Agencia = agencia_;
    thread->Fecha = fecha_;
    StartThread(thread, command, startKey);
}

void TCgResForm::ShowRecord(int row)
{
    if (!MainRecord) return;
    TQPageGrid* grid = Grid();
    ED_RECORD ed;
    std::memcpy(&ed, MainRecord, sizeof ed);
    // Zeroed first, so that a row without a header shows zeros.
    EG_RECORD eg{};
    if (SecondRecord) std::memcpy(&eg, SecondRecord, sizeof eg);
    // Adds up the quantities of the room concepts: 3 of code 2, 1 of code 10 and 2 of code 11 give
    // 4, as 11 is above the limit.
    int32_t habitaciones = 0;
    for (const ConceptSlot& c : ed.Conceptos)
        if (c.Codigo != 0 && c.Codigo <= kMaxTipoHabitacion) habitaciones += c.Cantidad;
    grid->SetFieldValue(0, row, GetNombreRedodid(ed.Localizador));
    grid->SetFieldValue(1, row, eg.Llegada);
    grid->SetFieldValue(2, row, eg.Salida);
    grid->SetFieldValue(3, row, ed.Personas);
    grid->SetFieldValue(4, row, habitaciones);
    // The first match wins: no persons left comes before a prepayment that was requested but has
    // neither amount nor date, and that comes before VIP, which also depends on an option. The
    // colour is set even without a match, so a reused row loses its old one.
    int32_t rol = 0;
    if (ed.Personas == 0) rol = kRolAnuladas;
    else if (eg.PrepagoPedido != 0 && eg.Prepago == 0 && eg.FechaPrepago == 0) rol = kRolPrepago;
    else if (OptSenalarVIP() && eg.Vip != 0) rol = kRolVip;
    grid->SetRowColor(row, rol != 0 ? static_cast<TColor>(GetColorRol(rol)) : 0);
}

void TCgResForm::GridDblClick(TObject*) { OpenRow(); }

void TCgResForm::PopupMenuOnClick(TObject* sender)
{
    if (PopupMenu()->Command() == kSeleccionar) {
        OpenRow();
        return;
    }
    TScrollForm::PopupMenuOnClick(sender);
}

void TCgResForm::OpenRow()
{
    if (Reading() || !Pages()) return;
    const uint8_t* rec = Pages()->GetRecord(Grid()->Row());
    if (!rec) return;
    ED_RECORD ed;
    // The record is copied out of the page, as the reader started below will fill the pages again.
    std::memcpy(&ed, rec, sizeof ed);
    std::unique_ptr<TObject> made = ClassRegistry().Create("TResDetForm");
    // Both casts point into the one object that made owns, so neither pointer may be used after
    // the reset.
    auto* form = dynamic_cast<TForm*>(made.get());
    auto* detalle = dynamic_cast<TResDetOpen*>(made.get());
    if (!form || !detalle) return;  // no detail window in this program
    detalle->SetFecha(fecha_);
    detalle->SetEdRecord(ed);
    detalle->SetModo('D');
    const bool shown = Visible();
    if (shown) Hide();
    form->ShowModal();
    // The detail window is destroyed before this one is shown again.
    made.reset();
    if (shown) {
        Show();
        if (CanFocus()) SetFocus();
    }
    // The booking may have been changed in the detail window.
    StartReader('R', nullptr);
}

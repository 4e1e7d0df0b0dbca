/*
 * Turns a mode, a locator and an operation filter into a key range over the log records and shows
 * the result row by row in a page grid. SetModo and SetFiltro change the panel's state and end in
 * StartReader, which copies that state into a new TLgThread; SetLocalizador gets there through
 * SetModo. The thread's NewSelection picks the index, the key bounds and the record check, and
 * ShowRecord formats the record MainRecord points at.
 */
#include "frontoffice/stay/logpanel.h"

#include <cstring>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/records/log.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/stay/logvocab.h"
#include "frontoffice/stay/operacionbox.h"
#include "platform/qx/qxtcp.h"

namespace {

constexpr int32_t kListKindLog = 30;
constexpr int32_t kColumnaLocalizador = 47;
constexpr uint16_t kUltimoDiaLogpanel = 0x7FFF;

}  // namespace

void TLgThread::NewSelection(TUbp& pages)
{
    // The check captures this local copy by value, so it holds no reference to the thread object.
    const int32_t filtro = Filtro;
    pages.OnValidate = [filtro](const uint8_t* main, const uint8_t*) {
        LG_RECORD lg;
        std::memcpy(&lg, main, sizeof lg);
        return filtro == 0 || lg.Operacion == filtro;
    };
    TUbp::TKey from{}, to{};
    if (Modo == 'R') {
        pages.SetIndex(DbCatalog().Index("LGREFE"));
        // Both bounds come from the same cursor record: the cleared record plus the locator gives
        // the lower key, then only the date is raised for the upper one. For locator 500 the range
        // runs from 500 with the cleared date to 500 with day 0x7FFF.
        pages.Cursor.Clear();
        pages.Cursor.Rec<LG_RECORD>().Localizador = Localizador;
        pages.Cursor.RecKey(from);
        pages.Cursor.Rec<LG_RECORD>().Fecha = kUltimoDiaLogpanel;
        pages.Cursor.RecKey(to);
    } else {
        pages.SetIndex(DbCatalog().Index("LGFECHA"));
        pages.ReadFromEnd = true;  // the newest records first shown
        // The lower key is still all zero bytes, so with this upper key the range spans the whole
        // index.
        to.fill(0xFF);
    }
    pages.Select(from, to, nullptr);
}

TLogPanel::TLogPanel(TComponent* owner) : TScrollPanel(owner) {}

void TLogPanel::SetupComponent()
{
    TScrollPanel::SetupComponent();
    Grid()->SetRowCount(kFilasFijas);
}

void TLogPanel::SetModo(char modo)
{
    modo_ = modo;
    TQPageGrid* grid = Grid();
    grid->ShownColumns().Clear();
    grid->SetListKind(kListKindLog);
    if (modo_ == 'M') {
        grid->SetRowCount(kFilasFijas);
        // The box is made on the first entry into mode 'M' and reused on later ones.
        if (!filtroBox_) {
            filtroBox_ = Create<TOperacionBox>(this);
            filtroBox_->SetParent(this);
            // With nothing chosen the index is negative; that and item 0 both become filter 0,
            // which lets every record through.
            filtroBox_->OnChange = [this](TObject*) { SetFiltro(filtroBox_->ItemIndex() > 0 ? filtroBox_->ItemIndex() : 0); };
        }
    } else {
        grid->HideColumn(kColumnaLocalizador);
        if (FilasFijas) grid->SetRowCount(kFilasFijas);
    }
    grid->SetupColumns();
    grid->RecalcSize();
    Arrange();
    StartReader('S', nullptr);
}

void TLogPanel::SetLocalizador(int32_t localizador)
{
    localizador_ = localizador;
    SetModo('R');
}

void TLogPanel::SetFiltro(int32_t operacion)
{
    filtro_ = operacion;
    StartReader('S', nullptr);
}

void TLogPanel::StartReader(char command, const TUbp::TKey* startKey)
{
    if (ReaderThread() || modo_ == 0) return;  // a read is under way, or no mode yet
    auto* thread = new TLgThread();
    // The fields are filled before StartThread, as NewSelection works from them and not from the
    // panel.
    thread->Modo = modo_;
    thread->Localizador = localizador_;
    thread->Filtro = filtro_;
    StartThread(thread, command, startKey);
}

void TLogPanel::ShowRecord(int row)
{
    if (!MainRecord) return;
    LG_RECORD lg;
    std::memcpy(&lg, MainRecord, sizeof lg);
    TQPageGrid* grid = Grid();
    grid->SetFieldValue(0, row, lg.Fecha);
    grid->SetFieldValue(1, row, TimeStr(lg.Hora));
    grid->SetFieldValue(2, row, GetNombreOperador(lg.Operador));
    grid->SetFieldValue(3, row, NombreOperacionLog(lg.Operacion));
    grid->SetFieldValue(4, row, TCPIpString(static_cast<uint32_t>(lg.Conexion)));
    // A record without a locator gets an empty cell, not a 0; clearing it also removes what an
    // earlier record left in that row.
    if (lg.Localizador != 0) grid->SetFieldValue(5, row, lg.Localizador);
    else grid->ClearField(5, row);
    const std::string factura = GetFacturaLog(lg);
    grid->SetFieldValue(6, row, factura.empty() ? std::string() : "Factura " + factura);
}

void TLogPanel::Resize()
{
    TScrollPanel::Resize();
    Arrange();
}

void TLogPanel::Arrange()
{
    TQPageGrid* grid = Grid();
    // The size changes below can lead back here through Resize; the flag ends such a nested call
    // at once.
    if (arranging_ || !grid) return;
    arranging_ = true;
    // Mode 'R' without fixed rows: the rows fill the panel.
    if (modo_ == 'R' && !FilasFijas) {
        if (const int rowHeight = grid->RowHeight(1); rowHeight > 0) {
            // Whole rows only: a height of 410 with rows of 20 gives 20 rows and leaves 10 over. A
            // result of 0 or 1 is ignored, since the title row alone would take it up.
            const int rows = Height() / rowHeight;
            if (rows > 1 && rows != grid->RowCount()) {
                grid->SetRowCount(rows);
                grid->RecalcSize();
            }
        }
    }
    if (filtroBox_) {  // y-up: the filter box below the grid, the panel's height around both
        filtroBox_->SetBounds(grid->Left(), 0, filtroBox_->Width(), filtroBox_->Height());
        grid->SetBottom(TopPlusGap(*filtroBox_));
        if (Height() < grid->Top()) SetHeight(grid->Top());
    }
    if (Width() < grid->Width()) SetWidth(grid->Width());
    arranging_ = false;
}

void TLogPanel::ShowPagina(const TResDetVista& vista)
{
    // Only the first showing starts a read; later calls leave the list as it stands.
    if (vista.Primera) SetLocalizador(vista.Cabecera.Localizador);
}

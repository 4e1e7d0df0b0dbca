// TFactPanel: the invoices of one booking.
#include "frontoffice/controls/factpanel.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <mutex>
#include <utility>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/helpers/colours.h"
#include "frontoffice/helpers/texts.h"

namespace {

constexpr int32_t kListKindFacturas = 20;
constexpr int32_t kRolFacturasPendiente = 52;

std::mutex factoryMutex;
// Built on the first call, so a registration made during static start-up finds it ready whichever
// source file is initialised first. Both callers hold factoryMutex.
TFactReadFactory& FactReadFactory()
{
    static TFactReadFactory factory;
    return factory;
}

}  // namespace

void SetFactReadFactory(TFactReadFactory factory)
{
    std::lock_guard lock(factoryMutex);
    FactReadFactory() = std::move(factory);
}

void SelectBookingInvoices(TUbp& pages, int32_t localizador)
{
    pages.SetIndex(DbCatalog().Index("FARE"));
    TUbp::TKey from{}, to{};
    pages.Cursor.Clear();
    pages.Cursor.Rec<FA_RECORD>().Localizador = localizador;
    // One cursor record serves both ends of the range, so the lower key has to be taken before
    // Numero is raised to the maximum.
    pages.Cursor.RecKey(from);
    pages.Cursor.Rec<FA_RECORD>().Numero = std::numeric_limits<int32_t>::max();
    pages.Cursor.RecKey(to);
    pages.Select(from, to, nullptr);
}

TFactPanel::TFactPanel(TComponent* owner) : TScrollPanel(owner) {}

void TFactPanel::SetupComponent()
{
    TScrollPanel::SetupComponent();
    Grid()->SetRowCount(7);
    Grid()->SetListKind(kListKindFacturas);
    Grid()->SetupColumns();
    Grid()->RecalcSize();
}

void TFactPanel::SetLocalizador(int32_t localizador)
{
    localizador_ = localizador;
    StartReader('S', nullptr);
}

void TFactPanel::StartReader(char command, const TUbp::TKey* startKey)
{
    if (ReaderThread()) return;  // a read is under way
    TFactReadFactory factory;
    {
        std::lock_guard lock(factoryMutex);
        // Copied under the lock and called after its release, so a factory that takes long, or
        // that registers another one, does not hold up factoryMutex.
        factory = FactReadFactory();
    }
    TListReadThread* thread = factory ? factory(localizador_) : nullptr;
    if (thread) StartThread(thread, command, startKey);
}

void TFactPanel::ShowRecord(int row)
{
    if (!MainRecord) return;
    FA_RECORD fa;
    std::memcpy(&fa, MainRecord, sizeof fa);
    // The two arrays are shifted against each other: Cuota[0] belongs to class 1 and so pairs with
    // Base[1].
    int64_t base = 0, iva = 0;
    for (int i = 0; i < 5; ++i) base += fa.Base[i];  // VAT classes 0..4
    for (int i = 0; i < 4; ++i) iva += fa.Cuota[i];  // classes 1..4
    // Settled invoices get colour 0 explicitly, so a grid row reused for another record loses the
    // pending colour.
    Grid()->SetRowColor(row, fa.Pendiente != 0 ? static_cast<TColor>(GetColorRol(kRolFacturasPendiente)) : 0);
    Grid()->SetFieldValue(0, row, GetNumeroFactura(fa));
    Grid()->SetFieldValue(1, row, fa.Fecha);
    Grid()->SetFieldValue(2, row, static_cast<int32_t>(fa.Habitacion));
    Grid()->SetFieldValue(3, row, base);
    Grid()->SetFieldValue(4, row, iva);
    Grid()->SetFieldValue(5, row, fa.Total);
    Grid()->SetFieldValue(6, row, fa.Pendiente);
}

void TFactPanel::Resize()
{
    TScrollPanel::Resize();
    TQPageGrid* grid = Grid();
    // SetHeight and SetWidth below can lead back here; the flag turns a nested call away before it
    // adds rows again.
    if (resizing_ || !grid) return;
    resizing_ = true;
    if (Height() < grid->Height()) {
        SetHeight(grid->Height());
    } else if (const int rowHeight = grid->RowHeight(1); rowHeight > 0) {
        // Whole rows only: 60 free pixels over rows of 24 give 2 more rows and leave 12 pixels
        // over.
        const int extra = (Height() - grid->Top()) / rowHeight;
        if (extra > 0) {
            grid->SetRowCount(grid->RowCount() + extra);
            grid->RecalcSize();
        }
    }
    if (Width() < grid->Width()) SetWidth(grid->Width());
    resizing_ = false;
}

void TFactPanel::ShowPagina(const TResDetVista& vista)
{
    if (vista.Primera) SetLocalizador(vista.Cabecera.Localizador);
}

/*
 * Lists agencies row by row, turning raw page records into AG_RECORD copies for the grid and for
 * callers, and opens the agency form on a record. Order U goes by number, O by name and the
 * remaining one by tax id; the key field and the reread test both depend on it.
 */
#include "frontoffice/masterdata/agscroll.h"

#include <algorithm>

#include "frontoffice/client/dbindex.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/masterdata/agform.h"

namespace {

const TReKind kAgKind{'C', "AGNOMBRE", "AGCIF", "AGNUMERO", 35, 2, 'I', "ZZZZ9", 5, 15, 0, sizeof(AG_RECORD), true};
constexpr int16_t kUltimaAgencia = 32767;

}  // namespace

TAgThread::TAgThread(char order) : TReScrollThread(kAgKind, order) {}

void TAgThread::NumberRange(TUbp& pages, TUbp::TKey& from, TUbp::TKey& to)
{
    // Clearing first keeps leftovers in the cursor record out of both keys, which then differ in
    // the number alone.
    pages.Cursor.Clear();
    pages.Cursor.Rec<AG_RECORD>().Numero = 0;
    pages.Cursor.RecKey(from);
    pages.Cursor.Rec<AG_RECORD>().Numero = kUltimaAgencia;
    pages.Cursor.RecKey(to);
}

TAgScroll::TAgScroll(TComponent* owner) : TReScroll(owner, kAgKind) {}

AG_RECORD TAgScroll::GetAgRecord() const
{
    const uint8_t* record = Pages() ? Pages()->GetRecord(Grid()->Row()) : nullptr;
    AG_RECORD ag{};
    if (record) std::memcpy(&ag, record, sizeof ag);
    return ag;
}

void TAgScroll::ShowRow(int row)
{
    AG_RECORD ag;
    std::memcpy(&ag, MainRecord, sizeof ag);
    TQPageGrid* grid = Grid();
    grid->SetFieldValue(0, row, static_cast<int32_t>(ag.Numero));
    grid->SetFieldValue(1, row, ag.Cif.Text());
    grid->SetFieldValue(2, row, ag.Nombre.Text());
    grid->SetFieldValue(3, row, ag.Direccion.Text());
    grid->SetFieldValue(4, row, ag.Poblacion.Text());
    std::string estado;
    // For an account state below 1 the column shows Talonario when the price mode is not 0,
    // otherwise nothing.
    if (ag.EstadoCuenta < 1) estado = GetPrecioModo(ag) != 0 ? "Talonario" : "";
    else estado = GetEstadoText(ag.EstadoCuenta);
    grid->SetFieldValue(5, row, estado);
    grid->SetFieldValue(6, row, ag.ContratoEnVigor != 0 ? "X" : "");
}

void TAgScroll::SetKeyField(TDbIndex& ix, char order, const std::string& text, int32_t numero)
{
    AG_RECORD& ag = ix.Rec<AG_RECORD>();
    // Clamped before narrowing: 40000 becomes 32767, where a bare cast would give -25536.
    if (order == 'U') ag.Numero = static_cast<int16_t>(std::clamp<int32_t>(numero, 0, kUltimaAgencia));
    else if (order == 'O') ag.Nombre.SetTextCut(text);
    else ag.Cif.SetTextCut(text);
}

void TAgScroll::OpenForm(uint8_t* record) { OpenMemberForm<TAgForm, AG_RECORD>(record, copy_, &TAgForm::SetAgRecord, false); }

bool TAgScroll::NeedsReread() const { return (Order == 'U' && NumeroCambiado) || (Order == 'O' && NombreCambiado); }

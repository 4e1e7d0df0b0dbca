/*
 * Turns a list's mode and filter values into an index and a pair of keys, and hands both to a page
 * buffer for reading; the rest formats card operations. The keys are built by filling the record
 * of a cursor and asking for its key, so the cursor must be on the right index first and its
 * record is overwritten on the way. TTaThread and TFjThread pass their public fields to the same
 * selection functions.
 */
#include "frontoffice/billing/cobroreaders.h"

#include <cstring>
#include <limits>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/pagos.h"
#include "frontoffice/client/records/talones.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/redodidtion/paylink.h"

namespace {

const char* TalonIndex(char modo) { return modo == 'A' ? "TAAGFE" : modo == 'B' ? "TABANCO" : "TAFECHA"; }

// The key of a TALONES record holding the mode's fields and `fecha` (all other fields 0).
TUbp::TKey TalonKey(TDbIndex& ix, char modo, int16_t agencia, int32_t banco, uint16_t fecha)
{
    // Clearing first keeps values of an earlier record out of the key.
    ix.Clear();
    TA_RECORD& r = ix.Rec<TA_RECORD>();
    if (modo == 'A') r.Agencia = agencia;
    if (modo == 'B') r.Banco = banco;
    r.Fecha = fecha;
    TUbp::TKey key{};
    ix.RecKey(key);
    return key;
}

TUbp::TKey AllFF()
{
    TUbp::TKey key;
    std::memset(&key, 0xFF, sizeof key);
    return key;
}

}  // namespace

void SelectTalones(TUbp& pages, char modo, int16_t agencia, int32_t banco, bool debug)
{
    pages.SetIndex(DbCatalog().Index(TalonIndex(modo)));
    pages.ReadFromEnd = true;
    pages.OnValidate = nullptr;
    const TUbp::TKey from = TalonKey(pages.Cursor, modo, agencia, banco, 0);
    // For agency 12 the range runs from agency 12 with date 0 to agency 12 with date 65535, the
    // largest a uint16_t holds.
    const TUbp::TKey to =
        modo == 'F' ? AllFF() : TalonKey(pages.Cursor, modo, agencia, banco, std::numeric_limits<uint16_t>::max());
    if (modo == 'F' && !debug) {
        pages.OnValidate = [](const uint8_t* main, const uint8_t*) {
            TA_RECORD ta;
            std::memcpy(&ta, main, sizeof ta);
            return ta.Agencia != 0;
        };
    }
    pages.Select(from, to, nullptr);
}

TUbp::TKey TalonStartKey(char modo, int16_t agencia, int32_t banco, uint16_t fecha)
{
    // A cursor of its own, so no page buffer's position is disturbed by building the key.
    OwnCursor ix(TalonIndex(modo));
    return TalonKey(*ix, modo, agencia, banco, fecha);
}

void SelectCobrosTarjeta(TUbp& pages, char modo, int32_t factura, char serie)
{
    pages.SetIndex(DbCatalog().Index(modo == 'F' ? "FJFA" : "FJFE"));
    pages.OnValidate = nullptr;
    TDbIndex& ix = pages.Cursor;
    ix.Clear();
    if (modo != 'F') {
        pages.ReadFromEnd = false;  // the oldest operations first
        TUbp::TKey from{};
        ix.RecKey(from);
        pages.Select(from, AllFF(), nullptr);
        return;
    }
    pages.ReadFromEnd = true;  // the invoice's last page
    ix.Rec<FJ_RECORD>().Factura = factura;
    ix.Rec<FJ_RECORD>().Serie = serie;
    TUbp::TKey from{}, to{};
    ix.RecKey(from);
    // The same record serves for both ends: `from` was taken with date 0, and now just the date is
    // raised for `to`. The order of these steps matters.
    ix.Rec<FJ_RECORD>().Fecha = std::numeric_limits<uint16_t>::max();
    ix.RecKey(to);
    pages.Select(from, to, nullptr);
}

std::string PayLinkResultText(std::string_view codigo) { return TPayLink::GetTexto(codigo); }

std::string GetNumeroFacturaTarjeta(const FJ_RECORD& operacion)
{
    // GetFacturaPago takes a payment, so a blank one is given the operation's invoice number and
    // series.
    PA_RECORD pago{};
    pago.Factura = operacion.Factura;
    pago.Serie = operacion.Serie;
    return GetFacturaPago(pago);
}

int32_t ImporteOperacionTarjeta(const FJ_RECORD& operacion)
{
    // An operation 'D' of 1500 is shown as -1500; other operations keep their sign.
    if (operacion.Operacion != 'D') return operacion.Importe;
    // A refund shows negated; the one amount without a negative stays the largest shown.
    return operacion.Importe == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max() : -operacion.Importe;
}

// The fields are read when the selection is made, so they must be set before the thread starts.
void TTaThread::NewSelection(TUbp& pages) { SelectTalones(pages, Modo, Agencia, Banco, Debug); }

void TFjThread::NewSelection(TUbp& pages) { SelectCobrosTarjeta(pages, Modo, Factura, Serie); }

// The readers of the collection lists: the cheque list's TTaThread over TALONES and the card
// operations' TFjThread over FACTTARJ, with the key ranges they select (usable on any page buffer)
// and the texts of a card operation's row.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "frontoffice/client/records/facttarj.h"
#include "frontoffice/controls/listreadthread.h"
#include "frontoffice/helpers/ubp.h"

// The cheque list's range, read from its end (the latest collections first): mode 'A' the agency's
// collections (TAAGFE), 'B' the bank's (TABANCO), 'F' all of them (TAFECHA) without those of agency
// 0 (the invoice computation's) unless `debug`.
void SelectTalones(TUbp& pages, char modo, int16_t agencia, int32_t banco, bool debug);
// The key a search of the cheque list starts at: the first collection on or after `fecha` of the
// agency ('A'), of the bank ('B') or of all ('F').
TUbp::TKey TalonStartKey(char modo, int16_t agencia, int32_t banco, uint16_t fecha);

// The card operations' range: mode 'F' those of one invoice (FJFA), opening on their last page;
// mode 'T' all by date (FJFE), opening on the oldest.
void SelectCobrosTarjeta(TUbp& pages, char modo, int32_t factura, char serie);

// The text of a card service's result code, matched on its first three characters; "Error
// desconocido " for any other code.
std::string PayLinkResultText(std::string_view codigo);
// The invoice number text of a card operation.
std::string GetNumeroFacturaTarjeta(const FJ_RECORD& operacion);
// The amount as the list shows it: a refund ('D') negated.
int32_t ImporteOperacionTarjeta(const FJ_RECORD& operacion);

class TTaThread : public TListReadThread {
public:
    char Modo = 'F';
    int16_t Agencia = 0;
    int32_t Banco = 0;
    bool Debug = false;  // DebugMode() as the list read it on the main thread before the start

protected:
    void NewSelection(TUbp& pages) override;
};

class TFjThread : public TListReadThread {
public:
    char Modo = 'T';
    int32_t Factura = 0;
    char Serie = 0;

protected:
    void NewSelection(TUbp& pages) override;
};

/*
 * Fits the shared list and its reader thread to company records. Both are built on the same kind
 * description, so they agree on keys, number picture and record size. ShowRow fills the cells from
 * the current record, and SetKeyField puts a search value into the key.
 */
#include "frontoffice/masterdata/emscroll.h"

#include "frontoffice/client/dbindex.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/masterdata/emform.h"

namespace {

const TReKind kEmKind{'C', "EMNOMBRE", "EMCIF", "EMNUMERO", 50, 1, 'L', "ZZZZ9", 6, 13, 0, sizeof(EM_RECORD), false};

}  // namespace

TEmThread::TEmThread(char order) : TReScrollThread(kEmKind, order) {}

TEmScroll::TEmScroll(TComponent* owner) : TReScroll(owner, kEmKind) {}

void TEmScroll::ShowRow(int row)
{
    EM_RECORD em;
    std::memcpy(&em, MainRecord, sizeof em);
    TQPageGrid* grid = Grid();
    grid->SetFieldValue(0, row, em.Cif.Text());
    grid->SetFieldValue(1, row, em.Numero);
    grid->SetFieldValue(2, row, em.Nombre.Text());
    grid->SetFieldValue(3, row, em.Poblacion.Text());
    // A state below 1 leaves the cell blank, so only states that differ from the default stand
    // out.
    grid->SetFieldValue(4, row, em.EstadoCuenta < 1 ? std::string() : GetEstadoText(em.EstadoCuenta));
}

void TEmScroll::SetKeyField(TDbIndex& ix, char order, const std::string& text, int32_t numero)
{
    EM_RECORD& em = ix.Rec<EM_RECORD>();
    // Any order letter other than 'U' and 'O' falls through to the tax id.
    if (order == 'U') em.Numero = numero;
    else if (order == 'O') em.Nombre.SetTextCut(text);
    else em.Cif.SetTextCut(text);
}

void TEmScroll::OpenForm(uint8_t* record) { OpenMemberForm<TEmForm, EM_RECORD>(record, Copia, &TEmForm::SetEmRecord, true); }

/*
 * Adapts the shared partner list to suppliers. One constant describes the list to both the reader
 * and the window, so the two agree on indexes and record size; the window shows four columns per
 * row and passes an opened record to the supplier form.
 */
#include "frontoffice/masterdata/pvscroll.h"

#include "frontoffice/client/dbindex.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/masterdata/pvform.h"

namespace {

constexpr int32_t kColumnaEstado = 58;
const TReKind kPvKind{'C', "PVNOMBRE", "PVCIF", "PVNUMERO", 50, 1, 'L', "ZZZZ9", 6, 13, kColumnaEstado, sizeof(PV_RECORD), false};

}  // namespace

TPvThread::TPvThread(char order) : TReScrollThread(kPvKind, order) {}

TPvScroll::TPvScroll(TComponent* owner) : TReScroll(owner, kPvKind) {}

void TPvScroll::ShowRow(int row)
{
    PV_RECORD pv;
    std::memcpy(&pv, MainRecord, sizeof pv);
    TQPageGrid* grid = Grid();
    grid->SetFieldValue(0, row, pv.Cif.Text());
    grid->SetFieldValue(1, row, pv.Numero);
    grid->SetFieldValue(2, row, pv.Nombre.Text());
    grid->SetFieldValue(3, row, pv.Poblacion.Text());
}

// Puts the search value in the field of the current order: 'U' takes the number, 'O' the name, any
// other letter the tax id.
void TPvScroll::SetKeyField(TDbIndex& ix, char order, const std::string& text, int32_t numero)
{
    PV_RECORD& pv = ix.Rec<PV_RECORD>();
    if (order == 'U') pv.Numero = numero;
    else if (order == 'O') pv.Nombre.SetTextCut(text);
    else pv.Cif.SetTextCut(text);
}

void TPvScroll::OpenForm(uint8_t* record) { OpenMemberForm<TPvForm, PV_RECORD>(record, Copia, &TPvForm::SetPvRecord, true); }

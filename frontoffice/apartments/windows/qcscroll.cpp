/*
 * Lists the charges of one apartment line and carries changes to them back to the line and its
 * settlement. SetLiqHab starts the first read, the reader thread selects the charges and
 * ShowRecord puts each on its row. A double click or a popup command opens the entry form or
 * deletes, and then the list is read again with 'R'. `qh_` and Liquidacion are the shared state:
 * they are lent to each form or deletion and taken back afterwards, so the next change starts from
 * the latest figures.
 */
#include "frontoffice/apartments/windows/qcscroll.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "frontoffice/apartments/liqentrada.h"
#include "frontoffice/apartments/windows/liqbevel.h"
#include "frontoffice/apartments/windows/qcform.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/records/mpcargos.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/masterdata/rebevel.h"

namespace {

// Upper end of the charge kinds read: one above 32767 would fall outside the selection.
constexpr int32_t kUltimoTipoCargo = 0x7FFF;

}  // namespace

// Selects a key range with apartment and date fixed and only the kind open. For apartment 12,
// kinds 3 and 40 both lie between the cleared kind of `from` and the 32767 of `to`. The cursor's
// record is reused for both keys, so `from` has to be taken before the kind is raised.
void TQcThread::NewSelection(TUbp& pages)
{
    pages.SetIndex(DbCatalog().Index("QCHDFE"));
    TUbp::TKey from{}, to{};
    pages.Cursor.Clear();
    pages.Cursor.Rec<QC_RECORD>().Apartamento = LiqHab.Apartamento;
    pages.Cursor.Rec<QC_RECORD>().Fecha = LiqHab.Fecha;
    pages.Cursor.RecKey(from);
    pages.Cursor.Rec<QC_RECORD>().TipoCargo = kUltimoTipoCargo;
    pages.Cursor.RecKey(to);
    pages.Select(from, to);
}

TScrollQcForm::TScrollQcForm(TComponent* owner) : TScrollForm(owner) {}

void TScrollQcForm::SetupComponent()
{
    TScrollForm::SetupComponent();
    SetCaption("Detalle de gastos");
    for (int32_t c : {kComandoSeleccionar, kComandoIntroducir, kComandoBorrar}) PopupMenu()->AddCommand(c);
    Grid()->SetRowCount(kFilas);
    Grid()->SetListKind(kListKind);
    Grid()->SetupColumns();
    Grid()->RecalcSize();
    Resize();
}

void TScrollQcForm::Resize()
{
    TScrollForm::Resize();
    if (arranging_ || !ExitBar) return;
    arranging_ = true;
    const int gap = GapWidth();
    TQPageGrid* grid = Grid();
    grid->SetBounds(gap, TExitBar::ButtonHeight() + 2 * gap, grid->Width(), grid->Height());
    // `arriba` is the topmost control placed so far. A box not created yet is skipped, and the
    // next one then sits directly on whatever is below it.
    TControl* arriba = grid;
    int ancho = grid->Width();
    for (TQGroupBox* box : {static_cast<TQGroupBox*>(QhBevel), static_cast<TQGroupBox*>(ClBevel)})
        if (box) {
            box->Resize();
            box->SetLeft(gap);
            box->SetBottom(TopPlusGap(*arriba));
            ancho = std::max(ancho, box->Width());
            arriba = box;
        }
    SetClientWidth(ancho + 2 * gap);
    FitHeight(*arriba);
    // A second pass, because the boxes can only be fitted once the client width has been set from
    // the widest of them.
    for (TQGroupBox* box : {static_cast<TQGroupBox*>(QhBevel), static_cast<TQGroupBox*>(ClBevel)})
        if (box) box->FitWidth();
    ExitBar->Resize();
    Center();
    arranging_ = false;
}

void TScrollQcForm::SetCliente(const CL_RECORD& cl)
{
    cl_ = cl;
    ShowOwnerBox(*this, ClBevel, cl_);
    Resize();
}

// The line is stored and its box made before SetTipo, which starts a read that copies `qh_`.
void TScrollQcForm::SetLiqHab(const QH_RECORD& qh)
{
    qh_ = qh;
    BoxOf(*this, QhBevel).SetLiqHab(qh_);
    Resize();
    SetTipo('L');
}

void TScrollQcForm::SetTipo(char tipo)
{
    tipo_ = tipo;
    StartReader('S', nullptr);
}

void TScrollQcForm::StartReader(char command, const TUbp::TKey* startKey)
{
    // `tipo_` stays 0 until a line has been given, so no read starts without one. A request made
    // during a read is dropped, not queued.
    if (Reading() || tipo_ == 0) return;
    auto* thread = new TQcThread();
    thread->LiqHab = qh_;
    StartThread(thread, command, startKey);
}

void TScrollQcForm::ShowRecord(int row)
{
    if (!MainRecord) return;
    QC_RECORD qc;
    std::memcpy(&qc, MainRecord, sizeof qc);
    Grid()->SetFieldValue(0, row, qc.TipoCargo);
    Grid()->SetFieldValue(1, row, qc.Descripcion.Text());
    Grid()->SetFieldValue(2, row, qc.Importe);
}

// `qc` is filled whenever there is a current record, even if the answer is false, so callers must
// test the result before using it.
bool TScrollQcForm::CargoManual(QC_RECORD& qc) const
{
    if (!MainRecord) return false;
    std::memcpy(&qc, MainRecord, sizeof qc);
    TSyncTable& tipos = SyncCatalog().Table("MPCARGOS");
    return !tipos.Find(qc.TipoCargo) || tipos.Rec<QT_RECORD>().Importe == 0;
}

void TScrollQcForm::AbrirQcForm(const QC_RECORD& qc)
{
    auto form = CreateUnique<TQcForm>(this);
    form->OnClose = [this](TObject* sender, TCloseAction& action) { QcFormClose(sender, action); };
    form->SetLiqHab(qh_);
    form->SetCargo(qc);
    form->Liquidacion = Liquidacion;
    // EditForm becomes the owner and `form` is left empty, so everything has to be set on it
    // before this.
    EditForm = std::move(form);
}

void TScrollQcForm::ModifyCargo()
{
    QC_RECORD qc;
    if (CargoManual(qc)) AbrirQcForm(qc);
}

void TScrollQcForm::NewCargo()
{
    if (IsSoloLectura()) return;
    // The zeroed record leaves Sello at 0, by which TQcForm knows the charge is new.
    QC_RECORD qc{};
    qc.Fecha = qh_.Fecha;
    qc.Apartamento = qh_.Apartamento;
    AbrirQcForm(qc);
}

void TScrollQcForm::Borrar()
{
    QC_RECORD qc;
    if (IsSoloLectura() || !CargoManual(qc)) return;
    if (!Confirm("")) return;
    TUpdateQc u;
    u.Old = u.New = qc;
    u.LiqHab = qh_;
    u.Liquidacion = Liquidacion;
    (void)u.Delete();  // a failure is reported there; the records come back as stored
    qh_ = u.LiqHab;
    Liquidacion = u.Liquidacion;
    QhBevel->SetLiqHab(qh_);
}

void TScrollQcForm::GridDblClick(TObject* sender)
{
    if (Reading() || !MainRecord) return;
    ModifyCargo();
    TScrollForm::GridDblClick(sender);
    // Also reached when the kind has a fixed amount and no form was opened; the list is simply
    // read again.
    StartReader('R', nullptr);
}

void TScrollQcForm::PopupMenuOnClick(TObject* sender)
{
    const int32_t command = PopupMenu()->Command();
    // A new charge takes its apartment and date from `qh_`, not from a row, so it can be entered
    // in an empty list.
    if (!MainRecord && command != kComandoIntroducir) return;
    if (command == kComandoSeleccionar) ModifyCargo();
    else if (command == kComandoIntroducir) NewCargo();
    else if (command == kComandoBorrar) Borrar();
    TScrollForm::PopupMenuOnClick(sender);
    StartReader('R', nullptr);
}

// TQcForm changes its line and settlement only on accepting, so after a cancel the same values
// come back and taking them does no harm.
void TScrollQcForm::QcFormClose(TObject* sender, TCloseAction&)
{
    auto* form = dynamic_cast<TQcForm*>(sender);
    if (!form) return;
    qh_ = form->LiqHab();
    Liquidacion = form->Liquidacion;
    QhBevel->SetLiqHab(qh_);
}

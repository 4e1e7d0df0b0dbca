// contabilidad::TGenPanel, the start of a generation.
#include "frontoffice/accounting/windows/genpanel.h"

#include <algorithm>
#include <limits>

#include "frontoffice/accounting/genapuntes.h"
#include "frontoffice/accounting/uapuntes.h"
#include "frontoffice/accounting/windows/genapuntesthread.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/records/contaux.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/talones.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/controls/modbevel.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/helpers/workingdate.h"

namespace contabilidad {

namespace {

int gEnCurso = 0;  // generations started from the pages and not ended (main thread)

// The later transfer date of the last invoice (FATRAS) and the last collection (TATRAS).
uint16_t UltimaFechaTraspaso()
{
    uint16_t last = 0;
    TDbIndex& facturas = DbCatalog().Index("FATRAS");
    // Only the last record of each index is read. With a last invoice transfer of 45200 and a last
    // collection transfer of 45210 the result is 45210; if neither table has a record it stays 0,
    // an empty date.
    if (facturas.Last() && facturas.OK()) last = std::max(last, static_cast<uint16_t>(facturas.Rec<FA_RECORD>().Traspaso));
    TDbIndex& talones = DbCatalog().Index("TATRAS");
    if (talones.Last() && talones.OK()) last = std::max(last, uint16_t{talones.Rec<TA_RECORD>().FechaTraspaso});
    return last;
}

}  // namespace

bool GeneracionEnCurso() { return gEnCurso > 0; }

TGenPanel::TGenPanel(TComponent* owner) : TQPanel(owner) {}

// A run can outlast its page. The end callback holds alive_ weakly and, finding it false or gone,
// does not touch the page.
TGenPanel::~TGenPanel() { *alive_ = false; }

void TGenPanel::SetupComponent()
{
    TQPanel::SetupComponent();
    const int gap = GapWidth();
    EditPanel = Create<TModBevel>(this);
    EditPanel->SetParent(this);
    EditPanel->SetLeft(gap);
    EditPanel->SetBottom(gap);
    EditPanel->ButtonsLocked = true;  // "Generar" is the page's action: the rows' own accept and cancel never show
    // The search is made on a clone, so it does not move the catalogue's own table.
    TSyncTable contaux;
    SyncCatalog().Table("CONTAUX").Clone(contaux);
    // A missing record 1 counts as not daily. This is settled once per page: the rows made below
    // and the way GenerarClick reads them both depend on it.
    diario_ = contaux.Find(1) && contaux.Rec<CX_RECORD>().AsientosDiarios == 1;
    if (diario_) {
        // Captions and kinds pair up by position: kind 6 gives the date rows that Fecha casts,
        // kind 4 the check box. The check box must stay last, since Imprimir is taken from
        // fields_.back().
        captions_ = {"Desde fecha", "Hasta fecha", "Imprimir listado"};
        kinds_ = {6, 6, 4};
    } else {
        captions_ = {"Último traspaso", "Traspasar hasta", "Fecha asiento", "Imprimir listado"};
        kinds_ = {6, 6, 6, 4};
    }
    // Sized before it is handed to the bevel: CreateFields fills these very elements, which are
    // read from fields_ afterwards, so the vector must not be resized later.
    fields_.assign(captions_.size(), nullptr);
    EditPanel->CaptionArray = captions_;
    EditPanel->Kinds = kinds_;
    EditPanel->Fields = fields_;
    EditPanel->CreateFields(static_cast<int32_t>(fields_.size()));
    Imprimir = dynamic_cast<TQCheckBox*>(fields_.back());
    Generar = Create<TQButton>(EditPanel);
    Generar->SetParent(EditPanel);
    Generar->SetCaption("Generar");
    Generar->SetLeft(gap);
    Generar->SetBottom(gap);
    Generar->OnClick = [this](TObject* sender) { GenerarClick(sender); };
    // Row 1 only shows the last transfer; GenerarClick does not read it in this mode.
    if (!diario_) Fecha(1)->SetReadOnly(true);
    SetFechas();
}

TDEdit* TGenPanel::Fecha(int row) const
{
    // Rows count from 1. A row out of range gives null, and so does the check box row, through the
    // cast.
    return row >= 1 && row <= static_cast<int>(fields_.size()) ? dynamic_cast<TDEdit*>(fields_[static_cast<size_t>(row - 1)])
                                                               : nullptr;
}

void TGenPanel::Resize()
{
    if (EditPanel) {
        const int gap = GapWidth();
        EditPanel->SetBounds(gap, gap, EditPanel->Width(), EditPanel->Height());
        ::FitWidth(*EditPanel);
        // "Generar" stands below the last row: the rows, laid from the top, make room for it.
        int lowest = std::numeric_limits<int>::max();
        for (const TControl* field : fields_)
            if (field) lowest = std::min(lowest, field->Bottom());
        const int wanted = Generar ? Generar->Bottom() + Generar->Height() + gap : 0;
        // Adds just the height that is lacking. With the button's bottom at 5, its height 25 and a
        // gap of 5, wanted is 35; if the lowest row stands at 20 the bevel grows by 15. A later
        // call finds the row at 35 and adds nothing.
        if (lowest < wanted) EditPanel->SetBounds(gap, gap, EditPanel->Width(), EditPanel->Height() + wanted - lowest);
    }
    TQPanel::Resize();
}

void TGenPanel::SetFechas()
{
    if (diario_) return;  // the day-by-day dates start empty
    // Kept in ultimo_ because SetModo proposes the same date for a repetition, so SetFechas has to
    // run before it.
    ultimo_ = UltimaFechaTraspaso();
    Fecha(1)->SetDate(ultimo_);
    Fecha(2)->SetDate(BusinessDate());
    Fecha(3)->SetDate(BusinessDate());
}

void TGenPanel::SetModo(char modo)
{
    // Another letter leaves the present mode as it is.
    if (modo != 'G' && modo != 'R') return;
    modo_ = modo;
    // With daily entries a repetition uses the same two period rows, so only modo_ changes.
    if (modo != 'R' || diario_) return;
    // Repeating proposes the most recent transfer.
    EditPanel->SetLabelCaption(2, "Fecha traspaso");
    Fecha(2)->SetDate(ultimo_);
}

void TGenPanel::GenerarClick(TObject*)
{
    // One generation at a time: this program's, an export open here, or one at another workstation.
    if (running_ || GeneracionEnCurso() || ExportacionEnCurso()) {
        BeepMessage(kTextoGenerandoApuntes);
        return;
    }
    TParametrosGeneracion p;
    // An empty date would make the run walk (and mark) everything from the calendar's first day.
    const int primera = diario_ ? 1 : 2;
    const int ultima = 2;
    for (int row = primera; row <= ultima; ++row) {
        if (Fecha(row)->Date() == 0) {
            // SetModo changes the label on screen but not captions_, so the repetition's name for
            // row 2 is given here to match what the operator sees.
            const std::string nombre =
                row == 2 && modo_ == 'R' && !diario_ ? "Fecha traspaso" : captions_[static_cast<size_t>(row - 1)];
            ErrorMessage("Falta la fecha \"" + nombre + "\"", false);
            return;
        }
    }
    if (!Confirm("")) return;
    // The fields of p that a mode does not use stay 0: FechaAsiento with daily entries, Desde
    // without them.
    if (diario_) {
        p.Desde = Fecha(1)->Date();
        p.Hasta = Fecha(2)->Date();
    } else {
        p.Hasta = Fecha(2)->Date();
        p.FechaAsiento = Fecha(3)->Date();
    }
    p.ImprimirTodo = Imprimir && Imprimir->Checked();
    p.Repetir = modo_ == 'R';
    std::weak_ptr<bool> alive = alive_;
    // Counted before the start, so that the end callback finds the run counted however early it
    // comes.
    ++gEnCurso;
    running_ = true;
    TListRunThread* thread = StartGenerarApuntes(p, [this, alive](TListThread&) {
        // The count is lowered even when the page is gone; otherwise GeneracionEnCurso would stay
        // true and block every later generation.
        --gEnCurso;
        if (const auto living = alive.lock(); living && *living) GenDone();
    });
    // With no thread there is no end callback to wait for, so the count and the flag are taken
    // back here.
    if (!thread) {
        --gEnCurso;
        running_ = false;
    }
}

void TGenPanel::GenDone() { running_ = false; }

}  // namespace contabilidad

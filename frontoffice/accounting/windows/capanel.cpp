// TCaPanel, the accounting settings.
#include "frontoffice/accounting/windows/capanel.h"

#include <string>

#include "frontoffice/accounting/programascontables.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/controls/codetablepanel.h"
#include "frontoffice/controls/modbevel.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/messagetexts.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/masterdata/usecur.h"
#include "libraries/recordstore/writegroup.h"
#include "libraries/settings/codepage.h"

namespace {

// Edits the accounting settings in a column of fields built from a table with one entry per row.
// LoadContaux reads CONTAUX and GENDAT into Copia and General and fills the fields from them; a
// change by the user reaches FieldChanged, which turns editing on. Accepting checks the
// digits-only rows, moves the fields into Copia with TakeRows, writes through Store and loads
// again. While filling_ is up, change events and SetEditing calls are ignored, so values set by
// code do not count as edits. SetupComponent has to run before the rest, which reaches the fields
// by row number.
struct TFilaCa {
    const char* Caption;
    int32_t Kind;    // 1 combo box, 2 edit, 3 numeric edit, 4 check box, 6 date edit
    int32_t Length;  // an edit's characters
    int Cells;       // 0: the control's own width
    char Type = 0;   // a numeric edit's value
    const char* Picture = nullptr;
};

// The order must match the enum Fila, which counts from 1 while this array counts from 0:
// kInsertarDigito is 18 and its entry is kFilas[17]. A row added here needs its enum value at the
// same place, or captions, formats and stored values go to the wrong fields.
const TFilaCa kFilas[] = {
    {"Contabilidad externa", 1, 0, 40},
    {"Diario", 3, 0, 8, 'I', "ZZZZ9"},
    {"Ubicación fichero", 2, 40, 40},
    {"Asientos por agencia", 4, 0, 0},
    {"Asiento acumulado", 4, 0, 0},
    {"Asientos de cobros", 4, 0, 0},
    {"-Detallados", 4, 0, 0},
    {"Asientos diarios", 4, 0, 0},
    {"Letra crédito", 2, 1, 6},
    {"Letra contado", 2, 1, 6},
    {"Letra cobros", 2, 1, 6},
    {"Número de dígitos", 3, 0, 5, 'L', "Z9"},
    {"Asientos de pagos", 4, 0, 0},
    {"Usuario", 2, 5, 5},
    {"Fecha cierre", 6, 0, 0},
    {"Prefijo cuentas agencias", 2, 5, 5},
    {"Prefijo cuentas empresas", 2, 5, 5},
    {"Insertar dígito", 2, 2, 3},
    {"-posición", 3, 0, 5, 'L', "ZZ9"},
    {"Ident. clientes", 4, 0, 0},
    {"Ident. ingresos", 4, 0, 0},
    {"Ident. I.V.A.", 4, 0, 0},
};

TSyncTable& Contaux() { return SyncCatalog().Table("CONTAUX"); }
TSyncTable& Gendat() { return SyncCatalog().Table("GENDAT"); }

// Converts to code page 850 before taking the first byte, because a letter outside ASCII has two
// bytes in UTF-8: "Ñ" is C3 91 there but the single byte A5 in code page 850. An empty edit gives
// a blank, not a zero byte.
char Letra(const TQEdit& edit)
{
    const std::string cp850 = Utf8ToCp850(edit.Text());
    return cp850.empty() ? ' ' : cp850[0];
}

// A zero byte, as in a zeroed record, becomes an empty text instead of a string holding a NUL
// character.
std::string TextoLetra(char letra) { return letra == 0 ? std::string() : Cp850ToUtf8(std::string(1, letra)); }

}  // namespace

TCaPanel::TCaPanel(TComponent* owner) : TQPanel(owner) {}

// Takes a 1-based row and gives nullptr outside the table, and for every row until SetupComponent
// has filled fields_.
TControl* TCaPanel::Field(int row) const
{
    return row >= 1 && row <= static_cast<int>(fields_.size()) ? fields_[static_cast<size_t>(row - 1)] : nullptr;
}

namespace {

// These three need a row that exists and holds that kind of control: they dereference Field's
// result, and the reference cast throws std::bad_cast on a mismatch. Edit is also used on the
// position and closing date rows, so it relies on those controls being TQEdit too.
TQCheckBox& Check(const TCaPanel& page, int row) { return dynamic_cast<TQCheckBox&>(*page.Field(row)); }
TQEdit& Edit(const TCaPanel& page, int row) { return dynamic_cast<TQEdit&>(*page.Field(row)); }
TNEdit& Number(const TCaPanel& page, int row) { return dynamic_cast<TNEdit&>(*page.Field(row)); }

}  // namespace

// The order matters: the row arrays first, then the controls made from them, then number formats,
// widths and the program list, and only then LoadContaux, which needs all of these in place.
// LoadContaux may already write to CONTAUX here, when record 1 does not exist yet.
void TCaPanel::SetupComponent()
{
    TQPanel::SetupComponent();
    EditPanel = Create<TModBevel>(this);
    EditPanel->SetParent(this);
    EditPanel->SetLeft(GapWidth());
    EditPanel->SetBottom(GapWidth());
    EditPanel->OnAccept = [this](TObject* sender) { AcceptClick(sender); };
    EditPanel->OnCancel = [this](TObject* sender) { CancelClick(sender); };
    EditPanel->OnChange = [this](TObject* sender) { FieldChanged(sender); };
    for (const TFilaCa& fila : kFilas) {
        captions_.push_back(fila.Caption);
        kinds_.push_back(fila.Kind);
        lengths_.push_back(fila.Length);
        fields_.push_back(nullptr);
    }
    EditPanel->CaptionArray = captions_;
    EditPanel->Kinds = kinds_;
    EditPanel->MaxLengths = lengths_;
    // The controls made by CreateFields are read back from fields_ below, so the vector has its
    // full size, all nullptr, before it is handed over.
    EditPanel->Fields = fields_;
    EditPanel->CreateFields(static_cast<int32_t>(fields_.size()));
    for (size_t i = 0; i < std::size(kFilas); ++i) {
        const TFilaCa& fila = kFilas[i];
        TControl* field = fields_[i];
        if (auto* number = dynamic_cast<TNEdit*>(field)) {
            number->SetEType(fila.Type);
            number->SetEMask(fila.Picture);
        }
        if (fila.Cells > 0) field->SetWidth(CharWidths(fila.Cells));
    }
    auto& programas = dynamic_cast<TQComboBox&>(*Field(kPrograma));
    // The empty first item makes an item's index equal to the program number: 0 is no program and
    // 1 is NombreContabilidad(1). LoadContaux and TakeRows pass the number across without
    // converting it, so the list must not be sorted or lose this item.
    programas.Items().Add("");
    for (int n = 1; n <= NumContabilidades(); ++n) programas.Items().Add(NombreContabilidad(n));
    programas.OnItemSelect = [this](TObject* sender, int index) { EditPanel->ComboChange(sender, index); };
    LoadContaux();
    // The closing date is shown to all; only "Cambiar fecha cierre" lets it be changed and written.
    if (!CheckRight(opCambiarFechaCierre, true)) Edit(*this, kFechaCierre).SetReadOnly(true);
}

void TCaPanel::Resize()
{
    // A layout pass can come before SetupComponent has made the bevel.
    if (EditPanel) {
        EditPanel->SetBounds(GapWidth(), GapWidth(), EditPanel->Width(), EditPanel->Height());
        ::FitWidth(*EditPanel);
    }
    TQPanel::Resize();
}

// Reads both records afresh and overwrites every field, so anything typed and not stored is lost.
// It serves the first showing, a cancel and the reload after a save, where it also brings the new
// stamps that the next Update is compared against.
void TCaPanel::LoadContaux()
{
    filling_ = true;
    TSyncTable stored;
    Contaux().Clone(stored);
    if (!stored.Find(1)) {
        // From the first showing on, the table holds its record: no program, every option off.
        CX_RECORD nuevo{};
        nuevo.Estado = ' ';
        nuevo.Numero = 1;
        Contaux().Rec<CX_RECORD>() = nuevo;
        // The second clone is taken after the notices of the new record have been waited for, so
        // that Find can see it. When Add fails the search still runs, and without a record Copia
        // falls back to a zeroed one.
        if (Contaux().Add() == 0) SyncCatalog().WaitForNotices();
        Contaux().Clone(stored);
        (void)stored.Find(1);
    }
    Copia = stored.Found() ? stored.Rec<CX_RECORD>() : CX_RECORD{};
    TSyncTable general;
    Gendat().Clone(general);
    // Without a GENDAT record 1, General.Numero stays 0, and Store then leaves the closing date
    // alone.
    General = general.Find(1) ? general.Rec<GD_RECORD>() : GD_RECORD{};

    const CX_RECORD& c = Copia;
    // A program number outside the list shows the empty item: with 5 programs a stored 7 selects
    // index 0, and accepting the page then stores 0.
    dynamic_cast<TQComboBox&>(*Field(kPrograma))
        .SetItemIndex(c.Programa >= 0 && c.Programa <= NumContabilidades() ? c.Programa : 0);
    Number(*this, kDiario).SetValue(int16_t{c.Diario});
    Edit(*this, kCarpeta).SetText(c.Carpeta.Text());
    // This flag is stored the other way round from the rest: 0 is checked and 1 unchecked, and
    // TakeRows turns it back the same way. The new record, zeroed here, therefore shows this box
    // checked.
    Check(*this, kPorAgencia).SetChecked(c.AsientosPorAgencia == 0);
    Check(*this, kAcumulado).SetChecked(c.AsientoAcumulado != 0);
    Check(*this, kCobros).SetChecked(c.AsientosCobros != 0);
    Check(*this, kDetallados).SetChecked(c.Detallado != 0);
    Field(kDetallados)->SetEnabled(c.AsientosCobros != 0);
    Check(*this, kDiarios).SetChecked(c.AsientosDiarios != 0);
    Edit(*this, kLetraCredito).SetText(TextoLetra(c.LetraCredito));
    Edit(*this, kLetraContado).SetText(TextoLetra(c.LetraCaja));
    Edit(*this, kLetraCobros).SetText(TextoLetra(c.LetraCobros));
    Number(*this, kDigitos).SetValue(int32_t{c.DigitosCuenta});
    const bool pagos = OptControlFactRecibidas();
    // Without the option the box is shown unchecked and disabled even if a 1 is stored, and
    // TakeRows then writes 0.
    Check(*this, kPagos).SetChecked(pagos && c.AsientosPagos == 1);
    Field(kPagos)->SetEnabled(pagos);
    Edit(*this, kUsuario).SetText(c.Usuario.Text());
    Edit(*this, kPrefijoAgencias).SetText(c.PrefijoAgencias.Text());
    Edit(*this, kPrefijoEmpresas).SetText(c.PrefijoEmpresas.Text());
    Edit(*this, kInsertarDigito).SetText(c.DigitoInsertar.Text());
    Number(*this, kPosicion).SetValue(int32_t{c.PosicionDigito});
    Check(*this, kIdentClientes).SetChecked(c.IdentClientes != 0);
    Check(*this, kIdentIngresos).SetChecked(c.IdentIngresos != 0);
    Check(*this, kIdentIva).SetChecked(c.IdentIva != 0);
    auto& cierre = dynamic_cast<TDEdit&>(*Field(kFechaCierre));
    cierre.SetDate(General.UltimoCierreManual);
    // Has to come down before the callers' SetEditing(false), which would otherwise do nothing and
    // leave the buttons showing.
    filling_ = false;
}

// Besides turning editing on, keeps the inserted digit apart from the other rows and ties the
// detail box to the collections box.
void TCaPanel::FieldChanged(TObject* sender)
{
    if (filling_) return;
    TControl* insertar = Field(kInsertarDigito);
    if (sender == insertar) {
        auto& digito = Edit(*this, kInsertarDigito);
        if (!digito.Text().empty()) {
            // The whole page is locked first and the digit's own edit is opened again right after;
            // the reverse order would lock it too. The position is opened below as long as a digit
            // is present, and locked when the digit is empty.
            SetReadOnly(true);
            digito.SetReadOnly(false);
        }
        Edit(*this, kPosicion).SetReadOnly(digito.Text().empty());
    } else if (sender != Field(kPosicion)) {
        Edit(*this, kInsertarDigito).SetReadOnly(true);
    }
    if (sender == Field(kCobros)) {
        const bool cobros = Check(*this, kCobros).Checked();
        // Detail has no meaning without the collection entries, so unchecking those clears it as
        // well as disabling it; otherwise TakeRows would still store a 1 from the disabled box.
        if (!cobros) Check(*this, kDetallados).SetChecked(false);
        Field(kDetallados)->SetEnabled(cobros);
    }
    SetEditing(true);
}

void TCaPanel::SetEditing(bool editing)
{
    if (filling_) return;
    editing_ = editing;
    EditPanel->ShowButtons(editing);
}

// The reverse of LoadContaux. It writes over Copia instead of a fresh record, so members without a
// row, the stamp among them, keep the values read, which the changed-meanwhile check of Update
// depends on.
void TCaPanel::TakeRows()
{
    CX_RECORD& c = Copia;
    const int programa = dynamic_cast<TQComboBox&>(*Field(kPrograma)).ItemIndex();
    // With nothing selected the index is -1, and the program as read is kept.
    if (programa >= 0) c.Programa = static_cast<int16_t>(programa);
    c.Diario = static_cast<int16_t>(Number(*this, kDiario).GetELongInt());
    c.Carpeta.SetTextCut(Edit(*this, kCarpeta).Text());
    c.AsientosPorAgencia = Check(*this, kPorAgencia).Checked() ? 0 : 1;
    c.AsientoAcumulado = Check(*this, kAcumulado).Checked() ? 1 : 0;
    c.AsientosCobros = Check(*this, kCobros).Checked() ? 1 : 0;
    c.Detallado = Check(*this, kDetallados).Checked() ? 1 : 0;
    c.AsientosDiarios = Check(*this, kDiarios).Checked() ? 1 : 0;
    c.LetraCredito = Letra(Edit(*this, kLetraCredito));
    c.LetraCaja = Letra(Edit(*this, kLetraContado));
    c.LetraCobros = Letra(Edit(*this, kLetraCobros));
    c.DigitosCuenta = Number(*this, kDigitos).GetELongInt();
    c.AsientosPagos = Check(*this, kPagos).Checked() && OptControlFactRecibidas() ? 1 : 0;
    c.Usuario.SetTextCut(Edit(*this, kUsuario).Text());
    c.PrefijoAgencias.SetTextCut(Edit(*this, kPrefijoAgencias).Text());
    c.PrefijoEmpresas.SetTextCut(Edit(*this, kPrefijoEmpresas).Text());
    c.DigitoInsertar.SetTextCut(Edit(*this, kInsertarDigito).Text());
    c.PosicionDigito = Number(*this, kPosicion).GetELongInt();
    c.IdentClientes = Check(*this, kIdentClientes).Checked() ? 1 : 0;
    c.IdentIngresos = Check(*this, kIdentIngresos).Checked() ? 1 : 0;
    c.IdentIva = Check(*this, kIdentIva).Checked() ? 1 : 0;
}

// Returns 0 or the code of the first step that failed. A return before Commit leaves the group
// uncommitted, so a refused GENDAT write does not let the CONTAUX write stand alone.
int TCaPanel::Store()
{
    recordstore::WriteGroup group(DbEngine());
    if (group.Status() != 0) return group.Status();
    // Both records over the ones read: a stamp changed meanwhile refuses the save (9017).
    Contaux().Rec<CX_RECORD>() = Copia;
    // Set before each write, so that AcceptClick names the table in which the save stopped.
    failedTable_ = "CONTAUX";
    failureReported_ = false;
    if (int rc = Contaux().Update(); rc != 0) {
        failureReported_ = Contaux().FailureReported();
        return rc;
    }
    auto& cierre = dynamic_cast<TDEdit&>(*Field(kFechaCierre));
    // GENDAT is written only for a user who may change the date, over a record that was found, and
    // when the date differs from the one read. A save that leaves the date alone can thus not be
    // refused because GENDAT changed elsewhere.
    if (!cierre.ReadOnly() && General.Numero == 1 && cierre.Date() != General.UltimoCierreManual) {
        // The new date goes into a copy: after a refusal General still holds the date as read, so
        // the next accept sees the difference and writes it again.
        GD_RECORD gd = General;
        gd.UltimoCierreManual = cierre.Date();
        Gendat().Rec<GD_RECORD>() = gd;
        failedTable_ = "GENDAT";
        if (int rc = Gendat().Update(); rc != 0) {
            failureReported_ = Gendat().FailureReported();
            return rc;
        }
    }
    const int rc = group.Commit();
    // Lets the stored records reach the tables before LoadContaux reads them again; otherwise
    // Copia could keep the old stamps and the next save would be refused.
    if (rc == 0) SyncCatalog().WaitForNotices();
    return rc;
}

void TCaPanel::AcceptClick(TObject*)
{
    // The parts of the ledger accounts hold digits only: anything else refused, still editing.
    for (const int fila : {kPrefijoAgencias, kPrefijoEmpresas, kInsertarDigito}) {
        auto& edit = dynamic_cast<TQEdit&>(*Field(fila));
        if (const std::string error = SoloCifrasError(kFilas[fila - 1].Caption, edit.Text()); !error.empty()) {
            // A nonzero result and an unchanged editing_ tell the caller that nothing was saved.
            // Copia is still untouched, since TakeRows runs only after all three rows have passed.
            result_ = kSoloCifras;
            BeepMessage(error);
            if (edit.CanFocus()) edit.SetFocus();
            return;
        }
    }
    TakeRows();
    // Made before the write, so that SaveFailureOf can tell a refusal from a server cut that
    // happened during it.
    const TServerCutWatch corte;
    result_ = Store();
    const TSaveFailure fin = SaveFailureOf(result_, corte);
    // Refused with nothing stored (a stale copy too): what was typed stays, editing; "Cancelar"
    // reads what is stored.
    if (result_ != 0 && fin != TSaveFailure::OutcomeUnknown) {
        // Skipped when the table has already shown its own message, so the user sees one and not
        // two.
        if (!failureReported_) ReportWriteFailure(result_, DbWrite::Update, failedTable_);
        return;
    }
    // Stored: the new stamps; not known whether stored: what is stored now.
    LoadContaux();
    SetEditing(false);
    if (result_ != 0 && fin == TSaveFailure::OutcomeUnknown) ShowWarning(kGrabacionIncierta);
}

// True means the page is no longer editing. That includes a save whose outcome is not known, since
// AcceptClick reloads and ends editing in that case too; a refusal gives false.
bool TCaPanel::SavePendingEdits()
{
    AcceptClick(nullptr);
    return !editing_;
}

void TCaPanel::CancelClick(TObject*)
{
    LoadContaux();
    SetEditing(false);
}

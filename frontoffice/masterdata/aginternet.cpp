/*
 * Shows one agency's internet booking terms, holds edits in the controls until they are accepted,
 * and writes them to AGINET. SetAgRecord is the way in: it creates the agency bevel, without which
 * Resize does nothing, then loads, shows and lays out. A changed control turns editing on through
 * FieldChange; the exit bar then leads to Save, which checks, writes and rereads, or to
 * CancelEdit, which only rereads. Record keeps the row as last read, stamp included, and Save
 * writes against that stamp. The flags loading_ and layingOut_ hold back reactions to the form's
 * own changes.
 */
#include "frontoffice/masterdata/aginternet.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/controls/modbevel.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/masterdata/codeboxmembers.h"
#include "frontoffice/masterdata/rebevel.h"
#include "libraries/recordstore/writegroup.h"
#include "platform/classlib/stdctrls.h"
#include "platform/qx/qxtcp.h"

namespace {

// Parallel to kCampos, by position and not by field number: "e-mail" at index 9 labels field 11
// and "Nº de personas" at index 10 labels field 13.
constexpr const char* kCampoTextos[11] = {"Apellido 1", "Apellido 2", "Nombre",  "D.N.I.", "Fecha entrada", "Fecha salida",
                                          "Teléfono",   "Fax",        "Régimen", "e-mail", "Nº de personas"};

// Takes the 1-based field number, not the index into Campos. The fields it accepts are shown
// ticked and locked.
bool Siempre(int campo)
{
    return std::find(TAgInternetForm::kSiempre.begin(), TAgInternetForm::kSiempre.end(), campo) !=
           TAgInternetForm::kSiempre.end();
}

// The cast is used unchecked, so the field must already exist as a TNEdit; call it only after
// CreateFields has filled the empty slots.
TNEdit* Numero(TControl* field, const char* mask, int cells)
{
    auto* edit = dynamic_cast<TNEdit*>(field);
    edit->SetEType('L');
    edit->SetEMask(mask);
    edit->SetWidth(CharWidths(cells));
    return edit;
}

}  // namespace

bool DireccionIpv4(std::string_view text, uint32_t& address)
{
    int parts = 0;
    size_t at = 0;
    while (parts < 4) {
        size_t digits = 0;
        int value = 0;
        // Stopping at the fourth digit keeps value at 9999 at most, so a long run of digits cannot
        // overflow it, yet still lets "0001" be refused as too long.
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < 4) {
            value = value * 10 + (text[at] - '0');
            ++at;
            ++digits;
        }
        if (digits == 0 || digits > 3 || value > 255) return false;
        ++parts;
        if (parts < 4) {
            if (at >= text.size() || text[at] != '.') return false;
            ++at;
        }
    }
    if (at != text.size()) return false;
    address = TCPIpNum(text);  // a dotted address: converted without any name server
    return true;
}

TAgInternetForm::TAgInternetForm(TComponent* owner) : TQForm(owner) {}

void TAgInternetForm::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Conexión internet");
    Datos = Create<TQGroupBox>(this);
    Datos->SetParent(this);
    Datos->SetCaption("Datos generales");
    Fields = Create<TModBevel>(Datos);
    Fields->SetParent(Datos);
    Fields->Borderless = true;
    Tarifa = Create<TTarifaBox>(Fields);
    Procedencia = Create<TProcedenciaBox>(Fields);
    Intermediario = Create<TIntermediarioBox>(Fields);
    Prepago = Create<TQCheckBox>(Fields);
    Prepago->SetWidth(CharHeights(1) + GapWidth());
    Tarjeta = Create<TTarjetaBox>(Fields);
    Pasarela = Create<TPasarelaBox>(Fields);
    // The slots follow captions_ and kinds_ by index. Those left null are filled by CreateFields,
    // which is why the edits are fetched from fields_ only after that call.
    fields_ = {nullptr, nullptr, Tarifa, Procedencia, Intermediario, Prepago, nullptr, nullptr, Tarjeta, Pasarela, nullptr};
    for (TControl* own : fields_)
        if (own) own->SetParent(Fields);
    Fields->CaptionArray = captions_;
    Fields->Kinds = kinds_;
    Fields->Fields = fields_;
    Fields->CreateFields(static_cast<int32_t>(fields_.size()));
    Fields->ButtonsLocked = true;  // the form's exit bar accepts and cancels
    Direccion = dynamic_cast<TQEdit*>(fields_[0]);
    Direccion->SetMaxLength(15);
    Direccion->SetWidth(CharWidths(16));
    EstanciaMaxima = Numero(fields_[1], "Z9", 4);
    PrepagoPorcentaje = Numero(fields_[6], "ZZZ9%", 6);
    PrepagoNoches = Numero(fields_[7], "Z9", 6);
    Minutos = Numero(fields_[10], "Z9", 6);

    const auto change = [this](TObject* sender) { FieldChange(sender); };
    for (TQEdit* edit : {Direccion, static_cast<TQEdit*>(EstanciaMaxima), static_cast<TQEdit*>(PrepagoPorcentaje),
                         static_cast<TQEdit*>(PrepagoNoches), static_cast<TQEdit*>(Minutos)})
        edit->OnChange = change;
    for (TQComboBox* box : std::initializer_list<TQComboBox*>{Tarifa, Procedencia, Intermediario, Tarjeta, Pasarela})
        box->OnChange = change;
    Prepago->OnClick = change;

    Obligatorios = Create<TQGroupBox>(this);
    Obligatorios->SetParent(this);
    Obligatorios->SetCaption("Campos obligatorios");
    for (size_t i = 0; i < Campos.size(); ++i) {
        CampoLabels[i] = Create<TLabel>(Obligatorios);
        CampoLabels[i]->SetParent(Obligatorios);
        CampoLabels[i]->SetCaption(kCampoTextos[i]);
        Campos[i] = Create<TQCheckBox>(Obligatorios);
        Campos[i]->SetParent(Obligatorios);
        Campos[i]->SetWidth(CharHeights(1) + GapWidth());
        Campos[i]->OnClick = change;
    }
    Bar = Create<TExitBar>(this);
    Bar->SetParent(this);
    Bar->OnAccept = [this](TObject*) { (void)Save(); };
    Bar->OnCancel = [this](TObject*) { CancelEdit(); };
    Bar->SetAskToSave(true);
}

// May be called again for another agency: the bevel is created once and then only given the new
// record.
void TAgInternetForm::SetAgRecord(const AG_RECORD& ag)
{
    Ag = ag;
    if (!AgBevel) {
        AgBevel = Create<TAgBevel>(this);
        AgBevel->SetParent(this);
    }
    AgBevel->SetAgRecord(ag);
    LoadRecord();
    ShowRecord();
    Resize();
}

void TAgInternetForm::LoadRecord()
{
    // The search runs on a clone, apart from the catalogue's own table object that Save positions
    // and writes through.
    TSyncTable copy;
    SyncCatalog().Table("AGINET").Clone(copy);
    if (copy.Find(Ag.Numero)) {
        Record = copy.Rec<AgInetRecord>();
    } else {
        std::memset(&Record, 0, sizeof Record);
        Record.Estado = ' ';
        Record.Agencia = Ag.Numero;
    }
}

void TAgInternetForm::ShowRecord()
{
    // While this is set FieldChange and SetEditing return at once, so filling the controls does
    // not count as an edit.
    loading_ = true;
    Direccion->SetText(Record.IpPermitida != 0 ? TCPIpString(Record.IpPermitida) : std::string());
    EstanciaMaxima->SetValue(int32_t{Record.EstanciaMaxima});
    Tarifa->SetCode(Record.Tarifa);
    Procedencia->SetCode(Record.Procedencia);
    Intermediario->SetCode(Record.Intermediario);
    Prepago->SetChecked(Record.Prepago != 0);
    PrepagoPorcentaje->SetValue(int32_t{Record.PrepagoPorcentaje});
    PrepagoNoches->SetValue(int32_t{Record.PrepagoNoches});
    Tarjeta->SetCode(Record.TipoTarjeta);
    Pasarela->SetCode(Record.Pasarela);
    Minutos->SetValue(int32_t{Record.MinutosTemporizador});
    for (size_t i = 0; i < Campos.size(); ++i) {
        const int campo = kCampos[i];
        const bool siempre = Siempre(campo);
        // Field n is stored at index n - 1, so field 13 is read from CamposObligatorios[12]. The
        // fixed fields show ticked whatever the record holds, and as Save reads the boxes they are
        // then stored as 1.
        Campos[i]->SetChecked(siempre || Record.CamposObligatorios[campo - 1] != 0);
        Campos[i]->SetEnabled(!siempre);
    }
    if (IsSoloLectura()) SetReadOnly(true);
    // Cleared before returning because Save and CancelEdit call SetEditing(false) next, which
    // would be ignored while loading.
    loading_ = false;
}

// The address decides the write: with one, the record is updated or added; without one, a stored
// record is deleted, and if there is none nothing is written and the form is simply cleared.
bool TAgInternetForm::Save()
{
    uint32_t address = 0;
    const std::string text = Direccion->Text();
    if (!text.empty() && !DireccionIpv4(text, address)) {
        ErrorMessage(kDireccionNoValida, false);
        return false;
    }
    // Starts from the loaded record so that its stamp and whatever the form does not show are
    // carried along.
    AgInetRecord work = Record;
    work.IpPermitida = address;
    work.EstanciaMaxima = EstanciaMaxima->GetELongInt();
    work.PrepagoPorcentaje = PrepagoPorcentaje->GetELongInt();
    work.PrepagoNoches = PrepagoNoches->GetELongInt();
    work.Tarifa = Tarifa->GetCode();
    work.Procedencia = Procedencia->GetCode();
    work.TipoTarjeta = Tarjeta->GetCode();
    work.Intermediario = static_cast<int16_t>(Intermediario->GetCode());
    work.Pasarela = static_cast<uint8_t>(Pasarela->GetCode());
    work.Prepago = Prepago->Checked() ? 1 : 0;
    // The timer is kept only with a gateway chosen: 15 minutes entered with gateway code 0 are
    // stored as 0.
    work.MinutosTemporizador = work.Pasarela != 0 ? Minutos->GetELongInt() : 0;
    for (size_t i = 0; i < Campos.size(); ++i) work.CamposObligatorios[kCampos[i] - 1] = Campos[i]->Checked() ? 1 : 0;

    TSyncTable& table = SyncCatalog().Table("AGINET");
    // Leaves the table on the agency's record, which the update and the delete below act on.
    const bool found = table.Find(work.Agencia);
    int result = 0;
    if (found && address == 0) {
        // Deleted only as it was read: rewritten first over the stamp it was read with, so one
        // changed meanwhile at another workstation is refused (9017), in one group with the delete.
        recordstore::WriteGroup group(DbEngine());
        result = group.Status();
        // Record and not work: the edits do not matter for a deletion, but the stamp as loaded
        // does.
        table.Rec<AgInetRecord>() = Record;
        if (result == 0) result = table.Update();
        if (result == 0) result = table.Delete();
        // A failed commit belongs to the group and not to a table call, so it is reported here.
        if (result == 0 && (result = group.Commit()) != 0)
            DbReport(DbReportKind::Message,
                     WithEngineText(DbEngine(), "Error " + std::to_string(result) + " grabando condiciones"));
        // The table copy follows the group's notices: what is read next is what was committed.
        if (result == 0) SyncCatalog().WaitForNotices();
    } else if (address != 0) {
        // Updated with the stamp it was loaded with: a record changed or added meanwhile at
        // another workstation is not overwritten (the table refuses and reports it).
        if (!found) work.Sello = 0;
        // A record not found is added with stamp 0, since Record may still carry the stamp of one
        // deleted after it was loaded.
        table.Rec<AgInetRecord>() = work;
        result = found ? table.Update() : table.Add();
    }
    // Record keeps its old stamp here, so repeating a save refused for a changed stamp is refused
    // again until CancelEdit rereads the record.
    if (result != 0) return false;  // reported by the table
    if (address == 0) {
        std::memset(&work, 0, sizeof work);  // the agency has no record now
        work.Estado = ' ';
        work.Agencia = Ag.Numero;
    } else if (table.Find(work.Agencia)) {
        work = table.Rec<AgInetRecord>();  // with its new stamp
    }
    Record = work;
    ShowRecord();
    SetEditing(false);
    return true;
}

void TAgInternetForm::CancelEdit()
{
    // Reread and not just shown again, so that the next save starts from the current stamp.
    LoadRecord();
    ShowRecord();
    SetEditing(false);
}

void TAgInternetForm::FieldChange(TObject*)
{
    if (!loading_) SetEditing(true);
}

void TAgInternetForm::SetEditing(bool editing)
{
    if (loading_) return;
    Editing = editing;
    Bar->SetEditing(editing);
}

void TAgInternetForm::Resize()
{
    // Setting sizes and centring can call Resize again; the flag stops that from nesting.
    if (layingOut_ || !Bar || !AgBevel) return;
    layingOut_ = true;
    const int gap = GapWidth();
    Fields->Resize();  // the bevel takes the size its rows need before the boxes are sized to it
    int labelWidth = 0;
    for (TLabel* label : CampoLabels) labelWidth = std::max(labelWidth, TextWidth(label->Caption()));
    const int rowHeight = CharHeights(1) + gap;
    // Rounded up: 11 fields give 6 rows, six in the first column and five in the second.
    const int rows = (static_cast<int>(Campos.size()) + 1) / 2;
    for (size_t i = 0; i < Campos.size(); ++i) {
        const int column = static_cast<int>(i) / rows;
        // Positions count from the bottom, so the row is inverted to read downwards: index 0 gets
        // row 5, the top one, and index 7 gets column 1, row 4.
        const int row = rows - 1 - static_cast<int>(i) % rows;
        const int left = gap + column * (labelWidth + Campos[i]->Width() + 3 * gap);
        CampoLabels[i]->SetBounds(left, gap + row * rowHeight, labelWidth, CampoLabels[i]->Height());
        Campos[i]->SetLeft(left + labelWidth + gap);
        Campos[i]->SetBottom(gap + row * rowHeight);
    }
    const int checksWidth = 2 * (labelWidth + Campos[0]->Width() + 3 * gap);
    const int width = std::max({Fields->Width() + 2 * gap, checksWidth, CharWidths(60)});
    // The groups are stacked upwards from the exit bar, each placed on the top of the one below,
    // so this order must be kept; the form's height then comes from the agency bevel's top.
    Obligatorios->SetBounds(gap, TExitBar::ButtonHeight() + 2 * gap, width, rows * rowHeight + CharHeights(1) + gap);
    Fields->SetLeft(gap);
    Fields->SetBottom(gap);
    Datos->SetBounds(gap, TopPlusGap(*Obligatorios), width, Fields->Height() + CharHeights(1) + 2 * gap);
    AgBevel->SetWidth(width);
    AgBevel->SetLeft(gap);
    AgBevel->SetBottom(TopPlusGap(*Datos));
    SetClientWidth(width + 2 * gap);
    SetClientHeight(AgBevel->Top() + gap);
    Bar->Resize();
    Center();
    layingOut_ = false;
}

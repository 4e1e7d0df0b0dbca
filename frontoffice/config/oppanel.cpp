// TOpPanel: the operators page.
#include "frontoffice/config/oppanel.h"

#include <cstring>
#include <vector>

#include "frontoffice/client/credentials.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/operador.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/config/fijostabs.h"
#include "frontoffice/controls/modbevel.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/masterdata/usecur.h"
#include "libraries/settings/codepage.h"
#include "platform/classlib/tedit.h"

namespace {

// Edits the operators with their passwords, expiry and rights. The base panel handles the name,
// while ShowRecord fills the other rows from the record's bytes and Store merges them back.
// SetupComponent reads two options that decide whether the rights boxes exist and whether the
// expiry is shown, and the current user's rights decide which commands and fields he can use.
// Store checks the password before it touches the record, then hands record and password on
// together.
constexpr int kClaveRow = 3;
constexpr int kUltAccesoRow = 4;
constexpr int kCaducaRow = 5;
constexpr int kSoloLecturaRow = 6;
constexpr int kFirstGroupRow = 7;
constexpr int kGroups = 6;
constexpr int kMaestraBox = 4;
constexpr int kProtDatosBox = 5;
// Boxes 0 to 3 in order, one bit each. "Maestra" is not listed because it stands for a set of
// bits, tested with IsMasterRights.
constexpr int32_t kGroupBits[] = {kDerechoFacturacion, kDerechoContabilidad, kDerechoRecepcion, kDerechoServTecnico};
constexpr size_t kClaveChars = 10;

// A password as the record's field held it: at most 10 characters of code page 850.
std::string CutClave(const std::string& typed)
{
    // The cut is made in code page 850, where a character is one byte; cutting UTF-8 at ten bytes
    // could split an accented letter. "contraseña12" becomes "contraseña", ten characters though
    // eleven bytes in UTF-8.
    std::string cp850 = Utf8ToCp850(typed);
    if (cp850.size() > kClaveChars) cp850.resize(kClaveChars);
    return Cp850ToUtf8(cp850);
}

OP_RECORD Operator(const std::vector<uint8_t>& record)
{
    // The record must hold at least sizeof(OP_RECORD) bytes. Copying them avoids reading a byte
    // buffer through a struct pointer.
    OP_RECORD op{};
    std::memcpy(&op, record.data(), sizeof op);
    return op;
}

}  // namespace

void TOpPanel::SetupComponent()
{
    TCodeTablePanel::SetupComponent();
    withPasswords_ = OptOperadorConClave();
    expire_ = OptCaducarClaves();
    // The number is row 1, so these are rows 2 to 6 and must keep the order of the row constants
    // above. An offset of -1 marks a row with no record field of its own for the base panel;
    // ShowRecord and Store deal with those, apart from the password.
    std::vector<TCodeRow> rows = {{"Nombre", 2, 25, 0, 13, 25},
                                  {"Clave", 2, 10, 0, -1, 10},
                                  {"Ult. acceso", 2, 20, 0, -1, 20},
                                  {"Caduca", 6, 10, 0, -1, 0},
                                  {"Sólo lectura", 4, 2, 0, -1, 0}};
    // These follow as rows 7 to 12, in the order of GroupBox's index.
    if (withPasswords_)
        for (const char* group : {"Facturación", "Contabilidad", "Recepción", "Servicio técnico", "Maestra", "Prot. datos"})
            rows.push_back({group, 4, 2, 0, -1, 0});
    Build("OPERADOR", 25, 13, std::move(rows));
    UsePasswordRow(kClaveRow, CredentialOwner::Operator);
    if (auto* acceso = dynamic_cast<TEdit*>(Field(kUltAccesoRow))) acceso->SetReadOnly(true);
    EditPanel->SetLabelVisible(kCaducaRow, expire_);
    if (TDEdit* caduca = CaducaEdit()) {
        caduca->SetVisible(expire_);
        caduca->SetReadOnly(true);  // the page sets the expiry, nobody types it
    }

    // "Maestra" asks for every bit but 16, not just one of them: an operator with one group and
    // "Prot. datos" must not get the master's commands.
    const int32_t rights = GetCurrentRights();
    const bool master = IsMasterRights(rights);
    const bool protDatos = (rights & kDerechoProtDatos) != 0;
    const bool someoneProtects = ProtDatosOperators() > 0;
    // Adding operators is for a user with "Prot. datos", or for a master while no operator has
    // that right. Once one has it, being master alone is no longer enough.
    if (withPasswords_ && !(protDatos || (!someoneProtects && master))) PopupMenu->RemoveCommand(kTableCommandNew);
    if (withPasswords_ && !master) PopupMenu->RemoveCommand(kTableCommandDelete);
    if (withPasswords_) {
        // The same division decides who may type a password; for the others the field is read-only
        // and Tab skips it.
        if (!((someoneProtects && protDatos) || (!someoneProtects && master))) {
            TEdit* clave = ClaveEdit();
            clave->SetReadOnly(true);
            clave->SetTabStop(false);
        }
        // Disabled boxes still show the rights, and Store still reads them.
        for (int i = 0; i < kGroups; ++i) GroupBox(i)->SetEnabled(master);
    }
}

TDEdit* TOpPanel::CaducaEdit() const { return dynamic_cast<TDEdit*>(Field(kCaducaRow)); }

TQCheckBox* TOpPanel::SoloLecturaBox() const { return dynamic_cast<TQCheckBox*>(Field(kSoloLecturaRow)); }

TQCheckBox* TOpPanel::GroupBox(int i) const
{
    // Null without passwords or for an index outside 0 to 5. The callers here test withPasswords_
    // first and then use the result directly.
    return withPasswords_ && i >= 0 && i < kGroups ? dynamic_cast<TQCheckBox*>(Field(kFirstGroupRow + i)) : nullptr;
}

void TOpPanel::ShowRecord(int32_t recNo)
{
    // Has to come first: it loads Record, from which the fields below are taken.
    TCodeTablePanel::ShowRecord(recNo);
    const OP_RECORD op = Operator(Record);
    if (auto* acceso = dynamic_cast<TEdit*>(Field(kUltAccesoRow))) acceso->SetText(TimeStampText(op.UltimaIdentificacion));
    if (TDEdit* caduca = CaducaEdit()) caduca->SetDate(op.CaducidadClave);
    if (TQCheckBox* box = SoloLecturaBox()) box->SetChecked(op.SoloLectura != 0);
    // Without passwords there are no group boxes to fill.
    if (!withPasswords_) return;
    const int32_t mask = op.Derechos;
    for (int i = 0; i < 4; ++i) GroupBox(i)->SetChecked((mask & kGroupBits[i]) != 0);
    GroupBox(kMaestraBox)->SetChecked(IsMasterRights(mask));
    GroupBox(kProtDatosBox)->SetChecked((mask & kDerechoProtDatos) != 0);
}

int TOpPanel::MasterOperators() const
{
    TSyncTable copy;
    Table->Clone(copy);
    int count = 0;
    for (bool more = copy.First(); more; more = copy.Next()) count += IsMasterRights(copy.Rec<OP_RECORD>().Derechos) ? 1 : 0;
    return count;
}

int TOpPanel::ProtDatosOperators() const
{
    TSyncTable copy;
    Table->Clone(copy);
    int count = 0;
    for (bool more = copy.First(); more; more = copy.Next())
        count += (copy.Rec<OP_RECORD>().Derechos & kDerechoProtDatos) != 0 ? 1 : 0;
    return count;
}

bool TOpPanel::ClaveRepetida(const std::string& clave) const
{
    TSyncTable copy;
    Table->Clone(copy);
    // Passwords are kept as salted hashes, so equal ones cannot be found by comparing stored
    // values; the text is checked against each operator in turn. The one shown is left out, so
    // retyping his own password is accepted.
    for (bool more = copy.First(); more; more = copy.Next()) {
        const int32_t number = copy.CurrentKey();
        if (number != CurrentRecNo && CheckCredential(CredentialOwner::Operator, number, clave)) return true;
    }
    return false;
}

int TOpPanel::Store(int32_t keptNo, int32_t number)
{
    const TEdit* clave = ClaveEdit();
    const std::string typed = CutClave(clave ? clave->Text() : std::string());
    if (withPasswords_) {
        // A renumbered operator's password stays with his old number, so he needs one typed.
        const bool hasOne = keptNo != 0 && keptNo == number && HasCredential(CredentialOwner::Operator, keptNo);
        // An empty field is accepted when the operator keeps his number and already has a
        // password. Renumbering 3 to 7 with the field empty is refused.
        if (typed.empty() && !hasOne) {
            Refuse(kClaveObligatoria, "Clave obligatoria");
            return kClaveObligatoria;
        }
        // Tests the text already cut, so two passwords that differ after the tenth character count
        // as the same.
        if (!typed.empty() && ClaveRepetida(typed)) {
            Refuse(kClaveRepetida, "Clave ya existe");
            return kClaveRepetida;
        }
    }
    // Starts from the record as loaded, so values the page merely shows, such as the last
    // identification, are kept.
    OP_RECORD op = Operator(Record);
    std::memset(&op.Clave, 0, sizeof op.Clave);  // never a password in the record
    // The expiry moves when a new password is typed and expiry is in use; otherwise the stored
    // date stays. If GENDAT has no record 1, the term added is zero.
    if (!typed.empty() && expire_) {
        const GD_RECORD gd = [] {
            TSyncTable copy;
            SyncCatalog().Table("GENDAT").Clone(copy);
            return copy.Find(1) ? copy.Rec<GD_RECORD>() : GD_RECORD{};
        }();
        op.CaducidadClave = DateSum(TodaysDate(), gd.CaducidadClave);
    }
    op.SoloLectura = SoloLecturaBox() && SoloLecturaBox()->Checked() ? 1 : 0;
    // Without passwords the group boxes do not exist and the stored rights stay.
    if (withPasswords_) {
        // Built from zero, so clearing a box takes its right away.
        int32_t mask = 0;
        for (int i = 0; i < 4; ++i)
            if (GroupBox(i)->Checked()) mask |= kGroupBits[i];
        if (GroupBox(kMaestraBox)->Checked()) mask |= kDerechoSiempre;
        if (GroupBox(kProtDatosBox)->Checked()) mask |= kDerechoProtDatos;
        op.Derechos = mask;
    }
    // StoreWithPassword receives numbers and the typed text but no record, so the changes must be
    // back in Record before the call.
    std::memcpy(Record.data(), &op, sizeof op);
    return StoreWithPassword(keptNo, number, typed);
}

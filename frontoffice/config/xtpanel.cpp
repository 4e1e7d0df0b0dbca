// The point-of-sale, pay-television, card-terminal and gateway connection pages.
#include "frontoffice/config/xtpanel.h"

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <utility>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/recordmerge.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/masterdata/codebox.h"
#include "platform/classlib/stdctrls.h"
#include "platform/qx/qxtcp.h"

namespace {

// Kind number given to Build for account rows; Account() casts the control of such a row to
// TTdBox.
constexpr int kAccount = 8;  // TCuentaExtraBox

// Without a record 1 the result is all zeros, so a page opens with blank or zero fields instead of
// failing.
GD_RECORD LoadGendat()
{
    OwnTable t("GENDAT");
    return t->Find(1) ? t->Rec<GD_RECORD>() : GD_RECORD{};
}

// The page's fields of the general data as `set` gives them: those that differ from `shown` (the
// record as the page showed it) go onto the stored record, the rest of which stays; one that another
// workstation changed since is not written over (9017, reported). A new record when none is stored.
int SaveGendat(const GD_RECORD& shown, const std::function<void(GD_RECORD&)>& set, std::span<const TRecordField> fields)
{
    OwnTable t("GENDAT");
    // The edits go onto a copy because StoreEdits needs both versions: the difference between
    // shown and edited tells which fields the user changed.
    GD_RECORD edited = shown;
    set(edited);
    // A record that came from an empty table has Numero 0, so the key is set explicitly.
    edited.Numero = 1;
    return StoreEdits(*t, shown, edited, fields);
}

// These four casts are dereferenced at once, so the row must exist and hold the matching kind of
// control. The kinds given to Build and the page's Row enum therefore have to stay in step.
TQComboBox& Combo(const TConnectionPage& page, int row) { return *dynamic_cast<TQComboBox*>(page.Field(row)); }
TNEdit& Number(const TConnectionPage& page, int row) { return *dynamic_cast<TNEdit*>(page.Field(row)); }
TCheckBox& Check(const TConnectionPage& page, int row) { return *dynamic_cast<TCheckBox*>(page.Field(row)); }
TTdBox& Account(const TConnectionPage& page, int row) { return *dynamic_cast<TTdBox*>(page.Field(row)); }

void AddItems(TQComboBox& box, std::initializer_list<const char*> items, int cells)
{
    for (const char* item : items) box.Items().Add(item);
    box.SetWidth(CharWidths(cells));
}

// With cells 0 the control keeps the width it was built with.
void SetNumber(TNEdit& edit, char type, const char* picture, int cells)
{
    edit.SetEType(type);
    edit.SetEMask(picture);
    if (cells > 0) edit.SetWidth(CharWidths(cells));
}

// The address number of a dotted address as it is being typed: anything but four dot-separated
// numbers gives 0 without asking the name service, so a keystroke never waits for it.
uint32_t TypedAddress(const std::string& text)
{
    int dots = 0;
    for (char c : text) {
        if (c == '.') ++dots;
        else if (c < '0' || c > '9') return 0;
    }
    return dots == 3 ? TCPIpNum(text) : 0;
}

// The first failure of several steps.
struct FirstFailure {
    int rc = 0;
    // Later steps still run after a failure but cannot replace its code: results 0, 9017, 5 leave
    // rc at 9017.
    void operator()(int result)
    {
        if (rc == 0) rc = result;
    }
};

}  // namespace

// --- TXtPanel ----------------------------------------------------------------------------------

void TXtPanel::SetupComponent()
{
    TConnectionPage::SetupComponent();
    // Captions and kinds follow the order of enum Row, which starts at 1; a row inserted here
    // needs its enumerator at the same place.
    Build("Terminal T.P.V.",
          {"Tipo de T.P.V.", "Conectado a este puesto", "Imprimir nº ticket", "Cuenta de extra", "Cuenta de extra I.V.A. 1 ex",
           "Cuenta de extra I.V.A. 2 ex", "Cuenta de extra I.V.A  3 ex", "Cuenta de extra I.V.A. 4 ex", "Nº base salones"},
          {1, 4, 4, kAccount, kAccount, kAccount, kAccount, kAccount, 3});
    // While Filling is set, FieldChange ignores the changes made by code. The former value is put
    // back rather than false, so an enclosing fill is not ended early.
    const bool was = Filling;
    Filling = true;
    // The position in the list is the stored TipoTpv (2 is "Zorvel 2000", 3 is "FrontRest"), so
    // reordering the items would change the meaning of saved records.
    AddItems(Combo(*this, rTipo), {"", "Vectron", "Zorvel 2000", "FrontRest", "Cargos manuales"}, 25);
    SetNumber(Number(*this, rBaseSalones), 'L', "ZZZZ9", 6);
    // Only shows whether this workstation names a ticket file or folder: set with its settings.
    Field(rConectado)->SetEnabled(false);
    Filling = was;
}

// With nothing selected the loaded type decides. A stored type outside 0..4, say 7, is shown as no
// selection and gives the single-account layout.
bool TXtPanel::SeveralAccounts() const
{
    const int item = Combo(*this, rTipo).ItemIndex();
    const int32_t type = item >= 0 ? item : Record.TipoTpv;
    return type == 2 || type == 3;
}

// The rCuenta row serves both layouts and only changes its caption; the VAT rows appear with
// several accounts, and the base number also needs one of the two options. The closing Resize lets
// the visible rows close up.
void TXtPanel::UpdateRows()
{
    const bool several = SeveralAccounts();
    if (TLabel* label = Caption(rCuenta)) label->SetCaption(several ? "Cuenta de extra sin I.V.A." : "Cuenta de extra");
    for (int row = rIva1; row <= rIva4; ++row) SetRowVisible(row, several);
    SetRowVisible(rBaseSalones, several && (OptSalones() || OptConexionTPVPaso()));
    Resize();
}

void TXtPanel::ShowRecord()
{
    Record = LoadDefcent();
    const bool was = Filling;
    Filling = true;
    // An unknown stored type selects nothing, rather than posing as one of the listed systems.
    Combo(*this, rTipo).SetItemIndex(Record.TipoTpv >= 0 && Record.TipoTpv <= 4 ? Record.TipoTpv : -1);
    // CuentasTpv[0..4] fill the rows rCuenta to rIva4, which must stay consecutive in the enum.
    // For the other types the VAT rows are zeroed, so that switching the type on screen does not
    // reveal accounts left from an earlier display.
    if (Record.TipoTpv == 2 || Record.TipoTpv == 3) {
        for (int i = 0; i < 5; ++i) Account(*this, rCuenta + i).SetCode(Record.CuentasTpv[i]);
        Number(*this, rBaseSalones).SetValue(int32_t{Record.BaseSalones});
    } else {
        Account(*this, rCuenta).SetCode(Record.CuentaTpv);
        for (int row = rIva1; row <= rIva4; ++row) Account(*this, row).SetCode(0);
        Number(*this, rBaseSalones).SetValue(int32_t{0});
    }
    Check(*this, rConectado).SetChecked(PresenceKey(inikey::tpvfilename));
    // The record stores the opposite of the check box: OcultarTicket 0 means that the number is
    // printed.
    Check(*this, rImprimirTicket).SetChecked(Record.OcultarTicket == 0);
    // Called directly because the change handler, which would otherwise adapt the rows, is silent
    // while Filling is set.
    UpdateRows();
    Filling = was;
}

void TXtPanel::PageFieldChange(TObject* sender)
{
    if (sender == Field(rTipo)) UpdateRows();
}

int TXtPanel::Save()
{
    const int item = Combo(*this, rTipo).ItemIndex();
    // No selection (-1) is stored as type 0, the blank item.
    const int32_t type = item >= 0 ? item : 0;
    Record.TipoTpv = type;
    Record.OcultarTicket = Check(*this, rImprimirTicket).Checked() ? 0 : 1;
    // Each branch assigns just the fields that ShowRecord reads back for that type; the two must
    // be changed together.
    if (type == 0) {
        Record.CuentaTpv = 0;
    } else if (type == 2 || type == 3) {
        for (int i = 0; i < 5; ++i) Record.CuentasTpv[i] = static_cast<int16_t>(Account(*this, rCuenta + i).GetCode());
        Record.BaseSalones = Number(*this, rBaseSalones).GetELongInt();
    } else {
        Record.CuentaTpv = Account(*this, rCuenta).GetCode();
    }
    const int rc = SaveDefcent(Record);
    // Reloading gives the next Save the record as it is now stored. After a failure it is skipped,
    // so the typed values stay on the page.
    if (rc == 0) ShowRecord();
    return rc;
}

// --- TXvPanel ----------------------------------------------------------------------------------

void TXvPanel::SetupComponent()
{
    TConnectionPage::SetupComponent();
    Build("Televisión de pago",
          {"Sistema de T.V.", "Cuenta de extra", "Dirección I.P.", "Puerto I.P.", "Conectado a este puesto"},
          {1, kAccount, 2, 3, 4}, {0, 0, 15, 0, 0});
    const bool was = Filling;
    Filling = true;
    AddItems(Combo(*this, rSistema), {"", "Conecta"}, 25);
    // Width 0 leaves the port field as Build sized it.
    SetNumber(Number(*this, rPuerto), 'L', "ZZZ9", 0);
    Filling = was;
}

void TXvPanel::ShowRecord()
{
    Record = LoadDefcent();
    const bool was = Filling;
    Filling = true;
    Combo(*this, rSistema).SetItemIndex(Record.PayTvSistema >= 0 && Record.PayTvSistema <= 1 ? Record.PayTvSistema : -1);
    Account(*this, rCuenta).SetCode(Record.PayTvCuenta);
    // Address 0 means none and is shown as an empty field, not as a dotted zero address.
    Field(rDireccion)->SetText(Record.PayTvIp != 0 ? TCPIpString(Record.PayTvIp) : std::string());
    Number(*this, rPuerto).SetValue(int32_t{Record.PayTvPuerto});
    Check(*this, rConectado).SetChecked(PresenceKey(inikey::conecta));
    Filling = was;
}

int TXvPanel::Save()
{
    const int item = Combo(*this, rSistema).ItemIndex();
    Record.PayTvSistema = item >= 0 ? item : 0;
    Record.PayTvCuenta = Account(*this, rCuenta).GetCode();
    // TCPIpNum may ask the name service, so the address is converted once on saving.
    Record.PayTvIp = TCPIpNum(Field(rDireccion)->Text());
    Record.PayTvPuerto = Number(*this, rPuerto).GetELongInt();
    FirstFailure keep;
    bool changed = false;
    // SetPresenceKey changes the settings in memory, and the file is written only if something
    // changed. The record is saved even when a settings step failed; the first failure is what the
    // caller gets.
    keep(SetPresenceKey(inikey::conecta, Check(*this, rConectado).Checked(), changed));
    if (changed) keep(WriteSettingsFile());
    keep(SaveDefcent(Record));
    if (keep.rc == 0) ShowRecord();
    return keep.rc;
}

// --- TDfPanel ----------------------------------------------------------------------------------

void TDfPanel::SetupComponent()
{
    TConnectionPage::SetupComponent();
    Build("Datafono tarjetas de crédito",
          {"Intermediario", "Programa", "Archivo", "Dirección IP", "Puerto", "Conectado a este puesto", "Comport"},
          {1, 2, 2, 2, 3, 4, 3}, {0, 40, 40, 15, 0, 0, 0});
    const bool was = Filling;
    Filling = true;
    AddItems(Combo(*this, rIntermediario), {"", "Caja Rural de Granada", "KV TPV"}, 25);
    Field(rPrograma)->SetWidth(CharWidths(40));
    Field(rArchivo)->SetWidth(CharWidths(40));
    Field(rDireccion)->SetWidth(CharWidths(15));
    SetNumber(Number(*this, rPuerto), 'L', "ZZZZ9", 6);
    Number(*this, rPuerto).SetMaxLength(5);
    SetNumber(Number(*this, rComport), 'L', "9", 4);
    // One character limits the COM port to a single digit.
    Number(*this, rComport).SetMaxLength(1);
    Filling = was;
}

// Item 1 shows program and file, item 2 address, port and check box, and the COM port only while
// that box is checked. With the blank item or no selection just the intermediary row remains.
void TDfPanel::UpdateRows()
{
    const int item = Combo(*this, rIntermediario).ItemIndex();
    SetRowVisible(rPrograma, item == 1);
    SetRowVisible(rArchivo, item == 1);
    for (int row : {rDireccion, rPuerto, rConectado}) SetRowVisible(row, item == 2);
    SetRowVisible(rComport, item == 2 && Check(*this, rConectado).Checked());
    Resize();
}

void TDfPanel::ShowRecord()
{
    // Kept as the baseline for Save: SaveGendat compares the edits with it, so it must be the
    // record the fields were filled from.
    shown_ = LoadGendat();
    const GD_RECORD& gd = shown_;
    storedIp_ = gd.IpIntermediario;
    const bool was = Filling;
    Filling = true;
    Combo(*this, rIntermediario).SetItemIndex(gd.Intermediario >= 0 && gd.Intermediario <= 2 ? gd.Intermediario : -1);
    Field(rPrograma)->SetText(GetIniEntry(inikey::dataphoneprog));
    Field(rArchivo)->SetText(GetIniEntry(inikey::dataphonefile));
    Field(rDireccion)->SetText(gd.IpIntermediario != 0 ? TCPIpString(gd.IpIntermediario) : std::string());
    Number(*this, rPuerto).SetValue(int32_t{gd.PuertoIntermediario});
    const int32_t comport = GetIniInt(inikey::lectortarjeta);
    // There is no separate flag for the role: a COM port other than 0 means that the reader is
    // connected here. The box must be set before UpdateRows, which reads it.
    Check(*this, rConectado).SetChecked(comport != 0);
    Number(*this, rComport).SetValue(comport);
    UpdateRows();
    Filling = was;
}

void TDfPanel::PageFieldChange(TObject* sender)
{
    if (sender == Field(rIntermediario) || sender == Field(rConectado)) {
        UpdateRows();
    } else if (sender == Field(rDireccion)) {
        const uint32_t ip = TypedAddress(Field(rDireccion)->Text());
        // An address that differs from the stored one brings its own port: a complete one proposes
        // 8888, an incomplete one such as "10.0" gives 0. While the text equals the stored address
        // the port is left alone.
        if (ip != storedIp_) {
            // Keeps the port's own change from coming back through FieldChange. Plain false is
            // right afterwards, since this handler is not reached while Filling is set.
            Filling = true;
            Number(*this, rPuerto).SetValue(ip != 0 ? kPuertoKvTpv : int32_t{0});
            Filling = false;
        }
    }
}

int TDfPanel::Save()
{
    const int item = std::max(Combo(*this, rIntermediario).ItemIndex(), 0);
    // Address and port belong to item 2 only; with another intermediary both are stored as 0.
    const uint32_t ip = item == 2 ? TCPIpNum(Field(rDireccion)->Text()) : 0;
    const int32_t port = item == 2 ? Number(*this, rPuerto).GetELongInt() : 0;
    FirstFailure keep;
    // Offset and length of the fields the lambda below assigns. A field assigned there but missing
    // here would not be among those handed to StoreEdits.
    static constexpr TRecordField kFields[] = {{offsetof(GD_RECORD, Intermediario), 4},
                                               {offsetof(GD_RECORD, IpIntermediario), 4},
                                               {offsetof(GD_RECORD, PuertoIntermediario), 4}};
    keep(SaveGendat(
        shown_,
        [&](GD_RECORD& gd) {
            gd.Intermediario = item;
            gd.IpIntermediario = ip;
            gd.PuertoIntermediario = port;
        },
        kFields));
    // A name is written only when there is one: a key stored empty would read back as its own
    // name and be shown (and run) as the program or file.
    for (const auto& [key, row] :
         {std::pair{inikey::dataphoneprog, int{rPrograma}}, std::pair{inikey::dataphonefile, int{rArchivo}}}) {
        // Choosing another intermediary empties both names, which deletes their keys.
        const std::string text = item == 1 ? Field(row)->Text() : std::string();
        keep(text.empty() ? DeleteIniEntry(key) : SetIniEntry(key, text));
    }
    const int32_t comport = Number(*this, rComport).GetELongInt();
    // The key exists only with item 2, a checked box and a port other than 0; a checked box with
    // port 0 deletes it as well.
    if (item == 2 && Check(*this, rConectado).Checked() && comport != 0) keep(SetIniInt(inikey::lectortarjeta, comport));
    else keep(DeleteIniEntry(inikey::lectortarjeta));
    keep(WriteSettingsFile());
    if (keep.rc == 0) ShowRecord();
    return keep.rc;
}

// --- TPiPanel ----------------------------------------------------------------------------------

void TPiPanel::SetupComponent()
{
    TConnectionPage::SetupComponent();
    Build("Pasarela internet", {"Puerto", "Conectado a este puesto"}, {3, 4});
    const bool was = Filling;
    Filling = true;
    SetNumber(Number(*this, rPuerto), 'I', "ZZZZ9", 6);
    Number(*this, rPuerto).SetMaxLength(5);
    Filling = was;
}

void TPiPanel::ShowRecord()
{
    shown_ = LoadGendat();
    const bool was = Filling;
    Filling = true;
    // The gateway port is a 16-bit field, hence the int16_t here, the type 'I' in SetupComponent
    // and the length 2 in Save.
    Number(*this, rPuerto).SetValue(int16_t{shown_.PuertoPasarela});
    Check(*this, rConectado).SetChecked(PresenceKey(inikey::pasarelainternet));
    Filling = was;
}

int TPiPanel::Save()
{
    const auto port = static_cast<int16_t>(Number(*this, rPuerto).GetELongInt());
    FirstFailure keep;
    static constexpr TRecordField kFields[] = {{offsetof(GD_RECORD, PuertoPasarela), 2}};
    keep(SaveGendat(
        shown_, [port](GD_RECORD& gd) { gd.PuertoPasarela = port; }, kFields));
    bool changed = false;
    // The role key is set even if storing the port failed, and the settings file is written
    // whether or not the key changed.
    keep(SetPresenceKey(inikey::pasarelainternet, Check(*this, rConectado).Checked(), changed));
    keep(WriteSettingsFile());
    if (keep.rc == 0) ShowRecord();
    return keep.rc;
}

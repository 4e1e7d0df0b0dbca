/*
 * Gives each concrete box its items and, where the item index is not the code, its own mapping.
 * Position boxes add every table record in table order, while boxes that skip or sort records
 * store a code with each item. The base SetupComponent runs Fill, so sorting, widths and first
 * selections come after it in the overrides. Reading a shared replicated table moves its current
 * record, so a box that only needs to look something up walks a clone.
 */
#include "frontoffice/masterdata/codeboxmembers.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "frontoffice/client/database.h"
#include "frontoffice/client/records/bancos.h"
#include "frontoffice/client/records/ccont.h"
#include "frontoffice/client/records/central.h"
#include "frontoffice/client/records/defcent.h"
#include "frontoffice/client/records/descuent.h"
#include "frontoffice/client/records/exthotel.h"
#include "frontoffice/client/records/factdef.h"
#include "frontoffice/client/records/gcuentas.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/habdef.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/client/records/mailing.h"
#include "frontoffice/client/records/mpcargos.h"
#include "frontoffice/client/records/paquet.h"
#include "frontoffice/client/records/proceden.h"
#include "frontoffice/client/records/salones.h"
#include "frontoffice/client/records/sociedad.h"
#include "frontoffice/client/records/tarifa.h"
#include "frontoffice/client/records/tarjeta.h"
#include "frontoffice/client/records/tecnico.h"
#include "frontoffice/client/records/tempora.h"
#include "frontoffice/client/records/tipocl.h"
#include "frontoffice/client/records/ubica.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"
#include "libraries/scanner/geography.h"
#include "platform/qx/qxedit.h"

namespace {

// R must be the record type of the table the bytes come from, as the cast converts nothing.
template <typename R> const R& As(const uint8_t* record) { return *reinterpret_cast<const R*>(record); }

// Calls fn with every record of the table, in table order.
template <typename Fn> void ForEachRecord(TSyncTable& table, Fn fn)
{
    // Walking moves the table's current record; callers that should leave the shared table where
    // it stands pass a clone.
    for (bool more = table.First(); more; more = table.Next()) fn(table.Buffer());
}

// The single record of a settings table (DEFCENT, GENDAT) read through a copy of its own;
// zero-filled when the table holds none.
template <typename R> R SingleRecord(const char* name)
{
    TSyncTable copy;
    SyncCatalog().Table(name).Clone(copy);
    R record{};
    if (copy.First()) record = copy.Rec<R>();
    return record;
}

void AddTexts(TTdBox& box, std::initializer_list<const char*> texts)
{
    for (const char* text : texts) box.Items().Add(text);
}

std::string LeftTrimmed(std::string text)
{
    // For an all-blank text the search gives npos, which as a count erases everything, so the
    // result is empty.
    text.erase(0, text.find_first_not_of(' '));
    return text;
}

constexpr const char* kExtensionPicture = "LZZZ9";

}  // namespace

// ---- fixed lists ----

void TTarjetaBox::Fill()
{
    // Only the first fill sets the flag to 1. A refill keeps what SetConEfectivo chose, so a
    // change in the card table does not bring "Efectivo" back.
    if (!Refilling()) ConEfectivo = 1;
    Items().SetStrings(0, ConEfectivo ? "Efectivo" : "");
    Table = &SyncCatalog().Table("TARJETA");
    Follow("TARJETA");
    int widest = TextWidth("Efectivo");
    ForEachRecord(*Table, [&](const uint8_t* record) {
        const auto& card = As<TC_RECORD>(record);
        // Cancelled cards are skipped, so item numbers no longer match table positions and each
        // item needs its own code.
        if (card.Anulada == 1) return;
        const std::string name = card.Nombre.Text();
        AddCoded(name, card.Numero);
        widest = std::max(widest, TextWidth(name));
    });
    // The box is only ever widened here, so a larger width set earlier stays.
    if (Width() < widest + 2 * GapWidth()) SetWidth(widest + 2 * GapWidth());
}

void TTarjetaBox::SetCode(int32_t code)
{
    // The base search through ItemCodes starts at item 1 and cannot find code 0, so the cash item
    // is selected here.
    if (code == 0 && ConEfectivo) {
        SetKeptCode(0);
        SetItemIndex(0);
        return;
    }
    TTdBox::SetCode(code);
}

void TTarjetaBox::SetConEfectivo(bool flag)
{
    // Call this after SetupComponent, whose first fill sets the flag to 1 again.
    ConEfectivo = flag ? 1 : 0;
    if (Items().Count() > 0) Items().SetStrings(0, flag ? "Efectivo" : "");
}

void TSexoBox::Fill()
{
    // With no table, the position is the code: 1 is "Masculino" and 2 is "Femenino". Reordering
    // the texts would change what existing codes mean.
    AddTexts(*this, {"Masculino", "Femenino"});
    SetWidth(CharWidths(11));
}

void TTipoDocBox::Fill()
{
    // The codes follow the position, from 1 for "DNI" to 6 for the last text, so a new kind can
    // only go at the end.
    AddTexts(*this, {"DNI", "Pasaporte", "Perm. de conducir", "Carta o doc. ident.", "Permiso de res. Español",
                     "Permiso de res. otro estado U.E."});
    SetWidth(CharWidths(32));
}

void TTipoIvaBox::Fill()
{
    AddTexts(*this, {"Sin I.V.A.", "Reducida", "Baja", "Normal", "Alta"});
    // Without the empty item the codes start at 0: "Sin I.V.A." is 0 and "Alta" is 4.
    Items().Delete(0);
}

void TAntiguedadBox::SetupComponent()
{
    TTdBox::SetupComponent();
    SetItemIndex(0);
}

void TAntiguedadBox::Fill()
{
    AddTexts(*this, {"Todos", "Más de 30 días", "Más de 60 días", "Más de 90 días", "Más de 120 días"});
    Items().Delete(0);
    SetWidth(CharWidths(20));
}

void TPasarelaBox::Fill() { AddTexts(*this, {"PayLink", "4B"}); }

void TDocumentTipoBox::Fill() { AddTexts(*this, {"Liquidación"}); }

void TTipoEstablecimientoBox::Fill()
{
    for (int kind = 1;; ++kind) {
        const std::string text = GetTipoEstablecimiento(kind);
        // The kinds are taken from 1 up to the first one without a text, so a gap in the numbering
        // would end the list.
        if (text.empty()) break;
        Items().Add(text);
    }
    SetWidth(CharWidths(25));
}

void TOrigenLLamadaBox::Fill()
{
    Items().Delete(0);
    Items().Add("Todos");
    const auto settings = SingleRecord<DC_RECORD>("DEFCENT");
    auto offer = [this](int32_t& position, const char* text) {
        position = Items().Count();
        Items().Add(text);
    };
    if (settings.Modelo != 0) offer(PosCentralita, "Centralita");
    if (settings.TipoTpv != 0) offer(PosTpv, "T.P.V.");
    if (settings.PayTvSistema != 0) offer(PosPayTv, "T.V. de pago");
    if (OptIndicarHabLimpiaSucia()) offer(PosCambioEstado, "Cambio de estado");
}

int32_t TOrigenLLamadaBox::GetOrigen() const
{
    const int index = ItemIndex();
    if (index <= 0) return 0;
    if (index == PosCambioEstado) return 4;
    if (index == PosPayTv) return 3;
    if (index == PosTpv) return 2;
    if (index == PosCentralita) return 1;
    return 0;
}

namespace {

struct Talonario {
    const char* text;
    int32_t code;
};
// The codes have gaps, so the item index cannot serve as the code. Row i describes item i, with
// row 0 for the empty item: code 5 is in row 3 and selects item 3.
constexpr std::array<Talonario, 5> kTalonarios{{{"", 0},
                                                {"Talonario", 1},
                                                {"Talonario, cliente paga I.V.A.", 3},
                                                {"Talonario, precio variable", 5},
                                                {"Talonario, precio variable, cliente paga I.V.A.", 9}}};

}  // namespace

void TTalonarioBox::SetupComponent()
{
    TTdBox::SetupComponent();
    SetWidth(CharWidths(45));
}

void TTalonarioBox::Fill()
{
    // Starts at row 1 because the base has already added the empty item.
    for (size_t i = 1; i < kTalonarios.size(); ++i) Items().Add(kTalonarios[i].text);
}

void TTalonarioBox::SetCode(int32_t code)
{
    for (size_t i = 0; i < kTalonarios.size(); ++i) {
        if (kTalonarios[i].code != code) continue;
        SetKeptCode(code);
        SetItemIndex(static_cast<int>(i));
        return;
    }
    SetItemIndex(-1);
}

int32_t TTalonarioBox::GetCode()
{
    const int index = ItemIndex();
    // With nothing selected the kept code is returned unchanged.
    if (index < 0 || index >= static_cast<int>(kTalonarios.size())) return KeptCode();
    SetKeptCode(kTalonarios[static_cast<size_t>(index)].code);
    return KeptCode();
}

// ---- geography ----

TGeografiaBox::TGeografiaBox(TComponent* owner, std::function<int32_t()> count, std::function<std::string(int32_t)> name)
    : TTdBox(owner), count_(std::move(count)), name_(std::move(name))
{}

void TGeografiaBox::SetupComponent()
{
    TTdBox::SetupComponent();
    SetSorted(true);
}

void TGeografiaBox::Fill()
{
    int widest = 0;
    for (int32_t number = 1; number <= count_(); ++number) {
        const std::string name = name_(number);
        // Numbers without a name are skipped, so each item carries its own number as its code.
        if (name.empty()) continue;
        AddCoded(name, number);
        widest = std::max(widest, TextWidth(name));
    }
    SetWidth(3 * GapWidth() + widest);
}

int32_t TGeografiaBox::CodeOfText(const std::string& text)
{
    if (text.empty() || ItemIndex() <= 0) return 0;
    // The box is sorted, so its item index says nothing about the number; the names are searched
    // in number order and the first equal one wins.
    for (int32_t number = 1; number <= count_(); ++number)
        if (name_(number) == text) return number;
    return 0;
}

std::string TGeografiaBox::TextOfCode(int32_t code) { return name_(code); }

TNacionBox::TNacionBox(TComponent* owner) : TGeografiaBox(owner, CountryCount, CountryName) {}
TComunidadBox::TComunidadBox(TComponent* owner) : TGeografiaBox(owner, CommunityCount, CommunityName) {}
TProvinciaBox::TProvinciaBox(TComponent* owner) : TGeografiaBox(owner, ProvinceCount, ProvinceName) {}

// ---- by table position ----

TPositionsBox::TPositionsBox(TComponent* owner, const char* table, RecordText text, int widthCells)
    : TTdBox(owner), tableName_(table), text_(std::move(text)), width_(widthCells)
{}

void TPositionsBox::SetupComponent()
{
    TTdBox::SetupComponent();
    SetWidth(CharWidths(width_));
}

void TPositionsBox::Fill()
{
    Table = &SyncCatalog().Table(tableName_);
    Follow(tableName_);
    // No record may be skipped here: GetCode takes item 3 as the record at table position 3, and
    // one omission would shift all items after it. The key is recorded as well, so a refill can
    // find the choice again after records have been added or deleted.
    ForEachRecord(*Table, [this](const uint8_t* record) { AddPositioned(text_(record), RecordKey(Table->TableDef(), record)); });
}

TUbicaBox::TUbicaBox(TComponent* owner)
    : TPositionsBox(
          owner, "UBICA", [](const uint8_t* r) { return As<UB_RECORD>(r).Descripcion.Text(); }, 25)
{}
TTecnicoBox::TTecnicoBox(TComponent* owner)
    : TPositionsBox(
          owner, "TECNICO", [](const uint8_t* r) { return As<TN_RECORD>(r).Nombre.Text(); }, 25)
{}
TPqBox::TPqBox(TComponent* owner)
    : TPositionsBox(
          owner, "PAQUET", [](const uint8_t* r) { return As<PQ_RECORD>(r).Nombre.Text(); }, 25)
{}
TTarifaBox::TTarifaBox(TComponent* owner)
    : TPositionsBox(
          owner, "TARIFA", [](const uint8_t* r) { return As<TtRecord>(r).Nombre.Text(); }, 25)
{}
TListaDeCorreoBox::TListaDeCorreoBox(TComponent* owner)
    : TPositionsBox(
          owner, "MAILING", [](const uint8_t* r) { return As<ML_RECORD>(r).Nombre.Text(); }, 25)
{}
TProcedenciaBox::TProcedenciaBox(TComponent* owner)
    : TPositionsBox(
          owner, "PROCEDEN", [](const uint8_t* r) { return As<PC_RECORD>(r).Descripcion.Text(); }, 25)
{}
TTipoClienteBox::TTipoClienteBox(TComponent* owner)
    : TPositionsBox(
          owner, "TIPOCL", [](const uint8_t* r) { return As<TP_RECORD>(r).Descripcion.Text(); }, 25)
{}
TCuentaBox::TCuentaBox(TComponent* owner)
    : TPositionsBox(
          owner, "CCONT", [](const uint8_t* r) { return As<CC_RECORD>(r).Descripcion.Text(); }, 25)
{}
TBancoBox::TBancoBox(TComponent* owner)
    : TPositionsBox(
          owner, "BANCOS", [](const uint8_t* r) { return As<BaRecord>(r).Banco.Text(); }, 25)
{}
TSalonBox::TSalonBox(TComponent* owner)
    : TPositionsBox(
          owner, "SALONES", [](const uint8_t* r) { return As<SA_RECORD>(r).Nombre.Text(); }, 25)
{}
THabTipoBox::THabTipoBox(TComponent* owner)
    : TPositionsBox(
          owner, "HATIPO", [](const uint8_t* r) { return As<HT_RECORD>(r).Descripcion.Text(); }, 15)
{}
TTemporadaBox::TTemporadaBox(TComponent* owner)
    : TPositionsBox(
          owner, "TEMPORA", [](const uint8_t* r) { return As<TM_RECORD>(r).Nombre.Text(); }, 12)
{}
// The room number is only the text shown; the code comes from the record at the item's position.
THabitacionBox::THabitacionBox(TComponent* owner)
    : TPositionsBox(
          owner, "HABDEF", [](const uint8_t* r) { return std::to_string(As<HD_RECORD>(r).Numero); }, 8)
{}

TFactDocuBox::TFactDocuBox(TComponent* owner)
    : TPositionsBox(
          owner, "FACTDEF", [](const uint8_t* r) { return As<FD_RECORD>(r).Descripcion.Text(); }, 25)
{}

void TFactDocuBox::SetupComponent()
{
    TPositionsBox::SetupComponent();
    // Preselects the invoice format from the general settings, which is possible only once the
    // base has filled the items.
    SetCode(SingleRecord<GD_RECORD>("GENDAT").FormatoFactura);
}

TDeBox::TDeBox(TComponent* owner)
    : TPositionsBox(
          owner, "DESCUENT", [](const uint8_t* r) { return As<DS_RECORD>(r).Descripcion.Text(); }, 25)
{}

void TDeBox::ItemSelected(int index)
{
    // The empty item, the box's own restoring and a refill pass without the nights check; checking
    // them could raise a warning for a choice the user did not make.
    if (index <= 0 || restoring_ || Refilling() || !Table) {
        TTdBox::ItemSelected(index);
        return;
    }
    // A discount is accepted only if its nights equal those of the stay. For a stay of 5 nights, a
    // 7-night discount brings the warning, and the earlier choice returns if it is a 5-night one.
    if (Table->Select(index) && Table->Rec<DS_RECORD>().Noches == Noches) {
        SetKeptCode(Table->CurrentKey());  // the choice shown, to go back to after a refusal
        TTdBox::ItemSelected(index);
        return;
    }
    ShowWarning("Estancia es de " + std::to_string(Noches) + " noches");
    // The earlier choice comes back without the check; one that no longer fits the stay gives
    // way to the empty item, so the box never refuses its own restoring.
    const int32_t earlier = KeptCode();
    const bool fits = earlier != 0 && Table->Find(earlier) && Table->Rec<DS_RECORD>().Noches == Noches;
    restoring_ = true;
    // The flag is cleared by a destructor, so the check comes back into force even if SetCode
    // throws.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{restoring_};
    SetCode(fits ? earlier : 0);
}

// ---- own codes, sorted by name ----

TNamedCodesBox::TNamedCodesBox(TComponent* owner, const char* table, RecordText text, RecordOffered offered,
                               std::function<bool()> sorted, int widthCells)
    : TTdBox(owner), tableName_(table), text_(std::move(text)), offered_(std::move(offered)), sorted_(std::move(sorted)),
      width_(widthCells)
{}

void TNamedCodesBox::SetupComponent()
{
    TTdBox::SetupComponent();
    // When the function says no, the items stay in table order and the base maps them through
    // ItemCodes; when it says yes, CodeOfText and TextOfCode take over.
    if (sorted_()) SetSorted(true);
    SetWidth(CharWidths(width_));
}

void TNamedCodesBox::Fill()
{
    Table = &SyncCatalog().Table(tableName_);
    Follow(tableName_);
    ForEachRecord(*Table, [this](const uint8_t* record) {
        // Skipped records break the match between item and table position, so every item is added
        // with its key.
        if (offered_(record)) AddCoded(text_(record), RecordKey(Table->TableDef(), record));
    });
}

int32_t TNamedCodesBox::CodeOfText(const std::string& text)
{
    TSyncTable& table = SyncCatalog().Table(tableName_);
    // Goes through the whole table, offered or not, and returns the key of the first record with
    // that text, leaving it as the table's current record. No match gives 0.
    for (bool more = table.First(); more; more = table.Next())
        if (text_(table.Buffer()) == text) return table.CurrentKey();
    return 0;
}

std::string TNamedCodesBox::TextOfCode(int32_t code)
{
    TSyncTable& table = SyncCatalog().Table(tableName_);
    // An unknown code gives an empty text, which in a sorted box selects the empty item.
    return table.Find(code) ? text_(table.Buffer()) : std::string();
}

namespace {
bool Always(const uint8_t*) { return true; }
bool Ever() { return true; }
}  // namespace

TCuentaGastoBox::TCuentaGastoBox(TComponent* owner)
    : TNamedCodesBox(
          owner, "GCUENTAS", [](const uint8_t* r) { return As<GU_RECORD>(r).Descripcion.Text(); },
          [](const uint8_t* r) { return As<GU_RECORD>(r).Anulada != 1; }, Ever, 25)
{}
TSociedadBox::TSociedadBox(TComponent* owner)
    : TNamedCodesBox(
          owner, "SOCIEDAD", [](const uint8_t* r) { return As<SO_RECORD>(r).Nombre.Text(); }, Always, Ever, 25)
{}
TIntermediarioBox::TIntermediarioBox(TComponent* owner)
    : TNamedCodesBox(
          owner, "CENTRAL", [](const uint8_t* r) { return As<CS_RECORD>(r).Nombre.Text(); }, Always, OptIntermediariosOrdenados,
          25)
{}
TQtBox::TQtBox(TComponent* owner)
    : TNamedCodesBox(
          owner, "MPCARGOS", [](const uint8_t* r) { return As<QT_RECORD>(r).Descripcion.Text(); },
          [](const uint8_t* r) { return As<QT_RECORD>(r).Importe == 0; }, Ever, 25)
{}
// The width of 0 is a placeholder, as SetupComponent measures the texts afterwards.
TCuentaExtraBox::TCuentaExtraBox(TComponent* owner)
    : TNamedCodesBox(
          owner, "CEXTRA", [](const uint8_t* r) { return CuentaExtraText(As<CE_RECORD>(r)); },
          [](const uint8_t* r) { return As<CE_RECORD>(r).Anulada != 1; }, OptConceptosDeExtrasOrdenados, 0)
{}

void TCuentaExtraBox::SetupComponent()
{
    TNamedCodesBox::SetupComponent();
    int widest = 0;
    // Measured after the base setup, because the items exist only then.
    for (const auto& text : Items().Items()) widest = std::max(widest, TextWidth(text));
    SetWidth(widest + CharWidths(4));
}

std::string CuentaExtraText(const CE_RECORD& record)
{
    std::string s;
    // The tax details are added only under the option that also sorts the box. CodeOfText rebuilds
    // this text to find a record, so the text of an item and the one built later must agree. With
    // a rate of 0, a commissionable "Minibar" reads "Minibar sin I.V.A., comisionable".
    if (OptConceptosDeExtrasOrdenados()) {
        const double rate = GetIvaPorcentaje(BusinessDate(), record.ClaseIva);
        if (rate != 0) {
            s = " " + LeftTrimmed(QxMaskEdit(MaskValue(rate), "DZ9,ZZ%")) + " I.V.A.";
            if (record.IvaIncluido != 0) s += " incluida";
        } else {
            s = " sin I.V.A.";
        }
        if (record.Comisionable != 0) s += ", comisionable";
    }
    return record.Descripcion.Text() + s;
}

// ---- extensions ----

void TExtensionBox::SetupComponent()
{
    TTdBox::SetupComponent();
    SetSorted(true);
    SetWidth(CharWidths(10));
}

void TExtensionBox::Fill()
{
    // The item text comes from TextOfCode, the same text SetCode later looks for among the items.
    auto add = [this](int32_t number) { AddCoded(TextOfCode(number), number); };
    Follow("HABDEF");
    Follow("EXTHOTEL");
    TSyncTable copy;
    SyncCatalog().Table("HABDEF").Clone(copy);
    ForEachRecord(copy, [&](const uint8_t* r) {
        const auto& room = As<HD_RECORD>(r);
        // A room without an extension of its own is reached by its number: room 101 with extension
        // 0 is listed as 101, and with extension 215 as 215.
        add(room.Extension != 0 ? room.Extension : room.Numero);
    });
    SyncCatalog().Table("EXTHOTEL").Clone(copy);
    ForEachRecord(copy, [&](const uint8_t* r) { add(As<EH_RECORD>(r).Extension); });
}

int32_t TExtensionBox::CodeOfText(const std::string& text)
{
    // std::from_chars does not skip blanks, so the padding goes first. A text without digits, such
    // as the empty item, leaves the number at 0.
    const std::string digits = LeftTrimmed(text);
    int32_t number = 0;
    (void)std::from_chars(digits.data(), digits.data() + digits.size(), number);
    return number;
}

std::string TExtensionBox::TextOfCode(int32_t code) { return QxMaskEdit(MaskValue(code), kExtensionPicture); }

// ---- chosen mailing lists ----

void TSelectedListasDeCorreoBox::Fill() {}

// Bit n - 1 of the mask stands for list n, so a mask of 5 offers lists 1 and 3. Following the
// table happens here because Fill is empty.
void TSelectedListasDeCorreoBox::SetMask(uint32_t mask)
{
    Mask = mask;
    Follow("MAILING");
    SetWidth(CharWidths(25));
    // This also removes the empty item added by the base setup, so the box holds nothing but
    // mailing lists.
    Items().Clear();
    Items().BeginUpdate();
    TSyncTable copy;
    SyncCatalog().Table("MAILING").Clone(copy);
    ForEachRecord(copy, [&](const uint8_t* r) {
        // The range test must come before the shift, since shifting a 32-bit value by a negative
        // count or by 32 or more is undefined.
        const auto& list = As<ML_RECORD>(r);
        // Lists numbered outside 1..32 have no bit.
        if (list.Numero >= 1 && list.Numero <= 32 && (mask >> (list.Numero - 1)) & 1u) Items().Add(list.Nombre.Text());
    });
    Items().EndUpdate();
    if (ItemIndex() < 0 && Items().Count() > 0) SetItemIndex(0);
}

// The lists of the mask again; the list chosen stays chosen by its name.
void TSelectedListasDeCorreoBox::Refill()
{
    const std::string chosen = ItemIndex() >= 0 ? Items().Strings(ItemIndex()) : std::string();
    // The handlers are taken out while the items are rebuilt, so the owner is not told of
    // selections made here. The base Refill would not do, as it relies on Fill for the items.
    auto onSelect = std::move(OnItemSelect);
    auto onChange = std::move(OnChange);
    SetMask(Mask);
    const int found = Items().IndexOf(chosen);
    if (found >= 0) SetItemIndex(found);
    OnItemSelect = std::move(onSelect);
    OnChange = std::move(onChange);
}

// ---- plain choice boxes ----

THabTituloBox::THabTituloBox(TComponent* owner) : TQComboBox(owner, TComboStyle::DropDownList) {}

void THabTituloBox::SetupComponent()
{
    TQComboBox::SetupComponent();
    // The kinds 0 to 2 are added in order, so the item index is the kind itself.
    for (int kind = 0; kind <= 2; ++kind) Items().Add(GetTipoUnidad(kind));
    SetItemIndex(0);
    SetWidth(CharWidths(15));
}

void THabTituloBox::SetTipo(int32_t kind)
{
    // A kind outside the list leaves the selection as it was.
    if (kind >= 0 && kind < Items().Count()) SetItemIndex(kind);
}

TPartGrupoBox::TPartGrupoBox(TComponent* owner) : TQComboBox(owner, TComboStyle::DropDownList) {}

void TPartGrupoBox::SetupComponent()
{
    TQComboBox::SetupComponent();
    Items().Add("Tarifa por hab.");
    Items().Add("Tarifa por pers.");
    SetItemIndex(0);
    SetWidth(CharWidths(15));
}

void TPartGrupoBox::SetTipo(char letter)
{
    // Any other letter is ignored and the letter held before is shown again. 'P' is item 0 and 'G'
    // is item 1, the same pairs GetTipo uses.
    if (letter == 'G' || letter == 'P') letter_ = letter;
    SetItemIndex(letter_ == 'P' ? 0 : letter_ == 'G' ? 1 : -1);
}

char TPartGrupoBox::GetTipo()
{
    // With nothing selected the letter held is returned as it is.
    if (ItemIndex() == 0) letter_ = 'P';
    else if (ItemIndex() == 1) letter_ = 'G';
    return letter_;
}

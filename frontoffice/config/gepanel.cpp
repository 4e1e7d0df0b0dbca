// TGePanel: the general data page.
#include "frontoffice/config/gepanel.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/invoicehistory.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/recordmerge.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/contaux.h"
#include "frontoffice/client/records/control.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/listauto.h"
#include "frontoffice/client/records/pagos.h"
#include "frontoffice/client/records/sociedad.h"
#include "frontoffice/client/records/talones.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/config/catalogues.h"
#include "frontoffice/controls/modbevel.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "frontoffice/helpers/identidad.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/masterdata/codebox.h"
#include "libraries/recordstore/resultcodes.h"
#include "libraries/recordstore/writegroup.h"
#include "libraries/settings/codepage.h"
#include "platform/classlib/extctrls.h"
#include "platform/classlib/tbutton.h"
#include "platform/classlib/tedit.h"

// Edits the hotel's general data, the GENDAT record, as 37 fields and a set of option flags
// grouped by category. kFieldList drives both directions: PutFields fills the controls from
// Record, and TakeFields puts them into a copy of it. Record stays as it was shown, so SaveRecord
// can give StoreEdits both versions and have the save judged against what the user saw. The
// database writes share one write group, and the settings file follows its commit. A save can end
// in SetupSociedades, which creates the two companies and assigns invoices and collections to
// them.
const std::array<TOptionRule, 23> kOptionRules = {{
    {48, 41, 0}, {52, 10, 0}, {29, 13, 0},  {68, 16, 0},   {70, 16, 0},  {1, 54, 0},    {56, 54, 0},  {33, 6, 0},
    {39, 6, 0},  {60, 6, 0},  {66, 41, 0},  {72, 33, 0},   {73, 72, 0},  {74, 16, 0},   {82, 42, 0},  {87, 48, 0},
    {88, 54, 0}, {90, 54, 0}, {101, 6, 33}, {107, 106, 0}, {114, 94, 0}, {118, 117, 0}, {119, 10, 0},
}};

namespace {

// How a field is kept: 't' text, 'c' check byte, 'x' combo index (+ Base), 'n' number, 'b' code
// box, 's' the settings key numbered by Offset, 'k' CONTROL record 1.
struct TGeField {
    const char* Caption;
    int32_t Kind;  // TModBevel field kind
    char Store;
    // Counted in bytes from the start of GD_RECORD. For 's' it is a settings key instead, and for
    // 'k' it is -1, so neither may be used to address the record.
    int Offset;
    // A text takes one byte more for its closing zero: "Nombre director" at 16 with 25 characters
    // fills bytes 16 to 41, and the next field begins at 42.
    int Size;  // bytes in the record (a text: its characters)
    int Cells;
    int MaxLength;
    const char* Picture;
    // Lets two lists of different length store the same number for a class: "Reducida" is item 1
    // with base 0 in field 17 and item 0 with base 1 in field 18, stored as 1 by both.
    int Base;  // a combo's stored value for item 0
};

constexpr int kCombo = 1, kEdit = 2, kNumber = 3, kCheck = 4, kFactDocu = 15, kTipoEstab = 21;

// clang-format off
constexpr std::array<TGeField, kGeFields> kFieldList = {{
    {"Nombre director", kEdit, 't', 16, 25, 25, 25, nullptr, 0},
    {"Título director", kCombo, 'x', 50, 1, 23, 0, nullptr, 0},
    {"Prefijo factura", kEdit, 't', 54, 2, 5, 2, nullptr, 0},
    {"Cierre automático", kCheck, 'c', 42, 1, 0, 0, nullptr, 0},
    {"-Hora", kNumber, 'n', 43, 2, 4, 0, "Z9", 0},
    {"Cambio sábanas", kNumber, 'n', 46, 2, 4, 0, "Z9", 0},
    {"-Cambio toallas", kNumber, 'n', 48, 2, 4, 0, "Z9", 0},
    {"Freq. limpieza", kNumber, 'n', 277, 2, 4, 0, "Z9", 0},
    {"Hora cambio rack", kNumber, 'n', 217, 2, 4, 0, "Z9", 0},
    {"", kNumber, 'n', 219, 2, 4, 0, "Z9", 0},
    {"Nº agencia del hotel", kNumber, 'n', 13, 2, 6, 0, "ZZZ9", 0},
    {"Modificar tarifa", kCheck, 'c', 15, 1, 0, 0, nullptr, 0},
    {"Documento de factura", kFactDocu, 'b', 61, 4, 0, 0, nullptr, 0},
    {"Numeración única", kCheck, 'c', 67, 1, 0, 0, nullptr, 0},
    {"-Factura acumulada", kCheck, 'c', 53, 1, 0, 0, nullptr, 0},
    {"Límite precio por pers.", kNumber, 'n', 65, 2, 4, 0, "99", 0},
    {"I.V.A. sobre facturas", kCombo, 'x', 57, 2, 10, 0, nullptr, 0},
    {"I.V.A. sobre comisión", kCombo, 'x', 59, 2, 10, 0, nullptr, 1},
    {"R.E.A.T", kEdit, 't', 68, 10, 10, 10, nullptr, 0},
    {"Insc. Reg. Merc.", kEdit, 't', 79, 45, 25, 45, nullptr, 0},
    {"~", kEdit, 't', 125, 45, 25, 45, nullptr, 0},
    {"Página web", kEdit, 't', 171, 45, 25, 45, nullptr, 0},
    {"Código DGP", kEdit, 't', 266, 10, 10, 10, nullptr, 0},
    {"Directorio fichero policía", kEdit, 's', inikey::policiadirectory, 45, 25, 45, nullptr, 0},
    {"Guardia Civil", kCheck, 'c', 295, 1, 0, 0, nullptr, 0},
    {"Pag. web policía", kEdit, 't', 314, 40, 25, 40, nullptr, 0},
    {"Agencia restaurante", kNumber, 'n', 279, 4, 6, 0, "ZZZ9", 0},
    {"Doc. fact. restaurante", kFactDocu, 'b', 283, 4, 0, 0, nullptr, 0},
    {"Doc. fact. proforma", kFactDocu, 'b', 291, 4, 0, 0, nullptr, 0},
    {"Doc. fact. proforma rest.", kFactDocu, 'b', 355, 2, 0, 0, nullptr, 0},
    {"Doc. factura PDF", kFactDocu, 'b', 402, 4, 0, 0, nullptr, 0},
    {"Tipo establecimiento", kTipoEstab, 'b', 304, 4, 0, 0, nullptr, 0},
    {"Categoría", kNumber, 'n', 308, 4, 6, 0, "ZZZ9", 0},
    {"Carpeta memo", kEdit, 't', 357, 40, 25, 40, nullptr, 0},
    {"Ult. parte entrada", kNumber, 'k', -1, 4, 12, 0, "ZZZZZZ9", 0},
    {"Días caducidad claves", kNumber, 'n', 398, 4, 6, 0, "ZZ9", 0},
    {"Nombre del hotel", kEdit, 's', inikey::name, 60, 25, 60, nullptr, 0},
}};
// clang-format on

constexpr int kCierreField = 4, kHoraField = 5, kNumeracionField = 14, kIvaFacturaField = 17, kParteField = 35;
constexpr int kNumberTypeL = 35;  // fields 35 and 36 are 32-bit numbers, the others show 16 bits
const char* const kTitulos[] = {"Director", "Gerente", "Directora", "Director - Gerente", "Directora - Gerente"};
// The order is part of the stored data, since the record keeps the item's index plus Base; a new
// class can only go at the end.
const char* const kClasesIva[] = {"Reducida", "Baja", "Normal", "Alta"};
// The invoices' class can also be none on purpose (stored 0 with IvaFacturaElegida).
const char* const kClasesIvaFactura[] = {"Sin I.V.A.", "Reducida", "Baja", "Normal", "Alta"};

// One byte reads as 0 to 255, two bytes as a signed number; any other size is taken as four bytes.
// The copy through memcpy is needed because fields can lie at odd offsets, such as the agency
// number at 13.
int32_t ReadInt(const uint8_t* rec, int offset, int size)
{
    if (size == 1) return rec[offset];
    if (size == 2) {
        int16_t v = 0;
        std::memcpy(&v, rec + offset, 2);
        return v;
    }
    int32_t v = 0;
    std::memcpy(&v, rec + offset, 4);
    return v;
}

// Writes exactly the field's bytes and leaves its neighbours alone. A value too large for the size
// keeps its low bits: 70000 in two bytes becomes 70000 - 65536 = 4464.
void WriteInt(uint8_t* rec, int offset, int size, int32_t value)
{
    if (size == 1) rec[offset] = static_cast<uint8_t>(value);
    else if (size == 2) {
        const auto v = static_cast<int16_t>(value);
        std::memcpy(rec + offset, &v, 2);
    } else std::memcpy(rec + offset, &value, 4);
}

// The controls one below the other in their order, the first one gap below the top edge of a
// parent of that height, each next one a gap below the previous, all one gap from the left edge
// and of the given width (the positions count from the parent's bottom edge).
void StackFromTop(const std::vector<TControl*>& controls, int parentHeight, int width)
{
    const int gap = GapWidth();
    // top is the upper edge of the next control. With a parent 200 high, a gap of 4 and controls
    // 20 high, the first sits at 176 and the second at 152.
    int top = parentHeight - gap;
    for (TControl* c : controls) {
        c->SetBounds(gap, top - c->Height(), width, c->Height());
        top -= c->Height() + gap;
    }
}

// The width of a check box or radio button showing the caption, its mark included.
int MarkedWidth(const std::string& caption) { return TextWidth(caption) + CharWidths(4); }

// The record's bytes the page shows and writes: its fields kept in GENDAT, the mark of a chosen
// "I.V.A. sobre facturas" and every option flag.
std::vector<TRecordField> PageFields()
{
    std::vector<TRecordField> fields;
    // Fields with store 's' and 'k' add nothing here, because they are not kept in GENDAT;
    // SaveSettingsFields and SaveParte store them.
    for (const TGeField& f : kFieldList) {
        const auto offset = static_cast<size_t>(f.Offset);
        const auto size = static_cast<size_t>(f.Size);
        if (f.Store == 't') fields.push_back({offset, size + 1});  // with its closing zero
        else if (f.Store == 'c' || f.Store == 'x' || f.Store == 'n' || f.Store == 'b') fields.push_back({offset, size});
    }
    fields.push_back({offsetof(GD_RECORD, IvaFacturaElegida), 1});
    for (int n = 1; n <= kOpcionesCount; ++n) {
        const OpcionPos p = OpcionPosition(n);
        // The mask narrows the entry to the flag's own part of the byte, so that flags in the same
        // byte count as separate fields.
        fields.push_back({p.offset, 1, p.mask});
    }
    return fields;
}

// A save refused because another workstation changed what it would write: said as the cursors
// say it, with the time of the stored change.
template <typename R> int Stale(const char* file, const R* stored)
{
    ReportWriteFailure(recordstore::kChanged, DbWrite::Update, file, reinterpret_cast<const uint8_t*>(stored));
    return recordstore::kChanged;
}

GD_RECORD StoredGendat()
{
    // Reads the table itself and not the replicated copy that ShowRecord uses. Without a record 1
    // the result is a blank record.
    OwnTable t("GENDAT");
    return t->Find(1) ? t->Rec<GD_RECORD>() : GD_RECORD{};
}

// CONTROL record 1's last entry-form number; false when the record does not exist.
bool ReadParte(int32_t& parte)
{
    OwnCursor ix("CNNUMERO");
    ix->Clear();
    ix->Rec<CN_RECORD>().Numero = 1;
    // parte keeps its value here, so the caller sets it beforehand; PutFields puts 0.
    if (!ix->Find()) return false;
    parte = ix->Rec<CN_RECORD>().HojaViajeros;
    return true;
}

bool FindAgency(int16_t numero, AG_RECORD& agency)
{
    OwnCursor ix("AGNUMERO");
    ix->Clear();
    ix->Rec<AG_RECORD>().Numero = numero;
    // Number 0 stands for no agency and is refused whatever the file holds. agency is written only
    // on success.
    if (numero == 0 || !ix->Find()) return false;
    agency = ix->Rec<AG_RECORD>();
    return true;
}

// The company of an invoice series: C, N and T the hotel's (1), R and S the restaurant's (2);
// 0 for any other letter.
int32_t SociedadDeSerie(char serie)
{
    switch (serie) {
    case 'C':
    case 'N':
    case 'T': return 1;
    case 'R':
    case 'S': return 2;
    default: return 0;
    }
}

// The company's tax id from its agency's (15 characters into 10): judged and normalised, so a
// Spanish one fits; a refusal is said ("" when it fits).
std::string CifSociedad(const AG_RECORD& agency, std::string& cif)
{
    const TIdentidad id = JuzgarIdentidad(agency.Cif.Text(), TipoIdentidad::Fiscal);
    const std::string de = " (agencia " + std::to_string(agency.Numero) + "): no se crean las sociedades";
    if (!id.Error.empty()) return id.Error + de;
    // A scratch record, used to try whether the text fits the field that WriteSociedad will fill
    // later. The test comes first so that nothing has been written when it fails.
    SO_RECORD so{};
    if (!so.Cif.SetText(id.Texto))
        return "El C.I.F. " + id.Texto + " tiene más de " + std::to_string(sizeof so.Cif.Chars) + " caracteres" + de;
    cif = id.Texto;
    return {};
}

// Builds a company from its agency's data and adds it, returning the result code of the Add. It
// expects a cif that CifSociedad has accepted, and runs inside the write group of SetupSociedades.
int WriteSociedad(uint32_t numero, const AG_RECORD& agency, const std::string& cif)
{
    SO_RECORD so{};
    so.Estado = ' ';
    so.Numero = numero;
    (void)so.Nombre.SetRaw(agency.Nombre.Raw());
    (void)so.Direccion.SetRaw(agency.Direccion.Raw());
    (void)so.CodigoPostal.SetRaw(agency.CodigoPostal.Raw().substr(0, 5));
    (void)so.Poblacion.SetRaw(agency.Poblacion.Raw());
    (void)so.Cif.SetText(cif);  // fits: CifSociedad
    // Read by position as credit, cash and invoice letter: company 1 gets T, C and H, company 2
    // gets R, S and R.
    const char* letters = numero == 1 ? "TCH" : "RSR";
    so.LetraCredito = letters[0];
    so.LetraCaja = letters[1];
    so.LetraFactura = letters[2];
    // Only the hotel's company takes over the accounting folder of CONTAUX record 1; without that
    // record the folder stays blank.
    if (numero == 1) {
        OwnTable contaux("CONTAUX");
        if (contaux->Find(1)) (void)so.CarpetaContable.SetRaw(contaux->Rec<CX_RECORD>().Carpeta.Raw());
    }
    OwnTable sociedades("SOCIEDAD");
    sociedades->Rec<SO_RECORD>() = so;
    return sociedades->Add();
}

}  // namespace

// Checks both agencies and both tax ids before it opens the write group, so a refusal leaves the
// database untouched. Inside the group it adds the companies, then gives each invoice and each
// collection its company by series letter. rc carries the first failure: every later step is
// skipped and the group is left without Commit.
int TGePanel::SetupSociedades(const GD_RECORD& gd)
{
    AG_RECORD hotel{}, restaurante{};
    // The record keeps this number in 32 bits but an agency number has 16, so the low half is
    // taken, as PutFields does when it shows the field: 65541 gives 5.
    const auto restauranteNo = static_cast<int16_t>(gd.AgenciaRestaurante & 0xFFFF);
    const bool hotelFound = FindAgency(gd.AgenciaPropia, hotel);
    // The restaurant is looked up only once the hotel has been found, so hotelFound also tells
    // which of the two the message must name.
    if (!hotelFound || !FindAgency(restauranteNo, restaurante)) {
        BeepMessage("No existe la agencia " + std::to_string(hotelFound ? restauranteNo : gd.AgenciaPropia) +
                    (hotelFound ? " del restaurante" : " del hotel") + ": no se crean las sociedades");
        return kSociedadSinAgencia;
    }
    std::string cifHotel, cifRestaurante;
    for (const auto& [agencia, cif] : {std::pair{&hotel, &cifHotel}, std::pair{&restaurante, &cifRestaurante}})
        if (const std::string error = CifSociedad(*agencia, *cif); !error.empty()) {
            BeepMessage(error);
            return kSociedadCifNoValido;
        }
    recordstore::WriteGroup group(DbEngine());
    int rc = group.Status();
    if (rc == 0) rc = WriteSociedad(1, hotel, cifHotel);
    if (rc == 0) rc = WriteSociedad(2, restaurante, cifRestaurante);
    const int32_t operador = GetOperador();
    {
        OwnCursor facturas("FAFECHA");
        facturas->Clear();
        for (bool more = rc == 0 && facturas->First(); more && rc == 0; more = facturas->Next()) {
            FA_RECORD& fa = facturas->Rec<FA_RECORD>();
            const int32_t sociedad = SociedadDeSerie(fa.Serie);
            // Invoices that already have the right company are passed over, so they get neither a
            // history entry nor a write. The same holds for series letters that belong to no
            // company.
            if (sociedad == 0 || fa.Sociedad == sociedad) continue;
            // Nothing issued is lost: the invoice as it was goes to the history first.
            const int history = AppendInvoiceHistory(fa, operador);
            // An invoice not yet issued has no history to keep and is not an error; its company is
            // still set below. Any other code stops the run before the invoice is changed.
            if (history != 0 && history != kInvoiceNotIssued) rc = history;
            if (rc != 0) break;
            fa.Sociedad = sociedad;
            if (!facturas->Update()) rc = facturas->Result;
        }
    }
    {
        OwnCursor talones("TAFECHA");
        OwnCursor pagos("PAAGFE");
        talones->Clear();
        for (bool more = rc == 0 && talones->First(); more && rc == 0; more = talones->Next()) {
            TA_RECORD& ta = talones->Rec<TA_RECORD>();
            if (ta.Agencia == 0) continue;
            // Cleared for every collection, so that the key holds just the three parts set below
            // and nothing from the assignment found before.
            pagos->Clear();
            PA_RECORD& key = pagos->Rec<PA_RECORD>();
            key.Agencia = ta.Agencia;
            key.Fecha = ta.Fecha;
            key.Numero = ta.Numero;
            // Only an assignment of this very collection says where it belongs.
            if (!pagos->Search()) continue;
            const PA_RECORD& pa = pagos->Rec<PA_RECORD>();
            // A successful Search does not yet prove the same collection, so all three key parts
            // are compared before the series is believed.
            if (pa.Agencia != ta.Agencia || pa.Fecha != ta.Fecha || pa.Numero != ta.Numero) continue;
            const int32_t sociedad = SociedadDeSerie(pa.Serie);
            if (sociedad == 0 || ta.Sociedad == sociedad) continue;
            ta.Sociedad = sociedad;
            if (!talones->Update()) rc = talones->Result;
        }
    }
    if (rc == 0) rc = group.Commit();
    // SaveRecord counts SOCIEDAD in the replicated catalogue to decide whether to come here;
    // waiting lets the new companies arrive there first.
    if (rc == 0) SyncCatalog().WaitForNotices();
    return rc;
}

void TGePanel::SetupComponent()
{
    TTablePanel::SetupComponent();
    // ShowRecord clones this table and SaveRecord hands it to StoreEdits, so it must be set before
    // the first ShowFilling.
    Table = &SyncCatalog().Table("GENDAT");
    // The 37 rows are taller than the page: the field panel scrolls.
    scroll_ = Create<TScrollBox>(this);
    scroll_->SetParent(this);
    // A provisional size; Resize sets the real one at the end of the setup.
    scroll_->SetBounds(GapWidth(), GapWidth(), CharWidths(40), CharHeights(10));
    EditPanel->SetParent(scroll_);
    for (int i = 0; i < kGeFields; ++i) {
        const TGeField& f = kFieldList[static_cast<size_t>(i)];
        captions_[static_cast<size_t>(i)] = f.Caption;
        kinds_[static_cast<size_t>(i)] = f.Kind;
        lengths_[static_cast<size_t>(i)] = f.MaxLength;
    }
    // CreateFields builds the rows from these arrays and leaves the controls in fields_, so all
    // four must be assigned before it, and Field(n) is of use only after it.
    EditPanel->CaptionArray = captions_;
    EditPanel->Kinds = kinds_;
    EditPanel->MaxLengths = lengths_;
    EditPanel->Fields = fields_;
    EditPanel->CreateFields(kGeFields);
    for (int n = 1; n <= kGeFields; ++n) {
        const TGeField& f = kFieldList[static_cast<size_t>(n - 1)];
        TControl* field = Field(n);
        // A width of 0 cells leaves the control as CreateFields made it.
        if (f.Cells > 0) field->SetWidth(CharWidths(f.Cells));
        if (auto* number = dynamic_cast<TNEdit*>(field)) {
            number->SetEType(n >= kNumberTypeL ? 'L' : 'I');
            number->SetEMask(f.Picture);
        }
    }
    auto& titulo = dynamic_cast<TQComboBox&>(*Field(2));
    for (const char* t : kTitulos) titulo.Items().Add(t);
    for (const char* c : kClasesIvaFactura) dynamic_cast<TQComboBox&>(*Field(kIvaFacturaField)).Items().Add(c);
    for (const char* c : kClasesIva) dynamic_cast<TQComboBox&>(*Field(18)).Items().Add(c);

    for (int n = 1; n <= kOpcionesCount; ++n) {
        // The box has no parent until CategoryClick first opens its category. It still holds its
        // flag from the start: ShowRecord, UpdateDependencies and TakeFields work on all the
        // boxes, shown or not.
        auto* box = Create<TQCheckBox>(this);
        box->SetCaption(std::string(OptionFlag(n).name));
        box->OnClick = [this](TObject* sender) { Changed(sender); };
        options_[static_cast<size_t>(n)] = box;
    }
    categoryBox_ = Create<TQGroupBox>(this);
    categoryBox_->SetParent(this);
    categoryBox_->SetCaption("");
    for (int c = 1; c <= kGeCategories; ++c) {
        auto* button = Create<TRadioButton>(categoryBox_);
        button->SetParent(categoryBox_);
        button->SetCaption(std::string(OptionCategoryName(c)));
        button->OnClick = [this, c](TObject*) { CategoryClick(c); };
        buttons_[static_cast<size_t>(c - 1)] = button;
    }
    // Set once all fields, flags and buttons exist. Resize and UpdateDependencies go through every
    // one of them and hold back until then.
    built_ = true;
    Resize();
    ShowFilling(0);
    // Another workstation's change shows at once while the page is not being edited.
    WatchTable([this] {
        // During an edit both the controls and Record stay as they were shown; StoreEdits deals
        // with the other workstation's change when the page is saved.
        if (!Edited()) ShowFilling(0);
    });
}

void TGePanel::FitFieldPanel()
{
    // Laid out once at a height surely large enough, then cut to what the rows take: the lowest
    // row one gap above the bevel's accept and cancel buttons.
    const int gap = GapWidth();
    const int tall = kGeFields * (CharHeights(2) + gap) + 4 * gap;
    EditPanel->SetBounds(0, 0, std::max(EditPanel->Width(), CharWidths(10)), tall);
    EditPanel->Resize();
    // Positions count from the bottom edge, so the lowest row is the one with the smallest Bottom,
    // and the search starts from the largest value.
    int lowest = tall, right = 0;
    for (int n = 1; n <= kGeFields; ++n) {
        const TControl* field = Field(n);
        lowest = std::min(lowest, field->Bottom());
        right = std::max(right, field->Left() + field->Width());
        if (const TControl* label = EditPanel->Label(n)) lowest = std::min(lowest, label->Bottom());
    }
    const int buttons = EditPanel->AcceptButton ? EditPanel->AcceptButton->Height() + gap : 0;
    const int width = std::max(right + gap, EditPanel->AcceptButton && EditPanel->CancelButton
                                                ? EditPanel->AcceptButton->Width() + EditPanel->CancelButton->Width() + 3 * gap
                                                : 0);
    // tall - lowest is the height the rows take from the top. With tall 2000, lowest 600, a gap of
    // 4 and 24 for the buttons, the panel becomes 1428 high.
    EditPanel->SetBounds(0, 0, width, tall - lowest + gap + buttons);
    EditPanel->Resize();
}

void TGePanel::SizeCategories()
{
    const int gap = GapWidth();
    // Takes its height from the scroll box, and its place as well, so scroll_ must have its bounds
    // before this is called.
    const int height = std::max(scroll_->Height(), CharHeights(2));
    int widest = 0;
    for (const TRadioButton* button : buttons_) widest = std::max(widest, MarkedWidth(button->Caption()));
    categoryBox_->SetBounds(RightPlusGap(*scroll_), scroll_->Bottom(), widest + 2 * gap, height);
    StackFromTop(std::vector<TControl*>(buttons_.begin(), buttons_.end()), height, widest);
    int widestFlag = 0;
    for (int n = 1; n <= kOpcionesCount; ++n) widestFlag = std::max(widestFlag, MarkedWidth(OptionBox(n)->Caption()));
    for (int n = 1; n <= kOpcionesCount; ++n) OptionBox(n)->SetWidth(widestFlag);  // also those not shown yet
    for (int c = 1; c <= kGeCategories; ++c) {
        TQGroupBox* panel = CategoryPanel(c);
        // A category not yet opened has no panel; CategoryClick calls this method again after
        // creating one.
        if (!panel) continue;
        panel->SetBounds(RightPlusGap(*categoryBox_), categoryBox_->Bottom(), widestFlag + 2 * gap, height);
        std::vector<TControl*> boxes;
        for (int32_t n : OptionCategoryFlags(c)) boxes.push_back(OptionBox(n));
        StackFromTop(boxes, height, widestFlag);
    }
}

void TGePanel::Resize()
{
    if (!built_ || !scroll_) return TTablePanel::Resize();
    const int gap = GapWidth();
    // Comes first because the width of the field panel decides below how wide the scroll box would
    // like to be.
    FitFieldPanel();
    // The scroll box as high as the page allows, as wide as the field panel and its scroll bar
    // while the categories keep their room.
    int widestFlag = 0;
    for (int n = 1; n <= kOpcionesCount; ++n) widestFlag = std::max(widestFlag, MarkedWidth(OptionBox(n)->Caption()));
    int widestCategory = 0;
    for (const TRadioButton* button : buttons_) widestCategory = std::max(widestCategory, MarkedWidth(button->Caption()));
    const int categories = widestCategory + widestFlag + 6 * gap;
    const int wanted = EditPanel->Width() + CharWidths(3);
    const int room = Width() - 3 * gap - categories;
    // If the panel wants 400 and 300 are left beside the categories, the box gets 300. On a very
    // narrow page it keeps 20 characters, even at the cost of the categories' room.
    scroll_->SetBounds(gap, gap, std::max(std::min(wanted, room), CharWidths(20)), std::max(Height() - 2 * gap, CharHeights(2)));
    scroll_->Realign();
    SizeCategories();
    TTablePanel::Resize();
}

void TGePanel::DoShow()
{
    ShowFilling(0);
    Resize();
    TQPanel::DoShow();
}

TControl* TGePanel::Field(int n) const { return n >= 1 && n <= kGeFields ? fields_[static_cast<size_t>(n - 1)] : nullptr; }

TQCheckBox* TGePanel::OptionBox(int n) const
{
    // options_ is indexed by the flag number itself, unlike fields_, buttons_ and panels_, which
    // begin at 0 for number 1.
    return n >= 1 && n <= kOpcionesCount ? options_[static_cast<size_t>(n)] : nullptr;
}

TRadioButton* TGePanel::CategoryButton(int c) const
{
    return c >= 1 && c <= kGeCategories ? buttons_[static_cast<size_t>(c - 1)] : nullptr;
}

TQGroupBox* TGePanel::CategoryPanel(int c) const
{
    return c >= 1 && c <= kGeCategories ? panels_[static_cast<size_t>(c - 1)] : nullptr;
}

void TGePanel::CategoryClick(int category)
{
    if (category < 1 || category > kGeCategories) return;
    // A reference to the slot, so the panel created below is kept in panels_ and the next click on
    // this category finds it.
    TQGroupBox*& panel = panels_[static_cast<size_t>(category - 1)];
    if (!panel) {
        panel = Create<TQGroupBox>(this);
        panel->SetParent(this);
        for (int32_t n : OptionCategoryFlags(category)) OptionBox(n)->SetParent(panel);
        // The new panel and its boxes have no position until this call.
        SizeCategories();
    }
    for (TQGroupBox* p : panels_)
        if (p) p->SetVisible(p == panel);
}

void TGePanel::Changed(TObject* sender)
{
    TTablePanel::Changed(sender);
    UpdateDependencies();
}

void TGePanel::UpdateDependencies()
{
    if (!built_) return;  // a field's change while the page is still being built
    if (auto* cierre = dynamic_cast<TQCheckBox*>(Field(kCierreField))) {
        EditPanel->SetLabelVisible(kHoraField, cierre->Checked());
        Field(kHoraField)->SetVisible(cierre->Checked());
    }
    // The rules run in table order, and a flag must be settled before a rule uses it as master.
    // Clearing 6 clears 33, then 72 through 33, then 73 through 72, all in one pass; a new rule
    // has to keep that order.
    for (const TOptionRule& rule : kOptionRules) {
        bool on = OptionBox(rule.master)->Checked();
        if (rule.master2 != 0) on = on && OptionBox(rule.master2)->Checked();
        TQCheckBox* dependent = OptionBox(rule.dependent);
        dependent->SetEnabled(on);
        // A disabled flag is also cleared, so TakeFields stores it as off. Setting the master
        // again enables the box but does not bring its old mark back.
        if (!on) dependent->SetChecked(false);
    }
}

void TGePanel::PutFields()
{
    const auto* rec = reinterpret_cast<const uint8_t*>(&Record);
    for (int n = 1; n <= kGeFields; ++n) {
        const TGeField& f = kFieldList[static_cast<size_t>(n - 1)];
        TControl* field = Field(n);
        switch (f.Store) {
        case 't': {
            const auto* p = reinterpret_cast<const char*>(rec + f.Offset);
            // The length is bounded by the field's size, so a text that fills it completely is
            // read no further. The record holds code page 850, the controls UTF-8.
            dynamic_cast<TEdit&>(*field).SetText(Cp850ToUtf8(std::string_view(p, strnlen(p, static_cast<size_t>(f.Size)))));
            break;
        }
        case 'c': dynamic_cast<TQCheckBox&>(*field).SetChecked(rec[f.Offset] != 0); break;
        case 'x': {
            auto& box = dynamic_cast<TQComboBox&>(*field);
            // In field 18, with base 1, a stored 3 shows item 2, "Normal", while a stored 0 gives
            // -1 and a blank box. Values beyond the list are shown blank too.
            int index = ReadInt(rec, f.Offset, f.Size) - f.Base;
            // In field 17 a stored 0 can mean "Sin I.V.A." or that nobody has chosen yet; the mark
            // IvaFacturaElegida tells the two apart.
            if (n == kIvaFacturaField && Record.ClaseIvaFactura == 0 && Record.IvaFacturaElegida == 0)
                index = -1;  // never chosen: blank
            box.SetItemIndex(index >= 0 && index < box.Items().Count() ? index : -1);
            break;
        }
        case 'n': {
            auto& number = dynamic_cast<TNEdit&>(*field);
            // 32-bit fields shown as 16-bit numbers show their low 16 bits.
            if (n >= kNumberTypeL) number.SetValue(ReadInt(rec, f.Offset, 4));
            else number.SetValue(static_cast<int16_t>(ReadInt(rec, f.Offset, f.Size)));
            break;
        }
        case 'b':
            if (auto* box = dynamic_cast<TTdBox*>(field)) box->SetCode(ReadInt(rec, f.Offset, f.Size));
            break;
        case 's': dynamic_cast<TEdit&>(*field).SetText(GetIniEntry(f.Offset)); break;
        case 'k': {
            // parte_ remembers the number as shown, 0 without a record, and SaveParte compares
            // both the typed and the stored number with it.
            parte_ = 0;
            (void)ReadParte(parte_);
            dynamic_cast<TNEdit&>(*field).SetValue(parte_);
            break;
        }
        default: break;
        }
    }
}

void TGePanel::ShowRecord(int32_t)
{
    TSyncTable copy;
    Table->Clone(copy);
    // Besides feeding the controls, Record is the base a later save compares with, so it must not
    // be changed while the user edits.
    Record = copy.First() ? copy.Rec<GD_RECORD>() : GD_RECORD{};
    // The earlier value is put back at the end, so a call made while Filling is already set does
    // not end it too soon.
    const bool was = Filling;
    Filling = true;
    PutFields();
    auto& numeracion = dynamic_cast<TQCheckBox&>(*Field(kNumeracionField));
    // The box shows as set when the restaurant is separate, even if the record holds 0; a save
    // then stores 1, since TakeFields takes the state of the box.
    numeracion.SetChecked(Record.NumeracionUnica != 0 || OptRestauranteSeparado());
    // The numbering can be chosen only while there are no invoices, except in debug mode.
    numeracion.SetEnabled(DbCatalog().File("FACTURAS").UsedRecs() == 0 || DebugMode());
    for (int n = 1; n <= kOpcionesCount; ++n) OptionBox(n)->SetChecked(OpcionEnRecord(Record, n));
    // Must follow the loop above, as the rules look at the marks of the master flags.
    UpdateDependencies();
    Filling = was;
}

void TGePanel::TakeFields(GD_RECORD& target) const
{
    auto* rec = reinterpret_cast<uint8_t*>(&target);
    for (int n = 1; n <= kGeFields; ++n) {
        const TGeField& f = kFieldList[static_cast<size_t>(n - 1)];
        TControl* field = Field(n);
        switch (f.Store) {
        case 't': {
            // Cut after the conversion: in code page 850 each character is one byte, so the cut
            // cannot split one, whereas an "ñ" takes two bytes in UTF-8.
            const std::string cp850 = Utf8ToCp850(dynamic_cast<TEdit&>(*field).Text()).substr(0, static_cast<size_t>(f.Size));
            // Clears the closing zero's byte as well, so a shorter text leaves no remains of the
            // old one behind it.
            std::memset(rec + f.Offset, 0, static_cast<size_t>(f.Size) + 1);
            std::memcpy(rec + f.Offset, cp850.data(), cp850.size());
            break;
        }
        case 'c': rec[f.Offset] = dynamic_cast<TQCheckBox&>(*field).Checked() ? 1 : 0; break;
        case 'x': {
            const int index = dynamic_cast<TQComboBox&>(*field).ItemIndex();
            if (index >= 0) WriteInt(rec, f.Offset, f.Size, index + f.Base);  // nothing chosen: kept
            // Choosing any item, "Sin I.V.A." included, marks the class as chosen, which keeps
            // PutFields from showing a stored 0 as blank.
            if (index >= 0 && n == kIvaFacturaField) target.IvaFacturaElegida = 1;
            break;
        }
        case 'n': WriteInt(rec, f.Offset, f.Size, dynamic_cast<TNEdit&>(*field).GetELongInt()); break;
        case 'b':
            if (auto* box = dynamic_cast<TTdBox*>(field)) WriteInt(rec, f.Offset, f.Size, box->GetCode());
            break;
        default: break;
        }
    }
    // The hour is hidden while the automatic closing is off, and whatever was left in it is not
    // stored.
    if (!dynamic_cast<TQCheckBox&>(*Field(kCierreField)).Checked()) target.HoraCierre = 0;
    for (int n = 1; n <= kOpcionesCount; ++n) SetOpcion(target, n, OptionBox(n)->Checked());
}

// Suppose the page showed 120 and the user typed 150. If 120 is still stored, 150 is written; if
// 150 is stored already, nothing is done; if 125 is stored, the save is refused as stale.
int TGePanel::SaveParte()
{
    // Written only when the user changed it, and not over a number moved on meanwhile.
    const int32_t typed = dynamic_cast<TNEdit&>(*Field(kParteField)).GetELongInt();
    if (typed == parte_) return 0;
    OwnCursor ix("CNNUMERO");
    ix->Clear();
    ix->Rec<CN_RECORD>().Numero = 1;
    // Without a CONTROL record 1 there is nowhere to keep the number, and the save goes on; any
    // other failure is returned.
    if (!ix->Find()) return IsNoRecord(ix->Result) ? 0 : int{ix->Result};
    const int32_t stored = ix->Rec<CN_RECORD>().HojaViajeros;
    if (stored == typed) return 0;
    if (stored != parte_) return Stale("CONTROL", &ix->Rec<CN_RECORD>());
    ix->Rec<CN_RECORD>().HojaViajeros = typed;
    return ix->Update() ? 0 : int{ix->Result};
}

// An emptied field deletes its entry instead of storing an empty text. The first failure returns
// before the settings file is written.
int TGePanel::SaveSettingsFields() const
{
    for (int n = 1; n <= kGeFields; ++n) {
        const TGeField& f = kFieldList[static_cast<size_t>(n - 1)];
        if (f.Store != 's') continue;
        const std::string text = dynamic_cast<TEdit&>(*Field(n)).Text();
        const int rc = text.empty() ? DeleteIniEntry(f.Offset) : SetIniEntry(f.Offset, text);
        if (rc != 0) return rc;
    }
    return WriteSettingsFile();
}

void TGePanel::SaveRecord()
{
    result_ = 0;
    // Read here because after the commit the option may already give the new value, and the change
    // from on to off could no longer be seen.
    const bool listadosPorOperador = OptListadosPorOperador();  // the stored flag, before the save
    {
        // The number in CONTROL, the listing permissions and GENDAT are stored together: each step
        // runs only while result_ is 0, and a failure leaves the block without Commit.
        recordstore::WriteGroup group(DbEngine());
        result_ = group.Status();
        // The fields the user changed go onto the record as stored now: what other work wrote
        // meanwhile (the closed days, statistics, the card terminal, the gateway) stays, and a
        // field another workstation changed since the page showed it refuses the save.
        GD_RECORD edited = Record;
        // Works on a copy, because StoreEdits needs Record as it was shown to tell which fields
        // the user changed.
        TakeFields(edited);
        edited.Estado = ' ';
        edited.Numero = 1;
        if (result_ == 0) result_ = SaveParte();
        if (result_ == 0 && listadosPorOperador && !OptionBox(73)->Checked()) {
            // Per-operator listing permissions mean nothing once listings no longer go by operator.
            OwnTable listados("LISTAUTO");
            for (bool more = listados->First(); more && result_ == 0; more = listados->Next()) {
                auto& la = listados->Rec<LA_RECORD>();
                // Listings with no operator marked are passed over, which spares a write for each
                // of them.
                if (std::all_of(std::begin(la.Operadores), std::end(la.Operadores), [](uint8_t b) { return b == 0; })) continue;
                std::memset(la.Operadores, 0, sizeof la.Operadores);
                result_ = listados->Update();
            }
        }
        if (result_ == 0) result_ = StoreEdits(*Table, Record, edited, PageFields());
        if (result_ == 0) result_ = group.Commit();
    }
    if (result_ != 0) return;  // the edits stay for another try
    // The settings are outside the write group. They are stored after the commit, so a failure
    // here is reported while the database changes stay in place.
    result_ = SaveSettingsFields();
    if (result_ != 0) {
        ShowWarning("No se han podido guardar los ajustes del puesto (error " + std::to_string(result_) + ")");
        return;
    }
    // ShowFilling reads the replicated copy; without the wait it could show the values from before
    // the save.
    SyncCatalog().WaitForNotices();
    const GD_RECORD stored = StoredGendat();
    // The companies are created once: as soon as SOCIEDAD has a record, later saves leave it
    // alone.
    if (OptMultiplesSociedades() && SyncCatalog().Table("SOCIEDAD").Count() == 0 && OptRestauranteSeparado())
        result_ = SetupSociedades(stored);
    // Reads everything again, so Record and parte_ hold the stored values as the base for the next
    // save.
    ShowFilling(0);
}

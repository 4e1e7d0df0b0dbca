// TDcPanel, the exchange models' layout boxes and the import of "cent.txt".
#include "frontoffice/config/dcpanel.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/recordmerge.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/client/records/llamadas.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/program.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/helpers/centralita.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/masterdata/codebox.h"
#include "libraries/settings/codepage.h"

namespace {

constexpr int kSinModelo = 9891;  // a layout accepted with no model chosen

// The serial lists: item 0 is empty and stores 255.
int SerialItem(uint8_t code, int items) { return code == 255 || code + 1 >= items ? 0 : code + 1; }
// The reverse of SerialItem. In the baud list "9600" is item 7 and is stored as 6, which shows as
// item 7 again; the empty item 0 and no selection (-1) both store 255.
uint8_t SerialCode(int item) { return item <= 0 ? uint8_t{255} : static_cast<uint8_t>(item - 1); }

// Bytes a field takes in the record, as used for merging edits. The name takes 26, one more than
// the 25 characters its edit accepts. The bit types '1' and '2' are handled before this is asked.
int FieldWidth(char type)
{
    switch (type) {
    case 'n': return 2;
    case 'N': return 26;
    default: return 1;
    }
}

// Gives direct access to the record's bytes: what is written through it changes the record itself.
uint8_t* At(CT_RECORD& r, int offset) { return reinterpret_cast<uint8_t*>(&r) + offset; }

// The bytes (or the bit) each field of a layout box edits.
std::vector<TRecordField> EditedBytes(const std::vector<TLayoutField>& table)
{
    std::vector<TRecordField> fields;
    for (const TLayoutField& f : table) {
        const auto offset = static_cast<size_t>(f.Offset);
        // Both bit fields lie in the same byte, so each carries a mask (1 or 2); a change to one
        // then does not count as a change to the other.
        if (f.Type == '1' || f.Type == '2') fields.push_back({offset, 1, static_cast<uint8_t>(f.Type == '1' ? 1 : 2)});
        else fields.push_back({offset, static_cast<size_t>(FieldWidth(f.Type))});
    }
    return fields;
}

int32_t KindOf(char type)
{
    // The kind must create the control that ShowFields and ReadFields cast to: number edits for
    // 'n', text for 'N' and 'c', check boxes for the rest.
    switch (type) {
    case 'n': return 3;
    case 'N':
    case 'c': return 2;
    default: return 4;
    }
}

}  // namespace

// --- import of "cent.txt" ----------------------------------------------------------------------

std::string CallFilePath()
{
    // A folder in the settings takes precedence; without one the file is expected in the data
    // folder.
    const std::string local = GetIniEntry(inikey::localdata);
    const std::filesystem::path folder = local.empty() ? DataFolder() : std::filesystem::path(local);
    return (folder / "cent.txt").string();
}

TCallImport ImportCallFile(const CT_RECORD& model, const std::string& path)
{
    TCallImport r;
    // Only an empty call table is filled, so running the import a second time cannot store the
    // same calls twice.
    if (DbCatalog().File("LLAMADAS").UsedRecs() > 0) {
        r.Text = "El archivo de llamadas ya contiene registros: no se importa " + path;
        return r;
    }
    // Opened in binary so that the line ends arrive unchanged; the loop below interprets them
    // itself.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        r.Text = "No se puede abrir el archivo de llamadas " + path;
        return r;
    }
    // From here on the import counts as done even if a write fails later; Result then holds the
    // error and the counters what was stored before it.
    r.Done = true;
    // The furthest of four configured positions tells how long a record must be to be complete.
    // The braces widen the values to int, as std::max over a list needs one type.
    const int furthest =
        std::max({0, int{model.NumeroPos}, int{model.LineaExternaPos}, int{model.ImportePos}, int{model.PasosPos}});
    // A record is spread over several lines when the model's minimum length is set but falls short
    // of the furthest position, for example a minimum of 40 with an amount at 95.
    const bool multiLine = model.LongitudMinima != 0 && model.LongitudMinima < furthest;
    const bool keepWithoutAmount = LoadDefcent().GuardarSinImporte != 0;

    // One complete record: false when a write failed (r.Result set).
    const auto handle = [&](std::string_view text) {
        LL_RECORD ll = ParseLlamada(text);
        // Without a date or an extension the text is taken as no call, such as a heading. It is
        // counted as skipped, and returning true lets the import go on.
        if (ll.Fecha == 0 || ll.Extension == 0) {
            ++r.Skipped;
            return true;
        }
        // A status record marks a room clean instead of being stored as a call. The extension
        // serves as the key of the room, and an unknown one is only skipped.
        if (ll.Origen == kOrigenEstado) {
            OwnTable rack("HABRACK");
            if (!rack->Find(ll.Extension)) {
                ++r.Skipped;
                return true;
            }
            rack->Rec<HR_RECORD>().HR_LIMPIA = 1;
            r.Result = rack->Update();
            if (r.Result == 0) ++r.States;
            return r.Result == 0;
        }
        // Calls without an amount are kept or dropped according to the option read before the
        // loop.
        if (ll.Importe == 0 && !keepWithoutAmount) {
            ++r.Skipped;
            return true;
        }
        // The return code goes into Result even when it is 0; anything else ends the import.
        const int rc = CargarYGrabarLlamada(ll);
        r.Result = rc;
        if (rc == 0) ++r.Calls;
        return rc == 0;
    };

    std::string line;
    std::string joined;
    char ch = 0;
    // The carriage return ends a line and the line feed is dropped, so "\r\n" counts as one line
    // end.
    while (in.get(ch)) {
        if (ch == '\n') continue;
        if (ch != '\r') {
            line += ch;
            continue;
        }
        if (line.empty()) {
            joined.clear();  // an empty line ends a partial record
            continue;
        }
        ++r.Lines;
        if (multiLine) {
            // With a furthest position of 95, a first line of 60 characters is held in joined; a
            // second of 50 makes 110, which is over 95, and the whole text is handled as one
            // record.
            joined += line;
            line = joined;
            if (static_cast<int>(line.size()) <= furthest) {
                line.clear();  // the record goes on in the next line
                continue;
            }
        }
        const bool ok = handle(line);
        // Both buffers are emptied, so the next record starts with nothing left over from this
        // one.
        line.clear();
        joined.clear();
        if (!ok) break;
    }
    // The summary is built after a failure too, so the user learns how many calls were stored
    // before the import stopped.
    r.Text =
        (r.Result == 0 ? "Importación de " : "Importación interrumpida por un error (" + std::to_string(r.Result) + ") de ") +
        path + ": " + std::to_string(r.Lines) + " líneas leídas, " + std::to_string(r.Calls) + " llamadas grabadas, " +
        std::to_string(r.States) + " habitaciones marcadas limpias, " + std::to_string(r.Skipped) + " registros descartados";
    return r;
}

// --- layout boxes ------------------------------------------------------------------------------

TLayoutBox::TLayoutBox(TComponent* owner, std::vector<TLayoutField> fields) : TQGroupBox(owner), table_(std::move(fields)) {}

// Each entry gives a caption, a byte offset in CT_RECORD and a type. Offsets must follow the
// record's layout, with two bytes per 'n'. The order is that of the screen, not of the record: the
// field at 85 stands between those at 65 and 67. The last two entries are two bits of the byte at
// 86.
TCtBox::TCtBox(TComponent* owner)
    : TLayoutBox(owner, {
                            {"Nombre", 13, 'N'},
                            {"Longitud", 43, 'n'},
                            {"Orden", 45, 'n'},
                            {"", 47, 'n'},
                            {"Extensión", 49, 'n'},
                            {"", 51, 'n'},
                            {"Fecha (AA MM DD)", 53, 'n'},
                            {"", 55, 'n'},
                            {"", 57, 'n'},
                            {"Hora (HH MM)", 59, 'n'},
                            {"", 61, 'n'},
                            {"Duración (seg)", 63, 'n'},
                            {"", 65, 'n'},
                            {"-Dec. minutos", 85, 'b'},
                            {"Duración (HH MM SS)", 67, 'n'},
                            {"", 69, 'n'},
                            {"", 71, 'n'},
                            {"Pasos", 73, 'n'},
                            {"", 75, 'n'},
                            {"Importe", 77, 'n'},
                            {"", 79, 'n'},
                            {"Número marcado", 81, 'n'},
                            {"", 83, 'n'},
                            {"Línea externa", 87, 'n'},
                            {"", 89, 'n'},
                            {"Comienzo (HH MM SS)", 91, 'n'},
                            {"", 93, 'n'},
                            {"", 95, 'n'},
                            {"Final (HH MM SS)", 97, 'n'},
                            {"", 99, 'n'},
                            {"", 101, 'n'},
                            {"Prefijo", 103, 'c'},
                            {"Char ident", 105, 'c'},
                            {"-Pos", 106, 'n'},
                            {"Bi-direccional", 104, 'b'},
                            {"Enviar NAK continuo", 86, '1'},
                            {"Flip - flop DTR", 86, '2'},
                        })
{}

// Edits bytes 108 to 128 of the same record, none of which the call box touches, so each box can
// be accepted without overwriting the other's fields.
TClBox::TClBox(TComponent* owner)
    : TLayoutBox(owner, {
                            {"Char ident", 108, 'c'},
                            {"-Pos", 109, 'n'},
                            {"Extensión", 125, 'n'},
                            {"", 127, 'n'},
                            {"Fecha (AA MM DD)", 111, 'n'},
                            {"", 113, 'n'},
                            {"", 115, 'n'},
                            {"Hora (HH MM)", 117, 'n'},
                            {"", 119, 'n'},
                            {"Estado", 121, 'n'},
                            {"", 123, 'n'},
                        })
{}

void TLayoutBox::SetupComponent()
{
    TQGroupBox::SetupComponent();
    // These arrays run parallel to table_: one index stands for the same field in all of them, and
    // later loops rely on it.
    for (const TLayoutField& f : table_) {
        captions_.emplace_back(f.Caption);
        kinds_.push_back(KindOf(f.Type));
        // The name is limited to 25 characters and an identifying character to 1; the other types
        // pass 0.
        lengths_.push_back(f.Type == 'N' ? 25 : f.Type == 'c' ? 1 : 0);
    }
    fields_.assign(table_.size(), nullptr);
    EditPanel = Create<TModBevel>(this);
    EditPanel->SetParent(this);
    EditPanel->OnChange = [this](TObject* sender) { FieldChange(sender); };
    EditPanel->OnAccept = [this](TObject*) { (void)Accept(); };
    EditPanel->OnCancel = [this](TObject*) { CancelEdit(); };
    EditPanel->CaptionArray = captions_;
    EditPanel->Kinds = kinds_;
    EditPanel->MaxLengths = lengths_;
    EditPanel->Fields = fields_;
    // Creates the controls that the loop below, ShowFields and ReadFields take from fields_ by
    // index.
    EditPanel->CreateFields(static_cast<int32_t>(table_.size()));
    for (size_t i = 0; i < table_.size(); ++i) {
        if (auto* number = dynamic_cast<TNEdit*>(fields_[i])) {
            number->SetEType('I');
            number->SetEMask("ZZ9");
            number->SetWidth(CharWidths(4));
        } else if (table_[i].Type == 'N') {
            fields_[i]->SetWidth(CharWidths(25));
        } else if (table_[i].Type == 'c') {
            fields_[i]->SetWidth(CharWidths(3));
        }
    }
    // Setting up the fields is no edit by the user, so the box starts without its accept and
    // cancel buttons.
    ShowButtons(false);
}

void TLayoutBox::Resize()
{
    // The box takes its size from its content, so the edit panel is laid out first and measured
    // afterwards. Before SetupComponent there is no panel yet.
    if (EditPanel) {
        const int gap = GapWidth();
        EditPanel->Resize();
        EditPanel->SetLeft(gap);
        EditPanel->SetBottom(gap);
        const int width = EditPanel->Width() + 2 * gap;
        const int height = EditPanel->Height() + 2 * gap + CharHeights(1);
        // The bounds are set only when the size really differs; a resize caused by this call then
        // finds the size right and ends.
        if (Width() != width || Height() != height) SetBounds(Left(), Bottom(), width, height);
    }
    TQGroupBox::Resize();
}

TControl* TLayoutBox::Field(int n) const
{
    // Fields count from 1, in the order of the table; any other number gives null.
    return n >= 1 && n <= static_cast<int>(fields_.size()) ? fields_[static_cast<size_t>(n - 1)] : nullptr;
}

void TLayoutBox::Fill(const CT_RECORD& record)
{
    // Takes a copy of the model; what is typed later stays in the controls until Accept.
    Record = record;
    ShowFields();
    ShowButtons(false);
}

void TLayoutBox::ShowFields()
{
    // The old value is put back at the end instead of false, so that a caller who is already
    // filling stays protected.
    const bool was = Filling;
    Filling = true;
    for (size_t i = 0; i < table_.size(); ++i) {
        const TLayoutField& f = table_[i];
        TControl* field = fields_[i];
        switch (f.Type) {
        case 'n': {
            // Copied byte by byte because the offsets are odd, such as 43, and a direct 16-bit
            // read would not be aligned.
            int16_t v = 0;
            std::memcpy(&v, At(Record, f.Offset), 2);
            dynamic_cast<TNEdit*>(field)->SetValue(v);
            break;
        }
        case 'N': field->SetText(Record.Nombre.Text()); break;
        case 'c': {
            const char c = static_cast<char>(*At(Record, f.Offset));
            // A space and a zero byte both mean "no character" and show as an empty field;
            // ReadFields stores an empty field as a space.
            field->SetText(c == ' ' || c == 0 ? std::string() : Cp850ToUtf8(std::string(1, c)));
            break;
        }
        case 'b': dynamic_cast<TCheckBox*>(field)->SetChecked(*At(Record, f.Offset) != 0); break;
        // Types '1' and '2' show only their own bit of the byte: a value of 2 leaves the first box
        // unchecked and checks the second.
        default: dynamic_cast<TCheckBox*>(field)->SetChecked((*At(Record, f.Offset) & (f.Type == '1' ? 1 : 2)) != 0); break;
        }
    }
    Filling = was;
}

void TLayoutBox::ReadFields()
{
    // Writes just the bytes listed in the table, so everything else in Record, such as the model's
    // number and the other box's fields, stays as it was.
    for (size_t i = 0; i < table_.size(); ++i) {
        const TLayoutField& f = table_[i];
        TControl* field = fields_[i];
        switch (f.Type) {
        case 'n': {
            const auto v = static_cast<int16_t>(dynamic_cast<TNEdit*>(field)->GetELongInt());
            std::memcpy(At(Record, f.Offset), &v, 2);
            break;
        }
        case 'N': Record.Nombre.SetTextCut(field->Text()); break;
        case 'c': {
            // Converted before the first character is taken, because an accented letter is two
            // bytes in UTF-8 but one in the record.
            const std::string text = Utf8ToCp850(field->Text());
            *At(Record, f.Offset) = static_cast<uint8_t>(text.empty() ? ' ' : text[0]);
            break;
        }
        case 'b': *At(Record, f.Offset) = dynamic_cast<TCheckBox*>(field)->Checked() ? 1 : 0; break;
        default: {
            const uint8_t bit = f.Type == '1' ? 1 : 2;
            uint8_t& b = *At(Record, f.Offset);
            // Only this field's bit changes: with the byte at 3, unchecking type '2' gives 3 & ~2
            // = 1 and leaves the first bit set.
            b = static_cast<uint8_t>(dynamic_cast<TCheckBox*>(field)->Checked() ? (b | bit) : (b & ~bit));
            break;
        }
        }
    }
}

int TLayoutBox::Accept()
{
    // Two copies are made, the model as shown and as edited, because StoreEdits compares them to
    // find what the user changed.
    const CT_RECORD shown = Record;
    ReadFields();
    const CT_RECORD edited = Record;
    Record = shown;  // the working copy stays as shown until stored
    // ChosenModel gives an empty record with number 0 when no model is selected, and there is then
    // no stored model to change.
    if (edited.Numero <= 0) {
        BeepMessage("Elija primero la centralita cuyo formato de líneas se guarda");
        return kSinModelo;
    }
    OwnTable t("CENTTEL");
    // Only the fields of this box the user changed go onto the stored model: the other box's
    // accepted change stays, and a field another workstation changed meanwhile is not written over.
    if (const int rc = StoreEdits(*t, shown, edited, EditedBytes(table_)); rc != 0) return rc;
    // The model is read again so that the next edit is compared with what is stored now, including
    // changes merged from elsewhere. The buttons go away only on this successful path.
    if (t->Find(edited.Numero)) Record = t->Rec<CT_RECORD>();
    ShowButtons(false);
    return 0;
}

void TLayoutBox::CancelEdit()
{
    // The model as stored now (also after a save refused as changed at another workstation), so
    // that a save after it works.
    if (Record.Numero > 0) {
        OwnTable t("CENTTEL");
        if (t->Find(Record.Numero)) Record = t->Rec<CT_RECORD>();
    }
    // Accept never leaves typed values in Record, so showing it again is enough to discard them,
    // even when no model is chosen.
    ShowFields();
    ShowButtons(false);
}

void TLayoutBox::FieldChange(TObject*)
{
    // Values set by the program raise the same event as typing; only changes outside a fill bring
    // up the buttons.
    if (!Filling) ShowButtons(true);
}

void TLayoutBox::ShowButtons(bool visible)
{
    if (Filling || !EditPanel) return;
    EditPanel->ShowButtons(visible);
}

bool TLayoutBox::ButtonsShown() const { return EditPanel && EditPanel->AcceptButton && EditPanel->AcceptButton->Visible(); }

// --- TDcPanel ----------------------------------------------------------------------------------

void TDcPanel::SetupComponent()
{
    TConnectionPage::SetupComponent();
    // The three lists run parallel, and the order of the captions must match the row constants
    // passed to Field.
    Build("Definición centralita",
          {"Centralita", "Comport", "Cuenta de extra", "Precio", "Precio mínimo", "Aplicar siempre", "Días guardar",
           "Imprimir número", "Importe en pesetas", "Baud", "Databits", "Stopbits", "Paridad", "Conectado a este puesto",
           "Bi-direccional", "Llamadas sin importe", "Tarificar", "Archivo centralita"},
          {1, 1, 8, 3, 3, 4, 3, 4, 4, 1, 1, 1, 1, 4, 4, 4, 4, 2}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // Adding items and setting up fields below must not be taken for edits of the page.
    const bool was = Filling;
    Filling = true;
    auto& models = *dynamic_cast<TQComboBox*>(Field(rCentralita));
    {
        // The models are added in table order, because ChosenModel turns the item index back into
        // a table position. The block closes the cursor as soon as the list is full.
        OwnTable t("CENTTEL");
        for (bool more = t->First(); more; more = t->Next()) models.Items().Add(t->Rec<CT_RECORD>().Nombre.Text());
    }
    models.SetWidth(CharWidths(25));
    const auto fill = [this](int row, std::initializer_list<const char*> items) {
        auto& box = *dynamic_cast<TQComboBox*>(Field(row));
        for (const char* item : items) box.Items().Add(item);
    };
    // The item index itself is stored as the port, so "Com1" is 0 and "Archivo" 8. New entries
    // cannot be put in between without changing the meaning of stored values.
    fill(rComport, {"Com1", "Com2", "Com3", "Com4", "Com5", "Com6", "Com7", "Com8", "Archivo"});
    // In these four lists the empty first item stands for "not set", stored as 255, which shifts
    // the other codes down by one.
    fill(rBaud, {"", "110", "300", "600", "1200", "2400", "4800", "9600", "14400", "19200"});
    fill(rDatabits, {"", "4", "5", "6", "7", "8"});
    fill(rStopbits, {"", "1", "1.5", "2"});
    fill(rParidad, {"", "Sin paridad", "Paridad impar", "Paridad par", "Paridad mark", "Paridad espacio"});
    for (int row : {rPrecio, rPrecioMinimo}) {
        auto* edit = dynamic_cast<TNEdit*>(Field(row));
        edit->SetEType('M');
        edit->SetEMask("6");
    }
    auto* dias = dynamic_cast<TNEdit*>(Field(rDias));
    dias->SetEType('I');
    dias->SetEMask("ZZ9");
    // This box only displays a property of the chosen model; Save does not read it.
    Field(rBidireccional)->SetEnabled(false);
    Field(rArchivo)->SetWidth(CharWidths(40));
    // The layout boxes and the import exist only in debug mode. Otherwise their pointers stay
    // null, which is why the methods using them check first.
    if (DebugMode()) {
        CallLayout = Create<TCtBox>(this);
        CallLayout->SetParent(this);
        StatusLayout = Create<TClBox>(this);
        StatusLayout->SetParent(this);
        // Both boxes share one place on the page, so one starts hidden and ToggleLayout swaps
        // them.
        StatusLayout->SetVisible(false);
        LayoutButton = Create<TQButton>(this);
        LayoutButton->SetParent(this);
        LayoutButton->SetCaption("Llamadas / Estado");
        LayoutButton->SetWidth(TextWidth("Llamadas / Estado") + 4 * GapWidth());
        LayoutButton->SetVisible(OptIndicarHabLimpiaSucia());
        LayoutButton->OnClick = [this](TObject* sender) { ToggleLayout(sender); };
        ImportButton = Create<TQButton>(this);
        ImportButton->SetParent(this);
        ImportButton->SetCaption("Importar");
        ImportButton->SetWidth(TextWidth("Importar") + 4 * GapWidth());
        ImportButton->OnClick = [this](TObject* sender) { ImportClick(sender); };
    }
    Filling = was;
}

void TDcPanel::Resize()
{
    if (EditPanel && CallLayout) {
        const int gap = GapWidth();
        // The panel is laid out first, since its width decides where the boxes begin.
        EditPanel->Resize();
        const int left = 2 * gap + EditPanel->Width();
        for (TLayoutBox* box : {static_cast<TLayoutBox*>(CallLayout), static_cast<TLayoutBox*>(StatusLayout)}) {
            box->Resize();
            box->SetLeft(left);
            box->SetBottom(gap);
        }
        // The buttons stand above the taller of the two boxes, so they do not move when the boxes
        // are swapped. Positions count from the bottom, which makes Top the upper edge.
        const int buttonsBottom = std::max(CallLayout->Top(), StatusLayout->Top()) + gap;
        LayoutButton->SetLeft(left);
        LayoutButton->SetBottom(buttonsBottom);
        ImportButton->SetLeft(RightPlusGap(*LayoutButton));
        ImportButton->SetBottom(buttonsBottom);
    }
    TConnectionPage::Resize();
}

CT_RECORD TDcPanel::ChosenModel() const
{
    const int item = dynamic_cast<TQComboBox*>(Field(rCentralita))->ItemIndex();
    OwnTable t("CENTTEL");
    // Item 0 is table position 1. With nothing selected, or a position that no longer exists, the
    // result is an empty record whose number 0 means "no model".
    return item >= 0 && t->Select(item + 1) ? t->Rec<CT_RECORD>() : CT_RECORD{};
}

void TDcPanel::FillCallLayout(const CT_RECORD& record)
{
    if (CallLayout) CallLayout->Fill(record);
}

void TDcPanel::FillStatusLayout(const CT_RECORD& record)
{
    if (StatusLayout) StatusLayout->Fill(record);
}

void TDcPanel::ShowSerial(uint8_t baud, uint8_t bits, uint8_t stop, uint8_t parity)
{
    const std::array<std::pair<int, uint8_t>, 4> serial{
        {{rBaud, baud}, {rDatabits, bits}, {rStopbits, stop}, {rParidad, parity}}};
    // A code beyond the end of its list shows as the empty item instead of selecting a line that
    // does not exist.
    for (const auto& [row, code] : serial) {
        auto& box = *dynamic_cast<TQComboBox*>(Field(row));
        box.SetItemIndex(SerialItem(code, box.Items().Count()));
    }
}

void TDcPanel::ShowRecord()
{
    Record = LoadDefcent();
    const bool was = Filling;
    // Everything below is set from stored data, so the change handlers must not take it for input.
    Filling = true;
    OwnTable models("CENTTEL");
    // Model 0 means none chosen. A model that has since been deleted is treated the same way: no
    // selection and empty layout boxes.
    const bool found = Record.Modelo != 0 && models->Find(Record.Modelo);
    const CT_RECORD model = found ? models->Rec<CT_RECORD>() : CT_RECORD{};
    dynamic_cast<TQComboBox*>(Field(rCentralita))->SetItemIndex(found ? models->FindRecNo(Record.Modelo) - 1 : -1);
    FillCallLayout(model);
    FillStatusLayout(model);
    dynamic_cast<TQComboBox*>(Field(rComport))->SetItemIndex(Record.Puerto <= kFilePort ? Record.Puerto : -1);
    dynamic_cast<TTdBox*>(Field(rCuenta))->SetCode(Record.CuentaLlamadas);
    dynamic_cast<TNEdit*>(Field(rPrecio))->SetValue(int32_t{Record.PrecioPaso});
    dynamic_cast<TNEdit*>(Field(rPrecioMinimo))->SetValue(int32_t{Record.PrecioMinimo});
    auto* siempre = dynamic_cast<TCheckBox*>(Field(rAplicarSiempre));
    siempre->SetChecked(Record.MinimoSiempre != 0);
    // "Aplicar siempre" has a meaning only with a minimum price, so the box is disabled while that
    // is 0.
    siempre->SetEnabled(Record.PrecioMinimo != 0);
    dynamic_cast<TNEdit*>(Field(rDias))->SetValue(int16_t{Record.DiasLlamadas});
    // The record stores the opposite of the caption, so the value is turned round here and again
    // in Save.
    dynamic_cast<TCheckBox*>(Field(rImprimirNumero))->SetChecked(Record.OcultarNumero == 0);
    dynamic_cast<TCheckBox*>(Field(rPesetas))->SetChecked(Record.Pesetas != 0);
    // The serial values come from the saved settings, not from the model; the model's own are
    // filled in only when the user picks a model.
    ShowSerial(Record.Baudios, Record.Datos, Record.Parada, Record.Paridad);
    // This mark and the call file's name come from the settings entries instead of the Record
    // loaded above.
    dynamic_cast<TCheckBox*>(Field(rConectado))->SetChecked(PresenceKey(inikey::centralita));
    dynamic_cast<TCheckBox*>(Field(rBidireccional))->SetChecked(model.Bidireccional != 0);
    dynamic_cast<TCheckBox*>(Field(rSinImporte))->SetChecked(Record.GuardarSinImporte != 0);
    dynamic_cast<TCheckBox*>(Field(rTarificar))->SetChecked(Record.PrecioLlamtar != 0);
    Field(rArchivo)->SetText(GetIniEntry(inikey::centralitafile));
    SetRowVisible(rArchivo, Record.Puerto == kFilePort);
    Filling = was;
}

void TDcPanel::PageFieldChange(TObject* sender)
{
    if (sender == Field(rCentralita)) {
        // Choosing a model loads its serial values and layouts as a proposal. The flag keeps these
        // settings from being reported as further changes by the user.
        Filling = true;
        const CT_RECORD model = ChosenModel();
        ShowSerial(model.Baudios, model.Datos, model.Parada, model.Paridad);
        dynamic_cast<TCheckBox*>(Field(rBidireccional))->SetChecked(model.Bidireccional != 0);
        FillCallLayout(model);
        FillStatusLayout(model);
        Filling = false;
    } else if (sender == Field(rComport)) {
        SetRowVisible(rArchivo, dynamic_cast<TQComboBox*>(Field(rComport))->ItemIndex() >= kFilePort);
        // Showing or hiding the file row changes the height of the panel, so the page is laid out
        // again.
        Resize();
    } else if (sender == Field(rPrecioMinimo)) {
        auto* siempre = dynamic_cast<TCheckBox*>(Field(rAplicarSiempre));
        const bool minimo = dynamic_cast<TNEdit*>(Field(rPrecioMinimo))->GetELongInt() != 0;
        siempre->SetEnabled(minimo);
        // A minimum price of 0 also takes the check mark away, in line with Save, which stores 0
        // for it in that case.
        if (!minimo) siempre->SetChecked(false);
    }
}

int TDcPanel::Save()
{
    const auto checked = [this](int row) { return dynamic_cast<TCheckBox*>(Field(row))->Checked(); };
    const auto item = [this](int row) { return dynamic_cast<TQComboBox*>(Field(row))->ItemIndex(); };
    const auto number = [this](int row) { return dynamic_cast<TNEdit*>(Field(row))->GetELongInt(); };
    // Starts from the Record last loaded, so values without a field on the page, and the stamp, go
    // back as they were read.
    Record.Modelo = ChosenModel().Numero;
    const int port = item(rComport);
    // With no port selected the stored one stays, since -1 would become 255 in a byte.
    if (port >= 0) Record.Puerto = static_cast<uint8_t>(port);
    Record.CuentaLlamadas = dynamic_cast<TTdBox*>(Field(rCuenta))->GetCode();
    Record.PrecioPaso = number(rPrecio);
    Record.PrecioMinimo = number(rPrecioMinimo);
    Record.MinimoSiempre = Record.PrecioMinimo != 0 && checked(rAplicarSiempre) ? 1 : 0;
    Record.DiasLlamadas = static_cast<int16_t>(number(rDias));
    Record.OcultarNumero = checked(rImprimirNumero) ? 0 : 1;
    Record.Pesetas = checked(rPesetas) ? 1 : 0;
    Record.Baudios = SerialCode(item(rBaud));
    Record.Datos = SerialCode(item(rDatabits));
    Record.Parada = SerialCode(item(rStopbits));
    Record.Paridad = SerialCode(item(rParidad));
    Record.GuardarSinImporte = checked(rSinImporte) ? 1 : 0;
    Record.PrecioLlamtar = checked(rTarificar) ? 1 : 0;

    int rc = 0;
    // Remembers the first error only. The later steps still run, so one failed setting does not
    // keep the others from being saved.
    const auto keep = [&rc](int result) {
        if (rc == 0) rc = result;
    };
    bool changed = false;
    keep(SetPresenceKey(inikey::centralita, checked(rConectado), changed));
    // The call file's name is kept only with the port "Archivo"; any other port, or an empty
    // name, removes it, also when the edit still shows the stored name.
    const std::string text = Field(rArchivo)->Text();
    const std::string stored = GetIniEntry(inikey::centralitafile);
    // For any port other than "Archivo" the wanted name is empty, and an empty name deletes the
    // entry.
    const std::string wanted = Record.Puerto == kFilePort ? text : std::string();
    if (wanted.empty() && !stored.empty()) {
        keep(DeleteIniEntry(inikey::centralitafile));
        changed = true;
    } else if (!wanted.empty() && wanted != stored) {
        keep(SetIniEntry(inikey::centralitafile, wanted));
        changed = true;
    }
    // The settings file is written once, after both entries were dealt with, and not at all when
    // neither changed.
    if (changed) keep(WriteSettingsFile());
    keep(SaveDefcent(Record));
    // After an error the page is not reloaded, so what the user entered stays there for another
    // attempt.
    if (rc == 0) ShowRecord();  // the stored record, with its new stamp
    return rc;
}

void TDcPanel::SetReadOnly(bool flag)
{
    TConnectionPage::SetReadOnly(flag);
    // Importing writes calls and room states, so a read-only page disables its button, which
    // exists only in debug mode.
    if (flag && ImportButton) ImportButton->SetEnabled(false);
}

void TDcPanel::ToggleLayout(TObject*)
{
    if (!CallLayout) return;
    // Visibility is taken from the call box alone and the status box gets the opposite, so exactly
    // one of them is shown.
    const bool calls = !CallLayout->Visible();
    CallLayout->SetVisible(calls);
    StatusLayout->SetVisible(!calls);
}

void TDcPanel::ImportClick(TObject*)
{
    // Uses the model selected in the list, even if it is not saved yet. The model decides only
    // whether lines are joined into one record; ParseLlamada gets nothing but the text.
    LastImport = ImportCallFile(ChosenModel(), CallFilePath());
    ShowMessageBox(LastImport.Text, 2, 4);
}

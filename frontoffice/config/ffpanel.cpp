// TFfPanel and its section editors TFtPanel.
#include "frontoffice/config/ffpanel.h"

#include <algorithm>
#include <span>

#include "frontoffice/client/database.h"
#include "frontoffice/client/factdeflayout.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/config/catalogues.h"
#include "frontoffice/controls/modbevel.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/controls/tablepanel.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/helpers/workingdate.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/ttabset.h"

namespace {

// Edits invoice layouts on one working record and stores that record whole in FACTDEF. Each
// section editor points at the page's record and addresses its entries by code, a section's codes
// running on from FirstCode by list index. Showing copies the record into the numbered fields and
// StoreSection copies the fields back. SectionAccept reads only the record, never the fields, so
// StoreSection has to come before it; it then writes the table and shows the stored layout.
constexpr const char* kSectionTabs[] = {"Documento", "Cabeceras", "Detalles", "Pie", "Tarjeta crédito"};
constexpr int kSettingCodes = 6;  // 71 .. 76
constexpr int kFontAdjustCode = 76;

// The highest code of a section's elements.
int LastCode(int section)
{
    // Detalles covers codes 1 to 20, Cabeceras 21 to 50, Pie 51 to 70 and Tarjeta 91 to 110. The
    // ranges must stay apart, because all sections and the settings 71 to 76 share the element
    // list of one record.
    return section == TFtPanel::Detalles ? 20 : TFtPanel::FirstCode(section) + (section == TFtPanel::Cabeceras ? 29 : 19);
}

// ShowElement and SaveElement get a code by adding the list index to FirstCode, so these elements
// must come in code order without gaps: index 4 of Cabeceras is taken as code 25.
std::span<const InvoiceElement> SectionElements(int section)
{
    return InvoiceElementsInCodes(TFtPanel::FirstCode(section), LastCode(section));
}

int Clamp(int value, int low, int high) { return std::clamp(value, low, high); }

}  // namespace

// --- TFtPanel ------------------------------------------------------------------------------------

TFtPanel::TFtPanel(TComponent* owner) : TLayoutSection(owner) {}

int TFtPanel::FirstCode(int section)
{
    switch (section) {
    case Documento: return 71;
    case Cabeceras: return 21;
    case Detalles: return 1;
    case Pie: return 51;
    case Tarjeta: return 91;
    default: return 0;
    }
}

void TFtPanel::SetupSection(int section)
{
    SectionNumber = section;
    std::vector<std::string> names;
    if (section != Documento)
        for (const InvoiceElement& e : SectionElements(section)) names.emplace_back(e.text);
    // kind 2 edit, 3 number, 4 check box
    std::vector<Row> rows;
    if (section == Documento) {
        // Field numbers are row positions counted from 1: description 1, five settings 2 to 6,
        // file names 7 and 8, check boxes 9 to 12, font adjustment 13. ShowDocument and
        // SaveDocument use these numbers, so a row inserted or moved here must be followed there.
        rows = {{"Descripción", 2, 25},
                {"Cabeceras", 3, 0, "Z9"},
                {"Detalles", 3, 0, "Z9"},
                {"Salto inicial", 3, 0, "Z9"},
                {"Pie", 3, 0, "Z9"},
                {"Copias", 3, 0, "Z9"},
                {"Fichero de fondo", 2, 25},
                {"Fichero de logotipo", 2, 25},
                {"Imprimir cabecera", 4},
                {"Comisión en detalles", 4},
                {"Multiples hab", 4},
                {"Imprimir pendiente", 4},
                {"Ajuste tamaño letra", 3, 0, "-Z9"}};
    } else if (section == Detalles) {
        rows = {{"Descripción", 2, 25}, {"Posición", 3, 0, "Z9"}};
    } else {
        rows = {{"Descripción", 2, 25}, {"Línea", 3, 0, "Z9"}, {"Posición", 3, 0, "Z9"}};
    }
    BuildSection(names, rows);
}

int TFtPanel::SelectedElement() const { return shown_; }

void TFtPanel::ShowSection()
{
    // The earlier value is put back at the end instead of false, so the nested ShowDocument or
    // ShowElement cannot end a filling that an outer call began.
    const bool was = Filling;
    Filling = true;
    if (SectionNumber == Documento) {
        ShowDocument();
    } else {
        int index = ElementList ? ElementList->ItemIndex() : -1;
        if (index < 0) {
            index = 0;
            if (ElementList) ElementList->SetItemIndex(0);
        }
        ShowElement(index);
    }
    Filling = was;
}

void TFtPanel::ShowDocument()
{
    if (!Record) return;
    const bool was = Filling;
    Filling = true;
    const FD_RECORD& fd = *Record;
    dynamic_cast<TEdit&>(*Field(1)).SetText(fd.Descripcion.Text());
    dynamic_cast<TEdit&>(*Field(7)).SetText(fd.Fondo.Text());
    dynamic_cast<TEdit&>(*Field(8)).SetText(fd.Logo.Text());
    dynamic_cast<TCheckBox&>(*Field(9)).SetChecked(fd.ImprimirTitulos != 0);
    dynamic_cast<TCheckBox&>(*Field(10)).SetChecked(fd.ComisionDetalles != 0);
    dynamic_cast<TCheckBox&>(*Field(11)).SetChecked((fd.Opciones & kFdMultiplesHab) != 0);
    dynamic_cast<TCheckBox&>(*Field(12)).SetChecked((fd.Opciones & kFdImprimirPendiente) != 0);
    for (int i = 0; i < kSettingCodes; ++i) {
        const int code = FirstCode(Documento) + i;
        const FdElemento* e = FindLayoutElement(fd, code);
        int32_t value = e ? e->Posicion : 0;
        // The adjustment may be negative but is kept as an unsigned byte, so it is read back
        // through int8_t: a stored 253 shows as -3. A setting without an entry shows 0.
        if (code == kFontAdjustCode) value = static_cast<int8_t>(e ? e->Posicion : 0);
        dynamic_cast<TNEdit&>(*Field(i < 5 ? i + 2 : 13)).SetValue(value);
    }
    Filling = was;
}

int TFtPanel::SaveDocument()
{
    if (!Record) return 0;
    FD_RECORD fd = *Record;
    const std::string fondo = dynamic_cast<TEdit&>(*Field(7)).Text();
    // Checked before anything is copied, so a refused name leaves both the record and the typed
    // fields as they were.
    if (!IsValidLayoutBackground(fondo)) {
        BeepMessage("El fichero de fondo \"" + fondo +
                    "\" no es válido: ha de ser un nombre de fichero de la carpeta de datos locales, sin carpetas ni \"..\"");
        return kFdFondoNoValido;
    }
    fd.Descripcion.SetTextCut(dynamic_cast<TEdit&>(*Field(1)).Text());
    fd.Fondo.SetTextCut(fondo);
    fd.Logo.SetTextCut(dynamic_cast<TEdit&>(*Field(8)).Text());
    fd.ImprimirTitulos = dynamic_cast<TCheckBox&>(*Field(9)).Checked() ? 1 : 0;
    fd.ComisionDetalles = dynamic_cast<TCheckBox&>(*Field(10)).Checked() ? 1 : 0;
    // Clears the one flag and sets it again if ticked; the other bits of Opciones,
    // kFdNumeracionNueva among them, pass through unchanged.
    const auto bit = [&](uint8_t value, int field) {
        fd.Opciones = static_cast<uint8_t>(fd.Opciones & ~value);
        if (dynamic_cast<TCheckBox&>(*Field(field)).Checked()) fd.Opciones |= value;
    };
    bit(kFdMultiplesHab, 11);
    bit(kFdImprimirPendiente, 12);
    FD_RECORD* shown = Record;
    Record = &fd;  // the settings go into the copy: a refusal leaves the record untouched
    int result = 0;
    for (int i = 0; i < kSettingCodes && result == 0; ++i) {
        const int code = FirstCode(Documento) + i;
        const int32_t typed = dynamic_cast<TNEdit&>(*Field(i < 5 ? i + 2 : 13)).GetELongInt();
        // Codes 71 to 75 come from fields 2 to 6, code 76 from field 13. A typed -150 is limited
        // to -99 and goes out as byte 157, which ShowDocument turns back into -99.
        const int value =
            code == kFontAdjustCode ? static_cast<uint8_t>(static_cast<int8_t>(Clamp(typed, -99, 99))) : Clamp(typed, 0, 99);
        result = SetElement(code, 0, value);
    }
    // Record must leave the local copy before the function returns, on refusal as well; the copy
    // reaches the working record only when every setting was accepted.
    Record = shown;
    if (result == 0) *Record = fd;
    return result;
}

void TFtPanel::ShowElement(int index)
{
    const auto elements = SectionElements(SectionNumber);
    if (elements.empty()) return;
    index = Clamp(index, 0, static_cast<int>(elements.size()) - 1);
    // Remembers the element whose values are in the fields, after limiting the index to the
    // section's range; StoreSection saves to this one.
    shown_ = index;
    const bool was = Filling;
    Filling = true;
    const int code = FirstCode(SectionNumber) + index;
    dynamic_cast<TEdit&>(*Field(1)).SetText(std::string(elements[static_cast<size_t>(index)].text));
    const FdElemento* e = Record ? FindLayoutElement(*Record, code) : nullptr;
    if (SectionNumber == Detalles) {
        dynamic_cast<TNEdit&>(*Field(2)).SetValue(int32_t{e ? e->Posicion : 0});
    } else {
        dynamic_cast<TNEdit&>(*Field(2)).SetValue(int32_t{e ? e->Linea : 0});
        dynamic_cast<TNEdit&>(*Field(3)).SetValue(int32_t{e ? e->Posicion : 0});
    }
    Filling = was;
}

int TFtPanel::SaveElement(int index)
{
    const int code = FirstCode(SectionNumber) + index;
    const auto value = [this](int n) { return Clamp(dynamic_cast<TNEdit&>(*Field(n)).GetELongInt(), 0, 99); };
    if (SectionNumber == Detalles) return SetElement(code, 0, value(2));
    return SetElement(code, value(2), value(3));
}

int TFtPanel::SetElement(int code, int line, int position)
{
    if (!Record) return 0;
    const int result = SetLayoutElement(*Record, code, line, position);
    if (result == kFdElementosLlenos)
        BeepMessage("La definición ya tiene " + std::to_string(kFdElementos) + " elementos: quite alguno antes de añadir otro");
    return result;
}

int TFtPanel::StoreSection() { return SectionNumber == Documento ? SaveDocument() : SaveElement(shown_); }

// --- TFfPanel ------------------------------------------------------------------------------------

TFfPanel::TFfPanel(TComponent* owner) : TLayoutBook(owner) {}

void TFfPanel::SetupComponent()
{
    TQPanel::SetupComponent();
    const int32_t commands[] = {kTableCommandNew, kTableCommandDelete, kFfCommandDuplicate};
    const std::span<const char* const> tabs(kSectionTabs, IsPayLinkConfigured() ? 5 : 4);
    SetupBook("FACTDEF", commands, tabs, [this](int s) {
        auto* section = Create<TFtPanel>(this);
        section->SetupSection(s);
        // The editors keep the address of Work, so TakeLayout, ClearLayout and RestoreLayout must
        // assign into it; the editors then see the new contents at their next ShowSection.
        section->Record = &Work;
        section->OnAccept = [this](TObject* sender) { return SectionAccept(sender); };
        return section;
    });
}

TFtPanel* TFfPanel::Section(int section) const { return static_cast<TFtPanel*>(SectionAt(section)); }

std::string TFfPanel::LayoutName(TSyncTable& t) const { return t.Rec<FD_RECORD>().Descripcion.Text(); }

void TFfPanel::TakeLayout(TSyncTable& t) { Work = t.Rec<FD_RECORD>(); }

// Stores the working record under its own number, or under a new one when it has none yet. The
// number and marks go into a local copy, so after a failed update Work is unchanged and a new
// layout still has number 0, to be numbered again at the next accept.
int TFfPanel::SectionAccept(TObject*)
{
    TSyncTable probe;
    Table->Clone(probe);
    int32_t number = Work.Numero;
    if (number == 0) {
        number = NewNumber("No caben más definiciones de factura: ya hay " + std::to_string(probe.Capacity()));
        if (number == 0) return kFfTablaLlena;
    }
    FD_RECORD record = Work;
    record.Estado = ' ';
    record.Numero = number;
    record.Opciones |= kFdNumeracionNueva;
    // A layout the table does not hold goes out as never stored, which the table writes only to a
    // free number; a stored one only over the record as it was read.
    if (!probe.Find(number)) record.Sello = 0;
    Table->Rec<FD_RECORD>() = record;
    if (const int result = Table->Update(); result != 0) return result;  // reported by the table
    ShowStored(number);
    return 0;
}

void TFfPanel::OtherCommand(int32_t command)
{
    if (command == kFfCommandDuplicate) Duplicate();
}

void TFfPanel::Duplicate()
{
    if (Work.Numero == 0) return;
    TSyncTable walk;
    Table->Clone(walk);
    int32_t n = 1;
    // Finds the lowest free number by walking the keys in ascending order while they match the
    // count: keys 1, 2, 4 stop at n = 3, an empty table gives 1. With no gap n ends one past the
    // last key, and is refused once it exceeds the capacity.
    for (bool more = walk.First(); more && walk.CurrentKey() == n; more = walk.Next()) ++n;
    if (n > walk.Capacity()) {
        BeepMessage("No caben más definiciones de factura: ya hay " + std::to_string(walk.Capacity()));
        return;
    }
    FD_RECORD copy = Work;
    copy.Estado = ' ';
    copy.Numero = n;
    copy.Sello = 0;  // written only to a free number
    copy.Opciones |= kFdNumeracionNueva;
    Table->Rec<FD_RECORD>() = copy;
    if (Table->Update() != 0) return;  // reported by the table
    ShowStored(n);
}

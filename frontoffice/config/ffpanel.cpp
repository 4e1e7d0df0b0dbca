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

constexpr const char* kSectionTabs[] = {"Documento", "Cabeceras", "Detalles", "Pie", "Tarjeta crédito"};
constexpr int kSettingCodes = 6;  // 71 .. 76
constexpr int kFontAdjustCode = 76;

// A bevel whose buttons stay while the section refuses what was typed: the section hides them
// itself once the record took the values.
class TFtBevel : public TModBevel {
public:
    using TModBevel::TModBevel;
    void AcceptButtonOnClick(TObject* sender) override
    {
        if (OnAccept) OnAccept(sender);
    }
    void CancelButtonOnClick(TObject* sender) override
    {
        if (OnCancel) OnCancel(sender);
    }
};

// The highest code of a section's elements.
int LastCode(int section)
{
    return section == TFtPanel::Detalles ? 20 : TFtPanel::FirstCode(section) + (section == TFtPanel::Cabeceras ? 29 : 19);
}

std::span<const InvoiceElement> SectionElements(int section)
{
    return InvoiceElementsInCodes(TFtPanel::FirstCode(section), LastCode(section));
}

int Clamp(int value, int low, int high) { return std::clamp(value, low, high); }

}  // namespace

// --- TFtPanel ------------------------------------------------------------------------------------

TFtPanel::TFtPanel(TComponent* owner) : TQPanel(owner) {}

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
    if (section != Documento) {
        ElementList = Create<TQListBox>(this);
        ElementList->SetParent(this);
        ElementList->SetWidth(CharWidths(25));
        for (const InvoiceElement& e : SectionElements(section)) ElementList->Items().Add(std::string(e.text));
        ElementList->OnItemFocus = [this](TObject*) {
            if (Filling || editing_ || ElementList->ItemIndex() < 0) return;
            ShowElement(ElementList->ItemIndex());
        };
    }
    // kind 2 edit, 3 number, 4 check box
    struct Row {
        const char* caption;
        int32_t kind;
        int32_t length;
        const char* picture;
    };
    std::vector<Row> rows;
    if (section == Documento) {
        rows = {{"Descripción", 2, 25, ""},
                {"Cabeceras", 3, 0, "Z9"},
                {"Detalles", 3, 0, "Z9"},
                {"Salto inicial", 3, 0, "Z9"},
                {"Pie", 3, 0, "Z9"},
                {"Copias", 3, 0, "Z9"},
                {"Fichero de fondo", 2, 25, ""},
                {"Fichero de logotipo", 2, 25, ""},
                {"Imprimir cabecera", 4, 0, ""},
                {"Comisión en detalles", 4, 0, ""},
                {"Multiples hab", 4, 0, ""},
                {"Imprimir pendiente", 4, 0, ""},
                {"Ajuste tamaño letra", 3, 0, "-Z9"}};
    } else if (section == Detalles) {
        rows = {{"Descripción", 2, 25, ""}, {"Posición", 3, 0, "Z9"}};
    } else {
        rows = {{"Descripción", 2, 25, ""}, {"Linea", 3, 0, "Z9"}, {"Posición", 3, 0, "Z9"}};
    }
    for (const Row& r : rows) {
        captions_.emplace_back(r.caption);
        kinds_.push_back(r.kind);
        lengths_.push_back(r.length);
    }
    fields_.assign(rows.size(), nullptr);
    EditBevel = Create<TFtBevel>(this);
    EditBevel->SetParent(this);
    EditBevel->CaptionArray = captions_;
    EditBevel->Kinds = kinds_;
    EditBevel->MaxLengths = lengths_;
    EditBevel->Fields = fields_;
    EditBevel->CreateFields(static_cast<int32_t>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        if (auto* number = dynamic_cast<TNEdit*>(fields_[i])) {
            number->SetEType('L');
            number->SetEMask(rows[i].picture);
            number->SetWidth(CharWidths(5));
        }
    }
    if (section != Documento)
        if (auto* caption = dynamic_cast<TEdit*>(fields_[0])) caption->SetReadOnly(true);
    EditBevel->OnChange = [this](TObject* sender) { FieldChanged(sender); };
    EditBevel->OnAccept = [this](TObject* sender) { AcceptClick(sender); };
    EditBevel->OnCancel = [this](TObject* sender) { CancelClick(sender); };
}

TControl* TFtPanel::Field(int n) const
{
    return n >= 1 && n <= static_cast<int>(fields_.size()) ? fields_[static_cast<size_t>(n - 1)] : nullptr;
}

int TFtPanel::SelectedElement() const { return shown_; }

void TFtPanel::Resize()
{
    const int gap = GapWidth();
    int left = gap;
    const int height = std::max(0, Height() - 2 * gap);
    if (ElementList) {
        ElementList->SetBounds(gap, gap, ElementList->Width(), height);
        left = RightPlusGap(*ElementList);
    }
    if (EditBevel) EditBevel->SetBounds(left, gap, std::max(0, Width() - left - gap), height);
    TQPanel::Resize();
}

void TFtPanel::SetReadOnly(bool flag)
{
    TQPanel::SetReadOnly(flag);
    if (!flag && SectionNumber != Documento)
        if (auto* caption = dynamic_cast<TEdit*>(Field(1))) caption->SetReadOnly(true);
}

void TFtPanel::FieldChanged(TObject*)
{
    if (Filling) return;
    SetEditing(true);
    if (OnChange) OnChange(this);
}

void TFtPanel::SetEditing(bool editing)
{
    editing_ = editing;
    if (ElementList) ElementList->SetEnabled(!editing);
    if (EditBevel) EditBevel->ShowButtons(editing);
}

void TFtPanel::ShowSection()
{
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
        const int value =
            code == kFontAdjustCode ? static_cast<uint8_t>(static_cast<int8_t>(Clamp(typed, -99, 99))) : Clamp(typed, 0, 99);
        result = SetElement(code, 0, value);
    }
    Record = shown;
    if (result == 0) *Record = fd;
    return result;
}

void TFtPanel::ShowElement(int index)
{
    const auto elements = SectionElements(SectionNumber);
    if (elements.empty()) return;
    index = Clamp(index, 0, static_cast<int>(elements.size()) - 1);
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

void TFtPanel::AcceptClick(TObject*)
{
    int result = SectionNumber == Documento ? SaveDocument() : SaveElement(shown_);
    if (result == 0 && OnAccept) result = OnAccept(this);
    // A refusal or a failed write keeps the typed values and the buttons.
    if (result == 0) SetEditing(false);
}

void TFtPanel::CancelClick(TObject*)
{
    if (OnCancel) OnCancel(this);
    ShowSection();
    SetEditing(false);
}

// --- TFfPanel ------------------------------------------------------------------------------------

TFfPanel::TFfPanel(TComponent* owner) : TQPanel(owner) {}

TFfPanel::~TFfPanel()
{
    *alive_ = false;
    // Waits for a running callback, so the table no longer calls into the page afterwards.
    if (Table) Table->SetOnChange({});
}

void TFfPanel::SetupComponent()
{
    TQPanel::SetupComponent();
    Table = &SyncCatalog().Table("FACTDEF");
    Popup = Create<TQPopupMenu>(this);
    for (int32_t command : {int32_t{2}, int32_t{3}, kFfCommandDuplicate}) Popup->AddCommand(command);
    Popup->OnClick = [this](TObject* sender) { PopupClick(sender); };
    LayoutList = Create<TQListBox>(this);
    LayoutList->SetParent(this);
    LayoutList->SetWidth(CharWidths(25));
    LayoutList->OnItemFocus = [this](TObject* sender) { ListClick(sender); };
    LayoutList->SetPopupMenu(Popup);

    sections_ = IsPayLinkConfigured() ? 5 : 4;
    SectionTabs = Create<TTabSet>(this);
    SectionTabs->SetParent(this);
    SectionBook = Create<TNotebook>(this);
    SectionBook->SetParent(this);
    for (int s = 1; s <= sections_; ++s) {
        SectionTabs->Tabs().Add(kSectionTabs[s - 1]);
        TControl* page = SectionBook->AddPage(kSectionTabs[s - 1]);
        auto* section = Create<TFtPanel>(this);
        section->SetParent(page);
        section->SetupSection(s);
        section->Record = &Work;
        section->OnChange = [this](TObject* sender) { SectionChanged(sender); };
        section->OnCancel = [this](TObject* sender) { SectionCancel(sender); };
        section->OnAccept = [this](TObject* sender) { return SectionAccept(sender); };
        section_[static_cast<size_t>(s - 1)] = section;
    }
    SectionTabs->OnChange = [this](TObject* sender) { TabChange(sender); };
    SectionTabs->SetTabIndex(0);
    SectionBook->SetPageIndex(0);

    FillList();
    if (LayoutList->Items().Count() > 0) LayoutList->SetItemIndex(0);
    std::weak_ptr<bool> alive = alive_;
    Table->SetOnChange([this, alive](int32_t) {
        PostToMainThread([this, alive] {
            const auto living = alive.lock();
            if (living && *living) FillList();
        });
    });
}

TFtPanel* TFfPanel::Section(int section) const
{
    return section >= 1 && section <= sections_ ? section_[static_cast<size_t>(section - 1)] : nullptr;
}

void TFfPanel::Resize()
{
    if (!LayoutList || !SectionTabs || !SectionBook) return TQPanel::Resize();
    const int gap = GapWidth();
    const int height = std::max(0, Height() - 2 * gap);
    LayoutList->SetBounds(gap, gap, LayoutList->Width(), height);
    const int left = RightPlusGap(*LayoutList);
    const int width = std::max(0, Width() - left - gap);
    const int tabsHeight = SectionTabs->Height();
    SectionTabs->SetBounds(left, std::max(0, Height() - gap - tabsHeight), width, tabsHeight);
    SectionBook->SetBounds(left, gap, width, std::max(0, height - tabsHeight));
    for (int s = 1; s <= sections_; ++s) {
        TControl* page = SectionBook->Page(s - 1);
        if (TFtPanel* section = Section(s); section && page) section->SetBounds(0, 0, page->ClientWidth(), page->ClientHeight());
    }
    TQPanel::Resize();
}

void TFfPanel::SetReadOnly(bool flag)
{
    TQPanel::SetReadOnly(flag);
    for (int s = 1; s <= sections_; ++s) Section(s)->SetReadOnly(flag);
    Popup->SetReadOnly(flag);
}

void TFfPanel::DoShow()
{
    // Every showing starts from the table's first layout; edits not accepted are dropped.
    for (int s = 1; s <= sections_; ++s) Section(s)->SetEditing(false);
    SetEditing(false);
    TSyncTable walk;
    Table->Clone(walk);
    if (walk.First()) {
        Work = walk.Rec<FD_RECORD>();
        ShowLayout(Work.Numero);
    } else {
        ShowLayout(0);
    }
    SelectLine(Work.Numero);
    TQPanel::DoShow();
}

void TFfPanel::SelectLine(int32_t number)
{
    const bool was = Filling;
    Filling = true;
    LayoutList->SetItemIndex(number != 0 ? Table->FindRecNo(number) - 1 : -1);
    Filling = was;
}

void TFfPanel::FillList()
{
    const bool was = Filling;
    Filling = true;
    TSyncTable walk;
    Table->Clone(walk);
    LayoutList->BeginUpdate();
    LayoutList->Items().Clear();
    for (bool more = walk.First(); more; more = walk.Next()) LayoutList->Items().Add(walk.Rec<FD_RECORD>().Descripcion.Text());
    LayoutList->EndUpdate();
    Filling = was;
    SelectLine(Work.Numero);
}

void TFfPanel::ListClick(TObject*)
{
    if (Filling) return;
    const int index = LayoutList->ItemIndex();
    TSyncTable walk;
    Table->Clone(walk);
    if (index < 0 || !walk.Select(index + 1)) return;
    Work = walk.Rec<FD_RECORD>();
    ShowLayout(Work.Numero);
}

void TFfPanel::ShowLayout(int32_t number)
{
    const bool was = Filling;
    Filling = true;
    if (number == 0) Work = FD_RECORD{};
    Saved = Work;
    for (int s = 1; s <= sections_; ++s) Section(s)->ShowSection();
    Filling = was;
}

void TFfPanel::TabChange(TObject*) { SectionBook->SetPageIndex(SectionTabs->TabIndex()); }

void TFfPanel::SetEditing(bool editing) { LayoutList->SetEnabled(!editing); }

void TFfPanel::SectionChanged(TObject*)
{
    if (!Filling) SetEditing(true);
}

void TFfPanel::SectionCancel(TObject*)
{
    Work = Saved;
    ShowLayout(Work.Numero);
    SetEditing(false);
}

int TFfPanel::SectionAccept(TObject*)
{
    TSyncTable probe;
    Table->Clone(probe);
    int32_t number = Work.Numero;
    if (number == 0) {
        if (probe.Count() >= probe.Capacity()) {
            BeepMessage("No caben más definiciones de factura: ya hay " + std::to_string(probe.Capacity()));
            return kFfTablaLlena;
        }
        number = probe.Last() ? probe.CurrentKey() + 1 : 1;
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
    if (Table->Find(number)) Work = Table->Rec<FD_RECORD>();
    ShowLayout(number);
    FillList();
    SetEditing(false);
    return 0;
}

void TFfPanel::PopupClick(TObject*)
{
    const int32_t command = Popup->Command();
    if (command == kTableCommandNew) {
        ShowLayout(0);
        SelectLine(0);
    } else if (command == kTableCommandDelete) {
        if (Work.Numero == 0 || !Table->Find(Work.Numero)) return;
        if (Table->Delete() != 0) return;  // reported by the table
        const int index = LayoutList->ItemIndex();
        Work = FD_RECORD{};
        FillList();
        const int count = LayoutList->Items().Count();
        if (count == 0) {
            ShowLayout(0);
            return;
        }
        LayoutList->SetItemIndex(std::clamp(index, 0, count - 1));
        ListClick(LayoutList);
    } else if (command == kFfCommandDuplicate) {
        Duplicate();
    }
}

void TFfPanel::Duplicate()
{
    if (Work.Numero == 0) return;
    TSyncTable walk;
    Table->Clone(walk);
    int32_t n = 1;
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
    if (Table->Find(n)) Work = Table->Rec<FD_RECORD>();
    ShowLayout(n);
    FillList();
}
